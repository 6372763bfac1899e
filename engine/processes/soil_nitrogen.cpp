// Hourly turnover of mineral nitrogen: each hour every slot's O2 and Eh give
// its anaerobic volume; denitrifiers reduce NO3 through NO2, NO and N2O to N2
// in the anaerobic part, nitrifiers oxidise NH4 in the aerobic part, and the
// gases escape to the air. After the day, frost kills microbes and thaw
// releases their nitrogen. The same day runs for the soil profile (slots
// 1..layerCount) and for one manure compartment (a slot behind the profile).

#include <algorithm>
#include <cmath>

#include "../manure/facility_state.h"
#include "denitrification.h"
#include "model_class.h"
#include "pow_f.h"
#include "profile_nitrogen_hours.h"

namespace {

using vesk::kLayerSlots;

constexpr float kAirO2 = 0.0003125f;       // mol per litre, a soil open to the air
constexpr float kO2Scale = 0.299251f * 10000.0f;
constexpr float kAssimilatedShare = 0.29f;  // N assimilated per unit of denitrifier growth
constexpr float kGasScale = 1.804f;
constexpr int kEbullitionSlots = 10;

// Facility indices of the compartments behind the profile.
constexpr int kHouse = 1;
constexpr int kCompost = 4;
constexpr int kLagoon = 5;
constexpr int kDigester = 6;
constexpr int kGutter = 8;

// Moves `amount` from one pool to another; an amount larger than the pool
// takes the whole pool, so no pool goes below zero.
float Move(float& from, float& to, float amount) {
    const float moved = std::clamp(amount, 0.0f, std::max(from, 0.0f));
    from -= moved;
    to += moved;
    return moved;
}

// Takes `share` of a pool out and returns it; the pool stays at least 0.
float Escape(float& pool, float share) {
    const float escaped = share * std::max(pool, 0.0f);
    pool = std::max(pool - escaped, 0.0f);
    return escaped;
}

// pH response of the reduction steps: a logistic rise centred on `mid`.
float LogisticPH(float pH, float mid, float width) {
    return std::max(2.0f * (1.0f - 1.0f / (1.0f + std::exp((pH - mid) / width))), 0.0f);
}

// A layer's pH stays the same for days, and most profiles have one pH: each
// pH factor keeps its last pH and value (compared bit for bit) per curve.
thread_local vesk::SlotMemo<4> gPHFactors;
enum PHCurve { kNO3Curve, kNO2Curve, kN2OCurve, kAlkalineN2OCurve };

// The nitrifiers' clay term and the depth term of each layer, the same every
// day of a layer's clay and index.
thread_local vesk::SlotMemo<kLayerSlots> gClayTerm;
thread_local vesk::SlotMemo<kLayerSlots, float, 0> gDepthTerm;

// Terms of one slot that do not change within the day's 24 hours.
struct SlotDay {
    vesk::DenitrificationFactors chain;
    float microbeFactors;       // pc x texture x water input x manure x thaw x microbial index x SOC
    float nitrifierSubstrate;   // g_n
    float nitrifiers;           // nitrifier biomass at the start of each hour
    float landUseSubstrate;     // g_d outside the water front (its land-use value)
    float moveShare;            // share moving down with the water front
    float tn, mn, tw;           // nitrification temperature, moisture and warm terms
    float mnPlusOne, mnShare;   // mn + 1 and mn / (mn + 1)
    float pore;                 // pore volume, for the water-filled share of each hour
    float nitrifyScale;         // (1 - clay^0.5) x r0 x pH x depth term
    float warmNO, warmN2, baseNO, litterTexture, texture;  // gas escape terms
    float n2oEscape;            // the N2O escape share before the hour's air-filled share
    float ebullition;
};

}  // namespace

