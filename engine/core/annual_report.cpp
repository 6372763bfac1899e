// Annual field report: at the end of a field's year, the field's carbon,
// nitrogen, water and phosphorus balance goes into the farm's livestock
// report, the cropping-system report is written for people (metric or
// English units), the yearly summary is rewritten for the desktop's result
// review (always metric), and the multi-year summary gets its row.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine_utilities.h"
#include "field_year.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/platform/rand_time.h"

using vesk::platform::ExactFprintf;
using vesk::platform::ExactSnprintf;

namespace {

// Converts kg/ha to lb/ac for Mass: 100 kg/ha is reported as about 89.29 lb/ac.
constexpr double kLbPerAcPerKgPerHa = 0.8928571;
// Acres per hectare, used in the English balance title: a 2 ha field shows as 5 ac with %.0f.
constexpr double kAcPerHa = 2.4691358;
// Pounds per kilogram, for the whole-field totals of the English balance table, which are in kg
// rather than per area.
constexpr double kLbPerKg = 2.2050717;
constexpr double kMmPerM = 1000.0;
constexpr double kKgWaterPerHaM = 10000.0 * 1000.0;  // one m of water on one ha
// Mean wind speed divides the yearly sum by 365 whatever the year's length.
constexpr float kDaysPerYear = 365.0f;

// A ratio whose divisor is empty (a fallow year's grain C/N, an empty pool)
// is reported as 0 rather than as NaN or infinity.
double Ratio(double numerator, double denominator) {
    // A zero divisor returns 0 before dividing, e.g. Ratio(2000, 0) = 0.
    if (denominator == 0.0) return 0.0;
    const double value = numerator / denominator;
    // isfinite also maps an overflowing quotient or a NaN operand to 0.
    return std::isfinite(value) ? value : 0.0;
}

// A fixed text member as a terminated string, even if it fills its buffer.
template <std::size_t N>
std::string Text(const char (&text)[N]) {
    // strnlen stops at N, so a member filled to the last byte without a terminator yields all N
    // characters and no read past the array.
    return std::string(text, strnlen(text, N));
}

// The standard 24-character local date and time, with its own line break;
// built here so the weekday and month names do not depend on the locale.
std::string RunDateText() {
    static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // localtime_r converts the platform clock's value to local calendar fields.
    const std::time_t now = vesk::platform::Time();
    std::tm local{};
    // A failed conversion yields just the line break, so the heading still ends its line.
    if (localtime_r(&now, &local) == nullptr) return "\n";
    char text[64];
    // Weekday and month are reduced modulo 7 and 12 to stay inside the tables. %3d right-aligns
    // the day in three columns, so a single-digit day gets two spaces before it. tm_year counts
    // from 1900.
    ExactSnprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kWeekdays[(local.tm_wday % 7 + 7) % 7],
                  kMonths[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  1900 + local.tm_year);
    return text;
}

std::string Dashes(int count) { return std::string(static_cast<std::size_t>(count), '-'); }

// The report uses two rule widths, 85 and 86 dashes, each after two spaces.
void RuleA(std::FILE* f) { ExactFprintf(f, "  %s\n", Dashes(85).c_str()); }
void RuleB(std::FILE* f) { ExactFprintf(f, "  %s\n", Dashes(86).c_str()); }

// The crop slots that the report's per-crop rows cover.
int ReportedCrops(int cropCount) {
    // A negative count reports no crops, and a count above kMaxCrops is cut to kMaxCrops, so
    // CropRow's columns stop at kMaxCrops.
    if (cropCount < 0) return 0;
    return cropCount < vesk::kMaxCrops ? cropCount : vesk::kMaxCrops;
}

// Values of the year that the balance table, the report and the summary share.
struct YearFigures {
    double soilCN = 0;          // end SOC / end SON
    float nitrateLeached = 0;   // NO3 + urea leached, floored at 0
    float cropNFromSoil = 0;    // slots 1..3
    float stressDays[vesk::kCropSlots] = {};  // at least 1 for crop slots 1..7
};

// The field's balance, in kg for the whole field (metric form).
struct FieldBalance {
    // Field area in hectares, as the metric title prints it with ha; multiplies every per-hectare
    // flux.
    double area = 0;
    // Multiplies the three manure sources (lagoon, compost, digester), which are not scaled by
    // area.
    double share = 0;
    // Each sequestration is input minus output for the whole field, in kg; a negative value means
    // outputs exceeded inputs.
    double cSequestration = 0;
    double nSequestration = 0;
    double pSequestration = 0;
    double waterSequestration = 0;
    // The crop figures from here on cover crop slot 1 alone.
    double cropNFixation = 0;
    double grainN = 0;
    double shootN = 0;
    double rootN = 0;
};

// Carbon example: area 2 ha, no manure, litter 1000 kg C/ha, soil CO2 800 and CH4 0 kg C/ha give
// 2000 - 1600 = 400 kg C sequestered.
FieldBalance ComputeBalance(const modelClass& m, const YearFigures& y, double a, double s) {
    FieldBalance b;
    b.area = a;
    b.share = s;
    const double cInput = (double(m.fieldManureLagoonC) + m.fieldManureCompostC + m.fieldManureDigesterC) * s +
                          (double(m.yrShootLitterC) + m.yrRootLitterC) * a;
    const double cOutput = (double(m.yrSoilCO2) + m.yrCH4) * a;
    b.cSequestration = cInput - cOutput;

    const double nInput = (double(m.fieldManureLagoonN) + m.fieldManureCompostN + m.fieldManureDigesterN) * s +
                          (double(m.yrNDeposition) + m.yrLitterN + m.yrFertilizerN + m.yrIrrigationN +
                           m.yrSoilNFixation + m.yrNH3Deposition) *
                              a;
    // N outputs take the floored leaching from YearFigures and crop uptake from slots 1 to 3.
    const double nOutput = (double(m.yrNH3) + m.yrN2O + m.yrNO + m.yrN2 + m.cropYrNFromSoil[1] +
                            m.cropYrNFromSoil[2] + m.cropYrNFromSoil[3] + y.nitrateLeached + m.yrIONRunoff) *
                           a;
    b.nSequestration = nInput - nOutput;

    // P enters with manure alone here; the outputs are crop P of slots 1 to 3 and erosion.
    const double pInput = (double(m.fieldManureLagoonP) + m.fieldManureCompostP + m.fieldManureDigesterP) * s;
    const double pOutput = (double(m.cropP[1]) + m.cropP[2] + m.cropP[3] + m.yrErosionP) * a;
    b.pSequestration = pInput - pOutput;

    // Water is balanced in metres: precipitation plus irrigation minus transpiration, soil
    // evaporation, runoff and leaching.
    const double waterBalance = double(m.yrPrecipitation) + m.yrIrrigation -
                                (double(m.yrTranspiration) + m.yrSoilEvap + m.yrRunoff + m.yrWaterLeached);
    // A 0.1 m surplus on 2 ha gives 0.1 × 10^7 × 2 = 2,000,000 kg.
    b.waterSequestration = waterBalance * kKgWaterPerHaM * a;

    b.cropNFixation = (double(m.cropYrNFromAirNH3[1]) + m.cropYrNFixation[1]) * a;
    // Grain N is grain C divided by its C/N: 2000 kg C/ha at C/N 40 gives 50 kg N/ha before the
    // area, and a zero C/N gives 0 through Ratio.
    b.grainN = Ratio(m.cropYrGrainC[1], m.cropGrainCN[1]) * a;
    b.shootN = (Ratio(m.cropYrLeafC[1], m.cropLeafCN[1]) + Ratio(m.cropYrStemC[1], m.cropStemCN[1])) * a;
    b.rootN = Ratio(m.cropYrRootC[1], m.cropRootCN[1]) * a;
    return b;
}

// One row of the balance table: metric rows in kg, English rows in lb.
class BalanceWriter {
public:
    // English rows multiply each kg total by kLbPerKg; metric rows keep the factor 1.
    BalanceWriter(std::FILE* file, bool english) : file_(file), factor_(english ? kLbPerKg : 1.0) {}

