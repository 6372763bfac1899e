#pragma once

// The region's cell files: the builder that turns the ten GIS tables of a
// regional database (one row per grid cell) into one self-contained file per
// cell, RegionFiles\<db>\<db>_<n> in \ManureVESK\Result\Inter, with the list
// of cropping systems RegionCropCode beside; and the reader of one cell file
// as the regional cell loop takes it.
//
// Both sides use one layout. The farm block in particular is written exactly
// as the loop reads it (a name word, then eleven groups of values with the
// compost and lagoon events after their counts), so a value of the
// livestock table reaches the manure files in its own place.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vesk/regional/cell_writers.h"
#include "vesk/regional/region_state.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

// What the cell loop can hold; the builder refuses a table that needs more.
inline constexpr int kMaxCropSystems = 149;
inline constexpr int kMaxCropParameterColumns = 59;
inline constexpr int kMaxFarms = 99;
inline constexpr int kMaxFacilityEvents = 9;
inline constexpr std::size_t kMaxWordLength = 149;
inline constexpr std::size_t kMaxCropParameterWordLength = 99;
inline constexpr std::size_t kMaxFarmNameLength = 49;
inline constexpr std::size_t kMaxSystemNameLength = 49;
inline constexpr std::size_t kMaxSystemCodeLength = 29;

struct FacilityEvent {
    int month = 0;
    int day = 0;
    float first = 0;   // fraction applied to the field
    float second = 0;  // compost: sold; lagoon: to the digester
    float remaining = 0;
};

// One livestock farm of a cell, in the loop's groups (their order and
// types are the file's).
struct CellFarmBlock {
    std::string name;
    // "%d %f %f %f %f %f": animal type, heads, feed rate (kg DM/head/day),
    // crude protein (%), P (%), floor area (m2).
    int animalType = 0;
    float heads = 0, feedRate = 0, crudeProtein = 0, phosphorus = 0, floorArea = 0;
    // "%d %d %f %f %f %d": floor type, bedding material, bedding amount,
    // bedding C/N, bedding frequency (days), ventilation.
    int floorType = 0, beddingMaterial = 0;
    float beddingAmount = 0, beddingCn = 0, beddingFrequency = 0;
    int ventilation = 0;
    // "%f %f %f %f": removal frequency (days) and the waste fractions.
    float removalFrequency = 0;
    std::array<float, 3> wasteFractions{};
    // "%d": flushing.
    int flushing = 0;
    // A second house, read and kept: "%d %f %f %f %f %f", "%d %d %f %f %f",
    // "%f %f %f %f".
    int secondAnimalType = 0;
    std::array<float, 5> secondHouse{};
    std::array<int, 2> secondFloor{};
    std::array<float, 3> secondBedding{};
    std::array<float, 4> secondRemoval{};
    // "%f %d %d %f %f": compost porosity, cover, removals, litter amount and
    // its C/N; then the removals.
    float compostPorosity = 0;
    int compostCover = 0;
    float compostLitter = 0, compostLitterCn = 0;
    std::vector<FacilityEvent> compostEvents;
    // "%f %f %d %d": lagoon capacity, surface area, coverage, removals.
    float lagoonCapacity = 0, lagoonSurface = 0;
    int lagoonCover = 0;
    std::vector<FacilityEvent> lagoonEvents;
    // "%d %f %f %f %f %f": digester temperature class, retention time, its
    // fractions to the field, to the lagoon and for bedding, field area (ha).
    int digesterClass = 0;
    float retentionTime = 0, digesterToField = 0, digesterToLagoon = 0, digesterForBedding = 0, fieldArea = 0;
};

// One row of the livestock table: "%d %d %f %f %f %f %d %f".
struct LivestockRecord {
    int farmId = 0;
    int animalType = 0;
    float heads = 0, feedRate = 0, crudeProtein = 0, phosphorus = 0;
    int floorType = 0;
    float floorArea = 0;
};

// Where each value of the livestock table goes in the farm block; the rest of
// the block is what the builder has always given every farm (one concrete-
// floored house whose manure all goes to an open compost heap, no lagoon, no
// digester, a 1 ha field).
CellFarmBlock FarmBlockOf(const LivestockRecord& record);
// The farm block as the builder writes it and the loop reads it.
std::string FormatFarmBlock(const CellFarmBlock& farm);
// The farm block as the manure writer takes it.
CellFarm ManureFarmOf(const CellFarmBlock& block);

// The climate-and-soil line of a cell.
struct CellLine {
    int cellId = 0;
    std::string codeWord;
    std::string name;
    float longitude = 0, latitude = 0;
    std::string climateName;
    float rainN = 0;
    float soilValue = 0;  // passed to the soil writer (the table's value 18)
    float socMax = 0, socMin = 0, clayMax = 0, clayMin = 0, phMax = 0, phMin = 0, densityMax = 0, densityMin = 0;
    std::array<int, 3> integers{};
    float soilLine14a = 0, soilLine14b = 0;  // the table's values 16 and 17
};

// The first value of a cell line no run can use (a latitude or longitude
// off the globe, rain N, a soil fraction, pH or density past what any soil
// holds), with the token of the cell line it stands on (from 0); an empty
// text when the line is sound. Accept and the run hold the same bounds.
struct CellLineProblem {
    std::size_t token = 0;
    std::string text;
};
CellLineProblem CheckCellLine(const CellLine& line);

// A cell file as the loop reads it; counts are the vectors' sizes.
struct RegionCellRecord {
    CellLine line;
    std::array<int, 3> droughtYears{};  // dry, mid and wet year (drought mode)
    std::vector<std::string> systemNames;
    std::vector<std::string> systemCodes;
    std::vector<std::string> parameterNames;
    std::vector<int> parameterCodes;
    std::vector<float> areas;
    // Planting and harvest, residue, tillage, fertilization, manure, flooding.
    std::array<std::vector<std::string>, 6> management;
    std::vector<std::string> cropParameters;
    std::vector<CellFarmBlock> farms;
};

// Reads the cell file; nullopt with the message (naming the file and the
// value, or the file and the system's reason) when it is missing, cannot be
// read or holds more than the loop can; `status` tells which.
std::optional<RegionCellRecord> ReadRegionCellRecord(const std::string& systemPath, bool droughtMode,
                                                     std::string* problem,
                                                     siteinput::ReadStatus* status = nullptr);

// The table files of a region: <GIS folder><db>_<kind>.txt.
std::string RegionTablePath(const CurrentRegion& region, const char* kind);

struct CellBuildRequest {
    CurrentRegion region;        // where the tables are and how they are named
    std::string databaseName;    // names the cell files (the dialog's field)
    int totalCells = 0;
    bool droughtMode = false;
    std::function<void(int percent)> progress;
};

struct CellBuildResult {
    bool ok = true;
    int cellsWritten = 0;
    std::string message;  // why the build stopped
};

// Builds every cell file 1..totalCells. Every table is read and checked
// first (the crop-area table to its end, the others as far as the build
// reads them); a refusal names the table, its line and the value, and
// leaves the cell files as they were. The new set replaces the old one only
// once every cell file is written.
CellBuildResult BuildRegionCellFiles(const CellBuildRequest& request);

}  // namespace vesk::regional
