#include "vesk/siteinput/climate_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "input_refusal.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/string_list.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::siteinput {

namespace {

constexpr std::array<int, 13> kMonthDays = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kYearDays = 365;
constexpr float kLayout0Spread = 5.3f;  // maximum and minimum around a mean-only record
constexpr float kDefaultWind = 2.0f;  // m/s at 2 m
// Measuring heights the wind conversion takes (m above ground).
constexpr float kLowestWindHeight = 0.5f;
constexpr float kHighestWindHeight = 100.0f;
// Beyond these the engine refuses a day's maximum, minimum and wind speed.
constexpr float kLowestTemperature = -100.0f;
constexpr float kHighestTemperature = 100.0f;
constexpr float kHighestWind = 200.0f;
// cm a day; the crop kill and damage codes 999 and 888 lie below.
constexpr float kHighestRain = 1000.0f;
constexpr std::size_t kMaxStationNameLength = 299;
constexpr std::size_t kMaxPredictionSiteLength = 99;
// The engine's evapotranspiration reads the radiation column as the
// extraterrestrial radiation Ra and takes the radiation reaching the ground
// as (0.25 + 0.5 n/N) x Ra with a fixed sunshine share n/N of 0.58. A
// measured surface radiation is written divided by this share, so that the
// engine derives the measurement back.
constexpr double kSurfaceShareOfRa = 0.25 + 0.5 * 0.58;
constexpr double kSolarConstant = 0.0820;  // MJ per m2 per minute

const char* const kScenarioSuffix[] = {"", "dry", "mid", "wet"};

// The source ended before the record was whole.
struct SourceEnded {};

// Reads the values of daily records, telling an ended source from a value
// that is not a number.
class RecordReader {
public:
    explicit RecordReader(TokenReader& in) : in_(in) {}
    int Int(const char* what) {
        Need();
        return in_.Int(what);
    }
    float Float(const char* what) {
        Need();
        return in_.Float(what);
    }
    void Word(const char* what) {
        Need();
        in_.Word(what, kMaxStationNameLength);
    }

private:
    void Need() {
        if (in_.AtEnd()) throw SourceEnded{};
    }
    TokenReader& in_;
};

struct DayRecord {
    int number = 0;
    float mean = 0;
    float max = 0;
    float min = 0;
    float precipitation = 0;  // cm
    float surfaceRadiation = 0;  // measured at the ground, MJ/m2/day
    float wind = kDefaultWind;
    float humidity = 0;
    bool hasRadiation = false;
    bool hasWind = false;
    bool hasHumidity = false;
};

bool HasDayNumber(int layout) { return layout != 4; }

// One record in its layout. `numberRead` holds the day number when the
// header rule has already taken it.
DayRecord ReadRecord(TokenReader& in, int layout, std::optional<int> numberRead) {
    RecordReader r(in);
    DayRecord d;
    if (HasDayNumber(layout)) d.number = numberRead ? *numberRead : r.Int("the day number");
    switch (layout) {
        case 0:
            d.mean = r.Float("the mean temperature");
            d.precipitation = r.Float("the precipitation");
            d.max = d.mean + kLayout0Spread;
            d.min = d.mean - kLayout0Spread;
            return d;
        case 4:
            r.Word("the station");
            r.Int("the first whole number after the station");
            r.Int("the second whole number after the station");
            r.Int("the third whole number after the station");
            r.Float("the number after the three whole numbers");
            d.max = r.Float("the maximum temperature");
            d.min = r.Float("the minimum temperature");
            r.Float("the number after the minimum temperature");
            d.precipitation = r.Float("the precipitation") / 10.0f;  // mm
            break;
        default:
            d.max = r.Float("the maximum temperature");
            d.min = r.Float("the minimum temperature");
            d.precipitation = r.Float("the precipitation");
            break;
    }
    if (layout == 2) {
        d.surfaceRadiation = r.Float("the radiation");
        d.hasRadiation = true;
    }
    if (layout == 3 || layout == 5 || layout == 6) {
        d.wind = r.Float("the wind speed");
        d.hasWind = true;
    }
    if (layout == 5) {
        d.surfaceRadiation = r.Float("the radiation");
        d.hasRadiation = true;
    }
    if (layout >= 5) {
        d.humidity = r.Float("the relative humidity");
        d.hasHumidity = true;
    }
    d.mean = (d.max + d.min) * 0.5f;
    return d;
}

// The header rule: a first token "1" means there is no header; otherwise a
// day number 1 may follow a one-word header, and anything else ends a
// header line. Returns the first record's day number when it has been read.
std::optional<int> SkipHeader(TokenReader& in, int layout) {
    if (layout != 4) {
        const std::size_t start = in.Position();
        const std::optional<std::string> first = in.TryWord();
        if (first && *first == "1") {
            in.Seek(start);
            in.Int("the day number");
            return 1;
        }
        const std::size_t afterFirst = in.Position();
        const std::optional<std::string> next = in.TryWord();
        if (next && *next == "1") return 1;
        in.Seek(afterFirst);
    }
    // The rest of the header line, however long.
    in.RestOfLine("the header line", std::string::npos);
    return std::nullopt;
}

std::string InputsName(const std::string& name) { return InputsFile(name); }

// The source, or the source with ".txt" appended; ends the process naming
// the source when neither is there, or the file and the reason when one is
// there but cannot be read.
TokenReader OpenSource(const std::string& path, bool tryText) {
    ReadOutcome failure;
    if (std::optional<TokenReader> in = TokenReader::Open(path, &failure)) return std::move(*in);
    if (failure.status == ReadStatus::kUnreadable) platform::FatalExit(failure.message);
    if (tryText) {
        if (std::optional<TokenReader> in = TokenReader::Open(path + ".txt", &failure)) return std::move(*in);
        if (failure.status == ReadStatus::kUnreadable) platform::FatalExit(failure.message);
    }
    FileErrorExitStr(0, path);
}

[[noreturn]] void DayError(int day, const std::string& path, const std::string& detail = {}) {
    std::string text = FormatText("Error at day %d in climate data file %s", day, path.c_str());
    if (!detail.empty()) text += ": " + detail;
    platform::FatalExit(text);
}

// Reads the record of day `count` from `in`, ending the process when a value
// is not a number or the record is numbered out of step; nullopt when the
// source ends first.
std::optional<DayRecord> NextRecord(TokenReader& in, int layout, int count, std::optional<int> numberRead,
                                    const std::string& path) {
    DayRecord d;
    try {
        d = ReadRecord(in, layout, numberRead);
    } catch (const SourceEnded&) {
        return std::nullopt;
    } catch (const FileFormatError& error) {
        DayError(count, path, error.detail());
    }
    if (HasDayNumber(layout) && d.number != count) DayError(count, path);
    return d;
}

std::string ClimatePathsFile(int year) { return InputsFile(FormatText("clim-%d", year)); }

std::string PredictionPath() { return InterFile("YieldPrediction"); }

struct Prediction {
    int year = 0;
    int lastObservedDay = 0;
    std::string site;
};

// The yield-prediction tool's settings; nullopt after a message when the
// file cannot be used.
std::optional<Prediction> ReadPrediction() {
    Prediction p;
    const std::string path = PredictionPath();
    const ReadOutcome outcome = ReadChecked(path, [&](TokenReader& in) {
        in.Int("the first prediction value");
        in.Int("the second prediction value");
        p.year = in.Int("the prediction year");
        p.lastObservedDay = in.Int("the last observed day");
        p.site = in.Word("the prediction site name", kMaxPredictionSiteLength);
        in.Int("the sixth prediction value");
        in.Int("the seventh prediction value");
    });
    if (outcome.status == ReadStatus::kMissing) FileErrorExitStr(0, path);
    if (!outcome) {
        RefuseInput(outcome.message);
        return std::nullopt;
    }
    return p;
}

std::string LibraryPath(const ClimateSource& s) {
    if (s.scenario == 0) {
        return FormatText("%s\\Database\\%s\\%s\\Lib_clim\\%s_%d", kVeskRoot, s.databaseName.c_str(),
                          s.predictionSite.c_str(), s.predictionSite.c_str(), s.predictionYear - 1);
    }
    return FormatText("%s\\Database\\DroughtPrediction\\%s\\%s\\%s_%s", kVeskRoot, s.databaseName.c_str(),
                      s.predictionSite.c_str(), s.predictionSite.c_str(), kScenarioSuffix[s.scenario]);
}

std::string ObservedPath(const ClimateSource& s) {
    return FormatText("%s\\Database\\DroughtPrediction\\%s\\%s\\%s_%d", kVeskRoot, s.databaseName.c_str(),
                      s.predictionSite.c_str(), s.predictionSite.c_str(), s.predictionYear);
}

// The engine takes each name as one word of at most kMaxClimateFileNameLength.
bool NameFits(const std::string& name) {
    if (name.size() <= kMaxClimateFileNameLength) return true;
    RefuseInput(FormatText("The climate file name %s is longer than %zu characters", name.c_str(),
                           kMaxClimateFileNameLength));
    return false;
}

// What the model refuses of the annual file's atmosphere: rain or air
// bringing negative N, and a base CO2 outside the engine's range, below
// which the crops' CO2 factor is 0 or negative. The engine holds the base
// CO2 to its range even where a negative increase takes each year's CO2
// from the table.
std::string AtmosphereProblem(const ClimateSource& s) {
    const auto value = [](const char* name, float v, const char* rule) {
        return FormatText("Site: the climate value %s %g %s", name, static_cast<double>(v), rule);
    };
    if (!(s.rainfallN >= 0.0f)) return value("RainfallN", s.rainfallN, "cannot be negative");
    if (!(s.airNH3 >= 0.0f)) return value("AirNH3", s.airNH3, "cannot be negative");
    if (!std::isfinite(s.co2IncreaseRate)) return "Site: the climate value CO2IncreaseRate is not a number";
    if (const std::string problem = LimitProblem("AirCO2", s.airCO2); !problem.empty()) return "Site: " + problem;
    return {};
}

std::string OneWord(std::string name) {
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) c = '_';
    }
    return name;
}

}  // namespace

