// Soil decomposition: once a day every layer's three litter pools feed the
// microbial products (humads) and release ammonium, CO2 and DOC; a
// microbial biomass grows on DOC in 24 hourly steps, takes up and releases
// nitrogen and dies into humads; humads decay and passive humads turn into
// humus. The same per-layer sequence then settles ammonia and nitrifies
// (nitrification.cpp) and rebuilds the profile sums.
//
// Organic nitrogen is carried implicitly by the C:N ratio of each pool, so
// every carbon move between pools of different ratios books the difference
// in mineral nitrogen; the daily balance tables rely on that.

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "forest_model.h"
#include "microbe_lanes.h"
#include "pool_arithmetic.h"

// The pool arithmetic, and the microbes' counter log with its kinds.
using namespace vesk::forest;

namespace {

// The three litter pools: daily rates of the upland and the wetland, and
// the share of the released nitrogen that microbes assimilate.
struct LitterKind {
    double uplandRate;
    double wetlandRate;
    double assimilated;
};
constexpr LitterKind kLitterKinds[3] = {
    {0.25, 1.0, 0.65},    // very labile
    {0.074, 0.296, 0.5},  // labile
    {0.02, 0.02, 0.35},   // resistant
};

constexpr int kHoursPerDay = 24;

bool IsEvergreen(int upperstoryType) { return upperstoryType == 11 || upperstoryType == 13; }

// Logistic step from 0 to 1 around `middle`.
double Logistic(double x, double middle, double width) { return 1.0 - 1.0 / (1.0 + std::exp((x - middle) / width)); }

// The day's counters added to at once, as the steps reach them.
struct DirectCounters {
    CForestModel& m;
    bool floor;
    bool wetland;
    void Ammonium(int, int, double realized) { Add(m.dayNH4Change, realized); }
    void Nitrate(int, int, double realized) { Add(m.dayNO3Change, realized); }
    void Mineralised(int, double amount) {
        if (wetland) return;
        Add(m.dayMineralisation, amount);
        if (floor) Add(m.dayFloorMineralisation, amount);
    }
};

// Adds a lane's slots of `log` to the counters in the order the layer
// loop adds them: per counter, step by step and kind by kind (only the
// kinds the day can take: `ammoniumKinds`, the first `nitrateKinds`). The
// counters' chains of additions are independent, so they go side by side;
// but the two mineralisation counters, which add the same amounts, go one
// after the other: GCC 12 pairs such twin additions in one vector and then
// leaves out the rounding to float between them.
template <int Steps>
void Replay(CForestModel& m, const CounterLog<Steps>& log, int lane, bool floor, bool wetland,
            std::initializer_list<int> ammoniumKinds, int nitrateKinds) {
    const bool mineralised = !wetland;
    for (int h = 0; h < Steps; ++h) {
        for (int k : ammoniumKinds) Add(m.dayNH4Change, log.ammonium[h][k][lane]);
        for (int k = 0; k < nitrateKinds; ++k) Add(m.dayNO3Change, log.nitrate[h][k][lane]);
        if (mineralised) Add(m.dayMineralisation, log.mineralised[h][lane]);
    }
    if (!mineralised || !floor) return;
    for (int h = 0; h < Steps; ++h) Add(m.dayFloorMineralisation, log.mineralised[h][lane]);
}

// The additions kept in `log`, layer l in lane l - 1.
template <int Steps>
struct LoggedCounters {
    CounterLog<Steps>& log;
    int lane;
    // Marks the step's slots as skipped until the step fills them.
    void Clear(int step) {
        for (int k = 0; k < kAmmoniumKinds; ++k) log.ammonium[step][k][lane] = -0.0;
        for (int k = 0; k < kNitrateKinds; ++k) log.nitrate[step][k][lane] = -0.0;
        log.mineralised[step][lane] = -0.0;
    }
    void Ammonium(int step, int kind, double realized) { log.ammonium[step][kind][lane] = realized; }
    void Nitrate(int step, int kind, double realized) { log.nitrate[step][kind][lane] = realized; }
    void Mineralised(int step, double amount) { log.mineralised[step][lane] = amount; }
};

// The lanes' width of a vector form (0: a layer loop).
int LaneWidth(CForestModel::MicrobeForm form) {
    switch (form) {
    case CForestModel::MicrobeForm::Sse2:
        return 2;
    case CForestModel::MicrobeForm::Avx2:
        return 4;
    case CForestModel::MicrobeForm::Avx512:
        return 8;
    default:
        return 0;
    }
}

// The water the microbes' nitrogen dissolves in, and the response of their
// nitrate reduction or assimilation to the pores' water.
double MicrobeWater(float wfps, float porosity, float thickness) {
    return std::max(static_cast<double>(wfps) * 10.0 * porosity * thickness, 0.001);
}
double NitrateWater(float wfps) { return 1.0 - 1.0 / (1.0 + std::exp((wfps - 0.225) / 0.1)); }

}  // namespace

