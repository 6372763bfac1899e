/*
 * Drives the crop page of the management sheet through a fake farm drive and checks what the page
 * shows, which messages it raises and what it writes. The fixture selects field 1, system 1 and a
 * year, then opens the sheet modally. The tests then edit controls and send click, focus-loss and
 * selection notifications the way a user would, so every reaction of the page runs through Notify.
 * After Accept they read back the year's CropRotation file and its cyc-1_<year> cycle file. A
 * refusal shows up as the drive's last message, with the crop file left at "0\n".
 */
#include "vesk/sheets/crop_page.h"

#include <gtest/gtest.h>

#include "farm_test_support.h"
#include "vesk/sheets/management_sheet.h"
#include "vesk/siteinput/crop_library.h"

namespace vesk::sheets {
namespace {

using platform::ui::Notification;
using testing::FarmDrive;
using P = CropPage;

// The management sheet of field 1, system 1, year `year`, on its crop page.
struct CropPageTest : ::testing::Test {
    // The land use is set before the sheet opens, because the tree-age fields are enabled or
    // disabled as the sheet opens. The year is kept so that CropFile and CycleFile name the same
    // year the drive selects.
    void Open(int year = 1, int landUse = 1) {
        siteinput::SiteInput.LandUseId = landUse;
        FarmDrive::Select(1, 1, year);
        this->year = year;
        sheet.BeginModal();
    }
    CropPage& page() { return sheet.Crop(); }
    platform::ui::ControlModel& c() { return page().Controls(); }
    // Set changes only a control's text and fires no handler, so a check that runs when a field
    // loses focus needs Leave, and a button needs Click.
    void Click(int id) { page().Notify(id, Notification::Clicked); }
    void Leave(int id) { page().Notify(id, Notification::KillFocus); }
    void Set(int id, const std::string& text) { c().SetText(id, text); }
    // Setting the selection alone notifies nobody, so SelChange is sent as well; that change fills
    // the dates and flags from the library, as the alfalfa case shows.
    void ChooseType(int type) {
        c().SetSelection(P::kCropType, type);
        page().Notify(P::kCropType, Notification::SelChange);
    }
    // Crop 1 of the shown year: corn planted on 1 May, harvested on 1 October.
    void EnterCorn() {
        Set(P::kCount, "1");
        Set(P::kNumber, "1");
        ChooseType(1);
        Set(P::kPlantMonth, "5");
        Set(P::kPlantDay, "1");
        Set(P::kHarvestMonth, "10");
        // Leaving the harvest month is what derives the harvest mode, so the planting month must
        // already be set: 10 after 5 gives mode 1.
        Leave(P::kHarvestMonth);
        Set(P::kHarvestDay, "1");
        Set(P::kResidue, "0.5");
    }
    // Reads the same file the page writes at Accept for the remembered year; tests that change the
    // year must update year too.
    std::string CropFile() const { return FarmDrive::Read(FarmDrive::YearFile("CropRotation", 1, 1, year)); }
    std::string CycleFile() const {
        return FarmDrive::Read(siteinput::ManagementFolder(1) + "\\cyc-1_" + std::to_string(year));
    }