float HumidityWithDewPointAt(float meanTemperature, float dewPoint) {
    const auto saturation = [](double t) { return 0.6108 * std::exp(17.27 * t / (t + 237.3)); };
    const double rh = 100.0 * saturation(dewPoint) / saturation(meanTemperature);
    return static_cast<float>(std::min(rh, 100.0));
}

float WindAtTwoMetres(float wind, float height) {
    if (height == kReferenceWindHeight) return wind;  // the engine's own height: unchanged to the last digit
    return static_cast<float>(wind * 4.87 / std::log(67.8 * static_cast<double>(height) - 5.42));
}

double ExtraterrestrialRadiation(int dayOfYear, float latitude) {
    const double pi = std::acos(-1.0);
    const double phi = std::clamp(static_cast<double>(latitude), -90.0, 90.0) * (pi / 180.0);
    const double yearAngle = 2.0 * pi * dayOfYear / kYearDays;
    const double distance = 1.0 + 0.033 * std::cos(yearAngle);  // inverse relative Earth-Sun distance
    const double declination = 0.409 * std::sin(yearAngle - 1.39);
    // The sunset hour angle: 0 when the sun does not rise, pi when it does not set.
    const double sunset = std::acos(std::clamp(-std::tan(phi) * std::tan(declination), -1.0, 1.0));
    const double ra = 24.0 * 60.0 / pi * kSolarConstant * distance *
                      (sunset * std::sin(phi) * std::sin(declination) +
                       std::cos(phi) * std::cos(declination) * std::sin(sunset));
    return std::max(ra, 0.0);
}

