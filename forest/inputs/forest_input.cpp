/*
 * Runs the forest input dialog. It reads the site and land choices, derives upperstory and shrub
 * stands from a species library file and the site's latitude and fertility, and writes Fore-1,
 * UnderStory-1, tree-<code>, GroundGrowth-1, WetForest and the save sections. ShownPhysiology and
 * ShownGround are single shown buffers that the stories and covers take turns in: KeepShownStory
 * and KeepShownGround store a set's values before another's are shown, and WithPhysiology swaps a
 * held set in for a write. Each of the four Confirms must succeed, taking the dialog's drive hold
 * before it writes, before OnOK writes the closing files and ends the dialog.
 */
#include "forest_input.h"

#include "input_set.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "forest_files.h"
#include "input_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {

namespace ui = platform::ui;

namespace {

// Controls.
constexpr int kUseSet = 1051, kFertility = 1033, kDrainedYears = 1087, kHeading = 1050;
constexpr int kUpperAge = 1010, kUpperType = 1045, kUnderAge = 1015, kUnderType = 1046, kGroundType = 1047;
constexpr int kUpperEdits[10] = {1014, 1013, 1043, 1055, 1054, 1056, 1058, 1057, 1059};
constexpr int kUnderLeafEdit = 1037;
constexpr int kReviewUpper = 1052, kConfirmUpper = 1012, kReviewUnder = 1053, kConfirmUnder = 1029;
constexpr int kSedgeBiomass = 1067, kReviewSedge = 1077, kConfirmSedge = 1031;
constexpr int kMossBiomass = 1035, kReviewMoss = 1078, kConfirmMoss = 1079;
constexpr int kGroundEdits[8] = {1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075};
// Edit ids in PhysiologySet index order; kPhysiologyLabels, kPhysiologyNames and kPhysiologyLines
// follow the same order, so entry i of each array describes ShownPhysiology[i].
constexpr int kPhysiologyEdits[kPhysiologyCount] = {1001, 1003, 1005, 1007, 1009, 1016, 1018, 1020, 1022,
                                                    1024, 1026, 1028, 1030, 1032, 1034, 1036, 1000, 1002,
                                                    1004, 1006, 1008, 1011, 1017, 1019, 1021, 1023, 1025,
                                                    1027, 1038, 1040, 1042, 1044, 1048, 1049};
constexpr const char* kPhysiologyLabels[kPhysiologyCount] = {
    "Initial leaf N content, %", "AmaxA, n mole CO2/g/s", "AmaxB", "Optimum Psn temperature",
    "Minimum Psn temperature", "Amax fraction", "Growth respiration fraction", "Dark respiration fraction",
    "Wood maintain resp. frac", "Root maintain resp. fraction", "Light half satur constant", "Respiration Q10",
    "Canopy light attenuation k", "Water use efficiency", "DVPD1", "DVPD2", "Max leaf growth rate %/yr",
    "Max wood growth rate", "Leaf start TDD", "Wood start TDD", "Leaf end TDD", "Wood end TDD",
    "Leaf N retranslocation", "Senesc start day", "Leaf C/N", "Wood C/N", "Leaf retention, yrs",
    "C reserve fraction", "C fraction of dry matter", "Specific leaf weight, g/m2", "Min wood/leaf",
    "Leaf geometry", "Max N storage, kg N/ha", "SLWdel"};
// The labels of the save sections: the members' own names.
constexpr const char* kPhysiologyNames[kPhysiologyCount] = {
    "FolNCon", "AmaxA", "AmaxB", "PsnTOpt", "PsnTMin", "AmaxFrac", "GRespFrac", "BaseFolRespFrac", "WoodMRFrc",
    "RootMRespFrc", "HalfSat", "RespQ10", "k", "WUEConst", "DVPD1", "DVPD2", "FolRelGrowMax", "WoodMaxGrow",
    "GDDFolStart", "GDDWoodStart", "GDDFolEnd", "GDDWoodEnd", "FolNRetrans", "SenescStart", "FolCNR", "WoodCNR",
    "FolReten", "PlantCReserveFrac", "CFracB", "SLWmax", "MinWoodFolRatio", "LeafGeo", "MaxNStore", "SLWdel"};
// The library line of each shown value (0: not in the file).
constexpr int kPhysiologyLines[kPhysiologyCount] = {26, 4,  5,  41, 8,  40, 16, 39, 15, 14, 6,  13,
                                                    7,  45, 11, 12, 47, 38, 23, 49, 24, 50, 29, 25,
                                                    37, 44, 19, 43, 42, 20, 48, 3,  0,  46};
// Labels in GroundSet index order, written after the biomass line of each ground save section.
constexpr const char* kGroundNames[8] = {"Light_efficiency", "MaxPsn", "MinT_Psn", "MaxT_Psn",
                                         "OptT_Psn", "Max_LAI", "RootDepth", "Shoot_root_rato"};
// Values in kGroundNames order; for example, the sedges' Max_LAI is 0.28 and the mosses'
// shoot/root ratio is 1.0.
constexpr GroundSet kSedgeDefaults = {0.05, 10.28, 0, 30, 20, 0.28, 0.3, 0.333};
constexpr GroundSet kMossDefaults = {0.02, 5.85, 0, 35, 20, 0.1, 0.1, 1.0};

// A list item's index is its species code, 0 to 16, so a combo selection is used directly as
// UpperCode.
const std::vector<std::string>& UpperTypes() {
    static const std::vector<std::string> items = {
        "0",         "1  Pine",       "2  Spruce",     "3  Hemlock",       "4  Fir",
        "5  Hardwoods", "6  Oak",     "7  Birch",      "8  Beech",         "9 Slash pine",
        "10 Cypress", "11 Rainforest", "12 Evergreen oak", "13 Eucalyptus globulus", "14 Vascular plants",
        "15 Larch",  "16 Russia spruce"};
    return items;
}

std::vector<std::string> ShrubTypes() {
    // Shrubs are offered codes 0 to 15 only; code 16 is left out of their list.
    std::vector<std::string> items(UpperTypes().begin(), UpperTypes().begin() + 16);
    items[13] = "13 Globulus";
    return items;
}

// A float of an input set as the decimal it was written from (0.05, not
// 0.0500000007450581), so that a group of decimals shows it as typed.
double Decimal(float value) {
    // to_chars writes the shortest text that reads back as the same float: 0.05f gives "0.05", and
    // strtod then returns the double 0.05. The last byte of the buffer is kept free for the
    // terminator.
    char text[32];
    *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
    return std::strtod(text, nullptr);
}

// Site fertility from rain N: 0.5 gives 7 / 2.6 = 2.692, and 0.6 gives 7 / 2.7 = 2.593.
float SiteFertilityOf(float rainN) { return F32(7.0 / (static_cast<double>(rainN) + 2.1)); }

// The age factor of the stand derivation at age t, latitude phi.
float AgeFactor(double t, float phi) {
    // At age 1 the log term is 0, so latitude 47.61 gives 0.3637 - 0.00426 * 47.61 = 0.1609.
    // Callers clamp the factor to between 0 and 1.
    return F32(std::log(t) * (0.3305 - 0.001443 * phi) + (0.3637 - 0.00426 * phi));
}

// The upperstory's maximum foliage: its product is taken in double
// precision as written and rounded once.
[[gnu::noinline]] float MaximumFoliage(float base, double retention, float quality, float ageFactor) {
    return F32(base * retention * quality * ageFactor);
}

// The model reads a stand file's name as one word: a name it would split
// would shift every value after it. False, with a message, for one it
// cannot take.
bool IsOneWordName(const std::string& name, const char* story, int code) {
    // Accepts a non-empty name with no space or tab that fits kMaxSpeciesName characters.
    if (!name.empty() && name.find_first_of(" \t") == std::string::npos &&
        name.size() <= static_cast<std::size_t>(ForestInputDialog::kMaxSpeciesName)) {
        return true;
    }
    platform::MessageBox(Text("The %s species %d has no one-word name; please choose its type again", story, code));
    return false;
}

}  // namespace

