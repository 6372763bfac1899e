/*
 * Tests the site input sheet: its tab order with and without the farm's registered pages, how
 * cancel treats values a page already accepted, where names sit in the crop name table, and how
 * the save page writes, replaces, refuses and reports. SiteInput is one global record shared by
 * every test, so each test calls testing::ResetSite before and after its work. QueuedFiles answers
 * the file dialogs in the order they are asked, and TestDrive collects the message boxes and hands
 * out scripted Yes/No answers. The save tests share a fixture that first opens the example site
 * through the climate page, so the sheet always has a site it can write.
 */
#include "vesk/sheets/site_sheet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "sheet_test_support.h"
#include "vesk/platform/paths.h"
#include "vesk/sheets/livestock_page.h"
#include "vesk/sheets/crop_fields_page.h"
#include "vesk/siteinput/labelled_site_file.h"
#include "vesk/siteinput/load_site_file.h"

namespace vesk::sheets {
namespace {

using platform::ui::kIdCancel;
using platform::ui::Notification;
using platform::ui::PropertyPage;
using siteinput::SiteInput;
using testing::QueuedFiles;
using testing::TestDrive;

// Collects the caption of each page in index order, so a whole tab order can be compared as one
// vector.
std::vector<std::string> Tabs(SiteSheet& sheet) {
    std::vector<std::string> tabs;
    for (int i = 0; i < sheet.PageCount(); ++i) tabs.push_back(sheet.Page(i).Caption());
    return tabs;
}

TEST(SiteSheet, ShowsItsPagesInTabOrderAndTakesTheFarmsPagesWhenTheyAreRegistered) {
    TestDrive drive;
    // SiteInput is global state, so the test starts from the reset record.
    testing::ResetSite();
    // The farm's crop fields and livestock pages register themselves; this
    // test starts without them and gives them back at its end.
    RegisterSitePage(SitePageSlot::kCrop, nullptr);
    RegisterSitePage(SitePageSlot::kLivestock, nullptr);
    {
        SiteSheet sheet;
        // With both farm slots empty, only the three built-in pages appear, and TabOf answers -1
        // for a slot that has no page.
        EXPECT_EQ(Tabs(sheet), (std::vector<std::string>{"Climate", "Soil", "Save"}));
        EXPECT_EQ(sheet.TabOf(SitePageSlot::kLivestock), -1);
        // The caption, extra width and first active page are checked once the sheet has begun
        // modally.
        sheet.BeginModal();
        EXPECT_EQ(sheet.Caption(), "Input Information");
        EXPECT_EQ(sheet.ExtraWidth(), 100);
        EXPECT_EQ(sheet.ActiveIndex(), 0);
    }
    RegisterSitePage(SitePageSlot::kCrop, [] { return std::make_unique<PropertyPage>(265, "Crop"); });
    RegisterSitePage(SitePageSlot::kLivestock, [] { return std::make_unique<PropertyPage>(249, "Livestock"); });
    {
        SiteSheet sheet;
        // Registered pages take their slots: livestock follows climate and crop follows soil,
        // which moves soil to tab 2 and save to tab 4.
        EXPECT_EQ(Tabs(sheet), (std::vector<std::string>{"Climate", "Livestock", "Soil", "Crop", "Save"}));
        EXPECT_EQ(sheet.TabOf(SitePageSlot::kSoil), 2);
        EXPECT_EQ(sheet.TabOf(SitePageSlot::kSave), 4);
    }
    RegisterSitePage(SitePageSlot::kCrop, nullptr);
    RegisterSitePage(SitePageSlot::kLivestock, nullptr);
    // After the slots are cleared again, a newly built sheet has three pages, so each sheet takes
    // its pages from the registrations present when it is built.
    EXPECT_EQ(SiteSheet().PageCount(), 3);
    // The real factories are put back so that later tests see the farm's pages.
    RegisterSitePage(SitePageSlot::kCrop, [] { return std::make_unique<CropFieldsPage>(); });
    RegisterSitePage(SitePageSlot::kLivestock, [] { return std::make_unique<LivestockPage>(); });
}

TEST(SiteSheet, CancelKeepsWhatAPageAccepted) {
    TestDrive drive;
    testing::ResetSite();
    SiteSheet sheet;
    sheet.BeginModal();
    auto& c = sheet.Climate().Controls();
    c.SetText(climate::kSiteName, "farm1");
    c.SetText(climate::kLatitude, "47.61");
    c.SetText(climate::kSimulatedYears, "1");
    c.SetCheck(climate::kOneYearClimate, 1);
    // Accept on the climate page stores the page's values into SiteInput.
    sheet.Climate().Notify(climate::kAccept, Notification::Clicked);
    // This later latitude is never accepted. Cancel does not roll back the accepted values, so the
    // record still holds 47.61.
    c.SetText(climate::kLatitude, "10");
    sheet.Notify(kIdCancel, Notification::Clicked);
    EXPECT_EQ(sheet.Result(), kIdCancel);
    EXPECT_STREQ(SiteInput.SiteName, "farm1");
    EXPECT_FLOAT_EQ(SiteInput.Latitude, 47.61f);
    // Leaves the global record clean for the next test.
    testing::ResetSite();
}

TEST(CropNameTable, HoldsTheCropsSequencesAndSystemsInTheirPlaces) {
    // The table holds 250 names. The entries below check names around the group boundaries, where
    // blanks and single spaces sit between groups.
    EXPECT_EQ(CropNameTable.size(), 250u);
    const std::pair<int, const char*> entries[] = {
        {0, "Fallow"}, {17, "NewCrop"}, {32, "NewCrop"}, {46, "NewCrop"}, {49, "Flax"},     {50, " "},
        {51, "wwt/cor"}, {80, "r/r/ve"}, {81, ""},     {82, " "},       {85, " "},        {86, ""},
        {110, " "},     {111, ""},       {130, "hay/hay"}, {138, "g/v/g"}, {150, "Dairy"}, {200, ""},
        {207, "IrIrVeg"}, {212, "IrIrVeg"}, {229, "Rf_Bar"}, {243, "Rf_Veg"}, {249, "IrIrLha"},
    };
    // The index is streamed with the check, so a failure names the position that differs.
    for (const auto& [index, name] : entries) EXPECT_EQ(CropNameTable[static_cast<std::size_t>(index)], name) << index;
}

class SavePageTest : public ::testing::Test {
protected:
    SavePageTest() {
        testing::ResetSite();
        // A site the labelled writer can save: the example opened by the
        // climate page.
        files.Answer({testing::ExampleSiteFile()});
        sheet.BeginModal();
        sheet.Climate().OnOpenInputFile();
        // Each save test starts on the save tab.
        sheet.SelectPage(sheet.TabOf(SitePageSlot::kSave));
    }
    // Clears whatever the saves loaded into the global record.
    ~SavePageTest() override { testing::ResetSite(); }

