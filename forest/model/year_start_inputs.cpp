// The year-start readers: they fill a fresh year's object from the input
// folder, from the files the input forms write once (site, land, Soil_P,
// tree-<code>, CLIM_<y>.yr, Management) and from the year-to-year files the
// previous year left (Fore-, UnderStory-, GroundGrowth-, Soil-<y>, YrPass).
// Values are read free-format: any white space separates them.

#include <string>

#include "forest_files.h"
#include "forest_model.h"

using vesk::forest::Format;
using vesk::forest::InputPath;
using vesk::forest::InputReader;
using vesk::forest::kMaxLayers;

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

void ReadStoryLines(InputReader& file, char* name, std::size_t nameSize, const StoryValues& v) {
    file.Word(name, nameSize, "the species name");
    *v.age = file.Float("the stand age");
    *v.budC = file.Float("the bud carbon");
    *v.woodC = file.Float("the wood carbon reserve");
    *v.plantC = file.Float("the plant carbon");
    *v.plantN = file.Float("the plant nitrogen");
    *v.leafNContent = file.Float("the leaf N content");
    *v.wood = file.Float("the wood biomass");
    *v.root = file.Float("the root biomass");
    *v.maxLeaf = file.Float("the maximum leaf biomass");
    *v.minLeaf = file.Float("the minimum leaf biomass");
    *v.leaf = file.Float("the leaf biomass");
}

}  // namespace

void CForestModel::ReadSiteAndLand() {
    {
        InputReader site(InputPath("site"), kMissing);
        site.Word(siteName, sizeof siteName, "the site name");
        simulatedYears = site.Int("the number of simulated years");
        latitude = site.Float("the latitude");
        rainNConcentration = site.Float("the N in precipitation");
        site.Float("the atmospheric CO2");
    }
    InputReader land(InputPath("land"), kMissing);
    landType = land.Int("the land type");
    waterTableApproach = land.Int("the water-table approach");
}

void CForestModel::ReadSoilParameters() {
    InputReader file(InputPath("Soil_P"), kMissing);
    textureClass = file.Int("the texture class");
    file.Word(textureName, sizeof textureName, "the texture name");
    clayFraction = file.Float("the clay fraction");
    mineralPorosity = file.Float("the mineral porosity");
    file.Float("the mineral conductivity");
    mineralFieldCapacity = file.Float("the mineral field capacity");
    mineralWiltingPoint = file.Float("the mineral wilting point");
    file.Float("the retention-curve shape");
    file.Float("the retention-curve scale");
    soilPH = file.Float("the mineral pH");
    mineralSOCConcentration = file.Float("the mineral SOC concentration");
    file.Float("the mineral litter fraction");
    file.Float("the mineral humads fraction");
    file.Float("the mineral humus fraction");
    file.Float("the mineral layer thickness");
    clayIndex = file.Float("the clay index");
    file.Float("the profile thickness");
    layerCount = file.Int("the number of layers");
    floorLayerCount = file.Int("the number of forest-floor layers");
    drainageBase = file.Float("the conductivity index");
    clayFactor = file.Float("the clay factor");
    bypassFlow = file.Float("the bypass flow");
    microbeCN = file.Float("the microbial C/N ratio");
    humadsCN = file.Float("the humads C/N ratio");
    humusCN = file.Float("the humus C/N ratio");
    veryLabileLitterCN = file.Float("the very labile litter C/N ratio");
    labileLitterCN = file.Float("the labile litter C/N ratio");
    resistantLitterCN = file.Float("the resistant litter C/N ratio");
    floorFieldCapacity = file.Float("the forest-floor field capacity");
    floorWiltingPoint = file.Float("the forest-floor wilting point");
    redoxBulkDensity = file.Float("the bulk density of the redox step");
    file.Float("the mineral stone fraction");
    floorStoneFraction = file.Float("the forest-floor stone fraction");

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
    upperstoryType = file.Int("the upperstory species code");
    ReadStoryLines(file, upperstoryName, sizeof upperstoryName,
                   {&standAge[0], &budC[0], &woodC[0], &plantC[0], &plantN[0], &leafNContent[0], &woodBiomass[0],
                    &rootBiomass[0], &maxLeafBiomass[0], &minLeafBiomass[0], &leafBiomass[0]});
    siteFertilityClass = file.Float("the site fertility class");
    TakeStoryStartValues(0);
}