// A code outside the table gives "", which NameOf takes as the signal to read the name from the
// code's library file.
const char* SpeciesName(int code) {
    // 15 and 16 take the one-word names their library files give; the
    // stand files need a name for every code the lists offer.
    static const char* const names[kSpeciesCodes] = {
        "None",    "Pine",       "Spruce",     "Hemlock",       "Fir",
        "Hardwoods", "Oak",      "Birch",      "Beech",         "Slash_pine",
        "Cypress", "Rainforest", "Evergreen_oak", "Eucalyptus_globulus", "Vascular_plant",
        "Larch",   "Russia_spruce"};
    return code >= 0 && code < kSpeciesCodes ? names[code] : "";
}

// Code 4 gives \DATA\lib_forest\Forest4.txt.
std::string SpeciesFilePath(int code) { return Text("\\DATA\\lib_forest\\Forest%d.txt", code); }

std::string MissingSpeciesLibrary() {
    std::error_code error;
    // The error_code form does not throw; a folder that cannot be checked counts as missing, and
    // the message names the folder and the drive.
    if (std::filesystem::is_directory(platform::ResolvePath(kSpeciesLibraryFolder), error)) return {};
    return Text("Can not find folder %s, the species library, on the drive %s\nLay the library first: start "
                "forestvesk again once the drive can be written; it lays the library as it starts.",
                kSpeciesLibraryFolder, platform::DriveRoot().string().c_str());
}

// With no refusal given, a failure goes to FileMessageExit or to the reader's Fail. With one, the
// message is stored there and an empty SpeciesFile is returned.
SpeciesFile ReadSpeciesFile(int code, std::string* refusal) {
    const std::string path = SpeciesFilePath(code);
    platform::UniqueFile opened = platform::OpenUniqueFile(path, "r");
    if (opened == nullptr) {
        if (refusal == nullptr) FileMessageExit("Can not open file %s", path);
        *refusal = Text("Can not open file %s", path.c_str());
        return {};
    }
    InputReader file(path, std::move(opened));
    // The reader's own message, said or ended on.
    const auto fail = [&](const std::string& detail) {
        if (refusal == nullptr) file.Fail(detail);
        *refusal = "Error in file " + path + ": " + detail;
    };
    SpeciesFile species;
    char line[4096];
    for (int n = 1; n <= 50; ++n) {
        if (std::fgets(line, sizeof line, file.File()) == nullptr) {
            fail(Text("line %d is missing; a species file has 50 lines", n));
            return {};
        }
        const std::size_t length = std::char_traits<char>::length(line);
        // A line with no newline is accepted only as the last one in the file; anywhere else it
        // was cut off at the buffer's size.
        if ((length == 0 || line[length - 1] != '\n') && !std::feof(file.File())) {
            fail(Text("a species value is longer than %d characters", static_cast<int>(sizeof line) - 2));
            return {};
        }
        char word[128] = {};
        // Only the first whitespace-separated word of the line is read, so a blank line fails
        // here.
        if (std::sscanf(line, "%127s", word) != 1) {
            fail(Text("line %d holds no value", n));
            return {};
        }
        if (n == 2) {
            species.name = word;
            continue;
        }
        if (n == 1) continue;
        char* end = nullptr;
        const double value = std::strtod(word, &end);
        // strtod needs to read at least one character and give a finite value; text left in the
        // word after the number is ignored, so "0.5x" reads as 0.5.
        if (end == word || !std::isfinite(value)) {
            fail(Text("line %d does not begin with a number", n));
            return {};
        }
        species.value[n] = value;
    }
    // The optimum temperature of line 41 is the one kept.
    species.value[9] = species.value[41];
    return species;
}

const char* PhysiologyName(int index) {
    return index >= 0 && index < kPhysiologyCount ? kPhysiologyNames[index] : "";
}

PhysiologySet PhysiologyOf(const SpeciesFile& species) {
    PhysiologySet set{};
    for (int i = 0; i < kPhysiologyCount; ++i) {
        set[i] = kPhysiologyLines[i] != 0 ? species.value[kPhysiologyLines[i]] : 200.0;
    }
    set[SenescStart] = std::trunc(set[SenescStart]);
    return set;
}

std::string TreeFileText(const PhysiologySet& v) {
    // A zero, negative or NaN leaf C/N fails the test and is written as 35.
    const double folCNR = v[FolCNR] > 0 ? v[FolCNR] : 35.0;
    // Nine lines in a fixed layout, the last with no newline; the literal numbers fill the places
    // that no shown parameter takes.
    const char* five = "%10.3f %10.3f %10.3f %10.3f %10.3f\n";
    const char* four = "%10.3f %10.3f %10.3f %10.3f\n";
    std::string t;
    Appendf(t, five, v[BaseFolRespFrac], v[AmaxFrac], v[RespQ10], v[PsnTOpt], v[HalfSat]);
    Appendf(t, five, v[DVPD1], v[DVPD2], v[CFracB], 0.0, 2.0);
    Appendf(t, four, v[GRespFrac], v[RootMRespFrc], v[PlantCReserveFrac], v[WUEConst]);
    Appendf(t, four, 0.6, v[FolNRetrans], v[MaxNStore], 0.025);
    Appendf(t, "%10.3f %10.3f %10.3f %d %10.3f \n", 0.789, 0.191, 0.0211, static_cast<int>(v[SenescStart]),
            v[WoodMRFrc]);
    Appendf(t, five, v[AmaxA], v[AmaxB], v[PsnTMin], v[FolReten], v[SLWmax]);
    Appendf(t, five, v[SLWdel], v[GDDFolStart], v[GDDFolEnd], v[GDDWoodStart], v[GDDWoodEnd]);
    Appendf(t, five, v[kLight], v[FolRelGrowMax], v[MinWoodFolRatio], folCNR, v[WoodCNR]);
    Appendf(t, "%10.3f %10.3f", 45.0, v[LeafGeo]);
    return t;
}

