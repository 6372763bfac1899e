// Floor and gutter manure of the feedlot in house 1. The day's excreta and
// bedding go into the floor slot (layerCount + 1) and the gutter slot
// (layerCount + 8) as the floor type lays them out; each compartment the
// floor type uses then gets its temperature, water balance, moisture, pH and
// redox potential, and the soil process routines turn its pools into gases
// exactly as they would in a soil layer.

#include <algorithm>
#include <cmath>

#include "evapotranspiration.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "vesk/platform/exit.h"

using vesk::facilityState;

namespace {

constexpr int kFloorCode = 1;
constexpr int kGutterCode = 8;

// Floor types.
constexpr int kSlattedFloor = 0;
constexpr int kConcreteFloor = 1;
constexpr int kSubFloor = 2;
constexpr int kOutdoorPen = 3;

// Solid manure: 400 kg dry matter per m3 with half of the space counted,
// dry matter = fecal C / 0.58, and 0.7 of the volume holding water.
constexpr float kManureBulkDensity = 400.0f;
constexpr float kCountedSpace = 0.5f;
constexpr float kCarbonToDryMatter = 0.58f;
constexpr float kWaterHeldByVolume = 0.7f;
constexpr float kWaterDensity = 1000.0f;

constexpr float kPenmanDayLength = 12.0f;
constexpr float kPenmanAlbedo = 0.2f;
constexpr float kGutterWarming = 5.0f;
constexpr float kIndoorRange = 2.0f;
constexpr float kClimateFileWind = 2.0f;

constexpr float kOutdoorMinMoisture = 0.001f;
constexpr float kIndoorMinMoisture = 0.01f;

// The longest bedding period that still means "some day of the year".
constexpr float kLongestPeriod = 100000.0f;

bool KnownFloorType(int type) { return type >= kSlattedFloor && type <= kOutdoorPen; }

[[noreturn]] void FloorTypeError() { vesk::platform::FatalExit("Error for defining floor type"); }

// Water-filled share of the manure's pore space. A compartment without
// carbon has no volume: with water it counts as saturated, without water as
// dry as the branch allows, so the ratio never becomes 0/0.
float ManureMoisture(double water, float volume, float lowest) {
    const double capacity = static_cast<double>(volume) * kWaterDensity;
    if (!(capacity > 0.0)) return water > 0.0 ? 1.0f : lowest;
    return static_cast<float>(std::clamp(water / capacity, static_cast<double>(lowest), 1.0));
}

// Whole days between two events: a fraction of a day still means every day.
int WholePeriod(float days) {
    if (days >= kLongestPeriod) return static_cast<int>(kLongestPeriod);
    return std::max(1, static_cast<int>(std::trunc(days)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Deposition

namespace {

// One share of the day's feces put into slot `slot`: the resistant part as
// resistant litter, the humified part spread over humads and microbes, and
// any N the carbon cannot hold as ammonium.
struct FecesParts {
    float resistantC = 0.0f;  // Ca, C/N of resistant litter
    float humifiedC = 0.0f;   // Cb, C/N of labile humads
    float surplusN = 0.0f;
};

// Splits feces C and N into a part at C/N a and a part at C/N b (a > b).
// Feces outside that range would make one part negative: richer feces go
// wholly to the resistant part, poorer feces wholly to the humified part
// with the N it cannot hold left over as mineral N.
FecesParts SplitFeces(float carbon, float nitrogen, float a, float b) {
    FecesParts parts;
    if (!(carbon > 0.0f)) {
        parts.surplusN = std::max(nitrogen, 0.0f);
        return parts;
    }
    if (!(a > b) || !(b > 0.0f) || !(nitrogen > 0.0f) || carbon > a * nitrogen) {
        parts.resistantC = carbon;
        return parts;
    }
    if (carbon < b * nitrogen) {
        parts.humifiedC = carbon;
        parts.surplusN = nitrogen - carbon / b;
        return parts;
    }
    const float nb = (a * nitrogen - carbon) / (a - b);
    const float na = nitrogen - nb;
    parts.resistantC = a * na;
    parts.humifiedC = b * nb;
    return parts;
}

void AddFeces(modelClass& m, int slot, const FecesParts& parts, float share) {
    const float humified = share * parts.humifiedC;
    m.layerResistantLitterC[slot] += share * parts.resistantC;
    m.layerLabileHumadsC[slot] += 0.4f * humified;
    m.layerResistantHumadsC[slot] += 0.4f * humified;
    m.layerLabileMicrobeC[slot] += 0.1f * humified;
    m.layerResistantMicrobeC[slot] += 0.1f * humified;
    m.layerNH4[slot] += share * parts.surplusN;
}

}  // namespace

void modelClass::DepositManure(int house, int floorSlot, int layers, int day, float precipitation) {
    auto& f = facilityState;
    const int h = house >= 1 && house < vesk::kHouseSlots ? house : 1;
    const int fl = floorSlot;
    const int g = layers + kGutterCode;
    if (fl < 1 || g >= vesk::kLayerSlots) return;

    vesk::SumModelPools(*this, fl);

    const int type = f.floorType[h];
    if (!KnownFloorType(type)) FloorTypeError();

    // Urine and water.
    switch (type) {
        case kSlattedFloor:
            layerUrea[g] += 0.8f * f.urineN[h];
            layerDOC[g] += 0.8f * f.urineC[h];
            layerWater[g] += 0.8f * f.fecesWater[h] + f.urineWater[h];
            layerUrea[fl] += 0.2f * f.urineN[h];
            layerDOC[fl] += 0.2f * f.urineC[h];
            layerWater[fl] += 0.2f * f.fecesWater[h];
            break;
        case kConcreteFloor:
        case kOutdoorPen:
            layerUrea[fl] += f.urineN[h];
            layerDOC[fl] += f.urineC[h];
            layerWater[fl] += f.fecesWater[h] + f.urineWater[h];
            if (type == kOutdoorPen && precipitation > 0.0f) {
                layerWater[fl] += precipitation * f.floorArea[h] * kWaterDensity;
            }
            // These floors have no gutter: nothing liquid stays there.
            layerUrea[g] = 0.0f;
            layerDOC[g] = 0.0f;
            layerWater[g] = 0.0;
            break;
        case kSubFloor:
            layerUrea[g] += f.urineN[h];
            layerDOC[g] += f.urineC[h];
            layerWater[g] += f.urineWater[h] + f.fecesWater[h];
            break;
    }

    // Feces.
    const FecesParts parts = SplitFeces(f.fecesC[h], f.fecesN[h], cnResistantLitter, cnHumads);
    switch (type) {
        case kSlattedFloor:
            AddFeces(*this, g, parts, 0.2f);
            AddFeces(*this, fl, parts, 0.8f);
            break;
        case kConcreteFloor:
        case kOutdoorPen:
            AddFeces(*this, fl, parts, 1.0f);
            break;
        case kSubFloor:
            AddFeces(*this, g, parts, 1.0f);
            break;
    }
    const int pSlot = type == kSubFloor ? g : fl;
    layerOrganicP[pSlot] += f.fecesP[h];
    layerLabileP[pSlot] += f.urineP[h];

    // Bedding: straw, sawdust and manure solids feed the litter pools; sand
    // holds no carbon. A bedding without a C/N ratio cannot be partitioned.
    const bool organicBedding = f.beddingMaterial >= 1 && f.beddingMaterial <= 3;
    if (f.beddingInterval > 0.0f && organicBedding && f.beddingCNRatio > 0.0f &&
        day % WholePeriod(f.beddingInterval) == 0) {
        const float carbon = f.beddingAmount * 0.4f;
        const float nitrogen = carbon / f.beddingCNRatio;
        f.beddingCDay += carbon;
        f.annualBeddingC += carbon;
        f.beddingNDay += nitrogen;
        f.annualBeddingN += nitrogen;

        float cn = f.beddingCNRatio;
        float veryLabile = 0.0f, labile = 0.0f, resistant = 0.0f, respired = 0.0f;
        const int target = type == kSubFloor ? g : fl;
        // The ammonium array is handed over so that its entry 1 is the bedded
        // slot: a surplus of N stays there, and bedding poorer in N than the
        // resistant pool takes its N from there; C that N cannot support is
        // respired there.
        PartitionToLitterPools(cn, carbon, 0.0f, veryLabile, labile, resistant, respired, 0.0f, cnVeryLabileLitter,
                               cnLabileLitter, cnResistantLitter, layerNH4 + target - 1);
        layerVeryLabileLitterC[target] += veryLabile;
        layerLabileLitterC[target] += labile;
        layerResistantLitterC[target] += resistant;
        layerCO2[target] += respired;
    }
}

// ---------------------------------------------------------------------------
// Compartment day

namespace {

// True when the slot holds no carbon, no nitrogen and no water: there is
// nothing for the day's processes to act on, and its moisture is undefined.
bool EmptySlot(modelClass& m, int slot) {
    const vesk::SlotPoolArrays pools = vesk::ModelSlotPools(m);
    for (const float* pool : pools.organicC) {
        if (pool[slot] != 0.0f) return false;
    }
    for (const float* pool : pools.nitrogen) {
        if (pool[slot] != 0.0f) return false;
    }
    return pools.dissolvedC[slot] == 0.0f && pools.co2C[slot] == 0.0f && m.layerWater[slot] == 0.0;
}

// Takes `fraction` of every pool of the slot (water included) off with the
// pen's runoff and books the matter as runoff of facility code `code`.
void RemoveRunoff(modelClass& m, int code, int slot, float fraction) {
    auto& f = facilityState;
    float* organic[] = {m.layerVeryLabileLitterC, m.layerLabileLitterC,    m.layerResistantLitterC,
                        m.layerLabileMicrobeC,    m.layerResistantMicrobeC, m.layerLabileHumadsC,
                        m.layerResistantHumadsC,  m.layerHumusC};
    const float cn[] = {m.cnVeryLabileLitter, m.cnLabileLitter, m.cnResistantLitter, m.cnMicrobe,
                        m.cnMicrobe,          m.cnHumads,       m.cnResistantHumads, m.cnHumus};
    float* mineral[] = {m.layerNH4, m.layerNO3, m.layerNO2,      m.layerNO,
                        m.layerN2O, m.layerN2,  m.layerNH3Pool, m.layerUrea};
    float* carbonOnly[] = {m.layerCO2, m.layerDOC};
    float* phosphorus[] = {m.layerOrganicP, m.layerLabileP, m.layerComplexP};

    float carbon = 0.0f, organicN = 0.0f, inorganicN = 0.0f, p = 0.0f;
    for (int k = 0; k < 8; ++k) {
        const float x = fraction * organic[k][slot];
        organic[k][slot] -= x;
        carbon += x;
        if (cn[k] > 0.0f) organicN += x / cn[k];
    }
    for (float* pool : mineral) {
        const float x = fraction * pool[slot];
        pool[slot] -= x;
        inorganicN += x;
    }
    for (float* pool : carbonOnly) {
        const float x = fraction * pool[slot];
        pool[slot] -= x;
        carbon += x;
    }
    for (float* pool : phosphorus) {
        const float x = fraction * pool[slot];
        pool[slot] -= x;
        p += x;
    }
    m.layerWater[slot] -= fraction * m.layerWater[slot];

    if (code >= 0 && code < vesk::kFacilityCodeSlots) {
        f.runoffC[code] += carbon;
        f.runoffOrganicN[code] += organicN;
        f.runoffInorganicN[code] += inorganicN;
        f.runoffP[code] += p;
    }
}

}  // namespace

void modelClass::SimulateManureCompartment(int code, int slot, int layers, int /*day*/, float airTemp,
                                           float maxTemp, float minTemp, float radiation, float windSpeed,
                                           float humidity, float /*pet*/, float slope,
                                           vesk::FacilityWorkingValues& working) {
    auto& f = facilityState;
    const int s = slot;
    const int n = layers;
    if (s < 1 || s >= vesk::kLayerSlots || n < 0 || n + 1 >= vesk::kLayerSlots) return;
    const bool gutter = code == kGutterCode;

    // 1 and 2. The compartment lies on the surface and starts at air temperature.
    layerRootC[s] = 0.0f;
    layerDepth[s] = layerDepth[1];
    layerTemp[s] = airTemp;
    float tMax = maxTemp;
    float tMin = minTemp;
    float wind = windSpeed;
    float rh = humidity;
    // Only an outdoor pen has soil under its floor; a day without manure
    // leaves it without water.
    if (code == kFloorCode) f.penSoilWfps = 0.0f;

    if (EmptySlot(*this, s)) return;

    // 3 and 4. Water the manure and, under a pen, the soil beneath can hold.
    vesk::SumModelPools(*this, n + 1);
    const float volume = layerPoolC[s] / kCarbonToDryMatter / kManureBulkDensity * kCountedSpace;
    const double manureCapacity = static_cast<double>(volume) * kWaterHeldByVolume * kWaterDensity;
    const double soilCapacity = static_cast<double>(layerDepth[s]) * layerPorosity[1] * layerFieldCapacity[1] *
                                f.floorArea[1] * kWaterDensity;
    const double capacity = manureCapacity + soilCapacity;

    float moisture = 0.0f;
    if (f.floorType[1] == kOutdoorPen) {
        // 5. Outdoor pen: open to the weather, draining over and into the soil.
        layerTemp[s] = airTemp;
        const float e0 =
            FacilityPenmanPET(rh, airTemp, tMax, tMin, wind, kPenmanDayLength, radiation, kPenmanAlbedo);

        double water = layerWater[s];
        if (water > capacity && slope > 0.0f) {
            const double runoff = (water - capacity) * slope / 90.0;
            const float fraction = static_cast<float>(std::clamp(runoff / water, 0.0, 1.0));
            RemoveRunoff(*this, code, s, fraction);
            f.floorRunoffWater = static_cast<float>(runoff);
        } else {
            f.floorRunoffWater = 0.0f;
        }

        water = layerWater[s];
        if (water > capacity) {
            const double leached = water - capacity;
            const float share = static_cast<float>(leached / water);
            f.floorLeachWater = static_cast<float>(leached);
            f.floorLeachUrea = share * layerUrea[s];
            f.floorLeachNH4 = share * layerNH4[s];
            f.floorLeachNO3 = share * layerNO3[s];
            f.floorLeachDOC = share * layerDOC[s];
            layerUrea[s] -= f.floorLeachUrea;
            layerNH4[s] -= f.floorLeachNH4;
            layerNO3[s] -= f.floorLeachNO3;
            layerDOC[s] -= f.floorLeachDOC;
            water -= leached;
            f.annualLeachUrea += f.floorLeachUrea;
            f.annualLeachNH4 += f.floorLeachNH4;
            f.annualLeachNO3 += f.floorLeachNO3;
            f.annualLeachDOC += f.floorLeachDOC;
            // Part of the leached N is lost as gas in the soil below the pen.
            f.floorN2O += 0.0001f * (f.floorLeachUrea + f.floorLeachNH4 + f.floorLeachNO3);
            f.floorNH3 += 0.1f * (f.floorLeachUrea + f.floorLeachNH4);
            f.floorLeachUrea *= 0.9f;
            f.floorLeachNH4 *= 0.9f;
        } else {
            f.floorLeachWater = 0.0f;
            f.floorLeachUrea = 0.0f;
            f.floorLeachNH4 = 0.0f;
            f.floorLeachNO3 = 0.0f;
            f.floorLeachDOC = 0.0f;
        }

        moisture = ManureMoisture(water, volume, kOutdoorMinMoisture);

        const double evaporation = static_cast<double>(e0) * f.floorArea[1] * kWaterDensity;
        if (evaporation >= water) {
            f.houseEvaporation += static_cast<float>(water);
            water = 0.0;
        } else {
            f.houseEvaporation += static_cast<float>(evaporation);
            water -= evaporation;
        }
        layerWater[s] = std::max(water, 0.0);
        f.annualHouseEvaporation += f.houseEvaporation;
        // The manure holds its share first; what is left lies in the pores
        // of the top soil layer under the pen.
        const double soilPores =
            static_cast<double>(layerDepth[s]) * layerPorosity[1] * f.floorArea[1] * kWaterDensity;
        if (code == kFloorCode && soilPores > 0.0) {
            f.penSoilWfps = static_cast<float>(std::clamp((layerWater[s] - manureCapacity) / soilPores, 0.0, 1.0));
        }
    } else {
        // 6. Indoor house: the ventilation sets the compartment's climate.
        float ts;
        switch (f.ventilation) {
            case 0:  // natural: halfway between the outside and 20 degrees
                ts = airTemp - (airTemp - 20.0f) * 0.5f;
                if (gutter) ts += kGutterWarming;
                tMax = ts + kIndoorRange;
                tMin = ts - kIndoorRange;
                wind = 0.2f * windSpeed;
                break;
            case 1:  // fans
                ts = 0.5f * airTemp;
                tMax = ts + kIndoorRange;
                tMin = ts - kIndoorRange;
                break;
            default:  // the indoor climate file of the day
                ts = tMax = tMin = f.indoorTemperature;
                rh = f.indoorHumidity;
                wind = kClimateFileWind;
                break;
        }
        layerTemp[s] = ts;

        double evaporation =
            gutter ? 0.0
                   : static_cast<double>(FacilityPenmanPET(rh, ts, tMax, tMin, wind, kPenmanDayLength, radiation,
                                                           kPenmanAlbedo)) *
                         f.floorArea[1] * kWaterDensity;
        double water = layerWater[s];
        if (evaporation < water) {
            water -= evaporation;
        } else {
            // The last tenth stays bound in the manure.
            evaporation = 0.9 * water;
            water = 0.1 * water;
        }
        layerWater[s] = std::max(water, 0.0);

        moisture = ManureMoisture(layerWater[s], volume, kIndoorMinMoisture);
        f.houseEvaporation += static_cast<float>(evaporation);
        f.annualHouseEvaporation += static_cast<float>(evaporation);
    }
    layerWfps[s] = moisture;

    // 7 and 8. Fresh manure brings its animal's pH; the compartment is
    // partly anaerobic in proportion to its wetness.
    const int animal = f.animalType[1];
    layerPH[s] = animal >= 0 && animal < vesk::kAnimalTypes ? vesk::ManurePH[animal] : vesk::ManurePH[0];
    anaerobicState[8] = 0.0f;
    layerAnaerobicFractionHour[s] = moisture;
    working.anaerobic[s] = 0.4f;

    // 9. Redox: the gutter is always reduced; the floor only when saturated.
    const bool reduced = gutter || (code == kFloorCode && moisture == 1.0f);
    if (gutter) working.anaerobic[s] = layerDOC[s];
    if (reduced) {
        AnaerobicEventSoil(0, s, layerTemp, layerClay, floodCount, wetEventDays, cropRootC, n, layerEhHour, 0.0f,
                           cropCH4Transport, landUse, 0.0f, 0.0f, &daySoilCO2, 0.0f, wetEvent,
                           layerVeryLabileLitterC, layerLabileLitterC, layerResistantLitterC, layerTexture,
                           cnVeryLabileLitter, cnLabileLitter, cnResistantLitter, microbialIndex, layerCH4,
                           floodLayerIndex, waterTableDepth, 0.0f, layerDOC, layerNH4, &dayCH4Production,
                           &dayCH4Oxidation, &dayPlantCH4, layerWfps, 0.0f, &dayCH4Flux,
                           layerAnaerobicFractionHour, floodLeakFactor, layerDepth, 0.0f, 0.0f, layerCO2,
                           layerLabileHumadsC, layerResistantHumadsC, 0.0f, 0.0f, layerDayDOC,
                           layerMethanogenIndex, waterRegime, layerSOCContent, 0.0f, 0.0f, 0.0f,
                           layerMethanogenH2, 0.0f, layerCO2CH4, layerDocCH4, layerSO4, 0.0f);
    } else {
        layerEhHour[s] = (1.0f - moisture) * 500.0f;
    }
    layerEh[s] = layerEhHour[s];

    // 10. Decomposition; its respired carbon leaves the house the same day.
    {
        float no3 = 0.0f, nh4 = 0.0f, nh3 = 0.0f, no2 = 0.0f, urea = 0.0f, no = 0.0f, n2o = 0.0f, n2 = 0.0f;
        DecomposeLayers(s, n, 1.0f, 0, no3, nh4, nh3, no2, urea, no, n2o, n2);
    }
    if (gutter) {
        f.gutterCO2 += layerCO2[s];
    } else {
        f.floorCO2 += layerCO2[s];
    }
    layerCO2[s] = 0.0f;
    vesk::SumModelPools(*this, s);

    // 12 and 13. Mineralisation, nitrification and denitrification; the soil
    // under an outdoor pen takes these up in its own day.
    if (f.floorType[1] != kOutdoorPen) SoilCarbonNitrogenDay(s, n, 1.0f, 0.02f, 0.05f);
    vesk::SumModelPools(*this, s);

    // 14. The gutter starts the next day saturated and reduced.
    if (gutter) {
        wetEvent = 1;
        layerTemp[s] += kGutterWarming;
        layerWfps[s] = 1.0f;
        layerRootC[s] = 0.0f;
        layerEhHour[s] = -300.0f;
        layerAnaerobicFractionHour[s] = 0.99f;
    }
    vesk::SumModelPools(*this, s);
}