namespace vesk {

DenitrificationFactors DenitrificationFactorsOf(const DenitrificationDay& day) {
    const float t = day.temperature;
    const float pH = day.pH;
    DenitrificationFactors f;
    f.tempFactor = std::clamp(t > 0.0f ? t / 30.0f + 0.001f : 0.001f, 0.0f, 1.0f);
    f.ph1 = gPHFactors(kNO3Curve, {pH}, [pH] { return LogisticPH(pH, 4.25f, 0.5f); });
    f.ph2 = gPHFactors(kNO2Curve, {pH}, [pH] { return LogisticPH(pH, 5.25f, 1.0f); });
    // N2O reduction: above neutral it rises steeply, but manure keeps it on the curve.
    f.ph3 = std::clamp(pH <= 7.0f || day.manureEffect
                           ? gPHFactors(kN2OCurve, {pH}, [pH] { return LogisticPH(pH, 6.25f, 1.5f); })
                           : gPHFactors(kAlkalineN2OCurve, {pH}, [pH] { return 5e-8f * std::exp(2.5538f * pH); }),
                       0.0f, 100.0f);

    f.k1 = 0.01f;
    if (day.wetEvent) f.k1 = 2.0f;
    if (day.compartment) f.k1 = 20.0f;
    if (day.wetEvent && day.waterRegime == 1) f.k1 = 0.005f;
    f.k3 = day.wetEvent ? 5.0f : 0.05f;
    f.k5 = day.texture == 12 ? 0.2f : 1.2f * day.clay;
    if (day.rainHours > 5.0f) f.k5 *= 0.01f / day.rainHours;
    if (day.compartment && day.house) f.k5 = 1.0f;
    if (day.lateralInfluxIndex > 1.0f && day.rain > 0.0f) f.k5 *= 0.5f;
    if (day.wetEvent) f.k5 = 1.0f;
    return f;
}

float DenitrifyHour(AnaerobicPart& an, float& aerobicNO3, float& assimilated, float biomass,
                    const DenitrificationFactors& d, const ChainConstants& c) {
    const float uC = an.doc / (c.halfSatC + an.doc + 1e-7f);
    const float uNO3 = uC * 0.67f * an.no3 / (c.halfSatN + an.no3 + 1e-7f);
    const float uNO2 = uC * 0.67f * an.no2 / (c.halfSatN + an.no2 + 1e-7f);
    const float uNO = uC * 0.34f * an.no / (c.halfSatN + an.no + 1e-7f);
    const float uN2O = uC * 0.34f * an.n2o / (c.halfSatN + an.n2o + 1e-7f);
    const float uSum = uNO3 + uNO2 + uNO + uN2O;
    const float growth = uSum * biomass;
    const float nox = an.no3 + an.no2 + an.no + an.n2o;
    // Too little DOC feeds no reduction; too little oxide feeds no assimilation.
    const bool reduce = std::fabs(an.doc) >= 1e-5f;
    const bool assimilate = std::fabs(nox) >= 1e-5f;
    const float rate = biomass * d.tempFactor;
    const float assimilation = kAssimilatedShare * growth;

    if (nox > 0.0f) {
        if (reduce) Move(an.no3, an.no2, (an.no3 * 0.09f / nox + uNO3 / 0.401f) * d.k1 * d.ph1 * rate);
        if (assimilate) Move(an.no3, assimilated, an.no3 / nox * assimilation);
        if (reduce) Move(an.no2, an.n2o, 2.0f * (an.no2 * 0.0349f / nox + uNO2 / 0.428f) * 0.01f * d.ph2 * rate);
        if (assimilate) Move(an.no2, assimilated, an.no2 / nox * assimilation);
        if (reduce) Move(an.no2, an.no, 2.0f * (an.no2 * 0.0349f / nox + uNO2 / 0.428f) * d.k3 * d.ph1 * rate);
        if (assimilate) Move(an.no2, assimilated, an.no2 / nox * assimilation / 100.0f);
        if (reduce) Move(an.no, an.n2o, 2.0f * (an.no * 0.0792f / nox + uNO / 0.151f) * 0.01f * d.ph2 * rate);
        if (assimilate) Move(an.no, assimilated, an.no / nox * 2.0f * assimilation);
        if (c.lagoon) {
            // The lagoon reduces every nitrate and N2O of the hour to N2.
            an.n2 += an.n2o + an.no3 + aerobicNO3;
            an.n2o = 0.0f;
            an.no3 = 0.0f;
            aerobicNO3 = 0.0f;
        } else if (reduce) {
            Move(an.n2o, an.n2, (an.n2o * 0.0792f / nox + uN2O / 0.151f) * d.k5 * d.ph3 * rate);
        }
        if (assimilate) Move(an.n2o, assimilated, an.n2o / nox * assimilation);
    }

    if (!reduce) return 0.0f;
    const float respired = std::clamp((uSum / 0.503f + 0.0076f) * 0.1f * biomass, 0.0f, std::max(an.doc, 0.0f));
    an.doc -= respired;
    return respired;
}

// In double: the 1e-50 that keeps the log finite at zero O2 is below float
// range.
float EhOfOxygen(double o2) { return static_cast<float>((0.816 - 0.01475 * std::log10(1.0 / (o2 + 1e-50))) * 1000.0); }

}  // namespace vesk

namespace {

using vesk::EhOfOxygen;

void AddCompartmentGases(int unit, float no, float n2o, float n2) {
    auto& f = vesk::facilityState;
    switch (unit) {
        case kHouse:
            f.floorNO += no;
            f.floorN2O += n2o;
            f.floorN2 += n2;
            break;
        case kCompost:
            f.compostNO += no;
            f.compostN2O += n2o;
            f.compostN2 += n2;
            break;
        case kLagoon:
            f.lagoonNO += no;
            f.lagoonN2O += n2o;
            f.lagoonN2 += n2;
            break;
        case kDigester:
            f.digesterNO += no;
            f.digesterN2O += n2o;
            f.digesterN2 += n2;
            break;
        case kGutter:
            f.gutterNO += no;
            f.gutterN2O += n2o;
            f.gutterN2 += n2;
            break;
        default:
            break;  // compartments 2, 3 and 7 keep no gas totals
    }
}

// The Eh of a slot open to the air, which every dry hour gives every slot:
// taken once instead of a log per slot and hour. The O2 goes through a
// volatile so that the log is the run-time library's, as for any other O2,
// and not one the compiler folded.
float AirEh() {
    static const float eh = [] {
        volatile float o2 = kAirO2;
        return EhOfOxygen(o2);
    }();
    return eh;
}

}  // namespace

