// Decomposition of the organic pools, slot by slot: litter, microbes,
// humads and humus release C to DOC and N to NH4, microbes take up part of
// it, DOC is respired, urea is hydrolysed, NH4 is balanced against dissolved
// NH3 and clay-held NH4, and the profile sums of the day are built. The same
// steps run on a single manure compartment for the facility models.

#include <algorithm>
#include <cmath>

#include "../manure/facility_state.h"
#include "model_class.h"
#include "pow_f.h"

using vesk::facilityState;
using vesk::kLayerSlots;

namespace {

// Microbial C always enters the two microbial pools in this split.
constexpr float kLabileMicrobeShare = 0.9f;
// Microbes assimilate 0.67 of the C a litter pool releases to DOC.
constexpr float kAssimilatedShare = 0.67f;
// Largest decomposed share that, with its assimilated part, still fits in the pool.
constexpr float kWholePoolShare = 1.0f / (1.0f + kAssimilatedShare);
// Clay below this makes the clay powers and the profile log term unbounded.
constexpr float kClayTermFloor = 0.01f;
// m: the layer thickness at which the humus threshold is stated as an amount.
constexpr float kHumusReferenceThickness = 0.02f;

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

float Pow(float base, float exponent) { return static_cast<float>(PowF(base, exponent)); }

// Powers of a layer's index, clay and depth, the same every day: taken once
// per slot (see vesk::SlotPower).
thread_local vesk::SlotPower<kLayerSlots> gIndexDepthPower;
thread_local vesk::SlotPower<kLayerSlots> gHumadsClayPower;
thread_local vesk::SlotPower<kLayerSlots> gHumusClayPower;
thread_local vesk::SlotPower<kLayerSlots> gHumusDepthPower;
thread_local vesk::SlotPower<kLayerSlots> gClayAmmoniumPower;
thread_local vesk::SlotPower<kLayerSlots> gLitterMixPower;

// The whole number of `depth` over the thickness of layer 1: how many layers
// count as the surface for the near-surface steps.
int LayersWithin(float depth, float topThickness) {
    if (!(topThickness > 0.0f)) return 0;
    const float count = depth / topThickness;
    return count >= static_cast<float>(kLayerSlots) ? kLayerSlots : static_cast<int>(count);
}

// Water ionisation constant at temperature T (degrees C).
double WaterIonProduct(float temperature) { return 1.945e-15 * std::exp(0.0645 * temperature); }

void AddMicrobialC(modelClass& m, int l, float carbon) {
    m.layerLabileMicrobeC[l] += kLabileMicrobeShare * carbon;
    m.layerResistantMicrobeC[l] += (1.0f - kLabileMicrobeShare) * carbon;
}

// An NH4 deficit left by a balance step is taken from NO3, so mineral N is
// never made out of nothing; only when both are empty is the rest dropped.
void CoverAmmoniumDeficit(modelClass& m, int l) {
    if (m.layerNH4[l] >= 0.0f) return;
    m.layerNO3[l] = std::max(m.layerNO3[l] + m.layerNH4[l], 0.0f);
    m.layerNH4[l] = 0.0f;
}

// Microbes growing on x kg C of litter with C/N `cnLitter`: they keep the C
// that the litter's N supports at their own C/N and respire the rest.
void AssimilateLitterC(modelClass& m, int l, float x, float cnLitter) {
    const float litterN = x / cnLitter;
    const float kept = std::min(litterN * m.cnMicrobe, x);
    AddMicrobialC(m, l, kept);
    m.layerNH4[l] += litterN - kept / m.cnMicrobe;
    m.layerCO2[l] += x - kept;
    m.dayMineralizedC += x - kept;
    m.dayNAssimilation += litterN;
}

enum class MineralNPayment { Proportional, AmmoniumFirst };

// N bookkeeping of a litter pool that decomposes `decomposed` to DOC while
// microbes assimilate `assimilated`: a surplus goes to NH4; a demand that the
// mineral N cannot meet scales both parts down and empties NO3 and NH4.
void SettleLitterN(modelClass& m, int l, float cnLitter, MineralNPayment payment, float& decomposed,
                   float& assimilated) {
    const float net = (decomposed + assimilated) / cnLitter - assimilated / m.cnMicrobe;
    if (net >= 0.0f) {
        m.layerNH4[l] += net;
        return;
    }
    const float need = -net;
    const float available = std::max(m.layerNO3[l], 0.0f) + std::max(m.layerNH4[l], 0.0f);
    if (available < need) {
        const float scale = available / need;
        decomposed *= scale;
        assimilated *= scale;
        m.layerNO3[l] = 0.0f;
        m.layerNH4[l] = 0.0f;
        return;
    }
    if (payment == MineralNPayment::Proportional) {
        const float fromNO3 = need * std::max(m.layerNO3[l], 0.0f) / available;
        m.layerNO3[l] -= fromNO3;
        m.layerNH4[l] -= need - fromNO3;
    } else {
        m.layerNH4[l] -= need;
        CoverAmmoniumDeficit(m, l);
    }
}

// Litter decomposition at daily rate r: D to DOC, 0.67 D to the microbes,
// both within the pool and within the mineral N the microbes need.
float DecomposeLitterPool(modelClass& m, int l, float& pool, float rate, float cnLitter, MineralNPayment payment) {
    float decomposed = std::min(rate, kWholePoolShare) * pool;
    float assimilated = kAssimilatedShare * decomposed;
    SettleLitterN(m, l, cnLitter, payment, decomposed, assimilated);
    pool = std::max(pool - decomposed - assimilated, 0.0f);
    AddMicrobialC(m, l, assimilated);
    m.dayMineralizedC += decomposed;
    m.dayGrossMineralization += decomposed / cnLitter;
    m.dayNAssimilation += assimilated / m.cnMicrobe;
    return decomposed;
}

float MicrobeC(const modelClass& m, int l) { return m.layerLabileMicrobeC[l] + m.layerResistantMicrobeC[l]; }

// Depth slice of a layer by its bottom depth: 1 for 0-10 cm ... 5 for
// 40-50 cm; deeper layers belong to no printed slice.
int DepthSliceOf(float bottomDepth) {
    if (bottomDepth <= 0.1f) return 1;
    if (bottomDepth <= 0.2f) return 2;
    if (bottomDepth <= 0.3f) return 3;
    if (bottomDepth <= 0.4f) return 4;
    if (bottomDepth <= 0.5f) return 5;
    return 0;
}

}  // namespace

