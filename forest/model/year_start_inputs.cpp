// The year-start readers: they fill a fresh year's object from the input
// folder, from the files the input forms write once (site, land, Soil_P,
// tree-<code>, CLIM_<y>.yr, Management) and from the year-to-year files the
// previous year left (Fore-, UnderStory-, GroundGrowth-, Soil-<y>, YrPass).
// Values are read free-format: any white space separates them.

#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "input_bounds.h"
#include "state_files.h"

using namespace vesk::forest;  // file helpers and the input bounds

namespace {

constexpr const char* kMissing = "Can not find file %s";

// Three lines of a story in Fore-<y> and UnderStory-<y>; the first value
// (the type) is read by the caller.
struct StoryValues {
    float* age;
    float* budC;
    float* woodC;
    float* plantC;
    float* plantN;
    float* leafNContent;
    float* wood;
    float* root;
    float* maxLeaf;
    float* minLeaf;
    float* leaf;
};

void ReadStoryLines(InputReader& file, int code, char* name, std::size_t nameSize, const StoryValues& v) {
    file.Word(name, nameSize, "the species name");
    *v.age = file.Float("the stand age", 0.0f, kMaxStandAge);
    *v.budC = file.Float("the bud carbon", 0.0f, kMaxBiomass);
    *v.woodC = file.Float("the wood carbon reserve", 0.0f, kMaxBiomass);
    *v.plantC = file.Float("the plant carbon", 0.0f, kMaxBiomass);
    *v.plantN = file.Float("the plant nitrogen", 0.0f, kMaxNitrogen);
    // Percent of the foliage's dry matter; the richest leaves hold about 5 %.
    *v.leafNContent = file.Float("the leaf N content", 0.0f, 10.0f);
    *v.wood = file.Float("the wood biomass", 0.0f, kMaxBiomass);
    *v.root = file.Float("the root biomass", 0.0f, kMaxBiomass);
    *v.maxLeaf = file.Float("the maximum leaf biomass", 0.0f, kMaxBiomass);
    *v.minLeaf = file.Float("the minimum leaf biomass", 0.0f, kMaxBiomass);
    *v.leaf = file.Float("the leaf biomass", 0.0f, kMaxBiomass);
    // A story of code 0 has no species: the file of code 0 holds zeros where
    // a species has its divisors and -1 as its leaves' water capacity, yet a
    // wetland year runs the canopy of any story with wood, and leaves on it
    // would hold less than no water. The forms write it empty, and no event
    // empties a story's species.
    // Living foliage holds nitrogen: about 0.5 % at the poorest.
    if (code != 0 && *v.leafNContent < 0.1f) {
        file.Fail(Format("a leaf N content of %g %%; a species' leaves hold 0.1 %% or more", *v.leafNContent));
    }
    if (code == 0 && (*v.wood > 0.0f || *v.root > 0.0f || *v.leaf > 0.0f || *v.maxLeaf > 0.0f)) {
        file.Fail(Format("a story without a species (code 0) holds %g kg/ha of wood, %g of roots and %g of leaves; "
                         "it can hold none",
                         *v.wood, *v.root, *v.leaf));
    }
}

}  // namespace

void CForestModel::ReadSiteAndLand() {
    {
        InputReader site(InputPath("site"), kMissing);
        site.Word(siteName, sizeof siteName, "the site name");
        simulatedYears = site.Int("the number of simulated years", 1, kMaxSimulatedYears);
        latitude = site.Float("the latitude", -90.0f, 90.0f);
        // ppm; the most polluted rain holds a few ppm.
        rainNConcentration = site.Float("the N in precipitation", 0.0f, 100.0f);
        site.Float("the atmospheric CO2", 0.0f, kMaxCO2);
        // The climate form's one-climate-file flag: no step uses it, but a
        // site file that holds it holds 0 or 1.
        if (site.HasMore()) site.Int("the one-climate-file flag", 0, 1);
    }
    InputReader land(InputPath("land"), kMissing);
    landType = land.Int("the land type", 0, 1);
    waterTableApproach = land.Int("the water-table approach", 0, kMaxWaterTableApproach);
}

