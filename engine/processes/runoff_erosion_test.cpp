/*
 * Tests the runoff and erosion code: curve-number runoff, soil erodibility, the slope factor, the
 * peak runoff rate, whole rainy days through RunoffErosionDay, and the two helpers declared beside
 * them. Each test builds a fresh model with NewRainyField, so no state carries from one case to
 * the next. A TestDrive supplies the parameter files at the paths below. A missing file ends the
 * run with ExitRequested and reports it either in drive.messages() or on stdout. The expected
 * values are traced from the field's numbers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "model_class.h"
#include "runoff_erosion.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// RunoffErosionDay reads this file when its first argument is 0; the two site and soil paths below
// are read when that argument is 1.
constexpr const char* kScsPath = "\\ManureVESK\\RESULT\\Inputs\\scspara";
constexpr const char* kSitePath = "\\ManureVESK\\Result\\Inputs\\muslesite";
constexpr const char* kSoilPath = "\\ManureVESK\\Result\\Inputs\\muslesoil";
// Six parameters. The tests show that the first is the curve number (swapping 78 for 90 raises the
// runoff) and the second becomes overlandManningN.
constexpr const char* kScsLine = "78.000000 0.150000 0.050000 0.010000 0.000000 1.000000\n";

// A site field on a rainy day: 50 mm of rain, half-hour fraction 0.2, a 5
// degree slope, one crop of 2500 kg C/ha (cover factor 0.5). The top layer:
// porosity 0.45 (SAT 225 mm), field capacity 0.55 (FC 123.75 mm), wilting
// point 0.25 (WP 56.25 mm), clay 20 % (silt 48 %, sand 32 %). Three layers of
// 10 cm at wfps 0.6 hold 81 mm, so SW = 24.75 mm.
std::unique_ptr<modelClass> NewRainyField() {
    // Layer and crop arrays are indexed from 1 here, so slot 0 is never set.
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->layerCount = 3;
    for (int i = 1; i <= 3; ++i) {
        m->layerDepth[i] = 0.1f;
        m->layerPorosity[i] = 0.45f;
        m->layerWfps[i] = 0.6f;
    }
    m->layerFieldCapacity[1] = 0.55f;
    m->layerWiltingPoint[1] = 0.25f;
    m->layerClay[1] = 0.2f;
    m->layerBulkDensity[1] = 1.3f;
    m->fieldSlope = 5.0f;
    m->erosionOn = 1;
    m->dayRain = 0.05f;
    m->dayMaxHalfHourRain = 1.0f;  // 5 cm as read, divided by 5
    m->cropCount = 1;
    m->cropTotalC[1] = 2500.0f;
    m->rainNConcentration = 1.5f;
    // The nine pools each hold 100 kg C, so 900 is the whole top-layer carbon that daySOCLoss is
    // measured against.
    float* carbon[] = {m->layerVeryLabileLitterC, m->layerLabileLitterC,    m->layerResistantLitterC,
                       m->layerLabileMicrobeC,    m->layerResistantMicrobeC, m->layerLabileHumadsC,
                       m->layerResistantHumadsC,  m->layerHumusC,            m->layerCharC};
    for (float* pool : carbon) pool[1] = 100.0f;
    m->layerNH4[1] = 20.0f;
    m->layerNO3[1] = 30.0f;
    m->layerNH3Pool[1] = 5.0f;
    m->layerUrea[1] = 10.0f;
    m->layerExchNH4[1] = 40.0f;
    m->layerOrganicP[1] = 50.0f;
    m->layerSorbedP[1] = 8.0f;
    m->layerLabileP[1] = 4.0f;
    return m;
}

// Table-driven: the runoff is reset before each call so the expectation sees only what
// CurveNumberRunoff wrote. The tolerance grows with the runoff, so large results get a relative
// margin and zero an absolute one.
TEST(RunoffErosionCurveNumber, RunoffFromCurveNumberSlopeAndSoilWater) {
    struct Case {
        const char* what;
        float cn2, slope, fc, sat, sw, ice, rain;
        float runoff;  // mm
    };
    const Case cases[] = {
        {"moderate slope", 78, 5, 123.75f, 225, 24.75f, 0, 50, 3.8696673f},
        {"flat: CN2 - (CN3 - CN2) / 3", 78, 0, 123.75f, 225, 24.75f, 0, 50, 0.9368895f},
        {"rain below 0.2 S", 78, 5, 123.75f, 225, 24.75f, 0, 5, 0.0f},
        {"below wilting point: dry-end retention", 78, 5, 123.75f, 225, -10, 0, 50, 2.2488560f},
        {"frozen top layer", 78, 5, 123.75f, 225, 24.75f, 0.5f, 50, 34.942294f},
        {"wet steep field", 90, 10, 100, 200, 150, 0, 30, 25.387378f},
        {"impervious: retention at its 3 mm floor", 100, 5, 123.75f, 225, 24.75f, 0, 50, 46.571756f},
        {"curve number 0 retains everything", 0, 5, 123.75f, 225, 24.75f, 0, 50, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewRainyField();
        m->dayCurveNumberRunoff = 0.0f;
        m->CurveNumberRunoff(c.cn2, c.slope, c.fc, c.sat, c.sw, c.ice, c.rain);
        EXPECT_NEAR(m->dayCurveNumberRunoff, c.runoff, 2e-5f * (1.0f + c.runoff)) << c.what;
    }
}

TEST(RunoffErosionFactors, ErodibilityAndSlopeLength) {
    EXPECT_NEAR(vesk::SoilErodibilityK(32, 20, 48, 0), 0.1839696f, 1e-6f);
    EXPECT_NEAR(vesk::SoilErodibilityK(40, 20, 40, 2), 0.1356087f, 1e-6f);
    EXPECT_EQ(vesk::SoilErodibilityK(100, 0, 0, 0), 0.0f);  // no fines: no defined clay-silt term
    EXPECT_NEAR(vesk::SlopeLengthFactor(5, 100), 2.2814384f, 1e-5f);
    // A flat slope still gives a nonzero LS of 0.065, unlike the flat-field sediment below, which
    // is zero.
    EXPECT_NEAR(vesk::SlopeLengthFactor(0, 100), 0.065f, 1e-7f);
    EXPECT_NEAR(vesk::SlopeLengthFactor(10, 50), 4.6134602f, 1e-5f);
}

// The peak rate uses the runoff already stored on the model, so each case sets it to the
// moderate-slope runoff of 3.8697 mm first.
TEST(RunoffErosionPeakRate, ConcentrationTimeOfOverlandAndChannelFlow) {
    struct Case {
        float channelLength, area, steepness;
        float peak;  // m3/s
    };
    const float steep5 = 0.08748887f;  // tan of 5 degrees with pi as 3.1416
    const Case cases[] = {
        {0.0f, 1.0f, steep5, 0.0042208737f},    // overland time 0.586 h
        {0.5f, 1.0f, steep5, 0.0042179223f},    // plus 0.0033 h in the channel
        {0.5f, 250.0f, steep5, 0.96796069f},    // 2.5 km2: 0.411 h in the channel
        {0.0f, 1.0f, 0.0f, 0.0f},               // flat: no concentration, no peak
    };
    for (const Case& c : cases) {
        auto m = NewRainyField();
        m->erosionFieldArea = 1.0f;
        m->dayCurveNumberRunoff = 3.8696673f;
        EXPECT_NEAR(m->PeakRunoffRate(0.2f, c.channelLength, 0.05f, 0.01f, 100.0f, 0.15f, c.steepness, c.area),
                    c.peak, 2e-5f * c.peak + 1e-9f)
            << c.channelLength << " km, " << c.area << " ha";
    }
}

// A full site day: rain, runoff, sediment, and the removal of a thin slice of the top layer with
// its pools.
TEST(RunoffErosionDay, SiteRunSedimentAndTheTopLayerItCarriesAway) {
    struct Case {
        float slope;
        float runoff;    // mm
        float sediment;  // t
    };
    const Case cases[] = {
        {5.0f, 3.8696673f, 0.8976962f},
        {0.0f, 0.9368895f, 0.0f},  // runoff, but flat land yields no sediment
    };
    for (const Case& c : cases) {
        TestDrive drive;
        drive.Write(kScsPath, kScsLine);
        auto m = NewRainyField();
        m->fieldSlope = c.slope;
        // The first argument 0 selects the site run that reads kScsPath; the second argument is
        // used only by the regional run.
        m->RunoffErosionDay(0, 0.0f, 0);
        EXPECT_NEAR(m->dayCurveNumberRunoff, c.runoff, 1e-4f) << c.slope;
        EXPECT_NEAR(m->daySedimentYield, c.sediment, 2e-5f) << c.slope;
        // Field area and Manning's n are set by the day's run, the latter from the SCS line.
        EXPECT_FLOAT_EQ(m->erosionFieldArea, 1.0f);
        EXPECT_FLOAT_EQ(m->overlandManningN, 0.15f);
        // With no sediment, nothing in the top layer may change, and the eroded depth and carbon
        // loss stay at 0.
        if (c.sediment == 0.0f) {
            EXPECT_EQ(m->dayErodedDepth, 0.0f);
            EXPECT_EQ(m->daySOCLoss, 0.0f);
            EXPECT_EQ(m->layerNO3[1], 30.0f);
            EXPECT_EQ(m->layerHumusC[1], 100.0f);
            continue;
        }
        // Concentration 0.8977 / (10 x 3.8697) gives the enrichment ratio
        // 0.78 c^-0.2468 = 1.9746954; 0.8977 t over 1 ha at 1.3 t/m3 is
        // 6.905e-5 m, the share f = 6.905e-4 of the top layer.
        const float f = 6.905355e-4f;
        const float fe = 1.3635974e-3f;  // f x ER
        EXPECT_NEAR(m->dayErodedDepth, 6.905355e-5f, 2e-9f);
        EXPECT_NEAR(m->daySOCLoss, 900.0f * fe, 3e-5f);
        EXPECT_NEAR(m->layerHumusC[1], 100.0f - 100.0f * fe, 3e-5f);
        EXPECT_NEAR(m->layerCharC[1], 100.0f - 100.0f * fe, 3e-5f);
        // Rain N in the runoff water: 1.5 mg/l x 3.8697 mm x 0.01 = 0.058045 kg N/ha.
        EXPECT_NEAR(m->dayIonNH4Loss, 20.0f * fe + 0.5f * 0.0580450f, 2e-6f);
        EXPECT_NEAR(m->layerNH4[1], 20.0f - 20.0f * fe, 2e-6f);
        EXPECT_NEAR(m->dayIonNO3Loss, 30.0f * f + 0.5f * 0.0580450f, 2e-6f);
        EXPECT_NEAR(m->layerNO3[1], 30.0f - 30.0f * f, 2e-6f);
        EXPECT_NEAR(m->layerNH3Pool[1], 5.0f - 5.0f * f, 2e-6f);
        EXPECT_NEAR(m->layerUrea[1], 10.0f - 10.0f * f, 2e-6f);
        EXPECT_NEAR(m->layerExchNH4[1], 40.0f - 40.0f * fe, 4e-6f);
        EXPECT_NEAR(m->dayOrgPLoss, 50.0f * fe, 2e-6f);
        EXPECT_NEAR(m->dayAdsPLoss, 8.0f * fe, 1e-6f);
        EXPECT_NEAR(m->dayLabPLoss, 4.0f * fe, 1e-6f);
        EXPECT_NEAR(m->layerOrganicP[1], 50.0f - 50.0f * fe, 2e-6f);
    }
}

// With a near-zero bulk density the sediment would be 0.9 m deep, so the depth stops at the
// layer's 0.1 m. Every top-layer pool then goes to zero rather than below it.
TEST(RunoffErosionDay, ErodedDepthIsCappedAtTheTopLayerAndNoPoolGoesNegative) {
    TestDrive drive;
    drive.Write(kScsPath, kScsLine);
    auto m = NewRainyField();
    m->layerBulkDensity[1] = 0.0001f;  // 0.8977 t of sediment would be 0.9 m of this soil
    m->RunoffErosionDay(0, 0.0f, 0);
    EXPECT_FLOAT_EQ(m->dayErodedDepth, 0.1f);
    EXPECT_NEAR(m->daySOCLoss, 900.0f, 1e-3f);
    EXPECT_NEAR(m->layerHumusC[1], 0.0f, 1e-4f);
    EXPECT_GE(m->layerHumusC[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerNH4[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerNO3[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerExchNH4[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerOrganicP[1], 0.0f);
    // The whole 20 kg NH4 plus the rain-N half makes up the loss once the layer is gone.
    EXPECT_NEAR(m->dayIonNH4Loss, 20.0f + 0.5f * 0.058045f, 1e-5f);
}

// Snow divides the 0.8977 t of the bare day by exp(30 / 25.4), about 3.258, giving 0.2755 t.
TEST(RunoffErosionDay, SnowOnTheGroundDampsTheSediment) {
    TestDrive drive;
    drive.Write(kScsPath, kScsLine);
    auto m = NewRainyField();
    m->snowpack = 0.01f;  // 10 mm: divided by exp(30 / 25.4)
    m->RunoffErosionDay(0, 0.0f, 0);
    EXPECT_NEAR(m->daySedimentYield, 0.27553905f, 1e-5f);
}

// Without rain nothing is read, so no SCS file is needed and no message appears. Earlier values of
// Manning's n and field area stay, while daySOCLoss is still reset to 0.
TEST(RunoffErosionDay, DryDayReadsNothingAndLosesNothing) {
    TestDrive drive;  // no scspara at all
    auto m = NewRainyField();
    m->dayRain = 0.0f;
    m->overlandManningN = 0.3f;
    m->erosionFieldArea = 4.0f;
    m->daySOCLoss = 7.0f;
    m->RunoffErosionDay(0, 0.0f, 0);
    EXPECT_EQ(m->dayCurveNumberRunoff, 0.0f);
    EXPECT_EQ(m->daySedimentYield, 0.0f);
    EXPECT_EQ(m->daySOCLoss, 0.0f);
    EXPECT_FLOAT_EQ(m->overlandManningN, 0.3f);
    EXPECT_FLOAT_EQ(m->erosionFieldArea, 4.0f);
    EXPECT_EQ(m->layerNO3[1], 30.0f);
    EXPECT_TRUE(drive.messages().Messages().empty());
}

// A missing SCS file gives exactly one message with the system error text, then ExitRequested.
TEST(RunoffErosionDay, MissingScsParametersEndTheRun) {
    TestDrive drive;
    auto m = NewRainyField();
    EXPECT_THROW(m->RunoffErosionDay(0, 0.0f, 0), ExitRequested);
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text,
              std::string("Cannot open ") + kScsPath + ": No such file or directory");
}

// Values absent from a short file count as zero. Runoff still follows the curve number, but
// sediment vanishes.
TEST(RunoffErosionDay, ShortScsFileLeavesTheMissingValuesAtZero) {
    TestDrive drive;
    drive.Write(kScsPath, "78 0.15\n");
    auto m = NewRainyField();
    m->RunoffErosionDay(0, 0.0f, 0);
    EXPECT_NEAR(m->dayCurveNumberRunoff, 3.8696673f, 1e-4f);
    EXPECT_FLOAT_EQ(m->overlandManningN, 0.15f);
    EXPECT_EQ(m->daySedimentYield, 0.0f);  // support factor P missing: 0
}

// The file is read again when either its size or its time stamp changes.
TEST(RunoffErosionDay, ParametersAreReadAgainOnlyWhenTheFileChanges) {
    TestDrive drive;
    drive.Write(kScsPath, kScsLine);
    auto m = NewRainyField();
    m->RunoffErosionDay(0, 0.0f, 0);
    EXPECT_NEAR(m->dayCurveNumberRunoff, 3.8696673f, 1e-4f);

    // The same size, a new time stamp: read again.
    drive.Write(kScsPath, "90.000000 0.150000 0.050000 0.010000 0.000000 1.000000\n");
    const auto host = vesk::platform::ResolvePath(kScsPath);
    // The time stamp is moved forward explicitly, so this rewrite differs from the first in stamp
    // alone and not in size.
    std::filesystem::last_write_time(host, std::filesystem::last_write_time(host) + std::chrono::seconds(10));
    m->RunoffErosionDay(0, 0.0f, 0);
    // Curve number 90 on the same field gives 21.197 mm.
    EXPECT_NEAR(m->dayCurveNumberRunoff, 21.196912f, 5e-4f);

    // A new size: read again.
    drive.Write(kScsPath, "78 0.15 0.05 0.01 0 1\n");
    m->RunoffErosionDay(0, 0.0f, 0);
    EXPECT_NEAR(m->dayCurveNumberRunoff, 3.8696673f, 1e-4f);

    // Gone: the run ends even though the values are still known.
    std::filesystem::remove(host);
    EXPECT_THROW(m->RunoffErosionDay(0, 0.0f, 0), ExitRequested);
}

// Regional run: the site file's values cross the line break, and the soil file mixes tabs and
// spaces. The tests show that the sixth site value becomes Manning's n, the seventh the field area
// and the tenth the slope.
TEST(RunoffErosionDay, RegionalRunTakesSiteAndSoilFiles) {
    TestDrive drive;
    drive.Write(kSitePath, "85 60 0 0.05 0.01\n0.2 2.5 0.3 0.8 8\n");
    drive.Write(kSoilPath, "110\t220 50 40 20 40 2 5");
    auto m = NewRainyField();
    m->RunoffErosionDay(1, 12.0f, 0);
    EXPECT_FLOAT_EQ(m->fieldSlope, 8.0f);
    EXPECT_FLOAT_EQ(m->erosionFieldArea, 2.5f);
    EXPECT_FLOAT_EQ(m->overlandManningN, 0.2f);
    // SW = 81 - 50 mm; the peak rate and MUSLE use the 12 ha of the cropping system.
    EXPECT_NEAR(m->dayCurveNumberRunoff, 16.958142f, 5e-4f);
    EXPECT_NEAR(m->daySedimentYield, 32.784171f, 2e-3f);
    EXPECT_NEAR(m->dayErodedDepth, 2.1015319e-4f, 2e-8f);
}

// With only six site values, area and slope keep what the model held, and the missing values count
// as zero.
TEST(RunoffErosionDay, ShortRegionalSiteFileKeepsAreaAndSlope) {
    TestDrive drive;
    drive.Write(kSitePath, "85 60 0 0.05 0.01 0.2");
    drive.Write(kSoilPath, "110 220 50 40 20 40 2 5");
    auto m = NewRainyField();
    m->erosionFieldArea = 3.0f;
    m->RunoffErosionDay(1, 12.0f, 0);
    EXPECT_FLOAT_EQ(m->fieldSlope, 5.0f);
    EXPECT_FLOAT_EQ(m->erosionFieldArea, 3.0f);
    EXPECT_GT(m->dayCurveNumberRunoff, 0.0f);
    EXPECT_EQ(m->daySedimentYield, 0.0f);  // cover factor missing: 0
}

// The site file is checked first. A missing soil file is reported on stdout only, while a missing
// site file is reported through drive.messages().
TEST(RunoffErosionDay, RegionalRunWithoutItsFilesEnds) {
    {
        TestDrive drive;
        drive.Write(kSitePath, "85 60 0 0.05 0.01 0.2 2.5 0.3 0.8 8");
        auto m = NewRainyField();
        // Captures stdout so the soil-file notice can be compared with no trailing newline.
        testing::internal::CaptureStdout();
        EXPECT_THROW(m->RunoffErosionDay(1, 12.0f, 0), ExitRequested);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("File ") + kSoilPath + " not found");
        EXPECT_TRUE(drive.messages().Messages().empty());
    }
    {
        TestDrive drive;
        auto m = NewRainyField();
        EXPECT_THROW(m->RunoffErosionDay(1, 12.0f, 0), ExitRequested);
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        EXPECT_EQ(drive.messages().Messages()[0].text,
                  std::string("Cannot open ") + kSitePath + ": No such file or directory");
    }
}

TEST(RunoffErosionHelpers, HalfHourRainFractionAndThresholdSplit) {
    const float maxHalfHour[13] = {0, 20.0f};
    const int wetDays[13] = {0, 10};
    const float monthly[13] = {0, 80.0f, 0.0f};
    // x = 0.5 / 10 / 10 = 0.005: 1 - exp(20 / ln 0.005 / 80) = 0.0460893, clamped to 0.1;
    // with adjustment 3 it is 0.1382667.
    EXPECT_FLOAT_EQ(vesk::HalfHourRainFraction(0, 0.5f, 1.0f, 1, maxHalfHour, wetDays, monthly), 0.1f);
    EXPECT_NEAR(vesk::HalfHourRainFraction(0, 10.0f, 3.0f, 1, maxHalfHour, wetDays, monthly), 0.1382667f, 1e-6f);
    // Month 2 has no rain and no wet days, and the result sits at the 0.95 ceiling.
    EXPECT_FLOAT_EQ(vesk::HalfHourRainFraction(0, 10.0f, 1.0f, 2, maxHalfHour, wetDays, monthly), 0.95f);

    struct Case {
        float x;
        float c;
        float out[4];
    };
    // Amount 10; thresholds t1 2, t2 4, t3 6, t4 8 (passed as t1, t3, t4, t2).
    const Case cases[] = {
        {1.0f, 1.0f, {0, 0, 0, 10}},     // below t1: all to out4
        {3.0f, 1.0f, {10, 0, 0, 0}},     // out4 = max(0, (2 x 4 - 4 x 10) / 2) = 0
        {3.0f, 10.0f, {-10, 0, 0, 20}},  // out4 = (2 x 4 x 10 - 4 x 10) / 2 = 20
        {5.0f, 1.0f, {0, 10, 0, 0}},     // out4 = max(0, (4 x 6 - 4 x 10) / 2) = 0
        {7.0f, 1.0f, {0, -6, 16, 0}},    // out3 = (8 x 6 - 8 x 10) / (6 - 8) = 16
    };
    for (const Case& c : cases) {
        // Each output starts at -1, so an output left unwritten would fail its check.
        float out[4] = {-1, -1, -1, -1};
        // The thresholds are t1 2, t3 6, t4 8 and t2 4 in the argument order. The cases show out1
        // and out2 can turn negative where the outputs are not floored.
        vesk::SplitByThresholds(c.x, 10.0f, c.c, out[0], out[1], out[2], out[3], 2.0f, 6.0f, 8.0f, 4.0f);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out[k], c.out[k]) << c.x << " out" << k + 1;
    }
}

}  // namespace
