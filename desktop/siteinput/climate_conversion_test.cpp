#include "vesk/siteinput/climate_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/string_list.h"

namespace {

using namespace vesk::siteinput;
using vesk::testing::Lines;
using vesk::testing::TestDrive;

// One day of a generated source.
struct Day {
    float max = 20.0f;
    float min = 10.0f;
    float precipitation = 0.5f;  // cm (mm in layout 4)
    float wind = 3.0f;
    float radiation = 15.0f;
    float humidity = 70.0f;
};
using Weather = std::function<Day(int day)>;
Day Constant(int) { return Day{}; }

// A source of `days` records in `layout`, after `header` (a line of its own
// when it is not empty).
std::string Source(int layout, const Weather& weather = Constant, int days = 365, const std::string& header = "") {
    std::string text = header.empty() ? "" : header + "\n";
    for (int n = 1; n <= days; ++n) {
        const Day d = weather(n);
        const float mean = (d.max + d.min) / 2;
        switch (layout) {
            case 0: AppendText(text, "%d %g %g\n", n, mean, d.precipitation); break;
            case 1: AppendText(text, "%d %g %g %g\n", n, d.max, d.min, d.precipitation); break;
            case 2: AppendText(text, "%d %g %g %g %g\n", n, d.max, d.min, d.precipitation, d.radiation); break;
            case 3: AppendText(text, "%d %g %g %g %g\n", n, d.max, d.min, d.precipitation, d.wind); break;
            case 4: AppendText(text, "STATION 2012 1 %d %g %g %g 0 %g\n", n, mean, d.max, d.min, d.precipitation); break;
            case 5:
                AppendText(text, "%d %g %g %g %g %g %g\n", n, d.max, d.min, d.precipitation, d.wind, d.radiation,
                           d.humidity);
                break;
            case 6: AppendText(text, "%d %g %g %g %g %g\n", n, d.max, d.min, d.precipitation, d.wind, d.humidity); break;
            default: AppendText(text, "%d %g %g %g %g\n", n, d.max, d.min, d.precipitation, d.humidity); break;
        }
    }
    return text;
}

std::vector<double> Numbers(const std::string& line) {
    std::vector<double> out;
    const char* p = line.c_str();
    char* end = nullptr;
    for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
        out.push_back(v);
        p = end;
    }
    return out;
}

// The daily line of day n of a written daily file.
std::vector<double> DayLine(TestDrive& drive, const std::string& name, int n) {
    const std::vector<std::string> lines = Lines(drive.Read(InputsFile(name)));
    EXPECT_EQ(lines.size(), 365u) << name;
    return lines.size() >= static_cast<std::size_t>(n) ? Numbers(lines[static_cast<std::size_t>(n - 1)])
                                                       : std::vector<double>{};
}

// Day length of the system's own formula, which the conversion writes.
float DayLength(int day, float latitude) {
    float length = 0;
    DayLengthAndRadiation(day, latitude, length);
    return length;
}

// Extraterrestrial radiation (MJ/m2/day) worked by hand, with
// dr = 1 + 0.033 cos(2 pi J / 365), declination d = 0.409 sin(2 pi J / 365 - 1.39),
// sunset angle ws = arccos(-tan(lat) tan(d)) and
// Ra = 1440 / pi x 0.0820 x dr x (ws sin(lat) sin(d) + cos(lat) cos(d) sin(ws)).
constexpr double kRaDay100At30 = 36.0964;  // dr 0.99505, d 0.13308, ws 1.64817
constexpr double kRaDay1At30 = 19.9859;    // dr 1.03300, d -0.40101, ws 1.32350
// A measured surface radiation of 15 MJ/m2/day as the engine's column:
// 15 / (0.25 + 0.5 x 0.58).
constexpr double kMeasured15AsRa = 27.7778;

class ClimateConversion : public ::testing::Test {
protected:
    void SetUp() override {
        SiteInput = SiteInputRecord();
        SiteInput.SimulatedYears = 1;
        SiteInput.Latitude = 30.0f;
        SiteInput.RainfallN = 0.5f;
        SiteInput.AirNH3 = 0.06f;
        SiteInput.AirCO2 = 380.0f;
        SiteInput.CO2IncreaseRate = 1.5f;
        ClimateFileList.RemoveAll();
    }
    void TearDown() override {
        SiteInput = SiteInputRecord();
        ClimateFileList.RemoveAll();
    }

