/*
 * Reads and checks the inputs a regional run shares across its cells, and checks the management
 * words a cell's record carries. The settings file and each year file are read by ReadChecked into
 * a local copy, which is copied out only when the whole read succeeds. An outcome then goes
 * through EndUnlessReadable, which ends the process on a missing or unreadable file, and Report,
 * which shows any other failure. LoadCellRun ties these together: it reads the settings, then one
 * year file per simulated year when the settings ask for them. CheckCellWord first checks each
 * item's values against ValueShape rules, then runs the engine's own parser on the whole word.
 */
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cell_common.h"
#include "input_bounds.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/regional/region_bounds.h"
#include "vesk/siteinput/field_parsers.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"

// The regional CO2 range is the engine's: a year file the run takes is one
// the engine's annual climate reader takes.
static_assert(vesk::regional::kLeastRegionCO2 == vesk::bounds::kAirCO2.low &&
              vesk::regional::kMostRegionCO2 == vesk::bounds::kAirCO2.high);

namespace vesk::regional {

using siteinput::FormatText;
using siteinput::ReadChecked;
using siteinput::ReadOutcome;
using siteinput::TokenReader;

namespace {

// The length limit passed to TokenReader::Word for every name and folder in the settings file.
constexpr std::size_t kMaxSettingWord = 299;
// Index 0 is unused so that a month number indexes its own length. February has 28 days, so
// DayToDate always counts a non-leap year.
constexpr int kMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A file that is there but cannot be read ends the process (CellReadFailed);
// any other failure is shown, and false.
bool Report(const ReadOutcome& outcome) {
    if (outcome.ok()) return true;
    if (outcome.status == siteinput::ReadStatus::kUnreadable) CellReadFailed(outcome);
    // Reached for any failure other than an unreadable file, for example a value refused by the
    // reader, and shown with the outcome's own message.
    platform::MessageBox(outcome.message, kCellErrorCaption);
    return false;
}

}  // namespace

// Returns -1 so that callers such as PlanCellManureInputs can return the refusal directly as their
// failure code.
int RefuseCell(const std::string& cell, const std::string& text) {
    platform::MessageBox("Cell " + cell + ": " + text, kCellErrorCaption);
    return -1;
}

// Ends the process with the given text as its message.
void CellWriteFailed(const std::string& problem) { platform::FatalExit(problem); }

void CellReadFailed(const siteinput::ReadOutcome& outcome) { platform::FatalExit(outcome.message); }

// A missing file exits through FileErrorExitStr with the file's path, and an unreadable one exits
// through CellReadFailed. Any other outcome returns, so the caller can still pass it to Report.
void EndUnlessReadable(const siteinput::ReadOutcome& outcome) {
    if (outcome.status == siteinput::ReadStatus::kMissing) siteinput::FileErrorExitStr(0, outcome.path);
    if (outcome.status == siteinput::ReadStatus::kUnreadable) CellReadFailed(outcome);
}

namespace {

// What each value of an item of a word may hold.
enum class ValueRule { kDay, kWholeAtLeastZero, kTillageMethod, kFertilizerType, kAmount, kAny };

// One value of an item: its rule, its name in messages and, for an amount,
// the most it may be.
struct ValueShape {
    ValueRule rule;
    const char* label;
    // Read only by the kAmount rule. It stays 0 for every other rule.
    float most = 0;
};

// `name` is what CellWordName returns for use in messages. The length of `values` is how many
// underscore-separated values each slash item must hold.
struct WordShape {
    const char* name;
    std::vector<ValueShape> values;
};

// The table is indexed by the kind's numeric value, so its rows must stand in CellWordKind's
// declaration order. In a manure item such as "/120_50_20", 120 is checked as a day, 50 as an
// amount up to kMostEventNitrogen and 20 as a C/N ratio up to kMostManureCN.
const WordShape& ShapeOf(CellWordKind kind) {
    using R = ValueRule;
    static const WordShape kShapes[] = {
        {"planting and harvest word", {{R::kDay, "planting day"}, {R::kDay, "harvest day"}}},
        {"residue word", {{R::kAmount, "residue fraction", 1.0f}}},
        {"tillage word", {{R::kDay, "day"}, {R::kTillageMethod, "tillage method"}}},
        {"fertilization word",
         {{R::kDay, "day"}, {R::kFertilizerType, "fertilizer type"}, {R::kAmount, "amount", kMostEventNitrogen}}},
        {"manure word",
         {{R::kDay, "day"}, {R::kAmount, "manure N amount", kMostEventNitrogen}, {R::kAmount, "C/N ratio", kMostManureCN}}},
        {"flooding word", {{R::kDay, "start day"}, {R::kDay, "end day"}, {R::kWholeAtLeastZero, "flooding type"}}},
        {"crop parameter word",
         {{R::kAmount, "maximum grain", kMostMaxGrain}, {R::kAny, "second value"},
          {R::kAmount, "water demand", kMostWaterDemand}}},
    };
    return kShapes[static_cast<int>(kind)];
}

// The value of a whole token, or nothing when it is not all a number.
bool NumberOf(const std::string& token, double& value) {
    // strtod on "" stops at the start, and that is also the end, so without this check an empty
    // token would pass as the number 0.
    if (token.empty()) return false;
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    // The whole token must be consumed, so "12abc" and "5 " fail. Leading blanks are skipped by
    // strtod, so " 5" passes.
    return end == token.c_str() + token.size();
}

std::string CheckValue(const ValueShape& shape, const std::string& token) {
    const char* label = shape.label;
    double v = 0;
    if (!NumberOf(token, v)) return FormatText("the %s \"%s\" is not a number", label, token.c_str());
    // strtod also accepts "inf" and "nan". Any magnitude beyond FLT_MAX would not fit the float
    // the parsers store.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
        return FormatText("the %s %s is not a finite number", label, token.c_str());
    }
    // Exponent forms count as whole when their value is: "1e2" is 100, while "3.5" is not whole.
    const bool whole = v == std::floor(v);
    switch (shape.rule) {
        case ValueRule::kDay:
            if (!whole || v < 1 || v > 366) {
                return FormatText("the %s %s is not a day of the year (1 to 366)", label, token.c_str());
            }
            break;
        case ValueRule::kWholeAtLeastZero:
            if (!whole || v < 0 || v > 999) return FormatText("the %s %s is not a whole number from 0 to 999", label, token.c_str());
            break;
        case ValueRule::kTillageMethod:
            // The engine's tillage file takes methods 0 to 20.
            if (!whole || v < 0 || v > 20) return FormatText("the %s %s is not a whole number from 0 to 20", label, token.c_str());
            break;
        case ValueRule::kFertilizerType:
            if (!whole || v < 1 || v > 7) return FormatText("the %s %s is not one of 1 to 7", label, token.c_str());
            break;
        // Amounts may be fractional and both ends are inclusive, so a residue fraction of 1 passes
        // and 1.01 is refused.
        case ValueRule::kAmount:
            if (v < 0) return FormatText("the %s %s is below 0", label, token.c_str());
            if (v > shape.most) return FormatText("the %s %s is above %g", label, token.c_str(), static_cast<double>(shape.most));
            break;
        // Only the number and finiteness checks above apply to this value.
        case ValueRule::kAny: break;
    }
    return {};
}

// What the run's parser of the word refuses once every value is sound: more
// items than its tables hold (more than kMaxCellCrops crops in the planting
// and harvest word), or a value longer than it reads.
bool Parses(CellWordKind kind, const std::string& word) {
    // Scratch tables for the parsers. What they fill is discarded; only whether the parse succeeds
    // matters.
    std::array<int, kCellWordSlots> i1{}, i2{}, i3{};
    std::array<float, kCellWordSlots> f1{}, f2{};
    int count = 0;
    switch (kind) {
        case CellWordKind::kPlantingHarvest: {
            std::array<int, kMaxCellCrops + 1> planting{}, harvest{};
            int crossingFlag = 0, crossingIndex = 0;
            return siteinput::ParseCropSystemField(word, planting, harvest, count, crossingFlag, crossingIndex);
        }
        case CellWordKind::kResidue: return siteinput::ParseSlashFloatField(word, count, f1);
        case CellWordKind::kTillage: return siteinput::ParseTillageField(word, i1, i2, count);
        case CellWordKind::kFertilization: return siteinput::ParseFertilizationField(word, i1, i2, f1, count);
        case CellWordKind::kManure: return siteinput::ParseManureField(word, count, i1, f1, f2);
        case CellWordKind::kFlooding: return siteinput::ParseSlashIntTripleField(word, i1, i2, i3, count);
        case CellWordKind::kCropParameter: {
            std::array<float, kCropCodes> g{}, x{}, w{};
            return siteinput::ParseCropParameterField(word, g, x, w, 1);
        }
    }
    // Reached only for a kind outside the cases above, which is then taken as parsed.
    return true;
}

// Empty parts are kept. For example, "/120_1" split on '/' gives "" and "120_1", a trailing
// separator adds an empty last part, and text without the separator comes back as one part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

const char* CellWordName(CellWordKind kind) { return ShapeOf(kind).name; }

std::string CheckCellWord(CellWordKind kind, const std::string& word) {
    const WordShape& shape = ShapeOf(kind);
    // Without a slash, only a token whose value is zero passes, such as "0" or "0.0". An empty
    // word fails because NumberOf refuses it.
    if (word.find('/') == std::string::npos) {
        double v = 0;
        if (NumberOf(word, v) && v == 0) return {};
        return FormatText("\"%s\" is neither 0 (no item) nor a list of items each begun by a slash", word.c_str());
    }
    // What stands before the first slash is no item (the parsers skip it).
    const std::vector<std::string> items = Split(word, '/');
    // Starting at 1 skips whatever stands before the first slash, so "x/5" is checked as the
    // single item "/5".
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::vector<std::string> values = Split(items[i], '_');
        // A bare "/" gives one empty value. For example, a fertilization item "/120_2" holds 2
        // values where 3 are taken.
        if (values.size() != shape.values.size()) {
            return FormatText("item %d \"/%s\" holds %d values where it takes %d", static_cast<int>(i),
                              items[i].c_str(), static_cast<int>(values.size()),
                              static_cast<int>(shape.values.size()));
        }
        for (std::size_t k = 0; k < values.size(); ++k) {
            const std::string why = CheckValue(shape.values[k], values[k]);
            if (!why.empty()) return FormatText("item %d: %s", static_cast<int>(i), why.c_str());
        }
        if (kind == CellWordKind::kManure) {
            // The event's carbon, its N through its C/N ratio.
            const double carbon = std::strtod(values[1].c_str(), nullptr) * std::strtod(values[2].c_str(), nullptr);
            if (carbon > kMostManureCarbon) {
                return FormatText("item %d: the manure N amount %s times the C/N ratio %s is %g kg C/ha, above %g",
                                  static_cast<int>(i), values[1].c_str(), values[2].c_str(), carbon,
                                  static_cast<double>(kMostManureCarbon));
            }
        }
    }
    // Run only after every item has passed the checks above, so this message needs to cover only
    // the item count and value lengths. items.size() - 1 counts the items after the first slash.
    if (!Parses(kind, word)) {
        return kind == CellWordKind::kPlantingHarvest
                   ? FormatText("it holds %d crops, more than the %d a cropping system takes, or a value longer "
                                "than the run reads",
                                static_cast<int>(items.size() - 1), kMaxCellCrops)
                   : FormatText("it holds %d items, more than the run takes, or a value longer than the run reads",
                                static_cast<int>(items.size() - 1));
    }
    return {};
}