    // The drive is declared before the sheet, so it exists while the sheet is built and outlives
    // it.
    FarmDrive drive;
    ManagementSheet sheet;
    int year = 1;
};

TEST_F(CropPageTest, AYearWithoutCropsShowsCropZeroAndWritesTheEmptyFiles) {
    Open();
    EXPECT_EQ(sheet.Caption(), "Farming Management Practices");
    EXPECT_EQ(c().Get(P::kNumber).text, "0");
    EXPECT_EQ(c().Count(P::kCropType), 91);
    EXPECT_EQ(c().ItemText(P::kCropType, 1), "1 Corn");
    EXPECT_EQ(c().Get(P::kList).columns,
              (std::vector<std::string>{"CropID", "CropType", "Planting", "   ", "Harvest", "   ", "Mode", "Residue",
                                        "Yield"}));
    EXPECT_FALSE(c().Get(P::kTreeAge).enabled);
    // With no crop entered, Accept still writes both files: a count of 0 in the crop file and a
    // cycle file made of zero-valued records.
    Click(P::kAccept);
    EXPECT_EQ(CropFile(), "0\n");
    EXPECT_EQ(CycleFile(), "0\n0  None  0  0  0.000000  1\n0  0  0.000000  0.000000  999\n"
                           "0.000000  0  0.000000  0.000000  0.000000\n0");
    // Land use 1 is no tree plantation, so no maturity-age file is made.
    EXPECT_FALSE(FarmDrive::Exists(siteinput::InterFile("ForestMatureAge")));
}

TEST_F(CropPageTest, ACropFromTheLibraryIsWrittenWithItsSeason) {
    Open();
    EnterCorn();
    // The library's corn: 9756.1 kg C/ha, grain 0.41 of it.
    EXPECT_EQ(c().Get(P::kGrainYield).text, "4000");
    EXPECT_EQ(c().Get(P::kHarvestMode).text, "1") << "harvested in a later month: this year";
    EXPECT_EQ(c().Get(P::kGrainCN).text, "45");
    Click(P::kAccept);
    ASSERT_TRUE(drive.Messages().empty()) << drive.Messages().back();
    // Besides the values EnterCorn typed (dates "5 1" and "10 1", residue 0.5 and yield 4000), the
    // record carries the library's values for type 1, among them the grain C/N of 45 the page
    // showed.
    EXPECT_EQ(CropFile(),
              "1\n1\n1\n5 1\n10 1\n1\n0.500000\n4000.000000\n0.000000 0 0.000000 0.000000 0.000000\n0\n0\n"
              "0.410000\n0.220000\n0.220000\n0.150000\n45.000000\n28.000000\n50.000000\n50.000000\n"
              "2400.000000\n250.000000\n30.000000\n1.000000\n0.000000\n");
    // Planted on day 121, 153 days to harvest, 9756.1 kg C/ha at a plant
    // C/N of 41.04.
    const std::string head = "1\n1  Corn  0  0  4000.000000  1\n121  153  0.500000  237.739059  999\n";
    // 1 May is day 31 + 28 + 31 + 30 + 1 = 121, and 1 October is day 274, so 274 - 121 = 153 days;
    // only the head of the file is compared.
    EXPECT_EQ(CycleFile().substr(0, head.size()), head);
    // The list holds one row per stored crop, and column 8 shows the yield as it was written.
    ASSERT_EQ(c().Count(P::kList), 1);
    EXPECT_EQ(c().Cell(P::kList, 0, 0), "1st crop");
    EXPECT_EQ(c().Cell(P::kList, 0, 8), "4000.000000");

    // A harvest month equal to the planting month is next year's harvest.
    Set(P::kHarvestMonth, "5");
    Leave(P::kHarvestMonth);
    EXPECT_EQ(c().Get(P::kHarvestMode).text, "2");
}

// CycleText is called without a page, taking the crops, the year and the library. Here the crop is
// planted on 1 October (day 274) and harvested on 1 May of the next year (day 121), and 212 = 365
// - 274 + 121. For year 2 the expected -244 equals 121 - 365.
TEST(CropCycle, AHarvestInTheNextYearCountsFromPlanting) {
    siteinput::CropLibrary library;
    library.rows[1].name = "Corn";
    siteinput::CropRecord crop;
    crop.cropType = 1;
    crop.plantMonth = 10;
    crop.plantDay = 1;
    crop.harvestMonth = 5;
    crop.harvestDay = 1;
    crop.harvestYear = 2;
    // Returns the second and third lines, each with its newline, skipping the count on the first
    // line; `first` is where the third line starts.
    const auto secondLine = [](const std::string& text) {
        const std::size_t first = text.find('\n', text.find('\n') + 1) + 1;
        return text.substr(text.find('\n') + 1, first - text.find('\n') - 1) +
               text.substr(first, text.find('\n', first) - first + 1);
    };
    EXPECT_EQ(secondLine(CropPage::CycleText({crop}, 1, library)),
              "1  Corn  0  212  0.000000  2\n274  212  0.000000  0.000000  999\n");
    EXPECT_EQ(secondLine(CropPage::CycleText({crop}, 2, library)),
              "1  Corn  1  -244  0.000000  2\n274  212  0.000000  0.000000  999\n");
}

TEST_F(CropPageTest, TheSevenChecksOfACropAndTheirBounds) {
    Open();
    EnterCorn();
    struct Case {
        int id;
        const char* value;
        const char* message;  // "" passes
    };
    // The bounds of 5 and 35 are accepted, while 4.9 and 35.1 are refused; the residue and
    // vascularity ends of 0 and 1 pass, while 1.1 and -0.1 fail.
    const Case cases[] = {
        {P::kOptimumTemperature, "4.9", "Please confirm the optimum temperature for crop growth"},
        {P::kOptimumTemperature, "35.1", "Please confirm the optimum temperature for crop growth"},
        {P::kOptimumTemperature, "5", ""},
        {P::kOptimumTemperature, "35", ""},
        {P::kResidue, "0", ""},
        {P::kResidue, "1", ""},
        {P::kResidue, "1.1", "Fraction of leaves and stems left in the field after harvest must be > 0 and < 1"},
        {P::kVascularity, "1", ""},
        {P::kVascularity, "-0.1", "Vascularity must be > 0 and < 1"},
        {P::kGrainYield, "0", "Grain biomass must > 0"},
        {P::kGrainFraction, "1", "Grain fraction must be > 0 and < 1"},
        {P::kStemFraction, "0", "Leaf+stem fraction must be > 0 and < 1"},
        {P::kRootFraction, "0", "Root fraction must be > 0 and < 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.id) + " " + k.value);
        const std::string before = c().Get(k.id).text;
        // Each case starts from a crop file of "0\n", so a pass shows up as a fresh count of 1 and
        // a refusal as the file left untouched.
        FarmDrive::Write(FarmDrive::YearFile("CropRotation", 1, 1, 1), "0\n");
        const std::size_t messages = drive.Messages().size();
        Set(k.id, k.value);
        Click(P::kAccept);
        // An empty message marks a case that must pass.
        if (*k.message == '\0') {
            EXPECT_EQ(drive.Messages().size(), messages);
            EXPECT_EQ(CropFile().substr(0, 2), "1\n");
        } else {
            ASSERT_EQ(drive.Messages().size(), messages + 1);
            EXPECT_EQ(drive.Messages().back(), k.message);
            EXPECT_EQ(CropFile(), "0\n") << "nothing written";
        }
        // Restoring the old value keeps each case's fault from leaking into the next one.
        Set(k.id, before);
    }
    // Leaving the yield at 0 tells at once.
    Set(P::kGrainYield, "0");
    Leave(P::kGrainYield);
    EXPECT_EQ(drive.Messages().back(), "Grain biomass must > 0");
}

TEST_F(CropPageTest, CropsTheEngineCouldNotGrowAreRefusedNamingTheCrop) {
    Open();
    struct Case {
        std::function<void(CropPageTest&)> change;
        const char* message;
    };
    const Case cases[] = {
        {[](CropPageTest& t) { t.c().SetSelection(P::kCropType, -1); },
         "The 1st crop has no crop type. Please choose one from the list of crop types."},
        {[](CropPageTest& t) { t.Set(P::kPlantMonth, "13"); },
         "The 1st crop cannot be grown: the planting date (month 13, day 1) is no date."},
        {[](CropPageTest& t) { t.Set(P::kHarvestDay, "0"); },
         "The 1st crop cannot be grown: the harvest date (month 10, day 0) is no date."},
        {[](CropPageTest& t) { t.Set(P::kLeafCN, "0"); },
         "The 1st crop cannot be grown: the leaf C/N is 0, but the leaf has a share of 0.22."},
        {[](CropPageTest& t) {
             t.Set(P::kHarvestMonth, "4");
             t.Set(P::kHarvestMode, "1");
         },
         "The 1st crop is harvested before it is planted in the same year. Please set the harvest mode to 2 for a "
         "harvest in the next year."},
        {[](CropPageTest& t) { t.Set(P::kNumber, "0"); },
         "Crop # is 0. Please give the number (1 to 1) of the crop shown before accepting it."},
    };
    for (const Case& k : cases) {
        // EnterCorn rewrites every field each round, which undoes the previous case's fault, so
        // each case tests exactly one fault.
        EnterCorn();
        k.change(*this);
        Click(P::kAccept);
        EXPECT_EQ(drive.Messages().back(), k.message);
        EXPECT_EQ(CropFile(), "0\n");
    }
    // No more crops a year than a site file carries.
    Set(P::kCount, "6");
    Click(P::kAccept);
    EXPECT_EQ(drive.Messages().back(), "Please enter an integer between 0 and 5.");
}

TEST_F(CropPageTest, NavigationStoresTheShownCropAndReloadingShowsTheFile) {
    Open(2);
    EnterCorn();
    // A count of 2 lets Next move on; moving stores the shown crop 1 into the page's slots first.
    Set(P::kCount, "2");
    Click(P::kNext);
    EXPECT_EQ(c().Get(P::kNumber).text, "2");
    // Choosing alfalfa fills its perennial defaults: planting in month 1, harvest on 31 December
    // in mode 1, and the perennial box checked.
    ChooseType(10);  // alfalfa, a perennial crop
    EXPECT_EQ(c().Get(P::kPlantMonth).text, "1");
    EXPECT_EQ(c().Get(P::kHarvestMonth).text, "12");
    EXPECT_EQ(c().Get(P::kHarvestDay).text, "31");
    EXPECT_EQ(c().Get(P::kHarvestMode).text, "1");
    EXPECT_EQ(c().Get(P::kPerennial).check, 1);
    // Next on the last crop stays put instead of moving past the count.
    Click(P::kNext);
    EXPECT_EQ(c().Get(P::kNumber).text, "2") << "the last crop stays";
    Click(P::kPrevious);
    EXPECT_EQ(c().Selection(P::kCropType), 1);
    Click(P::kAccept);
    ASSERT_TRUE(drive.Messages().empty()) << drive.Messages().back();
    // Accept fills the slot for system 1, year 2, crop 2, but CountOf stays 0 until the page is
    // activated again.
    EXPECT_EQ(page().CountOf(1, 2), 0) << "only an activation sets the grid's count";
    EXPECT_EQ(page().Slot(1, 2, 2).cropType, 10);
    EXPECT_EQ(CropFile().substr(0, 4), "2\n1\n");
    const std::string cycle = CycleFile();
    EXPECT_NE(cycle.find("  111\n"), std::string::npos);
    EXPECT_NE(cycle.find("\n10  Alfalfa  0  0  "), std::string::npos) << cycle;

    // Switching to another page and back activates the crop page again, which reloads the accepted
    // file, so the unaccepted 0.9 is lost and the grid count becomes 2.
    Set(P::kResidue, "0.9");
    sheet.SelectPage(1);
    sheet.SelectPage(0);
    EXPECT_EQ(c().Get(P::kResidue).text, "0.5") << "what was not accepted is gone";
    EXPECT_EQ(page().CountOf(1, 2), 2);

    // Fewer crops, with the last one shown: the year keeps the first.
    Click(P::kNext);
    Set(P::kCount, "1");
    Click(P::kAccept);
    EXPECT_EQ(CropFile().substr(0, 6), "1\n1\n1\n");
}

// The crop file is written directly with shares that add up to 0.9, and the sheet is opened
// without the fixture's Open; the root then shows 1 - 0.4 - 0.2 - 0.2 = 0.2 instead of the stored
// 0.1.
TEST_F(CropPageTest, SharesThatDoNotAddUpShowTheRootAsTheRest) {
    siteinput::CropYearFile file;
    siteinput::CropRecord crop;
    crop.order = 1;
    crop.cropType = 1;
    crop.grainFraction = 0.4f;
    crop.leafFraction = 0.2f;
    crop.stemFraction = 0.2f;
    crop.rootFraction = 0.1f;
    file.crops.push_back(crop);
    FarmDrive::Select(1, 1, 1);
    FarmDrive::Write(FarmDrive::YearFile("CropRotation", 1, 1, 1), siteinput::Format(file));
    sheet.BeginModal();
    EXPECT_EQ(c().Get(P::kRootFraction).text, "0.2");
    EXPECT_EQ(c().Get(P::kNumber).text, "1");

    Set(P::kGrainFraction, "0");
    Leave(P::kGrainFraction);
    EXPECT_EQ(drive.Messages().back(), "Grain fraction must be > 0 and < 1");
    // 0.7 + 0.2 + 0.2 = 1.1 leaves no room for the root, so the page asks for other leaf or stem
    // fractions.
    Set(P::kGrainFraction, "0.7");
    Leave(P::kGrainFraction);
    EXPECT_EQ(drive.Messages().back(), "Please re-define leaf or stem fraction");
    // With a grain fraction of 0.5, leaving the leaf fraction recomputes the root as 1 - 0.5 - 0.2
    // - 0.2 = 0.1.
    Set(P::kGrainFraction, "0.5");
    Leave(P::kLeafFraction);
    EXPECT_EQ(c().Get(P::kRootFraction).text, "0.1");
}

TEST_F(CropPageTest, ATreePlantationKeepsItsMaturityAge) {
    Open(1, CropPage::kTreePlantation);
    EXPECT_TRUE(c().Get(P::kTreeAge).enabled);
    EXPECT_TRUE(c().Get(P::kTreeAgeLabel).enabled);
    EnterCorn();
    Set(P::kTreeAge, "25");
    Click(P::kAccept);
    // The maturity age is written on its own as a float, apart from the crop files.
    EXPECT_EQ(FarmDrive::Read(siteinput::InterFile("ForestMatureAge")), "25.000000");
}

// The grid reaches year 39, a site file's cycle year 20: a later year is
// refused at Accept and nothing of it is written; year 20 is accepted.
TEST_F(CropPageTest, AYearBeyondWhatASiteFileCarriesIsRefused) {
    Open(21);
    EnterCorn();
    Click(P::kAccept);
    ASSERT_FALSE(drive.Messages().empty());
    EXPECT_EQ(drive.Messages().back(), "Year 21: the years of a cropping cycle 21 is outside 1 to 20");
    EXPECT_EQ(CropFile(), "0\n") << "nothing written";
    EXPECT_FALSE(FarmDrive::Exists(siteinput::ManagementFolder(1) + "\\cyc-1_21"));
    // The drive's year and the fixture's year change together, and switching pages activates the
    // page again so that year 20 is loaded.
    FarmDrive::Select(1, 1, 20);
    year = 20;
    sheet.SelectPage(1);
    sheet.SelectPage(0);
    const std::size_t before = drive.Messages().size();
    EnterCorn();
    Click(P::kAccept);
    EXPECT_EQ(drive.Messages().size(), before) << drive.Messages().back();
    EXPECT_EQ(CropFile().substr(0, 2), "1\n");
}

TEST_F(CropPageTest, ASelectionOutsideTheGridIsRefused) {
    // Year 40 lies beyond the grid's 39 years, so the page reports it and disables Accept.
    FarmDrive::Select(1, 1, 40);
    sheet.BeginModal();
    EXPECT_EQ(drive.Messages().back(),
              "The crop page holds cropping systems 1 to 9 and years 1 to 39; CR.txt asks for system 1, year 40.");
    EXPECT_FALSE(c().Get(P::kAccept).enabled);
    // System 10 lies beyond the grid's 9 systems and is refused the same way.
    FarmDrive::Select(1, 10, 1);
    sheet.SelectPage(1);
    sheet.SelectPage(0);
    EXPECT_NE(drive.Messages().back().find("system 10, year 1"), std::string::npos);
    // Year 39, the grid's last year, enables Accept again.
    FarmDrive::Select(1, 1, 39);
    sheet.SelectPage(1);
    sheet.SelectPage(0);
    EXPECT_TRUE(c().Get(P::kAccept).enabled);
}

}  // namespace
}  // namespace vesk::sheets
