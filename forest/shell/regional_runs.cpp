#include "regional_runs.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "climate_input.h"
#include "forest_files.h"
#include "forest_input.h"
#include "forest_model.h"
#include "hydrology_input.h"
#include "input_bounds.h"
#include "input_support.h"
#include "management_input.h"
#include "soil_input.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::shell {

namespace {

using forest::InputReader;
using inputs::InputFile;

// The five input sets of a regional run: the driver's own, never the
// program's current input set.
struct RegionalSets {
    inputs::ClimateInputDialog climate;
    inputs::HydrologyInputDialog hydrology;
    inputs::ForestInputDialog forest;
    inputs::SoilInputDialog soil;
    inputs::ManagementInputDialog manage;
};

struct Polygon {
    char name[vesk::forest::kNameSize] = {};
    float latitude = 0, rainN = 0;
    int upperCode = 0, humusType = 0, texture = 0;
    float mineralPH = 0, floorPH = 0, clay = 0, stone = 0, mineralSoc = 0, floorSoc = 0;
    char climateFile[4096] = {};
    // The line of the polygon file its name stands on.
    int line = 0;
};

// What a regional run takes from the Region file (and, for a Monte Carlo
// test, MonteCarlo.txt) that decides what its polygons need.
struct RegionRun {
    std::string polygonPath;
    int agriculturalSoil = 0;
    int years = 0;
    int landType = 0;
    // A Monte Carlo test: the polygon sampled (empty for a regional run).
    std::string selected;
};

// The words of a polygon file after its header line, each with its line.
class PolygonWords {
public:
    // False, with the reason in `refusal`, when the file cannot be read or
    // its header is longer than the drivers' reader takes.
    bool Read(const std::string& path, std::string& refusal) {
        const platform::UniqueFile file = platform::OpenUniqueFile(path, "r");
        if (!file) {
            refusal = "Can not find file " + path;
            return false;
        }
        char block[4096];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) text_.append(block, n);
        const std::size_t header = text_.find('\n');
        if ((header == std::string::npos ? text_.size() : header) > 4094) {
            refusal = "line 1: the header line is longer than 4094 characters";
            return false;
        }
        at_ = header == std::string::npos ? text_.size() : header;
        return true;
    }
    // The next word; false at the end of the file.
    bool Next(std::string& word) {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
            if (text_[at_] == '\n') ++line_;
            ++at_;
        }
        if (at_ >= text_.size()) return false;
        wordLine_ = line_;
        const std::size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
        word = text_.substr(start, at_ - start);
        return true;
    }
    // The line of the last word (at the end of the file, of its last word).
    int Line() const { return wordLine_; }

private:
    std::string text_;
    std::size_t at_ = 0;
    int line_ = 1;
    int wordLine_ = 1;
};

// Reads the polygon fields one word at a time as the drivers take them
// (a whole number, a number, a word within its buffer), keeping the first
// fault: the line and what is wrong.
class PolygonReader {
public:
    explicit PolygonReader(PolygonWords& words) : words_(words) {}

    const std::string& Fault() const { return fault_; }
    int FaultLine() const { return faultLine_; }
    int Line() const { return words_.Line(); }

    bool Word(const std::string& what, std::string& word, std::size_t size) {
        if (!fault_.empty()) return false;
        if (!words_.Next(word)) return Fail("the file ends before " + what);
        for (unsigned char c : word) {
            if (c < 0x20 || c == 0x7F) return Fail(what + " holds a control byte");
        }
        if (word.size() + 1 > size) {
            return Fail(inputs::Text("%s is %zu characters long; it holds at most %zu", what.c_str(), word.size(),
                                     size - 1));
        }
        return true;
    }
    bool Number(const std::string& what, float& value, double low, double high) {
        std::string word;
        if (!Word(what, word, 64)) return false;
        if (!forest::ParseFloat(word.c_str(), value)) return Fail(what + " is \"" + word + "\", not a number");
        if (!(value >= low && value <= high)) {
            return Fail(inputs::Text("%s is %s; it must lie between %g and %g", what.c_str(), word.c_str(), low, high));
        }
        return true;
    }
    bool Whole(const std::string& what, int& value, int low, int high) {
        std::string word;
        if (!Word(what, word, 64)) return false;
        if (!forest::ParseInt(word.c_str(), value)) return Fail(what + " is \"" + word + "\", not a whole number");
        if (value < low || value > high) {
            return Fail(inputs::Text("%s is %d; it must lie between %d and %d", what.c_str(), value, low, high));
        }
        return true;
    }
    bool Fail(const std::string& fault) {
        if (fault_.empty()) {
            fault_ = fault;
            faultLine_ = words_.Line();
        }
        return false;
    }

private:
    PolygonWords& words_;
    std::string fault_;
    int faultLine_ = 0;
};