// The form the model runs, chosen once: AVX2 where the processor has it.
// The hours are chains of divisions; AVX2 overlaps four vectors' chains,
// AVX-512 only two (four spill its registers), and on the 31 layers of
// forest-seattle AVX2 was the faster (bench/README.md).
CForestModel::MicrobeForm CForestModel::PreferredMicrobes() {
    static const MicrobeForm preferred = vesk::forest::RunsMicrobeLanes(4) ? MicrobeForm::Avx2 : MicrobeForm::Sse2;
    return preferred;
}

void CForestModel::DecomposeLayers() { DecomposeProfile(false); }

void CForestModel::DecomposeWetlandLayers() { DecomposeProfile(true); }

void CForestModel::DecomposeProfile(bool wetland) { DecomposeProfileWith(PreferredMicrobes(), wetland); }

double CForestModel::DecompositionPore(int l) const {
    double clayPore = static_cast<double>(porosity[l]) * 0.1 * decompositionBoost;
    if (!wetlandSoil && IsEvergreen(upperstoryType)) clayPore *= (0.65 - clayFraction) * 20.0;
    return clayPore;
}

bool CForestModel::DecomposeProfileWith(MicrobeForm form, bool wetland) {
    const int width = LaneWidth(form);
    if (width > 0 && !vesk::forest::RunsMicrobeLanes(width)) return false;
    wetlandSoil = wetland;
    // Clay protects the passive humads: a clay fraction of 0.14 gives the
    // base rates.
    const double clayRate = std::log10(0.14 / clayFraction) + 1.0;
    const double fastRate = 0.02 * clayRate;
    const double slowRate = 0.01 * clayRate;

    mineralVeryLabileLitter = mineralLabileLitter = mineralResistantLitter = 0.0f;
    mineralHumads = mineralPassiveHumads = mineralHumus = mineralDOC = 0.0f;
    mineralNH4 = mineralNitrite = mineralNO3 = mineralClayN = 0.0f;
    floorVeryLabileLitter = floorLabileLitter = floorResistantLitter = 0.0f;
    floorHumads = floorPassiveHumads = floorHumus = 0.0f;

    // Rain water draws the layer's pH back toward the mineral soil's; the
    // humads are shared out and the day's factor formed before the litter.
    auto startLayer = [&](int l) {
        if (rainHours > 0.0f) layerPH[l] = static_cast<float>(layerPH[l] - (layerPH[l] - soilPH) * 0.0005);
        SplitHumads(l);
        return static_cast<double>(DecompositionFactor(l));
    };

    if (form == MicrobeForm::Layers) {
        for (int i = 1; i <= layerCount; ++i) {
            DirectCounters counters{*this, i <= floorLayerCount, wetland};
            const double clayPore = DecompositionPore(i);
            const double factor = startLayer(i);
            const double litterN = DecomposeLitterInto(counters, i, factor, clayPore);
            double microbialRelease = 0.0;
            UpdateMicrobes(i, factor, clayPore, microbialRelease);
            FinishDecomposedLayer(i, factor, clayPore, slowRate, fastRate, litterN, microbialRelease);
        }
        return true;
    }

    // Each layer's steps read and write only that layer's pools; the
    // layers meet only in the day's counters, whose float sums depend on
    // the order of the additions. So the passes keep the additions of their
    // first two steps and the last pass replays them layer by layer before
    // the layer's own.
    static thread_local CounterLog<3> litterLog;
    static thread_local CounterLog<kMicrobeSteps> microbeLog;
    std::array<double, vesk::forest::kLayerSlots> factor, clayPore, litterN, microbialRelease;
    for (int i = 1; i <= layerCount; ++i) {
        LoggedCounters<3> counters{litterLog, i - 1};
        clayPore[i] = DecompositionPore(i);
        factor[i] = startLayer(i);
        litterN[i] = DecomposeLitterInto(counters, i, factor[i], clayPore[i]);
    }
    if (width == 0) {
        for (int i = 1; i <= layerCount; ++i) {
            LoggedCounters<kMicrobeSteps> counters{microbeLog, i - 1};
            for (int step = 0; step < kMicrobeSteps; ++step) counters.Clear(step);
            microbialRelease[i] = DecayHumadsInto(counters, i, factor[i], clayPore[i]);
            MicrobeHoursInto(counters, i, factor[i]);
            MicrobesAfterHours(i, factor[i]);
        }
    } else {
        static thread_local vesk::forest::MicrobeLanes lanes;
        for (int i = 1; i <= layerCount; ++i) {
            LoggedCounters<kMicrobeSteps> counters{microbeLog, i - 1};
            counters.Clear(0);
            microbialRelease[i] = DecayHumadsInto(counters, i, factor[i], clayPore[i]);
            const int lane = i - 1;
            lanes.factor[lane] = factor[i];
            lanes.water[lane] = MicrobeWater(wfps[i], porosity[i], layerThickness[i]);
            lanes.nitrateWater[lane] = NitrateWater(wfps[i]);
            lanes.litter[lane] = static_cast<double>(veryLabileLitter[i]) + labileLitter[i];
            lanes.anaerobicDoc[lane] = anaerobicDoc[i];
            lanes.doc[lane] = doc[i];
            lanes.co2[lane] = layerCO2[i];
            lanes.nh4[lane] = nh4[i];
            lanes.nh4Carry[lane] = nh4Carry[i];
            lanes.no3[lane] = no3[i];
            lanes.no3Carry[lane] = no3Carry[i];
            lanes.activity[lane] = microbialActivity[i];
            lanes.carbon[lane] = microbialC[i];
            lanes.nitrogen[lane] = microbialN[i];
            lanes.labileHumads[lane] = labileHumads[i];
            lanes.resistantHumads[lane] = resistantHumads[i];
        }
        // The spare lanes of the last vector compute on zeros and are never
        // read back.
        for (int lane = layerCount; lane < (layerCount + 31) / 32 * 32; ++lane) {
            for (double* pool : {lanes.factor, lanes.water, lanes.nitrateWater, lanes.litter, lanes.anaerobicDoc,
                                 lanes.doc, lanes.co2, lanes.nh4, lanes.nh4Carry, lanes.no3, lanes.no3Carry,
                                 lanes.activity, lanes.carbon, lanes.nitrogen, lanes.labileHumads,
                                 lanes.resistantHumads}) {
                pool[lane] = 0.0;
            }
        }
        vesk::forest::RunMicrobeLanes(width, lanes, microbeLog, layerCount, wetland, rainHours > 20.0f, microbeCN);
        for (int i = 1; i <= layerCount; ++i) {
            const int lane = i - 1;
            doc[i] = static_cast<float>(lanes.doc[lane]);
            layerCO2[i] = static_cast<float>(lanes.co2[lane]);
            nh4[i] = static_cast<float>(lanes.nh4[lane]);
            nh4Carry[i] = lanes.nh4Carry[lane];
            no3[i] = static_cast<float>(lanes.no3[lane]);
            no3Carry[i] = lanes.no3Carry[lane];
            microbialActivity[i] = static_cast<float>(lanes.activity[lane]);
            microbialC[i] = static_cast<float>(lanes.carbon[lane]);
            microbialN[i] = static_cast<float>(lanes.nitrogen[lane]);
            labileHumads[i] = static_cast<float>(lanes.labileHumads[lane]);
            resistantHumads[i] = static_cast<float>(lanes.resistantHumads[lane]);
            MicrobesAfterHours(i, factor[i]);
        }
    }
    for (int i = 1; i <= layerCount; ++i) {
        const bool floor = i <= floorLayerCount;
        Replay(*this, litterLog, i - 1, floor, wetland, {0}, 0);
        if (wetland) {
            Replay(*this, microbeLog, i - 1, floor, wetland, {kImmobilisedAmmonium, kRespiredAmmonium, kDeadAmmonium},
                   kNitrateKinds);
        } else {
            Replay(*this, microbeLog, i - 1, floor, wetland, {kImmobilisedAmmonium, kDeadAmmonium, kReducedAmmonium},
                   kNitrateKinds);
        }
        FinishDecomposedLayer(i, factor[i], clayPore[i], slowRate, fastRate, litterN[i], microbialRelease[i]);
    }
    return true;
}

