// The watershed model's driver, its database and climate readers, its daily
// report, its flow statistics and the water-table range of the outside
// program's level grids.

#include "watershed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <string>

#include "forest_files.h"
#include "watershed_reader.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace vesk::forest {

namespace {

constexpr const char* kMissing = "Can not find file %s";
constexpr const char* kCannotCreate = "Can not create file %s";

// Bounds of what a watershed can hold: elevations and heads (m), water
// amounts (mm), rates. A value beyond them is a damaged file, refused before
// it turns the run's sums into overflow or not-a-number.
constexpr float kElevation = 1.0e5f;
constexpr float kWater = 1.0e5f;
// Settings the model reads and does not use: a value beyond a million is no
// setting but a damaged file.
constexpr int kSetting = 1000000;

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A result file written line by line during the run. Close() ends the run
// when any of it did not go through; one left open by an earlier end is
// closed unchecked on the way out.
struct OutFile {
    explicit OutFile(const std::string& path)
        : file(platform::ResultFile::OpenOrExit(path, platform::ResultFile::Mode::kCreate, kCannotCreate)) {}
    std::FILE* get() const { return file.get(); }
    void Close() { file.CloseOrExit(); }
    platform::ResultFile file;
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
    WatershedReader list(database, kMissing);
    const std::string first = list.Word("watershed index file");
    int count = 0;
    std::string indexPath = first;
    if (ParseInt(first.c_str(), count)) {
        if (count < 1 || count > 999) list.Fail(Format("the count of watershed files is %s", first.c_str()));
        indexPath = list.Word("watershed index file");
    } else if (char* end = nullptr; (std::strtod(first.c_str(), &end), end != first.c_str() && *end == '\0')) {
        list.Fail(Format("the count of watershed files is %s, not a whole number", first.c_str()));
    }
    const int indexLine = list.LineNumber();
    list.Close();
    // A path that leads nowhere is a damage of the list that names it.
    if (!platform::FileExists(indexPath)) {
        FileMessageExit(Format("Can not find file %%s, the watershed index file on line %d of %s", indexLine,
                               database.c_str())
                            .c_str(),
                        indexPath);
    }
    WatershedReader index(indexPath, kMissing);
    const std::string text = index.Word("watershed name", 255);
    if (text.find_first_of("/\\:") != std::string::npos || text == "." || text == "..") {
        index.Fail("the watershed name \"" + text + "\" is not a plain folder name");
    }
    WatershedName = text;
    std::error_code error;
    if (!std::filesystem::is_directory(platform::ResolvePath("C:\\data\\Lib_HX\\" + text), error)) {
        index.Fail("no watershed folder C:\\data\\Lib_HX\\" + text + " holds the watershed \"" + text + "\"");
    }
}

void Watershed::ResetState() {
    // Rebuilding the object in place gives every grid, series and scalar 0
    // without a second copy of the grids on the stack.
    std::string name = std::move(WatershedName);
    const float fringe = CapillaryFringe;
    std::destroy_at(this);
    std::construct_at(this);
    WatershedName = std::move(name);
    CapillaryFringe = fringe;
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
    WatershedReader in("C:\\data\\wetland\\data.01", kMissing);
    in.SkipLine("title line", 199);
    Latitude = in.Float("the latitude", -90, 90);
    PetCoefficient = in.Float("the PET coefficient", 0, 100);
    // The grids hold 50 rows and 70 columns; the map's cell size divides by
    // the smaller count.
    RowCount = in.Int("the row count", 1, kMaxRows);
    ColumnCount = in.Int("the column count", 1, kMaxColumns);
    in.Int("the cell count", 0, kMaxRows * kMaxColumns);
    YearCount = in.Int("the year count", 1, 1000);
    for (int i = 0; i < 12; ++i) in.Int("a month setting", -kSetting, kSetting);
}

void Watershed::ReadLandUse(platform::Canvas* canvas) {
    AreaTotal = 0;
    WaterAreaTotal = 0;
    WatershedReader in("C:\\data\\wetland\\data.02", kMissing);
    OutFile landuse(RecordPath("Landuse"));
    std::fprintf(landuse.get(), "\nLanduse and area data for each grid \n\n");
    std::fprintf(landuse.get(), "\nCONIFER  HARDWOODS MIXED  AGRICUL  REsid   Commer  WATER   AREA    terea   twarea\n");
    OutFile landuseId(InputPath("landuseID"));
    int counted = 0;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            in.Int("the cell number", 0, kSetting);
            for (int k = 1; k <= 8; ++k) {
                LandUse[k][r][c] = k < 8 ? in.Float("a land-use percentage", 0, 100) : in.Float("the cell area", 0, 1.0e6f);
                std::fprintf(landuse.get(), "%8.3f", LandUse[k][r][c]);
            }
            in.Int("the cell code", -kSetting, kSetting);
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
    landuse.Close();
    landuseId.Close();
    ActiveCellCount = counted;
    LeafOutStart = in.Int("the leaf-out start", 0, 366);
    LeafOutEnd = in.Int("the leaf-out end", 0, 366);
    LeafFallStart = in.Int("the leaf-fall start", 0, 366);
    LeafFallEnd = in.Int("the leaf-fall end", 0, 366);
    // The watershed means divide by the cells with area and the sink and
    // exchange terms by the total area: a watershed without area has none.
    if (ActiveCellCount == 0 || !(AreaTotal > 0.0f)) in.Fail("no cell of the grid has an area");
}

void Watershed::ReadUptakeParameters() {
    WatershedReader in(WatershedFile("dat03.03"), kMissing);
    UptakeCoefficient1 = in.Float("uptake coefficient 1", 0, 1);
    UptakeCoefficient2 = in.Float("uptake coefficient 2", 0, 1);
    UptakeCoefficient3 = in.Float("uptake coefficient 3", 0, 1);
    UptakeShape = in.Float("the uptake shape", 0, 1000);
    OpenWaterFactor = in.Float("the open-water factor", 0, 2);
    SoilEvaporationCoefficient = in.Float("the soil evaporation coefficient", 0, 1);
    DeepUptakeFactor = in.Float("the deep uptake factor", 0, 10);
}

void Watershed::ReadInitialSoilWater() {
    WatershedReader in(WatershedFile("dat04.04"), kMissing);
    const float w1 = in.Float("layer 1 water", 0, kWater);
    const float w2 = in.Float("layer 2 water", 0, kWater);
    const float w3 = in.Float("layer 3 water", 0, kWater);
    // The uptake of layer 3 divides by the reference.
    Layer3Reference = in.Float("the layer 3 reference water", 0.001f, kWater);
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
    WatershedReader in(WatershedFile("dat05.05"), kMissing);
    OutFile record(RecordPath("BArray"));
    std::fprintf(record.get(), "Boundary Array (IBOUND)\n");
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            IBOUND[r][c] = in.Int("the boundary code", -1, 1);
            std::fprintf(record.get(), "   %d", IBOUND[r][c]);
        }
        std::fprintf(record.get(), "\n");
    }
    // Each pass applies its share of the day's flux, so the count may only
    // refine the step, never multiply the water.
    PassCount = in.Int("the pass count", 0, 1000);
    in.Float("a pass setting", -kSetting, kSetting);
    in.Int("a pass setting", -kSetting, kSetting);
    in.Int("a pass setting", -kSetting, kSetting);
    const int mode = in.Int("the head control mode", -kSetting, kSetting);
    const float value = in.Float("the head control value", -kElevation, kElevation);
    in.Int("the head control setting", -kSetting, kSetting);
    std::fprintf(record.get(), "\nInitial Heads(HNEW)\n\n");
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            float head = in.Float("an initial head", -kElevation, kElevation);
            if (mode < 0) head -= value;
            if (mode > 0) head *= value;
            if (!(std::fabs(head) <= kElevation)) in.Fail(Format("the initial head comes to %g m", head));
            HeadStart[r][c] = head;
            HNEW[r][c] = head;
            std::fprintf(record.get(), "%7.2f", head);
        }
        std::fprintf(record.get(), "\n");
    }
    record.Close();
}

