/*
 * Tests the crop creator on a test farm drive. Each test begins the dialog modally, sets control
 * texts, and sends the notifications a click or a focus change would send. It then checks the
 * texts, the last message shown and the library file. The cases cover the figures derived for a
 * selected crop, every check that stops OK without writing, OK while another run holds the drive,
 * and a saved row that leaves the rest of the library alone.
 */
#include "vesk/sheets/crop_creator_dialog.h"

#include <gtest/gtest.h>

#include <optional>

#include "farm_test_support.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/sheets/management_sheet.h"
#include "vesk/siteinput/crop_library.h"

namespace vesk::sheets {
namespace {

using platform::ui::kIdOk;
using platform::ui::Notification;
using testing::FarmDrive;
using N = CropCreatorDialog;

struct CreatorTest : ::testing::Test {
    // Beginning modally fills the crop list before each test body runs.
    CreatorTest() { creator.BeginModal(); }
    platform::ui::ControlModel& c() { return creator.Controls(); }
    void Select(int row) {
        // The selection is set first, then SelChange is sent as the combo box would, which runs
        // OnSelectCrop.
        c().SetSelection(N::kCropList, row);
        creator.Notify(N::kCropList, Notification::SelChange);
    }
    void Set(int id, const std::string& text) { c().SetText(id, text); }
    // Only three shares are typed; Confirm derives the root share.
    void Fractions(const char* grain, const char* leaf, const char* stem) {
        Set(N::kGrainFraction, grain);
        Set(N::kLeafFraction, leaf);
        Set(N::kStemFraction, stem);
    }
    void Confirm() { creator.Notify(N::kConfirm, Notification::Clicked); }
    void Save() { creator.Notify(kIdOk, Notification::Clicked); }
    // Reads the file directly, not through the dialog, so a test sees what was really written.
    static siteinput::CropLibrary Library() {
        siteinput::CropLibrary library;
        EXPECT_TRUE(siteinput::ReadCropLibraryFile(siteinput::CropLibraryPath(), library).ok());
        return library;
    }