// The layer's steps after the microbes: passive humads, ammonia and
// nitrification, and the layer's part of the profile sums.
void CForestModel::FinishDecomposedLayer(int i, double factor, double clayPore, double slowRate, double fastRate,
                                         double litterN, double microbialRelease) {
    double passiveRelease = 0.0;
    DecomposePassiveHumads(i, factor, clayPore, slowRate, fastRate, passiveRelease);
    if (wetlandSoil) {
        SettleWetlandAmmonia(i);
        VolatiliseWetlandAmmonia(i);
        NitrifyWetlandLayer(i);
    } else {
        SettleAmmonia(i);
        VolatiliseAmmonia(i);
        NitrifyLayer(i);
    }
    SumHumads(i);
    SumProfilePools(i, litterN, microbialRelease, passiveRelease);
    layerSOC[i] = static_cast<float>(static_cast<double>(veryLabileLitter[i]) + labileLitter[i] + resistantLitter[i] +
                                     labileHumads[i] + resistantHumads[i] + passiveHumads[i] + humus[i]);
}

// An upland year whose soil comes from the forms starts by sharing each
// layer's humads total out among labile, resistant and passive humads, and
// its microbes at their C:N. A year that goes on from a year end keeps the
// pools as they were: the parts of the humads hold nitrogen at different
// C:N ratios (8 and 12) and the microbes' C:N drifts, so sharing them out
// again would make or lose nitrogen at every year boundary.
void CForestModel::SplitHumads(int l) {
    if (!wetlandSoil && dayOfYear == 1 && !soilPoolsCarried) {
        microbialN[l] = static_cast<float>(static_cast<double>(microbialC[l]) / microbeCN);
        const double total = humads[l];
        labileHumads[l] = static_cast<float>(0.2 * 0.9 * total);
        resistantHumads[l] = static_cast<float>(0.2 * 0.1 * total);
        passiveHumads[l] = static_cast<float>(total - labileHumads[l] - resistantHumads[l]);
        humads[l] = 0.0f;
        passiveHumadsFast[l] = static_cast<float>(0.16 * passiveHumads[l]);
        passiveHumadsSlow[l] = static_cast<float>(passiveHumads[l] - passiveHumadsFast[l]);
        return;
    }
    // The day's split shares out the two parts' exact sum (the rounded
    // total would gain or lose a little every day); the slow part's
    // rounding goes back to the smaller fast part.
    const double total = static_cast<double>(passiveHumadsFast[l]) + passiveHumadsSlow[l];
    passiveHumadsFast[l] = static_cast<float>(0.16 * total);
    passiveHumadsSlow[l] = static_cast<float>(total - passiveHumadsFast[l]);
    vesk::forest::Add(passiveHumadsFast[l], total - passiveHumadsFast[l] - passiveHumadsSlow[l]);
    passiveHumads[l] = static_cast<float>(total);
}

