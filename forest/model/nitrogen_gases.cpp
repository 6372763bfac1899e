// The soil's nitrogen gases, in 24 hourly steps a day: oxygen diffuses in
// from the air and is used by roots and decomposers; where it runs short a
// share of each layer turns anaerobic, dissolved carbon and nitrogen move
// between the two parts, and a denitrifier biomass reduces nitrate through
// nitrite, NO and N2O to N2. NO, N2O and N2 then diffuse up and out of the
// surface, where the day's fluxes are counted.
//
// The denitrifier biomass of a day is lent by the layer's labile humads
// (of the same C:N) and returned at the day's end with what it grew, so no
// carbon or nitrogen is made or lost on the way.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "forest_model.h"
#include "gas_sweep.h"
#include "oxygen_steps.h"
#include "pool_arithmetic.h"

using vesk::forest::Add;
using vesk::forest::AddCarried;
using vesk::forest::AddRealized;

namespace {

constexpr int kHoursPerDay = 24;

double TemperatureTerm(double t) { return std::pow((t + 273.2) / 293.2, 1.7); }

// The layer's last argument and result of a function, one memory per use:
// the soil's temperature, water and pH the gas steps read change once a day
// or less, so nearly every hour repeats the hour before for the same layer,
// and pow and exp cost more than the rest of the layer's hour. An argument
// whose bits differ is computed afresh, so the result is always F's own.
template <double (*F)(double), int kUse>
double Remembered(int layer, double x) {
    struct Entry {
        std::uint64_t bits = 0;
        double value = 0.0;
        bool known = false;
    };
    // Indexed as the layer's own arrays are, by a layer of the profile.
    thread_local std::array<Entry, vesk::forest::kLayerSlots> last{};
    Entry& entry = last[layer];
    const auto bits = std::bit_cast<std::uint64_t>(x);
    if (!entry.known || entry.bits != bits) entry = {bits, F(x), true};
    return entry.value;
}

double PowerOf2(double x) { return std::pow(2.0, x); }
double Exp(double x) { return std::exp(x); }
double AirPower175(double air) { return std::pow(air, 1.75); }
double OpenPower125(double open) { return std::pow(open, 1.25); }
double AirPower195(double air) { return std::pow(air, 1.95); }
double OpenPower15(double open) { return std::pow(open, 1.5); }

// Moves `amount` from `from` to `to`, never more than `from` holds.
double Transfer(float& from, float& to, double amount) {
    amount = std::clamp(amount, 0.0, std::max(0.0, static_cast<double>(from)));
    Add(from, -amount);
    Add(to, amount);
    return amount;
}

// Growth rate of a reduction step: Monod terms of the nitrogen source and
// of the anaerobic DOC, combined harmonically (the DOC's as its reciprocal,
// 1 / carbonLimit).
double GrowthRate(double maximum, double sourceLimit, double carbonLimit, double carbonReciprocal) {
    if (sourceLimit <= 0.0 || carbonLimit <= 0.0) return 0.0;
    return maximum / (1.0 / sourceLimit + carbonReciprocal);
}

double Monod(double amount, double fraction, double halfSaturation) {
    if (amount <= 0.0) return 0.0;
    const double concentration = amount / fraction;
    return concentration / (concentration + halfSaturation);
}

}  // namespace

void CForestModel::EmitNitrogenGases() { EmitProfileGases(false); }

void CForestModel::EmitWetlandNitrogenGases() { EmitProfileGases(true); }

