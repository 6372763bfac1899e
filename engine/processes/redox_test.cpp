/*
 * Exercises SoilRedoxPotential and RedoxPoolTransfer on fresh models from OneLayer, so no pool
 * carries over between cases. The table test takes one step per case and checks Eh and every pool
 * the step may move. The ladder test repeats the step on one model until nitrate, ferric iron and
 * sulphate are all spent. The rest pin the layer range, the strict 100 mV threshold of reoxidation
 * and which calls clear the reduced pools.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model_class.h"

namespace {

// One layer whose microbes reach f = 0.0909 (SOC 20,000 kg C/ha in 2e6 kg soil).
std::unique_ptr<modelClass> OneLayer() {
    auto m = std::make_unique<modelClass>();
    m->layerCount = 1;
    // The index enters squared, so a case with microbes 0 moves nothing while Eh is still
    // computed.
    m->microbialIndex = 1.0f;
    m->layerSOC[1] = 20000.0f;
    m->layerSoilMass[1] = 2.0e6f;
    m->layerVolume[1] = 500.0f;
    return m;
}

struct RedoxCase {
    const char* what;
    // Inputs come first, then the expected Eh and the six pools the step may change.
    float no3, ferric, sulphate, ph, microbes;
    float eh;                                       // mV after the step
    float no3After, n2After, ferricAfter, ferrousAfter, sulphateAfter, h2sAfter;
};

TEST(SoilRedoxPotential, TheStrongestOxidantLeftSetsEhAndIsPartlyReduced) {
    const RedoxCase cases[] = {
        // r = 0.0909 x 0.1 x 10 / (10 + 1e-6); c = 9.9909 / 62 / 500 mol/l.
        {"nitrate", 10.0f, 50.0f, 5.0f, 6.0f, 1.0f, 438.412f, 9.990909f, 0.0090909f, 50.0f, 0.0f, 5.0f, 0.0f},
        // the last trace of nitrate is reduced: Eh held at 180 mV.
        {"last nitrate", 1e-8f, 50.0f, 5.0f, 6.0f, 1.0f, 180.0f, 0.0f, 1e-8f, 50.0f, 0.0f, 5.0f, 0.0f},
        // r = 50 / 50.15 x 0.0909 x 0.001.
        {"iron", 0.0f, 50.0f, 5.0f, 6.0f, 1.0f, -70.2433f, 0.0f, 0.0f, 49.999909f, 9.0637e-5f, 5.0f, 0.0f},
        // at pH 7 Eh would be -247 mV: held at -120 and all iron reduced.
        {"iron floor", 0.0f, 50.0f, 5.0f, 7.0f, 1.0f, -120.0f, 0.0f, 0.0f, 0.0f, 50.0f, 5.0f, 0.0f},
        // r = 5 / 5.15 x 0.0909 x 0.1.
        {"sulphate", 0.0f, 0.0f, 5.0f, 6.0f, 1.0f, -41.8512f, 0.0f, 0.0f, 0.0f, 0.0f, 4.991174f, 0.0088261f},
        // at pH 8 Eh would be -160 mV: held at -150 and all sulphate reduced.
        {"sulphate floor", 0.0f, 0.0f, 5.0f, 8.0f, 1.0f, -150.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f},
        {"nothing left", 0.0f, 0.0f, 0.0f, 6.0f, 1.0f, -150.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        // Without microbes nothing is reduced, but Eh still follows the pools;
        // an empty ferrous pool gives a high, finite Eh.
        {"idle nitrate", 10.0f, 0.0f, 0.0f, 6.0f, 0.0f, 438.4199f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"idle iron", 0.0f, 50.0f, 0.0f, 6.0f, 0.0f, 2641.22f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const RedoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = OneLayer();
        m->microbialIndex = c.microbes;
        m->layerNO3[1] = c.no3;
        m->layerRedoxPoolA[1] = c.ferric;
        m->layerSO4[1] = c.sulphate;
        m->layerPH[1] = c.ph;
        m->SoilRedoxPotential();
        EXPECT_TRUE(std::isfinite(m->layerEhHour[1]));
        // The bound is 2e-5 of the expected Eh plus 1e-3 mV: about 0.054 mV for idle iron, under
        // 0.005 mV at the floors.
        EXPECT_NEAR(m->layerEhHour[1], c.eh, std::fabs(c.eh) * 2e-5f + 1e-3f);
        EXPECT_NEAR(m->layerNO3[1], c.no3After, 1e-5f);
        EXPECT_NEAR(m->layerN2[1], c.n2After, 1e-7f);
        EXPECT_NEAR(m->layerRedoxPoolA[1], c.ferricAfter, 1e-4f);
        // Expected ferrous spans 9e-5 to 50, so its bound grows with the value.
        EXPECT_NEAR(m->layerRedoxPoolAReduced[1], c.ferrousAfter, 1e-7f + c.ferrousAfter * 1e-4f);
        EXPECT_NEAR(m->layerSO4[1], c.sulphateAfter, 1e-5f);
        EXPECT_NEAR(m->layerH2S[1], c.h2sAfter, 1e-6f);
    }
}

TEST(SoilRedoxPotential, StepsDownTheLadderAsEachOxidantRunsOut) {
    auto m = OneLayer();
    m->layerNO3[1] = 1e-8f;
    m->layerRedoxPoolA[1] = 40.0f;
    m->layerSO4[1] = 3.0f;
    m->layerPH[1] = 8.0f;
    // On call one the nitrate trace gives an Eh below 180 mV, so the floor holds and all of it
    // becomes N2; on call two iron at pH 8 falls below -120 mV and is all reduced; on call three
    // sulphate does the same at -150 mV; call four finds nothing left.
    const float ladder[] = {180.0f, -120.0f, -150.0f, -150.0f};
    for (float eh : ladder) {
        m->SoilRedoxPotential();
        EXPECT_FLOAT_EQ(m->layerEhHour[1], eh);
    }
    EXPECT_FLOAT_EQ(m->layerNO3[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerN2[1], 1e-8f);
    EXPECT_FLOAT_EQ(m->layerRedoxPoolA[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerRedoxPoolAReduced[1], 40.0f);
    EXPECT_FLOAT_EQ(m->layerSO4[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerH2S[1], 3.0f);
}

TEST(SoilRedoxPotential, WorksEveryLayerOfTheProfileAndNoOther) {
    auto m = OneLayer();
    m->layerCount = 3;
    // Slot 4 is primed to show the loop stops at layerCount; layers 2 and 3 hold no oxidant and
    // read -150 mV.
    for (int i = 1; i <= 4; ++i) m->layerEhHour[i] = 500.0f;
    m->SoilRedoxPotential();
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(m->layerEhHour[i], -150.0f) << i;
    EXPECT_FLOAT_EQ(m->layerEhHour[4], 500.0f);  // a compartment slot is the facility's
}

TEST(RedoxPoolTransfer, ReoxidisesAFifthOfEachReducedPoolAbove100mV) {
    struct Case {
        float eh;
        bool moves;
    };
    // Exactly 100 mV is skipped, since the method passes over layers at or below the threshold; at
    // 101 mV each reduced pool gives a fifth to its partner: 10 to 8 and 1 to 3, 5 to 4 and 2 to
    // 3, 20 to 16 and 3 to 7.
    for (const Case c : {Case{100.0f, false}, Case{101.0f, true}, Case{-50.0f, false}}) {
        SCOPED_TRACE(c.eh);
        auto m = OneLayer();
        m->layerEhHour[1] = c.eh;
        m->layerRedoxPoolA[1] = 1.0f;
        m->layerRedoxPoolAReduced[1] = 10.0f;
        m->layerRedoxPoolB[1] = 2.0f;
        m->layerRedoxPoolBReduced[1] = 5.0f;
        m->layerSO4[1] = 3.0f;
        m->layerH2S[1] = 20.0f;
        m->RedoxPoolTransfer();
        EXPECT_FLOAT_EQ(m->layerRedoxPoolA[1], c.moves ? 3.0f : 1.0f);
        EXPECT_FLOAT_EQ(m->layerRedoxPoolAReduced[1], c.moves ? 8.0f : 10.0f);
        EXPECT_FLOAT_EQ(m->layerRedoxPoolB[1], c.moves ? 3.0f : 2.0f);
        EXPECT_FLOAT_EQ(m->layerRedoxPoolBReduced[1], c.moves ? 4.0f : 5.0f);
        EXPECT_FLOAT_EQ(m->layerSO4[1], c.moves ? 7.0f : 3.0f);
        EXPECT_FLOAT_EQ(m->layerH2S[1], c.moves ? 16.0f : 20.0f);
    }
}

TEST(RedoxPoolTransfer, LeavesEmptyAndNegativeReducedPoolsAlone) {
    auto m = OneLayer();
    m->layerEhHour[1] = 300.0f;
    m->layerRedoxPoolA[1] = 1.0f;
    // A negative pool fails the greater-than-zero guard and stays as it is; the empty H2S pool
    // moves nothing to sulphate.
    m->layerRedoxPoolAReduced[1] = -1.0f;
    m->layerSO4[1] = 2.0f;
    m->RedoxPoolTransfer();
    EXPECT_FLOAT_EQ(m->layerRedoxPoolA[1], 1.0f);
    EXPECT_FLOAT_EQ(m->layerRedoxPoolAReduced[1], -1.0f);
    EXPECT_FLOAT_EQ(m->layerSO4[1], 2.0f);
    EXPECT_FLOAT_EQ(m->layerH2S[1], 0.0f);
}

TEST(RedoxPools, ReducedPoolsRestartEachYear) {
    auto m = OneLayer();
    // These slots lie beyond the one-layer profile, so InitModelState must clear them whatever
    // layerCount says, while ResetDailyFluxes must keep them.
    m->layerRedoxPoolAReduced[2] = 1.0f;
    m->layerRedoxPoolBReduced[3] = 1.0f;
    m->layerH2S[4] = 1.0f;
    m->ResetDailyFluxes();
    EXPECT_FLOAT_EQ(m->layerH2S[4], 1.0f);  // pools persist from day to day
    m->InitModelState(2);
    EXPECT_FLOAT_EQ(m->layerRedoxPoolAReduced[2], 0.0f);
    EXPECT_FLOAT_EQ(m->layerRedoxPoolBReduced[3], 0.0f);
    EXPECT_FLOAT_EQ(m->layerH2S[4], 0.0f);
}

}  // namespace
