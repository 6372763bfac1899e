/*
 * Checks the steps that turn a site's input record and working files into the engine's input
 * files. These steps cover soil layers and the soil file, texture defaults and derived nitrogen,
 * the site and SPAN files, the farm's facility files, the field summary and the whole-site writer.
 * Each test sets fields of SiteInput or writes working files on the TestDrive, calls one step, and
 * compares the files written or the Input Error messages that Shown reports. The writing steps
 * return 0 when they succeed and -1 when they refuse. The refusal tests also check that no file
 * was written, or that the previous input file kept its text. The soil file reads the layer
 * thickness and count, which come from ComputeSoilLayers or are set directly.
 */
#include "vesk/siteinput/site_model_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "site_writer_test_support.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/climate_conversion.h"
#include "vesk/siteinput/event_engine_files.h"

namespace {

using namespace vesk::siteinput;
using namespace vesk::siteinput::testing;
using vesk::testing::Lines;
using vesk::testing::TestDrive;
using Messages = std::vector<std::string>;

// Shorthand for FileExists, used after a refusal to check that a step left no file behind.
bool Exists(const std::string& path) { return vesk::platform::FileExists(path); }

// The first layer's temperature in the soil file's lines, counting the two
// empty lines.
constexpr std::size_t kTemperatureLine = 20;

// An empty subclass that groups the tests below under one name; their setup and members come from
// TestSiteOnDrive.
class SiteWriter : public TestSiteOnDrive {};

// ---- Soil layers and soil file

TEST_F(SiteWriter, SoilLayersFollowPorosityAndConductivityWithinTheEnginesLayers) {
    // One row for each soil: the porosity and conductivity given, and the layer thickness and
    // count that ComputeSoilLayers should derive from them.
    struct Case {
        float porosity, conductivity, thickness;
        int layers;
    };
    // 0.5 / 0.025 stored as a float is 19.99999..., so 19 layers; a
    // conductivity of 0.001 gives layers too thin to reach 0.5 m in the
    // engine's 101, which then share the profile.
    const Case cases[] = {{0.5f, 1.0f, 0.02f, 25}, {0.4f, 0.5f, 0.025f, 19}, {0.45f, 0.02f, 0.02f, 25},
                          {0.4f, 0.001f, 0.5f / 101, 101}};
    // Traced for the first case: 0.5 / 0.02 gives 25 layers. The profile depth is checked to stay
    // 0.5 m in every case, whatever the thickness.
    for (const Case& c : cases) {
        SiteInput.Porosity = c.porosity;
        SiteInput.HydroConductivity = c.conductivity;
        ASSERT_EQ(ComputeSoilLayers(), 0);
        EXPECT_FLOAT_EQ(SiteInput.LayerThickness, c.thickness) << c.porosity << " " << c.conductivity;
        EXPECT_EQ(SiteInput.LayerCount, c.layers) << c.porosity << " " << c.conductivity;
        EXPECT_FLOAT_EQ(SiteInput.ProfileDepth, 0.5f);
    }
    // Bypass flow picks a class by size, 0.3 giving class 1 and 1.0 class 2, and is kept unchanged
    // in BypassCopy.
    for (const auto& [flow, bypassClass] : {std::pair{0.3f, 1}, std::pair{1.0f, 2}}) {
        SiteInput.BypassFlow = flow;
        ASSERT_EQ(ComputeSoilLayers(), 0);
        EXPECT_EQ(SiteInput.BypassClass, bypassClass);
        EXPECT_FLOAT_EQ(SiteInput.BypassCopy, flow);
    }
    // (0.2 - 0.01) × 6.45 + 1 = 0.19 × 6.45 + 1 = 2.2255, the value that opens the ninth line of
    // the soil file in the next test.
    EXPECT_FLOAT_EQ(SiteInput.ClayHydroFactor, (0.2f - 0.01f) * 6.45f + 1.0f);

    // A zero conductivity is refused with -1 and exactly one message, which names the value as
    // Soil_H.
    SiteInput.HydroConductivity = 0;
    EXPECT_EQ(ComputeSoilLayers(), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error : There is a parameter error of Soil_H=0 ! Please check system "
                                     "file and your data."});
}