void CForestModel::ReadSoilParameters() {
    InputReader file(InputPath("Soil_P"), kMissing);
    textureClass = file.Int("the texture class");
    file.Word(textureName, sizeof textureName, "the texture name");
    clayFraction = file.Float("the clay fraction");
    mineralPorosity = file.Float("the mineral porosity", kMinPorosity, 1.0f);
    file.Float("the mineral conductivity", 0.0f, kUnusedLimit);
    mineralFieldCapacity = file.Float("the mineral field capacity", 0.0f, 1.0f);
    mineralWiltingPoint = file.Float("the mineral wilting point", 0.0f, 1.0f);
    file.Float("the retention-curve shape", -kUnusedLimit, kUnusedLimit);
    file.Float("the retention-curve scale", -kUnusedLimit, kUnusedLimit);
    soilPH = file.Float("the mineral pH", kMinPH, kMaxPH);
    // kg C/kg: pure peat is about 0.58.
    mineralSOCConcentration = file.Float("the mineral SOC concentration", 0.0f, 0.6f);
    file.Float("the mineral litter fraction", 0.0f, 1.0f);
    file.Float("the mineral humads fraction", 0.0f, 1.0f);
    file.Float("the mineral humus fraction", 0.0f, 1.0f);
    file.Float("the mineral layer thickness", 0.0f, kMaxProfileDepth);
    clayIndex = file.Float("the clay index", 0.0f, 46.0f);
    file.Float("the profile thickness", 0.0f, kMaxProfileDepth);
    layerCount = file.Int("the number of layers");
    floorLayerCount = file.Int("the number of forest-floor layers");
    // 1 - ln(conductivity): conductivities from 1e-9 to 1e4 m a day.
    drainageBase = file.Float("the conductivity index", -10.0f, 22.0f);
    clayFactor = file.Float("the clay factor", 0.9f, 7.5f);
    bypassFlow = file.Float("the bypass flow", 0.0f, 1.0f);
    microbeCN = file.Float("the microbial C/N ratio", 0.0f, kMaxCN);
    humadsCN = file.Float("the humads C/N ratio", kMinCN, kMaxCN);
    humusCN = file.Float("the humus C/N ratio", kMinCN, kMaxCN);
    veryLabileLitterCN = file.Float("the very labile litter C/N ratio", kMinCN, kMaxCN);
    labileLitterCN = file.Float("the labile litter C/N ratio", kMinCN, kMaxCN);
    resistantLitterCN = file.Float("the resistant litter C/N ratio", kMinCN, kMaxCN);
    floorFieldCapacity = file.Float("the forest-floor field capacity", 0.0f, 1.0f);
    floorWiltingPoint = file.Float("the forest-floor wilting point", 0.0f, 1.0f);
    redoxBulkDensity = file.Float("the bulk density of the redox step", 0.0f, kMaxBulkDensity);
    file.Float("the mineral stone fraction", 0.0f, 1.0f);
    // The floor's water room is what the stones leave.
    floorStoneFraction = file.Float("the forest-floor stone fraction", 0.0f, 0.95f);

    // The leaching's half-saturation is class / 4 + 0.5: below the forms'
    // classes it falls to 0 and below.
    if (textureClass < 1 || textureClass > 12) {
        file.Fail(Format("a texture class of %d; the classes are 1 to 12", textureClass));
    }
    if (layerCount < 1 || layerCount > kMaxLayers) {
        file.Fail(Format("a profile of %d layers; a profile has 1 to %d", layerCount, kMaxLayers));
    }
    if (floorLayerCount < 1 || floorLayerCount > layerCount) {
        file.Fail(Format("%d forest-floor layers in a profile of %d layers; it needs 1 to %d", floorLayerCount,
                         layerCount, layerCount));
    }
    // The soil state reader divides the microbial carbon by it.
    if (!(microbeCN > 0.0f)) file.Fail(Format("a microbial C/N ratio of %g; it must be above 0", microbeCN));
    // The decomposition's clay protection takes its logarithm.
    if (!(clayFraction > 0.0f)) file.Fail(Format("a clay fraction of %g; it must be above 0", clayFraction));
    RequireRange(file.Path(), "the clay fraction", clayFraction, 0.0f, 1.0f);
}

