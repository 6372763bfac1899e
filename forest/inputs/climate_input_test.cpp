/*
 * Checks the climate inputs at three levels: ComputeDailyRadiation against printed values,
 * ConvertClimateYear for each user layout, and ClimateInputDialog driven through its controls.
 * Each test builds an InputsDrive, writes user files made by UserFile onto it, fills fields with
 * Type and presses buttons with Click, then reads what landed under \DATA\INPUTS or the last
 * message shown. The dialog tests fix the order a user follows: fields first, then files added one
 * per click, then OK; what OK refuses must leave every earlier file as it was.
 */
#include "climate_input.h"

#include <gtest/gtest.h>

#include "input_set.h"
#include "input_support.h"
#include "inputs_test_support.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {
namespace {

using namespace testing;

// Builds a user climate file: one header line, then one row per day, numbered from 1, followed by
// `row`. For example, UserFile(2, 0, "10 5 0.1") gives "header\n1 10 5 0.1\n2 10 5 0.1\n"; `row`
// must already hold the columns of the layout being tested.
std::string UserFile(int days, int format, const std::string& row) {
    std::string text = "header\n";
    for (int d = 1; d <= days; ++d) {
        text += std::to_string(d) + " " + row + "\n";
    }
    (void)format;
    return text;
}

// Day 172 lies near the northern solstice and day 355 near the southern one, so latitudes 80 and
// -90 show polar night (0.00) and midnight sun (24.00). A null radiation means only the day length
// is checked for that case.
TEST(ClimateRadiation, DaysAndLatitudesGiveTheRadiationAndDayLengthOfTheAstronomy) {
    struct Case {
        int day;
        float latitude;
        const char* radiation;
        const char* length;
    } cases[] = {
        {172, 40.0f, "771.95", " 14.84"},
        {355, 80.0f, "  0.00", "  0.00"},
        {172, 80.0f, nullptr, " 24.00"},
        // A pole keeps its side: the southern summer has the sun.
        {355, -90.0f, nullptr, " 24.00"},
        {172, -90.0f, "  0.00", "  0.00"},
        {172, 89.99995f, nullptr, " 24.00"},
    };
    for (const Case& c : cases) {
        float length = 0;
        const float radiation = ComputeDailyRadiation(c.day, c.latitude, length);
        if (c.radiation != nullptr) {
            // Compares the text printed with %6.2f, so float differences below the second decimal
            // do not fail the test.
            EXPECT_EQ(Text("%6.2f", radiation), c.radiation) << c.day << " " << c.latitude;
        }
        EXPECT_EQ(Text("%6.2f", length), c.length) << c.day << " " << c.latitude;
    }
}

// One 365-row file per layout; the first converted line must match. Layout 2 ("10.0 0.5") has no
// max or min, and the expected line shows 13.00 and 7.00 around the mean 10.00. Layout 0 swaps the
// max of 2 and the min of 8 but keeps the mean of 5. Layout 1 turns 10 MJ/m2 into 10e6 / (length *
// 3600) W/m2.
TEST(ClimateConversion, EachLayoutGivesTheDayLineOfTheModel) {
    InputsDrive drive;
    float length = 0;
    // Radiation and day length for day 1 at latitude 40 come from the same function, so the
    // expected lines need no fixed figures for the last two columns.
    const float radiation = ComputeDailyRadiation(1, 40.0f, length);
    struct Case {
        int format;
        const char* row;
        std::string first;
    } cases[] = {
        {2, "10.0 0.5", Text("   1  13.00   7.00  10.00   0.50 %6.2f %6.2f\n", radiation, length)},
        // A maximum below the minimum is exchanged; the mean stays.
        {0, "2.0 8.0 0.1", Text("   1   8.00   2.00   5.00   0.10 %6.2f %6.2f\n", radiation, length)},
        // The user's daily amount (MJ/m2) over the hours of daylight, in W/m2.
        {1, "8.0 2.0 0.0 10.0",
         Text("   1   8.00   2.00   5.00   0.00 %6.2f %6.2f\n", 10.0e6 / (length * 3600.0), length)},
    };
    for (const Case& c : cases) {
        drive.Write("\\user.txt", UserFile(365, c.format, c.row));
        const ConvertedClimateYear year = ConvertClimateYear("\\user.txt", c.format, 40.0f, 0.5f, 350.0f);
        // Every converted year has exactly 365 day lines.
        EXPECT_EQ(SplitLines(year.day).size(), 365u);
        EXPECT_EQ(year.day.substr(0, year.day.find('\n') + 1), c.first) << c.format;
    }
    // With 366 rows, the annual rainfall is still 182.50, which is 365 days of 0.5, so a 366th row
    // adds nothing. The 0.50 and 350.00 lines carry rainN and co2 as passed.
    drive.Write("\\user.txt", UserFile(366, 2, "10.0 0.5"));
    EXPECT_EQ(ConvertClimateYear("\\user.txt", 2, 40.0f, 0.5f, 350.0f).annual,
              "10.00\n182.50\n0.50\n 0.060\n350.00\n");
}

// A 364-row file fails on day 365. Without a refusal string the conversion ends the program, seen
// here as platform::ExitRequested.
TEST(ClimateDialog, ABadUserFileStopsWithItsDayAndLeavesTheOldFilesWhole) {
    InputsDrive drive;
    drive.Write("\\DATA\\INPUTS\\clim_1.day", "old");
    drive.Write("\\user.txt", UserFile(364, 2, "10.0 0.5"));
    ClimateInputDialog climate;
    climate.siteName = "Site";
    climate.climateFileFormat = 2;
    climate.climateFiles = {"\\user.txt"};
    EXPECT_THROW(climate.ConvertClimateFiles(), platform::ExitRequested);
    EXPECT_NE(drive.messages().Messages().back().text.find("Error in climate data on day 365 in file"),
              std::string::npos)
        << drive.messages().Messages().back().text;
    // Every year converts before any write, so the clim_1.day already on the drive keeps its
    // content.
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\clim_1.day"), "old");
}

// OK with a file that cannot be converted: the dialog names it and stays,
// and the inputs of the last OK stay whole and agree with one another (the
// site beside its own weather), whichever year's file fails.
TEST(ClimateDialog, OkWithABadUserFileKeepsTheWindowAndTheLastInputsAgreeing) {
    struct Case {
        const char* second;  // the second year's user file, "" for none
        const char* message;
    } cases[] = {
        {"short", "Error in climate data on day 365 in file \\short.txt"},
        {"", "Can not find file \\missing.txt"},
        // Beyond real weather: named in the user's file, where the model
        // would name its converted clim_2.yr.
        {"hot", "Error in climate data on day 3 in file \\hot.txt: the maximum temperature is 99; it must lie "
                "between -90 and 60"},
        {"wet", "Error in climate data in file \\wet.txt: the year's rainfall (cm) is 3650; it must lie between 0 "
                "and 3000"},
    };
    // A fresh drive for each case, so one case's files cannot satisfy the next.
    for (const Case& c : cases) {
        InputsDrive drive;
        drive.Write("\\good.txt", UserFile(365, 0, "10 5 0.1"));
        drive.Write("\\short.txt", UserFile(364, 0, "10 5 0.1"));
        std::string hot = UserFile(365, 0, "10 5 0.1");
        // Changes only day 3's row to a maximum of 99. Rows 30 to 39 also follow a newline with 3,
        // but have another digit before the blank, so the find matches day 3 alone; the 6
        // characters replaced are "3 10 5".
        hot.replace(hot.find("\n3 10 5") + 1, 6, "3 99 5");
        drive.Write("\\hot.txt", hot);
        // Ten cm every day makes 3650 cm for the year, above the 3000 limit the message names.
        drive.Write("\\wet.txt", UserFile(365, 0, "10 5 10"));
        // The last OK: a site at latitude 80 with its weather.
        ClimateInputDialog first;
        first.BeginModal();
        Type(first, 1003, "North");
        Type(first, 1004, "80");
        Type(first, 1026, "2");
        for (const char* path : {"\\good.txt", "\\good.txt"}) {
            drive.files.Answer({path});
            Click(first, 1056);
        }
        Click(first, 1);
        ASSERT_TRUE(first.Ended());
        const std::string site = drive.Read("\\DATA\\INPUTS\\site");
        const std::string day1 = drive.Read("\\DATA\\INPUTS\\clim_1.day");

        ClimateInputDialog climate;
        climate.BeginModal();
        Type(climate, 1003, "Short");
        Type(climate, 1004, "40");
        Type(climate, 1026, "2");
        // An empty name stands for \missing.txt, which is never written, so the open fails.
        const std::string second = *c.second ? "\\" + std::string(c.second) + ".txt" : "\\missing.txt";
        for (const char* path : {"\\good.txt", second.c_str()}) {
            drive.files.Answer({path});
            Click(climate, 1056);
        }
        Click(climate, 1);
        // A refused OK keeps the dialog open, so the user can correct the list.
        EXPECT_FALSE(climate.Ended()) << c.message;
        EXPECT_EQ(drive.messages().Messages().back().text, c.message);
        // The second dialog's first year converts fine, yet neither site (latitude 40) nor
        // clim_1.day changes, and no .partial file is left behind: nothing is written until every
        // year converts.
        EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\site"), site) << c.message;
        EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\clim_1.day"), day1) << c.message;
        EXPECT_FALSE(platform::FileExists("\\DATA\\INPUTS\\clim_1.day.partial")) << c.message;
    }
}

// Each case breaks one rule and must produce a message, an open dialog and no site file. Zero
// counts as missing for latitude, N and CO2, and 51 years exceeds the 50 files allowed.
TEST(ClimateDialog, OkRefusesWhatTheReadersCannotTakeAndWritesNothing) {
    struct Case {
        const char* name;
        const char* latitude;
        const char* rain;
        const char* co2;
        const char* years;
        bool file;
        const char* message;
    } cases[] = {
        {"", "40", "0.5", "350", "1", true, "Site name is missing"},
        {"Two words", "40", "0.5", "350", "1", true, "The site name must be one word, without blanks"},
        {"Site", "40", "0.5", "350", "1", false, "Climate file is missing"},
        {"Site", "0", "0.5", "350", "1", true, "Latitude is missing"},
        {"Site", "40", "0", "350", "1", true, "N in precipitation is missing"},
        {"Site", "40", "0.5", "0", "1", true, "Atmospheric CO2 concentration is missing"},
        {"Site", "40", "0.5", "350", "51", true,
         "Each year can have its own climate file for at most 50 years; use 1 climate file for all of the years"},
        {"Site", "40", "0.5", "350", "2", true, "You need 2 climate files, one a year; 1 are selected"},
        // What the model's reader of clim_<n>.yr takes: refused with the
        // standard prompt of the field's range.
        {"Site", "40", "500", "350", "1", true, nullptr},
        {"Site", "40", "0.5", "9000", "1", true, nullptr},
    };
    for (const Case& c : cases) {
        InputsDrive drive;
        drive.Write("\\user.txt", UserFile(365, 0, "10 5 0.1"));
        ClimateInputDialog climate;
        climate.BeginModal();
        Type(climate, 1003, c.name);
        Type(climate, 1004, c.latitude);
        Type(climate, 1005, c.rain);
        Type(climate, 1006, c.co2);
        Type(climate, 1026, c.years);
        if (c.file) {
            drive.files.Answer({"\\user.txt"});
            Click(climate, 1056);
        }
        Click(climate, 1);
        // The two range cases have no fixed text, so only the presence of a message is checked.
        const std::string what = c.message != nullptr ? c.message : "a value beyond the field's range";
        EXPECT_FALSE(climate.Ended()) << what;
        ASSERT_FALSE(drive.messages().Messages().empty());
        if (c.message != nullptr) {
            EXPECT_EQ(drive.messages().Messages().back().text, c.message);
        }
        EXPECT_FALSE(platform::FileExists("\\DATA\\INPUTS\\site")) << what;
    }
}

TEST(ClimateDialog, OneFileServesEveryYearAndTheListKeepsItsOrder) {
    InputsDrive drive;
    drive.Write("\\user.txt", UserFile(365, 0, "10 5 0.1"));
    ClimateInputDialog climate;
    climate.BeginModal();
    Type(climate, 1003, "Site");
    // A latitude of 0.01 passes, where 0 is refused as missing.
    Type(climate, 1004, "0.01");
    // With 0 years, adding a file is refused with a prompt for the number of years.
    Type(climate, 1026, "0");
    Click(climate, 1056);
    EXPECT_EQ(drive.messages().Messages().back().text, "Please specify number of simulated years");
    EXPECT_FALSE(climate.Ended());
    Type(climate, 1026, "3");
    // Three years take three files; the fourth answer is dropped.
    for (const char* path : {"\\a.txt", "\\b.txt", "\\c.txt", "\\d.txt"}) {
        drive.files.Answer({path});
        Click(climate, 1056);
    }
    // The list holds one file a year; the fourth is not taken.
    EXPECT_EQ(climate.climateFiles, (std::vector<std::string>{"\\a.txt", "\\b.txt", "\\c.txt"}));
    // Double-clicking the entry at index 1 removes \b.txt, and the rest keep their order.
    climate.Controls().SetSelection(1034, 1);
    climate.Notify(1034, platform::ui::Notification::DoubleClick);
    EXPECT_EQ(climate.climateFiles, (std::vector<std::string>{"\\a.txt", "\\c.txt"}));
    climate.climateFiles = {"\\user.txt"};
    Click(climate, 1027);
    Click(climate, 1);
    ASSERT_TRUE(climate.Ended());
    // The climate file names the one file once for each of the three years, and each year's
    // converted files match.
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\climate"), "\\user.txt\n\\user.txt\n\\user.txt\n");
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\clim_3.day"), drive.Read("\\DATA\\INPUTS\\clim_1.day"));
    // The site text holds the name, the years in a width of 5, the latitude, then N and CO2 on one
    // line.
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\site"), "Site\n    3\n 0.01\n 0.50  350.00\n    1\n");
    const auto save = SplitLines(drive.Read("\\DATA\\INPUTS\\save\\save_climate.txt"));
    // The save section has 8 lines; the last names year 1's file, padded before its label.
    ASSERT_EQ(save.size(), 8u);
    EXPECT_EQ(save[7], "\\user.txt            -climate file name for year 1");
}


// "Use data" puts the set's files first, in the set's order, and keeps the
// names the list held already after them.
TEST(ClimateDialog, UseDataInsertsTheSetsFilesBeforeTheNamesListed) {
    InputsDrive drive;
    // Copies every save section of the forest-seattle example, plus Soil_P and the four Seattle
    // climate files they name, so ReadSectionFiles can assemble a full input set.
    for (const char* name : {"save_climate.txt", "save_hydro.txt", "save_forest.txt", "save_soil.txt",
                             "save_manage.txt", "save_sedge.txt", "save_moss.txt", "save_upperstory.txt",
                             "save_understory.txt"}) {
        drive.Write(std::string("\\DATA\\INPUTS\\SAVE\\") + name,
                    ExampleFile("forest-seattle", std::string("DATA/INPUTS/SAVE/") + name));
    }
    drive.Write("\\DATA\\INPUTS\\Soil_P", ExampleFile("forest-seattle", "DATA/INPUTS/Soil_P"));
    for (int year = 2012; year <= 2015; ++year) {
        drive.Write("\\DATA\\CLIMATE\\seattle_" + std::to_string(year) + ".txt",
                    ExampleFile("forest-seattle", "DATA/CLIMATE/seattle_" + std::to_string(year) + ".txt"));
    }
    const auto set = ReadSectionFiles();
    ASSERT_TRUE(set.has_value());
    drive.Write("\\DATA\\seattle.vsk", InputSetText(*set));
    // The mode file points at the set just written, which "Use data" then reads.
    drive.Write("\\DATA\\INPUTS\\mode", "1\n\\DATA\\seattle.vsk\n");

    ClimateInputDialog climate;
    climate.BeginModal();
    Type(climate, 1026, "6");
    for (const char* path : {"\\mine_1.txt", "\\mine_2.txt"}) {
        drive.files.Answer({path});
        Click(climate, 1056);
    }
    // Use data puts the set's four files before \mine_1.txt and \mine_2.txt.
    Click(climate, 1051);
    const std::vector<std::string> expected = {
        "\\DATA\\CLIMATE\\seattle_2012.txt", "\\DATA\\CLIMATE\\seattle_2013.txt",
        "\\DATA\\CLIMATE\\seattle_2014.txt", "\\DATA\\CLIMATE\\seattle_2015.txt", "\\mine_1.txt",
        "\\mine_2.txt"};
    EXPECT_EQ(climate.climateFiles, expected);
    EXPECT_EQ(climate.Controls().Get(1034).items, expected);
    // The last of the set's files is the one selected.
    EXPECT_EQ(climate.Controls().Selection(1034), 3);
    // The years take the set's count of 4, although six files are now listed.
    EXPECT_EQ(climate.years, 4);
    // Taken again, the set's files come first once more.
    Click(climate, 1051);
    EXPECT_EQ(climate.climateFiles.size(), 10u);
    EXPECT_EQ(climate.climateFiles[4], expected[0]);
    EXPECT_EQ(climate.climateFiles.back(), "\\mine_2.txt");
}

}  // namespace
}  // namespace vesk::forest::inputs
