/*
 * Checks the management property sheet against a fake farm drive: its tabs and their captions,
 * that a page's values reach its file only through that page's own Accept whether the sheet then
 * closes with OK or Cancel, and that opening without a field selection ends the program.
 */
#include "vesk/sheets/crop_sheet.h"

#include <gtest/gtest.h>

#include "farm_test_support.h"

namespace vesk::sheets {
namespace {

using platform::ui::kIdCancel;
using platform::ui::kIdOk;
using platform::ui::Notification;
using testing::FarmDrive;

TEST(CropSheet, ShowsItsPagesInTabOrderAndStoresOnlyWhatAPageAccepts) {
    FarmDrive drive;
    FarmDrive::Select(3, 1, 2);
    const std::string tillage = FarmDrive::YearFile("CropTill", 3, 1, 2);
    {
        CCropPSheet sheet;
        ASSERT_EQ(sheet.PageCount(), 3);
        EXPECT_EQ(sheet.Page(0).Caption(), "Crop");
        EXPECT_EQ(sheet.Page(1).Caption(), "Tillage");
        EXPECT_EQ(sheet.Page(2).Caption(), "Fertilization");
        EXPECT_EQ(sheet.TemplateId(), kCropSheetCaption);
        sheet.BeginModal();
        EXPECT_EQ(sheet.Caption(), "Farming Management Practices");
        sheet.SelectPage(1);
        // The tillage page takes its folder from the selected field, which is 3 here.
        EXPECT_EQ(sheet.TillagePage().Folder(), siteinput::ManagementFolder(3));
        auto& c = sheet.TillagePage().Controls();
        c.SetText(SitePage5::kCount, "1");
        c.SetText(SitePage5::kMonth, "4");
        c.SetText(SitePage5::kDay, "2");
        c.SetSelection(SitePage5::kMethod, 0);
        // OK on the sheet closes it without running the tillage page's Accept, so the entered date
        // is dropped.
        sheet.Notify(kIdOk, Notification::Clicked);
        EXPECT_EQ(sheet.Result(), kIdOk);
    }
    EXPECT_EQ(FarmDrive::Read(tillage), "0\n") << "OK without Accept writes nothing";
    {
        CCropPSheet sheet;
        sheet.BeginModal();
        sheet.SelectPage(1);
        auto& c = sheet.TillagePage().Controls();
        c.SetText(SitePage5::kCount, "1");
        c.SetText(SitePage5::kMonth, "4");
        c.SetText(SitePage5::kDay, "2");
        c.SetSelection(SitePage5::kMethod, 0);
        sheet.TillagePage().Notify(SitePage5::kAccept, Notification::Clicked);
        // Accept writes the tillage file at once, and the Cancel that follows does not undo it.
        sheet.Notify(kIdCancel, Notification::Clicked);
        EXPECT_EQ(sheet.Result(), kIdCancel);
    }
    EXPECT_EQ(FarmDrive::Read(tillage), "1\n4  2  1\n") << "Cancel keeps what was accepted";
}

TEST(ManagementPage, AMissingSelectionEndsTheProgramNamingTheFile) {
    FarmDrive drive;
    CCropPSheet sheet;
    // Without a Select, the page cannot open the selection file that CropNumberPath names, so
    // BeginModal throws ExitRequested after a message naming that path.
    EXPECT_THROW(sheet.BeginModal(), platform::ExitRequested);
    EXPECT_EQ(drive.Messages().back(), "Cannot open " + siteinput::CropNumberPath());
}

}  // namespace
}  // namespace vesk::sheets
