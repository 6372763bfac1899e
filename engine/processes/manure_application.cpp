// Manure and organic amendments: the year's dated manure events, the farm's
// daily manure delivery from its facilities, and the slurry C that releases
// CO2 and DOC day by day.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine_utilities.h"
#include "layer_pair.h"
#include "model_class.h"

namespace {

using vesk::AddHalves;
using vesk::LayerPair;
using vesk::PairFrom;

constexpr int kInjection = 1;
constexpr float kInjectionDepth = 0.15f;  // m
constexpr int kStrawOnSurface = 0;        // straw method that leaves it on the surface
constexpr float kSmall = 1e-7f;
constexpr float kSlurryEmpty = 0.000001f;
constexpr float kSlurryCO2Share = 0.2f;
constexpr float kSlurryDOCShare = 0.000001f;
constexpr float kSlurryHeldShare = 0.1f;
constexpr int kMaxSlurryHalvings = 200;  // the organic N halves each time; floats run out well before

// Values of one line of the farm's manure file, slots 1..23 as in the file.
enum FarmValue {
    kFarmVeryLabileC = 1,
    kFarmLabileC,
    kFarmResistantC,
    kFarmLabileMicrobeC,
    kFarmResistantMicrobeC,
    kFarmHumadsHalf,  // read into the same place as the next value: no effect of its own
    kFarmHumadsC,
    kFarmHumusC,
    kFarmNH4,
    kFarmNO3,
    kFarmNO2,
    kFarmNO,
    kFarmN2O,
    kFarmN2,
    kFarmNH3,
    kFarmUrea,
    kFarmCO2,
    kFarmDOC,
    kFarmUnused,
    kFarmWater,  // kg
    kFarmOrganicP,
    kFarmLabileP,
    kFarmComplexP,
    kFarmValueCount = kFarmComplexP
};

// The layer an amendment of this method enters: injected manure lies at
// 15 cm, the rest at the surface.
int ApplicationLayer(const modelClass& m, int method) {
    if (method != kInjection || !(m.layerDepth[1] > 0.0f)) return 1;
    return std::max(static_cast<int>(kInjectionDepth / m.layerDepth[1]), 1);
}

// What one application put into the field.
struct Applied {
    float carbon = 0.0f;
    float nitrogen = 0.0f;
};

struct LitterSplit {
    float veryLabile = 0.0f;
    float labile = 0.0f;
    float resistant = 0.0f;
    float respired = 0.0f;  // C too poor in N for the top layer's mineral N to make up
    float surplusN = 0.0f;  // N the split put into (or, negative, took from) the top layer's mineral N

