// The cell's climate files from the region's climate library.
//
// The library gives each day's maximum and minimum temperature and
// precipitation. The writer applies the year's conditions, then lays the
// days out as a daily weather source of layout 1 and converts it with the
// site writer's own conversion (CheckClimateFile): a cell and a site on the
// same weather get the same daily and annual files, radiation column
// (extraterrestrial radiation), day length, wind and humidity included.
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "cell_common.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/regional/region_bounds.h"
#include "vesk/siteinput/climate_conversion.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::regional {

using siteinput::AppendText;
using siteinput::FormatText;
using siteinput::InputsFile;

namespace {

constexpr int kYearDays = 365;
// A library year is a few tens of kilobytes; anything far beyond is not one.
constexpr std::uintmax_t kMostLibraryBytes = 16u << 20;
constexpr std::size_t kMaxNameLength = 299;

using Year = std::array<LibraryDay, kYearDays>;

// Whether a library file is there (a plain file); one whose look-up fails
// otherwise than by its absence ends the run, naming it and the reason.
bool Exists(const std::string& systemPath) {
    std::error_code error;
    const bool plain = std::filesystem::is_regular_file(platform::ResolvePath(systemPath), error);
    if (error && !platform::IsNotThere(error.value())) {
        CellReadFailed(siteinput::ReadOutcome::Unreadable(systemPath, error.value(), false));
    }
    return plain;
}

// The library file of year K: format 0 tries four names in the region
// folder, any other format one name in the database folder. The path tried
// last when none exists.
std::string LibraryFileOf(const RegionRunSettings& s, int format, const std::string& name, int k, bool& found) {
    found = true;
    if (format != 0) {
        const std::string path = FormatText("%sLib_clim\\%d\\%s_%d.txt", s.databaseFolder.c_str(), k, name.c_str(), k);
        found = Exists(path);
        return path;
    }
    const std::string candidates[] = {
        FormatText("%slib_clim\\%d\\%s", s.regionFolder.c_str(), k, name.c_str()),
        FormatText("%slib_clim\\%d\\%s_%d.txt", s.regionFolder.c_str(), k, name.c_str(), k),
        FormatText("%slib_clim\\%d\\%s_%d", s.regionFolder.c_str(), k, name.c_str(), k),
        FormatText("%slib_clim\\%d\\%s.txt", s.regionFolder.c_str(), k, name.c_str())};
    for (const std::string& path : candidates) {
        if (Exists(path)) return path;
    }
    found = false;
    return candidates[3];
}

// The folders end in a separator in region_input; a folder without one
// still names the files inside it.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder;
}

// What the engine's daily climate reader would refuse of a day, or "".
std::string DayProblem(const LibraryDay& v, int d) {
    const struct {
        const char* what;
        float value, low, high;
        const char* unit;
    } values[] = {{"maximum temperature", v.maxTemperature, kLowestDayTemperature, kHighestDayTemperature, "degrees C"},
                  {"minimum temperature", v.minTemperature, kLowestDayTemperature, kHighestDayTemperature, "degrees C"},
                  {"precipitation", v.precipitation, 0.0f, kMostDayPrecipitation, "cm"}};
    for (const auto& x : values) {
        if (!(x.value >= x.low && x.value <= x.high)) {
            return FormatText("the %s %g of day %d is outside %g to %g %s", x.what, static_cast<double>(x.value), d,
                              static_cast<double>(x.low), static_cast<double>(x.high), x.unit);
        }
    }
    // The conversion takes the day's mean as a source of layout 1 gives it
    // and refuses it outside its band, naming only the scratch source.
    const float mean = (v.maxTemperature + v.minTemperature) * 0.5f;
    if (!(mean >= siteinput::kLowestDayMean && mean <= siteinput::kHighestDayMean)) {
        return FormatText("the mean temperature %g of day %d (of its maximum and minimum) is outside %g to %g "
                          "degrees C",
                          static_cast<double>(mean), d, static_cast<double>(siteinput::kLowestDayMean),
                          static_cast<double>(siteinput::kHighestDayMean));
    }
    return {};
}

