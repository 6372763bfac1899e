/*
 * Tests the crop-fields page by running it inside a small property sheet. Each test seeds working
 * files on a FarmDrive, opens the sheet with BeginModal, types into the page's control model and
 * sends Clicked notifications. It then checks the shown texts, the messages the drive recorded and
 * the files the page wrote. The fixture counts calls of the sheet runner instead of opening a
 * management sheet, so a count of 1 means Define got past every check. The cases cover opening,
 * unit switching, refused sums and limits, reading the field list and the rotation files.
 */
#include "vesk/sheets/crop_fields_page.h"

#include <gtest/gtest.h>

#include "farm_test_support.h"
#include "vesk/sheets/site_sheet.h"
#include "vesk/siteinput/facility_files.h"

namespace vesk::sheets {
namespace {

using platform::ui::Notification;
using testing::FarmDrive;
using F = CropFieldsPage;

// The page in a sheet of its own; the management sheet it would open is
// counted instead.
struct FarmPageTest : ::testing::Test {
    // Tab 0 is the page and tab 1 is the plain page, in AddPage order; SelectPage(0) and
    // SelectPage(1) in the tests rely on this order.
    struct Sheet : platform::ui::PropertySheet {
        Sheet() : PropertySheet(115, "Input Information") {
            AddPage(page);
            AddPage(other);
        }
        CropFieldsPage page;
        platform::ui::PropertyPage other{249, "Livestock"};  // a tab to leave the page for
    };
    // The runner is installed before BeginModal, and files a test needs must be written before
    // Open is called.
    void Open() {
        sheet.page.SetSheetRunner([this] { ++sheetsRun; });
        sheet.BeginModal();
    }
    platform::ui::ControlModel& c() { return sheet.page.Controls(); }
    // The radio is checked before the notification, so the page sees the new selection when it
    // handles the click.
    void Click(int id) {
        if (c().Get(id).kind == platform::ui::ControlKind::RadioButton) c().CheckRadio(id);
        sheet.page.Notify(id, Notification::Clicked);
    }
    // Fills fields 0 to n-1 with the given area and manure texts and leaves every later field as
    // it was.
    void Fields(std::vector<std::pair<const char*, const char*>> areaAndManure) {
        for (std::size_t k = 0; k < areaAndManure.size(); ++k) {
            c().SetText(F::AreaId(static_cast<int>(k)), areaAndManure[k].first);
            c().SetText(F::ManureId(static_cast<int>(k)), areaAndManure[k].second);
        }
    }
    static std::string Inter(const std::string& name) { return FarmDrive::Read(siteinput::InterFile(name)); }

