// The daily hydrology object: its inputs, the profile built from them, the
// initial state, the yearly driver and the files it writes.

#include "daily_hydrology.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "forest_files.h"
#include "hydrology_files.h"
#include "input_bounds.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace vesk::forest {

namespace {

// WetSoil columns, counted from 0.
enum HorizonColumn {
    // Column indices of one WetSoil horizon row, 15 in all; kBounds in ReadWetSoil lists their
    // ranges in the same order.
    kDepth = 0,
    kBulkDensity,
    kClay,
    kKs,
    kPorosity,
    kFieldCapacity,
    kWiltingPoint,
    kUpperRoots,
    kUnderRoots,
    kPH,
    kTotalCarbon,
    kLitter,
    kLitterCN,
    kHumads,
    kHumus,
};

// Linear interpolation without clamping: f of 0 gives a, f of 1 gives b, and 0.25 a quarter of the
// way from a to b.
float Lerp(float a, float b, float f) { return a + (b - a) * f; }

// Reads one word into a 256-byte buffer and returns it as a string.
std::string ReadWord(InputReader& reader, const char* what) {
    char word[256];
    reader.Word(word, sizeof word, what);
    return word;
}

using platform::ResultFile;

// Summary.ini: the site description starts it anew, each year appends to it.
ResultFile OpenSummary(ResultFile::Mode mode) {
    // The mode chooses between starting Summary.ini anew and appending to it; if the file cannot
    // be opened, the run ends with the given message.
    return ResultFile::OpenOrExit(RecordPath("Summary.ini"), mode, "Can not create file %s");
}

// The words of a drive file with the line each stands on; empty when the
// file cannot be read.
std::vector<std::pair<std::string, int>> WordsWithLines(const std::string& path) {
    std::vector<std::pair<std::string, int>> words;
    std::ifstream in(platform::ResolvePath(path), std::ios::binary);
    // Lines count from 1 and blank lines still advance the count, so the number stored with each
    // word is its line in the file.
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::istringstream words_of(line);
        for (std::string w; words_of >> w;) words.emplace_back(w, number);
    }
    return words;
}

// The species code the forest dialog wrote first into a story's file of
// year 1; -1 when the file is not there or does not start with one.
int StandSpeciesCode(const std::string& path) {
    const auto words = WordsWithLines(path);
    int code = 0;
    // Only the first word is read; a first word that does not parse gives -1, the same as a
    // missing file.
    if (words.empty() || !ParseInt(words.front().first.c_str(), code)) return -1;
    return code;
}

}  // namespace

// Only class 0 is accepted; any other class ends the run. The values are rescaled in place: clay
// times 100, Ks times 60, and field capacity and wilting point times porosity. For example, a
// field capacity of 0.6 at porosity 0.5 becomes 0.3.
void ApplyTextureClass(int textureClass, float* clay, float* ks, float* porosity, float* fieldCapacity,
                       float* wiltingPoint) {
    if (textureClass != 0) {
        platform::FatalExit(Format("Texture class %d cannot be used by the daily hydrology; only user-defined "
                              "horizons (class 0) are possible",
                              textureClass));
    }
    *clay *= 100.0f;
    *ks *= 60.0f;
    *fieldCapacity *= *porosity;
    *wiltingPoint *= *porosity;
}

CDailyHydrology::CDailyHydrology() = default;
CDailyHydrology::~CDailyHydrology() = default;

// RunYears calls this first, so the radiation flag, previous minimum temperature, mean range and
// cover layers start from zero on each run.
void CDailyHydrology::ResetCarriedState() {
    radiationStarted = false;
    previousMinTemperature = 0.0f;
    meanTemperatureRange = 0.0f;
    coverLayerCount = 0;
    std::fill(std::begin(coverTemperature), std::end(coverTemperature), 0.0f);
}

// ---- Inputs ----

void CDailyHydrology::ReadSiteFile() {
    // Values are read in file order, each checked against the range given with it.
    InputReader site(InputPath("Site"), "Can not open file %s");
    siteName = ReadWord(site, "the site name");
    simulatedYears = site.Int("the number of simulated years", 1, kMaxSimulatedYears);
    latitude = site.Float("the latitude", -90.0f, 90.0f);
    precipitationN = site.Float("N in precipitation", 0.0f, 100.0f);
    atmosphericCO2 = site.Float("the atmospheric CO2", 0.0f, kMaxCO2);
}

void CDailyHydrology::ReadLandFile() {
    // Only the approach that brought the run here depends on it; the values
    // are read to make sure the site's hydrology inputs are whole.
    InputReader land(InputPath("land"), "Can not open file %s");
    // Both values are read and range-checked only; nothing keeps them.
    land.Int("the land type", 0, 1);
    land.Int("the water-table approach", 0, kMaxWaterTableApproach);
}