void CForestModel::EmitProfileGases(bool wetland) {
    // A mineral soil rich in carbon (without a stony floor) carries more
    // denitrifiers.
    double fs = 1.0;
    if (!wetland && floorStoneFraction == 0.0f && mineralSOCConcentration > 0.04) {
        fs = std::max(1.0, (mineralSOCConcentration - 0.04) * 100.0);
    }
    std::array<double, vesk::forest::kLayerSlots> biomass{};
    for (int l = 1; l <= layerCount; ++l) {
        biomass[l] = -AddRealized(labileHumads[l], -std::clamp(0.0014 * fs * humads[l], 0.0,
                                                               std::max(0.0, static_cast<double>(labileHumads[l]))));
    }

    const GasDayTerms day = GasTermsOfDay(wetland);
    for (int hour = 1; hour <= kHoursPerDay; ++hour) {
        DiffuseOxygen(day, hour);
        std::array<DenitrificationCounts, vesk::forest::kLayerSlots> counts{};
        DenitrifyLayersWith(WidestDenitrification(), day, hour, biomass.data(), fs, wetland, counts.data());
        AddDenitrificationCounts(counts.data(), wetland);
        DiffuseSoilGases(day, hour, wetland);
    }

    for (int l = 1; l <= layerCount; ++l) {
        // What the humads' rounding cannot take back stays dissolved.
        Add(doc[l], biomass[l] - AddRealized(labileHumads[l], biomass[l]));
        humads[l] = static_cast<float>(static_cast<double>(labileHumads[l]) + resistantHumads[l] + passiveHumads[l]);
    }
    if (wetland) {
        for (float* counter : {&dayNOAerobic, &dayFloorNO, &dayN2OAerobic, &dayFloorN2O}) {
            if (*counter < 0.0f) *counter = 0.0f;
        }
    }
}

