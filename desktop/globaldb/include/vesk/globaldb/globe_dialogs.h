#pragma once

// The dialogs of the global database tools: the continent cut (209), the
// country cut (243) and the global map (207).

#include <memory>

#include "vesk/globaldb/globe_files.h"
#include "vesk/platform/ui/canvas_window.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::globaldb {

namespace globe_ids {
inline constexpr int kContinentList = 1356;
inline constexpr int kSelectSource = 1247;
inline constexpr int kSourceList = 1248;
inline constexpr int kCalculate = 1249;
inline constexpr int kCountryLists[6] = {1373, 1375, 1376, 1377, 1374, 1378};
inline constexpr int kProgress = 1399;
inline constexpr int kRegionRadios[7] = {1064, 1065, 1108, 1117, 1118, 1119, 1120};
inline constexpr int kCropList = 1092;
inline constexpr int kSoilList = 1093;
inline constexpr int kPracticeList = 1094;
inline constexpr int kMapEdit1 = 1089;
inline constexpr int kMapEdit2 = 1090;
inline constexpr int kSelectMapFile = 1354;
inline constexpr int kMapFileList = 1355;
inline constexpr int kMapArea = 1400;  // the drawing area, no template control of its own
}  // namespace globe_ids

// Shows a tool's message; a fatal failure ends the program.
void ReportTool(const ToolResult& result);

// Dialog 209: cuts one continent's cells out of Globe_1.
class GlobeDataDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 209;
    explicit GlobeDataDialog(Database db = {});
    // The continent chosen last, kept from one opening to the next.
    static int SelectedContinent();
    static void ResetSelectedContinent();

protected:
    void OnOK() override;

private:
    Database db_;
};

// Dialog 243: cuts one country out of its continent's seven files.
class GlobeDataExtractDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 243;
    explicit GlobeDataExtractDialog(Database db = {});

protected:
    void OnOK() override;

private:
    Database db_;
};

// Dialog 207: the global map.
class GlobeMapDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 207;
    explicit GlobeMapDialog(Database db = {});
    ~GlobeMapDialog() override;
    platform::ui::BackingStore& Store() { return *store_; }

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void Draw(int region, int crop, int soil, int practice);

    Database db_;
    std::unique_ptr<platform::ui::BackingStore> store_;
    int radio_ = -1;
};

}  // namespace vesk::globaldb