TEST_F(SiteWriter, TheSoilFileHasItsTwentySevenLines) {
    SiteInput.InitialSoilTemperature = 12;
    SiteInput.AnnualMeanTemperature = 10;
    ASSERT_EQ(ComputeSoilLayers(), 0);
    // Behind the figures below: 0.02 m × 10000 m2 × 1.4 t/m3 is 280 t of soil, and 0.015 of 280000
    // kg is 4200 kg C.
    ASSERT_EQ(WriteEngineSoilFile(1), 0);
    // Layer: 0.02 m of 1.4 t/m3 is 280000 kg soil and 100 m3 of pores a
    // hectare; its SOC of 0.015 is 4200 kg C/ha, 1 % litter, 5 % humads, 94 %
    // humus; nitrate 4 ppm is 1.12 kg N/ha, ammonium 0.4 ppm 0.112 (0.7 in
    // solution, 0.3 on the clay); the temperature (12 - 10) / sqrt(2) + 10 as a float.
    EXPECT_EQ(drive.Read(InputsFile("soil-1")),
              "  1\n"
              "Sand\n\n"
              "0.2000  0.5000  1.0000  0.6000  0.3000  1.0000\n"
              "0.000000 0.000000 1.400000 6.500000 1  0.015000\n"
              "4.0000  0.4000  0.0100  0.0500  0.9400  0.0000\n"
              "0.0200  0.5000  280000.0000  100.0000  25\n"
              "0.3415  1.2000\n"
              "2.2255  0.0000  1  10.0000  10.0000  10.0000  5.0000\n"
              "25.0000  100.0000 0.0000  0.0000  0.0000  0.0000\n"
              "0.0000  0.0000\n"
              "500.0000  0.0000  0.0000\n\n"
              "1.000000\n"
              "9.990000\n"
              "0.000000 0.000000\n"
              "0.600000\n"
              "0.300000\n"
              "0.200000 2.000000\n"
              "0.000000 0.000000 42.000000 210.000000 3948.000000 0.000000 1.120000 0.078400 0.033600\n"
              "11.414213\n"
              "1.000000\n"
              "0\n"
              "0.000000\n"
              "1.000000\n1.000000\n1.000000\n"
              "10.000000\n10.000000\n");
    // Year 1 also writes SoilNewIni holding 1. The partition test below shows that a negative year
    // does not.
    EXPECT_EQ(drive.Read(InterFile("SoilNewIni")), "1");
}

// With 0.04 m layers and 12 of them, the first layer sits halfway between the start and the annual
// mean. The 0.02 m, 25-layer soil above used sqrt 2 instead, so the divisor depends on the layers.
TEST_F(SiteWriter, TheFirstLayersTemperatureLeansTowardsTheAnnualMean) {
    struct Case {
        float start, annualMean, expected;
    };
    // Below freezing the start is a floor: a frozen soil does not start colder.
    const Case cases[] = {{10, 0, 5.0f}, {-5, 10, 2.5f}, {-5, -20, -5.0f}};
    // The layers are set directly, without ComputeSoilLayers, so every case shares the same
    // divisor.
    SiteInput.LayerThickness = 0.04f;
    SiteInput.LayerCount = 12;
    // Traced: (10 - 0) / 2 + 0 = 5 and (-5 - 10) / 2 + 10 = 2.5. The third case would give (-5 +
    // 20) / 2 - 20 = -12.5, but the frozen start of -5 holds.
    for (const Case& c : cases) {
        SiteInput.InitialSoilTemperature = c.start;
        SiteInput.AnnualMeanTemperature = c.annualMean;
        ASSERT_EQ(WriteEngineSoilFile(1), 0);
        // kTemperatureLine indexes the split lines from 0, so the value read is the file's 21st
        // line.
        EXPECT_NEAR(std::stod(Lines(drive.Read(InputsFile("soil-1"))).at(kTemperatureLine)), c.expected, 1e-6) << c.start;
    }
}