    // Members are built in declaration order, so the drive exists before the sheet is constructed
    // and outlives it.
    FarmDrive drive;
    Sheet sheet;
    int sheetsRun = 0;
};

TEST_F(FarmPageTest, DefiningAFieldPreparesItsFolderAndTheFarmsFieldList) {
    platform::MakeDirectory(siteinput::ManagementFolder(2));
    // A year file that already exists; the last check shows that Define leaves it untouched.
    FarmDrive::Write(FarmDrive::YearFile("CropTill", 2, 1, 3), "1\n4  2  1\n");
    Open();
    EXPECT_EQ(c().Get(F::kTotalArea).text, "100");
    EXPECT_EQ(c().Get(F::kTotalYears).text, "4");
    EXPECT_EQ(c().Get(F::kYear).text, "1");
    EXPECT_TRUE(c().Get(F::kFieldHa).enabled);
    EXPECT_FALSE(c().Get(F::kTotalAcre).enabled);
    EXPECT_EQ(Inter("ManureFieldCrops"), "0\n") << "made when missing";
    EXPECT_FALSE(c().Get(F::TypeListId(0)).visible);

    // 60.1 + 39.9 equals the total of 100, and the manure shares 50 + 50 equal 100 percent.
    Fields({{"60.1", "50"}, {"39.9", "50"}});
    // Selects the second field (radio index 1).
    c().CheckRadio(F::RadioId(1));
    // Five Next clicks from year 1 of 4 stop at year 4.
    for (int i = 0; i < 5; ++i) Click(F::kNext);
    EXPECT_EQ(c().Get(F::kYear).text, "4") << "the last simulated year stays";
    Click(F::kPrevious);
    Click(F::kDefineField);
    ASSERT_TRUE(drive.Messages().empty()) << "60.1 + 39.9 is 100: " << drive.Messages().back();
    EXPECT_EQ(sheetsRun, 1);

    EXPECT_EQ(Inter("CR.txt"), "1 3");
    // Each entry lists the field number, the crop type (-1 when none was chosen), the area written
    // with %f from a float (so 60.1 shows as 60.099998) and the manure share as a fraction (50
    // becomes 0.5).
    EXPECT_EQ(Inter("ManureFieldCrops"), "2\n1  -1  60.099998  0.500000\n2  0  39.900002  0.500000\n");
    EXPECT_EQ(Inter("ManureCropNumber"), "2  2  0\n");
    EXPECT_EQ(Inter("ManureCrop_1"), "-1  60.099998  0.500000\n");
    const std::string folder = siteinput::ManagementFolder(2);
    EXPECT_EQ(FarmDrive::Read(folder + "\\CropRotation.txt"), "1");
    EXPECT_EQ(FarmDrive::Read(folder + "\\CropRotation_1.txt"), "1 4 4");
    EXPECT_EQ(FarmDrive::Read(FarmDrive::YearFile("CropRotation", 2, 1, 3)), "0\n");
    EXPECT_EQ(FarmDrive::Read(FarmDrive::YearFile("GrassCut", 2, 1, 3)), "0");
    EXPECT_EQ(FarmDrive::Read(FarmDrive::YearFile("CropTill", 2, 1, 3)), "1\n4  2  1\n") << "an existing file stays";
}

TEST_F(FarmPageTest, SumsThatDoNotAddUpAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> fields;
        const char* total;
        int selected;
        const char* message;
    };
    // Each case fails one check: no field selected (-1), areas adding to 100 against a total of
    // 99.99, or manure shares adding to 99.
    const Case cases[] = {
        {{{"60", "50"}, {"40", "50"}}, "100", -1, "Please select a crop for definition"},
        {{{"60", "50"}, {"40", "50"}}, "99.99", 0,
         "Sum of the defined cropfield areas (100.00) is not equal to the total area (99.99)"},
        {{{"60", "50"}, {"40", "49"}}, "100", 0, "The sum of manure percents is not 100 but 99.000000"},
    };
    Open();
    for (const Case& k : cases) {
        Fields(k.fields);
        c().SetText(F::kTotalArea, k.total);
        // An index of -1 leaves no radio in the group checked.
        c().SetRadioIndex(F::RadioId(0), k.selected);
        Click(F::kDefineField);
        EXPECT_EQ(drive.Messages().back(), k.message);
    }
    // None of the refused Defines reached the runner or wrote a file; ManureFieldCrops keeps the
    // empty list made on opening.
    EXPECT_EQ(sheetsRun, 0);
    for (const char* name : {"CR.txt", "ManureCropNumber", "ManureCrop_1"}) {
        EXPECT_FALSE(FarmDrive::Exists(siteinput::InterFile(name))) << name;
    }
    EXPECT_FALSE(FarmDrive::Exists(FarmDrive::YearFile("CropTill", 1, 1, 1)));
    EXPECT_EQ(Inter("ManureFieldCrops"), "0\n");
}

TEST_F(FarmPageTest, EnglishAreasShowInAcresAndAreKeptInHectares) {
    // A UnitSystem of "1" selects English units, as the english flag in the next test reads it.
    FarmDrive::Write(siteinput::UnitSystemPath(), "1");
    // 4.05 ha times 2.46914 acres per hectare gives the 10 acres shown.
    FarmDrive::Write(siteinput::InterFile("ManureField.txt"), "4.05");
    Open();
    EXPECT_EQ(c().Get(F::kTotalArea).text, "10");
    EXPECT_TRUE(c().Get(F::kTotalAcre).enabled);
    Fields({{"10", "100"}});
    c().CheckRadio(F::RadioId(0));
    Click(F::kDefineField);
    // ManureCrop_1 keeps the area in the shown unit (10 acres), while ManureFieldCrops keeps it in
    // hectares (4.05).
    EXPECT_EQ(Inter("ManureCrop_1"), "-1  10.000000  1.000000\n");
    EXPECT_EQ(Inter("ManureFieldCrops"), "1\n1  -1  4.050000  1.000000\n");

    // Switching the radios converts the shown values back and forth, but the unit file stays "1".
    Click(F::kMetric);
    EXPECT_EQ(c().Get(F::AreaId(0)).text, "4.05");
    EXPECT_EQ(c().Get(F::kTotalArea).text, "4.05");
    EXPECT_TRUE(c().Get(F::kTotalHa).enabled);
    Click(F::kEnglish);
    EXPECT_EQ(c().Get(F::AreaId(0)).text, "10");
    EXPECT_EQ(Inter("UnitSystem"), "1") << "the radios do not write the unit";
}

// The unit changes while another tab is shown (the livestock page writes
// UnitSystem at once): back on the page, the fields typed there, the total
// and the unit labels all stand in the new unit, and the farm adds up.
TEST_F(FarmPageTest, ShownAgainTheFieldsFollowAUnitChangedElsewhere) {
    struct Case {
        const char* unitBefore;
        const char* unitAfter;
        std::vector<std::pair<const char*, const char*>> typed;
        std::vector<const char*> shown;  // fields 1 and 2 after the return
        const char* total;
    };
    // The farm of 100 ha (ManureField.txt) is 246.914 acres.
    const Case cases[] = {
        {"0", "1", {{"60.75", "50"}, {"39.25", "50"}}, {"150", "96.9136"}, "246.914"},
        {"1", "0", {{"150", "50"}, {"96.9136", "50"}}, {"60.75", "39.25"}, "100"},
        {"1", "1", {{"150", "50"}, {"96.9136", "50"}}, {"150", "96.9136"}, "246.914"},
    };
    // A fresh sheet per case, so the page state from one case does not carry into the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.unitBefore) + " to " + k.unitAfter);
        FarmDrive::Write(siteinput::UnitSystemPath(), k.unitBefore);
        Sheet fresh;
        fresh.page.SetSheetRunner([] {});
        fresh.BeginModal();
        auto& controls = fresh.page.Controls();
        for (std::size_t f = 0; f < k.typed.size(); ++f) {
            controls.SetText(F::AreaId(static_cast<int>(f)), k.typed[f].first);
            controls.SetText(F::ManureId(static_cast<int>(f)), k.typed[f].second);
        }
        // Leaves the page, changes the unit file while the other tab is shown, then returns.
        ASSERT_TRUE(fresh.SelectPage(1));
        FarmDrive::Write(siteinput::UnitSystemPath(), k.unitAfter);
        ASSERT_TRUE(fresh.SelectPage(0));

        const bool english = std::string(k.unitAfter) == "1";
        EXPECT_EQ(controls.CheckedRadioIndex(F::kMetric), english ? 1 : 0);
        EXPECT_EQ(controls.Get(F::AreaId(0)).text, k.shown[0]);
        EXPECT_EQ(controls.Get(F::AreaId(1)).text, k.shown[1]);
        EXPECT_EQ(controls.Get(F::kTotalArea).text, k.total);
        for (int id : {F::kFieldHa, F::kTotalHa}) EXPECT_EQ(controls.Get(id).enabled, !english) << id;
        for (int id : {F::kFieldAcre, F::kTotalAcre}) EXPECT_EQ(controls.Get(id).enabled, english) << id;

        controls.CheckRadio(F::RadioId(0));
        fresh.page.Notify(F::kDefineField, Notification::Clicked);
        ASSERT_TRUE(drive.Messages().empty()) << drive.Messages().back();
        siteinput::FieldCropsFile fields;
        ASSERT_TRUE(siteinput::ReadWorkingFile(siteinput::FieldCropsPath(), fields));
        ASSERT_EQ(fields.fields.size(), 2u);
        // The stored areas are in hectares whatever the shown unit: 150 acres / 2.46914 is 60.75
        // ha.
        EXPECT_NEAR(fields.fields[0].area, 60.75, 1e-4) << "ha";
        EXPECT_NEAR(fields.fields[1].area, 39.25, 1e-4) << "ha";
    }
}