// One polygon's thirteen fields. The numbers take the ranges of the input
// dialogs and of the files the drivers write from them; the texture is
// read and replaced by the class of the clay.
bool ReadPolygon(PolygonReader& in, int index, int count, Polygon& p) {
    std::string word;
    if (!in.Word(inputs::Text("the name of polygon %d of %d", index, count), word, sizeof p.name)) return false;
    // The name becomes part of the record files' names.
    if (word.find_first_of("/\\") != std::string::npos) {
        return in.Fail("the name of polygon " + word + " holds a folder separator; it becomes part of file names");
    }
    std::snprintf(p.name, sizeof p.name, "%s", word.c_str());
    p.line = in.Line();
    const std::string of = " of polygon " + word;
    using vesk::forest::kMaxPH;
    using vesk::forest::kMinPH;
    constexpr int kUnused = vesk::forest::kUnusedLimitInt;
    if (!in.Number("the latitude" + of, p.latitude, -90, 90)) return false;
    if (p.latitude == 0.0f) {
        return in.Fail("the latitude" + of + " is 0; the stand and its soil are derived from a latitude other than 0");
    }
    if (!in.Number("the N in precipitation (ppm)" + of, p.rainN, 0, 100)) return false;
    if (p.rainN == 0.0f) {
        return in.Fail("the N in precipitation" + of + " is 0; the site fertility is derived from a value above 0");
    }
    const bool read =
        in.Whole("the upperstory species code" + of, p.upperCode, 0, inputs::kSpeciesCodes - 1) &&
        in.Whole("the humus type" + of, p.humusType, 1, 3) &&
        in.Whole("the texture number" + of, p.texture, -kUnused, kUnused) &&
        in.Number("the mineral-soil pH" + of, p.mineralPH, kMinPH, kMaxPH) &&
        in.Number("the forest-floor pH" + of, p.floorPH, kMinPH, kMaxPH) &&
        in.Number("the clay fraction" + of, p.clay, 0, 1) && in.Number("the stone fraction" + of, p.stone, 0, 0.95) &&
        in.Number("the mineral-soil SOC (kg C/ha)" + of, p.mineralSoc, 0, 1.0e8) &&
        in.Number("the forest-floor SOC (kg C/ha)" + of, p.floorSoc, 0, 1.0e8) &&
        in.Word("the climate file" + of, word, sizeof p.climateFile);
    if (read) std::snprintf(p.climateFile, sizeof p.climateFile, "%s", word.c_str());
    return read;
}

// A polygon's climate in a climate set of the region's years: the
// polygon's one climate file serves every year of the region.
void ApplyPolygonClimate(inputs::ClimateInputDialog& climate, const Polygon& p) {
    climate.latitude = p.latitude;
    climate.rainN = p.rainN;
    climate.co2 = 350.0f;
    climate.climateFiles.assign(static_cast<std::size_t>(climate.years), p.climateFile);
}