void CForestModel::TakeStoryStartValues(int s) {
    startBudC[s] = budC[s];
    startPlantN[s] = plantN[s];
    psnLeafNContent[s] = leafNContent[s];
    startMaxLeafBiomass[s] = maxLeafBiomass[s];
    evergreenReserve[s] = static_cast<float>(static_cast<double>(budC[s]) + woodC[s] + plantC[s]);
}

void CForestModel::ReadUpperstoryState() {
    InputReader file(InputPath(Format("Fore-%d", year)), kMissing);
    upperstoryType = file.Int("the upperstory species code", 0, kMaxSpeciesCode);
    ReadStoryLines(file, upperstoryType, upperstoryName, sizeof upperstoryName,
                   {&standAge[0], &budC[0], &woodC[0], &plantC[0], &plantN[0], &leafNContent[0], &woodBiomass[0],
                    &rootBiomass[0], &maxLeafBiomass[0], &minLeafBiomass[0], &leafBiomass[0]});
    // 1 fertile to 5 poor; the forest form derives it as 7 / (N in rain + 2.1),
    // which falls below 1 where rain carries more than 4.9 ppm N.
    siteFertilityClass = file.Float("the site fertility class", 0.0f, 5.0f);
    TakeStoryStartValues(0);
}

void CForestModel::ReadUnderstoryState() {
    InputReader file(InputPath(Format("UnderStory-%d", year)), kMissing);
    understoryType = file.Int("the understory species code", 0, kMaxSpeciesCode);
    ReadStoryLines(file, understoryType, understoryName, sizeof understoryName,
                   {&standAge[1], &budC[1], &woodC[1], &plantC[1], &plantN[1], &leafNContent[1], &woodBiomass[1],
                    &rootBiomass[1], &maxLeafBiomass[1], &minLeafBiomass[1], &leafBiomass[1]});
    TakeStoryStartValues(1);
}

void CForestModel::ReadGroundGrowthState() {
    InputReader file(InputPath(Format("GroundGrowth-%d", year)), kMissing);
    // Biomass (kg C/ha), light efficiency, maximum photosynthesis, the
    // minimum, maximum and optimum temperatures of photosynthesis, maximum
    // leaf area index, rooting depth (m) and shoot/root ratio.
    struct Bound {
        const char* what;
        float low;
        float high;
    };
    static constexpr Bound kBounds[kGroundValues] = {
        {"biomass", 0.0f, kMaxBiomass},
        {"light efficiency", 0.0f, 1.0f},
        {"maximum photosynthesis", 0.0f, 1000.0f},
        {"minimum temperature of photosynthesis", kMinTemperature, kMaxTemperature},
        {"maximum temperature of photosynthesis", kMinTemperature, kMaxTemperature},
        {"optimum temperature of photosynthesis", kMinTemperature, kMaxTemperature},
        {"maximum leaf area index", 0.0f, 20.0f},
        {"rooting depth", 0.0f, 10.0f},
        {"shoot/root ratio", 0.0f, 1000.0f},
    };
    for (float& value : sedgeParameters) value = file.Float("a sedge value");
    for (float& value : mossParameters) value = file.Float("a moss value");
    for (int i = 0; i < kGroundValues; ++i) {
        RequireRange(file.Path(), Format("the sedge %s", kBounds[i].what), sedgeParameters[i], kBounds[i].low,
                     kBounds[i].high);
        RequireRange(file.Path(), Format("the moss %s", kBounds[i].what), mossParameters[i], kBounds[i].low,
                     kBounds[i].high);
    }
    sedgeBiomass = sedgeParameters[0];
    sedgeBiomassStart = sedgeParameters[0];
    mossBiomass = mossParameters[0];
    mossBiomassStart = mossParameters[0];
}