namespace {

struct AquiferHeader {
    int modes[4];
    float values[4];
};

AquiferHeader ReadAquiferHeader(WatershedReader& in) {
    AquiferHeader h{};
    in.Float("the aquifer setting", -kSetting, kSetting);
    // Spacings, capacity and conductivity: the exchange flow divides by the
    // spacings and multiplies by the conductivity.
    for (int k = 0; k < 4; ++k) {
        h.modes[k] = in.Int("a control mode", -kSetting, kSetting);
        h.values[k] = in.Float("a control value", 0, 1.0e6f);
    }
    return h;
}

}  // namespace

void Watershed::ReadAquiferProperties() {
    WatershedReader in(WatershedFile("dat06.06"), "2. Can not find file %s");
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
    int mode = in.Int("the bottom control mode", -kSetting, kSetting);
    float value = in.Float("the bottom control value", -kElevation, kElevation);
    std::fprintf(record.get(), "\nBOTTOM AQIFER\n\n");
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            AquiferBottom[r][c] = in.Float("an aquifer bottom", -kElevation, kElevation);
            if (mode < 0) {
                AquiferBottom[r][c] -= value;
                std::fprintf(record.get(), "%8.3f", AquiferBottom[r][c]);
            }
        }
        std::fprintf(record.get(), "\n");
    }
    mode = in.Int("the top control mode", -kSetting, kSetting);
    value = in.Float("the top control value", -kElevation, kElevation);
    std::fprintf(record.get(), "\nTOP ELEVATION\n\n");
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            TopElevation[r][c] = in.Float("a top elevation", -kElevation, kElevation);
            if (mode > 0) {
                TopElevation[r][c] *= value;
                if (!(std::fabs(TopElevation[r][c]) <= kElevation)) {
                    in.Fail(Format("the top elevation comes to %g m", TopElevation[r][c]));
                }
                std::fprintf(record.get(), "%8.3f", TopElevation[r][c]);
            }
        }
        std::fprintf(record.get(), "\n");
    }
    record.Close();
    for (int r = 1; r <= RowCount; ++r)
        for (int c = 1; c <= ColumnCount; ++c)
            if (IBOUND[r][c] == 0) Conductivity[r][c] = 0;
}

