// The watershed's daily processes: interception, snow and frozen soil,
// runoff and percolation, evapotranspiration and the water-table step with
// the fixed-head exchange that feeds the stream.

#include <algorithm>
#include <cmath>

#include "forest_files.h"
#include "watershed.h"
#include "watershed_reader.h"

namespace vesk::forest {

namespace {

struct Fractions {
    float conifer, hardwoods, mixed, agricultural, residential, commercial, water, area;
};

Fractions CellFractions(const float (&landUse)[9][Watershed::kMaxRows + 1][Watershed::kMaxColumns + 1], int r, int c) {
    return {landUse[1][r][c] * 0.01f, landUse[2][r][c] * 0.01f, landUse[3][r][c] * 0.01f, landUse[4][r][c] * 0.01f,
            landUse[5][r][c] * 0.01f, landUse[6][r][c] * 0.01f, landUse[7][r][c] * 0.01f, landUse[8][r][c]};
}

}  // namespace

void Watershed::Interception(int& dayIndex) {
    const float p = PhenologyIndex[dayIndex];
    for (int r = 1; r <= kMaxRows; ++r)
        for (int c = 1; c <= kMaxColumns; ++c) InterceptionToday[r][c] = 0;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            const Fractions f = CellFractions(LandUse, r, c);
            const float rain = Precipitation[dayIndex];
            RainCell[r][c] = rain;
            const float cap = ((f.mixed * 0.5f + f.conifer) * 0.3f * (p * 0.1f + 1) +
                               (f.mixed * 0.5f + f.hardwoods) * (p + 0.1f) +
                               (1 - f.hardwoods - f.conifer - f.mixed - f.water) * 0.05f) *
                              25.4f;
            float i = (f.mixed * 0.5f + f.conifer) * (rain * 0.12f + 0.02f) * 3 * (p * 0.1f + 1) +
                      (f.mixed * 0.5f + f.hardwoods) * (rain * 0.024f + 0.02f) * (p + 0.1f) +
                      (1 - f.conifer - f.hardwoods - f.mixed - f.water) * 0.5f;
            i = std::min(i, cap);
            i = std::min(i, rain);
            const float room = std::max(cap - InterceptionStore[r][c], 0.0f);
            i = std::min(i, room);
            InterceptionStore[r][c] += i;
            InterceptionToday[r][c] = i;
            // Built surfaces shed most of what reaches them straight to the
            // stream: a share of the cell's own water, in mm over the cell.
            ImperviousRunoff[r][c] = std::min(rain * 0.95f * (f.residential + f.commercial), rain - i);
        }
    }
}

void Watershed::CapacityCurveRunoff(float imperviousFraction, float wm, float w, float p, float curveShape,
                                    float& runoff) {
    const float b = curveShape;
    const float wmm = (b + 1) * wm;
    const float a = w >= wm ? wmm : wmm * (1 - std::pow(1 - w / wm, 1 / (b + 1)));
    float r0 = 0;
    if (p <= 0) {
        r0 = 0;
        p = 0;
    } else if (a + p >= wmm) {
        r0 = p + w - wm;
    } else {
        const float u = std::fabs(1 - a / wmm);
        const float v = std::fabs(1 - (a + p) / wmm);
        const float uu = u > 0 ? std::pow(u, b + 1) : 0.0f;
        const float vv = v > 0 ? std::pow(v, b + 1) : 0.0f;
        r0 = (a + p - a) + (vv - uu) * wm;
        if (r0 < 0) r0 = 0;
    }
    runoff = (1 - imperviousFraction) * r0 + p * imperviousFraction;
    // A store holding more than its capacity cannot shed more than its input:
    // the rest stays in the soil for the percolation to pass down.
    runoff = std::clamp(runoff, 0.0f, std::max(p, 0.0f));
}

