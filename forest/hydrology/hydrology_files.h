#pragma once
// Reading helpers of the hydrology on top of the forest model's file
// helpers: whole-line skipping, "day level" records and the user's own
// files, which may be named by an absolute host path.

#include <string>

#include "forest_files.h"

namespace vesk::forest {

// Drops the rest of the current line, however long.
void SkipRestOfLine(InputReader& reader);

// The next "day level" record: false at the end of the file; a record that
// is there but cannot be read ends the run, naming record `number`.
bool ReadDayRecord(InputReader& reader, int number, int& day, float& level);

// Opens a file the user named: an absolute host path (starting with '/') is
// used as given, any other goes through the drive. A missing file ends the
// run with `missingFormat` (one %s, the path).
InputReader OpenUserFile(const std::string& path, const char* missingFormat);

}  // namespace vesk::forest