// A polygon's own values in the input sets. Each run of the polygon starts
// from them: the soil derivation of a wetland rewrites the set's SOC stocks
// from its layer profile, and a second run on those would no longer be the
// polygon's.
void ApplyPolygon(RegionalSets& s, const Polygon& p) {
    s.climate.siteName = p.name;
    ApplyPolygonClimate(s.climate, p);
    s.forest.UpperCode = p.upperCode;
    s.soil.humusType = p.humusType;
    s.soil.mineralPH = p.mineralPH;
    s.soil.organicPH = p.floorPH;
    s.soil.mineralClay = p.clay;
    s.soil.organicStone = s.soil.mineralStone = p.stone;
    s.soil.mineralSoc = p.mineralSoc;
    s.soil.organicSoc = p.floorSoc;
    s.soil.bypassFlow = 0;
    s.soil.textureClass = TextureClassFromClay(p.clay, p.mineralSoc >= 100000.0f);
}

// Climate, hydrology, the upper story and the soil and management of one
// run of a polygon; `stand` adds the under story and ground files.
void WritePolygonInputs(RegionalSets& s, const Polygon& p, int landType, bool stand, int variant) {
    s.climate.WriteSiteFile();
    s.climate.ConvertClimateFiles();
    s.hydrology.landType = landType;
    s.hydrology.approach = 0;
    s.hydrology.WriteLandFile();
    s.forest.UseStoredCodes = 1;
    s.forest.LoadUpperstoryLibrary();
    s.forest.WriteForeFile();
    s.forest.WriteUpperTreeFile();
    if (stand) {
        s.forest.UnderCode = 0;
        s.forest.LoadUnderstoryLibrary();
        s.forest.WriteUnderStoryFile();
        s.forest.WriteUnderTreeFile();
        s.forest.GroundCode = 0;
        s.forest.SetGroundBiomassDefault();
        s.forest.WriteGroundGrowthFile();
    }
    s.soil.profileThickness = 0.3f;
    s.soil.LoadVegetationForSoil(1);
    s.soil.callerMode = 0;
    // The soil set-up builds every polygon's profile from the carbon pools
    // of C_pool, which the derivation writes for upland sites only: a
    // wetland polygon writes its own, or it would take the pools of the
    // polygon before it.
    if (landType == 1) {
        s.soil.ReadForeFile();
        s.soil.WriteCarbonPoolFile(p.name, variant);
    }
    s.soil.DeriveSoilParameters(1, p.name, variant);
    s.soil.SetupRegionalSoil(p.name, variant);
    s.manage.harvestYear = s.manage.harvestMonth = s.manage.harvestDay = 0;
    s.manage.cutFraction = 0;
    s.manage.WriteManagementFile();
}

// The Region file, as Input > Region writes it.
RegionRun ReadRegionFile() {
    RegionRun run;
    InputReader region(InputFile("Region"), "Can not find file %s");
    char polygonPath[4096];
    region.Word(polygonPath, sizeof polygonPath, "the polygon file");
    run.polygonPath = polygonPath;
    run.agriculturalSoil = region.Int("the agricultural soil profile choice");
    run.years = region.Int("the simulated years");
    run.landType = region.Int("the land type");
    return run;
}

// The site's observed water-table file of simulated year y.
std::string WaterTableFile(int y) { return InputFile(inputs::Text("WTfile_%d", y)); }

// The first simulated year, 1 to `years`, whose observed water-table file is
// missing; 0 when none is.
int FirstYearWithoutWaterTable(int years) {
    for (int y = 1; y <= years; ++y) {
        if (!platform::FileExists(WaterTableFile(y))) return y;
    }
    return 0;
}

// Wetland polygons run on the observed water table (approach 0), and the
// polygon file names no water-table file: every polygon takes the site's
// observed files, WTfile_<year>, as Input > Hydrology chose them. A missing
// year is said before any polygon runs, not in the middle of the region.
std::string MissingObservedWaterTable(int years) {
    const int y = FirstYearWithoutWaterTable(years);
    if (y == 0) return {};
    return inputs::Text("The wetland polygons of a regional run take their water table from the observed "
                        "water-table files chosen under Input > Hydrology; %s, for simulated year %d, is missing",
                        WaterTableFile(y).c_str(), y);
}

// Of the two stories a regional run writes (its upperstory `upperCode`, and
// no species, 0, for the understory), the first whose species library file
// the drivers cannot read, with why in `why`; nothing when both read.
std::optional<int> UnreadableSpecies(int upperCode, std::string& why) {
    for (const int code : {upperCode, 0}) {
        why.clear();
        inputs::ReadSpeciesFile(code, &why);
        if (!why.empty()) return code;
    }
    return std::nullopt;
}