TEST_F(FarmPageTest, TheFieldListKeepsItsCropTypesAndGapsCloseUp) {
    // The second entry is empty (all zeros) and is dropped; the entries after it are renumbered.
    FarmDrive::Write(siteinput::FieldCropsPath(), "3\n1  35  60  0.6\n2  0  0  0\n3  20  40  0.4\n");
    Open();
    EXPECT_EQ(c().Selection(F::TypeListId(0)), -1) << "the hidden list has no type 35";
    EXPECT_EQ(c().Selection(F::TypeListId(2)), 20);
    // Radio index 2 is field 3, which is written as the second entry.
    c().CheckRadio(F::RadioId(2));
    Click(F::kDefineField);
    EXPECT_EQ(Inter("ManureFieldCrops"), "2\n1  35  60.000000  0.600000\n2  20  40.000000  0.400000\n");
    // Field 3 is the second entry; the entry numbered 3 does not exist.
    EXPECT_EQ(Inter("ManureCropNumber"), "2  3  0\n");
    EXPECT_TRUE(FarmDrive::Exists(FarmDrive::YearFile("CropFert", 3, 1, 1)));
}

// What the engine could not run or a site file could not carry is refused
// at Define, naming the field, before anything is written.
TEST_F(FarmPageTest, ATenthFieldAndACycleBeyondTwentyYearsAreRefused) {
    struct Case {
        int fields;  // of 10 ha each, the last selected
        int years;
        const char* message;
    };
    const Case cases[] = {
        {10, 4, "Crop field 10: the number of crop fields 10 is outside 0 to 9"},
        {9, 21, "Total simulated years: the years of a cropping cycle 21 is outside 1 to 20"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        FarmDrive::Write(siteinput::FieldCropsPath(), "0\n");
        // SiteInput is a shared global record; each case sets the years before its sheet opens,
        // and it is set to 20 again below.
        siteinput::SiteInput.SimulatedYears = k.years;
        Sheet sheet2;
        sheet2.page.SetSheetRunner([this] { ++sheetsRun; });
        sheet2.BeginModal();
        auto& controls = sheet2.page.Controls();
        for (int f = 0; f < k.fields; ++f) {
            controls.SetText(F::AreaId(f), "10");
            controls.SetText(F::ManureId(f), "10");
        }
        // The total always equals fields × 10, so only the field or year limit can cause the
        // refusal.
        controls.SetText(F::kTotalArea, std::to_string(k.fields * 10).c_str());
        controls.SetRadioIndex(F::RadioId(0), k.fields - 1);
        sheet2.page.Notify(F::kDefineField, Notification::Clicked);
        ASSERT_FALSE(drive.Messages().empty());
        EXPECT_EQ(drive.Messages().back(), k.message);
        EXPECT_EQ(sheetsRun, 0);
        EXPECT_FALSE(FarmDrive::Exists(siteinput::InterFile("CR.txt")));
        EXPECT_EQ(Inter("ManureFieldCrops"), "0\n");
    }
    // Nine fields over twenty years are what the engine and the file hold.
    siteinput::SiteInput.SimulatedYears = 20;
    Sheet sheet3;
    sheet3.page.SetSheetRunner([this] { ++sheetsRun; });
    sheet3.BeginModal();
    for (int f = 0; f < 9; ++f) {
        sheet3.page.Controls().SetText(F::AreaId(f), "10");
        // Nine areas of 10 make the total of 90; manure 8 × 10 + 20 makes 100.
        sheet3.page.Controls().SetText(F::ManureId(f), f < 8 ? "10" : "20");
    }
    sheet3.page.Controls().SetText(F::kTotalArea, "90");
    sheet3.page.Controls().SetRadioIndex(F::RadioId(0), 8);
    // The message count is compared instead of being checked for emptiness, because the earlier
    // cases left messages behind.
    const std::size_t before = drive.Messages().size();
    sheet3.page.Notify(F::kDefineField, Notification::Clicked);
    EXPECT_EQ(drive.Messages().size(), before) << drive.Messages().back();
    EXPECT_EQ(sheetsRun, 1);
}

TEST_F(FarmPageTest, AFieldListBeyondTenFieldsIsRefusedAsItIsRead) {
    std::string list = "11\n";
    // Eleven non-empty entries, one more than the reader accepts.
    for (int k = 1; k <= 11; ++k) list += std::to_string(k) + "  1  1  0.1\n";
    FarmDrive::Write(siteinput::FieldCropsPath(), list);
    EXPECT_THROW(Open(), platform::ExitRequested);
    EXPECT_EQ(drive.Messages().back(),
              "Error in file " + siteinput::FieldCropsPath() + ": the number of crop fields 11 is outside 0 to 10");
}

TEST_F(FarmPageTest, NewSimulatedYearsRewriteTheRotationsOfFieldOne) {
    const std::string folder = siteinput::ManagementFolder(1);
    FarmDrive::Write(siteinput::InterFile("OpenFile.txt"), "0\n");
    Open();
    // Opening creates the rotation count file when it is missing, together with rotation 1.
    EXPECT_EQ(FarmDrive::Read(folder + "\\CropRotation.txt"), "1\n") << "made when missing";
    EXPECT_EQ(FarmDrive::Read(folder + "\\CropRotation_1.txt"), "1 4 1");

    FarmPageTest::Sheet second;
    // With the count set to 2, opening a second sheet rewrites rotations 1 and 2.
    FarmDrive::Write(folder + "\\CropRotation.txt", "2");
    second.BeginModal();
    EXPECT_EQ(FarmDrive::Read(folder + "\\CropRotation_1.txt"), "1 1 1");
    EXPECT_EQ(FarmDrive::Read(folder + "\\CropRotation_2.txt"), "1 1 1");
}

TEST(FarmPage, AMissingOpenFlagEndsTheProgramNamingIt) {
    const std::string missing = "\\ManureVESK\\Result\\inter\\OpenFile.txt";
    FarmDrive drive;
    // Removing the file through ResolvePath makes the next open fail; BeginModal ends with
    // ExitRequested after reporting the path.
    std::filesystem::remove(platform::ResolvePath(missing));
    FarmPageTest::Sheet sheet;
    EXPECT_THROW(sheet.BeginModal(), platform::ExitRequested) << missing;
    EXPECT_EQ(drive.Messages().back(), "Cannot open " + missing);
}

// A farm whose livestock pages were never opened: metric, no manure field,
// no manure to share. Its fields are the whole farm and take no manure;
// once a feedlot holds animals, the manure must be shared out again.
TEST_F(FarmPageTest, AFarmWithoutLivestockNeedsNeitherItsFilesNorManureShares) {
    std::filesystem::remove(platform::ResolvePath(siteinput::UnitSystemPath()));
    std::filesystem::remove(platform::ResolvePath(siteinput::InterFile("ManureField.txt")));
    // Removes the feedlot counts for years 0 to 10, so no year has animals.
    for (int y = 0; y <= 10; ++y) std::filesystem::remove(platform::ResolvePath(siteinput::FeedlotCountPath(y)));
    Open();
    EXPECT_TRUE(drive.Messages().empty());
    EXPECT_EQ(c().CheckedRadioIndex(F::kMetric), 0);
    EXPECT_EQ(c().Get(F::kTotalArea).text, "0");
    // A manure share of 0 passes here because there is no manure to share.
    Fields({{"10", "0"}});
    Click(F::RadioId(0));
    Click(F::kDefineField);
    ASSERT_TRUE(drive.Messages().empty()) << drive.Messages().back();
    EXPECT_EQ(c().Get(F::kTotalArea).text, "10") << "the fields make the farm";
    EXPECT_EQ(sheetsRun, 1);
    EXPECT_EQ(Inter("ManureFieldCrops"), "1\n1  -1  10.000000  0.000000\n");

    // After a feedlot with 50 head is recorded for year 1, the same 0 share is refused and the
    // runner count stays at 1.
    siteinput::FeedlotFile cows;
    cows.heads = 50;
    ASSERT_TRUE(siteinput::WriteWorkingFile(siteinput::FeedlotCountPath(1), siteinput::FeedlotCountFile{1}));
    ASSERT_TRUE(siteinput::WriteWorkingFile(siteinput::FeedlotPath(1, 1), cows));
    Click(F::kDefineField);
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(drive.Messages()[0].rfind("The sum of manure percents is not 100", 0), 0u);
    EXPECT_EQ(sheetsRun, 1);
}

TEST(FarmPage, IsTheSiteSheetsCropTab) {
    FarmDrive drive;
    SiteSheet sheet;
    // Climate, Livestock, Soil, Crop, Save.
    ASSERT_EQ(sheet.TabOf(SitePageSlot::kCrop), 3);
    EXPECT_NE(dynamic_cast<CropFieldsPage*>(sheet.Crop()), nullptr);
    EXPECT_EQ(sheet.Page(3).Caption(), "Crop");
    EXPECT_EQ(sheet.Page(3).TemplateId(), F::kTemplate);
}

}  // namespace
}  // namespace vesk::sheets