void CForestModel::ReadSpeciesParameters(int story) {
    const int code = story == 0 ? upperstoryType : understoryType;
    InputReader file(InputPath(Format("tree-%d", code)), kMissing);
    const int s = story;
    // Each value with the bounds a real species' can take; the file of code 0
    // (no species) holds zeros where a species holds its physiology.
    auto value = [&file](const char* what, float low, float high) { return file.Float(what, low, high); };
    auto unused = [&file](const char* what) { file.Float(what, -kUnusedLimit, kUnusedLimit); };
    BaseFolRespFrac[s] = value("BaseFolRespFrac", 0.0f, 1.0f);
    AmaxFrac[s] = value("AmaxFrac", 0.0f, 1.0f);
    RespQ10[s] = value("RespQ10", 0.0f, 10.0f);
    PsnTOpt[s] = value("PsnTOpt", kMinTemperature, kMaxTemperature);
    // In the unit of the daily weather's radiation, at most about 1,400.
    HalfSat[s] = value("HalfSat", 0.0f, 5000.0f);
    DVPD1[s] = value("DVPD1", 0.0f, 10.0f);
    DVPD2[s] = value("DVPD2", 0.0f, 10.0f);
    CFracB[s] = value("CFracB", 0.0f, 1.0f);
    unused("the ninth value");
    unused("the tenth value");
    GRespFrac[s] = value("GRespFrac", 0.0f, 1.0f);
    RootMRespFrc[s] = value("RootMRespFrc", 0.0f, 10.0f);
    PlantCReserveFrac[s] = value("PlantCReserveFrac", 0.0f, 1.0f);
    WUEConst[s] = value("WUEConst", 0.0f, 1000.0f);
    unused("the fifteenth value");
    FolNRetrans[s] = value("FolNRetrans", 0.0f, 1.0f);
    MaxNStore[s] = value("MaxNStore", 0.0f, kMaxNitrogen);
    unused("the eighteenth value");
    unused("the nineteenth value");
    unused("the twentieth value");
    unused("the twenty-first value");
    SenescStart[s] = file.Int("SenescStart", 0, 366);
    WoodMRFrc[s] = value("WoodMRFrc", 0.0f, 1.0f);
    // Amax = AmaxA + AmaxB x leaf N %, nmol CO2/g leaf/s: a few hundred at most.
    AmaxA[s] = value("AmaxA", -1000.0f, 1000.0f);
    AmaxB[s] = value("AmaxB", -1000.0f, 1000.0f);
    PsnTMin[s] = value("PsnTMin", kMinTemperature, kMaxTemperature);
    // Years; bristlecone pines keep their needles about 40.
    FolReten[s] = file.Float("FolReten");
    // g/m2 of leaf: the thickest evergreen leaves reach about 500.
    SLWmax[s] = value("SLWmax", 0.0f, 5000.0f);
    SLWdel[s] = value("SLWdel", -1000.0f, 1000.0f);
    GDDFolStart[s] = value("GDDFolStart", 0.0f, 20000.0f);
    GDDFolEnd[s] = value("GDDFolEnd", 0.0f, 20000.0f);
    GDDWoodStart[s] = value("GDDWoodStart", 0.0f, 20000.0f);
    GDDWoodEnd[s] = value("GDDWoodEnd", 0.0f, 20000.0f);
    k[s] = value("k", 0.0f, 10.0f);
    FolRelGrowMax[s] = value("FolRelGrowMax", 0.0f, 100.0f);
    MinWoodFolRatio[s] = value("MinWoodFolRatio", 0.0f, 1000.0f);
    FolCNR[s] = file.Float("FolCNR");
    WoodCNR[s] = value("WoodCNR", 0.0f, kMaxCN);
    RootCNR[s] = value("RootCNR", 0.0f, kMaxCN);
    // -1 for no species, else the share of the foliage that holds water.
    LeafGeo[s] = value("LeafGeo", -1.0f, 1.0f);
    // The evergreen root respiration divides by the retention, and the leaf
    // litter's nitrogen and the litter's creep down the profile divide by
    // the foliar ratio: neither has a stand-in for 0.
    if (!(FolReten[s] > 0.0f)) {
        file.Fail(Format("a foliage retention of %g years; it must be above 0", FolReten[s]));
    }
    if (!(FolCNR[s] > 0.0f)) file.Fail(Format("a foliar C/N ratio of %g; it must be above 0", FolCNR[s]));
    RequireRange(file.Path(), "FolReten", FolReten[s], 0.0f, 100.0f);
    RequireRange(file.Path(), "FolCNR", FolCNR[s], 0.0f, kMaxCN);
    // A species' leaves hold water: -1 marks the file of no species.
    if (code != 0 && LeafGeo[s] < 0.0f) file.Fail(Format("LeafGeo is %g; a species' leaves hold 0 or more", LeafGeo[s]));
    // A species' canopy divides by these (leaf respiration by the carbon
    // fraction, the leaf area by the leaf weight, the light use by the half
    // saturation, transpiration by the water use efficiency, and raises the
    // Q10 to a negative power): a story of code 0 has no canopy.
    if (code != 0) {
        const struct {
            const char* name;
            float value;
        } divisors[] = {{"CFracB", CFracB[s]},   {"SLWmax", SLWmax[s]},     {"HalfSat", HalfSat[s]},
                        {"WUEConst", WUEConst[s]}, {"RespQ10", RespQ10[s]}};
        for (const auto& d : divisors) {
            if (!(d.value > 0.0f)) file.Fail(Format("%s is %g; a species' %s must be above 0", d.name, d.value, d.name));
        }
    }
    // The vegetation divides by the wood and root ratios too.
    for (float* ratio : {&WoodCNR[s], &RootCNR[s]}) {
        if (*ratio == 0.0f) *ratio = 0.000001f;
    }
}