// The temperature-moisture factor: in the upland a harmonic mean of a
// logistic moisture and a peaked temperature response, in the wetland the
// product of a quadratic moisture and a flatter temperature response.
float CForestModel::DecompositionFactor(int l) {
    const double water = std::max(0.0, static_cast<double>(wfps[l]));
    const double t = soilTemperature[l];
    if (wetlandSoil) {
        const double moisture = std::max(0.001, 5.1364 * water - 4.3717 * water * water - 0.5455);
        // The response falls to 0 at 52 degrees.
        const double temperature = t < 52.0 ? std::pow((52.0 - t) / 15.0, 5.2) * std::exp(5.2 * (t - 37.0) / 15.0) : 0.0;
        return static_cast<float>(2.0 * moisture * temperature);
    }
    const double theta = static_cast<double>(iceContent[l]) / (static_cast<double>(layerThickness[l]) * porosity[l]) + water;
    double moisture = Logistic(theta, 0.595, 0.125);
    if (rainHours > 20.0f || moisture <= 0.0) moisture = 0.001;
    const double temperature =
        t < 58.0 ? std::pow((58.0 - t) / 23.85, 5.39) * std::exp((t - 34.15) * 5.39 / 23.85) : 0.0;
    if (!(temperature > 0.0)) return 0.0f;
    return static_cast<float>(2.0 / (1.0 / temperature + 1.0 / moisture));
}

