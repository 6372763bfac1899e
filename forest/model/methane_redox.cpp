// Methane and the soil's redox state. In a wetland the layers below the
// water table saturate, and the longer they stay saturated the lower their
// redox potential; methanogens then turn litter and humads into methane,
// methanotrophs oxidise part of it to CO2, and the rest leaves by four
// routes (the top layer, plants, bubbles, diffusion). An aerated upland
// soil instead takes up methane from the air.

#include <algorithm>
#include <array>
#include <cmath>

#include "forest_model.h"
#include "pool_arithmetic.h"

using vesk::forest::Add;
using vesk::forest::AddRealized;

namespace {

// Methane concentration of the air, per unit of gas volume.
constexpr double kAirMethane = 9e-5;

// Diffusion steps of ten minutes over the day.
constexpr int kDiffusionSteps = 144;
constexpr double kStepSeconds = 600.0;

// The methanotrophs' redox factor: none at or below -200 mV, full at or
// above 200 mV, rising evenly in between.
double OxidationRedoxFactor(double eh) { return std::clamp((eh + 200.0) / 400.0, 0.0, 1.0); }

}  // namespace

float CForestModel::TemperatureResponse(double t, double tOpt, double tMax, double q10) {
    if (t < 0.0 || t > tMax) return 0.0f;
    const double v = (tMax - tOpt) * std::log(q10);
    const double root = 1.0 + std::sqrt(1.0 + 40.0 / v);
    const double w = v * v * root * root / 400.0;
    const double x = (tMax - t) / (tMax - tOpt);
    return static_cast<float>(std::pow(x, w) * std::exp(w * (1.0 - x)));
}

float CForestModel::PHResponse(double ph, double phOpt, double phMax, double phMin) {
    if (ph >= phMax || ph <= phMin) return 0.0f;
    return static_cast<float>((ph - phMin) / (phOpt - phMin) *
                              std::pow((phMax - ph) / (phMax - phOpt), (phMax - phOpt) / (phOpt - phMin)));
}

void CForestModel::UpdateSoilRedox() {
    for (int l = waterTableLayer + 1; l <= layerCount; ++l) wfps[l] = 0.98f;
    waterTableLayer = waterTableDepth < 0.0f ? static_cast<int>(-waterTableDepth / layerThickness[1]) + 3 : 0;

    const bool vascular = upperstoryType == 14 || understoryType == 14;
    const double rootsAndMoss = static_cast<double>(rootBiomass[0]) + rootBiomass[1] + mossBiomass;
    for (int l = 1; l <= layerCount; ++l) {
        // Share of the roots at the layer's depth (cm).
        const double d = l * layerThickness[l] * 100.0;
        const double share = std::clamp(2e-6 * d * d + 2e-8 * d * d * d - 1e-10 * d * d * d * d - 0.0005 * d + 0.0273,
                                        0.0, 0.83);
        double transport = sedgeBiomass > 0.0f ? 0.001 * share * sedgeBiomass : 0.0001 * share * rootsAndMoss;
        if (vascular) transport = 0.5;
        plantTransport[l] = static_cast<float>(std::clamp(transport, 0.0, 0.5));

        saturatedDays[l] = wfps[l] <= 0.95f ? 0 : std::min(saturatedDays[l] + 1, 20);
        const double n = saturatedDays[l];
        layerEh[l] = static_cast<float>(std::max(0.9977 * n * n - 43.806 * n + 149.55, -350.0));
    }
}