    // Each value is printed in %e notation after the label padded to 25 columns; blankAfter adds
    // an empty line that closes a group of rows.
    void Row(const char* label, double c, double n, double water, double p, bool blankAfter = false) {
        ExactFprintf(file_, blankAfter ? "%-25s %e    %e     %e    %e\n\n" : "%-25s %e    %e     %e    %e\n", label,
                     c * factor_, n * factor_, water * factor_, p * factor_);
    }

private:
    std::FILE* file_;
    double factor_;
};

void WriteFieldBalance(std::FILE* f, const modelClass& m, int field, const YearFigures& y, const FieldBalance& b) {
    // Any nonzero unitSystem selects English labels, lb values and a slightly different set of
    // rows.
    const bool english = m.unitSystem != 0;
    const double a = b.area;
    const double s = b.share;
    const std::string crop1 = Text(m.cropName[1]);

    char title[256];
    // English titles use spaces and acres, metric titles underscores and hectares. A title over 25
    // characters pushes the column headings right, as %-25s sets only a minimum width.
    if (english) {
        ExactSnprintf(title, sizeof title, "FIELD %d: %s (%.0f ac)", field, crop1.c_str(), a * kAcPerHa);
        ExactFprintf(f, "%-25s %11s     %11s     %11s     %11s\n\n", title, "C_lb", "N_lb", "Water_lb", "P_lb");
    } else {
        ExactSnprintf(title, sizeof title, "FIELD_%d_%s_%.2fha", field, crop1.c_str(), a);
        ExactFprintf(f, "%-25s %11s     %11s     %11s     %11s\n\n", title, "C_kg", "N_kg", "Water_kg", "P_kg");
    }

    // Converts a depth of water in metres to kg on this field, as ComputeBalance does.
    auto waterKg = [a](double metres) { return metres * kKgWaterPerHaM * a; };
    const double cropNFromSoil = double(y.cropNFromSoil) * a;
    BalanceWriter row(f, english);

    // The three manure rows scale by share, not by area, and the third closes the group.
    row.Row(english ? "Influx from lagoon" : "Influx_from_lagoon", double(m.fieldManureLagoonC) * s,
            double(m.fieldManureLagoonN) * s, m.fieldManureLagoonWater * s, double(m.fieldManureLagoonP) * s);
    row.Row(english ? "Influx from compost" : "Influx_from_compost", double(m.fieldManureCompostC) * s,
            double(m.fieldManureCompostN) * s, m.fieldManureCompostWater * s, double(m.fieldManureCompostP) * s);
    row.Row(english ? "Influx from digester" : "Influx_from_digester", double(m.fieldManureDigesterC) * s,
            double(m.fieldManureDigesterN) * s, m.fieldManureDigesterWater * s, double(m.fieldManureDigesterP) * s,
            true);
    row.Row(english ? "Influx from precipitation" : "Influx_from_precipitation", 0, double(m.yrNDeposition) * a,
            waterKg(m.yrPrecipitation), 0);
    row.Row(english ? "Influx from crop litter" : "Influx_from_crop_residue",
            (double(m.yrShootLitterC) + m.yrRootLitterC) * a, double(m.yrLitterN) * a, 0, 0);
    // The English fertilizer row prints 0 for P, and the grazing row below is metric only, so the
    // two tables differ by one row.
    row.Row(english ? "Influx from fertilizer" : "Influx_from_fertilizer", 0, double(m.yrFertilizerN) * a, 0,
            english ? 0 : double(m.yrFertilizerP) * a);
    row.Row(english ? "Influx from irrigation" : "Influx_from_irrigation", 0, double(m.yrIrrigationN) * a,
            waterKg(m.yrIrrigation), 0);
    if (!english) {
        row.Row("Influx_from_grazing_herd", (double(m.yrGrazingUrineC) + m.yrGrazingDungC) * a,
                (double(m.yrGrazingUrineN) + m.yrGrazingDungN) * a, 0, double(m.yrGrazingP) * a);
    }
    row.Row(english ? "Influx from N fixation" : "Influx_from_N_fixation", 0, double(m.yrSoilNFixation) * a, 0, 0,
            true);
    row.Row(english ? "Soil CO2 emission" : "Soil_CO2_emission", double(m.yrSoilCO2) * a, 0, 0, 0);
    row.Row(english ? "Soil CH4 emission" : "Soil_CH4_emission", double(m.yrCH4) * a, 0, 0, 0);
    row.Row(english ? "Soil NH3 emission" : "Soil_NH3_emission", 0, double(m.yrNH3) * a, 0, 0);
    row.Row(english ? "Soil N2O emission" : "Soil_N2O_emission", 0, double(m.yrN2O) * a, 0, 0);
    row.Row(english ? "Soil NO emission" : "Soil_NO_emission", 0, double(m.yrNO) * a, 0, 0);
    row.Row(english ? "Soil N2 emission" : "Soil_N2_emission", 0, double(m.yrN2) * a, 0, 0);
    // Crop uptake shows N from slots 1 to 3, the field's transpiration as water, and P of slot 1.
    row.Row(english ? "Uptake by crop" : "Soil_N_taken_by_crop", 0, cropNFromSoil, waterKg(m.yrTranspiration),
            double(m.cropP[1]) * a);
    row.Row(english ? "Soil N loss by leaching" : "Soil_leaching_loss", 0, double(y.nitrateLeached) * a,
            waterKg(m.yrWaterLeached), 0);
    row.Row(english ? "Soil runoff loss" : "Soil_runoff_loss", double(m.yrErosionSOC) * a, double(m.yrErosionN) * a,
            waterKg(m.yrRunoff), double(m.yrErosionP) * a);
    // Evaporation here adds pond evaporation to soil evaporation.
    row.Row(english ? "Soil water evaporation" : "Soil_evaporation", 0, 0,
            waterKg(double(m.yrSoilEvap) + m.yrPondEvap), 0, true);
    // The sequestration row comes from ComputeBalance, with P shown in metric alone.
    row.Row(english ? "Soil sequestration" : "Soil_sequestration", b.cSequestration, b.nSequestration,
            b.waterSequestration, english ? 0 : b.pSequestration, true);
    row.Row(english ? "Crop N fixation" : "Crop_N_fixation", 0, b.cropNFixation, 0, 0);
    row.Row(english ? "Crop grain" : "Crop_grain", double(m.cropYrGrainC[1]) * a, b.grainN, 0, 0);
    row.Row(english ? "Crop shoot" : "Crop_shoot", (double(m.cropYrLeafC[1]) + m.cropYrStemC[1]) * a, b.shootN, 0,
            0);
    row.Row(english ? "Crop root" : "Crop_root", double(m.cropYrRootC[1]) * a, b.rootN, 0, 0);
    // 93 dashes close the field's table.
    ExactFprintf(f, "%s\n", Dashes(93).c_str());
}

// Writes the cropping-system report in the units `unitSystem` asks for.
class CropReportWriter {
public:
    // The writer keeps references to the model and the figures, so it has to be built and used
    // while both live, as the temporary in WriteAnnualFieldReport is.
    CropReportWriter(std::FILE* file, const modelClass& model, int field, const YearFigures& figures)
        : f_(file),
          m_(model),
          field_(field),
          y_(figures),
          english_(model.unitSystem != 0),
          crops_(ReportedCrops(model.cropCount)) {}

