#include "daily_hydrology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "hydrology_files.h"
#include "hydrology_test_support.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace vesk::forest {
namespace {

using testing::Lines;
using testing::TestDrive;
using testing::WetlandSite;

// A column of n equal layers, not frozen, wet to field capacity, with the
// water table below it; the saturated zone reaches 200 cm.
void MakeColumn(CDailyHydrology& h, int n, float layerThickness, float porosity = 0.8f, float fieldCapacity = 0.5f,
                float wiltingPoint = 0.1f, float ks = 1.0f) {
    h.layerCount = n;
    h.profileDepth = n * layerThickness;
    h.bottomDepth = 200.0f;
    for (int i = 0; i < n; ++i) {
        h.thickness[i] = layerThickness;
        h.porosity[i] = porosity;
        h.fieldCapacity[i] = fieldCapacity;
        h.wiltingPoint[i] = wiltingPoint;
        h.saturatedConductivity[i] = ks;
        h.waterContent[i] = fieldCapacity;
        h.soilTemperature[i] = 10.0f;
    }
    h.thickness[n] = 10.0f;
    h.waterTableDepth = h.profileDepth + 20.0f;
}

std::string MessageText(TestDrive& drive) {
    const auto& messages = drive.messages().Messages();
    return messages.empty() ? std::string() : messages.back().text;
}

// Runs `step`, expecting the run to end with a message containing `part`.
template <typename Step>
void ExpectFatal(TestDrive& drive, Step step, const std::string& part) {
    EXPECT_THROW(step(), platform::ExitRequested);
    EXPECT_NE(MessageText(drive).find(part), std::string::npos) << MessageText(drive);
}

// ---- Radiation and temperatures ----

TEST(DailyHydrologyRadiation, BristowCampbellFromTheTemperatureRange) {
    CDailyHydrology h;
    h.latitude = 42.0f;
    struct Day {
        int day;
        float max, min;
        float dayLength, radiation, meanRange;
    };
    // By hand from the formulas: the first day starts the running range at
    // its own range (13); on the third the maximum is not above the mean of
    // the two minima, so the range is 0.01 and the sky nearly opaque.
    const Day days[] = {
        {172, 25.0f, 12.0f, 15.0652f, 26.4439f, 13.0f},
        {173, 20.0f, 14.0f, 15.0652f, 12.7644f, 12.4f},
        {174, 13.0f, 14.0f, 15.0641f, 3.008e-6f, 11.161f},
    };
    for (const Day& d : days) {
        h.climateDay = d.day;
        h.maxTemperature = d.max;
        h.minTemperature = d.min;
        h.ComputeRadiation(4);
        EXPECT_NEAR(h.dayLength, d.dayLength, 2e-3) << d.day;
        EXPECT_NEAR(h.radiation, d.radiation, std::max(1e-3f, d.radiation * 1e-3f)) << d.day;
        EXPECT_NEAR(h.meanTemperatureRange, d.meanRange, 1e-4) << d.day;
    }
}

TEST(DailyHydrologyRadiation, PolarDaysAndNightsStayFinite) {
    struct Case {
        float latitude;
        int day;
        float dayLength;
    };
    const Case cases[] = {{80.0f, 172, 24.0f}, {80.0f, 355, 0.0f}, {-80.0f, 172, 0.0f}, {90.0f, 172, 24.0f},
                          {-90.0f, 355, 24.0f}};
    for (const Case& c : cases) {
        CDailyHydrology h;
        h.latitude = c.latitude;
        h.climateDay = c.day;
        h.maxTemperature = 5.0f;
        h.minTemperature = -5.0f;
        h.ComputeRadiation(4);
        EXPECT_NEAR(h.dayLength, c.dayLength, 1e-3) << c.latitude << " " << c.day;
        EXPECT_TRUE(std::isfinite(h.radiation)) << c.latitude << " " << c.day;
        EXPECT_GE(h.radiation, -1e-5f);
        if (c.dayLength == 0.0f) {
            EXPECT_NEAR(h.radiation, 0.0f, 1e-5);
        }
    }
}

TEST(DailyHydrologyRadiation, OtherMethods) {
    TestDrive drive;
    CDailyHydrology h;
    h.latitude = 42.0f;
    h.climateDay = 172;
    // Angstrom with 10 hours of sunshine in the radiation member.
    h.radiation = 10.0f;
    h.ComputeRadiation(1);
    EXPECT_NEAR(h.radiation, (0.25f + 0.45f * 10.0f / 15.0652f) * 42.0218f, 0.01);
    h.radiation = 7.0f;
    h.ComputeRadiation(0);
    EXPECT_EQ(h.radiation, 7.0f);
    h.ComputeRadiation(5);
    EXPECT_EQ(h.radiation, 0.0f);
    EXPECT_EQ(MessageText(drive), "The SolarRad indicator (5) is out of range 0-4");
}

TEST(DailyHydrologyTemperature, InitialProfileAndBottomBoundary) {
    CDailyHydrology h;
    MakeColumn(h, 10, 10.0f);
    h.latitude = 44.0f;
    h.annualMeanTemperature = 8.0f;
    h.annualAmplitude = 4.0f;
    h.startDay = 1;
    h.SetInitialSoilTemperatures();
    EXPECT_NEAR(h.soilTemperature[0], 7.60699f, 1e-4);
    EXPECT_NEAR(h.soilTemperature[9], 10.43050f, 1e-4);

    h.climateDay = 100;
    h.dayMeanTemperature = 12.0f;
    h.ComputeSoilTemperature();
    EXPECT_NEAR(h.soilTemperature[9], 6.60186f, 1e-4);
    // No cover: the top layer takes the day's mean temperature.
    EXPECT_EQ(h.soilTemperature[0], 12.0f);

    // The annual wave peaks on day 200 north of the equator, on day 20 at it.
    h.latitude = 0.0f;
    h.climateDay = 20;
    h.ComputeSoilTemperature();
    EXPECT_NEAR(h.soilTemperature[9], 8.96341f, 1e-4);
    h.latitude = 0.01f;
    h.ComputeSoilTemperature();
    EXPECT_NEAR(h.soilTemperature[9], 8.0f + 4.0f * std::exp(-100.0 / 108.5736) *
                                                 std::cos((20 - 200) * 6.28318 / 365.0 - 100.0 / 108.5736),
                1e-4);
}

// The heat steps layer by layer, each layer forming both of its fluxes from
// the step's start: the form the steps' shared interface fluxes must match
// bit for bit.
void StepHeatLayerByLayer(const CDailyHydrology& h, int n, int m, float coverHeight, float coverConductivity,
                          float coverCapacity, const float* conductivity, const float* capacity, float* t,
                          float* cover) {
    auto limit = [](float value, float x, float y) { return ClampToRange(value, std::min(x, y), std::max(x, y)); };
    float tw[kHydroLayerSlots];
    float vw[kMaxCoverLayers];
    std::copy(t, t + n, tw);
    std::copy(cover, cover + kMaxCoverLayers, vw);
    const float dt = 1200.0f;
    const float* thickness = h.thickness;
    const float hc = coverHeight;
    for (int step = 0; step < 72; ++step) {
        for (int i = 1; i <= m - 2; ++i) {
            const float upper = coverConductivity * (vw[i] - vw[i - 1]) / hc;
            const float lower = coverConductivity * (vw[i + 1] - vw[i]) / hc;
            cover[i] += dt * (lower - upper) / coverCapacity / hc;
            cover[i] = limit(cover[i], vw[i - 1], vw[i + 1]);
        }
        if (m > 1) {
            const int i = m - 1;
            const float gap = (hc + thickness[0]) / 2.0f;
            const float upper = coverConductivity * (vw[i] - vw[i - 1]) / hc;
            const float lower = (coverConductivity + conductivity[0]) / 2.0f * (tw[0] - vw[i]) / gap;
            cover[i] += dt * (lower - upper) / ((coverCapacity + capacity[0]) / 2.0f) / gap;
            cover[i] = limit(cover[i], vw[m - 2], tw[0]);
        }
        if (m > 0) {
            const float coverGap = (hc + thickness[0]) / 2.0f;
            const float soilGap = (thickness[0] + thickness[1]) / 2.0f;
            const float upper = (coverConductivity + conductivity[0]) / 2.0f * (tw[0] - vw[m - 1]) / coverGap;
            const float lower = (conductivity[0] + conductivity[1]) / 2.0f * (tw[1] - tw[0]) / soilGap;
            t[0] += dt * (lower - upper) / ((capacity[0] + capacity[1]) / 2.0f) / soilGap;
            t[0] = limit(t[0], vw[0], tw[1]);
        }
        for (int i = 1; i <= n - 2; ++i) {
            const float upper = (conductivity[i - 1] + conductivity[i]) / 2.0f * (tw[i] - tw[i - 1]) /
                                ((thickness[i] + thickness[i - 1]) / 2.0f);
            const float lower = (conductivity[i + 1] + conductivity[i]) / 2.0f * (tw[i + 1] - tw[i]) /
                                ((thickness[i + 1] + thickness[i]) / 2.0f);
            t[i] += dt * (lower - upper) / capacity[i] / (thickness[i] + (thickness[i - 1] + thickness[i + 1]) / 2.0f);
            t[i] = limit(t[i], tw[i - 1], tw[i + 1]);
        }
        for (int i = 1; i <= n - 2; ++i) tw[i] = t[i];
        for (int i = 1; i <= m - 2; ++i) vw[i] = cover[i];
    }
}

TEST(DailyHydrologyTemperature, SharedInterfaceFluxesGiveTheLayerByLayerBits) {
    // Uneven layers, organic carbon, water and temperatures, under no
    // cover (5 cm of water is not enough), 8 and 17 layers of standing
    // water and 20 of snow.
    for (int n : {3, 7, 16}) {
        for (float water : {0.0f, 3.2f, 12.7f, -1.0f}) {
            auto setUp = [n, water](CDailyHydrology& h) {
                MakeColumn(h, n, 10.0f);
                h.annualMeanTemperature = 6.0f;
                h.climateDay = 40;
                h.dayMeanTemperature = -3.5f;
                for (int i = 0; i < n; ++i) {
                    h.thickness[i] = 3.0f + 2.7f * static_cast<float>((i * 7) % 5);
                    h.waterContent[i] = 0.15f + 0.07f * static_cast<float>((i * 3) % 7);
                    h.soilOrganicCarbon[i] = 500.0f * static_cast<float>(i % 4);
                    h.soilTemperature[i] = 4.0f - 1.3f * static_cast<float>((i * 5) % 6);
                }
                // A depth in cm of standing water, or (below 0) 100 cm of snow.
                h.waterTableDepth = water > 0.0f ? -(5.0f + water) : h.profileDepth;
                h.snowpack = water < 0.0f ? 20.0f : 0.0f;
                for (int i = 0; i < kMaxCoverLayers; ++i) h.coverTemperature[i] = -2.0f + 0.11f * static_cast<float>(i);
                h.coverLayerCount = kMaxCoverLayers;
            };
            CDailyHydrology h;
            CDailyHydrology reference;
            setUp(h);
            setUp(reference);
            h.ComputeSoilTemperature();
            // The reference takes the day's set-up the function forms before
            // its steps: the bottom layer's wave, the conductivities and
            // heat capacities, the cover's layers.
            const int m = h.coverLayerCount;
            float conductivity[kHydroLayerSlots];
            float capacity[kHydroLayerSlots];
            const int bottom = n - 1;
            reference.soilTemperature[bottom] = h.soilTemperature[bottom];
            for (int i = 0; i < n; ++i) {
                const float organic = i == 0 ? 1.0f - reference.porosity[0]
                                             : reference.soilOrganicCarbon[i] / 0.55f / 1.3f /
                                                   (reference.thickness[i] * 1000000.0f);
                const float mineral = 1.0f - reference.porosity[i] - organic;
                const bool thawed = reference.soilTemperature[i] >= 0.0f;
                conductivity[i] =
                    0.0025f * organic + 0.029f * mineral + (thawed ? 0.0057f : 0.022f) * reference.waterContent[i];
                capacity[i] = 2.5f * organic + 2.0f * mineral + (thawed ? 4.2f : 1.9f) * reference.waterContent[i];
            }
            float coverHeight = 0.0f;
            float coverConductivity = 0.0f;
            float coverCapacity = 0.0f;
            if (water < 0.0f) {
                coverHeight = (reference.snowpack + reference.ice) / reference.snowDensity / m;
                coverConductivity = 0.00022f;
                coverCapacity = reference.snowDensity * 1.9f;
            } else if (m > 0) {
                coverHeight = -reference.waterTableDepth / m;
                coverConductivity = 0.0057f;
                coverCapacity = 4.2f;
            }
            reference.coverTemperature[0] = reference.dayMeanTemperature;
            if (m == 0) reference.soilTemperature[0] = reference.dayMeanTemperature;
            StepHeatLayerByLayer(reference, n, m, coverHeight, coverConductivity, coverCapacity, conductivity,
                                 capacity, reference.soilTemperature, reference.coverTemperature);

            SCOPED_TRACE(::testing::Message() << n << " layers, cover " << water << ", " << m << " cover layers");
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(h.soilTemperature[i]),
                          std::bit_cast<std::uint32_t>(reference.soilTemperature[i]))
                    << "soil layer " << i;
            }
            for (int i = 0; i < m; ++i) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(h.coverTemperature[i]),
                          std::bit_cast<std::uint32_t>(reference.coverTemperature[i]))
                    << "cover layer " << i;
            }
        }
    }
}

