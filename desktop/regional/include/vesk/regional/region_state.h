#pragma once

// What the regional input dialogs keep for the life of the program: the
// region chosen (its database name and folders, taken from the path of one
// of its GIS tables), and the flags that tell whether the years were defined
// and the cell files built. Also the working files they share, all in
// \ManureVESK\Result\Inter.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/siteinput/site_paths.h"

namespace vesk::regional {

using siteinput::FormatText;
using siteinput::kInterFolder;

inline constexpr const char* kRegionInputPath = "\\ManureVESK\\Result\\Inter\\region_input";
inline constexpr const char* kPassNamePath = "\\ManureVESK\\Result\\Inter\\PassName";
inline constexpr const char* kTargetYrPath = "\\ManureVESK\\Result\\Inter\\TargetYr";
inline constexpr const char* kRegionInputFileFlagPath = "\\ManureVESK\\Result\\Inter\\RegionInputFileFlag";
inline constexpr const char* kDroughtModePath = "\\ManureVESK\\Result\\Inter\\DroughtMode";
inline constexpr const char* kRegionYearPath = "\\ManureVESK\\Result\\Inter\\RegionYear";
inline constexpr const char* kUnitSystemPath = "\\ManureVESK\\Result\\Inter\\UnitSystem";
inline constexpr const char* kRegionCropCodePath = "\\ManureVESK\\Result\\Inter\\RegionCropCode";

// "\ManureVESK\Result\Inter\region_yr<y>".
std::string RegionYearFilePath(int year);
// "\ManureVESK\Result\Inter\RegionFiles\<db>" and the file of cell n in it.
std::string RegionCellFolder(const std::string& databaseName);
std::string RegionCellFilePath(const std::string& databaseName, int cellNumber);

// The region as its chosen file places it. For the file
// \ManureVESK\Database\Alpha\GIS\Alpha_CropArea.txt: database name Alpha,
// GIS folder ...\Alpha\GIS\, region folder ...\Alpha\, database folder
// \ManureVESK\Database\. Folders keep their closing separator, because the
// readers of region_input join names to them directly.
struct CurrentRegion {
    std::string databaseName;
    std::string gisFolder;
    std::string regionFolder;
    std::string databaseFolder;
    std::string chosenFile;
    // The two integers of PassName's first line.
    int passFirst = -1;
    int passSecond = 0;
    // Where the separators of the chosen file stand (at most the last 19).
    std::vector<std::size_t> separatorPositions;
};

// The region of a chosen file, or why it cannot be one. A host path the user
// picked ('/'-rooted) is first turned into the drive path that reaches it,
// so the folders are the drive's; a host path outside the drive keeps its
// '/' separators and is used as given. A file name without an underscore
// names the database by its whole name (the extension dropped).
struct RegionDerivation {
    std::optional<CurrentRegion> region;
    std::string problem;  // the message to show when there is no region
};
RegionDerivation DeriveRegion(std::string_view chosenPath);

// What the regional run refuses of the settings region_input carries,
// checked before it is written: "" or the problem, naming the value by
// `what` ("the simulated years (line 5)"). The run simulates 1 to 99 years.
inline constexpr int kMostRegionYears = 99;
std::string RegionYearsProblem(int years, const std::string& what);
// A database or scenario name becomes a folder and part of the flux tables'
// names: one word that can be a file name (no separator, no character a
// file system refuses, not "." or ".."), and for the database no comma
// (the engine cuts its name there). `what` names it ("the scenario name").
std::string RegionNameProblem(const std::string& name, const std::string& what, bool database);
// The engine takes each flux table's path in 150 characters.
std::string FluxPathProblem(const std::string& databaseName, const std::string& scenarioName);

// Program-wide state of the regional input, shared by every opening of the
// dialogs.
struct RegionState {
    CurrentRegion region;
    int managementDefined = 0;
    int cellFilesBuilt = 0;
    int storedSimulationOption = 0;
    // Opens the yield-prediction target dialog when drought mode is chosen;
    // the tools that own that dialog install it. Empty: nothing is shown.
    std::function<void()> yieldPredictionDialog;
};
RegionState& ProgramRegionState();

// PassName: "-1 0", the database name, region and database folders, the
// GIS folder and the chosen file. False when it cannot be written (nothing
// half-written is left).
bool WritePassName(const CurrentRegion& region);
// Reads PassName's folders and chosen file into `region` (its first line's
// integers too when `withIntegers`); the database name line is skipped.
// False, with `region` unchanged, when the file is missing or damaged.
bool ReadPassName(CurrentRegion& region, bool withIntegers);

// Writes a working file whole through a temporary name; false on failure.
bool WriteWhole(std::string_view systemPath, std::string_view contents);

}  // namespace vesk::regional