    // The sections go out in this fixed order; phosphorus is metric only.
    void Write() {
        Heading();
        SoilPools();
        Fluxes();
        DepthTable();
        CropSection();
        WaterSection();
        if (!english_) PhosphorusSection();
    }

private:
    // Per-area mass in the report's units (kg/ha or lb/ac).
    double Mass(double kgPerHa) const { return english_ ? kgPerHa * kLbPerAcPerKgPerHa : kgPerHa; }
    // Water is held in metres and printed in mm: 0.45 m prints as 450.00.
    static double Mm(double metres) { return metres * kMmPerM; }

    template <class PrintValue>
    void CropRow(const char* label, PrintValue print, const char* end = "\n") {
        std::fputs(label, f_);
        for (int i = 1; i <= crops_; ++i) print(i);
        std::fputs(end, f_);
    }
    template <class Value>
    void CropRowFloat(const char* label, Value value, const char* end = "\n") {
        // Each value widens to double and takes 12 columns with two decimals and a trailing space.
        CropRow(label, [&](int i) { ExactFprintf(f_, "%12.2f ", double(value(i))); }, end);
    }
    template <class Value>
    void CutRow(const char* label, Value value) {
        // Cut rows use 8 columns with no decimals and no separating space.
        CropRow(label, [&](int i) { ExactFprintf(f_, "%8.0f", double(value(i))); });
    }

    void Heading() {
        RuleA(f_);
        std::fputs("  ANNUAL REPORT: ", f_);
        // RunDateText ends in its own line break, so this line is followed by an empty one.
        ExactFprintf(f_, "  Site %s     Year %d     %s\n", Text(m_.siteName).c_str(), m_.year, RunDateText().c_str());
        RuleA(f_);
        std::fputs(english_ ? "  SOIL SECTION: Unit lb C or N/ac \n" : "  SOIL SECTION: Unit kg C or N/ha \n", f_);
        RuleA(f_);
    }