void Watershed::SnowAndInfiltration(int& dayIndex) {
    const float t = Temperature[dayIndex];
    const float l1 = Layer1Thickness, l2 = Layer2Thickness, l3 = Layer3Thickness;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            if (IBOUND[r][c] == 0) continue;
            DeepDrainage[r][c] = 0;
            Recharge[r][c] = 0;
            NetInput[r][c] =
                RainCell[r][c] == 0 ? 0.0f : RainCell[r][c] - InterceptionToday[r][c] - ImperviousRunoff[r][c];
            if (t < SnowTemperature) {
                // Snow lies on built surfaces too until it melts.
                Snowpack[r][c] += NetInput[r][c] + ImperviousRunoff[r][c];
                ImperviousRunoff[r][c] = 0;
                NetInput[r][c] = 0;
            }
            if (t < FreezeTemperature) {
                const float frost =
                    FreezeFactor * (FreezeTemperature - t) / ((Snowpack[r][c] + FrozenWater[r][c]) * 0.05f + 1);
                FrozenWater[r][c] += frost;
                SoilWater1[r][c] -= frost;
                if (SoilWater1[r][c] < ThetaWilting * l1) {
                    SoilWater2[r][c] += SoilWater1[r][c] - l1 * ThetaWilting;
                    SoilWater1[r][c] = l1 * ThetaWilting;
                }
                if (SoilWater2[r][c] < ThetaWilting * l2) {
                    // The deficit g (negative) is drawn 0.8 from the water
                    // table, only within the reach of the fringe above it as
                    // the roots' uptake is, and the rest from layer 3 as far
                    // as it holds water; what neither gives stays short in
                    // layer 2.
                    const float g = SoilWater2[r][c] - l2 * ThetaWilting;
                    const float reach = GroundwaterReach(TopElevation[r][c] - HNEW[r][c]);
                    const float fromWaterTable = g * 0.8f * reach;
                    const float fromLayer3 = std::max(g - fromWaterTable, -std::max(SoilWater3[r][c], 0.0f));
                    DeepDrainage[r][c] = fromWaterTable;
                    SoilWater3[r][c] += fromLayer3;
                    SoilWater2[r][c] = ThetaWilting * l2 + (g - fromWaterTable - fromLayer3);
                }
                // No layer lends water it does not hold: what layer 2 could
                // not give stays short in layer 1, and what layer 1 has not
                // does not freeze.
                if (SoilWater2[r][c] < 0) {
                    SoilWater1[r][c] += SoilWater2[r][c];
                    SoilWater2[r][c] = 0;
                }
                if (SoilWater1[r][c] < 0) {
                    FrozenWater[r][c] += SoilWater1[r][c];
                    SoilWater1[r][c] = 0;
                }
            }
            if (t > SnowTemperature && Snowpack[r][c] > 0) {
                const float melt = std::min((t - SnowTemperature) * MeltFactor, Snowpack[r][c]);
                Snowpack[r][c] -= melt;
                NetInput[r][c] += melt;
            }
            if (t > FreezeTemperature && FrozenWater[r][c] > 0) {
                const float thaw = std::min((t - FreezeTemperature) * MeltFactor, FrozenWater[r][c]);
                FrozenWater[r][c] -= thaw;
                DeepDrainage[r][c] = thaw * BypassFraction;
                SoilWater2[r][c] += (1 - BypassFraction) * thaw;
            }
            if (Snowpack[r][c] > 0) {
                const float e = std::clamp(SnowEvaporationFactor * PET[dayIndex], 0.0f, Snowpack[r][c]);
                Snowpack[r][c] -= e;
                SnowEvaporation[r][c] = e;
            }
        }
    }

    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            if (IBOUND[r][c] == 0) continue;
            const Fractions f = CellFractions(LandUse, r, c);
            if (IBOUND[r][c] == -1) {
                // The outside water holds a fixed-head cell's layers full,
                // each with its own saturated water, across its boundary.
                const float full[3] = {l1 * ThetaSat, l2 * ThetaSat, l3 * ThetaSat};
                const float supplied = full[0] + full[1] + full[2] -
                                       (SoilWater1[r][c] + SoilWater2[r][c] + SoilWater3[r][c]);
                if (supplied > 0) BoundaryInToday[r][c] += supplied; else BoundaryOutToday[r][c] -= supplied;
                SoilWater1[r][c] = full[0];
                SoilWater2[r][c] = full[1];
                SoilWater3[r][c] = full[2];
                Recharge[r][c] = BypassFraction * NetInput[r][c] + DeepDrainage[r][c];
                SurfaceRunoff[r][c] = (1 - BypassFraction) * NetInput[r][c];
                continue;
            }
            if (HNEW[r][c] > TopElevation[r][c] - 0.02f) {
                Recharge[r][c] = BypassFraction * NetInput[r][c] + DeepDrainage[r][c];
                SurfaceRunoff[r][c] = (1 - BypassFraction) * NetInput[r][c];
                NetInput[r][c] = 0;
            } else {
                const float depth = std::max((TopElevation[r][c] - HNEW[r][c]) * 1000, 20.0f);
                const int zone = depth <= l1 ? 1 : depth <= l1 + l2 ? 2 : depth <= l1 + l2 + l3 ? 3 : 4;
                const float wm = depth * ThetaSat;
                float w = 0;
                switch (zone) {
                    case 1: w = SoilWater1[r][c] - (l1 - depth) * ThetaSat; break;
                    case 2: w = SoilWater1[r][c] + SoilWater2[r][c] - (l1 + l2 - depth) * ThetaSat; break;
                    case 3:
                        w = SoilWater1[r][c] + SoilWater2[r][c] + SoilWater3[r][c] - (l1 + l2 + l3 - depth) * ThetaSat;
                        break;
                    default: w = SoilWater1[r][c] + SoilWater2[r][c] + SoilWater3[r][c]; break;
                }
                const float input = NetInput[r][c];
                float runoff = input;
                if (wm > 1) CapacityCurveRunoff(f.residential + f.commercial + f.water, wm, w, input, CurveShape, runoff);
                SurfaceRunoff[r][c] = runoff;
                NetInput[r][c] = input - runoff;

                float* water[3] = {&SoilWater1[r][c], &SoilWater2[r][c], &SoilWater3[r][c]};
                const float thickness[3] = {l1, l2, l3};
                const float unsaturated[3] = {std::min(depth, l1), std::min(depth - l1, l2),
                                              std::min(depth - l1 - l2, l3)};
                float q = NetInput[r][c];
                for (int k = 0; k < 3; ++k) {
                    if (zone < k + 1) continue;  // below the water table: passes its input on
                    const float lk = thickness[k], x = unsaturated[k];
                    const float bypass = BypassFraction * q;
                    float s = *water[k] + q - bypass;
                    float out = 0;
                    if (s > ThetaSat * lk) {
                        out = s - ThetaSat * lk;
                        s = ThetaSat * lk;
                    }
                    if (s > ThetaFieldCapacity * lk) {
                        float theta = (s - (lk - x) * ThetaSat) / x;
                        theta = std::clamp(theta, ThetaFieldCapacity, ThetaSat);
                        const float drain =
                            (theta - ThetaFieldCapacity) * DrainageCoefficient / (ThetaSat - ThetaFieldCapacity);
                        *water[k] = s - drain;
                        out += drain + bypass;
                    } else {
                        *water[k] = s;
                        out += bypass;
                    }
                    q = out;
                }
                Recharge[r][c] = q + DeepDrainage[r][c];
            }
            // Water and built surfaces pass their share of the percolate to
            // the stream; rain on open water recharges the water table from
            // what would run off.
            const float percolate = Recharge[r][c];
            const float kept = percolate > 0 ? (1 - f.water - f.residential - f.commercial) * percolate : percolate;
            const float toStream = percolate - kept;
            const float openWater =
                std::clamp(f.water * RainCell[r][c], 0.0f, std::max(SurfaceRunoff[r][c] + toStream, 0.0f));
            Recharge[r][c] = kept + openWater;
            SurfaceRunoff[r][c] += toStream - openWater;
        }
    }
}

