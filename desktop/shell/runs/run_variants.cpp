/*
 * Runs the uncertainty and prediction variants of a simulation from shell commands: a site Monte
 * Carlo series, a grid-cell Monte Carlo over prepared soil combinations, a site mode test, a
 * drought prediction, a farm facility run and a frequency chart of uncertainty results. Each reads
 * intermediate files that earlier dialogs or preparation steps left on the drive. Most read them
 * with OpenOrExit and ReadOrRefuse, so a missing file ends the program while a malformed value is
 * shown and the command returns. Runs that rewrite engine inputs take a drive hold first and keep
 * it until their last engine call.
 */
#include "vesk/shell/runs/run_variants.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/rand_time.h"
#include "vesk/platform/result_file.h"
#include "vesk/platform/ui/control_model.h"
#include "vesk/platform/ui/run_events.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/shell/facility_weather.h"
#include "vesk/shell/runs/run_services.h"
#include "vesk/shell/site_run.h"
#include "vesk/shell/working_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/token_reader.h"
#include "veskgo.h"

namespace vesk::shell {

namespace {

using siteinput::FileFormatError;
using siteinput::ReadOutcome;
using siteinput::TokenReader;

constexpr std::size_t kMaxWord = 255;

// Opens a file the runs read: a missing one ends the program with the
// message `before` + path + `after`.
TokenReader OpenOrExit(const std::string& path, const std::string& before, const std::string& after = {}) {
    std::optional<TokenReader> reader = TokenReader::Open(path);
    if (!reader) platform::FatalExit(before + path + after);
    return std::move(*reader);
}

// Runs `body` on the reader; a value it cannot take is shown and refused.
template <class Body>
bool ReadOrRefuse(TokenReader& reader, Body&& body) {
    // Only FileFormatError is caught. The caller gets false after the message, and whatever body
    // assigned before the failing token stays in its variables.
    try {
        body(reader);
        return true;
    } catch (const FileFormatError& error) {
        platform::MessageBox(ReadOutcome::Malformed(error.path(), error.detail()).message);
        return false;
    }
}

// Contents of the tested-parameters settings file: the sample count, one code and one range per
// parameter in the same order, and two closing integers that are copied unchanged into every
// sample file.
struct SiteMonteCarloSettings {
    int samples = 0;
    std::vector<int> codes;
    std::vector<float> ranges;
    int trailing[2] = {0, 0};
};

// The layout, as the tests write it, is the parameter and sample counts, then a code and range per
// parameter, then the two closing integers; "2 3 / 1 1.5 / 2 0.2 / 1 365" is two parameters and
// three samples. A malformed or out-of-range value gives nullopt after its message.
std::optional<SiteMonteCarloSettings> ReadSiteMonteCarlo() {
    TokenReader reader = OpenOrExit(kSiteMonteCarloPath, "Cannot find file ");
    SiteMonteCarloSettings settings;
    const bool read = ReadOrRefuse(reader, [&settings](TokenReader& r) {
        const int parameters = r.Int("the number of parameters");
        // Fail raises the FileFormatError that ReadOrRefuse reports; the tests' messages show the
        // bound as 5.
        if (parameters < 0 || parameters > kMaxMonteCarloParameters) {
            r.Fail("the number of parameters " + std::to_string(parameters) + " is outside 0 to " +
                   std::to_string(kMaxMonteCarloParameters));
        }
        settings.samples = r.Int("the number of samples");
        if (settings.samples < 0) r.Fail("the number of samples " + std::to_string(settings.samples) + " is below 0");
        for (int i = 1; i <= parameters; ++i) {
            settings.codes.push_back(r.Int("the number of parameter " + std::to_string(i)));
            settings.ranges.push_back(r.Float("the range of parameter " + std::to_string(i)));
        }
        settings.trailing[0] = r.Int("the first of the two closing integers");
        settings.trailing[1] = r.Int("the second of the two closing integers");
    });
    if (!read) return std::nullopt;
    return settings;
}

// Rewrites the sample input file with the offset count, then one code and offset per line, then
// the closing integers. offsets[i] is paired with codes[i], so there must be no more offsets than
// codes.
void WriteSiteMCinput(const SiteMonteCarloSettings& settings, const std::vector<float>& offsets) {
    platform::ResultFile file = platform::ResultFile::Open(kSiteMCinputPath, platform::ResultFile::Mode::kCreate);
    if (file) {
        std::fprintf(file.get(), "%d\n", static_cast<int>(offsets.size()));
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            std::fprintf(file.get(), "%d %f\n", settings.codes[i], static_cast<double>(offsets[i]));
        }
        std::fprintf(file.get(), "%d %d\n", settings.trailing[0], settings.trailing[1]);
    }
    // A sample file cut short would run the sample on other values.
    if (!file.Close()) {
        platform::FatalExit(std::string("Can not create ") + kSiteMCinputPath + ": " + file.Reason() + ".");
    }
}

constexpr const char* kResultInter = "\\ManureVESK\\Result\\Inter\\";

}  // namespace

