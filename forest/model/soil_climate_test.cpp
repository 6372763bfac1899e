#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "forest_model.h"
#include "forest_test_support.h"

namespace {

using vesk::forest::testing::ForestSiteDrive;
using vesk::forest::testing::LoadYear;

// A bare profile of `layers` mineral layers of 0.05 m under one forest-floor
// layer of 0.1 m, half full, at 10 degrees.
std::unique_ptr<CForestModel> BareProfile(int layers = 6) {
    auto m = std::make_unique<CForestModel>();
    m->layerCount = layers;
    m->floorLayerCount = 1;
    m->mineralFieldCapacity = 0.5f;
    m->mineralWiltingPoint = 0.25f;
    m->floorFieldCapacity = 0.5f;
    m->clayFraction = 0.1f;
    m->drainageBase = 3.0f;
    m->drainageTimeConstant = 3.0f;
    m->annualMeanTemperature = 10.0f;
    m->meanTemperature = 10.0f;
    m->dayOfYear = 2;
    for (int l = 1; l <= layers; ++l) {
        m->layerThickness[l] = l == 1 ? 0.1f : 0.05f;
        m->porosity[l] = l == 1 ? 0.8f : 0.45f;
        m->bulkDensity[l] = 1.4f;
        m->wfps[l] = 0.5f;
        m->soilTemperature[l] = 10.0f;
    }
    m->waterTableDepth = -999.0f;
    return m;
}

// The water of the profile, its ice and every store above and below it.
double StoredWater(const CForestModel& m) {
    double sum = static_cast<double>(m.snowpack) + m.leafWater + m.surfaceWater + m.subsoilStore + m.bypassStore;
    for (int l = 1; l <= m.layerCount; ++l) {
        sum += static_cast<double>(m.wfps[l]) * m.porosity[l] * m.layerThickness[l] + m.iceContent[l];
    }
    return sum;
}

double WaterOut(const CForestModel& m) {
    return static_cast<double>(m.yearTranspiration) + m.yearSublimation + m.yearLeafEvaporation +
           m.yearSoilEvaporation + m.yearRunoff + m.yearBypassOutflow + m.yearDeepPercolation;
}

// One day of the water steps in the order of the day loops.
void WaterDay(CForestModel& m, int day, float rainCm, float temperature, float transpiration) {
    m.dayOfYear = day;
    m.precipitation = rainCm * 0.01f;
    m.meanTemperature = temperature;
    m.ResetDayFluxes();
    m.transpirationDemand[0] = transpiration;
    m.ComputeRainHours();
    m.UpdateSoilTemperature();
    m.ComputePotentialEvaporation();
    for (int l = 1; l <= m.layerCount; ++l) m.layerDrainage[l] = 0.0f;
    m.waterStressFactor = 0.0f;
    m.RunHourlyWater();
    m.ApplyWaterTable();
    m.AccumulateWaterDay();
}

TEST(InterceptRain, RainFallsEvenlyOverItsHoursAndADayOf24HoursDeliversAll) {
    auto m = BareProfile();
    m->rainHours = 3.2f;
    for (int h = 1; h <= 24; ++h) {
        m->InterceptRain(h, 0);
        EXPECT_NEAR(m->throughfallHour, h <= 4 ? 0.005 * 3.2 / 4 : 0.0, 1e-9) << h;
    }
    EXPECT_NEAR(m->dayThroughfall, 0.016, 1e-8);

    auto wet = BareProfile();
    wet->rainHours = 24.0f;
    for (int h = 1; h <= 24; ++h) wet->InterceptRain(h, 0);
    EXPECT_NEAR(wet->dayThroughfall, 0.12, 1e-7);
}

TEST(InterceptRain, TheCanopyHoldsLessEachHourAndDripsBeyondItsCapacity) {
    auto m = BareProfile();
    m->leafBiomass[0] = 5000.0f;
    m->LeafGeo[0] = 0.4f;
    m->woodBiomass[0] = 100000.0f;
    m->lai[0] = 4.0f;
    m->meanTemperature = -1.0f;  // a frozen canopy holds four times as much: no drip yet
    m->rainHours = 6.0f;
    m->InterceptRain(1, 0);
    const double p = 0.005 * 6.0 / 7.0;
    const double held = (1.0 - 1.0 / (1.0 + 1.0 + 4.0)) * p;
    EXPECT_NEAR(m->leafWater, held, 1e-8);
    EXPECT_NEAR(m->throughfallHour, p - held, 1e-8);

    m->leafWater = 0.01f;  // capacity (5000 x 0.4 / 1e5 + 1e5 / 1e8) x 0.125 = 0.002625
    m->meanTemperature = 5.0f;
    m->rainHours = 0.0f;
    m->InterceptRain(10, 0);
    EXPECT_NEAR(m->throughfallHour, 0.04 * (0.01 - 0.002625), 1e-8);
}

TEST(SurfaceAndSnow, RainOnFrozenGroundIsSnowAndSnowMeltsIntoRainHours) {
    auto m = BareProfile();
    m->dayOfYear = 1;
    m->meanTemperature = -2.0f;
    m->precipitation = 0.02f;
    m->rainHours = 4.0f;
    m->UpdateSoilTemperature();
    EXPECT_NEAR(m->snowpack, 0.02, 1e-8);
    EXPECT_EQ(m->rainHours, 0.0f);
    EXPECT_LE(m->surfaceTemperature, 0.0f);

    m->dayOfYear = 2;
    m->meanTemperature = 5.0f;
    m->precipitation = 0.0f;
    m->UpdateSoilTemperature();  // bare ground: the surface follows the air
    EXPECT_NEAR(m->daySnowmelt, 0.00115 * 5.0, 1e-8);
    EXPECT_NEAR(m->snowpack, 0.02 - 0.00575, 1e-8);
    EXPECT_NEAR(m->rainHours, 0.00575 / 0.005, 1e-5);
    EXPECT_LE(m->surfaceTemperature, 0.0f);  // under snow, at most 0
}

// Rain hours carried from yesterday fall as snow too on a frozen day.
TEST(SurfaceAndSnow, CarriedRainOnAFrozenDayIsSnowAsWell) {
    auto m = BareProfile();
    m->meanTemperature = -3.0f;
    m->precipitation = 0.1f;
    m->rainHours = 26.0f;  // 20 of today's and 6 carried
    m->UpdateSoilTemperature();
    EXPECT_NEAR(m->snowpack, 0.13, 1e-7);
    EXPECT_EQ(m->rainHours, 0.0f);
}

TEST(SurfaceAndSnow, ATraceOfRainTooSmallForARainHourWetsTheCanopy) {
    auto m = BareProfile();
    m->precipitation = 0.00005f;
    m->ComputeRainHours();
    m->UpdateSoilTemperature();
    EXPECT_FLOAT_EQ(m->leafWater, 0.00005f);
}

TEST(PotentialEvaporation, FollowsTheSurfaceTemperatureAndTheSitesClimate) {
    CForestModel m;
    m.annualMeanTemperature = 11.31f;
    m.surfaceTemperature = 15.0f;
    m.transpirationDemand[0] = 0.0024f;
    m.ComputePotentialEvaporation();
    const double x = 11.31 / 15.0;
    const double i = 25.0 * (x * x + 1.0);
    const double a = 6.75e-7 * i * i * i - 7.71e-5 * i * i + 0.0179 * i + 0.49;
    EXPECT_NEAR(m.potentialEvaporationHour, 0.0006 * std::pow(150.0 / i, a) / 24.0, 1e-9);
    EXPECT_NEAR(m.potentialTranspirationHour, 0.0001, 1e-9);
    m.surfaceTemperature = -3.0f;
    m.ComputePotentialEvaporation();
    EXPECT_EQ(m.potentialEvaporationHour, 0.0f);
}

// The upperstory transpires at most the day's potential evaporation, and
// its photosynthesis follows the water it may transpire; leaf respiration
// is paid from what is left, never more than the gross.
TEST(PotentialEvaporation, CapsTheTranspirationAndThePhotosynthesisFollows) {
    const double x = 11.31 / 15.0;
    const double i = 25.0 * (x * x + 1.0);
    const double a = 6.75e-7 * i * i * i - 7.71e-5 * i * i + 0.0179 * i + 0.49;
    const double pe = 0.0006 * std::pow(150.0 / i, a);
    const struct {
        double demand, gross, resp, grossAfter, netAfter, respAfter, transpirationAfter;
    } cases[] = {
        {0.5 * pe, 100.0, 30.0, 100.0, 70.0, 30.0, 0.5 * pe},  // below the potential: untouched
        {2.0 * pe, 100.0, 30.0, 50.0, 20.0, 30.0, pe},         // twice the potential: half the gross
        {4.0 * pe, 100.0, 30.0, 25.0, 0.0, 25.0, pe},          // respiration no more than the gross
    };
    for (const auto& c : cases) {
        CForestModel m;
        m.annualMeanTemperature = 11.31f;
        m.surfaceTemperature = 15.0f;
        m.transpirationDemand[0] = static_cast<float>(c.demand);
        m.grossPsn[0] = static_cast<float>(c.gross);
        m.leafResp[0] = static_cast<float>(c.resp);
        m.netPsn[0] = static_cast<float>(c.gross - c.resp);
        m.ComputePotentialEvaporation();
        EXPECT_NEAR(m.grossPsn[0], c.grossAfter, 1e-4) << c.demand / pe;
        EXPECT_NEAR(m.netPsn[0], c.netAfter, 1e-4) << c.demand / pe;
        EXPECT_NEAR(m.leafResp[0], c.respAfter, 1e-4) << c.demand / pe;
        EXPECT_NEAR(m.transpirationDemand[0], c.transpirationAfter, 1e-9) << c.demand / pe;
        EXPECT_NEAR(m.potentialTranspirationHour, c.transpirationAfter / 24.0, 1e-10) << c.demand / pe;
    }
    // Frozen ground: no potential evaporation, no transpiration, no gross.
    CForestModel frozen;
    frozen.surfaceTemperature = -3.0f;
    frozen.transpirationDemand[0] = 0.002f;
    frozen.grossPsn[0] = 40.0f;
    frozen.leafResp[0] = 10.0f;
    frozen.netPsn[0] = 30.0f;
    frozen.ComputePotentialEvaporation();
    EXPECT_EQ(frozen.potentialTranspirationHour, 0.0f);
    EXPECT_EQ(frozen.grossPsn[0], 0.0f);
    EXPECT_EQ(frozen.netPsn[0], 0.0f);
    EXPECT_EQ(frozen.leafResp[0], 0.0f);
}

// The water table's supply and the bounds' give-back are the layers'
// sideways water; the water the top layer refuses and that runs off is the
// day's surface runoff.
TEST(WaterTable, ItsSupplyIsTheLayersSidewaysWater) {
    CForestModel m;
    m.layerCount = 3;
    m.floorLayerCount = 3;
    for (int l = 1; l <= 3; ++l) {
        m.layerThickness[l] = 0.1f;
        m.porosity[l] = 0.8f;
        m.wfps[l] = 0.5f;
    }
    m.waterTableDepth = -0.15f;  // layers 2 and 3 below it
    m.ApplyWaterTable();
    EXPECT_EQ(m.layerLateralFlow[1], 0.0f);
    EXPECT_NEAR(m.layerLateralFlow[2], 0.48 * 0.8 * 0.1, 1e-7);
    EXPECT_NEAR(m.layerLateralFlow[3], 0.48 * 0.8 * 0.1, 1e-7);
}

// The heat step's node depths are the layers' bottoms: a thick forest floor
// over thin mineral layers, or a profile deeper than the boundary at 150 cm,
// stays between the surface and the boundary temperatures.
TEST(HeatStep, StaysBetweenItsBoundariesForUnevenAndDeepProfiles) {
    for (int layers : {31, 44}) {
        auto m = BareProfile(layers);
        m->layerThickness[1] = 0.12f;
        for (int l = 2; l <= layers; ++l) m->layerThickness[l] = layers == 44 ? 0.05f : 0.021f;
        for (int day = 1; day <= 200; ++day) {
            m->dayOfYear = day;
            m->meanTemperature = 20.0f;
            m->UpdateSoilTemperature();
        }
        for (int l = 1; l <= layers; ++l) {
            EXPECT_TRUE(std::isfinite(m->soilTemperature[l])) << layers << " " << l;
            EXPECT_GE(m->soilTemperature[l], 9.99f) << layers << " " << l;
            EXPECT_LE(m->soilTemperature[l], 20.01f) << layers << " " << l;
        }
        EXPECT_GT(m->soilTemperature[1], m->soilTemperature[layers]);
    }
}

// Frost turns water into ice and a thaw turns it back; the layer's water
// and ice together stay what they were.
TEST(HeatStep, FreezingAndThawingKeepTheWater) {
    auto m = BareProfile(4);
    double before = 0.0;
    for (int l = 1; l <= 4; ++l) before += 0.5 * m->porosity[l] * m->layerThickness[l];
    for (int day = 1; day <= 40; ++day) {
        m->dayOfYear = day;
        m->meanTemperature = day <= 20 ? -15.0f : 15.0f;
        m->annualMeanTemperature = m->meanTemperature;
        m->profileIce = 0.0f;
        m->UpdateSoilTemperature();
        if (day == 20) {
            EXPECT_GT(m->profileIce, 0.0f);
        }
        double now = 0.0;
        for (int l = 1; l <= 4; ++l) {
            now += static_cast<double>(m->soilWater[l]) + m->iceContent[l];
            // The next day starts from this day's liquid water.
            m->wfps[l] = static_cast<float>(m->soilWater[l] / (m->porosity[l] * m->layerThickness[l]));
        }
        EXPECT_NEAR(now, before, 1e-6) << day;
    }
    EXPECT_EQ(m->profileIce, 0.0f);
}

TEST(RootWater, LayersGiveByTheirAvailableWaterAndTheSubsoilMakesUpTheRest) {
    auto m = BareProfile(3);
    m->upperstoryType = 4;
    for (int l = 1; l <= 3; ++l) m->hourlyWater[5][l] = static_cast<float>(0.5 * m->porosity[l] * m->layerThickness[l]);
    m->hourlyWater[5][3] = static_cast<float>(0.25 * 0.45 * 0.05);  // at the wilting point: nothing
    double uptake = 0.0;
    double ratio = 0.0;
    m->bypassStore = 0.002f;
    m->TakeRootWater(5, uptake, ratio, 0.0002);
    EXPECT_GT(uptake, 0.0);
    EXPECT_LE(uptake, 0.0002 + 1e-12);
    EXPECT_FLOAT_EQ(m->hourlyWater[5][3], static_cast<float>(0.25 * 0.45 * 0.05));
    EXPECT_NEAR(ratio, uptake / 0.0002, 1e-9);
    // The empty subsoil is refilled with half of the bypass store.
    EXPECT_FLOAT_EQ(m->subsoilStore, 0.001f);
    EXPECT_FLOAT_EQ(m->bypassStore, 0.001f);
    EXPECT_FLOAT_EQ(m->subsoilStoreTotal, 0.002f);

    double none = 1.0;
    m->TakeRootWater(5, none, ratio, 0.0);
    EXPECT_EQ(none, 0.0);
    EXPECT_EQ(ratio, 1.0);
}

// A layer at field capacity or wetter gives its whole share of the demand;
// a drier one gives less.
TEST(RootWater, LayersAtFieldCapacityGiveTheirWholeShare) {
    auto m = BareProfile(3);
    m->upperstoryType = 4;
    m->subsoilStore = 1.0f;
    const int h = 5;
    double available[4] = {};
    double sum = 0.0;
    for (int l = 1; l <= 3; ++l) {
        const bool floor = l <= m->floorLayerCount;
        const double capacity = (floor ? m->floorFieldCapacity : m->mineralFieldCapacity) * double{m->porosity[l]};
        // Full to the porosity, a little over capacity, and under it.
        const double fill = l == 1 ? m->porosity[l] : l == 2 ? 1.05 * capacity : 0.9 * capacity;
        m->hourlyWater[h][l] = static_cast<float>(fill * m->layerThickness[l]);
        // The forest floor's wilting point is fixed.
        const double wilting = floor ? 0.2251 : double{m->mineralWiltingPoint} * m->porosity[l];
        available[l] = m->hourlyWater[h][l] - wilting * m->layerThickness[l];
        sum += available[l];
    }
    const float before[4] = {0.0f, m->hourlyWater[h][1], m->hourlyWater[h][2], m->hourlyWater[h][3]};
    const double demand = 0.0002;
    double uptake = 0.0;
    double ratio = 0.0;
    m->TakeRootWater(h, uptake, ratio, demand);
    for (int l = 1; l <= 2; ++l) {
        EXPECT_EQ(m->hourlyWater[h][l], static_cast<float>(before[l] - available[l] * demand / (demand + sum))) << l;
    }
    EXPECT_GT(m->hourlyWater[h][3], static_cast<float>(before[3] - available[3] * demand / (demand + sum)));
    EXPECT_LT(m->hourlyWater[h][3], before[3]);
}

// A layer that cannot take the water draining into it leaves it in the
// layer above; a dry layer is not topped up to its wilting point.
TEST(MoveSoilWater, RefusedWaterStaysAboveAndDryLayersStayDry) {
    auto m = BareProfile(3);
    const int h = 1;
    m->hourlyWater[h][1] = 0.075f;                           // a nearly full forest floor drains
    m->hourlyWater[h][2] = static_cast<float>(0.45 * 0.05);  // full: no room
    m->hourlyWater[h][3] = 0.01f;
    const double before = static_cast<double>(m->hourlyWater[h][1]) + m->hourlyWater[h][2] + m->hourlyWater[h][3];
    double evaporation = 0.0;
    double infiltration = 0.0;
    double bottom = 0.0;
    m->MoveSoilWater(h, evaporation, infiltration, bottom, 0.0);
    const double after = static_cast<double>(m->hourlyWater[h][1]) + m->hourlyWater[h][2] + m->hourlyWater[h][3];
    EXPECT_NEAR(after + bottom, before, 1e-8);
    EXPECT_NEAR(m->hourlyWater[h][1], 0.075, 1e-8);  // what drained came back
    EXPECT_NEAR(m->layerDrainage[1], 0.0, 1e-8);
    EXPECT_GT(m->layerDrainage[2], 0.0f);

    auto dry = BareProfile(2);
    dry->hourlyWater[h][1] = 0.01f;   // below 0.351 of the floor's thickness: no drainage
    dry->hourlyWater[h][2] = 0.001f;  // far below the wilting point of 0.005625
    dry->MoveSoilWater(h, evaporation, infiltration, bottom, 0.0);
    EXPECT_FLOAT_EQ(dry->hourlyWater[h][2], 0.001f);
    EXPECT_EQ(bottom, 0.0);
}

TEST(MoveSoilWater, AFullTopLayerPondsNineTenthsAndRunsOffATenth) {
    auto m = BareProfile(2);
    m->hourlyWater[1][1] = static_cast<float>(0.8 * 0.1);
    m->hourlyWater[1][2] = static_cast<float>(0.45 * 0.05);
    m->throughfallHour = 0.004f;
    m->rainNH4Concentration = 1.0f;
    m->rainNO3Concentration = 0.5f;
    double evaporation = 0.0;
    double infiltration = 0.0;
    double bottom = 0.0;
    m->MoveSoilWater(1, evaporation, infiltration, bottom, 0.0);
    EXPECT_NEAR(infiltration, 0.0, 1e-8);
    EXPECT_NEAR(m->surfaceWater, 0.0036, 1e-8);
    EXPECT_NEAR(m->runoffHour, 0.0004, 1e-8);
    EXPECT_NEAR(m->yearRunoff, 0.0004, 1e-8);
    EXPECT_NEAR(m->nh4[1], 0.04, 1e-7);  // the rain's nitrogen reaches the top layer
    EXPECT_NEAR(m->dayNO3Change, 0.02, 1e-7);
}

TEST(ApplyWaterTable, SaturatesFromTheWaterTableDownAndBooksTheWater) {
    struct Case {
        float depth;
        int layer;
        float factor;
    };
    const Case cases[] = {{-999.0f, 7, 1.0f}, {-0.2f, 3, 0.75f}, {0.1f, 0, 0.55f}};
    for (const Case& c : cases) {
        auto m = BareProfile(6);
        m->waterTableDepth = c.depth;
        m->ApplyWaterTable();
        EXPECT_EQ(m->waterTableLayer, c.layer) << c.depth;
        EXPECT_FLOAT_EQ(m->waterTableFactor, c.factor);
        double supply = 0.0;
        for (int l = 1; l <= 6; ++l) {
            const bool saturated = l >= c.layer;
            EXPECT_FLOAT_EQ(m->wfps[l], saturated ? 0.98f : 0.5f) << c.depth << " " << l;
            if (saturated) supply += 0.48 * m->porosity[l] * m->layerThickness[l];
        }
        EXPECT_NEAR(m->yearWaterTableSupply, supply, 1e-7);
    }
}

// Below the water table the layers are saturated groundwater: they do not
// drain, and what reaches them beyond the room they have passes through
// and out of the profile's bottom. With the table at 0.2 m layers 3 to 6
// are saturated.
TEST(MoveSoilWater, TheSaturatedLayersBelowTheWaterTableOnlyPassOnWhatReachesThem) {
    for (const bool wet : {false, true}) {
        auto m = BareProfile(6);
        m->waterTableDepth = -0.2f;
        const int h = 1;
        for (int l = 1; l <= 6; ++l) {
            const double fill = l >= 3 ? 0.98 : l == 2 && wet ? 0.95 : 0.5;
            m->hourlyWater[h][l] = static_cast<float>(fill * m->porosity[l] * m->layerThickness[l]);
        }
        float before[7] = {};
        double total = 0.0;
        for (int l = 1; l <= 6; ++l) total += before[l] = m->hourlyWater[h][l];
        double evaporation = 0.0;
        double infiltration = 0.0;
        double bottom = 0.0;
        m->MoveSoilWater(h, evaporation, infiltration, bottom, 0.0);
        double after = 0.0;
        for (int l = 1; l <= 6; ++l) after += m->hourlyWater[h][l];
        EXPECT_NEAR(after + bottom, total, 1e-8) << wet;
        if (!wet) {
            EXPECT_EQ(bottom, 0.0);  // the layers above are at field capacity
            for (int l = 3; l <= 6; ++l) EXPECT_NEAR(m->hourlyWater[h][l], before[l], 1e-8) << l;
        } else {
            // Layer 2 drains; each saturated layer fills its last 2 % and
            // passes the rest on.
            const double drained = m->layerDrainage[2];
            ASSERT_GT(drained, 0.005);
            const double room = 0.02 * 0.45 * 0.05;
            for (int l = 3; l <= 6; ++l) EXPECT_NEAR(m->hourlyWater[h][l], 0.45 * 0.05, 1e-8) << l;
            EXPECT_NEAR(bottom, drained - 4 * room, 1e-8);
            EXPECT_NEAR(m->layerDrainage[6], bottom, 1e-8);
        }
    }
}

// A year of a swamp whose water table lies 0.2 m below the surface, with
// 1 cm of rain every fourth day under a transpiring canopy: the profile
// lets out no more water than fell on it, and its water budget, with the
// water the water table gave, closes every day. (Drained and filled again
// each day, its saturated layers let out 15 m of water a year.)
TEST(WaterTable, ASwampDrainsNoMoreThanItsRainAndItsBudgetCloses) {
    CForestModel::rainCarryHours = 0.0f;
    CForestModel::rainCarryPending = false;
    auto m = BareProfile(6);
    m->waterTableDepth = -0.2f;
    m->ApplyWaterTable();
    m->yearWaterTableSupply = 0.0f;
    double before = 0.0;
    for (int day = 1; day <= 365; ++day) {
        m->dayOfYear = day;
        m->precipitation = day % 4 == 0 ? 0.01f : 0.0f;
        m->meanTemperature = 12.0f;
        m->ResetDayFluxes();
        m->transpirationDemand[0] = 0.002f;
        m->ComputeRainHours();
        m->UpdateWetlandSoilTemperature();
        m->ComputePotentialEvaporation();
        for (int l = 1; l <= m->layerCount; ++l) m->layerDrainage[l] = 0.0f;
        m->RunWetlandHourlyWater();
        m->ApplyWaterTable();
        m->AccumulateWaterDay();
        if (day == 1) {
            before = static_cast<double>(m->openingProfileWater) + m->openingProfileIce + m->openingSnowpack +
                     m->openingSurfaceWater + m->openingLeafWater + m->openingSubsoilStore;
        }
        EXPECT_NEAR(StoredWater(*m) + WaterOut(*m), before + m->yearPrecipitation + m->yearWaterTableSupply, 1e-5)
            << day;
    }
    const double drained = static_cast<double>(m->yearDeepPercolation) + m->subsoilStore + m->bypassStore;
    EXPECT_GT(m->yearPrecipitation, 0.9f);
    EXPECT_LE(drained, m->yearPrecipitation);
}

// Sixty days of rain (one of 16 cm, which carries 8 rain hours into the
// next day), dry spells and frost on the test site under a transpiring
// forest with ponded water and bypass flow: the stores change by exactly
// what fell less what left.
TEST(WaterDays, TheWaterBudgetCloses) {
    ForestSiteDrive drive;
    CForestModel::rainCarryHours = 0.0f;
    CForestModel::rainCarryPending = false;
    auto m = LoadYear(1);
    m->upperstoryType = 4;
    m->leafBiomass[0] = 4500.0f;
    m->woodBiomass[0] = 120000.0f;
    m->LeafGeo[0] = 0.4f;
    m->lai[0] = 4.0f;
    m->drainageTimeConstant = m->drainageBase;
    m->bypassFlow = 1.0f;
    m->surfaceWater = 0.02f;
    m->waterTableDepth = -999.0f;
    const std::map<int, float> rain = {{2, 3.0f}, {3, 0.4f}, {10, 16.0f}, {11, 2.0f}, {25, 1.0f}, {26, 0.005f}};
    double before = 0.0;
    for (int day = 1; day <= 60; ++day) {
        const auto r = rain.find(day);
        WaterDay(*m, day, r == rain.end() ? 0.0f : r->second, day >= 40 && day < 46 ? -8.0f : 12.0f,
                 day % 7 == 0 ? 0.0f : 0.004f);
        if (day == 1) {
            before = static_cast<double>(m->openingProfileWater) + m->openingProfileIce + m->openingSnowpack +
                     m->openingSurfaceWater + m->openingLeafWater + m->openingSubsoilStore;
        }
        const double inTransit = CForestModel::rainCarryPending ? 0.005 * CForestModel::rainCarryHours : 0.0;
        EXPECT_NEAR(StoredWater(*m) + WaterOut(*m) + inTransit, before + m->yearPrecipitation, 1e-6) << day;
        EXPECT_NEAR(m->yearEndSoilWater,
                    StoredWater(*m) - m->snowpack - m->leafWater - m->surfaceWater - m->subsoilStore -
                        m->bypassStore,
                    1e-6);
    }
    EXPECT_GT(m->yearTranspiration, 0.0f);
    EXPECT_GT(m->yearDeepPercolation, 0.0f);
    EXPECT_GT(m->yearBypassOutflow, 0.0f);
    EXPECT_GT(m->yearLeafEvaporation, 0.0f);
    EXPECT_GT(m->yearSoilEvaporation, 0.0f);
}

}  // namespace