namespace {

// The stores evapotranspiration draws on: canopy, the three soil layers and
// the water table.
constexpr int kStores = 5;

// Takes `demand` from the stores in proportion to what the vegetation and
// soil formulas asked of each, none beyond what it holds; a store that runs
// short leaves its part to the others in turn. Returns what was taken: less
// than the demand when the stores cannot give it.
float TakeDemand(float demand, const float (&asked)[kStores], const float (&holds)[kStores], float (&taken)[kStores]) {
    float available = 0, total = 0;
    for (int k = 0; k < kStores; ++k) {
        total += asked[k];
        available += std::max(holds[k], 0.0f);
    }
    const float actual = std::clamp(demand, 0.0f, std::max(available, 0.0f));
    auto room = [&](int k) { return std::max(holds[k], 0.0f) - taken[k]; };
    float rest = actual;
    for (int k = 0; k < kStores; ++k) {
        taken[k] = 0;
        if (total > 0) taken[k] = std::clamp(asked[k] * actual / total, 0.0f, room(k));
        rest -= taken[k];
    }
    for (int k = 0; k < kStores && rest > 0; ++k) {
        const float more = std::clamp(rest, 0.0f, std::max(room(k), 0.0f));
        taken[k] += more;
        rest -= more;
    }
    return actual - std::max(rest, 0.0f);
}

}  // namespace