std::string ConvertedClimateName(const std::string& sourcePath, int year, const char* extension) {
    std::string name = sourcePath;
    StripPath(name.data());
    name.resize(std::char_traits<char>::length(name.c_str()));
    return OneWord(name) + FormatText("-%d.%s", year, extension);
}

int CheckClimateFile(EngineInputSet& set, const ClimateSource& s) {
    if (const std::string problem = AtmosphereProblem(s); !problem.empty()) return RefuseInput(problem);
    const bool drought = s.runType == kDroughtPredictionRun;
    const std::string dailyPath = InputsName(s.dailyName);
    const std::string sourcePath = drought ? LibraryPath(s) : s.sourcePath;
    TokenReader in = OpenSource(sourcePath, !drought);

    // A drought prediction opens the observed weather of the prediction
    // year for every scenario; the scenarios take their first days from it.
    std::optional<TokenReader> observed;
    const std::string observedPath = drought ? ObservedPath(s) : std::string();
    if (drought) {
        ReadOutcome failure;
        observed = TokenReader::Open(observedPath, &failure);
        if (!observed && failure.status == ReadStatus::kUnreadable) platform::FatalExit(failure.message);
        if (!observed) FileErrorExitStr(0, observedPath);
        observed->TryWord();
    }
    const bool replaceObserved = drought && s.layout == 1 && s.scenario >= 1;

    // The day length's formula knows the north only: south of the equator
    // it takes the day half a year on at the latitude made positive.
    float latitude = s.latitude;
    const bool south = latitude < 0.0f;
    if (south) latitude = -latitude;

    std::optional<int> firstNumber = SkipHeader(in, s.layout);
    std::string daily;
    daily.reserve(kYearDays * 56);
    std::array<float, 13> monthMean{};
    float annualMean = 0.0f;
    float annualPrecipitation = 0.0f;
    int count = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int dayOfMonth = 1; dayOfMonth <= kMonthDays[month]; ++dayOfMonth) {
            ++count;
            int sunDay = count;
            if (south) {
                sunDay = count - 182;
                if (sunDay <= 0) sunDay += kYearDays;
            }
            float dayLength = 0.0f;
            DayLengthAndRadiation(sunDay, latitude, dayLength);
            if (dayLength <= 0.0f) dayLength = 0.01f;

            std::optional<DayRecord> d = NextRecord(in, s.layout, count, count == 1 ? firstNumber : std::nullopt,
                                                    sourcePath);
            if (!d) {
                return RefuseInput(FormatText("Climate file %s ends at day %d", sourcePath.c_str(), count),
                                   kClimateErrorCaption);
            }
            if (replaceObserved && count <= s.predictionDay) {
                const std::optional<DayRecord> seen = NextRecord(*observed, 1, count, std::nullopt, observedPath);
                if (!seen) {
                    return RefuseInput(FormatText("Climate file %s ends at day %d", observedPath.c_str(), count),
                                       kClimateErrorCaption);
                }
                d->max = seen->max;
                d->min = seen->min;
                d->precipitation = seen->precipitation;
                d->mean = seen->mean;
            }

            if (s.checkMode == kCheckMode) {
                if (d->precipitation < 0.0f || d->precipitation > kHighestRain) {
                    return RefuseInput(FormatText("Rainfall in %dth line of <%s>: %g cm on day %d of %s", count, dailyPath.c_str(),
                                                  static_cast<double>(d->precipitation), count, sourcePath.c_str()),
                                       kClimateErrorCaption);
                }
                const bool meanOutside = d->mean < kLowestDayMean || d->mean > kHighestDayMean;
                const bool extremeOutside = d->max < kLowestTemperature || d->max > kHighestTemperature ||
                                            d->min < kLowestTemperature || d->min > kHighestTemperature;
                if (meanOutside || extremeOutside) {
                    return RefuseInput(FormatText("Temperature in %dth line of <%s>: mean %g, max %g, min %g C on day %d of %s", count,
                                                  dailyPath.c_str(), static_cast<double>(d->mean),
                                                  static_cast<double>(d->max), static_cast<double>(d->min), count,
                                                  sourcePath.c_str()),
                                       kClimateErrorCaption);
                }
                if (d->wind < 0.0f || d->wind > kHighestWind) {
                    return RefuseInput(FormatText("Wind speed in %dth line of <%s>: %g m/s on day %d of %s", count, dailyPath.c_str(),
                                                  static_cast<double>(d->wind), count, sourcePath.c_str()),
                                       kClimateErrorCaption);
                }
                if (d->surfaceRadiation < 0.0f) {
                    return RefuseInput(FormatText("Radiation in %dth line of <%s>: %g MJ/m2 on day %d of %s", count, dailyPath.c_str(),
                                                  static_cast<double>(d->surfaceRadiation), count, sourcePath.c_str()),
                                       kClimateErrorCaption);
                }
            }
            if (count == 1) SiteInput.InitialSoilTemperature = d->mean;
            // Without a humidity column the air is taken as saturated at the
            // day's minimum temperature, the usual dew point of a humid site;
            // the engine reads the humidity against the mean temperature.
            const float humidity =
                d->hasHumidity ? d->humidity : HumidityWithDewPointAt(d->mean, std::min(d->max, d->min));
            const float wind = d->hasWind ? WindAtTwoMetres(d->wind, s.windHeight) : d->wind;
            // The column the engine reads as extraterrestrial radiation.
            const double radiation = d->hasRadiation ? d->surfaceRadiation / kSurfaceShareOfRa
                                                     : ExtraterrestrialRadiation(count, s.latitude);

            AppendText(daily, "%3d %5.2f  %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f\n", count, d->mean, d->max,
                       d->min, d->precipitation, radiation, dayLength, wind, humidity);
            monthMean[month] += d->mean / static_cast<float>(kMonthDays[month]);
            annualMean += d->mean / static_cast<float>(kYearDays);
            annualPrecipitation += d->precipitation;
        }
    }

    std::string annual;
    for (int month = 1; month <= 12; ++month) AppendText(annual, "%.2f\t", monthMean[month]);
    AppendText(annual, "\n%.2f\n", annualMean);
    AppendText(annual, "%.2f\n", annualPrecipitation);
    AppendText(annual, "%.3f\n", s.rainfallN);
    AppendText(annual, "%.2f\n", s.airNH3);
    AppendText(annual, "%.2f\n", s.airCO2);
    AppendText(annual, "%.2f\n", s.co2IncreaseRate);
    AppendText(annual, "%d\n", s.layout);
    set.Write(dailyPath, std::move(daily));
    set.Write(InputsName(s.annualName), std::move(annual));
    return 0;
}