void modelClass::DecomposeLayers(int slot, int profileLayers, float tillageFactor, int tilledLayerCount,
                                 float& totalNO3, float& totalNH4, float& totalNH3, float& totalNO2, float& totalUrea,
                                 float& totalNO, float& totalN2O, float& totalN2) {
    const int n = profileLayers;
    if (slot < 1 || slot >= kLayerSlots || n < 0 || n >= kLayerSlots) return;
    const bool profile = slot == n;
    const int first = profile ? 1 : slot;
    const int last = slot;

    // Profile clay term of the humads rates, from the top layer.
    const float profileClay = std::log10(0.14f / std::max(layerClay[1], kClayTermFloor)) + 1.0f;
    const float labileClayFactor = std::min(1.0f, 0.16f * profileClay);
    const float resistantClayFactor = std::min(1.0f, 0.006f * profileClay);

    for (int l = first; l <= last; ++l) {
        const bool compartment = l > n;
        if (compartment) {
            layerClay[l] = 0.01f;
            layerSoilPH[l] = layerPH[l];
        }

        const float depthTerm = std::clamp(0.6f * gIndexDepthPower(l, static_cast<float>(l), -0.1366f), 0.0f, 1.3f);
        const float depthClayRate = std::max(0.0f, (0.04f - 0.02f * layerClay[l]) * depthTerm);

        // pH relaxes halfway to the soil's own, or to neutral under water.
        const float targetPH = wetEvent == 1 ? 7.0f : layerSoilPH[l];
        if (layerPH[l] != targetPH) layerPH[l] += 0.5f * (targetPH - layerPH[l]);

        const float rateFactor = DecompositionRateFactor(l, n);
        RebalanceMicrobialBiomass(l);

        const float tillageTerm = l < tilledLayerCount ? tillageFactor : 1.0f;
        const float veryLabile = DecomposeVeryLabileLitter(l, rateFactor, depthClayRate, tillageTerm);
        const float labile = DecomposeLabileLitter(l, rateFactor, depthClayRate, tillageTerm);
        DecomposeResistantLitter(l, n, rateFactor, depthClayRate, tillageTerm, veryLabile, labile);
        TurnOverMicrobes(l, n, rateFactor, depthClayRate, tillageTerm);
        DecomposeHumads(l, n, rateFactor, depthClayRate, tillageTerm, labileClayFactor, resistantClayFactor);
        DecomposeHumus(l, n, rateFactor, depthClayRate, tillageTerm);
        HydrolyseUrea(l, n);
        AmmoniumAmmoniaEquilibrium(l);
        CompartmentVolatileLoss(l, n, layerTemp, wetEvent, layerNH3Pool, dayWindSpeed, layerWfps, dayNH3FluxSoil,
                                layerNH4, julianDay);
        if (!compartment) ExchangeClayAmmonium(l);
        MixLitterDownward(l, n);
        SumHumads(l);
        RespireDissolvedOrganicC(l, n, tillageFactor);
        if (!compartment) {
            SumLayerPools(l, n, totalNO3, totalNH4, totalNH3, totalNO2, totalUrea, totalNO, totalN2O, totalN2);
        }

        if (dayRunoff > 0.0f) {
            const float washed = std::min(0.9f, dayRunoff) * layerNO3[l];
            layerNO3[l] -= washed;
            dayIonRunoff += washed;
        }
    }

    if (!profile) return;
    PhosphorusSorption(n);
    if (last == first) return;  // a one-layer profile builds no slices

    exchangeableNH4 = 0.0f;
    soilUreaN = 0.0f;
    for (int i = 1; i <= n; ++i) {
        exchangeableNH4 += layerExchNH4[i];
        soilUreaN += layerUrea[i];
        const int s = DepthSliceOf(layerBottomDepth[i]);
        if (s == 0) continue;
        depthNO3[s] += layerNO3[i];
        depthNH4[s] += layerNH4[i];
        depthExchNH4[s] += layerExchNH4[i];
        depthNitrification[s] += layerNitrification[i];
        depthDenitrification[s] += layerDenitrificationGas[i];
        depthSoilCO2[s] += layerCO2[i];
    }

    // Free-living N fixation on bare, unfrozen soil, spread evenly over the
    // rooting layers 4 to 8 that the profile has.
    if (cropType[1] == 0 && layerTemp[1] > 0.0f) {
        const int top = 4;
        const int bottom = std::min(8, n);
        if (bottom >= top) {
            const float fixed = layerSOC[1] * 1e-7f * layerTemp[1];
            const float perLayer = fixed / static_cast<float>(bottom - top + 1);
            for (int i = top; i <= bottom; ++i) layerNH4[i] += perLayer;
            cropYrNFixation[1] += fixed;
            // It enters the soil: the year's soil N fixation input counts it.
            yrSoilNFixation += fixed;
            dayFreeLivingNFixation += fixed;
        }
    }
}