TEST_F(SiteWriter, SoilValuesTheFileCannotCarryAreRefusedBeforeItIsWritten) {
    struct Case {
        // A pointer to a float member of SiteInputRecord, so one loop can break any soil field of
        // the record.
        float SiteInputRecord::*field;
        float value;
        const char* message;
    };
    const Case cases[] = {{&SiteInputRecord::ClayFraction, -0.1f, "No Soil_Clay information!"},
                          {&SiteInputRecord::BulkDensity, 0.0f, "No Soil_Density information!"},
                          {&SiteInputRecord::Porosity, 0.0f, "No Soil_Porosity information!"},
                          {&SiteInputRecord::TopSoilSOC, -1.0f, "No Soil_Organic information!"},
                          {&SiteInputRecord::InitialNitrate, -1.0f, "No Soil_NO3 information!"},
                          {&SiteInputRecord::InitialAmmonium, -1.0f, "No Soil_NH4 information!"},
                          {&SiteInputRecord::HumusFraction, -0.5f, "Soil_Litter or humads, mumus information error!"},
                          {&SiteInputRecord::SoilSlope, NAN, "Site: the soil value SoilSlope is not a finite number"},
                          // What the model refuses in a first year's soil.
                          {&SiteInputRecord::ClayFraction, 1.2f,
                           "Site: the soil value ClayFraction 1.2 is outside 0 to 1"},
                          {&SiteInputRecord::BulkDensity, 6.0f, "Site: the soil value BulkDensity 6 is outside 0.1 to 3"},
                          {&SiteInputRecord::SoilPH, 15.0f, "Site: the soil value SoilPH 15 is outside 1 to 14"},
                          {&SiteInputRecord::LateralInfluxIndex, 150.0f,
                           "Site: the soil value LateralInfluxIndex 150 is outside 0 to 100"},
                          {&SiteInputRecord::HumusFraction, 1.5f,
                           "Site: the soil value HumusFraction 1.5 is outside 0 to 1"},
                          {&SiteInputRecord::HumadsCN, 0.0f, "Site: the soil value HumadsCN 0 must be above 0"},
                          {&SiteInputRecord::HumusCN, -1.0f, "Site: the soil value HumusCN -1 must be above 0"},
                          {&SiteInputRecord::MicrobialIndex, -0.5f,
                           "Site: the soil value MicrobialIndex -0.5 cannot be negative"}};
    // The layers are computed once before the loop, so each refusal comes from the value under
    // test and not from an unset layer count.
    ASSERT_EQ(ComputeSoilLayers(), 0);
    // Each case breaks one field and expects -1, exactly one message and no soil file. It then
    // restores the field, so the next case fails only for its own value.
    for (const Case& c : cases) {
        drive.messages().Clear();
        const float kept = SiteInput.*c.field;
        SiteInput.*c.field = c.value;
        EXPECT_EQ(WriteEngineSoilFile(1), -1);
        EXPECT_EQ(Shown(drive), Messages{std::string("Input Error: ") + c.message});
        EXPECT_FALSE(Exists(InputsFile("soil-1")));
        SiteInput.*c.field = kept;
    }
    // SoilTextureId is an int and cannot sit in the float table. Messages are not cleared from
    // here on, so only the last one is checked.
    SiteInput.SoilTextureId = -1;
    EXPECT_EQ(WriteEngineSoilFile(1), -1);
    EXPECT_EQ(Shown(drive).back(), "Input Error: No Soil_Texture information!");
    SiteInput.SoilTextureId = 1;
    // 170 layers of the computed 0.02 m are beyond the 101 that the message gives as the model's
    // limit.
    SiteInput.LayerCount = 170;
    EXPECT_EQ(WriteEngineSoilFile(1), -1);
    EXPECT_EQ(Shown(drive).back(), "Input Error: Site: the soil has 170 layers of 0.02 m; the model takes 1 to 101 layers");
}

TEST_F(SiteWriter, TheSoilFileTakesThePartitionNoTextureAndTheSoilNewIniRule) {
    // The partition values 6, 30, 120, 11 and 12 replace the 5, 25, 100, 10 and 10 that the full
    // soil file above shows in the same places.
    WriteFile(SocPartitionPath(), SocPartitionFile{1, 6, 30, 120, 11, 12});
    // Texture 0 with an empty name is written as 0 and None on the file's first two lines.
    SiteInput.SoilTextureId = 0;
    SiteInput.TextureName[0] = '\0';
    ASSERT_EQ(ComputeSoilLayers(), 0);
    // A year of -1 still produces soil-1, which is the file read below.
    ASSERT_EQ(WriteEngineSoilFile(-1), 0);
    const std::vector<std::string> lines = Lines(drive.Read(InputsFile("soil-1")));
    EXPECT_EQ(lines.at(0), "  0");
    EXPECT_EQ(lines.at(1), "None");
    EXPECT_EQ(lines.at(8), "2.2255  0.0000  1  10.0000  11.0000  12.0000  6.0000");
    EXPECT_EQ(lines.at(9), "30.0000  120.0000 0.0000  0.0000  0.0000  0.0000");
    // A year below 0 writes its soil file alone.
    EXPECT_FALSE(Exists(InterFile("SoilNewIni")));

    // The model divides the litter pools' N by their ratios.
    WriteFile(SocPartitionPath(), SocPartitionFile{1, 6, 0, 120, 11, 12});
    // Only the third partition value is now 0, and the refusal names it as the labile litter C/N.
    EXPECT_EQ(WriteEngineSoilFile(1), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error: Site: the labile litter C/N 0 of "
                                     "\\ManureVESK\\Result\\Inter\\SOCpartition.txt must be above 0"});
}

TEST_F(SiteWriter, TheScsOptionNeedsItsParameterFile) {
    // With UseScsCurve on, the soil file needs the SCS parameter file. Its absence is refused, and
    // once it is written the same call succeeds.
    SiteInput.UseScsCurve = 1;
    ASSERT_EQ(ComputeSoilLayers(), 0);
    EXPECT_EQ(WriteEngineSoilFile(1), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error: Site: the SCS curve-number option is on, but "
                                     "\\ManureVESK\\Result\\Inputs\\scspara is missing; set the runoff parameters "
                                     "first"});
    WriteFile(ScsParametersPath(), ScsParameters{75, 0.1f, 0.05f, 0.01f, 100, 1});
    EXPECT_EQ(WriteEngineSoilFile(1), 0);
}