    // Lays the sources and names them in the list, one a year.
    void UseSources(int layout, const std::vector<std::string>& texts) {
        SiteInput.ClimateDataType = layout;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const std::string path = FormatText("\\Weather\\w%zu.txt", k + 1);
            drive.Write(path, texts[k]);
            ClimateFileList.InsertAt(ClimateFileList.count + 1, path);
        }
    }
    int Write() { return WriteClimateInputs(1, 0, 0, "China"); }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& m : drive.messages().Messages()) out.push_back(m.caption + " " + m.text);
        return out;
    }
    bool Exists(const std::string& name) { return vesk::platform::FileExists(InputsFile(name)); }

    TestDrive drive;
};

TEST_F(ClimateConversion, EachLayoutIsCompletedWithWhatItLacks) {
    struct Case {
        int layout;
        double radiation;  // the engine's column: Ra of the day, or the measured 15 over the engine's share
        float wind;
        float humidity;
    };
    // Without a humidity column: 100 e0(min) / e0(mean), the air saturated
    // at the minimum temperature; 100 e0(10) / e0(15) = 72.01 and, for
    // layout 0's spread of 5.3 around 15, 100 e0(9.7) / e0(15) = 70.57.
    const float dewAtMin = 72.01f;
    const Case cases[] = {{0, kRaDay100At30, 2.0f, 70.57f},     {1, kRaDay100At30, 2.0f, dewAtMin},
                          {2, kMeasured15AsRa, 2.0f, dewAtMin}, {3, kRaDay100At30, 3.0f, dewAtMin},
                          {4, kRaDay100At30, 2.0f, dewAtMin},   {5, kMeasured15AsRa, 3.0f, 70.0f},
                          {6, kRaDay100At30, 3.0f, 70.0f},      {7, kRaDay100At30, 2.0f, 70.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout));
        SetUp();
        drive.Write("\\Weather\\w.txt", Source(c.layout, Constant, 365, c.layout == 4 ? "station header" : ""));
        ASSERT_EQ(ConvertClimateFile(1, "\\Weather\\w.txt", 30.0f, c.layout, "Check", 0, "China"), 0);
        const std::vector<double> d = DayLine(drive, "w.txt-1.day", 100);
        ASSERT_EQ(d.size(), 9u);
        // Layout 4 gives precipitation in mm.
        const double precipitation = c.layout == 4 ? 0.05 : 0.5;
        EXPECT_EQ(d[0], 100);
        EXPECT_NEAR(d[1], 15.0, 0.005);
        EXPECT_NEAR(d[2], c.layout == 0 ? 20.3 : 20.0, 0.005);
        EXPECT_NEAR(d[3], c.layout == 0 ? 9.7 : 10.0, 0.005);
        EXPECT_NEAR(d[4], precipitation, 0.005);
        EXPECT_NEAR(d[5], c.radiation, 0.005);
        EXPECT_NEAR(d[6], DayLength(100, 30.0f), 0.005);
        EXPECT_NEAR(d[7], c.wind, 0.005);
        EXPECT_NEAR(d[8], c.humidity, 0.005);
    }
}

TEST_F(ClimateConversion, WindMeasuredAboveTwoMetresIsBroughtToTwoMetres) {
    // FAO-56 eq. 47: 3 m/s at 10 m is 3 x 4.87 / ln(67.8 x 10 - 5.42) =
    // 2.244 m/s at 2 m. A layout without wind keeps the 2 m/s default; at
    // the default height of 2 m the column is copied as it stands.
    struct Case {
        int layout;
        float height;
        float wind;
    };
    const Case cases[] = {{3, 10.0f, 2.24f}, {6, 10.0f, 2.24f}, {5, 10.0f, 2.24f},
                          {1, 10.0f, 2.0f},  {3, 2.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " at " + std::to_string(c.height) + " m");
        SetUp();
        SiteInput.WindHeight = c.height;
        drive.Write("\\Weather\\w.txt", Source(c.layout));
        ASSERT_EQ(ConvertClimateFile(1, "\\Weather\\w.txt", 30.0f, c.layout, "Check", 0, "China"), 0);
        EXPECT_NEAR(DayLine(drive, "w.txt-1.day", 100)[7], c.wind, 0.005);
    }
    EXPECT_NEAR(WindAtTwoMetres(1.0f, 10.0f), 0.748f, 0.0005f);
    EXPECT_EQ(WindAtTwoMetres(3.7f, 2.0f), 3.7f);

    // A height the profile cannot take is refused before anything is written.
    int k = 0;
    for (const float height : {0.2f, 0.0f, -10.0f, 500.0f, std::nanf("")}) {
        SetUp();
        drive.messages().Clear();
        SiteInput.WindHeight = height;
        const std::string source = FormatText("\\Weather\\h%d.txt", ++k);
        drive.Write(source, Source(3));
        EXPECT_EQ(ConvertClimateFile(1, source, 30.0f, 3, "Check", 0, "China"), -1) << height;
        ASSERT_EQ(Messages().size(), 1u) << height;
        EXPECT_NE(Messages()[0].find("wind"), std::string::npos) << Messages()[0];
        EXPECT_FALSE(Exists(FormatText("h%d.txt-1.day", k)));
    }
}