// One litter pool: the decomposed carbon releases its nitrogen; microbes
// keep a share of it (with carbon at their own C:N, as labile humads), the
// rest becomes ammonium. The carbon they do not keep goes to CO2 where
// there is oxygen, else to DOC.
template <class Counters>
double CForestModel::DecomposeLitterPoolInto(Counters& counters, int l, float& pool, double poolCN, int kind,
                                             double factor, double clayPore, double& microbialGain) {
    const LitterKind& k = kLitterKinds[kind];
    const double rate = wetlandSoil ? k.wetlandRate : k.uplandRate;
    const double decomposed = -AddRealized(
        pool, -std::clamp(factor * rate * clayPore * pool, 0.0, std::max(0.0, static_cast<double>(pool))));
    const double released = decomposed / poolCN;
    microbialGain = AddRealized(labileHumads[l], k.assimilated * released * microbeCN);
    const double mineral = released - microbialGain / microbeCN;
    counters.Ammonium(kind, 0, vesk::forest::AddCarried(nh4[l], nh4Carry[l], mineral));
    counters.Mineralised(kind, mineral);
    const double rest = decomposed - microbialGain;
    const double aerobic = o2[l] / (o2[l] + 0.112);
    Add(layerCO2[l], aerobic * rest);
    Add(doc[l], (1.0 - aerobic) * rest);
    return decomposed;
}

double CForestModel::DecomposeLitterPool(int l, float& pool, double poolCN, int kind, double factor, double clayPore,
                                         double& microbialGain) {
    DirectCounters counters{*this, l <= floorLayerCount, wetlandSoil};
    return DecomposeLitterPoolInto(counters, l, pool, poolCN, kind, factor, clayPore, microbialGain);
}

// The three pools in turn; returns the nitrogen their decomposed carbon
// held.
template <class Counters>
double CForestModel::DecomposeLitterInto(Counters& counters, int l, double factor, double clayPore) {
    double gain = 0.0;
    const double veryLabileC =
        DecomposeLitterPoolInto(counters, l, veryLabileLitter[l], veryLabileLitterCN, 0, factor, clayPore, gain);
    const double labileC =
        DecomposeLitterPoolInto(counters, l, labileLitter[l], labileLitterCN, 1, factor, clayPore, gain);
    const double resistantC =
        DecomposeLitterPoolInto(counters, l, resistantLitter[l], resistantLitterCN, 2, factor, clayPore, gain);
    return veryLabileC / veryLabileLitterCN + labileC / labileLitterCN + resistantC / resistantLitterCN;
}

void CForestModel::DecomposeVeryLabileLitter(int l, double& decomposedC, double factor, double clayPore,
                                             double& microbialGain) {
    decomposedC = DecomposeLitterPool(l, veryLabileLitter[l], veryLabileLitterCN, 0, factor, clayPore, microbialGain);
}

void CForestModel::DecomposeLabileLitter(int l, double& decomposedC, double factor, double clayPore,
                                         double& microbialGain) {
    decomposedC = DecomposeLitterPool(l, labileLitter[l], labileLitterCN, 1, factor, clayPore, microbialGain);
}

void CForestModel::DecomposeResistantLitter(int l, double factor, double clayPore, double veryLabileC, double labileC,
                                            double& litterN) {
    double gain = 0.0;
    const double resistantC =
        DecomposeLitterPool(l, resistantLitter[l], resistantLitterCN, 2, factor, clayPore, gain);
    litterN = veryLabileC / veryLabileLitterCN + labileC / labileLitterCN + resistantC / resistantLitterCN;
}

// Humads decay into DOC and CO2, then the microbial biomass lives through
// 24 hours on the layer's DOC and mineral nitrogen, and frost kills a
// share of it.
void CForestModel::UpdateMicrobes(int l, double factor, double clayPore, double& nitrogenReleased) {
    DirectCounters counters{*this, l <= floorLayerCount, wetlandSoil};
    nitrogenReleased = DecayHumadsInto(counters, l, factor, clayPore);
    MicrobeHoursInto(counters, l, factor);
    MicrobesAfterHours(l, factor);
}

// The humads' decay; returns the nitrogen it releases as ammonium.
template <class Counters>
double CForestModel::DecayHumadsInto(Counters& counters, int l, double factor, double clayPore) {
    const double labileLoss = -AddRealized(labileHumads[l], -factor * clayPore * 0.12 * labileHumads[l]);
    const double resistantLoss = -AddRealized(resistantHumads[l], -factor * clayPore * 0.04 * resistantHumads[l]);
    const double decayed = labileLoss + resistantLoss;
    Add(doc[l], 0.5 * decayed);
    Add(layerCO2[l], 0.5 * decayed);
    const double nitrogenReleased = decayed / microbeCN;
    // Step 0 of the microbes' counters, in the first kind's slot.
    counters.Ammonium(0, 0, vesk::forest::AddCarried(nh4[l], nh4Carry[l], nitrogenReleased));
    counters.Mineralised(0, nitrogenReleased);
    return nitrogenReleased;
}