void Watershed::ReadModelParameters() {
    WatershedReader in(WatershedFile("dat07.07"), kMissing);
    CurveShape = in.Float("the curve shape", 0, 100);
    // The flow stores keep a share of yesterday's water.
    SurfaceRecession = in.Float("the surface recession", 0, 1);
    BaseRecession = in.Float("the base recession", 0, 1);
    SinkQRate = in.Float("the sink Q rate", -1000, 1000);
    SinkSRate = in.Float("the sink S rate", -1000, 1000);
    SinkDecay = in.Float("the sink decay", 0, 1000);
    MeltFactor = in.Float("the melt factor", 0, 100);
    SnowEvaporationFactor = in.Float("the snow evaporation factor", 0, 10);
    BypassFraction = in.Float("the bypass fraction", 0, 1);
    FreezeFactor = in.Float("the freeze factor", 0, 100);
    SnowTemperature = in.Float("the snow temperature", -50, 50);
    FreezeTemperature = in.Float("the freeze temperature", -50, 50);
    ThetaSat = in.Float("the saturated water content", 0, 1);
    ThetaFieldCapacity = in.Float("the field capacity", 0, 1);
    ThetaWilting = in.Float("the wilting point", 0, 1);
    // The soil steps divide by the thicknesses and by the gaps between the
    // water contents.
    Layer1Thickness = in.Float("the layer 1 thickness", 1, 1.0e4f);
    Layer2Thickness = in.Float("the layer 2 thickness", 1, 1.0e4f);
    Layer3Thickness = in.Float("the layer 3 thickness", 1, 1.0e4f);
    DrainageCoefficient = in.Float("the drainage coefficient", 0, 1.0e4f);
    if (!(ThetaWilting < ThetaFieldCapacity && ThetaFieldCapacity < ThetaSat)) {
        in.Fail("the water contents must rise from wilting point to field capacity to saturation");
    }
}