// What a polygon that is about to run needs beyond its own values: the
// species library files the drivers read for it (its upperstory's, and
// that of no species for the understory), the farm program's soil profiles
// the Region file chooses, and a climate file that converts for every year.
// Empty when it can run.
std::string PolygonNeeds(const Polygon& p, const RegionRun& run) {
    if (std::string why; const std::optional<int> code = UnreadableSpecies(p.upperCode, why)) {
        const std::string path = inputs::SpeciesFilePath(*code);
        return inputs::Text("polygon %s needs the species library file %s%s", p.name, path.c_str(),
                            platform::FileExists(path) ? (": " + why).c_str() : ", which is missing");
    }
    if (run.agriculturalSoil == 1) {
        // A regional run takes both series, a Monte Carlo sample the second.
        for (const int variant : run.selected.empty() ? std::vector<int>{0, 1} : std::vector<int>{1}) {
            bool found = false;
            const std::string path = inputs::AgriculturalProfilePath(p.name, variant, &found);
            if (found) continue;
            return inputs::Text("polygon %s needs the farm program's soil profile %s (or that of pasture, juniper "
                                "or blue oak), which is missing: the Region file takes the agricultural soil "
                                "profiles",
                                p.name, path.c_str());
        }
    }
    if (!run.selected.empty()) {
        // The samples take pH from 0.8 to 1.2 times the polygon's.
        const float low = vesk::forest::kMinPH / 0.8f;
        const float high = vesk::forest::kMaxPH / 1.2f;
        if (!(p.mineralPH >= low && p.mineralPH <= high)) {
            return inputs::Text("the mineral-soil pH of polygon %s is %g; its Monte Carlo samples take 0.8 to 1.2 "
                                "times it, so it must lie between %g and %g",
                                p.name, p.mineralPH, low, high);
        }
    }
    inputs::ClimateInputDialog climate;
    climate.years = run.years;
    ApplyPolygonClimate(climate, p);
    std::string why;
    if (!climate.ConvertedClimateFiles(why)) {
        return inputs::Text("the climate file of polygon %s cannot be used: %s", p.name, why.c_str());
    }
    return {};
}

// The polygons a run takes, checked before any runs: a regional run takes
// every polygon of the file, a Monte Carlo test the one it samples (the
// polygons before it are read and checked as values only). Empty polygons
// and the refusal, naming the file and the line, when one cannot be run.
std::vector<Polygon> ReadPolygons(const RegionRun& run, std::string& refusal) {
    const std::string& path = run.polygonPath;
    const auto refuse = [&](int line, const std::string& why) {
        // Said of the run alone: before it, the program's start wrote the
        // input-set choice (\DATA\INPUTS\mode), and Run > Monte Carlo's
        // choice wrote MonteCarlo.txt.
        refusal = inputs::Text("The polygon file %s cannot be run: line %d: %s. No polygon was run: the run wrote "
                               "none of the polygons' inputs and no record.",
                               path.c_str(), line, why.c_str());
        return std::vector<Polygon>();
    };
    PolygonWords words;
    std::string why;
    if (!words.Read(path, why)) {
        refusal = why.rfind("line ", 0) == 0 ? inputs::Text("The polygon file %s cannot be run: %s", path.c_str(),
                                                             why.c_str())
                                            : why;
        return {};
    }
    PolygonReader in(words);
    int count = 0;
    if (!in.Whole("the number of polygons", count, 0, INT_MAX)) return refuse(in.FaultLine(), in.Fault());
    std::vector<Polygon> polygons;
    for (int i = 1; i <= count; ++i) {
        Polygon p;
        if (!ReadPolygon(in, i, count, p)) return refuse(in.FaultLine(), in.Fault());
        if (!run.selected.empty() && run.selected != p.name) continue;
        if (const std::string needs = PolygonNeeds(p, run); !needs.empty()) return refuse(p.line, needs);
        polygons.push_back(p);
        if (!run.selected.empty()) break;
    }
    return polygons;
}