ForestInputDialog::ForestInputDialog() : Dialog(kId, "Input Forest Parameters") {
    auto& c = Controls();
    c.AddButton(kUseSet, "Use data from the selected input file");
    c.AddEdit(kFertility, "Site fertility class: 1 (fertile) - 5 (poor)").Range(0.1, 10);
    c.AddEdit(kDrainedYears, "Years after drainage").Range(0, 10000);
    const char* storyLabels[9] = {"Leaf", "Wood", "Root", "MaxL", "MinL", "PlantN", "BudC", "WoodC", "PlantC"};
    c.AddGroupBox(1090, "Upperstory");
    c.BeginGroup(1090);
    c.AddEdit(kUpperAge, "Age").Range(0, 10000);
    c.AddComboBox(kUpperType, "Type").Items(UpperTypes());
    // Beside is false at i = 0, 3 and 6, so the nine story edits lie three to a row.
    for (int i = 0; i < 9; ++i) c.AddEdit(kUpperEdits[i], storyLabels[i]).Beside(i % 3 != 0);
    c.AddButton(kReviewUpper, "Review");
    c.AddButton(kConfirmUpper, "Confirm").Beside();
    c.EndGroup();
    const int underEdits[9] = {1037, 1039, 1041, 1060, 1061, 1062, 1063, 1064, 1065};
    c.AddGroupBox(1091, "Shrubs");
    c.BeginGroup(1091);
    c.AddEdit(kUnderAge, "Age").Range(0, 10000);
    c.AddComboBox(kUnderType, "Type").Items(ShrubTypes());
    for (int i = 0; i < 9; ++i) c.AddEdit(underEdits[i], storyLabels[i]).Beside(i % 3 != 0);
    c.AddButton(kReviewUnder, "Review");
    c.AddButton(kConfirmUnder, "Confirm").Beside();
    c.EndGroup();
    c.AddGroupBox(1092, "Sedges: above-ground biomass, kg C/ha").Column(1);
    c.BeginGroup(1092);
    c.AddEdit(kSedgeBiomass, "");
    c.AddButton(kReviewSedge, "Review").Beside();
    c.AddButton(kConfirmSedge, "Confirm").Beside();
    c.EndGroup();
    c.AddGroupBox(1093, "Mosses: above-ground biomass, kg C/ha").Column(1);
    c.BeginGroup(1093);
    c.AddEdit(kMossBiomass, "");
    c.AddButton(kReviewMoss, "Review").Beside();
    c.AddButton(kConfirmMoss, "Confirm").Beside();
    c.EndGroup();
    c.AddGroupBox(1094, "Sedge or moss").Column(1);
    c.BeginGroup(1094);
    const char* groundLabels[8] = {"Alpha", "Max Psn, umol CO2/m2/s", "Min T for Psn", "Max T for Psn",
                                   "Opt T for Psn", "Max LAI", "Rooting depth, m", "Shoot/root ratio"};
    for (int i = 0; i < 8; ++i) c.AddEdit(kGroundEdits[i], groundLabels[i]);
    c.EndGroup();
    // Ground vegetation types the form never lets a user reach.
    c.AddComboBox(kGroundType, "").Items({"0", "1 Moss", "2 Herbacious", "3 Lichens"}).Hidden().Disabled().Column(1);
    c.AddGroupBox(1095, "Upperstory or shrubs").Column(2);
    c.BeginGroup(1095);
    c.AddEdit(kHeading, "").ReadOnly();
    for (int i = 0; i < kPhysiologyCount; ++i) {
        // Beside for odd i puts the physiology edits two to a row.
        c.AddEdit(kPhysiologyEdits[i], kPhysiologyLabels[i]).Beside(i % 2 == 1);
    }
    c.EndGroup();
    ui::AddOkCancel(c);

    On(kUpperType, ui::Notification::SelChange, [this] { OnSelchangeUpperstoryType(); });
    On(kUnderType, ui::Notification::SelChange, [this] { OnSelchangeUnderstoryType(); });
    OnClicked(kConfirmUpper, [this] { OnConfirmUpperstory(); });
    OnClicked(kConfirmUnder, [this] { OnConfirmUnderstory(); });
    OnClicked(kReviewUpper, [this] { OnReviewUpperstory(); });
    OnClicked(kReviewUnder, [this] { OnReviewUnderstory(); });
    OnClicked(kReviewSedge, [this] { OnReviewSedge(); });
    OnClicked(kConfirmSedge, [this] { OnConfirmSedge(); });
    OnClicked(kReviewMoss, [this] { OnReviewMoss(); });
    OnClicked(kConfirmMoss, [this] { OnConfirmMoss(); });
    On(kFertility, ui::Notification::KillFocus, [this] { OnKillfocusSiteFertility(); });
    On(kUnderLeafEdit, ui::Notification::KillFocus, [this] { OnKillfocusUnderstoryLeaf(); });
    On(kDrainedYears, ui::Notification::KillFocus, [this] { OnKillfocusYearsAfterDrainage(); });
    On(kSedgeBiomass, ui::Notification::KillFocus, [this] { OnKillfocusSedgeBiomass(); });
    OnClicked(kUseSet, [this] { OnUseSelectedInputSet(); });
}

void ForestInputDialog::OnUseSelectedInputSet() {
    // Nothing changes when UseSelectedSet gives no set.
    const InputSet* set = UseSelectedSet();
    if (set == nullptr) return;
    TakeInputSet(*set);
    // The lists show the set's species, and the stand files take their
    // names, as when the user chose them.
    auto& c = Controls();
    // A code the list cannot show clears the selection (-1); for example, shrub code 16 with
    // ShrubTypes' 16 items.
    c.SetSelection(kUpperType, UpperCode < c.Count(kUpperType) ? UpperCode : -1);
    c.SetSelection(kUnderType, UnderCode < c.Count(kUnderType) ? UnderCode : -1);
    c.SetSelection(kGroundType, GroundCode < c.Count(kGroundType) ? GroundCode : -1);
    UpperName = NameOf(UpperCode);
    UnderName = NameOf(UnderCode);
    // The physiology shown is the upperstory's, the ground parameters the
    // sedges'; the shrubs' physiology and the mosses' parameters are held
    // beside them, so each Confirm writes the set's own values.
    PhysiologyHeading = "Upperstory";
    ShownStory = 1;
    ShownGround = SedgeSet;
    ShownGroundCover = 1;
    // These flags make KeepShownStory and KeepShownGround store the set's values before another's
    // are shown, and they let a Confirm write those held values while another's are on screen.
    upperFromSet_ = underFromSet_ = true;
    sedgeHeld_ = mossHeld_ = sedgeFromSet_ = true;
    UpdateData(false);
}

// UpdateData(true) fills these members from the edits, and UpdateData(false) shows them;
// ShownGround and ShownPhysiology are whichever cover or story is shown at the time.
void ForestInputDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kFertility, SiteFertility);
    dx.Text(kDrainedYears, YearsAfterDrainage);
    dx.Text(kHeading, PhysiologyHeading);
    dx.Text(kUpperAge, UpperAge);
    float* upper[9] = {&UpperLeaf, &UpperWood, &UpperRoot, &UpperMaxLeaf, &UpperMinLeaf,
                       &UpperPlantN, &UpperBudC, &UpperWoodC, &UpperPlantC};
    for (int i = 0; i < 9; ++i) dx.Text(kUpperEdits[i], *upper[i]);
    dx.Text(kUnderAge, UnderAge);
    // These ids must match the shrub edits the constructor laid out.
    const int underEdits[9] = {1037, 1039, 1041, 1060, 1061, 1062, 1063, 1064, 1065};
    float* under[9] = {&UnderLeaf, &UnderWood, &UnderRoot, &UnderMaxLeaf, &UnderMinLeaf,
                       &UnderPlantN, &UnderBudC, &UnderWoodC, &UnderPlantC};
    for (int i = 0; i < 9; ++i) dx.Text(underEdits[i], *under[i]);
    dx.Text(kSedgeBiomass, SedgeBiomass);
    dx.Text(kMossBiomass, MossBiomass);
    for (int i = 0; i < 8; ++i) dx.Text(kGroundEdits[i], ShownGround[i]);
    for (int i = 0; i < kPhysiologyCount; ++i) dx.Text(kPhysiologyEdits[i], ShownPhysiology[i]);
}