void CDailyHydrology::ReadWetForest() {
    InputReader forest(InputPath("WetForest"), "Can not open file %s");
    speciesCode[0] = forest.Int("the upperstory species code", 0, kMaxSpeciesCode);
    speciesCode[1] = forest.Int("the understory species code", 0, kMaxSpeciesCode);
    // Each story takes these five values in this order, upperstory first.
    for (int story = 0; story < 2; ++story) {
        const char* name = story == 0 ? "upperstory" : "understory";
        // The leaf area spin-up steps once a year of age.
        standAge[story] = forest.Float(Format("the %s age", name).c_str(), 0.0f, kMaxStandAge);
        wetForestLeafAreaIndex[story] = forest.Float(Format("the %s leaf area index", name).c_str(), 0.0f, 20.0f);
        leafCarbon[story] = forest.Float(Format("the %s leaf carbon", name).c_str(), 0.0f, kMaxBiomass);
        woodCarbon[story] = forest.Float(Format("the %s wood carbon", name).c_str(), 0.0f, kMaxBiomass);
        // m3 of sapwood per 100 kg C of wood: a share of the wood's volume.
        sapwood[story] = forest.Float(Format("the %s sapwood value", name).c_str(), 0.0f, 10.0f);
    }
    groundBiomass = forest.Float("the ground biomass", 0.0f, kMaxBiomass);
    // The forest dialog's OK writes WetForest from the same choice of species
    // as the stand's files of year 1: a code that differs would give the
    // water table the canopy of another species than the one the model grows.
    const auto words = WordsWithLines(forest.Path());
    const char* stories[2] = {"Fore-1", "UnderStory-1"};
    for (int story = 0; story < 2; ++story) {
        const std::string standPath = InputPath(stories[story]);
        const int standCode = StandSpeciesCode(standPath);
        // A stand file that is missing or does not start with a number gives -1 and is not
        // checked.
        if (standCode < 0 || standCode == speciesCode[story]) continue;
        // The upperstory code is the file's first word and the understory's its second. When the
        // file holds fewer words, the line number falls back to story + 1.
        const int line = static_cast<int>(words.size()) > story ? words[static_cast<std::size_t>(story)].second
                                                                 : story + 1;
        platform::FatalExit(Format("Error in file %s: line %d gives the %s species %d, but the stand entered with it "
                                   "(%s) is species %d; Input > Forest writes both from one choice of species",
                                   forest.Path().c_str(), line, story == 0 ? "upperstory" : "understory",
                                   speciesCode[story], standPath.c_str(), standCode));
    }
}

// A code of 0 or less marks an empty story. leafGeometry -1 makes InitializeState zero its leaf,
// wood and root carbon. A leafRetention of 1 gives SpinUpLeafArea a minimum factor of 1 - 1/1 = 0
// instead of a division by zero.
void CDailyHydrology::ReadSpeciesParameters(int code, int story) {
    if (code <= 0) {
        leafGeometry[story] = -1.0f;
        leafRetention[story] = 1.0f;
        uptakeCoefficient[story] = 0.0f;
        spinUpP33[story] = spinUpP34[story] = spinUpP35[story] = spinUpP36[story] = 0.0f;
        return;
    }
    speciesFilePath = Format("\\Data\\lib_forest\\Forest%d.txt", code);
    InputReader species(speciesFilePath, "Can not open file %s");
    // One value a line, then the library's label for it.
    species.Int("the species code on line 1");
    SkipRestOfLine(species);
    speciesName = ReadWord(species, "the species name on line 2");
    SkipRestOfLine(species);
    float line[37] = {};
    for (int k = 3; k <= 36; ++k) {
        const std::string what = Format("the value on line %d", k);
        line[k] = k == 25 ? static_cast<float>(species.Int(what.c_str())) : species.Float(what.c_str());
        SkipRestOfLine(species);
    }
    leafGeometry[story] = line[3];
    leafRetention[story] = line[19];
    uptakeCoefficient[story] = line[21] * 0.001f;
    spinUpP33[story] = line[33];
    spinUpP34[story] = line[34];
    spinUpP35[story] = line[35];
    spinUpP36[story] = line[36];
    // SpinUpLeafArea divides by the retention, so a species with leaves needs it above 0; the
    // negated test also rejects NaN.
    if (leafGeometry[story] >= 0.0f && !(leafRetention[story] > 0.0f)) {
        platform::FatalExit(Format("Error in file %s: the leaf retention on line 19 (%f years) must be positive",
                              speciesFilePath.c_str(), leafRetention[story]));
    }
}

void CDailyHydrology::ReadGroundVegetation(int flag) {
    if (flag != 1) {
        vascularFraction = 0.0f;
        biomassPerLeafArea = 1.0f;
        groundRootFraction = 0.0f;
        return;
    }
    InputReader ground(Format("\\data\\Lib_Forest\\Ground_%d.txt", flag), "Can not open file %s");
    ground.Int("the number on line 1");
    groundVegetationName = ReadWord(ground, "the ground vegetation name");
    float line2[10];
    for (int k = 0; k < 10; ++k) line2[k] = ground.Float(Format("value %d of line 2", k + 1).c_str());
    float line3[7];
    for (int k = 0; k < 7; ++k) line3[k] = ground.Float(Format("value %d of line 3", k + 1).c_str());
    vascularFraction = line2[0];
    biomassPerLeafArea = line3[0];
    groundRootFraction = line3[1];
    // The negated tests reject NaN as well as values out of range.
    if (!(biomassPerLeafArea > 0.0f) || !(groundRootFraction >= 0.0f && groundRootFraction < 1.0f)) {
        platform::FatalExit(Format("Error in file %s: the biomass per leaf area (%f) must be positive and the root "
                              "fraction (%f) at least 0 and below 1",
                              ground.Path().c_str(), biomassPerLeafArea, groundRootFraction));
    }
}

void CDailyHydrology::ReadEHP() {
    InputReader ehp(InputPath("EHP"), "Can not open file %s");
    // The pointers follow kEhpBounds entry by entry, so value i of the file goes to targets[i]
    // under the range kEhpBounds[i].
    float* const targets[kEhpValues] = {&initialWaterTableDepth,  &bottomDepth,          &bypassFlowFraction,
                                        &peatFloatingFactor,      &surfaceInflowFraction, &surfaceInflowN,
                                        &surfaceInflowPH,         &groundwaterInflowFactor, &groundwaterInflowDepth,
                                        &surfaceOutflowFactor,    &surfaceOutflowDepth,  &groundOutflowFactor,
                                        &groundOutflowDepth};
    for (int i = 0; i < kEhpValues; ++i) *targets[i] = ehp.Float(kEhpBounds[i].what, kEhpBounds[i].low, kEhpBounds[i].high);
    // The water table starts each run at the file's initial depth.
    waterTableDepth = initialWaterTableDepth;
}