// Level j, from 1 to kMonteCarloLevels, is spread evenly over -range to +range. With 50 levels and
// range 5 the step is 10/49, so j = 1 gives -5, j = 2 about -4.796 and j = 50 gives +5.
float MonteCarloLevel(float range, int j) {
    const float step = 2.0f * range / static_cast<float>(kMonteCarloLevels - 1);
    return static_cast<float>(j - 1) * step - range;
}

// The draw and the time are added in 64 bits, so a large time plus a draw cannot overflow, and a
// negative remainder is moved up by the level count. With 50 levels, draw 49 at time 0 gives 50,
// and a sum of -1 gives 49 + 1 = 50.
int MonteCarloLevelIndex(int draw, std::time_t now) {
    const long long sum = static_cast<long long>(draw) + static_cast<long long>(now);
    long long rest = sum % kMonteCarloLevels;
    if (rest < 0) rest += kMonteCarloLevels;
    return static_cast<int>(rest) + 1;
}

// Steps run in this order: the running check, the drive hold, the parameters dialog (only OK goes
// on), then the settings the dialog wrote. The table of every level for each parameter is built
// once. Each sample then draws one level per parameter, rewrites the sample input and runs the
// site; zero samples write and run nothing.
void RunSiteMonteCarlo(CPlotterView& view) {
    if (view.IsRunning()) return;
    // The dialog writes the tested parameters, each sample rewrites
    // SiteMCinput and the results: one hold from the command to the last.
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive("the site Monte Carlo run of vesk95");
    if (!drive) return;
    const auto& dialog = UncertaintyServices().runMonteCarloParameters;
    if (!dialog || dialog() != platform::ui::kIdOk) return;
    const std::optional<SiteMonteCarloSettings> settings = ReadSiteMonteCarlo();
    if (!settings) return;

    std::vector<std::vector<float>> levels;
    for (const float range : settings->ranges) {
        std::vector<float> parameter;
        for (int j = 1; j <= kMonteCarloLevels; ++j) parameter.push_back(MonteCarloLevel(range, j));
        levels.push_back(std::move(parameter));
    }
    for (int sample = 1; sample <= settings->samples; ++sample) {
        // The time is read once per sample, so within a sample the parameters' indices differ only
        // by their own Rand draw.
        const std::time_t now = platform::Time();
        std::vector<float> offsets;
        for (const auto& parameter : levels) {
            // The index is 1-based, hence the minus one into the level table.
            offsets.push_back(parameter[static_cast<std::size_t>(MonteCarloLevelIndex(platform::Rand(), now) - 1)]);
        }
        WriteSiteMCinput(*settings, offsets);
        // A site the run refuses (no inputs) would be refused for every sample.
        if (!view.RunSiteSimulation(kRunTypeMonteCarloBase + sample, 0, 0, "NULL")) break;
    }
}