// A scratch weather source of layout 1 beside the inputs, removed when the
// conversion is done.
class ScratchSource {
public:
    explicit ScratchSource(const Year& days) : path_(siteinput::InterFile("RegionClimateSource.tmp")) {
        std::string text = "Day Tmax Tmin Prec\n";
        for (int d = 1; d <= kYearDays; ++d) {
            const LibraryDay& v = days[static_cast<std::size_t>(d - 1)];
            // Nine digits keep every float as it was read.
            AppendText(text, "%d %.9g %.9g %.9g\n", d, v.maxTemperature, v.minTemperature, v.precipitation);
        }
        std::error_code error;
        std::filesystem::create_directories(platform::ResolvePath(path_).parent_path(), error);
        problem_ = siteinput::WriteTextFile(path_, text).message;
        // The process ends on a failed write: what was written goes first.
        if (!problem_.empty()) std::filesystem::remove(platform::ResolvePath(path_), error);
    }
    ~ScratchSource() {
        std::error_code error;
        std::filesystem::remove(platform::ResolvePath(path_), error);
    }
    ScratchSource(const ScratchSource&) = delete;
    ScratchSource& operator=(const ScratchSource&) = delete;
    // "Cannot create <path>: <reason>" when it could not be written whole.
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string problem_;
};

// One day and year file pair from a year of days, through the site writer's
// conversion. The initial soil temperature the conversion leaves in the site
// record is the site's, not the cell's: it is kept.
int PlanDays(EngineInputSet& set, const std::string& cell, const Year& days, const std::string& dailyName,
             const std::string& annualName, float latitude, float rainN, float co2, float lastValue) {
    for (const std::string* name : {&dailyName, &annualName}) {
        if (name->size() > kMaxNameLength) {
            return RefuseCell(cell, FormatText("the climate file name %s is longer than %zu characters",
                                               name->c_str(), kMaxNameLength));
        }
    }
    ScratchSource source(days);
    if (!source.problem().empty()) CellWriteFailed(source.problem());
    siteinput::ClimateSource s;
    s.sourcePath = source.path();
    s.dailyName = dailyName;
    s.annualName = annualName;
    s.layout = 1;
    s.latitude = latitude;
    s.rainfallN = rainN;
    s.airNH3 = 0.06f;
    s.airCO2 = co2;
    s.co2IncreaseRate = lastValue;
    const float keptTemperature = siteinput::SiteInput.InitialSoilTemperature;
    const int result = siteinput::CheckClimateFile(set, s);
    siteinput::SiteInput.InitialSoilTemperature = keptTemperature;
    return result;
}

// The two names of clim-<l>, checked to be creatable at commit: the set
// writes them whole or not at all.
void PlanNames(EngineInputSet& set, int year, const std::string& daily, const std::string& annual) {
    set.Write(InputsFile(FormatText("clim-%d", year)), FormatText("%s\n%s\n", daily.c_str(), annual.c_str()));
}

}  // namespace

std::string ReadLibraryYear(const std::string& path, Year& days, bool* missing) {
    if (missing != nullptr) *missing = false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(platform::ResolvePath(path), error);
    if (!error && size > kMostLibraryBytes) {
        return FormatText("%s holds %ju bytes; a year of daily weather is far smaller", path.c_str(), size);
    }
    siteinput::ReadOutcome failure;
    std::optional<siteinput::TokenReader> in = siteinput::TokenReader::Open(path, &failure);
    if (!in && failure.status == siteinput::ReadStatus::kUnreadable) CellReadFailed(failure);
    if (!in) {
        if (missing != nullptr) *missing = true;
        return failure.message;
    }
    try {
        // The header, however it is laid out, ends where day 1 starts.
        bool started = false;
        while (std::optional<std::string> word = in->TryWord()) {
            if (*word == "1") {
                started = true;
                break;
            }
        }
        if (!started) return FormatText("%s holds no day 1 (no token \"1\" starts its days)", path.c_str());
        for (int d = 1; d <= kYearDays; ++d) {
            if (d > 1) {
                if (in->AtEnd()) return FormatText("%s ends at day %d", path.c_str(), d);
                const int number = in->Int(FormatText("the number of day %d", d));
                if (number != d) return FormatText("Error at day %d in climate data file %s", d, path.c_str());
            }
            LibraryDay& v = days[static_cast<std::size_t>(d - 1)];
            v.maxTemperature = in->Float(FormatText("the maximum temperature of day %d", d));
            v.minTemperature = in->Float(FormatText("the minimum temperature of day %d", d));
            v.precipitation = in->Float(FormatText("the precipitation of day %d", d));
            v.line = in->LineBefore(in->Position());
            if (std::string problem = DayProblem(v, d); !problem.empty()) {
                return FormatText("%s, line %d: %s", path.c_str(), v.line, problem.c_str());
            }
            // Further columns of the day are not the cell's.
            in->RestOfLine("the rest of the line", std::string::npos);
        }
    } catch (const siteinput::FileFormatError& e) {
        return "Error in file " + e.path() + ": " + e.detail();
    }
    return {};
}