    FarmDrive drive;
    CropCreatorDialog creator;
};

TEST_F(CreatorTest, ACropShowsItsParametersAndWhatFollowsFromThem) {
    // All 91 rows are listed, numbered from 0.
    EXPECT_EQ(c().Count(N::kCropList), 91);
    EXPECT_EQ(c().ItemText(N::kCropList, 90), "90 Placeholder_90");
    Select(1);
    // Corn: 9756.1 kg C/ha, 0.41 of it grain.
    EXPECT_EQ(c().Get(N::kCropId).text, "1");
    EXPECT_EQ(c().Get(N::kCropName).text, "Corn");
    // 9756.1 / 0.4 * 0.41 gives 10000, and 10000 * 0.4 gives the 4000 kg grain C below.
    EXPECT_EQ(c().Get(N::kMaxGrain).text, "10000");
    EXPECT_EQ(c().Get(N::kGrainC).text, "4000");
    EXPECT_EQ(c().Get(N::kTotalN).text, "237.739");
    EXPECT_EQ(c().Get(N::kPlantCN).text, "41.037");
    // With an index of 1, soil N equals total N.
    EXPECT_EQ(c().Get(N::kSoilN).text, "237.739") << "a fixation index of 1 fixes nothing";
    EXPECT_EQ(c().Get(N::kFixedN).text, "0");

    Fractions("0.4", "0.2", "0.3");
    Confirm();
    // 1 - (0.4 + 0.2 + 0.3) leaves 0.1, and 10000 * 0.4 / 0.4 gives a biomass C of 10000.
    EXPECT_EQ(c().Get(N::kRootFraction).text, "0.1");
    EXPECT_EQ(c().Get(N::kBiomassC).text, "10000");

    Fractions("0.5", "0.3", "0.3");
    Confirm();
    // The shares sum to 1.1, so root would be -0.1 and all four are cleared.
    EXPECT_EQ(drive.Messages().back(), "Root fraction = -0.100000. Please re-set grain or shoot fraction");
    for (int id : {N::kGrainFraction, N::kLeafFraction, N::kStemFraction, N::kRootFraction}) {
        EXPECT_EQ(c().Get(id).text, "0");
    }
    // With no grain share there is no biomass to derive.
    Confirm();
    // With the shares zeroed, root becomes 1 but grain is 0; biomass C keeps its last value.
    EXPECT_EQ(drive.Messages().back(), "Grain fraction must be > 0 and < 1");
    EXPECT_EQ(c().Get(N::kBiomassC).text, "10000");

    Set(N::kNFixation, "2");
    Fractions("0.4", "0.2", "0.3");
    // Losing focus on the index runs OnConfirm, so with an index of 2 the N demand splits evenly.
    creator.Notify(N::kNFixation, Notification::KillFocus);
    EXPECT_EQ(c().Get(N::kSoilN).text, c().Get(N::kFixedN).text) << "half the N is fixed";
}

TEST_F(CreatorTest, SavingChecksTheFixationTheSharesAndTheRow) {
    // Every case reselects row 17 first, so each starts from the row as filed.
    Select(17);
    struct Case {
        std::function<void(CreatorTest&)> change;
        const char* message;
    };
    const Case cases[] = {
        {[](CreatorTest& t) { t.Set(N::kNFixation, "0.9"); }, "N fixation index must be >= 1"},
        {[](CreatorTest& t) { t.Set(N::kRootFraction, "0.2001"); },
         "Grain fraction + shoot fraction + root fraction = 1.000100. Please re-set the fractions"},
        {[](CreatorTest& t) { t.Set(N::kRootFraction, "0.1999"); },
         "Grain fraction + shoot fraction + root fraction = 0.999900. Please re-set the fractions"},
        {[](CreatorTest& t) { t.Set(N::kCropId, "91"); }, "Error in crop parameter file"},
        {[](CreatorTest& t) { t.Set(N::kCropName, "Sweet corn"); },
         "The crop name \"Sweet corn\" holds a blank. The library keeps a name as one word: please join its parts, "
         "for instance with \"_\"."},
        {[](CreatorTest& t) { t.Set(N::kCropName, std::string(100, 'x')); },
         "The crop name is longer than 99 characters."},
        {[](CreatorTest& t) { t.Set(N::kCropName, ""); }, "Please give the crop a name."},
    };
    // The file is compared byte for byte after all the refused saves.
    const std::string before = FarmDrive::Read(siteinput::CropLibraryPath());
    for (const Case& k : cases) {
        Select(17);
        k.change(*this);
        Save();
        EXPECT_FALSE(creator.Ended());
        EXPECT_EQ(drive.Messages().back(), k.message);
    }
    EXPECT_EQ(FarmDrive::Read(siteinput::CropLibraryPath()), before) << "nothing was written";

    Select(17);
    Set(N::kNFixation, "0.9");
    Confirm();
    // Confirm rejects a low index with its own wording.
    EXPECT_EQ(drive.Messages().back(), "N fixation index must be higher than 1");
    Set(N::kNFixation, "1.0");
    Set(N::kRootFraction, "0.2");
    Save();
    EXPECT_TRUE(creator.Ended()) << "fractions adding to exactly 1 and an index of 1 pass";
}

// A regional run reads the library for every cell: while another run holds
// the drive OK writes nothing and the dialog stays with what was typed.
TEST_F(CreatorTest, OnAHeldDriveOkLeavesTheLibraryAndTheDialog) {
    const std::string before = FarmDrive::Read(siteinput::CropLibraryPath());
    Select(17);
    Set(N::kCropName, "Quinoa");
    Confirm();
    std::string refusal;
    // Another run takes the drive lock, so OK must refuse to write.
    std::optional<platform::DriveRunLock> run = platform::DriveRunLock::Take("region-run", &refusal);
    ASSERT_TRUE(run.has_value()) << refusal;
    Save();
    EXPECT_FALSE(creator.Ended());
    EXPECT_EQ(FarmDrive::Read(siteinput::CropLibraryPath()), before);
    EXPECT_EQ(c().Get(N::kCropName).text, "Quinoa");
    EXPECT_NE(drive.Messages().back().find("is in use by another run: region-run, process "), std::string::npos)
        << drive.Messages().back();
    // Once the lock is released, the same OK writes and closes.
    run.reset();
    Save();
    EXPECT_TRUE(creator.Ended());
    EXPECT_EQ(Library().rows[17].name, "Quinoa");
}

TEST_F(CreatorTest, ANewCropTakesItsRowAndLeavesTheOthersAsTheyWere) {
    const siteinput::CropLibrary before = Library();
    Select(17);
    Set(N::kCropName, "Quinoa");
    // 3000 kg grain at Quinoa's 0.36 grain share gives 3000 * 0.4 / 0.36 = 3333.3 kg C/ha biomass.
    Set(N::kMaxGrain, "3000");
    Set(N::kGrainCN, "30");
    c().SetCheck(N::kPerennial, 1);
    Confirm();
    Save();
    ASSERT_TRUE(creator.Ended());
    EXPECT_EQ(creator.Result(), kIdOk);

    const siteinput::CropLibrary after = Library();
    // Header, column line and closing text must come back unchanged.
    EXPECT_EQ(after.header, before.header);
    EXPECT_EQ(after.columns, before.columns);
    EXPECT_EQ(after.closing, before.closing);
    for (int i = 0; i < siteinput::kCropLibraryRows; ++i) {
        const auto& a = after.rows[static_cast<std::size_t>(i)];
        const auto& b = before.rows[static_cast<std::size_t>(i)];
        // Only row 17 may differ.
        if (i == 17) continue;
        EXPECT_EQ(a.name, b.name) << i;
        EXPECT_EQ(a.values, b.values) << i;
        EXPECT_EQ(a.perennial, b.perennial) << i;
    }
    const auto& quinoa = after.rows[17];
    EXPECT_EQ(quinoa.code, 17);
    EXPECT_EQ(quinoa.name, "Quinoa");
    EXPECT_FLOAT_EQ(quinoa.GrainCN(), 30.0f);
    EXPECT_FLOAT_EQ(quinoa.MaxBiomass(), 3000.0f * 0.4f / 0.36f);
    EXPECT_EQ(quinoa.perennial, 1);

    // The crop page lists it.
    FarmDrive::Select(1, 1, 1);
    ManagementSheet sheet;
    sheet.BeginModal();
    // The management sheet's crop page lists the new name at the same index.
    EXPECT_EQ(sheet.Crop().Controls().ItemText(CropPage::kCropType, 17), "17 Quinoa");
}

}  // namespace
}  // namespace vesk::sheets