// One hour of one layer: the anaerobic fraction from the oxygen level, the
// exchange between the two parts, and the reduction chain of the
// denitrifiers.
void CForestModel::DenitrifyLayerHour(int l, int hour, double& biomass, double fs, bool wetland,
                                      DenitrificationCounts& counts) {
    const double t = soilTemperature[l];
    const double oxygen = o2[l];
    double fraction;
    if (wetland) {
        fraction = porosity[l] <= 0.75f ? std::exp(-(7.0 * oxygen) * (7.0 * oxygen)) : 0.01;
        fraction = std::clamp(fraction, 0.0, 0.95);
    } else {
        fraction = std::clamp(std::exp(-(7.0 * oxygen) * (7.0 * oxygen)) - 0.11, 0.0, 1.0);
    }
    const double previous = anaerobicFraction[l];
    // A growing anaerobic part takes its share of the aerobic pools.
    if (fraction > previous && previous < 1.0) {
        const double share = (fraction - previous) / (1.0 - previous);
        Transfer(doc[l], anaerobicDoc[l], share * doc[l]);
        counts.grew = true;
        counts.nitrateTaken = Transfer(no3[l], anaerobicNO3[l], share * no3[l]);
        Transfer(nitrite[l], anaerobicNitrite[l], share * nitrite[l]);
        Transfer(layerNO[l], anaerobicNO[l], share * layerNO[l]);
        Transfer(layerN2O[l], anaerobicN2O[l], share * layerN2O[l]);
    }
    anaerobicFraction[l] = static_cast<float>(fraction);
    const double af = anaerobicFraction[l];

    const double exchange = std::clamp(Remembered<TemperatureTerm, 0>(l, t) * (af + 0.175) * (0.925 - af), 0.0, 0.99);
    // Moves between the parts toward equal concentrations in their volumes.
    auto equalise = [af, exchange](float& aerobic, float& anaerobic, double coefficient) {
        const double x = aerobic;
        const double xa = anaerobic;
        if (x * af <= xa * (1.0 - af)) {
            return -Transfer(anaerobic, aerobic, coefficient * exchange * ((1.0 - af) * (x + xa) - x));
        }
        return Transfer(aerobic, anaerobic, coefficient * exchange * ((x + xa) * af - xa));
    };
    equalise(doc[l], anaerobicDoc[l], 0.25);
    equalise(nitrite[l], anaerobicNitrite[l], 0.5);
    counts.nitrateEqualised = equalise(no3[l], anaerobicNO3[l], 0.5);

    const double temperature = wetland ? Remembered<PowerOf2, 0>(l, (t - 10.0) / 10.0)
                                       : Remembered<PowerOf2, 1>(l, (t - 5.0) / 5.0);
    const double ph = layerPH[l];
    const double p1 = 1.0 - 0.99 / (1.0 + Remembered<Exp, 0>(l, (ph - 6.3) / 1.52));
    const double p2 = 1.0 - 0.99 / (1.0 + Remembered<Exp, 1>(l, (ph - 6.1) / 1.44));
    const double p3 = 1.0 - 0.96 / (1.0 + Remembered<Exp, 2>(l, (ph - 5.2) / 0.615));

    const double water = hourlyWater[hour][l];
    const double iceRatio = water > 0.0 ? (water + iceContent[l]) / water : 100.0;
    const double carbonHalf = layerThickness[l] * 0.017 * 10000.0 / iceRatio;
    const double nitrogenHalf = layerThickness[l] * 0.083 * 10000.0 / iceRatio;

    const double oxides = static_cast<double>(anaerobicNO3[l]) + anaerobicNitrite[l] + anaerobicNO[l] + anaerobicN2O[l];
    const double activityBefore = denitrifierActivity[l];
    const double substrate = activityBefore > 0.0 ? oxides / activityBefore : (oxides > 0.0 ? HUGE_VAL : 0.0);
    const double saturation = std::isinf(substrate) ? 1.0 : substrate / (nitrogenHalf + substrate);
    denitrifierActivity[l] =
        static_cast<float>(activityBefore + 0.102 * (temperature * af * saturation - activityBefore));
    const double activity = denitrifierActivity[l];

    double n2Hour = 0.0;
    if (anaerobicDoc[l] > 0.0f && substrate > 0.0 && af > 0.0 && biomass > 0.0) {
        const double scale = biomass * activity;
        const double s = std::isinf(substrate) ? HUGE_VAL : substrate;
        // The reductions take nitrogen only, so the carbon term (and its
        // reciprocal) holds for all five steps.
        const double carbonLimit = Monod(anaerobicDoc[l], af, carbonHalf);
        const double carbonReciprocal = 1.0 / carbonLimit;
        auto rate = [&](float pool, double half, double maximum, double divisor) {
            return GrowthRate(maximum, Monod(pool, af, half) / divisor, carbonLimit, carbonReciprocal);
        };
        // Each step reduces one oxide and assimilates some of it.
        double reduced = 0.0;
        double assimilated = 0.0;
        auto step = [&](float& source, float* target, double amount, double growth) {
            const double r = std::clamp(amount, 0.0, std::max(0.0, static_cast<double>(source)));
            Add(source, -r);
            if (target != nullptr) Add(*target, r);
            const double g = std::clamp(growth, 0.0, std::max(0.0, static_cast<double>(source)));
            Add(source, -g);
            reduced += r;
            assimilated += g;
            return std::pair<double, double>{r, g};
        };

        const double mu1 = rate(anaerobicNO3[l], nitrogenHalf, 0.67, 1.0);
        const double nitrateFactor = wetland ? 0.1 : 0.05;
        step(anaerobicNO3[l], &anaerobicNitrite[l],
             (0.09 * anaerobicNO3[l] / s + mu1 / 0.501) * nitrateFactor * p1 * scale, mu1 * p1 * scale);

        const double mu2 = rate(anaerobicNitrite[l], nitrogenHalf, 0.67, 1.0);
        const auto toN2O = step(anaerobicNitrite[l], &anaerobicN2O[l],
                                (0.035 * anaerobicNitrite[l] / s + mu2 / 0.428) * p2 * scale, mu2 * p2 * scale);

        const double mu3 = rate(anaerobicNitrite[l], nitrogenHalf, 0.67, 1.0);
        const auto toNO = step(anaerobicNitrite[l], &anaerobicNO[l],
                               (0.035 * anaerobicNitrite[l] / s + mu3 / 0.428) * p1 * scale / 2.0, mu3 * p1 * scale);

        const double mu4 = rate(anaerobicNO[l], 0.004 * nitrogenHalf, 0.47, 1.0);
        const auto noToN2O = step(anaerobicNO[l], &anaerobicN2O[l],
                                  (0.0792 * anaerobicNO[l] / s + mu4 / 0.151) * p2 * scale, mu4 * p2 * scale);

        // Plentiful nitrate and carbon-rich soil hold back the last step.
        const double mu5 = rate(anaerobicN2O[l], 0.005 * nitrogenHalf, 0.47, wetland ? 1.0 : fs * fs * fs);
        const double inhibition = 0.3 / (static_cast<double>(anaerobicNO3[l]) / af * iceRatio + 0.065);
        double n2Factor = 0.2;
        if (wetland && layerEh[l] < 0.0f) {
            const double eh = layerEh[l];
            n2Factor = -2e-6 * eh * eh - 0.0028 * eh + 0.2;
        }
        float n2Pool = 0.0f;
        const auto toN2 =
            step(anaerobicN2O[l], &n2Pool,
                 (0.0792 * anaerobicN2O[l] / s + mu5 / 0.075) * n2Factor * p3 * scale * inhibition,
                 mu5 * p3 * scale * inhibition);
        n2Hour = n2Pool;

        // Carbon of the reductions is respired, that of the assimilated
        // nitrogen builds biomass at the microbes' C:N; nitrogen the DOC
        // cannot match is released as ammonium.
        Transfer(anaerobicDoc[l], layerCO2[l], 180.0 / 14.0 * reduced);
        float built = 0.0f;
        const double grown = Transfer(anaerobicDoc[l], built, microbeCN * assimilated);
        counts.ammoniumFromGrowth = AddCarried(nh4[l], nh4Carry[l], assimilated - grown / microbeCN);

        counts.reduced = true;
        counts.netNO = toNO.first - noToN2O.first - noToN2O.second;
        counts.netN2O = toN2O.first + noToN2O.first - toN2.first - toN2.second;

        const double dying = std::min(0.036 * biomass * activity, biomass + grown);
        const double toHumads = AddRealized(labileHumads[l], (1.0 - af) * dying);
        Add(anaerobicDoc[l], dying - toHumads);
        counts.ammoniumFromDying = AddCarried(nh4[l], nh4Carry[l], (dying - toHumads) / microbeCN);
        biomass = std::max(0.0, biomass + grown - dying);
    }

    equalise(layerNO[l], anaerobicNO[l], 1.0);
    equalise(layerN2O[l], anaerobicN2O[l], 1.0);
    Add(layerN2[l], n2Hour);
}