void CDailyHydrology::ReadWetSoil() {
    InputReader soil(InputPath("WetSoil"), "Can not open file %s");
    decompositionRateFactor = soil.Int("the decomposition rate factor", -kUnusedLimitInt, kUnusedLimitInt);
    soilAlbedo = soil.Float("the soil albedo", 0.0f, 1.0f);
    // ReadEHP must have run first, because the bottom depth checked here, and used below to cut
    // the horizons, comes from EHP.
    if (!(bottomDepth > 0.0f)) {
        platform::FatalExit(Format("Error in file %s: the bottom depth (value 2, %.2f cm) must be positive",
                                   InputPath("EHP").c_str(), bottomDepth));
    }
    const int listed = soil.Int("the number of horizons");
    if (listed < 1) platform::FatalExit(Format("Error in file %s: it lists %d horizons", soil.Path().c_str(), listed));
    {
        // A count beyond the rows that follow would take the next file's
        // values, or a spare row of zeros, as horizons.
        const auto words = WordsWithLines(soil.Path());
        // The first three words are the decomposition factor, the albedo and the horizon count,
        // and each row has 15 values. So rows are the remaining words over 15, rounded up: 31
        // remaining words give (31 + 14) / 15 = 3 rows.
        const std::size_t after = words.size() > 3 ? words.size() - 3 : 0;
        // A short last row is named by the value it lacks.
        const std::size_t rows = (after + 14) / 15;
        // The size test keeps words[2], the count's own line, in range for a file with fewer than
        // three words.
        if (words.size() >= 3 && static_cast<std::size_t>(listed) > rows) {
            platform::FatalExit(Format("Error in file %s: line %d gives %d horizons, and %zu rows of values follow",
                                       soil.Path().c_str(), words[2].second, listed, rows));
        }
    }
    // Depth (cm), bulk density (g/cm3; below 0 asks for one derived from
    // clay and carbon), clay %, Ks (cm/h), porosity, field capacity,
    // wilting point, the two stories' root shares, pH, total carbon %,
    // litter %, litter C/N, humads %, humus %.
    static constexpr ValueBound kBounds[15] = {
        {"depth", 0.0f, 2000.0f},          {"bulk density", -100.0f, kMaxBulkDensity},
        {"clay", 0.0f, 100.0f},            {"saturated conductivity", 0.0f, 10000.0f},
        {"porosity", 0.0f, 1.0f},          {"field capacity", 0.0f, 1.0f},
        {"wilting point", 0.0f, 1.0f},     {"upperstory root share", 0.0f, 1.0f},
        {"understory root share", 0.0f, 1.0f}, {"pH", 0.0f, 14.0f},
        {"total carbon", 0.0f, 100.0f},    {"litter", 0.0f, 100.0f},
        {"litter C/N", 0.0f, kMaxCN},      {"humads", 0.0f, 100.0f},
        {"humus", 0.0f, 100.0f}};
    horizonCount = 0;
    for (int j = 0; j < listed; ++j) {
        // The loop breaks at the bottom depth, so reaching the limit means the horizons read so
        // far still end above it.
        if (j == kWetSoilMaxHorizons) {
            platform::FatalExit(Format("Error in file %s: horizon %d does not reach the bottom depth of %.1f cm, and the "
                                  "daily hydrology takes at most %d horizons",
                                  soil.Path().c_str(), kWetSoilMaxHorizons, bottomDepth, kWetSoilMaxHorizons));
        }
        float* h = horizon[j];
        for (int c = 0; c < 15; ++c) {
            h[c] = soil.Float(Format("the %s, column %d of horizon %d", kBounds[c].what, c + 1, j + 1).c_str(),
                              kBounds[c].low, kBounds[c].high);
        }
        // Depths must rise strictly, and the first must lie below 0 cm.
        const float above = j == 0 ? 0.0f : horizon[j - 1][kDepth];
        if (!(h[kDepth] > above)) {
            platform::FatalExit(Format("Error in file %s: horizon %d ends at %.2f cm, not below %.2f cm",
                                  soil.Path().c_str(), j + 1, h[kDepth], above));
        }
        // Total carbon is capped at 55 %.
        h[kTotalCarbon] = std::min(h[kTotalCarbon], 55.0f);
        // Litter, humads and humus shares outside 99 to 101 are scaled to sum to 100, so 30, 30
        // and 60 become 25, 25 and 50. A zero sum is divided by 1, so all three stay 0.
        float sum = h[kLitter] + h[kHumads] + h[kHumus];
        if (sum > 101.0f || sum < 99.0f) {
            if (sum <= 0.0f) sum = 1.0f;
            h[kLitter] = h[kLitter] / sum * 100.0f;
            h[kHumads] = h[kHumads] / sum * 100.0f;
            h[kHumus] = h[kHumus] / sum * 100.0f;
        }
        // A negative bulk density is replaced by one derived after ApplyTextureClass rescales the
        // row. Carbon over 0.55 gives the organic fraction, which weights the value between the
        // mineral density and 0.14. For example, 5.5 % carbon (organic 0.1) and a mineral density
        // of 1.744 give 0.244 / 0.300, about 0.81.
        if (h[kBulkDensity] < 0.0f) {
            ApplyTextureClass(0, &h[kClay], &h[kKs], &h[kPorosity], &h[kFieldCapacity], &h[kWiltingPoint]);
            const float organic = h[kTotalCarbon] / 0.55f / 100.0f;
            const float clay = h[kClay];
            const float mineral = clay * 2.65f / 100.0f + 1.3f - clay * 2.15f * clay / 10000.0f;
            h[kBulkDensity] = mineral * 0.14f / (organic * mineral + (1.0f - organic) * 0.14f);
        }
        // The water table moves by water over the drainable pore space and
        // the roots' wetness by water over the available range; the layers
        // interpolated between two horizons keep the order of both.
        if (!(h[kPorosity] > h[kFieldCapacity] && h[kFieldCapacity] > h[kWiltingPoint])) {
            platform::FatalExit(Format("Error in file %s: horizon %d has a porosity of %.3f, a field capacity of %.3f "
                                       "and a wilting point of %.3f; the daily hydrology needs porosity above field "
                                       "capacity above wilting point",
                                       soil.Path().c_str(), j + 1, h[kPorosity], h[kFieldCapacity],
                                       h[kWiltingPoint]));
        }
        // Infiltration divides the room of the layers by the least of them.
        if (!(h[kKs] > 0.0f)) {
            platform::FatalExit(Format("Error in file %s: horizon %d has a saturated conductivity of %.3f cm/h; it must "
                                       "be above 0",
                                       soil.Path().c_str(), j + 1, h[kKs]));
        }
        // A horizon reaching past the bottom depth is cut there and ends the list. It counts only
        // if something remains above the cut, so a horizon that starts at the bottom is dropped.
        if (h[kDepth] > bottomDepth) {
            // The profile ends at the bottom depth; a horizon that starts
            // there adds nothing.
            h[kDepth] = bottomDepth;
            if (h[kDepth] > above) horizonCount = j + 1;
            break;
        }
        horizonCount = j + 1;
    }
    // The rows the profile does not take (the soil form writes a fixed
    // table) still hold a horizon's values.
    for (int k = 0; soil.HasMore(); ++k) {
        const ValueBound& bound = kBounds[k % 15];
        soil.Float(Format("the %s, column %d of a row the profile does not take", bound.what, k % 15 + 1).c_str(),
                   bound.low, bound.high);
    }
}