void Watershed::Evapotranspiration(int& dayIndex) {
    const float pet = PET[dayIndex];
    const float p = PhenologyIndex[dayIndex];
    const float l1 = Layer1Thickness, l2 = Layer2Thickness;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            if (IBOUND[r][c] == 0) continue;
            const Fractions f = CellFractions(LandUse, r, c);
            const float depth = (TopElevation[r][c] - HNEW[r][c]) * 1000;
            int zone = 0;
            float u = depth - l1 - l2;
            if (u > 0) {
                zone = 3;
            } else if ((u = depth - l1) > 0) {
                zone = 2;
            } else if ((u = depth) > 0) {
                zone = 1;
            }
            const float openWater = pet * OpenWaterFactor * f.water;
            const float land = 1 - f.water - f.commercial;
            // The vegetation and soil formulas give the day's demand and what
            // each store is asked for; they work on copies, and the demand is
            // then taken from what the stores hold.
            float demand = 0;
            float asked[kStores] = {};
            float w1 = SoilWater1[r][c], w2 = SoilWater2[r][c], w3 = SoilWater3[r][c];
            if (InterceptionStore[r][c] >= pet) {
                demand = land * pet + openWater;
                asked[0] = pet;
                asked[4] = openWater;
            } else {
                const float ei = InterceptionStore[r][c], e = pet - ei;
                asked[0] = ei;
                if (zone == 0) {
                    // Ponded: the cell evaporates as open water and the
                    // saturated zone supplies what the canopy did not.
                    demand = land * pet + openWater;
                    asked[4] = std::max(demand - ei, 0.0f);
                } else {
                    const float n = e > 0 ? std::min(UptakeShape / e, 31.0f) : 31.0f;
                    auto supply = [&](float content) {
                        if (ThetaFieldCapacity - content < 0) return 1.0f;
                        if (content <= ThetaWilting) return 0.0f;
                        return 1 - std::pow((ThetaFieldCapacity - content) / (ThetaFieldCapacity - ThetaWilting), n);
                    };
                    float t = 0, groundwater = 0;
                    if (zone == 3 || zone == 2) {
                        const float g3 = w3 / Layer3Reference;
                        const float f2 = supply(w2 / (zone == 3 ? l2 : u));
                        const float f1 = supply(w1 / l1);
                        float t2 = f2 * UptakeCoefficient2 * e;
                        w2 -= t2;
                        asked[2] += t2;
                        const float t1 = f1 * UptakeCoefficient1 * e;
                        w1 -= t1;
                        asked[1] += t1;
                        t = t1 + t2 + e * UptakeCoefficient3;
                        groundwater = e * UptakeCoefficient3;
                        if (zone == 3 && SinkQ[r][c] == 0) {
                            const float t3 = g3 * UptakeCoefficient3 * e;
                            t = t1 + t2 + t3;
                            w3 -= t3;
                            asked[3] += t3;
                            groundwater = 0;
                            if (w2 / l2 < ThetaWilting) {
                                t2 = g3 * UptakeCoefficient2 * DeepUptakeFactor * e;
                                t = t1 + t2 + t3;
                                w3 -= t2;
                                asked[3] += t2;
                            }
                        }
                    } else {
                        t = UptakeCoefficient1 * e + UptakeCoefficient2 * e + e * UptakeCoefficient3;
                        groundwater = t;
                    }
                    const float ds = zone == 1 ? depth : 200.0f;
                    float c1 = SoilEvaporationCoefficient, c2 = 1;
                    if (ds > 20) {
                        const float s = w1 / ds;
                        const float mid = (ThetaWilting + ThetaFieldCapacity) * 0.5f;
                        c1 = s < ThetaWilting ? s / ThetaWilting * SoilEvaporationCoefficient
                                              : SoilEvaporationCoefficient;
                        c2 = mid < s ? (s - mid) / (ThetaFieldCapacity - mid) : 0.0f;
                    }
                    const float er = e - t;
                    const float es = std::clamp(er * c1 + (er - er * c1) * c2 * (1 - p), 0.0f, std::max(w1, 0.0f));
                    asked[1] += es;
                    const float pf = p + 0.1f;
                    const float tv = (f.mixed * 0.5f + f.hardwoods) * e * pf + t * f.agricultural * pf +
                                     (f.mixed * 0.5f + f.conifer) * t * (pf * 0.2f + 1);
                    const float limit = (1 - f.water) * pet + openWater;
                    demand = std::min((tv + es) * land + land * ei + openWater, limit);
                    groundwater = std::max(land * groundwater, 0.0f);
                    if (SinkQ[r][c] == 0) groundwater = 0;
                    asked[4] = groundwater + openWater;
                }
            }
            // The water table gives evapotranspiration only within reach of
            // the roots and the capillary fringe above it: its share of the
            // demand falls from the whole at the surface to nothing at the
            // extinction depth, and what it cannot give stays unmet.
            const float reach = GroundwaterReach(TopElevation[r][c] - HNEW[r][c]);
            asked[4] *= reach;
            const float holds[kStores] = {InterceptionStore[r][c], SoilWater1[r][c], SoilWater2[r][c],
                                          SoilWater3[r][c], asked[4] > 0 ? reach * demand : 0.0f};
            float taken[kStores] = {};
            const float actual = TakeDemand(demand, asked, holds, taken);
            InterceptionStore[r][c] -= taken[0];
            SoilWater1[r][c] -= taken[1];
            SoilWater2[r][c] -= taken[2];
            SoilWater3[r][c] -= taken[3];
            GroundwaterET[r][c] = taken[4];
            TotalET[r][c] = actual + SnowEvaporation[r][c];
            UnmetET[r][c] = std::max(demand - actual, 0.0f);
        }
    }
}