std::string ForestInputDialog::NameOf(int code) {
    std::string name = SpeciesName(code);
    if (name.empty() && code >= 0) name = ReadSpeciesFile(code).name;
    return name;
}

void ForestInputDialog::ReadSiteValues() {
    const SiteValues site = ReadSiteFile("Can not find file %s");
    Latitude = site.latitude;
    RainN = site.rainN;
}

void ForestInputDialog::LoadUpperstoryLibrary() {
    // A stand reloaded from the library is no longer the set's, so KeepShownStory will not store
    // it over StoredUpperstorySet.
    upperFromSet_ = false;
    species = ReadSpeciesFile(UpperCode);
    UpperName = species.name;
    ShownPhysiology = PhysiologyOf(species);
    DeriveUpperstoryStand();
}

void ForestInputDialog::LoadUnderstoryLibrary() {
    underFromSet_ = false;
    // The site file is read first for the latitude that DeriveUnderstoryStand uses.
    ReadSiteValues();
    species = ReadSpeciesFile(UnderCode);
    UpperName = species.name;
    ShownPhysiology = PhysiologyOf(species);
    DeriveUnderstoryStand();
}

void ForestInputDialog::DeriveUpperstoryStand() {
    // With UseStoredCodes at 0, the list's selection, when there is one, replaces the code.
    if (UseStoredCodes == 0 && Controls().Selection(kUpperType) >= 0) UpperCode = Controls().Selection(kUpperType);
    ReadSiteValues();
    const float s = SiteFertilityOf(RainN);
    SiteFertility = s;
    // Code 0 zeroes the upperstory; the site fertility derived above is still kept.
    if (UpperCode == 0) {
        UpperMaxLeaf = UpperMinLeaf = UpperBudC = UpperWoodC = UpperPlantC = UpperPlantN = 0;
        UpperWood = UpperLeaf = UpperRoot = 0;
        return;
    }
    // The growth terms divide by the latitude: a site on the equator has no
    // stand to derive, and a southern one grows as its northern mirror.
    const float phi = std::fabs(Latitude);
    if (phi == 0.0f) {
        platform::MessageBox("The site's latitude is 0; a stand cannot be derived from it. Please give the latitude "
                             "in the climate dialog or enter the stand's values");
        return;
    }
    const double foliageRetention = F32(ShownPhysiology[FolReten]);
    // Quality from fertility: s = 2.692 gives 1.23 - 0.2342 - 0.1015 = 0.894.
    const float q = F32(1.23 - 0.087 * s - 0.014 * static_cast<double>(s) * s);
    // Latitude 47.61 gives 0.7 * (4600 - 2856.6) = 1220.4.
    const float base = F32(0.7 * (4600.0 - 60.0 * phi));
    float wood = 0;
    // Each year the wood loses 1% and gains that year's growth; an age below 1 leaves the wood at
    // 0.
    for (int t = 1; t <= static_cast<int>(UpperAge); ++t) {
        const double g = std::clamp(static_cast<double>(AgeFactor(t, phi)), 0.0, 1.0);
        wood = F32(0.99 * wood + 100000.0 * g * q * F32(ShownPhysiology[WoodMaxGrow]) / phi);
    }
    UpperWoodSum = wood;
    UpperMaxLeaf = MaximumFoliage(base, foliageRetention, q, AgeFactor(UpperAge, phi));
    // The minimum foliage is the part not shed in a year: a retention of 2 years gives half the
    // maximum, and 1 year gives 0.
    UpperMinLeaf = F32(UpperMaxLeaf * (1.0 - 1.0 / ShownPhysiology[FolReten]));
    float leaf = UpperMinLeaf, root = UpperMinLeaf;
    // Code 11 starts with leaf at 0.8 of the maximum and root at 0.6 of that leaf; every other
    // code starts both at the minimum foliage.
    if (UpperCode == 11) {
        leaf = F32(0.8 * UpperMaxLeaf);
        root = F32(0.6 * leaf);
    }
    UpperBudC = F32(static_cast<double>(UpperMaxLeaf) - UpperMinLeaf);
    UpperWoodC = F32(2.0 * ShownPhysiology[MinWoodFolRatio] * UpperBudC);
    UpperPlantC = F32(static_cast<double>(UpperBudC) + UpperWoodC);
    // N from the bud carbon at a C/N raised by 15 and scaled by fertility, plus the wood carbon at
    // the wood C/N.
    UpperPlantN = F32(UpperBudC / ((ShownPhysiology[FolCNR] + 15.0) * s) + UpperWoodC / ShownPhysiology[WoodCNR]);
    UpperWood = UpperWoodSum;
    UpperLeaf = leaf;
    UpperRoot = root;
}

void ForestInputDialog::DeriveUnderstoryStand() {
    // Shrubs with a species but no age change nothing, after the message.
    if (UnderCode > 0 && UnderAge <= 0) {
        platform::MessageBox("Please specify under-story age");
        return;
    }
    if (UnderCode == 0) {
        UnderAge = UnderMaxLeaf = UnderMinLeaf = UnderBudC = UnderWoodC = UnderPlantC = UnderPlantN = 0;
        UnderLeaf = UnderWood = UnderRoot = 0;
    } else {
        const float phi = std::fabs(Latitude);
        if (phi == 0.0f) {
            platform::MessageBox("The site's latitude is 0; a stand cannot be derived from it. Please give the "
                                 "latitude in the climate dialog or enter the stand's values");
            return;
        }
        // The fertility used is the current member, which DeriveUpperstoryStand or the edit last
        // set; it is not derived from rain N here.
        const float s = SiteFertility;
        const float q = F32(1.23 - 0.087 * s - 0.014 * static_cast<double>(s) * s);
        const double leafBase = 4200.0 - 60.0 * phi;
        // Codes 1 to 4 use r = 4, so the minimum leaf is 0.75 of the maximum. Every other code
        // uses r = 1, which gives a minimum of 0 and makes the bud carbon the whole maximum.
        const double r = UnderCode >= 1 && UnderCode <= 4 ? 4.0 : 1.0;
        float sum = 0;
        // The leaf values are overwritten each year, so only the final year's remain, while sum
        // accumulates wood as the upperstory loop does.
        for (int t = 1; t <= static_cast<int>(UnderAge); ++t) {
            const double g = std::clamp(static_cast<double>(AgeFactor(t, phi)), 0.0, 1.0);
            UnderMaxLeaf = F32(leafBase * r * g);
            UnderMinLeaf = F32(UnderMaxLeaf * (1.0 - 1.0 / r));
            UnderBudC = F32(static_cast<double>(UnderMaxLeaf) - UnderMinLeaf);
            sum = F32(0.99 * sum + 100000.0 * g * q * F32(ShownPhysiology[WoodMaxGrow]) / phi);
        }
        // For example, a sum of 5000 gives wood 1000 and root 300.
        UnderWood = F32(0.2 * sum);
        UnderRoot = F32(0.3 * UnderWood);
        UnderLeaf = UnderMinLeaf;
    }
    UnderName = NameOf(UnderCode);
}

