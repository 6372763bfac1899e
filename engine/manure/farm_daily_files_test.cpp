/*
 * Tests the four feedlot day writers by running them on a model object, writing into one file on
 * the test drive and comparing the text read back. The writers read the global facilityState, and
 * both the unit factor and the gases writer write to it. For that reason the fixture resets it
 * before and after each test. Write reopens the file for each call, so its result holds only the
 * days of that call. Expected headers are copies of the writers' text; expected rows come from
 * known inputs at the writers' field widths.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "facility_state.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::facilityState;

// Splits text at newlines. A blank line becomes an empty entry, so title, units, blank, header and
// row make 5 lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Floor and gutter slots follow the writer's rule, layers + 1 and layers + 8: here 4 and 11.
constexpr int kLayers = 3;
constexpr int kFloor = kLayers + 1;
constexpr int kGutter = kLayers + 8;
constexpr const char* kPath = "\\ManureVESK\\RESULT\\INTER\\Day_test.csv";

// The literals are split at a fixed width, even in mid-word; the compiler joins them back into the
// header text.
constexpr const char* kNutrientsHeader =
    "Day,Intake-C,Milk-C,Meat-C,Respiration-CO2,Enteric-CH4,Dung-C,Urine-C,Intake-N,Milk-N,Meat-N,Ent"
    "eric-N2O,Dung-N,Urine-N,  Intake-P,Milk-P,Meat-P,Dung-P,Urine-P,\n";

constexpr const char* kRemovalHeader =
    "Day,to_compost-C,to_compost-N,to_compost-P,to_compost-H2O,to_lagoon-C,to_lagoon-N,to_lagoon-P,to"
    "_lagoon-H2O,to_digester-C,to_digester-N,to_digester-P,to_digester-H2O,to_field-C,to_field-N,to_f"
    "ield-P,to_field-H2O,\n";

constexpr const char* kGasesHeader =
    "Day,floor_NH3,gutter_NH3,enteric_N2O,floor_N2O,gutter_N2O,enteric_CH4, floor_CH4, gutter_CH4, fl"
    "oor_CO2, gutter_CO2, animal_CO2\n";

constexpr const char* kManureHeader =
    "Day,AnimalType,Heads,Milk,MeatGain,FecesC,UrineC,BeddingC,Floor-CO2,Gutter-CO2,Floor-CH4,Gutter-"
    "CH4,Floor-MOC,Gutter-MOC,Floor-DOC,Gutter-DOC,Removed_FloorC,Removed_GutterC,Feedlot_RunoffC,Fec"
    "esN,UrineN,BeddingN,Floor-NH3,Gutter-NH3,Floor-N2O,Gutter-N2O,Floor-MON,Gutter-MON,Floor-urea,Gu"
    "tter-urea,Floor-NH4,Gutter-NH4,Floor-NO3,Gutter-NO3,Removed_FloorN,Removed_GutterN,Feedlot_Runof"
    "f_ON,Feedlot_Runoff_IN,FecesP,UrineP,ManureP,Removed_FloorP,Removed_GutterP,Feedlot_runoff_P,Fec"
    "esH2O,UrineH2O,HouseEV,Floor-water,Gutter-water,Removed_FloorH2O,Removed_GutterH2O,Floor_runoffH"
    "2O,Floor-temp,Gutter-temp,Floor_mois,Gutter-mois, Pen_soil_wfps,Floor-pH,Gutter-pH,Floor-Eh,Gutt"
    "er-Eh,floor-leach-water,floor-leach-urea,floor-leach-NH4,floor-leach-NO3,floor-leach-DOC\n";

// Both units lines end in a blank line, as the writer prints them.
constexpr const char* kManureUnitsLb =
    "   ,          ,     ,lb  ,lb      ,lbC   ,lbC   ,lbC      ,lbC      ,lbC      ,lbC ,lbC     ,lbC"
    "      ,lbC         ,lbC          ,lbN   ,lbN   ,lbN     ,lbN     ,lbN      ,lbN      ,lbN       "
    ",lbN,lbN,lbN      ,lbN      ,lbN         ,lbN          ,lbP   ,lbP         ,lbP        ,lbP ,lbP"
    "         ,lbWater ,lbWater ,lbWater,lbWater       ,lbWater      ,lbWater     ,          ,WFPS   "
    " ,\n\n";

constexpr const char* kManureUnitsKg =
    "   ,          ,     ,kg  ,kg DM   ,kgC   ,kgC   ,kgC      ,kgC      ,kgC      ,kgC      ,kgC    "
    "  ,kgC      ,kgC      ,kgC      ,kgC      ,kgC,kgC         ,kgC        ,kgN   ,kgN   ,kgN     ,k"
    "gN     ,kgN     ,kgN      ,kgN      ,kgN       ,kgN     ,kgN      ,kgN      ,kgN      ,kgN      "
    "   ,kgN          ,kgN      ,kgN, kgN,kgN         ,kgN     ,kgP   ,kgP   ,kgP    ,kgP ,kgP ,kgP  "
    ",kgWater ,kgWater ,kgWater,kgWater       ,kgWater      ,kgWater,kgWater,kgWater,,          ,WFPS"
    ",WFPS,WFPS,    ,,,,kgWater,kgN,kgN,kgN,kgC\n\n";

// Splits at commas without trimming, so each field keeps its padding, as in "  27.56". A trailing
// comma adds no empty field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

class FarmDailyFilesTest : public ::testing::Test {
protected:
    FarmDailyFilesTest() {
        facilityState = vesk::FacilityState{};
        // An empty file at the path makes the folder exist before the writers open it.
        drive.Write(kPath, "");  // the caller's folder exists
    }
    ~FarmDailyFilesTest() override { facilityState = vesk::FacilityState{}; }

    using Writer = void (modelClass::*)(std::FILE*, int, const char*, int, int, int, int);

    // Runs the writer for each day in turn into one file and returns the file.
    std::string Write(Writer writer, std::vector<int> days, int unitFlag) {
        {
            // The block closes the file before it is read back, so the read sees everything
            // written.
            vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kPath, "w");
            EXPECT_TRUE(file);
            // Every call uses site "Farm7", year 3, house 1 and three layers.
            for (int day : days) (m.get()->*writer)(file.get(), day, "Farm7", 3, 1, kLayers, unitFlag);
        }
        return drive.Read(kPath);
    }

    // Fills house 1 and the floor and gutter slots for one manure row. Some values test rounding:
    // 0.126 prints as 0.13 and 123.456 as 123.46. herdMilk stays 0.
    void FillManureDay() {
        auto& f = facilityState;
        f.animalType[1] = 4;
        f.heads[1] = 100.0f;
        f.meatGain[1] = 0.7f;
        f.fecesC[1] = 30.0f;
        f.urineC[1] = 2.5f;
        f.beddingCDay = 40.0f;
        f.floorCO2 = 1.5f;
        f.gutterCO2 = 0.25f;
        f.floorCH4 = 0.126f;
        f.gutterCH4 = 3.0f;
        m->layerPoolC[kFloor] = 123.456f;
        m->layerPoolC[kGutter] = 200.0f;
        m->layerDOC[kFloor] = 1.0f;
        m->layerDOC[kGutter] = 2.0f;
        f.removedFloorC = 5.0f;
        f.removedGutterC = 6.0f;
        f.runoffC[1] = 0.5f;
        f.fecesN[1] = 1.5f;
        f.urineN[1] = 2.0f;
        f.beddingNDay = 0.8f;
        f.floorNH3 = 0.3f;
        f.gutterNH3 = 0.4f;
        f.floorN2O = 0.00123f;
        f.gutterN2O = 0.0005f;
        m->layerPoolOrganicN[kFloor] = 4.0f;
        m->layerPoolOrganicN[kGutter] = 5.0f;
        m->layerUrea[kFloor] = 0.1f;
        m->layerUrea[kGutter] = 0.2f;
        m->layerNH4[kFloor] = 0.3f;
        m->layerNH4[kGutter] = 0.4f;
        m->layerNO3[kFloor] = 0.05f;
        m->layerNO3[kGutter] = 0.06f;
        f.removedFloorN = 0.7f;
        f.removedGutterN = 0.8f;
        f.runoffOrganicN[1] = 0.01f;
        f.runoffInorganicN[1] = 0.02f;
        f.fecesP[1] = 0.6f;
        f.urineP[1] = 0.1f;
        m->layerPoolP[kFloor] = 3.0f;
        m->layerPoolP[kGutter] = 4.0f;
        f.removedFloorP = 0.5f;
        f.removedGutterP = 0.25f;
        f.runoffP[1] = 0.03f;
        f.fecesWater[1] = 50.0f;
        f.urineWater[1] = 100.0f;
        f.houseEvaporation = 12.5f;
        m->layerWater[kFloor] = 1000.25;
        m->layerWater[kGutter] = 2000.0;
        f.removedFloorWater = 10.0f;
        f.removedGutterWater = 20.0f;
        f.floorRunoffWater = 3.0f;
        m->layerTemp[kFloor] = 12.5f;
        m->layerTemp[kGutter] = 20.0f;
        m->layerWfps[kFloor] = 0.5f;
        m->layerWfps[kGutter] = 1.0f;
        f.penSoilWfps = 0.3f;
        m->layerPH[kFloor] = 8.1f;
        m->layerPH[kGutter] = 8.1f;
        m->layerEhHour[kFloor] = 250.0f;
        m->layerEhHour[kGutter] = -300.0f;
        f.floorLeachWater = 1.5f;
        f.floorLeachUrea = 0.15f;
        f.floorLeachNH4 = 0.25f;
        f.floorLeachNO3 = 0.35f;
        f.floorLeachDOC = 0.45f;
    }

    vesk::testing::TestDrive drive;
    std::unique_ptr<modelClass> m = std::make_unique<modelClass>();
};

// Enteric CH4 is 0.3 + 0.2 + 0.1 = 0.60, and house 4's 9.0 stays out. Dung C is 4 + 1 = 5. Day 2
// repeats the row under its own day number.
TEST_F(FarmDailyFilesTest, NutrientsFileSumsHousesOneToThree) {
    auto& f = facilityState;
    f.herdIntakeC = 12.5f;
    f.herdMilkC = 1.25f;
    f.herdMeatC = 0.5f;
    f.animalRespirationC = 5.0f;
    f.entericCH4Day[1] = 0.3f;
    f.entericCH4Day[2] = 0.2f;
    f.entericCH4Day[3] = 0.1f;
    f.entericCH4Day[4] = 9.0f;  // beyond the farm's three houses
    f.fecesC[1] = 4.0f;
    f.fecesC[3] = 1.0f;
    f.urineC[1] = 0.75f;
    f.herdIntakeN = 2.0f;
    f.herdMilkN = 0.1f;
    f.herdMeatN = 0.05f;
    f.entericN2ODay[1] = 0.0012f;
    f.fecesN[1] = 0.5f;
    f.urineN[1] = 0.6f;
    f.herdIntakeP = 0.3f;
    f.herdMilkP = 0.02f;
    f.herdMeatP = 0.01f;
    f.fecesP[1] = 0.2f;
    f.urineP[1] = 0.05f;
    const std::string row =
        "  1,  12.50,   1.25,   0.50,   5.00,   0.60,   5.00,   0.75,   2.00,   0.10,   0.05, 0.0012,   0.50,"
        "   0.60,   0.30,   0.02,   0.01,   0.20,   0.05\n";
    EXPECT_EQ(Write(&modelClass::WriteFeedlotNutrientsDay, {1, 2}, 0),
              std::string("Daily C and N fluxes for farm Farm7 in year 3\nUnits: kg C or N per farm\n\n") +
                  kNutrientsHeader + row + "  2" + row.substr(3));
    EXPECT_FLOAT_EQ(f.reportUnitFactor, 1.0f);

    const auto lines = Lines(Write(&modelClass::WriteFeedlotNutrientsDay, {1}, 1));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Units: lb C or N per farm");
    // 12.5 × 2.2050717 = 27.563, printed with two decimals.
    EXPECT_EQ(Fields(lines[4])[1], "  27.56");  // 12.5 kg x 2.2050717
    EXPECT_FLOAT_EQ(f.reportUnitFactor, 2.2050717f);
}

// Each column gets its own value from 1 to 16, in column order, so two swapped columns show up.
TEST_F(FarmDailyFilesTest, RemovalFileRowsFollowTheTitleOnlyOnDayOne) {
    auto& f = facilityState;
    float* values[] = {&f.removedToCompostC,  &f.removedToCompostN,   &f.removedToCompostP,
                       &f.removedToCompostWater, &f.removedToLagoonC, &f.removedToLagoonN,
                       &f.removedToLagoonP,   &f.removedToLagoonWater, &f.removedToDigesterC,
                       &f.removedToDigesterN, &f.removedToDigesterP,  &f.removedToDigesterWater,
                       &f.removedToFieldC,    &f.removedToFieldN,     &f.removedToFieldP,
                       &f.removedToFieldWater};
    for (int k = 0; k < 16; ++k) *values[k] = static_cast<float>(k + 1);
    const std::string row =
        "   1.00,   2.00,   3.00,   4.00,   5.00,   6.00,   7.00,   8.00,   9.00,  10.00,  11.00,  12.00,"
        "  13.00,  14.00,  15.00,  16.00\n";
    EXPECT_EQ(Write(&modelClass::WriteFeedlotRemovalDay, {1, 2}, 0),
              std::string("Daily manure removal from feedlot to storage/treatment for farm Farm7 in year 3\n"
                          "Units: kg C or N per day\n\n") +
                  kRemovalHeader + "  1," + row + "  2," + row);
    // A call that starts on day 5 writes a row with no title or header.
    EXPECT_EQ(Write(&modelClass::WriteFeedlotRemovalDay, {5}, 0), "  5," + row);

    const auto lines = Lines(Write(&modelClass::WriteFeedlotRemovalDay, {1}, 1));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Units: lb C or N per day");
    // Field 16 is to_field-H2O: 16 × 2.2050717 = 35.28.
    EXPECT_EQ(Fields(lines[4])[16], "  35.28");  // 16 kg x 2.2050717
}

// The farm sums are 0.001 + 0.002 = 0.003 N2O and 0.25 + 0.5 = 0.75 CH4. Both must appear in the
// row and stay in facilityState.
TEST_F(FarmDailyFilesTest, GasesFileFormsTheFarmEntericSums) {
    auto& f = facilityState;
    f.floorNH3 = 0.5f;
    f.gutterNH3 = 0.25f;
    f.entericN2OCalc[1] = 0.001f;
    f.entericN2OCalc[2] = 0.002f;
    f.floorN2O = 0.0001f;
    f.gutterN2O = 0.00002f;
    f.entericCH4Calc[1] = 0.25f;
    f.entericCH4Calc[3] = 0.5f;
    f.floorCH4 = 0.125f;
    f.gutterCH4 = 1.5f;
    f.floorCO2 = 2.0f;
    f.gutterCO2 = 3.0f;
    f.animalRespirationC = 10.0f;
    EXPECT_EQ(Write(&modelClass::WriteFeedlotGasesDay, {1}, 0),
              std::string("Daily gas emissions from feedlot Farm7 in year 3\nUnits: kg N or C per farm\n\n") +
                  kGasesHeader +
                  "  1,0.50000,0.25000,0.00300,0.00010,0.00002,0.75000,0.12500,1.50000,2.00000,3.00000,"
                  "10.00000\n");
    EXPECT_FLOAT_EQ(f.entericCH4Farm, 0.75f);
    EXPECT_FLOAT_EQ(f.entericN2OFarm, 0.003f);

    const auto lines = Lines(Write(&modelClass::WriteFeedlotGasesDay, {1}, 1));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Units: lb N or C per farm");
    // Field 11 is animal CO2: 10 × 2.2050717 = 22.050717, printed with five decimals.
    EXPECT_EQ(Fields(lines[4])[11], "22.05072");  // 10 kg x 2.2050717
}

// Meat gain is 0.7 × 100 = 70.00, manure P is 3 + 4 = 7.00, and floor N2O 0.00123 prints as
// 0.0012.
TEST_F(FarmDailyFilesTest, ManureFileWritesTitleHeaderUnitsAndRow) {
    FillManureDay();
    const std::string row =
        "  1,  4, 100.00,   0.00,  70.00,  30.00,   2.50,  40.00,   1.50,   0.25,   0.13,   3.00, 123.46, 200.00,"
        "   1.00,   2.00,   5.00,   6.00,   0.50,   1.50,   2.00,   0.80,   0.30,   0.40, 0.0012, 0.0005,   4.00,"
        "   5.00,   0.10,   0.20,   0.30,   0.40,   0.05,   0.06,   0.70,   0.80,   0.01,   0.02,   0.60,   0.10,"
        "   7.00,   0.50,   0.25,   0.03,  50.00, 100.00,  12.50,1000.25,2000.00,  10.00,  20.00,   3.00,  12.50,"
        "  20.00,   0.50,   1.00,   0.30,   8.10,   8.10, 250.00,-300.00,   1.50,   0.15,   0.25,   0.35,   0.45\n";
    EXPECT_EQ(Write(&modelClass::WriteFeedlotManureDay, {1}, 0),
              std::string("Daily manure biogeochemistry in feedlot at Farm7 in year 3\nUnits: per feedlot\n\n") +
                  kManureHeader + kManureUnitsKg + row);
    // Day 2 gives only the row.
    EXPECT_EQ(Write(&modelClass::WriteFeedlotManureDay, {2}, 0), "  2" + row.substr(3));
}

// Compares one kg run with one lb run of the same day, column by column.
TEST_F(FarmDailyFilesTest, ManureFileInPoundsScalesOnlyTheMassColumns) {
    FillManureDay();
    const auto kg = Lines(Write(&modelClass::WriteFeedlotManureDay, {1}, 0));
    const auto lb = Lines(Write(&modelClass::WriteFeedlotManureDay, {1}, 1));
    ASSERT_EQ(kg.size(), 7u);
    ASSERT_EQ(lb.size(), 7u);
    EXPECT_EQ(lb[4] + "\n\n", kManureUnitsLb);
    EXPECT_EQ(lb[3], kg[3]);  // one header for both

    const auto kgFields = Fields(kg[6]);
    const auto lbFields = Fields(lb[6]);
    // 66 columns: day, animal type, heads, then 63 values.
    ASSERT_EQ(kgFields.size(), 66u);
    ASSERT_EQ(lbFields.size(), 66u);
    // Day, animal type, heads, temperatures, moisture, pen soil, pH and Eh.
    const std::vector<int> unconverted = {0, 1, 2, 52, 53, 54, 55, 56, 57, 58, 59, 60};
    for (int k = 0; k < 66; ++k) {
        bool plain = false;
        for (int u : unconverted) plain = plain || u == k;
        const double kgValue = std::atof(kgFields[k].c_str());
        const double lbValue = std::atof(lbFields[k].c_str());
        if (plain) {
            EXPECT_EQ(lbFields[k], kgFields[k]) << k;
        } else {
            // Both sides are rounded to the format's last digit.
            EXPECT_NEAR(lbValue, kgValue * 2.2050717, 0.006 * 2.2050717 + 0.006) << k;
        }
    }
}

}  // namespace
