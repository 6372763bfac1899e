// The watershed model's driver, its database and climate readers, its daily
// report, its flow statistics and the water-table range of the outside
// program's level grids.

#include "watershed.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <string>

#include "forest_files.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest {

namespace {

constexpr const char* kMissing = "Can not find file %s";
constexpr const char* kCannotCreate = "Can not create file %s";

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// An open file written line by line during the run, closed at scope end.
struct OutFile {
    explicit OutFile(const std::string& path) : file(CreateOrExit(path, kCannotCreate)) {}
    std::FILE* get() const { return file.get(); }
    platform::UniqueFile file;
};

// Writes a 100 x 100 range grid over the watershed's rows and columns.
void WriteRange(std::FILE* file, const float (&range)[101][101], int rows, int columns) {
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) std::fprintf(file, "%8.3f ", range[r][c]);
        std::fprintf(file, "\n");
    }
}

// The day-by-month table of a day series: one row per day of month, the
// day's value in every month that has it.
void WriteDayByMonthTable(const float* series, int daysOfYear, const int* daysInMonth, std::FILE* file) {
    int first[13];
    first[1] = 1;
    for (int m = 2; m <= 12; ++m) first[m] = first[m - 1] + daysInMonth[m - 1];
    (void)daysOfYear;
    for (int d = 1; d <= 31; ++d) {
        std::fprintf(file, "%d", d);
        for (int m = 1; m <= 12; ++m) {
            if (d <= daysInMonth[m]) std::fprintf(file, "%8.3f", series[first[m] - 1 + d]);
        }
        std::fprintf(file, "%d\n", d);
    }
}

}  // namespace

std::string Watershed::WatershedFile(const char* file) const {
    return "C:\\data\\Lib_HX\\" + WatershedName + "\\" + file;
}

void Watershed::ResolveWatershedName() {
    // WatershedDatabase holds a count line and then one index-file path a
    // line; a file of a single path (the older form) is read the same way.
    const std::string database = InputPath("WatershedDatabase");
    InputReader list(database, kMissing);
    char first[512];
    list.Word(first, sizeof first, "watershed index file");
    int count = 0;
    std::string indexPath = first;
    if (ParseInt(first, count)) {
        if (count < 1) list.Fail("it names no watershed");
        char path[512];
        list.Word(path, sizeof path, "watershed index file");
        indexPath = path;
    }
    list.Close();
    InputReader index(indexPath, kMissing);
    char name[256];
    index.Word(name, sizeof name, "watershed name");
    const std::string text = name;
    if (text.find_first_of("/\\:") != std::string::npos || text == "." || text == "..") {
        index.Fail("the watershed name \"" + text + "\" is not a plain folder name");
    }
    WatershedName = text;
}

void Watershed::ResetState() {
    // Rebuilding the object in place gives every grid, series and scalar 0
    // without a second copy of the grids on the stack.
    std::string name = std::move(WatershedName);
    std::destroy_at(this);
    std::construct_at(this);
    WatershedName = std::move(name);
    for (int r = 1; r <= kMaxRows; ++r) {
        for (int c = 1; c <= kMaxColumns; ++c) {
            RangeMax[r][c] = -9999.0f;
            RangeMin[r][c] = 9999.0f;
        }
    }
}

void Watershed::LoadDatabase(platform::Canvas* canvas) {
    ResetState();
    ResolveWatershedName();
    ReadWatershedSize();
    DrawGrids(canvas);
    ReadLandUse(canvas);
    ReadUptakeParameters();
    ReadInitialSoilWater();
    ReadBoundaryAndHeads();
    ReadAquiferProperties();
    ReadModelParameters();
}

void Watershed::ReadWatershedSize() {
    InputReader in("C:\\data\\wetland\\data.01", kMissing);
    char line[200];
    in.Line(line, sizeof line, "title line");
    Latitude = in.Float("latitude");
    PetCoefficient = in.Float("PET coefficient");
    RowCount = in.Int("row count");
    ColumnCount = in.Int("column count");
    in.Int("cell count");
    YearCount = in.Int("year count");
    for (int i = 0; i < 12; ++i) in.Int("month value");
    // The grids hold 50 rows and 70 columns; the map's cell size divides by
    // the smaller count.
    if (RowCount < 1 || RowCount > kMaxRows || ColumnCount < 1 || ColumnCount > kMaxColumns) {
        in.Fail(Format("a grid of %d rows and %d columns; the model holds 1 to %d rows and 1 to %d columns", RowCount,
                       ColumnCount, kMaxRows, kMaxColumns));
    }
    if (YearCount < 1) in.Fail(Format("a year count of %d", YearCount));
    if (!(std::fabs(Latitude) <= 90.0f)) in.Fail("a latitude beyond 90 degrees");
}

