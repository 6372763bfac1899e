#pragma once

// The desktop program's working folder tree and its small flag files.

#include <optional>
#include <string>

namespace vesk::shell {

// The standard working tree under \ManureVESK of the drive, created in this
// order, every error ignored (an existing folder is none): Result, Inputs,
// Inter, Inter\Management_1, Inter\RegionFiles, Record, Record\Region,
// Record\Site, Record\MonteCarlo, and with `batch` also Record\Batch.
void CreateWorkingTree(bool batch = false);

// Paths of the flag files, as the programs spell them.
inline constexpr const char* kCropIni1Path = "\\ManureVESK\\Result\\INPUTS\\cropini-1";
inline constexpr const char* kDroughtModePath = "\\ManureVESK\\Result\\Inter\\DroughtMode";
inline constexpr const char* kUnitSystemPath = "\\ManureVESK\\Result\\inter\\UnitSystem";
inline constexpr const char* kOpenFilePath = "\\ManureVESK\\Result\\inter\\OpenFile.txt";
inline constexpr const char* kDaymetFlagPath = "\\ManureVESK\\Result\\Inter\\DaymetFlag";
inline constexpr const char* kSoilNewIniPath = "\\ManureVESK\\Result\\Inter\\SoilNewIni";
// What Region > Input writes for Region > Run.
inline constexpr const char* kRegionInputPath = "\\ManureVESK\\Result\\Inter\\region_input";
inline constexpr const char* kWelcomePicturePath = "\\ManureVESK\\library\\LivestockFarm.jpg";

// Replaces a file's content with `text`, whole (a temporary file renamed
// over it); false when it cannot be created.
bool WriteTextFile(const std::string& systemPath, const std::string& text);

// The first integer of a file; std::nullopt when the file cannot be opened
// or begins with no integer.
std::optional<int> ReadFirstInteger(const std::string& systemPath);

// "0" into DroughtMode (the regional input commands write 0 or 1 before
// their dialog); a file that cannot be created is passed over.
void WriteDroughtMode(int value);

// SoilNewIni: one integer and no line end (1 after Site > Input, 2 after an
// inherited soil status, 3 and 4 from the farm compost and lagoon dialogs).
// A file that cannot be created ends the program ("Cannot create %s").
void WriteSoilNewIni(int value);

}  // namespace vesk::shell