    void SoilPools() {
        std::fputs("  SOM pools       -----Litter-----  -----Humads-----  -----Humus------  -----Total-----\n", f_);
        std::fputs("                    C        N        C        N        C        N        C        N   \n", f_);
        // Day 1 prints the pools at the start of the year and Day 365 those at the end.
        ExactFprintf(f_, "  Day 1         %7.2f  %7.2f  %7.2f  %7.2f %7.2f  %7.2f  %7.2f  %7.2f\n",
                     Mass(m_.iniLitterC), Mass(m_.iniLitterN), Mass(m_.iniHumadsC), Mass(m_.iniHumadsN),
                     Mass(m_.iniHumusC), Mass(m_.iniHumusN), Mass(m_.iniSOC), Mass(m_.iniSON));
        ExactFprintf(f_, "  Day 365       %7.2f  %7.2f  %7.2f  %7.2f %7.2f  %7.2f  %7.2f  %7.2f\n",
                     Mass(m_.endLitterC), Mass(m_.endLitterN), Mass(m_.endHumadsC), Mass(m_.endHumadsN),
                     Mass(m_.endHumusC), Mass(m_.endHumusN), Mass(m_.endSOC), Mass(m_.endSON));
        RuleA(f_);

        std::fputs("  Inorganic N pools in kg N/ha\n\n", f_);
        // Both headings name the same seventh column, the N gas pool.
        std::fputs(english_ ? "                   NO3-     NH4+    NH3(w)   Urea     NO(w)    clay-NH4   N-gases   Total\n"
                            : "                   NO3-     NH4+    NH3(w)   Urea     NO(w)    clay-NH4   N2O+N2   Total\n",
                   f_);
        ExactFprintf(f_, "  Day 1         %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f\n", Mass(m_.iniNO3),
                     Mass(m_.iniNH4), Mass(m_.iniNH3), Mass(m_.iniUrea), Mass(m_.iniDissolvedNO),
                     Mass(m_.iniClayNH4), Mass(m_.iniNGases), Mass(m_.iniSIN));
        ExactFprintf(f_, "  Day 365       %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f\n", Mass(m_.endNO3),
                     Mass(m_.endNH4), Mass(m_.endNH3), Mass(m_.endUrea), Mass(m_.endDissolvedNO),
                     Mass(m_.endClayNH4), Mass(m_.endNGases), Mass(m_.endSIN));
        RuleA(f_);
    }

    // The default format pads the value into the N column and ends the line; a caller can pass a
    // format with an extra line break to close a block.
    void NLine(const char* label, double value, const char* format = "               %8.2f\n") {
        std::fputs(label, f_);
        ExactFprintf(f_, format, Mass(value));
    }

    void Fluxes() {
        std::fputs("  Fluxes                         C (kg C/ha/yr)              N (kg N/ha/yr)\n\n", f_);
        ExactFprintf(f_, "  Inputs %s\n", Dashes(79).c_str());
        if (english_) {
            // English manure goes out in three pieces padded with spaces; metric uses one line
            // with tabs.
            std::fputs("  Manure                           ", f_);
            ExactFprintf(f_, " %7.2f  ", Mass(m_.yrManureC));
            ExactFprintf(f_, "                   %9.2f\n", Mass(m_.yrManureN));
        } else {
            ExactFprintf(f_, "  Manure                            %7.2f\t\t\t%9.2f\n", Mass(m_.yrManureC),
                         Mass(m_.yrManureN));
        }
        ExactFprintf(f_, "  Shoot litter                      %7.2f\t\t\t%9.2f\n", Mass(m_.yrShootLitterC),
                     Mass(double(m_.yrLitterN) - m_.yrRootLitterN));
        ExactFprintf(f_, "  Root litter\t\t\t    %7.2f                     %9.2f\n", Mass(m_.yrRootLitterC),
                     Mass(m_.yrRootLitterN));
        // Root exudation appears in the metric report only.
        if (!english_) ExactFprintf(f_, "  Root exudation\t\t    %7.2f\t\t\t\t\t\t\t\n", Mass(m_.yrRootExudationC));

        NLine("  Rain-N deposit                                  ", m_.yrNDeposition);
        NLine("  Irrigation N input                              ", m_.yrIrrigationN);
        NLine("  Fertilizer-N                                    ", m_.yrFertilizerN);
        NLine("  Soil N fixation                                 ", m_.yrSoilNFixation);
        NLine("  NH3 deposition                                  ", m_.yrNH3Deposition,
              "               %8.2f\n\n");

        ExactFprintf(f_, "  Outputs %s\n", Dashes(78).c_str());
        std::fputs("  Soil-CO2 emission                ", f_);
        ExactFprintf(f_, " %7.2f\n", Mass(m_.yrSoilCO2));
        ExactFprintf(f_, "  CH4 emission                      %7.2f\n", Mass(m_.yrCH4));
        std::fputs(english_ ? "  DOC leached                      " : "  DOM leaching                     ", f_);
        ExactFprintf(f_, " %7.2f          ", Mass(m_.yrDOCLeached));
        ExactFprintf(f_, "             %7.2f\n", Mass(m_.yrDONLeached));

        // Crop uptake and leaching use the YearFigures values: the sum of slots 1 to 3 and the
        // floored NO3 plus urea leaching.
        NLine("  Crop N uptake from soil                         ", y_.cropNFromSoil);
        NLine("  ION runoff                                      ", m_.yrIONRunoff);
        NLine("  ION leaching                                    ", y_.nitrateLeached);
        NLine("  NH3 volatilization                              ", m_.yrNH3);
        NLine("  N2O                                             ", m_.yrN2O);
        NLine("  NO                                              ", m_.yrNO);
        NLine("  N2                                              ", m_.yrN2);
        RuleA(f_);

        ExactFprintf(f_,
                     english_ ? "  Mineralization: %6.1f lb C/ac and %6.1f lb N/ac; "
                              : "  Mineralization: %6.1f kg C/ha and %6.1f kg N/ha; ",
                     Mass(m_.yrMineralizedC), Mass(m_.yrMineralizedN));
        // The C/N ratio is not mass-converted, and a zero end SON prints 0.0 through Ratio.
        ExactFprintf(f_, "  Soil C/N ratio: %4.1f\n", y_.soilCN);
        RuleB(f_);
    }