int ReadClimateLibraryFile(EngineInputSet& set, const LibraryClimateRequest& r) {
    const std::string cell = r.climateFileName;
    const auto sourceOf = [&](int year) {
        return FormatText("%s\\Database\\%s\\lib_clim\\%d\\%s", siteinput::kVeskRoot, r.databaseName.c_str(), year,
                          r.climateFileName.c_str());
    };
    const int scenarioYears[4] = {r.targetYear - 1, r.dryYear, r.midYear, r.wetYear};
    if (r.part < 0 || r.part > 3) return RefuseCell(cell, FormatText("the scenario part %d is not 0 to 3", r.part));
    Year days{};
    const std::string scenarioPath = sourceOf(scenarioYears[r.part]);
    if (!Exists(scenarioPath)) siteinput::FileErrorExitStr(0, scenarioPath);
    if (std::string problem = ReadLibraryYear(scenarioPath, days); !problem.empty()) return RefuseCell(cell, problem);
    if (r.part >= 1) {
        // The observed weather of the target year up to the target day.
        Year observed{};
        const std::string targetPath = sourceOf(r.targetYear);
        if (!Exists(targetPath)) siteinput::FileErrorExitStr(0, targetPath);
        if (std::string problem = ReadLibraryYear(targetPath, observed); !problem.empty()) {
            return RefuseCell(cell, problem);
        }
        for (int d = 1; d <= kYearDays && d <= r.targetDay; ++d) {
            days[static_cast<std::size_t>(d - 1)] = observed[static_cast<std::size_t>(d - 1)];
        }
    }
    return PlanDays(set, cell, days, r.dailyName, r.annualName, r.latitude, r.rainN, r.co2, r.lastYearValue);
}