    float Carbon() const { return veryLabile + labile + resistant + respired; }
    float NitrogenAtPoolRatios(const modelClass& m) const {
        return veryLabile / m.cnVeryLabileLitter + labile / m.cnLabileLitter + resistant / m.cnResistantLitter;
    }
};

// The split by the model's litter ratios; with the model-ratio form the
// caller's ratio stays as it is.
float TopMineralN(const modelClass& m) { return m.layerNH4[1] + m.layerNO3[1]; }

LitterSplit SplitByModelRatios(modelClass& m, float cn, float carbon) {
    LitterSplit split;
    const float before = TopMineralN(m);
    m.PartitionToModelLitterPools(cn, carbon, split.veryLabile, split.labile, split.resistant, split.respired);
    split.surplusN = TopMineralN(m) - before;
    return split;
}

LitterSplit SplitWithRatios(modelClass& m, float cn, float carbon) {
    LitterSplit split;
    float ratio = cn;
    const float before = TopMineralN(m);
    m.PartitionToLitterPools(ratio, carbon, split.veryLabile, split.labile, split.resistant, split.respired,
                             m.cnVeryLabileLitter, m.cnLabileLitter, m.cnResistantLitter, m.layerNH4);
    split.surplusN = TopMineralN(m) - before;
    return split;
}

void PlaceLitter(modelClass& m, const LitterSplit& split, LayerPair pair) {
    AddHalves(m.layerVeryLabileLitterC, pair, split.veryLabile);
    AddHalves(m.layerLabileLitterC, pair, split.labile);
    AddHalves(m.layerResistantLitterC, pair, split.resistant);
    AddHalves(m.layerCO2, pair, split.respired);
}

// Farmyard manure (type 1) and the N-rich wastes (types 8 to 10): a mineral
// part that partly volatilizes, a humads part and litter.
Applied ApplyManureWithHumads(modelClass& m, float carbon, float cn, bool injected, bool richInN, LayerPair pair) {
    const float n = carbon / cn;
    const float mineral = (richInN ? 0.9f : 0.1f) * n;
    const float k = injected ? 0.01f : (richInN ? 0.5f : 0.05f);
    const float loss = mineral * std::min(1.0f, std::max(0.0f, m.dayTMean * k / 40.0f));
    m.dayNH3FluxOther += loss;
    const float kept = mineral - loss;
    const float nh4Share = richInN ? 0.9f : 0.8f;
    m.layerNH4[1] += nh4Share * kept;
    m.layerNO3[1] += (1.0f - nh4Share) * kept;

    const float organic = n - mineral;
    const float h = m.cnHumads;
    float humadsN = h > 0.0f ? 0.5f * h * std::floor(organic / h) : 0.0f;
    float humadsC = humadsN * h;
    if (humadsC > carbon) {
        // A very N-rich input cannot make more humads C than it brings.
        humadsC = carbon;
        humadsN = carbon / h;
    }
    m.manureHumadsC = humadsC;
    const float litterC = carbon - humadsC;
    const LitterSplit split = SplitByModelRatios(m, litterC / (organic - humadsN + kSmall), litterC);
    PlaceLitter(m, split, pair);
    AddHalves(richInN ? m.layerLabileHumadsC : m.layerResistantHumadsC, pair, humadsC);

    Applied applied;
    applied.carbon = split.Carbon() + humadsC;
    applied.nitrogen = mineral + split.NitrogenAtPoolRatios(m) + split.surplusN + (h > 0.0f ? humadsC / h : 0.0f);
    return applied;
}

// How slurry of C and N divides: a mineral part, C held apart for release as
// CO2 and DOC, resistant litter and labile humads sharing the organic N.
struct SlurrySplit {
    float mineral = 0.0f;
    float held = 0.0f;
    float resistantC = 0.0f;
    float humadsC = 0.0f;
    float organicN = 0.0f;
};

SlurrySplit SplitSlurry(const modelClass& m, float carbon, float n) {
    const float h = m.cnHumads;
    const float cr = m.cnResistantLitter;
    SlurrySplit s;
    s.mineral = 0.4f * n;
    // The organic N may not make the organic part richer than humads: halve
    // what is left of it until it fits.
    for (int i = 0; i < kMaxSlurryHalvings && n - s.mineral > 0.0f && carbon / (n - s.mineral) < h; ++i) {
        s.mineral += 0.5f * (n - s.mineral);
    }
    s.held = kSlurryHeldShare * carbon;
    const float organicC = carbon - s.held;
    s.organicN = n - s.mineral;
    const float denominator = 1.0f - h / cr;
    s.resistantC = denominator > 0.0f ? (organicC - s.organicN * h) / denominator : 0.0f;
    // Neither pool may go below zero: an organic part too rich in N for the
    // two pools is all humads and its surplus N is mineral; one too poor is
    // resistant litter only.
    s.resistantC = std::clamp(s.resistantC, 0.0f, organicC);
    s.humadsC = organicC - s.resistantC;
    if (h > 0.0f && s.resistantC <= 0.0f) s.mineral += std::max(s.organicN - s.humadsC / h, 0.0f);
    return s;
}

// Slurry (type 4), applied as an event.
Applied ApplySlurry(modelClass& m, float carbon, float n, bool injected, LayerPair pair) {
    const float h = m.cnHumads;
    const float cr = m.cnResistantLitter;
    const SlurrySplit s = SplitSlurry(m, carbon, n);
    const float mineral = s.mineral;
    const float held = s.held;
    const float organicN = s.organicN;
    float resistantC = s.resistantC;
    float humadsC = s.humadsC;

    const float k = injected ? 0.05f : 0.1f;
    const float loss = std::clamp(mineral * m.dayTMean * k / 40.0f, 0.0f, mineral);
    m.dayNH3FluxOther += loss;
    m.layerNH4[1] += mineral - loss;

    // An organic part poorer in N than the resistant pool takes what that
    // pool's ratio asks beyond its own N from the mineral N of the layers it
    // enters (its own ammonium among it, at the surface); C that N cannot
    // support is respired there.
    float immobilized = 0.0f;
    float respired = 0.0f;
    if (humadsC <= 0.0f && cr > 0.0f && resistantC > 0.0f) {
        const float need = std::max(resistantC / cr - std::max(organicN, 0.0f), 0.0f);
        immobilized = m.TakeMineralN(m.layerNH4 + pair.upper - 1, need);
        if (pair.lower != pair.upper) immobilized += m.TakeMineralN(m.layerNH4 + pair.lower - 1, need - immobilized);
        const float supported = std::min((std::max(organicN, 0.0f) + immobilized) * cr, resistantC);
        respired = resistantC - supported;
        resistantC = supported;
        humadsC = 0.0f;
    }

    m.manureSlurryC += held;
    AddHalves(m.layerResistantLitterC, pair, resistantC);
    AddHalves(m.layerLabileHumadsC, pair, humadsC);
    AddHalves(m.layerCO2, pair, respired);

    Applied applied;
    applied.carbon = resistantC + humadsC + held + respired;
    // The slurry's own N: what the pools hold less what they took from the soil.
    applied.nitrogen = mineral + resistantC / cr + (h > 0.0f ? humadsC / h : 0.0f) - immobilized;
    return applied;
}

// Takes up to `amount` from a pool that has just received `delivered` of it:
// never more than the delivery, never below an empty pool.
float TakeFromDelivery(float& pool, float delivered, float amount) {
    const float taken = std::clamp(std::min(amount, delivered), 0.0f, std::max(pool, 0.0f));
    pool -= taken;
    return taken;
}

// The farm's delivery is slurry too: its mineral share volatilizes by the
// slurry's factor and a tenth of its C is held apart, releasing CO2 day by
// day. The delivery already lies in layer l, every value in its own pool, so
// both come out of what it put there and its C and N are counted once:
// - the mineral share is drawn from the ammoniacal N it brought (NH4,
//   dissolved NH3, urea): no more than that can volatilize, so a delivery
//   whose N the farm has already turned organic or lost on the way offers
//   only what it still holds; the loss, that share times the factor, comes
//   out of those pools in proportion;
// - the held C is taken from the C it brought that respires soonest: its DOC,
//   then its very labile, labile and resistant litter; the N that litter C
//   held at its pool's ratio stays in the layer as ammonium.
// The split's litter and humads shares stay as the delivery brought them:
// its own pools already say where its organic C and N lie.
void TreatFarmDeliveryAsSlurry(modelClass& m, const float (&v)[kFarmValueCount + 1], int l, float carbon,
                               float nitrogen, bool injected) {
    const SlurrySplit split = SplitSlurry(m, carbon, nitrogen);

    const float factor = std::clamp(m.dayTMean * 0.25f / 40.0f + (injected ? 0.0f : 0.3f), 0.0f, 1.0f);
    const float nh4 = std::max(v[kFarmNH4], 0.0f);
    const float nh3 = std::max(v[kFarmNH3], 0.0f);
    const float urea = std::max(v[kFarmUrea], 0.0f);
    const float ammoniacal = nh4 + nh3 + urea;
    const float mineral = std::clamp(split.mineral, 0.0f, ammoniacal);
    const float wanted = mineral * factor;
    if (wanted > 0.0f) {
        const float share = wanted / ammoniacal;
        float lost = TakeFromDelivery(m.layerNH4[l], nh4, share * nh4);
        lost += TakeFromDelivery(m.layerNH3Pool[l], nh3, share * nh3);
        lost += TakeFromDelivery(m.layerUrea[l], urea, share * urea);
        m.dayNH3FluxOther += lost;
    }

    float held = std::max(split.held, 0.0f);
    const float doc = TakeFromDelivery(m.layerDOC[l], v[kFarmDOC], held);
    m.dayDOCProduced -= doc;
    held -= doc;
    const float veryLabile = TakeFromDelivery(m.layerVeryLabileLitterC[l], v[kFarmVeryLabileC], held);
    held -= veryLabile;
    const float labile = TakeFromDelivery(m.layerLabileLitterC[l], v[kFarmLabileC], held);
    held -= labile;
    const float resistant = TakeFromDelivery(m.layerResistantLitterC[l], v[kFarmResistantC], held);
    m.layerNH4[l] += veryLabile / m.cnVeryLabileLitter + labile / m.cnLabileLitter + resistant / m.cnResistantLitter;
    m.manureSlurryC += doc + veryLabile + labile + resistant;
}

// Bean cake (type 6): most of it dissolves into DOC and ammonium of the top
// two layers, the rest is litter.
Applied ApplyBeanCake(modelClass& m, float carbon, float cn, LayerPair pair) {
    const float dissolvedC = 0.8f * carbon;
    const float dissolvedN = dissolvedC / cn;
    const LayerPair top = PairFrom(1, m.layerCount);
    AddHalves(m.layerNH4, top, dissolvedN);
    AddHalves(m.layerDOC, top, dissolvedC);
    m.dayDOCProduced += dissolvedC;
    const LitterSplit split = SplitWithRatios(m, cn, carbon - dissolvedC);
    PlaceLitter(m, split, pair);

    Applied applied;
    applied.carbon = dissolvedC + split.Carbon();
    applied.nitrogen = dissolvedN + split.NitrogenAtPoolRatios(m) + split.surplusN;
    return applied;
}

// Human waste (type 7): mostly mineral N, volatilizing by the top layer's
// pH; the organic part is litter.
Applied ApplyHumanWaste(modelClass& m, float carbon, float cn, LayerPair pair) {
    const float n = carbon / (cn + 0.000001f);
    const float mineral = 0.6f * n;
    const float organic = 0.4f * n;
    const float lossShare = std::max(0.0f, std::min(1.0f, 2.0f * (0.2671f * m.layerPH[1] - 1.4762f)));
    const float loss = mineral * lossShare;
    m.dayNH3FluxOther += loss;
    m.layerNH4[1] += mineral - loss;
    m.lastManureCN = carbon / (organic + kSmall);
    const LitterSplit split = SplitByModelRatios(m, m.lastManureCN, carbon);
    PlaceLitter(m, split, pair);
    // Organic N the litter cannot hold becomes ammonium, once: the split has
    // already put in what it gave up itself.
    const float litterN = split.NitrogenAtPoolRatios(m);
    const float leftOver = std::max(organic - litterN - split.surplusN, 0.0f);
    m.layerNH4[1] += leftOver;

    Applied applied;
    applied.carbon = split.Carbon();
    applied.nitrogen = mineral + litterN + split.surplusN + leftOver;
    return applied;
}

Applied ApplyManureEvent(modelClass& m, int type, float carbon, float cn, int method) {
    const bool injected = method == kInjection;
    const LayerPair pair = PairFrom(ApplicationLayer(m, method), m.layerCount);
    switch (type) {
        case 1: return ApplyManureWithHumads(m, carbon, cn, injected, false, pair);
        case 8:
        case 9:
        case 10: return ApplyManureWithHumads(m, carbon, cn, injected, true, pair);
        case 2:
        case 3:
        case 5: {
            const LitterSplit split = SplitWithRatios(m, cn, carbon);
            if (type == 3 && method == kStrawOnSurface) {
                // Straw left on the surface is residue, outside the soil: it
                // counts as litter as it is worked in or decays into the top
                // layer, as a crop's stubble does. Only what it does to the
                // soil now counts as manure: the C respired in the top layer
                // and the N it gave to (or took from) that layer's mineral N.
                m.stubbleC[0] += split.veryLabile;
                m.stubbleC[1] += split.labile;
                m.stubbleC[2] += split.resistant;
                m.layerCO2[1] += split.respired;
                return {split.respired, split.surplusN};
            }
            PlaceLitter(m, split, pair);
            return {split.Carbon(), split.NitrogenAtPoolRatios(m) + split.surplusN};
        }
        case 4: return ApplySlurry(m, carbon, carbon / cn, injected, pair);
        case 6: return ApplyBeanCake(m, carbon, cn, pair);
        case 7: return ApplyHumanWaste(m, carbon, cn, pair);
        default: return {};
    }
}

// Reads the day's line of the farm's manure file into values[1..23]. No
// line left reads as no manure; a line that is there must be whole.
void ReadFarmManureLine(const modelClass& m, std::FILE* file, float (&values)[kFarmValueCount + 1]) {
    std::fill(std::begin(values), std::end(values), 0.0f);
    if (file == nullptr) return;
    // As fscanf(file, "%d %f ... %f") would read them, value by value: the
    // count of what was read, or EOF at the end of the file before the day.
    int day = 0;
    int read = std::fscanf(file, "%d", &day);
    if (read != EOF) {
        for (int k = 1; read == k && k <= kFarmValueCount; ++k) {
            if (vesk::ReadPlainNumber(file, values[k]) || std::fscanf(file, "%f", &values[k]) == 1) ++read;
        }
    }
    char path[vesk::kPathLength] = "";
    const auto named = [&m, &path] {
        vesk::FormatPath(path, sizeof path, "%s\\INTER\\FarmManureToField_%d", vesk::kResultRoot, m.year);
        return path;
    };
    auto refuse = [&m, &named](const std::string& what) {
        vesk::InputDataError(named(), "the line of day " + std::to_string(m.julianDay) + " (line " +
                                          std::to_string(m.julianDay) + ")" + what);
    };
    // A read that failed is neither the end of the deliveries nor a short
    // line, and may have cut a value short.
    if (std::ferror(file) != 0) vesk::RequireReadable(file, named());
    if (read == EOF) {
        std::fill(std::begin(values), std::end(values), 0.0f);
        return;
    }
    if (read != kFarmValueCount + 1) {
        refuse(" needs a day number and 23 values, but only " + std::to_string(read < 0 ? 0 : read) +
               " could be read");
    }
    // "nan", "inf" or a value beyond a float would enter the soil's pools
    // and spread to every result of the field.
    for (int k = 1; k <= kFarmValueCount; ++k) {
        if (!std::isfinite(values[k])) refuse(": value " + std::to_string(k) + " is not a finite number");
    }
}

}  // namespace

