/*
 * Tests the site and soil readers of modelClass by writing input text into a TestDrive at the
 * paths the readers open, calling ReadSiteFile or ReadSoilProfile on a fresh model, and checking
 * the fields it fills. Header, FirstYear, Layer and Tail build a soil file section by section from
 * defaults that a test changes one field at a time. FirstValues and Replaced cut or patch that
 * text to make short or out-of-range files. A refused file must throw ExitRequested and leave, as
 * the drive's last message, one that names the file and the fault. Year 1 builds every layer from
 * a description of the top layer, later years load a carry-over file of 48 values per layer plus a
 * tail, and a last test reads the example site's own files.
 */
#include "site_soil_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model_class.h"
#include "test_drive.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// Soil file names are appended to this prefix (see the file-choice test), so it ends with a
// separator.
constexpr const char* kInputs = "\\ManureVESK\\RESULT\\INPUTS\\";
constexpr const char* kSoil1 = "\\ManureVESK\\RESULT\\INPUTS\\soil-1";
constexpr const char* kSite = "\\ManureVESK\\RESULT\\INPUTS\\site";

// %.9g keeps up to nine significant digits, enough for a float to come back unchanged, and prints
// large values in exponent form, so 1e40 is written as "1e+40" and reaches the reader as an
// overflowing value.
std::string Num(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The top layer's description: header of a small five-layer soil with
// 2 cm layers, 250 t of soil per layer and half of it pore space.
struct Header {
    // Texture and layer count are strings so that tests can write values such as "400", "5.5" or
    // "-3", which a number field could not carry as written.
    std::string texture = "4";
    std::string textureName = "Silt_Loam";
    double clay = 0.2, porosity = 0.5, conductivity = 0.02, fieldCapacity = 0.6, wiltingPoint = 0.2;
    double bulkDensity = 1.25, ph = 6.5, soc = 0.02, nitrate = 5, ammonium = 0.5;
    // With 0.02 m layers, five layers reach only 0.1 m, while profileDepth 0.5 drives the
    // deep-water room: (0.6 + 0.2) x (1 - 0.5) x 0.5 = 0.2.
    double thickness = 0.02, profileDepth = 0.5, soilMass = 250000, poreVolume = 100;
    std::string layers = "5";
    double cnMicrobe = 8, cnHumads = 12, cnHumus = 11;

    std::string Text() const {
        std::ostringstream s;
        s << texture << "\n" << textureName << "\n";
        s << Num(clay) << " " << Num(porosity) << " " << Num(conductivity) << " " << Num(fieldCapacity) << " "
          << Num(wiltingPoint) << " 1.0 0 0\n";
        s << Num(bulkDensity) << " " << Num(ph) << " 1 " << Num(soc) << " " << Num(nitrate) << " "
          << Num(ammonium) << " 0.01 0.05 0.94\n";
        s << "0.7 " << Num(thickness) << " " << Num(profileDepth) << " " << Num(soilMass) << " "
          << Num(poreVolume) << " " << layers << "\n";
        s << "0.35 1.2 2.2255 0 1\n";
        s << Num(cnMicrobe) << " " << Num(cnHumads) << " " << Num(cnHumus) << " 5 25 100\n";
        s << "0.001 0.002 0.003 10 20 30\n";
        s << "500 0 0\n\n";
        return s.str();
    }
};

// The first-year section: the top layer's pools and the SOC profile shape.
struct FirstYear {
    // a is the depth of the uniform part and b the rate of the SOC profile; waterTableIndex 1.7
    // lies above 1 on purpose so that tests can see it bounded.
    double a = 0.04, b = 2.0, retentionDepth = 0.1, waterTableIndex = 1.7, temperature = 8.0;
    bool withRatios = true;

    std::string Text() const {
        std::ostringstream s;
        s << "1.0\n" << Num(retentionDepth) << "\n0 0.3\n0.6\n0.2\n" << Num(a) << " " << Num(b) << "\n";
        s << "10 20 50 250 4700 0.5 1.25 0.0875 0.0375\n";
        s << Num(temperature) << "\n" << Num(waterTableIndex) << "\n0\n20\n1.0\n1.1\n1.2\n";
        // Without the two trailing ratios the section has 24 values; the regional test expects the
        // header's ratios to stand then.
        if (withRatios) s << "10\n9\n";
        return s.str();
    }
};

// The first n whitespace-separated values of a text.
std::string FirstValues(const std::string& text, int n) {
    // Rejoins the words with single spaces, dropping the line breaks, so a file cut this way is
    // refused by value number; any count above the number of words returns the whole text.
    std::istringstream in(text);
    std::string word, out;
    for (int i = 0; i < n && in >> word; ++i) out += word + " ";
    return out;
}

// The year picks the soil file (soil-1 in year 1, soil-N later) and whether the first-year or the
// carry-over layout is read; annualMeanTemp enters the first-year layer temperatures.
std::unique_ptr<modelClass> NewModel(int year = 1) {
    auto m = std::make_unique<modelClass>();
    m->year = year;
    m->annualMeanTemp = 10.0f;
    return m;
}

// Returns an empty string when nothing was logged, so a test without a message fails its
// comparison instead of reading past the end.
std::string LastMessage(TestDrive& drive) {
    const auto& messages = drive.messages().Messages();
    return messages.empty() ? std::string() : messages.back().text;
}

// ---------------------------------------------------------------- LnF

TEST(LnF, IsTheNaturalLogarithm) {
    EXPECT_FLOAT_EQ(LnF(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(LnF(2.0f), 0.6931472f);
    EXPECT_NEAR(LnF(std::exp(1.0f)), 1.0f, 1e-6f);
}

// ---------------------------------------------------------------- site file

TEST(ReadSiteFile, ReadsNameYearsSwitchLatitudeAndLandUse) {
    TestDrive drive;
    // Values are the name, years, daily switch, latitude, unused value 5, value 6, then land use
    // (value 7) and value 8 on the next line.
    drive.Write(kSite, "Fieldname\n4 0 47.610001 0 120.000000\n2 0\n");
    auto m = NewModel();
    m->ReadSiteFile(0, 0);
    EXPECT_STREQ(m->siteName, "Fieldname");
    EXPECT_EQ(m->totalYears, 4);
    EXPECT_EQ(m->recordDaily, 0);
    EXPECT_FLOAT_EQ(m->latitude, 47.61f);
    EXPECT_EQ(m->landUse, 2);
    // A non-region run reads no monitor titles, so they stay empty.
    EXPECT_STREQ(m->monitorTitle1, "");
}

TEST(ReadSiteFile, RegionRunsReadTheMonitorTitlesAndRunType3RecordsDaily) {
    struct Case {
        int regionFlag;
        int runType;
        const char* title1;
        const char* title2;
        int recordDaily;
    };
    const Case cases[] = {
        {1, 0, "Cell_12", "Maize", 0},
        {0, 3, "", "", 1},
        {1, 3, "Cell_12", "Maize", 1},
    };
    // Each case gets its own drive and model so no case sees another's files or fields.
    for (const Case& c : cases) {
        TestDrive drive;
        // The regional writer puts the land use on the second line.
        drive.Write(kSite, "12\n1  0  35.500000  0  110.250000 1 0\nCell_12\nMaize\nChinaDB\n");
        auto m = NewModel();
        // Titles are read only when regionFlag is 1, and run type 3 turns daily records on
        // although the file says 0.
        m->ReadSiteFile(c.regionFlag, c.runType);
        EXPECT_STREQ(m->monitorTitle1, c.title1) << c.regionFlag << " " << c.runType;
        EXPECT_STREQ(m->monitorTitle2, c.title2);
        EXPECT_EQ(m->recordDaily, c.recordDaily);
        EXPECT_EQ(m->landUse, 1);
    }
}

TEST(ReadSiteFile, RefusesALatitudeBeyondThePoles) {
    TestDrive drive;
    drive.Write(kSite, "Fieldname\n4 0 147.610001 0 120.000000\n2 0\n");
    auto m = NewModel();
    EXPECT_THROW(m->ReadSiteFile(0, 0), ExitRequested);
    // The message names the line of the refused value and the allowed range.
    EXPECT_EQ(LastMessage(drive), "Error in file \\ManureVESK\\RESULT\\INPUTS\\SITE, line 2: the latitude 147.61 is "
                                  "outside -90 to 90 degrees");
}

TEST(ReadSiteFile, MissingFileEndsTheRun) {
    TestDrive drive;
    auto m = NewModel();
    EXPECT_THROW(m->ReadSiteFile(0, 0), ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Cannot open \\ManureVESK\\RESULT\\INPUTS\\SITE: No such file or directory");
}

TEST(ReadSiteFile, RefusesShortMalformedAndOversizeInput) {
    struct Case {
        std::string text;
        int regionFlag;
        const char* expected;
    };
    const Case cases[] = {
        {"Field\n4 1 47.6\n", 0, "value 5 of the site file (unused value) is missing"},
        {"Field\n4 1 47.6 0 1.0\n", 0, "value 7 of the site file (land-use type) is missing"},
        {"Field\n4 one 47.6 0 1.0\n1 0\n", 0, "value 3 of the site file (daily-record switch) is not a whole number"},
        {"Field\n4.5 1 47.6 0 1.0\n1 0\n", 0, "value 2 of the site file (number of years) is not a whole number"},
        {std::string(100, 'x') + "\n4 1 47.6 0 1.0\n1 0\n", 0, "value 1 of the site file (site name) is longer than 79"},
        {"Field\n4 1 47.6 0 1.0\n1 0\nOnlyOne\n", 1, "value 10 of the site file (second monitor title) is missing"},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        drive.Write(kSite, c.text);
        auto m = NewModel();
        // Streams the expected text so that a failing case can be told apart.
        EXPECT_THROW(m->ReadSiteFile(c.regionFlag, 0), ExitRequested) << c.expected;
        const std::string message = LastMessage(drive);
        // Only fragments are matched, so wording around the file name and the fault may change
        // without breaking the test.
        EXPECT_NE(message.find("\\ManureVESK\\RESULT\\INPUTS\\SITE"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// ---------------------------------------------------------------- first year

TEST(ReadSoilProfile, FirstYearBuildsEveryLayerFromTheTopLayer) {
    TestDrive drive;
    drive.Write(kSoil1, Header{}.Text() + FirstYear{}.Text());
    auto m = NewModel();
    // The three flags are regionFlag, cellVariant and monteCarloFlag; all zero chooses soil-1.
    m->ReadSoilProfile(0, 0, 0);

    // Header values.
    EXPECT_EQ(m->layerCount, 5);
    EXPECT_STREQ(m->soilTextureName, "Silt_Loam");
    EXPECT_FLOAT_EQ(m->fieldCapacity, 0.6f);
    // 1.0 is the fixed value 8 of the header and 0.7 is value 20; the test pins their places in
    // the layout.
    EXPECT_FLOAT_EQ(m->lateralInfluxIndex, 1.0f);
    EXPECT_EQ(m->bypassFlowClass, 1);
    EXPECT_FLOAT_EQ(m->initialNitratePpm, 5.0f);
    EXPECT_FLOAT_EQ(m->soilFileSpare, 0.7f);
    EXPECT_FLOAT_EQ(m->profileDepth, 0.5f);
    EXPECT_FLOAT_EQ(m->clayFactorC, 2.2255f);
    EXPECT_EQ(m->soilWetFlag, 1);
    EXPECT_FLOAT_EQ(m->snowpack, 0.003f);
    EXPECT_FLOAT_EQ(m->stubbleC[2], 30.0f);
    EXPECT_FLOAT_EQ(m->cnCharC, 500.0f);
    EXPECT_FLOAT_EQ(m->cnVeryLabileLitter, 5.0f);
    // The section's humads ratio serves microbes and both humads pools.
    EXPECT_FLOAT_EQ(m->cnHumads, 10.0f);
    EXPECT_FLOAT_EQ(m->cnMicrobe, 10.0f);
    EXPECT_FLOAT_EQ(m->cnResistantHumads, 10.0f);
    EXPECT_FLOAT_EQ(m->cnHumus, 9.0f);
    // Soil salinity and the water-table values come from the first-year section, whose index 1.7
    // is stored bounded to 1.
    EXPECT_FLOAT_EQ(m->soilSalinity, 0.0f);
    EXPECT_FLOAT_EQ(m->waterTableIndex, 1.0f);  // 1.7 in the file
    EXPECT_FLOAT_EQ(m->waterTableDepth, -0.1f);
    EXPECT_FLOAT_EQ(m->adjustedHumusFactor, 1.2f);
    EXPECT_FLOAT_EQ(m->soilPH, 6.5f);
    EXPECT_FLOAT_EQ(m->microbialIndex, 1.0f);
    EXPECT_EQ(m->retentionLayer, 4);   // 0.1 / 0.02 - 1
    EXPECT_EQ(m->floodLayerIndex, 6);  // 0.1 / 0.02 + 1
    EXPECT_FLOAT_EQ(m->initialRedoxPoolA, 1.073f);
    // (0.6 + 0.2) x (1 - 0.5) x 0.5
    EXPECT_FLOAT_EQ(m->deepWaterCapacity, 0.2f);
    EXPECT_FLOAT_EQ(m->deepWaterPool, 0.2f);
    EXPECT_FLOAT_EQ(m->iniDeepWaterPool, 0.2f);

    // Layers 1 and 2 lie in the uniform part (A = 0.04 m); below it the pools
    // fall by 2 raised to (depth - A) / 0.1.
    const double factor[6] = {0, 1, 1, std::pow(2.0, 0.2), std::pow(2.0, 0.4), std::pow(2.0, 0.6)};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(m->layerDepth[i], 0.02f);
        EXPECT_NEAR(m->layerBottomDepth[i], 0.02 * i, 1e-6);
        // The tolerance is relative because the humus values are large.
        EXPECT_NEAR(m->layerHumusC[i], 4700 / factor[i], 4700 / factor[i] * 1e-6);
        EXPECT_NEAR(m->layerResistantLitterC[i], 50 / factor[i], 1e-4);
        EXPECT_NEAR(m->layerNO3[i], 1.25 / factor[i], 1e-6);
        EXPECT_NEAR(m->layerNO2[i], 0.5 / factor[i], 1e-6);
        EXPECT_NEAR(m->layerOrganicP[i], 4 / factor[i], 1e-6);
        EXPECT_NEAR(m->layerSorbedP[i], 1 / factor[i], 1e-6);
        // Exchangeable NH4 does not follow the profile shape and stays at the top layer's value in
        // every layer.
        EXPECT_FLOAT_EQ(m->layerExchNH4[i], 0.0375f);  // the uniform part's value all the way down
        EXPECT_FLOAT_EQ(m->layerUrea[i], 0.0f);
        EXPECT_FLOAT_EQ(m->layerDOC[i], 0.0f);
        // Humads split: 2 % microbes (0.9 labile), the rest 16 % labile.
        const double humads = 250 / factor[i];
        EXPECT_NEAR(m->layerHumadsC[i], humads, 1e-3);
        EXPECT_NEAR(m->layerLabileMicrobeC[i], 0.018 * humads, 1e-4);
        EXPECT_NEAR(m->layerResistantMicrobeC[i], 0.002 * humads, 1e-5);
        EXPECT_NEAR(m->layerLabileHumadsC[i], 0.16 * 0.98 * humads, 1e-3);
        EXPECT_NEAR(m->layerResistantHumadsC[i], 0.84 * 0.98 * humads, 1e-3);
        // SOC is litter 10 + 20 + 50, humads 250, humus 4700 and char 20 = 5050 kg C/ha, so the
        // top layer's content is 5050 / 250000 = 0.0202.
        const double soc = 5050 / factor[i];
        EXPECT_NEAR(m->layerSOC[i], soc, soc * 1e-6);
        EXPECT_NEAR(m->layerSOCContent[i], soc / 250000, 1e-8);
        EXPECT_NEAR(m->layerInitialSOCContent[i], soc / 250000, 1e-8);
        // Soil properties repeat the top layer's.
        EXPECT_FLOAT_EQ(m->layerSoilMass[i], 250000.0f);
        EXPECT_FLOAT_EQ(m->layerClay[i], 0.2f);
        EXPECT_FLOAT_EQ(m->layerPorosity[i], 0.5f);
        EXPECT_FLOAT_EQ(m->layerBulkDensity[i], 1.25f);
        EXPECT_FLOAT_EQ(m->layerSoilPH[i], 6.5f);
        EXPECT_EQ(m->layerTexture[i], 4);
        EXPECT_FLOAT_EQ(m->layerVolume[i], 100.0f);
        EXPECT_FLOAT_EQ(m->layerHydraulicConductivity[i], 0.02f);
        EXPECT_FLOAT_EQ(m->layerWiltingPoint[i], 0.2f);
        EXPECT_FLOAT_EQ(m->layerEhHour[i], 600.0f);
        EXPECT_FLOAT_EQ(m->layerRedoxPoolB[i], 0.05f);
        EXPECT_FLOAT_EQ(m->layerSO4[i], 0.1166f);
        // No SOC lost yet: field capacity as given, the layer at field capacity.
        EXPECT_FLOAT_EQ(m->layerFieldCapacity[i], 0.6f);
        EXPECT_FLOAT_EQ(m->layerWfps[i], 0.6f);
        EXPECT_NEAR(m->layerWaterContent[i], 0.006, 1e-8);  // 0.6 x 0.02 x 0.5
    }
    // Temperature: layer 1 first (8 + 10 x 10 / 5), the others from it.
    EXPECT_FLOAT_EQ(m->layerTemp[1], 28.0f);
    // The three values fit 28 / i + 100 / (6 - i) for layer i of the five.
    EXPECT_FLOAT_EQ(m->layerTemp[2], 39.0f);                 // 28 / 2 + 100 / 4
    EXPECT_NEAR(m->layerTemp[3], 28.0 / 3 + 100.0 / 3, 1e-4);
    EXPECT_FLOAT_EQ(m->layerTemp[5], 105.6f);                // 28 / 5 + 100 / 1

    // Day-1 totals: S = sum over the layers of 1 / factor.
    const double s = 4.28816280;
    // The five layers each hold 0.006 m of water, 0.03 in all.
    EXPECT_NEAR(m->iniProfileWater, 0.03, 1e-7);
    EXPECT_NEAR(m->iniSoilP, 6 * s, 1e-4);
    EXPECT_NEAR(m->iniNO3, 1.25 * s, 1e-5);
    EXPECT_NEAR(m->iniNH4, 0.0875 * s, 1e-6);
    // 5 x 0.0375, since exchangeable NH4 does not decline with depth.
    EXPECT_NEAR(m->iniClayNH4, 0.1875, 1e-6);
    // NO3 + NH4 + exchangeable NH4 without NO2: (1.25 + 0.0875) x s + 0.1875 = 5.73542 + 0.1875.
    EXPECT_NEAR(m->iniSIN, 5.92291775, 1e-5);
    EXPECT_NEAR(m->iniLitterC, 80 * s, 1e-3);
    EXPECT_NEAR(m->iniHumadsC, 250 * s, 1e-3);
    EXPECT_NEAR(m->iniHumusC, 4700 * s, 2e-2);
    EXPECT_NEAR(m->iniSOC, 5050 * s, 2e-2);
    EXPECT_NEAR(m->iniLitterN, 3.3 * s, 1e-4);   // 10/5 + 20/25 + 50/100 per unit
    EXPECT_NEAR(m->iniHumadsN, 25 * s, 1e-3);    // all humads at C/N 10
    EXPECT_NEAR(m->iniHumusN, 4700 / 9.0 * s, 2e-3);
    // Litter N 3.3, humads N 25, humus N 4700 / 9 and char N 20 / 500 = 0.04 per unit, times s:
    // 550.5622 x 4.2881628 ≈ 2360.900.
    EXPECT_NEAR(m->iniSON, 2360.90044, 3e-3);
}

// Depths above 1 m would give a negative room, and the test expects it floored at 0.
TEST(ReadSoilProfile, AProfileReachingOneMetreHasNoDeepWaterPool) {
    // (0.6 + 0.2) x (1 - depth) x 0.5: 0.04 m of room at 0.9 m, none at 1 m,
    // and none (not a negative pool) below 1 m.
    const struct {
        double depth;
        float capacity;
    } kCases[] = {{0.9, 0.04f}, {1.0, 0.0f}, {1.5, 0.0f}, {3.0, 0.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.depth);
        TestDrive drive;
        Header header;
        header.profileDepth = c.depth;
        drive.Write(kSoil1, header.Text() + FirstYear{}.Text());
        auto m = NewModel();
        m->ReadSoilProfile(0, 0, 0);
        EXPECT_NEAR(m->deepWaterCapacity, c.capacity, 1e-6f);
        EXPECT_NEAR(m->deepWaterPool, c.capacity, 1e-6f);
        EXPECT_NEAR(m->iniDeepWaterPool, c.capacity, 1e-6f);
    }
}

// Each case writes a six-layer profile and compares a layer's humus, NO3 and char C with the top
// layer's, so only the shape matters, not the pool sizes.
TEST(ReadSoilProfile, PoolsDeclineBelowTheUniformPartBySocProfileShape) {
    struct Case {
        double a, b;
        int layer;
        double ratio;  // the layer's pool over the top layer's
    };
    // With B >= 1, the cases expect pools divided by B^((bottom - A) / 0.1). With B 0.5, they
    // expect a rise of 1 + B ln k, where k counts layers from the end of the uniform part (layer 3
    // is k 1 when A covers two layers). An A thinner than one layer covers no layer, yet layer 1
    // keeps its file values.
    const Case cases[] = {
        {0.04, 2.0, 2, 1.0},
        {0.04, 2.0, 3, 1 / std::pow(2.0, 0.2)},
        {0.1, 3.0, 5, 1.0},
        {0.1, 3.0, 6, 1 / std::pow(3.0, 0.2)},  // (0.12 - 0.1) / 0.1
        {0.04, 0.5, 3, 1.0},                    // ln 1 = 0: repeats the top layer
        {0.04, 0.5, 4, 1 + 0.5 * std::log(2.0)},
        {0.04, 0.5, 6, 1 + 0.5 * std::log(4.0)},
        // A thinner than one layer: the top layer keeps the file's contents.
        {0.01, 2.0, 1, 1.0},
        {0.01, 2.0, 2, 1 / std::pow(2.0, 0.3)},
        {0.01, 0.5, 1, 1.0},
        {0.01, 0.5, 2, 1 + 0.5 * std::log(2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A " << c.a << " B " << c.b << " layer " << c.layer);
        TestDrive drive;
        Header header;
        header.layers = "6";
        FirstYear first;
        first.a = c.a;
        first.b = c.b;
        drive.Write(kSoil1, header.Text() + first.Text());
        auto m = NewModel();
        m->ReadSoilProfile(0, 0, 0);
        EXPECT_NEAR(m->layerHumusC[c.layer] / m->layerHumusC[1], c.ratio, 1e-5);
        EXPECT_NEAR(m->layerNO3[c.layer] / m->layerNO3[1], c.ratio, 1e-5);
        EXPECT_NEAR(m->layerCharC[c.layer] / m->layerCharC[1], c.ratio, 1e-5);
        EXPECT_FLOAT_EQ(m->layerHumusC[1], 4700.0f);
        EXPECT_FLOAT_EQ(m->layerExchNH4[c.layer], 0.0375f);
    }
}

// Run type 105 is treated as a Monte Carlo sample, so the deviations scale the top layer's values
// by (1 + deviation) before bounds apply.
TEST(ReadSoilProfile, MonteCarloSampleScalesAndBoundsTheTopLayerInYearOne) {
    TestDrive drive;
    drive.Write(kSoil1, Header{}.Text() + FirstYear{}.Text());
    auto m = NewModel();
    m->runType = 105;
    m->mcDeviation[6] = 3.5f;    // clay 0.2 -> 0.9 -> bound 0.8
    m->mcDeviation[7] = 0.1f;    // bulk density 1.375
    m->mcDeviation[8] = -0.5f;   // conductivity 0.01
    m->mcDeviation[9] = 0.5f;    // field capacity 0.9 -> bound 0.8
    m->mcDeviation[10] = 0.25f;  // wilting point 0.25
    m->mcDeviation[11] = 0.2f;   // porosity 0.6
    m->mcDeviation[12] = 0.1f;   // top-layer C pools x 1.1
    m->mcDeviation[15] = 1.0f;   // nitrate x 2
    m->mcDeviation[16] = -0.2f;  // ammonium x 0.8
    // 6.5 x (1 + 1) = 13, bounded to 11.
    m->mcDeviation[17] = 1.0f;   // pH 13 -> bound 11
    // A 0.04 x 2 = 0.08 covers four 0.02 m layers, so layer 4 still equals layer 1 and layer 5 is
    // the first to fall, by 3^0.2.
    m->mcDeviation[44] = 1.0f;   // A 0.08: four uniform layers
    m->mcDeviation[45] = 0.5f;   // B 3
    m->ReadSoilProfile(0, 0, 0);

    EXPECT_FLOAT_EQ(m->layerClay[1], 0.8f);
    EXPECT_FLOAT_EQ(m->layerClay[5], 0.8f);
    EXPECT_FLOAT_EQ(m->layerBulkDensity[3], 1.375f);
    EXPECT_FLOAT_EQ(m->layerHydraulicConductivity[2], 0.01f);
    EXPECT_FLOAT_EQ(m->fieldCapacity, 0.8f);
    EXPECT_FLOAT_EQ(m->layerFieldCapacity[4], 0.8f);
    EXPECT_FLOAT_EQ(m->layerWiltingPoint[5], 0.25f);
    EXPECT_FLOAT_EQ(m->layerPorosity[5], 0.6f);
    EXPECT_FLOAT_EQ(m->layerSoilPH[1], 11.0f);
    EXPECT_FLOAT_EQ(m->soilPH, 11.0f);
    EXPECT_FLOAT_EQ(m->initialNitratePpm, 10.0f);
    EXPECT_FLOAT_EQ(m->initialAmmoniumPpm, 0.4f);
    EXPECT_FLOAT_EQ(m->deepWaterCapacity, 0.315f);  // (0.8 + 0.25) x 0.5 x 0.6
    // Humus 4700 x 1.1 = 5170 and char 20 x 1.1 = 22; NO3 1.25 x 2, NH4 0.0875 x 0.8 and
    // exchangeable NH4 0.0375 x 0.8 follow from the nitrate and ammonium deviations.
    EXPECT_FLOAT_EQ(m->layerHumusC[1], 5170.0f);
    EXPECT_FLOAT_EQ(m->layerCharC[1], 22.0f);
    EXPECT_FLOAT_EQ(m->layerNO3[1], 2.5f);
    EXPECT_FLOAT_EQ(m->layerNH4[1], 0.07f);
    EXPECT_FLOAT_EQ(m->layerExchNH4[1], 0.03f);
    EXPECT_FLOAT_EQ(m->layerHumusC[4], 5170.0f);
    EXPECT_NEAR(m->layerHumusC[5], 5170 / std::pow(3.0, 0.2), 1e-2);
    // Water at field capacity with the sample's porosity.
    EXPECT_NEAR(m->layerWaterContent[1], 0.8 * 0.02 * 0.6, 1e-7);
}

// Run type 3 is not a sample, so the same deviations leave clay, the pools and A as written.
TEST(ReadSoilProfile, DeviationsApplyOnlyToMonteCarloSamples) {
    TestDrive drive;
    drive.Write(kSoil1, Header{}.Text() + FirstYear{}.Text());
    auto m = NewModel();
    m->runType = 3;
    m->mcDeviation[6] = 3.5f;
    m->mcDeviation[12] = 0.1f;
    m->mcDeviation[44] = 1.0f;
    m->ReadSoilProfile(0, 0, 0);
    EXPECT_FLOAT_EQ(m->layerClay[1], 0.2f);
    EXPECT_FLOAT_EQ(m->layerHumusC[1], 4700.0f);
    EXPECT_NEAR(m->layerHumusC[3], 4700 / std::pow(2.0, 0.2), 1e-2);
}

TEST(ReadSoilProfile, RegionalFirstYearFileWithoutTheTwoRatiosKeepsTheHeaders) {
    TestDrive drive;
    FirstYear first;
    first.withRatios = false;
    drive.Write(kSoil1, Header{}.Text() + first.Text());
    auto m = NewModel();
    m->ReadSoilProfile(0, 0, 0);
    // The microbe ratio takes the header's humads ratio 12, not the header's own 8, even when the
    // section holds no ratios.
    EXPECT_FLOAT_EQ(m->cnHumads, 12.0f);
    EXPECT_FLOAT_EQ(m->cnMicrobe, 12.0f);
    EXPECT_FLOAT_EQ(m->cnHumus, 11.0f);
    EXPECT_FLOAT_EQ(m->layerHumusC[1], 4700.0f);
}

// A second read must give the same totals, so the totals are rebuilt on each call rather than
// added to.
TEST(ReadSoilProfile, SecondCallRebuildsTheTotals) {
    TestDrive drive;
    drive.Write(kSoil1, Header{}.Text() + FirstYear{}.Text());
    auto m = NewModel();
    m->ReadSoilProfile(0, 0, 0);
    m->ReadSoilProfile(0, 0, 0);
    EXPECT_NEAR(m->iniProfileWater, 0.03, 1e-7);
    EXPECT_NEAR(m->iniSoilP, 6 * 4.28816280, 1e-4);
}

// Each case writes only the expected name, so a read succeeds only if the reader opens that name.
// Region runs use soil-A for cell variant 999, soil-A1 for variants 0 and 1 and soil-B1 otherwise;
// non-region or Monte Carlo runs use soil-1.
TEST(ReadSoilProfile, ChoosesTheSoilFileByRunKind) {
    struct Case {
        int regionFlag, cellVariant, monteCarloFlag;
        const char* name;
    };
    const Case cases[] = {
        {1, 999, 0, "soil-A"}, {1, 0, 0, "soil-A1"}, {1, 1, 0, "soil-A1"}, {1, 7, 0, "soil-B1"},
        {0, 7, 0, "soil-1"},   {0, 999, 0, "soil-1"}, {1, 7, 1, "soil-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDrive drive;
        drive.Write(std::string(kInputs) + c.name, Header{}.Text() + FirstYear{}.Text());
        auto m = NewModel();
        EXPECT_NO_THROW(m->ReadSoilProfile(c.regionFlag, c.cellVariant, c.monteCarloFlag));
        EXPECT_EQ(m->layerCount, 5);
    }
    // The year goes into the name.
    TestDrive drive;
    // Year 3 with a region cell must look for soil-B3, and no file is written, so the message
    // shows the name tried.
    auto m = NewModel(3);
    EXPECT_THROW(m->ReadSoilProfile(1, 7, 0), ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Cannot open \\ManureVESK\\RESULT\\INPUTS\\soil-B3: No such file or directory");
}

TEST(ReadSoilProfile, MissingFileEndsTheRun) {
    TestDrive drive;
    auto m = NewModel();
    EXPECT_THROW(m->ReadSoilProfile(0, 0, 0), ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Cannot open \\ManureVESK\\RESULT\\INPUTS\\soil-1: No such file or directory");
}

// 101 is the most layers accepted; the next index must stay zero.
TEST(ReadSoilProfile, AcceptsTheLargestProfile) {
    TestDrive drive;
    Header header;
    header.layers = "101";
    drive.Write(kSoil1, header.Text() + FirstYear{}.Text());
    auto m = NewModel();
    m->ReadSoilProfile(0, 0, 0);
    EXPECT_EQ(m->layerCount, 101);
    EXPECT_FLOAT_EQ(m->layerClay[101], 0.2f);
    EXPECT_FLOAT_EQ(m->layerClay[102], 0.0f);  // first facility compartment untouched
}

// Only the first match is replaced; a missing match is reported as a test failure so that a
// changed fixture cannot quietly test unchanged text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "no " << from << " to replace";
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ReadSoilProfile, RefusesFirstYearFilesItCannotUse) {
    const std::string full = Header{}.Text() + FirstYear{}.Text();
    // Builds a first-year file whose header has one field changed.
    auto withHeader = [](auto change) {
        Header header;
        change(header);
        return header.Text() + FirstYear{}.Text();
    };
    struct Case {
        std::string text;
        const char* expected;
    };
    // "Silt Loam" with a space shifts every later value by one, so "Loam" is read as the clay
    // fraction. FirstValues(full, 69) plus " 1.0 abc" gives 24 section values, a 25th, and a bad
    // 26th. A thickness of 1e40 overflows a float and is refused as not finite.
    const Case cases[] = {
        {withHeader([](Header& h) { h.layers = "0"; }), "the number of layers is 0; a soil profile has 1 to 101"},
        {withHeader([](Header& h) { h.layers = "102"; }), "the number of layers is 102"},
        {withHeader([](Header& h) { h.layers = "-3"; }), "the number of layers is -3"},
        {withHeader([](Header& h) { h.layers = "5.5"; }), "value 25 of the header (number of layers) is not a whole"},
        {withHeader([](Header& h) { h.textureName = std::string(90, 'y'); }),
         "value 2 of the header (texture name) is longer than 79"},
        {withHeader([](Header& h) { h.thickness = 0; }), "the layer thickness must be above 0"},
        {withHeader([](Header& h) { h.soilMass = 0; }), "the soil mass of a layer must be above 0"},
        {withHeader([](Header& h) { h.porosity = 0; }), "the porosity must be above 0"},
        {withHeader([](Header& h) { h.textureName = "Silt Loam"; }), "value 3 of the header (clay fraction) is not a finite number"},
        {FirstValues(full, 30), "value 31 of the header (C/N of microbes) is missing"},
        {FirstValues(full, 45 + 10), "value 11 of the first-year section (resistant litter C) is missing"},
        {FirstValues(full, 45 + 24) + " 1.0 abc", "value 26 of the first-year section (C/N of humus) is not a finite number"},
        {FirstValues(full, 45 + 24) + " 1.0 nan", "value 26 of the first-year section (C/N of humus) is not a finite number"},
        {withHeader([](Header& h) { h.thickness = 1e40; }), "is not a finite number"},
        // Values the model divides by or scales water with.
        {Replaced(full, " 5 25 100\n", " 5 0 100\n"), "the C/N ratio of labile litter 0.000000 must be above 0"},
        {Replaced(full, " 5 25 100\n", " -5 25 100\n"), "line 7: the C/N of very labile litter -5 is outside 0 to 1000"},
        {withHeader([](Header& h) { h.clay = 1.5; }), "the clay fraction 1.5 is outside 0 to 1"},
        {withHeader([](Header& h) { h.ph = 99999999; }), "the pH 1e+08 is outside 0 to 14"},
        // Values beyond any soil, named with the line that holds them; the
        // carry-over files of later years are the engine's own and are not
        // held to the description's ranges.
        {Replaced(full, "0.001 0.002 0.003 10 20 30\n", "-1e30 0.002 0.003 10 20 30\n"),
         "line 8: the water on leaves -1e+30 is outside 0 to 0.1 m"},
        {Replaced(full, "0.001 0.002 0.003 10 20 30\n", "0.001 0.002 1e6 10 20 30\n"),
         "line 8: the snowpack 1e+06 is outside 0 to 10 m"},
        {Replaced(full, "0.001 0.002 0.003 10 20 30\n", "0.001 0.002 0.003 10 -20 30\n"),
         "line 8: the stubble C -20 is outside 0 to 100000 kg C/ha"},
        {Replaced(full, "10 20 50 250 4700", "10 20 9.2e18 250 4700"),
         "line 17: the resistant litter C 9.2e+18 is outside 0 to 250000 kg/ha"},
        {Replaced(full, "10 20 50 250 4700 0.5", "10 20 50 250 4700 -0.5"),
         "line 17: the NO2 N -0.5 is outside 0 to 250000 kg/ha"},
        {Replaced(full, "\n8\n1.7\n", "\n800\n1.7\n"),
         "line 18: the temperature of the top layer 800 is outside -100 to 100 degrees C"},
        {Replaced(full, "\n0 0.3\n", "\n95 0.3\n"), "line 13: the land slope 95 is outside 0 to 90 degrees"},
        {Replaced(full, "0.04 2\n", "0.04 -1e30\n"), "line 16: the SOC profile rate B -1e+30 is outside 0 to 100"},
        {Replaced(full, "\n1.0\n1.1\n1.2\n", "\n1.0\n-1.1\n1.2\n"),
         "line 23: the adjusted humads factor -1.1 is outside 0 to 100"},
        {Replaced(full, "8 12 11 5 25 100\n", "8 12 11 5 25 9.2e18\n"),
         "line 7: the C/N of resistant litter 9.2e+18 is outside 0 to 1000"},
        {Replaced(full, "\n10\n9\n", "\n10\n2000\n"), "line 26: the C/N of humus 2000 is outside 0 to 1000"},
        {withHeader([](Header& h) { h.texture = "400"; }), "line 1: the texture class 400 is outside -1 to 14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TestDrive drive;
        drive.Write(kSoil1, c.text);
        auto m = NewModel();
        EXPECT_THROW(m->ReadSoilProfile(0, 0, 0), ExitRequested);
        const std::string message = LastMessage(drive);
        EXPECT_NE(message.find("\\ManureVESK\\RESULT\\INPUTS\\soil-1"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// The edge of a pool's range is taken: a top-layer pool may hold as much
// as the layer weighs.
TEST(ReadSoilProfile, TakesPoolsUpToTheLayersMass) {
    // 250000 kg/ha equals the layer's soil mass, the upper edge of the pool range.
    const std::string full = Header{}.Text() + FirstYear{}.Text();
    TestDrive drive;
    drive.Write(kSoil1, Replaced(full, "10 20 50 250 4700", "10 20 50 250 250000"));
    auto m = NewModel();
    m->ReadSoilProfile(0, 0, 0);
    EXPECT_FLOAT_EQ(m->layerHumusC[1], 250000.0f);
}

// ---------------------------------------------------------------- later years

// One layer of a carry-over file, 48 values.
struct Layer {
    // bottom 9 is not used: the tests expect bottoms rebuilt from the thicknesses (0.05, 0.1).
    // initialSoc against the loaded SOC adjusts field capacity.
    double litter[3] = {1, 2, 3};
    double microbes[2] = {4, 5};
    double humads[2] = {6, 7};
    double humus = 500;
    double thickness = 0.05, bottom = 9, initialSoc = 0.06, porosity = 0.4, fieldCapacity = 0.7;
    double wiltingPoint = 0.3, bulkDensity = 1.3, ph = 7.2, soilMass = 10000;
    double wfps = 0.5, charC = 10;
    double p[3] = {10, 20, 5};

    // Writes 48 values on 13 lines: the redox potential is value 21 and the DOC of the day is
    // value 48.
    std::string Text() const {
        std::ostringstream s;
        s << Num(litter[0]) << " " << Num(litter[1]) << " " << Num(litter[2]) << "\n";
        s << Num(microbes[0]) << " " << Num(microbes[1]) << " " << Num(humads[0]) << " " << Num(humads[1]) << " "
          << Num(humus) << "\n";
        s << "0.1 2.0 0.3 0.4 0.5 0.6\n";                  // NO2 NO3 NH4 clay NH4 urea NH3
        s << "0.01 0.02 0.03\n";                           // NO N2O N2
        s << "6.5 " << Num(wfps) << " 0.2\n";              // temperature, wfps, ice
        s << "450 0.007\n";                                // Eh, CH4
        s << "0.8 0.9 0 0\n";                              // freeze-killed C, methanogens
        s << Num(charC) << " 0.3\n";                       // char C, DOC
        s << "4 " << Num(thickness) << " " << Num(bottom) << " " << Num(initialSoc) << "\n";
        s << Num(porosity) << " 0.19 " << Num(fieldCapacity) << " " << Num(wiltingPoint) << " "
          << Num(bulkDensity) << " " << Num(ph) << "\n";
        s << Num(soilMass) << " 200 0.018\n";
        s << "1.1 0.06 0.12\n";
        s << Num(p[0]) << " " << Num(p[1]) << " " << Num(p[2]) << " 0.004\n";
        return s.str();
    }
};

// Writes the 35 values of the tail: microbial index, retention depth, slope and salinity, deep
// water, days since manure, water-table depth, wet days and the water-table index (value 10), then
// erosion switch, carry values, seven fertilizer stores, seven starting stores and the store flag
// (value 35).
std::string Tail(double waterTableIndex) {
    std::ostringstream s;
    s << "0.9\n0.4\n2 0.1\n0.123\n40\n-0.3\n0 3\n" << Num(waterTableIndex) << "\n1\n1.5\n1.1\n1.2\n1.3\n";
    s << "2.5 3.5 0\n4.5 5.5\n1 2 3 4 5 6 7\n11 12 13 14 15 16 17\n1\n";
    return s.str();
}

// Two layers: the first has organic matter, the second none, with an initial SOC of 0.2 that
// pushes its field capacity below the wilting point.
std::string CarryOverFile(double waterTableIndex = -0.2) {
    Header header;
    header.layers = "2";
    Layer second;
    for (double& v : second.litter) v = 0;
    for (double& v : second.microbes) v = 0;
    for (double& v : second.humads) v = 0;
    second.humus = 0;
    second.charC = 0;
    second.initialSoc = 0.2;
    second.porosity = 0.5;
    second.p[0] = 1;
    second.p[1] = 2;
    second.p[2] = 3;
    return header.Text() + Layer{}.Text() + second.Text() + Tail(waterTableIndex);
}

TEST(ReadSoilProfile, LaterYearsLoadEveryLayerFromTheCarryOverFile) {
    TestDrive drive;
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\soil-2", CarryOverFile());
    auto m = NewModel(2);
    m->ReadSoilProfile(0, 0, 0);

    EXPECT_EQ(m->layerCount, 2);
    // Layer 1: humads 4 + 5 + 6 + 7 = 22; SOC 6 + 22 + 500 + 10 = 538 on 10 t.
    EXPECT_FLOAT_EQ(m->layerHumadsC[1], 22.0f);
    EXPECT_FLOAT_EQ(m->layerSOC[1], 538.0f);
    EXPECT_FLOAT_EQ(m->layerSOCContent[1], 0.0538f);
    EXPECT_NEAR(m->layerBulkDensity[1], 0.81328092, 1e-6);  // from 9.28 % organic matter
    // Humads split again: m = 0.00751 x 22 + 0.00001.
    EXPECT_NEAR(m->layerLabileMicrobeC[1], 0.148707, 1e-6);
    EXPECT_NEAR(m->layerResistantMicrobeC[1], 0.016523, 1e-7);
    EXPECT_NEAR(m->layerLabileHumadsC[1], 3.4935632, 1e-5);
    EXPECT_NEAR(m->layerResistantHumadsC[1], 18.3412068, 1e-4);
    EXPECT_NEAR(m->layerBottomDepth[1], 0.05, 1e-7);  // 9 in the file
    EXPECT_NEAR(m->layerFieldCapacity[1], 0.65505, 1e-5);  // 0.7 - 2.9 / 0.4 x (0.06 - 0.0538)
    EXPECT_NEAR(m->layerWaterContent[1], 0.01, 1e-8);     // 0.5 x 0.05 x 0.4
    EXPECT_FLOAT_EQ(m->layerNH3Pool[1], 0.6f);
    EXPECT_FLOAT_EQ(m->layerN2[1], 0.03f);
    EXPECT_FLOAT_EQ(m->layerIce[1], 0.2f);
    EXPECT_FLOAT_EQ(m->layerEhHour[1], 450.0f);
    EXPECT_FLOAT_EQ(m->layerMethanogenIndex[1], 0.9f);
    EXPECT_FLOAT_EQ(m->layerDOC[1], 0.3f);
    EXPECT_EQ(m->layerTexture[1], 4);
    EXPECT_FLOAT_EQ(m->layerVolume[1], 200.0f);
    EXPECT_FLOAT_EQ(m->layerSO4[1], 0.12f);
    EXPECT_FLOAT_EQ(m->layerDayDOC[1], 0.004f);

    // Layer 2: no organic matter at all.
    EXPECT_FLOAT_EQ(m->layerBulkDensity[2], 1.6f);
    // With no humads, the split leaves 0.00001 of microbes and 0.0000001 of humads rather than
    // zero or a negative pool.
    EXPECT_FLOAT_EQ(m->layerLabileHumadsC[2], 0.16f * 0.0000001f);
    EXPECT_FLOAT_EQ(m->layerResistantHumadsC[2], 0.84f * 0.0000001f);
    EXPECT_FLOAT_EQ(m->layerLabileMicrobeC[2], 0.9f * 0.00001f);
    EXPECT_NEAR(m->layerBottomDepth[2], 0.1, 1e-7);
    EXPECT_FLOAT_EQ(m->layerFieldCapacity[2], 0.3f);  // 0.7 - 5.8 x 0.2 is below the wilting point

    // Tail.
    EXPECT_FLOAT_EQ(m->soilMicrobialIndex, 0.9f);
    EXPECT_FLOAT_EQ(m->microbialIndex, 0.9f);
    EXPECT_FLOAT_EQ(m->retentionLayerDepth, 0.4f);
    EXPECT_EQ(m->retentionLayer, 7);   // 0.4 / 0.05 - 1
    EXPECT_EQ(m->floodLayerIndex, 7);  // 0.3 / 0.05 + 1
    EXPECT_FLOAT_EQ(m->fieldSlope, 2.0f);
    EXPECT_FLOAT_EQ(m->soilSalinity, 0.1f);
    EXPECT_FLOAT_EQ(m->deepWaterPool, 0.123f);
    EXPECT_FLOAT_EQ(m->iniDeepWaterPool, 0.123f);
    EXPECT_EQ(m->daysSinceManure, 40);
    EXPECT_FLOAT_EQ(m->waterTableDepth, -0.3f);
    EXPECT_EQ(m->wetEventDays, 3);
    EXPECT_FLOAT_EQ(m->waterTableIndex, 0.0f);  // -0.2 in the file
    EXPECT_EQ(m->erosionOn, 1);
    EXPECT_FLOAT_EQ(m->soilCarryA, 1.5f);
    EXPECT_FLOAT_EQ(m->adjustedHumusFactor, 1.3f);
    EXPECT_FLOAT_EQ(m->soilCarryC, 3.5f);
    EXPECT_FLOAT_EQ(m->soilCarryD, 4.5f);
    EXPECT_FLOAT_EQ(m->soilCarryE, 5.5f);
    EXPECT_FLOAT_EQ(m->fertilizerStore[6], 7.0f);
    EXPECT_FLOAT_EQ(m->ureaStore(), 3.0f);
    EXPECT_FLOAT_EQ(m->fertilizerStoreStart[0], 11.0f);
    EXPECT_EQ(m->fertilizerStoreOn, 1);

    // Profile values: the header's ratios; the pH where the site's is meant
    // is the top layer's as loaded.
    EXPECT_FLOAT_EQ(m->cnMicrobe, 8.0f);
    EXPECT_FLOAT_EQ(m->cnResistantHumads, 12.0f);
    EXPECT_FLOAT_EQ(m->soilPH, 7.2f);
    EXPECT_FLOAT_EQ(m->fieldCapacity, 0.7f);

    // Day-1 totals.
    EXPECT_NEAR(m->iniProfileWater, 0.01 + 0.5 * 0.05 * 0.5, 1e-7);
    // Sum of the three P values: 10 + 20 + 5 in layer 1 and 1 + 2 + 3 in layer 2.
    EXPECT_FLOAT_EQ(m->iniSoilP, 41.0f);
    EXPECT_NEAR(m->iniNO3, 4.0, 1e-6);
    EXPECT_NEAR(m->iniSIN, 2 * (2.0 + 0.3 + 0.6 + 0.5 + 0.01 + 0.4 + 0.02 + 0.03), 1e-5);
    EXPECT_NEAR(m->iniNGases, 0.1, 1e-6);
    // Only layer 1 holds litter, 1 + 2 + 3.
    EXPECT_NEAR(m->iniLitterC, 6.0, 1e-6);
    const double humadsC = 22.0 + 0.00001 + 0.0000001;  // layer 2's split is not empty
    EXPECT_NEAR(m->iniHumadsC, humadsC, 1e-5);
    // SOC: litter + humads + humus + DOC + char + freeze-killed, both layers.
    EXPECT_NEAR(m->iniSOC, 6 + humadsC + 500 + 0.6 + 10 + 1.6, 1e-4);
    EXPECT_NEAR(m->iniLitterN, 1.0 / 5 + 2.0 / 25 + 3.0 / 100, 1e-6);
    EXPECT_NEAR(m->iniHumusN, 500.0 / 11, 1e-4);
}

TEST(ReadSoilProfile, LaterYearsIgnoreMonteCarloDeviationsAndBoundTheWaterTableIndex) {
    struct Case {
        double index;
        float stored;
    };
    // The index is bounded to 0 to 1: 1.7 gives 1, -0.2 gives 0, and 0.4 is kept.
    for (const Case& c : {Case{1.7, 1.0f}, Case{-0.2, 0.0f}, Case{0.4, 0.4f}}) {
        TestDrive drive;
        drive.Write("\\ManureVESK\\RESULT\\INPUTS\\soil-3", CarryOverFile(c.index));
        auto m = NewModel(3);
        m->runType = 105;
        // Later years ignore the deviations, so the deep-water room keeps the header's 0.2.
        m->mcDeviation[9] = 0.5f;
        m->mcDeviation[11] = 0.5f;
        m->ReadSoilProfile(0, 0, 0);
        EXPECT_FLOAT_EQ(m->waterTableIndex, c.stored) << c.index;
        // (0.6 + 0.2) x (1 - 0.5) x 0.5 from the header as written
        EXPECT_FLOAT_EQ(m->deepWaterCapacity, 0.2f);
    }
}

TEST(ReadSoilProfile, RefusesShortCarryOverFiles) {
    const std::string full = CarryOverFile();
    struct Case {
        int values;
        const char* expected;
    };
    // 45 header values + 20 cuts layer 1 before value 21; 45 + 48 + 47 cuts layer 2 before its
    // last value; 45 + 96 + 34 cuts the tail before value 35.
    const Case cases[] = {
        {45 + 20, "value 21 of layer 1 (redox potential) is missing"},
        {45 + 48 + 47, "value 48 of layer 2 (DOC of the day) is missing"},
        {45 + 96 + 34, "value 35 of the tail (fertilizer-store flag) is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TestDrive drive;
        drive.Write("\\ManureVESK\\RESULT\\INPUTS\\soil-2", FirstValues(full, c.values));
        auto m = NewModel(2);
        EXPECT_THROW(m->ReadSoilProfile(0, 0, 0), ExitRequested);
        EXPECT_NE(LastMessage(drive).find(c.expected), std::string::npos) << LastMessage(drive);
    }
    // A layer with no soil would divide by zero.
    TestDrive drive;
    Header oneLayer;
    oneLayer.layers = "1";
    Layer empty;
    empty.soilMass = 0;
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\soil-2", oneLayer.Text() + empty.Text() + Tail(0.5));
    auto m = NewModel(2);
    EXPECT_THROW(m->ReadSoilProfile(0, 0, 0), ExitRequested);
    EXPECT_NE(LastMessage(drive).find("the soil mass of layer 1 must be above 0"), std::string::npos);
}

// ---------------------------------------------------------------- example site

std::string ReadRepoFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SeattleCornExample, SiteAndSoilFilesRead) {
    // The example files are read from the source tree given by VESK_SOURCE_DIR and written into
    // the drive at the reader's paths.
    const std::filesystem::path source = std::filesystem::path(VESK_SOURCE_DIR);
    const std::filesystem::path inputs = source / "data/examples/seattle-corn/drive/ManureVESK/RESULT/INPUTS";
    const std::string site = ReadRepoFile(inputs / "site");
    const std::string soil = ReadRepoFile(inputs / "soil-1");
    ASSERT_FALSE(site.empty());
    ASSERT_FALSE(soil.empty());

    TestDrive drive;
    drive.Write(kSite, site);
    drive.Write(kSoil1, soil);
    auto m = NewModel();
    // The mean temperature is set before the soil read, which derives the first-year layer
    // temperatures from it.
    m->annualMeanTemp = 11.31f;
    m->ReadSiteFile(0, 0);
    EXPECT_STREQ(m->siteName, "seattle-corn");
    EXPECT_EQ(m->totalYears, 4);
    EXPECT_EQ(m->recordDaily, 1);
    EXPECT_FLOAT_EQ(m->latitude, 47.61f);
    EXPECT_EQ(m->landUse, 1);

    m->ReadSoilProfile(0, 0, 0);
    EXPECT_EQ(m->layerCount, 25);
    EXPECT_STREQ(m->soilTextureName, "Silt_Loam");
    EXPECT_FLOAT_EQ(m->layerDepth[25], 0.02f);
    EXPECT_NEAR(m->layerBottomDepth[25], 0.5, 1e-6);
    EXPECT_FLOAT_EQ(m->layerClay[25], 0.19f);
    EXPECT_FLOAT_EQ(m->layerPorosity[1], 0.45f);
    EXPECT_FLOAT_EQ(m->layerBulkDensity[1], 1.35f);
    EXPECT_FLOAT_EQ(m->soilPH, 6.0f);
    EXPECT_FLOAT_EQ(m->layerSoilMass[10], 270000.0f);  // 1.35 t/m3 x 0.02 m x 1 ha
    // The top layer holds 2 % SOC: 5400 kg C/ha in 270 t of soil.
    EXPECT_NEAR(m->layerSOC[1], 5400.0, 0.1);
    EXPECT_NEAR(m->layerSOCContent[1], 0.02, 1e-6);
    EXPECT_NEAR(m->layerNO3[1], 1.35, 1e-5);  // 5 ppm
    // Uniform to 0.2 m, declining below it.
    EXPECT_NEAR(m->layerHumusC[10], m->layerHumusC[1], 1e-2);
    EXPECT_LT(m->layerHumusC[11], m->layerHumusC[10]);
    EXPECT_FLOAT_EQ(m->layerFieldCapacity[1], 0.71f);
    EXPECT_FLOAT_EQ(m->waterTableIndex, 1.0f);
    EXPECT_EQ(m->erosionOn, 0);
}

}  // namespace