// Runs the engine once for each prepared soil combination of the chosen grid cell.
// MonteCarlo_index gives the combination count, two names and a number whose absolute value
// becomes the latitude (-42.5 gives 42.5); Combination_i gives four soil values. Each pass writes
// the cell soil, resets soil-1's ini and calls the engine under a run scope. A missing combination
// file ends the program; a malformed one returns with the earlier combinations already run.
void RunGridCellMonteCarlo(CPlotterView& view) {
    const auto& writeSoil = RegionalServices().writeCellSoilInputs;
    // Without a soil writer the command does nothing, and no hold is taken.
    if (view.IsRunning() || !writeSoil) return;
    // It rewrites the engine inputs a regional run writes: one of them at a
    // time on a drive. Chosen after Select a cell, it goes on under the
    // hold the cell's OK took.
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive("the grid-cell Monte Carlo run of vesk95");
    if (!drive) return;
    const std::string indexPath = std::string(kResultInter) + "MonteCarlo_index";
    TokenReader index = OpenOrExit(indexPath, "Can not open ", ".");
    int combinations = 0;
    std::string firstName;
    std::string secondName;
    float number = 0.0f;
    const bool read = ReadOrRefuse(index, [&](TokenReader& r) {
        combinations = r.Int("the number of combinations");
        firstName = r.Word("the first name", kMaxWord);
        secondName = r.Word("the second name", kMaxWord);
        number = r.Float("the closing number");
    });
    if (!read) return;
    number = std::fabs(number);

    // A count of zero or less reads no combination file and runs nothing.
    for (int i = 1; i <= combinations; ++i) {
        const std::string path = std::string(kResultInter) + "Combination_" + std::to_string(i);
        TokenReader combination = OpenOrExit(path, "Cannot open ", ".");
        // Only the first four numbers of each combination file are read; anything after them is
        // ignored.
        float values[4] = {};
        const bool soilRead = ReadOrRefuse(combination, [&values](TokenReader& r) {
            for (int k = 0; k < 4; ++k) values[k] = r.Float("soil value " + std::to_string(k + 1));
        });
        if (!soilRead) return;
        // Each value stands for both ends of its range, in the file's order.
        CellSoilArguments soil;
        soil.soilFile = 1;
        soil.maxSOC = soil.minSOC = values[0];
        soil.maxClay = soil.minClay = values[1];
        soil.maxPH = soil.minPH = values[2];
        soil.maxDensity = soil.minDensity = values[3];
        soil.landUse = 1;
        soil.unused11 = 0;
        soil.text12 = firstName;
        soil.line13Selector = 99.9f;
        soil.name14 = secondName;
        soil.databaseFormat = 0;
        soil.latitude = number;
        soil.line9Value = 0.0f;
        soil.mode = 1;
        soil.line14First = 0.0f;
        soil.line14Second = 0.0f;
        writeSoil(soil);
        // soil-1 is now this combination's description, whatever was kept there.
        WriteSoilNewIni(1);

        platform::ui::CanvasWindow& window = view.Window();
        {
            // Both scopes live only for the engine call, and the closing brace ends them before
            // the window is redrawn.
            const RunController::Scope running(view.Run(), window, window.NewDeviceContext());
            const platform::ui::RunScope told;
            char fluxFileNames[150] = "";
            char yieldTable[300] = "NULL";
            Model_link(&view.Run().Control(), 1, "0", 999, 1, 1, "", "", "", 1.0f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, "", i,
                       0, 0, "0", 0, 0, 0, fluxFileNames, "0", 4, yieldTable);
        }
        window.Invalidate();
    }
}

// Copies the regional cell soil Soil-A1 over Soil-1, resets soil-1's ini and runs the site once,
// all under a hold taken before the copy. A failed copy means nothing runs.
void RunSiteModeTest(CPlotterView& view) {
    if (view.IsRunning()) return;
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive("the site mode test of vesk95");
    if (!drive) return;
    // A soil file that could not be replaced would run the site on the old one.
    if (siteinput::CopyFileChecked("\\ManureVESK\\Result\\Inputs\\Soil-A1", "\\ManureVESK\\Result\\Inputs\\Soil-1") !=
        0) {
        return;
    }
    // soil-1 is now the cell's soil description, not a kept soil status.
    WriteSoilNewIni(1);
    view.RunSiteSimulation(kRunTypeSiteModeTest, 0, 0, "NULL");
}

// True only when both Soil-A1 and the Site input exist; the command tests enable the site mode
// test once both files are present.
bool SiteModeTestReady() {
    return platform::FileExists("\\ManureVESK\\Result\\Inputs\\Soil-A1") &&
           platform::FileExists("\\ManureVESK\\Result\\Inputs\\Site");
}

