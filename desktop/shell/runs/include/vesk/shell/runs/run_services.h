#pragma once

// What the shell's runs need of other parts of the program, behind seams
// those parts fill when they come: the site file loader and the engine-input
// writers of the site input library; the dialogs, sample preparation and map
// drawings of the uncertainty, yield and wizard tools; the regional run's
// preparation and its cell soil writer. A command whose services are not all
// there is disabled.

#include <functional>
#include <string>

#include "vesk/shell/plotter_view.h"
#include "vesk/siteinput/site_file_contents.h"

namespace vesk::shell {

struct SiteFileServiceTable {
    // Reads a site file into SiteInput, the climate list and the working
    // files; on failure nothing has changed and the outcome says why.
    std::function<siteinput::SiteFileOutcome(const std::string& systemPath)> loadSiteFile;
    // Fills the soil values the site left at 0 from the texture library
    // ("UnDefault"), or all of them ("Default").
    std::function<int(const std::string& mode)> loadSoilTextureDefaults;
    // Writes the engine's inputs of a site run (daymet flag, climate mode,
    // country or database label, daily-record flag): 0, or -1 after the
    // failing writer's own message.
    std::function<int(int daymetFlag, int climateMode, const std::string& country, int dailyRecord)>
        writeSiteModelInputs;

    bool Complete() const { return loadSiteFile && loadSoilTextureDefaults && writeSiteModelInputs; }
};
SiteFileServiceTable& SiteFileServices();

// The arguments of the regional soil writer for one soil file, in its order.
struct CellSoilArguments {
    int soilFile = 1;
    float maxSOC = 0.0f, minSOC = 0.0f;
    float maxClay = 0.0f, minClay = 0.0f;
    float maxPH = 0.0f, minPH = 0.0f;
    float maxDensity = 0.0f, minDensity = 0.0f;
    int landUse = 1;
    int unused11 = 0;
    std::string text12;
    float line13Selector = 0.0f;
    std::string name14;
    int databaseFormat = 0;
    float latitude = 0.0f;
    float line9Value = 0.0f;
    int mode = 0;  // 0 regional, any other value one averaged soil
    float line14First = 0.0f, line14Second = 0.0f;
};

// What a dialog service returns when what the dialog reads is not there
// yet: it has told the user what to do first and did not open.
inline constexpr int kRefusedBeforeOpening = -1;

// The uncertainty, yield and wizard tools. Dialogs return 1 (OK) or 2, or
// kRefusedBeforeOpening.
struct UncertaintyServiceTable {
    // Dialog 245: a cell for the grid-cell Monte Carlo (writes Inter\SelectSite.txt).
    std::function<int()> runMonteCarloRegionSelect;
    // Dialog 162: the Monte Carlo settings (writes Inter\MonteCarlo.txt).
    std::function<int()> runMonteCarlo;
    // Writes the cell's inputs and Inter\Combination_<i> and
    // Inter\MonteCarlo_index; method 0 random levels, 1 most sensitive factor.
    std::function<void(int method)> prepareMonteCarloSamples;
    // Dialog 233: the tested site parameters (writes Inter\SiteMonteCarlo).
    std::function<int()> runMonteCarloParameters;
    // Dialog 177: OK chooses the Monte Carlo method, Cancel the most
    // sensitive factor.
    std::function<int()> runWizardUncertainty;
    // Dialog 272: the yield prediction (writes Inter\YieldPrediction).
    std::function<int()> runYieldPredict;
    // Dialog 274: the drawing of a drought prediction.
    std::function<int()> runDrawDrought;
    // The county maps drawn on the view.
    std::function<void(CPlotterView& view, int countyCode)> drawCaliforniaCountyMap;
    std::function<void(CPlotterView& view, int cropIndex)> drawCropAreaMap;
};
UncertaintyServiceTable& UncertaintyServices();

struct RegionalServiceTable {
    // The regional run object's preparation (Region > Run), which the
    // drought prediction runs for a regional prediction.
    CPlotterView::PrepareRegionRun prepareRegionRun;
    // Writes one soil file of a cell into Result\Inputs.
    std::function<void(const CellSoilArguments& arguments)> writeCellSoilInputs;
};
RegionalServiceTable& RegionalServices();

}  // namespace vesk::shell