float modelClass::DecompositionRateFactor(int slot, int profileLayers) {
    if (layerWfps[slot] < 1e-5f) layerWfps[slot] = 1e-5f;
    const float w = layerWfps[slot];
    const float moisture = std::max(1.7699f * w + 1.4936f * w * w - 2.8516f * w * w * w - 0.0301f, 0.1f);
    const float t = layerTemp[slot];
    const float temperature = std::max(t > 0.0f ? 0.0992f * t - 0.0014f * t * t + 0.0198f : 0.01f, 0.1f);

    float factor = Clamp01(moisture * temperature);
    // Organic and peat soils decompose slowly.
    if (layerTexture[slot] == 12) factor *= 0.05f;
    if (layerTexture[slot] == 13 || layerTexture[slot] == 14) factor *= 0.025f;

    switch (slot - profileLayers) {
        case 5:  // lagoon
            factor = (t - 8.0f) * 7e-6f;
            break;
        case 6:  // digester
        case 8:  // gutter
            factor = temperature * 1e-5f;
            break;
        default:
            break;
    }
    return Clamp01(factor);
}

void modelClass::RebalanceMicrobialBiomass(int slot) {
    const int l = slot;
    layerSOC[l] = layerVeryLabileLitterC[l] + layerLabileLitterC[l] + layerResistantLitterC[l] +
                  layerLabileMicrobeC[l] + layerResistantMicrobeC[l] + layerLabileHumadsC[l] +
                  layerResistantHumadsC[l] + layerHumusC[l];
    if (rainHours > 0.0f) {
        // A wetting resets the living biomass to 1 % of microbes plus humads.
        const float humads = layerLabileHumadsC[l] + layerResistantHumadsC[l];
        const float total = MicrobeC(*this, l) + humads;
        const float labileShare = humads > 0.0f ? layerLabileHumadsC[l] / humads : 0.0f;
        const float before = MicrobeC(*this, l) / cnMicrobe + layerLabileHumadsC[l] / cnHumads +
                             layerResistantHumadsC[l] / cnResistantHumads;
        layerLabileMicrobeC[l] = 0.009f * total;
        layerResistantMicrobeC[l] = 0.001f * total;
        layerLabileHumadsC[l] = 0.99f * total * labileShare;
        layerResistantHumadsC[l] = 0.99f * total - layerLabileHumadsC[l];
        // The C moves between pools of different C/N ratios: the N it frees
        // is ammonium, the N it binds comes from the mineral N.
        const float after = MicrobeC(*this, l) / cnMicrobe + layerLabileHumadsC[l] / cnHumads +
                            layerResistantHumadsC[l] / cnResistantHumads;
        layerNH4[l] += before - after;
        CoverAmmoniumDeficit(*this, l);
    }
    layerNO3[l] += layerNO2[l];
    layerNO2[l] = 0.0f;
}

