// The example stands entered through the dialogs, as a user enters them,
// write the examples' input files byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "climate_input.h"
#include "forest_input.h"
#include "hydrology_input.h"
#include "input_support.h"
#include "inputs_test_support.h"
#include "management_input.h"
#include "soil_input.h"

namespace vesk::forest::inputs {
namespace {

using namespace testing;

std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

// Writes the user's climate files of layout 0 ("Jday MaxT MinT Rainfall",
// rain in cm) from a daily weather CSV, one a year, 29 February left out,
// as \DATA\CLIMATE\<name>_<year>.txt.
std::vector<std::string> WriteUserClimateFiles(InputsDrive& drive, const std::string& csv, const std::string& name,
                                               int firstYear, int years, int dateColumn) {
    std::ifstream in(std::filesystem::path(VESK_SOURCE_DIR) / csv);
    std::string line;
    std::getline(in, line);
    std::map<int, std::string> text;
    std::map<int, int> day;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        const std::string& date = cells[dateColumn];
        const int year = std::stoi(date.substr(0, 4));
        if (year < firstYear || year >= firstYear + years || date.substr(5) == "02-29") continue;
        const double rain = std::stod(cells[dateColumn + 1]) / 10.0;
        text[year] += Text("%d %s %s %s\n", ++day[year], cells[dateColumn + 2].c_str(), cells[dateColumn + 3].c_str(),
                           Exact(rain).c_str());
    }
    std::vector<std::string> paths;
    for (int y = firstYear; y < firstYear + years; ++y) {
        paths.push_back(Text("\\DATA\\CLIMATE\\%s_%d.txt", name.c_str(), y));
        drive.Write(paths.back(), "Jday MaxT(C) MinT(C) Rainfall(cm)\n" + text[y]);
    }
    return paths;
}

void EnterClimate(InputsDrive& drive, const std::string& site, const std::string& latitude, const std::string& rainN,
                  const std::vector<std::string>& files) {
    ClimateInputDialog climate;
    climate.BeginModal();
    Type(climate, 1003, site);
    Type(climate, 1004, latitude);
    Type(climate, 1005, rainN);
    Type(climate, 1006, "397.4");
    Type(climate, 1026, std::to_string(files.size()));
    for (const std::string& file : files) {
        drive.files.Answer({file});
        Click(climate, 1056);
    }
    Click(climate, 1);
    ASSERT_TRUE(climate.Ended()) << (drive.messages().Messages().empty() ? "" : drive.messages().Messages().back().text);
}

// Types the values of a stand file's story as the example gives them.
void TypeStory(ForestInputDialog& forest, const std::string& file, const int edits[9]) {
    const auto lines = SplitLines(file);
    const auto second = Fields(lines[1]);
    const auto third = Fields(lines[2]);
    // Leaf, Wood, Root, MaxL, MinL, PlantN, BudC, WoodC, PlantC.
    const std::string values[9] = {third[4], third[0], third[1], third[2], third[3],
                                   second[3], second[0], second[1], second[2]};
    for (int i = 0; i < 9; ++i) Type(forest, edits[i], values[i]);
}

void ConfirmGround(ForestInputDialog& forest, int biomassEdit, int confirm, const std::string& line) {
    const auto values = Fields(line);
    Type(forest, biomassEdit, values[0]);
    const int edits[8] = {1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075};
    for (int i = 0; i < 8; ++i) Type(forest, edits[i], values[i + 1]);
    Click(forest, confirm);
}

constexpr int kUpperEdits[9] = {1014, 1013, 1043, 1055, 1054, 1056, 1058, 1057, 1059};

// With VESK_WRITTEN_INPUTS set, keeps the drive the dialogs wrote as an
// example of that folder, for a model run on it (example_inputs_run_test.sh).
void KeepWrittenDrive(InputsDrive& drive, const std::string& example) {
    const char* folder = std::getenv("VESK_WRITTEN_INPUTS");
    if (folder == nullptr || *folder == '\0') return;
    const std::filesystem::path target = std::filesystem::path(folder) / example / "drive";
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    std::filesystem::copy(drive.root() / "DATA", target / "DATA", std::filesystem::copy_options::recursive);
}

// The files `names` of \DATA\<folder> (a name may hold one subfolder).
void ExpectSameFiles(InputsDrive& drive, const std::string& example, const std::vector<std::string>& names,
                     const std::string& folder = "INPUTS") {
    KeepWrittenDrive(drive, example);
    for (const std::string& name : names) {
        const std::string want = ExampleFile(example, "DATA/" + folder + "/" + name);
        ASSERT_FALSE(want.empty()) << name;
        std::string systemName = name;
        std::replace(systemName.begin(), systemName.end(), '/', '\\');
        EXPECT_EQ(drive.Read("\\DATA\\" + folder + "\\" + systemName), want) << example << ": " << name;
    }
}

TEST(ExampleInputs, TheSeattleStandEnteredThroughTheDialogsWritesTheExampleInputs) {
    InputsDrive drive;
    EnterClimate(drive, "Seattle", "47.61", "0.5",
                 WriteUserClimateFiles(drive, "data/examples/seattle-corn/weather/seattle-weather-2012-2015.csv",
                                       "seattle", 2012, 4, 0));

    HydrologyInputDialog hydrology;
    hydrology.BeginModal();
    Click(hydrology, 1046);  // Upland closes the dialog
    ASSERT_TRUE(hydrology.Ended());

    const std::string fore = ExampleFile("forest-seattle", "DATA/INPUTS/Fore-1");
    ForestInputDialog forest;
    forest.BeginModal();
    Type(forest, 1010, "80");
    Choose(forest, 1045, 4);
    TypeStory(forest, fore, kUpperEdits);
    Click(forest, 1012);
    Choose(forest, 1046, 0);
    Click(forest, 1029);
    Click(forest, 1031);
    Click(forest, 1079);
    Click(forest, 1);
    ASSERT_TRUE(forest.Ended()) << drive.messages().Messages().back().text;

    // The Alderwood soil: 1 forest-floor layer over 30 mineral layers.
    const float c = F32(0.0425 + 0.0013 * 12.0 - 0.000003 * 144.0);
    const float floorStock = F32(c * 600000.0);
    const float f = F32(7.0 / (static_cast<double>(0.5f) + 2.1));
    const float humus = F32(0.4 + 0.1 * f);
    SoilInputDialog soil;
    soil.BeginModal();
    const std::map<int, std::string> values = {
        {1030, "0.75"}, {1127, "0.12"}, {1126, "0.63"}, {1013, "1"}, {1014, "30"}, {1033, "4.8"}, {1032, "5.6"},
        {1029, Exact(floorStock)}, {1036, Exact(c)}, {1066, Exact((1.0 - 0.453) * 2.65)}, {1067, "0.08"},
        {1068, Exact(2.59 / 60.0)}, {1039, "0.8"}, {1069, "0.453"}, {1042, "0.5"}, {1070, Exact(0.207 / 0.453)},
        {1046, "0.2"}, {1071, Exact(0.095 / 0.453)}, {1075, "0.035"}, {1077, Exact((1.0 - humus) * 0.2)},
        {1078, Exact((1.0 - humus) * 0.8)}, {1121, Exact(humus)}, {1044, "0.25"}, {1045, "0"}, {1043, "0"}};
    for (const auto& [id, text] : values) Type(soil, id, text);
    Choose(soil, 1040, 2);  // 03 Sandy loam
    Choose(soil, 1041, 2);  // 2 Moder
    Click(soil, 1);
    ASSERT_TRUE(soil.Ended()) << drive.messages().Messages().back().text;

    ManagementInputDialog management;
    management.BeginModal();
    Click(management, 1);
    ASSERT_TRUE(management.Ended());

    ExpectSameFiles(drive, "forest-seattle",
                    {"site", "land", "Management", "Fore-1", "UnderStory-1", "GroundGrowth-1", "tree-4", "tree-0",
                     "Soil-1", "Soil_P", "clim_1.day", "clim_1.yr", "clim_2.day", "clim_2.yr", "clim_3.day",
                     "clim_3.yr", "clim_4.day", "clim_4.yr"});
    // The weather files and the dialogs' save sections the example ships,
    // from which File > Save writes its input set.
    ExpectSameFiles(drive, "forest-seattle",
                    {"seattle_2012.txt", "seattle_2013.txt", "seattle_2014.txt", "seattle_2015.txt"}, "CLIMATE");
    ExpectSameFiles(drive, "forest-seattle",
                    {"SAVE/save_climate.txt", "SAVE/save_hydro.txt",
                     "SAVE/save_forest.txt", "SAVE/save_upperstory.txt", "SAVE/save_understory.txt",
                     "SAVE/save_sedge.txt", "SAVE/save_moss.txt", "SAVE/save_soil.txt", "SAVE/save_manage.txt"});
}

// The swamp's muck as make_inputs.py describes it: horizons (lower depth cm,
// bulk density, total carbon %, litter, humads and humus % of the carbon).
struct Horizon {
    double depth, bulk, carbon, litter, humads, humus;
};
constexpr Horizon kMuck[5] = {{10.0, 0.18, 45.0, 5.0, 20.0, 75.0},
                              {30.0, 0.22, 43.0, 0.0, 12.0, 88.0},
                              {60.0, 0.25, 42.0, 0.0, 4.0, 96.0},
                              {100.0, 0.28, 42.0, 0.0, 2.0, 98.0},
                              {150.0, 0.30, 42.0, 0.0, 1.0, 99.0}};

// The swamp's 12 forest-floor layers of 0.12 m measured from the horizons
// (carbon by pool and bulk density); their starting temperatures, and the
// mineral layer's, as the example's soil file gives them.
std::vector<MeasuredFloorLayer> MeasuredSwampFloor(const std::string& soilFile, std::vector<float>& mineral) {
    std::vector<std::string> values = Fields(soilFile);
    std::vector<MeasuredFloorLayer> layers;
    for (int i = 0; i < 12; ++i) {
        const double top = 12.0 * i, bottom = 12.0 * (i + 1);
        double litter = 0, humads = 0, humus = 0, mass = 0, above = 0;
        for (const Horizon& h : kMuck) {
            const double overlap = std::max(0.0, std::min(bottom, h.depth) - std::max(top, above));
            above = h.depth;
            if (overlap <= 0.0) continue;
            mass += h.bulk * overlap;
            const double carbon = h.bulk * overlap / 100.0 * 1e7 * h.carbon / 100.0;
            litter += carbon * h.litter / 100.0;
            humads += carbon * h.humads / 100.0;
            humus += carbon * h.humus / 100.0;
        }
        MeasuredFloorLayer layer;
        layer.litter = F32(litter);
        layer.humads = F32(humads);
        layer.humus = F32(humus);
        layer.bulkDensity = F32(mass / (bottom - top));
        // Values per layer: 5 + 7 + 5 + 5 + 6 + 1 after the 4 of the header.
        layer.temperature = std::stof(values[4 + 29 * i + 21]);
        layers.push_back(layer);
    }
    mineral = {std::stof(values[4 + 29 * 12 + 21])};
    return layers;
}

TEST(ExampleInputs, TheNewYorkSwampEnteredThroughTheDialogsWritesTheExampleInputs) {
    InputsDrive drive;
    std::vector<std::string> climateFiles;
    for (int year = 2012; year <= 2015; ++year) {
        const std::string name = Text("DATA/CLIMATE/newyork_%d.txt", year);
        drive.Write(name, ExampleFile("wetland-newyork", name));
        climateFiles.push_back(Text("\\DATA\\CLIMATE\\newyork_%d.txt", year));
    }
    EnterClimate(drive, "NewYork_swamp", "40.78", "0.6", climateFiles);

    drive.Write("DATA/HYDRO/swamp_parameters.txt", ExampleFile("wetland-newyork", "DATA/HYDRO/swamp_parameters.txt"));
    HydrologyInputDialog hydrology;
    hydrology.BeginModal();
    hydrology.Controls().CheckRadio(1018);
    drive.files.Answer({"\\DATA\\HYDRO\\swamp_parameters.txt"});
    Click(hydrology, 1000);
    Click(hydrology, 1);
    ASSERT_TRUE(hydrology.Ended());

    // The red maple stand derived from the species and its age is the
    // example's; the user keeps it and types it as shown in full.
    const std::string fore = ExampleFile("wetland-newyork", "DATA/INPUTS/Fore-1");
    const std::string ground = ExampleFile("wetland-newyork", "DATA/INPUTS/GroundGrowth-1");
    ForestInputDialog forest;
    forest.BeginModal();
    Type(forest, 1010, "60");
    Choose(forest, 1045, 5);
    const auto third = Fields(SplitLines(fore)[2]);
    EXPECT_EQ(Text("%f", forest.UpperWood), third[0]);
    EXPECT_EQ(Text("%f", forest.UpperMaxLeaf), third[2]);
    EXPECT_EQ(Text("%f", forest.UpperMinLeaf), third[3]);
    EXPECT_EQ(Text("%f", forest.UpperPlantN), Fields(SplitLines(fore)[1])[3]);
    TypeStory(forest, fore, kUpperEdits);
    Click(forest, 1012);
    Choose(forest, 1046, 0);
    Click(forest, 1029);
    ConfirmGround(forest, 1067, 1031, SplitLines(ground)[0]);
    ConfirmGround(forest, 1035, 1079, SplitLines(ground)[1]);
    // The hydrology's summary carries the whole ground cover, sedges and
    // mosses together (ground type 2's 2000 kg/ha).
    Type(forest, 1035, "2000");
    Click(forest, 1);
    ASSERT_TRUE(forest.Ended()) << drive.messages().Messages().back().text;

    const float f = F32(7.0 / (static_cast<double>(0.6f) + 2.1));
    const float humus = F32(0.4 + 0.1 * f);
    SoilInputDialog soil;
    soil.BeginModal();
    const std::map<int, std::string> values = {
        {1030, "1.461"}, {1127, "1.44"}, {1126, "0.021"}, {1013, "12"}, {1014, "1"}, {1033, "6"}, {1032, "6.5"},
        {1066, Exact((1.0 - 0.463) * 2.65)}, {1067, "0.19"}, {1068, Exact(1.32 / 60.0)}, {1039, "0.84"},
        {1069, "0.463"}, {1042, Exact(0.72 / 0.84)}, {1070, Exact(0.270 / 0.463)}, {1046, Exact(0.30 / 0.84)},
        {1071, Exact(0.117 / 0.463)}, {1075, "0.02"}, {1077, Exact((1.0 - humus) * 0.2)},
        {1078, Exact((1.0 - humus) * 0.8)}, {1121, Exact(humus)}, {1044, "0"}, {1045, "0"}, {1043, "0"}};
    for (const auto& [id, text] : values) Type(soil, id, text);
    Choose(soil, 1040, 3);  // 04 Loam
    Choose(soil, 1041, 1);  // 1 Rohhumus
    // What the dialog has no controls for: the measured muck of the forest
    // floor and the hydrology's horizon table, given as the drivers give them.
    soil.measuredFloor =
        MeasuredSwampFloor(ExampleFile("wetland-newyork", "DATA/INPUTS/Soil-1"), soil.mineralTemperatures);
    soil.wetSoilAlbedo = 0.10f;
    soil.wetSoilHorizons = {
        {10.0f, 0.18f, 2.0f, 3.6f, 0.88f, 0.60f, 0.20f, 1.0f, 1.0f, 5.6f, 45.00f, 5.0f, 25.0f, 20.0f, 75.0f},
        {30.0f, 0.22f, 3.0f, 0.4f, 0.85f, 0.70f, 0.28f, 0.6f, 0.6f, 5.8f, 43.00f, 0.0f, 25.0f, 12.0f, 88.0f},
        {60.0f, 0.25f, 4.0f, 0.1f, 0.84f, 0.72f, 0.30f, 0.2f, 0.2f, 6.0f, 42.00f, 0.0f, 25.0f, 4.0f, 96.0f},
        {100.0f, 0.28f, 5.0f, 0.1f, 0.83f, 0.73f, 0.32f, 0.1f, 0.1f, 6.2f, 42.00f, 0.0f, 25.0f, 2.0f, 98.0f},
        {150.0f, 0.30f, 5.0f, 0.1f, 0.82f, 0.73f, 0.33f, 0.0f, 0.0f, 6.4f, 42.00f, 0.0f, 25.0f, 1.0f, 99.0f}};
    Click(soil, 1);
    ASSERT_TRUE(soil.Ended()) << drive.messages().Messages().back().text;

    ManagementInputDialog management;
    management.BeginModal();
    Click(management, 1);

    ExpectSameFiles(drive, "wetland-newyork",
                    {"site", "climate", "land", "EHP", "EmpiricalHydro_1", "Management", "Fore-1", "UnderStory-1",
                     "GroundGrowth-1", "WetForest", "tree-5", "tree-0", "WetSoil", "Soil-1", "Soil_P", "clim_1.day",
                     "clim_1.yr", "clim_2.day", "clim_2.yr", "clim_3.day", "clim_3.yr", "clim_4.day", "clim_4.yr"});
}

}  // namespace
}  // namespace vesk::forest::inputs