constexpr const char* kChooseRegion = "Choose the region first: Input > Region.";

}  // namespace

std::string MissingLandType() {
    const std::string path = InputFile("LandType");
    if (platform::FileExists(path)) return {};
    return "Can not open file " + path + "\n" + kChooseRegion;
}

std::string MissingRegionalInput() {
    if (std::string missing = MissingLandType(); !missing.empty()) return missing;
    int landType = 0;
    {
        InputReader file(InputFile("LandType"), "Can not open file %s");
        landType = file.Int("the land type");
    }
    if (landType != 0) {
        const std::string grid = InputFile("GridInputs");
        if (platform::FileExists(grid)) return {};
        return "Can not open file " + grid +
               "\nThe land type of Input > Region is a gridded watershed: choose the cell to run first, whose site "
               "selection writes GridInputs and GridWaterTable.";
    }
    const std::string region = InputFile("Region");
    if (!platform::FileExists(region)) return "Can not find file " + region + "\n" + kChooseRegion;
    const RegionRun run = ReadRegionFile();
    if (!platform::FileExists(run.polygonPath)) {
        return "Can not find file " + run.polygonPath + "\nThe regional input file that " + region +
               " names is missing: choose it again under Input > Region.";
    }
    // Wetland polygons take the site's observed water table.
    if (run.landType == 1) {
        if (const int y = FirstYearWithoutWaterTable(std::min(run.years, inputs::ClimateInputDialog::kMaxYears))) {
            return inputs::Text("Can not find file %s\nThe wetland polygons take the observed water table of each "
                                "simulated year: choose the files under Input > Hydrology first.",
                                WaterTableFile(y).c_str());
        }
    }
    return {};
}

std::vector<std::string> RegionPolygonNames() {
    std::vector<std::string> names;
    const platform::UniqueFile region = platform::OpenUniqueFile(InputFile("Region"), "r");
    char polygonPath[4096];
    if (!region || std::fscanf(region.get(), "%4095s", polygonPath) != 1) return names;
    const platform::UniqueFile file = platform::OpenUniqueFile(polygonPath, "r");
    if (!file) return names;
    // The header line, the count, then thirteen words a polygon, its name
    // first (the layout ReadPolygon takes).
    int c = 0;
    while ((c = std::fgetc(file.get())) != EOF && c != '\n') {
    }
    int count = 0;
    if (std::fscanf(file.get(), "%d", &count) != 1) return names;
    char word[4096];
    for (int i = 0; i < count; ++i) {
        std::string name;
        for (int k = 0; k < 13; ++k) {
            if (std::fscanf(file.get(), "%4095s", word) != 1) return names;
            if (k == 0) name = word;
        }
        names.push_back(name);
    }
    return names;
}

std::string MonteCarloSampleName(const char* polygon, int sample) {
    return inputs::Text("%s-%d", polygon, sample);
}

int TextureClassFromClay(float clay, bool organic) {
    if (organic) return 12;
    const double c = clay;
    const double bounds[10] = {0.03, 0.06, 0.09, 0.14, 0.19, 0.27, 0.34, 0.41, 0.43, 0.49};
    for (int k = 0; k < 10; ++k) {
        if (c <= bounds[k]) return k + 1;
    }
    return 11;
}

std::array<float, 8> SampleLevels(float low, float high) {
    std::array<float, 8> levels{};
    for (int k = 1; k <= 8; ++k) levels[k - 1] = low + (k - 1) * (high - low) / 7.0f;
    return levels;
}

SamplingRanges PolygonSamplingRanges(float soc, float clay, float ph) {
    // The SOC is a stock in kg C/ha: its range is not bounded above, as a
    // fraction's would be.
    const float clayHigh = std::min(1.5f * clay, 0.8f);
    return {SampleLevels(0.5f * soc, 1.5f * soc), SampleLevels(0.5f * clay, clayHigh),
            SampleLevels(0.8f * ph, 1.2f * ph)};
}