TEST_F(ClimateConversion, TheDailyAndAnnualFilesHaveTheirExactLayout) {
    UseSources(0, {Source(0, [](int n) {
                       Day d;
                       d.max = d.min = n <= 31 ? 0.0f : 10.0f;  // means: January 0, then 10
                       d.precipitation = n == 1 ? 0.0f : 1.0f;
                       return d;
                   })});
    ASSERT_EQ(Write(), 0);
    EXPECT_EQ(drive.Read(InputsFile("clim-1")), "w1.txt-1.day\nw1.txt-1.yr\n");
    EXPECT_EQ(Lines(drive.Read(InputsFile("w1.txt-1.day")))[0],
              FormatText("%3d %5.2f  %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f", 1, 0.0, 5.3, -5.3, 0.0, kRaDay1At30,
                         static_cast<double>(DayLength(1, 30.0f)), 2.0, 67.40));  // 100 e0(-5.3) / e0(0)
    // Monthly means, then the annual mean (334 days of 10), precipitation
    // (364 days of 1 cm), rain N, NH3, CO2, its increase and the layout.
    EXPECT_EQ(drive.Read(InputsFile("w1.txt-1.yr")),
              "0.00\t10.00\t10.00\t10.00\t10.00\t10.00\t10.00\t10.00\t10.00\t10.00\t10.00\t10.00\t\n"
              "9.15\n364.00\n0.500\n0.06\n380.00\n1.50\n0\n");
    EXPECT_FLOAT_EQ(SiteInput.InitialSoilTemperature, 0.0f);
}

TEST_F(ClimateConversion, TheHeaderRuleTakesNoHeaderAOneWordHeaderAndAHeaderLine) {
    const std::string noHeader = Source(1);
    const std::string oneWord = "Seattle\n" + Source(1);
    const std::string headerLine = "day tmax tmin rain\n" + Source(1);
    const std::string numberedHeader = "Station 2012 of the service\n" + Source(1);
    for (const std::string& text : {noHeader, oneWord, headerLine, numberedHeader}) {
        SCOPED_TRACE(text.substr(0, 20));
        drive.Write("\\Weather\\w.txt", text);
        ASSERT_EQ(ConvertClimateFile(1, "\\Weather\\w.txt", 30.0f, 1, "Check", 0, "China"), 0);
        EXPECT_EQ(DayLine(drive, "w.txt-1.day", 1).at(0), 1);
        EXPECT_EQ(DayLine(drive, "w.txt-1.day", 365).at(0), 365);
    }
    EXPECT_TRUE(Messages().empty());
}

// The day length's formula takes a southern site's day half a year on; the
// radiation is the southern sky's own, whose summer falls when the sun is
// nearest (day 1 at 30 S: 43.79, where day 184 at 30 N has 40.98).
TEST_F(ClimateConversion, SouthOfTheEquatorTheDayLengthIsShiftedByHalfAYear) {
    drive.Write("\\Weather\\w.txt", Source(1));
    ASSERT_EQ(ConvertClimateFile(1, "\\Weather\\w.txt", -30.0f, 1, "Check", 0, "China"), 0);
    const std::vector<double> day1 = DayLine(drive, "w.txt-1.day", 1);
    const std::vector<double> day200 = DayLine(drive, "w.txt-1.day", 200);
    ASSERT_EQ(day1.size(), 9u);
    ASSERT_EQ(day200.size(), 9u);
    EXPECT_NEAR(day1[6], DayLength(184, 30.0f), 0.005);
    EXPECT_NEAR(day200[6], DayLength(18, 30.0f), 0.005);
    EXPECT_NEAR(day1[5], 43.7924, 0.005);    // dr 1.03300, d -0.40101, ws 1.81810
    EXPECT_NEAR(day200[5], 20.0508, 0.005);  // dr 0.96849, d 0.36239, ws 1.35011
}