    // The drive and the file queue are declared before the sheet, so they are built before it and
    // destroyed after it.
    TestDrive drive;
    QueuedFiles files;
    SiteSheet sheet;
};

TEST_F(SavePageTest, SavesUnderTheChosenNameWithItsExtensionAndAsksBeforeReplacing) {
    // The name is given without an extension; the save adds ".vsk".
    const std::string farm1 = (drive.Path() / "farm1").string();
    files.Answer({farm1});
    sheet.Save().Notify(save::kSave, Notification::Clicked);
    ASSERT_TRUE(std::filesystem::exists(farm1 + ".vsk")) << (drive.Messages().empty() ? "" : drive.Messages()[0]);
    // The last dialog request was a save dialog that accepts a name not yet on disk.
    EXPECT_FALSE(files.requests.back().open);
    EXPECT_FALSE(files.requests.back().mustExist) << "a new name can be given";
    EXPECT_TRUE(drive.Messages().empty());

    // The saved file opens to the same site.
    std::ifstream saved(farm1 + ".vsk");
    std::string first;
    saved >> first;
    EXPECT_EQ(first, "VESK_Input_Parameters");

    // An existing file: No keeps it, Yes replaces it.
    std::ofstream(farm1 + ".vsk") << "mine";
    // The two scripted answers go to the next two replace prompts: the first save gets No and the
    // second gets Yes.
    drive.Sink().ScriptAnswers({platform::kIdNo, platform::kIdYes});
    files.Answer({farm1 + ".vsk"});
    sheet.Save().OnSaveInputData();
    // TestDrive::Read takes the file's drive path, written with a leading backslash.
    EXPECT_EQ(TestDrive::Read("\\farm1.vsk"), "mine");
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(drive.Messages()[0], farm1 + ".vsk already exists.\nDo you want to replace it?");
    files.Answer({farm1});
    sheet.Save().OnSaveInputData();
    EXPECT_NE(TestDrive::Read("\\farm1.vsk"), "mine");

    // An empty answer stands for a cancelled dialog. The count stays at the two replace prompts
    // from the saves before it.
    files.Answer({});
    sheet.Save().OnSaveInputData();
    EXPECT_EQ(drive.Messages().size(), 2u) << "a cancelled dialog writes and asks nothing";

    // A folder outside the drive takes the file as well.
    const std::filesystem::path elsewhere = drive.Path().string() + "-elsewhere";
    std::filesystem::create_directories(elsewhere);
    files.Answer({(elsewhere / "farm2").string()});
    sheet.Save().OnSaveInputData();
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "farm2.vsk"));
    // The folder lies outside the drive's folder, so it is removed here.
    std::filesystem::remove_all(elsewhere);
}

