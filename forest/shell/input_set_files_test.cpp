// Input sets: the text a set is saved as and read back, the dialog's Save
// and Read buttons, and the dialogs taking their values from a set.
#include "input_set_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "input_set.h"
#include "input_support.h"
#include "forest_input.h"
#include "hydrology_input.h"
#include "management_input.h"
#include "soil_input.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/queued_file_dialogs.h"

namespace vesk::forest::shell {
namespace {

namespace fs = std::filesystem;
using inputs::InputSet;

struct SetDrive {
    SetDrive() {
        root = fs::temp_directory_path() /
               ("forest_set_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "DATA/INPUTS/SAVE");
        platform::SetDriveRootOverride(root);
        Write("DATA/INPUTS/mode", "0\nno_call\n");
        Write("DATA/INPUTS/Region", "Polygons 3 1");
    }
    ~SetDrive() {
        platform::SetDriveRootOverride(std::nullopt);
        fs::remove_all(root);
    }
    void Write(const std::string& relative, const std::string& text) const { std::ofstream(root / relative) << text; }
    std::string Read(const fs::path& path) const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path root;
};

InputSet ExampleSet() {
    InputSet set;
    set.siteName = "Hubbard";
    set.latitude = 43.94f;
    set.rainN = 0.7f;
    set.co2 = 380.0f;
    set.years = 2;
    set.climateFormat = 2;
    set.climateFiles = {"/data/hb_1.txt", "/data/hb_2.txt"};
    set.landType = 1;
    set.approach = 0;
    set.hydrologyFiles = {"/data/wt_1.txt", "/data/wt_2.txt"};
    for (int i = 0; i < 13; ++i) set.forest[i] = 10.0f * i + 0.25f;
    set.forest[2] = 4;   // species codes are whole
    set.forest[7] = 9;
    set.forest[11] = 300;  // the sedge biomass's whole part
    for (int i = 0; i < inputs::kStoryLines; ++i) {
        set.upper[i] = 0.5f * i;
        set.under[i] = 0.25f * i;
        set.upperLabels[i] = "         -upper value " + std::to_string(i);
        set.underLabels[i] = "         -under value " + std::to_string(i);
    }
    for (int i = 0; i < inputs::kSoilValues; ++i) set.soil[i] = i;
    for (int i = 0; i < inputs::kManageValues; ++i) set.manage[i] = i + 1;
    set.manageCount = inputs::kManageValues;
    set.soilParameters = {"2", "Loam", "0.1", "0.2", "0.3"};
    for (int i = 0; i < 26; ++i) set.soilParameters.push_back(std::to_string(i));
    for (int i = 0; i < 9; ++i) {
        set.sedge[i] = 1.5f + i;
        set.moss[i] = 2.5f + i;
    }
    return set;
}

// A set a user could have entered: every value one a stand can hold.
InputSet SoundSet() {
    InputSet set = ExampleSet();
    set.forest = {2.4f, 80, 4, 4725.25f, 16000.5f, 1200.75f, 10, 0, 5, 20, 3, 12, 300.25f};
    for (int i = 0; i < inputs::kStoryLines; ++i) set.upper[i] = set.under[i] = i < 34 ? 0.5 : 100.0;
    for (int i = 0; i < inputs::kSoilValues; ++i) set.soil[i] = i == 6 || i == 7 ? 5.0f : i == 37 || i == 38 ? 0.25f : 1.0f;
    set.manage = {1, 6, 15, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 2, 5, 1, 3, 9, 30, -0.3f, 2, 4, 1, 50, 10, 3, 4, 20, 1};
    set.sedge = {12.5f, 0.05f, 10.28f, 0, 30, 20, 0.28f, 0.3f, 0.333f};
    set.moss = {300.25f, 0.02f, 5.85f, 0, 35, 20, 0.1f, 0.1f, 1};
    return set;
}

// A sound set whose shrubs (code 0) and sedges have values of their own.
InputSet OwnShrubsAndSedgesSet() {
    InputSet set = SoundSet();
    for (int i = 0; i < 34; ++i) set.under[i] = 0.25 + 0.01 * i;
    set.sedge = {12.5f, 0.06f, 9.5f, 1, 31, 21, 0.5f, 0.4f, 0.5f};
    return set;
}

// Writes the set beside the drive and chooses it, as File > Read does.
void Choose(const SetDrive& drive, const InputSet& set) {
    drive.Write("stand.vsk", inputs::InputSetText(set));
    drive.Write("DATA/INPUTS/mode", "1\n" + (drive.root / "stand.vsk").string() + "\n");
}

// The set's text with the value of the line holding `label` replaced by
// `value` (its first word), or, for `line` from 1, that line.
std::string WithValue(const std::string& text, const std::string& label, const std::string& value) {
    auto lines = inputs::SplitLines(text);
    for (std::string& line : lines) {
        if (line.find(label) == std::string::npos) continue;
        const std::size_t start = line.find_first_not_of(' ');
        const std::size_t end = line.find(' ', start);
        line = line.substr(0, start) + value + line.substr(end);
        break;
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(InputSetCheck, DamagedSetsAreRefusedNamingTheLineAndTheValue) {
    const std::string sound = inputs::InputSetText(SoundSet());
    ASSERT_EQ(inputs::CheckInputSet(sound), std::nullopt) << *inputs::CheckInputSet(sound);
    const auto lines = inputs::SplitLines(sound);
    auto without = [&lines](std::size_t index) {
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != index) out += lines[i] + "\n";
        }
        return out;
    };
    struct Case {
        std::string text;
        const char* refusal;
    } cases[] = {
        {WithValue(sound, "-latitude", "1e40"), "line 2: the latitude is 1e40; it must lie between -90 and 90"},
        {WithValue(sound, "-atmo. CO2", "3\x01\xff" "0"), "line 4: the atmospheric CO2 is \"3\\x01\\xFF0\", not a number"},
        {WithValue(sound, "-simulated years", "99999999"), "line 5: the simulated years is 99999999; it must lie"},
        {WithValue(sound, "-simulated years", "60"), "line 5: 60 simulated years each with its own climate file"},
        {WithValue(sound, "-forest upperstory code", "4.5"), "the upperstory code is 4.5; it must be a whole number"},
        {WithValue(sound, "upper value 5", "nan"), "the upperstory's AmaxFrac is \"nan\", not a number"},
        {WithValue(sound, "upper value 26", "0"), "the upperstory's FolReten is 0; it must lie above 0 and 100"},
        {WithValue(sound, "-mineral soil texture", "word"), "the mineral soil texture is \"word\", not a number"},
        {WithValue(sound, "-number of mineral layers", "-1"), "the number of mineral layers is -1; it must lie"},
        {WithValue(sound, "-cut fraction", "4"), "the cut fraction is 4; it must lie between 0 and 1"},
        // The value that reached the model as a day of -2147483648.
        {WithValue(sound, "-draining day", "1e40"), "the draining day is 1e40; it must lie between 0 and 31"},
        {WithValue(sound, "-draining month", "0"), "the draining start date of year 2 is month 0, day 1"},
        {WithValue(sound, "-planting tree type", "0"), "the planting tree type is 0; a planting of year 3 needs"},
        {sound.substr(0, sound.size() / 2), "the set ends before"},
        // The latitude's line gone: the CO2 becomes the N in rainfall.
        {without(1), "line 3: N in rainfall is 380.000; it must lie above 0 and 100"},
        // What the model's reader of clim_<n>.yr and Soil_P take.
        {WithValue(sound, "-N in rainfall", "500"), "line 3: N in rainfall is 500; it must lie above 0 and 100"},
        {WithValue(sound, "-number of organic layers", "61"),
         "lines 114 and 116: 61 forest-floor and 1 mineral layers make a profile of 62 layers; the model holds at "
         "most 44"},
        {sound + "7\n", "\"7\" follows the last block of the set"},
        {WithValue(sound, "-site name", std::string("Hub\x1b")), "line 1: the site name holds a control byte (0x1B)"},
    };
    for (const Case& c : cases) {
        const auto refusal = inputs::CheckInputSet(c.text);
        ASSERT_TRUE(refusal.has_value()) << c.refusal;
        EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
    }
}

// Every species of the library, as the forest dialog shows it and a set
// keeps it (three decimals), passes the set's check in either story.
TEST(InputSetCheck, EverySpeciesOfTheLibraryPasses) {
    SetDrive drive;
    fs::copy(fs::path(VESK_SOURCE_DIR) / "data/Library/lib_forest", drive.root / "DATA/lib_forest");
    for (int code = 0; code < inputs::kSpeciesCodes; ++code) {
        const inputs::PhysiologySet shown = inputs::PhysiologyOf(inputs::ReadSpeciesFile(code));
        InputSet set = SoundSet();
        set.forest[2] = static_cast<float>(code);
        for (int i = 0; i < inputs::kPhysiologyCount; ++i) {
            set.upper[i] = set.under[i] = std::round(shown[i] * 1000.0) / 1000.0;
        }
        const auto refusal = inputs::CheckInputSet(inputs::InputSetText(set));
        EXPECT_EQ(refusal, std::nullopt) << "species " << code << ": " << *refusal;
    }
}

TEST(InputSetCheck, ARefusedSetIsNamedAndLeavesTheCurrentSetAndTheDialogs) {
    SetDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    const fs::path path = drive.root / "damaged.vsk";
    drive.Write("damaged.vsk", WithValue(inputs::InputSetText(SoundSet()), "-cutting month", "99999999"));
    drive.Write("DATA/INPUTS/mode", "1\n" + path.string() + "\n");
    inputs::CurrentInputSet().manage[1] = 7;
    inputs::ManagementInputDialog manage;
    manage.BeginModal();
    manage.harvestMonth = 3;
    manage.Notify(1053, platform::ui::Notification::Clicked);
    EXPECT_EQ(manage.harvestMonth, 3);
    EXPECT_EQ(inputs::CurrentInputSet().manage[1], 7);
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_EQ(sink.Messages().back().text, "The input set " + path.string() +
                                               " cannot be used: line 153: the cutting month is 99999999; it must "
                                               "lie between 0 and 12");
}

// The climate files a set names are converted at File > Read as the climate
// dialog converts them: one that cannot be is named with the set's line,
// whether the set names it on the drive or as a host path outside it; one
// that is not there is left to the climate dialog.
TEST(InputSetCheck, TheSetsClimateFilesAreConvertedWhenTheSetIsRead) {
    SetDrive drive;
    fs::create_directories(drive.root / "DATA/CLIMATE");
    std::string days = "Jday MaxT MinT Rainfall\n";
    for (int d = 1; d <= 365; ++d) days += std::to_string(d) + " 12.5 4.5 0.2\n";
    drive.Write("DATA/CLIMATE/hb_1.txt", days);
    const fs::path outside = drive.root.parent_path() / (drive.root.filename().string() + "_host.txt");
    std::ofstream(outside) << "a host file, no weather\n";
    struct Case {
        const char* name;
        std::string second;  // year 2's file
        std::string day5;    // year 2's fifth day, when it is the drive's file
        const char* refusal;  // nullptr: the set is taken
    };
    const Case cases[] = {
        {"sound", "\\DATA\\CLIMATE\\hb_2.txt", "5 12.5 4.5 0.2", nullptr},
        {"not there yet", "\\DATA\\CLIMATE\\none.txt", "", nullptr},
        {"damaged", "\\DATA\\CLIMATE\\hb_2.txt", "5 99999999 4.5 0.2",
         "line 9: the climate file \\DATA\\CLIMATE\\hb_2.txt cannot be used: Error in climate data on day 5 in file "
         "\\DATA\\CLIMATE\\hb_2.txt: the maximum temperature is 1e+08; it must lie between -90 and 60"},
        {"a year of more rain than falls anywhere", "\\DATA\\CLIMATE\\hb_2.txt", "5 12.5 4.5 190",
         nullptr},
        {"a host file", outside.string(), "",
         "line 9: the climate file /"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string second = days;
        if (!c.day5.empty()) second.replace(second.find("\n5 ") + 1, second.find("\n6 ") - second.find("\n5 ") - 1, c.day5);
        drive.Write("DATA/CLIMATE/hb_2.txt", second);
        InputSet set = SoundSet();
        set.climateFormat = 0;
        set.climateFiles = {"\\DATA\\CLIMATE\\hb_1.txt", c.second};
        const auto refusal = inputs::SetRefusal(inputs::InputSetText(set));
        if (c.refusal == nullptr) {
            EXPECT_EQ(refusal, std::nullopt) << *refusal;
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
        }
    }
    // Rain of 190 cm on every day but one: more in a year than the model's
    // reader of clim_<n>.yr takes.
    std::string flooded = "Jday MaxT MinT Rainfall\n";
    for (int d = 1; d <= 365; ++d) flooded += std::to_string(d) + " 12.5 4.5 " + (d == 1 ? "0" : "190") + "\n";
    drive.Write("DATA/CLIMATE/hb_2.txt", flooded);
    InputSet set = SoundSet();
    set.climateFormat = 0;
    set.climateFiles = {"\\DATA\\CLIMATE\\hb_1.txt", "\\DATA\\CLIMATE\\hb_2.txt"};
    const auto refusal = inputs::SetRefusal(inputs::InputSetText(set));
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("line 9: the climate file \\DATA\\CLIMATE\\hb_2.txt cannot be used: Error in climate data "
                            "in file \\DATA\\CLIMATE\\hb_2.txt: the year's rainfall (cm) is 69160"),
              std::string::npos)
        << *refusal;
    fs::remove(outside);
}

// "Use data" shows every value a set holds: the forest dialog's type lists,
// the shrubs' stored physiology (shrubs of code 0), the sedges' own
// parameters; the soil dialog's humus and texture lists.
TEST(InputSetUse, TheDialogsShowTheSetsListsAndStoredValues) {
    SetDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    InputSet set = OwnShrubsAndSedgesSet();
    set.soil[8] = 2;  // Moder
    set.soil[9] = 3;  // sandy loam
    Choose(drive, set);
    drive.Write("DATA/INPUTS/land", "0\n0\n");
    ASSERT_EQ(inputs::CheckInputSet(inputs::InputSetText(set)), std::nullopt)
        << *inputs::CheckInputSet(inputs::InputSetText(set));

    inputs::ForestInputDialog forest;
    forest.BeginModal();
    forest.Notify(1051, platform::ui::Notification::Clicked);
    EXPECT_EQ(forest.Controls().Selection(1045), 4);
    EXPECT_EQ(forest.Controls().Selection(1046), 0);
    EXPECT_EQ(forest.UpperName, "Fir");
    EXPECT_EQ(forest.StoredUnderstorySet[1], 0.26);
    forest.Notify(1053, platform::ui::Notification::Clicked);
    for (int i = 0; i < 34; ++i) EXPECT_DOUBLE_EQ(forest.ShownPhysiology[i], set.under[i]) << i;
    forest.Notify(1077, platform::ui::Notification::Clicked);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(forest.ShownGround[i], set.sedge[i + 1]) << i;

    inputs::SoilInputDialog soil;
    soil.BeginModal();
    soil.Notify(1015, platform::ui::Notification::Clicked);
    EXPECT_EQ(soil.Controls().Selection(1041), 2);
    EXPECT_EQ(soil.Controls().Selection(1040), 2);
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().back().text;
}

// The numbers that begin the lines of a file.
std::vector<double> LeadingValues(const std::string& text) {
    std::vector<double> values;
    for (const std::string& line : inputs::SplitLines(text)) {
        double value = 0;
        if (std::sscanf(line.c_str(), "%lf", &value) == 1) values.push_back(value);
    }
    return values;
}

// "Use data", then each Confirm and OK with no Review between: every
// Confirm writes the set's own story or ground cover, whichever the groups
// show, and WetForest carries the set's upperstory wood.
TEST(InputSetUse, ConfirmRightAfterUseDataWritesWhatTheSetHolds) {
    SetDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    InputSet set = OwnShrubsAndSedgesSet();
    set.moss = {300.25f, 0.025f, 6.5f, 1, 36, 21, 0.2f, 0.15f, 0.9f};
    Choose(drive, set);
    drive.Write("DATA/INPUTS/land", "1\n2\n");
    drive.Write("DATA/INPUTS/site", "S\n    2\n45.00\n 0.50  350.00\n    0\n");

    inputs::ForestInputDialog forest;
    forest.BeginModal();
    for (int button : {1051, 1012, 1029, 1031, 1079, 1}) forest.Notify(button, platform::ui::Notification::Clicked);
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().back().text;
    EXPECT_TRUE(forest.Ended());
    // The shrubs (code 0) take the set's understory physiology although the
    // upperstory's is shown.
    inputs::PhysiologySet under{};
    for (int i = 0; i < 34; ++i) under[i] = set.under[i];
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/tree-0"), inputs::TreeFileText(under));
    const auto understory = LeadingValues(drive.Read(drive.root / "DATA/INPUTS/SAVE/save_understory.txt"));
    ASSERT_EQ(understory.size(), 40u);
    // (the senescence day as the tree file takes it, a whole day)
    for (int i = 0; i < 34; ++i) {
        EXPECT_NEAR(understory[i], i == inputs::SenescStart ? std::trunc(set.under[i]) : set.under[i], 5e-4) << i;
    }
    // Each ground cover its own parameters, the mosses' although the
    // sedges' are shown.
    for (const auto& [file, values] : {std::pair{"save_sedge.txt", set.sedge}, std::pair{"save_moss.txt", set.moss}}) {
        const auto saved = LeadingValues(drive.Read(drive.root / "DATA/INPUTS/SAVE" / file));
        ASSERT_EQ(saved.size(), 9u) << file;
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(saved[i], values[i], 5e-4) << file << " " << i;
    }
    const auto ground = inputs::SplitLines(drive.Read(drive.root / "DATA/INPUTS/GroundGrowth-1"));
    ASSERT_EQ(ground.size(), 2u);
    EXPECT_EQ(ground[1], "300.250000 0.025000 6.500000 1.000000 36.000000 21.000000 0.200000 0.150000 0.900000");
    const auto wet = inputs::SplitLines(drive.Read(drive.root / "DATA/INPUTS/WetForest"));
    ASSERT_EQ(wet.size(), 5u);
    EXPECT_EQ(wet[2], "80.000000 5.250278 4725.250000 16000.500000 0.228400");

    // A value of the set changed in the dialog stays the dialog's while the
    // group shows the other story or cover.
    inputs::ForestInputDialog again;
    again.BeginModal();
    again.Notify(1051, platform::ui::Notification::Clicked);
    again.Controls().SetText(1001, "2.5");    // the upperstory's leaf N
    again.Controls().SetText(1069, "11.25");  // the sedges' MaxPsn
    for (int button : {1053, 1078, 1012, 1031}) again.Notify(button, platform::ui::Notification::Clicked);
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().back().text;
    EXPECT_EQ(LeadingValues(drive.Read(drive.root / "DATA/INPUTS/SAVE/save_upperstory.txt"))[0], 2.5);
    EXPECT_EQ(LeadingValues(drive.Read(drive.root / "DATA/INPUTS/SAVE/save_sedge.txt"))[2], 11.25);
}

// The hydrology's "Use data" lists the set's files and writes what choosing
// them writes: WTfile_<year> of the observed files; EmpiricalHydro_1 and the
// parameters of the empirical file, which OK puts into EHP. A set whose
// empirical file is not there is named and nothing of it is taken.
TEST(InputSetUse, TheHydrologyTakesTheSetsFilesAndTheirParameters) {
    SetDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    drive.Write("DATA/INPUTS/site", "S\n    2\n45.00\n 0.50  350.00\n    0\n");
    const std::string parameters = (drive.root / "swamp.txt").string();
    drive.Write("swamp.txt", "Swamp\n-10 initial\n0.3 inflow\n0.1 outflow\n5 outflow depth\n0.01 ground\n-40 depth\n");
    const fs::path path = drive.root / "wet.vsk";
    drive.Write("DATA/INPUTS/mode", "1\n" + path.string() + "\n");
    auto take = [&](int approach, std::vector<std::string> files) {
        InputSet set = SoundSet();
        set.approach = approach;
        set.hydrologyFiles = std::move(files);
        drive.Write("wet.vsk", inputs::InputSetText(set));
        auto dialog = std::make_unique<inputs::HydrologyInputDialog>();
        dialog->BeginModal();
        dialog->Notify(1052, platform::ui::Notification::Clicked);
        return dialog;
    };

    auto empirical = take(2, {parameters, parameters});
    EXPECT_EQ(empirical->Controls().Count(1001), 1);
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/EmpiricalHydro_1"), parameters + "\n");
    EXPECT_EQ(empirical->initialDepth, -10.0f);
    EXPECT_EQ(empirical->groundwaterDepth, 200.0f);
    empirical->Notify(1, platform::ui::Notification::Clicked);
    ASSERT_TRUE(empirical->Ended());
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/EHP"),
              " 10.00\n500.00\n  0.00\n  0.00\n  0.30\n  0.06\n  7.00\n  0.00\n200.00\n  0.10\n -5.00\n  0.01\n 40.00\n");