void ForestInputDialog::SetGroundBiomassDefault() {
    // Only MossBiomass is set: 0 for code 0, 1710 for 1, 2000 for 2, and 1500 for any other code.
    MossBiomass = GroundCode == 0 ? 0.0f : GroundCode == 1 ? 1710.0f : GroundCode == 2 ? 2000.0f : 1500.0f;
}

void ForestInputDialog::WriteForeFile() {
    // The fertility is derived again from the site's rain N, replacing any value typed into its
    // edit before Fore-1 is written.
    ReadSiteValues();
    SiteFertility = SiteFertilityOf(RainN);
    // Fore-1: code, name and age, then bud, wood and plant C, plant N and leaf N, then wood, root,
    // max and min leaf and leaf, then the fertility.
    std::string t = Text("%d  %s  %f\n", UpperCode, UpperName.c_str(), UpperAge);
    Appendf(t, "%f %f %f %f %f\n", UpperBudC, UpperWoodC, UpperPlantC, UpperPlantN, F32(ShownPhysiology[FolNCon]));
    Appendf(t, "%f %f %f %f %f\n", UpperWood, UpperRoot, UpperMaxLeaf, UpperMinLeaf, UpperLeaf);
    Appendf(t, "%f\n", SiteFertility);
    WriteInputFile(InputFile("Fore-1"), t);
}

void ForestInputDialog::WriteTreeFile(int code) {
    // The shown values are corrected in place, so the physiology the dialog keeps matches the tree
    // file written.
    if (!(ShownPhysiology[FolCNR] > 0)) ShownPhysiology[FolCNR] = 35.0;
    ShownPhysiology[SenescStart] = std::trunc(ShownPhysiology[SenescStart]);
    WriteInputFile(InputFile(Text("tree-%d", code)), TreeFileText(ShownPhysiology));
}

void ForestInputDialog::WriteUpperTreeFile() { WriteTreeFile(UpperCode); }

void ForestInputDialog::WriteUnderTreeFile() { WriteTreeFile(UnderCode); }

void ForestInputDialog::WriteUnderStoryFile() {
    std::string t = Text("%d  %s  %f\n", UnderCode, UnderName.c_str(), UnderAge);
    // The shrubs' line ends with a fixed 1.2 where Fore-1 writes the leaf N content.
    Appendf(t, "%f %f %f %f %f\n", UnderBudC, UnderWoodC, UnderPlantC, UnderPlantN, 1.2);
    Appendf(t, "%f %f %f %f %f\n", UnderWood, UnderRoot, UnderMaxLeaf, UnderMinLeaf, UnderLeaf);
    WriteInputFile(InputFile("UnderStory-1"), t);
}

void ForestInputDialog::WriteGroundGrowthFile() {
    // Each section: the biomass, then the eight parameters, one a line with
    // its label; a section not yet saved gives biomass 0.
    auto read = [](const char* name, GroundSet& set) {
        const std::string path = SaveFile(name);
        if (!platform::FileExists(path)) return 0.0f;
        InputReader file(path, "Can not open file %s");
        char line[4096];
        float values[9] = {};
        for (float& value : values) {
            if (!file.Line(line, sizeof line, "a ground value") || std::sscanf(line, "%f", &value) != 1) {
                file.Fail("a section has nine lines, each beginning with a number");
            }
        }
        for (int i = 0; i < 8; ++i) set[i] = values[i + 1];
        return values[0];
    };
    const float sedge = read("save_sedge.txt", SedgeSet);
    const float moss = read("save_moss.txt", MossSet);
    const char* line = "%f %f %f %f %f %f %f %f %f\n";
    // Each parameter is rounded to float before printing, so the six decimals written are those of
    // the float value.
    auto f = [](double v) { return static_cast<double>(F32(v)); };
    std::string t = Text(line, sedge, f(SedgeSet[0]), f(SedgeSet[1]), f(SedgeSet[2]), f(SedgeSet[3]),
                         f(SedgeSet[4]), f(SedgeSet[5]), f(SedgeSet[6]), f(SedgeSet[7]));
    Appendf(t, line, moss, f(MossSet[0]), f(MossSet[1]), f(MossSet[2]), f(MossSet[3]), f(MossSet[4]),
            f(MossSet[5]), f(MossSet[6]), f(MossSet[7]));
    WriteInputFile(InputFile("GroundGrowth-1"), t);
}

void ForestInputDialog::WriteWetForestFile() {
    // The list's selection, when there is one, is preferred to the held code for both stories.
    if (Controls().Selection(kUpperType) >= 0) UpperCode = Controls().Selection(kUpperType);
    const int under = Controls().Selection(kUnderType) >= 0 ? Controls().Selection(kUnderType) : UnderCode;
    // LAI is leaf carbon * 2 / 1800: 900 kg C/ha gives 1.0. Shrubs with no leaf give 0.
    const float upperLai = F32(static_cast<double>(UpperLeaf) * 2.0 / 1800.0);
    const float underLai = UnderLeaf == 0 ? 0.0f : F32(static_cast<double>(UnderLeaf) * 2.0 / 1800.0);
    std::string t = Text("%d\n%d\n", UpperCode, under);
    Appendf(t, "%f %f %f %f %f\n", UpperAge, upperLai, UpperLeaf, UpperWoodSum, 0.2284);
    Appendf(t, "%f %f %f %f %f\n", UnderAge, underLai, UnderLeaf, UnderWood, 0.2284);
    Appendf(t, "%f\n", MossBiomass);
    WriteInputFile(InputFile("WetForest"), t);
}

void ForestInputDialog::WriteStorySaveSection(const char* file, float bud, float wood, float plant, float plantN,
                                              float maxLeaf, float minLeaf) {
    std::string t;
    // 34 physiology lines, then the six stand values, each as "%8.3f" followed by a dash and its
    // label.
    for (int i = 0; i < kPhysiologyCount; ++i) {
        Appendf(t, "%8.3f            -%s\n", ShownPhysiology[i], kPhysiologyNames[i]);
    }
    const float six[6] = {bud, wood, plant, plantN, maxLeaf, minLeaf};
    const char* labels[6] = {"Bud C", "Woord C", "Plant C", "Plant N", "max leaf mass", "min leaf mass"};
    for (int i = 0; i < 6; ++i) Appendf(t, "%8.3f            -%s\n", six[i], labels[i]);
    WriteInputFile(SaveFile(file), t);
}

void ForestInputDialog::WriteGroundSaveSection(const char* file, const char* label, float biomass,
                                               const GroundSet& values) {
    // Nine lines, biomass first, which is the layout the read in WriteGroundGrowthFile expects.
    std::string t = Text("%8.3f            -%s\n", biomass, label);
    for (int i = 0; i < 8; ++i) Appendf(t, "%8.3f            -%s\n", values[i], kGroundNames[i]);
    WriteInputFile(SaveFile(file), t);
}