// The layers' hours added to the day's counters, layer by layer in the
// order each hour formed them. The counters are held in locals through the
// layers: their float roundings follow one another, and a round trip
// through memory between them would lengthen that chain.
void CForestModel::AddDenitrificationCounts(const DenitrificationCounts* counts, bool wetland) {
    float no3Change = dayNO3Change;
    float nh4Change = dayNH4Change;
    float floorNO = dayFloorNO;
    float mineralNO = dayMineralNO;
    float floorN2O = dayFloorN2O;
    float mineralN2O = dayMineralN2O;
    for (int l = 1; l <= layerCount; ++l) {
        const DenitrificationCounts& c = counts[l];
        if (c.grew) Add(no3Change, -c.nitrateTaken);
        Add(no3Change, -c.nitrateEqualised);
        if (!c.reduced) continue;
        Add(nh4Change, c.ammoniumFromGrowth);
        float& noCounter = l <= floorLayerCount ? floorNO : mineralNO;
        float& n2oCounter = l <= floorLayerCount ? floorN2O : mineralN2O;
        Add(noCounter, c.netNO);
        Add(n2oCounter, c.netN2O);
        if (wetland) {
            if (noCounter < 0.0f) noCounter = 0.0f;
            if (n2oCounter < 0.0f) n2oCounter = 0.0f;
        }
        Add(nh4Change, c.ammoniumFromDying);
    }
    dayNO3Change = no3Change;
    dayNH4Change = nh4Change;
    dayFloorNO = floorNO;
    dayMineralNO = mineralNO;
    dayFloorN2O = floorN2O;
    dayMineralN2O = mineralN2O;
}