void Watershed::ReadLandUse(platform::Canvas* canvas) {
    AreaTotal = 0;
    WaterAreaTotal = 0;
    InputReader in("C:\\data\\wetland\\data.02", kMissing);
    OutFile landuse(RecordPath("Landuse"));
    std::fprintf(landuse.get(), "\nLanduse and area data for each grid \n\n");
    std::fprintf(landuse.get(), "\nCONIFER  HARDWOODS MIXED  AGRICUL  REsid   Commer  WATER   AREA    terea   twarea\n");
    OutFile landuseId(InputPath("landuseID"));
    int counted = 0;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            in.Int("cell number");
            for (int k = 1; k <= 8; ++k) {
                LandUse[k][r][c] = in.Float("land-use value");
                std::fprintf(landuse.get(), "%8.3f", LandUse[k][r][c]);
            }
            in.Int("cell code");
            int dominant = 0;
            float largest = 0.0f;
            for (int k = 1; k <= 7; ++k) {
                if (LandUse[k][r][c] > largest) {
                    largest = LandUse[k][r][c];
                    dominant = k;
                }
            }
            DominantLandUse[r][c] = dominant;
            DrawLandUseCell(canvas, dominant, r, c);
            std::fprintf(landuseId.get(), "%d ", dominant);
            const float area = LandUse[8][r][c];
            if (area != 0.0f) {
                ++counted;
                AreaTotal += area;
                WaterAreaTotal += LandUse[7][r][c] * 0.01f * area;
                std::fprintf(landuse.get(), "%8.3f %8.3f\n", AreaTotal, WaterAreaTotal);
            }
        }
        std::fprintf(landuseId.get(), "\n");
    }
    ActiveCellCount = counted;
    LeafOutStart = in.Int("leaf-out start");
    LeafOutEnd = in.Int("leaf-out end");
    LeafFallStart = in.Int("leaf-fall start");
    LeafFallEnd = in.Int("leaf-fall end");
    // The watershed means divide by the cells with area and the sink and
    // exchange terms by the total area: a watershed without area has none.
    if (ActiveCellCount == 0 || !(AreaTotal > 0.0f)) in.Fail("no cell of the grid has an area");
}

void Watershed::ReadUptakeParameters() {
    InputReader in(WatershedFile("dat03.03"), kMissing);
    UptakeCoefficient1 = in.Float("uptake coefficient 1");
    UptakeCoefficient2 = in.Float("uptake coefficient 2");
    UptakeCoefficient3 = in.Float("uptake coefficient 3");
    UptakeShape = in.Float("uptake shape");
    OpenWaterFactor = in.Float("open-water factor");
    SoilEvaporationCoefficient = in.Float("soil evaporation coefficient");
    DeepUptakeFactor = in.Float("deep uptake factor");
}

void Watershed::ReadInitialSoilWater() {
    InputReader in(WatershedFile("dat04.04"), kMissing);
    const float w1 = in.Float("layer 1 water");
    const float w2 = in.Float("layer 2 water");
    const float w3 = in.Float("layer 3 water");
    Layer3Reference = in.Float("layer 3 reference");
    if (!(Layer3Reference > 0.0f)) in.Fail("the layer 3 reference water must be above 0");
    for (int r = 1; r <= kMaxRows; ++r) {
        for (int c = 1; c <= kMaxColumns; ++c) {
            GroundwaterET[r][c] = 0;
            InterceptionStore[r][c] = 0;
            SoilWater1[r][c] = w1;
            SoilWater2[r][c] = w2;
            SoilWater3[r][c] = w3;
        }
    }
}