void Watershed::ReadClimateYear(int& startDay, int& dayIndex) {
    ResolveWatershedName();
    WatershedReader in(WatershedFile("dat10.10"), kMissing);
    OutFile climate(RecordPath("Climate"));
    std::fprintf(climate.get(), "%s\n", WatershedName.c_str());
    Year = in.Int("the year", 1, 9999);
    MonthCount = in.Int("the month count", 0, 12);
    startDay = in.Int("the start day", -kSetting, kSetting);
    ClimateLineForm = in.Int("the climate line form", -kSetting, kSetting);
    const bool leap = IsLeap(Year);
    DaysOfYear = leap ? 366 : 365;
    static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) DaysInMonth[m] = kDays[m];
    if (leap) DaysInMonth[2] = 29;
    // A day line short of the year's length is refused by the reader, naming
    // the file, instead of running on the days of an earlier year.
    for (dayIndex = 1; dayIndex <= DaysOfYear; ++dayIndex) {
        const int i = dayIndex;
        Year = in.Int("the day line's year", 1, 9999);
        // Month, day and day of the year.
        const int a = in.Int("a day line date", 0, 366);
        const int b = in.Int("a day line date", 0, 366);
        const int c = in.Int("a day line date", 0, 366);
        Precipitation[i] = in.Float("the precipitation", 0, 2000);
        Temperature[i] = in.Float("the temperature", -90, 70);
        ObservedFlow[i] = in.Float("the observed flow", 0, kWater);
        if (ClimateLineForm == 1) {
            std::fprintf(climate.get(), "%d %8.3f %8.3f %8.3f\n", i, Temperature[i] + 3.0f, Temperature[i] - 3.0f,
                         Precipitation[i] * 0.1f);
        } else {
            ExtraClimate[i] = in.Float("the extra climate value", -kSetting, kSetting);
            std::fprintf(climate.get(), "%d %d %d %d %8.3f %8.3f %8.3f %8.3f\n", Year, a, b, c, Precipitation[i],
                         Temperature[i], ObservedFlow[i], ExtraClimate[i]);
        }
    }
    in.Close();
    climate.Close();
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
    pe.Close();
}

float Watershed::HalfDayLength(int month, int dayOfMonth, float latitude) {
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
        default: a = month == 11 ? -(d + 39) : -(d + 69); break;
    }
    const float dec = 0.41014315f * std::sin(a * 0.0174529f);
    const float phi = latitude * 0.0174529f;
    float x = (std::sin(phi) / std::cos(phi)) * (-std::sin(dec) / std::cos(dec));
    // Beyond the polar circles the sun neither sets nor rises: the day length
    // is held at 24 or 0 hours instead of taking the root of a negative.
    if (!(x >= -1.0f)) x = -1.0f;
    if (!(x <= 1.0f)) x = 1.0f;
    // The sunset hour angle is acos(x): above a right angle (a day longer
    // than 12 hours) when x is negative. The branch goes by the sign of x,
    // not of the declination, which holds only north of the equator: south
    // of it the same branches gave summer days of 18 to 20 hours and winter
    // days of negative length.
    if (x < 0) return (std::atan(std::sqrt(1 - x * x) / x) + 3.1416f) / 0.26175f;
    if (x > 0) return std::atan(std::sqrt(1 - x * x) / x) / 0.2618f;
    return 6.0f;
}

