// The example stands entered through the dialogs, as a user enters them,
// write the examples' input files byte for byte.
#include <gtest/gtest.h>

#include <cmath>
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
// rain in cm) from a daily weather CSV, one a year, 29 February left out.
std::vector<std::string> WriteUserClimateFiles(InputsDrive& drive, const std::string& csv, int firstYear, int years,
                                               int dateColumn) {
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
        paths.push_back(Text("\\DATA\\CLIMATE\\user_%d.txt", y));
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

void ExpectSameFiles(InputsDrive& drive, const std::string& example, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string want = ExampleFile(example, "DATA/INPUTS/" + name);
        ASSERT_FALSE(want.empty()) << name;
        EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\" + name), want) << example << ": " << name;
    }
}

TEST(ExampleInputs, TheSeattleStandEnteredThroughTheDialogsWritesTheExampleInputs) {
    InputsDrive drive;
    EnterClimate(drive, "Seattle", "47.61", "0.5",
                 WriteUserClimateFiles(drive, "data/examples/seattle-corn/weather/seattle-weather-2012-2015.csv",
                                       2012, 4, 0));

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
}

}  // namespace
}  // namespace vesk::forest::inputs