TEST_F(SiteWriter, TextureDefaultsFillWhatIsZeroOrEverythingWhenAsked) {
    // UnDefault fills only the two zeroed fields. Conductivity and field capacity keep their
    // values of 1.0 and 0.6.
    SiteInput.ClayFraction = 0;
    SiteInput.Porosity = 0;
    EXPECT_EQ(LoadSoilTextureDefaults("UnDefault"), 1);
    EXPECT_STREQ(SiteInput.TextureName, "Sand");
    EXPECT_FLOAT_EQ(SiteInput.ClayFraction, 0.03f);
    EXPECT_FLOAT_EQ(SiteInput.Porosity, 0.437f);
    EXPECT_FLOAT_EQ(SiteInput.HydroConductivity, 1.0f);
    EXPECT_FLOAT_EQ(SiteInput.FieldCapacity, 0.6f);

    // Default overwrites every value. The expected conductivity is written as 0.21 × 0.6 = 0.126,
    // and 0.21 is also the new field capacity.
    EXPECT_EQ(LoadSoilTextureDefaults("Default"), 1);
    EXPECT_FLOAT_EQ(SiteInput.HydroConductivity, 0.21f * 0.6f);
    EXPECT_FLOAT_EQ(SiteInput.FieldCapacity, 0.21f);
    EXPECT_FLOAT_EQ(SiteInput.WiltingPoint, 0.05f);

    // Without a texture the library values are 0; the conductivity has its floor.
    SiteInput.SoilTextureId = 0;
    EXPECT_EQ(LoadSoilTextureDefaults("Default"), 1);
    EXPECT_STREQ(SiteInput.TextureName, "None");
    EXPECT_FLOAT_EQ(SiteInput.HydroConductivity, 0.008f);
    EXPECT_FLOAT_EQ(SiteInput.Porosity, 0.0f);

    SiteInput.SoilTextureId = 7;  // not in the test library
    // A library file that cannot be opened ends the run by throwing ExitRequested, after a message
    // names the path.
    EXPECT_THROW(LoadSoilTextureDefaults("UnDefault"), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text, "Cannot open \\ManureVESK\\Library\\lib_soil\\soil_7");
}

TEST_F(SiteWriter, InitialNitrateIsTheLatitudeFactorAtLeastOne) {
    SiteInput.TopSoilSOC = 0.5f;
    // At 82 degrees the factor of 0.99 falls below the floor, so nitrate is held at 1 and ammonium
    // is a tenth of it.
    SiteInput.Latitude = 82.0f;  // factor 0.99
    DeriveSiteSoilFactors();
    EXPECT_FLOAT_EQ(SiteInput.InitialNitrate, 1.0f);
    EXPECT_FLOAT_EQ(SiteInput.InitialAmmonium, 0.1f);
    SiteInput.Latitude = -85.0f;  // (3 ln 0.5 + 10) / 5
    DeriveSiteSoilFactors();
    // (3 × -0.6931 + 10) / 5 is about 1.584, above the floor, so it stands, and ammonium is again
    // a tenth of it, about 0.158.
    EXPECT_NEAR(SiteInput.InitialNitrate, (3 * std::log(0.5) + 10) / 5, 1e-5);
    EXPECT_NEAR(SiteInput.InitialAmmonium, 0.1 * (3 * std::log(0.5) + 10) / 5, 1e-6);
}

// ---- Site and SPAN

TEST_F(SiteWriter, TheSiteFileAndSpan) {
    // Year 1 writes both files; the site file carries the fixture's site name on its first line.
    ASSERT_EQ(WriteEngineSiteAndSpan(1), 0);
    EXPECT_EQ(drive.Read(InputsFile("site")), "test-site\n2 1 45.000000 0 120.000000\n1 0\n");
    EXPECT_EQ(drive.Read(InputsFile("SPAN")), "1\n");
}