// The radiation of a day without a measured one is its extraterrestrial
// radiation, the same on a dry and a rainy day; a measured one is divided by
// the share the engine takes to reach the ground, 0.54.
TEST_F(ClimateConversion, TheRadiationColumnHoldsWhatTheEngineTakesItToBe) {
    const struct {
        const char* what;
        int day;
        float latitude;
        double ra;
    } days[] = {
        {"20 S, 3 September (FAO-56 example 8: 32.2)", 246, -20.0f, 32.1940},  // dr 0.98483, d 0.11966, ws 1.52702
        {"equator, spring equinox", 80, 0.0f, 37.8242},                        // ws pi / 2
        {"Seattle, 1 January (the example drive: 9.17)", 1, 47.61f, 9.1659},
        {"80 N, midsummer: the sun does not set", 172, 80.0f, 44.7448},        // ws pi
        {"80 N, midwinter: the sun does not rise", 355, 80.0f, 0.0},
        {"the pole in spring", 100, 90.0f, 15.5905},
    };
    for (const auto& c : days) EXPECT_NEAR(ExtraterrestrialRadiation(c.day, c.latitude), c.ra, 5e-4) << c.what;

    drive.Write("\\Weather\\w.txt", Source(1, [](int n) {
                    Day d;
                    d.precipitation = n == 1 ? 0.0f : 10.0f;
                    return d;
                }));
    ASSERT_EQ(ConvertClimateFile(1, "\\Weather\\w.txt", 30.0f, 1, "Check", 0, "China"), 0);
    EXPECT_NEAR(DayLine(drive, "w.txt-1.day", 1).at(5), kRaDay1At30, 0.005);
    EXPECT_NEAR(DayLine(drive, "w.txt-1.day", 2).at(5), 20.0382, 0.005);  // 10 cm of rain

    // Measured: 0 stays 0, 5.4 (the surface radiation of Ra 10) gives 10.
    drive.Write("\\Weather\\w.txt", Source(5, [](int n) {
                    Day d;
                    d.radiation = n == 1 ? 0.0f : 5.4f;
                    return d;
                }));
    ASSERT_EQ(ConvertClimateFile(1, "\\Weather\\w.txt", 30.0f, 5, "Check", 0, "China"), 0);
    EXPECT_NEAR(DayLine(drive, "w.txt-1.day", 1).at(5), 0.0, 1e-9);
    EXPECT_NEAR(DayLine(drive, "w.txt-1.day", 2).at(5), 10.0, 1e-9);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ClimateConversion, OneFileServesEveryYearWhenTheModeSaysSo) {
    SiteInput.SimulatedYears = 3;
    SiteInput.ClimateFileMode = 1;
    UseSources(1, {Source(1)});
    ASSERT_EQ(Write(), 0);
    for (int year = 1; year <= 3; ++year) {
        const std::string day = FormatText("w1.txt-%d.day", year);
        EXPECT_EQ(drive.Read(InputsFile(FormatText("clim-%d", year))), day + "\n" + FormatText("w1.txt-%d.yr\n", year));
        EXPECT_TRUE(Exists(day));
    }
}

TEST_F(ClimateConversion, ALeapYearSourceGivesItsFirst365Days) {
    UseSources(1, {Source(1, Constant, 366)});
    ASSERT_EQ(Write(), 0);
    EXPECT_EQ(Lines(drive.Read(InputsFile("w1.txt-1.day"))).size(), 365u);
}

TEST_F(ClimateConversion, NamesAreOneWordAndASourceMayLackItsTxt) {
    drive.Write("\\Weather\\my weather 2012.txt", Source(1));
    ClimateFileList.InsertAt(1, "C:\\Weather/my weather 2012");
    SiteInput.ClimateDataType = 1;
    ASSERT_EQ(Write(), 0);
    EXPECT_EQ(drive.Read(InputsFile("clim-1")), "my_weather_2012-1.day\nmy_weather_2012-1.yr\n");
    EXPECT_TRUE(Exists("my_weather_2012-1.day"));
}

