/*
 * GoogleTest cases that drive the climate page inside a modal SiteSheet on a TestDrive. The
 * fixture resets the shared site state on both construction and destruction, so SiteInput and
 * ClimateFileList start empty in each test. Messages are captured in the drive's sink, and
 * QueuedFiles answers the file dialogs in order. The cases cover Accept's refusals and stores, the
 * reading of climate files, years changes, editing the file list, loading site files and reloading
 * on a tab switch.
 */
#include "vesk/sheets/climate_page.h"

#include <gtest/gtest.h>

#include <fstream>

#include "sheet_test_support.h"
#include "vesk/platform/paths.h"
#include "vesk/sheets/site_sheet.h"
#include "vesk/siteinput/facility_files.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {
namespace {

using namespace climate;
using platform::ui::Notification;
using siteinput::ClimateFileList;
using siteinput::SiteInput;
using testing::QueuedFiles;
using testing::TestDrive;

class ClimatePageTest : public ::testing::Test {
protected:
    // The reset precedes BeginModal so the sheet first shows an empty record.
    ClimatePageTest() {
        testing::ResetSite();
        sheet.BeginModal();
    }
    ~ClimatePageTest() override { testing::ResetSite(); }

    ClimatePage& Page() { return sheet.Climate(); }
    void Set(int id, const std::string& text) { Page().Controls().SetText(id, text); }
    std::vector<std::string> Files() { return Page().Controls().Get(kFileList).items; }
    // A page filled as a user would before Accept.
    void Fill(const std::string& years, int files) {
        Set(kSiteName, "seattle-corn");
        Set(kLatitude, "47.61");
        Set(kSimulatedYears, years);
        for (int i = 0; i < files; ++i) {
            // Files are named seattle_0, seattle_1, … under the drive's Weather folder, which
            // SystemPathOfPick turns into drive paths.
            const std::filesystem::path file = drive.Path() / "Weather" / ("seattle_" + std::to_string(i));
            LayWeather(file);
            Page().Controls().AddString(kFileList, file.string());
        }
    }
    // A year of the example's weather (layout 5) at `file`, which Accept
    // reads through.
    static void LayWeather(const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::copy_file(
            std::filesystem::path(VESK_SOURCE_DIR) / "data/examples/seattle-corn/site/drive/Weather/layout-5/seattle_2012.txt",
            file, std::filesystem::copy_options::overwrite_existing);
    }