// Needs at least one horizon from ReadWetSoil. The first horizon becomes one layer of its full
// depth. A deeper horizon more than 10 cm thick splits into int(delta / 10 + 1) equal layers: 25
// cm gives 3 of 8.33 cm, and 20 cm gives 3 of 6.67 cm rather than 2.
void CDailyHydrology::BuildLayers() {
    const std::string soilPath = InputPath("WetSoil");
    // Layer thicknesses: the first horizon whole, deeper horizons in layers of
    // at most 10 cm.
    std::vector<float> layers;
    layers.push_back(horizon[0][kDepth]);
    for (int j = 1; j < horizonCount; ++j) {
        const float delta = horizon[j][kDepth] - horizon[j - 1][kDepth];
        const int parts = delta > 10.0f ? static_cast<int>(delta / 10.0f + 1.0f) : 1;
        for (int p = 0; p < parts; ++p) layers.push_back(delta / static_cast<float>(parts));
    }
    if (layers.size() > static_cast<std::size_t>(kHydroMaxLayers)) {
        platform::FatalExit(Format("Error in file %s: the profile needs %zu computational layers of at most 10 cm; "
                              "the daily hydrology holds at most %d",
                              soilPath.c_str(), layers.size(), kHydroMaxLayers));
    }
    layerCount = static_cast<int>(layers.size());
    for (int i = 0; i < layerCount; ++i) thickness[i] = layers[static_cast<std::size_t>(i)];
    thickness[layerCount] = 10.0f;

    const float* top = horizon[0];
    bulkDensity[0] = top[kBulkDensity];
    clayFraction[0] = top[kClay] / 100.0f;
    saturatedConductivity[0] = top[kKs];
    porosity[0] = top[kPorosity];
    fieldCapacity[0] = top[kFieldCapacity];
    wiltingPoint[0] = top[kWiltingPoint];
    rootDistribution[0][0] = top[kUpperRoots];
    rootDistribution[1][0] = top[kUnderRoots];
    // Bulk density in g/cm3 times thickness in cm is g/cm2, and 1 g/cm2 is 100000 kg/ha, so with
    // carbon in percent this is kg C/ha in the layer.
    soilOrganicCarbon[0] = bulkDensity[0] * thickness[0] * 100000.0f * top[kTotalCarbon] / 100.0f;

    // Layer 0 takes the first horizon as it is. Each deeper layer interpolates between the two
    // horizons whose depths bracket its bottom, and j carries over from the layer before when no
    // pair brackets it.
    int j = 1;
    for (int k = 1; k < layerCount; ++k) {
        const float z = DepthToLayerBottom(k);
        for (int c = 1; c < horizonCount; ++c) {
            if (horizon[c - 1][kDepth] < z && z <= horizon[c][kDepth]) j = c;
        }
        const float* a = horizon[j - 1];
        const float* b = horizon[j];
        // f is how far the layer's bottom lies from the upper horizon's depth toward the lower
        // one's; a bottom at 25 cm between horizons at 20 and 40 cm gives 0.25.
        const float f = (z - a[kDepth]) / (b[kDepth] - a[kDepth]);
        bulkDensity[k] = Lerp(a[kBulkDensity], b[kBulkDensity], f);
        // Clay is held as a fraction, percent times 0.01, the same as in layer 0.
        clayFraction[k] = Lerp(a[kClay], b[kClay], f) * 0.01f;
        saturatedConductivity[k] = Lerp(a[kKs], b[kKs], f);
        porosity[k] = Lerp(a[kPorosity], b[kPorosity], f);
        fieldCapacity[k] = Lerp(a[kFieldCapacity], b[kFieldCapacity], f);
        wiltingPoint[k] = Lerp(a[kWiltingPoint], b[kWiltingPoint], f);
        rootDistribution[0][k] = Lerp(a[kUpperRoots], b[kUpperRoots], f);
        rootDistribution[1][k] = Lerp(a[kUnderRoots], b[kUnderRoots], f);
        soilOrganicCarbon[k] =
            bulkDensity[k] * thickness[k] * 100000.0f / 100.0f * Lerp(a[kTotalCarbon], b[kTotalCarbon], f);
    }
}