void CForestModel::ReadUnderstoryState() {
    InputReader file(InputPath(Format("UnderStory-%d", year)), kMissing);
    understoryType = file.Int("the understory species code");
    ReadStoryLines(file, understoryName, sizeof understoryName,
                   {&standAge[1], &budC[1], &woodC[1], &plantC[1], &plantN[1], &leafNContent[1], &woodBiomass[1],
                    &rootBiomass[1], &maxLeafBiomass[1], &minLeafBiomass[1], &leafBiomass[1]});
    TakeStoryStartValues(1);
}

void CForestModel::ReadGroundGrowthState() {
    InputReader file(InputPath(Format("GroundGrowth-%d", year)), kMissing);
    for (float& value : sedgeParameters) value = file.Float("a sedge value");
    for (float& value : mossParameters) value = file.Float("a moss value");
    sedgeBiomass = sedgeParameters[0];
    sedgeBiomassStart = sedgeParameters[0];
    mossBiomass = mossParameters[0];
    mossBiomassStart = mossParameters[0];
}

void CForestModel::ReadSpeciesParameters(int story) {
    const int code = story == 0 ? upperstoryType : understoryType;
    InputReader file(InputPath(Format("tree-%d", code)), kMissing);
    const int s = story;
    auto value = [&file](const char* what) { return file.Float(what); };
    BaseFolRespFrac[s] = value("BaseFolRespFrac");
    AmaxFrac[s] = value("AmaxFrac");
    RespQ10[s] = value("RespQ10");
    PsnTOpt[s] = value("PsnTOpt");
    HalfSat[s] = value("HalfSat");
    DVPD1[s] = value("DVPD1");
    DVPD2[s] = value("DVPD2");
    CFracB[s] = value("CFracB");
    value("the ninth value");
    value("the tenth value");
    GRespFrac[s] = value("GRespFrac");
    RootMRespFrc[s] = value("RootMRespFrc");
    PlantCReserveFrac[s] = value("PlantCReserveFrac");
    WUEConst[s] = value("WUEConst");
    value("the fifteenth value");
    FolNRetrans[s] = value("FolNRetrans");
    MaxNStore[s] = value("MaxNStore");
    value("the eighteenth value");
    value("the nineteenth value");
    value("the twentieth value");
    value("the twenty-first value");
    SenescStart[s] = file.Int("SenescStart");
    WoodMRFrc[s] = value("WoodMRFrc");
    AmaxA[s] = value("AmaxA");
    AmaxB[s] = value("AmaxB");
    PsnTMin[s] = value("PsnTMin");
    FolReten[s] = value("FolReten");
    SLWmax[s] = value("SLWmax");
    SLWdel[s] = value("SLWdel");
    GDDFolStart[s] = value("GDDFolStart");
    GDDFolEnd[s] = value("GDDFolEnd");
    GDDWoodStart[s] = value("GDDWoodStart");
    GDDWoodEnd[s] = value("GDDWoodEnd");
    k[s] = value("k");
    FolRelGrowMax[s] = value("FolRelGrowMax");
    MinWoodFolRatio[s] = value("MinWoodFolRatio");
    FolCNR[s] = value("FolCNR");
    WoodCNR[s] = value("WoodCNR");
    RootCNR[s] = value("RootCNR");
    LeafGeo[s] = value("LeafGeo");
    // The evergreen root respiration divides by the retention, and the leaf
    // litter's nitrogen and the litter's creep down the profile divide by
    // the foliar ratio: neither has a stand-in for 0.
    if (!(FolReten[s] > 0.0f)) {
        file.Fail(Format("a foliage retention of %g years; it must be above 0", FolReten[s]));
    }
    if (!(FolCNR[s] > 0.0f)) file.Fail(Format("a foliar C/N ratio of %g; it must be above 0", FolCNR[s]));
    // The vegetation divides by the wood and root ratios too.
    for (float* ratio : {&WoodCNR[s], &RootCNR[s]}) {
        if (*ratio == 0.0f) *ratio = 0.000001f;
    }
}

