#pragma once
// What the crop and management writers share: the number of crop fields,
// reading a working file with the writers' answer to a missing or damaged
// one, and the place a refusal names.

#include <string>

#include "input_refusal.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::siteinput {

// The two wordings of a missing working file: the management converter's
// "Can not open file %s" and the file-error exit's "Cannot open %s". Both
// end the process.
enum class MissingFileMessage { kCanNotOpenFile, kCannotOpen };

[[noreturn]] inline void ExitMissing(MissingFileMessage message, const std::string& path) {
    if (message == MissingFileMessage::kCannotOpen) FileErrorExitStr(0, path);
    platform::FatalExit(platform::WithSpellingNote("Can not open file " + path, path));
}

// Reads a working file; false after a message when it is damaged (the
// message starts with `where`).
template <class File>
bool ReadForEngine(const std::string& path, File& file, MissingFileMessage missing, const std::string& where) {
    const ReadOutcome outcome = ReadWorkingFile(path, file);
    if (outcome.status == ReadStatus::kMissing) ExitMissing(missing, path);
    if (!outcome) {
        RefuseInput(where.empty() ? outcome.message : where + ": " + outcome.message);
        return false;
    }
    return true;
}

// "Crop field 1, cropping system 2, year 3" (parts of 0 are left out), and
// the kind of file after it when given.
std::string PlaceOf(int field, int rotation = 0, int year = 0, const char* kind = nullptr);

// The number of crop fields, the first value of Inter\ManureCropNumber,
// within the 1 to 9 fields the engine runs; false after a message.
bool ReadCropFieldCount(int& count, MissingFileMessage missing);

}  // namespace vesk::siteinput
