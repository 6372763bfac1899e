#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>

#include "forest_model.h"

namespace {

// A Fir story 0 in summer over a profile of `layers` layers (one forest
// floor layer), roots active.
std::unique_ptr<CForestModel> GrowingStory(int layers = 10) {
    auto m = std::make_unique<CForestModel>();
    m->layerCount = layers;
    m->floorLayerCount = 1;
    m->mineralWiltingPoint = 0.2f;
    for (int l = 1; l <= layers; ++l) {
        m->soilTemperature[l] = 15.0f;
        m->wfps[l] = 0.6f;
        m->no3[l] = 2.0f;
        m->nh4[l] = 1.0f;
    }
    m->meanTemperature = 16.0f;
    m->degreeDays = 1200.0f;
    m->GDDWoodStart[0] = 900.0f;
    m->GDDWoodEnd[0] = 1600.0f;
    m->GRespFrac[0] = 0.25f;
    m->WoodMRFrc[0] = 0.07f;
    m->WoodCNR[0] = 730.0f;
    m->RootCNR[0] = 45.0f;
    m->FolReten[0] = 4.0f;
    m->MinWoodFolRatio[0] = 1.3f;
    m->leafBiomass[0] = 4500.0f;
    m->woodBiomass[0] = 120000.0f;
    m->rootBiomass[0] = 4500.0f;
    m->budC[0] = 1000.0f;
    m->woodC[0] = 3000.0f;
    m->plantC[0] = 5000.0f;
    m->plantN[0] = 20.0f;
    m->grossPsn[0] = 90.0f;
    m->netPsn[0] = 60.0f;
    m->leafGrowth[0] = 30.0f;
    return m;
}

double StoryCarbon(const CForestModel& m, int s) {
    return static_cast<double>(m.leafBiomass[s]) + m.woodBiomass[s] + m.rootBiomass[s] + m.budC[s] + m.woodC[s] +
           m.plantC[s];
}

double ProfileDoc(const CForestModel& m) {
    double sum = 0.0;
    for (int l = 1; l <= m.layerCount; ++l) sum += m.doc[l];
    return sum;
}

// Every carbon flux of the day is paid by a pool of the story: the pools
// change by net photosynthesis less the other respiration and the exudate,
// which reaches the soil's DOC.
TEST(RespireAndGrow, TheStorysCarbonChangesByItsFluxes) {
    for (float plantC : {5000.0f, 40.0f, 0.0f}) {
        auto m = GrowingStory();
        m->plantC[0] = plantC;
        const double before = StoryCarbon(*m, 0);
        m->RespireAndGrow(0);
        const double respired = m->plantRespTotal[0];
        const double expected = before + m->netPsn[0] - respired - m->rootExudation[0];
        EXPECT_NEAR(StoryCarbon(*m, 0), expected, 0.02) << plantC;
        EXPECT_NEAR(ProfileDoc(*m), m->rootExudation[0], 1e-4);
        EXPECT_NEAR(respired,
                    static_cast<double>(m->woodResp[0]) + m->woodGrowthResp[0] + m->rootGrowthResp[0] +
                        m->leafGrowthResp[0] + m->rootResp[0],
                    1e-4);
    }
}

// Wood maintenance is the species' share of the day's gross photosynthesis,
// whatever wood stands: 0.07 x 90 = 6.3 kg C/ha for 120 or 480 t of wood.
TEST(RespireAndGrow, WoodMaintenanceIsAShareOfGrossPhotosynthesis) {
    for (float wood : {120000.0f, 480000.0f}) {
        auto m = GrowingStory();
        m->woodBiomass[0] = wood;
        m->RespireAndGrow(0);
        EXPECT_NEAR(m->woodResp[0], 0.07 * 90.0, 1e-4) << wood;
    }
}

TEST(RespireAndGrow, AnEmptyReserveGrowsNoRootsAndPaysNoRespiration) {
    auto m = GrowingStory();
    m->plantC[0] = 0.0f;
    m->netPsn[0] = 0.0f;
    m->RespireAndGrow(0);
    EXPECT_EQ(m->woodResp[0], 0.0f);
    EXPECT_EQ(m->rootResp[0], 0.0f);
    EXPECT_EQ(m->rootGrowth[0], 0.0f);
    EXPECT_FLOAT_EQ(m->rootBiomass[0], 4500.0f);
    EXPECT_EQ(m->rootExudation[0], 0.0f);
    // Wood grows from its own reserve.
    EXPECT_GT(m->woodGrowth[0], 0.0f);
}

TEST(RespireAndGrow, WoodGrowsOnlyInItsWindowAndOnWarmDays) {
    auto m = GrowingStory();
    m->RespireAndGrow(0);
    // r = 16 / 700, f = 2r; f x 3000 is less than half the wood reserve.
    const double expected = 2.0 * 16.0 / 700.0 * 3000.0;
    // The wood takes what its rounding lets it (within half the last digit
    // of 120000); the rest stays in the reserve.
    EXPECT_NEAR(m->woodGrowth[0], expected, 0.004);
    EXPECT_NEAR(m->woodBiomass[0], 120000.0 + expected, 0.01);
    EXPECT_NEAR(m->nDemandToday[0], expected / 730.0 + m->rootGrowth[0] / 45.0, 1e-5);

    for (const auto& [dd, ta] : {std::pair{900.0f, 16.0f}, std::pair{1601.0f, 16.0f}, std::pair{1200.0f, -1.0f}}) {
        auto out = GrowingStory();
        out->degreeDays = dd;
        out->meanTemperature = ta;
        out->RespireAndGrow(0);
        EXPECT_EQ(out->woodGrowth[0], 0.0f) << dd << " " << ta;
        EXPECT_FLOAT_EQ(out->woodBiomass[0], 120000.0f);
    }
}

// Exudate shares: 1 % to the top layer, then half, four tenths and a tenth
// of the rest down the profile; a shallow profile keeps the remainder in
// its bottom layer.
TEST(RespireAndGrow, ExudateReachesTheProfileWholeWhateverItsDepth) {
    for (int layers : {1, 3, 5, 7, 8, 31}) {
        auto m = GrowingStory(layers);
        m->RespireAndGrow(0);
        EXPECT_NEAR(ProfileDoc(*m), m->rootExudation[0], 1e-4 * m->rootExudation[0]) << layers;
        if (layers == 31) {
            EXPECT_NEAR(m->doc[1], 0.01 * m->rootExudation[0], 1e-5);
            EXPECT_NEAR(m->doc[3], 0.99 * 0.5 / 3 * m->rootExudation[0], 1e-4);
            EXPECT_NEAR(m->doc[6], 0.99 * 0.4 / 3 * m->rootExudation[0], 1e-4);
            EXPECT_NEAR(m->doc[20], 0.99 * 0.1 / 24 * m->rootExudation[0], 1e-5);
        }
    }
}

// Roots read layer 2's warmth and layer 5's water; a shallower profile
// reads its deepest layer instead of a slot that is no layer.
TEST(RootActivity, ReadsTheSecondAndFifthLayersOrTheDeepestOfAShallowProfile) {
    const auto logistic = [](double x) { return 1.0 - 1.0 / (std::exp(x) + 1.0); };
    auto deep = GrowingStory(6);
    deep->soilTemperature[2] = 12.5f;
    deep->wfps[5] = 0.4f;
    deep->RespireAndGrow(0);
    const double f = 0.5 * logistic(1.0) * logistic(1.0);
    // Root maintenance is paid on the roots after the day's growth.
    EXPECT_NEAR(deep->rootResp[0], 0.3 * deep->rootBiomass[0] * 0.04 * f * 0.8, 1e-3);

    auto shallow = GrowingStory(3);
    shallow->soilTemperature[2] = 12.5f;
    shallow->wfps[3] = 0.4f;
    shallow->RespireAndGrow(0);
    EXPECT_NEAR(shallow->rootResp[0], deep->rootResp[0], 1e-4);
}

TEST(TakeUpNitrogen, TakesAtMostItsShareFromMoistLayersWhileThePlantNeedsIt) {
    auto m = GrowingStory(4);
    m->nDemandOutstanding[0] = 2.0f;  // 0.5 per layer
    m->plantN[0] = 30.0f;             // f = 0.2 - 0.2 x 30 / 75 = 0.12
    m->wfps[2] = 0.2f;                // at the wilting point: nothing
    m->TakeUpNitrogen(0);
    // Per moist layer: nitrate 2 x 0.6 x 0.12 = 0.144 <= 0.5 x 2/3; ammonium
    // 0.072 <= 0.5 x 1/3.
    EXPECT_NEAR(m->nUptake[0], 3 * (0.144 + 0.072), 1e-5);
    EXPECT_FLOAT_EQ(m->no3[2], 2.0f);
    EXPECT_NEAR(m->no3[1], 2.0 - 0.144, 1e-6);
    EXPECT_NEAR(m->dayNO3Change, -3 * 0.144, 1e-5);
    EXPECT_NEAR(m->dayNH4Change, -3 * 0.072, 1e-5);
    EXPECT_NEAR(m->nDemandOutstanding[0], 2.0 - m->nUptake[0], 1e-5);

    auto capped = GrowingStory(4);
    capped->nDemandOutstanding[0] = 0.4f;  // 0.1 per layer
    capped->plantN[0] = 0.0f;
    capped->TakeUpNitrogen(0);
    EXPECT_NEAR(capped->nUptake[0], 0.4, 1e-5);

    auto full = GrowingStory(4);
    full->nDemandOutstanding[0] = 2.0f;
    full->plantN[0] = 75.0f;
    full->TakeUpNitrogen(0);
    EXPECT_EQ(full->nUptake[0], 0.0f);
}

TEST(EndVegetationYear, SetsTheLeafTargetsAndSharesTheReservesOut) {
    auto m = GrowingStory();
    m->latitude = 47.61f;
    m->siteFertilityClass = 2.692308f;
    m->standAge[0] = 80.0f;
    m->budC[0] = 1000.0f;
    m->woodC[0] = 1000.0f;
    m->plantC[0] = 9000.0f;
    m->EndVegetationYear(0);
    const double a = (4600.0 - 60.0 * 47.61) * 0.7;
    const double sf = 2.692308;
    const double b = 1.23 - 0.087 * sf - 0.014 * sf * sf;
    const double c = 0.3637 - 0.00426 * 47.61 + std::log(81.0) * (0.3305 - 0.001443 * 47.61);
    const double maxLeaf = a * 4.0 * b * c;
    EXPECT_NEAR(m->maxLeafBiomass[0], maxLeaf, 1e-3 * maxLeaf);
    EXPECT_NEAR(m->minLeafBiomass[0], 0.75 * maxLeaf, 1e-3 * maxLeaf);
    EXPECT_NEAR(m->budC[0], 0.25 * maxLeaf, 0.5);
    // The general reserve keeps the bud and wood targets' sum (the wood
    // target 2 x 1.3 x 1000); the rest of the 11000 goes to the wood reserve.
    EXPECT_NEAR(m->plantC[0], 0.25 * maxLeaf + 2600.0, 0.5);
    EXPECT_NEAR(m->woodC[0], 11000.0 - 2.0 * 0.25 * maxLeaf - 2600.0, 1.0);
    EXPECT_NEAR(static_cast<double>(m->budC[0]) + m->woodC[0] + m->plantC[0], 11000.0, 0.01);
}

// Year after year a stand fixes more than its daily uses draw from the
// general reserve; the year end must not let that surplus pile up there.
TEST(EndVegetationYear, TheGeneralReserveStaysBoundedWhatTheYearsAddGoesToWood) {
    auto m = GrowingStory();
    m->latitude = 47.61f;
    m->siteFertilityClass = 2.692308f;
    m->standAge[0] = 80.0f;
    m->budC[0] = 1575.0f;
    m->woodC[0] = 4095.0f;
    m->plantC[0] = 5670.0f;
    for (int year = 1; year <= 10; ++year) {
        const double opening = static_cast<double>(m->budC[0]) + m->woodC[0] + m->plantC[0];
        // A season's surplus: 6 t C/ha of net photosynthesis left in the
        // general reserve, while wood growth spent the wood reserve down.
        m->plantC[0] += 6000.0f;
        const float grown = 0.9f * m->woodC[0];
        m->woodC[0] -= grown;
        m->EndVegetationYear(0);
        const double closing = static_cast<double>(m->budC[0]) + m->woodC[0] + m->plantC[0];
        EXPECT_NEAR(closing, opening + 6000.0 - grown, 0.01) << year;
        // Never above the level the year end lifts it to: the bud target and
        // the wood target (2 x 1.3 times the bud reserve before the step),
        // which from year 2 on are 3.6 times the bud reserve.
        EXPECT_LE(m->plantC[0], 5670.0f) << year;
        if (year > 1) {
            EXPECT_NEAR(m->plantC[0], 3.6f * m->budC[0], 1.0f) << year;
        }
    }
}

// A reserve short of twice its targets is scaled down so that the general
// reserve still holds as much as the other two, without making carbon.
TEST(EndVegetationYear, AShortReserveIsScaledAndKeptWhole) {
    for (float plantC : {3000.0f, 100.0f, 0.0f}) {
        auto m = GrowingStory();
        m->latitude = 47.61f;
        m->siteFertilityClass = 2.7f;
        m->standAge[0] = 80.0f;
        m->budC[0] = 1000.0f;
        m->woodC[0] = 1000.0f;
        m->plantC[0] = plantC;
        const double reserve = plantC + 2000.0;
        m->EndVegetationYear(0);
        EXPECT_NEAR(static_cast<double>(m->budC[0]) + m->woodC[0] + m->plantC[0], reserve, 0.01) << plantC;
        EXPECT_GE(m->plantC[0] + 0.01f, m->budC[0] + m->woodC[0]);
        EXPECT_NEAR(m->woodC[0] / m->budC[0], 2600.0 / (m->maxLeafBiomass[0] - m->minLeafBiomass[0]), 1e-4);
    }
}

TEST(EndVegetationYear, AgeZeroKeepsItsTargetsAndHighLatitudesGrowNoNegativeFoliage) {
    auto young = GrowingStory();
    young->standAge[0] = 0.0f;
    young->maxLeafBiomass[0] = 500.0f;
    young->minLeafBiomass[0] = 100.0f;
    young->EndVegetationYear(0);
    EXPECT_FLOAT_EQ(young->maxLeafBiomass[0], 500.0f);
    EXPECT_FLOAT_EQ(young->budC[0], 1000.0f);
    EXPECT_FLOAT_EQ(young->plantC[0], 5000.0f);

    auto arctic = GrowingStory();
    arctic->standAge[0] = 50.0f;
    arctic->latitude = 80.0f;
    arctic->siteFertilityClass = 2.0f;
    arctic->EndVegetationYear(0);
    EXPECT_EQ(arctic->maxLeafBiomass[0], 0.0f);
    EXPECT_EQ(arctic->minLeafBiomass[0], 0.0f);
    EXPECT_NEAR(static_cast<double>(arctic->budC[0]) + arctic->woodC[0] + arctic->plantC[0], 9000.0, 0.01);

    // No species (no leaf retention) never divides by zero.
    auto none = GrowingStory();
    none->standAge[0] = 10.0f;
    none->FolReten[0] = 0.0f;
    none->EndVegetationYear(0);
    EXPECT_TRUE(std::isfinite(none->minLeafBiomass[0]));
    EXPECT_TRUE(std::isfinite(none->plantC[0]));
}

}  // namespace