// Opens the yield target dialog, acts on the YieldPrediction file its OK wrote, then draws the
// drought chart. A refusal before the dialog opened returns at once, and any other non-OK answer
// or a malformed file goes straight to the chart. A mode of 60000 hands over to the regional run.
// Any other mode loads the named site file, applies the UnDefault texture defaults, writes the
// inputs and runs the site. A refused hold or a missing site file returns without the chart.
void RunDroughtPrediction(CPlotterView& view) {
    const UncertaintyServiceTable& tools = UncertaintyServices();
    if (view.IsRunning() || !tools.runYieldPredict || !tools.runDrawDrought) return;
    // The target dialog's OK writes YieldPrediction under the drive's hold;
    // kept, it covers the site run that reads it.
    DriveHoldKeeper prediction;
    const int answer = tools.runYieldPredict();
    if (answer == kRefusedBeforeOpening) return;
    if (answer == platform::ui::kIdOk) {
        const std::string path = std::string(kResultInter) + "YieldPrediction";
        std::optional<TokenReader> reader = TokenReader::Open(path);
        if (!reader) siteinput::FileErrorExitStr(0, path);
        int mode = 0;
        int targetYear = 0;
        std::string database;
        std::string second;
        // Nine fields are read in this order. Only the mode, target year, database and second name
        // are kept; the others are read just to keep the positions.
        const bool read = ReadOrRefuse(*reader, [&](TokenReader& r) {
            mode = r.Int("the mode");
            (void)r.Int("the second integer");
            targetYear = r.Int("the target year");
            (void)r.Int("the drought start day");
            database = r.Word("the database name", kMaxWord);
            (void)r.Int("the sixth integer");
            (void)r.Int("the seventh integer");
            second = r.Word("the second name", kMaxWord);
            (void)r.Word("the third name", kMaxWord);
        });
        if (read && mode == 60000) {
            // The regional run takes the drive by itself.
            prediction.Release();
            if (RegionalServices().prepareRegionRun) view.OnRegionRun(RegionalServices().prepareRegionRun);
        } else if (read) {
            // The site's inputs are written for the run: held from here on.
            // (The regional prediction above holds the drive in its own run.)
            const std::shared_ptr<platform::DriveRunLock> drive =
                HoldDrive("the drought prediction's site run of vesk95");
            if (!drive) return;
            const SiteFileServiceTable& site = SiteFileServices();
            char name[1024];
            // The path is the root, an empty segment, the database twice, the second name and the
            // two years. Database Db, name dry and target year 2 give
            // \ManureVESK\Database\\Db\Db_dry_1_2.vsk, where the empty segment leaves the doubled
            // backslash.
            std::snprintf(name, sizeof name, "%s\\Database\\%s\\%s\\%s_%s_%d_%d.vsk", "\\ManureVESK", "",
                          database.c_str(), database.c_str(), second.c_str(), targetYear - 1, targetYear);
            // An area the region offers without its site file: say which
            // file the prediction needs and go back to the window.
            if (!platform::FileExists(name)) {
                platform::MessageBox(std::string("Cannot open ") + name + ": the drought prediction of " + database +
                                     "'s " + second + " needs this site file. Save the site of the area there with "
                                     "Site > Input first, or choose another target area or crop.");
                return;
            }
            const siteinput::SiteFileOutcome loaded = site.loadSiteFile(name);
            if (!loaded.ok) {
                platform::MessageBox(loaded.message);
            } else {
                site.loadSoilTextureDefaults("UnDefault");
                // Inputs the writers refused would leave the last run's in place.
                if (site.writeSiteModelInputs(0, 10, "China", 1) == 0) {
                    // Runs only when the writers returned 0; the tests' writers return -1, so no
                    // run follows and the run state stays 0.
                    view.RunSiteSimulation(kRunTypeYieldPrediction, 0, 0, "");
                }
            }
        }
    }
    // The chart only reads: the drive is free while it is shown.
    prediction.Release();
    tools.runDrawDrought();
}

// Reads the facility number as the first integer of SoilNewIni, with no integer counting as 0.
// Facilities 3 and 4 need their converted weather file; any other facility runs at once.
void RunFarmFacility(CPlotterView& view) {
    // A compost or lagoon run reads the weather its dialog converted; a
    // drive set up before the facility had weather of its own has none.
    const int facility = ReadFirstInteger(kSoilNewIniPath).value_or(0);
    const std::string weather = FacilityWeatherPath();
    if ((facility == 3 || facility == 4) && !platform::FileExists(weather)) {
        platform::MessageBox("Cannot open " + weather +
                             ": the facility's weather has not been converted yet. Set the facility up with Tools > "
                             "Farm facility > Compost or Lagoon and OK first.");
        return;
    }
    view.RunSiteSimulation(kRunTypeFarmFacility, 1, 1, "NULL");
}

// Counts a value into 100-wide bins from -3000, 300 of them, so -3000 up to but not including
// 27000 is counted. For example, -2950.5 goes to bin 0, and 5000 goes to bin 80, whose value is
// set to its lower edge 5000. Lower values, 27000 and above, and non-finite values such as
// infinity only raise outsideBins.
void AddToHistogram(FrequencyHistogram& histogram, float value) {
    constexpr double kLowest = -3000.0;
    constexpr double kWidth = 100.0;
    histogram.binWidth = static_cast<float>(kWidth);
    const double shifted = (static_cast<double>(value) + 3000.0) / kWidth;
    if (!std::isfinite(shifted) || static_cast<double>(value) < kLowest || shifted >= 300.0) {
        ++histogram.outsideBins;
        return;
    }
    const auto k = static_cast<std::size_t>(shifted);
    histogram.counts[k] += 1;
    histogram.values[k] = static_cast<float>(static_cast<double>(k) * kWidth - 3000.0);
    // Becomes 60 after any counted value, covering -3000 to 3000, although bins above 59 are still
    // counted.
    histogram.binCount = static_cast<int>(2 * 3000 / kWidth);
}