TEST(DailyHydrologyTemperature, CoverOfSnowOrStandingWater) {
    CDailyHydrology h;
    MakeColumn(h, 5, 10.0f);
    h.annualMeanTemperature = 8.0f;
    h.climateDay = 30;
    h.dayMeanTemperature = -4.0f;
    h.snowDensity = 0.2f;
    for (int i = 0; i < 5; ++i) h.soilTemperature[i] = 2.0f;

    // 4 cm of snow: no cover, the top layer follows the air.
    h.snowpack = 0.8f;
    h.ComputeSoilTemperature();
    EXPECT_EQ(h.coverLayerCount, 0);
    EXPECT_EQ(h.soilTemperature[0], -4.0f);

    // 5.5 cm of standing water: five water layers, started from soil layer 0.
    h.snowpack = 0.0f;
    h.waterTableDepth = -5.5f;
    h.soilTemperature[0] = 1.0f;
    h.ComputeSoilTemperature();
    EXPECT_EQ(h.coverLayerCount, 5);
    EXPECT_EQ(h.coverTemperature[0], -4.0f);
    for (int i = 1; i < 5; ++i) {
        EXPECT_LE(h.coverTemperature[i], 1.0f);
        EXPECT_GE(h.coverTemperature[i], -4.0f);
    }

    // 150 cm of snow: 30 layers of 5 cm capped at 20.
    h.waterTableDepth = 30.0f;
    h.snowpack = 30.0f;
    h.coverTemperature[4] = -3.0f;
    h.ComputeSoilTemperature();
    EXPECT_EQ(h.coverLayerCount, 20);
    // Water or snow deeper than an int holds layers is capped the same way,
    // not cast first (the cast overflowed and the steps wrote past the
    // cover table).
    h.waterTableDepth = -3.0e9f;
    h.snowpack = 0.0f;
    h.ComputeSoilTemperature();
    EXPECT_EQ(h.coverLayerCount, 20);
    h.snowpack = 1.0e9f;
    h.ComputeSoilTemperature();
    EXPECT_EQ(h.coverLayerCount, 20);
    h.waterTableDepth = 30.0f;
    h.snowpack = 30.0f;

    // Growing from 3 to 5 layers: the new ones start at layer 2's -1.5, not
    // at the warmer soil, and conduction keeps the interior layer 3 between
    // its neighbours, all at or below -1.5.
    h.coverLayerCount = 3;
    h.coverTemperature[1] = -2.0f;
    h.coverTemperature[2] = -1.5f;
    for (int i = 0; i < 5; ++i) h.soilTemperature[i] = 5.0f;
    h.snowpack = 5.0f;  // 25 cm
    h.snowDensity = 0.2f;
    h.ComputeSoilTemperature();
    EXPECT_EQ(h.coverLayerCount, 5);
    EXPECT_LE(h.coverTemperature[3], -1.5f + 1e-5f);

    // When the cover goes, the top layer takes the air's temperature; when
    // it comes back after none, every cover layer starts at soil layer 0.
    h.snowpack = 0.0f;
    h.ComputeSoilTemperature();
    EXPECT_EQ(h.coverLayerCount, 0);
    EXPECT_EQ(h.soilTemperature[0], -4.0f);
    h.soilTemperature[0] = 0.5f;
    h.snowpack = 2.0f;  // 10 cm: 2 layers
    h.ComputeSoilTemperature();
    EXPECT_EQ(h.coverLayerCount, 2);
    EXPECT_EQ(h.coverTemperature[0], -4.0f);
    EXPECT_GE(h.coverTemperature[1], -4.0f);
    EXPECT_LE(h.coverTemperature[1], 0.5f);
}