float modelClass::DecomposeVeryLabileLitter(int slot, float rateFactor, float depthClayRate, float tillageTerm) {
    float& pool = layerVeryLabileLitterC[slot];
    if (!(pool > 0.0f)) return 0.0f;
    float rate = 0.5f * Clamp01(rateFactor) * depthClayRate * adjustedLitterFactor * tillageTerm;
    if (wetEvent == 1) rate *= 10.0f;
    return DecomposeLitterPool(*this, slot, pool, Clamp01(rate), cnVeryLabileLitter,
                               MineralNPayment::AmmoniumFirst);
}

float modelClass::DecomposeLabileLitter(int slot, float rateFactor, float depthClayRate, float tillageTerm) {
    float& pool = layerLabileLitterC[slot];
    if (!(pool > 0.0f)) return 0.0f;
    float rate = 0.148f * rateFactor * depthClayRate * adjustedLitterFactor * tillageTerm * tillageTerm;
    if (wetEvent == 1) rate *= 10.0f;
    const float decomposed =
        DecomposeLitterPool(*this, slot, pool, Clamp01(rate), cnLabileLitter, MineralNPayment::Proportional);

    if (slot <= LayersWithin(0.15f, layerDepth[1])) {
        const float x = std::min(pool * 0.01f * rateFactor, pool);
        pool -= x;
        AssimilateLitterC(*this, slot, x, cnLabileLitter);
    }
    return decomposed;
}

void modelClass::DecomposeResistantLitter(int slot, int profileLayers, float rateFactor, float depthClayRate,
                                          float tillageTerm, float veryLabileDecomposed, float labileDecomposed) {
    float& pool = layerResistantLitterC[slot];
    float decomposed = 0.0f;
    if (pool > 0.0f) {
        float rate = 0.04f * rateFactor * depthClayRate * adjustedLitterFactor * tillageTerm;
        if (wetEvent == 1) rate *= 10.0f;
        rate = std::min(rate, 1.0f);
        if (slot == profileLayers + 1) rate *= 1000.0f;  // the house floor breaks bedding down fast
        decomposed =
            DecomposeLitterPool(*this, slot, pool, Clamp01(rate), cnResistantLitter, MineralNPayment::AmmoniumFirst);
    }

    const float toDOC = veryLabileDecomposed + labileDecomposed + decomposed;
    layerDOC[slot] += toDOC;
    if (slot <= profileLayers) dayDOCProduced += toDOC;

    if (pool > 0.0f && slot <= LayersWithin(0.1f, layerDepth[1]) && dayTMean > 5.0f) {
        const float x = std::min(pool * 0.005f * rateFactor, pool);
        pool -= x;
        AssimilateLitterC(*this, slot, x, cnResistantLitter);
    }
}

