/*
 * Reads, checks, assembles and writes the text of a forest model input set, one value per line
 * with a label after it. Two readers walk the same layout: LineReader fills an InputSet leniently,
 * keeping a value when its line holds no number, while SetChecker walks it strictly and keeps the
 * first fault with its line number. ReadSectionFiles builds a set from the dialogs' save files and
 * Soil_P, and InputSetText prints a set in the order that ParseInputSet and CheckInputSet read.
 * ReadInputSet takes the mode file's set only when SetRefusal finds nothing, and only then parses
 * it into the shared set that CurrentInputSet returns.
 */
#include "input_set.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "climate_input.h"
#include "forest_constants.h"
#include "forest_files.h"
#include "forest_input.h"
#include "input_bounds.h"
#include "input_support.h"
#include "soil_input.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {

namespace {

using vesk::forest::Appendf;

// More simulated years than any dialog takes: a set that claims more is
// damaged.
constexpr int kMaxSetYears = 200;
// Padding put between a value and its label; after an 8-wide value each set line reads value,
// spaces, a dash, then the label.
constexpr const char* kPad = "               -";

// One label per soil value, in the order of set.soil and of CheckInputSet's soil bounds table; the
// checker also names a faulty soil value as "the <label>".
const char* const kSoilLabels[kSoilValues] = {
    "soil profile thickness, m",
    "number of profile layers",
    "organic layer depth, m",
    "number of organic layers",
    "mineral layer depth, m",
    "number of mineral layers",
    "organic layer pH",
    "mineral layer pH",
    "humus texture",
    "mineral soil texture",
    "SOC concentration in top organic layer, kg C/kg",
    "SOC concentration in top mineral layer, kg C/kg",
    "total SOC in organic layer, kg C/ha",
    "total SOC in mineral layer, kg C/ha",
    "bypass flow index",
    "organic layer bulk density, g/cm3",
    "mineral layer bulk density, g/cm3",
    "organic layer clay fraction",
    "mineral layer clay fraction",
    "organic layer saturated hydrlogical conductivity, cm/min",
    "mineral layer saturated hydrlogical conductivity, cm/min",
    "organic layer porosity",
    "mineral layer porosity",
    "organic layer field capacity, wfps",
    "mineral layer field capacity, wfps",
    "organic layer wilting point, wfps",
    "mineral layer wilting point, wfps",
    "organic layer litter fraction",
    "mineral layer litter fraction",
    "organic layer humads fraction",
    "mineral layer humads fraction",
    "organic layer humus fraction",
    "mineral layer humus fraction",
    "organic layer root index 1",
    "mineral layer root index 1",
    "organic layer root index 2",
    "mineral layer root index 2",
    "stone fraction in mineral fraction",
    "stone fraction in litter fraction",
    "drained years",
};

// How each soil value is printed in a set: the counts as integers, the SOC
// totals with two decimals, the concentrations with four, the rest three.
std::string SoilLine(int i, float value) {
    // For example, i 1 with value 3.0 prints "       3" followed by kPad and "number of profile
    // layers".
    const char* label = kSoilLabels[i];
    if (i == 1 || i == 3 || i == 5 || i == 8 || i == 9 || i == 14) {
        return Text("%8d%s%s\n", static_cast<int>(value), kPad, label);
    }
    if (i == 10 || i == 11) return Text("%8.4f%s%s\n", value, kPad, label);
    // Indices 1, 3 and 5 have already returned, so i <= 7 here covers the depths and the two pH
    // values.
    if (i <= 7 || i == 12 || i == 13) return Text("%8.2f%s%s\n", value, kPad, label);
    return Text("%8.3f%s%s\n", value, kPad, label);
}

// Laid out by index: cutting 0-3, chopping 4-7 and burning 8-11 as year, month, day, fraction;
// drain start 12-14 and drain end 15-17 as dates; water table depth 18; fertilizing date 19-21; N
// 22; P 23; planting date 24-26 and tree type 27.
const char* const kManageLabels[kManageValues] = {
    "cutting year",      "cutting month",    "cutting day",      "cut fraction",
    "chopping year",     "chopping month",   "chopting day",     "chopping fraction",
    "burning year",      "burninging month", "burning day",      "burning fraction",
    "draining year",     "draining month",   "draining day",     "draining year",
    "draining month",    "draining day",     "drained max water table depth",
    "fertilizing year",  "fertilizing month", "fertlizing day",  "fertilizer N",
    "fertilizer P",      "planting year",    "planting month",   "planting day",
    "planting tree type",
};

// The event whose date ends with management value i (its day).
const char* EventOfDay(int i) {
    // Called only for the day of a date (place 2 in CheckInputSet); the default covers 26, the
    // planting day.
    switch (i) {
        case 2: return "cutting";
        case 6: return "chopping";
        case 10: return "burning";
        case 14: return "draining start";
        case 17: return "draining end";
        case 21: return "fertilizing";
        default: return "planting";
    }
}

// The values printed and checked as reals: the three event fractions, the drained water table
// depth (18) and the fertilizer N and P amounts (22, 23).
bool ManageIsFraction(int i) { return i == 3 || i == 7 || i == 11 || i == 18 || i == 22 || i == 23; }

std::string ManageLine(int i, float value) {
    if (ManageIsFraction(i)) return Text("%8.3f%s%s\n", value, kPad, kManageLabels[i]);
    // Years, months, days and the tree type are truncated toward zero, so 4.9 prints as 4.
    return Text("%8d%s%s\n", static_cast<int>(value), kPad, kManageLabels[i]);
}

// A number as a scan would take it; false (the value kept) when the text
// is none.
bool Number(const std::string& text, float& value) {
    // strtof takes the leading number and ignores what follows: "12abc" gives 12, while "abc"
    // leaves value as it was and returns false.
    if (text.empty()) return false;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return false;
    value = parsed;
    return true;
}
// The same leading-number rule for a double, used for the story values.
bool Number(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return false;
    value = parsed;
    return true;
}
// Goes through a float and truncates toward zero: "3.9" gives 3, "-2.5" gives -2.
bool Number(const std::string& text, int& value) {
    float parsed = 0;
    if (!Number(text, parsed)) return false;
    value = static_cast<int>(parsed);
    return true;
}

// A text read line by line: "value lines" (the first word of the next
// line that has one, the rest of the line apart) and plain words.
class LineReader {
public:
    // Splits the text into lines once; index_ is the cursor, and each taking method first skips
    // lines of only blanks.
    explicit LineReader(const std::string& text) : lines_(SplitLines(text)) {}