TEST(DailyHydrologyTemperature, HeatFlowsTowardTheColderLayersAndStaysBounded) {
    CDailyHydrology h;
    MakeColumn(h, 6, 10.0f);
    h.annualMeanTemperature = 2.0f;
    h.climateDay = 200;
    h.latitude = 44.0f;
    h.dayMeanTemperature = 20.0f;
    for (int i = 0; i < 6; ++i) h.soilTemperature[i] = 2.0f;
    h.soilOrganicCarbon[1] = 1000.0f;
    h.ComputeSoilTemperature();
    for (int i = 1; i < 5; ++i) {
        EXPECT_GE(h.soilTemperature[i], h.soilTemperature[i + 1] - 1e-5f) << i;
        EXPECT_LE(h.soilTemperature[i], h.soilTemperature[i - 1] + 1e-5f) << i;
    }
    EXPECT_GT(h.soilTemperature[1], 2.0f);
}

TEST(DailyHydrologyTemperature, OneLayerProfileUnderACoverIsRefused) {
    TestDrive drive;
    CDailyHydrology h;
    MakeColumn(h, 1, 30.0f);
    h.dayMeanTemperature = 3.0f;
    h.ComputeSoilTemperature();  // no cover: one layer works
    EXPECT_EQ(h.soilTemperature[0], 3.0f);
    h.waterTableDepth = -8.0f;
    ExpectFatal(drive, [&] { h.ComputeSoilTemperature(); }, "one computational layer");
}

// ---- Precipitation, snow and evapotranspiration ----

TEST(DailyHydrologySnow, PartitionByDayTemperature) {
    CDailyHydrology h;
    MakeColumn(h, 3, 10.0f);
    h.groundBiomass = 1000.0f;
    h.vascularFraction = 0.5f;
    h.biomassPerLeafArea = 500.0f;  // 1 m2/m2 of sedge leaves: 0.01 cm of canopy room
    h.surfaceInflowFraction = 0.1f;

    // A mild day with snow: the snow settles and 0.07 cm per degree of the
    // maximum melts; rain fills canopy, then moss, then falls through.
    h.snowpack = 1.0f;
    h.snowDensity = 0.3f;
    h.ice = 0.5f;
    h.dayMeanTemperature = 4.0f;
    h.dayMaxTemperature = 8.0f;
    h.precipitation = 0.2f;
    h.mossWater = 0.0f;
    h.PartitionPrecipitation();
    EXPECT_NEAR(h.snowDensity, 0.304f, 1e-6);
    EXPECT_NEAR(h.snowpack, 1.0f - 0.56f, 1e-6);
    EXPECT_NEAR(h.ice, 0.5f, 1e-7);
    EXPECT_NEAR(h.canopyWater, 0.01f, 1e-7);
    EXPECT_NEAR(h.mossWater, 0.045f, 1e-7);  // (1 - 0.5) x 1000 x 0.00009
    EXPECT_NEAR(h.surfaceWater, 0.56f + 0.145f + 0.02f, 1e-6);

    // A day whose mean is exactly 0 is a thaw day; with less snow than the
    // melt potential, the rest of it melts ice.
    h.surfaceWater = 0.0f;
    h.snowpack = 0.1f;
    h.dayMeanTemperature = 0.0f;
    h.dayMaxTemperature = 5.0f;  // potential 0.35
    h.precipitation = 0.0f;
    h.PartitionPrecipitation();
    EXPECT_NEAR(h.snowpack, 0.0f, 1e-7);
    EXPECT_NEAR(h.ice, 0.25f, 1e-6);
    EXPECT_NEAR(h.surfaceWater, 0.35f, 1e-6);

    // Without snow the density returns to fresh snow's 0.15; on a freezing
    // day rain, canopy water and inflow all become snow.
    h.snowpack = 0.0f;
    h.dayMeanTemperature = -3.0f;
    h.precipitation = 1.0f;
    h.canopyWater = 0.01f;
    h.soilTemperature[0] = 2.0f;
    h.PartitionPrecipitation();
    EXPECT_NEAR(h.snowDensity, 0.15f, 1e-6);
    EXPECT_NEAR(h.snowpack, 1.11f, 1e-6);
    EXPECT_EQ(h.canopyWater, 0.0f);

    // New snow on old mixes the densities by volume.
    h.snowDensity = 0.3f;
    h.snowpack = 1.0f;
    h.precipitation = 0.5f;
    h.PartitionPrecipitation();
    const float fresh = 0.55f;
    EXPECT_NEAR(h.snowDensity, (fresh + 1.0f) / (fresh / 0.15f + 1.0f / 0.3f), 1e-5);

    // Density stops at 0.9.
    h.snowDensity = 0.899f;
    h.dayMeanTemperature = 10.0f;
    h.precipitation = 0.0f;
    h.PartitionPrecipitation();
    EXPECT_NEAR(h.snowDensity, 0.9f, 1e-6);
}

