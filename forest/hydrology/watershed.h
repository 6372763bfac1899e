#pragma once
// The gridded watershed model of the forest program: a grid of cells with
// land use, three soil layers and a water-table head, driven day by day by
// one climate series. It routes the cells' runoff and the groundwater
// exchange into a simulated stream flow, compares it with the observed flow
// and keeps each cell's highest and lowest water-table level.
//
// All grids are indexed from 1 ([row][column]) and hold at most 50 rows and
// 70 columns; a database that asks for more is refused naming its file.

#include <cstdio>
#include <string>
#include <vector>

#include "forest_document.h"
#include "vesk/platform/canvas.h"

namespace vesk::forest {

class Watershed {
public:
    static constexpr int kMaxRows = 50;
    static constexpr int kMaxColumns = 70;

    // `document` carries Stop between days (may be null); `canvas` is the
    // view the maps are drawn on (may be null: nothing is drawn).
    void RunWatershed(ForestRunDocument* document, platform::Canvas* canvas);
    // Rebuilds the water-table range from the outside program's daily
    // water-level grids; relies on the sizes the run left.
    void WriteGridWaterTableRange(platform::Canvas* canvas);
    // Reads every input of the run through, the outside program's surface
    // and level grids among them, so a damaged one is refused before the
    // run's result files are made.
    void CheckInputs();

    // Parts of the run, public for tests.
    void LoadDatabase(platform::Canvas* canvas);
    void ResetState();
    void ReadWatershedSize();
    void ReadLandUse(platform::Canvas* canvas);
    void ReadUptakeParameters();
    void ReadInitialSoilWater();
    void ReadBoundaryAndHeads();
    void ReadAquiferProperties();
    void ReadModelParameters();
    void ReadClimateYear(int& startDay, int& dayIndex);
    static void PotentialEvapotranspiration(float temperature, int month, int dayOfMonth, float latitude,
                                            float petCoefficient, float& pet);
    // Half the day length in hours (sunrise to noon) of a day of a month.
    static float HalfDayLength(int month, int dayOfMonth, float latitude);
    void ComputePhenologyIndex(int daysOfYear);
    void Interception(int& dayIndex);
    void SnowAndInfiltration(int& dayIndex);
    static void CapacityCurveRunoff(float imperviousFraction, float wm, float w, float p, float curveShape,
                                    float& runoff);
    void Evapotranspiration(int& dayIndex);
    void GroundwaterDay(platform::Canvas* canvas, int& dayIndex, std::FILE* waterTable);
    void SinkTerms(int& dayIndex);
    void UpdateWaterTable(float fluxShare);
    void FixedHeadExchange(platform::Canvas* canvas, int& dayIndex, std::FILE* waterTable);
    void DailyReport(int& dayIndex, std::FILE* result);
    // `span` is the number of days (month line) or the first simulated day
    // (year line).
    void FlowStatistics(int span, int lastDay, bool yearLine, std::FILE* statistic);

    // The year's water balance over the simulated cells (boundary code not
    // 0, with area), each term in mm over their area.
    struct WaterBalance {
        int year = 0;
        // `sinks` is the net water the sink terms put into the water
        // tables; the boundary terms are what the fixed heads give and take
        // (the stream's groundwater among it) and the flux of water tables
        // that are not moved.
        double precipitation = 0, evapotranspiration = 0, outflow = 0, storageChange = 0, sinks = 0,
               boundaryIn = 0, boundaryOut = 0, residual = 0;
        // The evapotranspiration the formulas asked for that the stores
        // could not give (outside the balance: it never left).
        double unmetET = 0;
    };
    // Water held by a cell: canopy, snow, frozen soil, the three layers, the
    // water table below the soil (specific yield) and above the surface
    // (ponded), less the groundwater uptake still to leave the water table.
    double CellStorage(int r, int c) const;
    bool InBalance(int r, int c) const { return IBOUND[r][c] != 0 && LandUse[8][r][c] > 0; }
    void StartBalanceYear();
    void ClearDayFluxes();
    void AccumulateBalanceDay(int dayIndex);
    WaterBalance FinishBalanceYear(std::FILE* statistic);
    // Saturated water content of the layers and the specific yield that
    // turns a movement of the water table into water.
    float SaturatedContent() const;
    float SpecificYield() const { return SaturatedContent() - ThetaFieldCapacity; }
    // The capillary fringe above the water table (m): a loamy soil's rise of
    // about a metre. Kept through ResetState, so a test may widen it.
    float CapillaryFringe = 1.0f;
    // The depth of the water table (m) below which it gives no
    // evapotranspiration: the roots' reach, the soil column the uptake draws
    // on, and the capillary fringe above the water table.
    float ExtinctionDepth() const;
    // The share of the demand the water table can give at a depth (m) below
    // the surface: 1 at or above it, falling linearly to 0 at the extinction
    // depth.
    float GroundwaterReach(float depth) const;

    // Maps.
    void DrawGrids(platform::Canvas* canvas);
    void DrawLandUseCell(platform::Canvas* canvas, int landUse, int row, int column);
    void DrawWaterTableCell(platform::Canvas* canvas, int waterTableClass, int row, int column);

    // Path of a file of the watershed folder (C:\data\Lib_HX\<name>\<file>).
    std::string WatershedFile(const char* file) const;