// A value-initialized YearConditions. LoadCellRun uses it for single-cell mode and for every year
// when no year files are read.
YearConditions SingleCellConditions() { return YearConditions{}; }

std::string RegionInputPath() { return siteinput::InterFile("region_input"); }
// Year 3, for example, reads the file "region_yr3" in the intermediate folder.
std::string RegionYearPath(int year) { return siteinput::InterFile(FormatText("region_yr%d", year)); }

namespace {

ReadOutcome ReadRunSettingsFile(RegionRunSettings& s) {
    // Filled here and copied to `s` only when the read succeeds, so a failed read leaves the
    // caller's settings unchanged.
    RegionRunSettings read;
    const ReadOutcome outcome = ReadChecked(RegionInputPath(), [&](TokenReader& in) {
        for (int k = 0; k < 3; ++k) in.Int("line 1");
        read.databaseName = in.Word("the database name (line 2)", kMaxSettingWord);
        // The engine cuts the database name at a comma; so does the run.
        if (const auto comma = read.databaseName.find(','); comma != std::string::npos) {
            // For example, "abc,def" becomes "abc".
            read.databaseName.resize(comma);
        }
        read.regionFolder = in.Word("the region folder (line 3)", kMaxSettingWord);
        read.databaseFolder = in.Word("the database folder (line 3)", kMaxSettingWord);
        read.regionFile = in.Word("the region file (line 4)", kMaxSettingWord);
        read.scenarioName = in.Word("the scenario name (line 5)", kMaxSettingWord);
        in.Int("line 6");
        read.co2 = in.Float("the CO2 concentration (line 7)");
        in.Float("line 7, second value");
        in.Float("line 7, third value");
        read.majorConcern = in.Int("the major concern (line 8)");
        read.recordDaily = in.Int("the record-daily flag (line 9)");
        read.simulatedYears = in.Int("the simulated years (line 10)");
        read.startYear = in.Int("the start year (line 11)");
        in.Int("line 12");
        read.yearFileFlag = in.Int("the year-file flag (line 13)");
        read.databaseFormat = in.Int("the database format (line 14)");
        read.firstCell = in.Int("the first cell (line 15)");
        read.lastCell = in.Int("the last cell (line 16)");
        in.Int("line 17");
        read.simulationOption = in.Int("the simulation option (line 18)");
        read.droughtMode = in.Int("the drought mode (line 19)");
        // The CO2 of every year when the year files are not read.
        if (!(read.co2 >= kLeastRegionCO2 && read.co2 <= kMostRegionCO2)) {
            in.Fail(FormatText("the CO2 concentration %g ppm (line 7) is outside %g to %g ppm, where the crops' CO2 "
                               "response is made for",
                               read.co2, kLeastRegionCO2, kMostRegionCO2));
        }
    });
    if (outcome) s = read;
    return outcome;
}

}  // namespace