// The checks come before the file is created: a refused site leaves the
// previous site file as it was.
TEST_F(SiteWriter, ASiteTheEngineCannotReadIsRefusedBeforeTheFileIsTouched) {
    // A previous site file is laid first, so each refusal can be seen to leave it unchanged.
    drive.Write(InputsFile("site"), "previous\n");
    struct Case {
        const char* name;
        int years;
        const char* message;
    };
    // 80 characters is one more than the 79 allowed. Its message is not checked, so its case
    // carries nullptr.
    const std::string longName(80, 'x');
    const Case cases[] = {
        {"", 2, "No Site name information!"},
        {"two words", 2, "The site name \"two words\" must be one word of at most 79 characters"},
        {longName.c_str(), 2, nullptr},
        {"test-site", 0, "No Simulated year information!"},
    };
    for (const Case& c : cases) {
        drive.messages().Clear();
        // SetSiteText is given the SiteName buffer and its size along with the new name.
        SetSiteText(SiteInput.SiteName, sizeof SiteInput.SiteName, c.name);
        SiteInput.SimulatedYears = c.years;
        EXPECT_EQ(WriteEngineSiteAndSpan(1), -1) << c.name;
        if (c.message != nullptr) {
            EXPECT_EQ(Shown(drive), Messages{std::string("Input Error: ") + c.message});
        }
        EXPECT_EQ(drive.Read(InputsFile("site")), "previous\n");
        // SPAN is never created either, so the checks reject the site before either file is
        // written.
        EXPECT_FALSE(Exists(InputsFile("SPAN")));
    }
    // Exactly 79 characters with one simulated year is accepted, which fixes the limit at 79.
    SetSiteText(SiteInput.SiteName, sizeof SiteInput.SiteName, std::string(79, 'x'));
    SiteInput.SimulatedYears = 1;
    EXPECT_EQ(WriteEngineSiteAndSpan(1), 0);
}

// ---- Farm

TEST_F(SiteWriter, FacilityFilesAreCopiedAndAYearWithoutFeedlotsHasNone) {
    SiteInput.SimulatedYears = 12;  // the empty farm has feedlot counts for years 0 to 10
    // Years 11 and 12 have no feedlot count in Inter. They are written with a count of 0 and get
    // no feedlot files.
    ASSERT_EQ(CopyManureFacilityFiles(), 0);
    for (const char* file : {"TotalFeedLots_1", "ManureHouse_1_1.txt", "ManureHouse_10_1.txt", "ManureLagoon.txt",
                             "ManureCompost.txt", "ManureDigester.txt", "ManureField.txt"}) {
        // Each copied file must match its working file byte for byte.
        EXPECT_EQ(drive.Read(InputsFile(file)), drive.Read(InterFile(file))) << file;
    }
    EXPECT_EQ(drive.Read(InputsFile("TotalFeedLots_11")), "0");
    EXPECT_EQ(drive.Read(InputsFile("TotalFeedLots_12")), "0");
    EXPECT_FALSE(Exists(InputsFile("ManureHouse_11_1.txt")));
}

// A farm whose livestock pages were never opened has written none of its
// facility files: it has none of the facilities, and the engine is told so.
TEST_F(SiteWriter, FacilityFilesNeverWrittenAreFacilitiesTheFarmDoesNotHave) {
    // Each removed working file must come out in Inputs as its default-constructed record, in the
    // same format the writers use.
    for (const std::string& path : {LagoonPath(), CompostPath(), DigesterPath(), FieldAreaPath()}) {
        vesk::platform::RemoveFile(path);
    }
    ASSERT_EQ(CopyManureFacilityFiles(), 0) << drive.messages().Messages().back().text;
    EXPECT_EQ(drive.Read(InputsFile("ManureLagoon.txt")), Format(LagoonFile{}));
    EXPECT_EQ(drive.Read(InputsFile("ManureCompost.txt")), Format(CompostFile{}));
    EXPECT_EQ(drive.Read(InputsFile("ManureDigester.txt")), Format(DigesterFile{}));
    EXPECT_EQ(drive.Read(InputsFile("ManureField.txt")), Format(FieldAreaFile{}));
}

TEST_F(SiteWriter, FacilityFilesTheEngineCannotTakeAreRefused) {
    // 11 feedlots for year 2 is past the range 0 to 10. The check runs before any copy, so even
    // year 1's count is not written.
    drive.Write(InterFile("TotalFeedLots_2"), "11");
    EXPECT_EQ(CopyManureFacilityFiles(), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error: Year 2, feedlots: Error in file "
                                     "\\ManureVESK\\Result\\Inter\\TotalFeedLots_2: the number of feedlots 11 is "
                                     "outside 0 to 10"});
    EXPECT_FALSE(Exists(InputsFile("TotalFeedLots_1")));

    drive.Write(InterFile("TotalFeedLots_2"), "2");
    // With a valid count of 2, year 2's second feedlot file is removed, so the copy fails when it
    // tries to open it.
    vesk::platform::RemoveFile(FeedlotPath(2, 2));
    EXPECT_EQ(CopyManureFacilityFiles(), -1) << "refused, the program goes on";
    // Messages were not cleared after the first refusal, so only the last one is compared.
    EXPECT_EQ(drive.messages().Messages().back().text,
              "Year 2, feedlot 2: Cannot open \\ManureVESK\\Result\\Inter\\ManureHouse_2_2.txt");

    // A value the model's reader would stop the run for: nothing is written.
    drive.messages().Clear();
    // The feedlot file is restored from a default record, so only the lagoon's removal on 29
    // February is left to refuse.
    drive.Write(FeedlotPath(2, 2), Format(FeedlotFile{}));
    drive.Write(LagoonPath(), "600 300 1 0 1\n2 29 1 0 0\n");
    EXPECT_EQ(CopyManureFacilityFiles(), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error: Farm, lagoon: Error in file \\ManureVESK\\Result\\Inter\\"
                                     "ManureLagoon.txt: lagoon removal 1: month 2, day 29 is not a date of the year"});
    EXPECT_FALSE(Exists(InputsFile("ManureLagoon.txt")));
}