// The order carries data forward. WetForest gives the species codes and ground biomass that the
// species and ground readers use, and EHP's bottom depth bounds WetSoil. The horizons feed
// BuildLayers, and the summary head starts the Summary.ini that SummarizeClimate appends to.
void CDailyHydrology::ReadSiteInputs() {
    ReadSiteFile();
    // Precipitation pH 6.7 and start day 1 are fixed here, not read.
    precipitationPH = 6.7f;
    startDay = 1;
    ReadLandFile();
    ReadWetForest();
    // Ground vegetation is read only when ground biomass is above 1.
    groundFlag = groundBiomass > 1.0f ? 1 : 0;
    ReadSpeciesParameters(speciesCode[0], 0);
    ReadSpeciesParameters(speciesCode[1], 1);
    ReadGroundVegetation(groundFlag);
    ReadEHP();
    ReadWetSoil();
    BuildLayers();
    WriteSummaryHead();
}

void CDailyHydrology::WriteSummaryHead() {
    // The record folder is made before Summary.ini is created in it.
    platform::MakeDirectories("\\DATA\\RECORD");
    ResultFile file = OpenSummary(ResultFile::Mode::kCreate);
    std::FILE* f = file.get();
    std::fprintf(f, "%s", siteName.c_str());
    std::fprintf(f, "\nGeographic information\n");
    std::fprintf(f, "Latitude:%5.2f        Base atmopsheric CO2:%6.1f ppm\n", latitude, atmosphericCO2);
    std::fprintf(f, "Soil albedo:%5.2f     Bottom depth:%6.1f cm\n", soilAlbedo, bottomDepth);
    std::fprintf(f, "Precipitation pH:%3.1f  Precipitation N:%5.2f ppm\n", precipitationPH, precipitationN);
    std::fprintf(f, "\nWater flow parameters:\n");
    std::fprintf(f, "Peat floating factor=%5.3f\n", peatFloatingFactor);
    std::fprintf(f, "Bypass flow: Fraction=%5.3f\n", bypassFlowFraction);
    std::fprintf(f, "Surface inflow: Fraction of precipitation=%5.2f  N=%4.3f ppm  pH=%4.1f\n",
                 surfaceInflowFraction, surfaceInflowN, surfaceInflowPH);
    std::fprintf(f, "Groundwater inflow: Factor=%6.4f   Depth0=%5.1f cm\n", groundwaterInflowFactor,
                 groundwaterInflowDepth);
    std::fprintf(f, "Surface outflow:    Factor=%6.4f   Depth0=%5.1f cm\n", surfaceOutflowFactor,
                 surfaceOutflowDepth);
    std::fprintf(f, "Ground outflow:     Factor=%6.4f   Depth0=%5.1f cm\n", groundOutflowFactor,
                 groundOutflowDepth);
    std::fprintf(f, "\nVegetation\n");
    std::fprintf(f, "Upperstory: %d", speciesCode[0]);
    // Sapwood volume is the per-100-kg-C input times wood C over 100.
    std::fprintf(f, "Age:%4.0f LAI:%3.1f Leaf C:%6.1f Wood C:%6.1f(kgC/ha) Sapwood:%6.1f(m3/ha)\n", standAge[0],
                 wetForestLeafAreaIndex[0], leafCarbon[0], woodCarbon[0], sapwood[0] * woodCarbon[0] / 100.0f);
    std::fprintf(f, "Unserstory: %d", speciesCode[1]);
    std::fprintf(f, "Age:%4.0f LAI:%3.1f Leaf C:%6.1f Wood C:%6.1f(kgC/ha) sapwood:%6.1f(m3/ha)\n", standAge[1],
                 wetForestLeafAreaIndex[1], leafCarbon[1], woodCarbon[1], sapwood[1] * woodCarbon[1] / 100.0f);
    std::fprintf(f, "GroundGrowth: %6.1f\n", groundBiomass);
    if (groundBiomass > 1.0f) std::fprintf(f, "Ground growth: %s", groundVegetationName.c_str());
    std::fprintf(f, "\nSoil features:%s", soilLabel.c_str());
    std::fprintf(f, "Depth  BD   Clay    Ks   Poro   FC   Wilt\n");
    for (int j = 0; j < horizonCount; ++j) {
        const float* h = horizon[j];
        std::fprintf(f, "%5.1f %4.2f %5.1f %6.2f %5.2f %5.2f %5.2f\n", h[kDepth], h[kBulkDensity], h[kClay], h[kKs],
                     h[kPorosity], h[kFieldCapacity], h[kWiltingPoint]);
    }
    std::fprintf(f, "\nSoil Initial conditions (DOY:%d)\n", startDay);
    std::fprintf(f, "Depth  RootDistrib   pH    TC  Lit.& CN Humad Humus\n");
    for (int j = 0; j < horizonCount; ++j) {
        const float* h = horizon[j];
        std::fprintf(f, "%5.1f  %5.2f %5.2f  %4.1f %6.2f %5.1f %5.1f %5.1f %5.1f\n", h[kDepth], h[kUpperRoots],
                     h[kUnderRoots], h[kPH], h[kTotalCarbon], h[kLitter], h[kLitterCN], h[kHumads], h[kHumus]);
    }
    std::fprintf(f, "Decomposition rate factor: %d\n", decompositionRateFactor);
    std::fprintf(f, "Water table depth: %6.1f(cm)\n", initialWaterTableDepth);
    file.CloseOrExit();
}