void CForestModel::ReadSoilState() {
    InputReader file(InputPath(Format("Soil-%d", year)), kMissing);
    leafWater = file.Float("the leaf water");
    surfaceWater = file.Float("the surface water");
    snowpack = file.Float("the snowpack");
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
        auto value = [&file, &at](const char* what) { return file.Float((what + at).c_str()); };
        doc[l] = value("the DOC");
        microbialC[l] = value("the microbial carbon");
        microbialActivity[l] = value("the microbial activity");
        value("the denitrifier activity");
        denitrifierActivity[l] = value("the denitrifier activity");
        veryLabileLitter[l] = value("the very labile litter");
        labileLitter[l] = value("the labile litter");
        resistantLitter[l] = value("the resistant litter");
        labileHumads[l] = value("the labile humads");
        resistantHumads[l] = value("the resistant humads");
        passiveHumads[l] = value("the passive humads");
        humus[l] = value("the humus");
        nitrite[l] = value("the nitrite");
        no3[l] = value("the nitrate");
        nh4[l] = value("the ammonium");
        clayNH4[l] = value("the clay-fixed ammonium");
        value("the reserved nitrogen value");
        nh3[l] = value("the ammonia");
        layerNO[l] = value("the NO");
        layerN2O[l] = value("the N2O");
        layerN2[l] = value("the N2");
        soilTemperature[l] = value("the temperature");
        value("the reserved carbon value");
        bulkDensity[l] = value("the bulk density");
        porosity[l] = value("the porosity");
        wfps[l] = value("the water-filled pore space");
        iceContent[l] = value("the ice");
        layerPH[l] = value("the pH");
        layerThickness[l] = value("the thickness");

        microbialN[l] = static_cast<float>(static_cast<double>(microbialC[l]) / microbeCN);
        passiveHumadsFast[l] = static_cast<float>(0.16 * passiveHumads[l]);
        passiveHumadsSlow[l] = static_cast<float>(0.84 * passiveHumads[l]);
        humads[l] = static_cast<float>(static_cast<double>(labileHumads[l]) + resistantHumads[l] + passiveHumads[l]);
    }
    for (float& value : reservedSoilValues) value = file.Float("a closing reserved value");
    layerThickness[0] = layerThickness[1];
}

void CForestModel::ReadYearClimate() {
    InputReader file(InputPath(Format("CLIM_%d.yr", year)), kMissing);
    annualMeanTemperature = file.Float("the annual mean temperature");
    annualPrecipitation = file.Float("the annual precipitation");
    rainNConcentration = file.Float("the N in precipitation");
    file.Float("the fourth value");
    file.Float("the atmospheric CO2");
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
    yearPassReservedFlag = file.Int("the rain carry flag");
    rainHours = file.Float("the rain hours");
    yearPassReservedValue = file.Float("the carried rain hours");
    drainageTimeConstant = file.Float("the drainage time constant");
    surfaceTemperature = file.Float("the surface temperature");
    potentialEvaporationHour = file.Float("the potential evaporation");
    potentialTranspirationHour = file.Float("the potential transpiration");
    subsoilStore = file.Float("the subsoil store");
    bypassStore = file.Float("the bypass store");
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
        yearOut = file.Int(Format("the year of the %s date", event).c_str());
        const int month = file.Int(Format("the month of the %s date", event).c_str());
        const int day = file.Int(Format("the day of the %s date", event).c_str());
        if (month < 0 || month > 12) {
            file.Fail(Format("month %d of the %s date; a month is 1 to 12 (0 for no date)", month, event));
        }
        dayOut = DayOfYear(month, day);
    };
    date("cutting", cutYear, cutDay);
    cutFraction = file.Float("the cut fraction");
    date("chopping", chopYear, chopDay);
    chopFraction = file.Float("the chopped fraction");
    date("burning", burnYear, burnDay);
    burnFraction = file.Float("the burned fraction");
    date("draining start", drainStartYear, drainStartDay);
    date("draining end", drainEndYear, drainEndDay);
    drainDepth = file.Float("the controlled water table");
    date("fertilizing", fertilizeYear, fertilizeDay);
    fertilizerN = file.Float("the fertilizer N");
    fertilizerP = file.Float("the fertilizer P");
    if (fertilizerN < 0.0f) file.Fail(Format("fertilizer N of %g kg/ha; an amount cannot be negative", fertilizerN));
    date("planting", replantYear, replantDay);
    replantType = file.Int("the planted species code");
    // A planting that can take place needs a species with a name.
    if (replantYear > 0 && vesk::forest::PlantedSpeciesName(replantType) == nullptr) {
        file.Fail(Format("planted species code %d; the species that can be planted are 0 to 12", replantType));
    }
}
