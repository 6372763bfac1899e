#include "regional_runs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "climate_input.h"
#include "forest_files.h"
#include "forest_input.h"
#include "forest_model.h"
#include "hydrology_input.h"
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
};

Polygon ReadPolygon(InputReader& in) {
    Polygon p;
    in.Word(p.name, sizeof p.name, "a polygon's name");
    p.latitude = in.Float("a polygon's latitude");
    p.rainN = in.Float("a polygon's N in precipitation");
    p.upperCode = in.Int("a polygon's upperstory species");
    p.humusType = in.Int("a polygon's humus type");
    p.texture = in.Int("a polygon's texture");
    p.mineralPH = in.Float("a polygon's mineral-soil pH");
    p.floorPH = in.Float("a polygon's forest-floor pH");
    p.clay = in.Float("a polygon's clay fraction");
    p.stone = in.Float("a polygon's stone fraction");
    p.mineralSoc = in.Float("a polygon's mineral-soil SOC");
    p.floorSoc = in.Float("a polygon's forest-floor SOC");
    in.Word(p.climateFile, sizeof p.climateFile, "a polygon's climate file");
    return p;
}

// A polygon's own values in the input sets. Each run of the polygon starts
// from them: the soil derivation of a wetland rewrites the set's SOC stocks
// from its layer profile, and a second run on those would no longer be the
// polygon's.
void ApplyPolygon(RegionalSets& s, const Polygon& p) {
    s.climate.siteName = p.name;
    s.climate.latitude = p.latitude;
    s.climate.rainN = p.rainN;
    s.climate.co2 = 350.0f;
    s.climate.climateFiles.assign(static_cast<std::size_t>(s.climate.years), std::string());
    s.climate.climateFiles[0] = p.climateFile;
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

// Wetland polygons run on the observed water table (approach 0), and the
// polygon file names no water-table file: every polygon takes the site's
// observed files, WTfile_<year>, as Input > Hydrology chose them. A missing
// year is said before any polygon runs, not in the middle of the region.
void RequireObservedWaterTables(int years) {
    for (int y = 1; y <= years; ++y) {
        const std::string path = InputFile(inputs::Text("WTfile_%d", y));
        if (!platform::OpenUniqueFile(path, "r")) {
            platform::FatalExit(inputs::Text(
                "The wetland polygons of a regional run take their water table from the observed water-table "
                "files chosen under Input > Hydrology; %s, for simulated year %d, is missing",
                path.c_str(), y));
        }
    }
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
    char polygonPath[4096];
    int years = 0, regionLand = 0;
    {
        InputReader file(region, "Can not find file %s");
        file.Word(polygonPath, sizeof polygonPath, "the polygon file");
        file.Int("the agricultural soil profile choice");
        years = file.Int("the simulated years");
        regionLand = file.Int("the land type");
    }
    if (!platform::FileExists(polygonPath)) {
        return std::string("Can not find file ") + polygonPath + "\nThe regional input file that " + region +
               " names is missing: choose it again under Input > Region.";
    }
    // Wetland polygons take the site's observed water table.
    if (regionLand == 1) {
        for (int y = 1; y <= std::min(years, inputs::ClimateInputDialog::kMaxYears); ++y) {
            const std::string path = InputFile(inputs::Text("WTfile_%d", y));
            if (platform::FileExists(path)) continue;
            return inputs::Text("Can not find file %s\nThe wetland polygons take the observed water table of each "
                                "simulated year: choose the files under Input > Hydrology first.",
                                path.c_str());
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
    char polygonPath[4096];
    int landType = 0;
    {
        InputReader region(InputFile("Region"), "Can not find file %s");
        region.Word(polygonPath, sizeof polygonPath, "the polygon file");
        region.Int("the agricultural soil profile choice");
        s.climate.years = region.Int("the simulated years");
        landType = region.Int("the land type");
    }
    if (s.climate.years < 1 || s.climate.years > inputs::ClimateInputDialog::kMaxYears) {
        platform::FatalExit(inputs::Text("%s: %d simulated years cannot be run (1 to %d)", InputFile("Region").c_str(),
                                         s.climate.years, inputs::ClimateInputDialog::kMaxYears));
    }
    if (landType == 1) RequireObservedWaterTables(s.climate.years);
    s.hydrology.landType = landType;
    s.forest.UpperAge = 1;
    s.soil.profileThickness = 0.5f;

    InputReader polygons(polygonPath, "Can not find file %s");
    char header[4096];
    polygons.Line(header, sizeof header, "the header line");
    const int count = polygons.Int("the number of polygons");
    for (int i = 0; i < count; ++i) {
        const Polygon p = ReadPolygon(polygons);
        const SamplingRanges ranges = PolygonSamplingRanges(p.mineralSoc, p.clay, p.mineralPH);

        if (monteCarlo == 1) {
            if (std::string(p.name) != selected) continue;
            polygons.Close();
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
                WritePolygonInputs(s, p, landType, true, j);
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
            WritePolygonInputs(s, p, landType, true, v);
            CForestModel model;
            model.RunSite(doc, p.name, v);
        }
        if (doc != nullptr && doc->RunState == kRunStopped) break;
    }
    polygons.Close();
    if (monteCarlo == 1) {
        // Said as what it is, not as an accomplished run.
        platform::MessageBox(inputs::Text("No polygon of %s is named %s: the Monte Carlo test ran no sample",
                                          polygonPath, selected));
        return false;
    }
    platform::MessageBox("The regional simulation is accomplished");
    return true;
}

void RunGridRegion(ForestRunDocument* doc, int /*flag*/) {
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
    int species = 0;
    if (landUse == 1) {
        species = 2;
    } else if (landUse == 2) {
        species = 5;
    } else {
        platform::FatalExit("The selected land-use is not a forest");
    }
    s.climate.siteName = "NC";
    s.climate.years = 1;
    s.climate.latitude = latitude;
    s.climate.rainN = 1.0f;
    s.climate.co2 = 350.0f;
    s.climate.climateFiles = {"C:\\Data\\Record\\Climate"};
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
    if (!soil.WriteSoilFiles()) return;
    s.manage.harvestYear = s.manage.harvestMonth = s.manage.harvestDay = 0;
    s.manage.cutFraction = 0;
    s.manage.WriteManagementFile();
    CForestModel model;
    model.RunSite(doc, kGridRunName, 0);
}

}  // namespace vesk::forest::shell