    void DepthTable() {
        // One format per 10 cm layer, five layers, read from indexes 1 to 5 of the depth arrays.
        static const char* const kMetricRows[] = {
            "    0 - 10         %8.4f             %8.2f\t\t%6.0f\n", "   10 - 20         %8.4f             %8.2f\t\t%6.0f\n",
            "   20 - 30         %8.4f             %8.2f\t\t%6.0f\n", "   30 - 40         %8.4f             %8.2f\t\t%6.0f\n",
            "   40 - 50         %8.4f             %8.2f\t\t%6.0f\n"};
        static const char* const kEnglishRows[] = {
            "    0 - 10         %8.4f             %6.2f\n", "   10 - 20         %8.4f             %6.2f\n",
            "   20 - 30         %8.4f             %6.2f\n", "   30 - 40         %8.4f             %6.2f\n",
            "   40 - 50         %8.4f             %6.2f\n"};
        if (english_) {
            std::fputs("  Depth (cm)         lb C/ac           lb C/ac\t\n", f_);
            for (int k = 1; k <= 5; ++k) {
                // English rows pass both values through Mass and leave out soil mass.
                ExactFprintf(f_, kEnglishRows[k - 1], Mass(m_.depthSOCContent[k]), Mass(m_.depthSOCStock[k]));
            }
        } else {
            std::fputs("  Depth (cm)         kg C/kg           kg C/ha\t\tSoil_weight_kg/ha\n", f_);
            for (int k = 1; k <= 5; ++k) {
                // Metric rows print the raw content in kg C/kg, the stock and the soil mass.
                ExactFprintf(f_, kMetricRows[k - 1], double(m_.depthSOCContent[k]), double(m_.depthSOCStock[k]),
                             double(m_.depthSoilMass[k]));
            }
        }
        RuleA(f_);
    }

    void CropSection() {
        ExactFprintf(f_, english_ ? "  CROP SECTION %d: Unit lb C or N/ac \n" : "  CROP SECTION %d: Unit kg C or N/ha \n",
                     field_);
        RuleA(f_);

        CropRow("  Cropping season\t", [&](int i) { ExactFprintf(f_, "%12d ", i); });
        CropRow("  Crop name\t\t\t", [&](int i) { ExactFprintf(f_, "%-12s ", Text(m_.cropName[i]).c_str()); });
        CropRow("  Planting date\t\t", [&](int i) { ExactFprintf(f_, "%12d ", m_.cropPlantingDate[i]); });
        CropRow("  Growing days\t\t", [&](int i) { ExactFprintf(f_, "%12d ", m_.cropGrowingDays[i]); });
        CropRow("  Growing season TDD\t", [&](int i) { ExactFprintf(f_, "%12.0f ", double(m_.cropTDD[i])); });
        CropRowFloat("  Water demand (mm)\t", [&](int i) { return Mm(m_.cropYrWaterDemand[i]); });
        if (!english_) CropRowFloat("  Water uptake (mm)\t", [&](int i) { return Mm(m_.cropYrWaterUptake[i]); });
        // Stress sums are divided by stressDays, which WriteAnnualFieldReport raised from 0 to 1,
        // so a crop with no stress days prints its plain sum.
        CropRowFloat("  Water stress\t\t", [&](int i) { return m_.cropYrWaterStressSum[i] / y_.stressDays[i]; });
        CropRowFloat("  Crop N demand\t\t", [&](int i) { return Mass(m_.cropSeasonNDemand[i]); });
        CropRowFloat("  Crop N from soil\t", [&](int i) { return Mass(m_.cropYrNFromSoil[i]); });
        CropRowFloat("  Crop N from air NH3\t", [&](int i) { return Mass(m_.cropYrNFromAirNH3[i]); });
        CropRowFloat("  Crop N fixation\t", [&](int i) { return Mass(m_.cropYrNFixation[i]); });
        // The metric report adds a blank line before the biomass block.
        CropRowFloat("  Nitrogen stress\t", [&](int i) { return m_.cropYrNStressSum[i] / y_.stressDays[i]; },
                     english_ ? "\n" : "\n\n");

        std::fputs(english_ ? "  Crop biomass:\n" : "  Annual crop biomass production:\n", f_);
        CropRowFloat("  Crop N (kg N/ha)\t", [&](int i) { return Mass(m_.cropYrN[i]); });
        CropRowFloat("  Crop C (kg C/ha)\t", [&](int i) { return Mass(m_.cropYrBiomassC[i]); });
        CropRowFloat("  -- Grain C\t\t", [&](int i) { return Mass(m_.cropYrGrainC[i]); });
        CropRowFloat(english_ ? "  -- Leaf C\t" : "  -- Leaf C\t\t", [&](int i) { return Mass(m_.cropYrLeafC[i]); });
        CropRowFloat(english_ ? "  -- stem C\t" : "  -- stem C\t\t", [&](int i) { return Mass(m_.cropYrStemC[i]); });
        CropRowFloat("  -- Root C\t\t", [&](int i) { return Mass(m_.cropYrRootC[i]); }, "\n\n");

        if (english_) {
            // Photosynthesis is printed with its sign flipped; English values go through Mass,
            // while metric ones print as held with one decimal.
            ExactFprintf(f_, "  Photosynthesis (lb C/ac)       %7.2f\n", Mass(-double(m_.yrPhotosynthesis)));
            ExactFprintf(f_, "  Shoot respiration              %7.2f\n", Mass(m_.yrShootRespiration));
            ExactFprintf(f_, "  Root respiration               %7.2f\n", Mass(m_.yrRootRespiration));
            ExactFprintf(f_, "  Crop NPP                       %7.2f\n", Mass(m_.yrCropNPP));
            ExactFprintf(f_, "  NEE                            %7.2f\n", Mass(m_.yrNEE));
        } else {
            ExactFprintf(f_, "  Photosynthesis (kg C/ha)       %7.1f\n", -double(m_.yrPhotosynthesis));
            ExactFprintf(f_, "  Shoot respiration              %7.1f\n", double(m_.yrShootRespiration));
            ExactFprintf(f_, "  Root respiration               %7.1f\n", double(m_.yrRootRespiration));
            ExactFprintf(f_, "  Crop NPP                       %7.1f\n", double(m_.yrCropNPP));
            ExactFprintf(f_, "  NEE                            %7.1f\n", double(m_.yrNEE));
        }

        // Stubble sums entries 0, 1 and 2, unlike the per-crop rows that start at 1.
        const double stubble = double(m_.stubbleC[0]) + m_.stubbleC[1] + m_.stubbleC[2];
        ExactFprintf(f_, english_ ? "  Stubble (lb C/ac)\t\t%8.0f\n" : "  Stubble (kg C/ha)\t\t%8.1f\n", Mass(stubble));
        CutRow(english_ ? "  Fruit cut (lb C/ac)\t\t" : "  Fruit cut (kg C/ha)\t\t",
               [&](int i) { return Mass(m_.cropYrFruitCut[i]); });
        CutRow(english_ ? "  Leaf cut (lb C/ac)\t\t" : "  Leaf cut (kg C/ha)\t\t",
               [&](int i) { return Mass(m_.cropYrLeafCut[i]); });
        CutRow(english_ ? "  Stem cut (lb C/ac)\t\t" : "  Stem cut (kg C/ha)\t\t",
               [&](int i) { return Mass(m_.cropYrStemCut[i]); });
        CutRow(english_ ? "  Root cut (lb C/ac)\t\t" : "  Root cut (kg C/ha)\t\t",
               [&](int i) { return Mass(m_.cropYrRootCut[i]); });

        // Grazed biomass adds slot 1's grazed grain and shoot C to the grazed stubble C.
        const double grazed = double(m_.cropYrGrazedGrainC[1]) + m_.cropYrGrazedShootC[1] + m_.yrGrazedStubbleC;
        // The two unit systems print feed demand and grazed biomass in opposite order.
        if (english_) {
            ExactFprintf(f_, "  Grazed biomass (lb C/ac)\t%8.0f\n", Mass(grazed));
            ExactFprintf(f_, "  Livestock demand for grass biomass (lb C/ac)\t%8.0f\n", Mass(m_.yrLivestockFeedDemand));
        } else {
            ExactFprintf(f_, "  Livestock feed demand (kg C/ha) %8.0f\n", double(m_.yrLivestockFeedDemand));
            ExactFprintf(f_, "  Grazed biomass (kg C/ha)\t  %8.0f\n", grazed);
        }
        RuleB(f_);
    }