// The microbes' 24 hours; hour h's additions to the counters are step h.
template <class Counters>
void CForestModel::MicrobeHoursInto(Counters& counters, int l, double factor) {
    const bool wetland = wetlandSoil;
    auto changeAmmonium = [&](int hour, int kind, double amount) {
        counters.Ammonium(hour, kind, vesk::forest::AddCarried(nh4[l], nh4Carry[l], amount));
    };
    auto changeNitrate = [&](int hour, int kind, double amount) {
        counters.Nitrate(hour, kind, vesk::forest::AddCarried(no3[l], no3Carry[l], amount));
    };
    // The microbes' nitrogen: a release books it as ammonium (with the
    // mineralisation counters in the upland); nitrate assimilation and
    // immobilisation take it back.
    auto releaseAmmonium = [&](int hour, int kind, double amount) {
        if (amount < 0.0 && nh4[l] + amount < 0.0) amount = -static_cast<double>(nh4[l]);
        changeAmmonium(hour, kind, amount);
        counters.Mineralised(hour, amount);
    };

    const double water = MicrobeWater(wfps[l], porosity[l], layerThickness[l]);
    const double nitrateWater = NitrateWater(wfps[l]);
    for (int hour = 1; hour <= kHoursPerDay; ++hour) {
        const double mineralN = static_cast<double>(nh4[l]) + no3[l];
        const double nitrogenLimit = mineralN > 0.0 ? mineralN / (mineralN + 18.84 * water) : 0.0;
        const double dissolvedC = std::max(0.0, static_cast<double>(doc[l]) + anaerobicDoc[l]);
        const double carbonLimit = dissolvedC / (dissolvedC + 5.25);
        const double growth =
            (carbonLimit <= 0.0 || nitrogenLimit <= 0.0) ? 0.0 : 1.0 / (1.0 / nitrogenLimit + 1.0 / carbonLimit);

        double activity = microbialActivity[l];
        if (!wetland && rainHours > 20.0f) {
            activity = 1e-6;
        } else {
            activity += 0.102 * (growth * factor - activity);
            if (wetland) activity = std::max(0.0, activity);
        }
        microbialActivity[l] = static_cast<float>(activity);
        activity = microbialActivity[l];
        const double deathRatio = 1.0 / ((activity + 1.5625) * 0.08);

        // Uptake of DOC: half of what is taken is respired. The uptake
        // never exceeds the DOC there is.
        const double availableDoc = std::max(0.0, static_cast<double>(doc[l]));
        const double uptake = std::min(std::max(0.0, 0.102 * microbialC[l] * activity * growth), availableDoc);
        // The wetland's respiration of the uptake follows the day's factor;
        // what it does not respire stays dissolved.
        const double respiredShare = wetland ? std::clamp(factor, 0.0, 1.0) : 1.0;
        double respired;
        if (uptake >= 0.5 * availableDoc) {
            respired = (availableDoc - uptake) * respiredShare;
            Add(doc[l], -(uptake + respired));
        } else {
            respired = uptake * respiredShare;
            Add(doc[l], -(uptake + respired));
        }
        Add(layerCO2[l], respired);
        if (wetland) Add(microbialC[l], uptake);

        // Immobilisation: nitrate first, then at most a quarter of the
        // ammonium.
        double immobilised;
        if (wetland) {
            immobilised = uptake / microbeCN;
        } else {
            const double cn = microbialN[l] > 0.0f ? static_cast<double>(microbialC[l]) / microbialN[l] : 0.0;
            immobilised = (cn - deathRatio) * nitrogenLimit * 3.85 * microbialC[l] * activity;
        }
        if (immobilised > 0.0) {
            const double nitrate = std::max(0.0, static_cast<double>(no3[l]));
            if (0.75 * nitrate <= immobilised) {
                const double fromNitrate = 0.75 * nitrate;
                const double fromAmmonium = std::min(immobilised - fromNitrate, 0.25 * std::max(0.0, static_cast<double>(nh4[l])));
                changeNitrate(hour, kImmobilisedNitrate, -fromNitrate);
                changeAmmonium(hour, kImmobilisedAmmonium, -fromAmmonium);
                immobilised = fromNitrate + fromAmmonium;
            } else {
                changeNitrate(hour, kImmobilisedNitrate, -immobilised);
            }
            Add(microbialN[l], immobilised);
        }

        // The upland adds the uptake to the biomass only now; the wetland
        // has added it already and counts it twice here.
        const double carbonWithUptake = static_cast<double>(microbialC[l]) + uptake;
        const double nitrogenRatio = carbonWithUptake > 0.0 ? deathRatio * microbialN[l] / carbonWithUptake : 0.0;
        if (!wetland) Add(microbialC[l], uptake);

        double respiration = std::max(0.0, (1.5 - nitrogenRatio) * factor * 0.06 * microbialC[l] * activity);
        respiration = std::min(respiration, std::max(0.0, static_cast<double>(microbialC[l])));
        Add(layerCO2[l], respiration);
        if (wetland) {
            Add(microbialC[l], -respiration);
            // The respired carbon's nitrogen leaves the microbes as ammonium.
            const double released = std::min(respiration / microbeCN, std::max(0.0, static_cast<double>(microbialN[l])));
            Add(microbialN[l], -released);
            releaseAmmonium(hour, kRespiredAmmonium, released);
        }

        // Death: faster with little litter to live on; without any, the
        // whole biomass would die within the hour. Death leaves the seed
        // alive: were it to kill the seed, the floors below would make it
        // anew, carbon and nitrogen from nothing, every hour.
        const double litter = static_cast<double>(veryLabileLitter[l]) + labileLitter[l];
        double dying = 0.0;
        if (carbonLimit > 0.0 && activity > 0.0 && microbialC[l] > 0.0f) {
            const double q = carbonLimit / (carbonLimit + static_cast<double>(doc[l]) + anaerobicDoc[l]);
            const double s = litter > 0.0 ? microbialC[l] / (litter * 0.05) + q : HUGE_VAL;
            dying = std::min(microbialC[l] * 0.06 * activity * s,
                             static_cast<double>(microbialC[l]) - (wetland ? 0.0 : respiration) - kMicrobialSeed);
            dying = std::max(0.0, dying);
        }
        dying = AddRealized(labileHumads[l], 0.9 * dying) + AddRealized(resistantHumads[l], 0.1 * dying);
        // The dead carbon keeps the microbes' C:N ratio in the humads; the
        // nitrogen beyond it is released as ammonium.
        const double deadNitrogen = microbialC[l] > 0.0f ? static_cast<double>(microbialN[l]) / microbialC[l] * dying : 0.0;
        releaseAmmonium(hour, kDeadAmmonium, deadNitrogen - dying / microbeCN);

        if (microbialN[l] <= 0.0f) microbialN[l] = static_cast<float>(kMicrobialSeed);
        if (microbialC[l] <= 0.0f) microbialC[l] = static_cast<float>(kMicrobialSeed);
        Add(microbialN[l], -deadNitrogen);
        Add(microbialC[l], -(dying + (wetland ? 0.0 : respiration)));

        const double nitrate = std::max(0.0, static_cast<double>(no3[l]));
        if (wetland) {
            // Microbes assimilate nitrate into their products, with DOC.
            double assimilated = nitrate / (nitrate + 1.0) * activity * 0.0135 * microbialC[l] * nitrateWater;
            assimilated = std::min(assimilated, nitrate);
            const double carbon =
                AddRealized(labileHumads[l], std::min(assimilated * microbeCN, std::max(0.0, static_cast<double>(doc[l]))));
            Add(doc[l], -carbon);
            changeNitrate(hour, kReducedNitrate, -carbon / microbeCN);
        } else {
            // Nitrate reduced to ammonium.
            const double reduced =
                std::min(nitrate / (nitrate + 1.0) * activity * 0.005 * microbialC[l] * nitrateWater, nitrate);
            changeNitrate(hour, kReducedNitrate, -reduced);
            changeAmmonium(hour, kReducedAmmonium, reduced);
        }
    }
}

