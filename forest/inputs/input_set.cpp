#include "input_set.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "forest_files.h"
#include "input_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {

namespace {

using vesk::forest::Appendf;

// More simulated years than any dialog takes: a set that claims more is
// damaged.
constexpr int kMaxSetYears = 200;
constexpr const char* kPad = "               -";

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
    const char* label = kSoilLabels[i];
    if (i == 1 || i == 3 || i == 5 || i == 8 || i == 9 || i == 14) {
        return Text("%8d%s%s\n", static_cast<int>(value), kPad, label);
    }
    if (i == 10 || i == 11) return Text("%8.4f%s%s\n", value, kPad, label);
    if (i <= 7 || i == 12 || i == 13) return Text("%8.2f%s%s\n", value, kPad, label);
    return Text("%8.3f%s%s\n", value, kPad, label);
}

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

bool ManageIsFraction(int i) { return i == 3 || i == 7 || i == 11 || i == 18 || i == 22 || i == 23; }

std::string ManageLine(int i, float value) {
    if (ManageIsFraction(i)) return Text("%8.3f%s%s\n", value, kPad, kManageLabels[i]);
    return Text("%8d%s%s\n", static_cast<int>(value), kPad, kManageLabels[i]);
}

// A number as a scan would take it; false (the value kept) when the text
// is none.
bool Number(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return false;
    value = parsed;
    return true;
}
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
    explicit LineReader(const std::string& text) : lines_(SplitLines(text)) {}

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
    void SkipBlank() {
        while (index_ < lines_.size() && lines_[index_].find_first_not_of(" \t\r") == std::string::npos) ++index_;
    }
    std::vector<std::string> lines_;
    std::size_t index_ = 0;
};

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

int FileLineCount(int years, int oneFile) { return oneFile != 0 ? 1 : years; }

int HydrologyFileCount(int approach, int years) { return approach == 1 ? 1 : years; }

void ReadClimate(LineReader& in, InputSet& set) {
    std::string word;
    if (in.Value(word)) set.siteName = word;
    TakeValue(in, set.latitude);
    TakeValue(in, set.rainN);
    TakeValue(in, set.co2);
    TakeValue(in, set.years);
    TakeValue(in, set.oneClimateFile);
    TakeValue(in, set.climateFormat);
    if (set.years < 0 || set.years > kMaxSetYears) set.years = 0;
    set.climateFiles.clear();
    for (int i = 0; i < FileLineCount(set.years, set.oneClimateFile) && in.Value(word); ++i) {
        set.climateFiles.push_back(word);
    }
}

void ReadHydrology(LineReader& in, InputSet& set) {
    TakeValue(in, set.landType);
    set.hydrologyFiles.clear();
    if (set.landType != 1) return;
    TakeValue(in, set.approach);
    std::string word;
    for (int i = 0; i < HydrologyFileCount(set.approach, set.years) && in.Value(word); ++i) {
        set.hydrologyFiles.push_back(word);
    }
}

void ReadStory(LineReader& in, std::array<float, kStoryLines>& values,
               std::array<std::string, kStoryLines>& labels) {
    std::string word, rest;
    for (int i = 0; i < kStoryLines && in.Value(word, &rest); ++i) {
        Number(word, values[i]);
        labels[i] = rest;
    }
}

template <std::size_t N>
void ReadValues(LineReader& in, std::array<float, N>& values, int count) {
    for (int i = 0; i < count; ++i) TakeValue(in, values[i]);
}

// A manage section or block: its 24 values and, when the next lines are
// the planting lines, those.
void ReadManage(LineReader& in, InputSet& set) {
    ReadValues(in, set.manage, kManageValuesWithoutPlanting);
    set.manageCount = kManageValuesWithoutPlanting;
    for (int i = kManageValuesWithoutPlanting; i < kManageValues; ++i) {
        if (in.PeekSecondWord().rfind("-planting", 0) != 0) break;
        TakeValue(in, set.manage[i]);
        set.manageCount = i + 1;
    }
}

std::optional<std::string> SectionText(const char* name) {
    const std::string path = SaveFile(name);
    auto text = ReadWhole(path);
    if (!text) platform::MessageBox(Text("Can not open file %s", platform::ResolvePath(path).string().c_str()));
    return text;
}

}  // namespace