void ForestInputDialog::WriteForestSaveSection() {
    // Nothing is written when the edits do not pass UpdateData.
    if (!UpdateData(true)) return;
    if (Controls().Selection(kUpperType) >= 0) UpperCode = Controls().Selection(kUpperType);
    if (Controls().Selection(kUnderType) >= 0) UnderCode = Controls().Selection(kUnderType);
    std::string t = Text("%f               -site fertility\n", SiteFertility);
    Appendf(t, "%8.0f            -forest upperstory age, years\n", UpperAge);
    // The codes are written as %8d and the ages as %8.0f; the masses keep three decimals.
    Appendf(t, "%8d             -forest upperstory code\n", UpperCode);
    Appendf(t, "%8.3f            -intial upperstory leaf mass, kg C/ha\n", UpperLeaf);
    Appendf(t, "%8.3f            -intial upperstory wood mass, kg C/ha\n", UpperWood);
    Appendf(t, "%8.3f            -intial upperstory root mass, kg C/ha\n", UpperRoot);
    Appendf(t, "%8.0f            -understory age, years\n", UnderAge);
    Appendf(t, "%8d             -understory code\n", UnderCode);
    Appendf(t, "%8.3f            -intial understory leaf mass, kg C/ha\n", UnderLeaf);
    Appendf(t, "%8.3f            -intial understory wood mass, kg C/ha\n", UnderWood);
    Appendf(t, "%8.3f            -intial understory root mass, kg C/ha\n", UnderRoot);
    Appendf(t, "%8.3f            -intial sedge biomass, kg C/ha\n", SedgeBiomass);
    Appendf(t, "%8.3f            -intial moss biomass, kg C/ha\n", MossBiomass);
    WriteInputFile(SaveFile("save_forest.txt"), t);
    // GroundGrowth-1 is rewritten from the sedge and moss save sections as they now stand on the
    // drive.
    WriteGroundGrowthFile();
}

void ForestInputDialog::OnSelchangeUpperstoryType() {
    if (!UpdateData(true)) return;
    UpperCode = Controls().Selection(kUpperType);
    // A species needs an age first; the list keeps the new selection, but nothing is loaded.
    if (UpperCode != 0 && UpperAge == 0) {
        platform::MessageBox("Please specify forest age first");
        return;
    }
    // The call says when the site input is missing, and the change then stops there.
    if (SaidEarlierInputMissing({"site"})) return;
    // The story shown so far is stored, if it came from a set, before the library's values replace
    // it.
    KeepShownStory();
    PhysiologyHeading = "Upper story";
    ShownStory = 1;
    LoadUpperstoryLibrary();
    UpdateData(false);
}

void ForestInputDialog::OnSelchangeUnderstoryType() {
    if (!UpdateData(true)) return;
    UnderCode = Controls().Selection(kUnderType);
    // Code 14 has its age set to 1, so it never needs one typed.
    if (UnderCode == 14) UnderAge = 1;
    if (UnderCode != 0 && UnderAge == 0) {
        platform::MessageBox("Please specify understory age first");
        return;
    }
    if (SaidEarlierInputMissing({"site"})) return;
    KeepShownStory();
    PhysiologyHeading = "Under story";
    ShownStory = 2;
    LoadUnderstoryLibrary();
    UpdateData(false);
}

void ForestInputDialog::OnReviewUpperstory() {
    if (!UpdateData(true)) return;
    if (SaidEarlierInputMissing({"land", "site"})) return;
    // In mode flag 1, the mode the sedge review calls an input set being chosen, the set's
    // upperstory is shown again when another story's values are on screen.
    if (ReadModeFile().flag == 1) {
        PhysiologyHeading = "Upperstory";
        // While another's is shown, the upperstory's of the input set
        // taken is shown again, as the heading says.
        if (ShownStory != 1 && upperFromSet_) {
            KeepShownStory();
            ShownPhysiology = StoredUpperstorySet;
            ShownStory = 1;
        }
        UpdateData(false);
    }
    // Only land type 1 goes on to reload the upperstory from its library file, which replaces the
    // set's values just shown.
    if (ReadLandFile().landType != 1) return;
    PhysiologyHeading = "Upperstory";
    if (Controls().Selection(kUpperType) >= 0) UpperCode = Controls().Selection(kUpperType);
    KeepShownStory();
    ShownStory = 1;
    LoadUpperstoryLibrary();
    UpdateData(false);
}

void ForestInputDialog::OnReviewUnderstory() {
    if (!UpdateData(true)) return;
    const ModeFile mode = ReadModeFile();
    if (Controls().Selection(kUnderType) >= 0) UnderCode = Controls().Selection(kUnderType);
    // A shrub species needs an age first; nothing else changes.
    if (UnderCode != 0 && UnderAge == 0) {
        platform::MessageBox("Please specify understory age first");
        return;
    }
    KeepShownStory();
    PhysiologyHeading = "Shrubs";
    ShownStory = 2;
    // Shrubs of no species from an input set show the set's own physiology.
    if (mode.flag == 1 && UnderCode == 0) {
        ShownPhysiology = StoredUnderstorySet;
    } else {
        species = ReadSpeciesFile(UnderCode);
        ShownPhysiology = PhysiologyOf(species);
        underFromSet_ = false;
    }
    UpdateData(false);
}

void ForestInputDialog::OnReviewSedge() {
    if (!UpdateData(true)) return;
    KeepShownStory();
    KeepShownGround();
    PhysiologyHeading = "Sedges";
    // Sedges have no story physiology, so the shown story values are zeroed, and ShownStory 3
    // makes the story Confirms refuse or use held sets.
    ShownPhysiology.fill(0);
    ShownStory = 3;
    const ModeFile mode = ReadModeFile();
    if (SedgeBiomass > 0) {
        // With an input set chosen, the sedges of the set last read.
        if (mode.flag == 1) {
            const auto& sedge = CurrentInputSet().sedge;
            for (int i = 0; i < 8; ++i) ShownGround[i] = Decimal(sedge[i + 1]);
        } else {
            ShownGround = kSedgeDefaults;
        }
    } else {
        // Only the first seven parameters are zeroed; the shoot/root ratio keeps whatever value
        // was shown.
        std::fill(ShownGround.begin(), ShownGround.begin() + 7, 0.0);
    }
    ShownGroundCover = 1;
    UpdateData(false);
}

void ForestInputDialog::OnReviewMoss() {
    if (!UpdateData(true)) return;
    KeepShownStory();
    KeepShownGround();
    PhysiologyHeading = "Mosses";
    ShownPhysiology.fill(0);
    ShownStory = 3;
    const ModeFile mode = ReadModeFile();
    if (MossBiomass > 0) {
        // With an input set chosen, the mosses of the set last read, as for
        // the sedges: the set's own parameters are not replaced by defaults.
        if (mode.flag == 1) {
            const auto& moss = CurrentInputSet().moss;
            for (int i = 0; i < 8; ++i) ShownGround[i] = Decimal(moss[i + 1]);
        } else {
            ShownGround = kMossDefaults;
        }
    } else {
        std::fill(ShownGround.begin(), ShownGround.begin() + 7, 0.0);
    }
    ShownGroundCover = 2;
    UpdateData(false);
}

