// The microbes' hours in vector lanes; the layer loop they follow is
// CForestModel::MicrobeHoursInto (decomposition.cpp), line for line.

#include "microbe_lanes.h"

#include <cmath>

#include "lane_arithmetic.h"

namespace vesk::forest {

namespace {

template <int W, int K>
struct MicrobeHours : lanes::Arithmetic<W, K> {
    using A = lanes::Arithmetic<W, K>;
    using D = typename A::D;
    using M = typename A::M;
    using A::AddCarried;
    using A::AddRealized;
    using A::Load;
    using A::Max;
    using A::Min;
    using A::Pick;
    using A::Round;
    using A::Splat;
    using A::Store;

    // Runs hour 1 to 24 in order, since each hour loads the pools the previous hour stored into p.
    // Within an hour, every group of A::kLanes lanes is done before the next hour begins. The last
    // group may reach past n into the padding that kLanePad leaves.
    [[gnu::always_inline]] static void Run(MicrobeLanes& p, CounterLog<kMicrobeSteps>& log, int n, bool wetland,
                                           bool heavyRain, double microbeCN) {
        // Hour by hour over the groups: each vector's hours are one long
        // chain of divisions, and the groups' chains overlap this way too.
        for (int hour = 1; hour <= 24; ++hour) {
            for (int i = 0; i < n; i += A::kLanes) Hour(p, log, i, hour, wetland, heavyRain, microbeCN);
        }
    }