    // Blank lines are skipped first, so a text with only trailing blank lines counts as at its
    // end.
    bool AtEnd() {
        SkipBlank();
        return index_ >= lines_.size();
    }
    // The next value line's first word, and the rest of its line.
    bool Value(std::string& word, std::string* rest = nullptr) {
        SkipBlank();
        if (index_ >= lines_.size()) return false;
        std::istringstream in(lines_[index_]);
        in >> word;
        if (rest != nullptr) {
            std::string remaining;
            std::getline(in, remaining);
            *rest = remaining;
        }
        ++index_;
        return true;
    }
    // The next line that has words, whole.
    bool Line(std::string& line) {
        SkipBlank();
        if (index_ >= lines_.size()) return false;
        line = lines_[index_++];
        return true;
    }
    // The next line's second word, without taking the line.
    std::string PeekSecondWord() {
        SkipBlank();
        if (index_ >= lines_.size()) return {};
        std::istringstream in(lines_[index_]);
        std::string first, second;
        in >> first >> second;
        return second;
    }
    // Every word left.
    std::vector<std::string> Words() {
        std::vector<std::string> words;
        for (; index_ < lines_.size(); ++index_) {
            std::istringstream in(lines_[index_]);
            for (std::string w; in >> w;) words.push_back(w);
        }
        return words;
    }

private:
    // A line of only spaces, tabs and carriage returns counts as blank, so a "\r" left by a CRLF
    // line end does not make a line count.
    void SkipBlank() {
        while (index_ < lines_.size() && lines_[index_].find_first_not_of(" \t\r") == std::string::npos) ++index_;
    }
    std::vector<std::string> lines_;
    std::size_t index_ = 0;
};

// The line is taken even when its word is not a number, so a damaged value leaves the field
// unchanged but keeps later values on their own lines.
template <class T>
void TakeValue(LineReader& in, T& value) {
    std::string word;
    if (in.Value(word)) Number(word, value);
}

// A path of the drive ("\\DATA\\...") or of the host (a file the user picked).
std::optional<std::string> ReadWhole(const std::string& path) {
    const bool drivePath = !path.empty() && path[0] == '\\';
    std::ifstream in(drivePath ? platform::ResolvePath(path) : std::filesystem::path(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A nonzero mode means one climate file for all years; otherwise one per year, so 5 years with
// mode 0 gives 5 file lines.
int FileLineCount(int years, int oneFile) { return oneFile != 0 ? 1 : years; }

// Approach 1 names one watershed database file; the other approaches name one file per simulated
// year.
int HydrologyFileCount(int approach, int years) { return approach == 1 ? 1 : years; }

// Only the first word of the first line becomes the site name. The seven header values come first,
// then the file lines whose count depends on years and the file mode.
void ReadClimate(LineReader& in, InputSet& set) {
    std::string word;
    if (in.Value(word)) set.siteName = word;
    TakeValue(in, set.latitude);
    TakeValue(in, set.rainN);
    TakeValue(in, set.co2);
    TakeValue(in, set.years);
    TakeValue(in, set.oneClimateFile);
    TakeValue(in, set.climateFormat);
    // Out-of-range years are reset to 0 so the file loop reads no lines rather than running long
    // over a damaged count.
    if (set.years < 0 || set.years > kMaxSetYears) set.years = 0;
    set.climateFiles.clear();
    // Stops early when the text runs out, so the list can hold fewer names than the count asks
    // for.
    for (int i = 0; i < FileLineCount(set.years, set.oneClimateFile) && in.Value(word); ++i) {
        set.climateFiles.push_back(word);
    }
}

// Needs ReadClimate to run first, since the per-year file count comes from set.years.
void ReadHydrology(LineReader& in, InputSet& set) {
    TakeValue(in, set.landType);
    set.hydrologyFiles.clear();
    // Land types other than 1 have no approach or file lines; the list stays empty and
    // set.approach keeps its old value.
    if (set.landType != 1) return;
    TakeValue(in, set.approach);
    std::string word;
    for (int i = 0; i < HydrologyFileCount(set.approach, set.years) && in.Value(word); ++i) {
        set.hydrologyFiles.push_back(word);
    }
}

// Each of the kStoryLines lines gives a number and its label; a label is replaced even when its
// word is not a number, which leaves the value unchanged.
void ReadStory(LineReader& in, std::array<double, kStoryLines>& values,
               std::array<std::string, kStoryLines>& labels) {
    std::string word, rest;
    for (int i = 0; i < kStoryLines && in.Value(word, &rest); ++i) {
        Number(word, values[i]);
        labels[i] = rest;
    }
}

// count must not exceed N; the callers pass 13 for the forest, kSoilValues for the soil and 9 each
// for sedge and moss.
template <std::size_t N>
void ReadValues(LineReader& in, std::array<float, N>& values, int count) {
    for (int i = 0; i < count; ++i) TakeValue(in, values[i]);
}

// A manage section or block: its 24 values and, when the next lines are
// the planting lines, those.
void ReadManage(LineReader& in, InputSet& set) {
    // The first kManageValuesWithoutPlanting values are always taken as value lines; manageCount
    // then records how many were read, so InputSetText prints only those.
    ReadValues(in, set.manage, kManageValuesWithoutPlanting);
    set.manageCount = kManageValuesWithoutPlanting;
    for (int i = kManageValuesWithoutPlanting; i < kManageValues; ++i) {
        // rfind with position 0 is a starts-with test: the planting values are read only while the
        // next line's label begins "-planting".
        if (in.PeekSecondWord().rfind("-planting", 0) != 0) break;
        TakeValue(in, set.manage[i]);
        set.manageCount = i + 1;
    }
}

// The dialog whose OK or Confirm keeps a section in \DATA\INPUTS\SAVE.
const char* SectionDialog(const std::string& name) {
    if (name == "save_climate.txt") return "Input > Climate, OK";
    if (name == "save_hydro.txt") return "Input > Hydrology, OK";
    if (name == "save_soil.txt") return "Input > Soil, Confirm";
    if (name == "save_manage.txt") return "Input > Management (the toolbar's Manage), OK";
    return "Input > Forest, each Confirm, then OK";
}

// A missing section is named by its drive path, with the dialog that keeps
// it: a drive whose inputs no dialog wrote (an example's) has none.
std::optional<std::string> SectionText(const char* name) {
    // A section that cannot be read shows a message naming its path and dialog, and returns
    // nullopt so the caller stops.
    const std::string path = SaveFile(name);
    auto text = ReadWhole(path);
    if (!text) {
        platform::MessageBox(Text("Can not open file %s\nAn input set is saved from what the input dialogs keep in "
                                  "\\DATA\\INPUTS\\save: enter this part of the site first (%s), or take an "
                                  "input set with File > Read and each dialog's \"Use data\"; then File > Save "
                                  "again.",
                                  path.c_str(), SectionDialog(name)));
    }
    return text;
}


// Walks an input-set file's text as the reader takes it, value line by value
// line, and keeps the first fault: a block that ends early, a value that is
// not a number or lies outside what the dialogs accept and the model's files
// allow, a name with control bytes, lines beyond the last block.
class SetChecker {
public:
    // refusal_ holds the first fault only; after it Line returns false and the checks return 0, so
    // the remaining calls of a walk do nothing.
    explicit SetChecker(const std::string& text) : lines_(SplitLines(text)) {}

    const std::string& Refusal() const { return refusal_; }
    bool Failed() const { return !refusal_.empty(); }

    // The words of the next line that has any.
    bool Line(const char* what, std::vector<std::string>& words) {
        words.clear();
        if (Failed()) return false;
        while (index_ < lines_.size()) {
            std::istringstream in(lines_[index_++]);
            for (std::string w; in >> w;) words.push_back(w);
            if (!words.empty()) return true;
        }
        // Reached when the text runs out; the line count given is the number of lines in the whole
        // text.
        Fail(Text("the set ends before %s (after line %d)", what, static_cast<int>(index_)));
        return false;
    }
    // The next value line's first word, a name or a path.
    std::string Name(const char* what, std::size_t maxLength = 4095) {
        std::vector<std::string> words;
        if (!Line(what, words)) return {};
        return CheckName(what, words.front(), maxLength);
    }
    // Bytes below 0x20 and 0x7F are refused; bytes from 0x80 are allowed. A name that is too long
    // is still returned, its refusal already kept.
    std::string CheckName(const char* what, const std::string& word, std::size_t maxLength) {
        for (unsigned char c : word) {
            if (c < 0x20 || c == 0x7F) {
                Fail(Text("line %d: %s holds a control byte (0x%02X)", LineNumber(), what, c));
                return {};
            }
        }
        if (word.size() > maxLength) {
            Fail(Text("line %d: %s is %zu characters long; it holds at most %zu", LineNumber(), what, word.size(),
                      maxLength));
        }
        return word;
    }
    // The next value line's number, within [low, high] (above low when
    // `aboveLow`).
    double Real(const char* what, double low, double high, bool aboveLow = false) {
        std::vector<std::string> words;
        if (!Line(what, words)) return 0;
        return CheckReal(what, words.front(), low, high, aboveLow);
    }
    // Takes the value as a real within the bounds, then requires it to be whole.
    int Whole(const char* what, int low, int high) {
        std::vector<std::string> words;
        if (!Line(what, words)) return 0;
        return CheckWhole(what, words.front(), low, high);
    }
    // The whole word must be the number: "", "1.5x", "inf" and "nan" are refused. With aboveLow
    // the low end is excluded, so an N in rainfall of 0 is refused and 0.001 accepted.
    double CheckReal(const char* what, const std::string& word, double low, double high, bool aboveLow = false) {
        if (Failed()) return 0;
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value)) {
            Fail(Text("line %d: %s is \"%s\", not a number", LineNumber(), what, Printable(word).c_str()));
            return 0;
        }
        if (value < low || value > high || (aboveLow && value == low)) {
            Fail(Text("line %d: %s is %s; it must lie %s %g and %g", LineNumber(), what, word.c_str(),
                      aboveLow ? "above" : "between", low, high));
            return 0;
        }
        return value;
    }
    // "3.0" passes as 3 while "3.5" is refused; the bounds are checked before wholeness, so "12.5"
    // against 0..12 fails on the range.
    int CheckWhole(const char* what, const std::string& word, int low, int high) {
        const double value = CheckReal(what, word, low, high);
        if (Failed()) return 0;
        if (value != std::floor(value)) {
            Fail(Text("line %d: %s is %s; it must be a whole number", LineNumber(), what, word.c_str()));
            return 0;
        }
        return static_cast<int>(value);
    }
    // The next line's second word, without taking the line.
    std::string PeekSecondWord() const {
        for (std::size_t i = index_; i < lines_.size(); ++i) {
            std::istringstream in(lines_[i]);
            std::string first, second;
            if (in >> first) {
                in >> second;
                return second;
            }
        }
        return {};
    }
    // Nothing may follow the last block.
    void End() {
        if (Failed()) return;
        std::vector<std::string> words;
        while (index_ < lines_.size()) {
            std::istringstream in(lines_[index_++]);
            std::string w;
            if (in >> w) {
                Fail(Text("line %d: \"%s\" follows the last block of the set", LineNumber(), Printable(w).c_str()));
                return;
            }
        }
    }
    // index_ counts the lines taken so far, so it is the 1-based number of the last taken line.
    int LineNumber() const { return static_cast<int>(index_); }

private:
    // Shows at most the first 40 bytes, each byte outside the printable ASCII range as \xHH, so a
    // damaged word cannot garble the message.
    static std::string Printable(const std::string& word) {
        std::string shown;
        for (unsigned char c : word.substr(0, 40)) {
            if (c < 0x20 || c >= 0x7F) {
                shown += Text("\\x%02X", c);
            } else {
                shown += static_cast<char>(c);
            }
        }
        return shown;
    }
    // Only the first fault is kept, since a later one may only follow from it.
    void Fail(std::string message) {
        if (refusal_.empty()) refusal_ = std::move(message);
    }
    std::vector<std::string> lines_;
    std::size_t index_ = 0;
    std::string refusal_;
};

using vesk::forest::kMaxBiomass;
using vesk::forest::kMaxCN;
using vesk::forest::kMaxNitrogen;
using vesk::forest::kMaxStandAge;

// A species' physiology as the story sections keep it, with the ranges the
// model's species file takes (the forest dialog writes tree-<code> from it).
struct PhysiologyBound {
    // The inclusive range of one physiology value; aboveLow excludes low itself.
    double low, high;
    bool aboveLow;
};
// species is true for a story with a nonzero code. For example HalfSat with a species gives {0,
// 5000, true}, refusing 0; with no species 0 is accepted.
PhysiologyBound PhysiologyRange(int i, bool species) {
    using namespace vesk::forest;
    const double t0 = kMinTemperature, t1 = kMaxTemperature;
    // A species' canopy divides by these; the file of no species holds 0.
    const bool divisor = i == HalfSat || i == RespQ10 || i == WUEConst || i == CFracB || i == SLWmax;
    switch (i) {
        case FolNCon: return {0, 100, false};
        case AmaxA: case AmaxB: case SLWdel: return {-1000, 1000, false};
        case PsnTOpt: case PsnTMin: return {t0, t1, false};
        case AmaxFrac: case GRespFrac: case BaseFolRespFrac: case WoodMRFrc: case FolNRetrans:
        // Of these only CFracB is a divisor, so only its 0 is refused, and only for a species.
        case PlantCReserveFrac: case CFracB: return {0, 1, divisor && species};
        case RootMRespFrc: case kLight: case DVPD1: case DVPD2: return {0, 10, false};
        case RespQ10: return {0, 10, species};
        case HalfSat: case SLWmax: return {0, 5000, species};
        case WUEConst: case MinWoodFolRatio: return {0, 1000, divisor && species};
        case FolRelGrowMax: return {0, 100, false};
        case WoodMaxGrow: return {0, kUnusedLimit, false};
        case GDDFolStart: case GDDWoodStart: case GDDFolEnd: case GDDWoodEnd: return {0, 20000, false};
        case SenescStart: return {0, 366, false};
        // The dialog writes 35 for a leaf C/N of 0 or less.
        case FolCNR: return {-kMaxCN, kMaxCN, false};
        case WoodCNR: return {0, kMaxCN, false};
        // Every species file's retention is divided by.
        case FolReten: return {0, 100, true};
        // -1 is accepted only for a story of no species.
        case LeafGeo: return {species ? 0.0 : -1.0, 1, false};
        case MaxNStore: return {0, kMaxNitrogen, false};
        // Any value not listed only has to lie within plus or minus kUnusedLimit.
        default: return {-kUnusedLimit, kUnusedLimit, false};
    }
}

// Reads kPhysiologyCount value lines and then six pool lines, naming each value "the <story>'s
// <name>" in any refusal.
void CheckStory(SetChecker& in, const char* story, bool species) {
    for (int i = 0; i < kPhysiologyCount; ++i) {
        const PhysiologyBound b = PhysiologyRange(i, species);
        const std::string what = Text("the %s's %s", story, PhysiologyName(i));
        in.Real(what.c_str(), b.low, b.high, b.aboveLow);
    }
    const char* pools[6] = {"bud C", "wood C", "plant C", "plant N", "maximum leaf mass", "minimum leaf mass"};
    for (int i = 0; i < 6; ++i) {
        const std::string what = Text("the %s's %s", story, pools[i]);
        // Pool 3, plant N, is bounded by kMaxNitrogen; the other pools by kMaxBiomass.
        in.Real(what.c_str(), 0, i == 3 ? kMaxNitrogen : kMaxBiomass);
    }
}

}  // namespace

// Walks the set in the order InputSetText writes it and returns the first refusal, or nullopt.
// Faults that join two values return at once; the others are kept by the checker and returned at
// the end. climateFiles, when given, gets each climate file name with its line.
std::optional<std::string> CheckInputSet(const std::string& text, std::vector<SetFileName>* climateFiles) {
    using vesk::forest::kMaxCO2;
    SetChecker in(text);
    // Climate.
    in.Name("the site name", ClimateInputDialog::kMaxSiteName);
    // The climate dialog takes none of these as 0 ("... is missing").
    const double latitude = in.Real("the latitude", -90, 90);
    // Real returns 0 after a fault, so only a latitude that really reads 0 is refused here.
    if (!in.Failed() && latitude == 0) {
        return Text("line %d: the latitude is 0; the climate dialog takes a latitude other than 0", in.LineNumber());
    }
    in.Real("N in rainfall", 0, 100, true);
    in.Real("the atmospheric CO2", 0, kMaxCO2, true);
    const int years = in.Whole("the simulated years", 1, ClimateInputDialog::kMaxYears);
    // Kept for the file-count message below, which is given only after two more lines have been
    // taken.
    const int yearsLine = in.LineNumber();
    const int oneFile = in.Whole("the climate file use mode", 0, 1);
    in.Whole("the climate file format", 0, 2);
    if (!in.Failed() && oneFile == 0 && years > ClimateInputDialog::kMaxClimateFiles) {
        return Text("line %d: %d simulated years each with its own climate file; the table holds %d (use 1 climate "
                    "file for all of the years)",
                    yearsLine, years, ClimateInputDialog::kMaxClimateFiles);
    }
    // One file line when the mode is nonzero, otherwise one per year, as FileLineCount gives for
    // the reader.
    for (int i = 0; i < (oneFile != 0 ? 1 : years) && !in.Failed(); ++i) {
        const std::string name = in.Name("a climate file name");
        // LineNumber is the line of the name just taken, so SetRefusal can point at the file's own
        // line.
        if (climateFiles != nullptr) climateFiles->push_back({name, in.LineNumber()});
    }
    // Hydrology.
    const int landType = in.Whole("the land-use type", 0, 1);
    // As in ReadHydrology, only land type 1 has an approach and file lines; approach 1 has one
    // file, the others one per year.
    if (landType == 1) {
        const int approach = in.Whole("the water-table approach", 0, 2);
        for (int i = 0; i < (approach == 1 ? 1 : years) && !in.Failed(); ++i) in.Name("a water-table file name");
    }
    // Forest.
    in.Real("the site fertility", 0.1, 10);
    in.Real("the upperstory age", 0, kMaxStandAge);
    // Its value decides whether the upperstory is checked as a species, where zero divisors are
    // refused.
    const int upperCode = in.Whole("the upperstory code", 0, kSpeciesCodes - 1);
    in.Real("the upperstory leaf mass", 0, kMaxBiomass);
    in.Real("the upperstory wood mass", 0, kMaxBiomass);
    in.Real("the upperstory root mass", 0, kMaxBiomass);
    in.Real("the understory age", 0, kMaxStandAge);
    in.Whole("the understory code", 0, kSpeciesCodes - 1);
    in.Real("the understory leaf mass", 0, kMaxBiomass);
    in.Real("the understory wood mass", 0, kMaxBiomass);
    in.Real("the understory root mass", 0, kMaxBiomass);
    in.Whole("the sedge biomass (ground growth code)", 0, static_cast<int>(kMaxBiomass));
    in.Real("the moss biomass", 0, kMaxBiomass);
    CheckStory(in, "upperstory", upperCode != 0);
    // The understory section is shown for shrubs of code 0 only.
    CheckStory(in, "understory", false);
    // Soil: the ranges of the soil dialog and of the soil files it writes.
    struct SoilBound {
        // Range of one soil value; whole makes it a whole number, aboveLow excludes the low end.
        double low, high;
        bool whole;
        bool aboveLow = false;
    };
    using vesk::forest::kMaxBulkDensity;
    using vesk::forest::kMaxPH;
    using vesk::forest::kMinPH;
    using vesk::forest::kMaxProfileDepth;
    // The model's soil needs a forest floor of a layer at least, layers of
    // some density, a mineral clay above 0 and a floor with room for water.
    const SoilBound soil[kSoilValues] = {
        {0, kMaxProfileDepth, false}, {0, kMaxSoilLayers, true}, {0, kMaxProfileDepth, false},
        {1, kMaxSoilLayers - 1, true}, {0, kMaxProfileDepth, false}, {0, kMaxMineralLayers, true},
        {kMinPH, kMaxPH, false}, {kMinPH, kMaxPH, false}, {-1, 3, true}, {0, 12, true},
        {0, 1, false}, {0, 1, false}, {0, 1.0e8, false}, {0, 1.0e8, false}, {0, 1, true},
        {0.01, kMaxBulkDensity, false}, {0.01, kMaxBulkDensity, false}, {0, 1, false}, {0, 1, false, true},
        {0, 100, false}, {0, 100, false}, {0, 1, false}, {0, 1, false},
        {0, 1, false}, {0, 5, false}, {0, 1, false}, {0, 5, false},
        {0, 1, false}, {0, 1, false}, {0, 1, false}, {0, 1, false}, {0, 1, false}, {0, 1, false},
        {0, 100, false}, {0, 100, false}, {0, 100, false}, {0, 100, false},
        {0, 0.99, false}, {0, 0.95, false}, {0, 10000, false},
    };
    // layers keeps the whole-number values by index (3 and 5 are the forest-floor and mineral
    // layer counts); lines keeps each value's line for the sum message.
    int layers[kSoilValues] = {}, lines[kSoilValues] = {};
    for (int i = 0; i < kSoilValues; ++i) {
        const std::string what = Text("the %s", kSoilLabels[i]);
        if (soil[i].whole) {
            layers[i] = in.Whole(what.c_str(), static_cast<int>(soil[i].low), static_cast<int>(soil[i].high));
        } else {
            in.Real(what.c_str(), soil[i].low, soil[i].high, soil[i].aboveLow);
        }
        lines[i] = in.LineNumber();
    }
    // The soil files lay the forest-floor and mineral layers one after the
    // other; the model holds a profile of at most kMaxLayers.
    if (!in.Failed() && layers[3] + layers[5] > vesk::forest::kMaxLayers) {
        // For example, 3 forest-floor and 10 mineral layers make a profile of 13, refused when
        // that exceeds kMaxLayers, pointing at both count lines.
        return Text("lines %d and %d: %d forest-floor and %d mineral layers make a profile of %d layers; the model "
                    "holds at most %d",
                    lines[3], lines[5], layers[3], layers[5], layers[3] + layers[5], vesk::forest::kMaxLayers);
    }
    // Management: the dates and amounts the model's Management file takes.
    int date[3] = {0, 0, 0};
    int plantingYear = 0;
    // Mirrors ReadManage: after the first kManageValuesWithoutPlanting values, each value is
    // checked only while the next line's label begins "-planting".
    for (int i = 0; i < kManageValues && !in.Failed(); ++i) {
        if (i >= kManageValuesWithoutPlanting && in.PeekSecondWord().rfind("-planting", 0) != 0) break;
        const std::string what = Text("the %s", kManageLabels[i]);
        // For cutting, chopping and burning i % 4 gives 0 year, 1 month, 2 day, 3 fraction; for
        // planting the offset from the last non-planting value gives the same.
        const int kind = i < kManageValuesWithoutPlanting ? i % 4 : i - kManageValuesWithoutPlanting;
        if (ManageIsFraction(i)) {
            // The water table depth (18) lies from -10 to 10, fertilizer N and P up to 5000, every
            // other fraction from 0 to 1.
            const double high = i == 18 ? 10 : (i == 22 || i == 23) ? 5000 : 1;
            in.Real(what.c_str(), i == 18 ? -10 : 0, high);
        } else if (i == 27) {
            const int type = in.Whole(what.c_str(), 0, kSpeciesCodes - 1);
            // A planting that takes place needs a species the model can plant.
            if (!in.Failed() && plantingYear > 0 && (type < 1 || type > 12)) {
                return Text("line %d: the planting tree type is %d; a planting of year %d needs a tree type from 1 "
                            "to 12",
                            in.LineNumber(), type, plantingYear);
            }
        } else {
            // Year, month, day: the drain and fertilizing dates follow one
            // another without a fraction between them.
            const int place = i >= 12 && i < 18 ? (i - 12) % 3 : i >= 19 && i < 22 ? i - 19 : kind;
            const int high = place == 0 ? vesk::forest::kMaxSimulatedYears : place == 1 ? 12 : 31;
            date[place] = in.Whole(what.c_str(), 0, high);
            // An event of a year needs a month and a day; 0 0 0 is none.
            if (place == 2 && !in.Failed() && date[0] > 0 && (date[1] < 1 || date[2] < 1)) {
                return Text("line %d: the %s date of year %d is month %d, day %d; an event that takes place needs a "
                            "month and a day from 1",
                            in.LineNumber(), EventOfDay(i), date[0], date[1], date[2]);
            }
            // At the planting day date[0] holds the planting year, read at i 24, for the tree type
            // check at i 27.
            if (i == 26) plantingYear = date[0];
        }
    }
    // The first seven lines of Soil_P: kept, not used; numbers all the same.
    const int perLine[7] = {5, 5, 5, 5, 5, 5, 1};
    for (int line = 0; line < 7 && !in.Failed(); ++line) {
        std::vector<std::string> words;
        // A missing line has already been kept as the refusal; the loop only stops.
        if (!in.Line("the soil parameters", words)) break;
        if (static_cast<int>(words.size()) != perLine[line]) {
            return Text("line %d: %zu values where the soil parameters' line %d holds %d", in.LineNumber(),
                        words.size(), line + 1, perLine[line]);
        }
        for (int i = 0; i < perLine[line]; ++i) {
            // The second word of the first line is a texture name of at most 99 characters; every
            // other word is a number within plus or minus kUnusedLimit.
            if (line == 0 && i == 1) {
                in.CheckName("the soil parameters' texture name", words[1], 99);
            } else {
                in.CheckReal("a soil parameter", words[static_cast<std::size_t>(i)], -vesk::forest::kUnusedLimit,
                             vesk::forest::kUnusedLimit);
            }
        }
    }
    // Sedge and moss: biomass and eight parameters on two lines each, with
    // the ranges of GroundGrowth-1.
    struct GroundBound {
        const char* what;
        double low, high;
    };
    const double t0 = vesk::forest::kMinTemperature, t1 = vesk::forest::kMaxTemperature;
    // The nine bounds in the order the values are written, used for sedge and again for moss.
    const GroundBound ground[9] = {{"biomass", 0, kMaxBiomass},
                                   {"light efficiency", 0, 1},
                                   {"maximum photosynthesis", 0, 1000},
                                   {"minimum temperature of photosynthesis", t0, t1},
                                   {"maximum temperature of photosynthesis", t0, t1},
                                   {"optimum temperature of photosynthesis", t0, t1},
                                   {"maximum leaf area index", 0, 20},
                                   {"rooting depth", 0, 10},
                                   {"shoot/root ratio", 0, 1000}};
    for (const char* kind : {"sedge", "moss"}) {
        int k = 0;
        // k runs 0 to 8 across the two lines of one kind, the first holding four values and the
        // second five.
        for (int count : {4, 5}) {
            std::vector<std::string> words;
            if (!in.Line(Text("the %s values", kind).c_str(), words)) break;
            if (static_cast<int>(words.size()) != count) {
                return Text("line %d: %zu values where the %s's line holds %d", in.LineNumber(), words.size(), kind,
                            count);
            }
            for (const std::string& word : words) {
                const std::string what = Text("the %s %s", kind, ground[k].what);
                in.CheckReal(what.c_str(), word, ground[k].low, ground[k].high);
                ++k;
            }
        }
    }
    // Runs last, so text after the moss lines is a fault.
    in.End();
    if (in.Failed()) return in.Refusal();
    return std::nullopt;
}

// A function-local static: the one set shared by the program, filled by ReadInputSet and returned
// by UseSelectedSet.
InputSet& CurrentInputSet() {
    static InputSet set;
    return set;
}

// Builds a set from what the dialogs keep: Soil_P's parameter words, then the nine save files,
// each read by the reader for its section.
std::optional<InputSet> ReadSectionFiles() {
    InputSet set;
    const std::string soilPPath = InputFile("Soil_P");
    const auto soilP = ReadWhole(soilPPath);
    if (!soilP) {
        platform::MessageBox(Text("Can not open file %s\nEnter the soil first: Input > Soil, Confirm; then File > "
                                  "Save again.",
                                  soilPPath.c_str()));
        return std::nullopt;
    }
    {
        LineReader in(*soilP);
        std::string line;
        // The words of Soil_P's first seven lines with words, in order, one string each, later
        // printed in InputSetText's seven-line shape.
        for (int i = 0; i < 7 && in.Line(line); ++i) {
            std::istringstream words(line);
            for (std::string w; words >> w;) set.soilParameters.push_back(w);
        }
    }
    // The order fixes the indices of texts used below.
    const char* names[] = {"save_climate.txt", "save_hydro.txt",  "save_forest.txt",     "save_soil.txt",
                           "save_manage.txt",  "save_sedge.txt",  "save_moss.txt",       "save_upperstory.txt",
                           "save_understory.txt"};
    std::vector<std::string> texts;
    for (const char* name : names) {
        // A file that cannot be read shows its own message, and nothing is built.
        auto text = SectionText(name);
        if (!text) return std::nullopt;
        texts.push_back(*text);
    }
    LineReader climate(texts[0]), hydro(texts[1]), forest(texts[2]), soil(texts[3]), manage(texts[4]),
        sedge(texts[5]), moss(texts[6]), upper(texts[7]), under(texts[8]);
    ReadClimate(climate, set);
    ReadHydrology(hydro, set);
    // Thirteen forest values; sedge and moss take nine each, biomass first.
    ReadValues(forest, set.forest, 13);
    ReadValues(soil, set.soil, kSoilValues);
    ReadManage(manage, set);
    ReadValues(sedge, set.sedge, 9);
    ReadValues(moss, set.moss, 9);
    ReadStory(upper, set.upper, set.upperLabels);
    ReadStory(under, set.under, set.underLabels);
    return set;
}

// The order here (climate, hydrology, forest, the two stories, soil, management, soil parameters,
// sedge and moss) is the order ParseInputSet reads and CheckInputSet checks.
std::string InputSetText(const InputSet& set) {
    std::string t;
    Appendf(t, "%s               -site name\n", set.siteName.c_str());
    Appendf(t, "%8.3f            -latitude\n", set.latitude);
    Appendf(t, "%8.3f            -N in rainfall, ppm\n", set.rainN);
    Appendf(t, "%8.3f            -atmo. CO2, \n", set.co2);
    Appendf(t, "%8d            -simulated years\n", set.years);
    Appendf(t, "%8d            -climate file use mode\n", set.oneClimateFile);
    Appendf(t, "%8d            -climate file format\n", set.climateFormat);
    // Each file is labelled with its year, counting from 1.
    for (std::size_t i = 0; i < set.climateFiles.size(); ++i) {
        Appendf(t, "%s            -climate file name for year %zu\n", set.climateFiles[i].c_str(), i + 1);
    }
    t += "\n";
    Appendf(t, "%8d              -land-use type\n", set.landType);
    if (set.landType == 1) {
        Appendf(t, "%8d              -approach for obtaining water table dynamics\n", set.approach);
        for (std::size_t i = 0; i < set.hydrologyFiles.size(); ++i) {
            const char* file = set.hydrologyFiles[i].c_str();
            if (set.approach == 0) {
                Appendf(t, "%s              -observed water table file for yr %zu\n", file, i + 1);
            } else if (set.approach == 1) {
                Appendf(t, "%s              -watershed database file\n", file);
            } else {
                Appendf(t, "%s              -empirical parameter file for yr %zu\n", file, i + 1);
            }
        }
    }
    t += "\n";
    const auto& c = set.forest;
    // The fertility uses %f, six decimals, where the other forest values use the fixed widths
    // below.
    Appendf(t, "%f               -soil fertility\n", c[0]);
    Appendf(t, "%8.0f            -forest upperstory age, years\n", c[1]);
    Appendf(t, "%8d             -forest upperstory code\n", static_cast<int>(c[2]));
    Appendf(t, "%8.2f            -intial upperstory leaf mass, kg C/ha\n", c[3]);
    Appendf(t, "%8.2f            -intial upperstory wood mass, kg C/ha\n", c[4]);
    Appendf(t, "%8.2f            -intial upperstory root mass, kg C/ha\n", c[5]);
    Appendf(t, "%8.0f            -understory age, years\n", c[6]);
    Appendf(t, "%8d             -understory code\n", static_cast<int>(c[7]));
    Appendf(t, "%8.2f            -intial understory leaf mass, kg C/ha\n", c[8]);
    Appendf(t, "%8.2f            -intial understory wood mass, kg C/ha\n", c[9]);
    Appendf(t, "%8.2f            -intial understory root mass, kg C/ha\n", c[10]);
    Appendf(t, "%8d             -ground growth code\n", static_cast<int>(c[11]));
    Appendf(t, "%8.2f            -intial ground growth biomass, kg C/ha\n", c[12]);
    // Each story line is the value followed by the label kept when it was read.
    for (int i = 0; i < kStoryLines; ++i) Appendf(t, "%f   %s\n", set.upper[i], set.upperLabels[i].c_str());
    t += "\n";
    for (int i = 0; i < kStoryLines; ++i) Appendf(t, "%f   %s\n", set.under[i], set.underLabels[i].c_str());
    t += "\n";
    for (int i = 0; i < kSoilValues; ++i) t += SoilLine(i, set.soil[i]);
    t += "\n";
    // Only the manageCount values read are printed, with a blank line after the cutting block;
    // both readers pass over blank lines.
    for (int i = 0; i < set.manageCount; ++i) {
        t += ManageLine(i, set.manage[i]);
        if (i == 3) t += "\n";
    }
    // Soil_P's first seven lines, in their own shapes.
    const int perLine[7] = {5, 5, 5, 5, 5, 5, 1};
    std::size_t k = 0;
    for (int line = 0; line < 7; ++line) {
        for (int i = 0; i < perLine[line]; ++i, ++k) {
            float value = 0;
            // Missing words print as 0, so a set read with 20 parameter words gets zeros for the
            // remaining eleven.
            const std::string word = k < set.soilParameters.size() ? set.soilParameters[k] : "0";
            const bool integer = (line == 0 && i == 0) || (line == 3 && (i == 2 || i == 3));
            if (line == 0 && i == 1) {
                t += word;
            } else if (integer) {
                Number(word, value);
                Appendf(t, "%d", static_cast<int>(value));
            } else {
                Number(word, value);
                Appendf(t, "%f", value);
            }
            t += i + 1 < perLine[line] ? " " : "\n";
        }
    }
    // Sedge then moss, each as a line of four values and a line of five, matching the checker's
    // counts.
    for (const auto* ground : {&set.sedge, &set.moss}) {
        const auto& g = *ground;
        Appendf(t, "%f %f %f %f\n", g[0], g[1], g[2], g[3]);
        Appendf(t, "%f %f %f %f %f\n", g[4], g[5], g[6], g[7], g[8]);
    }
    return t;
}

// Lenient: a value missing or not a number leaves the field as it was, so a caller sees the set's
// prior contents where the text falls short.
void ParseInputSet(const std::string& text, InputSet& set) {
    LineReader in(text);
    ReadClimate(in, set);
    ReadHydrology(in, set);
    ReadValues(in, set.forest, 13);
    ReadStory(in, set.upper, set.upperLabels);
    ReadStory(in, set.under, set.underLabels);
    ReadValues(in, set.soil, kSoilValues);
    ReadManage(in, set);
    std::string line;
    std::vector<std::string> parameters;
    for (int i = 0; i < 7 && in.Line(line); ++i) {
        std::istringstream words(line);
        for (std::string w; words >> w;) parameters.push_back(w);
    }
    // Soil parameters are replaced only when the text has at least one such line.
    if (!parameters.empty()) set.soilParameters = parameters;
    // All remaining words, across any line breaks: the first nine go to sedge and the next nine to
    // moss, so word 10 becomes moss[1].
    const std::vector<std::string> ground = in.Words();
    for (std::size_t i = 0; i < ground.size() && i < 18; ++i) Number(ground[i], i < 9 ? set.sedge[i] : set.moss[i - 9]);
}

std::optional<std::string> SetRefusal(const std::string& text) {
    std::vector<SetFileName> climateFiles;
    if (auto refusal = CheckInputSet(text, &climateFiles)) return refusal;
    // The climate files the set names are read as the climate dialog reads
    // the files it holds (a drive path through the drive, a host path as
    // given); one that is there but cannot be converted is named with the
    // set's line. One that is not there is left to the climate dialog, which
    // names it when the set is taken.
    InputSet set;
    // Parsing gives the format, latitude, rain N and CO2 that each climate file is converted with.
    ParseInputSet(text, set);
    for (const SetFileName& file : climateFiles) {
        if (!platform::FileExists(file.name)) continue;
        std::string why;
        // The conversion reports a problem through why; an empty why means the file can be used.
        ConvertClimateYear(file.name, set.climateFormat, set.latitude, set.rainN, set.co2, &why);
        if (!why.empty()) return Text("line %d: the climate file %s cannot be used: %s", file.line, file.name.c_str(), why.c_str());
    }
    return std::nullopt;
}

// A set is used only when the mode file's flag is 1 and the whole set reads without refusal;
// otherwise nullptr.
const InputSet* UseSelectedSet() {
    if (ReadModeFile().flag != 1 || !ReadInputSet()) return nullptr;
    return &CurrentInputSet();
}

// Unlike ReadInputSet this shows nothing and changes no set, only returning the refusal text for
// the caller; an empty path is refused as a file that cannot be opened.
std::optional<std::string> InputSetRefusal(const std::string& path) {
    const auto text = path.empty() ? std::nullopt : ReadWhole(path);
    if (!text) return Text("Can not open file %s", path.c_str());
    if (auto refusal = SetRefusal(*text)) return Text("The input set %s cannot be used: %s", path.c_str(), refusal->c_str());
    return std::nullopt;
}

bool ReadInputSet() {
    const ModeFile mode = ReadModeFile();
    const auto text = mode.path.empty() ? std::nullopt : ReadWhole(mode.path);
    // Nothing of a set is taken unless all of it can be: a dialog then keeps
    // what it shows, and no file is written from a damaged value.
    const auto refusal = text ? SetRefusal(*text) : std::nullopt;
    if (!text || refusal) {
        // The message tells a file that cannot be opened from a set that was refused.
        platform::MessageBox(text ? Text("The input set %s cannot be used: %s", mode.path.c_str(), refusal->c_str())
                                  : Text("Can not open file %s", mode.path.c_str()));
        return false;
    }
    // Parsing only after the checks pass means every field of the shared set is overwritten from a
    // set that passed them.
    ParseInputSet(*text, CurrentInputSet());
    return true;
}

}  // namespace vesk::forest::inputs