    TestDrive drive;
    SiteSheet sheet;
};

// Each case starts from a freshly shown page with two years and two files, spoils one field and
// expects Accept's last message. An empty caption skips the caption check.
TEST_F(ClimatePageTest, AcceptRefusesMissingOrBadDataAndStoresNothing) {
    struct Case {
        const char* name;
        int id;
        std::string text;
        const char* message;
        const char* caption;
    };
    const Case cases[] = {
        {"no name", kSiteName, "", "Please input Site Name", "No Data error!"},
        {"latitude 0", kLatitude, "0", "Please input Latitude", "No Data error!"},
        {"latitude cleared", kLatitude, "", "Please input Latitude", "No Data error!"},
        {"no years", kSimulatedYears, "0", "Please specify number of years", "No Data error!"},
        {"no NH3", kNH3, " ", "Please input atmospheric NH3 background concentration", "No Data error!"},
        {"no CO2", kCO2, "0", "Please input atmospheric CO2 background concentration", "No Data error!"},
        {"blank in the name", kSiteName, "seattle corn", "Please input a Site Name without blanks", "Input Error:"},
        {"too few files", kSimulatedYears, "3", "Please select 3 climate files", ""},
        {"no file for one year", kSimulatedYears, "1", "Please select 1 climate file", ""},
        {"latitude not a number", kLatitude, "north", "Please enter a number.", ""},
        {"beyond the crop grid", kSimulatedYears, "40", "Please enter an integer between 0 and 39.", ""},
        {"name too long", kSiteName, std::string(255, 'x'), "Please enter no more than 254 characters.", ""},
        // What OK and the site files refuse, Accept refuses, naming the value
        // and its range.
        {"CO2 of 5 ppm", kCO2, "5", "the air CO2 concentration (ppm) 5 is outside 30 to 2000", "Input Error:"},
        {"CO2 of 1e8 ppm", kCO2, "100000000", "the air CO2 concentration (ppm) 1e+08 is outside 30 to 2000",
         "Input Error:"},
        {"NH3 beyond its range", kNH3, "1001", "the air NH3 concentration (ug N/m3) 1001 is outside 0 to 1000",
         "Input Error:"},
        {"rain N beyond its range", kRainN, "101", "the N in rainfall (mg N/l) 101 is outside 0 to 100",
         "Input Error:"},
        {"negative rain N", kRainN, "-1", "the N in rainfall (mg N/l) -1 is outside 0 to 100", "Input Error:"},
        {"CO2 rising too fast", kCO2Rate, "101", "the CO2 increase rate (ppm a year) 101 is outside -100 to 100",
         "Input Error:"},
        {"latitude beyond the pole", kLatitude, "-91", "Please enter a number between -90 and 90.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive.Sink().Clear();
        Page().OnSetActive();
        // Only this case needs an empty list: with one year and no files, the count check is
        // reached.
        Fill("2", std::string(c.name) == "no file for one year" ? 0 : 2);
        Set(c.id, c.text);
        Page().OnAccept();
        ASSERT_FALSE(drive.Sink().Messages().empty());
        EXPECT_EQ(drive.Sink().Messages().back().text, c.message);
        if (*c.caption != 0) {
            EXPECT_EQ(drive.Sink().Messages().back().caption, c.caption);
        }
        // After any refusal the record and the file list must still be empty.
        EXPECT_STREQ(SiteInput.SiteName, "");
        EXPECT_EQ(ClimateFileList.count, 0);
    }
    // A refused exchange stops Accept before it writes anything.
    EXPECT_FALSE(platform::FileExists(kObservedLaiPath));
}

// Covers a full Accept, then paths on and off the drive, the CO2 box both ways and one-year mode.
TEST_F(ClimatePageTest, AcceptStoresThePageAndItsFlagFiles) {
    Fill("2", 2);
    Set(kLatitude, "-0.5");
    Set(kRainN, "1.2");
    // Button index 5 is stored as ClimateDataType 5, the layout of the copied example weather.
    Page().Controls().CheckRadio(kFormatButtons[5]);
    Page().Controls().SetCheck(kRecordDaily, 1);
    Page().Controls().SetCheck(kCO2FromFile, 1);
    // The handler is called directly after setting the box; it sets the rate to -99.9 and disables
    // the field.
    Page().OnCO2FromFile();
    EXPECT_EQ(Page().Controls().Get(kCO2Rate).text, "-99.9");
    EXPECT_FALSE(Page().Controls().Get(kCO2Rate).enabled);
    Page().OnAccept();
    EXPECT_TRUE(drive.Messages().empty()) << drive.Messages().front();
    EXPECT_STREQ(SiteInput.SiteName, "seattle-corn");
    EXPECT_FLOAT_EQ(SiteInput.Latitude, -0.5f);
    EXPECT_EQ(SiteInput.SimulatedYears, 2);
    EXPECT_EQ(SiteInput.DailyRecord, 1);
    EXPECT_EQ(SiteInput.ClimateDataType, 5);
    EXPECT_FLOAT_EQ(SiteInput.RainfallN, 1.2f);
    EXPECT_FLOAT_EQ(SiteInput.CO2IncreaseRate, -99.9f);
    ASSERT_EQ(ClimateFileList.count, 2);
    EXPECT_EQ(SiteInput.ClimateFileCount, 2);
    EXPECT_STREQ(ClimateFileList.GetAt(2), "\\Weather\\seattle_1") << "a file on the drive by its drive path";
    // The hidden success box is unchecked, so Accept writes the "0" flag; no LAI was chosen, so
    // that file holds "0 ".
    EXPECT_EQ(TestDrive::Read(kDaymetFlagPath), "0");
    EXPECT_EQ(TestDrive::Read(kObservedLaiPath), "0 ");

    // A sibling folder of the drive, outside it, so its path must be kept as a host path.
    const std::string elsewhere = (drive.Path().parent_path() / (drive.Path().filename().string() + "-elsewhere") /
                                   "seattle_0").string();
    LayWeather(elsewhere);
    LayWeather(drive.Path() / "ManureVESK" / "Climate" / "seattle_1");
    Page().Controls().SetItems(kFileList, {elsewhere, "\\ManureVESK\\Climate\\seattle_1"});
    Page().OnAccept();
    // Removed before the assertions so a failure leaves no folder behind.
    std::filesystem::remove_all(std::filesystem::path(elsewhere).parent_path());
    EXPECT_EQ(ClimateFileList.GetAt(1), elsewhere) << "a file elsewhere by its host path";
    EXPECT_STREQ(ClimateFileList.GetAt(2), "\\ManureVESK\\Climate\\seattle_1");
    // Showing the tab again lists ClimateFileList in its stored order.
    Page().OnSetActive();
    EXPECT_EQ(Files(), (std::vector<std::string>{elsewhere, "\\ManureVESK\\Climate\\seattle_1"}));

    // Unchecking the box leaves -99.9 in the enabled field.
    Page().Controls().SetCheck(kCO2FromFile, 0);
    Page().OnCO2FromFile();
    EXPECT_EQ(Page().Controls().Get(kCO2Rate).text, "-99.9");
    EXPECT_TRUE(Page().Controls().Get(kCO2Rate).enabled);

    // One climate file for all years: whatever the list holds, even nothing.
    Page().OnSetActive();
    // With one-year mode and an empty list, Accept passes the count check and stores zero files.
    Page().Controls().ResetContent(kFileList);
    Page().Controls().SetCheck(kOneYearClimate, 1);
    Page().OnOneYearClimate();
    Page().OnAccept();
    EXPECT_EQ(ClimateFileList.count, 0);
    EXPECT_EQ(SiteInput.ClimateFileMode, 1);
}

// Accept reads each climate file through: a wrong layout or a missing day
// is told naming the file and the day, the page keeps what was entered and
// the program goes on.
TEST_F(ClimatePageTest, AcceptReadsTheClimateFilesAndTellsWhatIsWrongWithoutEnding) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
        int layout;  // index of the format button
        const char* expected;  // a part of the message
    };
    const Case cases[] = {
        {"cut short", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 2000); }, 5, "ends at day"},
        {"a word for a number",
         [](const std::filesystem::path& f) {
             std::string text = TestDrive::Read(f.string());
             // The character after "\n3 " begins the day-3 line; replacing it with 'x' makes that
             // day's number unreadable.
             text.replace(text.find("\n3 ") + 1, 1, "x");
             std::ofstream(f, std::ios::binary) << text;
         },
         5, "at day 3 in climate data file"},
        {"the wrong layout", [](const std::filesystem::path&) {}, 0, "at day 2 in climate data file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive.Sink().Clear();
        Page().OnSetActive();
        // Cleared so the list holds only the two files Fill adds.
        Page().Controls().ResetContent(kFileList);
        Fill("2", 2);
        c.spoil(drive.Path() / "Weather" / "seattle_1");
        Page().Controls().CheckRadio(kFormatButtons[static_cast<std::size_t>(c.layout)]);
        Page().OnAccept();
        ASSERT_EQ(drive.Messages().size(), 1u);
        EXPECT_NE(drive.Messages()[0].find(c.expected), std::string::npos) << drive.Messages()[0];
        EXPECT_NE(drive.Messages()[0].find("seattle_"), std::string::npos) << drive.Messages()[0];
        EXPECT_STREQ(SiteInput.SiteName, "") << "nothing stored";
        EXPECT_EQ(Page().Controls().Get(kSiteName).text, "seattle-corn") << "what was typed stays";
    }
}