void CForestModel::ProduceWetlandMethane() {
    const int n = layerCount;
    for (int l = 1; l <= n; ++l) {
        const double t = soilTemperature[l];
        const double eh = layerEh[l];
        // Methanogens decompose the layer's litter and humads, each pool in
        // proportion; the nitrogen it held becomes ammonium. Humus is left
        // out: the old carbon of a peat or muck persists under water, and
        // taking a share of it every day would turn a deposit thousands of
        // years old into methane within a century.
        float* pools[] = {&veryLabileLitter[l], &labileLitter[l],      &resistantLitter[l],
                          &labileHumads[l],     &resistantHumads[l],   &passiveHumadsFast[l],
                          &passiveHumadsSlow[l]};
        const double ratios[] = {veryLabileLitterCN, labileLitterCN, resistantLitterCN, microbeCN,
                                 microbeCN,          humadsCN,       humadsCN};
        double organic = 0.0;
        for (const float* pool : pools) organic += std::max(0.0f, *pool);
        const double substrate = 0.01 * organic;
        const double temperature = TemperatureResponse(t, 25.0, 45.0, 3.0);
        const double acidity = 0.5 * PHResponse(layerPH[l], 7.0, 9.0, 4.0) + 0.5;
        double redox = 0.0;
        if (eh < -200.0) {
            redox = 1.0;
        } else if (eh <= -100.0) {
            redox = 0.6 - 0.001 * eh;
        }
        const double produced = std::min(0.025 * substrate * temperature * acidity * redox, organic);
        if (produced > 0.0) {
            double nitrogen = 0.0;
            double taken = 0.0;
            for (std::size_t p = 0; p < std::size(pools); ++p) {
                const double share = -AddRealized(*pools[p], -produced * std::max(0.0f, *pools[p]) / organic);
                taken += share;
                nitrogen += share / ratios[p];
            }
            passiveHumads[l] = static_cast<float>(static_cast<double>(passiveHumadsFast[l]) + passiveHumadsSlow[l]);
            humads[l] = static_cast<float>(static_cast<double>(labileHumads[l]) + resistantHumads[l] + passiveHumads[l]);
            ChangeNH4(l, nitrogen);
            Add(layerCH4[l], taken);
        }

        // Methanotrophs oxidise methane to CO2 where the soil is not
        // strongly reduced.
        const double methane = layerCH4[l];
        if (methane > 0.0) {
            const double saturation = methane / (mineralPorosity * 0.006 * layerThickness[l] + methane);
            const double oxidised =
                std::min(saturation * methane * TemperatureResponse(t, 25.0, 45.0, 2.0) *
                             (0.99 * OxidationRedoxFactor(eh) + 0.01),
                         methane);
            Add(layerCH4[l], -oxidised);
            Add(layerCO2[l], oxidised);
        }
    }
    // A water table two top layers or more below the surface aerates the
    // profile: its methane is oxidised.
    if (waterTableLayer >= 5) {
        for (int l = 1; l <= n; ++l) {
            Add(layerCO2[l], layerCH4[l]);
            layerCH4[l] = 0.0f;
        }
    }

    // Release: from the top layer, through plants, by bubbles.
    const double top = layerThickness[1] * 100.0 * mineralPorosity;
    {
        const double concentration = layerCH4[1] / top;
        if (concentration > kAirMethane) {
            const double escaped = 0.2 * (concentration - kAirMethane) * top;
            Add(layerCH4[1], -escaped);
            Add(dayCH4Flux, escaped);
        }
    }
    for (int l = 1; l <= n; ++l) {
        const double volume = layerThickness[l] * 100.0 * mineralPorosity;
        const double excess = layerCH4[l] - kAirMethane * volume;
        if (excess > 0.0) {
            const double conducted = std::min(0.05 * plantTransport[l] * excess, static_cast<double>(layerCH4[l]));
            Add(layerCH4[l], -conducted);
            Add(dayCH4Flux, conducted);
            Add(dayCH4Plant, conducted);
        }
    }
    for (int l = 1; l <= n; ++l) {
        const double t = soilTemperature[l];
        const double excess = layerCH4[l] - static_cast<double>(layerThickness[l]) * mineralPorosity;
        if (t > 5.0 && excess > 0.0) {
            const double bubbled = std::min(0.00025 * (t - 5.0) * excess, static_cast<double>(layerCH4[l]));
            Add(layerCH4[l], -bubbled);
            Add(dayCH4Flux, bubbled);
            Add(dayCH4Bubble, bubbled);
        }
    }

    // Diffusion through the profile in ten-minute steps, on cells of the
    // top layer's volume: cell 0 is the air just above the surface, cells
    // 1..n-1 the layers above the bottom one. Methane only moves up, and
    // each interface carries it once. What leaves cell 0 for the open air,
    // slowed by an oxidised top layer, is the emission; what cell 0 still
    // holds at the day's end was held back and returns to the top layer.
    if (n < 2) return;
    const int cells = n;  // 0..n-1
    const double thicknessCm = layerThickness[1] * 100.0;
    std::array<double, vesk::forest::kLayerSlots> amount{};
    std::array<double, vesk::forest::kLayerSlots> diffusivity{};
    amount[0] = kAirMethane * top;
    for (int k = 1; k < cells; ++k) amount[k] = layerCH4[k];
    for (int k = 0; k < cells; ++k) {
        const double water = wfps[k == 0 ? 1 : k];
        diffusivity[k] = 0.2 * (0.0001 * water + 0.33 * mineralPorosity * (1.0 - water));
    }
    // The deepest cell's concentration stays at its start-of-day value in
    // the fluxes, while its amount still falls.
    const double deepestStart = amount[cells - 1] / top;
    const double topDamping = layerEh[1] > 0.0f ? layerEh[1] + 1.0 : 1.0;
    // Each interface's step seconds times its mean diffusivity, which the
    // day does not change.
    std::array<double, vesk::forest::kLayerSlots> rate{};
    rate[0] = kStepSeconds * diffusivity[0];
    for (int k = 1; k < cells; ++k) rate[k] = kStepSeconds * (0.5 * (diffusivity[k] + diffusivity[k - 1]));
    double emitted = 0.0;
    std::array<double, vesk::forest::kLayerSlots> concentration{};
    std::array<double, vesk::forest::kLayerSlots> flux{};
    // Never beyond equal concentrations, never more than the cell has.
    auto bounded = [](double moved, double gap, double top, double held) {
        const double equalising = 0.5 * gap * top;
        return std::clamp(moved, 0.0, std::max(0.0, std::min(equalising, held)));
    };
    for (int step = 0; step < kDiffusionSteps; ++step) {
        // Each cell's concentration once a step, for its own interface and
        // the one below; the interfaces then run side by side.
        for (int k = 0; k < cells - 1; ++k) concentration[k] = amount[k] / top;
        concentration[cells - 1] = deepestStart;
        // flux[k]: amount moving up from cell k into the cell (or air) above.
        {
            const double gap = concentration[0] - kAirMethane;
            const double moved = rate[0] * gap / thicknessCm / thicknessCm * top / topDamping;
            flux[0] = bounded(moved, gap, top, amount[0]);
        }
        for (int k = 1; k < cells; ++k) {
            const double gap = concentration[k] - concentration[k - 1];
            const double moved = rate[k] * gap / thicknessCm / thicknessCm * top;
            flux[k] = bounded(moved, gap, top, amount[k]);
        }
        // Each cell gives its flux up and takes the one from below (the
        // deepest cell has none below).
        for (int k = 0; k + 1 < cells; ++k) amount[k] = amount[k] - flux[k] + flux[k + 1];
        amount[cells - 1] -= flux[cells - 1];
        emitted += flux[0];
    }
    for (int k = 1; k < cells; ++k) layerCH4[k] = static_cast<float>(amount[k]);
    // Cell 0 never falls below the air's level (a flux never passes equal
    // concentrations), so what it holds above that came from the soil.
    const double airLevel = kAirMethane * top;
    Add(layerCH4[1], std::max(0.0, amount[0] - airLevel));
    layerCH4[0] = static_cast<float>(airLevel);
    Add(dayCH4Flux, emitted);
    Add(dayCH4Diffusion, emitted);
}

