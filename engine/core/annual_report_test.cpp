/*
 * Tests the year-end field report of modelClass. One call writes a crop report, appends a
 * per-field balance table to the livestock report, rewrites the summary file under RESULT\Inter
 * and leaves a multi-year CSV in the field folder. The fixture pins the clock and creates the
 * result folders. Its Write helper opens both reports the way the year end does and then calls the
 * report. FilledModel gives round values so each expected figure can be traced by hand, and the
 * tests compare whole texts or whole lines against that arithmetic, in metric and English units
 * and for empty or negative inputs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "field_year.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/rand_time.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::Lines;

// The report gets this folder as its last argument, and the multi-year CSV is looked for here.
constexpr const char* kFieldFolder = "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1";
constexpr const char* kCropReportPath = "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1\\AnnualReport_CroppingSystem_Yr1.txt";
constexpr const char* kLivestockPath = "\\ManureVESK\\RESULT\\RECORD\\Site\\AnnualReport_LivestockSystem_yr1.txt";
// The report is not given this path, yet the summary is read from here, so SetUp creates its Inter
// folder first.
constexpr const char* kSummaryPath = "\\ManureVESK\\RESULT\\Inter\\Summary-1";
// The injected time source returns this fixed instant, so the date in the report heading repeats
// from run to run.
constexpr std::time_t kReportTime = 1700000000;

// Builds a separator of two spaces, the given count of dashes and a newline, e.g. Rule(3) is "
// ---\n". The report uses both 85 and 86 dashes.
std::string Rule(int dashes) { return "  " + std::string(static_cast<std::size_t>(dashes), '-') + "\n"; }

// Matches whole lines only, so a prefix or a value inside a longer line does not count.
bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : Lines(text)) {
        if (l == line) return true;
    }
    return false;
}

// The date line as the C library's own formatter gives it for the injected clock.
std::string ExpectedDate() {
    const std::time_t t = kReportTime;
    std::tm local{};
    // localtime_r converts with the machine's time zone as the report does, so the expectation
    // holds in any zone.
    localtime_r(&t, &local);
    char text[64];
    // The format ends in a newline, so the "\n" added after the heading in the expected text shows
    // as a blank line.
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    return text;
}

// A field-year at its year end with round, hand-checkable values.
std::unique_ptr<modelClass> FilledModel() {
    // Each test builds its own model; tests share only the files on the drive.
    auto m = std::make_unique<modelClass>();
    m->year = 1;
    m->InitModelState(2);
    std::strcpy(m->siteName, "Seattle");

    // Totals agree with their parts (100 + 200 + 3000 = 3300). The C/N of 10 at both dates gives
    // the printed soil C/N ratio of 10.0 (3330 / 333).
    m->iniLitterC = 100, m->iniLitterN = 10, m->iniHumadsC = 200, m->iniHumadsN = 20;
    m->iniHumusC = 3000, m->iniHumusN = 300, m->iniSOC = 3300, m->iniSON = 330;
    m->endLitterC = 110, m->endLitterN = 11, m->endHumadsC = 210, m->endHumadsN = 21;
    m->endHumusC = 3010, m->endHumusN = 301, m->endSOC = 3330, m->endSON = 333;
    // End NH3, urea, dissolved NO and N gases are not set here and print 0.00 on Day 365. Day 1
    // N2O+N2 is iniNGases (0.25) and the total is iniSIN (48).
    m->iniNO3 = 5, m->iniNH4 = 2, m->iniNH3 = 0.5f, m->iniUrea = 0.25f, m->iniDissolvedNO = 0;
    m->iniClayNH4 = 40, m->iniNGases = 0.25f, m->iniSIN = 48;
    m->endNO3 = 6, m->endNH4 = 3, m->endClayNH4 = 41, m->endSIN = 50;
    // Printed as "Day 1-- 600.00; Day 365-- 590.50", in the metric report only.
    m->iniSoilP = 600, m->endSoilP = 590.5f;

    // yrLitterN covers shoot and root litter, so shoot litter N prints as 30 - 10 = 20.00.
    m->yrManureC = 500, m->yrManureN = 25, m->yrShootLitterC = 1200, m->yrRootLitterC = 400;
    m->yrLitterN = 30, m->yrRootLitterN = 10, m->yrRootExudationC = 50;
    m->yrNDeposition = 5, m->yrIrrigationN = 1.5f, m->yrFertilizerN = 150, m->yrFertilizerP = 20;
    m->yrSoilNFixation = 0, m->yrNH3Deposition = 0.75f;
    // CH4 keeps its sign: -1.50 in the crop report, -3 (x 2 ha) in the balance table. DOM leaching
    // prints 3.25 C and 0.50 N.
    m->yrSoilCO2 = 2000, m->yrCH4 = -1.5f, m->yrDOCLeached = 3.25f, m->yrDONLeached = 0.5f;
    m->yrNO3Leached = 20, m->yrUreaLeached = 0.5f, m->yrIONRunoff = 0.5f;
    m->yrNH3 = 12, m->yrN2O = 2.5f, m->yrNO = 1.25f, m->yrN2 = 4;
    m->yrMineralizedC = 1500, m->yrMineralizedN = 100;
    m->yrErosionSOC = 8, m->yrErosionN = 0.5f, m->yrErosionP = 0.25f;
    // Photosynthesis is stored negative and prints as 9000.0, while NEE keeps its sign as -2500.0.
    m->yrPhotosynthesis = -9000, m->yrShootRespiration = 1500, m->yrRootRespiration = 800;
    m->yrCropNPP = 6700, m->yrNEE = -2500;
    m->yrLivestockFeedDemand = 300, m->yrGrazedStubbleC = 25;
    m->yrGrazingDungC = 40, m->yrGrazingDungN = 2, m->yrGrazingUrineC = 10, m->yrGrazingUrineN = 3;
    m->yrGrazingP = 0.5f;

    // Water amounts are in metres and print in mm, e.g. 0.5 becomes 500.00. Binary fractions such
    // as 0.125 and 0.03125 keep every printed sum exact.
    m->yrPrecipitation = 0.5f, m->yrIrrigation = 0.125f, m->yrManureWater = 0.0025f, m->yrPET = 0.75f;
    m->yrTranspiration = 0.25f, m->yrSoilEvap = 0.125f, m->yrPondEvap = 0.0625f, m->yrRunoff = 0.03125f;
    m->yrWaterLeached = 0.0625f, m->yrGroundwaterSupply = 0.015625f;
    m->iniProfileWater = 0.375f, m->profileWater = 0.25f, m->iniDeepWaterPool = 0.5f, m->deepWaterPool = 0.625f;
    // Printed as the mean wind speed 730 / 365 = 2.00.
    m->yrWindSum = 730;
    m->yrMeanTemp = 11.25f;
    // Only layer 1 is set; the summary reads the bulk density of 1.25 from it.
    m->layerBulkDensity[1] = 1.25f, m->layerSOCContent[1] = 0.02f, m->layerClay[1] = 0.25f, m->layerSoilPH[1] = 6.5f;
    m->irrigationIndex = 0.5f;

    // Only the 0-10 cm depth is filled, so the four deeper rows print zeros.
    m->depthSOCContent[1] = 0.025f, m->depthSOCStock[1] = 30000, m->depthSoilMass[1] = 1200000;
    // Stubble prints as 100 + 50 + 25 = 175.0, and as 156 in English units (175 x 0.8928571).
    m->stubbleC[0] = 100, m->stubbleC[1] = 50, m->stubbleC[2] = 25;

    m->cropCount = 2;
    std::strcpy(m->cropName[1], "Corn");
    std::strcpy(m->cropName[2], "Rye");
    m->cropPlantingDate[1] = 120, m->cropHarvestDate[1] = 270, m->cropGrowingDays[1] = 150;
    // Crop 2 has harvest date 0, which the summary prints as "280 0".
    m->cropPlantingDate[2] = 280, m->cropHarvestDate[2] = 0, m->cropGrowingDays[2] = 85;
    m->cropTDD[1] = 2500, m->cropTDD[2] = 400, m->cropTDemand[1] = 2600, m->cropTDemand[2] = 1200;
    m->cropYrWaterDemand[1] = 0.5f, m->cropYrWaterUptake[1] = 0.25f;
    // Crop 1 has zero stress days, which the report raises to 1. Its water stress is 3.5 / 1 =
    // 3.50 and its N stress 7 / 1 = 7.00, while crop 2 gives 2 / 4 = 0.50 and 1 / 4 = 0.25.
    m->cropYrWaterStressSum[1] = 3.5f, m->cropYrNStressSum[1] = 7, m->cropStressDays[1] = 0;
    m->cropYrWaterStressSum[2] = 2, m->cropYrNStressSum[2] = 1, m->cropStressDays[2] = 4;
    // Soil N uptake is summed over crops, 120 + 30 = 150.00, both in the soil section and in the
    // balance table.
    m->cropSeasonNDemand[1] = 180, m->cropYrNFromSoil[1] = 120, m->cropYrNFromSoil[2] = 30;
    m->cropYrNFromAirNH3[1] = 2, m->cropYrNFixation[1] = 3;
    m->cropYrN[1] = 125, m->cropYrBiomassC[1] = 8000;
    m->cropYrGrainC[1] = 3000, m->cropYrLeafC[1] = 2000, m->cropYrStemC[1] = 1500, m->cropYrRootC[1] = 1000;
    // The C/N ratios turn organ C into balance N. Grain gives 3000 / 30 = 100, leaf 2000 / 50 =
    // 40, stem 1500 / 75 = 20 and root 1000 / 100 = 10, each times the 2 ha.
    m->cropGrainCN[1] = 30, m->cropLeafCN[1] = 50, m->cropStemCN[1] = 75, m->cropRootCN[1] = 100;
    // The summary prints leaf plus stem as shoot (2000 + 1500 = 3500) and optimum straw (2100 +
    // 1600 = 3700).
    m->cropOptimumGrainC[1] = 3500, m->cropOptimumLeafC[1] = 2100, m->cropOptimumStemC[1] = 1600;
    m->cropOptimumRootC[1] = 1100;
    m->cropP[1] = 12;
    // The printed grazed biomass of 50 equals 5 + 20 plus the 25 of yrGrazedStubbleC.
    m->cropYrFruitCut[1] = 10, m->cropYrGrazedGrainC[1] = 5, m->cropYrGrazedShootC[1] = 20;

    // Farm manure delivered to all fields.
    m->fieldManureLagoonC = 1000, m->fieldManureLagoonN = 100, m->fieldManureLagoonP = 20;
    // These amounts are for the whole farm, and each field's table takes its share. Field 1 gets
    // 1000 x 0.5 = 500 kg C from the lagoon, and field 2 gets 1000 x 0.25 = 250.
    m->fieldManureLagoonWater = 20000;
    m->fieldManureCompostC = 400, m->fieldManureCompostN = 40, m->fieldManureCompostP = 8;
    m->fieldManureCompostWater = 600;
    return m;
}

// The field-year's farm crop table: field 1 has 2 ha and half the manure, field 2 4 ha and a quarter.
struct FarmTable {
    // Index 0 is unused because fields count from 1. Entries past field 2 stay 0.
    float areas[vesk::kMaxFarmFields + 1] = {0, 2.0f, 4.0f};
    float shares[vesk::kMaxFarmFields + 1] = {0, 0.5f, 0.25f};
};

class AnnualFieldReport : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp stops the test before its body if a folder cannot be made.
    void SetUp() override {
        // Every clock read during the test returns kReportTime.
        vesk::platform::SetTimeSource([] { return kReportTime; });
        ASSERT_TRUE(vesk::platform::MakeDirectories(kFieldFolder));
        ASSERT_TRUE(vesk::platform::MakeDirectories("\\ManureVESK\\RESULT\\Inter"));
    }
    // An empty function clears the injected clock so it does not outlive the test.
    void TearDown() override { vesk::platform::SetTimeSource({}); }

    // Runs the report as the year end does: both reports open, the crop report new.
    void Write(modelClass& m, int field = 1, const char* livestockMode = "w") {
        // The crop report is always opened with "w", so each call starts it afresh and a read sees
        // only the last call's text.
        vesk::platform::UniqueFile crop = vesk::platform::OpenUniqueFile(kCropReportPath, "w");
        // "w" starts the livestock report empty, and "a" keeps what is already there, such as a
        // prior field's table or a header written beforehand.
        vesk::platform::UniqueFile livestock = vesk::platform::OpenUniqueFile(kLivestockPath, livestockMode);
        // A fatal assertion here only leaves this helper. The calling test goes on and fails on
        // the missing text.
        ASSERT_TRUE(crop && livestock);
        m.WriteAnnualFieldReport(crop.get(), livestock.get(), field, table.areas, table.shares, kFieldFolder);
    }

    // Files are written and read through drive, and its messages hold the text of an error that
    // ends the run.
    vesk::testing::TestDrive drive;
    FarmTable table;
};

TEST_F(AnnualFieldReport, MetricSoilSectionReadsAsComputedByHand) {
    auto m = FilledModel();
    Write(*m);
    // Only a prefix of this length is compared: the header, soil section and crop heading. ION
    // leaching is nitrate plus urea, 20 + 0.5 = 20.50.
    const std::string expected =
        Rule(85) + "  ANNUAL REPORT:   Site Seattle     Year 1     " + ExpectedDate() + "\n" + Rule(85) +
        "  SOIL SECTION: Unit kg C or N/ha \n" + Rule(85) +
        "  SOM pools       -----Litter-----  -----Humads-----  -----Humus------  -----Total-----\n"
        "                    C        N        C        N        C        N        C        N   \n"
        "  Day 1          100.00    10.00   200.00    20.00 3000.00   300.00  3300.00   330.00\n"
        "  Day 365        110.00    11.00   210.00    21.00 3010.00   301.00  3330.00   333.00\n" +
        Rule(85) +
        "  Inorganic N pools in kg N/ha\n\n"
        "                   NO3-     NH4+    NH3(w)   Urea     NO(w)    clay-NH4   N2O+N2   Total\n"
        "  Day 1            5.00     2.00     0.50     0.25     0.00    40.00     0.25    48.00\n"
        "  Day 365          6.00     3.00     0.00     0.00     0.00    41.00     0.00    50.00\n" +
        Rule(85) +
        "  Fluxes                         C (kg C/ha/yr)              N (kg N/ha/yr)\n\n"
        "  Inputs " + std::string(79, '-') + "\n"
        "  Manure                             500.00\t\t\t    25.00\n"
        "  Shoot litter                      1200.00\t\t\t    20.00\n"
        "  Root litter\t\t\t     400.00                         10.00\n"
        "  Root exudation\t\t      50.00\t\t\t\t\t\t\t\n"
        "  Rain-N deposit                                                     5.00\n"
        "  Irrigation N input                                                 1.50\n"
        "  Fertilizer-N                                                     150.00\n"
        "  Soil N fixation                                                    0.00\n"
        "  NH3 deposition                                                     0.75\n\n"
        "  Outputs " + std::string(78, '-') + "\n"
        "  Soil-CO2 emission                 2000.00\n"
        "  CH4 emission                        -1.50\n"
        "  DOM leaching                         3.25                          0.50\n"
        "  Crop N uptake from soil                                          150.00\n"
        "  ION runoff                                                         0.50\n"
        "  ION leaching                                                      20.50\n"
        "  NH3 volatilization                                                12.00\n"
        "  N2O                                                                2.50\n"
        "  NO                                                                 1.25\n"
        "  N2                                                                 4.00\n" +
        Rule(85) + "  Mineralization: 1500.0 kg C/ha and  100.0 kg N/ha;   Soil C/N ratio: 10.0\n" + Rule(86) +
        "  Depth (cm)         kg C/kg           kg C/ha\t\tSoil_weight_kg/ha\n"
        "    0 - 10           0.0250             30000.00\t\t1200000\n"
        "   10 - 20           0.0000                 0.00\t\t     0\n"
        "   20 - 30           0.0000                 0.00\t\t     0\n"
        "   30 - 40           0.0000                 0.00\t\t     0\n"
        "   40 - 50           0.0000                 0.00\t\t     0\n" +
        Rule(85) + "  CROP SECTION 1: Unit kg C or N/ha \n" + Rule(85);
    const std::string report = drive.Read(kCropReportPath);
    // The rest of the report, from the crop section on, is checked by the next test.
    EXPECT_EQ(report.substr(0, expected.size()), expected);
}

TEST_F(AnnualFieldReport, MetricCropAndWaterSectionsReadAsComputedByHand) {
    auto m = FilledModel();
    Write(*m);
    const std::string report = drive.Read(kCropReportPath);
    // Everything from the crop heading to the end of the file is compared, so the report must end
    // with the last rule.
    const std::string rest = report.substr(report.find("  CROP SECTION 1"));
    // Crop 2 prints 0.00 for quantities set only for crop 1. Soil evaporation 187.50 is soil 125
    // plus pond 62.5 mm.
    const std::string expected =
        "  CROP SECTION 1: Unit kg C or N/ha \n" + Rule(85) +
        "  Cropping season\t           1            2 \n"
        "  Crop name\t\t\tCorn         Rye          \n"
        "  Planting date\t\t         120          280 \n"
        "  Growing days\t\t         150           85 \n"
        "  Growing season TDD\t        2500          400 \n"
        "  Water demand (mm)\t      500.00         0.00 \n"
        "  Water uptake (mm)\t      250.00         0.00 \n"
        "  Water stress\t\t        3.50         0.50 \n"  // 3.5 / 1 day (raised from 0), 2 / 4 days
        "  Crop N demand\t\t      180.00         0.00 \n"
        "  Crop N from soil\t      120.00        30.00 \n"
        "  Crop N from air NH3\t        2.00         0.00 \n"
        "  Crop N fixation\t        3.00         0.00 \n"
        "  Nitrogen stress\t        7.00         0.25 \n\n"
        "  Annual crop biomass production:\n"
        "  Crop N (kg N/ha)\t      125.00         0.00 \n"
        "  Crop C (kg C/ha)\t     8000.00         0.00 \n"
        "  -- Grain C\t\t     3000.00         0.00 \n"
        "  -- Leaf C\t\t     2000.00         0.00 \n"
        "  -- stem C\t\t     1500.00         0.00 \n"
        "  -- Root C\t\t     1000.00         0.00 \n\n"
        "  Photosynthesis (kg C/ha)        9000.0\n"
        "  Shoot respiration               1500.0\n"
        "  Root respiration                 800.0\n"
        "  Crop NPP                        6700.0\n"
        "  NEE                            -2500.0\n"
        "  Stubble (kg C/ha)\t\t   175.0\n"
        "  Fruit cut (kg C/ha)\t\t      10       0\n"
        "  Leaf cut (kg C/ha)\t\t       0       0\n"
        "  Stem cut (kg C/ha)\t\t       0       0\n"
        "  Root cut (kg C/ha)\t\t       0       0\n"
        "  Livestock feed demand (kg C/ha)      300\n"
        "  Grazed biomass (kg C/ha)\t        50\n" +
        Rule(86) + "  WATER SECTION: Unit mm water/year\n" + Rule(85) +
        "  Precipitation\t\t\t500.00\n"
        "  Irrigation\t\t\t125.00\n"
        "  Manure water\t\t\t2.50\n"
        "  PET\t\t\t\t750.00\n"
        "  Transpiration\t\t\t250.00\n"
        "  Soil evaporation\t\t187.50\n"
        "  Run off\t\t\t31.25\n"
        "  Leaching\t\t\t62.50\n"
        "  Soil profile water:\tInitial 375.00;\tEnd: 250.00\n"
        "  Deep water pool   :\tInitial 500.00;\tEnd: 625.00\n"
        "  Mean wind speed (m/s) \t2.00\n" +
        Rule(85) +
        "  Soil P (kg P/ha): Day 1-- 600.00; Day 365-- 590.50\n"
        "  Fertilizer P (kg P/ha): 20.00\n" +
        Rule(85);
    EXPECT_EQ(rest, expected);
}

TEST_F(AnnualFieldReport, RaisesEmptyStressDayCountsToOne) {
    auto m = FilledModel();
    Write(*m);
    // Zero stress-day counts for crops 1 to kMaxCrops become 1, crop 2 keeps its 4, and slot 0
    // stays 0.
    for (int i = 1; i <= vesk::kMaxCrops; ++i) EXPECT_FLOAT_EQ(m->cropStressDays[i], i == 2 ? 4.0f : 1.0f) << i;
    EXPECT_FLOAT_EQ(m->cropStressDays[0], 0.0f);
}

TEST_F(AnnualFieldReport, BalanceTableIsAppendedToTheLivestockReport) {
    // A header written first shows that the table goes below existing text.
    drive.Write(kLivestockPath, "LIVESTOCK SECTION\n");
    auto m = FilledModel();
    Write(*m, 1, "a");
    // Field 1: a = 2 ha, s = 0.5. C input = (1000 + 400) x 0.5 + (1200 + 400) x 2 = 3900,
    // C output = (2000 - 1.5) x 2 = 3997; N input = 70 + (5 + 30 + 150 + 1.5 + 0 + 0.75) x 2 = 444.5,
    // N output = (12 + 2.5 + 1.25 + 4 + 150 + 20.5 + 0.5) x 2 = 381.5; P: 14 - (12 + 0.25) x 2 = -10.5;
    // water (0.5 + 0.125 - 0.25 - 0.125 - 0.03125 - 0.0625) x 1e7 x 2 = 3.125e6 kg.
    const std::string expected =
        "LIVESTOCK SECTION\n"
        "FIELD_1_Corn_2.00ha              C_kg            N_kg        Water_kg            P_kg\n\n"
        "Influx_from_lagoon        5.000000e+02    5.000000e+01     1.000000e+04    1.000000e+01\n"
        "Influx_from_compost       2.000000e+02    2.000000e+01     3.000000e+02    4.000000e+00\n"
        "Influx_from_digester      0.000000e+00    0.000000e+00     0.000000e+00    0.000000e+00\n\n"
        "Influx_from_precipitation 0.000000e+00    1.000000e+01     1.000000e+07    0.000000e+00\n"
        "Influx_from_crop_residue  3.200000e+03    6.000000e+01     0.000000e+00    0.000000e+00\n"
        "Influx_from_fertilizer    0.000000e+00    3.000000e+02     0.000000e+00    4.000000e+01\n"
        "Influx_from_irrigation    0.000000e+00    3.000000e+00     2.500000e+06    0.000000e+00\n"
        "Influx_from_grazing_herd  1.000000e+02    1.000000e+01     0.000000e+00    1.000000e+00\n"
        "Influx_from_N_fixation    0.000000e+00    0.000000e+00     0.000000e+00    0.000000e+00\n\n"
        "Soil_CO2_emission         4.000000e+03    0.000000e+00     0.000000e+00    0.000000e+00\n"
        "Soil_CH4_emission         -3.000000e+00    0.000000e+00     0.000000e+00    0.000000e+00\n"
        "Soil_NH3_emission         0.000000e+00    2.400000e+01     0.000000e+00    0.000000e+00\n"
        "Soil_N2O_emission         0.000000e+00    5.000000e+00     0.000000e+00    0.000000e+00\n"
        "Soil_NO_emission          0.000000e+00    2.500000e+00     0.000000e+00    0.000000e+00\n"
        "Soil_N2_emission          0.000000e+00    8.000000e+00     0.000000e+00    0.000000e+00\n"
        "Soil_N_taken_by_crop      0.000000e+00    3.000000e+02     5.000000e+06    2.400000e+01\n"
        "Soil_leaching_loss        0.000000e+00    4.100000e+01     1.250000e+06    0.000000e+00\n"
        "Soil_runoff_loss          1.600000e+01    1.000000e+00     6.250000e+05    5.000000e-01\n"
        "Soil_evaporation          0.000000e+00    0.000000e+00     3.750000e+06    0.000000e+00\n\n"
        "Soil_sequestration        -9.700000e+01    6.300000e+01     3.125000e+06    -1.050000e+01\n\n"
        "Crop_N_fixation           0.000000e+00    1.000000e+01     0.000000e+00    0.000000e+00\n"
        "Crop_grain                6.000000e+03    2.000000e+02     0.000000e+00    0.000000e+00\n"
        "Crop_shoot                7.000000e+03    1.200000e+02     0.000000e+00    0.000000e+00\n"
        "Crop_root                 2.000000e+03    2.000000e+01     0.000000e+00    0.000000e+00\n" +
        std::string(93, '-') + "\n";
    // Per row for 2 ha: fertilizer N is 150 x 2 = 300 and fertilizer P is 20 x 2 = 40, and the
    // grazing herd gives (40 + 10) x 2 = 100 C. Crop uptake carries 12 x 2 = 24 P and 0.25 x 1e7 x
    // 2 = 5e6 kg of transpired water. Crop grain is 3000 x 2 = 6000 C with 100 x 2 = 200 N, and
    // shoot is (2000 + 1500) x 2 = 7000 C with (40 + 20) x 2 = 120 N.
    EXPECT_EQ(drive.Read(kLivestockPath), expected);
}

TEST_F(AnnualFieldReport, TwoFieldsGiveTwoBalanceTablesAndTheSecondFieldsSummary) {
    auto first = FilledModel();
    Write(*first, 1, "w");
    auto second = FilledModel();
    std::strcpy(second->cropName[1], "Wheat");
    second->yrMeanTemp = 9.5f;
    Write(*second, 2, "a");

    const std::string livestock = drive.Read(kLivestockPath);
    // Field 2's table was appended in the second call, so it follows field 1's.
    const std::size_t one = livestock.find("FIELD_1_Corn_2.00ha");
    const std::size_t two = livestock.find("FIELD_2_Wheat_4.00ha");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(one, two);
    // Field 2 gets a quarter of the lagoon's 1000 kg C.
    EXPECT_NE(livestock.find("Influx_from_lagoon        2.500000e+02", two), std::string::npos);
    // The summary holds only the last field written, so its temperature is field 2's 9.5.
    EXPECT_EQ(Lines(drive.Read(kSummaryPath))[2], "9.50\tMean annual temperature (degree C):\t");
}

TEST_F(AnnualFieldReport, EnglishUnitsConvertMassesButNotWater) {
    auto m = FilledModel();
    // unitSystem 1 scales masses per area by 0.8928571 (kg/ha to lb/ac), e.g. humads 200 becomes
    // 178.57, while water in mm and stress means stay as they are.
    m->unitSystem = 1;
    m->iniLitterC = 112, m->iniLitterN = 11.2f;        // x 0.8928571: 100.00 and 10.00 lb/ac
    m->yrMineralizedC = 1680, m->yrMineralizedN = 112;  // 1500.0 and 100.0
    m->cropYrGrainC[1] = 2800;                          // 2500.00
    Write(*m);
    const std::string report = drive.Read(kCropReportPath);
    EXPECT_TRUE(HasLine(report, "  SOIL SECTION: Unit lb C or N/ac "));
    EXPECT_TRUE(HasLine(report, "  Day 1          100.00    10.00   178.57    17.86 2678.57   267.86  2946.43   294.64"));
    EXPECT_TRUE(HasLine(report,
                        "                   NO3-     NH4+    NH3(w)   Urea     NO(w)    clay-NH4   N-gases   Total"));
    // Manure 500 kg C and 25 kg N become 446.43 and 22.32.
    EXPECT_TRUE(HasLine(report, std::string("  Manure                           ") + "  446.43  " +
                                    "                   " + "    22.32"))
        << report;
    // English labels differ: DOC 3.25 becomes 2.90 and DON 0.5 becomes 0.45.
    EXPECT_TRUE(HasLine(report, "  DOC leached                          2.90                          0.45"));
    EXPECT_TRUE(HasLine(report, "  Mineralization: 1500.0 lb C/ac and  100.0 lb N/ac;   Soil C/N ratio: 10.0"));
    EXPECT_TRUE(HasLine(report, "  Depth (cm)         lb C/ac           lb C/ac\t"));
    // The depth concentration is scaled too: 0.025 becomes 0.0223 and 30000 becomes 26785.71.
    EXPECT_TRUE(HasLine(report, "    0 - 10           0.0223             26785.71"));
    EXPECT_TRUE(HasLine(report, "  CROP SECTION 1: Unit lb C or N/ac "));
    EXPECT_TRUE(HasLine(report, "  -- Grain C\t\t     2500.00         0.00 "));
    EXPECT_TRUE(HasLine(report, "  -- Leaf C\t     1785.71         0.00 "));
    EXPECT_TRUE(HasLine(report, "  Photosynthesis (lb C/ac)       8035.71"));
    // Stubble, grazed biomass (50 x 0.8928571) and livestock demand (300 x 0.8928571) print as
    // whole numbers.
    EXPECT_TRUE(HasLine(report, "  Stubble (lb C/ac)\t\t     156"));
    EXPECT_TRUE(HasLine(report, "  Grazed biomass (lb C/ac)\t      45"));
    EXPECT_TRUE(HasLine(report, "  Livestock demand for grass biomass (lb C/ac)\t     268"));
    // Water in mm and stress means stay as they are.
    EXPECT_TRUE(HasLine(report, "  Water demand (mm)\t      500.00         0.00 "));
    EXPECT_TRUE(HasLine(report, "  Precipitation\t\t\t500.00"));
    EXPECT_TRUE(HasLine(report, "  Deep water pool    \t\t625.00"));
    EXPECT_TRUE(HasLine(report, "  Nitrogen stress\t        7.00         0.25 "));
    // In English form "Crop biomass:" follows nitrogen stress with no blank line between.
    EXPECT_NE(report.find("  Nitrogen stress\t        7.00         0.25 \n  Crop biomass:\n"), std::string::npos);
    // Lines the English form leaves out.
    for (const char* absent : {"Root exudation", "Water uptake", "Manure water", "Soil profile water", "Soil P",
                               "Fertilizer P", "Livestock feed demand"}) {
        EXPECT_EQ(report.find(absent), std::string::npos) << absent;
    }

    const std::string livestock = drive.Read(kLivestockPath);
    const std::vector<std::string> lines = Lines(livestock);
    // 2 ha x 2.4691358 = 4.94 ac; 2 ha x 2000 kg/ha x 2.2050717 = 8820.29 lb.
    EXPECT_EQ(lines[0], std::string("FIELD 1: Corn (5 ac)     ") + "        C_lb" + "            N_lb" +
                            "        Water_lb" + "            P_lb");
    EXPECT_TRUE(HasLine(livestock,
                        "Soil CO2 emission         8.820287e+03    0.000000e+00     0.000000e+00    0.000000e+00"));
    // Fertilizer N 150 x 2 ha x 2.2050717 gives 661.52 lb.
    EXPECT_TRUE(HasLine(livestock,
                        "Influx from fertilizer    0.000000e+00    6.615215e+02     0.000000e+00    0.000000e+00"));
    // The English table has no grazing rows and its headers end in _lb.
    EXPECT_EQ(livestock.find("grazing"), std::string::npos);
    EXPECT_EQ(livestock.find("_kg"), std::string::npos);
}

TEST_F(AnnualFieldReport, SummaryHas88LinesInMetricUnitsWhateverTheUnitSystem) {
    auto m = FilledModel();
    Write(*m);
    const std::string metric = drive.Read(kSummaryPath);
    const std::vector<std::string> all = Lines(metric);
    ASSERT_EQ(all.size(), 92u);  // 88 values and the blank lines after 12, 38, 39 and 49
    std::vector<std::string> lines;
    for (const std::string& l : all) {
        if (!l.empty()) lines.push_back(l);
    }
    // Blank lines are dropped, so the case numbers below count values only, from 1.
    ASSERT_EQ(lines.size(), 88u);
    for (std::size_t blankAfter : {12u, 39u, 41u, 52u}) EXPECT_EQ(all[blankAfter], "") << blankAfter;

    struct Case {
        int line;
        const char* text;
    };
    const Case cases[] = {
        {1, "0\tSite_ID:\t"},
        {2, "Seattle\tSite_name:\t"},
        {4, "1.25\tSoil_bulk_density (g/cm3):\t"},
        {8, "Corn\tCrop_type:\t"},
        {10, "None\tCrop_type:\t"},
        {12, "500.00\tManure_amended (kg C/ha/yr):\t"},
        {17, "0.00\tRoot_N (kg N/ha/yr):\t"},
        {24, "30.00\tN_uptaken_by_crop2 (kg N/ha/yr):\t"},
        {27, "20.50\tNitrate_leached (kg N/ha/yr):\t"},
        {37, "-1.50\tCH4_emission (kg C/ha/yr):\t"},
        {39, "30.00\tChange_in_SOC (kg C/ha/yr):\t"},
        {40, "500.00\tAnnual precipitation (mm):\t"},
        {42, "250\tTranspiration1\t\t\t"},
        {49, "16\tGroundwater suply\t\t"},
        {52, "0.00\tCrop_biomass3 (kg C/ha):\t"},
        {53, "3000.00\tCrop_grain1 (kg C/ha):\t"},
        {56, "3500.00\tCrop_shoot1 (kg C/ha):\t"},
        {68, "3700.00\tOptimum_straw1 (kg C/ha):\t"},
        {74, "500.00\tCrop_water_demand1 (mm):\t"},
        {80, "2600.00\tCrop_T_demand1 (degree):\t"},
        {86, "120 270\tCrop1 plant/harvest dates:\t"},
        {87, "280 0\tCrop1 plant/harvest dates:\t"},
        {88, "0 0\tCrop1 plant/harvest dates:\t"},
    };
    // Case lines are 1-based, hence the - 1.
    for (const Case& c : cases) EXPECT_EQ(lines[static_cast<std::size_t>(c.line - 1)], c.text) << "line " << c.line;

    auto english = FilledModel();
    english->unitSystem = 1;
    Write(*english);
    // The English run must write the same summary byte for byte.
    EXPECT_EQ(drive.Read(kSummaryPath), metric);
}

TEST_F(AnnualFieldReport, NegativeLeachingPrintsZeroEverywhereButTheMultiYearTable) {
    auto m = FilledModel();
    // Nitrate plus urea leaching is -3 + 1 = -2, below zero, so the report prints 0.
    m->yrNO3Leached = -3, m->yrUreaLeached = 1;
    Write(*m);
    EXPECT_TRUE(HasLine(drive.Read(kCropReportPath),
                        "  ION leaching                                                       0.00"));
    // Only the N column drops to 0; leached water stays 1.25e6 kg.
    EXPECT_TRUE(HasLine(drive.Read(kLivestockPath),
                        "Soil_leaching_loss        0.000000e+00    0.000000e+00     1.250000e+06    0.000000e+00"));
    EXPECT_EQ(Lines(drive.Read(kSummaryPath))[27], "0.00\tNitrate_leached (kg N/ha/yr):\t");
}

TEST_F(AnnualFieldReport, FallowYearPrintsNoNaN) {
    // A bare model gives zero pools, no crops and a grain C/N of 0, so any division by them would
    // show as nan or inf.
    auto m = std::make_unique<modelClass>();
    m->year = 1;
    m->InitModelState(2);  // grain C/N 0, no crops, empty pools
    std::strcpy(m->siteName, "Fallow");
    m->cropYrGrainC[1] = 5;  // grain C against a grain C/N of 0
    // Both unit systems run on the same model, and each Write reopens both reports with "w".
    for (int unitSystem : {0, 1}) {
        m->unitSystem = unitSystem;
        Write(*m);
        const std::string report = drive.Read(kCropReportPath);
        const std::string livestock = drive.Read(kLivestockPath);
        const std::string summary = drive.Read(kSummaryPath);
        for (const std::string* text : {&report, &livestock, &summary}) {
            EXPECT_EQ(text->find("nan"), std::string::npos) << *text;
            EXPECT_EQ(text->find("inf"), std::string::npos) << *text;
        }
        // Grain C still counts, as 5 x 2 ha = 10 kg or 10 x 2.2050717 = 22.05 lb. Grain N prints 0
        // rather than 5 divided by the zero C/N.
        EXPECT_TRUE(HasLine(livestock, unitSystem ? "Crop grain                2.205072e+01    0.000000e+00     0.000000e+00    0.000000e+00"
                                                  : "Crop_grain                1.000000e+01    0.000000e+00     0.000000e+00    0.000000e+00"));
        // With no crops the season and name rows keep their labels and have no columns.
        EXPECT_TRUE(HasLine(report, "  Cropping season\t"));
        EXPECT_TRUE(HasLine(report, "  Crop name\t\t\t"));
        EXPECT_TRUE(HasLine(report, "  Fruit cut (" + std::string(unitSystem ? "lb C/ac" : "kg C/ha") + ")\t\t"));
        // Zero pools give a soil C/N ratio of 0.0.
        EXPECT_NE(report.find("Soil C/N ratio:  0.0\n"), std::string::npos);
        EXPECT_EQ(Lines(summary).size(), 92u);
    }
}

TEST_F(AnnualFieldReport, EndsWithTheMultiYearSummaryRow) {
    auto m = FilledModel();
    Write(*m);
    // The multi-year row goes to Multi_year_summary.csv in the folder passed to the report.
    EXPECT_TRUE(vesk::platform::FileExists(std::string(kFieldFolder) + "\\Multi_year_summary.csv"));
}

TEST_F(AnnualFieldReport, SummaryThatCannotBeCreatedEndsTheRun) {
    // A directory at the summary path makes creating the summary file fail.
    ASSERT_TRUE(vesk::platform::MakeDirectories(kSummaryPath));  // a folder in the file's place
    auto m = FilledModel();
    // The failure ends the run by throwing ExitRequested. It first records a message with the path
    // and the system's error text.
    EXPECT_THROW(Write(*m), ExitRequested);
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_EQ(drive.messages().Messages().back().text, std::string("Cannot create ") + kSummaryPath + ": Is a directory");
}

}  // namespace
