#pragma once
// Input sets: everything a user entered in the five input dialogs, kept in
// one user file (.vsk). The dialogs' OK and Confirm buttons write their
// section files into \DATA\INPUTS\SAVE; an input set merges them with the
// first seven lines of Soil_P. Reading one fills the program's current
// input set, from which each dialog's "Use data from the selected input
// file" button copies its own values.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vesk::forest::inputs {

inline constexpr int kStoryLines = 40;
inline constexpr int kSoilValues = 40;
// The 24 management values, then the planting year, month, day and tree
// type, which the set keeps too.
inline constexpr int kManageValues = 28;
inline constexpr int kManageValuesWithoutPlanting = 24;

struct InputSet {
    // Climate.
    std::string siteName;
    float latitude = 0, rainN = 0, co2 = 0;
    int years = 1, oneClimateFile = 0, climateFormat = 0;
    std::vector<std::string> climateFiles;
    // Hydrology: for a wetland (land type 1) the approach and its files
    // (observed water tables, one watershed database, or empirical
    // parameter files).
    int landType = 0, approach = 0;
    std::vector<std::string> hydrologyFiles;
    // Forest: site fertility, the upper and under story's age, code, leaf,
    // wood and root mass, the sedge and moss biomass.
    std::array<float, 13> forest{};
    // The story sections: each line's value and the rest of its line. The
    // values are kept as the text gives them, as the species library's are,
    // so a dialog shows them as they were typed.
    std::array<double, kStoryLines> upper{}, under{};
    std::array<std::string, kStoryLines> upperLabels, underLabels;
    std::array<float, kSoilValues> soil{};
    std::array<float, kManageValues> manage{};
    int manageCount = 0;  // values the set held (24 for a set without planting)
    // The first seven lines of Soil_P, as values.
    std::vector<std::string> soilParameters;
    // The sedge and moss sections: biomass, then eight parameters.
    std::array<float, 9> sedge{}, moss{};
};

// The program's current input set: the defaults until an input set is read.
InputSet& CurrentInputSet();

// The section files and Soil_P as they stand; std::nullopt after
// "Can not open file %s" for the first that is missing.
std::optional<InputSet> ReadSectionFiles();
// The input-set file's text.
std::string InputSetText(const InputSet& set);
// Parses an input-set file's text; values the text lacks keep `into`'s.
void ParseInputSet(const std::string& text, InputSet& into);
// Checks an input-set file's text before anything is taken from it: every
// block whole, every value a number (or a word where a name stands) within
// the range the dialogs accept and the model's files allow. The refusal
// names the line and the value; std::nullopt when the set can be used.
// With `climateFiles`, also gives the climate file names the set holds,
// each with its line.
struct SetFileName {
    std::string name;
    int line = 0;
};
std::optional<std::string> CheckInputSet(const std::string& text, std::vector<SetFileName>* climateFiles = nullptr);
// CheckInputSet, then every climate file the set names that is there
// converted as the climate dialog converts it.
std::optional<std::string> SetRefusal(const std::string& text);

// Reads the input-set file named in `mode` into CurrentInputSet(). A file
// that cannot be opened shows "Can not open file %s", and one that
// CheckInputSet refuses a message naming the file, the line and the value;
// both leave the current set as it was (false).
bool ReadInputSet();
// The message refusing the input set at `path`, or std::nullopt when it can
// be read and used.
std::optional<std::string> InputSetRefusal(const std::string& path);

// "Use data from the selected input file": with an input set chosen
// (`mode` flag 1) reads it and returns the current set; else nothing.
const InputSet* UseSelectedSet();

}  // namespace vesk::forest::inputs
