#pragma once
// The result map (154) of File > Mapping: coloured cell maps of a gridded
// forested watershed beside its vegetation map. Annual maps of twelve
// ecosystem quantities come from each cell's annual report
// (\Data\Record\year1_<cell>); daily water-table maps from \DATA\1996_WT.txt,
// one chosen day or animated through the year. It only reads files.

#include <memory>
#include <string>

#include "vesk/platform/ui/canvas_window.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::shell {

inline constexpr const char* kStudyArea = "North Florida";

// The study area the maps' titles name: the watershed that
// \DATA\INPUTS\WatershedDatabase chooses (the first word of its index
// file), else kStudyArea.
std::string StudyAreaName();

// Number `item` (1 to 12) of a cell's annual report; 0 after
// "Cannot open %s, %d" when the report is missing.
float ReadAnnualCellValue(int cell, int item, int vegetation);

// The fill of an annual map cell: item 1 to 11's colour rule, each channel
// held to 0..255; grey for items without a rule.
platform::ColorRef AnnualCellColor(int item, float value);

class ResultMapDialog : public platform::ui::Dialog {
public:
    static constexpr int kId = 154;
    static constexpr int kColumns = 1089, kRows = 1090, kAnnual = 1091, kAnnualItem = 1092, kDrawAnnual = 1094,
                         kNext = 1095, kPrevious = 1096, kDay = 1093, kDaily = 1097, kDailyItem = 1098,
                         kDrawDaily = 1099, kAnimation = 1100, kMap = 1101;
    // The grid numbers its cells 10000 + 100 row + column.
    static constexpr int kMaxGrid = 99;

    ResultMapDialog();

    int MapColumnCount = 27;
    int MapRowCount = 26;
    int MapDay = 1;
    int MapPeriod = 0;

    void DrawAnnualMap();
    // Without animation the day MapDay; with it every day in turn, the
    // message pump turning between days so the window stays live.
    void DrawDailyMap(bool animate);
    void OnNextDay();
    void OnPreviousDay();

    platform::ui::BackingStore& Map() { return *store_; }
    // Flux (kg) and area (m2) sums of the last annual map, slash pine then
    // cypress.
    double fluxSum[2] = {0, 0}, areaSum[2] = {0, 0};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    platform::Canvas& SetUp();
    bool DrawVegetationMap(platform::Canvas& dc);
    std::unique_ptr<platform::ui::BackingStore> store_;
};

}  // namespace vesk::forest::shell