void Watershed::ReadBoundaryAndHeads() {
    for (auto& row : IBOUND)
        for (int& v : row) v = 0;
    InputReader in(WatershedFile("dat05.05"), kMissing);
    OutFile record(RecordPath("BArray"));
    std::fprintf(record.get(), "Boundary Array (IBOUND)\n");
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            IBOUND[r][c] = in.Int("boundary code");
            std::fprintf(record.get(), "   %d", IBOUND[r][c]);
        }
        std::fprintf(record.get(), "\n");
    }
    PassCount = in.Int("pass count");
    in.Float("pass setting");
    in.Int("pass setting");
    in.Int("pass setting");
    // Each pass applies its share of the day's flux, so the count may only
    // refine the step, never multiply the water.
    if (PassCount < 0 || PassCount > 1000) in.Fail(Format("a pass count of %d", PassCount));
    const int mode = in.Int("head control mode");
    const float value = in.Float("head control value");
    in.Int("head control setting");
    std::fprintf(record.get(), "\nInitial Heads(HNEW)\n\n");
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            float head = in.Float("initial head");
            if (mode < 0) head -= value;
            if (mode > 0) head *= value;
            HeadStart[r][c] = head;
            HNEW[r][c] = head;
            std::fprintf(record.get(), "%7.2f", head);
        }
        std::fprintf(record.get(), "\n");
    }
}

namespace {

struct AquiferHeader {
    int modes[4];
    float values[4];
};

AquiferHeader ReadAquiferHeader(InputReader& in) {
    AquiferHeader h{};
    in.Float("aquifer setting");
    for (int k = 0; k < 4; ++k) {
        h.modes[k] = in.Int("control mode");
        h.values[k] = in.Float("control value");
    }
    return h;
}

}  // namespace

void Watershed::ReadAquiferProperties() {
    InputReader in(WatershedFile("dat06.06"), "2. Can not find file %s");
    OutFile record(RecordPath("RTrans"));
    const AquiferHeader h = ReadAquiferHeader(in);
    if (h.modes[3] == 0) {
        std::fprintf(record.get(), "Specific  Hydraulic\n");
        std::fprintf(record.get(), "capacity  conductivity\n");
        for (int r = 1; r <= RowCount; ++r) {
            for (int c = 1; c <= ColumnCount; ++c) {
                SpacingA[r][c] = h.values[0];
                SpacingB[r][c] = h.values[1];
                SpecificCapacity[r][c] = h.values[2];
                Conductivity[r][c] = h.values[3];
                std::fprintf(record.get(), "%8.3f", SpecificCapacity[r][c]);
                std::fprintf(record.get(), "%8.3f\n", Conductivity[r][c]);
            }
        }
    }
    int mode = in.Int("bottom control mode");
    float value = in.Float("bottom control value");
    std::fprintf(record.get(), "\nBOTTOM AQIFER\n\n");
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            AquiferBottom[r][c] = in.Float("aquifer bottom");
            if (mode < 0) {
                AquiferBottom[r][c] -= value;
                std::fprintf(record.get(), "%8.3f", AquiferBottom[r][c]);
            }
        }
        std::fprintf(record.get(), "\n");
    }
    mode = in.Int("top control mode");
    value = in.Float("top control value");
    std::fprintf(record.get(), "\nTOP ELEVATION\n\n");
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            TopElevation[r][c] = in.Float("top elevation");
            if (mode > 0) {
                TopElevation[r][c] *= value;
                std::fprintf(record.get(), "%8.3f", TopElevation[r][c]);
            }
        }
        std::fprintf(record.get(), "\n");
    }
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColumnCount; ++c)
            if (IBOUND[r][c] == 0) Conductivity[r][c] = 0;
}