bool RunRegion(ForestRunDocument* doc, int monteCarlo) {
    RegionalSets s;
    char selected[vesk::forest::kNameSize] = {};
    int samples = 0;
    if (monteCarlo == 1) {
        InputReader mc(InputFile("MonteCarlo.txt"), "Cannot open file %s");
        mc.Word(selected, sizeof selected, "the selected polygon");
        samples = mc.Int("the number of samples");
        // A test of no samples would close with its success message having
        // run nothing.
        if (samples < 1) {
            platform::MessageBox(inputs::Text(
                "The Monte Carlo test of %s asks for %d samples: no sample was run. Give a sampling size of at "
                "least 1.",
                selected, samples));
            return false;
        }
    }
    RegionRun run = ReadRegionFile();
    run.selected = selected;
    // Everything a polygon's run reads is checked before the first runs:
    // a fault found in the middle of the region would end it there, with
    // the inputs of \DATA\INPUTS half rewritten for the polygon.
    std::string refusal;
    if (run.years < 1 || run.years > inputs::ClimateInputDialog::kMaxYears) {
        refusal = inputs::Text("%s: %d simulated years cannot be run (1 to %d)", InputFile("Region").c_str(), run.years,
                               inputs::ClimateInputDialog::kMaxYears);
    } else if (run.landType == 1) {
        refusal = MissingObservedWaterTable(run.years);
    }
    const std::vector<Polygon> polygons = refusal.empty() ? ReadPolygons(run, refusal) : std::vector<Polygon>();
    if (!refusal.empty()) {
        platform::MessageBox(refusal);
        return false;
    }
    s.climate.years = run.years;
    s.hydrology.landType = run.landType;
    s.forest.UpperAge = 1;
    s.soil.profileThickness = 0.5f;

    for (const Polygon& p : polygons) {
        const SamplingRanges ranges = PolygonSamplingRanges(p.mineralSoc, p.clay, p.mineralPH);

        if (monteCarlo == 1) {
            for (int j = 1; j <= samples; ++j) {
                ApplyPolygon(s, p);
                const int socLevel = std::rand() % 8;
                const int clayLevel = std::rand() % 8;
                const int phLevel = std::rand() % 8;
                s.soil.mineralSoc = ranges.soc[socLevel];
                s.soil.mineralClay = ranges.clay[clayLevel];
                s.soil.mineralPH = ranges.ph[phLevel];
                // Every sample keeps the polygon's land type and writes the
                // whole stand: a drive that ran no region before has no
                // understory or ground files for it to read.
                WritePolygonInputs(s, p, run.landType, true, j);
                // Each sample's records and tables under a name of its own,
                // or every sample would replace the one before.
                const std::string sampleName = MonteCarloSampleName(p.name, j);
                CForestModel model;
                model.RunSite(doc, sampleName.c_str(), 0);
            }
            // The run ends here and the program goes on.
            platform::MessageBox("The Monte Carlo test is accomplished");
            return true;
        }
        for (int v = 0; v <= 1; ++v) {
            ApplyPolygon(s, p);
            WritePolygonInputs(s, p, run.landType, true, v);
            CForestModel model;
            model.RunSite(doc, p.name, v);
        }
        if (doc != nullptr && doc->RunState == kRunStopped) break;
    }
    if (monteCarlo == 1) {
        // Said as what it is, not as an accomplished run.
        platform::MessageBox(inputs::Text("No polygon of %s is named %s: the Monte Carlo test ran no sample",
                                          run.polygonPath.c_str(), run.selected.c_str()));
        return false;
    }
    platform::MessageBox("The regional simulation is accomplished");
    return true;
}

