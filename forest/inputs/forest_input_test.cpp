/*
 * Drives the forest input dialog through its controls on a scratch drive, checking the messages it
 * shows, the values it derives and the files it writes. Each test makes its own InputsDrive first,
 * and writes the site and land files before any step that reads them. The tests cover the order in
 * which the stories and ground covers are confirmed, quick stands derived from one typed value,
 * library loading by code and site, and the text of the tree and ground-growth files.
 */
#include "forest_input.h"

#include <gtest/gtest.h>

#include "input_support.h"
#include "inputs_test_support.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {
namespace {

using namespace testing;

// Site text shared by the tests that need a valid site; the equator case below differs from it
// only in its third line, 0.00 instead of 45.00.
constexpr const char* kSite = "S\n    1\n45.00\n 0.50  350.00\n    0\n";

// Gives the last message the drive recorded, or an empty string when none was shown, so a check on
// a silent dialog fails on the text instead of calling back() on an empty list.
std::string LastMessage(InputsDrive& drive) {
    return drive.messages().Messages().empty() ? std::string() : drive.messages().Messages().back().text;
}

// The upper story is asked for first, and each story's Confirm is refused while the other story's
// physiology is shown, so no Fore-1 appears until the right parameters are on screen.
TEST(ForestDialog, OkAsksForEachConfirmationAndTheConfirmButtonsKeepToTheirStory) {
    InputsDrive drive;
    drive.Write("\\DATA\\INPUTS\\site", kSite);
    ForestInputDialog forest;
    forest.BeginModal();
    Click(forest, 1);
    EXPECT_EQ(LastMessage(drive), "Please confirm inputs for upper-story");
    // Vascular plants need no age.
    Choose(forest, 1046, 14);
    // After the choice the under-story's parameters are shown (ShownStory 2) and its age is held
    // at 1.
    EXPECT_EQ(forest.UnderAge, 1.0f);
    EXPECT_EQ(forest.ShownStory, 2);
    // The upper-story Confirm is refused and names the story actually shown.
    Click(forest, 1012);
    EXPECT_EQ(LastMessage(drive), "Current physiological and phenological parameters are for UNDER-STORY. Please "
                                  "re-click upper-story type.");
    EXPECT_FALSE(platform::FileExists("\\DATA\\INPUTS\\Fore-1"));
    // A zero typed here makes the under-story Confirm ask for the type again.
    Type(forest, 1039, "0");
    Click(forest, 1029);
    EXPECT_EQ(LastMessage(drive), "Please re-input understory type");
    // Typing 30 and choosing 4 shows upper-story parameters, so the under-story Confirm is now the
    // refused one.
    Type(forest, 1010, "30");
    Choose(forest, 1045, 4);
    Click(forest, 1029);
    EXPECT_EQ(LastMessage(drive), "Current physiological and phenological parameters are for UPPER-STORY. Please "
                                  "re-click under-story type");
    // Once the upper story is confirmed, OK moves on to the shrubs and the dialog stays open.
    Click(forest, 1012);
    Click(forest, 1);
    EXPECT_EQ(LastMessage(drive), "Please confirm inputs for shrubs");
    EXPECT_FALSE(forest.Ended());
}

// Each case types one value and leaves the field, and the dialog derives the stand's biomasses
// from it; the land file holds 1 then 2, the type-then-approach layout the hydrology dialog
// writes.
TEST(ForestDialog, QuickStandsFromOneValue) {
    InputsDrive drive;
    drive.Write("\\DATA\\INPUTS\\site", "S\n    1\n45.00\n 4.90  350.00\n    0\n");
    drive.Write("\\DATA\\INPUTS\\land", "1\n2\n");
    struct Case {
        const char* field;
        int id;
        const char* value;
        const char* upperWood;
        const char* underWood;
        const char* sedge;
        const char* moss;
    } cases[] = {
        {"drained 0 years", 1087, "0", "0.00", "571.72", "355.14", "1677.36"},
        {"fertility class 2 in a wetland", 1033, "2", "10737.50", "5.91", nullptr, nullptr},
    };
    // A fresh dialog for each case, so values derived in one case can't carry into the next.
    for (const Case& c : cases) {
        ForestInputDialog forest;
        forest.BeginModal();
        TypeAndLeave(forest, c.id, c.value);
        EXPECT_EQ(Text("%.2f", forest.UpperWood), c.upperWood) << c.field;
        EXPECT_EQ(Text("%.2f", forest.UnderWood), c.underWood) << c.field;
        // A null expectation means the case leaves sedge and moss unchecked.
        if (c.sedge != nullptr) {
            EXPECT_EQ(Text("%.2f", forest.SedgeBiomass), c.sedge) << c.field;
            EXPECT_EQ(Text("%.2f", forest.MossBiomass), c.moss) << c.field;
        }
    }
    // A class of 0 has no stand: 1 / class^2 is refused before it is used.
    ForestInputDialog zero;
    zero.BeginModal();
    // The refusal leaves UpperWood at its starting 0.
    TypeAndLeave(zero, 1033, "0");
    EXPECT_EQ(LastMessage(drive), "Please enter a number between 0.1 and 10.");
    EXPECT_EQ(zero.UpperWood, 0.0f);
}

// Fields are set directly with no dialog shown, and each library load derives the story's leaf,
// root and wood from code, age and site.
TEST(ForestDialog, TheStandDerivationByCodeAndSite) {
    InputsDrive drive;
    drive.Write("\\DATA\\INPUTS\\site", kSite);
    ForestInputDialog forest;
    forest.UseStoredCodes = 1;
    forest.UpperAge = 50;
    forest.UpperCode = 11;
    forest.LoadUpperstoryLibrary();
    // With code 11 at age 50, leaf is 0.8 of the maximum leaf and root 0.48 of it, so root is 0.6
    // of leaf.
    EXPECT_FLOAT_EQ(forest.UpperLeaf, 0.8f * forest.UpperMaxLeaf);
    EXPECT_FLOAT_EQ(forest.UpperRoot, 0.48f * forest.UpperMaxLeaf);
    forest.UpperCode = 2;
    forest.LoadUpperstoryLibrary();
    // Code 2 at the same age takes the minimum leaf, yet still derives wood above zero.
    EXPECT_EQ(forest.UpperLeaf, forest.UpperMinLeaf);
    EXPECT_GT(forest.UpperWood, 0.0f);
    // Codes 15 and 16 take the names their library files give.
    EXPECT_STREQ(SpeciesName(15), "Larch");
    EXPECT_STREQ(SpeciesName(16), "Russia_spruce");
    forest.UnderCode = 15;
    forest.UnderAge = 10;
    forest.LoadUnderstoryLibrary();
    forest.WriteUnderStoryFile();
    // The understory file begins with code, library name and age, two blanks apart: 15, Larch, 10.
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\UnderStory-1").substr(0, 13), "15  Larch  10");

    // The wood growth divides by the latitude: an equator site is refused.
    drive.Write("\\DATA\\INPUTS\\site", "S\n    1\n 0.00\n 0.50  350.00\n    0\n");
    // A fresh dialog reads the rewritten site; the load names the zero latitude and leaves
    // UpperWood at 0.
    ForestInputDialog equator;
    equator.UseStoredCodes = 1;
    equator.UpperAge = 50;
    equator.UpperCode = 4;
    equator.LoadUpperstoryLibrary();
    EXPECT_NE(LastMessage(drive).find("latitude is 0"), std::string::npos);
    EXPECT_EQ(equator.UpperWood, 0.0f);
}

// From a default PhysiologySet the tree file text has nine lines, with fixed-width fields whose
// columns the checks pin down.
TEST(ForestDialog, TreeAndGroundFilesFromWhatIsShown) {
    InputsDrive drive;
    PhysiologySet set{};
    const auto lines = SplitLines(TreeFileText(set));
    ASSERT_EQ(lines.size(), 9u);
    // Columns 33 to 42 of the eighth line hold 35.000 in a ten-wide field.
    EXPECT_EQ(lines[7].substr(33, 10), "    35.000");
    EXPECT_EQ(lines[4].back(), ' ');
    // The last line holds two ten-wide values, 45.000 and 0.000.
    EXPECT_EQ(lines[8], "    45.000      0.000");
    ForestInputDialog forest;
    // With nothing set, the ground-growth file is two lines of nine zeros, six decimals each,
    // blank-separated.
    forest.WriteGroundGrowthFile();
    const std::string zeros = "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\GroundGrowth-1"), zeros + zeros);
}