// A refused source stops the conversion before anything is written: no
// name file, no daily file cut short, no annual file of an earlier year.
TEST_F(ClimateConversion, ABadRecordStopsTheConversionAndLeavesNoFile) {
    struct Case {
        const char* what;
        Weather weather;
        int days;
        const char* message;
        int layout = 1;
    };
    const Case cases[] = {
        {"negative rain", [](int n) { Day d; if (n == 5) d.precipitation = -1; return d; }, 365,
         "Climate Data Error: Rainfall in 5th line of <\\ManureVESK\\Result\\Inputs\\w2.txt-2.day>: -1 cm on day 5 of "},
        {"mean too hot", [](int n) { Day d; if (n == 7) d.max = d.min = 75; return d; }, 365,
         "Climate Data Error: Temperature in 7th line of <\\ManureVESK\\Result\\Inputs\\w2.txt-2.day>"},
        {"extreme minimum", [](int n) { Day d; if (n == 8) { d.max = 99; d.min = -101; } return d; }, 365,
         "Climate Data Error: Temperature in 8th line of <\\ManureVESK\\Result\\Inputs\\w2.txt-2.day>"},
        {"rain beyond the model's 1000 cm", [](int n) { Day d; if (n == 6) d.precipitation = 1000.5f; return d; }, 365,
         "Climate Data Error: Rainfall in 6th line of <\\ManureVESK\\Result\\Inputs\\w2.txt-2.day>"},
        {"cut short", Constant, 200, "Climate Data Error: Climate file \\Weather\\w2.txt ends at day 201"},
        {"negative radiation, layout 2", [](int n) { Day d; if (n == 9) d.radiation = -0.5f; return d; }, 365,
         "Climate Data Error: Radiation in 9th line of <\\ManureVESK\\Result\\Inputs\\w2.txt-2.day>", 2},
        {"negative radiation, layout 5", [](int n) { Day d; if (n == 365) d.radiation = -3; return d; }, 365,
         "Climate Data Error: Radiation in 365th line of <\\ManureVESK\\Result\\Inputs\\w2.txt-2.day>", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        drive.messages().Clear();
        SiteInput.SimulatedYears = 2;
        UseSources(c.layout, {Source(c.layout), Source(c.layout, c.weather, c.days)});
        EXPECT_EQ(Write(), -1);
        // The message names the line, then the value, the day and the source.
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].rfind(c.message, 0), 0u) << Messages()[0];
        EXPECT_NE(Messages()[0].find("\\Weather\\w2.txt"), std::string::npos) << Messages()[0];
        for (const char* name : {"clim-1", "clim-2", "w1.txt-1.day", "w1.txt-1.yr", "w2.txt-2.day", "w2.txt-2.yr"}) {
            EXPECT_FALSE(Exists(name)) << name;
        }
    }
}

