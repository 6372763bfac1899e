#include "site_run.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "veskgo.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::host {

namespace {
constexpr int kFacilityRunType = 12345;
constexpr int kYieldRunType = 10;

// The second word of the site file as a whole number, skipping the site name
// whatever its length; 0 when it is missing or not a whole number.
int ReadYearCount(std::FILE* file) {
    if (std::fscanf(file, "%*s") == EOF) return 0;
    char word[32];
    if (std::fscanf(file, "%31s", word) != 1) return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(word, &end, 10);
    if (end == word || *end != '\0' || errno != 0 || value > INT_MAX) return 0;
    return static_cast<int>(value);
}
}  // namespace

bool RunSiteSimulation(RunView& view, int runType, int quietFlag, int sampleIndex, const std::string& batchFolder) {
    int monteCarloFlag = 0;
    if (runType > 100 && runType <= 1000000) {
        monteCarloFlag = 1;
        sampleIndex = runType - 100;
    }

    int years = 0;
    if (runType != kFacilityRunType) {
        const char* path = "\\ManureVESK\\Result\\INPUTS\\Site";
        platform::UniqueFile site = platform::OpenUniqueFile(path, "r");
        if (!site) {
            platform::MessageBox("Can not open file Site");
            return false;
        }
        // A run of no years would finish at once and write nothing, as if it
        // had succeeded; a site file without a year count is refused here.
        // The engine checks the rest of the file, the name's length included.
        years = ReadYearCount(site.get());
        if (years < 1) {
            platform::MessageBox(std::string("Error in file ") + path +
                                 ": the number of years after the site name is missing or not a whole number of at "
                                 "least 1");
            return false;
        }
        // Each simulated year needs its climate name file; a year count
        // beyond them is the site file's fault, not the first missing file's.
        for (int year = 1; year <= years; ++year) {
            char names[64];
            std::snprintf(names, sizeof names, "\\ManureVESK\\Result\\INPUTS\\clim-%d", year);
            if (!platform::FileExists(names)) {
                platform::MessageBox(std::string("Error in file ") + path + ": the number of years " +
                                     std::to_string(years) + " is more than the " + std::to_string(year - 1) +
                                     " years prepared for it (there is no " + names + ")");
                return false;
            }
        }
    }

    view.PrepareRun();
    char fluxFileNames[150] = "";
    Model_link(&view.Control(), runType == kFacilityRunType ? 1 : 0, "0", 0, 0, years, "None", "None", "None", 0.0f,
               0, 0, 0, 0, 0, 1, monteCarloFlag, 0, runType, 1, "None", sampleIndex, 0, 0, "0", 1, quietFlag,
               runType == kYieldRunType ? 1 : 0, fluxFileNames, "0", 4, batchFolder.c_str());
    view.FinishRun();
    return true;
}

}  // namespace vesk::host
