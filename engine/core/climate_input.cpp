// Climate input: the names of the year's climate files and the annual
// climate values, with the year's air CO2 and its effect on crop growth.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine_utilities.h"
#include "input_bounds.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

using vesk::platform::ExactSnprintf;

using vesk::kResultRoot;

namespace {

constexpr int kClimateTypeWhenAbsent = 1;
constexpr float kReferenceCO2 = 350.0f;  // ppm at which CO2 has no effect on crops

// Reads one real or ends the run naming the file and the value.
float ReadRealOrFail(std::FILE* file, const char* path, const std::string& what) {
    float value = 0.0f;
    const vesk::NumberResult read = vesk::ReadFiniteNumber(file, value);
    if (read == vesk::NumberResult::kMissing) vesk::InputDataError(file, path, what + " is missing");
    if (read != vesk::NumberResult::kOk) vesk::InputDataError(file, path, what + " is not a finite number");
    return value;
}

int ReadIntOrFail(std::FILE* file, const char* path, const std::string& what) {
    int value = 0;
    const vesk::NumberResult read = vesk::ReadWholeNumber(file, value);
    if (read == vesk::NumberResult::kMissing) vesk::InputDataError(file, path, what + " is missing");
    if (read != vesk::NumberResult::kOk) vesk::InputDataError(file, path, what + " is not a whole number");
    return value;
}

// The values after the monthly means stand one a line. A value that
// skipped a whole line means that line was left empty: every value after it
// would be taken for the next one (a CO2 read from the line of the yearly
// increase runs without a word and without crop carbon). `line` is the line
// of the value before; it becomes this value's.
float ReadAnnualValue(std::FILE* file, const char* path, int& line, const std::string& what) {
    const float value = ReadRealOrFail(file, path, what);
    const int found = vesk::LineOfLastValue(file);
    if (found > line + 1) vesk::InputLineError(file, path, line + 1, what + " is missing: the line is empty");
    line = found;
    return value;
}

namespace bounds = vesk::bounds;
constexpr float kLowestTemperature = bounds::kTemperature.low;
constexpr float kHighestTemperature = bounds::kTemperature.high;

// The CO2 of one entry of the multi-year table, held to the range the annual
// climate file's CO2 is held to: a value outside it (99999999 ppm, "nan")
// is refused where it stands, shown as written.
float ReadTableCO2(std::FILE* table, const char* path, int entryYear, const std::string& entry) {
    const long start = std::ftell(table);
    float co2 = 0.0f;
    const vesk::NumberResult read = vesk::ReadFiniteNumber(table, co2);
    vesk::RequireReadable(table, path);
    if (read == vesk::NumberResult::kMissing) vesk::InputDataError(path, "the CO2 of " + entry + " is missing");
    if (read == vesk::NumberResult::kOk && co2 >= bounds::kAirCO2.low && co2 <= bounds::kAirCO2.high) return co2;

    char word[64] = "";
    std::string shown = "?";
    if (start >= 0 && std::fseek(table, start, SEEK_SET) == 0) {
        const vesk::WordResult w = vesk::ReadWord(table, word, sizeof word);
        shown = vesk::Printable(word) + (w == vesk::WordResult::kTooLong ? "..." : "");
    }
    char range[64];
    ExactSnprintf(range, sizeof range, "%g to %g %s", static_cast<double>(bounds::kAirCO2.low),
                  static_cast<double>(bounds::kAirCO2.high), bounds::kAirCO2.unit);
    vesk::InputLineError(table, path, vesk::LineOfLastValue(table),
                         "the air CO2 of year " + std::to_string(entryYear) + " is " + shown +
                             "; it must be a number from " + range + ", as the annual climate file's");
}

// The CO2 of simulated year `year` from the multi-year table, which the
// negative yearly increase `rate` on line `rateLine` of the annual climate
// file `annualPath` chose. No program writes the table: a missing one says
// why it is read and what it holds.
float AirCO2FromTable(int year, const char* annualPath, int rateLine, float rate) {
    char path[vesk::kClimateNameLength];
    ExactSnprintf(path, sizeof path, "%s\\Inter\\MultiYear_AirCO2.txt", kResultRoot);
    vesk::platform::UniqueFile table = vesk::platform::OpenUniqueFile(path, "r");
    if (!table) {
        // A table that is there but cannot be opened now is not the one to lay.
        vesk::RequireNotThere(path);
        char value[32];
        ExactSnprintf(value, sizeof value, "%g", static_cast<double>(rate));
        const std::string why = std::string("Cannot open ") + path + ": it is read because the yearly CO2 increase in " +
                                annualPath + ", line " + std::to_string(rateLine) + ", is " + value +
                                ", and a negative increase takes each year's air CO2 from this table: the number of "
                                "entries, then one pair \"year CO2\" (CO2 in ppm) per simulated year, the year counted "
                                "from 1 for the run's first year, not the calendar year.";
        vesk::platform::FatalExit(vesk::platform::WithSpellingNote(why, path));
    }

    const int count = ReadIntOrFail(table.get(), path, "the number of entries");
    int firstYear = 0;
    int lastYear = 0;
    for (int k = 1; k <= count; ++k) {
        const std::string entry = "entry " + std::to_string(k) + " of " + std::to_string(count);
        const int entryYear = ReadIntOrFail(table.get(), path, "the year of " + entry);
        const float co2 = ReadTableCO2(table.get(), path, entryYear, entry);
        if (entryYear == year) return co2;
        firstYear = k == 1 ? entryYear : std::min(firstYear, entryYear);
        lastYear = k == 1 ? entryYear : std::max(lastYear, entryYear);
    }
    // What the table holds shows a table of calendar years, or one a year short.
    std::string held;
    if (count <= 0) {
        held = "its number of entries is " + std::to_string(count);
    } else {
        held = "years are counted from 1 for the run's first year; the table holds ";
        held += firstYear == lastYear ? "year " + std::to_string(firstYear) + " only"
                                      : "years " + std::to_string(firstYear) + " to " + std::to_string(lastYear);
    }
    vesk::platform::FatalExit(std::string("File MultiYear_AirCO2 is not correctly prepared: ") + path +
                              " has no entry for year " + std::to_string(year) + " (" + held + ")");
}

// Reads one climate file name of the name file and refuses it there (file,
// line, name) when it names no file that can be opened: the missing file is
// the name file's fault, and the run must not start on it.
void ReadClimateName(std::FILE* file, const char* path, char* name, std::size_t size, const std::string& what) {
    vesk::ReadWordOrFail(file, name, size, path, what.c_str());
    const long end = std::ftell(file);
    vesk::RequirePrintableName(name, path, what);
    char named[2 * vesk::kClimateNameLength];
    vesk::FormatPath(named, sizeof named, "%s\\INPUTS\\%s", kResultRoot, name);
    if (const int error = vesk::platform::ReadingError(named); error != 0) {
        // Only a file not there is the name's fault; one there that cannot
        // be opened now is named with the reason alone.
        if (!vesk::NamesNoFile(error)) vesk::OpenError(named, error);
        vesk::InputLineError(file, path, vesk::LineAt(file, end),
                             what + " \"" + name + "\": Cannot open " + named + ": " + std::strerror(error));
    }
}

}  // namespace

