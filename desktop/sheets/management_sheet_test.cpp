/*
 * Tests the crop management sheet on a FarmDrive farm with a selected field, rotation and year.
 * They check the tab order and templates, and that only an accepted page is written, whether the
 * sheet ends with OK or Cancel. They also check that a missing selection or per-year file ends the
 * program with a message naming it. Finally, each event page must write an unchanged year back
 * byte for byte from the fixtures under testdata/management.
 */
#include "vesk/sheets/management_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "farm_test_support.h"

namespace vesk::sheets {
namespace {

using platform::ui::kIdCancel;
using platform::ui::kIdOk;
using platform::ui::Notification;
using testing::FarmDrive;

TEST(CropSheet, ShowsItsPagesInTabOrderAndStoresOnlyWhatAPageAccepts) {
    FarmDrive drive;
    // Field 3, rotation 1, year 2; the tillage file for these must still read a lone 0 line when
    // nothing is accepted.
    FarmDrive::Select(3, 1, 2);
    const std::string tillage = FarmDrive::YearFile("CropTill", 3, 1, 2);
    {
        ManagementSheet sheet;
        const std::vector<std::pair<std::string, int>> tabs = {
            {"Crop", 119},      {"Tillage", 120},  {"Fertilization", 121}, {"Manure Amendment", 122},
            {"Irrigation", 125}, {"Flooding", 124}, {"Plastic", 123},       {"Grazing or cutting", 106}};
        ASSERT_EQ(sheet.PageCount(), static_cast<int>(tabs.size()));
        for (std::size_t k = 0; k < tabs.size(); ++k) {
            EXPECT_EQ(sheet.Page(static_cast<int>(k)).Caption(), tabs[k].first);
            EXPECT_EQ(sheet.Page(static_cast<int>(k)).TemplateId(), tabs[k].second);
        }
        EXPECT_EQ(sheet.TemplateId(), kCropSheetCaption);
        sheet.BeginModal();
        EXPECT_EQ(sheet.Caption(), "Farming Management Practices");
        // Tab 1 is tillage, and its folder must follow field 3 from the selection.
        sheet.SelectPage(1);
        EXPECT_EQ(sheet.Tillage().Folder(), siteinput::ManagementFolder(3));
        auto& c = sheet.Tillage().Controls();
        // Only notifications mark a page typed, and none reach the tillage page here, so OK leaves
        // its file as it was.
        c.SetText(TillagePage::kCount, "1");
        c.SetText(TillagePage::kMonth, "4");
        c.SetText(TillagePage::kDay, "2");
        c.SetSelection(TillagePage::kMethod, 0);
        sheet.Notify(kIdOk, Notification::Clicked);
        EXPECT_EQ(sheet.Result(), kIdOk);
    }
    EXPECT_EQ(FarmDrive::Read(tillage), "0\n") << "OK without Accept writes nothing";
    {
        ManagementSheet sheet;
        sheet.BeginModal();
        sheet.SelectPage(1);
        auto& c = sheet.Tillage().Controls();
        c.SetText(TillagePage::kCount, "1");
        c.SetText(TillagePage::kMonth, "4");
        c.SetText(TillagePage::kDay, "2");
        c.SetSelection(TillagePage::kMethod, 0);
        // Accept writes the event at once, so the Cancel that follows does not undo it.
        sheet.Tillage().Notify(TillagePage::kAccept, Notification::Clicked);
        sheet.Notify(kIdCancel, Notification::Clicked);
        EXPECT_EQ(sheet.Result(), kIdCancel);
    }
    EXPECT_EQ(FarmDrive::Read(tillage), "1\n4  2  1\n") << "Cancel keeps what was accepted";
}

TEST(ManagementPage, AMissingSelectionEndsTheProgramNamingTheFile) {
    FarmDrive drive;
    ManagementSheet sheet;
    // Opening the sheet reads the field selection, which this drive lacks, so the program ends.
    EXPECT_THROW(sheet.BeginModal(), platform::ExitRequested);
    EXPECT_EQ(drive.Messages().back(), "Cannot open " + siteinput::CropNumberPath());
}

// Each event page, shown a year and accepted unchanged, writes its files
// back byte for byte.
TEST(ManagementPages, AYearAcceptedUnchangedIsWrittenBackByteForByte) {
    struct Case {
        int tab;
        int accept;
        std::vector<std::string> stems;
    };
    const Case cases[] = {
        {ManagementSheet::kManureTab, ManureAmendmentPage::kAccept, {"CropManu"}},
        {ManagementSheet::kPlasticTab, PlasticPage::kAccept, {"CropPlastic"}},
        {ManagementSheet::kFloodingTab, FloodingPage::kAccept, {"CropFloo"}},
        {ManagementSheet::kIrrigationTab, IrrigationPage::kAccept, {"CropIrri"}},
        {ManagementSheet::kGrazingTab, GrazingPage::kAccept, {"CropGraz", "GrassCut"}},
    };
    const auto fixture = [](const std::string& stem) {
        // Fixtures are read in binary so line endings are compared exactly.
        std::ifstream in(std::string(VESK_SOURCE_DIR) + "/desktop/sheets/testdata/management/" + stem + ".txt",
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const Case& k : cases) {
        FarmDrive drive;
        FarmDrive::Select(1, 1, 2);
        for (const std::string& stem : k.stems) {
            // An empty fixture would make the byte comparison meaningless, so its presence is
            // asserted.
            ASSERT_FALSE(fixture(stem).empty()) << stem;
            FarmDrive::Write(FarmDrive::YearFile(stem, 1, 1, 2), fixture(stem));
        }
        ManagementSheet sheet;
        sheet.BeginModal();
        sheet.SelectPage(k.tab);
        sheet.Notify(k.accept, Notification::Clicked);
        // Grazing rewrites two files, and each must match its fixture.
        for (const std::string& stem : k.stems) {
            EXPECT_EQ(FarmDrive::Read(FarmDrive::YearFile(stem, 1, 1, 2)), fixture(stem)) << stem;
        }
    }
    // An irrigation year given by its index.
    FarmDrive drive;
    FarmDrive::Select(1, 1, 2);
    // An index year has only its header line, which must come back unchanged.
    FarmDrive::Write(FarmDrive::YearFile("CropIrri", 1, 1, 2), "0 1 0.700000 1\n");
    ManagementSheet sheet;
    sheet.BeginModal();
    sheet.SelectPage(ManagementSheet::kIrrigationTab);
    sheet.Notify(IrrigationPage::kAccept, Notification::Clicked);
    EXPECT_EQ(FarmDrive::Read(FarmDrive::YearFile("CropIrri", 1, 1, 2)), "0 1 0.700000 1\n");
}

// A selection or per-year file gone from under the sheet ends the program
// naming it; the manure page says so in words of its own.
TEST(ManagementPage, AMissingRotationYearOrYearFileEndsThePageNamingIt) {
    struct Case {
        int tab;
        std::string path;
        const char* message;
    };
    const std::string cr = siteinput::RotationYearSelectionPath();
    const auto year = [](const char* stem) { return FarmDrive::YearFile(stem, 1, 1, 2); };
    const Case cases[] = {
        {ManagementSheet::kManureTab, cr, "Can not open file "},
        {ManagementSheet::kManureTab, year("CropManu"), "Can not open file "},
        {ManagementSheet::kPlasticTab, cr, "Cannot open "},
        {ManagementSheet::kPlasticTab, year("CropPlastic"), "Cannot open "},
        {ManagementSheet::kFloodingTab, cr, "Cannot open "},
        {ManagementSheet::kFloodingTab, year("CropFloo"), "Cannot open "},
        {ManagementSheet::kIrrigationTab, year("CropIrri"), "Cannot open "},
        {ManagementSheet::kGrazingTab, year("CropGraz"), "Cannot open "},
        {ManagementSheet::kGrazingTab, year("GrassCut"), "Cannot open "},
    };
    for (const Case& k : cases) {
        FarmDrive drive;
        FarmDrive::Select(1, 1, 2);
        ManagementSheet sheet;
        sheet.BeginModal();
        // The file is removed after the sheet opened, so only selecting the tab meets the missing
        // file.
        std::filesystem::remove(platform::ResolvePath(k.path));
        EXPECT_THROW(sheet.SelectPage(k.tab), platform::ExitRequested) << k.path;
        // Each message is the page's prefix followed by the full path; the manure page uses "Can
        // not open file ".
        EXPECT_EQ(drive.Messages().back(), k.message + k.path);
    }
}

}  // namespace
}  // namespace vesk::sheets