bool RunGridRegion(ForestRunDocument* doc, int /*flag*/) {
    RegionalSets s;
    float latitude = 0, soc = 0, clay = 0, ph = 0;
    int landUse = 0;
    {
        InputReader grid(InputFile("GridInputs"), "Can not open file %s");
        grid.Int("the first number");
        latitude = grid.Float("the latitude");
        landUse = grid.Int("the land-use code");
        soc = grid.Float("the SOC concentration");
        clay = grid.Float("the clay fraction");
        ph = grid.Float("the pH");
    }
    if (landUse != 1 && landUse != 2) {
        platform::MessageBox("The selected land-use is not a forest");
        return false;
    }
    const int species = landUse == 1 ? 2 : 5;
    s.climate.siteName = "NC";
    s.climate.years = 1;
    s.climate.latitude = latitude;
    s.climate.rainN = 1.0f;
    s.climate.co2 = 350.0f;
    s.climate.climateFiles = {"C:\\Data\\Record\\Climate"};
    // What the cell's run reads is checked before anything is written: the
    // species library files of its two stories and its climate.
    std::string refusal;
    if (std::string why; const std::optional<int> code = UnreadableSpecies(species, why)) {
        refusal = inputs::Text("The gridded cell of %s needs the species library file %s: %s",
                               InputFile("GridInputs").c_str(), inputs::SpeciesFilePath(*code).c_str(), why.c_str());
    }
    if (refusal.empty() && !s.climate.ConvertedClimateFiles(refusal)) {
        refusal = "The gridded cell's climate cannot be used: " + refusal;
    }
    if (!refusal.empty()) {
        platform::MessageBox(refusal + ". The cell was not run: the run wrote none of its inputs and no record.");
        return false;
    }
    s.climate.WriteSiteFile();
    s.climate.ConvertClimateFiles();
    s.hydrology.landType = 1;
    s.hydrology.approach = 5;
    s.hydrology.WriteLandFile();
    s.forest.UpperCode = species;
    s.forest.UpperAge = 80;
    s.forest.SiteFertility = 2;
    s.forest.UseStoredCodes = 1;
    s.forest.UnderCode = 0;
    s.forest.GroundCode = 0;
    s.forest.LoadUpperstoryLibrary();
    s.forest.WriteForeFile();
    s.forest.WriteUpperTreeFile();
    s.forest.LoadUnderstoryLibrary();
    s.forest.WriteUnderStoryFile();
    s.forest.WriteUnderTreeFile();
    s.forest.SetGroundBiomassDefault();
    s.forest.WriteGroundGrowthFile();

    auto& soil = s.soil;
    soil.textureClass = TextureClassFromClay(clay, soc >= 0.2f);
    soil.callerMode = 0;
    soil.humusType = 1;
    soil.bypassFlow = 0;
    soil.mineralStone = soil.organicStone = 0;
    soil.mineralPH = soil.organicPH = ph;
    soil.mineralClay = clay;
    soil.organicThickness = 1.5f;
    soil.organicLayers = std::max(1, static_cast<int>(1.5f / 0.12f));
    soil.mineralThickness = 1.521f - 1.5f;
    soil.mineralLayers = std::clamp(static_cast<int>(0.021f / 0.021f), 1, 30);
    soil.totalLayers = soil.organicLayers + soil.mineralLayers;
    soil.profileThickness = soil.organicLayers * 0.12f + soil.mineralLayers * 0.021f;
    soil.organicTopSoc = 0.5f;
    soil.mineralTopSoc = soc;
    soil.organicSoc = soil.SetLayerProfile();
    soil.mineralSoc = soil.SumLayerSeries(soc);
    // The set has no window to read: the headless derivation.
    soil.DeriveSoilParameters(1, "", 0);
    // The derivation has set the wetland's litter, humads and humus shares
    // and the cell's clay: from here the texture routine only fills in the
    // texture table's values, as after the soil form's confirmation.
    soil.callerMode = 3;
    for (int l = 1; l <= soil.totalLayers; ++l) soil.layerThickness[l] = l <= soil.organicLayers ? 0.12f : 0.021f;
    soil.SetTextureParameters();
    if (!soil.WriteSoilFiles()) return false;
    s.manage.harvestYear = s.manage.harvestMonth = s.manage.harvestDay = 0;
    s.manage.cutFraction = 0;
    s.manage.WriteManagementFile();
    CForestModel model;
    model.RunSite(doc, kGridRunName, 0);
    return true;
}

}  // namespace vesk::forest::shell