bool ReadRegionRunSettings(RegionRunSettings& s) { return Report(ReadRunSettingsFile(s)); }

// Gives the first value out of range, tested in the order CO2, temperature, the factors in table
// order, then the irrigation index. `line` is its line in the year file's layout, and a line of 0
// means every value is in range. Only CO2's upper bound is checked here; ReadYearFile checks the
// lower bound.
YearValueProblem YearValuesProblem(const YearValuesToCheck& v) {
    const auto problem = [](int line, std::string text) { return YearValueProblem{line, std::move(text)}; };
    if (v.co2 > kMostRegionCO2) {
        return problem(1, FormatText("the CO2 concentration %g ppm is above %g ppm, beyond what the crops' CO2 "
                                     "response is made for",
                                     static_cast<double>(v.co2), static_cast<double>(kMostRegionCO2)));
    }
    // Taking the absolute value tests a warming and a cooling of the same size against the same
    // limit.
    if (std::fabs(v.temperatureChange) > kMostTemperatureChange) {
        return problem(1, FormatText("the temperature change %g degrees C is outside %g to %g",
                                     static_cast<double>(v.temperatureChange),
                                     static_cast<double>(-kMostTemperatureChange),
                                     static_cast<double>(kMostTemperatureChange)));
    }
    const struct {
        int line;
        const char* what;
        float value;
    } factors[] = {{1, "precipitation factor", v.precipitationFactor},
                   {2, "residue incorporation factor", v.residueFactor},
                   {2, "fertilizer rate factor", v.fertilizerFactor},
                   {2, "manure rate factor", v.manureFactor},
                   {4, "maximum yield factor", v.maxYieldFactor},
                   {4, "water demand factor", v.waterDemandFactor},
                   {4, "heat tolerance factor", v.heatToleranceFactor},
                   {5, "crop C/N ratio factor", v.cropCNFactor}};
    // Each factor may range from 0 to kMostYearFactor inclusive.
    for (const auto& f : factors) {
        if (f.value < 0) return problem(f.line, FormatText("the %s %g is below 0", f.what, static_cast<double>(f.value)));
        if (f.value > kMostYearFactor) {
            return problem(f.line, FormatText("the %s %g is above %g (a tenfold change of the database's baseline)",
                                              f.what, static_cast<double>(f.value),
                                              static_cast<double>(kMostYearFactor)));
        }
    }
    // The irrigation index must lie from 0 to 1 inclusive.
    if (v.irrigationIndex < 0.0f) {
        return problem(5, FormatText("the irrigation index %g is below 0", static_cast<double>(v.irrigationIndex)));
    }
    if (v.irrigationIndex > 1.0f) {
        return problem(5, FormatText("the irrigation index %g is above 1", static_cast<double>(v.irrigationIndex)));
    }
    return {};
}