// ---- Initial state ----

void CDailyHydrology::SpinUpLeafArea(int story) {
    // Steps once per whole year of stand age. Leaf moves spinUpP35 of the way to spinUpP33; wood
    // gains that step's leaf gain and loses spinUpP36 of any excess over spinUpP34. With P33 of 4
    // and P35 of 0.5, two years give leaf gains of 2 and 1. The final wood value becomes the
    // maximum leaf area index.
    float leaf = 0.0f;
    float wood = 0.0f;
    const int years = static_cast<int>(standAge[story]);
    for (int k = 0; k < years; ++k) {
        const float leafGain = (spinUpP33[story] - leaf) * spinUpP35[story];
        leaf += leafGain;
        float woodLoss = (wood - spinUpP34[story]) * spinUpP36[story];
        if (woodLoss < 0.0f) woodLoss = 0.0f;
        wood = wood + leafGain - woodLoss;
    }
    // A story with under 1 of wood C ends with no leaf area whatever its age.
    if (woodCarbon[story] < 1.0f) {
        wood = 0.0f;
        leafAreaIndex[story] = 0.0f;
    }
    maxLeafAreaIndex[story] = wood;
    // A retention of 4 gives a minimum of three quarters of the maximum, 2 gives half, and 1 gives
    // 0.
    minLeafAreaIndex[story] = wood * (1.0f - 1.0f / leafRetention[story]);
    leafAreaIndex[story] = minLeafAreaIndex[story];
    if (leafAreaIndex[story] > maxLeafAreaIndex[story] || leafAreaIndex[story] < minLeafAreaIndex[story]) {
        platform::MessageBox(Format("Initial LAI %f out of the range %f-%f", leafAreaIndex[story],
                                    minLeafAreaIndex[story], maxLeafAreaIndex[story]));
    }
    // Root carbon is 500 per unit of leaf area, and at least 500 for a story with more than 1 of
    // wood C.
    rootCarbon[story] = leafAreaIndex[story] * 500.0f;
    if (woodCarbon[story] > 1.0f && rootCarbon[story] < 500.0f) rootCarbon[story] = 500.0f;
}

// Scales the shares so that share times thickness sums to 1 over the layers, counting only
// positive products; with nothing positive, the shares stay as they are. For example, shares of 1
// and 1 over 10 and 5 cm become 1/15 each.
void CDailyHydrology::NormalizeRootDistribution(int story) {
    float sum = 0.0f;
    for (int i = 0; i < layerCount; ++i) {
        const float product = rootDistribution[story][i] * thickness[i];
        if (product > 0.0f) sum += product;
    }
    if (sum == 0.0f) sum = 1.0f;
    for (int i = 0; i < layerCount; ++i) rootDistribution[story][i] /= sum;
}

// Needs the readers and BuildLayers to have run. It sets profile and peat depth, starting water in
// moss and layers, the stories' leaf areas and the normalized root shares.
void CDailyHydrology::InitializeState() {
    climateDay = startDay;
    profileDepth = 0.0f;
    for (int i = 0; i < layerCount; ++i) profileDepth += thickness[i];

    // The peat is the top run of layers light enough to float.
    peatLayerDepth = 0.0f;
    // Counting stops at the first layer heavier than 0.11, so only a run of layers from the
    // surface counts.
    for (int i = 0; i < layerCount && bulkDensity[i] <= 0.11f; ++i) peatLayerDepth += thickness[i];

    const float mossBase = (1.0f - vascularFraction) * (1.0f - groundRootFraction) * groundBiomass;
    // Moss water takes the smaller factor when the table lies below the surface (positive depth)
    // and the larger one when it lies at or above it.
    mossWater = waterTableDepth > 0.0f ? mossBase * 0.000008f : mossBase * 0.00009f;
    ice = 0.0f;

    if (waterTableDepth > 0.0f) {
        // Above the water table the capillary fringe wets the layers the more
        // the closer they lie to it.
        const int saturatedFrom = waterTableDepth >= profileDepth ? layerCount : LayerAtDepth(waterTableDepth);
        for (int i = 0; i < layerCount; ++i) {
            if (i >= saturatedFrom) {
                waterContent[i] = porosity[i];
            } else {
                const float z = DepthToLayerBottom(i);
                // Above the table, wetness falls from porosity toward field capacity with
                // distance. A table at 50 cm and a layer bottom at 20 cm give 10 / 40 = 0.25 of
                // the range above field capacity; a bottom at 50 cm would give full porosity.
                waterContent[i] =
                    fieldCapacity[i] + (porosity[i] - fieldCapacity[i]) * 10.0f / (waterTableDepth + 10.0f - z);
            }
        }
    } else {
        // A table at or above the surface saturates every layer.
        for (int i = 0; i < layerCount; ++i) waterContent[i] = porosity[i];
    }

    for (int story = 0; story < 2; ++story) {
        // Stories marked empty by ReadSpeciesParameters are zeroed before the spin-up, so their
        // zero age skips its loop and their wood under 1 leaves no leaf area.
        if (leafGeometry[story] < 0.0f) {
            leafAreaIndex[story] = maxLeafAreaIndex[story] = minLeafAreaIndex[story] = 0.0f;
            leafCarbon[story] = woodCarbon[story] = rootCarbon[story] = standAge[story] = 0.0f;
        }
    }
    for (int story = 0; story < 2; ++story) SpinUpLeafArea(story);
    for (int story = 0; story < 2; ++story) NormalizeRootDistribution(story);

    snowDensity = 0.2f;
    surfaceWater = 0.0f;
    canopyWater = 0.0f;
}