void CForestModel::ReadSoilState() {
    InputReader file(InputPath(Format("Soil-%d", year)), kMissing);
    // Metres of water: a flooded swamp stands a few metres deep at most, and
    // the deepest seasonal snowpacks hold about 3 m of water.
    leafWater = file.Float("the leaf water", 0.0f, 1.0f);
    surfaceWater = file.Float("the surface water", 0.0f, 10.0f);
    snowpack = file.Float("the snowpack", 0.0f, 10.0f);
    layerCount = file.Int("the number of layers");
    if (layerCount < 1 || layerCount > kMaxLayers) {
        file.Fail(Format("a profile of %d layers; a profile has 1 to %d", layerCount, kMaxLayers));
    }
    if (layerCount < floorLayerCount) {
        file.Fail(Format("a profile of %d layers, fewer than the %d forest-floor layers of Soil_P", layerCount,
                         floorLayerCount));
    }
    for (int l = 1; l <= layerCount; ++l) {
        const std::string at = Format(" of layer %d", l);
        auto value = [&file, &at](const char* what, float low, float high) {
            return file.Float((what + at).c_str(), low, high);
        };
        auto carbon = [&value](const char* what) { return value(what, 0.0f, kMaxLayerCarbon); };
        auto nitrogen = [&value](const char* what) { return value(what, 0.0f, kMaxNitrogen); };
        doc[l] = carbon("the DOC");
        microbialC[l] = carbon("the microbial carbon");
        // Activities are fractions of their populations at work.
        microbialActivity[l] = value("the microbial activity", 0.0f, 1.0f);
        value("the denitrifier activity", 0.0f, 1.0f);
        denitrifierActivity[l] = value("the denitrifier activity", 0.0f, 1.0f);
        veryLabileLitter[l] = carbon("the very labile litter");
        labileLitter[l] = carbon("the labile litter");
        resistantLitter[l] = carbon("the resistant litter");
        labileHumads[l] = carbon("the labile humads");
        resistantHumads[l] = carbon("the resistant humads");
        passiveHumads[l] = carbon("the passive humads");
        humus[l] = carbon("the humus");
        nitrite[l] = nitrogen("the nitrite");
        no3[l] = nitrogen("the nitrate");
        nh4[l] = nitrogen("the ammonium");
        clayNH4[l] = nitrogen("the clay-fixed ammonium");
        value("the reserved nitrogen value", -kUnusedLimit, kUnusedLimit);
        nh3[l] = nitrogen("the ammonia");
        layerNO[l] = nitrogen("the NO");
        layerN2O[l] = nitrogen("the N2O");
        layerN2[l] = nitrogen("the N2");
        soilTemperature[l] = value("the temperature", kMinTemperature, kMaxTemperature);
        value("the reserved carbon value", -kUnusedLimit, kUnusedLimit);
        // Peat from 0.02 g/cm3; the profile's water and heat divide by the
        // porosity and the thickness.
        bulkDensity[l] = value("the bulk density", 0.01f, kMaxBulkDensity);
        porosity[l] = value("the porosity", kMinPorosity, 1.0f);
        wfps[l] = value("the water-filled pore space", 0.0f, 1.0f);
        iceContent[l] = value("the ice", 0.0f, 1.0f);
        layerPH[l] = value("the pH", kMinPH, kMaxPH);
        // Metres: the forms lay layers of a few centimetres.
        layerThickness[l] = value("the thickness", 0.001f, 2.0f);

        microbialN[l] = static_cast<float>(static_cast<double>(microbialC[l]) / microbeCN);
        passiveHumadsFast[l] = static_cast<float>(0.16 * passiveHumads[l]);
        passiveHumadsSlow[l] = static_cast<float>(0.84 * passiveHumads[l]);
        humads[l] = static_cast<float>(static_cast<double>(labileHumads[l]) + resistantHumads[l] + passiveHumads[l]);
    }
    for (float& value : reservedSoilValues) value = file.Float("a closing reserved value", -kUnusedLimit, kUnusedLimit);
    layerThickness[0] = layerThickness[1];
    // A year end's file goes on with each layer's microbial nitrogen and
    // methane; the forms' Soil-1 and older files end here.
    soilPoolsCarried = file.HasMore();
    if (!soilPoolsCarried) return;
    for (int l = 1; l <= layerCount; ++l) {
        const std::string at = Format(" of layer %d", l);
        microbialN[l] = file.Float(("the microbial nitrogen" + at).c_str(), 0.0f, kMaxNitrogen);
        layerCH4[l] = file.Float(("the methane" + at).c_str(), 0.0f, kMaxLayerCarbon);
    }
    if (!file.HasMore()) return;
    // At most a floor's pore volume of water, holding what the floor's
    // layers can.
    const float profileNitrogen = kMaxLayers * kMaxNitrogen;
    const float profileCarbon = kMaxLayers * kMaxLayerCarbon;
    sidewaysWater = file.Float("the water the floor gave up sideways", 0.0f, kMaxLayers * 2.0f);
    sidewaysNO3 = file.Float("the nitrate that water took", 0.0f, profileNitrogen);
    sidewaysAnaerobicNO3 = file.Float("the anaerobic nitrate that water took", 0.0f, profileNitrogen);
    sidewaysNH4 = file.Float("the ammonium that water took", 0.0f, profileNitrogen);
    sidewaysDOC = file.Float("the DOC that water took", 0.0f, profileCarbon);
    sidewaysAnaerobicDOC = file.Float("the anaerobic DOC that water took", 0.0f, profileCarbon);
}