// The annual file carries the site's atmosphere, which the model refuses
// where rain or air would bring negative N or the CO2 leaves the crops'
// growth factor at 0 or below; a negative CO2 increase reads the yearly CO2
// from a table instead, but the engine still holds the base CO2 to its
// range.
TEST_F(ClimateConversion, AnAtmosphereTheModelCannotTakeIsRefusedBeforeAnyFile) {
    struct Case {
        float SiteInputRecord::*field;
        float value;
        const char* message;  // "" when the site is written
    };
    const Case cases[] = {
        {&SiteInputRecord::RainfallN, -0.1f, "Input Error: Site: the climate value RainfallN -0.1 cannot be negative"},
        {&SiteInputRecord::AirNH3, -1.0f, "Input Error: Site: the climate value AirNH3 -1 cannot be negative"},
        {&SiteInputRecord::AirCO2, 0.0f, "Input Error: Site: the air CO2 concentration (ppm) 0 is outside 30 to 2000"},
        // Below 28.7 ppm the crops' CO2 factor is 0 or negative.
        {&SiteInputRecord::AirCO2, 20.0f, "Input Error: Site: the air CO2 concentration (ppm) 20 is outside 30 to 2000"},
        {&SiteInputRecord::CO2IncreaseRate, NAN,
         "Input Error: Site: the climate value CO2IncreaseRate is not a number"},
        {&SiteInputRecord::RainfallN, 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TearDown();
        SetUp();
        drive.messages().Clear();
        UseSources(1, {Source(1)});
        SiteInput.*c.field = c.value;
        EXPECT_EQ(Write(), *c.message == '\0' ? 0 : -1);
        EXPECT_EQ(Messages(), *c.message == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(Exists("clim-1"), *c.message == '\0');
    }
    // With the CO2 of each year from the table, the base value is read and
    // checked all the same.
    for (const auto& [co2, written] : {std::pair{0.0f, false}, std::pair{5.0f, false}, std::pair{350.0f, true}}) {
        SCOPED_TRACE(co2);
        TearDown();
        SetUp();
        drive.messages().Clear();
        UseSources(1, {Source(1)});
        std::remove(vesk::platform::ResolvePath(InputsFile("clim-1")).c_str());
        SiteInput.AirCO2 = co2;
        SiteInput.CO2IncreaseRate = -99.9f;
        EXPECT_EQ(Write(), written ? 0 : -1);
        EXPECT_EQ(Exists("clim-1"), written);
        if (!written) {
            EXPECT_EQ(Messages(), std::vector<std::string>{FormatText(
                                      "Input Error: Site: the air CO2 concentration (ppm) %g is outside 30 to 2000",
                                      static_cast<double>(co2))});
        }
    }
}

TEST_F(ClimateConversion, AWindSpeedBeyondTheEnginesRangeIsRefused) {
    drive.Write("\\Weather\\w.txt", Source(3, [](int n) { Day d; if (n == 3) d.wind = -2; return d; }));
    EXPECT_EQ(ConvertClimateFile(1, "\\Weather\\w.txt", 30.0f, 3, "Check", 0, "China"), -1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Climate Data Error: Wind speed in 3th line of "
                                                   "<\\ManureVESK\\Result\\Inputs\\w.txt-1.day>: -2 m/s on day 3 "
                                                   "of \\Weather\\w.txt"});
}

TEST_F(ClimateConversion, WithoutTheCheckModeValuesPassUnchecked) {
    drive.Write("\\Weather\\w.txt", Source(1, [](int n) { Day d; if (n == 5) d.precipitation = -1; return d; }));
    EXPECT_EQ(ConvertClimateFile(1, "\\Weather\\w.txt", 30.0f, 1, "NoCheck", 0, "China"), 0);
    EXPECT_NEAR(DayLine(drive, "w.txt-1.day", 5).at(4), -1.0, 1e-9);
}

TEST_F(ClimateConversion, ARecordOutOfStepOrNotANumberEndsTheProcess) {
    std::string skipped;  // day 4 left out
    for (const std::string& line : Lines(Source(1))) {
        if (line.rfind("4 ", 0) != 0) skipped += line + "\n";
    }
    std::string garbled = Source(1);
    garbled.replace(garbled.find("\n10 20") + 4, 2, "2x");
    const std::pair<std::string, std::string> cases[] = {
        {skipped, "Error at day 4 in climate data file \\Weather\\w.txt"},
        {garbled, "Error at day 10 in climate data file \\Weather\\w.txt: the maximum temperature \"2x\" is not a "
                  "number"}};
    for (const auto& [text, message] : cases) {
        drive.messages().Clear();
        drive.Write("\\Weather\\w.txt", text);
        EXPECT_THROW(ConvertClimateFile(1, "\\Weather\\w.txt", 30.0f, 1, "Check", 0, "China"),
                     vesk::platform::ExitRequested);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(drive.messages().Messages()[0].text, message);
        EXPECT_FALSE(Exists("clim-1"));
    }
}

TEST_F(ClimateConversion, TooFewFilesAreRefusedAndAMissingOneEndsTheProcess) {
    SiteInput.SimulatedYears = 2;
    UseSources(1, {Source(1)});
    EXPECT_EQ(Write(), -1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Input Error: No enough Climate data files! Please re-input."});

    // One file for every year, but none named.
    SiteInput.ClimateFileMode = 1;
    ClimateFileList.RemoveAll();
    drive.messages().Clear();
    EXPECT_EQ(Write(), -1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Input Error: No enough Climate data files! Please re-input."});

    SiteInput.ClimateFileMode = 0;
    UseSources(1, {Source(1)});
    ClimateFileList.InsertAt(2, "\\Weather\\missing.txt");
    EXPECT_THROW(Write(), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text, "Cannot open \\Weather\\missing.txt");
}

TEST_F(ClimateConversion, DaymetFilesComeFromTheWorkingFolderInLayout3) {
    SiteInput.SimulatedYears = 2;
    SiteInput.ClimateDataType = 1;
    drive.Write(InterFile("SiteLocation.txt"), "47.6 -122.3 1 2012\n");
    drive.Write(InterFile("daymet2012"), Source(3));
    drive.Write(InterFile("daymet2013"), "year day tmax tmin prcp wind\n" + Source(3));
    ASSERT_EQ(WriteClimateInputs(1, 1, 0, "China"), 0);
    EXPECT_EQ(SiteInput.ClimateDataType, 3);
    EXPECT_EQ(drive.Read(InputsFile("clim-2")), "daymet2013-2.day\ndaymet2013-2.yr\n");
    EXPECT_NEAR(DayLine(drive, "daymet2013-2.day", 1).at(7), 3.0, 1e-9);

    vesk::platform::RemoveFile(InterFile("SiteLocation.txt"));
    EXPECT_THROW(WriteClimateInputs(1, 1, 0, "China"), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text,
              "Can not open file \\ManureVESK\\Result\\Inter\\SiteLocation.txt");
}

// Year 1 from the library's year before the prediction year; later years
// three times, from the dry, middle and wet scenarios, whose days up to the
// last observed day are the observed weather.
TEST_F(ClimateConversion, ADroughtPredictionConvertsTheLibraryYearAndThreeScenarios) {
    SiteInput.SimulatedYears = 2;
    SiteInput.ClimateDataType = 1;
    drive.Write(InterFile("YieldPrediction"), "1 2 2015 100 Harbin 0 0\n");
    const std::string library = "\\ManureVESK\\Database\\China\\Harbin\\Lib_clim\\Harbin_2014";
    const std::string scenarios = "\\ManureVESK\\Database\\DroughtPrediction\\China\\Harbin\\Harbin_";
    auto withMax = [](float max) {
        return [max](int) {
            Day d;
            d.max = max;
            return d;
        };
    };
    drive.Write(library, Source(1, withMax(11)));
    drive.Write(scenarios + "dry", Source(1, withMax(21)));
    drive.Write(scenarios + "mid", Source(1, withMax(22)));
    drive.Write(scenarios + "wet", Source(1, withMax(23)));
    drive.Write(scenarios + "2015", "observed\n" + Source(1, withMax(30), 100));
    ASSERT_EQ(WriteClimateInputs(1, 0, 10, "China"), 0);

    EXPECT_EQ(drive.Read(InputsFile("clim-1")), "Harbin-1.day\nHarbin-1.yr\n");
    EXPECT_EQ(drive.Read(InputsFile("clim-2")),
              "Harbin-2-dry.day Harbin-2-mid.day Harbin-2-wet.day\nHarbin-2-dry.yr Harbin-2-mid.yr Harbin-2-wet.yr\n");
    EXPECT_NEAR(DayLine(drive, "Harbin-1.day", 50).at(2), 11.0, 1e-9);
    const std::pair<const char*, double> kinds[] = {{"dry", 21}, {"mid", 22}, {"wet", 23}};
    for (const auto& [kind, max] : kinds) {
        const std::string name = FormatText("Harbin-2-%s.day", kind);
        EXPECT_NEAR(DayLine(drive, name, 100).at(2), 30.0, 1e-9) << kind;
        EXPECT_NEAR(DayLine(drive, name, 101).at(2), max, 1e-9) << kind;
    }
}

TEST_F(ClimateConversion, TheClimateHeaderGivesTheFirstDayAndTheAnnualMean) {
    UseSources(1, {Source(1, [](int n) {
                       Day d;
                       d.max = d.min = n == 1 ? 4.0f : 12.0f;
                       return d;
                   })});
    ASSERT_EQ(Write(), 0);
    SiteInput.InitialSoilTemperature = 0;
    ASSERT_EQ(ReadClimateHeader(1), 0);
    EXPECT_FLOAT_EQ(SiteInput.InitialSoilTemperature, 4.0f);
    EXPECT_NEAR(SiteInput.AnnualMeanTemperature, (4.0 + 364 * 12.0) / 365, 0.005);
    EXPECT_EQ(ReadClimateHeader(2), -1);
}

}  // namespace
