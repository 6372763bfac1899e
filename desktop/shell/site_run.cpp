#include "vesk/shell/site_run.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "veskgo.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/run_events.h"
#include "vesk/shell/soil_start.h"

namespace vesk::shell {

namespace {

// Reads one line of any length; false at the end of the file.
bool ReadLine(FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    return any;
}

// Each simulated year needs its climate name file. A year count beyond them
// is the site file's fault, and is told as such rather than as the first
// missing climate file in the middle of a run.
bool ClimateYearsPrepared(int years) {
    for (int year = 1; year <= years; ++year) {
        const std::string names = "\\ManureVESK\\Result\\INPUTS\\clim-" + std::to_string(year);
        if (!platform::FileExists(names)) {
            platform::MessageBox("Error in file \\ManureVESK\\Result\\INPUTS\\Site: the number of years " +
                                 std::to_string(years) + " is more than the " + std::to_string(year - 1) +
                                 " years prepared for it (there is no " + names + ")");
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> ReadSiteYearCount(const std::string& systemPath) {
    platform::UniqueFile site = platform::OpenUniqueFile(systemPath, "r");
    if (!site) return std::nullopt;
    std::string name;
    std::string second;
    if (!ReadLine(site.get(), name) || !ReadLine(site.get(), second)) return 0;
    errno = 0;
    char* end = nullptr;
    const long years = std::strtol(second.c_str(), &end, 10);
    if (end == second.c_str() || errno == ERANGE || years <= 0 || years > INT_MAX) return 0;
    return static_cast<int>(years);
}

bool RunSiteSimulation(RunController& run, platform::View& view, platform::Canvas& canvas, int runType,
                       int quietFlag, int sampleIndex, const std::string& batchFolder) {
    int monteCarloFlag = 0;
    if (runType > kRunTypeMonteCarloBase && runType <= 1000000) {
        monteCarloFlag = 1;
        sampleIndex = runType - kRunTypeMonteCarloBase;
    }

    int years = 0;
    if (runType != kRunTypeFarmFacility) {
        const std::optional<int> count = ReadSiteYearCount();
        if (!count) {
            platform::MessageBox(platform::WithSpellingNote(kSiteFileMissing, kSiteFilePath));
            return false;
        }
        if (*count <= 0) {
            platform::MessageBox(kSiteYearsMissing);
            return false;
        }
        years = *count;
        if (!ClimateYearsPrepared(years)) return false;
        // The first year's soil is read after the year's report files were
        // opened for writing: a soil the engine would refuse is told here,
        // while the last run's results are still whole.
        if (const std::string mismatch = FirstSoilMismatch(); !mismatch.empty()) {
            platform::MessageBox(mismatch);
            return false;
        }
    }

    const RunController::Scope running(run, view, canvas);
    const platform::ui::RunScope told;
    char fluxFileNames[150] = "";
    Model_link(&run.Control(), runType == kRunTypeFarmFacility ? 1 : 0, "0", 0, 0, years, "None", "None", "None",
               0.0f, 0, 0, 0, 0, 0, 1, monteCarloFlag, 0, runType, 1, "None", sampleIndex, 0, 0, "0", 1, quietFlag,
               runType == kRunTypeYieldPrediction ? 1 : 0, fluxFileNames, "0", 4, batchFolder.c_str());
    return true;
}

}  // namespace vesk::shell
