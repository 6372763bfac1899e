#pragma once

// Dialog 238 "VESK Map": the post-processing of a global regional run's flux
// tables, step by step, from the picked table to the per-country rates.

#include <memory>
#include <string>

#include "vesk/globaldb/globe_files.h"
#include "vesk/platform/ui/canvas_window.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::globalresults {

namespace result_ids {
inline constexpr int kFormatRadios[5] = {1587, 1065, 1108, 1117, 1118};  // the last has no text, hidden
inline constexpr int kYears = 1025;
inline constexpr int kSelectSource = 1377;
inline constexpr int kSourceList = 1361;
inline constexpr int kAreaTimesRate = 1360;
inline constexpr int kSumPerCell = 1366;
inline constexpr int kCombineCountries = 1379;
inline constexpr int kWeighByIrrigation = 1363;
inline constexpr int kRegionAverages = 1380;
inline constexpr int kDrawRegion = 1364;
inline constexpr int kDrawGlobe = 1365;
inline constexpr int kMapItem = 1362;
inline constexpr int kCrop = 1199;
inline constexpr int kCroppingSystems = 1578;
inline constexpr int kMapArea = 1401;  // the drawing area of the maps, no template control of its own
}  // namespace result_ids

// The flux table picked last while the program runs (a cancelled pick
// reuses it); empty before the first.
std::string& LastPickedSource();

class GlobalResultsDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 238;
    GlobalResultsDialog();
    ~GlobalResultsDialog() override;

    platform::ui::BackingStore& Store() { return *store_; }
    int Radio() const { return radio_; }
    int SimulatedYears() const { return years_; }

    // The handlers, as the buttons run them.
    void OnSelectSourceFile();
    void OnRemoveSourceFile();
    void OnAreaTimesRate();
    void OnSumPerCell();
    void OnCombineCountries();
    void OnWeighByIrrigation();
    void OnRegionAverages();
    void OnDrawRegion();
    void OnDrawGlobe();
    void OnSelectMapItem();
    void OnSelectCrop();

    // The maps and the crop list are offered once their tables are written:
    // the two weighted map tables (and a globe drawn, for the region map),
    // the four runs' rate tables.
    void EnableResultControls();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    // Enter does not close the dialog; only Cancel does.
    void OnOK() override {}

private:
    // Shows a step's notes and closing message; a fatal failure ends the
    // program. True when the step succeeded.
    bool Report(const globaldb::ToolResult& result);
    // Weighs by irrigation when the format has both irrigation runs;
    // false when the chain of steps is to stop.
    bool WeighWhereBothRuns();
    // The weighting and the weighted sums per cell; false when either was
    // refused, which stops the chain.
    bool Weigh();
    void DrawMap(int mode);

    std::unique_ptr<platform::ui::BackingStore> store_;
    int radio_ = -1;
    int years_ = 1;
    int mapItem_ = -1;
};

}  // namespace vesk::globalresults