int modelClass::ReadClimateFileNames(int yieldFlag) {
    char path[vesk::kClimateNameLength];
    ExactSnprintf(path, sizeof path, "%s\\INPUTS\\clim-%d", kResultRoot, year);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) vesk::FileError(0, path);

    if (yieldFlag == 1 && year == 2) {
        // Year 2 of a yield prediction runs the dry, mid and wet years.
        static const char* const kKind[] = {"", "dry", "mid", "wet"};
        for (int s = 1; s <= 3; ++s) {
            ReadClimateName(file.get(), path, dailyClimateFileName[s], sizeof dailyClimateFileName[s],
                            std::string("the daily climate file name of the ") + kKind[s] + " year");
        }
        for (int s = 1; s <= 3; ++s) {
            ReadClimateName(file.get(), path, annualClimateFileName[s], sizeof annualClimateFileName[s],
                            std::string("the annual climate file name of the ") + kKind[s] + " year");
        }
    } else {
        ReadClimateName(file.get(), path, dailyClimateFileName[0], sizeof dailyClimateFileName[0],
                        "the daily climate file name");
        ReadClimateName(file.get(), path, annualClimateFileName[0], sizeof annualClimateFileName[0],
                        "the annual climate file name");
    }
    return 0;
}

void modelClass::ReadDailyClimateLine(std::FILE* file, const char* path, int day, int* dayNumber) {
    // Every failure keeps the designed wording and adds the file and the value.
    // The year's name file chose this file: a name that points at the wrong
    // file is mended there.
    auto refuse = [&](const std::string& detail) {
        // A line cut short by a failed read is none of these.
        vesk::RequireReadable(file, path);
        char text[64];
        ExactSnprintf(text, sizeof text, "Climate data error on day %d", day);
        char names[vesk::kClimateNameLength];
        ExactSnprintf(names, sizeof names, "%s\\INPUTS\\clim-%d", kResultRoot, year);
        vesk::platform::FatalExit(std::string(text) + " in " + path + " (named in " + names + "): " + detail);
    };
    int number = 0;
    const vesk::NumberResult read = vesk::ReadWholeNumber(file, number);
    if (read == vesk::NumberResult::kMissing) refuse("the line is missing");
    if (read != vesk::NumberResult::kOk) refuse("the day number is not a whole number");
    static constexpr const char* kNames[] = {"the mean temperature", "the maximum temperature",
                                             "the minimum temperature", "the precipitation",
                                             "the radiation", "the day length",
                                             "the wind speed", "the relative humidity"};
    float* const values[] = {&dayTMean, &dayTMax, &dayTMin, &dayRain, &dayRadiation, &dayClimateValue7,
                             &dayWindSpeed, &dayHumidity};
    for (int k = 0; k < 8; ++k) {
        const vesk::NumberResult r = vesk::ReadFiniteNumber(file, *values[k]);
        if (r == vesk::NumberResult::kMissing) refuse(std::string(kNames[k]) + " is missing");
        if (r != vesk::NumberResult::kOk) refuse(std::string(kNames[k]) + " is not a finite number");
    }
    // A short line would take its last value from the next day.
    if (!vesk::AtLineEnd(file)) refuse("the line holds more than a day number and 8 values");
    struct Range {
        float value;
        float low, high;
        const char* name;
    };
    // Precipitation is in cm a day; 999 and 888 to 888.9 are the crop kill
    // and damage codes.
    const Range ranges[] = {{dayTMean, kLowestTemperature, kHighestTemperature, kNames[0]},
                            {dayTMax, kLowestTemperature, kHighestTemperature, kNames[1]},
                            {dayTMin, kLowestTemperature, kHighestTemperature, kNames[2]},
                            {dayRain, bounds::kDayPrecipitation.low, bounds::kDayPrecipitation.high, kNames[3]},
                            {dayClimateValue7, bounds::kDayLength.low, bounds::kDayLength.high, kNames[5]},
                            {dayWindSpeed, bounds::kWindSpeed.low, bounds::kWindSpeed.high, kNames[6]}};
    for (const Range& r : ranges) {
        if (r.value < r.low || r.value > r.high) {
            char text[160];
            ExactSnprintf(text, sizeof text, "%s %g is outside %g to %g", r.name, static_cast<double>(r.value),
                          static_cast<double>(r.low), static_cast<double>(r.high));
            refuse(text);
        }
    }
    if (dayNumber != nullptr) *dayNumber = number;
}