void Watershed::GroundwaterDay(platform::Canvas* canvas, int& dayIndex, std::FILE* waterTable) {
    if (PassCount == 0) {
        // The heads stay: the day's net flux of every water table leaves
        // across the cell's boundary.
        for (int r = 1; r <= RowCount; ++r) {
            for (int c = 1; c <= ColumnCount; ++c) {
                if (IBOUND[r][c] == 0) continue;
                const float net = Recharge[r][c] - GroundwaterET[r][c];
                if (net > 0) BoundaryOutToday[r][c] += net; else BoundaryInToday[r][c] -= net;
            }
        }
    }
    // Each pass moves the heads by its share of the day's flux, so more
    // passes refine the step without adding water.
    const float share = PassCount > 0 ? 1.0f / static_cast<float>(PassCount) : 0.0f;
    for (int pass = 1; pass <= PassCount; ++pass) {
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColumnCount; ++c) HeadStart[r][c] = HNEW[r][c];
        SinkTerms(dayIndex);
        UpdateWaterTable(share);
    }
    FixedHeadExchange(canvas, dayIndex, waterTable);
}

void Watershed::SinkTerms(int& /*dayIndex*/) {
    // Both terms are depths over the cell, so a cell's water does not hang on
    // the size of the grid around it.
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            const float depth = std::max(TopElevation[r][c] - HNEW[r][c], 0.0f);
            const float decay = std::exp(-SinkDecay * depth);
            SinkS[r][c] = -SinkSRate * decay;
            SinkQ[r][c] = -SinkQRate * decay;
        }
    }
}