// After the hours: the wetland's DOC respires, and frost kills microbes.
void CForestModel::MicrobesAfterHours(int l, double factor) {
    const bool wetland = wetlandSoil;
    const double t = soilTemperature[l];
    if (wetland && t >= 0.0) {
        const double respired = t / (t + 40.0) * std::max(0.0, static_cast<double>(doc[l])) * 0.02 * factor;
        Add(doc[l], -respired);
        Add(layerCO2[l], respired);
    }
    if (t < 0.0) {
        // Frost kills microbes and breaks humads into dissolved carbon
        // (shared between the aerobic and the anaerobic part) and nitrate
        // of the anaerobic part.
        const double share = wetland ? 0.0125 : 0.00125;
        const double dead = share * std::max(0.0, static_cast<double>(microbialC[l]));
        const double deadN = microbialC[l] > 0.0f ? static_cast<double>(microbialN[l]) / microbialC[l] * dead : 0.0;
        const double humadsLoss = -AddRealized(labileHumads[l], -share * labileHumads[l]) -
                                  AddRealized(resistantHumads[l], -share * resistantHumads[l]);
        Add(microbialC[l], -dead);
        Add(microbialN[l], -deadN);
        const double carbon = humadsLoss + dead;
        const double anaerobic = anaerobicFraction[l];
        Add(doc[l], carbon * (1.0 - anaerobic));
        Add(anaerobicDoc[l], carbon * anaerobic);
        Add(anaerobicNO3[l], humadsLoss / microbeCN + deadN);
    }
}