void modelClass::ApplyManure(int /*facilityValue*/, int /*regionFlag*/, int farmFieldCount, const float* fieldAreas,
                             const float* manureShares, int field, std::FILE* farmManureFile) {
    // 1. The year's dated events. The flag stays on after an event day: the
    // day loop counts the days since and ends the manure effect after 60.
    int method = 0;  // the current method: the last event's in the list
    const int events = std::clamp(manureCount, 0, vesk::kMaxManureEvents);
    for (int e = 1; e <= events; ++e) {
        method = manureMethod[e];
        const float carbon = manureAmount[e];
        if (manureDay[e] != julianDay || !(carbon > 0.0f)) continue;
        manureEffectOn = 1;
        daysSinceManure = 1;
        const float cn = manureCN[e];
        lastManureCN = cn;
        // Without a C/N ratio the event's N is unknown: the day is marked, nothing is applied.
        if (!(cn > 0.0f)) continue;
        const Applied applied = ApplyManureEvent(*this, manureType[e], carbon, cn, method);
        dayManureC += applied.carbon;
        yrManureC += applied.carbon;
        dayManureN += applied.nitrogen;
        yrManureN += applied.nitrogen;
    }

    // 2. The farm's delivery: this field's share of it, per hectare. A field
    // without area or without a share reads its line and receives nothing.
    float v[kFarmValueCount + 1];
    ReadFarmManureLine(*this, farmManureFile, v);
    float divisor = 0.0f;
    if (fieldAreas != nullptr && manureShares != nullptr && field >= 1 && field <= farmFieldCount &&
        fieldAreas[field] > 0.0f && manureShares[field] > 0.0f) {
        divisor = fieldAreas[field] / manureShares[field];
    }
    if (divisor > 0.0f && std::isfinite(divisor)) {
        for (int i = 1; i <= kFarmValueCount; ++i) v[i] /= divisor;
        const int l = std::clamp(ApplicationLayer(*this, method), 1, std::max(layerCount, 1));
        layerVeryLabileLitterC[l] += v[kFarmVeryLabileC];
        layerLabileLitterC[l] += v[kFarmLabileC];
        layerResistantLitterC[l] += v[kFarmResistantC];
        layerLabileMicrobeC[l] += v[kFarmLabileMicrobeC];
        layerResistantMicrobeC[l] += v[kFarmResistantMicrobeC];
        layerLabileHumadsC[l] += v[kFarmHumadsC];
        layerResistantHumadsC[l] += v[kFarmHumadsC];
        layerHumusC[l] += v[kFarmHumusC];
        layerNH4[l] += v[kFarmNH4];
        layerNO3[l] += v[kFarmNO3];
        layerNO2[l] += v[kFarmNO2];
        layerNO[l] += v[kFarmNO];
        layerN2O[l] += v[kFarmN2O];
        layerN2[l] += v[kFarmN2];
        layerNH3Pool[l] += v[kFarmNH3];
        layerUrea[l] += v[kFarmUrea];
        layerCO2[l] += v[kFarmCO2];
        layerDOC[l] += v[kFarmDOC];
        dayDOCProduced += v[kFarmDOC];
        const float water = v[kFarmWater] / 1000.0f / 10000.0f;  // kg on a hectare to m
        layerWaterContent[l] += water;
        yrManureWater += water;
        layerOrganicP[l] += v[kFarmOrganicP];
        layerLabileP[l] += v[kFarmLabileP];
        layerComplexP[l] += v[kFarmComplexP];
        if (v[kFarmHumusC] > 0.0f) layerPH[1] = 10.5f;

        // Counted once, as it entered: the humads value went into both pools.
        const float farmC = v[kFarmVeryLabileC] + v[kFarmLabileC] + v[kFarmResistantC] + v[kFarmLabileMicrobeC] +
                            v[kFarmResistantMicrobeC] + 2.0f * v[kFarmHumadsC] + v[kFarmHumusC] + v[kFarmCO2] +
                            v[kFarmDOC];
        const float farmN = v[kFarmVeryLabileC] / cnVeryLabileLitter + v[kFarmLabileC] / cnLabileLitter +
                            v[kFarmResistantC] / cnResistantLitter +
                            (v[kFarmLabileMicrobeC] + v[kFarmResistantMicrobeC]) / cnMicrobe +
                            2.0f * v[kFarmHumadsC] / cnHumads + v[kFarmHumusC] / cnHumus + v[kFarmNH4] +
                            v[kFarmNO3] + v[kFarmNO2] + v[kFarmNO] + v[kFarmN2O] + v[kFarmN2] + v[kFarmNH3] +
                            v[kFarmUrea];
        dayManureC += farmC;
        yrManureC += farmC;
        dayManureN += farmN;
        yrManureN += farmN;
        dayManureP += v[kFarmOrganicP] + v[kFarmLabileP] + v[kFarmComplexP];

        // 3. The delivery as slurry.
        if (farmC > 0.0f) TreatFarmDeliveryAsSlurry(*this, v, l, farmC, farmN, method == kInjection);
    }

    // 4. Nitrogen gases from the ammonium of manured top layers.
    const LayerPair top = PairFrom(1, layerCount);
    const float topNH4 = top.upper == top.lower ? layerNH4[1] : layerNH4[1] + layerNH4[2];
    if (topNH4 > 0.0f && layerTemp[1] > 0.0f && manureSlurryC > 0.0f) {
        const float rate = std::min(1.0f, 0.01f * std::min(1.0f, 0.1654f * std::exp(0.0742f * layerTemp[1])));
        const float converted = std::clamp(rate * topNH4 * microbialIndex, 0.0f, topNH4);
        for (int l = top.upper; l <= top.lower; ++l) layerNH4[l] -= converted * layerNH4[l] / topNH4;
        layerNO[1] += 0.4f * converted;
        layerN2O[1] += 0.6f * converted;
    }

    // 5. The slurry pool releases CO2 into the top layer's CO2 pool, which the
    // day's soil CO2 and its 0-10 cm slice collect from the layers, and a
    // little DOC.
    if (manureSlurryC > kSlurryEmpty) {
        const float co2 = kSlurryCO2Share * manureSlurryC;
        const float doc = kSlurryDOCShare * manureSlurryC;
        layerCO2[1] += co2;
        AddHalves(layerDOC, top, doc);
        dayDOCProduced += doc;
        manureSlurryC -= co2 + doc;
    }
    // The pool is not carried into the next year: what is left respires on
    // the last day rather than vanish from the field's carbon.
    if (julianDay == vesk::kDaysPerYear && manureSlurryC > 0.0f) {
        layerCO2[1] += manureSlurryC;
        manureSlurryC = 0.0f;
    }
}
