#pragma once

// Dialog 245 "Monte Carlo Selection": one grid cell of a gridded database
// (its cell list <root>\GIS\<region>_1.txt and the tables _2 areas, _3
// fertilizer rates and _5 planting and harvest days), one cropping system of
// the cell and the cell's climate file; OK writes Inter\SelectSite.txt
// under the drive's hold (shell/drive_hold.h), which it keeps for the
// command's preparation and run. On a drive another run holds, OK writes
// nothing, says so and the dialog stays as it was; the GIS file's
// Inter\SelectedRegion, written at the pick on a free drive, then waits
// for OK too.

#include <array>
#include <string>
#include <vector>

#include "vesk/platform/ui/dialog.h"

namespace vesk::analysis {

// One row of a database's cell list, by its place among the 19 fields.
struct GridCellRecord {
    int id = 0;
    int country = 0;
    std::string countryName;
    float longitude = 0, latitude = 0;
    std::string climateFile;
    float nDeposition = 0;
    float snow = 0;
    // SOCmax, SOCmin, Claymax, Claymin, pHmax, pHmin, Densmax, Densmin.
    std::array<float, 8> soil{};
    int column = 0, row = 0, regionCode = 0;
};
inline constexpr int kCellListFields = 19;
// The row's fields, or "" and the reason it is not a cell row.
std::string ParseGridCellRecord(const std::string& line, GridCellRecord& record);

struct CropSystemOfCell {
    std::string name;
    std::string code;
    float area = 0;
};
// The database's cropping systems: at most 109 of them.
inline constexpr int kMaxCellSystems = 109;

// What the dialog keeps from one showing to the next.
struct RegionSelectState {
    std::string databaseRoot;  // through the separator before "GIS"
    std::string regionName;
    std::string climateLocation;
    float longitude = 0, latitude = 0, nDeposition = 0;
    std::vector<CropSystemOfCell> systems;
    int selectedSystem = -1;  // from 1, -1 before one is chosen
    bool cellChosen = false;
    int recordCount = 0;
};
RegionSelectState& ProgramRegionSelectState();

class MonteCarloRegionSelectDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 245;
    static constexpr int kSelectGisFile = 1087;
    static constexpr int kGisList = 1088;
    static constexpr int kCells = 1134;
    static constexpr int kSystems = 1139;
    static constexpr int kFindClimate = 1091;
    static constexpr int kClimateList = 1090;
    static constexpr int kYear = 1096;
    static constexpr int kSocMax = 1250, kSocMin = 1254;
    static constexpr int kClayMax = 1249, kClayMin = 1253;
    static constexpr int kPHMax = 1251, kPHMin = 1255;
    static constexpr int kDensityMax = 1248, kDensityMin = 1252;
    static constexpr int kClimateCode = 1021;
    static constexpr int kRegion = 1019;
    static constexpr int kCellId = 1089;
    static constexpr int kCellName = 1020;
    static constexpr int kCropCount = 1022;
    static constexpr std::array<int, 3> kCropNames = {1018, 1000, 1001};
    static constexpr std::array<int, 3> kRates = {1259, 1260, 1261};
    static constexpr std::array<int, 3> kPlanting = {1262, 1263, 1264};
    static constexpr std::array<int, 3> kHarvest = {1265, 1266, 1267};

    MonteCarloRegionSelectDialog();

    int year = 2000;
    // SOC, clay, pH, bulk density: maximum then minimum.
    std::array<float, 8> soil{};
    std::string climateCode, region, cellName;
    int cellId = 0;
    int cropCount = 0;
    std::array<std::string, 3> cropNames;
    std::array<float, 3> rates{};
    std::array<int, 3> planting{};
    std::array<int, 3> harvest{};

    static std::string SelectedRegionPath();

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnSelectGisFile();
    void OnSelectCell();
    void OnSelectCropSystem();
    void OnFindClimateFile();
    void OnOK() override;

private:
    std::string TablePath(const char* suffix) const;
    void WriteSelectedRegion() const;

    // SelectedRegion's text not yet written (the drive was held at the pick).
    std::string pendingRegionFile_;
};

}  // namespace vesk::analysis