namespace {
constexpr const char* kSelectSitePath = "\\ManureVESK\\Result\\inter\\SelectSite.txt";
}  // namespace

bool FrequencyDistributionReady() { return platform::FileExists(kSelectSitePath); }

// Takes the third word of SelectSite.txt as the result name and opens Record\Uncertainty_ with
// that name. It skips three heading lines, adds the fourth column of each eight-field row to the
// histogram, then draws the first 60 bins. A missing result file is reported and the command
// returns; a missing selection file ends the program.
void ShowFrequencyDistribution(CPlotterView& view) {
    const std::string selectPath = kSelectSitePath;
    TokenReader select = OpenOrExit(selectPath, "Can not open ", ".");
    std::string resultName;
    const bool named = ReadOrRefuse(select, [&resultName](TokenReader& r) {
        (void)r.Word("the first word", kMaxWord);
        (void)r.Word("the second word", kMaxWord);
        resultName = r.Word("the name of the result file", kMaxWord);
    });
    if (!named) return;

    FrequencyHistogram& histogram = view.histogram;
    // Reset first, so a previous chart's counts and outsideBins do not add to this one.
    histogram = FrequencyHistogram{};
    const std::string resultPath = "\\ManureVESK\\Result\\record\\Uncertainty_" + resultName;
    platform::UniqueFile result = platform::OpenUniqueFile(resultPath, "r");
    if (!result) {
        platform::MessageBox("Can not open file " + resultPath);
        return;
    }
    // Each line is skipped up to its newline; a shorter file just reaches EOF, and the scan below
    // then reads nothing.
    for (int line = 0; line < 3; ++line) {
        int c = 0;
        while ((c = std::fgetc(result.get())) != EOF && c != '\n') {
        }
    }
    int id = 0;
    float item[7] = {};
    // Reading stops at the first row without all eight fields, so rows after a short row are never
    // counted; item[2] is the fourth column.
    while (std::fscanf(result.get(), "%d %f %f %f %f %f %f %f", &id, &item[0], &item[1], &item[2], &item[3], &item[4],
                       &item[5], &item[6]) == 8) {
        AddToHistogram(histogram, item[2]);
    }
    // Set after the loop as well, so an empty result still draws 60 bins of 100. Bins 60 and above
    // stay counted but are not drawn.
    histogram.binWidth = 100.0f;
    histogram.binCount = 60;

    platform::ui::CanvasWindow& window = view.Window();
    platform::Canvas& dc = window.NewDeviceContext();
    dc.FillRect(dc.ClientRect(), platform::Brush::Solid(platform::MakeRgb(220, 220, 220)));
    dc.SetMapMode(platform::kMmAnisotropic);
    dc.SetWindowExt(1500, 3000);
    dc.SetViewportOrg(30, 10);
    dc.SetViewportExt(1400, 1450);
    dc.SetBkMode(platform::kTransparent);
    const platform::ColorRef bar = platform::MakeRgb(120, 120, 0);
    for (int r = 0; r < histogram.binCount; ++r) {
        const int x = 50 + 15 * r;
        // One is added so an empty bin still shows a one-unit bar. Bars stand on y 500, so a bin
        // holding 2 is a rectangle 13 wide and 3 high from y 497.
        const int height = histogram.counts[static_cast<std::size_t>(r)] + 1;
        dc.FillSolidRect(x, 500 - height, 13, height, bar);
        // Every fifth bin gets a tick and a label of its lower edge in thousands: bin r covers
        // 100r - 3000 and is labelled 0.1r - 3.0, so bin 55 reads 2.5.
        if (r % 5 == 0) {
            dc.FillSolidRect(x, 502, 3, 10, bar);
            char label[32];
            std::snprintf(label, sizeof label, "%.1f", 6.0 / 60.0 * r - 3.0);
            dc.TextOut(x, 520, label);
        }
    }
    dc.TextOut(400, 560, "Annual SOC change, ton C/ha/yr");
    // The note appears only when some value was left out.
    if (histogram.outsideBins > 0) {
        dc.TextOut(50, 620,
                   "Values outside the bins (below -3.0, or 27.0 ton C/ha/yr and above), not counted: " +
                       std::to_string(histogram.outsideBins));
    }
    window.Invalidate();
}

}  // namespace vesk::shell