TEST(DailyHydrologySnow, StartOfYearSnowEstimate) {
    TestDrive drive;
    std::string climate;
    for (int d = 1; d <= 365; ++d) climate += Format("%4d %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n", d, 2.0, -6.0, -2.0, 1.0, 0.0, 0.0);
    drive.Write("\\DATA\\INPUTS\\clim_1.day", climate);
    drive.Write("\\DATA\\RECORD\\Summary.ini", "");
    CDailyHydrology h;
    h.snowpack = 40.0f;
    h.SummarizeClimate(1);
    // 0.1 of the precipitation of each cold day after day 182: 183 x 0.1.
    EXPECT_NEAR(h.snowpack, 18.3f, 1e-4);
    EXPECT_NEAR(h.annualMeanTemperature, -2.0f, 1e-5);
    EXPECT_NEAR(h.annualAmplitude, 4.0f, 1e-5);
    EXPECT_EQ(drive.Read("\\DATA\\RECORD\\Summary.ini"),
              "\nSimulated year 1\nTotal Simulation (Met.) days:  365\n"
              "Annual mean temperature= -2.00  Annaul amplitude=  4.00\nInitial Snow:   18.3 (cm water)\n");
}

TEST(DailyHydrologySnow, FreezingSurfaceAndStandingWater) {
    CDailyHydrology h;
    MakeColumn(h, 3, 10.0f);
    h.dayMeanTemperature = -5.0f;
    h.soilTemperature[0] = -20.0f;  // freezes up to 0.2 cm
    h.waterTableDepth = 5.0f;
    h.surfaceWater = 0.15f;
    h.PartitionPrecipitation();
    EXPECT_NEAR(h.ice, 0.15f, 1e-7);
    EXPECT_EQ(h.surfaceWater, 0.0f);

    h.waterTableDepth = -3.0f;
    h.PartitionPrecipitation();
    EXPECT_NEAR(h.ice, 0.35f, 1e-6);
    EXPECT_NEAR(h.waterTableDepth, -2.8f, 1e-6);

    // Water on the surface joins standing water.
    h.dayMeanTemperature = 3.0f;
    h.dayMaxTemperature = 3.0f;
    h.surfaceWater = 0.0f;
    h.precipitation = 0.5f;
    h.PartitionPrecipitation();
    EXPECT_NEAR(h.waterTableDepth, -2.8f - 0.5f - 0.21f, 1e-5);  // rain + melted ice (0.07 x 3)
    EXPECT_EQ(h.surfaceWater, 0.0f);
}

TEST(DailyHydrologyEvapotranspiration, PotentialByTemperatureSnowAndCO2) {
    struct Case {
        const char* name;
        float min, max, snow, co2;
        float potential, soil, plants;
    };
    // By hand: leaf area 2, soil albedo 0.2, radiation 15 MJ/m2.
    const Case cases[] = {
        {"mild", 10.0f, 20.0f, 0.0f, 400.0f, 0.263530f, 0.126095f, 0.137436f},
        {"hot", 24.0f, 34.0f, 0.0f, 340.0f, 0.449173f, 0.449173f * 0.449329f, 0.449173f * 0.550671f},
        {"cool", -2.0f, 6.0f, 0.0f, 340.0f, 0.112821f, 0.112821f * 0.449329f, 0.112821f * 0.550671f},
        // 680 ppm moves 30 % of the transpiration to the soil.
        {"co2", 10.0f, 20.0f, 0.0f, 680.0f, 0.263530f, 0.263530f * (1 - 0.7f * 0.550671f), 0.263530f * 0.7f * 0.550671f},
    };
    for (const Case& c : cases) {
        CDailyHydrology h;
        h.soilAlbedo = 0.2f;
        h.leafAreaIndex[0] = 2.0f;
        h.radiation = 15.0f;
        h.dayMinTemperature = c.min;
        h.dayMaxTemperature = c.max;
        h.snowpack = c.snow;
        h.atmosphericCO2 = c.co2;
        h.ComputePotentialET();
        EXPECT_NEAR(h.potentialEvapotranspiration, c.potential, 2e-5) << c.name;
        EXPECT_NEAR(h.potentialSoilEvaporation, c.soil, 2e-5) << c.name;
        EXPECT_NEAR(h.potentialTranspiration, c.plants, 2e-5) << c.name;
    }
    // Snow over 0.5 cm: albedo 0.6 and no soil evaporation.
    CDailyHydrology h;
    h.soilAlbedo = 0.2f;
    h.radiation = 15.0f;
    h.dayMinTemperature = 10.0f;
    h.dayMaxTemperature = 20.0f;
    h.snowpack = 0.6f;
    h.atmosphericCO2 = 340.0f;
    h.leafAreaIndex[0] = 2.0f;
    h.ComputePotentialET();
    EXPECT_EQ(h.potentialSoilEvaporation, 0.0f);
    EXPECT_NEAR(h.potentialEvapotranspiration, 0.152415f * 0.550671f, 1e-6);
    // Below freezing nothing evaporates; the floor is 0.001 cm before that.
    h.dayMinTemperature = -10.0f;
    h.dayMaxTemperature = -4.0f;
    h.ComputePotentialET();
    EXPECT_EQ(h.potentialEvapotranspiration, 0.0f);
}

TEST(DailyHydrologyEvapotranspiration, DemandMetFromCanopyThenPondedWater) {
    CDailyHydrology h;
    MakeColumn(h, 3, 10.0f);
    h.potentialEvapotranspiration = 0.3f;
    h.potentialSoilEvaporation = 0.1f;
    h.potentialTranspiration = 0.2f;
    h.canopyWater = 0.5f;
    h.ComputeActualET();
    EXPECT_NEAR(h.canopyWater, 0.2f, 1e-7);
    EXPECT_NEAR(h.flux.canopyEvaporation, 0.3, 1e-7);

    h.canopyWater = 0.1f;
    h.waterTableDepth = -1.0f;  // 1 cm of standing water
    h.ComputeActualET();
    EXPECT_EQ(h.canopyWater, 0.0f);
    EXPECT_NEAR(h.waterTableDepth, -0.8f, 1e-6);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.waterContent[i], 0.5f);
}