void Watershed::UpdateWaterTable(float fluxShare) {
    const float l1 = Layer1Thickness * 0.001f, l2 = Layer2Thickness * 0.001f, l3 = Layer3Thickness * 0.001f;
    const float tsu = SaturatedContent();
    const float sy = SpecificYield();
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            if (IBOUND[r][c] == 0) continue;
            float& hs = HeadStart[r][c];
            float& hn = HNEW[r][c];
            const float top = TopElevation[r][c];
            if (IBOUND[r][c] == -1) {
                // A fixed head stays: the outside water body takes its cell's
                // net flux or makes it up.
                const float net = (Recharge[r][c] - GroundwaterET[r][c]) * fluxShare;
                if (net > 0) BoundaryOutToday[r][c] += net; else BoundaryInToday[r][c] -= net;
                continue;
            }
            // The sink terms cross the cell's boundary (a negative term adds
            // water to the water table).
            SinkToday[r][c] -= (SinkS[r][c] + SinkQ[r][c]) * fluxShare;
            float f = (Recharge[r][c] - GroundwaterET[r][c] - SinkS[r][c] - SinkQ[r][c]) * 0.001f * fluxShare;
            const float d0 = top - hs;
            int state = d0 <= 0 ? 0 : d0 <= l1 ? 1 : d0 <= l1 + l2 ? 2 : d0 <= l1 + l2 + l3 ? 3 : 4;
            // The layers below the water table are saturated; the water that
            // fills them comes from the water table's own flux.
            auto fill = [&](float& water, float thickness) {
                const float full = thickness * tsu * 1000;
                if (water < full) {
                    f -= (full - water) * 0.001f;
                    water = full;
                }
            };
            if (state <= 2) fill(SoilWater3[r][c], l3);
            if (state <= 1) fill(SoilWater2[r][c], l2);
            if (state == 0) fill(SoilWater1[r][c], l1);
            auto move = [&](float delta) {
                hn = hs + delta;
                hs = hn;
            };
            if (f > 0) {
                if (state == 4) {
                    float delta = f / sy;
                    if (hs + delta >= top - (l1 + l2 + l3)) {
                        delta = top - (l1 + l2 + l3) - hs;
                        state = 3;
                    }
                    f -= delta * sy;
                    move(delta);
                }
                // The water table rising through layer k (3, 2, 1) fills the
                // unsaturated part's pores; a layer already full lets it
                // through to its top, handing its excess on.
                auto rise = [&](float& water, float thickness, float above, int next) {
                    const float d = top - hs;
                    const float x = std::min(d - above, thickness);
                    const float content = (water * 0.001f - (thickness - x) * tsu) / x;
                    const float gap = tsu - content;
                    if (gap > 0 && hs + f / gap < top - above) {
                        water += f * 1000;
                        move(f / gap);
                        f = 0;
                        return;
                    }
                    const float delta = (top - hs) - above;
                    water += delta * 1000 * gap;
                    f -= gap * delta;
                    state = next;
                    move(delta);
                };
                if (state == 3) rise(SoilWater3[r][c], l3, l1 + l2, 2);
                if (state == 2) rise(SoilWater2[r][c], l2, l1, 1);
                if (state == 1) rise(SoilWater1[r][c], l1, 0.0f, 0);
                if (state == 0) move(f);
            } else {
                f = -f;
                if (state == 0) {
                    float delta = f;
                    if (hs - delta < top) {
                        delta = hs - top;
                        state = 1;
                    }
                    f -= delta;
                    move(-delta);
                }
                // The water table falling through a layer drains its pores
                // to field capacity; a layer that runs dry first lets it fall
                // to its bottom.
                auto lower = [&](float& water, float bottom, int next) {
                    const float room = bottom - (top - hs);
                    float delta = f / sy;
                    if (delta > room) {
                        delta = room;
                        state = next;
                    }
                    float drained = delta * 1000 * sy;
                    if (drained > std::max(water, 0.0f)) {
                        drained = std::max(water, 0.0f);
                        delta = room;
                        state = next;
                    }
                    water -= drained;
                    f -= drained * 0.001f;
                    move(-delta);
                };
                if (state == 1) lower(SoilWater1[r][c], l1, 2);
                if (state == 2) {
                    lower(SoilWater2[r][c], l1 + l2, 3);
                    // Layer 2 keeps half its wilting-point water; the water
                    // table below gives it.
                    const float floor = ThetaWilting * 0.5f * l2 * 1000;
                    if (SoilWater2[r][c] < floor) {
                        f += (floor - SoilWater2[r][c]) * 0.001f;
                        SoilWater2[r][c] = floor;
                    }
                }
                if (state == 3) lower(SoilWater3[r][c], l1 + l2 + l3, 4);
                if (state == 4) move(-(f / sy));
            }
        }
    }
}