namespace {

vesk::ProfileNitrogenKernel KernelOf(vesk::ProfileNitrogenPath path) {
    using vesk::NitrogenIsa;
    using vesk::ProfileNitrogenPath;
    NitrogenIsa isa = vesk::BestNitrogenIsa();
    if (path == ProfileNitrogenPath::kPortable) isa = NitrogenIsa::kPortable;
    if (path == ProfileNitrogenPath::kAvx2 && vesk::ProcessorRuns(NitrogenIsa::kAvx2)) isa = NitrogenIsa::kAvx2;
    if (path == ProfileNitrogenPath::kAvx512 && vesk::ProcessorRuns(NitrogenIsa::kAvx512)) isa = NitrogenIsa::kAvx512;
    return vesk::ProfileNitrogenKernelFor(isa);
}

using Lanes = float[vesk::kProfileLanes];
using LayerTable = float[kLayerSlots];

// Each layer's state the hours read and leave, in the model and in the
// kernel's tables.
struct LayerState {
    LayerTable modelClass::*model;
    Lanes vesk::ProfileNitrogenHours::*lanes;
};
constexpr LayerState kLayerState[] = {
    {&modelClass::layerNH4, &vesk::ProfileNitrogenHours::nh4},
    {&modelClass::layerNO3, &vesk::ProfileNitrogenHours::no3},
    {&modelClass::layerNO2, &vesk::ProfileNitrogenHours::no2},
    {&modelClass::layerNO, &vesk::ProfileNitrogenHours::no},
    {&modelClass::layerN2O, &vesk::ProfileNitrogenHours::n2o},
    {&modelClass::layerN2, &vesk::ProfileNitrogenHours::n2},
    {&modelClass::layerDOC, &vesk::ProfileNitrogenHours::doc},
    {&modelClass::layerAnNH4, &vesk::ProfileNitrogenHours::anNH4},
    {&modelClass::layerAnNO3, &vesk::ProfileNitrogenHours::anNO3},
    {&modelClass::layerAnNO2, &vesk::ProfileNitrogenHours::anNO2},
    {&modelClass::layerAnNO, &vesk::ProfileNitrogenHours::anNO},
    {&modelClass::layerAnN2O, &vesk::ProfileNitrogenHours::anN2O},
    {&modelClass::layerAnN2, &vesk::ProfileNitrogenHours::anN2},
    {&modelClass::layerAnDOC, &vesk::ProfileNitrogenHours::anDOC},
    {&modelClass::layerAeNH4, &vesk::ProfileNitrogenHours::aeNH4},
    {&modelClass::layerAeNO3, &vesk::ProfileNitrogenHours::aeNO3},
    {&modelClass::layerAeNO2, &vesk::ProfileNitrogenHours::aeNO2},
    {&modelClass::layerAeNO, &vesk::ProfileNitrogenHours::aeNO},
    {&modelClass::layerAeN2O, &vesk::ProfileNitrogenHours::aeN2O},
    {&modelClass::layerAeDOC, &vesk::ProfileNitrogenHours::aeDOC},
    {&modelClass::layerO2Hour, &vesk::ProfileNitrogenHours::o2Hour},
    {&modelClass::layerEhHour, &vesk::ProfileNitrogenHours::ehHour},
    {&modelClass::layerO2, &vesk::ProfileNitrogenHours::o2},
    {&modelClass::layerEh, &vesk::ProfileNitrogenHours::eh},
    {&modelClass::layerAnaerobicFraction, &vesk::ProfileNitrogenHours::anaerobicFraction},
    {&modelClass::layerCO2, &vesk::ProfileNitrogenHours::co2},
    {&modelClass::layerNitrification, &vesk::ProfileNitrogenHours::layerNitrification},
    {&modelClass::layerDenitrificationGas, &vesk::ProfileNitrogenHours::denitrificationGas},
    {&modelClass::layerDenitrifierN, &vesk::ProfileNitrogenHours::denitrifierN},
};

// The day's sums the hours add to.
struct DaySum {
    float modelClass::*model;
    float vesk::ProfileNitrogenHours::*kernel;
};
constexpr DaySum kDaySums[] = {
    {&modelClass::dayNDeposition, &vesk::ProfileNitrogenHours::nDeposition},
    {&modelClass::dayDOCLeach, &vesk::ProfileNitrogenHours::docLeach},
    {&modelClass::dayDOCLeachOut, &vesk::ProfileNitrogenHours::docLeachOut},
    {&modelClass::dayNO3Leach, &vesk::ProfileNitrogenHours::no3Leach},
    {&modelClass::dayDOCConsumed, &vesk::ProfileNitrogenHours::docConsumed},
    {&modelClass::dayNitrification, &vesk::ProfileNitrogenHours::nitrification},
    {&modelClass::dayNitrificationNO, &vesk::ProfileNitrogenHours::nitrificationNO},
    {&modelClass::dayNitrificationN2O, &vesk::ProfileNitrogenHours::nitrificationN2O},
    {&modelClass::dayNOFlux, &vesk::ProfileNitrogenHours::noFlux},
    {&modelClass::dayN2OFlux, &vesk::ProfileNitrogenHours::n2oFlux},
    {&modelClass::dayN2Flux, &vesk::ProfileNitrogenHours::n2Flux},
};

// The 24 hours of the profile's layers 1..n through the layer-parallel
// kernel: the day's terms and the layers' state into its tables (lanes past
// the profile up to a whole vector hold zeros), the kernel, and its results
// back into the model.
void RunProfileHours(modelClass& m, const SlotDay* days, int n, vesk::ProfileNitrogenHours& p,
                     vesk::ProfileNitrogenKernel kernel) {
    const int lanes = (n + 15) / 16 * 16;
    const auto in = [&](float* lane, auto value) {
        for (int l = 1; l <= n; ++l) lane[l - 1] = value(l);
        for (int i = n; i < lanes; ++i) lane[i] = 0.0f;
    };
    const auto day = [&](float* lane, float SlotDay::*term) { in(lane, [&](int l) { return days[l].*term; }); };
    const auto chain = [&](float* lane, float vesk::DenitrificationFactors::*factor) {
        in(lane, [&](int l) { return days[l].chain.*factor; });
    };

    chain(p.tempFactor, &vesk::DenitrificationFactors::tempFactor);
    chain(p.ph1, &vesk::DenitrificationFactors::ph1);
    chain(p.ph2, &vesk::DenitrificationFactors::ph2);
    chain(p.ph3, &vesk::DenitrificationFactors::ph3);
    chain(p.k1, &vesk::DenitrificationFactors::k1);
    chain(p.k3, &vesk::DenitrificationFactors::k3);
    chain(p.k5, &vesk::DenitrificationFactors::k5);
    day(p.microbeFactors, &SlotDay::microbeFactors);
    day(p.landUseSubstrate, &SlotDay::landUseSubstrate);
    day(p.nitrifiers, &SlotDay::nitrifiers);
    day(p.moveShare, &SlotDay::moveShare);
    day(p.tn, &SlotDay::tn);
    day(p.mn, &SlotDay::mn);
    day(p.tw, &SlotDay::tw);
    day(p.mnPlusOne, &SlotDay::mnPlusOne);
    day(p.mnShare, &SlotDay::mnShare);
    day(p.pore, &SlotDay::pore);
    day(p.nitrifyScale, &SlotDay::nitrifyScale);
    day(p.warmNO, &SlotDay::warmNO);
    day(p.warmN2, &SlotDay::warmN2);
    day(p.baseNO, &SlotDay::baseNO);
    day(p.litterTexture, &SlotDay::litterTexture);
    day(p.n2oEscape, &SlotDay::n2oEscape);
    day(p.ebullition, &SlotDay::ebullition);
    in(p.soc, [&](int l) { return m.layerSOC[l]; });
    for (const LayerState& state : kLayerState) {
        const LayerTable& table = m.*state.model;
        in(p.*state.lanes, [&](int l) { return table[l]; });
    }
    for (const DaySum& sum : kDaySums) p.*sum.kernel = m.*sum.model;

    kernel(p);

    for (const LayerState& state : kLayerState) {
        const Lanes& lane = p.*state.lanes;
        for (int l = 1; l <= n; ++l) (m.*state.model)[l] = lane[l - 1];
    }
    // The hour's anaerobic share is also the day's: both hold hour 24's.
    for (int l = 1; l <= n; ++l) m.layerAnaerobicFractionHour[l] = p.anaerobicFraction[l - 1];
    for (const DaySum& sum : kDaySums) m.*sum.model = p.*sum.kernel;
}

}  // namespace

