#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cell_common.h"
#include "vesk/platform/messages.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

using siteinput::FormatText;
using siteinput::ReadChecked;
using siteinput::ReadOutcome;
using siteinput::TokenReader;

namespace {

constexpr std::size_t kMaxSettingWord = 299;
constexpr int kMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool Report(const ReadOutcome& outcome) {
    if (outcome.ok()) return true;
    platform::MessageBox(outcome.message, kCellErrorCaption);
    return false;
}

}  // namespace

int RefuseCell(const std::string& cell, const std::string& text) {
    platform::MessageBox("Cell " + cell + ": " + text, kCellErrorCaption);
    return -1;
}

namespace {

// What each value of an item of a word may hold.
enum class ValueRule { kDay, kWholeAtLeastZero, kTillageMethod, kFertilizerType, kAtLeastZero, kAny };

struct WordShape {
    const char* name;
    std::vector<ValueRule> values;
    std::vector<const char*> labels;
};

const WordShape& ShapeOf(CellWordKind kind) {
    using R = ValueRule;
    static const WordShape kShapes[] = {
        {"planting and harvest word", {R::kDay, R::kDay}, {"planting day", "harvest day"}},
        {"residue word", {R::kAtLeastZero}, {"residue fraction"}},
        {"tillage word", {R::kDay, R::kTillageMethod}, {"day", "tillage method"}},
        {"fertilization word", {R::kDay, R::kFertilizerType, R::kAtLeastZero}, {"day", "fertilizer type", "amount"}},
        {"manure word", {R::kDay, R::kAtLeastZero, R::kAtLeastZero}, {"day", "manure N amount", "C/N ratio"}},
        {"flooding word", {R::kDay, R::kDay, R::kWholeAtLeastZero}, {"start day", "end day", "flooding type"}},
        {"crop parameter word", {R::kAtLeastZero, R::kAny, R::kAtLeastZero},
         {"maximum grain", "second value", "water demand"}},
    };
    return kShapes[static_cast<int>(kind)];
}

// The value of a whole token, or nothing when it is not all a number.
bool NumberOf(const std::string& token, double& value) {
    if (token.empty()) return false;
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    return end == token.c_str() + token.size();
}

std::string CheckValue(ValueRule rule, const char* label, const std::string& token) {
    double v = 0;
    if (!NumberOf(token, v)) return FormatText("the %s \"%s\" is not a number", label, token.c_str());
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
        return FormatText("the %s %s is not a finite number", label, token.c_str());
    }
    const bool whole = v == std::floor(v);
    switch (rule) {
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
        case ValueRule::kAtLeastZero:
            if (v < 0) return FormatText("the %s %s is below 0", label, token.c_str());
            break;
        case ValueRule::kAny: break;
    }
    return {};
}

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
    if (word.find('/') == std::string::npos) {
        double v = 0;
        if (NumberOf(word, v) && v == 0) return {};
        return FormatText("\"%s\" is neither 0 (no item) nor a list of items each begun by a slash", word.c_str());
    }
    // What stands before the first slash is no item (the parsers skip it).
    const std::vector<std::string> items = Split(word, '/');
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::vector<std::string> values = Split(items[i], '_');
        if (values.size() != shape.values.size()) {
            return FormatText("item %d \"/%s\" holds %d values where it takes %d", static_cast<int>(i),
                              items[i].c_str(), static_cast<int>(values.size()),
                              static_cast<int>(shape.values.size()));
        }
        for (std::size_t k = 0; k < values.size(); ++k) {
            const std::string why = CheckValue(shape.values[k], shape.labels[k], values[k]);
            if (!why.empty()) return FormatText("item %d: %s", static_cast<int>(i), why.c_str());
        }
    }
    return {};
}

YearConditions SingleCellConditions() { return YearConditions{}; }

std::string RegionInputPath() { return siteinput::InterFile("region_input"); }
std::string RegionYearPath(int year) { return siteinput::InterFile(FormatText("region_yr%d", year)); }

bool ReadRegionRunSettings(RegionRunSettings& s) {
    RegionRunSettings read;
    const ReadOutcome outcome = ReadChecked(RegionInputPath(), [&](TokenReader& in) {
        for (int k = 0; k < 3; ++k) in.Int("line 1");
        read.databaseName = in.Word("the database name (line 2)", kMaxSettingWord);
        // The engine cuts the database name at a comma; so does the run.
        if (const auto comma = read.databaseName.find(','); comma != std::string::npos) {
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
    });
    if (!Report(outcome)) return false;
    s = read;
    return true;
}

// The lowest CO2 concentration a year may give (ppm).
constexpr float kLowestYearCO2 = 30.0f;

bool ReadYearConditions(int year, YearConditions& c) {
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
        if (read.co2 < kLowestYearCO2) {
            refuse(FormatText("line 1: the CO2 concentration %g ppm is below %g ppm, where the crops' CO2 response "
                              "ends",
                              read.co2, kLowestYearCO2));
        }
        const struct {
            int line;
            const char* what;
            float value;
        } factors[] = {{1, "the precipitation factor", read.precipitationFactor},
                       {2, "the residue incorporation factor", read.residueFactor},
                       {2, "the fertilizer rate factor", read.fertilizerFactor},
                       {2, "the manure rate factor", read.manureFactor},
                       {4, "the maximum yield factor", read.maxYieldFactor},
                       {4, "the water demand factor", read.waterDemandFactor},
                       {4, "the heat tolerance factor", read.heatToleranceFactor},
                       {5, "the crop C/N ratio factor", read.cropCNFactor},
                       {5, "the irrigation index", read.irrigationIndex}};
        for (const auto& f : factors) {
            if (f.value < 0) refuse(FormatText("line %d: %s %g is below 0", f.line, f.what, f.value));
        }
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
    if (!Report(outcome)) return false;
    c = read;
    return true;
}

bool LoadCellRun(int mode, const std::string& cell, CellRun& run) {
    run = CellRun{};
    if (mode != 0) {
        run.settings.simulatedYears = 1;
        run.years.push_back(SingleCellConditions());
        return true;
    }
    if (!ReadRegionRunSettings(run.settings)) return false;
    const int years = run.settings.simulatedYears;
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
            if (!ReadYearConditions(y, run.years[static_cast<std::size_t>(y - 1)])) return false;
        }
    }
    return true;
}

void DayToDate(int dayOfYear, int& month, int& day) {
    int rest = dayOfYear;
    for (month = 1; month < 12 && rest > kMonthDays[month]; ++month) rest -= kMonthDays[month];
    day = rest;
}

}  // namespace vesk::regional