// The group "Sedge or moss" shows one cover's parameters: a Confirm takes
// them for its own cover, writes those the dialog holds for it while the
// other cover's are shown, and is refused, writing nothing, when it holds
// none.
TEST(ForestDialog, EachGroundCoverConfirmsItsOwnParameters) {
    InputsDrive drive;
    ForestInputDialog forest;
    forest.BeginModal();
    // With the sedges' parameters shown, the mosses' Confirm (1079) is refused: no save_moss.txt
    // is written and ConfirmedMoss stays 0.
    Type(forest, 1067, "40");
    Click(forest, 1077);
    Click(forest, 1079);
    EXPECT_EQ(LastMessage(drive), "Current sedge or moss parameters are for SEDGES. Please click Review of mosses");
    EXPECT_FALSE(platform::FileExists("\\DATA\\INPUTS\\save\\save_moss.txt"));
    EXPECT_EQ(forest.ConfirmedMoss, 0);
    Click(forest, 1031);
    const std::string sedge = drive.Read("\\DATA\\INPUTS\\save\\save_sedge.txt");
    // Each save line is the value, eight wide with three decimals, then its label.
    EXPECT_EQ(SplitLines(sedge)[2], "  10.280            -MaxPsn");
    Type(forest, 1035, "300");
    Click(forest, 1078);
    Type(forest, 1069, "6.25");
    // The sedges' Confirm while the mosses' are shown keeps to the sedges'.
    Click(forest, 1031);
    // The file is exactly what the first Confirm wrote, so the 6.25 typed for the mosses did not
    // reach it.
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\save\\save_sedge.txt"), sedge);
    Click(forest, 1079);
    const auto moss = SplitLines(drive.Read("\\DATA\\INPUTS\\save\\save_moss.txt"));
    // The 300 typed in 1035 is saved as MossBiomass and the 6.25 as MaxPsn; the ninth line holds a
    // shoot-root ratio of 1.000.
    EXPECT_EQ(moss[0], " 300.000            -MossBiomass");
    EXPECT_EQ(moss[2], "   6.250            -MaxPsn");
    EXPECT_EQ(moss[8], "   1.000            -Shoot_root_rato");

    // A ground cover's Review empties the physiology shown: neither story is
    // confirmed from it.
    drive.Write("\\DATA\\INPUTS\\site", kSite);
    Type(forest, 1010, "30");
    Choose(forest, 1045, 4);
    Click(forest, 1077);
    Click(forest, 1012);
    EXPECT_EQ(LastMessage(drive), "Current physiological and phenological parameters are for SEDGES or MOSSES. Please "
                                  "re-click upper-story type.");
    Click(forest, 1029);
    EXPECT_EQ(LastMessage(drive), "Current physiological and phenological parameters are for SEDGES or MOSSES. Please "
                                  "re-click under-story type");
    // Both refusals leave the story files unwritten.
    EXPECT_FALSE(platform::FileExists("\\DATA\\INPUTS\\Fore-1"));
    EXPECT_FALSE(platform::FileExists("\\DATA\\INPUTS\\UnderStory-1"));
    // Choosing type 4 again shows upper-story parameters, and its Confirm now writes Fore-1.
    Choose(forest, 1045, 4);
    Click(forest, 1012);
    EXPECT_TRUE(platform::FileExists("\\DATA\\INPUTS\\Fore-1"));
}

}  // namespace
}  // namespace vesk::forest::inputs