void modelClass::TurnOverMicrobes(int slot, int profileLayers, float rateFactor, float depthClayRate, float tillageTerm) {
    const int l = slot;
    const float base = rateFactor * depthClayRate * tillageTerm * 0.7f * adjustedHumadsFactor;
    const float d1 = std::clamp(base * 0.12f * layerLabileMicrobeC[l], 0.0f, std::max(layerLabileMicrobeC[l], 0.0f));
    const float d2 =
        std::clamp(base * 0.04f * layerResistantMicrobeC[l], 0.0f, std::max(layerResistantMicrobeC[l], 0.0f));
    const float dead = d1 + d2;

    const float balanceBefore =
        layerResistantHumadsC[l] / cnResistantHumads + MicrobeC(*this, l) / cnMicrobe + layerNH4[l];

    layerLabileMicrobeC[l] -= d1;
    layerResistantMicrobeC[l] -= d2;
    layerNH4[l] += dead / cnMicrobe;

    // Of the dead biomass, a share is taken up again, a fifth is stabilised
    // as resistant humads and the rest dissolves.
    const float reused = dead * std::clamp(decompositionFactor, 0.0f, 0.8f);
    AddMicrobialC(*this, l, reused);
    layerNH4[l] -= reused / cnMicrobe;
    dayNAssimilation += reused / cnMicrobe;

    const float stabilised = 0.2f * dead;
    layerResistantHumadsC[l] += stabilised;
    layerNH4[l] -= stabilised / cnResistantHumads;

    const float dissolved = dead - reused - stabilised;
    layerDOC[l] += dissolved;
    if (l <= profileLayers) dayDOCProduced += dissolved;
    dayMineralizedC += dissolved;
    dayGrossMineralization += dissolved / cnMicrobe;

    const float balanceAfter =
        layerResistantHumadsC[l] / cnResistantHumads + MicrobeC(*this, l) / cnMicrobe + layerNH4[l];
    layerNH4[l] -= balanceAfter - balanceBefore;
    CoverAmmoniumDeficit(*this, l);
}

void modelClass::DecomposeHumads(int slot, int profileLayers, float rateFactor, float depthClayRate,
                                 float tillageTerm, float labileClayFactor, float resistantClayFactor) {
    const int l = slot;
    const bool compartment = l > profileLayers;
    const float clay = compartment ? 0.01f : std::max(layerClay[l], kClayTermFloor);
    const float clayTerm = 0.5f * gHumadsClayPower(l, clay, -0.471f);
    float base = rateFactor * 0.8f * depthClayRate * tillageTerm * tillageTerm * clayTerm * adjustedHumadsFactor;
    if (l == profileLayers + 5) base *= 10000.0f;  // the lagoon's liquid humads break down at once
    const float resistantRate = Clamp01(base * resistantClayFactor);
    const float labileRate = Clamp01(base * labileClayFactor);

    const float movedP = resistantRate * layerOrganicP[l];
    layerOrganicP[l] -= movedP;
    layerLabileP[l] += movedP;

    const float balanceBefore = layerHumusC[l] / cnHumus + MicrobeC(*this, l) / cnMicrobe +
                                layerLabileHumadsC[l] / cnHumads + layerResistantHumadsC[l] / cnResistantHumads +
                                layerNH4[l];

    const float resistantLost = resistantRate * std::max(layerResistantHumadsC[l], 0.0f);
    const float labileLost = labileRate * std::max(layerLabileHumadsC[l], 0.0f);
    layerResistantHumadsC[l] -= resistantLost;
    layerLabileHumadsC[l] -= labileLost;

    const float dissolved = 0.4f * resistantLost + 0.6f * labileLost;
    const float dissolvedN = 0.4f * resistantLost / cnResistantHumads + 0.6f * labileLost / cnHumads;
    layerDOC[l] += dissolved;
    layerNH4[l] += dissolvedN;
    AddMicrobialC(*this, l, 0.2f * resistantLost + 0.15f * labileLost);
    layerHumusC[l] += 0.4f * resistantLost + 0.25f * labileLost;

    const float balanceAfter = layerHumusC[l] / cnHumus + MicrobeC(*this, l) / cnMicrobe +
                               layerLabileHumadsC[l] / cnHumads + layerResistantHumadsC[l] / cnResistantHumads +
                               layerNH4[l];
    layerNH4[l] -= balanceAfter - balanceBefore;
    CoverAmmoniumDeficit(*this, l);

    if (!compartment) dayDOCProduced += dissolved;
    dayMineralizedC += dissolved;
    dayGrossMineralization += dissolvedN;
}