    [[gnu::always_inline]] static void Hour(MicrobeLanes& p, CounterLog<kMicrobeSteps>& log, int i, int hour,
                                            bool wetland, bool heavyRain, double microbeCN) {
        const M all = A::All();
        // Logged in place of an addition in lanes where a step did not apply; adding -0 leaves a
        // float counter as it is.
        const D skipped = Splat(-0.0);
        const D factor = Load(p.factor + i);
        const D water = Load(p.water + i);
        const D nitrateWater = Load(p.nitrateWater + i);
        const D litter = Load(p.litter + i);
        const D anaerobicDoc = Load(p.anaerobicDoc + i);
        // Wetland layers respire only the share of DOC given by the factor clamped to 0..1; upland
        // layers respire all of it.
        const D respiredShare = wetland ? A::Clamp(factor, Splat(0.0), Splat(1.0)) : Splat(1.0);
        D doc = Load(p.doc + i), co2 = Load(p.co2 + i);
        D nh4 = Load(p.nh4 + i), nh4Carry = Load(p.nh4Carry + i);
        D no3 = Load(p.no3 + i), no3Carry = Load(p.no3Carry + i);
        D activity = Load(p.activity + i);
        D carbon = Load(p.carbon + i), nitrogen = Load(p.nitrogen + i);
        D labileHumads = Load(p.labileHumads + i), resistantHumads = Load(p.resistantHumads + i);

        // A release of the microbes' nitrogen as ammonium, never more than
        // the ammonium there is taken back; `amount` becomes what the
        // upland's mineralisation counts. (By reference: a vector passed by
        // value would change the calling convention.)
        auto releaseAmmonium = [&](int kind, D& amount) __attribute__((always_inline)) {
            // A negative release larger than the ammonium there is cut to -nh4, so nh4 stops at
            // zero: with nh4 0.3 and amount -0.5, amount becomes -0.3. What AddCarried returns is
            // logged under `kind` for the replay.
            amount = Pick((amount < 0.0) & (nh4 + amount < 0.0), -nh4, amount);
            Store(log.ammonium[hour][kind] + i, AddCarried(all, nh4, nh4Carry, amount));
        };

        const D mineralN = nh4 + no3;
        // Both limits saturate: the nitrogen limit with water-scaled mineral N, the carbon limit
        // with dissolved carbon at half effect at 5.25.
        const D nitrogenLimit = Pick(mineralN > 0.0, mineralN / (mineralN + 18.84 * water), Splat(0.0));
        const D dissolvedC = Max(Splat(0.0), doc + anaerobicDoc);
        const D carbonLimit = dissolvedC / (dissolvedC + 5.25);
        // Growth is the two limits combined harmonically, ab/(a+b): 0.5 and 0.5 give 0.25. It is
        // forced to zero when either limit is not positive, which avoids dividing by zero.
        const D growth = Pick((carbonLimit <= 0.0) | (nitrogenLimit <= 0.0), Splat(0.0),
                              1.0 / (1.0 / nitrogenLimit + 1.0 / carbonLimit));

        // Only upland microbes rest in heavy rain, with activity held at 1e-6. Otherwise activity
        // moves 0.102 of the way to growth x factor each hour, so from 0 toward 1 it reaches 0.102
        // after the first hour. Only wetland activity is floored at zero.
        if (!wetland && heavyRain) {
            activity = Round(Splat(1e-6));
        } else {
            D next = activity + 0.102 * (growth * factor - activity);
            if (wetland) next = Max(Splat(0.0), next);
            activity = Round(next);
        }
        // At activity 0 this is 1 / (1.5625 x 0.08) = 8.
        const D deathRatio = 1.0 / ((activity + 1.5625) * 0.08);

        const D availableDoc = Max(Splat(0.0), doc);
        const D uptake = Min(Max(Splat(0.0), 0.102 * carbon * activity * growth), availableDoc);
        // If uptake takes half the DOC or more, the rest is respired; otherwise as much as was
        // taken up is respired, both scaled by the share. With DOC 10, uptake 6 respires 4 and
        // uptake 2 respires 2. Either way uptake plus respiration never exceeds the available DOC.
        const D respired =
            Pick(uptake >= 0.5 * availableDoc, (availableDoc - uptake) * respiredShare, uptake * respiredShare);
        doc = Round(doc + -(uptake + respired));
        co2 = Round(co2 + respired);
        if (wetland) carbon = Round(carbon + uptake);

        D immobilised;
        if (wetland) {
            immobilised = uptake / microbeCN;
        } else {
            const D cn = Pick(nitrogen > 0.0, carbon / nitrogen, Splat(0.0));
            // A negative result, a C:N below the death ratio, means nothing is immobilised in this
            // lane.
            immobilised = (cn - deathRatio) * nitrogenLimit * 3.85 * carbon * activity;
        }
        {
            const M on = immobilised > 0.0;
            const D nitrate = Max(Splat(0.0), no3);
            const D fromNitrate = 0.75 * nitrate;
            // When 75% of the nitrate does not cover the need, the rest comes from ammonium, up to
            // a quarter of it. Otherwise the whole need comes from nitrate. With a need of 1 and
            // nitrate 0.8, the lane takes 0.6 from nitrate and min(0.4, 0.25 nh4) from ammonium.
            const M both = on & (fromNitrate <= immobilised);
            const D fromAmmonium = Min(immobilised - fromNitrate, 0.25 * Max(Splat(0.0), nh4));
            const D takenNitrate = AddCarried(on, no3, no3Carry, Pick(both, -fromNitrate, -immobilised));
            Store(log.nitrate[hour][kImmobilisedNitrate] + i, Pick(on, takenNitrate, skipped));
            const D takenAmmonium = AddCarried(both, nh4, nh4Carry, -fromAmmonium);
            Store(log.ammonium[hour][kImmobilisedAmmonium] + i, Pick(both, takenAmmonium, skipped));
            // In the split case the microbes gain only what was actually taken.
            immobilised = Pick(both, fromNitrate + fromAmmonium, immobilised);
            nitrogen = Pick(on, Round(nitrogen + immobilised), nitrogen);
        }

        const D carbonWithUptake = carbon + uptake;
        const D nitrogenRatio =
            Pick(carbonWithUptake > 0.0, deathRatio * nitrogen / carbonWithUptake, Splat(0.0));
        if (!wetland) carbon = Round(carbon + uptake);

        D respiration = Max(Splat(0.0), (1.5 - nitrogenRatio) * factor * 0.06 * carbon * activity);
        // Respiration can never take more carbon than the microbes hold.
        respiration = Min(respiration, Max(Splat(0.0), carbon));
        co2 = Round(co2 + respiration);
        // Wetland respiration leaves the biomass at once and frees its nitrogen at microbeCN,
        // capped by the nitrogen there. Upland respiration is instead subtracted with the dead
        // carbon through `kept`.
        if (wetland) {
            carbon = Round(carbon + -respiration);
            D released = Min(respiration / microbeCN, Max(Splat(0.0), nitrogen));
            nitrogen = Round(nitrogen + -released);
            releaseAmmonium(kRespiredAmmonium, released);
        }

        const M dies = (carbonLimit > 0.0) & (activity > 0.0) & (carbon > 0.0);
        const D q = carbonLimit / (carbonLimit + doc + anaerobicDoc);
        // With no litter, s is infinite, so the cap in the next line decides.
        const D s = Pick(litter > 0.0, carbon / (litter * 0.05) + q, Splat(HUGE_VAL));
        const D kept = wetland ? Splat(0.0) : respiration;
        // Death never takes the carbon below `kept` plus kMicrobialSeed, nor below zero.
        const D dying = Pick(dies, Max(Splat(0.0), Min(carbon * 0.06 * activity * s, carbon - kept - kMicrobialSeed)),
                             Splat(0.0));
        // Nine tenths of the dead carbon goes to labile humads and one tenth to resistant humads.
        // `died` is what the two additions report.
        const D died = AddRealized(all, labileHumads, 0.9 * dying) + AddRealized(all, resistantHumads, 0.1 * dying);
        const D deadNitrogen = Pick(carbon > 0.0, nitrogen / carbon * died, Splat(0.0));
        // Dead nitrogen beyond what microbeCN binds to the dead carbon is freed as ammonium; a
        // negative value takes ammonium up. Only upland layers log it as mineralisation.
        D mineralised = deadNitrogen - died / microbeCN;
        releaseAmmonium(kDeadAmmonium, mineralised);
        if (!wetland) Store(log.mineralised[hour] + i, mineralised);

        const D seed = Splat(static_cast<float>(kMicrobialSeed));
        // Biomass that has reached zero or below is reset to the seed before the day's losses are
        // subtracted, so this order must stay.
        nitrogen = Pick(nitrogen <= 0.0, seed, nitrogen);
        carbon = Pick(carbon <= 0.0, seed, carbon);
        nitrogen = Round(nitrogen + -deadNitrogen);
        carbon = Round(carbon + -(died + kept));

        const D nitrate = Max(Splat(0.0), no3);
        // Wetland microbes build DOC and nitrate into labile humads at microbeCN, limited by the
        // DOC there, and remove the nitrate that was built in. Upland microbes instead reduce
        // nitrate to ammonium at the lower rate 0.005.
        if (wetland) {
            const D assimilated =
                Min(nitrate / (nitrate + 1.0) * activity * 0.0135 * carbon * nitrateWater, nitrate);
            const D built =
                AddRealized(all, labileHumads, Min(assimilated * microbeCN, Max(Splat(0.0), doc)));
            doc = Round(doc + -built);
            Store(log.nitrate[hour][kReducedNitrate] + i,
                  AddCarried(all, no3, no3Carry, -built / microbeCN));
        } else {
            const D reduced = Min(nitrate / (nitrate + 1.0) * activity * 0.005 * carbon * nitrateWater, nitrate);
            Store(log.nitrate[hour][kReducedNitrate] + i, AddCarried(all, no3, no3Carry, -reduced));
            Store(log.ammonium[hour][kReducedAmmonium] + i, AddCarried(all, nh4, nh4Carry, reduced));
        }
        // Every changed pool goes back to p, where the next hour and the caller read it.
        Store(p.doc + i, doc);
        Store(p.co2 + i, co2);
        Store(p.nh4 + i, nh4);
        Store(p.nh4Carry + i, nh4Carry);
        Store(p.no3 + i, no3);
        Store(p.no3Carry + i, no3Carry);
        Store(p.activity + i, activity);
        Store(p.carbon + i, carbon);
        Store(p.nitrogen + i, nitrogen);
        Store(p.labileHumads + i, labileHumads);
        Store(p.resistantHumads + i, resistantHumads);
    }
};

// Groups of four vectors, but of two 8-lane vectors with AVX-512, whose
// groups of four spill their registers (as measured in
// forest_decomposition_bench).
#if defined(__x86_64__)
__attribute__((target("avx512f"))) void MicrobeLanes512(MicrobeLanes& p, CounterLog<kMicrobeSteps>& log, int n,
                                                        bool wetland, bool heavyRain, double microbeCN) {
    MicrobeHours<8, 2>::Run(p, log, n, wetland, heavyRain, microbeCN);
}
__attribute__((target("avx2"))) void MicrobeLanes256(MicrobeLanes& p, CounterLog<kMicrobeSteps>& log, int n,
                                                     bool wetland, bool heavyRain, double microbeCN) {
    MicrobeHours<4, 4>::Run(p, log, n, wetland, heavyRain, microbeCN);
}
#endif
void MicrobeLanes128(MicrobeLanes& p, CounterLog<kMicrobeSteps>& log, int n, bool wetland, bool heavyRain,
                     double microbeCN) {
    MicrobeHours<2, 4>::Run(p, log, n, wetland, heavyRain, microbeCN);
}

}  // namespace

// Widths 8 and 4 need the processor feature on x86-64; width 2 is always available, and any other
// width never is.
bool RunsMicrobeLanes(int width) {
#if defined(__x86_64__)
    if (width == 8) return __builtin_cpu_supports("avx512f");
    if (width == 4) return __builtin_cpu_supports("avx2");
#endif
    return width == 2;
}

// Checks no processor feature itself (RunsMicrobeLanes answers that). Any width other than 8 or 4,
// and every width off x86-64, runs the two-lane code.
void RunMicrobeLanes(int width, MicrobeLanes& p, CounterLog<kMicrobeSteps>& log, int n, bool wetland, bool heavyRain,
                     double microbeCN) {
#if defined(__x86_64__)
    if (width == 8) return MicrobeLanes512(p, log, n, wetland, heavyRain, microbeCN);
    if (width == 4) return MicrobeLanes256(p, log, n, wetland, heavyRain, microbeCN);
#endif
    MicrobeLanes128(p, log, n, wetland, heavyRain, microbeCN);
}

}  // namespace vesk::forest