CForestModel::GasDayTerms CForestModel::GasTermsOfDay(bool wetland) const {
    GasDayTerms day;
    const int n = layerCount;
    const double roots = 0.5 * rootResp[0] + rootGrowthResp[0];
    for (int l = 1; l <= n; ++l) {
        const double thickness = layerThickness[l];
        const double t = soilTemperature[l];
        day.thicknessSquared[l] = thickness * thickness;
        day.temperatureTerm[l] = Remembered<TemperatureTerm, 0>(l, t);

        const double open = std::max(static_cast<double>(porosity[l]) - 1.08 * iceContent[l] / thickness, 0.02);
        const double tortuosity = t >= 0.0 ? 1.0 : 0.75 / (iceContent[l] / thickness + 0.75);
        day.oxygenOpen[l] = open;
        day.oxygenDiffusivity[l] = tortuosity * 0.07236;
        day.oxygenOpenPower[l] = Remembered<OpenPower125, 0>(l, open);
        // The roots' use by depth.
        double share;
        if (l == 1) {
            share = 0.01;
        } else if (l == 2) {
            share = 0.02;
        } else if (l <= 6) {
            share = 0.12;
        } else if (l <= 10) {
            share = 0.06;
        } else if (l <= 15) {
            share = 0.04;
        } else {
            share = 0.05 / (n - 13);
        }
        day.oxygenRoots[l] = share * roots;
        day.oxygenSpace[l] = thickness * 10000.0 * open * 32.0 / 12.0;

        const double gasOpen = std::max(static_cast<double>(porosity[l]) - 1.08 * iceContent[l] / thickness, 0.03);
        day.gasOpen[l] = gasOpen;
        day.gasIceFactor[l] = 0.75 / (iceContent[l] + 0.75);
        day.gasOpenPower[l] = Remembered<OpenPower15, 0>(l, gasOpen);
        day.oxidationRate[l] = thickness * 36.5 * bulkDensity[l] / 100.0 * Remembered<PowerOf2, 1>(l, (t - 5.0) / 5.0);
        day.halfSaturation[l] = 0.0054 / layerThickness[l];

        day.growthTemperature[l] = wetland ? Remembered<PowerOf2, 0>(l, (t - 10.0) / 10.0)
                                           : Remembered<PowerOf2, 1>(l, (t - 5.0) / 5.0);
        const double ph = layerPH[l];
        day.ph1[l] = Remembered<Exp, 0>(l, (ph - 6.3) / 1.52);
        day.ph2[l] = Remembered<Exp, 1>(l, (ph - 6.1) / 1.44);
        day.ph3[l] = Remembered<Exp, 2>(l, (ph - 5.2) / 0.615);
    }
    return day;
}

// Oxygen diffuses down from the air through the air-filled pores and is
// used by the roots (by depth) and by the layer's decomposition (its CO2).
void CForestModel::DiffuseOxygen(const GasDayTerms& day, int hour) {
    const int n = layerCount;
    std::array<double, vesk::forest::kLayerSlots> diffusivity{};
    std::array<double, vesk::forest::kLayerSlots> demand{};
    double widest = 0.0;
    for (int l = 1; l <= n; ++l) {
        const double thickness = layerThickness[l];
        const double air = std::max(day.oxygenOpen[l] - hourlyWater[hour][l] / thickness, 0.01);
        widest = std::max(widest, air);
        diffusivity[l] = day.oxygenDiffusivity[l] * Remembered<AirPower175, 0>(l, air) * day.oxygenOpenPower[l] *
                         day.temperatureTerm[l];
        demand[l] = (day.oxygenRoots[l] + layerCO2[l]) * 22.4 / day.oxygenSpace[l] / 24.0 / 4.0;
    }
    // At least one step: a profile without air space (int(2000 a^2) = 0)
    // would otherwise keep its oxygen however much is used, leaving a
    // waterlogged soil aerobic.
    // The readers keep the air space within the porosity (at most 1, so at
    // most 2,000 steps); the bound before the cast only keeps a value no
    // soil holds from overflowing the count.
    const int steps = std::max(1, static_cast<int>(std::min(2000.0 * widest * widest, 1.0e6)));
    // Explicit steps on the levels held in double precision, stored once.
    // Slots past the profile are zero, so the vectors' spare lanes stay finite.
    using vesk::forest::kOxygenSlots;
    static_assert(vesk::forest::kLayerSlots + 1 <= kOxygenSlots, "every profile's oxygen slots fit");
    alignas(64) std::array<double, kOxygenSlots> coefficient{};
    alignas(64) std::array<double, kOxygenSlots> use{};
    alignas(64) std::array<double, kOxygenSlots> level{};
    alignas(64) std::array<double, kOxygenSlots> next{};
    for (int l = 1; l <= n; ++l) {
        coefficient[l] = diffusivity[l] / day.thicknessSquared[l] / steps;
        use[l] = demand[l] / steps;
        level[l] = o2[l];
    }
    // The air above the top layer; the bottom layer's level repeats below it.
    level[0] = next[0] = 0.208;
    level[n + 1] = level[n];
    vesk::forest::OxygenSubSteps(level.data(), next.data(), coefficient.data(), use.data(), n, steps);
    for (int l = 1; l <= n; ++l) o2[l] = static_cast<float>(level[l]);
}

