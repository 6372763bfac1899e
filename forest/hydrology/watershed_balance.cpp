// The watershed's yearly water balance: what fell on the simulated cells,
// what left them as evapotranspiration and as water delivered to the
// stream, what crossed their boundaries, and how much more they hold at the
// year's end than at its start.

#include <algorithm>
#include <cstdio>

#include "watershed.h"

namespace vesk::forest {

// One saturated content for the layers' pores, the percolation's ceiling
// and the water table's movement, so that moving the table moves water.
float Watershed::SaturatedContent() const { return ThetaSat; }

float Watershed::ExtinctionDepth() const {
    return (Layer1Thickness + Layer2Thickness + Layer3Thickness) * 0.001f + CapillaryFringe;
}

float Watershed::GroundwaterReach(float depth) const {
    if (depth <= 0) return 1.0f;
    const float extinction = ExtinctionDepth();
    return extinction > 0 ? std::clamp(1.0f - depth / extinction, 0.0f, 1.0f) : 0.0f;
}

double Watershed::CellStorage(int r, int c) const {
    const double top = TopElevation[r][c], head = HNEW[r][c];
    const double soilBottom = top - (static_cast<double>(Layer1Thickness) + Layer2Thickness + Layer3Thickness) * 0.001;
    double s = static_cast<double>(InterceptionStore[r][c]) + Snowpack[r][c] + FrozenWater[r][c] + SoilWater1[r][c] +
               SoilWater2[r][c] + SoilWater3[r][c] - GroundwaterET[r][c];
    // Within the soil the layers' water holds the saturated zone; above the
    // surface the water stands one to one, below the soil it fills the
    // aquifer's drainable pores.
    s += 1000.0 * std::max(head - top, 0.0);
    s += 1000.0 * SpecificYield() * std::min(head - soilBottom, 0.0);
    return s;
}

void Watershed::StartBalanceYear() {
    YearExchange = 0;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            YearPrecipitation[r][c] = YearET[r][c] = YearOutflow[r][c] = YearSinks[r][c] = YearUnmetET[r][c] = 0;
            YearBoundaryIn[r][c] = YearBoundaryOut[r][c] = 0;
            StartStorage[r][c] = InBalance(r, c) ? CellStorage(r, c) : 0.0;
        }
    }
}

void Watershed::ClearDayFluxes() {
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            BoundaryInToday[r][c] = BoundaryOutToday[r][c] = SinkToday[r][c] = 0;
            SnowEvaporation[r][c] = 0;
            UnmetET[r][c] = 0;
        }
    }
}

void Watershed::AccumulateBalanceDay(int dayIndex) {
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            if (!InBalance(r, c)) continue;
            YearPrecipitation[r][c] += RainCell[r][c];
            YearET[r][c] += TotalET[r][c];
            YearUnmetET[r][c] += UnmetET[r][c];
            YearOutflow[r][c] += static_cast<double>(SurfaceRunoff[r][c]) + ImperviousRunoff[r][c];
            YearSinks[r][c] += SinkToday[r][c];
            YearBoundaryIn[r][c] += BoundaryInToday[r][c];
            YearBoundaryOut[r][c] += BoundaryOutToday[r][c];
        }
    }
    YearExchange += ExchangeFlow[dayIndex];
}

Watershed::WaterBalance Watershed::FinishBalanceYear(std::FILE* statistic) {
    WaterBalance b;
    b.year = Year;
    double area = 0;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            if (!InBalance(r, c)) continue;
            const double a = LandUse[8][r][c];
            area += a;
            b.precipitation += a * YearPrecipitation[r][c];
            b.evapotranspiration += a * YearET[r][c];
            b.unmetET += a * YearUnmetET[r][c];
            b.outflow += a * YearOutflow[r][c];
            b.sinks += a * YearSinks[r][c];
            b.boundaryIn += a * YearBoundaryIn[r][c];
            b.boundaryOut += a * YearBoundaryOut[r][c];
            b.storageChange += a * (CellStorage(r, c) - StartStorage[r][c]);
        }
    }
    if (area > 0) {
        for (double* term : {&b.precipitation, &b.evapotranspiration, &b.outflow, &b.sinks, &b.boundaryIn,
                             &b.boundaryOut, &b.storageChange, &b.unmetET})
            *term /= area;
    }
    // The fixed heads feed the groundwater the stream receives from them.
    b.outflow += YearExchange;
    b.boundaryIn += YearExchange;
    b.residual = b.precipitation + b.sinks + b.boundaryIn - b.evapotranspiration - b.outflow - b.boundaryOut -
                 b.storageChange;
    Balances.push_back(b);
    if (statistic != nullptr) {
        std::fprintf(statistic,
                     "\n\n WATER     PRECIP       AET   OUTFLOW   STORAGE     SINKS  BOUNDARY  BOUNDARY  ET UNMET  RESIDUAL\n");
        std::fprintf(statistic,
                     " BALANCE     (mm)      (mm)      (mm)    CHANGE    IN (mm)   IN (mm)  OUT (mm)      (mm)      (mm)\n");
        std::fprintf(statistic, " %d ", b.year);
        for (double v : {b.precipitation, b.evapotranspiration, b.outflow, b.storageChange, b.sinks, b.boundaryIn,
                         b.boundaryOut, b.unmetET, b.residual})
            std::fprintf(statistic, "%10.3f", v);
        std::fprintf(statistic, "\n");
    }
    return b;
}

}  // namespace vesk::forest