// An aerated soil oxidises atmospheric methane, more so when it is warm and
// rich in organic carbon. The carbon joins the top layer's microbial
// products, with nitrogen from its ammonium.
void CForestModel::OxidiseAtmosphericMethane() {
    if (!(layerEh[1] > 200.0f)) return;
    const double t2 = std::max(0.0, static_cast<double>(soilTemperature[std::min(2, layerCount)]));
    const double temperature = 10.0 - 10.0 / (std::exp((t2 - 6.0) / 2.0) + 1.0);
    const double organic = static_cast<double>(mineralVeryLabileLitter) + mineralLabileLitter + mineralResistantLitter +
                           mineralHumads + mineralPassiveHumads + mineralHumus + floorVeryLabileLitter +
                           floorLabileLitter + floorResistantLitter + floorHumads + floorPassiveHumads + floorHumus;
    if (!(organic > 0.0)) return;
    double uptake = std::max(0.0, (36.26 * std::log10(organic) - 162.57) * temperature * 0.002 / 25.0);
    uptake = std::min(uptake, std::max(0.0, static_cast<double>(nh4[1])) * microbeCN);
    const double taken = AddRealized(labileHumads[1], uptake);
    dayCH4Uptake = static_cast<float>(taken);
    ChangeNH4(1, -taken / microbeCN);
}