int modelClass::ReadAnnualClimate(int regionFlag, int pass, int yieldFlag) {
    // The drought passes (4 and above) of a yield prediction use the mid year.
    int slot = 0;
    if (year == 2 && yieldFlag == 1) slot = (pass >= 1 && pass <= 3) ? pass : 2;

    char path[2 * vesk::kClimateNameLength];
    ExactSnprintf(path, sizeof path, "%s\\INPUTS\\%s", kResultRoot, annualClimateFileName[slot]);
    int climateType = kClimateTypeWhenAbsent;
    int rateLine = 0;
    {
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
        if (!file) vesk::FileError(0, path);
        std::FILE* f = file.get();

        for (int m = 1; m <= 12; ++m) {
            const std::string what = "the mean temperature of month " + std::to_string(m);
            monthlyMeanTemp[m] = ReadRealOrFail(f, path, what);
            vesk::RequireBound(monthlyMeanTemp[m], bounds::kTemperature, f, path, what);
        }
        int line = vesk::LineOfLastValue(f);
        annualMeanTemp = ReadAnnualValue(f, path, line, "the annual mean temperature");
        vesk::RequireBound(annualMeanTemp, bounds::kTemperature, f, path, "the annual mean temperature");
        ReadAnnualValue(f, path, line, "the annual precipitation");
        rainNConcentration = ReadAnnualValue(f, path, line, "the N concentration of rain");
        vesk::RequireBound(rainNConcentration, bounds::kRainNConcentration, f, path, "the N concentration of rain");
        airNH3 = ReadAnnualValue(f, path, line, "the air NH3 concentration");
        vesk::RequireBound(airNH3, bounds::kAirNH3, f, path, "the air NH3 concentration");
        airCO2 = ReadAnnualValue(f, path, line, "the air CO2 concentration");
        vesk::RequireBound(airCO2, bounds::kAirCO2, f, path, "the air CO2 concentration");
        co2IncreaseRate = ReadAnnualValue(f, path, line, "the yearly CO2 increase");
        rateLine = line;
        // A negative increase selects the multi-year table.
        if (co2IncreaseRate > 0.0f) {
            vesk::RequireBound(co2IncreaseRate, bounds::kCO2Increase, f, path, "the yearly CO2 increase");
        }

        // Files of the older layout end before the type: they are type 1.
        int value = 0;
        const int read = std::fscanf(f, "%d", &value);
        const bool whole = read == 1 && vesk::AtValueEnd(f);
        // A read that failed there is no end of an older file.
        vesk::RequireReadable(f, path);
        if (whole) {
            climateType = value;
        } else if (read != EOF) {
            vesk::InputDataError(path, "the climate-data type is not a whole number");
        }
    }

    // A regional run holds the CO2 of the file in every year.
    if (regionFlag == 1) co2IncreaseRate = 0.0f;

    const char* co2Source = path;
    char tablePath[vesk::kClimateNameLength];
    if (co2IncreaseRate >= 0.0f) {
        airCO2 += static_cast<float>(year - 1) * co2IncreaseRate;
    } else {
        airCO2 = AirCO2FromTable(year, path, rateLine, co2IncreaseRate);
        ExactSnprintf(tablePath, sizeof tablePath, "%s\\Inter\\MultiYear_AirCO2.txt", kResultRoot);
        co2Source = tablePath;
    }

    if (runType > 100) {
        airCO2 *= 1.0f + mcDeviation[3];
        airNH3 *= 1.0f + mcDeviation[4];
        rainNConcentration *= 1.0f + mcDeviation[5];
        annualMeanTemp *= 1.0f + mcDeviation[1];
    }

    // Below the floor of kAirCO2 the factor below is 0 or negative (and the
    // logarithm has no value for a CO2 of 0 or less): the year's CO2 from the
    // table or the yearly increase is held to it too.
    if (!(airCO2 >= bounds::kAirCO2.low)) {
        vesk::InputDataError(co2Source, "the air CO2 of year " + std::to_string(year) + " is " +
                                            std::to_string(airCO2) + " ppm; it must be at least " +
                                            std::to_string(static_cast<int>(bounds::kAirCO2.low)) +
                                            " ppm, where the crops' CO2 factor is still above 0");
    }
    co2Factor = 1.0f + 0.4f * std::log(airCO2 / kReferenceCO2);
    return climateType;
}