int PlanClimateFile(EngineInputSet& set, int year, const std::string& sourcePath, float latitude, int layout,
                    const std::string& checkMode, int runType, const std::string& databaseName) {
    if (layout < 0 || layout >= kClimateLayouts) {
        return RefuseInput(FormatText("The climate data type %d is not one of the layouts 0 to %d", layout,
                                      kClimateLayouts - 1));
    }
    const float windHeight = SiteInput.WindHeight;
    if (!(windHeight >= kLowestWindHeight && windHeight <= kHighestWindHeight)) {
        return RefuseInput(FormatText("The wind of the climate files is measured at %g m; the height must lie "
                                      "between %g and %g m",
                                      static_cast<double>(windHeight), static_cast<double>(kLowestWindHeight),
                                      static_cast<double>(kHighestWindHeight)));
    }
    ClimateSource s;
    s.windHeight = windHeight;
    s.sourcePath = sourcePath;
    s.runType = runType;
    s.layout = layout;
    s.latitude = latitude;
    s.checkMode = checkMode;
    s.rainfallN = SiteInput.RainfallN;
    s.airNH3 = SiteInput.AirNH3;
    s.airCO2 = SiteInput.AirCO2;
    s.co2IncreaseRate = SiteInput.CO2IncreaseRate;
    s.databaseName = databaseName;

    if (runType != kDroughtPredictionRun) {
        s.dailyName = ConvertedClimateName(sourcePath, year, "day");
        s.annualName = ConvertedClimateName(sourcePath, year, "yr");
        if (!NameFits(s.dailyName)) return -1;
        set.Write(ClimatePathsFile(year), FormatText("%s\n%s\n", s.dailyName.c_str(), s.annualName.c_str()));
        return CheckClimateFile(set, s);
    }

    const std::optional<Prediction> prediction = ReadPrediction();
    if (!prediction) return -1;
    s.predictionSite = prediction->site;
    s.predictionYear = prediction->year;
    s.predictionDay = prediction->lastObservedDay;
    const std::string site = OneWord(prediction->site);
    if (year == 1) {
        s.dailyName = FormatText("%s-%d.day", site.c_str(), year);
        s.annualName = FormatText("%s-%d.yr", site.c_str(), year);
        if (!NameFits(s.dailyName)) return -1;
        set.Write(ClimatePathsFile(year), FormatText("%s\n%s\n", s.dailyName.c_str(), s.annualName.c_str()));
        s.scenario = 0;
        return CheckClimateFile(set, s);
    }
    std::string names[2][4];
    for (int scenario = 1; scenario <= 3; ++scenario) {
        names[0][scenario] = FormatText("%s-%d-%s.day", site.c_str(), year, kScenarioSuffix[scenario]);
        names[1][scenario] = FormatText("%s-%d-%s.yr", site.c_str(), year, kScenarioSuffix[scenario]);
        if (!NameFits(names[0][scenario])) return -1;
    }
    std::string nameFile;
    for (const auto& kind : names) {
        AppendText(nameFile, "%s %s %s\n", kind[1].c_str(), kind[2].c_str(), kind[3].c_str());
    }
    set.Write(ClimatePathsFile(year), std::move(nameFile));
    for (int scenario = 1; scenario <= 3; ++scenario) {
        s.scenario = scenario;
        s.dailyName = names[0][scenario];
        s.annualName = names[1][scenario];
        if (CheckClimateFile(set, s) != 0) return -1;
    }
    return 0;
}