// A share sent to a facility the farm does not have stops the engine's run;
// the writer refuses it so the user can mend the route. Each case starts
// from the empty farm (no compost, lagoon or digester, every share 0) and
// fills what it names.
TEST_F(SiteWriter, ASharePassedToAFacilityTheFarmHasNotIsRefused) {
    // These are the paths as messages show them, joined below with the text that calls a facility
    // missing.
    const std::string lagoonFile = "\\ManureVESK\\Result\\Inter\\ManureLagoon.txt";
    const std::string digesterFile = "\\ManureVESK\\Result\\Inter\\ManureDigester.txt";
    const std::string compostFile = "\\ManureVESK\\Result\\Inter\\ManureCompost.txt";
    const std::string noLagoon = lagoonFile + " gives the lagoon a capacity of 0: the farm has no lagoon";
    const std::string noDigester = digesterFile + " gives the digester a retention time of 0: the farm has no digester";
    // Its single removal has 0 as its fourth value, the digester share named by the case at
    // removal 2, so this lagoon needs no digester.
    const LagoonFile lagoon{600.0f, 300.0f, 1, 0, {RemovalEvent{4, 15, 0.5f, 0.0f, 0.5f}}};
    const DigesterFile digester{1, 1.0f, 20.0f, 1.0f, 0.0f, 0.0f};
    const CompostFile compost{0.5f, 1, 0.0f, 0.0f, {}};
    struct Case {
        const char* name;
        std::function<void(FeedlotFile&, FarmFacilities&)> fill;
        std::string refusal;  // "" when the farm is taken
    };
    // Each case either expects success with no message, or expects exactly the refusal text after
    // the Input Error prefix.
    const Case cases[] = {
        {"everything to the field", [](FeedlotFile& f, FarmFacilities&) { f.liquid[3] = f.solid[3] = 1.0f; }, ""},
        {"liquid to a missing lagoon", [](FeedlotFile& f, FarmFacilities&) { f.liquid[1] = 1.0f; },
         "Year 2, feedlot 1: the liquid fraction to lagoon is 1, but " + noLagoon},
        {"a solid share to a missing digester",
         [](FeedlotFile& f, FarmFacilities&) { f.solid = {0, 0, 0.4f, 0.6f, 0}; },
         "Year 2, feedlot 1: the solid fraction to digester is 0.4, but " + noDigester},
        // A cover other than 1 and 2 is an isolated heap, not a missing one:
        // saved farms hold cover 0 with a real porosity.
        {"solids to a compost of cover 0",
         [&](FeedlotFile& f, FarmFacilities& farm) {
             // Cover 0 is taken as a real compost heap, so this case passes.
             f.solid[0] = 1.0f;
             farm.compost = compost;
             farm.compost.cover = 0;
         },
         ""},
        {"liquid to a compost of porosity 0",
         [&](FeedlotFile& f, FarmFacilities& farm) {
             // A quarter of the liquid goes to the compost, and a porosity of 0 marks that compost
             // as missing.
             f.liquid = {0.25f, 0, 0, 0.75f, 0};
             farm.compost = compost;
             farm.compost.porosity = 0.0f;
         },
         "Year 2, feedlot 1: the liquid fraction to compost is 0.25, but " + compostFile +
             " gives the compost a porosity of 0: the farm has no compost"},
        {"every share to facilities the farm has",
         [&](FeedlotFile& f, FarmFacilities& farm) {
             f.liquid = {0.25f, 0.25f, 0.5f, 0, 0};
             f.solid = {0.5f, 0.25f, 0.25f, 0, 0};
             // The aggregate sets compost, lagoon and digester in that order, so the farm has all
             // three facilities.
             farm = {compost, lagoon, digester};
             // A fourth value of 0.5 sends half of the removal to the digester, which this farm
             // has.
             farm.lagoon.removals[0] = RemovalEvent{4, 15, 0.5f, 0.5f, 0.0f};
             farm.digester.toField = farm.digester.toLagoon = 0.5f;
         },
         ""},
        {"lagoon removals to a missing digester",
         [&](FeedlotFile& f, FarmFacilities& farm) {
             f.liquid[1] = 1.0f;
             farm.lagoon = lagoon;
             // Appended after the laid lagoon's one removal, this becomes the removal 2 that the
             // message names.
             farm.lagoon.removals.push_back(RemovalEvent{9, 30, 0.25f, 0.75f, 0.0f});
         },
         "Farm, lagoon: removal 2 (9/30) sends 0.75 of the lagoon to the digester, but " + noDigester},
        {"digester effluent to a missing lagoon",
         [&](FeedlotFile& f, FarmFacilities& farm) {
             f.liquid[2] = 1.0f;
             farm.digester = digester;
             farm.digester.toField = 0.7f;
             farm.digester.toLagoon = 0.3f;
         },
         "Farm, digester: the effluent share to the lagoon is 0.3, but " + noLagoon},
        // A missing facility holds nothing, so the routes out of it carry
        // nothing: the unused settings of its dialog pass.
        {"routes out of missing facilities",
         [](FeedlotFile&, FarmFacilities& farm) {
             // There is no lagoon or digester here, so these routes move nothing and are accepted.
             farm.lagoon.removals = {RemovalEvent{4, 15, 0.0f, 1.0f, 0.0f}};
             farm.digester.toLagoon = 1.0f;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case lays a fresh one-field farm and reads its facilities back, so fill starts from
        // the empty farm every time.
        LayTestFarm(1);
        drive.messages().Clear();
        FeedlotFile feedlot;
        FarmFacilities farm;
        ASSERT_EQ(ReadWorkingFile(LagoonPath(), farm.lagoon).status, ReadStatus::kOk);
        ASSERT_EQ(ReadWorkingFile(CompostPath(), farm.compost).status, ReadStatus::kOk);
        ASSERT_EQ(ReadWorkingFile(DigesterPath(), farm.digester).status, ReadStatus::kOk);
        c.fill(feedlot, farm);
        // Feedlot 1 of year 2 is rewritten, matching the year and feedlot that the refusals name.
        WriteFile(FeedlotPath(2, 1), feedlot);
        WriteFile(LagoonPath(), farm.lagoon);
        WriteFile(CompostPath(), farm.compost);
        WriteFile(DigesterPath(), farm.digester);
        // ManureLagoon.txt is removed from Inputs, so after a refusal its absence shows that
        // nothing was written.
        vesk::platform::RemoveFile(InputsFile("ManureLagoon.txt"));
        if (c.refusal.empty()) {
            EXPECT_EQ(CopyManureFacilityFiles(), 0);
            EXPECT_EQ(Shown(drive), Messages{});
            // On success the feedlot file reaches Inputs unchanged.
            EXPECT_EQ(drive.Read(InputsFile("ManureHouse_2_1.txt")), drive.Read(FeedlotPath(2, 1)));
        } else {
            EXPECT_EQ(CopyManureFacilityFiles(), -1);
            EXPECT_EQ(Shown(drive), Messages{"Input Error: " + c.refusal});
            EXPECT_FALSE(Exists(InputsFile("ManureLagoon.txt")));
        }
    }
}

TEST_F(SiteWriter, TheFieldSummaryComesFromTheFarmsFieldList) {
    LayTestFarm(2);
    EngineInputSet set;
    // PlanFieldSummary only stores the text in the set; it is read back through Planned, not from
    // the drive.
    ASSERT_EQ(PlanFieldSummary(set), 0);
    ASSERT_NE(set.Planned(FieldSummaryPath()), nullptr);
    // The two-field farm gives 2 and 20, where the one-field site further down gives 1 and 10.
    EXPECT_EQ(*set.Planned(FieldSummaryPath()), "2 20.000000\n");

    // A crop number of 1 contradicts the two fields listed in the field crop file.
    WriteFile(CropNumberPath(), CropNumberFile{1, 1, 1});
    EXPECT_EQ(PlanFieldSummary(set), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error: Farm: \\ManureVESK\\Result\\Inter\\ManureFieldCrops lists 2 crop "
                                     "fields, but \\ManureVESK\\Result\\Inter\\ManureCropNumber says 1"});
    drive.messages().Clear();
    WriteFile(CropNumberPath(), CropNumberFile{2, 1, 1});
    // Field 2's area of -10 is refused and named by its field number.
    WriteFile(FieldCropsPath(), FieldCropsFile{{{1, 1, 10.0f, 0.5f}, {2, 1, -10.0f, 0.5f}}});
    EXPECT_EQ(PlanFieldSummary(set), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error: Crop field 2: its area and manure share in "
                                     "\\ManureVESK\\Result\\Inter\\ManureFieldCrops cannot be negative"});
    drive.messages().Clear();
    // Ten fields are beyond the 1 to 9 that the model runs.
    LayTestFarm(10);
    EXPECT_EQ(PlanFieldSummary(set), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error: The farm has 10 crop fields "
                                     "(\\ManureVESK\\Result\\Inter\\ManureCropNumber); the model runs 1 to 9"});
}