void Watershed::PotentialEvapotranspiration(float temperature, int month, int dayOfMonth, float latitude,
                                            float petCoefficient, float& pet) {
    const float h = HalfDayLength(month, dayOfMonth, latitude);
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
    // The watershed means are over the cells the water balance covers (in
    // the watershed, with area), each by its area, so the year's PRECIP and
    // AET are those of the balance line: cells outside the watershed only
    // intercept rain and would count it for no one.
    double p = 0, in = 0, re = 0, et = 0, ro = 0, area = 0;
    for (int r = 1; r <= RowCount; ++r) {
        for (int c = 1; c <= ColumnCount; ++c) {
            if (!InBalance(r, c)) continue;
            const double a = LandUse[8][r][c];
            area += a;
            p += a * RainCell[r][c];
            in += a * InterceptionToday[r][c];
            re += a * Recharge[r][c];
            et += a * TotalET[r][c];
            ro += a * (static_cast<double>(SurfaceRunoff[r][c]) + ImperviousRunoff[r][c]);
        }
    }
    if (area > 0) {
        p /= area;
        in /= area;
        re /= area;
        et /= area;
        ro /= area;
    }
    const float n = static_cast<float>(ActiveCellCount);
    SurfaceStore = SurfaceRecession * SurfaceStore + (1 - SurfaceRecession) * static_cast<float>(ro);
    BaseStore = BaseRecession * BaseStore + (1 - BaseRecession) * ExchangeFlow[d];
    SimulatedFlow[d] = BaseStore + SurfaceStore;
    const int row = (RowCount + 1) / 2;
    const int column = (ColumnCount + 1) / 2;
    HydraulicHead = HNEW[row][column] + SimulatedFlow[d] * 0.1f / n;
    WaterTableDepth = TopElevation[row][column] - HNEW[row][column];
    MeanPrecipitation[d] = static_cast<float>(p);
    MeanInterception[d] = static_cast<float>(in);
    MeanET[d] = static_cast<float>(et);
    MeanRecharge[d] = static_cast<float>(re);
    if (result != nullptr) {
        std::fprintf(result, "%d  ", Year);
        std::fprintf(result, "%8.3f%8.3f%8.3f%8.3f", SimulatedFlow[d], ObservedFlow[d], HydraulicHead,
                     WaterTableDepth);
    }
}

void Watershed::FlowStatistics(int span, int lastDay, bool yearLine, std::FILE* statistic) {
    const int n = yearLine ? lastDay - span + 1 : span;
    if (n < 1) return;
    // Every sum is taken in double precision from the flows as stored: float
    // products of a constant flow summed in doubles leave a spread of
    // rounding that turns the correlation into noise.
    double so = 0, ss = 0, sdd = 0;
    float sp = 0, set = 0, si = 0, sr = 0, sx = 0;
    const int first = lastDay - n + 1;
    for (int d = first; d <= lastDay; ++d) {
        const double o = ObservedFlow[d], s = SimulatedFlow[d];
        so += o;
        ss += s;
        sdd += (o - s) * (o - s);
        sp += MeanPrecipitation[d];
        set += MeanET[d];
        si += MeanInterception[d];
        sr += MeanRecharge[d];
        sx += ExchangeFlow[d];
    }
    const double meanO = so / n, meanS = ss / n;
    // The correlation from the deviations about the means: the same value as
    // n Sos - So Ss over the roots, without their cancellation.
    double soo = 0, sss = 0, sos = 0;
    for (int d = first; d <= lastDay; ++d) {
        const double o = ObservedFlow[d] - meanO, s = SimulatedFlow[d] - meanS;
        soo += o * o;
        sss += s * s;
        sos += o * s;
    }
    const float mo = static_cast<float>(meanO), ms = static_cast<float>(meanS), md = mo - ms;
    // A span of one day has no spread of differences.
    const long long divisor = static_cast<long long>(n) * (n - 1);
    const float sd = divisor == 0 ? 0.0f : static_cast<float>((sdd - (so - ss) * (so - ss) / n) / divisor);
    // A flow that does not vary (a constant observed flow, a span of one
    // day) has no correlation: it is shown as 0.99.
    const double root = std::sqrt(soo) * std::sqrt(sss);
    const float r = root == 0 ? 0.99f : static_cast<float>(std::clamp(sos / root, -1.0, 1.0));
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
    for (OutFile* file : {&waterTable, &result, &statistic, &gridMax, &gridMin}) file->Close();
    if (document != nullptr) document->RunState = kRunStopped;
}

