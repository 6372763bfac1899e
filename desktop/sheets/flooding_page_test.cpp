/*
 * Exercises the flooding tab of the management sheet through the sheet test harness. Each test
 * opens the page, drives its controls by id, clicks Accept and compares the year's CropFloo text
 * and the water-table file list with exact strings. The fixture starts every test on land use 1
 * with an empty WaterTableFileList, so a test that needs other behaviour sets LandUseId before
 * Open or Revisit. By these expectations, the file's first line holds the flood count, the
 * nitrogen shown, the method's radio index and the leaking value. The floods, the gathering value,
 * the water-table file name and the six parameters follow.
 */
#include "vesk/sheets/flooding_page.h"

#include <gtest/gtest.h>

#include "management_sheet_test_support.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::sheets {
namespace {

using P = FloodingPage;
using siteinput::SiteInput;
using siteinput::WaterTableFileList;
using testing::FarmDrive;

// The six water-table parameter boxes, in the order their values appear on the file's last line;
// the empirical test sets them by index and expects them back in this order.
constexpr int kParameterIds[6] = {P::kInitialDepth,  P::kSurfaceOutflowDepth,     P::kGroundOutflowDepth,
                                  P::kSurfaceInflow, P::kSurfaceOutflowIntensity, P::kGroundOutflowIntensity};

struct FloodingTest : testing::ManagementSheetTest {
    FloodingTest() : ManagementSheetTest(ManagementSheet::kFloodingTab) {
        SiteInput.LandUseId = 1;
        WaterTableFileList.RemoveAll();
    }
    std::string File() { return Read("CropFloo"); }
    // True only if all six boxes are enabled; ParametersDisabled is not its negation, since a mix
    // of enabled and disabled boxes fails both.
    bool ParametersEnabled() {
        for (int id : kParameterIds) {
            if (!Enabled(id)) return false;
        }
        return true;
    }
    bool ParametersDisabled() {
        for (int id : kParameterIds) {
            if (Enabled(id)) return false;
        }
        return true;
    }
    std::vector<std::string> Files() { return c().Get(P::kFiles).items; }
    // The last line written when no parameter was entered: six zeros at six decimals.
    static constexpr const char* kNoParameters = "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
};

TEST_F(FloodingTest, ANewYearIsAManualFloodWithoutFloodsOrFile) {
    Open();
    EXPECT_EQ(sheet.Page(ManagementSheet::kFloodingTab).Caption(), "Flooding");
    EXPECT_EQ(c().CheckedRadioIndex(P::kManualFlood), 0);
    EXPECT_EQ(Text(P::kGathering), "1");
    EXPECT_EQ(Text(P::kNitrogen), "1");
    EXPECT_EQ(Text(P::kNumber), "1");
    EXPECT_EQ(Files(), (std::vector<std::string>{"None"}));
    EXPECT_EQ(c().Count(P::kList), 0);
    EXPECT_EQ(c().Get(P::kList).columns,
              (std::vector<std::string>{"Flood ID", "Flood-M", "Flood-D", "Drain-M", "Drain-D"}));
    EXPECT_TRUE(Enabled(P::kCount) && Enabled(P::kConventional) && Enabled(P::kMarginal));
    EXPECT_FALSE(Enabled(P::kSelectFile) || Enabled(P::kFiles) || Enabled(P::kGathering));
    EXPECT_TRUE(ParametersDisabled()) << "an upland field";
    EXPECT_FALSE(c().Get(P::kHiddenRate).visible);

    Click(P::kAccept);
    // Trace: count 0, nitrogen 1, method 0 (manual), leaking 0, then gathering 1 and the file name
    // None; with no floods there are no flood lines.
    EXPECT_EQ(File(), std::string("0 1.000000 0 0.000000\n1.000000\nNone\n") + kNoParameters);
    ASSERT_EQ(WaterTableFileList.count, 1);
    EXPECT_STREQ(WaterTableFileList.GetAt(1), "None");
    Revisit();
    EXPECT_EQ(Files(), (std::vector<std::string>{"None", "None"})) << "each visit adds the file's name";
}

TEST_F(FloodingTest, ManualFloodsKeepTheirNitrogenAndAreWrittenInOrder) {
    SiteInput.LandUseId = 2;
    Open();
    Click(P::kManualFlood);
    EXPECT_EQ(Text(P::kNitrogen), "0") << "Manual flood clears the flood water's nitrogen";
    Set(P::kCount, "2");
    Set(P::kStartMonth, "5");
    Set(P::kStartDay, "20");
    Set(P::kEndMonth, "7");
    Set(P::kEndDay, "10");
    Set(P::kNitrogen, "3");
    Click(P::kNext);
    Set(P::kStartMonth, "8");
    Set(P::kStartDay, "1");
    Set(P::kEndMonth, "9");
    Set(P::kEndDay, "15");
    Set(P::kNitrogen, "4.5");
    Click(P::kMarginal);
    Set(P::kLeaking, "2");
    Click(P::kPrevious);
    EXPECT_EQ(Text(P::kNitrogen), "3") << "each flood shows its own nitrogen";
    Click(P::kNext);
    EXPECT_EQ(Text(P::kNitrogen), "4.5");
    Click(P::kAccept);
    // Each flood is start month and day, end month and day, its own nitrogen and a marginal flag,
    // 0 for the first and 1 for the second after Marginal was clicked; the head line carries 4.5,
    // the nitrogen shown when Accept was clicked, and leaking 2.
    EXPECT_EQ(File(), std::string("2 4.500000 0 2.000000\n5 20\n7 10\n3.000000\n0\n8 1\n9 15\n4.500000\n1\n"
                                  "1.000000\nNone\n") +
                          kNoParameters);
    // Row 1 is the second flood, labelled by its ordinal, then its four dates.
    EXPECT_EQ(Row(P::kList, 1), "2nd flood|8|1|9|15");
}

TEST_F(FloodingTest, TheLandUseDecidesWhetherTheWaterTableControlsStartEnabled) {
    const std::string empirical = "0 0.000000 3 0.000000\n1.000000\nNone\n10 20 30 0.5 0.6 0.7\n";
    Write("CropFloo", empirical);
    Open();
    // A file whose method field is 3 opens with the empirical radio checked, but on land use 1 its
    // parameters stay disabled until Empirical is clicked.
    EXPECT_EQ(c().CheckedRadioIndex(P::kManualFlood), P::kEmpiricalMethod);
    EXPECT_TRUE(ParametersDisabled()) << "an upland field";
    EXPECT_FALSE(Enabled(P::kSelectFile));
    Click(P::kEmpirical);
    EXPECT_TRUE(ParametersEnabled());
    EXPECT_FALSE(Enabled(P::kLeaking) || Enabled(P::kCount) || Enabled(P::kGathering));

    // Land use 5 enables the parameters and the file controls on arrival without a click, and the
    // boxes show the values read from the file.
    SiteInput.LandUseId = 5;
    Revisit();
    EXPECT_TRUE(ParametersEnabled()) << "a wetland";
    EXPECT_TRUE(Enabled(P::kSelectFile) && Enabled(P::kFiles));
    EXPECT_EQ(Text(P::kInitialDepth), "10");
    EXPECT_EQ(Text(P::kGroundOutflowIntensity), "0.7");
}

TEST_F(FloodingTest, RainfedAndEmpiricalYearsClearWhatTheyDoNotUse) {
    SiteInput.LandUseId = 2;
    Open();
    Set(P::kCount, "1");
    Set(P::kStartMonth, "5");
    Set(P::kNitrogen, "3");
    Set(P::kInitialDepth, "9");
    // Rainfed zeroes the flood count, the flood dates, the nitrogen and the parameters, and
    // enables gathering and leaking instead.
    Click(P::kRainfed);
    EXPECT_EQ(Text(P::kCount), "0");
    EXPECT_EQ(Text(P::kStartMonth), "0");
    EXPECT_EQ(Text(P::kNitrogen), "0");
    EXPECT_EQ(Text(P::kInitialDepth), "0");
    EXPECT_TRUE(Enabled(P::kGathering) && Enabled(P::kLeaking));
    EXPECT_FALSE(Enabled(P::kCount) || Enabled(P::kMarginal));
    Set(P::kGathering, "2.5");
    Click(P::kAccept);
    // Method index 1 for rainfed; the gathering value 2.5 is the second line.
    EXPECT_EQ(File(), std::string("0 0.000000 1 0.000000\n2.500000\nNone\n") + kNoParameters);

    Click(P::kEmpirical);
    const char* values[6] = {"-10", "5", "-50", "0.3", "0.02", "0.01"};
    for (int i = 0; i < 6; ++i) Set(kParameterIds[i], values[i]);
    Click(P::kAccept);
    // Empirical writes method 3 and keeps the gathering from the rainfed step; negative depths are
    // written as entered.
    EXPECT_EQ(File(), "0 0.000000 3 0.000000\n2.500000\nNone\n"
                      "-10.000000 5.000000 -50.000000 0.300000 0.020000 0.010000\n");
}

TEST_F(FloodingTest, FloodsEnteredAfterAnotherMethodStartAtTheFirst) {
    Open();
    Click(P::kRainfed);
    Click(P::kManualFlood);
    Set(P::kCount, "1");
    Set(P::kStartMonth, "6");
    Set(P::kStartDay, "1");
    Set(P::kEndMonth, "8");
    Set(P::kEndDay, "31");
    Click(P::kAccept);
    // Flood numbering restarts at 1 after the rainfed detour, so the one flood entered is the
    // first and only one written.
    EXPECT_EQ(Text(P::kNumber), "1");
    EXPECT_EQ(File(), std::string("1 0.000000 0 0.000000\n6 1\n8 31\n0.000000\n0\n1.000000\nNone\n") + kNoParameters);
}

TEST_F(FloodingTest, AnObservedFileIsNotedAndWrittenOnceItStandsFirst) {
    SiteInput.LandUseId = 2;
    Open();
    Click(P::kObserved);
    EXPECT_TRUE(Enabled(P::kSelectFile) && Enabled(P::kFiles));
    testing::QueuedFiles files;
    // The picked path lies under the drive root, so it is kept relative to that root with
    // backslashes, as onDrive below.
    const std::string picked = (platform::DriveRoot() / "ManureVESK" / "wt_2012.txt").string();
    // Two paths are answered, but only the first is used.
    files.Answer({picked, "/elsewhere/second.txt"});
    Set(P::kLeaking, "3");
    Click(P::kSelectFile);
    EXPECT_EQ(Text(P::kLeaking), "3") << "what was typed stays";
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(files.requests[0].multiSelect);
    EXPECT_EQ(files.requests[0].filter, "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||");
    const std::string onDrive = "\\ManureVESK\\wt_2012.txt";
    EXPECT_EQ(Files(), (std::vector<std::string>{"None", onDrive})) << "only the first chosen is taken";
    // The chosen name is also noted on the farm drive in a file of its own, as one line.
    EXPECT_EQ(FarmDrive::Read(WaterTableNotePath(1, 2)), onDrive + "\n");

    Click(P::kAccept);
    // The list still starts with None, so None is what Accept writes.
    EXPECT_NE(File().find("\nNone\n"), std::string::npos) << "the first entry is written";
    c().SetSelection(P::kFiles, 0);
    // Double-clicking the selected first entry takes it off the list, leaving the picked file
    // first.
    sheet.Notify(P::kFiles, platform::ui::Notification::DoubleClick);
    Click(P::kAccept);
    EXPECT_EQ(File(), "0 1.000000 2 3.000000\n1.000000\n" + onDrive + "\n" + kNoParameters);
    // Accept also records the written name as entry 1 of WaterTableFileList.
    EXPECT_EQ(WaterTableFileList.GetOrEmpty(1), onDrive);

    // Every entry removed: no file.
    c().SetSelection(P::kFiles, 0);
    sheet.Notify(P::kFiles, platform::ui::Notification::DoubleClick);
    Click(P::kAccept);
    EXPECT_EQ(File(), std::string("0 1.000000 2 3.000000\n1.000000\nNone\n") + kNoParameters);
}

TEST_F(FloodingTest, APathWithABlankIsRefusedAsItIsPicked) {
    SiteInput.LandUseId = 2;
    Open();
    Click(P::kObserved);
    testing::QueuedFiles files;
    files.Answer({"/data/water table.txt"});
    Click(P::kSelectFile);
    EXPECT_EQ(LastMessage(),
              "The water-table file /data/water table.txt has a blank in its path, and the path is read back as one "
              "word. Please choose a file whose path holds no blank.");
    EXPECT_EQ(Files(), (std::vector<std::string>{"None"}));
    // A refused path leaves no note file behind.
    EXPECT_FALSE(FarmDrive::Exists(WaterTableNotePath(1, 2)));
    // An empty answer stands for a cancelled dialog.
    files.Answer({});
    Click(P::kSelectFile);
    EXPECT_EQ(Files(), (std::vector<std::string>{"None"})) << "a cancelled dialog adds nothing";
}

TEST_F(FloodingTest, CountsBeyondTheTableAreRefused) {
    Open();
    Set(P::kCount, "300");
    Click(P::kAccept);
    EXPECT_EQ(LastMessage(), "Please enter an integer between 0 and 299.");
    // This text differs from every form Accept writes, so matching it shows that the refused
    // Accept, with 300 outside 0..299, wrote nothing.
    EXPECT_EQ(File(), "0 1 0 0.000000 1.000000 None\n" + std::string(kNoParameters)) << "nothing written";
}

}  // namespace
}  // namespace vesk::sheets
