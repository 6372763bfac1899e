/*
 * Derives a region's database name and folders from a chosen GIS table path, checks names, year
 * counts and result paths before they reach files, and saves and reloads the current region
 * through the pass-name file. DeriveRegion is the entry point: the CurrentRegion it builds is what
 * WritePassName writes and ReadPassName reads back. ReadPassName reads that file word by word,
 * which is why DeriveRegion refuses any path holding a blank. Each checker returns an empty string
 * when the input passes and a sentence naming the problem otherwise.
 */
#include "vesk/regional/region_state.h"

#include "vesk/platform/paths.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

bool WriteWhole(std::string_view systemPath, std::string_view contents) {
    // The working folders are the program's own: a drive without them yet
    // gets them rather than a lost file.
    if (const std::size_t last = systemPath.find_last_of("\\/"); last != std::string_view::npos && last > 0) {
        platform::MakeDirectories(systemPath.substr(0, last));
    }
    return platform::WriteFileAtomically(systemPath, contents);
}

// Year files sit side by side in kInterFolder, one per simulated year: year 2 is
// "<kInterFolder>\region_yr2".
std::string RegionYearFilePath(int year) { return FormatText("%s\\region_yr%d", kInterFolder, year); }

std::string RegionCellFolder(const std::string& databaseName) {
    return FormatText("%s\\RegionFiles\\%s", kInterFolder, databaseName.c_str());
}

// Cell 7 of database Alpha is "<kInterFolder>\RegionFiles\Alpha\Alpha_7".
std::string RegionCellFilePath(const std::string& databaseName, int cellNumber) {
    return FormatText("%s\\%s_%d", RegionCellFolder(databaseName).c_str(), databaseName.c_str(), cellNumber);
}

RegionDerivation DeriveRegion(std::string_view chosenPath) {
    std::string path(chosenPath);
    if (!path.empty() && path.front() == '/') {
        // A path that starts with '/' is replaced by its drive form when platform::DrivePathOf
        // gives one; otherwise it is kept as given.
        if (const auto drivePath = platform::DrivePathOf(path)) path = *drivePath;
    }
    RegionDerivation result;
    if (path.find_first_of(" \t") != std::string::npos) {
        result.problem = "The region file " + path +
                         " has a blank in its path. The regional files name it as one word: please move the region "
                         "to folders whose names have no blanks.";
        return result;
    }
    std::vector<std::size_t> separators;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/') separators.push_back(i);
    }
    // Three separators are needed for a GIS folder, a region folder and a database folder above
    // the file, and a file name must follow the last one. For
    // "\ManureVESK\Database\Alpha\GIS\Alpha_CropArea.txt" the separators are at positions 0, 11,
    // 20, 26 and 30.
    if (separators.size() < 3 || separators.back() + 1 >= path.size()) {
        result.problem = "The region file " + path +
                         " must lie in the GIS folder of its region, inside the database folder (for example "
                         "\\ManureVESK\\Database\\Alpha\\GIS\\Alpha_CropArea.txt).";
        return result;
    }
    const std::size_t last = separators.back();
    const std::string fileName = path.substr(last + 1);
    std::string databaseName;
    // The last underscore ends the database name, so "My_Db_CropArea.txt" names "My_Db".
    if (const std::size_t underscore = fileName.rfind('_'); underscore != std::string::npos) {
        databaseName = fileName.substr(0, underscore);
    } else {
        // A file named after the database alone ("Alpha.txt") names it whole.
        const std::size_t dot = fileName.rfind('.');
        // A name such as ".txt", whose only dot comes first, is kept whole.
        databaseName = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
    }
    // "_CropArea.txt" leaves an empty name and is refused here.
    if (databaseName.empty()) {
        result.problem = "The name of the region file " + path +
                         " does not begin with the database name (<database>_CropArea.txt).";
        return result;
    }
    CurrentRegion region;
    region.databaseName = databaseName;
    region.chosenFile = path;
    // In the example the GIS folder runs to position 30, giving "\ManureVESK\Database\Alpha\GIS\".
    // The region folder runs to 26, giving "\ManureVESK\Database\Alpha\". The database folder runs
    // to 20, giving "\ManureVESK\Database\". Each keeps its trailing backslash.
    region.gisFolder = path.substr(0, last + 1);
    region.regionFolder = path.substr(0, separators[separators.size() - 2] + 1);
    region.databaseFolder = path.substr(0, separators[separators.size() - 3] + 1);
    // At most the last 19 separator positions are kept: a path with 25 separators drops its first
    // 6.
    const std::size_t kept = separators.size() > 19 ? separators.size() - 19 : 0;
    region.separatorPositions.assign(separators.begin() + static_cast<std::ptrdiff_t>(kept), separators.end());
    result.region = std::move(region);
    return result;
}