int ConvertClimateFile(int year, const std::string& sourcePath, float latitude, int layout,
                       const std::string& checkMode, int runType, const std::string& databaseName) {
    return WritePlanned([&](EngineInputSet& set) {
        return PlanClimateFile(set, year, sourcePath, latitude, layout, checkMode, runType, databaseName);
    });
}

int PlanClimateInputs(EngineInputSet& set, int countCheckFlag, int daymetFlag, int runType,
                      const std::string& databaseName) {
    int daymetFirstYear = 0;
    if (daymetFlag == 1) {
        const std::string path = InterFile("SiteLocation.txt");
        const ReadOutcome outcome = ReadChecked(path, [&](TokenReader& in) {
            in.Float("the first value");
            in.Float("the second value");
            in.Int("the third value");
            daymetFirstYear = in.Int("the first calendar year");
        });
        if (outcome.status == ReadStatus::kMissing) platform::FatalExit("Can not open file " + path);
        if (!outcome) return RefuseInput(outcome.message);
        SiteInput.ClimateDataType = kDaymetLayout;
    }

    // Daymet and drought-prediction sources do not come from the list.
    const bool fromList = daymetFlag != 1 && runType != kDroughtPredictionRun;
    if (fromList && countCheckFlag == 1 && ClimateFileList.count < SiteInput.SimulatedYears &&
        SiteInput.ClimateFileMode == 0) {
        return RefuseInput("No enough Climate data files! Please re-input.");
    }

    for (int year = 1; year <= SiteInput.SimulatedYears; ++year) {
        std::string source;
        if (daymetFlag == 1) {
            source = InterFile(FormatText("daymet%d", daymetFirstYear + year - 1));
        } else if (fromList) {
            // One file for every year still needs that one file.
            const int entry = SiteInput.ClimateFileMode == 0 ? year : 1;
            if (entry > ClimateFileList.count) return RefuseInput("No enough Climate data files! Please re-input.");
            source = std::string(ClimateFileList.GetOrEmpty(entry));
        }
        if (PlanClimateFile(set, year, source, SiteInput.Latitude, SiteInput.ClimateDataType, kCheckMode, runType,
                            databaseName) != 0) {
            return -1;
        }
    }
    return 0;
}