// ---- The whole site

TEST_F(SiteWriter, TheWholeSiteIsWrittenWithItsSoilStartedFromTheFirstYear) {
    // y2.txt opens with a 40 C first line before the rest of year 2's climate, so a soil started
    // from year 2 would show it.
    drive.Write("\\Weather\\y2.txt", "1 40 40 0\n" + TestClimateSource().substr(TestClimateSource().find("\n2 ") + 1));
    drive.Write(FieldSummaryPath(), "5\n");  // a stale count of an earlier site
    ASSERT_EQ(WriteSiteModelInputs(0, 0, "China", 1), 0);
    for (const char* file : {"site", "SPAN", "clim-1", "clim-2", "y1.txt-1.day", "y2.txt-2.yr", "soil-1",
                             "cropini-1", "FarmCrop_1\\crop-2", "FarmCrop_1\\cut-2", "TotalFeedLots_2",
                             "ManureField.txt"}) {
        EXPECT_TRUE(Exists(InputsFile(file))) << file;
    }
    // The stale count of 5 is replaced by the one-field farm's summary.
    EXPECT_EQ(drive.Read(FieldSummaryPath()), "1 10.000000\n");
    // Year 1's first day (15 C) and annual mean (15 C), not year 2's 40 C start.
    EXPECT_FLOAT_EQ(SiteInput.InitialSoilTemperature, 15.0f);
    EXPECT_FLOAT_EQ(SiteInput.AnnualMeanTemperature, 15.0f);
    EXPECT_EQ(Lines(drive.Read(InputsFile("soil-1"))).at(kTemperatureLine), "15.000000");
    EXPECT_TRUE(Shown(drive).empty());
}