void Watershed::ReadModelParameters() {
    InputReader in(WatershedFile("dat07.07"), kMissing);
    CurveShape = in.Float("curve shape");
    SurfaceRecession = in.Float("surface recession");
    BaseRecession = in.Float("base recession");
    SinkQRate = in.Float("sink Q rate");
    SinkSRate = in.Float("sink S rate");
    SinkDecay = in.Float("sink decay");
    MeltFactor = in.Float("melt factor");
    SnowEvaporationFactor = in.Float("snow evaporation factor");
    BypassFraction = in.Float("bypass fraction");
    FreezeFactor = in.Float("freeze factor");
    SnowTemperature = in.Float("snow temperature");
    FreezeTemperature = in.Float("freeze temperature");
    ThetaSat = in.Float("saturated water content");
    ThetaFieldCapacity = in.Float("field capacity");
    ThetaWilting = in.Float("wilting point");
    Layer1Thickness = in.Float("layer 1 thickness");
    Layer2Thickness = in.Float("layer 2 thickness");
    Layer3Thickness = in.Float("layer 3 thickness");
    DrainageCoefficient = in.Float("drainage coefficient");
    // The soil steps divide by the thicknesses and by the gaps between the
    // water contents.
    if (!(Layer1Thickness > 0 && Layer2Thickness > 0 && Layer3Thickness > 0)) {
        in.Fail("every soil layer must be thicker than 0 mm");
    }
    if (!(ThetaWilting < ThetaFieldCapacity && ThetaFieldCapacity < ThetaSat)) {
        in.Fail("the water contents must rise from wilting point to field capacity to saturation");
    }
}

void Watershed::ReadClimateYear(int& startDay, int& dayIndex) {
    ResolveWatershedName();
    InputReader in(WatershedFile("dat10.10"), kMissing);
    OutFile climate(RecordPath("Climate"));
    std::fprintf(climate.get(), "%s\n", WatershedName.c_str());
    Year = in.Int("year");
    MonthCount = in.Int("month count");
    startDay = in.Int("start day");
    ClimateLineForm = in.Int("climate line form");
    if (MonthCount < 0 || MonthCount > 12) in.Fail(Format("a month count of %d", MonthCount));
    const bool leap = IsLeap(Year);
    DaysOfYear = leap ? 366 : 365;
    static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) DaysInMonth[m] = kDays[m];
    if (leap) DaysInMonth[2] = 29;
    // A day line short of the year's length is refused by the reader, naming
    // the file, instead of running on the days of an earlier year.
    for (dayIndex = 1; dayIndex <= DaysOfYear; ++dayIndex) {
        const int i = dayIndex;
        Year = in.Int("day line year");
        const int a = in.Int("day line date");
        const int b = in.Int("day line date");
        const int c = in.Int("day line date");
        Precipitation[i] = in.Float("precipitation");
        Temperature[i] = in.Float("temperature");
        ObservedFlow[i] = in.Float("observed flow");
        if (ClimateLineForm == 1) {
            std::fprintf(climate.get(), "%d %8.3f %8.3f %8.3f\n", i, Temperature[i] + 3.0f, Temperature[i] - 3.0f,
                         Precipitation[i] * 0.1f);
        } else {
            ExtraClimate[i] = in.Float("extra climate value");
            std::fprintf(climate.get(), "%d %d %d %d %8.3f %8.3f %8.3f %8.3f\n", Year, a, b, c, Precipitation[i],
                         Temperature[i], ObservedFlow[i], ExtraClimate[i]);
        }
    }
    in.Close();
    SurfaceStore = ObservedFlow[1] * 0.4f;
    BaseStore = ObservedFlow[1] * 0.6f;
    ComputePhenologyIndex(DaysOfYear);

    OutFile pe(RecordPath("PE"));
    int k = 0;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= DaysInMonth[m]; ++d) {
            ++k;
            float pet = 0;
            PotentialEvapotranspiration(Temperature[k], m, d, Latitude, PetCoefficient, pet);
            PET[k] = (PhenologyIndex[k] * 0.4f + 1.0f) * pet;
        }
    }
    std::fprintf(pe.get(), "\nCALCULATED DAILY POTENTIAL EVAPOTRANSPIRATION \n\n");
    std::fprintf(pe.get(),
                 "Day  JAN     FEB     MAR     APR     MAY    JUNE    JULY     AUG    SEPT    OCT     NOV     DEC \n\n");
    WriteDayByMonthTable(PET, DaysOfYear, DaysInMonth, pe.get());
    std::fprintf(pe.get(), "\n\nCalculated phenological index \n\n");
    std::fprintf(pe.get(),
                 "Day  JAN     FEB     MAR     APR     MAY    JUNE    JULY     AUG    SEPT    OCT     NOV      DEC \n\n");
    WriteDayByMonthTable(PhenologyIndex, DaysOfYear, DaysInMonth, pe.get());
}