void CDailyHydrology::SetInitialSoilTemperatures() {
    // The damping depth is where the swing falls to 1 %: 500 / ln 100, about 108.6, so at a depth
    // of 500 the amplitude is 0.01 of the surface's.
    const float damping = -500.0 / std::log(0.01);
    // The surface peaks on day 200 for positive latitudes and on day 20 otherwise, the equator
    // included.
    const float phaseDay = latitude > 0.0f ? 200.0f : 20.0f;
    for (int i = 0; i < layerCount; ++i) {
        const float z = DepthToLayerBottom(i);
        // Needs SummarizeClimate to have set the annual mean and amplitude. The mean is raised by
        // 3, and the swing shrinks and lags with depth.
        soilTemperature[i] = (annualMeanTemperature + 3.0f) +
                             annualAmplitude * std::exp(-z / damping) *
                                 std::cos((startDay - phaseDay) * 6.2831852 / 365.0 - z / damping);
    }
}

// ---- Climate ----

namespace {

// Only four of a climate line's seven values are kept.
struct ClimateLine {
    int day = 0;
    float maxTemperature = 0.0f;
    float minTemperature = 0.0f;
    float precipitation = 0.0f;
};

// One line of clim_<y>.day: day, maximum, minimum and mean temperature,
// precipitation (cm), radiation and day length; the last three are the
// converter's and are recomputed here.
ClimateLine ReadClimateLine(InputReader& climate, int line) {
    // Each of the seven values is checked against kDayWeatherBounds in turn, the day as an
    // integer, and a maximum below the minimum is reported through Fail. The mean temperature and
    // the last three values are checked but dropped.
    ClimateLine values;
    // The values' names are only read in a message, but every line forms
    // them: joined, not printed (the years' lines are read several times).
    const std::string where = "line " + std::to_string(line);
    float read[7];
    for (int i = 0; i < 7; ++i) {
        const ValueBound& bound = kDayWeatherBounds[i];
        const std::string what = std::string(bound.what) + " of " + where;
        read[i] = i == 0 ? static_cast<float>(climate.Int(what.c_str(), static_cast<int>(bound.low),
                                                            static_cast<int>(bound.high)))
                         : climate.Float(what.c_str(), bound.low, bound.high);
    }
    if (read[1] < read[2]) {
        climate.Fail(Format("the maximum temperature %g of %s lies below the minimum %g", read[1], where.c_str(), read[2]));
    }
    values.day = static_cast<int>(read[0]);
    values.maxTemperature = read[1];
    values.minTemperature = read[2];
    values.precipitation = read[4];
    return values;
}

std::string ClimatePath(int year) { return InputPath(Format("clim_%d.day", year)); }

}  // namespace

// Reads kDaysPerYear lines for the annual mean and half-range of the daily extremes and a starting
// snowpack, then appends them to Summary.ini. The sums are divided by 365.
void CDailyHydrology::SummarizeClimate(int year) {
    InputReader climate(ClimatePath(year), "Can not open file %s");
    startDay = 1;
    daysPerYear = kDaysPerYear;
    ClimateLine first = ReadClimateLine(climate, 1);
    // A rough snowpack at the start of the year: what the cold late-year days
    // of the same climate would have piled up and mild days melted.
    snowpack = 0.0f;
    float sumMax = first.maxTemperature;
    float sumMin = first.minTemperature;
    for (int line = 2; line <= kDaysPerYear; ++line) {
        const ClimateLine day = ReadClimateLine(climate, line);
        sumMax += day.maxTemperature;
        sumMin += day.minTemperature;
        const float mean = (day.maxTemperature + day.minTemperature) / 2.0f;
        // Only days after 182 with a mean below 0 add 0.1 of their precipitation, and any day with
        // a mean above 0 melts 0.1 per degree. So 2 cm on such a cold day adds 0.2, and a day at 5
        // removes 0.5, never going below 0.
        if (day.day > 182 && mean < 0.0f) snowpack += day.precipitation * 0.1f;
        if (snowpack > 0.0f && mean > 0.0f) {
            snowpack -= 0.1f * mean;
            if (snowpack < 0.0f) snowpack = 0.0f;
        }
    }
    const float meanMax = sumMax / 365.0f;
    const float meanMin = sumMin / 365.0f;
    annualMeanTemperature = (meanMax + meanMin) / 2.0f;
    // Mean maximum 15 and mean minimum 5 give an annual mean of 10 and an amplitude of 5.
    annualAmplitude = (meanMax - meanMin) / 2.0f;

    ResultFile summary = OpenSummary(ResultFile::Mode::kAppend);
    std::fprintf(summary.get(), "\n%s", Format("Simulated year %d\n", year).c_str());
    std::fprintf(summary.get(), "Total Simulation (Met.) days:%5d\n", daysPerYear);
    std::fprintf(summary.get(), "Annual mean temperature=%6.2f  Annaul amplitude=%6.2f\n", annualMeanTemperature,
                 annualAmplitude);
    std::fprintf(summary.get(), "Initial Snow: %6.1f (cm water)\n", snowpack);
    summary.CloseOrExit();
}

void CDailyHydrology::WriteDayLine(std::FILE* file, int day) {
    // Writes one line per day with the water table depth negated.
    std::fprintf(file, "%d %5.5f\n", day, -waterTableDepth);
}