void Watershed::FixedHeadExchange(platform::Canvas* canvas, int& dayIndex, std::FILE* waterTable) {
    float exchange = 0;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            if (IBOUND[r][c] != -1 || c >= ColumnCount) continue;
            float q = 0;
            const float difference = std::fabs(HNEW[r][c + 1] - HNEW[r][c]);
            if (c == 1 && IBOUND[r][c + 1] == 1 && SpacingB[r][c] != 0) {
                q = difference * Conductivity[r][c] / SpacingB[r][c];
            } else if (c > 1 && IBOUND[r][c - 1] == 0 && IBOUND[r][c + 1] == 1 && SpacingA[r][c] != 0) {
                q = difference * Conductivity[r][c] / SpacingA[r][c];
            }
            exchange += q;
        }
    }
    ExchangeFlow[dayIndex] = exchange / (AreaTotal * 1000);

    WatershedReader in(WatershedFile("dat06.06"), "1. Can not find file %s");
    in.Float("the aquifer setting", -1.0e6f, 1.0e6f);
    int modes[4];
    float values[4];
    for (int k = 0; k < 4; ++k) {
        modes[k] = in.Int("a control mode", -1000000, 1000000);
        values[k] = in.Float("a control value", 0, 1.0e6f);
    }
    if (modes[3] == 0) {
        for (int r = 1; r <= RowCount; ++r) {
            for (int c = 1; c <= ColumnCount; ++c) {
                SpacingA[r][c] = values[0];
                SpacingB[r][c] = values[1];
            }
        }
    }
    in.Int("the bottom control mode", -1000000, 1000000);
    in.Float("the bottom control value", -1.0e5f, 1.0e5f);
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColumnCount; ++c) LevelReference[r][c] = in.Float("a level reference", -1.0e5f, 1.0e5f);
    in.Close();

    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            WaterTableLevel = (HNEW[r][c] - LevelReference[r][c]) * 100.0f;
            if (waterTable != nullptr) std::fprintf(waterTable, "%8.3f ", WaterTableLevel);
            WaterTableClass = static_cast<int>(std::floor(WaterTableLevel / 10));
            DrawWaterTableCell(canvas, WaterTableClass, r, c);
        }
        if (waterTable != nullptr) std::fprintf(waterTable, "\n ");
    }
}

}  // namespace vesk::forest