void Watershed::PotentialEvapotranspiration(float temperature, int month, int dayOfMonth, float latitude,
                                            float petCoefficient, float& pet) {
    const float d = static_cast<float>(dayOfMonth);
    float a = 0;
    switch (month) {
        case 1: a = d - 81; break;
        case 2: a = d - 50; break;
        case 3: a = d - 22; break;
        case 4: a = d + 9; break;
        case 5: a = d + 39; break;
        case 6: a = d + 70; break;
        case 7: a = (31 - d) + 53; break;
        case 8: a = 53 - d; break;
        case 9: a = 22 - d; break;
        case 10: a = -(d + 8); break;
        case 11: a = -(d + 39); break;
        default: a = -(d + 69); break;
    }
    const float dec = 0.41014315f * std::sin(a * 0.0174529f);
    const float phi = latitude * 0.0174529f;
    float x = (std::sin(phi) / std::cos(phi)) * (-std::sin(dec) / std::cos(dec));
    // Beyond the polar circles the sun neither sets nor rises: the day length
    // is held at 24 or 0 hours instead of taking the root of a negative.
    if (!(x >= -1.0f)) x = -1.0f;
    if (!(x <= 1.0f)) x = 1.0f;
    float h = 6.0f;
    if (dec > 0) {
        h = (std::atan(std::sqrt(1 - x * x) / x) + 3.1416f) / 0.26175f;
    } else if (dec < 0) {
        h = std::atan(std::sqrt(1 - x * x) / x) / 0.2618f;
    }
    const float f = 2 * h / 12;
    const float e = 6.108f * std::exp(17.269388f * temperature / (temperature + 237.3f));
    const float rho = e * 216.7f / (temperature + 273.3f);
    pet = petCoefficient * 0.1651f * f * rho;
}

void Watershed::ComputePhenologyIndex(int n) {
    auto at = [&](int k) -> float& { return PhenologyIndex[k > n ? k - n : k]; };
    const int fullEnd = LeafFallStart + (LeafFallStart < LeafOutEnd ? n : 0);
    for (int k = LeafOutEnd + 1; k <= fullEnd; ++k) at(k) = 1.0f;
    const int fallEnd = LeafFallEnd + (LeafFallEnd < LeafFallStart ? n : 0);
    for (int k = LeafFallStart + 1; k <= fallEnd; ++k) {
        at(k) = 1.0f - static_cast<float>(k - LeafFallStart) / static_cast<float>(fallEnd - LeafFallStart);
    }
    const int dormantEnd = LeafOutStart + (LeafOutStart < LeafFallEnd ? n : 0);
    for (int k = LeafFallEnd + 1; k <= dormantEnd; ++k) at(k) = 0.0f;
    for (int k = LeafOutStart + 1; k <= LeafOutEnd && k <= n; ++k) {
        at(k) = static_cast<float>(k - LeafOutStart) / static_cast<float>(LeafOutEnd - LeafOutStart);
    }
}

void Watershed::DailyReport(int& dayIndex, std::FILE* result) {
    const int d = dayIndex;
    float p = 0, in = 0, re = 0, et = 0, ro = 0;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            p += RainCell[r][c];
            in += InterceptionToday[r][c];
            re += Recharge[r][c];
            et += TotalET[r][c];
            ro += SurfaceRunoff[r][c] + ImperviousRunoff[r][c];
        }
    }
    const float n = static_cast<float>(ActiveCellCount);
    p /= n;
    in /= n;
    re /= n;
    et /= n;
    ro /= n;
    SurfaceStore = SurfaceRecession * SurfaceStore + (1 - SurfaceRecession) * ro;
    BaseStore = BaseRecession * BaseStore + (1 - BaseRecession) * ExchangeFlow[d];
    SimulatedFlow[d] = BaseStore + SurfaceStore;
    const int row = (RowCount + 1) / 2;
    const int column = (ColumnCount + 1) / 2;
    HydraulicHead = HNEW[row][column] + SimulatedFlow[d] * 0.1f / n;
    WaterTableDepth = TopElevation[row][column] - HNEW[row][column];
    MeanPrecipitation[d] = p;
    MeanInterception[d] = in;
    MeanET[d] = et;
    MeanRecharge[d] = re;
    if (result != nullptr) {
        std::fprintf(result, "%d  ", Year);
        std::fprintf(result, "%8.3f%8.3f%8.3f%8.3f", SimulatedFlow[d], ObservedFlow[d], HydraulicHead,
                     WaterTableDepth);
    }
}