void modelClass::DecomposeHumus(int slot, int profileLayers, float rateFactor, float depthClayRate,
                                float tillageTerm) {
    const int l = slot;
    if (layerHumusC[l] < 0.0f) {
        layerHumusC[l] = 0.0f;
        return;
    }
    const bool compartment = l > profileLayers;
    const float clay = compartment ? 0.01f : std::max(layerClay[l], kClayTermFloor);
    const float bottom = compartment ? 0.01f : layerBottomDepth[l];
    const float clayTerm = Clamp01(gHumusClayPower(l, clay, -0.471f) * 0.1793f * 20.0f);
    const float depthTerm = Clamp01(gHumusDepthPower(l, 10.0f, 1.0f - 20.0f * bottom));
    const float temperatureTerm = std::clamp(layerTemp[l] / 25.0f, 0.001f, 1.0f);
    // Only humus above about 1100 kg C/ha in a layer of the reference
    // thickness is open to decomposition. The threshold is a content per
    // thickness, so a soil laid out in thin layers decomposes as the same
    // soil in thick ones; profiles of 0.02 m layers keep their rates.
    // Compartments have no thickness of soil and keep their amount.
    const bool hasThickness = !compartment && layerDepth[l] > 0.0f;
    const float humusForRate =
        hasThickness ? layerHumusC[l] * kHumusReferenceThickness / layerDepth[l] : layerHumusC[l];
    const float rate = Clamp01(std::max(0.0f, humusForRate * 1.2e-6f - 0.0013f) * rateFactor * depthClayRate *
                               tillageTerm * clayTerm * depthTerm * adjustedHumusFactor * temperatureTerm);
    const float lost = rate * layerHumusC[l];
    layerHumusC[l] -= lost;
    layerDOC[l] += lost;
    if (!compartment) dayDOCProduced += lost;
    layerNH4[l] += lost / cnHumus;
    dayGrossMineralization += lost / cnHumus;
    dayMineralizedC += lost;
}

void modelClass::HydrolyseUrea(int slot, int profileLayers) {
    const int l = slot;
    if (!(layerUrea[l] > 0.0f)) return;
    const float t = layerTemp[l];
    const float warm = std::max(t, 0.0f);
    // Compartments follow their facility's flushing liquid; soil layers have
    // no entry and take the first rule.
    const int compartment = l - profileLayers;
    const int flag = compartment >= 1 && compartment < vesk::kFacilityCodeSlots
                         ? facilityState.flushingLiquid[compartment]
                         : 0;
    float fraction;
    if (flag < 1) {
        fraction = warm <= 1.0f ? 0.02f * warm : 0.05f * warm;
    } else {
        fraction = 0.01f * Pow(warm, 0.9f) + 0.2f;
    }
    fraction = Clamp01(fraction * 10.0f);

    const float hydrolysed = fraction * layerUrea[l];
    layerUrea[l] -= hydrolysed;
    layerNH4[l] += hydrolysed;

    // The ammonium formed consumes H+: pH rises with its concentration.
    const double litres = static_cast<double>(layerWfps[l]) * layerDepth[l] * 10000.0 * 1000.0;
    if (!(litres > 0.0) || !(hydrolysed > 0.0f)) return;
    const double kw = WaterIonProduct(t);
    const double added = (hydrolysed * 1000.0 / 14.0) / litres;
    const double hydroxide = kw / std::pow(10.0, -static_cast<double>(layerPH[l])) + 0.005 * added;
    layerPH[l] = static_cast<float>(std::clamp(-std::log10(kw / hydroxide), 3.0, 11.0));
}

void modelClass::AmmoniumAmmoniaEquilibrium(int slot) {
    const int l = slot;
    const float total = layerNH4[l] + layerNH3Pool[l];
    if (!(total > 0.0f)) return;
    // [NH4+] / ([NH4+] + [NH3]) = Kb / (Kb + [OH-]): the water volume cancels,
    // so the split holds even when one of the pools is empty.
    const float t = layerTemp[l];
    const double kb = (0.01357 * t + 1.416) * 1e-5;
    const double hydroxide = WaterIonProduct(t) / std::pow(10.0, -static_cast<double>(layerPH[l]));
    if (!(kb + hydroxide > 0.0)) return;
    const float ammoniumShare = static_cast<float>(std::clamp(kb / (kb + hydroxide), 0.0, 1.0));
    layerNH4[l] = total * ammoniumShare;
    layerNH3Pool[l] = total - layerNH4[l];
}

