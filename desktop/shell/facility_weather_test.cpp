/*
 * Checks that WriteFacilityWeather converts a weather file as the site's year 1 would be
 * converted, while writing only the facility's files. SetUp converts a site file of the same name
 * from another folder and keeps its outputs. The tests compare those outputs afterwards and check
 * the starting soil temperature. A second test shows that a file too short to convert writes
 * nothing and leaves one message.
 */
#include "vesk/shell/facility_weather.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_drive.h"
#include "vesk/siteinput/climate_conversion.h"
#include "vesk/siteinput/engine_input_set.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_paths.h"

namespace {

using vesk::shell::testing::TestDrive;
namespace si = vesk::siteinput;

// A year of layout-1 weather (day, maximum, minimum, precipitation).
std::string Weather(double warmth) {
    // Layout-1 columns as the header names them, one line per day for 365 days.
    std::string text = "Day Tmax Tmin Prec\n";
    char line[64];
    for (int d = 1; d <= 365; ++d) {
        // Tmax runs from warmth+8 to warmth+18 and Tmin from warmth to warmth+4, so Tmax is always
        // above Tmin; rain falls every sixth day. At d=6 with warmth 10 the line is "6 24.00 11.00
        // 0.400".
        std::snprintf(line, sizeof line, "%d %.2f %.2f %.3f\n", d, warmth + 8.0 + (d % 11), warmth + (d % 5),
                      d % 6 == 0 ? 0.4 : 0.0);
        text += line;
    }
    return text;
}

void Write(const std::string& systemPath, const std::string& text) {
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(systemPath, "w");
    // ASSERT returns only from this helper; the caller goes on.
    ASSERT_TRUE(file) << systemPath;
    std::fwrite(text.data(), 1, text.size(), file.get());
}

class FacilityWeather : public ::testing::Test {
protected:
    void SetUp() override {
        // The record is global, so each test starts from a fresh one.
        si::SiteInput = si::SiteInputRecord();
        si::SiteInput.RainfallN = 0.5f;
        si::SiteInput.AirNH3 = 0.06f;
        si::SiteInput.AirCO2 = 380.0f;
        si::SiteInput.CO2IncreaseRate = 1.5f;
        si::SiteInput.WindHeight = 2.0f;
        si::SiteInput.InitialSoilTemperature = 7.25f;
        vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inputs");
        vesk::platform::MakeDirectories("\\Weather\\site");
        vesk::platform::MakeDirectories("\\Weather\\farm");
        // The site's year 1, converted from a file of the same name as the
        // facility's, in another folder, and of another climate.
        Write("\\Weather\\site\\weather.txt", Weather(10.0));
        Write("\\Weather\\farm\\weather.txt", Weather(-5.0));
        // Writes clim-1 and weather.txt-1.day/.yr, which are read back below as the site's files.
        ASSERT_EQ(si::ConvertClimateFile(1, "\\Weather\\site\\weather.txt", 47.6f, 1, si::kCheckMode, 0, "China"), 0);
        siteClim = TestDrive::Read(si::InputsFile("clim-1"));
        siteDaily = TestDrive::Read(si::InputsFile("weather.txt-1.day"));
        siteAnnual = TestDrive::Read(si::InputsFile("weather.txt-1.yr"));
        // Conversion takes the soil's starting temperature from the first day, so it is set back
        // to the value the tests expect to survive.
        si::SiteInput.InitialSoilTemperature = 7.25f;
    }
    // Reset so values set here do not reach other tests.
    void TearDown() override { si::SiteInput = si::SiteInputRecord(); }

    TestDrive drive;
    std::string siteClim, siteDaily, siteAnnual;
};

// The facility's weather is converted as the site's year 1 would be, into
// files of its own: clim-1, the files it names and the site's starting soil
// temperature stay as the user left them.
TEST_F(FacilityWeather, TheFacilityWeatherIsConvertedApartAndTheSiteClimateStays) {
    ASSERT_FALSE(siteClim.empty());
    si::EngineInputSet asSiteYear;
    // Planned only, never written, to give the expected contents of the facility's files.
    ASSERT_EQ(si::PlanClimateFile(asSiteYear, 1, "\\Weather\\farm\\weather.txt", 45.0f, 1, si::kCheckMode, 0,
                                  "r_Country"),
              0);
    // Planning changes the starting soil temperature as conversion does; restore it before the
    // call under test.
    si::SiteInput.InitialSoilTemperature = 7.25f;

    ASSERT_EQ(vesk::shell::WriteFacilityWeather("\\Weather\\farm\\weather.txt", 45.0f), 0);
    // The site's files keep the contents they had after SetUp.
    EXPECT_EQ(TestDrive::Read(si::InputsFile("clim-1")), siteClim);
    EXPECT_EQ(TestDrive::Read(si::InputsFile("weather.txt-1.day")), siteDaily);
    EXPECT_EQ(TestDrive::Read(si::InputsFile("weather.txt-1.yr")), siteAnnual);
    EXPECT_FLOAT_EQ(si::SiteInput.InitialSoilTemperature, 7.25f);

    const std::string* daily = asSiteYear.Planned(si::InputsFile("weather.txt-1.day"));
    const std::string* annual = asSiteYear.Planned(si::InputsFile("weather.txt-1.yr"));
    ASSERT_TRUE(daily && annual);
    // The farm weather is 15 degrees colder, so its planned daily file differs from the site's.
    EXPECT_NE(*daily, siteDaily);
    EXPECT_EQ(TestDrive::Read(vesk::shell::FacilityWeatherPath()), *daily);
    // The facility's files hold exactly what was planned for the farm file as site year 1.
    EXPECT_EQ(TestDrive::Read(si::InputsFile("FacilityClim.yr")), *annual);
    EXPECT_TRUE(drive.Messages().empty());
}

TEST_F(FacilityWeather, RefusedWeatherWritesNothing) {
    // Only two days of weather, so conversion refuses it.
    Write("\\Weather\\farm\\short.txt", "Day Tmax Tmin Prec\n1 5 1 0\n2 5 1 0\n");
    EXPECT_EQ(vesk::shell::WriteFacilityWeather("\\Weather\\farm\\short.txt", 45.0f), -1);
    EXPECT_FALSE(vesk::platform::FileExists(vesk::shell::FacilityWeatherPath()));
    EXPECT_FALSE(vesk::platform::FileExists(si::InputsFile("FacilityClim.yr")));
    EXPECT_EQ(TestDrive::Read(si::InputsFile("clim-1")), siteClim);
    // The refusal's one message says where the file ends.
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_NE(drive.Messages()[0].find("ends at day 3"), std::string::npos) << drive.Messages()[0];
}

}  // namespace