// A refusal in a late step leaves every input file of the previous site.
TEST_F(SiteWriter, ARefusedSiteLeavesThePreviousInputsWhole) {
    drive.Write(InputsFile("site"), "previous\n");
    // Month 13 in field 1's first tillage file makes a late step refuse the site.
    WriteFile(EventFilePath(ManagementFolder(1), EventKind::kTillage, 1, 1), TillageFile{{{13, 1, 3}}});
    EXPECT_EQ(WriteSiteModelInputs(0, 0, "China", 1), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error: Crop field 1, cropping system 1, year 1, tillage: tillage 1: the date: "
                                     "the month 13 is outside 1 to 12 "
                                     "(\\ManureVESK\\Result\\Inter\\Management_1\\CropTill_1_1.txt)"});
    EXPECT_EQ(drive.Read(InputsFile("site")), "previous\n");
    // None of the files that the earlier steps produce is left in Inputs, and the site file keeps
    // its previous text.
    for (const char* file : {"SPAN", "clim-1", "y1.txt-1.day", "soil-1"}) EXPECT_FALSE(Exists(InputsFile(file)));
    // The converted fertilization event file is not left behind either.
    EXPECT_FALSE(Exists(ConvertedEventPath(ManagementFolder(1), EventKind::kFertilization, 1, 1)));
}

// A file that cannot be written fails the whole set: the previous inputs
// stay, and no temporary file is left beside them.
TEST_F(SiteWriter, AFileThatCannotBeWrittenLeavesThePreviousInputs) {
    drive.Write(InputsFile("site"), "previous\n");
    // A plain file named FarmCrop_1 takes the place of the folder that the crop files need.
    drive.Write(InputsFile("FarmCrop_1"), "a file where the field's folder belongs");
    EXPECT_EQ(WriteSiteModelInputs(0, 0, "China", 1), -1);
    // Exactly one message is shown: the failure to create the crop file.
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text,
              "Cannot create \\ManureVESK\\Result\\Inputs\\FarmCrop_1\\crop-1: Not a directory");
    EXPECT_EQ(drive.Read(InputsFile("site")), "previous\n");
    // The whole drive is walked to check that no file with a .part extension is left.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.root())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
    EXPECT_FALSE(Exists(InputsFile("clim-1")));
}

TEST_F(SiteWriter, TheSheetsDaymetFlagIsTheIntegerInItsFile) {
    // With no DaymetFlag file, the flag is 0.
    EXPECT_EQ(ReadDaymetFlag(), 0);
    drive.Write(InterFile("DaymetFlag"), "1\n");
    EXPECT_EQ(ReadDaymetFlag(), 1);
    // Text that is not an integer also gives 0.
    drive.Write(InterFile("DaymetFlag"), "yes\n");
    EXPECT_EQ(ReadDaymetFlag(), 0);
}

}  // namespace