void modelClass::ExchangeClayAmmonium(int slot) {
    const int l = slot;
    const float scale = gClayAmmoniumPower(l, 0.5f, static_cast<float>(l));
    const float floorLevel = scale * clayNH4Floor;
    const float capLevel = scale * clayNH4Cap;
    const float oldTotal = layerNH4[l] + layerExchNH4[l];

    if (layerExchNH4[l] > floorLevel) {
        layerNH4[l] += layerExchNH4[l] - floorLevel;
        layerExchNH4[l] = floorLevel;
    }
    const float c = layerClay[l];
    const float held = std::clamp(0.99f * (7.2733f * c * c * c - 11.22f * c * c + 5.7198f * c + 0.0263f), 0.01f, 0.999f);
    const float newAmmonium = (1.0f - held) * layerNH4[l];
    layerExchNH4[l] = oldTotal - newAmmonium;
    layerNH4[l] = newAmmonium;
    if (layerExchNH4[l] > capLevel) {
        layerNH4[l] += layerExchNH4[l] - capLevel;
        layerExchNH4[l] = capLevel;
    }
}

void modelClass::MixLitterDownward(int slot, int profileLayers) {
    const int l = slot;
    // Soil fauna carry litter down within the top 0.2 m; never out of the
    // profile into the compartments below it.
    if (l >= profileLayers || l >= LayersWithin(0.2f, layerDepth[1])) return;
    const float share = gLitterMixPower(l, 0.0001f, static_cast<float>(l));
    for (float* pool : {layerVeryLabileLitterC, layerLabileLitterC, layerResistantLitterC}) {
        if (pool[l] > pool[l + 1]) {
            const float moved = share * pool[l];
            pool[l] -= moved;
            pool[l + 1] += moved;
        }
    }
}

void modelClass::SumHumads(int slot) {
    const int l = slot;
    layerHumadsC[l] = MicrobeC(*this, l) + layerLabileHumadsC[l] + layerResistantHumadsC[l];
}

void modelClass::RespireDissolvedOrganicC(int slot, int profileLayers, float tillageFactor) {
    const int l = slot;
    float rate = 0.0f;
    if (l <= profileLayers) {
        const float t = layerTemp[l] > 0.0f ? layerTemp[l] : 0.1f;
        const float w = layerWfps[l];
        const float clay = layerClay[l];
        const float doc = std::max(layerDOC[l], 0.0f);
        const float o2 = std::max(layerO2Hour[l], 0.0f);
        rate = (1.0f - clay) * ((w + 0.1f) * t / (t + 40.0f) / (w + 0.4f)) / ((1.0f - clay) + 0.5f) * doc /
               (doc + 50.0f) * o2 / (o2 + 0.00015f);
        rate = std::clamp(rate, 0.1f, 1.0f);
    } else {
        const float t = std::max(layerTemp[l], 0.0f);
        const float microbes = std::max(MicrobeC(*this, l), 0.0f);
        const int compartment = l - profileLayers;
        if (compartment <= 4) {
            rate = t / (t + 40.0f) * microbes / (microbes + 500.0f);
        } else if (compartment == 5) {
            // An ageing lagoon respires less; a young one still dissolves its humads.
            const float age = std::max(facilityState.lagoonAge, 0.0f);
            rate = 0.5f * t / (t + 500.0f) * microbes / (microbes + 100.0f) * Clamp01(1.0f - Pow(age, 1.1f) / 365.0f);
            if (age < 80.0f && layerResistantHumadsC[l] > 0.0f) {
                const float moved = age / 800.0f * layerResistantHumadsC[l];
                layerResistantHumadsC[l] -= moved;
                layerDOC[l] += moved;
                layerNH4[l] += moved / cnResistantHumads;
            }
        }
        if (tillageFactor > 1.0f) rate *= 4.0f;
        rate = Clamp01(rate);
    }
    if (!(layerDOC[l] > 0.0f)) return;
    const float respired = rate * layerDOC[l];
    layerDOC[l] -= respired;
    layerCO2[l] += respired;
    if (l <= profileLayers) dayDOCConsumed += respired;
}