// First an unchanged value must write nothing; then a real focus loss through Notify must write
// "0\n" and all ten rotations, while the record keeps 3.
TEST_F(ClimatePageTest, ChangedYearsRewriteOpenFileAndTheRotationPlaceholdersAtOnce) {
    SiteInput.SimulatedYears = 3;
    Page().OnSetActive();
    Page().OnYearsChanged();
    EXPECT_FALSE(platform::FileExists(kOpenFilePath)) << "an unchanged value writes nothing";
    Set(kSimulatedYears, "4");
    Page().Notify(kSimulatedYears, Notification::KillFocus);
    EXPECT_EQ(TestDrive::Read(kOpenFilePath), "0\n");
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(TestDrive::Read(siteinput::ManagementFolder(1) + "\\CropRotation_" + std::to_string(r) + ".txt"),
                  std::to_string(r) + " 1 1");
    }
    EXPECT_EQ(SiteInput.SimulatedYears, 3) << "the record waits for Accept";
}

TEST_F(ClimatePageTest, ChosenFilesFillTheListUpToTheYearsAfterTheSelection) {
    QueuedFiles files;
    Page().OnSelectClimateFiles();
    // Without years the dialog is never opened.
    EXPECT_EQ(drive.Messages(), std::vector<std::string>{"Please input the simulated years firstly"});
    EXPECT_TRUE(files.requests.empty());

    Set(kSimulatedYears, "4");
    Page().Controls().SetItems(kFileList, {"a", "b"});
    Page().Controls().SetSelection(kFileList, 0);
    files.Answer({"c", "d", "e", "f", "g"});
    Page().OnSelectClimateFiles();
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(files.requests[0].multiSelect);
    // Four years with {a,b}, selection 0: c and d go in after a, and e through g are dropped.
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "c", "d", "b"})) << "only the first two fit";
    EXPECT_EQ(Page().Controls().Selection(kFileList), 2);

    Page().Controls().SetSelection(kFileList, 2);
    Page().OnMoveUp();
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "d", "c", "b"}));
    // Moving clears the selection.
    EXPECT_EQ(Page().Controls().Selection(kFileList), -1);
    Page().Controls().SetSelection(kFileList, 3);
    Page().OnMoveDown();
    // Row 3 of 4 cannot move down; its selection stays at 3.
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "d", "c", "b"})) << "the last stays last";
    // The double-click removes the still-selected row 3, "b".
    Page().Notify(kFileList, Notification::DoubleClick);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "d", "c"}));
}

