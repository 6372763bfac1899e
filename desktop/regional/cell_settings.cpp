#include <string>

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
        in.Word("the region file (line 4)", kMaxSettingWord);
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