void Watershed::FlowStatistics(int span, int lastDay, bool yearLine, std::FILE* statistic) {
    const int n = yearLine ? lastDay - span + 1 : span;
    if (n < 1) return;
    double so = 0, ss = 0, soo = 0, sss = 0, sos = 0, sdd = 0;
    float sp = 0, set = 0, si = 0, sr = 0, sx = 0;
    for (int d = lastDay - n + 1; d <= lastDay; ++d) {
        const float o = ObservedFlow[d], s = SimulatedFlow[d];
        so += o;
        ss += s;
        soo += o * o;
        sss += s * s;
        sos += o * s;
        sdd += (o - s) * (o - s);
        sp += MeanPrecipitation[d];
        set += MeanET[d];
        si += MeanInterception[d];
        sr += MeanRecharge[d];
        sx += ExchangeFlow[d];
    }
    const float mo = static_cast<float>(so / n), ms = static_cast<float>(ss / n), md = mo - ms;
    // A span of one day has no spread of differences.
    const long long divisor = static_cast<long long>(n) * (n - 1);
    const float sd = divisor == 0 ? 0.0f : static_cast<float>((sdd - (so - ss) * (so - ss) / n) / divisor);
    const double root = std::sqrt(std::fabs(n * soo - so * so)) * std::sqrt(std::fabs(n * sss - ss * ss));
    const float r = root == 0 ? 0.99f : static_cast<float>((n * sos - so * ss) / root);
    std::fprintf(statistic, "    %d", n);
    for (float v : {mo, ms, md, sd, r, static_cast<float>(so), static_cast<float>(ss), sp, set, si, sr, sx}) {
        std::fprintf(statistic, "%8.3f", v);
    }
}

void Watershed::RunWatershed(ForestRunDocument* document, platform::Canvas* canvas) {
    OutFile waterTable(RecordPath("WaterTable"));
    OutFile result(InputPath("result.out"));
    OutFile statistic(RecordPath("Statistic"));
    std::FILE* st = statistic.get();
    std::fprintf(st, "Statistical analysis of the simulated stream flow\n\n");
    std::fprintf(st, " MONTH   N  MEASURED  SIMULAT  MEAN  ST. DEV.  CORR. TOTAL    TOTAL    PRECIP  AET  INTERCEP  SOIL   GROUND  \n");
    std::fprintf(st, " /YEAR      MEAN      MEAN     DIFF. OF DIFF.  COEF. MEASURED SIMULAT   (mm)   (mm)   (mm)    DRAIN  WATER\n");
    std::fprintf(st, "            FLOW(mm)  FLOW(mm)                       FLOW(mm) FLOW(mm)                        (mm)   FLOW (mm)  \n");
    OutFile gridMax(InputPath("GridMaxWaterTable"));
    OutFile gridMin(InputPath("GridMinWaterTable"));
    LoadDatabase(canvas);
    if (document != nullptr) document->RunState = kRunRunning;
    Stopped = false;
    for (int year = 1; year <= YearCount && !Stopped; ++year) {
        std::fprintf(result.get(), " \nDATE     SIFLOW  REFLOW  GWDEPTH HY.HEAD MHH gw gw");
        int dayIndex = 0;
        ReadClimateYear(StartDay, dayIndex);
        StartBalanceYear();
        dayIndex = 0;
        for (Month = 1; Month <= MonthCount && !Stopped; ++Month) {
            int simulated = 0;
            std::fprintf(st, "\n%d%s%d", Month, "/", Year);
            for (DayOfMonth = 1; DayOfMonth <= DaysInMonth[Month]; ++DayOfMonth) {
                ++dayIndex;
                std::fprintf(waterTable.get(), "\n\n");
                std::fprintf(waterTable.get(), "\n%d", dayIndex);
                std::fprintf(result.get(), " \n%d ", dayIndex);
                if (dayIndex < StartDay) continue;
                ++simulated;
                ClearDayFluxes();
                Interception(dayIndex);
                SnowAndInfiltration(dayIndex);
                GroundwaterDay(canvas, dayIndex, waterTable.get());
                Evapotranspiration(dayIndex);
                DailyReport(dayIndex, result.get());
                AccumulateBalanceDay(dayIndex);
                if (document == nullptr) continue;
                // Let Pause and Stop through between days.
                document->PumpMessage();
                while (document->RunState == kRunPaused && document->WaitMessage()) document->PumpMessage();
                if (document->RunState == kRunStopRequested) {
                    Stopped = true;
                    break;
                }
            }
            if (simulated > 0 && !Stopped) FlowStatistics(simulated, dayIndex, false, st);
        }
        if (Stopped) break;
        if (dayIndex >= StartDay) {
            FlowStatistics(StartDay < 1 ? 1 : StartDay, dayIndex, true, st);
            FinishBalanceYear(st);
        }
        WriteRange(gridMax.get(), RangeMax, RowCount, ColumnCount);
        WriteRange(gridMin.get(), RangeMin, RowCount, ColumnCount);
    }
    if (document != nullptr) document->RunState = kRunStopped;
}