namespace {

constexpr const char* kSurfaceFile = "C:\\data\\Wetland\\topelev.05";
constexpr const char* kLevelFile = "C:\\data\\Wetland\\output\\WLEVEL.txt";

// Reads the outside program's daily level grids: for each year and each of
// its 365 days (leap years are not told apart) a date and a grid of levels,
// row by row. `cell` gets the row, the column and the level in cm
// above the surface (negative below it); `yearEnd` is called after each
// year's last day.
template <typename Cell, typename YearEnd>
void ReadOutsideLevels(int rows, int columns, int years, Cell&& cell, YearEnd&& yearEnd) {
    Watershed::Grid<float> surface{};
    {
        WatershedReader top(kSurfaceFile, "1. Can not find file %s");
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) surface[r][c] = top.Float("a surface elevation", -kElevation, kElevation);
    }
    WatershedReader levels(kLevelFile, kMissing);
    for (int year = 1; year <= years; ++year) {
        for (int day = 1; day <= 365; ++day) {
            int y = 0, m = 0, d = 0;
            if (!levels.Date(y, m, d)) levels.Fail(Format("the day block %d of year %d is missing", day, year));
            if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) {
                levels.Fail(Format("the date %d-%d-%d of day block %d of year %d is no date", y, m, d, day, year));
            }
            for (int r = 1; r <= rows; ++r) {
                for (int c = 1; c <= columns; ++c) {
                    const float level = levels.Float("a water level", -kElevation, kElevation);
                    cell(r, c, (level - surface[r][c]) * 100.0f);
                }
            }
        }
        yearEnd();
    }
}

}  // namespace

void Watershed::CheckInputs() {
    // The database and the climate year as the run reads them (their record
    // files are written again by the run), then the outside levels.
    LoadDatabase(nullptr);
    int startDay = 0, dayIndex = 0;
    ReadClimateYear(startDay, dayIndex);
    ReadOutsideLevels(RowCount, ColumnCount, YearCount, [](int, int, float) {}, [] {});
}

void Watershed::WriteGridWaterTableRange(platform::Canvas* canvas) {
    // Both range files are written whole once the levels are read, so a
    // short level file leaves the range of the run in place.
    std::string maxText, minText;
    auto yearEnd = [&] {
        for (int r = 1; r <= RowCount; ++r) {
            for (int c = 1; c <= ColumnCount; ++c) Appendf(maxText, "%8.3f ", RangeMax[r][c]);
            maxText += "\n";
            for (int c = 1; c <= ColumnCount; ++c) Appendf(minText, "%8.3f ", RangeMin[r][c]);
            minText += "\n";
        }
    };
    auto cell = [&](int r, int c, float v) {
        if (v > RangeMax[r][c]) RangeMax[r][c] = v;
        if (v < RangeMin[r][c]) RangeMin[r][c] = v;
        WaterTableClass = static_cast<int>(std::floor(v / 10.0f));
        DrawWaterTableCell(canvas, WaterTableClass, r, c);
    };
    ReadOutsideLevels(RowCount, ColumnCount, YearCount, cell, yearEnd);
    ReplaceFile(InputPath("GridMaxWaterTable"), maxText, kCannotCreate);
    ReplaceFile(InputPath("GridMinWaterTable"), minText, kCannotCreate);
}