    auto observed = take(0, {"/data/wt_1.txt", "/data/wt_2.txt"});
    EXPECT_EQ(observed->Controls().Count(1023), 2);
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/WTfile_1"), "/data/wt_1.txt\n");
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/WTfile_2"), "/data/wt_2.txt\n");
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().back().text;

    const std::string gone = (drive.root / "gone.txt").string();
    auto missing = take(2, {gone, gone});
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_EQ(sink.Messages().back().text, "Can not find file " + gone);
    EXPECT_EQ(missing->landType, -1);
    EXPECT_EQ(missing->Controls().Count(1001), 0);
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/EmpiricalHydro_1"), parameters + "\n");
}

TEST(InputSetText, ASetReadsBackAsItWasSavedWithItsPlanting) {
    const InputSet saved = ExampleSet();
    const std::string text = inputs::InputSetText(saved);
    // The layout's fixed points: the blank line after the cut fraction and
    // the labels the set gives.
    EXPECT_NE(text.find("   4.000               -cut fraction\n\n"), std::string::npos);
    EXPECT_NE(text.find("     300             -ground growth code\n"), std::string::npos);
    EXPECT_NE(text.find("       2            -climate file format\n"), std::string::npos);
    EXPECT_NE(text.find("      25               -planting year\n"), std::string::npos);
    InputSet read;
    inputs::ParseInputSet(text, read);
    EXPECT_EQ(read.siteName, "Hubbard");
    EXPECT_FLOAT_EQ(read.latitude, 43.94f);
    EXPECT_EQ(read.climateFiles, saved.climateFiles);
    EXPECT_EQ(read.hydrologyFiles, saved.hydrologyFiles);
    EXPECT_EQ(read.forest[2], 4);
    EXPECT_FLOAT_EQ(read.forest[3], 30.25f);
    EXPECT_EQ(read.upper, saved.upper);
    EXPECT_EQ(read.under, saved.under);
    EXPECT_EQ(read.soil, saved.soil);
    EXPECT_EQ(read.manageCount, inputs::kManageValues);
    EXPECT_EQ(read.manage, saved.manage);
    EXPECT_EQ(read.soilParameters.size(), 31u);
    EXPECT_EQ(read.sedge, saved.sedge);
    EXPECT_EQ(read.moss, saved.moss);
}

TEST(InputSetText, ASetWithoutPlantingLinesKeepsThePlantingAndItsGroundValues) {
    InputSet saved = ExampleSet();
    saved.manageCount = inputs::kManageValuesWithoutPlanting;
    InputSet read;
    read.manage[24] = 2031;
    inputs::ParseInputSet(inputs::InputSetText(saved), read);
    EXPECT_EQ(read.manageCount, inputs::kManageValuesWithoutPlanting);
    EXPECT_EQ(read.manage[24], 2031);
    EXPECT_EQ(read.sedge, saved.sedge);

    // The management dialog takes the set's values but the planting it lacks.
    inputs::ManagementInputDialog dialog;
    dialog.plantingYear = 3;
    dialog.TakeInputSet(read);
    EXPECT_EQ(dialog.harvestYear, 1);
    EXPECT_FLOAT_EQ(dialog.cutFraction, 4.0f);
    EXPECT_FLOAT_EQ(dialog.fertilizerP, 24.0f);
    EXPECT_EQ(dialog.plantingYear, 3);
    dialog.TakeInputSet(ExampleSet());
    EXPECT_EQ(dialog.plantingYear, 25);
    EXPECT_EQ(dialog.plantingTreeType, 28);
}

TEST(InputSetFiles, SaveTakesANewNameAndReadSetsNoRegionAndACancelChangesNothing) {
    SetDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    // Every section a set needs, from a set written out by the dialogs'
    // own writers' shapes: the management dialog's section, the others by hand.
    InputSet example = ExampleSet();
    example.manage = {1, 6, 15, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.3f, 2, 4, 1, 50, 10, 3, 4, 20, 1};
    inputs::ManagementInputDialog manage;
    manage.TakeInputSet(example);
    manage.WriteManageSaveSection();
    drive.Write("DATA/INPUTS/SAVE/save_climate.txt",
                "Hubbard -site\n43.94 -lat\n0.7 -N\n380 -co2\n2 -years\n0 -mode\n2 -format\n/a.txt -f\n/b.txt -f\n");
    drive.Write("DATA/INPUTS/SAVE/save_hydro.txt", "0 -land\n");
    // Values a stand can hold: a set is checked when it is read.
    std::string forest, story, soil, ground;
    for (int i = 0; i < 13; ++i) forest += std::to_string(i == 0 ? 2 : i) + " -v\n";
    for (int i = 0; i < 40; ++i) story += "0.5          -label " + std::to_string(i) + "\n";
    for (int i = 0; i < 40; ++i) soil += (i == 6 || i == 7 ? "5" : i == 37 || i == 38 ? "0.5" : "1") + std::string(" -v\n");
    for (const char* v : {"1", "0.05", "10", "0", "30", "20", "0.3", "0.3", "0.33"}) ground += v + std::string(" -v\n");
    drive.Write("DATA/INPUTS/SAVE/save_forest.txt", forest);
    drive.Write("DATA/INPUTS/SAVE/save_upperstory.txt", story);
    drive.Write("DATA/INPUTS/SAVE/save_understory.txt", story);
    drive.Write("DATA/INPUTS/SAVE/save_soil.txt", soil);
    drive.Write("DATA/INPUTS/SAVE/save_sedge.txt", ground);
    drive.Write("DATA/INPUTS/SAVE/save_moss.txt", ground);

    platform::ui::QueuedFileDialogs files;

    // Save before Soil_P exists: named, nothing written.
    const fs::path setPath = drive.root / "my_stand";
    files.Answer({setPath.string()});
    InputSetFiles dialog;
    dialog.BeginModal();
    dialog.OnSave();
    EXPECT_FALSE(dialog.Ended());
    EXPECT_FALSE(fs::exists(setPath.string() + ".vsk"));
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_EQ(sink.Messages().back().text,
              "Can not open file \\DATA\\INPUTS\\Soil_P\nEnter the soil first: Input > Soil, Confirm; then File > "
              "Save again.");

    // Save with a section missing, as on an example whose inputs no dialog
    // wrote: the section's drive path and the dialog that keeps it.
    drive.Write("DATA/INPUTS/Soil_P", "2 Loam 0.1 0.2 0.3\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n9\n");
    fs::rename(drive.root / "DATA/INPUTS/SAVE/save_soil.txt", drive.root / "DATA/INPUTS/SAVE/kept");
    files.Answer({setPath.string()});
    dialog.OnSave();
    EXPECT_FALSE(dialog.Ended());
    EXPECT_FALSE(fs::exists(setPath.string() + ".vsk"));
    EXPECT_EQ(sink.Messages().back().text,
              "Can not open file \\DATA\\INPUTS\\save\\save_soil.txt\nAn input set is saved from what the input "
              "dialogs keep in \\DATA\\INPUTS\\save: enter this part of the site first (Input > Soil, Confirm), or "
              "take an input set with File > Read and each dialog's \"Use data\"; then File > Save again.");
    fs::rename(drive.root / "DATA/INPUTS/SAVE/kept", drive.root / "DATA/INPUTS/SAVE/save_soil.txt");

    drive.Write("DATA/INPUTS/Soil_P", "2 Loam 0.1 0.2 0.3\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n9\n");
    files.Answer({setPath.string()});
    dialog.OnSave();
    EXPECT_TRUE(dialog.Ended());
    const std::string saved = drive.Read(setPath.string() + ".vsk");
    EXPECT_NE(saved.find("Hubbard               -site name\n"), std::string::npos);
    EXPECT_NE(saved.find("-planting year"), std::string::npos);

    // Read: a cancelled choice leaves `mode` and `Region` alone.
    InputSetFiles reader;
    reader.BeginModal();
    files.Answer({});
    reader.OnRead();
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/mode"), "0\nno_call\n");
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/Region"), "Polygons 3 1");
    files.Answer({setPath.string() + ".vsk"});
    reader.OnRead();
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/mode"), "1\n" + setPath.string() + ".vsk\n");
    // A set describes one site: Read leaves no region chosen.
    EXPECT_EQ(drive.Read(drive.root / "DATA/INPUTS/Region"), "None 0");

    ASSERT_TRUE(inputs::ReadInputSet());
    EXPECT_EQ(inputs::CurrentInputSet().siteName, "Hubbard");
    EXPECT_EQ(inputs::CurrentInputSet().climateFiles.size(), 2u);
    EXPECT_EQ(inputs::CurrentInputSet().manage, example.manage);
}

}  // namespace
}  // namespace vesk::forest::shell
