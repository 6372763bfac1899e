/*
 * Creates the shell's working folders on the drive, and reads and writes the small number files
 * that runs read. Writes go whole through WriteFileAtomically.
 */
#include "vesk/shell/working_files.h"

#include <cstdio>

#include "vesk/platform/paths.h"
#include "vesk/shell/site_input_services.h"

namespace vesk::shell {

void CreateWorkingTree(bool batch) {
    // Parent folders come before their children, so each folder's parent is made first.
    static const char* const kFolders[] = {
        "\\ManureVESK",
        "\\ManureVESK\\Result",
        "\\ManureVESK\\Result\\Inputs",
        "\\ManureVESK\\Result\\Inter",
        "\\ManureVESK\\Result\\Inter\\Management_1",
        "\\ManureVESK\\Result\\Inter\\RegionFiles",
        "\\ManureVESK\\Result\\Record",
        "\\ManureVESK\\Result\\Record\\Region",
        "\\ManureVESK\\Result\\Record\\Site",
        "\\ManureVESK\\Result\\Record\\MonteCarlo",
    };
    // A folder that cannot be made is not reported.
    for (const char* folder : kFolders) (void)platform::MakeDirectory(folder);
    if (batch) (void)platform::MakeDirectory("\\ManureVESK\\Result\\Record\\Batch");
}

bool WriteTextFile(const std::string& systemPath, const std::string& text) {
    // Whole, through a temporary name: a run or a second window reading the
    // flag meanwhile finds the old value or the new, never an empty file.
    return platform::WriteFileAtomically(systemPath, text);
}

std::optional<int> ReadFirstInteger(const std::string& systemPath) {
    platform::UniqueFile file = platform::OpenUniqueFile(systemPath, "r");
    if (!file) return std::nullopt;
    int value = 0;
    // If the first token is no integer, or the file is empty, the result is nothing; "12abc" gives
    // 12.
    if (std::fscanf(file.get(), "%d", &value) != 1) return std::nullopt;
    return value;
}

void WriteDroughtMode(int value) { (void)WriteTextFile(kDroughtModePath, std::to_string(value)); }

void WriteSoilNewIni(int value) {
    // Unlike WriteDroughtMode, a failed marker write is not ignored: it goes to fileErrorExit with
    // code 1.
    if (!WriteTextFile(kSoilNewIniPath, std::to_string(value))) {
        SiteInputServices().fileErrorExit(1, kSoilNewIniPath);
    }
}

}  // namespace vesk::shell