    void WaterSection() {
        std::fputs("  WATER SECTION: Unit mm water/year\n", f_);
        RuleA(f_);
        // Every water line is in mm in both unit systems.
        ExactFprintf(f_, "  Precipitation\t\t\t%.2f\n", Mm(m_.yrPrecipitation));
        ExactFprintf(f_, "  Irrigation\t\t\t%.2f\n", Mm(m_.yrIrrigation));
        if (!english_) ExactFprintf(f_, "  Manure water\t\t\t%.2f\n", Mm(m_.yrManureWater));
        ExactFprintf(f_, "  PET\t\t\t\t%.2f\n", Mm(m_.yrPET));
        ExactFprintf(f_, "  Transpiration\t\t\t%.2f\n", Mm(m_.yrTranspiration));
        ExactFprintf(f_, "  Soil evaporation\t\t%.2f\n", Mm(double(m_.yrSoilEvap) + m_.yrPondEvap));
        ExactFprintf(f_, "  Run off\t\t\t%.2f\n", Mm(m_.yrRunoff));
        ExactFprintf(f_, "  Leaching\t\t\t%.2f\n", Mm(m_.yrWaterLeached));
        if (english_) {
            ExactFprintf(f_, "  Deep water pool    \t\t%.2f\n", Mm(m_.deepWaterPool));
        } else {
            ExactFprintf(f_, "  Soil profile water:\tInitial %.2f;\tEnd: %.2f\n", Mm(m_.iniProfileWater),
                         Mm(m_.profileWater));
            ExactFprintf(f_, "  Deep water pool   :\tInitial %.2f;\tEnd: %.2f\n", Mm(m_.iniDeepWaterPool),
                         Mm(m_.deepWaterPool));
        }
        // The sum is divided in float and then widened for printing.
        ExactFprintf(f_, "  Mean wind speed (m/s) \t%.2f\n", double(m_.yrWindSum / kDaysPerYear));
        RuleA(f_);
    }

    void PhosphorusSection() {
        // Reached only for metric reports, through Write.
        ExactFprintf(f_, "  Soil P (kg P/ha): Day 1-- %.2f; Day 365-- %.2f\n", double(m_.iniSoilP),
                     double(m_.endSoilP));
        ExactFprintf(f_, "  Fertilizer P (kg P/ha): %.2f\n", double(m_.yrFertilizerP));
        RuleA(f_);
    }