TEST(DailyHydrologyEvapotranspiration, RootUptakeWetnessAtFieldCapacityIsHalf) {
    CDailyHydrology h;
    MakeColumn(h, 2, 10.0f);
    h.rootCarbon[0] = 450.0f;
    h.uptakeCoefficient[0] = 0.02f;
    h.rootDistribution[0][0] = 0.05f;  // R = 1000 x 0.05 x 0.02 = 1
    h.rootDistribution[0][1] = 0.05f;
    h.waterContent[1] = 0.49999f;  // just below: nearly full wetness
    h.Transpire(10.0f);
    EXPECT_NEAR((0.5f - h.waterContent[0]) * 10.0f, 0.003f * 0.5f * 0.5f * 10.0f, 1e-6);
    EXPECT_NEAR((0.49999f - h.waterContent[1]) * 10.0f, 0.003f * 0.5f * 1.0f * 10.0f, 1e-5);
    EXPECT_NEAR(h.flux.transpiration, 0.0075 + 0.015, 1e-5);
}

// ---- Soil water and the water table ----

TEST(DailyHydrologySoilWater, LateralExchangeThresholds) {
    CDailyHydrology h;
    MakeColumn(h, 5, 10.0f);
    h.groundwaterInflowDepth = 10.0f;
    h.groundwaterInflowFactor = 1e-10f;  // off, whatever the depths
    h.ExchangeLateralWater();
    EXPECT_EQ(h.groundwaterInflow, 0.0f);
    EXPECT_EQ(h.waterTableDepth, 70.0f);

    // Removing more than the column holds down to the bottom depth leaves the
    // table there and the outflow cut by what was missing.
    h.groundOutflowDepth = 500.0f;
    h.groundOutflowFactor = 1.0f;
    h.bottomDepth = 100.0f;  // 30 cm x 0.3 = 9 cm below the table
    h.ExchangeLateralWater();
    EXPECT_EQ(h.waterTableDepth, 100.0f);
    EXPECT_NEAR(h.groundOutflow, 9.0f, 1e-5);

    // The same for a surface outflow set deeper than the column: the outflow
    // that could not be given is its own, not the ground outflow's.
    CDailyHydrology g;
    MakeColumn(g, 5, 10.0f);
    g.bottomDepth = 100.0f;
    g.surfaceOutflowDepth = 500.0f;
    g.surfaceOutflowFactor = 1.0f;
    g.ExchangeLateralWater();
    EXPECT_EQ(g.waterTableDepth, 100.0f);
    EXPECT_NEAR(g.surfaceOutflow, 9.0f, 1e-5);
    EXPECT_EQ(g.groundOutflow, 0.0f);
}