void ForestInputDialog::KeepShownStory() {
    // A story loaded from the library is not stored; it is reloaded when its type or Review is
    // chosen again.
    if (ShownStory == 1 && upperFromSet_) StoredUpperstorySet = ShownPhysiology;
    if (ShownStory == 2 && underFromSet_) StoredUnderstorySet = ShownPhysiology;
}

void ForestInputDialog::KeepShownGround() {
    // Only a cover the dialog holds (from a set or an earlier Confirm) is stored from what is
    // shown.
    if (ShownGroundCover == 1 && sedgeHeld_) SedgeSet = ShownGround;
    if (ShownGroundCover == 2 && mossHeld_) MossSet = ShownGround;
}

template <class Write>
void ForestInputDialog::WithPhysiology(PhysiologySet* held, Write write) {
    // The held set is swapped in for the write and swapped back afterwards, so a write that reads
    // ShownPhysiology, such as the leaf N of Fore-1 or the tree file, uses the held story while
    // the shown one survives.
    if (held != nullptr) std::swap(ShownPhysiology, *held);
    write();
    if (held != nullptr) std::swap(ShownPhysiology, *held);
}

void ForestInputDialog::OnConfirmUpperstory() {
    // While another's physiology is shown, the upperstory's of a set taken
    // by "Use data" is the one held for it.
    const bool shown = ShownStory == 0 || ShownStory == 1;
    if (!shown && !upperFromSet_) {
        platform::MessageBox(ShownStory == 2 ? "Current physiological and phenological parameters are for UNDER-STORY. "
                                               "Please re-click upper-story type."
                                             : "Current physiological and phenological parameters are for SEDGES or "
                                               "MOSSES. Please re-click upper-story type.");
        return;
    }
    if (!UpdateData(true)) return;
    if (UpperName.empty()) UpperName = NameOf(UpperCode);
    // Fore-1 is read word by word, so a name with a space would shift every value after it;
    // nothing is written then.
    if (!IsOneWordName(UpperName, "upperstory", UpperCode)) return;
    if (SaidEarlierInputMissing({"site"})) return;
    // The hold is taken before the first write, so a refusal leaves the drive and the dialog as
    // they were.
    if (!driveHold_.Hold()) return;
    PhysiologySet* held = shown ? nullptr : &StoredUpperstorySet;
    WithPhysiology(held, [this] { WriteForeFile(); });
    UpdateData(true);
    WithPhysiology(held, [this] { WriteUpperTreeFile(); });
    // OnOK refuses to close until this flag is 1.
    ConfirmedUpper = 1;
    WithPhysiology(held, [this] {
        WriteStorySaveSection("save_upperstory.txt", UpperBudC, UpperWoodC, UpperPlantC, UpperPlantN, UpperMaxLeaf,
                              UpperMinLeaf);
    });
}

void ForestInputDialog::OnConfirmUnderstory() {
    // While another's physiology is shown, the shrubs' of a set taken by
    // "Use data" is the one held for them.
    const bool shown = ShownStory == 0 || ShownStory == 2;
    if (!shown && !underFromSet_) {
        platform::MessageBox(ShownStory == 1 ? "Current physiological and phenological parameters are for UPPER-STORY. "
                                               "Please re-click under-story type"
                                             : "Current physiological and phenological parameters are for SEDGES or "
                                               "MOSSES. Please re-click under-story type");
        return;
    }
    if (!UpdateData(true)) return;
    // Shrubs with a species but no wood have not been derived or entered; nothing is written.
    if (UnderCode > 0 && UnderWood <= 0) {
        platform::MessageBox("Please re-input understory type");
        return;
    }
    if (UnderName.empty()) UnderName = NameOf(UnderCode);
    if (!IsOneWordName(UnderName, "understory", UnderCode)) return;
    if (!driveHold_.Hold()) return;
    WriteUnderStoryFile();
    UpdateData(true);
    PhysiologySet* held = shown ? nullptr : &StoredUnderstorySet;
    WithPhysiology(held, [this] { WriteUnderTreeFile(); });
    ConfirmedShrubs = 1;
    WithPhysiology(held, [this] {
        WriteStorySaveSection("save_understory.txt", UnderBudC, UnderWoodC, UnderPlantC, UnderPlantN, UnderMaxLeaf,
                              UnderMinLeaf);
    });
}

void ForestInputDialog::ConfirmGround(int cover) {
    if (!UpdateData(true)) return;
    const bool sedge = cover == 1;
    GroundSet& values = sedge ? SedgeSet : MossSet;
    bool& held = sedge ? sedgeHeld_ : mossHeld_;
    // The group shows the other cover's parameters: this cover's are those
    // the dialog holds (from an input set or an earlier Confirm), or there
    // are none to write yet.
    if (ShownGroundCover != 0 && ShownGroundCover != cover) {
        if (!held) {
            platform::MessageBox(sedge ? "Current sedge or moss parameters are for MOSSES. Please click Review of "
                                         "sedges"
                                       : "Current sedge or moss parameters are for SEDGES. Please click Review of "
                                         "mosses");
            return;
        }
    } else {
        // This cover, or none, is shown, so the shown parameters become the cover's values.
        values = ShownGround;
    }
    if (!driveHold_.Hold()) return;
    MakeInputFolders();
    // Once held, this cover's values are kept by KeepShownGround and can be confirmed while the
    // other cover is shown.
    held = true;
    if (sedge) {
        ConfirmedSedge = 1;
        WriteGroundSaveSection("save_sedge.txt", "SedgeBiomass", SedgeBiomass, values);
    } else {
        ConfirmedMoss = 1;
        WriteGroundSaveSection("save_moss.txt", "MossBiomass", MossBiomass, values);
    }
}

void ForestInputDialog::OnConfirmSedge() { ConfirmGround(1); }

// What the user typed last is what is confirmed, as for the sedges.
void ForestInputDialog::OnConfirmMoss() { ConfirmGround(2); }

void ForestInputDialog::OnKillfocusSiteFertility() {
    if (!UpdateData(true)) return;
    if (SaidEarlierInputMissing({"land"})) return;
    if (ReadLandFile().landType == 1) {
        // Land type 1 fills in a preset stand scaled by 1/s². For example, s = 2 gives f = 0.25
        // and upperstory wood 42950 * 0.25 = 10737.5.
        const double f = 1.0 / (static_cast<double>(SiteFertility) * SiteFertility);
        Controls().SetSelection(kUpperType, 1);
        Controls().SetSelection(kUnderType, 1);
        UpperAge = 50;
        UpperLeaf = F32(718 * f);
        UpperWood = F32(42950 * f);
        UpperRoot = F32(718 * f);
        UpperMaxLeaf = F32(1292 * f);
        UpperMinLeaf = F32(718 * f);
        UpperBudC = F32(574 * f);
        UpperWoodC = F32(1436 * f);
        UpperPlantC = F32(2010 * f);
        UpperPlantN = F32(11.5 * f);
        UnderAge = 20;
        // Shrub wood falls off with the upperstory wood: 10737.5 gives exp(-2.742) * 91.72, about
        // 5.91.
        UnderWood = F32(std::exp(-0.00025536 * UpperWood) * 366.87 / 4);
        UnderLeaf = F32(10 * f);
        UnderRoot = F32(3.0 * UnderWood);
        UnderMaxLeaf = F32(13 * f);
        UnderMinLeaf = F32(10 * f);
        UnderBudC = F32(6 * f);
        UnderWoodC = F32(14 * f);
        UnderPlantC = F32(20 * f);
        UnderPlantN = F32(0.2 * f);
        // Sedge and moss biomass fall off with the upperstory wood at their own rates.
        SedgeBiomass = F32(std::exp(-0.0001805 * UpperWood) * 70.273);
        MossBiomass = F32(std::exp(-0.00013489 * UpperWood) * 410.73);
    }
    UpdateData(false);
}

