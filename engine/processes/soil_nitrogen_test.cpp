#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../manure/facility_state.h"
#include "denitrification.h"
#include "model_class.h"

namespace {

using vesk::facilityState;

constexpr float kDryEh = 764.29895f;  // (0.816 - 0.01475 log10(1 / 0.0003125)) x 1000

// A loam profile of `layers` 5 cm layers at 15 degrees, half water-filled,
// with active microbes and some mineral N in every layer.
std::unique_ptr<modelClass> NewProfile(int layers) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    facilityState.ResetDay();
    m->layerCount = layers;
    m->julianDay = 150;
    m->microbialIndex = 1.0f;
    m->landUse = 1;
    m->cnMicrobe = 8.0f;
    for (int l = 1; l <= layers; ++l) {
        m->layerDepth[l] = 0.05f;
        m->layerPorosity[l] = 0.45f;
        m->layerVolume[l] = 225.0f;
        m->layerClay[l] = 0.2f;
        m->layerTexture[l] = 3;
        m->layerPH[l] = 6.5f;
        m->layerSOC[l] = 15000.0f;
        m->layerSOCContent[l] = 0.02f;
        m->layerTemp[l] = 15.0f;
        m->layerWfps[l] = 0.5f;
        m->layerFieldCapacity[l] = 0.6f;
        m->layerNH4[l] = 10.0f;
        m->layerNO3[l] = 20.0f;
        m->layerDOC[l] = 50.0f;
        m->layerLabileMicrobeC[l] = 100.0f;
        m->layerResistantMicrobeC[l] = 300.0f;
        for (int h = 1; h <= 24; ++h) m->hourLayerWater[h][l] = 0.01;
    }
    return m;
}

// Every mineral and dissolved gaseous N form held in slots first..last.
double MineralN(const modelClass& m, int first, int last) {
    double sum = 0.0;
    for (int l = first; l <= last; ++l) {
        sum += m.layerNH4[l] + m.layerNO3[l] + m.layerNO2[l] + m.layerNO[l] + m.layerN2O[l] + m.layerN2[l];
    }
    return sum;
}

double MicrobialN(const modelClass& m, int last) {
    double sum = 0.0;
    for (int l = 1; l <= last; ++l) sum += (m.layerLabileMicrobeC[l] + m.layerResistantMicrobeC[l]) / m.cnMicrobe;
    return sum;
}

void RunProfile(modelClass& m, float tillage = 1.0f) {
    m.SoilCarbonNitrogenDay(m.layerCount, m.layerCount, tillage, 0.02f, 0.05f);
}

// ---- Oxygen and redox potential --------------------------------------------

TEST(SoilNitrogenOxygen, DryDayKeepsAirOxygenAndAnAerobicSoil) {
    auto m = NewProfile(4);
    RunProfile(*m);
    for (int l = 1; l <= 4; ++l) {
        EXPECT_FLOAT_EQ(m->layerO2Hour[l], 0.0003125f) << l;
        EXPECT_NEAR(m->layerEhHour[l], kDryEh, 0.01f) << l;
        EXPECT_FLOAT_EQ(m->layerAnaerobicFractionHour[l], 0.01f) << l;
        EXPECT_FLOAT_EQ(m->layerAnaerobicFraction[l], 0.01f) << l;
        // Daily values: the mean of hours 1 to 10.
        EXPECT_NEAR(m->layerO2[l], 0.0003125f, 1e-9f) << l;
        EXPECT_NEAR(m->layerEh[l], kDryEh, 0.01f) << l;
    }
}

TEST(SoilNitrogenOxygen, HourlyOxygenFollowsTheWaterHours) {
    struct Case {
        int wetEvent;
        float startO2;
        float startEh;
        int hour;
        int waterHours;
        float o2;
        float eh;
    };
    // SOC 5000: the water draws O2 down by 0.00025 an hour.
    const Case cases[] = {
        {0, 0.0003125f, 0.0f, 3, 0, 0.0003125f, kDryEh},      // no water hours
        {0, 0.0001f, 0.0f, 5, 4, 0.0003125f, kDryEh},         // after the water hours air returns
        {0, 0.0003125f, 0.0f, 2, 4, 0.0000625f, 0.0f},        // within them O2 falls
        {0, 0.0001f, 0.0f, 4, 4, 0.0f, 78.5f},                // not below 0: Eh of 1e-50 mol
        {1, 0.0003125f, 123.0f, 3, 24, 0.0f, 123.0f},         // flooded: Eh stays for the redox step
    };
    for (const Case& c : cases) {
        auto m = NewProfile(1);
        m->wetEvent = c.wetEvent;
        m->layerSOC[1] = 5000.0f;
        m->layerO2Hour[1] = c.startO2;
        m->layerEhHour[1] = c.startEh;
        m->HourlyOxygenAndEh(1, c.hour, c.waterHours);
        EXPECT_NEAR(m->layerO2Hour[1], c.o2, 1e-9f) << c.hour << "/" << c.waterHours;
        if (c.eh != 0.0f) {
            EXPECT_NEAR(m->layerEhHour[1], c.eh, 0.01f) << c.hour << "/" << c.waterHours;
        } else {
            const double expected = (0.816 - 0.01475 * std::log10(1.0 / c.o2)) * 1000.0;
            EXPECT_NEAR(m->layerEhHour[1], expected, 0.01) << c.hour << "/" << c.waterHours;
        }
        EXPECT_NEAR(m->layerO2[1], 0.1f * m->layerO2Hour[1], 1e-10f);
        EXPECT_NEAR(m->layerEh[1], 0.1f * m->layerEhHour[1], 1e-3f);
    }
}

