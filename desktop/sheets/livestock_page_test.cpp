/*
 * Tests the livestock page inside the site sheet, the storage split dialog and the unit
 * conversion. Each test runs on a LivestockDrive that prepares the site and, unless told
 * otherwise, a unit file. They check that a missing unit file is created as metric and that a
 * radio click writes the unit whichever button ends the sheet. They also check that an unreadable
 * unit file ends the program with a message naming it, and which fraction sums the storage dialog
 * accepts.
 */
#include "vesk/sheets/livestock_page.h"

#include <gtest/gtest.h>

#include "livestock_test_support.h"
#include "vesk/sheets/site_sheet.h"

namespace vesk::sheets {
namespace {

using testing::Click;
using testing::LivestockDrive;
using testing::Type;

TEST(LivestockPage, CreatesAMetricUnitFileAndWritesTheChoiceAtOnceWhateverTheSheetEndsWith) {
    // nullptr leaves the unit file out, so opening the page must create it as metric, which reads
    // back as "0".
    LivestockDrive drive(2, nullptr);
    SiteSheet sheet;
    sheet.BeginModal();
    const int tab = sheet.TabOf(SitePageSlot::kLivestock);
    ASSERT_EQ(tab, 1);
    EXPECT_EQ(sheet.Page(tab).Caption(), "Livestock");
    ASSERT_TRUE(sheet.SelectPage(tab));
    EXPECT_EQ(LivestockDrive::Inter("UnitSystem"), "0");
    auto& page = static_cast<LivestockPage&>(sheet.Page(tab));
    EXPECT_EQ(page.Controls().CheckedRadioIndex(livestock::kMetric), 0);
    // The hidden facilities are not offered.
    for (int id : {livestock::kGrazing, livestock::kSolidStorage, livestock::kSilo, livestock::kOutdoorPen}) {
        EXPECT_FALSE(page.Controls().Get(id).visible) << id;
    }

    // Checking the radio and then notifying mirrors a user's click; the file changes before the
    // sheet is cancelled.
    page.Controls().CheckRadio(livestock::kEnglish);
    page.Notify(livestock::kEnglish, platform::ui::Notification::Clicked);
    EXPECT_EQ(LivestockDrive::Inter("UnitSystem"), "1");
    sheet.Notify(platform::ui::kIdCancel, platform::ui::Notification::Clicked);
    EXPECT_EQ(LivestockDrive::Inter("UnitSystem"), "1");
}

TEST(LivestockPage, AnUnreadableUnitFileEndsTheProgramNamingIt) {
    // "metric" is not a number, so reading the unit file fails.
    LivestockDrive drive(2, "metric");
    SiteSheet sheet;
    sheet.BeginModal();
    EXPECT_THROW(sheet.SelectPage(sheet.TabOf(SitePageSlot::kLivestock)), platform::ExitRequested);
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_NE(drive.Messages()[0].find("UnitSystem"), std::string::npos) << drive.Messages()[0];
}

TEST(StorageDialog, WritesFractionsThatAddUpToOneWithinTheTolerance) {
    LivestockDrive drive;
    struct Case {
        const char* fractions[4];
        bool accepted;
    };
    const Case cases[] = {
        {{"0.25", "0.25", "0.25", "0.25"}, true},
        {{"0.1", "0.2", "0.3", "0.4"}, true},  // 0.1 + 0.2 + 0.3 + 0.4 is not exactly 1 in floats
        {{"0.5", "0.5", "0.5", "0"}, false},
    };
    for (const Case& c : cases) {
        // The file is removed before each case, so whether it exists afterward shows whether OK
        // accepted.
        std::filesystem::remove(platform::ResolvePath(StoragePath()));
        StorageSplitDialog dialog;
        dialog.BeginModal();
        EXPECT_EQ(dialog.Controls().Get(StorageSplitDialog::kToCompost).text, "0") << "never loaded from the file";
        Type(dialog, StorageSplitDialog::kStorageDays, "30");
        const int ids[] = {StorageSplitDialog::kToCompost, StorageSplitDialog::kToDigester, StorageSplitDialog::kToField,
                           StorageSplitDialog::kToLagoon};
        for (int k = 0; k < 4; ++k) Type(dialog, ids[k], c.fractions[k]);
        // Messages are cleared so only this click's refusal is counted.
        drive.Sink().Clear();
        Click(dialog, platform::ui::kIdOk);
        EXPECT_EQ(dialog.Ended(), c.accepted) << c.fractions[0];
        EXPECT_EQ(LivestockDrive::Exists("ManureStorage.txt"), c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(drive.Messages().size(), 1u);
            EXPECT_EQ(drive.Messages()[0], "Please make the sum of distribution factions to be 1");
        }
    }
    // The last case was refused, so the file is absent here and reads as empty.
    EXPECT_EQ(LivestockDrive::Inter("ManureStorage.txt"), "");
    StorageSplitDialog dialog;
    dialog.BeginModal();
    Type(dialog, StorageSplitDialog::kStorageDays, "30");
    for (int id : {StorageSplitDialog::kToCompost, StorageSplitDialog::kToDigester, StorageSplitDialog::kToField,
                   StorageSplitDialog::kToLagoon}) {
        Type(dialog, id, "0.25");
    }
    Click(dialog, platform::ui::kIdOk);
    EXPECT_EQ(LivestockDrive::Inter("ManureStorage.txt"), "30 0.250000 0.250000 0.250000 0.250000\n");
}

TEST(UnitSwitch, MultipliesFromEnglishToMetricAndDivides) {
    // The land factor takes 100 English units to 40.5 metric and back again.
    EXPECT_FLOAT_EQ(SwitchUnit(100.0f, units::kLand, units::kEnglish, units::kMetric), 40.5f);
    EXPECT_FLOAT_EQ(SwitchUnit(40.5f, units::kLand, units::kMetric, units::kEnglish), 100.0f);
    EXPECT_FLOAT_EQ(SwitchUnit(7.0f, units::kLand, units::kMetric, units::kMetric), 7.0f);
}

}  // namespace
}  // namespace vesk::sheets