    std::FILE* f_;
    const modelClass& m_;
    int field_;
    const YearFigures& y_;
    bool english_;
    int crops_;
};

// The yearly summary, always metric; the desktop reads its lines by position.
void WriteYearlySummary(const modelClass& m, const YearFigures& y) {
    char path[vesk::kPathLength];
    // One file per year under the result root's Inter folder, named after m.year.
    vesk::FormatPath(path, sizeof path, "%s\\Inter\\Summary-%d", vesk::kResultRoot, m.year);
    vesk::platform::ResultFile file =
        vesk::platform::ResultFile::OpenOrExit(path, vesk::platform::ResultFile::Mode::kCreate);
    std::FILE* f = file.get();
    // Metres to mm for the water lines.
    auto mm = [](float metres) { return double(metres) * kMmPerM; };

    // Every line is value, tab, label, tab. The desktop takes values by line, so lines must keep
    // their count and order. Site_ID is written as 0.
    ExactFprintf(f, "%d\tSite_ID:\t\n", 0);
    ExactFprintf(f, "%s\tSite_name:\t\n", Text(m.siteName).c_str());
    ExactFprintf(f, "%.2f\tMean annual temperature (degree C):\t\n", double(m.yrMeanTemp));
    // Soil figures come from layer 1.
    ExactFprintf(f, "%.2f\tSoil_bulk_density (g/cm3):\t\n", double(m.layerBulkDensity[1]));
    ExactFprintf(f, "%.2f\tInitial_SOC (kg C/kg soil):\t\n", double(m.layerSOCContent[1]));
    ExactFprintf(f, "%.2f\tClay_fraction:\t\n", double(m.layerClay[1]));
    ExactFprintf(f, "%.2f\tSoil_pH:\t\n", double(m.layerSoilPH[1]));
    // Three crop names, one per line, even when fewer crops grew.
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%s\tCrop_type:\t\n", Text(m.cropName[i]).c_str());
    ExactFprintf(f, "%.2f\tIrrigation_index:\t\n", double(m.irrigationIndex));
    ExactFprintf(f, "%.2f\tManure_amended (kg C/ha/yr):\t\n\n", double(m.yrManureC));

    ExactFprintf(f, "%.2f\tN_deposit (kg N/ha/yr):\t\n", double(m.yrNDeposition));
    ExactFprintf(f, "%.2f\tFertilizer_N (kg N/ha/yr):\t\n", double(m.yrFertilizerN));
    ExactFprintf(f, "%.2f\tManure_N (kg N/ha/yr):\t\n", double(m.yrManureN));
    ExactFprintf(f, "%.2f\tIrrigation_N (kg N/ha/yr):\t\n", double(m.yrIrrigationN));
    // Root_N is written as 0.0, holding its place in the order.
    ExactFprintf(f, "%.2f\tRoot_N (kg N/ha/yr):\t\n", 0.0);
    ExactFprintf(f, "%.2f\tCrop_residue_N (kg N/ha/yr):\t\n", double(m.yrLitterN));
    ExactFprintf(f, "%.2f\tSoil_fixed_N (kg N/ha/yr):\t\n", double(m.yrSoilNFixation));
    ExactFprintf(f, "%.2f\tN_fixation1 (kg N/ha/yr):\t\n", double(m.cropYrNFixation[1]));
    ExactFprintf(f, "%.2f\tN_fixation2 (kg N/ha/yr):\t\n", double(m.cropYrNFixation[2]));
    ExactFprintf(f, "%.2f\tN_fixation3 (kg N/ha/yr):\t\n", double(m.cropYrNFixation[3]));
    ExactFprintf(f, "%.2f\tN_uptaken_by_crop1 (kg N/ha/yr):\t\n", double(m.cropYrNFromSoil[1]));
    ExactFprintf(f, "%.2f\tN_uptaken_by_crop2 (kg N/ha/yr):\t\n", double(m.cropYrNFromSoil[2]));
    ExactFprintf(f, "%.2f\tN_uptaken_by_crop3 (kg N/ha/yr):\t\n", double(m.cropYrNFromSoil[3]));
    ExactFprintf(f, "%.2f\tRunoff N (kg N/ha/yr):\t\n", double(m.yrIONRunoff));
    ExactFprintf(f, "%.2f\tNitrate_leached (kg N/ha/yr):\t\n", double(y.nitrateLeached));
    ExactFprintf(f, "%.2f\tNH3_volatilization (kg N/ha/yr):\t\n", double(m.yrNH3));
    ExactFprintf(f, "%.2f\tN2O_emission (kg N/ha/yr):\t\n", double(m.yrN2O));
    ExactFprintf(f, "%.2f\tNO_emission (kg N/ha/yr):\t\n", double(m.yrNO));
    ExactFprintf(f, "%.2f\tN2_emission (kg N/ha/yr):\t\n", double(m.yrN2));
    ExactFprintf(f, "%.2f\tC_input_from_crop_root (kg C/ha/yr):\t\n", double(m.yrRootLitterC));
    ExactFprintf(f, "%.2f\tC_input_from_crop_shoot (kg C/ha/yr):\t\n", double(m.yrShootLitterC));
    ExactFprintf(f, "%.2f\tC_input_from_roots (kg C/ha/yr):\t\n", double(m.yrRootExudationC));
    ExactFprintf(f, "%.2f\tC_input_from_manure (kg C/ha/yr):\t\n", double(m.yrManureC));
    ExactFprintf(f, "%.2f\tSoil_heterotrophic_CO2 (kg C/ha/yr):\t\n", double(m.yrSoilCO2));
    ExactFprintf(f, "%.2f\tCH4_emission (kg C/ha/yr):\t\n", double(m.yrCH4));
    ExactFprintf(f, "%.2f\tSOC_leaching (kg C/ha/yr):\t\n\n", double(m.yrDOCLeached));
    // End SOC minus start SOC, followed by an empty line.
    ExactFprintf(f, "%.2f\tChange_in_SOC (kg C/ha/yr):\t\n\n", double(m.endSOC - m.iniSOC));

    // Precipitation keeps two decimals; the other water lines are rounded to whole mm.
    ExactFprintf(f, "%.2f\tAnnual precipitation (mm):\t\n", mm(m.yrPrecipitation));
    ExactFprintf(f, "%.0f\tIrrigation\t\t\t\n", mm(m.yrIrrigation));
    ExactFprintf(f, "%.0f\tTranspiration1\t\t\t\n", mm(m.cropYrWaterUptake[1]));
    ExactFprintf(f, "%.0f\tTranspiration2\t\t\t\n", mm(m.cropYrWaterUptake[2]));
    ExactFprintf(f, "%.0f\tTranspiration3\t\t\t\n", mm(m.cropYrWaterUptake[3]));
    ExactFprintf(f, "%.0f\tSoil evaporation\t\t\n", mm(m.yrSoilEvap));
    ExactFprintf(f, "%.0f\tSurface water evaporation\t\n", mm(m.yrPondEvap));
    ExactFprintf(f, "%.0f\tRun off\t\t\t\n", mm(m.yrRunoff));
    ExactFprintf(f, "%.0f\tLeaching\t\t\t\n", mm(m.yrWaterLeached));
    ExactFprintf(f, "%.0f\tGroundwater suply\t\t\n\n", mm(m.yrGroundwaterSupply));

    // Lines 50 to 88: three crop slots per item, whatever the crop count.
    ExactFprintf(f, "%.2f\tCrop_biomass1 (kg C/ha):\t\n", double(m.cropYrBiomassC[1]));
    ExactFprintf(f, "%.2f\tCrop_biomass2 (kg C/ha):\t\n", double(m.cropYrBiomassC[2]));
    ExactFprintf(f, "%.2f\tCrop_biomass3 (kg C/ha):\t\n", double(m.cropYrBiomassC[3]));
    // Each loop writes slots 1 to 3 under one label text, so a reader tells the slots apart by
    // position, not by label.
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%.2f\tCrop_grain1 (kg C/ha):\t\n", double(m.cropYrGrainC[i]));
    for (int i = 1; i <= 3; ++i) {
        ExactFprintf(f, "%.2f\tCrop_shoot1 (kg C/ha):\t\n", double(m.cropYrLeafC[i]) + m.cropYrStemC[i]);
    }
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%.2f\tCrop_root1 (kg C/ha):\t\n", double(m.cropYrRootC[i]));
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%.2f\tCrop_N1 (kg N/ha):\t\n", double(m.cropYrN[i]));
    for (int i = 1; i <= 3; ++i) {
        ExactFprintf(f, "%.2f\tOptimum_grain1 (kg C/ha):\t\n", double(m.cropOptimumGrainC[i]));
    }
    for (int i = 1; i <= 3; ++i) {
        ExactFprintf(f, "%.2f\tOptimum_straw1 (kg C/ha):\t\n", double(m.cropOptimumLeafC[i]) + m.cropOptimumStemC[i]);
    }
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%.2f\tOptimum_root1 (kg C/ha):\t\n", double(m.cropOptimumRootC[i]));
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%.2f\tCrop_water_demand1 (mm):\t\n", mm(m.cropYrWaterDemand[i]));
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%.2f\tCrop_N_demand1 (kg N/ha):\t\n", double(m.cropSeasonNDemand[i]));
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%.2f\tCrop_T_demand1 (degree):\t\n", double(m.cropTDemand[i]));
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%.2f\tTDD (degree):\t\n", double(m.cropTDD[i]));
    for (int i = 1; i <= 3; ++i) {
        // Plant and harvest dates share one line, separated by a space.
        ExactFprintf(f, "%d %d\tCrop1 plant/harvest dates:\t\n", m.cropPlantingDate[i], m.cropHarvestDate[i]);
    }

    // The desktop reads this file back: a short file must not pass for a whole one.
    file.CloseOrExit();
}

}  // namespace