TEST(SoilNitrogenOxygen, DailyMeansTakeOnlyTheFirstTenHours) {
    auto m = NewProfile(1);
    m->HourlyOxygenAndEh(1, 11, 0);
    EXPECT_EQ(m->layerO2[1], 0.0f);
    EXPECT_EQ(m->layerEh[1], 0.0f);
}

TEST(SoilNitrogenOxygen, OrganicTopsoilIsAnaerobicWhileItRains) {
    struct Case {
        int topTexture;
        float rainHours;
        float lastHourFraction;
    };
    const Case cases[] = {
        {12, 24.5f, 0.99f},  // hour 24 is still below the rain hours
        {12, 24.0f, 0.01f},  // hour 24 is not
        {3, 24.5f, 0.01f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile(2);
        m->layerTexture[1] = c.topTexture;
        m->rainHours = c.rainHours;
        for (int l = 1; l <= 2; ++l) {
            m->layerSOC[l] = 0.0f;  // the rain does not draw the O2 down
            m->layerO2Hour[l] = 0.0003125f;
        }
        RunProfile(*m);
        // Layer 1's texture decides for every layer.
        EXPECT_FLOAT_EQ(m->layerAnaerobicFraction[1], c.lastHourFraction) << c.topTexture << " " << c.rainHours;
        EXPECT_FLOAT_EQ(m->layerAnaerobicFraction[2], c.lastHourFraction) << c.topTexture << " " << c.rainHours;
    }
}

// ---- Wet-event day ------------------------------------------------------------

TEST(SoilNitrogenWetDay, NitrifiesNothingAndHasNoOxygen) {
    auto m = NewProfile(5);
    m->wetEvent = 1;
    m->wetEventDays = 3;
    for (int l = 1; l <= 5; ++l) {
        m->layerEhHour[l] = 300.0f;
        m->layerO2Hour[l] = 0.0003125f;
    }
    RunProfile(*m);
    EXPECT_EQ(m->dayNitrification, 0.0f);
    EXPECT_EQ(m->dayNitrificationNO, 0.0f);
    EXPECT_EQ(m->dayNitrificationN2O, 0.0f);
    EXPECT_EQ(m->dayNDeposition, 0.0f);
    EXPECT_EQ(m->dayNO3Leach, 0.0f);
    for (int l = 1; l <= 5; ++l) {
        EXPECT_EQ(m->layerNitrification[l], 0.0f) << l;
        EXPECT_EQ(m->layerO2Hour[l], 0.0f) << l;
        EXPECT_FLOAT_EQ(m->layerEhHour[l], 300.0f) << l;
        EXPECT_FLOAT_EQ(m->layerAnaerobicFraction[l], 0.99f) << l;
    }
    // Denitrification still runs, and slot 1 vents everything it holds.
    EXPECT_GT(m->dayDenitrification, 0.0f);
    EXPECT_EQ(m->layerNO[1] + m->layerN2O[1] + m->layerN2[1], 0.0f);
}

// ---- Water front, rain N and leaching ----------------------------------------

TEST(SoilNitrogenWaterFront, MovesNitrateAndDocDownAndOutOfTheBottom) {
    struct Case {
        int layers;
        float clay;
        float leakFactor;
        float rainHours;
        int wetEvent;
        float leachNO3;  // of 10 kg NO3 in each layer, 1 % of it anaerobic
    };
    const Case cases[] = {
        {1, 0.2f, 0.001f, 1.0f, 0, 0.072f},           // m = 0.8 x 0.9 = 0.72
        {1, 0.2f, 0.1f, 1.0f, 0, 0.09f},              // leak factor 50 x 0.1 = 5: m capped at 0.9
        {1, 0.2f, 0.001f, 1.9f, 0, 0.072f},           // rain hours are truncated
        {1, 0.2f, 0.001f, 2.0f, 0, 0.072f + 0.0714816f},  // hour 2 moves 0.72 % of 9.928
        {1, 0.2f, 0.001f, 0.0f, 0, 0.0f},
        {2, 0.2f, 0.001f, 1.0f, 0, 0.0f},             // layer 2 is reached in hour 2 only
        {1, 0.2f, 0.001f, 1.0f, 1, 0.0f},             // flooded: nothing moves
    };
    for (const Case& c : cases) {
        auto m = NewProfile(c.layers);
        for (int l = 1; l <= c.layers; ++l) {
            m->layerSOC[l] = 0.0f;  // no microbes, and O2 stays at air level
            m->layerClay[l] = c.clay;
            m->layerNO3[l] = 10.0f;
            m->layerNH4[l] = 0.0f;
            m->layerDOC[l] = 10.0f;
            m->layerO2Hour[l] = 0.0003125f;  // the water hours draw nothing from it without SOC
            m->layerEhHour[l] = kDryEh;      // the flooded case keeps the aerobic split
        }
        m->floodLeakFactor = c.leakFactor;
        m->rainHours = c.rainHours;
        m->wetEvent = c.wetEvent;
        RunProfile(*m);
        EXPECT_NEAR(m->dayNO3Leach, c.leachNO3, 1e-5f) << c.layers << " " << c.leakFactor << " " << c.rainHours;
        EXPECT_NEAR(m->dayDOCLeach, c.leachNO3, 1e-5f) << c.layers << " " << c.leakFactor << " " << c.rainHours;
        // What leaves the bottom layer is gone from the profile and counts as such.
        EXPECT_NEAR(m->dayDOCLeachOut, c.leachNO3, 1e-5f) << c.layers << " " << c.leakFactor << " " << c.rainHours;
        double doc = m->dayDOCLeachOut;
        for (int l = 1; l <= c.layers; ++l) doc += m->layerDOC[l];
        EXPECT_NEAR(doc, 10.0 * c.layers, 1e-4);
        EXPECT_NEAR(MineralN(*m, 1, c.layers) + m->dayNO3Leach, 10.0 * c.layers, 1e-4);
    }
}

TEST(SoilNitrogenWaterFront, RainBringsNitrogenInEachWaterHour) {
    auto m = NewProfile(3);
    m->rainNConcentration = 2.0f;
    m->rainHours = 3.7f;
    RunProfile(*m);
    EXPECT_NEAR(m->dayNDeposition, 0.05f * 2.0f * 3.0f, 1e-6f);
}

// ---- Denitrification ------------------------------------------------------------

// The day's factors of the chain. At 15 degrees Tf = 15 / 30 + 0.001; at
// pH 7 the logistic pH factors are 2 (1 - 1 / (1 + e^(2.75 / 0.5))) =
// 1.991860, 2 (1 - 1 / (1 + e^1.75)) = 1.703906 and, for N2O,
// 2 (1 - 1 / (1 + e^(0.75 / 1.5))) = 1.244919; above pH 7 without manure the
// N2O factor is 5e-8 e^(2.5538 pH), 37.306 at pH 8 and at most 100.
TEST(SoilNitrogenDenitrification, TheDaysFactorsByHand) {
    struct Case {
        const char* what;
        vesk::DenitrificationDay day;
        vesk::DenitrificationFactors expected;
    };
    const vesk::DenitrificationDay dry{15.0f, 7.0f, 0.25f, 5, false, false, false, 0, 0.0f, 1.0f, 0.0f, false};
    auto with = [&dry](auto change) {
        vesk::DenitrificationDay d = dry;
        change(d);
        return d;
    };
    const Case cases[] = {
        // k5 = 1.2 x clay.
        {"a dry day", dry, {0.501f, 1.991860f, 1.703906f, 1.244919f, 0.01f, 0.05f, 0.3f}},
        {"a frozen day", with([](auto& d) { d.temperature = -2.0f; }),
         {0.001f, 1.991860f, 1.703906f, 1.244919f, 0.01f, 0.05f, 0.3f}},
        {"pH 8", with([](auto& d) { d.pH = 8.0f; }), {0.501f, 1.998894f, 1.879827f, 37.306112f, 0.01f, 0.05f, 0.3f}},
        {"pH 8 under manure", with([](auto& d) { d.pH = 8.0f; d.manureEffect = true; }),
         {0.501f, 1.998894f, 1.879827f, 1.525084f, 0.01f, 0.05f, 0.3f}},
        {"pH 9", with([](auto& d) { d.pH = 9.0f; }), {0.501f, 1.999850f, 1.954045f, 100.0f, 0.01f, 0.05f, 0.3f}},
        // Ten hours of rain: 0.3 x 0.01 / 10.
        {"a rainy day", with([](auto& d) { d.rainHours = 10.0f; }),
         {0.501f, 1.991860f, 1.703906f, 1.244919f, 0.01f, 0.05f, 0.0003f}},
        {"organic soil", with([](auto& d) { d.texture = 12; }),
         {0.501f, 1.991860f, 1.703906f, 1.244919f, 0.01f, 0.05f, 0.2f}},
        {"water from the slopes", with([](auto& d) { d.lateralInfluxIndex = 1.5f; d.rain = 0.01f; }),
         {0.501f, 1.991860f, 1.703906f, 1.244919f, 0.01f, 0.05f, 0.15f}},
        {"a wet-event day", with([](auto& d) { d.wetEvent = true; d.rainHours = 24.0f; }),
         {0.501f, 1.991860f, 1.703906f, 1.244919f, 2.0f, 5.0f, 1.0f}},
        {"a wetland's wet-event day", with([](auto& d) { d.wetEvent = true; d.waterRegime = 1; }),
         {0.501f, 1.991860f, 1.703906f, 1.244919f, 0.005f, 5.0f, 1.0f}},
        {"a compartment", with([](auto& d) { d.compartment = true; }),
         {0.501f, 1.991860f, 1.703906f, 1.244919f, 20.0f, 0.05f, 0.3f}},
        {"the house floor", with([](auto& d) { d.compartment = true; d.house = true; d.rainHours = 10.0f; }),
         {0.501f, 1.991860f, 1.703906f, 1.244919f, 20.0f, 0.05f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vesk::DenitrificationFactors f = vesk::DenitrificationFactorsOf(c.day);
        EXPECT_NEAR(f.tempFactor, c.expected.tempFactor, 1e-6f);
        EXPECT_NEAR(f.ph1, c.expected.ph1, 2e-6f);
        EXPECT_NEAR(f.ph2, c.expected.ph2, 2e-6f);
        EXPECT_NEAR(f.ph3, c.expected.ph3, 2e-6f * std::max(1.0f, c.expected.ph3));
        EXPECT_FLOAT_EQ(f.k1, c.expected.k1);
        EXPECT_FLOAT_EQ(f.k3, c.expected.k3);
        EXPECT_NEAR(f.k5, c.expected.k5, 1e-7f);
    }
}

// One hour of the chain, by hand. Pore volume 100: half-saturation 1.7 for
// DOC and 8.3 for the N oxides, so with DOC 1.7 and 8.3 of each oxide
// u_C = 0.5, u_NO3 = u_NO2 = 0.5 x 0.67 x 0.5 = 0.1675 and u_NO = u_N2O =
// 0.5 x 0.34 x 0.5 = 0.085; growth G = 0.505 x B. Biomass B = 2, Tf = 0.5
// (rate B x Tf = 1), pH factors 0.8, 0.6, 0.4, wet-day step constants
// k1 = 2, k3 = 5, k5 = 1. Nox = 33.2; the steps in their order:
//   NO3 -> NO2  (8.3 x 0.09 / 33.2 + 0.1675 / 0.401) x 2 x 0.8 = 0.704329
//   NO3 assim.  7.595671 / 33.2 x 0.29 x 1.01                  = 0.067011
//   NO2 -> N2O  2 (9.004329 x 0.0349 / 33.2 + 0.1675 / 0.428) x 0.01 x 0.6 = 0.004810
//   NO2 assim.  8.999519 / 33.2 x 0.2929                       = 0.079396
//   NO2 -> NO   2 (8.920123 x 0.0349 / 33.2 + 0.1675 / 0.428) x 5 x 0.8 = 3.205856
//   NO2 assim.  5.714269 / 33.2 x 0.2929 / 100                 = 0.000504
//   NO -> N2O   2 (11.505856 x 0.0792 / 33.2 + 0.085 / 0.151) x 0.01 x 0.6 = 0.007084
//   NO assim.   11.498772 / 33.2 x 2 x 0.2929                  = 0.202891
//   N2O -> N2   (8.311894 x 0.0792 / 33.2 + 0.085 / 0.151) x 1 x 0.4 = 0.233097
//   N2O assim.  8.078797 / 33.2 x 0.2929                       = 0.071274
//   DOC respired (0.505 / 0.503 + 0.0076) x 0.1 x 2             = 0.202315
TEST(SoilNitrogenDenitrification, OneHourOfTheChainByHand) {
    vesk::AnaerobicPart an{1.7f, 8.3f, 8.3f, 8.3f, 8.3f, 0.0f};
    float aerobicNO3 = 3.0f;
    float assimilated = 0.0f;
    const vesk::DenitrificationFactors f{0.5f, 0.8f, 0.6f, 0.4f, 2.0f, 5.0f, 1.0f};
    const vesk::ChainConstants chain{1.7f, 8.3f, false};
    const float respired = vesk::DenitrifyHour(an, aerobicNO3, assimilated, 2.0f, f, chain);
    EXPECT_NEAR(an.no3, 7.528660f, 2e-5f);
    EXPECT_NEAR(an.no2, 5.713763f, 2e-5f);
    EXPECT_NEAR(an.no, 11.295881f, 2e-5f);
    EXPECT_NEAR(an.n2o, 8.007524f, 2e-5f);
    EXPECT_NEAR(an.n2, 0.233097f, 2e-6f);
    EXPECT_NEAR(assimilated, 0.421076f, 2e-6f);
    EXPECT_NEAR(respired, 0.202315f, 2e-6f);
    EXPECT_NEAR(an.doc, 1.7f - 0.202315f, 2e-6f);
    EXPECT_EQ(aerobicNO3, 3.0f);  // only the lagoon reduces the aerobic part's nitrate
    // Nothing made or lost: the oxides, the N2 and the assimilated N hold the 33.2 there was.
    EXPECT_NEAR(an.no3 + an.no2 + an.no + an.n2o + an.n2 + assimilated, 33.2f, 1e-4f);
}

// The N2O -> N2 step alone, and the lagoon, which turns every nitrate and
// N2O of the hour into N2: 8.3 of N2O at u_N2O = 0.085 with k5 = 1.2 x clay
// 0.25 = 0.3 (a dry day), pH factor 1 and B = Tf = 1 reduces
// (0.0792 + 0.085 / 0.151) x 0.3 = 0.192634; 8.107366 / 8.3 x 0.29 x 0.085
// = 0.024078 is assimilated.
TEST(SoilNitrogenDenitrification, NitrousOxideToN2AndTheLagoonByHand) {
    const vesk::DenitrificationFactors f{1.0f, 1.0f, 1.0f, 1.0f, 0.01f, 0.05f, 0.3f};
    {
        vesk::AnaerobicPart an{1.7f, 0.0f, 0.0f, 0.0f, 8.3f, 0.0f};
        float aerobicNO3 = 0.0f;
        float assimilated = 0.0f;
        vesk::DenitrifyHour(an, aerobicNO3, assimilated, 1.0f, f, {1.7f, 8.3f, false});
        EXPECT_NEAR(an.n2, 0.192634f, 2e-6f);
        EXPECT_NEAR(assimilated, 0.024078f, 2e-6f);
        EXPECT_NEAR(an.n2o, 8.3f - 0.192634f - 0.024078f, 2e-5f);
    }
    {
        vesk::AnaerobicPart an{1.7f, 2.0f, 0.0f, 0.0f, 8.3f, 0.5f};
        float aerobicNO3 = 3.0f;
        float assimilated = 0.0f;
        vesk::DenitrifyHour(an, aerobicNO3, assimilated, 1.0f, f, {1.7f, 8.3f, true});
        EXPECT_EQ(an.no3, 0.0f);
        EXPECT_EQ(an.n2o, 0.0f);
        EXPECT_EQ(aerobicNO3, 0.0f);
        EXPECT_NEAR(an.n2 + an.no2 + assimilated, 0.5f + 2.0f + 8.3f + 3.0f, 1e-4f);
    }
}

TEST(SoilNitrogenDenitrification, NeedsDissolvedCarbon) {
    struct Case {
        float doc;
        bool reduces;
    };
    for (const Case c : {Case{0.0f, false}, Case{5e-6f, false}, Case{100.0f, true}}) {
        auto m = NewProfile(1);
        m->wetEvent = 1;             // flooded: no nitrification, no water front
        m->layerEhHour[1] = 100.0f;  // kept all day: anaerobic fraction 0.99
        m->layerNH4[1] = 0.0f;
        m->layerDOC[1] = c.doc;
        RunProfile(*m);
        if (c.reduces) {
            EXPECT_LT(m->layerNO3[1], 20.0f);
            EXPECT_GT(m->dayDenitrification, 0.0f);
            EXPECT_GT(m->dayDOCConsumed, 0.0f);
        } else {
            // Denitrifiers may still assimilate a trace of NO3 into NH4, but reduce none.
            EXPECT_NEAR(m->layerNO3[1] + m->layerNH4[1], 20.0f, 1e-5f) << c.doc;
            EXPECT_EQ(m->layerNO2[1], 0.0f) << c.doc;
            EXPECT_EQ(m->layerNO[1], 0.0f) << c.doc;
            EXPECT_EQ(m->layerN2O[1], 0.0f) << c.doc;
            EXPECT_EQ(m->dayDenitrification, 0.0f) << c.doc;
            EXPECT_EQ(m->dayDOCConsumed, 0.0f) << c.doc;
            EXPECT_FLOAT_EQ(m->layerDOC[1], c.doc) << c.doc;
        }
        EXPECT_NEAR(m->layerDOC[1] + m->dayDOCConsumed, c.doc, 1e-4f * (1.0f + c.doc));
        // The respired DOC is the layer's CO2 of the day: no carbon is lost.
        EXPECT_FLOAT_EQ(m->layerCO2[1], m->dayDOCConsumed) << c.doc;
    }
}

// ---- Frost and thaw --------------------------------------------------------------

TEST(SoilNitrogenFrost, KillsMicrobesByTemperatureAndTexture) {
    struct Case {
        int topTexture;
        float temp;
        float share;
    };
    const Case cases[] = {
        // share = clamp(-0.01 T, 0, 1), a tenth of it under organic and peat topsoils
        {3, -6.0f, 0.06f}, {12, -6.0f, 0.006f}, {13, -6.0f, 0.006f}, {14, -20.0f, 0.02f},
        {3, -5.0f, 0.0f},  {3, -150.0f, 1.0f},  {11, -8.0f, 0.08f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile(1);
        m->layerTexture[1] = c.topTexture;
        m->layerTemp[1] = c.temp;
        RunProfile(*m);
        const float killed = c.share * 400.0f;
        EXPECT_NEAR(m->layerFreezeKilledC[1], killed, 1e-3f) << c.topTexture << " " << c.temp;
        EXPECT_NEAR(m->layerLabileMicrobeC[1], 100.0f * (1.0f - c.share), 1e-3f);
        EXPECT_NEAR(m->layerResistantMicrobeC[1], 300.0f * (1.0f - c.share), 1e-3f);
        // Frozen microbes do nothing within the day: the killed N is the only NH4 change.
        EXPECT_NEAR(m->layerNH4[1], 10.0f + killed / 8.0f, 1e-4f) << c.topTexture << " " << c.temp;
    }
}

TEST(SoilNitrogenFrost, ThawReleasesNitrousOxideAndRegrowsMicrobes) {
    struct Case {
        float no3, nh4, killed;
        float no3After, nh4After, killedAfter, n2o, no, regrown;
    };
    const Case cases[] = {
        // The burst would take 1.5 x 4 kg: it takes the 4 there are.
        {4.0f, 2.0f, 10.0f, 0.0f, 0.75f, 0.0f, 3.8f, 0.2f, 10.0f},
        {0.5f, 0.1f, 0.5f, 0.2852564f, 0.0855769f, 0.0f, 0.1583333f, 0.0083333f, 0.5f},
        {0.0f, 1.0f, 100.0f, 0.0f, 0.0f, 92.0f, 0.0f, 0.0f, 8.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile(1);
        m->microbialIndex = 0.0f;  // no turnover within the day
        m->layerTemp[1] = 4.0f;
        m->layerNO3[1] = c.no3;
        m->layerNH4[1] = c.nh4;
        m->layerFreezeKilledC[1] = c.killed;
        RunProfile(*m);
        EXPECT_NEAR(m->layerNO3[1], c.no3After, 1e-5f) << c.no3;
        EXPECT_GE(m->layerNO3[1], 0.0f);
        EXPECT_NEAR(m->layerNH4[1], c.nh4After, 1e-5f) << c.no3;
        EXPECT_NEAR(m->layerFreezeKilledC[1], c.killedAfter, 1e-4f) << c.no3;
        EXPECT_NEAR(m->layerN2O[1], c.n2o, 1e-5f) << c.no3;
        EXPECT_NEAR(m->layerNO[1], c.no, 1e-5f) << c.no3;
        EXPECT_NEAR(m->layerLabileMicrobeC[1], 100.0f + 0.5f * c.regrown, 1e-4f) << c.no3;
        EXPECT_NEAR(m->layerResistantMicrobeC[1], 300.0f + 0.5f * c.regrown, 1e-4f) << c.no3;
    }
}

TEST(SoilNitrogenFrost, NoThawAtOneDegreeOrWithoutKilledCarbon) {
    for (const float t : {1.0f, 0.5f}) {
        auto m = NewProfile(1);
        m->microbialIndex = 0.0f;
        m->layerTemp[1] = t;
        m->layerFreezeKilledC[1] = 10.0f;
        RunProfile(*m);
        EXPECT_FLOAT_EQ(m->layerFreezeKilledC[1], 10.0f) << t;
        EXPECT_NEAR(m->layerNO3[1], 20.0f, 1e-5f) << t;
    }
}

// ---- Nitrogen balance ----------------------------------------------------------

// Pools change only by the escaped gases, the leached nitrate and the rain N;
// on a frost or thaw day microbial N is counted with them.
void ExpectBalance(const modelClass& before, const modelClass& after, int layers) {
    const double change = MineralN(after, 1, layers) + MicrobialN(after, layers) -
                          (MineralN(before, 1, layers) + MicrobialN(before, layers));
    const double budget =
        -(after.dayNOFlux + after.dayN2OFlux + after.dayN2Flux) - after.dayNO3Leach + after.dayNDeposition;
    EXPECT_NEAR(change, budget, 2e-4 * MineralN(before, 1, layers));
    EXPECT_NEAR(after.dayDenitrification, after.dayN2OFlux + after.dayN2Flux, 1e-6);
    double layerGas = 0.0;
    for (int l = 1; l <= layers; ++l) layerGas += after.layerDenitrificationGas[l];
    EXPECT_NEAR(layerGas, after.dayN2OFlux + after.dayN2Flux, 1e-4);
}

std::unique_ptr<modelClass> BusyProfile() {
    auto m = NewProfile(4);
    m->rainHours = 5.0f;
    m->rainNConcentration = 1.5f;
    m->layerTexture[1] = 12;  // organic topsoil: anaerobic while it rains
    for (int l = 1; l <= 4; ++l) {
        m->layerTemp[l] = 20.0f;
        m->layerWfps[l] = 0.8f;
        m->layerNO2[l] = 1.0f;
        m->layerNO[l] = 0.5f;
        m->layerN2O[l] = 0.5f;
        m->layerN2[l] = 1.0f;
        m->layerDOC[l] = 80.0f;
        m->layerVeryLabileLitterC[l] = 500.0f;
        m->layerLabileLitterC[l] = 300.0f;
        for (int h = 1; h <= 24; ++h) m->hourLayerWater[h][l] = 0.016;
    }
    return m;
}

TEST(SoilNitrogenBalance, OneDayClosesOnMineralNitrogen) {
    auto m = BusyProfile();
    auto before = BusyProfile();
    RunProfile(*m, 1.5f);
    EXPECT_GT(m->dayNitrification, 0.0f);
    EXPECT_GT(m->dayDenitrification, 0.0f);
    EXPECT_GT(m->dayNO3Leach, 0.0f);
    EXPECT_NEAR(m->dayNDeposition, 0.05f * 1.5f * 5.0f, 1e-6f);
    ExpectBalance(*before, *m, 4);
    for (int l = 1; l <= 4; ++l) {
        EXPECT_GE(m->layerNO3[l], 0.0f);
        EXPECT_GE(m->layerNH4[l], 0.0f);
        EXPECT_GE(m->layerNO2[l], 0.0f);
        EXPECT_GE(m->layerDOC[l], 0.0f);
        EXPECT_EQ(m->layerAnNO3[l], 0.0f);
        EXPECT_EQ(m->layerAeNH4[l], 0.0f);
        EXPECT_EQ(m->layerDenitrifierN[l], 0.0f);
    }
}

TEST(SoilNitrogenBalance, FrostAndThawDayClosesWithMicrobialNitrogen) {
    auto setUp = [] {
        auto m = BusyProfile();
        m->layerTemp[1] = -8.0f;  // frost kill
        m->layerTemp[2] = 3.0f;   // thaw
        m->layerFreezeKilledC[2] = 30.0f;
        m->layerTemp[3] = 6.0f;   // thaw of a little killed C
        m->layerFreezeKilledC[3] = 0.4f;
        return m;
    };
    auto m = setUp();
    auto before = setUp();
    RunProfile(*m);
    EXPECT_GT(m->layerFreezeKilledC[1], 0.0f);
    EXPECT_GT(m->layerN2O[2], 0.0f);                // the thaw burst
    EXPECT_EQ(m->layerFreezeKilledC[3], 0.0f);      // all of it regrown
    EXPECT_GT(m->layerLabileMicrobeC[3], 100.0f);
    ExpectBalance(*before, *m, 4);
}

// ---- Nitrification -----------------------------------------------------------------

TEST(SoilNitrogenNitrification, InhibitorWindowSlowsIt) {
    // Few nitrifiers: the hourly rate stays far below 1 and the NH4 barely shrinks.
    auto plain = NewProfile(3);
    auto inhibited = NewProfile(3);
    for (int l = 1; l <= 3; ++l) {
        plain->layerSOC[l] = 0.01f;
        inhibited->layerSOC[l] = 0.01f;
    }
    inhibited->inhibitorStartDay = 140;
    inhibited->inhibitorEndDay = 150;  // inclusive
    inhibited->inhibitorEfficiency = 0.6f;
    RunProfile(*plain);
    RunProfile(*inhibited);
    ASSERT_GT(plain->dayNitrification, 0.0f);
    // 0.4 x (1.04 - 1.2 x 0.2) = 0.32 of the rate; the pool shrinks less, so a little more than 0.32.
    const float ratio = inhibited->dayNitrification / plain->dayNitrification;
    EXPECT_GT(ratio, 0.32f);
    EXPECT_LT(ratio, 0.33f);
}

TEST(SoilNitrogenNitrification, ByProductsNeverExceedTheNitrifiedAmount) {
    // The house floor at 30 degrees: all nitrified N would go to N2O five times over.
    auto m = NewProfile(2);
    const int house = 3;
    m->layerDepth[house] = 0.1f;
    m->layerWfps[house] = 0.3f;
    m->layerTemp[house] = 30.0f;
    m->layerPH[house] = 7.5f;
    m->layerClay[house] = 0.1f;
    m->layerSOC[house] = 3000.0f;
    m->layerVolume[house] = 100.0f;
    m->layerNH4[house] = 50.0f;
    m->SoilCarbonNitrogenDay(house, 2, 3.0f, 0.02f, 0.05f);
    ASSERT_GT(m->dayNitrification, 0.0f);
    EXPECT_NEAR(m->dayNitrificationNO + m->dayNitrificationN2O, m->dayNitrification, 1e-5f * m->dayNitrification);
    EXPECT_EQ(m->layerNO3[house], 0.0f);
    EXPECT_FLOAT_EQ(m->layerWfps[1], 0.3f);  // the house's own wfps stands in for slot 1
}

TEST(SoilNitrogenNitrification, SaturatedRateNitrifiesTheDayAndMakesGasByTheWaterFilledPores) {
    // 15 degrees, pH 6.5, 15000 kg SOC/ha: the nitrifiers make the hourly rate
    // far larger than 1, so it is 1 and each hour nitrifies the aerobic 99 %
    // of the NH4. NO = 0.003 x amount x tn and N2O = 0.05 wh^5 x 5 x (amount -
    // NO) x tw, with tn = 0.654829, tw = (15 - 9) / 20 and wh the hour's water
    // over the pore space of the 5 cm layer (0.0225 m).
    struct Case {
        double water;  // m in the layer every hour
        float no, n2o;
    };
    const Case cases[] = {
        {0.01, 0.196449f, 0.129806f},   // wh 0.444: p = 0.000867
        {0.018, 0.196449f, 2.452772f},  // wh 0.8: p = 0.016384
    };
    for (const Case& c : cases) {
        auto m = NewProfile(1);
        m->layerNH4[1] = 100.0f;
        m->layerNO3[1] = 0.0f;
        m->layerDOC[1] = 0.0f;  // no denitrification to blur the by-products
        for (int h = 1; h <= 24; ++h) m->hourLayerWater[h][1] = c.water;
        RunProfile(*m);
        EXPECT_NEAR(m->dayNitrification, 100.0f, 1e-3f) << c.water;
        EXPECT_NEAR(m->dayNitrificationNO, c.no, 2e-4f * c.no) << c.water;
        EXPECT_NEAR(m->dayNitrificationN2O, c.n2o, 2e-4f * c.n2o) << c.water;
    }
}

// ---- Compartments ---------------------------------------------------------------------

TEST(SoilNitrogenCompartment, LagoonTurnsNitrateAndNitrousOxideIntoN2) {
    auto m = NewProfile(3);
    auto soil = NewProfile(3);
    const int lagoon = 3 + 5;
    m->microbialIndex = 1e-9f;  // the chain itself barely runs; the lagoon rule does the work
    m->layerDepth[lagoon] = 1.0f;
    m->layerWfps[lagoon] = 1.0f;
    m->layerTemp[lagoon] = 20.0f;
    m->layerPH[lagoon] = 7.0f;
    m->layerSOC[lagoon] = 5000.0f;
    m->layerSOCContent[lagoon] = 0.05f;
    m->layerVolume[lagoon] = 100.0f;
    m->layerDOC[lagoon] = 100.0f;
    m->layerNO3[lagoon] = 30.0f;
    m->layerN2O[lagoon] = 5.0f;
    m->rainHours = 10.0f;
    m->SoilCarbonNitrogenDay(lagoon, 3, 2.0f, 0.02f, 0.05f);

    EXPECT_EQ(m->layerNO3[lagoon], 0.0f);
    EXPECT_LT(m->layerN2O[lagoon], 1e-6f);
    EXPECT_FLOAT_EQ(m->layerAnaerobicFraction[lagoon], 0.99f);
    // Only the hour-1 aerobic sliver of N2O (0.05 kg) could leave as N2O.
    EXPECT_LT(facilityState.lagoonN2O, 0.05f);
    EXPECT_NEAR(m->layerN2[lagoon] + facilityState.lagoonN2 + facilityState.lagoonN2O, 35.0f, 1e-3f);
    EXPECT_GT(facilityState.lagoonN2, 0.0f);
    EXPECT_EQ(m->dayN2OFlux + m->dayN2Flux + m->dayNOFlux, 0.0f);
    EXPECT_EQ(m->dayDenitrification, 0.0f);

    // The soil profile is untouched but for slot 1 of wfps; nothing moves into the next compartment.
    for (int l = 1; l <= 3; ++l) {
        EXPECT_EQ(m->layerNO3[l], soil->layerNO3[l]) << l;
        EXPECT_EQ(m->layerNH4[l], soil->layerNH4[l]) << l;
        EXPECT_EQ(m->layerDOC[l], soil->layerDOC[l]) << l;
        EXPECT_EQ(m->layerLabileMicrobeC[l], soil->layerLabileMicrobeC[l]) << l;
        EXPECT_EQ(m->layerO2Hour[l], 0.0f) << l;
    }
    EXPECT_FLOAT_EQ(m->layerWfps[1], 1.0f);
    EXPECT_EQ(m->layerNO3[lagoon + 1], 0.0f);
    EXPECT_EQ(m->layerDOC[lagoon + 1], 0.0f);
    EXPECT_EQ(m->dayNO3Leach + m->dayDOCLeach, 0.0f);
}

TEST(SoilNitrogenCompartment, EscapedGasGoesToTheFacilityTotalOfItsCompartment) {
    struct Case {
        int unit;
        float* no;
        float* n2o;
        float* n2;
    };
    auto& f = facilityState;
    const Case cases[] = {
        {1, &f.floorNO, &f.floorN2O, &f.floorN2},       {2, nullptr, nullptr, nullptr},
        {3, nullptr, nullptr, nullptr},                 {4, &f.compostNO, &f.compostN2O, &f.compostN2},
        {5, &f.lagoonNO, &f.lagoonN2O, &f.lagoonN2},    {6, &f.digesterNO, &f.digesterN2O, &f.digesterN2},
        {7, nullptr, nullptr, nullptr},                 {8, &f.gutterNO, &f.gutterN2O, &f.gutterN2},
    };
    for (const Case& c : cases) {
        auto m = NewProfile(2);
        const int slot = 2 + c.unit;
        m->microbialIndex = 0.0f;  // gas escape alone
        m->layerDepth[slot] = 0.2f;
        m->layerWfps[slot] = 0.4f;
        m->layerTemp[slot] = 10.0f;
        m->layerClay[slot] = 0.1f;
        m->layerNO[slot] = 2.0f;
        m->layerN2O[slot] = 3.0f;
        m->layerN2[slot] = 4.0f;
        m->SoilCarbonNitrogenDay(slot, 2, 1.0f, 0.02f, 0.05f);
        const float lostNO = 2.0f - m->layerNO[slot];
        const float lostN2O = 3.0f - m->layerN2O[slot];
        const float lostN2 = 4.0f - m->layerN2[slot];
        EXPECT_GT(lostNO, 0.0f) << c.unit;
        const float* all[] = {&f.floorNO,   &f.floorN2O,   &f.floorN2,   &f.compostNO,  &f.compostN2O,
                              &f.compostN2, &f.lagoonNO,   &f.lagoonN2O, &f.lagoonN2,   &f.digesterNO,
                              &f.digesterN2O, &f.digesterN2, &f.gutterNO, &f.gutterN2O, &f.gutterN2};
        float total = 0.0f;
        for (const float* v : all) total += *v;
        if (c.no == nullptr) {
            EXPECT_EQ(total, 0.0f) << c.unit;
        } else {
            EXPECT_NEAR(*c.no, lostNO, 1e-5f) << c.unit;
            EXPECT_NEAR(*c.n2o, lostN2O, 1e-5f) << c.unit;
            EXPECT_NEAR(*c.n2, lostN2, 1e-5f) << c.unit;
            EXPECT_NEAR(total, lostNO + lostN2O + lostN2, 1e-4f) << c.unit;
        }
        f.ResetDay();
    }
}

TEST(SoilNitrogenCompartment, HouseDenitrifiersRespireIntoTheFloorCarbonTotal) {
    auto m = NewProfile(2);
    const int house = 3;
    m->layerDepth[house] = 0.1f;
    m->layerWfps[house] = 0.98f;  // nearly no O2: anaerobic
    m->layerTemp[house] = 20.0f;
    m->layerPH[house] = 7.0f;
    m->layerSOC[house] = 3000.0f;
    m->layerSOCContent[house] = 0.05f;
    m->layerVolume[house] = 100.0f;
    m->layerDOC[house] = 200.0f;
    m->layerNO3[house] = 20.0f;
    m->SoilCarbonNitrogenDay(house, 2, 1.0f, 0.02f, 0.05f);
    EXPECT_GT(m->dayFloorDenitrifierC, 0.0f);
    EXPECT_NEAR(m->layerDOC[house] + m->dayFloorDenitrifierC, 200.0f, 1e-2f);
    EXPECT_EQ(m->dayDOCConsumed, 0.0f);  // a compartment is not soil
    EXPECT_GT(facilityState.floorN2 + facilityState.floorN2O + facilityState.floorNO, 0.0f);
}

}  // namespace