// NO, N2O and N2 diffuse up through the air-filled pores, one sub-step per
// layer; slot 0 is the air just above the surface. What crosses the
// surface is the day's flux, counted once, as it leaves the soil.
void CForestModel::DiffuseSoilGases(const GasDayTerms& day, int hour, bool wetland) {
    const int n = layerCount;
    const double topThickness = layerThickness[1];
    // The layers' conductances stay the same through the hour's sub-steps
    // (the NO oxidation rates through the day).
    std::array<double, vesk::forest::kLayerSlots> conductance{};
    for (int l = 1; l <= n; ++l) {
        const double thickness = layerThickness[l];
        const double air = wetland ? std::max(1.0 - wfps[l], 0.01)
                                   : std::max(day.gasOpen[l] - hourlyWater[hour][l] / thickness, 0.01);
        const double d = day.gasIceFactor[l] * Remembered<AirPower195, 0>(l, air) * day.gasOpenPower[l] / n *
                         day.temperatureTerm[l];
        conductance[l] = d / day.thicknessSquared[l];
    }
    // The hour's sub-steps run on double-precision copies of the five gas
    // pools (slot 0 included); the pools take them back once at the end.
    using namespace vesk::forest;
    float* const pools[kSoilGases] = {layerNO, anaerobicNO, layerN2O, anaerobicN2O, layerN2};
    // The sweep reads slots 0..n only; their spare lanes must be zero.
    alignas(64) double gas[kGasLanes * kLayerSlots];
    std::fill_n(gas, kGasLanes * (n + 1), 0.0);
    for (int k = 0; k < kSoilGases; ++k) {
        for (int l = 0; l <= n; ++l) gas[kGasLanes * l + k] = pools[k][l];
    }
    std::array<double, kLayerSlots> nitriteLimit{};
    for (int l = 1; l <= n; ++l) nitriteLimit[l] = nitrite[l];
    GasSweepLayers layers;
    layers.n = n;
    layers.wetland = wetland;
    layers.conductance = conductance.data();
    layers.oxidationRate = day.oxidationRate.data();
    layers.halfSaturation = day.halfSaturation.data();
    layers.nitrite = nitriteLimit.data();
    layers.noBackground = static_cast<float>(topThickness * 4e-5);
    layers.n2oBackground = static_cast<float>(topThickness * 0.00033);
    std::array<double, kLayerSlots> oxidised{};
    double surface[kSoilGases] = {};
    SweepSoilGases(layers, gas, oxidised.data(), surface);
    for (int k = 0; k < kSoilGases; ++k) {
        for (int l = 0; l <= n; ++l) pools[k][l] = static_cast<float>(gas[kGasLanes * l + k]);
    }
    // The nitrate change counter is held in a local through the layers, as
    // ChangeNO3 would add to it: the layers' nitrate stores could otherwise
    // be its own, and each addition would wait for the one before through
    // memory.
    float no3Change = dayNO3Change;
    for (int l = 1; l <= n; ++l) {
        if (oxidised[l] > 0.0) Add(no3Change, AddCarried(no3[l], no3Carry[l], oxidised[l]));
    }
    dayNO3Change = no3Change;
    Add(dayNO, surface[kAerobicNO] + surface[kAnaerobicNO]);
    Add(dayN2O, surface[kAerobicN2O] + surface[kAnaerobicN2O]);
    Add(dayN2, surface[kN2]);
    Add(dayNOAerobic, surface[kAerobicNO]);
    Add(dayFloorNO, surface[kAnaerobicNO]);
    Add(dayN2OAerobic, surface[kAerobicN2O]);
    Add(dayFloorN2O, surface[kAnaerobicN2O]);
}

// ---- Denitrification in vector lanes ---------------------------------------
// Each layer's hour depends on no other layer, so the layers run side by
// side, one to a lane. Branches become masks: both sides are formed and the
// lane keeps the side its layer takes, which gives the branch's own value
// (a lane's discarded side may divide by zero; it is never kept). Float
// pools are held as doubles whose values are floats, rounded to float
// wherever the layer loop stores to a pool. std::max, std::min and
// std::clamp keep their exact comparisons (so -0 and NaN come out as in the
// loop). The day's counters are left to the caller, in layer order.