TEST(DailyHydrologySoilWater, AddingWaterFillsUpwardFromTheTable) {
    CDailyHydrology h;
    MakeColumn(h, 3, 10.0f, 0.9f, 0.5f);
    // Table at 25 cm: layer 2 is half saturated.
    h.waterTableDepth = 25.0f;
    h.waterContent[2] = 0.7f;
    h.ChangeWaterStorage(3.0f);
    // 2 cm fill layer 2, the table is at its top (20 cm); 1 cm raises it by
    // 1 / 0.4 in layer 1.
    EXPECT_NEAR(h.waterContent[2], 0.9f, 1e-6);
    EXPECT_NEAR(h.waterContent[1], 0.6f, 1e-6);
    EXPECT_NEAR(h.waterTableDepth, 17.5f, 1e-5);

    // More than the column can hold stands above it, the top layer filled.
    h.ChangeWaterStorage(10.0f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(h.waterContent[i], 0.9f, 1e-6);
    EXPECT_NEAR(h.waterTableDepth, -(10.0f - 3.0f - 4.0f), 1e-5);
}

TEST(DailyHydrologySoilWater, InfiltrationCapacity) {
    CDailyHydrology h;
    MakeColumn(h, 4, 10.0f, 0.8f, 0.5f, 0.1f, 0.05f);  // 24 h x 0.05 = 1.2 cm
    h.saturatedConductivity[2] = 0.02f;
    h.waterTableDepth = 35.0f;
    h.waterContent[3] = 0.65f;
    h.surfaceWater = 5.0f;
    h.InfiltrateSurfaceWater();
    // Limited to 24 hours at the smallest Ks of the profile: 0.48 cm.
    EXPECT_NEAR(h.surfaceWater, 5.0f - 0.48f, 1e-5);
    EXPECT_NEAR(h.waterContent[0], 0.5f + 0.048f, 1e-6);

    // With the top layer frozen, nothing enters.
    h.soilTemperature[0] = -1.0f;
    h.InfiltrateSurfaceWater();
    EXPECT_NEAR(h.surfaceWater, 4.52f, 1e-5);
}

TEST(DailyHydrologySoilWater, BypassFlowAndFrozenLayers) {
    // Frozen layer below the table's layer: the water reaches the table.
    CDailyHydrology h;
    MakeColumn(h, 4, 10.0f, 0.8f, 0.5f);
    h.bypassFlowFraction = 0.5f;
    h.waterTableDepth = 25.0f;
    h.waterContent[2] = 0.65f;
    h.waterContent[3] = 0.8f;
    h.soilTemperature[3] = -1.0f;
    h.surfaceWater = 2.0f;
    h.RouteBypassFlow();
    EXPECT_NEAR(h.waterContent[2], 0.75f, 1e-6);
    EXPECT_NEAR(h.waterTableDepth, 21.6667f, 1e-4);
    EXPECT_NEAR(h.surfaceWater, 1.0f, 1e-6);

    // Frozen layer above it: the water stays above the frozen layer.
    CDailyHydrology g;
    MakeColumn(g, 4, 10.0f, 0.8f, 0.5f);
    g.bypassFlowFraction = 0.5f;
    g.waterTableDepth = 35.0f;
    g.soilTemperature[1] = -1.0f;
    g.surfaceWater = 2.0f;
    g.RouteBypassFlow();
    EXPECT_NEAR(g.waterContent[1], 0.6f, 1e-6);
    EXPECT_EQ(g.waterContent[3], 0.5f);
    EXPECT_EQ(g.waterTableDepth, 35.0f);
}

TEST(DailyHydrologySoilWater, PeatFloating) {
    CDailyHydrology h;
    h.peatLayerDepth = 20.0f;
    h.peatFloatingFactor = 0.0f;
    h.waterTableDepth = 8.0f;
    h.AdjustForPeatFloating(5.0f);
    EXPECT_EQ(h.waterTableDepth, 8.0f);
    h.peatFloatingFactor = 1.0f;
    h.AdjustForPeatFloating(5.0f);
    EXPECT_EQ(h.waterTableDepth, 5.0f);
    // Rising through the surface: the peat rises with the water.
    h.peatFloatingFactor = 0.5f;
    h.waterTableDepth = -4.0f;
    h.AdjustForPeatFloating(6.0f);
    EXPECT_NEAR(h.waterTableDepth, -1.0f, 1e-6);
}

TEST(DailyHydrologySoilWater, NoWaterFromBelowTheBottomDepth) {
    CDailyHydrology h;
    MakeColumn(h, 3, 10.0f, 0.8f, 0.5f);
    h.bottomDepth = 31.0f;  // 1 cm x 0.3 below the profile
    h.waterTableDepth = 30.0f;
    h.waterContent[2] = 0.3f;  // lacks 2 cm of field capacity
    const double before = h.WaterStorage();
    h.RedistributeSoilWater();
    EXPECT_NEAR(h.WaterStorage(), before, 1e-5);
    EXPECT_LE(h.waterTableDepth, 31.0f);
}

TEST(DailyHydrologySoilWater, RefillFromTheSaturatedZoneLowersItsWater) {
    CDailyHydrology h;
    MakeColumn(h, 4, 10.0f, 0.8f, 0.5f, 0.1f);
    // The table's layer has lost water upward below field capacity; the
    // water that refills it comes out of the saturated layer below.
    h.waterTableDepth = 25.0f;
    h.waterContent[1] = 0.3f;
    h.waterContent[2] = 0.45f;
    h.waterContent[3] = 0.8f;
    const double before = h.WaterStorage();
    h.RedistributeSoilWater();
    EXPECT_NEAR(h.WaterStorage(), before, 1e-5);
    EXPECT_NEAR(h.waterContent[2], 0.5f, 1e-6);
    EXPECT_LT(h.waterContent[3], 0.8f);
    EXPECT_NEAR(h.waterTableDepth, h.DepthToLayerBottom(3) - (h.waterContent[3] - 0.5f) / 0.3f * 10.0f, 1e-4);
}

// ---- Inputs and the profile ----

TEST(DailyHydrologyInputs, ProfileFromHorizons) {
    TestDrive drive;
    WetlandSite site;
    // 12 cm whole; 25 cm in three layers; 10 cm in one; the fourth horizon is
    // cut at the bottom depth of 60 cm and the fifth never read.
    site.ehp = "20\n60\n0\n0\n0\n0.06\n7\n0\n200\n0\n0\n0\n0\n";
    site.wetSoil =
        "1\n0.2\n5\n"
        "12 0.08 2 12 0.92 0.40 0.10 1 1 4.6 45 60 40 30 8\n"
        "37 0.15 4 6 0.85 0.55 0.15 0.5 0.5 5.0 40 20 40 40 40\n"
        "47 0.30 10 2 0.75 0.60 0.25 0.2 0.2 5.5 20 10 40 40 50\n"
        "90 0.30 10 2 0.75 0.60 0.25 0.1 0.1 5.5 20 10 40 40 50.5\n"
        "95 0.30 10 2 0.75 0.60 0.25 0.1 0.1 5.5 20 10 40 40 50\n";
    testing::WriteWetlandSite(drive, site);
    CDailyHydrology h;
    h.ReadSiteInputs();
    h.InitializeState();
    ASSERT_EQ(h.layerCount, 1 + 3 + 1 + 2);
    const float expected[] = {12.0f, 25.0f / 3, 25.0f / 3, 25.0f / 3, 10.0f, 6.5f, 6.5f};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(h.thickness[i], expected[i], 1e-5) << i;
    EXPECT_EQ(h.thickness[7], 10.0f);
    EXPECT_NEAR(h.profileDepth, 60.0f, 1e-4);
    // Layer 2 ends at 28.67 cm, 0.667 of the way from 12 to 37 cm.
    EXPECT_NEAR(h.bulkDensity[2], 0.08f + 0.07f * (16.6667f / 25.0f), 1e-5);
    EXPECT_NEAR(h.clayFraction[2], (2.0f + 2.0f * (16.6667f / 25.0f)) * 0.01f, 1e-6);
    EXPECT_NEAR(h.soilOrganicCarbon[0], 0.08f * 12.0f * 100000.0f * 0.45f, 0.5f);
    // The light top 12 cm float; the next layer is heavier than 0.11.
    EXPECT_NEAR(h.peatLayerDepth, 12.0f + 25.0f / 3, 1e-4);

    const std::string summary = drive.Read("\\DATA\\RECORD\\Summary.ini");
    // Litter, humads and humus summing to 98 are scaled to 100; 100.5 stays.
    EXPECT_NE(summary.find(" 12.0   1.00  1.00   4.6  45.00  61.2  40.0  30.6   8.2\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find(" 60.0   0.10  0.10   5.5  20.00  10.0  40.0  40.0  50.5\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find(" 95.0 "), std::string::npos);
}

TEST(DailyHydrologyInputs, FirstHorizonBelowTheBottomGivesOneLayer) {
    TestDrive drive;
    WetlandSite site;
    site.ehp = "20\n8\n0\n0\n0\n0.06\n7\n0\n200\n0\n0\n0\n0\n";
    testing::WriteWetlandSite(drive, site);
    CDailyHydrology h;
    h.ReadSiteInputs();
    EXPECT_EQ(h.layerCount, 1);
    EXPECT_EQ(h.thickness[0], 8.0f);
}

TEST(DailyHydrologyInputs, DerivedBulkDensity) {
    TestDrive drive;
    WetlandSite site;
    // Clay 0.2 and Ks 0.1 cm/min as fractions, field capacity and wilting
    // point as fractions of the pores, total carbon 10 %.
    site.wetSoil = "1\n0.2\n2\n10 -1 0.2 0.1 0.6 0.5 0.25 1 1 5 10 20 40 40 40\n30 0.3 10 2 0.75 0.6 0.25 0.1 0.1 5.5 20 10 40 40 50\n";
    testing::WriteWetlandSite(drive, site);
    CDailyHydrology h;
    h.ReadSiteInputs();
    EXPECT_NEAR(h.bulkDensity[0], 0.565661f, 1e-5);
    EXPECT_NEAR(h.clayFraction[0], 0.2f, 1e-6);
    EXPECT_NEAR(h.saturatedConductivity[0], 6.0f, 1e-5);
    EXPECT_NEAR(h.fieldCapacity[0], 0.3f, 1e-6);
    EXPECT_NEAR(h.wiltingPoint[0], 0.15f, 1e-6);
}

TEST(DailyHydrologyInputs, VegetationAndInitialWater) {
    TestDrive drive;
    WetlandSite site;
    testing::WriteWetlandSite(drive, site);
    CDailyHydrology h;
    h.ReadSiteInputs();
    h.InitializeState();
    // Spin-up of 60 years toward p34 = 5; a third of the leaves are shed.
    EXPECT_NEAR(h.maxLeafAreaIndex[0], 5.00836f, 1e-4);
    EXPECT_NEAR(h.leafAreaIndex[0], 1.66945f, 1e-4);
    EXPECT_NEAR(h.rootCarbon[0], 834.73f, 0.05);
    EXPECT_NEAR(h.uptakeCoefficient[0], 0.02f, 1e-7);
    float rootSum = 0.0f;
    for (int i = 0; i < h.layerCount; ++i) rootSum += h.rootDistribution[0][i] * h.thickness[i];
    EXPECT_NEAR(rootSum, 1.0f, 1e-5);
    // Table 20 cm down: the layers above it wetter the closer they are.
    const int k = h.LayerAtDepth(20.0f);
    EXPECT_NEAR(h.waterContent[0], 0.40f + 0.52f * 10.0f / (20.0f + 10.0f - 10.0f), 1e-5);
    for (int i = k; i < h.layerCount; ++i) EXPECT_EQ(h.waterContent[i], h.porosity[i]);
    // Moss starts at its minimum: (1 - 0.4) x (1 - 0.5) x 1500 x 0.000008.
    EXPECT_NEAR(h.mossWater, 0.0036f, 1e-7);
}

TEST(DailyHydrologyInputs, NoSpeciesNoGroundAndAFloodedStart) {
    TestDrive drive;
    WetlandSite site;
    site.wetForest = "0\n0\n60 0.5 2000 60000 0.2284\n0 0 0 0 0.2284\n1\n";
    site.ehp = "-5\n300\n0\n0\n0\n0.06\n7\n0\n200\n0\n0\n0\n0\n";
    testing::WriteWetlandSite(drive, site);
    platform::RemoveFile("\\DATA\\lib_forest\\Forest5.txt");
    platform::RemoveFile("\\DATA\\Lib_Forest\\Ground_1.txt");
    CDailyHydrology h;
    h.ReadSiteInputs();
    h.InitializeState();
    EXPECT_EQ(h.groundFlag, 0);
    EXPECT_EQ(h.leafAreaIndex[0], 0.0f);
    EXPECT_EQ(h.rootCarbon[0], 0.0f);
    for (int i = 0; i < h.layerCount; ++i) EXPECT_EQ(h.waterContent[i], h.porosity[i]);
    EXPECT_NEAR(h.mossWater, 1.0f * 0.00009f, 1e-9);
    const std::string summary = drive.Read("\\DATA\\RECORD\\Summary.ini");
    EXPECT_NE(summary.find("GroundGrowth:    1.0\n\nSoil features:User defined\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Ground growth:"), std::string::npos);
}

TEST(DailyHydrologyInputs, RefusedInputs) {
    struct Case {
        const char* name;
        std::string wetSoil;
        std::string ehp;
        const char* message;
    };
    std::string eleven = "1\n0.2\n11\n";
    for (int j = 1; j <= 11; ++j) eleven += std::to_string(j * 5) + " 0.1 2 12 0.9 0.4 0.1 1 1 5 40 40 40 10 10\n";
    const std::string deep = "1\n0.2\n2\n10 0.1 2 12 0.9 0.4 0.1 1 1 5 40 40 40 10 10\n400 0.1 2 12 0.9 0.4 0.1 1 1 5 40 40 40 10 10\n";
    const std::string ehp = WetlandSite().ehp;
    const std::string deepEhp = "20\n500\n0\n0\n0\n0.06\n7\n0\n200\n0\n0\n0\n0\n";
    const Case cases[] = {
        {"eleven horizons", eleven, ehp, "at most 10 horizons"},
        {"41 layers", deep, deepEhp, "needs 41 computational layers"},
        {"shallower horizon", "1\n0.2\n2\n20 0.1 2 12 0.9 0.4 0.1 1 1 5 40 40 40 10 10\n15 0.1 2 12 0.9 0.4 0.1 1 1 5 40 40 40 10 10\n", ehp,
         "horizon 2 ends at 15.00 cm, not below 20.00 cm"},
        {"short line", "1\n0.2\n1\n20 0.1 2 12 0.9 0.4\n", ehp, "column 7 of horizon 1 is missing"},
        // The rows after the listed horizons are not taken, yet bounded.
        {"spare row", "1\n0.2\n1\n60 0.1 2 12 0.9 0.4 0.1 1 1 5 40 40 40 10 10\n0 0 0 0 0 0 0 0 0 0 1e9 0 0 0 0\n",
         ehp, "the total carbon, column 11 of a row the profile does not take is 1e+09"},
        // The water table moves by water over the drainable pore space, the
        // roots' wetness by water over the available range: neither may be 0.
        {"no drainable pores", "1\n0.2\n2\n10 0.1 2 12 0.9 0.4 0.1 1 1 5 40 40 40 10 10\n"
                               "60 0.1 2 12 0.8 0.8 0.1 1 1 5 40 40 40 10 10\n", ehp,
         "horizon 2 has a porosity of 0.800, a field capacity of 0.800 and a wilting point of 0.100"},
        {"no available water", "1\n0.2\n1\n60 0.1 2 12 0.9 0.3 0.3 1 1 5 40 40 40 10 10\n", ehp,
         "horizon 1 has a porosity of 0.900, a field capacity of 0.300 and a wilting point of 0.300"},
        // Infiltration divides the room of the layers by the least of them.
        {"impermeable horizon", "1\n0.2\n2\n10 0.1 2 12 0.9 0.4 0.1 1 1 5 40 40 40 10 10\n"
                                "60 0.1 2 0 0.9 0.4 0.1 1 1 5 40 40 40 10 10\n", ehp,
         "horizon 2 has a saturated conductivity of 0.000 cm/h; it must be above 0"},
        // Fractions of the pore space, as a derived bulk density reads them.
        {"derived, no drainable pores", "1\n0.2\n1\n60 -1 0.02 0.2 0.9 1 0.3 1 1 5 40 40 40 10 10\n", ehp,
         "horizon 1 has a porosity of 0.900, a field capacity of 0.900 and a wilting point of 0.270"},
        {"no bottom", WetlandSite().wetSoil, "20\n0\n0\n0\n0\n0.06\n7\n0\n200\n0\n0\n0\n0\n", "bottom depth"},
        // A count raised past the rows: the soil form's two spare rows of
        // zeros would otherwise be taken as horizons, or the bottom depth
        // reached before the count is checked.
        {"count past the rows", "1\n0.2\n10\n10 0.08 2 12 0.92 0.40 0.10 1.0 1.0 4.6 45 60 40 30 10\n"
                                "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
         ehp, "WetSoil: line 3 gives 10 horizons, and 3 rows of values follow"},
        {"count past the rows, bottom reached", "1\n0.2\n\n\n4\n10 0.08 2 12 0.92 0.40 0.10 1.0 1.0 4.6 45 60 40 30 10\n"
                                                "400 0.15 5 6 0.85 0.55 0.15 0.4 0.4 5.0 40 20 40 40 40\n",
         ehp, "WetSoil: line 5 gives 4 horizons, and 2 rows of values follow"},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        WetlandSite site;
        site.wetSoil = c.wetSoil;
        site.ehp = c.ehp;
        testing::WriteWetlandSite(drive, site);
        CDailyHydrology h;
        ExpectFatal(drive, [&] { h.ReadSiteInputs(); }, c.message);
    }
}

// WetForest's species codes are those of the stand the forest dialog wrote
// with it; a stand of year 1 that is not there leaves nothing to compare.
TEST(DailyHydrologyInputs, WetForestSpeciesAreTheStands) {
    struct Case {
        const char* name;
        const char* fore;
        const char* under;
        const char* message;  // nullptr: taken
    };
    const Case cases[] = {
        {"same species", "5 Hardwoods 60\n", "0 None 0\n", nullptr},
        {"no stand files", nullptr, nullptr, nullptr},
        {"upperstory differs", "10 Cypress 60\n", "0 None 0\n",
         "WetForest: line 1 gives the upperstory species 5, but the stand entered with it (\\DATA\\INPUTS\\Fore-1) "
         "is species 10"},
        {"understory differs", "5 Hardwoods 60\n", "3 Hemlock 20\n",
         "WetForest: line 2 gives the understory species 0, but the stand entered with it "
         "(\\DATA\\INPUTS\\UnderStory-1) is species 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDrive drive;
        testing::WriteWetlandSite(drive, WetlandSite());
        if (c.fore != nullptr) drive.Write("\\DATA\\INPUTS\\Fore-1", c.fore);
        if (c.under != nullptr) drive.Write("\\DATA\\INPUTS\\UnderStory-1", c.under);
        CDailyHydrology h;
        if (c.message == nullptr) {
            h.ReadSiteInputs();
            EXPECT_EQ(h.speciesCode[0], 5);
        } else {
            ExpectFatal(drive, [&] { h.ReadSiteInputs(); }, c.message);
        }
    }
}

// Values that would divide by zero later: a leaf retention of 0, a ground
// vegetation without leaf area or all roots.
TEST(DailyHydrologyInputs, RefusedVegetationValues) {
    struct Case {
        const char* name;
        float leafRetention;
        const char* ground;
        const char* message;
    };
    const Case cases[] = {
        {"leaf retention 0", 0.0f, "1 Sedge\n0.4 0 0 0 0 0 0 0 0 0\n600 0.5 0 0 0 0 0\n",
         "the leaf retention on line 19 (0.000000 years) must be positive"},
        {"no leaf area", 1.5f, "1 Sedge\n0.4 0 0 0 0 0 0 0 0 0\n0 0.5 0 0 0 0 0\n", "must be positive and the root"},
        {"all roots", 1.5f, "1 Sedge\n0.4 0 0 0 0 0 0 0 0 0\n600 1 0 0 0 0 0\n", "below 1"},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        WetlandSite site;
        site.leafRetention = c.leafRetention;
        site.ground = c.ground;
        testing::WriteWetlandSite(drive, site);
        CDailyHydrology h;
        ExpectFatal(drive, [&] { h.ReadSiteInputs(); }, c.message);
    }
}

TEST(DailyHydrologyInputs, MissingFilesNameThePath) {
    const char* files[] = {"\\DATA\\INPUTS\\site", "\\DATA\\INPUTS\\land", "\\DATA\\INPUTS\\WetForest",
                           "\\DATA\\INPUTS\\EHP", "\\DATA\\INPUTS\\WetSoil", "\\DATA\\lib_forest\\Forest5.txt",
                           "\\DATA\\Lib_Forest\\Ground_1.txt", "\\DATA\\INPUTS\\clim_2.day"};
    for (const char* file : files) {
        TestDrive drive;
        testing::WriteWetlandSite(drive, WetlandSite());
        platform::RemoveFile(file);
        CDailyHydrology h;
        EXPECT_THROW(h.RunYears(), platform::ExitRequested) << file;
        EXPECT_EQ(MessageText(drive).rfind("Can not open file ", 0), 0u) << MessageText(drive);
    }
}

// ---- Whole runs ----

TEST(DailyHydrologyRun, DayFilesSummaryAndNoStateBetweenRuns) {
    TestDrive drive;
    WetlandSite site;
    site.years = 3;
    testing::WriteWetlandSite(drive, site);
    CDailyHydrology first;
    first.RunYears();
    std::string firstRun[3];
    for (int y = 1; y <= 3; ++y) {
        firstRun[y - 1] = drive.Read(Format("\\DATA\\RECORD\\DayHydro_%d", y));
        const auto lines = Lines(firstRun[y - 1]);
        ASSERT_EQ(lines.size(), 365u);
        for (int d = 1; d <= 365; ++d) {
            int day = 0;
            float level = 0.0f;
            ASSERT_EQ(std::sscanf(lines[d - 1].c_str(), "%d %f", &day, &level), 2);
            EXPECT_EQ(day, d);
            EXPECT_TRUE(std::isfinite(level));
        }
    }
    const std::string summary = drive.Read("\\DATA\\RECORD\\Summary.ini");
    EXPECT_NE(summary.find("\nSimulated year 3\nTotal Simulation (Met.) days:  365\n"), std::string::npos) << summary;

    // A second run in the same process starts from nothing the first left.
    CDailyHydrology second;
    second.RunYears();
    for (int y = 1; y <= 3; ++y) {
        EXPECT_EQ(drive.Read(Format("\\DATA\\RECORD\\DayHydro_%d", y)), firstRun[y - 1]) << y;
    }
}

TEST(DailyHydrologyRun, SummaryText) {
    TestDrive drive;
    testing::WriteWetlandSite(drive, WetlandSite());
    CDailyHydrology h;
    h.RunYears();
    std::FILE* expected = std::fopen(VESK_SOURCE_DIR "/forest/hydrology/testdata/summary_expected.ini", "rb");
    ASSERT_NE(expected, nullptr);
    std::string text;
    for (int c; (c = std::fgetc(expected)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(expected);
    EXPECT_EQ(drive.Read("\\DATA\\RECORD\\Summary.ini"), text);
}

// Precipitation + inflows = evapotranspiration + outflows + change in
// storage, within 1 mm a year, on sites that keep the table in the peat,
// flood it, lower it below the profile, empty the saturated zone or push it
// up with groundwater.
TEST(DailyHydrologyRun, YearlyWaterBudgetCloses) {
    struct Case {
        const char* name;
        const char* ehp;
    };
    const Case cases[] = {
        {"wet", "20\n300\n0.1\n0\n0.1\n0.06\n7\n0.01\n60\n0.2\n-5\n0.005\n100\n"},
        {"flooded", "-10\n300\n0.3\n0\n0.5\n0.06\n7\n0.05\n30\n0.05\n-20\n0.001\n100\n"},
        {"deep", "180\n250\n0.3\n0\n0.0\n0.06\n7\n0.0\n30\n0.05\n-20\n0.01\n150\n"},
        {"exhausted", "90\n110\n0.3\n0\n0.0\n0.06\n7\n0.0\n30\n0.05\n-20\n0.05\n150\n"},
        {"upwelling", "50\n300\n0.1\n0\n0.0\n0.06\n7\n0.3\n0\n0.1\n-2\n0.0\n100\n"},
        {"floating", "20\n300\n0.1\n0.5\n0.1\n0.06\n7\n0.01\n60\n0.2\n-5\n0.005\n100\n"},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        WetlandSite site;
        site.years = 3;
        site.ehp = c.ehp;
        testing::WriteWetlandSite(drive, site);
        CDailyHydrology h;
        h.RunYears();
        ASSERT_EQ(h.YearBudgets().size(), 3u);
        for (const HydroWaterBudget& b : h.YearBudgets()) {
            EXPECT_NEAR(b.Residual(), 0.0, 0.1) << c.name;
            EXPECT_GT(b.Evapotranspiration(), 0.0) << c.name;
            EXPECT_GT(b.precipitation, 100.0) << c.name;
        }
    }
}

}  // namespace
}  // namespace vesk::forest