namespace {

// Tokens are read in the file's order, and every value is read before any is checked. The result
// reaches `c` only when the read succeeds.
ReadOutcome ReadYearFile(int year, YearConditions& c) {
    YearConditions read;
    const ReadOutcome outcome = ReadChecked(RegionYearPath(year), [&](TokenReader& in) {
        read.co2 = in.Float("the CO2 concentration");
        read.temperatureChange = in.Float("the temperature change");
        read.precipitationFactor = in.Float("the precipitation factor");
        read.residueFactor = in.Float("the residue incorporation factor");
        read.fertilizerFactor = in.Float("the fertilizer rate factor");
        read.manureFactor = in.Float("the manure rate factor");
        read.fertilizationMethod = in.Int("the fertilization method");
        read.floodingMethod = in.Int("the rice flooding method");
        read.tillageMethod = in.Int("the tillage method");
        read.maxYieldFactor = in.Float("the maximum yield factor");
        read.waterDemandFactor = in.Float("the water demand factor");
        read.heatToleranceFactor = in.Float("the heat tolerance factor");
        read.cropCNFactor = in.Float("the crop C/N ratio factor");
        read.irrigationIndex = in.Float("the irrigation index");
        for (int k = 0; k < 3; ++k) in.Float("line 5, a closing value");
        read.uplandIrrigationMethod = in.Int("the upland irrigation method");
        read.ricePlantingMethod = in.Int("the rice planting method");
        // Values no year can take are refused here, naming this file, not
        // by a later check that names only the engine's value.
        const auto refuse = [&in](const std::string& detail) { throw siteinput::FileFormatError(in.path(), detail); };
        // Each refusal names the line of the file's layout the value belongs on.
        if (!(read.co2 > 0)) refuse(FormatText("line 1: the CO2 concentration %g must be above 0", read.co2));
        // The engine's CO2 response of the crops, 1 + 0.4 ln(CO2 / 350),
        // reaches 0 at 28.7 ppm and below it gives the crops no C/N ratio
        // at all; a file whose lines were swapped puts a factor of 1 here.
        if (read.co2 < kLeastRegionCO2) {
            refuse(FormatText("line 1: the CO2 concentration %g ppm is below %g ppm, where the crops' CO2 response "
                              "ends",
                              read.co2, kLeastRegionCO2));
        }
        const YearValueProblem bounds = YearValuesProblem(
            {read.co2, read.temperatureChange, read.precipitationFactor, read.residueFactor, read.fertilizerFactor,
             read.manureFactor, read.maxYieldFactor, read.waterDemandFactor, read.heatToleranceFactor,
             read.cropCNFactor, read.irrigationIndex});
        // The range check is shared with YearValuesProblem; its line number is prefixed here so
        // the message points into this file.
        if (bounds.line != 0) refuse(FormatText("line %d: %s", bounds.line, bounds.text.c_str()));
        // Ranges are inclusive. For example, tillage method 4 is refused, and the upland
        // irrigation method starts at 1, not 0.
        const struct {
            int line;
            const char* what;
            int value, low, high;
        } methods[] = {{3, "the fertilization method", read.fertilizationMethod, 0, 7},
                       {3, "the rice flooding method", read.floodingMethod, 0, 4},
                       {3, "the tillage method", read.tillageMethod, 0, 3},
                       {6, "the upland irrigation method", read.uplandIrrigationMethod, 1, 5},
                       {6, "the rice planting method", read.ricePlantingMethod, 0, 1}};
        for (const auto& m : methods) {
            if (m.value < m.low || m.value > m.high) {
                refuse(FormatText("line %d: %s %d is outside %d to %d", m.line, m.what, m.value, m.low, m.high));
            }
        }
    });
    if (outcome) c = read;
    return outcome;
}

}  // namespace