    // Grids [row][column], from 1.
    template <typename T>
    using Grid = T[kMaxRows + 1][kMaxColumns + 1];
    Grid<int> IBOUND{};
    Grid<float> HNEW{}, HeadStart{}, TopElevation{}, AquiferBottom{}, SpacingA{}, SpacingB{}, Conductivity{},
        SpecificCapacity{}, LevelReference{};
    float LandUse[9][kMaxRows + 1][kMaxColumns + 1]{};
    Grid<float> SoilWater1{}, SoilWater2{}, SoilWater3{}, Snowpack{}, FrozenWater{}, RainCell{}, InterceptionToday{},
        InterceptionStore{}, ImperviousRunoff{}, NetInput{}, DeepDrainage{}, SurfaceRunoff{}, Recharge{}, TotalET{},
        GroundwaterET{}, SinkS{}, SinkQ{};
    Grid<int> DominantLandUse{};
    // The day's water that crossed a cell's boundary (mm over the cell): what
    // holds a fixed-head cell at its state and the net flux of a water table
    // that is not moved; the sink terms' water (into the cell); the snow's
    // evaporation.
    Grid<float> BoundaryInToday{}, BoundaryOutToday{}, SinkToday{}, SnowEvaporation{};
    // The day's evapotranspiration demand the stores could not give.
    Grid<float> UnmetET{};
    // The year so far, per cell (mm over the cell), and the cells' storage at
    // the year's start.
    Grid<double> YearPrecipitation{}, YearET{}, YearOutflow{}, YearSinks{}, YearBoundaryIn{}, YearBoundaryOut{},
        YearUnmetET{}, StartStorage{};
    double YearExchange = 0;
    std::vector<WaterBalance> Balances;
    float RangeMax[101][101]{}, RangeMin[101][101]{};

    // Day series, days 1 to 366.
    float Precipitation[367]{}, Temperature[367]{}, ObservedFlow[367]{}, ExtraClimate[367]{}, PET[367]{},
        PhenologyIndex[367]{}, SimulatedFlow[367]{}, ExchangeFlow[367]{}, MeanPrecipitation[367]{},
        MeanInterception[367]{}, MeanET[367]{}, MeanRecharge[367]{};

    int RowCount = 0, ColumnCount = 0, YearCount = 0;
    float Latitude = 0, PetCoefficient = 0;
    int Year = 0, MonthCount = 0, DaysInMonth[13]{}, StartDay = 0, ClimateLineForm = 0;
    int Month = 0, DayOfMonth = 0;
    int ActiveCellCount = 0;
    float AreaTotal = 0, WaterAreaTotal = 0;
    int PassCount = 0;
    int LeafOutStart = 0, LeafOutEnd = 0, LeafFallStart = 0, LeafFallEnd = 0;
    float UptakeCoefficient1 = 0, UptakeCoefficient2 = 0, UptakeCoefficient3 = 0, UptakeShape = 0,
          OpenWaterFactor = 0, SoilEvaporationCoefficient = 0, DeepUptakeFactor = 0, Layer3Reference = 0;
    float CurveShape = 0, SurfaceRecession = 0, BaseRecession = 0, SinkQRate = 0, SinkSRate = 0, SinkDecay = 0;
    float MeltFactor = 0, SnowEvaporationFactor = 0, BypassFraction = 0, FreezeFactor = 0, SnowTemperature = 0,
          FreezeTemperature = 0;
    float ThetaSat = 0, ThetaFieldCapacity = 0, ThetaWilting = 0, Layer1Thickness = 0, Layer2Thickness = 0,
          Layer3Thickness = 0, DrainageCoefficient = 0;
    float SurfaceStore = 0, BaseStore = 0, HydraulicHead = 0, WaterTableDepth = 0;
    float WaterTableLevel = 0;
    int WaterTableClass = 0;
    int CellSize = 0, MapMargin = 0;
    int DaysOfYear = 365;
    std::string WatershedName;
    // Set when the run ended early on a Stop request.
    bool Stopped = false;

    // Finds the watershed's name through WatershedDatabase and its index file.
    void ResolveWatershedName();
};

// The legend drawn beside the maps before a run.
void DrawWatershedLegend(platform::Canvas* canvas);

// The maps a Hydro command left on the view: the grid's size (0 by 0 when
// it drew none), and whether the run went to its end and wrote its range
// files.
struct WatershedMap {
    int rows = 0, columns = 0;
    bool complete = false;
};

// The cell under a point of the view (pixels) on either map of a grid of
// `rows` by `columns`, as the maps draw it; false off the cells.
bool WatershedMapCell(int rows, int columns, platform::Point at, int& row, int& column);

// Run > Hydro of the forest program: reads LandType; 0 shows that the
// upland needs no hydrological run; otherwise draws the legend and runs the
// watershed. The windowed view and the headless host both call it.
WatershedMap RunHydroCommand(ForestRunDocument* document, platform::Canvas* canvas);

// What Run > Hydro would read and does not find, as a message naming the
// file and what to enter or lay first; empty when every file is there (or
// the land type is upland, which needs none). The windowed program asks it
// before the run, so a command chosen too early returns to the window; a
// file that is there but damaged is left to the run to refuse.
std::string MissingWatershedInput();

}  // namespace vesk::forest