// Figures are computed before any writing, since the stress-day step below changes the model that
// every report then reads.
void modelClass::WriteAnnualFieldReport(std::FILE* annualReportFile, std::FILE* livestockReportFile, int field,
                                        const float* fieldAreas, const float* manureShares, const char* fieldFolder) {
    YearFigures figures;
    figures.soilCN = Ratio(endSOC, endSON);
    for (int i = 1; i <= vesk::kMaxCrops; ++i) {
        // A zero stress-day count is replaced by 1 in the model member itself, not just in the
        // copy, so the member keeps the 1 after this call.
        if (cropStressDays[i] == 0.0f) cropStressDays[i] = 1.0f;
        figures.stressDays[i] = cropStressDays[i];
    }
    const float leached = yrNO3Leached + yrUreaLeached;
    // Negative leaching is floored: -0.3 becomes 0.
    figures.nitrateLeached = leached < 0.0f ? 0.0f : leached;
    figures.cropNFromSoil = cropYrNFromSoil[1] + cropYrNFromSoil[2] + cropYrNFromSoil[3];

    // The farm crop table has a slot per field; a field without one gets no area or manure.
    const bool inTable = field >= 1 && field <= vesk::kMaxFarmFields && fieldAreas != nullptr && manureShares != nullptr;
    const double area = inTable ? fieldAreas[field] : 0.0;
    const double share = inTable ? manureShares[field] : 0.0;
    const FieldBalance balance = ComputeBalance(*this, figures, area, share);

    // A null file skips that report; the yearly summary and the multi-year row below are written
    // in any case.
    if (livestockReportFile != nullptr) WriteFieldBalance(livestockReportFile, *this, field, figures, balance);
    if (annualReportFile != nullptr) CropReportWriter(annualReportFile, *this, field, figures).Write();
    WriteYearlySummary(*this, figures);
    // Adds the year's row, carrying end SOC, to the multi-year summary in fieldFolder.
    AppendMultiYearSummary(endSOC, fieldFolder);
}