// ---- The run ----

void CDailyHydrology::RunDay() {
    // The start-of-day depth is kept for AdjustForPeatFloating, because the steps before it move
    // the table.
    const float depthAtDayStart = waterTableDepth;
    ComputeRadiation(radiationMethod);
    SetDayTemperatures();
    ComputeSoilTemperature();
    ExchangeLateralWater();
    flux.precipitation += precipitation;
    PartitionPrecipitation();
    ComputePotentialET();
    flux.potentialEvapotranspiration += potentialEvapotranspiration;
    ComputeActualET();
    // Bypass flow and infiltration need standing surface water and a table below the surface;
    // drainage and redistribution need only the table below the surface.
    if (waterTableDepth > 0.0f && surfaceWater > 0.0f) RouteBypassFlow();
    if (waterTableDepth > 0.0f && surfaceWater > 0.0f) InfiltrateSurfaceWater();
    if (waterTableDepth > 0.0f) DrainLayers();
    if (waterTableDepth > 0.0f) RedistributeSoilWater();
    // The water stored is measured before and after the floating adjustment, and the change is
    // booked to flux.peatFloating so the year's budget accounts for it.
    const double beforeFloating = WaterStorage();
    AdjustForPeatFloating(depthAtDayStart);
    flux.peatFloating += WaterStorage() - beforeFloating;
}

void CDailyHydrology::RunYears() {
    ResetCarriedState();
    yearBudgets_.clear();
    ReadSiteInputs();
    InitializeState();
    for (int year = 1; year <= simulatedYears; ++year) {
        currentYear = year;
        const std::string dayPath = RecordPath(Format("DayHydro_%d", year));
        ResultFile dayFile = ResultFile::OpenOrExit(dayPath, ResultFile::Mode::kCreate, "Can't open file %s");

        // SummarizeClimate replaces the snowpack with an estimate from the year's climate, so the
        // snow left from the year before is kept to book the difference.
        const float snowLeft = snowpack;
        SummarizeClimate(year);
        flux = HydroWaterBudget{};
        // Year 1 has no carried snow, so its reset is 0. Later years book the estimate minus the
        // carried snow: 3 estimated after 1 left gives 2.
        flux.snowpackReset = year == 1 ? 0.0 : static_cast<double>(snowpack) - snowLeft;
        // Soil temperatures are set once, after the first summary has given the annual mean and
        // amplitude.
        if (year == 1) SetInitialSoilTemperatures();

        InputReader climate(ClimatePath(year), "Can not open file %s");
        daysPerYear = kDaysPerYear;
        radiationMethod = 4;
        if (year >= 2) startDay = 1;
        // storageStart and storageEnd bracket the year's days, and each year's budget is kept in
        // yearBudgets_.
        flux.storageStart = WaterStorage();
        for (int day = 1; day <= kDaysPerYear; ++day) {
            currentDay = day;
            const ClimateLine line = ReadClimateLine(climate, day);
            climateDay = line.day;
            maxTemperature = line.maxTemperature;
            minTemperature = line.minTemperature;
            precipitation = line.precipitation;
            RunDay();
            WriteDayLine(dayFile.get(), day);
        }
        flux.storageEnd = WaterStorage();
        yearBudgets_.push_back(flux);
        // A failed close ends the run with the file's reason.
        if (!dayFile.Close()) {
            platform::FatalExit(Format("Can not write file %s: %s", dayPath.c_str(), dayFile.Reason().c_str()));
        }
    }
}

// ---- Layer geometry and storage ----

float CDailyHydrology::DepthToLayerBottom(int index) const {
    // Sums thicknesses from the top to the bottom of the given layer, clamped at the last layer:
    // thicknesses of 10, 10 and 5 give 20 for index 1 and 25 for index 5.
    if (index > layerCount - 1) index = layerCount - 1;
    float depth = 0.0f;
    for (int i = 0; i <= index; ++i) depth += thickness[i];
    return depth;
}

// Returns the first layer whose bottom lies below depth, so a depth on a boundary goes to the
// layer beneath. With two 10 cm layers, depth 10 gives layer 1 and depth 0 gives layer 0, and
// depths past profileDepth give the last layer.
int CDailyHydrology::LayerAtDepth(float depth) const {
    if (depth > profileDepth) return layerCount - 1;
    float sum = 0.0f;
    int i = 0;
    for (; i < layerCount; ++i) {
        sum += thickness[i];
        if (sum > depth || i == layerCount - 1) break;
    }
    return i;
}

// The bottom layer's porosity minus its field capacity, used for the water below the profile.
float CDailyHydrology::DrainablePorosity() const {
    return porosity[layerCount - 1] - fieldCapacity[layerCount - 1];
}

// Totals water in cm: each layer's content times thickness, and the drainable water from the
// deeper of the table and the profile down to bottomDepth. It adds the table's height when its
// depth is negative, because subtracting a negative adds, plus surface, snow, ice, canopy and moss
// water. A bottom of 200, profile of 100 and table at 150 add drainable porosity over 50 cm.
double CDailyHydrology::WaterStorage() const {
    double storage = 0.0;
    for (int i = 0; i < layerCount; ++i) storage += static_cast<double>(waterContent[i]) * thickness[i];
    const double below = std::max(waterTableDepth, profileDepth);
    if (bottomDepth > below) storage += DrainablePorosity() * (bottomDepth - below);
    if (waterTableDepth < 0.0f) storage -= waterTableDepth;
    storage += surfaceWater;
    storage += snowpack;
    storage += ice;
    storage += canopyWater;
    storage += mossWater;
    return storage;
}

}  // namespace vesk::forest