void ForestInputDialog::OnKillfocusUnderstoryLeaf() {
    if (!UpdateData(true)) return;
    const float l = UnderLeaf;
    // Derived from the leaf: l = 100 gives max leaf 120, wood C 300, plant C 400 and plant N 8.
    UnderMaxLeaf = F32(1.2 * l);
    UnderMinLeaf = l;
    UnderBudC = l;
    UnderWoodC = F32(3.0 * l);
    UnderPlantC = F32(4.0 * l);
    UnderPlantN = F32(0.02 * UnderPlantC);
    UpdateData(false);
}

void ForestInputDialog::OnKillfocusYearsAfterDrainage() {
    if (!UpdateData(true)) return;
    const double y = YearsAfterDrainage;
    // The site is needed only when a stand is derived, that is, for years other than 0.
    if (y != 0 && SaidEarlierInputMissing({"site"})) return;
    // A new stand of both stories: no physiology of a set is held for them.
    upperFromSet_ = underFromSet_ = false;
    // At 0 years there is no upperstory: code 0 at age 1 with all masses 0. Otherwise the
    // upperstory is pine (code 1), aged by the years and derived from its library file.
    if (y == 0) {
        Controls().SetSelection(kUpperType, 0);
        UpperCode = 0;
        UpperAge = 1;
        UpperMaxLeaf = UpperMinLeaf = UpperLeaf = UpperRoot = UpperBudC = UpperWoodC = UpperPlantC = UpperPlantN = 0;
        UpperWood = 0;
    } else {
        Controls().SetSelection(kUpperType, 1);
        UpperCode = 1;
        UpperAge = F32(y);
        LoadUpperstoryLibrary();
    }
    const double s = std::sqrt(static_cast<double>(SiteFertility));
    UnderAge = F32(y + 10);
    Controls().SetSelection(kUnderType, 1);
    UnderCode = 1;
    // The shrub wood peaks near 9.75 years after drainage; for y = 0 and fertility 1 it is 4 *
    // (331.29 * 0.136 + 97.87), about 572.
    UnderWood = F32(4 * (331.2929 * std::exp(-0.5 * std::pow((y - 9.747) / 4.8797, 2)) + 97.8667) / s);
    UnderLeaf = F32(0.5 * UnderWood);
    UnderRoot = UnderWood;
    UnderMaxLeaf = F32(1.2 * UnderLeaf);
    UnderMinLeaf = UnderLeaf;
    UnderBudC = UnderMaxLeaf;
    UnderWoodC = UnderLeaf;
    UnderPlantC = F32(3.0 * UnderWoodC);
    UnderPlantN = F32(0.1 * UnderWood);
    // Both decay with the years toward a floor and are scaled by 1/sqrt of the fertility.
    SedgeBiomass = F32(4 * (78.6613 * std::exp(-0.0542 * y) + 10.1225) / s);
    MossBiomass = F32(4 * (261.443 * std::exp(-0.0416 * y) + 157.8965) / s);
    UpdateData(false);
}

void ForestInputDialog::OnKillfocusSedgeBiomass() {
    // The sedges of an input set taken by "Use data" are not replaced by
    // the defaults when the focus passes through their biomass.
    if (SedgeBiomass > 0 && !sedgeFromSet_) {
        SedgeSet = kSedgeDefaults;
        ShownGround = kSedgeDefaults;
    }
}

void ForestInputDialog::OnOK() {
    // The four Confirms are checked in this order, and only the first one missing is named.
    if (ConfirmedUpper != 1) {
        platform::MessageBox("Please confirm inputs for upper-story");
        return;
    }
    if (ConfirmedShrubs != 1) {
        platform::MessageBox("Please confirm inputs for shrubs");
        return;
    }
    if (ConfirmedSedge != 1) {
        platform::MessageBox("Please confirm inputs for sedge");
        return;
    }
    if (ConfirmedMoss != 1) {
        platform::MessageBox("Please confirm inputs for moss");
        return;
    }
    // The summary for the daily hydrology carries what the dialog shows now.
    if (!UpdateData(true)) return;
    if (SaidEarlierInputMissing({"land"})) return;
    // The hold is taken before any file is written; a refusal keeps the dialog open.
    if (!driveHold_.Hold()) return;
    const LandChoice land = ReadLandFile();
    // WetForest is written only for land type 1 with approach 2.
    if (land.landType == 1 && land.approach == 2) WriteWetForestFile();
    WriteForestSaveSection();
    // WriteForestSaveSection may return early on a failed UpdateData; this check keeps the dialog
    // open in that case.
    if (!UpdateData(true)) return;
    EndDialog(ui::kIdOk);
}

void ForestInputDialog::TakeInputSet(const InputSet& set) {
    // set.forest holds, in order: fertility, upper age, code, leaf, wood and root, then the same
    // six values for the shrubs.
    const auto& c = set.forest;
    SiteFertility = c[0];
    UpperAge = c[1];
    UpperCode = static_cast<int>(c[2]);
    UpperLeaf = c[3];
    UpperWood = c[4];
    UpperRoot = c[5];
    UnderAge = c[6];
    UnderCode = static_cast<int>(c[7]);
    UnderLeaf = c[8];
    UnderWood = c[9];
    UnderRoot = c[10];
    // set.upper and set.under hold the physiology first; the six stand values follow at
    // kPhysiologyCount.
    for (int i = 0; i < kPhysiologyCount && i < kStoryLines; ++i) {
        ShownPhysiology[i] = set.upper[i];
        // The shrubs' physiology is kept apart, since the shown group takes the upperstory's.
        StoredUnderstorySet[i] = set.under[i];
    }
    float* upper[6] = {&UpperBudC, &UpperWoodC, &UpperPlantC, &UpperPlantN, &UpperMaxLeaf, &UpperMinLeaf};
    float* under[6] = {&UnderBudC, &UnderWoodC, &UnderPlantC, &UnderPlantN, &UnderMaxLeaf, &UnderMinLeaf};
    for (int i = 0; i < 6; ++i) {
        *upper[i] = F32(set.upper[kPhysiologyCount + i]);
        *under[i] = F32(set.under[kPhysiologyCount + i]);
    }
    StoredUpperstorySet = ShownPhysiology;
    // The set keeps the upperstory's wood, which its derivation summed.
    UpperWoodSum = UpperWood;
    SedgeBiomass = set.sedge[0];
    MossBiomass = set.moss[0];
    for (int i = 0; i < 8; ++i) {
        // Decimal makes the shown parameters read as the decimals the set was written with.
        SedgeSet[i] = Decimal(set.sedge[i + 1]);
        MossSet[i] = Decimal(set.moss[i + 1]);
    }
}

}  // namespace vesk::forest::inputs