namespace {

// Layers of a profile padded to whole vectors of the widest form.
constexpr int kLanePad = vesk::forest::kLayerSlots + 8;

// The profile's layers in lane order: slot l - 1 holds layer l.
struct LaneProfile {
    alignas(64) double exchangeTerm[kLanePad];
    alignas(64) double temperature[kLanePad];
    alignas(64) double e1[kLanePad];
    alignas(64) double e2[kLanePad];
    alignas(64) double e3[kLanePad];
    alignas(64) double anoxia[kLanePad];  // exp(-(7 o2)^2)
    alignas(64) double porosity[kLanePad];
    alignas(64) double water[kLanePad];
    alignas(64) double ice[kLanePad];
    alignas(64) double thickness[kLanePad];
    alignas(64) double eh[kLanePad];
    // The pools the hour changes.
    alignas(64) double fraction[kLanePad];
    alignas(64) double doc[kLanePad];
    alignas(64) double anaerobicDoc[kLanePad];
    alignas(64) double no3[kLanePad];
    alignas(64) double anaerobicNO3[kLanePad];
    alignas(64) double nitrite[kLanePad];
    alignas(64) double anaerobicNitrite[kLanePad];
    alignas(64) double no[kLanePad];
    alignas(64) double anaerobicNO[kLanePad];
    alignas(64) double n2o[kLanePad];
    alignas(64) double anaerobicN2O[kLanePad];
    alignas(64) double n2[kLanePad];
    alignas(64) double activity[kLanePad];
    alignas(64) double co2[kLanePad];
    alignas(64) double nh4[kLanePad];
    alignas(64) double nh4Carry[kLanePad];
    alignas(64) double labileHumads[kLanePad];
    alignas(64) double biomass[kLanePad];
    // What the counters take.
    alignas(64) double grew[kLanePad];
    alignas(64) double reduced[kLanePad];
    alignas(64) double nitrateTaken[kLanePad];
    alignas(64) double nitrateEqualised[kLanePad];
    alignas(64) double ammoniumFromGrowth[kLanePad];
    alignas(64) double ammoniumFromDying[kLanePad];
    alignas(64) double netNO[kLanePad];
    alignas(64) double netN2O[kLanePad];
};

namespace lanes128 {
#include "denitrification_lanes.inc"
}  // namespace lanes128
void DenitrifyLanes128(LaneProfile& p, int n, double fs, bool wetland, double microbeCN) {
    lanes128::LaneHour<2>::Run(p, n, fs, wetland, microbeCN);
}

#if defined(__x86_64__)
#pragma GCC push_options
#pragma GCC target("avx2")
namespace lanes256 {
#include "denitrification_lanes.inc"
}  // namespace lanes256
void DenitrifyLanes256(LaneProfile& p, int n, double fs, bool wetland, double microbeCN) {
    lanes256::LaneHour<4>::Run(p, n, fs, wetland, microbeCN);
}
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
namespace lanes512 {
#include "denitrification_lanes.inc"
}  // namespace lanes512
void DenitrifyLanes512(LaneProfile& p, int n, double fs, bool wetland, double microbeCN) {
    lanes512::LaneHour<8>::Run(p, n, fs, wetland, microbeCN);
}
#pragma GCC pop_options
#endif

bool Runs(CForestModel::DenitrificationForm form) {
#if defined(__x86_64__)
    switch (form) {
    case CForestModel::DenitrificationForm::Avx512:
        return __builtin_cpu_supports("avx512f");
    case CForestModel::DenitrificationForm::Avx2:
        return __builtin_cpu_supports("avx2");
    default:
        return true;
    }
#else
    return form == CForestModel::DenitrificationForm::Plain || form == CForestModel::DenitrificationForm::Sse2;
#endif
}

}  // namespace

// The widest form the processor runs, chosen once.
CForestModel::DenitrificationForm CForestModel::WidestDenitrification() {
    static const DenitrificationForm widest = Runs(DenitrificationForm::Avx512) ? DenitrificationForm::Avx512
                                              : Runs(DenitrificationForm::Avx2) ? DenitrificationForm::Avx2
                                                                                : DenitrificationForm::Sse2;
    return widest;
}