int PlanCellClimateInputs(EngineInputSet& set, const CellClimateArguments& a) {
    const std::string cell = std::to_string(a.cellId);
    const float latitude = a.latitude;

    CellRun run;
    if (a.explicitMode == 1) {
        run.settings.simulatedYears = 1;
        run.settings.startYear = a.startYear;
        run.settings.co2 = a.co2;
        run.years.push_back(SingleCellConditions());
    } else {
        if (!LoadCellRun(0, cell, run)) return -1;
        run.settings.regionFolder = WithSeparator(run.settings.regionFolder);
        run.settings.databaseFolder = WithSeparator(run.settings.databaseFolder);
    }
    const RegionRunSettings& s = run.settings;

    if (a.droughtMode == 1) {
        const std::string predictionPath = siteinput::InterFile("YieldPrediction");
        int targetYear = 0;
        int targetDay = 0;
        const siteinput::ReadOutcome read = siteinput::ReadChecked(predictionPath, [&](siteinput::TokenReader& in) {
            in.Int("the target cell");
            in.Int("the target system");
            targetYear = in.Int("the target year");
            targetDay = in.Int("the target day");
        });
        EndUnlessReadable(read);
        if (!read) return RefuseCell(cell, read.message);
        const int c = a.cellId;
        PlanNames(set, 1, FormatText("%d-%d.day", c, 1), FormatText("%d-%d.yr", c, 1));
        static constexpr const char* kParts[4] = {"", "dry", "mid", "wet"};
        std::string second;
        for (const char* ext : {"day", "yr"}) {
            AppendText(second, "%d-2-%s.%s %d-2-%s.%s %d-2-%s.%s\n", c, kParts[1], ext, c, kParts[2], ext, c,
                       kParts[3], ext);
        }
        set.Write(InputsFile("clim-2"), std::move(second));
        for (int part = 0; part <= 3; ++part) {
            LibraryClimateRequest r;
            r.dailyName = part == 0 ? FormatText("%d-1.day", c) : FormatText("%d-2-%s.day", c, kParts[part]);
            r.annualName = part == 0 ? FormatText("%d-1.yr", c) : FormatText("%d-2-%s.yr", c, kParts[part]);
            r.latitude = latitude;
            r.rainN = a.rainN;
            r.co2 = s.co2;
            r.lastYearValue = a.lastYearValue;
            r.targetYear = targetYear;
            r.targetDay = targetDay;
            r.climateFileName = a.climateFileName;
            r.part = part;
            r.dryYear = a.dryYear;
            r.midYear = a.midYear;
            r.wetYear = a.wetYear;
            r.databaseName = s.databaseName;
            if (ReadClimateLibraryFile(set, r) != 0) return -1;
        }
        return 0;
    }

    for (int l = 1; l <= static_cast<int>(run.years.size()); ++l) {
        const YearConditions& year = run.years[static_cast<std::size_t>(l - 1)];
        const int k = s.startYear + l - 1;
        bool found = true;
        const std::string library =
            a.explicitMode == 1 ? a.climateFileName : LibraryFileOf(s, a.databaseFormat, a.climateFileName, k, found);
        if (a.explicitMode == 1) found = Exists(library);
        if (!found) {
            // The loop passes the cell over; nothing of it has been written.
            platform::MessageBox(FormatText("Climate file %s is missing.", library.c_str()));
            return 1;
        }
        Year days{};
        bool gone = false;
        if (std::string problem = ReadLibraryYear(library, days, &gone); !problem.empty()) {
            // Gone since it was found: missing all the same.
            if (gone) {
                platform::MessageBox(FormatText("Climate file %s is missing.", library.c_str()));
                return 1;
            }
            return RefuseCell(cell, problem);
        }
        const bool changed = a.explicitMode != 1 && s.yearFileFlag == 1;
        if (changed) {
            for (int d = 1; d <= kYearDays; ++d) {
                LibraryDay& v = days[static_cast<std::size_t>(d - 1)];
                v.maxTemperature += year.temperatureChange;
                v.minTemperature += year.temperatureChange;
                v.precipitation *= year.precipitationFactor;
                // Within bounds each, the library's day and the year's change
                // may still leave the climate reader's band together.
                if (std::string problem = DayProblem(v, d); !problem.empty()) {
                    return RefuseCell(cell, FormatText("%s (line 1: temperature change %g, precipitation factor %g) "
                                                       "makes day %d of %s (line %d) a day no climate has: %s",
                                                       RegionYearPath(l).c_str(),
                                                       static_cast<double>(year.temperatureChange),
                                                       static_cast<double>(year.precipitationFactor), d,
                                                       library.c_str(), v.line, problem.c_str()));
                }
            }
        }
        // A southern cell of a format-1 database keeps its library year from
        // July: its day 183 is the calendar's 1 January.
        if (latitude < 0.0f && a.databaseFormat == 1 && a.explicitMode != 1) {
            Year calendar{};
            for (int d = 1; d <= kYearDays; ++d) {
                const int from = (d + 181) % kYearDays + 1;
                calendar[static_cast<std::size_t>(d - 1)] = days[static_cast<std::size_t>(from - 1)];
            }
            days = calendar;
        }
        const float co2 = changed ? year.co2 : s.co2;
        const std::string daily = FormatText("clim_%d.day", k);
        const std::string annual = FormatText("clim_%d.yr", k);
        PlanNames(set, l, daily, annual);
        if (PlanDays(set, cell, days, daily, annual, latitude, a.rainN, co2, a.lastYearValue) != 0) return -1;
    }
    return 0;
}

int WriteCellClimateInputs(const CellClimateArguments& a) {
    return WriteCellSet([&](EngineInputSet& set) { return PlanCellClimateInputs(set, a); });
}

}  // namespace vesk::regional