InputSet& CurrentInputSet() {
    static InputSet set;
    return set;
}

std::optional<InputSet> ReadSectionFiles() {
    InputSet set;
    const std::string soilPPath = InputFile("Soil_P");
    const auto soilP = ReadWhole(soilPPath);
    if (!soilP) {
        platform::MessageBox(Text("Can not open file %s", platform::ResolvePath(soilPPath).string().c_str()));
        return std::nullopt;
    }
    {
        LineReader in(*soilP);
        std::string line;
        for (int i = 0; i < 7 && in.Line(line); ++i) {
            std::istringstream words(line);
            for (std::string w; words >> w;) set.soilParameters.push_back(w);
        }
    }
    const char* names[] = {"save_climate.txt", "save_hydro.txt",  "save_forest.txt",     "save_soil.txt",
                           "save_manage.txt",  "save_sedge.txt",  "save_moss.txt",       "save_upperstory.txt",
                           "save_understory.txt"};
    std::vector<std::string> texts;
    for (const char* name : names) {
        auto text = SectionText(name);
        if (!text) return std::nullopt;
        texts.push_back(*text);
    }
    LineReader climate(texts[0]), hydro(texts[1]), forest(texts[2]), soil(texts[3]), manage(texts[4]),
        sedge(texts[5]), moss(texts[6]), upper(texts[7]), under(texts[8]);
    ReadClimate(climate, set);
    ReadHydrology(hydro, set);
    ReadValues(forest, set.forest, 13);
    ReadValues(soil, set.soil, kSoilValues);
    ReadManage(manage, set);
    ReadValues(sedge, set.sedge, 9);
    ReadValues(moss, set.moss, 9);
    ReadStory(upper, set.upper, set.upperLabels);
    ReadStory(under, set.under, set.underLabels);
    return set;
}

std::string InputSetText(const InputSet& set) {
    std::string t;
    Appendf(t, "%s               -site name\n", set.siteName.c_str());
    Appendf(t, "%8.3f            -latitude\n", set.latitude);
    Appendf(t, "%8.3f            -N in rainfall, ppm\n", set.rainN);
    Appendf(t, "%8.3f            -atmo. CO2, \n", set.co2);
    Appendf(t, "%8d            -simulated years\n", set.years);
    Appendf(t, "%8d            -climate file use mode\n", set.oneClimateFile);
    Appendf(t, "%8d            -climate file format\n", set.climateFormat);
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
    for (int i = 0; i < kStoryLines; ++i) Appendf(t, "%f   %s\n", set.upper[i], set.upperLabels[i].c_str());
    t += "\n";
    for (int i = 0; i < kStoryLines; ++i) Appendf(t, "%f   %s\n", set.under[i], set.underLabels[i].c_str());
    t += "\n";
    for (int i = 0; i < kSoilValues; ++i) t += SoilLine(i, set.soil[i]);
    t += "\n";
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
    for (const auto* ground : {&set.sedge, &set.moss}) {
        const auto& g = *ground;
        Appendf(t, "%f %f %f %f\n", g[0], g[1], g[2], g[3]);
        Appendf(t, "%f %f %f %f %f\n", g[4], g[5], g[6], g[7], g[8]);
    }
    return t;
}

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
    if (!parameters.empty()) set.soilParameters = parameters;
    const std::vector<std::string> ground = in.Words();
    for (std::size_t i = 0; i < ground.size() && i < 18; ++i) Number(ground[i], i < 9 ? set.sedge[i] : set.moss[i - 9]);
}

const InputSet* UseSelectedSet() {
    if (ReadModeFile().flag != 1 || !ReadInputSet()) return nullptr;
    return &CurrentInputSet();
}

bool ReadInputSet() {
    const ModeFile mode = ReadModeFile();
    const auto text = ReadWhole(mode.path);
    if (mode.path.empty() || !text) {
        platform::MessageBox(Text("Can not open file %s", mode.path.c_str()));
        return false;
    }
    ParseInputSet(*text, CurrentInputSet());
    return true;
}

}  // namespace vesk::forest::inputs