bool CForestModel::DenitrifyLayersWith(DenitrificationForm form, const GasDayTerms& day, int hour, double* biomass,
                                       double fs, bool wetland, DenitrificationCounts* counts) {
    const int n = layerCount;
    if (form == DenitrificationForm::Plain) {
        for (int l = 1; l <= n; ++l) DenitrifyLayerHour(l, hour, biomass[l], fs, wetland, counts[l]);
        return true;
    }
    if (!Runs(form)) return false;
    static thread_local LaneProfile p;
    // The oxygen's exp changes hourly; the functions of the day's
    // temperature and pH come with the day's terms. The calls apart, the
    // copies run as vectors.
    for (int l = 1; l <= n; ++l) {
        const double oxygen = o2[l];
        p.anoxia[l - 1] = std::exp(-(7.0 * oxygen) * (7.0 * oxygen));
    }
    for (int l = 1; l <= n; ++l) {
        const int i = l - 1;
        p.exchangeTerm[i] = day.temperatureTerm[l];
        p.temperature[i] = day.growthTemperature[l];
        p.e1[i] = day.ph1[l];
        p.e2[i] = day.ph2[l];
        p.e3[i] = day.ph3[l];
        p.porosity[i] = porosity[l];
        p.water[i] = hourlyWater[hour][l];
        p.ice[i] = iceContent[l];
        p.thickness[i] = layerThickness[l];
        p.eh[i] = layerEh[l];
        p.fraction[i] = anaerobicFraction[l];
        p.doc[i] = doc[l];
        p.anaerobicDoc[i] = anaerobicDoc[l];
        p.no3[i] = no3[l];
        p.anaerobicNO3[i] = anaerobicNO3[l];
        p.nitrite[i] = nitrite[l];
        p.anaerobicNitrite[i] = anaerobicNitrite[l];
        p.no[i] = layerNO[l];
        p.anaerobicNO[i] = anaerobicNO[l];
        p.n2o[i] = layerN2O[l];
        p.anaerobicN2O[i] = anaerobicN2O[l];
        p.n2[i] = layerN2[l];
        p.activity[i] = denitrifierActivity[l];
        p.co2[i] = layerCO2[l];
        p.nh4[i] = nh4[l];
        p.nh4Carry[i] = nh4Carry[l];
        p.labileHumads[i] = labileHumads[l];
        p.biomass[i] = biomass[l];
    }
    switch (form) {
#if defined(__x86_64__)
    case DenitrificationForm::Avx512:
        DenitrifyLanes512(p, n, fs, wetland, microbeCN);
        break;
    case DenitrificationForm::Avx2:
        DenitrifyLanes256(p, n, fs, wetland, microbeCN);
        break;
#endif
    default:
        DenitrifyLanes128(p, n, fs, wetland, microbeCN);
        break;
    }
    for (int l = 1; l <= n; ++l) {
        const int i = l - 1;
        anaerobicFraction[l] = static_cast<float>(p.fraction[i]);
        doc[l] = static_cast<float>(p.doc[i]);
        anaerobicDoc[l] = static_cast<float>(p.anaerobicDoc[i]);
        no3[l] = static_cast<float>(p.no3[i]);
        anaerobicNO3[l] = static_cast<float>(p.anaerobicNO3[i]);
        nitrite[l] = static_cast<float>(p.nitrite[i]);
        anaerobicNitrite[l] = static_cast<float>(p.anaerobicNitrite[i]);
        layerNO[l] = static_cast<float>(p.no[i]);
        anaerobicNO[l] = static_cast<float>(p.anaerobicNO[i]);
        layerN2O[l] = static_cast<float>(p.n2o[i]);
        anaerobicN2O[l] = static_cast<float>(p.anaerobicN2O[i]);
        layerN2[l] = static_cast<float>(p.n2[i]);
        denitrifierActivity[l] = static_cast<float>(p.activity[i]);
        layerCO2[l] = static_cast<float>(p.co2[i]);
        nh4[l] = static_cast<float>(p.nh4[i]);
        nh4Carry[l] = p.nh4Carry[i];
        labileHumads[l] = static_cast<float>(p.labileHumads[i]);
        biomass[l] = p.biomass[i];
    }
    for (int l = 1; l <= n; ++l) {
        const int i = l - 1;
        DenitrificationCounts& c = counts[l];
        c.grew = p.grew[i] != 0.0;
        c.reduced = p.reduced[i] != 0.0;
        c.nitrateTaken = p.nitrateTaken[i];
        c.nitrateEqualised = p.nitrateEqualised[i];
        c.ammoniumFromGrowth = p.ammoniumFromGrowth[i];
        c.ammoniumFromDying = p.ammoniumFromDying[i];
        c.netNO = p.netNO[i];
        c.netN2O = p.netN2O[i];
    }
    return true;
}
