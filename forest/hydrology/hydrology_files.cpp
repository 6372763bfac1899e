/*
 * Reads the hydrology's text input through InputReader: skipping a line character by character,
 * reading a day and a level as two words and parsing them, and opening user files by their path.
 */
#include "hydrology_files.h"

#include <cctype>
#include <cstdio>

#include "vesk/platform/paths.h"

namespace vesk::forest {

void SkipRestOfLine(InputReader& reader) {
    int c;
    do {
        c = std::fgetc(reader.File());
    } while (c != '\n' && c != EOF);
}

bool ReadDayRecord(InputReader& reader, int number, int& day, float& level) {
    if (!reader.HasMore()) return false;
    char dayText[64];
    char levelText[64];
    const std::string what = "record " + std::to_string(number);
    reader.Word(dayText, sizeof dayText, what.c_str());
    reader.Word(levelText, sizeof levelText, what.c_str());
    if (!ParseInt(dayText, day) || !ParseFloat(levelText, level)) {
        reader.Fail(what + " is not a day and a water-table level");
    }
    return true;
}

InputReader OpenUserFile(const std::string& path, const char* missingFormat) {
    // An empty or relative path is left to InputReader with missingFormat; an absolute path is
    // opened here and passed on as an open file.
    if (path.empty() || path[0] != '/') return InputReader(path, missingFormat);
    platform::UniqueFile file(std::fopen(path.c_str(), "r"));
    if (file == nullptr) FileMessageExit(missingFormat, path);
    return InputReader(path, std::move(file));
}

}  // namespace vesk::forest