// Passive humads decay; of the carbon that leaves them a clay-dependent
// share becomes humus (which binds ammonium at its own C:N), the rest CO2.
void CForestModel::DecomposePassiveHumads(int l, double factor, double clayPore, double slowRate, double fastRate,
                                          double& nitrogenReleased) {
    const double scale = wetlandSoil ? 2.0 : 1.0;
    const double fast = -AddRealized(passiveHumadsFast[l],
                                     -std::clamp(scale * factor * fastRate * clayPore * passiveHumadsFast[l], 0.0,
                                                 std::max(0.0, static_cast<double>(passiveHumadsFast[l]))));
    const double slow = -AddRealized(passiveHumadsSlow[l],
                                     -std::clamp(scale * factor * slowRate * clayPore * passiveHumadsSlow[l], 0.0,
                                                 std::max(0.0, static_cast<double>(passiveHumadsSlow[l]))));
    const double decayed = fast + slow;
    nitrogenReleased = decayed / humadsCN;
    ChangeNH4(l, nitrogenReleased);
    if (!wetlandSoil) {
        Add(dayMineralisation, nitrogenReleased);
        if (l <= floorLayerCount) Add(dayFloorMineralisation, nitrogenReleased);
    }
    const double h = 1.21 + 2.24 * std::pow(2.3, -0.085 * clayIndex);
    const double toHumus = AddRealized(humus[l], decayed - 0.8 * decayed * h / (h + 1.0));
    Add(layerCO2[l], decayed - toHumus);
    ChangeNH4(l, -toHumus / humusCN);
}

void CForestModel::SumHumads(int l) {
    passiveHumads[l] = static_cast<float>(static_cast<double>(passiveHumadsFast[l]) + passiveHumadsSlow[l]);
    humads[l] = static_cast<float>(static_cast<double>(labileHumads[l]) + resistantHumads[l] + passiveHumads[l]);
}

void CForestModel::SumProfilePools(int l, double litterN, double microbialRelease, double passiveN) {
    const double microbial = static_cast<double>(labileHumads[l]) + resistantHumads[l];
    if (l > floorLayerCount) {
        Add(mineralVeryLabileLitter, veryLabileLitter[l]);
        Add(mineralLabileLitter, labileLitter[l]);
        Add(mineralResistantLitter, resistantLitter[l]);
        Add(mineralHumads, microbial);
        Add(mineralPassiveHumads, passiveHumads[l]);
        Add(mineralHumus, humus[l]);
        Add(mineralDOC, doc[l]);
        Add(mineralNH4, nh4[l]);
        Add(mineralNitrite, nitrite[l]);
        Add(mineralNO3, no3[l]);
        Add(mineralClayN, clayNH4[l]);
    } else {
        Add(floorVeryLabileLitter, veryLabileLitter[l]);
        Add(floorLabileLitter, labileLitter[l]);
        Add(floorResistantLitter, resistantLitter[l]);
        Add(floorHumads, microbial);
        Add(floorPassiveHumads, passiveHumads[l]);
        Add(floorHumus, humus[l]);
    }
    if (wetlandSoil) {
        const double released = litterN + microbialRelease + passiveN;
        Add(dayMineralisation, released);
        if (l <= floorLayerCount) Add(dayFloorMineralisation, released);
    }
}