int WriteClimateInputs(int countCheckFlag, int daymetFlag, int runType, const std::string& databaseName) {
    return WritePlanned([&](EngineInputSet& set) {
        return PlanClimateInputs(set, countCheckFlag, daymetFlag, runType, databaseName);
    });
}

int ReadClimateHeader(const EngineInputSet& set, int year) {
    auto readerOf = [&](const std::string& path) -> std::optional<TokenReader> {
        std::optional<std::string> text = set.PlannedOrOnDrive(path);
        if (!text) return std::nullopt;
        return TokenReader(std::move(*text), path);
    };
    try {
        std::optional<TokenReader> names = readerOf(ClimatePathsFile(year));
        if (!names) return -1;
        const std::string dailyName = names->Word("the daily climate file name", kMaxClimateFileNameLength);
        const std::string annualName = names->Word("the annual climate file name", kMaxClimateFileNameLength);

        std::optional<TokenReader> daily = readerOf(InputsFile(dailyName));
        std::optional<TokenReader> annual = readerOf(InputsFile(annualName));
        if (!daily || !annual) return -1;
        daily->Int("the day number");
        const float firstMean = daily->Float("the mean temperature");
        for (int k = 1; k <= 12; ++k) annual->Float("a monthly mean temperature");
        const float annualMean = annual->Float("the annual mean temperature");
        SiteInput.InitialSoilTemperature = firstMean;
        SiteInput.AnnualMeanTemperature = annualMean;
    } catch (const FileFormatError&) {
        return -1;
    }
    return 0;
}

int ReadClimateHeader(int year) { return ReadClimateHeader(EngineInputSet{}, year); }

}  // namespace vesk::siteinput