bool ReadYearConditions(int year, YearConditions& c) { return Report(ReadYearFile(year, c)); }

bool LoadCellRun(int mode, const std::string& cell, CellRun& run) {
    // Cleared first so that no settings or years from an earlier cell survive a failed or shorter
    // load.
    run = CellRun{};
    if (mode != 0) {
        run.settings.simulatedYears = 1;
        run.years.push_back(SingleCellConditions());
        return true;
    }
    // The run's settings and years are every cell's: one that cannot be
    // opened or read ends the run, as a file it cannot write does.
    const ReadOutcome settings = ReadRunSettingsFile(run.settings);
    // A missing or unreadable settings file ends the process here; a value refused by the reader
    // returns false after Report shows it.
    EndUnlessReadable(settings);
    if (!Report(settings)) return false;
    const int years = run.settings.simulatedYears;
    // This range is checked before the table of years is sized from the count.
    if (years < 1 || years > kMaxCellYears) {
        RefuseCell(cell, FormatText("%s asks for %d simulated years; a regional run simulates 1 to %d",
                                    RegionInputPath().c_str(), years, kMaxCellYears));
        return false;
    }
    // Without year files every year takes the single-cell conditions: the
    // empty tables would make every yield, fertilizer and manure rate 0.
    run.years.assign(static_cast<std::size_t>(years), SingleCellConditions());
    if (run.settings.yearFileFlag == 1) {
        for (int y = 1; y <= years; ++y) {
            // Year y is stored in slot y - 1.
            const ReadOutcome year = ReadYearFile(y, run.years[static_cast<std::size_t>(y - 1)]);
            EndUnlessReadable(year);
            if (!Report(year)) return false;
        }
    }
    return true;
}

// Month lengths are subtracted while the remainder exceeds the current month, and the loop stops
// at December. For day 60: 60 - 31 = 29, which exceeds 28, so 29 - 28 = 1 gives March 1. Day 365
// gives December 31.
void DayToDate(int dayOfYear, int& month, int& day) {
    int rest = dayOfYear;
    for (month = 1; month < 12 && rest > kMonthDays[month]; ++month) rest -= kMonthDays[month];
    day = rest;
}

}  // namespace vesk::regional