void modelClass::HourlyOxygenAndEh(int layer, int hour, int waterHours) {
    if (wetEvent == 1) {
        // Flooded: the redox step owns Eh.
        layerO2Hour[layer] = 0.0f;
    } else {
        if (waterHours <= 0 || hour > waterHours) {
            layerO2Hour[layer] = kAirO2;
            layerEhHour[layer] = AirEh();
        } else {
            const float soc = layerSOC[layer];
            layerO2Hour[layer] = std::max(layerO2Hour[layer] - 0.0005f * soc / (soc + 5000.0f), 0.0f);
            layerEhHour[layer] = EhOfOxygen(layerO2Hour[layer]);
        }
    }
    if (hour <= 10) {
        layerO2[layer] += 0.1f * layerO2Hour[layer];
        layerEh[layer] += 0.1f * layerEhHour[layer];
    }
}

void modelClass::SoilCarbonNitrogenDay(int slot, int profileLayers, float tillageFactor, float microbialShare,
                                       float activeShare) {
    if (slot < 1 || slot >= kLayerSlots) return;
    const int n = profileLayers;
    const bool compartment = slot > n;
    const int unit = compartment ? slot - n : 0;
    const int first = compartment ? slot : 1;
    const int last = slot;
    const bool wet = wetEvent == 1;
    const float tillage = compartment ? 1.0f : tillageFactor;

    if (compartment) {
        layerAnaerobicFraction[slot] = 1.0f;
    } else {
        for (int l = 1; l <= last; ++l) layerAnaerobicFraction[l] = 0.0f;
    }
    // A wet-event day counts as raining all day.
    const float rainH = wet ? 24.0f : rainHours;
    const int waterHours = wet ? 24 : static_cast<int>(rainHours);
    const vesk::ChainConstants chain{0.017f * layerVolume[slot], 0.083f * layerVolume[slot], unit == kLagoon};

    // ---- Terms of the day ----
    float waterInput = 0.01f;
    if (rainH > 0.0f && irrigatedToday == 0) {
        waterInput = rainH * 0.001f;
    } else if (irrigatedToday == 1 && dayIrrigation >= 0.015f) {
        waterInput = 0.05f;
    }
    const bool inhibited = julianDay >= inhibitorStartDay && julianDay <= inhibitorEndDay;
    const float inhibition =
        (1.0f - inhibitorEfficiency) * std::clamp(1.04f - 1.2f * layerClay[1], 0.0f, 1.0f);
    const float rainBoost = rainH > 2.0f ? 5.0f : 1.0f;

    SlotDay days[kLayerSlots];
    for (int l = first; l <= last; ++l) {
        SlotDay& d = days[l];
        const float t = layerTemp[l];
        const float pH = layerPH[l];
        const float clay = layerClay[l];
        const int texture = layerTexture[l];

        d.chain = vesk::DenitrificationFactorsOf({t, pH, clay, texture, wet, compartment, unit == kHouse,
                                                  waterRegime, rainH, lateralInfluxIndex, dayRain,
                                                  manureEffectOn == 1.0f});

        // Microbial biomass factors.
        const float growthT = std::exp(0.2525f * t);
        switch (landUse) {
            case 3:
                d.nitrifierSubstrate = 0.035f * layerSOCContent[1];
                d.landUseSubstrate = 1.0f;
                break;
            case 4:
                d.nitrifierSubstrate = 0.3f * layerSOCContent[1];
                d.landUseSubstrate = 1.0f;
                break;
            case 2:
                d.nitrifierSubstrate = 7e-5f * growthT;
                d.landUseSubstrate = 1.0f;
                break;
            default:
                d.nitrifierSubstrate = growthT * layerSOCContent[slot];
                d.landUseSubstrate = d.nitrifierSubstrate;
                break;
        }
        float pc = pH >= 5.0f ? -0.1225f * pH * pH + 1.6165f * pH - 4.3095f
                              : -0.1797f * pH * pH + 2.4158f * pH - 7.057f;
        pc = std::clamp(pc, 0.2f, 1.0f);
        float textureFactor = texture >= 12 && texture <= 14 ? 0.05f : 1.0f;
        float manure = 5.0f;
        if (l <= 6 && manureEffectOn == 1.0f) {
            manure = std::max(5.0f, 250.0f / static_cast<float>(std::max(daysSinceManure, 1)));
        }
        const float thaw = t > 0.0f ? 1.0f : 0.0f;
        float water = waterInput;
        if (compartment) {
            d.nitrifierSubstrate = 1.1f;
            manure = 1.1f;
            textureFactor = 1.1f;
            water = 1.1f;
        }
        d.microbeFactors = microbialIndex * pc * textureFactor * water * manure * thaw * layerSOC[l];

        d.moveShare = wet ? 0.0f
                          : std::clamp((1.0f - clay) * 0.9f * std::max(1.0f, 50.0f * floodLeakFactor), 0.0f, 0.9f);

        // Nitrification.
        d.tn = std::clamp(std::pow(3.503f, (60.0f - t) / 25.78f) * std::exp((t - 34.22f) * 3.503f / 25.78f), 0.0f,
                          1.0f);
        const float wfps = layerWfps[l];
        d.mn = wfps <= 0.05f ? 0.0f : std::clamp((1.0f - wfps) * 0.21f + 0.8f, 0.0f, 1.0f);
        d.mnPlusOne = d.mn + 1.0f;
        d.mnShare = d.mn / d.mnPlusOne;
        d.pore = layerDepth[l] * layerPorosity[l];
        d.tw = std::max(0.0f, (t - 9.0f) / 20.0f);
        const float clayTerm = gClayTerm(l, {clay}, [clay] {
            return std::clamp(-46.603f * std::log(std::max(clay, 1e-7f)) - 7.2499f, 1.0f, 100.0f);
        });
        float r0 = wfps > layerFieldCapacity[l] || bypassFlow > 0.0f ? 0.1f : 0.005f * clayTerm;
        if (compartment) {
            switch (unit) {
                case 1: r0 = 0.05f; break;
                case 2:
                case 3: r0 = 0.001f; break;
                case 4: r0 = 1e-7f; break;
                case 5:
                case 6:
                case 8: r0 = 0.0001f; break;
                default: break;  // compartment 7 keeps the soil rule
            }
        }
        const float depthTerm =
            compartment ? 0.08f : gDepthTerm(l, {}, [l] { return 20.0f * std::pow(0.5f, static_cast<float>(l)); });
        d.nitrifyScale = (1.0f - std::sqrt(std::max(clay, 0.0f))) * r0 * pH * depthTerm;

        // Gas escape.
        const float warm = std::pow(2.0f, std::max(t, 0.0f) / 20.0f);
        const float cf = 2.0f * clay / 0.63f;
        d.texture = texture == 12 ? 10.0f : 1.0f;
        const float litter = layerVeryLabileLitterC[l] + layerLabileLitterC[l] + layerResistantLitterC[l];
        d.litterTexture = std::max(1.0f, litter / 600.0f) * d.texture;
        d.warmNO = warm * (0.013f - 0.005f * cf);
        d.warmN2 = warm * (0.025f - 0.0013f * cf);
        d.baseNO = 0.0013f * cf + 0.0006f;
        d.n2oEscape = (d.warmNO * kGasScale + d.baseNO * 30.0f) * d.litterTexture * 0.5f;
        const float x = 0.1f * std::max(t, 0.0f);
        d.ebullition = std::max(0.0f, 1.167f * x * x - 0.1687f * x * x * x - 2.0303f * x + 1.042f);

        d.nitrifiers = microbialShare * 200.0f * activeShare * d.nitrifierSubstrate * d.microbeFactors;
    }

    // ---- The 24 hours ----
    const vesk::ProfileNitrogenPath path = vesk::CurrentProfileNitrogenPath();
    if (!compartment && path != vesk::ProfileNitrogenPath::kLayerByLayer) {
        vesk::ProfileNitrogenHours p;
        p.layers = last;
        p.waterHours = waterHours;
        p.rainHours = rainH;
        p.wet = wet;
        p.organicTop = layerTexture[1] == 12;
        p.landUse = landUse;
        p.paddyRice = paddyRice;
        p.wetCountdown = wetCountdown;
        p.wetEventDays = wetEventDays;
        p.floodLayerIndex = floodLayerIndex;
        p.inhibited = inhibited;
        p.inhibition = inhibition;
        p.microbialShare = microbialShare;
        p.activeShare = activeShare;
        p.microbialIndex = microbialIndex;
        p.topWfps = layerWfps[1];
        p.topTemperature = layerTemp[1];
        p.tillage = tillage;
        p.rainBoost = rainBoost;
        p.halfSatC = chain.halfSatC;
        p.halfSatN = chain.halfSatN;
        p.plantTransport = std::clamp((cropRootC[1] + cropRootC[2]) * 1e-5f / 2200.0f, 0.0f, 1.0f);
        p.rainNConcentration = rainNConcentration;
        p.airEh = AirEh();
        p.hourLayerWater = hourLayerWater;
        RunProfileHours(*this, days, last, p, KernelOf(path));
    } else {
        float houseRespiredC = 0.0f;  // running sum of denitrifier DOC respiration, for the house total
        for (int hour = 1; hour <= 24; ++hour) {
            for (int l = first; l <= last; ++l) {
                const SlotDay& d = days[l];

                // 1. Oxygen and Eh.
                if (compartment) {
                    const float half = 0.5f * layerDepth[l];
                    layerO2Hour[l] = ((1.0f - layerWfps[l]) * half + 1e-7f) * kO2Scale;
                    layerEhHour[l] = 626.1f * layerO2Hour[l] / (half * kO2Scale + 1e-7f);
                } else {
                    HourlyOxygenAndEh(l, hour, waterHours);
                }

                // 2. Anaerobic volume fraction.
                const float eh = layerEhHour[l];
                float anaerobic = eh < 460.0f ? 0.99f : (1.0f - eh / 800.0f) * 0.1f;
                if (layerTexture[1] == 12 && static_cast<float>(hour) < rainH) anaerobic = 0.99f;
                anaerobic = std::clamp(anaerobic, 0.01f, 0.99f);
                layerAnaerobicFractionHour[l] = anaerobic;
                layerAnaerobicFraction[l] = anaerobic;

                // 4. Split into the anaerobic and the aerobic part. NO3 and DOC may
                // already hold what the water front brought down this hour.
                const auto split = [anaerobic](float& pool, float& an, float& ae, bool addToAnaerobic) {
                    const float toAnaerobic = anaerobic * pool;
                    an = addToAnaerobic ? an + toAnaerobic : toAnaerobic;
                    ae = pool - toAnaerobic;
                    pool = 0.0f;
                };
                split(layerNH4[l], layerAnNH4[l], layerAeNH4[l], false);
                split(layerNO3[l], layerAnNO3[l], layerAeNO3[l], true);
                split(layerNO2[l], layerAnNO2[l], layerAeNO2[l], false);
                split(layerNO[l], layerAnNO[l], layerAeNO[l], false);
                split(layerN2O[l], layerAnN2O[l], layerAeN2O[l], false);
                split(layerDOC[l], layerAnDOC[l], layerAeDOC[l], true);
                layerAnN2[l] += layerN2[l];
                layerN2[l] = 0.0f;

                const bool waterFront = l <= hour && hour <= waterHours;

                // 5. N in rain.
                if (!compartment && l == 1 && hour <= waterHours && !wet) {
                    layerAnNH4[1] += 0.025f * rainNConcentration;
                    layerAnNO3[1] += 0.025f * rainNConcentration;
                    dayNDeposition += 0.05f * rainNConcentration;
                }

                // 6. The water front carries DOC and NO3 down; out of the bottom
                // layer they leach. A compartment's neighbour slot is another
                // compartment, so nothing moves there.
                if (!compartment && waterFront) {
                    const float doc = d.moveShare * layerAnDOC[l];
                    const float no3 = d.moveShare * layerAnNO3[l];
                    layerAnDOC[l] -= doc;
                    layerAnNO3[l] -= no3;
                    if (l == last) {
                        // Gone from the profile: counted with the DOC the day's
                        // drainage carries out, as the nitrate is with its own.
                        dayDOCLeach += doc;
                        dayDOCLeachOut += doc;
                        dayNO3Leach += no3;
                    } else {
                        layerAnDOC[l + 1] += doc;
                        layerAnNO3[l + 1] += no3;
                    }
                }

                // 7. Denitrifier and nitrifier biomass of the hour.
                float denitrifierSubstrate = d.landUseSubstrate;
                if (landUse != 2 && landUse != 3 && landUse != 4 && waterFront) {
                    denitrifierSubstrate = static_cast<float>(hour) * 100.0f / static_cast<float>(hour + 99);
                }
                const float denitrifiers =
                    layerAnaerobicFraction[l] * microbialShare * activeShare * denitrifierSubstrate * d.microbeFactors;
                float nitrifiers = d.nitrifiers;

                // 8. Denitrification.
                if (denitrifiers > 0.0f) {
                    layerDenitrifierN[l] = 0.0f;
                    vesk::AnaerobicPart an{layerAnDOC[l], layerAnNO3[l], layerAnNO2[l],
                                           layerAnNO[l],  layerAnN2O[l], layerAnN2[l]};
                    const float respired =
                        vesk::DenitrifyHour(an, layerAeNO3[l], layerDenitrifierN[l], denitrifiers, d.chain, chain);
                    layerAnDOC[l] = an.doc;
                    layerAnNO3[l] = an.no3;
                    layerAnNO2[l] = an.no2;
                    layerAnNO[l] = an.no;
                    layerAnN2O[l] = an.n2o;
                    layerAnN2[l] = an.n2;
                    layerNH4[l] += layerDenitrifierN[l];
                    layerDenitrifierN[l] = 0.0f;
                    if (!compartment) {
                        // Respired DOC leaves as CO2: the layer's CO2 of the day
                        // carries it into the soil's respiration.
                        dayDOCConsumed += respired;
                        layerCO2[l] += respired;
                    }
                    houseRespiredC += respired;
                }

                // 9. Nitrification.
                if (nitrifiers > 0.0f) {
                    if (unit == kHouse || unit == kCompost) {
                        layerWfps[1] = layerWfps[slot];
                    } else if (unit == kLagoon || unit == kDigester || unit == kGutter) {
                        layerWfps[1] = 1.0f;
                    }
                    const float doc = layerAeDOC[l];
                    const float mn = d.mn;
                    nitrifiers += ((d.mnShare + doc / (doc + 1.0f)) * 0.0166f / 24.0f * microbialIndex -
                                   nitrifiers * 0.008f / (doc + 1.0f) / d.mnPlusOne / 24.0f) *
                                  nitrifiers * d.tn * mn;
                    nitrifiers = std::max(nitrifiers, 0.0f);

                    float rate = 0.002f;
                    if (!wet) {
                        rate = d.nitrifyScale * rainBoost * nitrifiers * layerWfps[1] * tillage;
                        if (paddyRice == 1) rate *= 0.0002f;
                    }
                    if (inhibited) rate *= inhibition;
                    float noShare = 0.003f;
                    if (wetCountdown >= 1) {
                        rate *= 150.0f;
                        noShare = 0.1f;
                    }
                    rate = std::clamp(rate, 0.0f, 1.0f);

                    float amount = rate * layerAeNH4[l];
                    if (layerTemp[1] <= 0.0f && (landUse == 3 || landUse == 4)) amount = mn * 0.01f * layerAeNH4[l];
                    if (wet && !compartment) amount = 0.0f;
                    const float ammonium = layerAeNH4[l] + layerAnNH4[l];
                    if (ammonium > 0.0f) {
                        amount = std::clamp(amount, 0.0f, ammonium);
                        const float aerobicShare = layerAeNH4[l] / ammonium;
                        const float fromAerobic = amount * aerobicShare;
                        layerAeNH4[l] = std::max(layerAeNH4[l] - fromAerobic, 0.0f);
                        layerAnNH4[l] = std::max(layerAnNH4[l] - (amount - fromAerobic), 0.0f);
                    } else {
                        layerAeNH4[l] = 0.0f;
                        layerAnNH4[l] = 0.0f;
                        amount = 0.0f;
                    }
                    dayNitrification += amount;
                    layerNitrification[l] += amount;

                    const float no = std::clamp(noShare * amount * d.tn, 0.0f, std::min(1.0f, amount));
                    dayNitrificationNO += no;
                    layerAeNO[l] += no;
                    amount -= no;

                    float n2oShare = 1.0f;
                    if (compartment) {
                        if (unit == 2 || unit == 3) n2oShare = 0.0f;
                    } else if (wetCountdown >= 1) {
                        n2oShare = 0.1f;
                    } else {
                        const float pore = d.pore;
                        const float wh = pore > 0.0f ? static_cast<float>(hourLayerWater[hour][l]) / pore : 0.0f;
                        const float wh5 = wh * wh * wh * wh * wh;
                        if (landUse == 1 || landUse == 2) {
                            n2oShare = (wet && l == 1 ? 10.0f : 0.05f) * wh5;
                        } else {
                            n2oShare = 0.2f * wh5;
                        }
                    }
                    n2oShare = std::clamp(n2oShare, 0.0f, 1.0f);
                    // NO and N2O together never exceed what was nitrified.
                    const float n2o = std::clamp(n2oShare * 5.0f * amount * d.tw, 0.0f, std::max(amount, 0.0f));
                    dayNitrificationN2O += n2o;
                    layerAeN2O[l] += n2o;
                    amount -= n2o;
                    layerAeNO3[l] += std::max(amount, 0.0f);
                }

                // 10. Join the parts.
                const auto join = [](float& pool, float& an, float& ae) {
                    pool += an + ae;
                    an = 0.0f;
                    ae = 0.0f;
                };
                join(layerDOC[l], layerAnDOC[l], layerAeDOC[l]);
                join(layerNH4[l], layerAnNH4[l], layerAeNH4[l]);
                join(layerNO3[l], layerAnNO3[l], layerAeNO3[l]);
                join(layerNO2[l], layerAnNO2[l], layerAeNO2[l]);
                join(layerNO[l], layerAnNO[l], layerAeNO[l]);
                join(layerN2O[l], layerAnN2O[l], layerAeN2O[l]);
                layerN2[l] += layerAnN2[l];
                layerAnN2[l] = 0.0f;

                // 11 and 12. Gas escape.
                float escNO = 0.0f, escN2O = 0.0f, escN2 = 0.0f;
                if (!wet) {
                    float noF = 0.05f, n2oF = 0.05f, n2F = 0.05f;
                    if (wetCountdown == 0) {
                        const float waterM = static_cast<float>(hourLayerWater[hour][l]);
                        const float air = 1.0f - (waterM / 1000.0f / 10000.0f) / 0.0111f;
                        noF = (d.warmNO * air + d.baseNO) * d.litterTexture * kGasScale * 0.5f;
                        n2oF = d.n2oEscape * air;
                        n2F = (d.warmN2 * air * kGasScale + 0.017f) * d.litterTexture;
                    }
                    escNO = Escape(layerNO[l], std::clamp(noF, 0.01f, 1.0f));
                    escN2O = Escape(layerN2O[l], std::clamp(n2oF, 0.01f, 1.0f));
                    escN2 = Escape(layerN2[l], std::clamp(n2F, 0.01f, 1.0f));
                } else {
                    const float plant =
                        compartment ? 0.01f : std::clamp((cropRootC[1] + cropRootC[2]) * 1e-5f / 2200.0f, 0.0f, 1.0f);
                    if (l == 1) {
                        const float c = wetEventDays < 2 ? 0.01f : 0.9f;
                        const float fromNO = c * layerNO[l];
                        const float fromN2O = c * layerN2O[l];
                        layerNO[l] -= fromNO;
                        layerN2O[l] -= fromN2O;
                        layerN2[l] += fromNO + fromN2O;
                    } else {
                        const float sum = layerN2O[l] + layerN2[l];
                        layerN2O[l] = 0.1f * sum;
                        layerN2[l] = sum - layerN2O[l];
                    }
                    escNO = Escape(layerNO[l], plant);
                    escN2O = Escape(layerN2O[l], plant);
                    escN2 = Escape(layerN2[l], plant);
                    if (l <= kEbullitionSlots) {
                        float bubbles = 1.0f;
                        if (l > 1) {
                            bubbles = kGasScale * d.ebullition * (l < floodLayerIndex ? 0.2f * 0.01f : 0.01f * 0.01f);
                        }
                        bubbles = std::clamp(bubbles, 0.0f, 1.0f);
                        escNO += Escape(layerNO[l], bubbles);
                        escN2O += Escape(layerN2O[l], bubbles);
                        escN2 += Escape(layerN2[l], bubbles);
                    }
                }

                // 13. Where the escaped gas is counted.
                if (compartment) {
                    AddCompartmentGases(unit, escNO, escN2O, escN2);
                    if (unit == kHouse && !wet) {
                        dayFloorDenitrifierC += houseRespiredC;
                        houseRespiredC = 0.0f;
                    }
                } else {
                    dayNOFlux += escNO;
                    dayN2OFlux += escN2O;
                    dayN2Flux += escN2;
                    layerDenitrificationGas[l] += escN2O + escN2;
                }
            }
        }
    }

    if (compartment) return;

    // ---- After the day: the profile's gases, frost kill and thaw ----
    dayDenitrification += dayN2OFlux + dayN2Flux;
    const float killShare = layerTexture[1] < 12 ? 1.0f : 0.1f;
    const float cn = std::max(cnMicrobe, 1e-7f);
    for (int l = 1; l <= last; ++l) {
        const float t = layerTemp[l];
        if (t < -5.0f) {
            // 1 % per degree of frost: a layer at -6 C loses 6 % of its microbes.
            const float share = std::clamp(-0.01f * t, 0.0f, 1.0f) * killShare;
            const float labile = share * layerLabileMicrobeC[l];
            const float resistant = share * layerResistantMicrobeC[l];
            layerLabileMicrobeC[l] -= labile;
            layerResistantMicrobeC[l] -= resistant;
            layerFreezeKilledC[l] += labile + resistant;
            layerNH4[l] += (labile + resistant) / cn;
        }
        float& killed = layerFreezeKilledC[l];
        if (killed > 1e-7f && t > 1.0f) {
            float& no3 = layerNO3[l];
            float& nh4 = layerNH4[l];
            if (no3 > 0.0f) {
                // The burst can claim up to 1.5 times the nitrate; it never takes more than there is.
                const float share = std::clamp((2.0f * no3 / (no3 + 1.0f)) * killed / (killed + 1.0f), 0.0f, 1.0f) * 1.5f;
                const float lost = std::min(share * no3, no3);
                no3 -= lost;
                const float toN2O = 0.95f * lost;
                layerN2O[l] += toN2O;
                layerNO[l] += lost - toN2O;
            }
            // Regrowing microbes take up the mineral N they need from the killed C.
            const float mineral = no3 + nh4;
            float used;
            if (mineral * cn <= killed) {
                used = mineral * cn;
                killed -= used;
                no3 = 0.0f;
                nh4 = 0.0f;
            } else {
                used = killed;
                killed = 0.0f;
                const float remaining = mineral - used / cn;
                no3 = no3 / mineral * remaining;
                nh4 = nh4 / mineral * remaining;
            }
            layerLabileMicrobeC[l] += 0.5f * used;
            layerResistantMicrobeC[l] += 0.5f * used;
        }
    }
}