std::string MissingWatershedInput() {
    const auto missing = [](const std::string& path, const char* what) {
        return "Can not find file " + path + "\n" + what;
    };
    const char* const chooseRegion = "Choose the region first: Input > Region.";
    const char* const chooseWatershed =
        "Choose the watershed first: Input > Region (its water-table files) writes the list of watershed files, "
        "then choose Run > Hydro again.";
    const char* const layWatershed =
        "Lay the watershed's files under C:\\data first (the watershed-synthetic example holds a whole watershed), "
        "then choose Run > Hydro again.";
    const char* const layLevels =
        "Run > Hydro ends on the groundwater program's daily level grids and the surface they are measured from: "
        "lay them under C:\\data\\Wetland first, then choose Run > Hydro again.";

    const std::string landTypePath = InputPath("LandType");
    if (!platform::FileExists(landTypePath)) return "Can not open file " + landTypePath + "\n" + chooseRegion;
    {
        WatershedReader in(landTypePath, "Can not open file %s");
        if (in.Int("the land type", -1, 1) == 0) return {};
    }
    const std::string database = InputPath("WatershedDatabase");
    if (!platform::FileExists(database)) return missing(database, chooseWatershed);
    // The first path of the list, after its count line; a list of a count
    // alone (the region dialog's OK without water-table files) names none.
    std::string indexPath;
    int indexLine = 0;
    {
        platform::UniqueFile list = platform::OpenUniqueFile(database, "r");
        if (!list) return missing(database, chooseWatershed);
        char word[4096];
        int count = 0;
        if (std::fscanf(list.get(), "%4095s", word) != 1) {
            return database + " names no watershed index file\n" + chooseWatershed;
        }
        indexPath = word;
        if (ParseInt(word, count)) {
            if (std::fscanf(list.get(), "%4095s", word) != 1) {
                return database + " names no watershed index file\n" + chooseWatershed;
            }
            indexPath = word;
            indexLine = 2;
        } else if (char* end = nullptr; (std::strtod(word, &end), end != word && *end == '\0')) {
            return {};  // a count that is no whole number: the run refuses the damaged list
        } else {
            indexLine = 1;
        }
    }
    if (!platform::FileExists(indexPath)) {
        return Format("Can not find file %s, the watershed index file on line %d of %s\n%s", indexPath.c_str(),
                      indexLine, database.c_str(), layWatershed);
    }
    std::string name;
    {
        WatershedReader index(indexPath, kMissing);
        name = index.Word("watershed name", 255);
    }
    // A name that is no folder name is a damaged index file: the run says so.
    if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..") return {};
    const std::string folder = "C:\\data\\Lib_HX\\" + name + "\\";
    const std::pair<std::string, const char*> files[] = {
        {"C:\\data\\wetland\\data.01", layWatershed}, {"C:\\data\\wetland\\data.02", layWatershed},
        {folder + "dat03.03", layWatershed},            {folder + "dat04.04", layWatershed},
        {folder + "dat05.05", layWatershed},            {folder + "dat06.06", layWatershed},
        {folder + "dat07.07", layWatershed},            {folder + "dat10.10", layWatershed},
        {kSurfaceFile, layLevels},                      {kLevelFile, layLevels}};
    for (const auto& [path, what] : files) {
        if (!platform::FileExists(path)) return missing(path, what);
    }
    return {};
}

WatershedMap RunHydroCommand(ForestRunDocument* document, platform::Canvas* canvas) {
    int landType = 0;
    {
        // The region dialog writes 0 (upland), 1 (wetland) or -1 (neither).
        WatershedReader in(InputPath("LandType"), "Can not open file %s");
        landType = in.Int("the land type", -1, 1);
    }
    if (landType == 0) {
        platform::MessageBox("You don't have to run hydrological model for this upland ecosystem");
        return {};
    }
    // The range step after the run reads two files from outside the
    // program; they are read through before the first day, so a missing or
    // damaged one is refused before a whole run is spent.
    for (const auto& [path, message] :
         {std::pair<const char*, const char*>{kSurfaceFile, "1. Can not find file %s"}, {kLevelFile, kMissing}}) {
        if (platform::OpenUniqueFile(path, "r") == nullptr) FileMessageExit(message, path);
    }
    auto watershed = std::make_unique<Watershed>();
    watershed->CheckInputs();
    DrawWatershedLegend(canvas);
    watershed->RunWatershed(document, canvas);
    if (!watershed->Stopped) watershed->WriteGridWaterTableRange(canvas);
    return {watershed->RowCount, watershed->ColumnCount, !watershed->Stopped};
}

}  // namespace vesk::forest