void Watershed::WriteGridWaterTableRange(platform::Canvas* canvas) {
    Grid<float> surface{};
    {
        InputReader top("C:\\data\\Wetland\\topelev.05", "1. Can not find file %s");
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColumnCount; ++c) surface[r][c] = top.Float("surface elevation");
    }
    // Both range files are written whole once the levels are read, so a
    // short level file leaves the range of the run in place.
    std::string maxText, minText;
    InputReader levels("C:\\data\\Wetland\\output\\WLEVEL.txt", kMissing);
    for (int year = 1; year <= YearCount; ++year) {
        for (int day = 1; day <= 365; ++day) {
            char date[64];
            levels.Word(date, sizeof date, "date");
            int y = 0, m = 0, d = 0;
            char rest = 0;
            if (std::sscanf(date, "%d-%d-%d%c", &y, &m, &d, &rest) != 3) {
                levels.Fail(Format("the date \"%s\" of day block %d of year %d is not year-month-day", date, day, year));
            }
            for (int r = 1; r <= RowCount; ++r) {
                for (int c = 1; c <= ColumnCount; ++c) {
                    const float v = (levels.Float("water level") - surface[r][c]) * 100.0f;
                    if (v > RangeMax[r][c]) RangeMax[r][c] = v;
                    if (v < RangeMin[r][c]) RangeMin[r][c] = v;
                    WaterTableClass = static_cast<int>(std::floor(v / 10.0f));
                    DrawWaterTableCell(canvas, WaterTableClass, r, c);
                }
            }
        }
        for (int r = 1; r <= RowCount; ++r) {
            for (int c = 1; c <= ColumnCount; ++c) Appendf(maxText, "%8.3f ", RangeMax[r][c]);
            maxText += "\n";
            for (int c = 1; c <= ColumnCount; ++c) Appendf(minText, "%8.3f ", RangeMin[r][c]);
            minText += "\n";
        }
    }
    ReplaceFile(InputPath("GridMaxWaterTable"), maxText, kCannotCreate);
    ReplaceFile(InputPath("GridMinWaterTable"), minText, kCannotCreate);
}

void RunHydroCommand(ForestRunDocument* document, platform::Canvas* canvas) {
    int landType = 0;
    {
        InputReader in(InputPath("LandType"), "Can not open file %s");
        landType = in.Int("land type");
    }
    if (landType == 0) {
        platform::MessageBox("You don't have to run hydrological model for this upland ecosystem");
        return;
    }
    // The range step after the run needs two files from outside the
    // program; their absence is found before a whole run is spent.
    for (const auto& [path, message] :
         {std::pair<const char*, const char*>{"C:\\data\\Wetland\\topelev.05", "1. Can not find file %s"},
          {"C:\\data\\Wetland\\output\\WLEVEL.txt", kMissing}}) {
        if (platform::OpenUniqueFile(path, "r") == nullptr) FileMessageExit(message, path);
    }
    DrawWatershedLegend(canvas);
    auto watershed = std::make_unique<Watershed>();
    watershed->RunWatershed(document, canvas);
    if (!watershed->Stopped) watershed->WriteGridWaterTableRange(canvas);
}

}  // namespace vesk::forest