std::string RegionYearsProblem(int years, const std::string& what) {
    // An empty string means the count is accepted.
    if (years >= 1 && years <= kMostRegionYears) return {};
    return FormatText("%s are %d; a regional run simulates 1 to %d years", what.c_str(), years, kMostRegionYears);
}

std::string RegionNameProblem(const std::string& name, const std::string& what, bool database) {
    if (name.empty()) return what + " is empty";
    if (name == "." || name == "..") return what + " \"" + name + "\" cannot be a folder name";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes up to the space take in the space, the tab and every control character. Bytes 0x80
        // and above pass.
        if (u <= ' ' || u == 0x7f) return what + " \"" + name + "\" holds a blank or a control character";
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
            return what + " \"" + name + "\" holds '" + std::string(1, c) + "', which cannot stand in a file name";
        }
        // Commas are refused only for database names.
        if (database && c == ',') {
            return what + " \"" + name + "\" holds a comma, where the engine would cut it";
        }
    }
    return {};
}

std::string FluxPathProblem(const std::string& databaseName, const std::string& scenarioName) {
    // The longest of "\ManureVESK\Result\RECORD\REGION\<db>\<scenario>\<db>_<irrigation>_<soil>_flux.csv";
    // the variant names are all of one length.
    const std::string path = "\\ManureVESK\\Result\\RECORD\\REGION\\" + databaseName + "\\" + scenarioName + "\\" +
                             databaseName + "_ZeroIrri_ave_flux.csv";
    constexpr std::size_t kLongest = 149;
    // The fixed text is 57 characters long, so the path fits when twice the database name's length
    // plus the scenario's is at most 92. "Alpha" with "run1" gives 71.
    if (path.size() <= kLongest) return {};
    return FormatText("the flux table path %s would be longer than %zu characters; shorten the database or scenario "
                      "name",
                      path.c_str(), kLongest);
}

RegionState& ProgramRegionState() {
    // A function-local static, built on the first call; every caller shares the same object.
    static RegionState state;
    return state;
}

bool WritePassName(const CurrentRegion& region) {
    // The layout is: the two pass integers, the database name, the region and database folders on
    // one line with a blank between them, the GIS folder, then the chosen file.
    const std::string text =
        FormatText("%d %d\n", region.passFirst, region.passSecond) + region.databaseName + "\n" + region.regionFolder +
        " " + region.databaseFolder + "\n" + region.gisFolder + "\n" + region.chosenFile + "\n";
    return WriteWhole(kPassNamePath, text);
}

bool ReadPassName(CurrentRegion& region, bool withIntegers) {
    // Reading goes into a copy, so region changes only when the whole file reads well. With
    // withIntegers false, passFirst and passSecond keep their old values.
    CurrentRegion read = region;
    const siteinput::ReadOutcome outcome = siteinput::ReadChecked(kPassNamePath, [&](siteinput::TokenReader& r) {
        const int first = r.Int("first integer");
        const int second = r.Int("second integer");
        if (withIntegers) {
            read.passFirst = first;
            read.passSecond = second;
        }
        // The database-name word is consumed so that the folder words line up after it; read keeps
        // the database name that region already had.
        r.Word("database name", 4096);
        read.regionFolder = r.Word("region folder", 4096);
        read.databaseFolder = r.Word("database folder", 4096);
        read.gisFolder = r.Word("GIS folder", 4096);
        read.chosenFile = r.Word("region file", 4096);
    });
    if (outcome) region = read;
    return outcome.ok();
}

}  // namespace vesk::regional
