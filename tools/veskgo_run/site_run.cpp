#include "site_run.h"

#include <cstdio>

#include "veskgo.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::host {

namespace {
constexpr int kFacilityRunType = 12345;
constexpr int kYieldRunType = 10;
}  // namespace

bool RunSiteSimulation(RunView& view, int runType, int quietFlag, int sampleIndex, const std::string& batchFolder) {
    int monteCarloFlag = 0;
    if (runType > 100 && runType <= 1000000) {
        monteCarloFlag = 1;
        sampleIndex = runType - 100;
    }

    int years = 0;
    if (runType != kFacilityRunType) {
        platform::UniqueFile site = platform::OpenUniqueFile("\\ManureVESK\\Result\\INPUTS\\Site", "r");
        if (!site) {
            platform::MessageBox("Can not open file Site");
            return false;
        }
        char siteName[256];
        if (std::fscanf(site.get(), "%255s %d", siteName, &years) != 2) years = 0;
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