void CForestModel::ReadYearClimate() {
    InputReader file(InputPath(Format("CLIM_%d.yr", year)), kMissing);
    // Degrees C and cm: the coldest and wettest places on earth average
    // about -55 and 1,200.
    annualMeanTemperature = file.Float("the annual mean temperature", -60.0f, 40.0f);
    annualPrecipitation = file.Float("the annual precipitation", 0.0f, 3000.0f);
    rainNConcentration = file.Float("the N in precipitation", 0.0f, 100.0f);
    file.Float("the fourth value", -kUnusedLimit, kUnusedLimit);
    file.Float("the atmospheric CO2", 0.0f, kMaxCO2);
}

YearPassValues ReadYearPassValues(vesk::forest::InputReader& file) {
    YearPassValues v;
    v.rainCarryFlag = file.Int("the rain carry flag", 0, 1);
    v.rainHours = file.Float("the rain hours", 0.0f, 24.0f);
    // Rain beyond a day's 24 hours (5 mm an hour) carries into the next day:
    // the wettest day on record, 1.8 m, fills about 370 hours.
    v.carriedRainHours = file.Float("the carried rain hours", 0.0f, 10000.0f);
    // 1 - ln(conductivity), as the soil parameters' conductivity index.
    v.drainageTimeConstant = file.Float("the drainage time constant", -10.0f, 22.0f);
    v.surfaceTemperature = file.Float("the surface temperature", kMinTemperature, kMaxTemperature);
    // Metres of water an hour, and metres of water held.
    v.potentialEvaporationHour = file.Float("the potential evaporation", 0.0f, 1.0f);
    v.potentialTranspirationHour = file.Float("the potential transpiration", 0.0f, 1.0f);
    v.subsoilStore = file.Float("the subsoil store", 0.0f, 100.0f);
    v.bypassStore = file.Float("the bypass store", 0.0f, 100.0f);
    return v;
}