// A site the readers would refuse is not saved: the message names the
// value as an opening of the file would, and neither a new file nor an
// existing one is written.
TEST_F(SavePageTest, ASiteTheReadersWouldRefuseIsToldAndNothingIsWritten) {
    const std::string farm1 = (drive.Path() / "farm1").string();
    const std::string kept = (drive.Path() / "kept.vsk").string();
    std::ofstream(kept) << "mine";
    const struct {
        float co2;
        const char* shown;
    } cases[] = {{5.0f, "5"}, {1e8f, "1e+08"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        SiteInput.AirCO2 = c.co2;
        // Each bad value is tried against a new name and against a file that already exists.
        for (const std::string& path : {farm1, kept}) {
            // The sink is cleared so that back() is this save's message. The Yes answer would let
            // the existing file be replaced, yet it must still stay untouched.
            drive.Sink().Clear();
            drive.Sink().ScriptAnswers({platform::kIdYes});
            files.Answer({path});
            sheet.Save().OnSaveInputData();
            // A file on the drive is named by its drive path.
            const std::string name = std::filesystem::path(siteinput::SiteFilePathWithExtension(path)).filename();
            const std::string saved = "\\" + name;
            ASSERT_FALSE(drive.Messages().empty());
            EXPECT_EQ(drive.Messages().back(), "Cannot save " + saved +
                                                   ": the value of \"--Air_CO2_concentration\" " + c.shown +
                                                   " is outside 30 to 2000");
            EXPECT_EQ(drive.Sink().Messages().back().caption, "Save As");
        }
        EXPECT_FALSE(std::filesystem::exists(farm1 + ".vsk"));
        std::ifstream in(kept);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
    }
    // In range, the same site saves and opens again.
    SiteInput.AirCO2 = 30.0f;
    files.Answer({farm1});
    sheet.Save().OnSaveInputData();
    ASSERT_TRUE(std::filesystem::exists(farm1 + ".vsk"));
    // The record is emptied so that the value read back must come from the saved file.
    SiteInput = siteinput::SiteInputRecord();
    const siteinput::SiteFileOutcome opened = siteinput::OpenSiteFile(farm1 + ".vsk");
    ASSERT_TRUE(opened) << opened.message;
    EXPECT_FLOAT_EQ(SiteInput.AirCO2, 30.0f);
}

TEST_F(SavePageTest, AFileThatCannotBeCreatedIsTold) {
    // The folder does not exist, so the file cannot be created.
    files.Answer({(drive.Path() / "no-such-folder" / "farm1.vsk").string()});
    sheet.Save().OnSaveInputData();
    ASSERT_EQ(drive.Messages().size(), 1u);
    // rfind with position 0 checks only that the message starts with the given text.
    EXPECT_EQ(drive.Messages()[0].rfind("Cannot create ", 0), 0u) << drive.Messages()[0];
}

}  // namespace
}  // namespace vesk::sheets