void modelClass::SumLayerPools(int slot, int profileLayers, float& totalNO3, float& totalNH4, float& totalNH3,
                               float& totalNO2, float& totalUrea, float& totalNO, float& totalN2O, float& totalN2) {
    const int l = slot;
    soilVeryLabileLitterC += layerVeryLabileLitterC[l];
    soilLabileLitterC += layerLabileLitterC[l];
    soilResistantLitterC += layerResistantLitterC[l];
    soilMicrobeC += MicrobeC(*this, l);
    soilLabileHumadsC += layerLabileHumadsC[l];
    soilResistantHumadsC += layerResistantHumadsC[l];
    soilHumusC += layerHumusC[l];
    soilDOC += layerDOC[l];
    soilCharC += layerCharC[l];
    soilFreezeKilledC += layerFreezeKilledC[l];
    iceDOC += layerFreezeKilledC[l];
    soilCH4Pool += layerCH4[l];
    profileWater += static_cast<float>(layerWater[l]);
    totalNO3 += layerNO3[l];
    totalNH4 += layerNH4[l];
    totalNH3 += layerNH3[l] + layerNH3Pool[l];
    totalNO2 += layerNO2[l];
    totalUrea += layerUrea[l];
    totalNO += layerNO[l];
    totalN2O += layerN2O[l];
    totalN2 += layerN2[l];

    layerSOC[l] = layerVeryLabileLitterC[l] + layerLabileLitterC[l] + layerResistantLitterC[l] +
                  MicrobeC(*this, l) + layerLabileHumadsC[l] + layerResistantHumadsC[l] + layerHumusC[l] +
                  layerDOC[l] + layerFreezeKilledC[l] + layerCharC[l] + layerDayDOC[l];
    layerSOCContent[l] = layerSoilMass[l] > 0.0f ? layerSOC[l] / layerSoilMass[l] : 0.0f;
    // Organic matter holds water: field capacity follows the SOC content.
    if (layerPorosity[l] > 0.0f) {
        const float capacity =
            fieldCapacity - (layerInitialSOCContent[l] - layerSOCContent[l]) * 2.9f / layerPorosity[l];
        layerFieldCapacity[l] = std::min(std::max(capacity, layerWiltingPoint[l]), 0.9f);
    }

    if (julianDay == vesk::kDaysPerYear) endSoilP += layerOrganicP[l] + layerSorbedP[l] + layerLabileP[l];

    if (l == profileLayers) {
        const int crops = std::clamp(cropCount, 0, vesk::kMaxCrops);
        yrEndGrainC = yrEndLeafC = yrEndStemC = yrEndRootC = 0.0f;
        for (int i = 1; i <= crops; ++i) {
            yrEndGrainC += cropGrainC[i];
            yrEndLeafC += cropLeafC[i];
            yrEndStemC += cropStemC[i];
            yrEndRootC += cropRootC[i];
        }
    }
}

void modelClass::PhosphorusSorption(int profileLayers) {
    const int n = std::min(profileLayers, kLayerSlots - 1);
    for (int i = 1; i <= n; ++i) {
        const float total = layerLabileP[i] + layerSorbedP[i];
        if (layerLabileP[i] <= 0.0f && layerSorbedP[i] > 0.0f) {
            layerLabileP[i] = 0.001f * layerSorbedP[i];
            layerSorbedP[i] *= 0.999f;
        }
        const double litres =
            static_cast<double>(layerDepth[i]) * 10000.0 * layerPorosity[i] * layerWfps[i] * 1000.0;
        if (!(litres > 0.0)) continue;
        // Langmuir sorption against the P dissolved in the layer's water.
        const double concentration = layerLabileP[i] * 1e6 / litres;  // mg per litre
        const double sorbed = 0.1 * concentration * 700.0 / (0.1 * concentration + 1.0) / 1e6 * layerSoilMass[i];
        const double dissolved = concentration / 1e6 * litres;
        const double sum = sorbed + dissolved;
        if (sum > 0.0) {
            layerLabileP[i] = static_cast<float>(total * (dissolved / sum));
            layerSorbedP[i] = total - layerLabileP[i];
        } else {
            layerLabileP[i] = 0.0f;
            layerSorbedP[i] = 0.0f;
        }
    }
}

void modelClass::DecomposeStubble(float factor) {
    const int texture = layerTexture[1];
    if (texture >= 12 && texture <= 14) {
        // Organic soils take the residue in whole.
        layerVeryLabileLitterC[1] += stubbleC[0];
        layerLabileLitterC[1] += stubbleC[1];
        layerResistantLitterC[1] += stubbleC[2];
        stubbleC[0] = stubbleC[1] = stubbleC[2] = 0.0f;
        return;
    }
    if (texture >= 12 || wetEvent == 1 || !(dayTMean > 0.0f)) return;
    for (float& pool : stubbleC) {
        if (!(pool > 0.0f)) continue;
        const float lost = std::clamp(0.005f * pool * factor, 0.0f, pool);
        pool -= lost;
        // The residue's N supports microbes at their own C/N; the rest is respired.
        const float microbial = std::min(lost / cnResistantLitter * cnMicrobe, lost);
        AddMicrobialC(*this, 1, microbial);
        layerCO2[1] += lost - microbial;
    }
}