// Year 1 has no YrPass: its carried values stay as the year start left
// them (0), and no rain is held over into it, not even from the watershed
// cell that ran the same year before it.
void CForestModel::ReadYearPass() {
    if (year <= 1) {
        rainCarryPending = false;
        rainCarryHours = 0.0f;
        return;
    }
    InputReader file(InputPath("YrPass"), kMissing);
    const YearPassValues v = ReadYearPassValues(file);
    yearPassReservedFlag = v.rainCarryFlag;
    rainHours = v.rainHours;
    yearPassReservedValue = v.carriedRainHours;
    drainageTimeConstant = v.drainageTimeConstant;
    surfaceTemperature = v.surfaceTemperature;
    potentialEvaporationHour = v.potentialEvaporationHour;
    potentialTranspirationHour = v.potentialTranspirationHour;
    subsoilStore = v.subsoilStore;
    bypassStore = v.bypassStore;
    rainCarryPending = yearPassReservedFlag != 0;
    rainCarryHours = rainCarryPending ? yearPassReservedValue : 0.0f;
}

int CForestModel::DayOfYear(int month, int day) {
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int total = day;
    for (int m = 1; m < month && m <= 12; ++m) total += kMonthDays[m - 1];
    return total;
}

void CForestModel::ReadManagement() {
    InputReader file(InputPath("Management"), "Can not open file %s");
    // A date is year, month and day; the forms write 0 0 0 for an event that
    // does not take place, so month 0 passes as "no month".
    auto date = [&file](const char* event, int& yearOut, int& dayOut) {
        yearOut = file.Int(Format("the year of the %s date", event).c_str(), 0, kMaxSimulatedYears);
        const int month = file.Int(Format("the month of the %s date", event).c_str());
        const int day = file.Int(Format("the day of the %s date", event).c_str(), 0, 31);
        if (month < 0 || month > 12) {
            file.Fail(Format("month %d of the %s date; a month is 1 to 12 (0 for no date)", month, event));
        }
        // An event of a year on day 0 of the year would never take place.
        if (yearOut > 0 && (month < 1 || day < 1)) {
            file.Fail(Format("the %s date of year %d is month %d, day %d; an event that takes place needs a month "
                             "and a day from 1",
                             event, yearOut, month, day));
        }
        dayOut = DayOfYear(month, day);
    };
    date("cutting", cutYear, cutDay);
    cutFraction = file.Float("the cut fraction", 0.0f, 1.0f);
    date("chopping", chopYear, chopDay);
    chopFraction = file.Float("the chopped fraction", 0.0f, 1.0f);
    date("burning", burnYear, burnDay);
    burnFraction = file.Float("the burned fraction", 0.0f, 1.0f);
    date("draining start", drainStartYear, drainStartDay);
    date("draining end", drainEndYear, drainEndDay);
    // Metres, positive above the ground: ditches hold a water table a few
    // metres below it at most.
    drainDepth = file.Float("the controlled water table", -10.0f, 10.0f);
    date("fertilizing", fertilizeYear, fertilizeDay);
    // kg/ha: a forest dressing is a few hundred.
    fertilizerN = file.Float("the fertilizer N");
    if (fertilizerN < 0.0f) file.Fail(Format("fertilizer N of %g kg/ha; an amount cannot be negative", fertilizerN));
    if (fertilizerN > 5000.0f) file.Fail(Format("fertilizer N of %g kg/ha; a dressing is at most 5000", fertilizerN));
    fertilizerP = file.Float("the fertilizer P", 0.0f, 5000.0f);
    date("planting", replantYear, replantDay);
    replantType = file.Int("the planted species code");
    // A planting that can take place needs a species with a name.
    // Code 0 is no species: the stand planted with it would hold trees
    // without a species.
    if (replantYear > 0 && (replantType == 0 || vesk::forest::PlantedSpeciesName(replantType) == nullptr)) {
        file.Fail(Format("planted species code %d; the species that can be planted are 1 to 12", replantType));
    }
    if (replantType < 0 || replantType > kMaxSpeciesCode) {
        file.Fail(Format("planted species code %d; species codes are 0 to %d", replantType, kMaxSpeciesCode));
    }
}