TEST_F(ClimatePageTest, OpeningASiteFileReplacesTheSiteAndARefusedOneChangesNothing) {
    QueuedFiles files;
    // An empty answer stands for a cancelled dialog.
    files.Answer({});
    Page().OnOpenInputFile();
    EXPECT_EQ(SiteInput.SimulatedYears, 0) << "a cancelled dialog changes nothing";

    // A site file cut short is refused before the farm is reset.
    const std::filesystem::path cut = drive.Path() / "cut.vsk";
    {
        std::ifstream in(testing::ExampleSiteFile());
        std::ofstream out(cut);
        std::string line;
        // Keeping only the first 60 lines makes a file that the loader refuses.
        for (int i = 0; i < 60 && std::getline(in, line); ++i) out << line << "\n";
    }
    // A known crop-number file shows whether a refused load reset the farm.
    ASSERT_TRUE(siteinput::WriteTextFile(siteinput::CropNumberPath(), "1  1  1\n"));
    files.Answer({cut.string()});
    Page().OnOpenInputFile();
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_NE(drive.Messages()[0].find("cut.vsk"), std::string::npos) << drive.Messages()[0];
    EXPECT_EQ(TestDrive::Read(siteinput::CropNumberPath()), "1  1  1\n");
    EXPECT_EQ(SiteInput.SimulatedYears, 0);

    files.Answer({testing::ExampleSiteFile()});
    Page().OnOpenInputFile();
    // The count still at one means the good file raised no new message.
    EXPECT_EQ(drive.Messages().size(), 1u) << drive.Messages().back();
    EXPECT_STREQ(SiteInput.SiteName, "seattle-corn");
    EXPECT_EQ(SiteInput.SimulatedYears, 4);
    EXPECT_EQ(ClimateFileList.count, 4);
    EXPECT_EQ(TestDrive::Read(kOpenFilePath), "1");
    // Feedlot 10 shows the value the reset wrote, and feedlot 1 shows the loaded one, so the reset
    // ran before the load.
    EXPECT_EQ(TestDrive::Read(siteinput::FeedlotCountPath(10)), "1") << "the farm was reset first";
    EXPECT_EQ(TestDrive::Read(siteinput::FeedlotCountPath(1)), "0") << "then loaded";
    // The page shows what was loaded.
    EXPECT_EQ(Page().Controls().Get(kSiteName).text, "seattle-corn");
    EXPECT_EQ(Page().Controls().Get(kLatitude).text, "47.61");
    EXPECT_EQ(Files().size(), 4u);
    EXPECT_EQ(Files()[0], "\\ManureVESK\\Climate\\seattle_2012");
    EXPECT_EQ(Page().Controls().CheckedRadioIndex(kFormatFirst), 5);
}

// The older keyed layout opens through the same page, to the same site.
TEST_F(ClimatePageTest, AKeyedSiteFileOpensToTheSameSite) {
    // The keyed example must yield the same name, years, file count and latitude as the positional
    // one.
    QueuedFiles files;
    files.Answer({std::string(VESK_SOURCE_DIR) + "/data/examples/seattle-corn/seattle-corn-keyed.vsk"});
    Page().OnOpenInputFile();
    EXPECT_TRUE(drive.Messages().empty()) << drive.Messages().front();
    EXPECT_STREQ(SiteInput.SiteName, "seattle-corn");
    EXPECT_EQ(SiteInput.SimulatedYears, 4);
    EXPECT_EQ(ClimateFileList.count, 4);
    EXPECT_EQ(Page().Controls().Get(kLatitude).text, "47.61");
}

// Typing 10 and then switching tabs away and back must restore 47.61 from the record, which never
// changed.
TEST_F(ClimatePageTest, ComingBackToTheTabReloadsTheRecord) {
    SiteInput.Latitude = 47.61f;
    Page().OnSetActive();
    Set(kLatitude, "10");
    ASSERT_TRUE(sheet.SelectPage(sheet.TabOf(SitePageSlot::kSave)));
    ASSERT_TRUE(sheet.SelectPage(sheet.TabOf(SitePageSlot::kClimate)));
    EXPECT_EQ(Page().Controls().Get(kLatitude).text, "47.61");
    EXPECT_FLOAT_EQ(SiteInput.Latitude, 47.61f);
}

}  // namespace
}  // namespace vesk::sheets
