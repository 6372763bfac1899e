#pragma once

// The flooding page of the farming management sheet: how the water table of
// one year of one cropping system is controlled, by floods entered by date
// (manual flood), by rainfall alone (rainfed), by an observed water-table
// data file, or by six empirical parameters of a water-table model; with the
// nitrogen in the flood water, a water leaking rate and a water gathering
// index. Kept in CropFloo_<r>_<y>.txt of the field's management folder:
//   "%d %f %d %f\n"  count, nitrogen, method (0 to 3), leaking rate
//   per flood "%d %d\n" start, "%d %d\n" end, "%f\n" nitrogen, "%d\n" depth
//   "%f\n" gathering index, "%s\n" water-table file ("None" for none),
//   "%f %f %f %f %f %f\n" the six empirical parameters.
// The water-table file last picked for a rotation year is also noted in
// Inter\WTfile_<r>_<y>, and the name Accept writes becomes the one entry of
// the site's WaterTableFileList.

#include <array>
#include <string>
#include <vector>

#include "vesk/sheets/management_page.h"
#include "vesk/siteinput/management_files.h"

namespace vesk::sheets {

class FloodingPage : public ManagementPage {
public:
    static constexpr int kTemplate = 124;
    // Controls.
    static constexpr int kSurfaceInflow = 1009;
    static constexpr int kSurfaceOutflowIntensity = 1012;
    static constexpr int kSurfaceOutflowDepth = 1013;
    static constexpr int kGroundOutflowIntensity = 1014;
    static constexpr int kGroundOutflowDepth = 1015;
    static constexpr int kSelectFile = 1022;
    static constexpr int kFiles = 1023;
    static constexpr int kInitialDepth = 1030;
    static constexpr int kHiddenEdit = 1057;
    static constexpr int kHiddenRate = 1062;
    static constexpr int kNitrogen = 1063;
    static constexpr int kGathering = 1064;
    static constexpr int kLeaking = 1065;
    static constexpr int kCount = 1078;
    static constexpr int kNumber = 1079;
    static constexpr int kStartMonth = 1080;
    static constexpr int kStartDay = 1081;
    static constexpr int kEndMonth = 1082;
    static constexpr int kEndDay = 1083;
    static constexpr int kAccept = 1084;
    static constexpr int kList = 1092;
    static constexpr int kPrevious = 1140;
    static constexpr int kNext = 1141;
    static constexpr int kConventional = 1193;
    static constexpr int kManualFlood = 1194;
    static constexpr int kRainfed = 1195;
    static constexpr int kObserved = 1196;
    static constexpr int kMarginal = 1197;
    static constexpr int kEmpirical = 1198;
    static constexpr int kMethodGroup = 1199;

    // The water-table control methods, as the method radios number them.
    enum Method { kManualMethod = 0, kRainfedMethod = 1, kObservedMethod = 2, kEmpiricalMethod = 3 };
    // The land uses whose water-table controls start enabled: rice paddy and wetland.
    static bool ControlsWaterTable(int landUse) { return landUse == 2 || landUse == 5; }

    FloodingPage();

    // A flood: start and end dates, the nitrogen shown when it was stored
    // (kg N/ha/season) and its depth (alternateWetDry: 0 conventional at
    // 10 cm, 1 marginal at -5 to 5 cm).
    using Flood = NumberedEvent<siteinput::FloodEvent>;
    const Flood& Slot(int k) const { return slots_[k]; }
    const std::string& WaterTableFile() const { return waterTableFile_; }

    // The page's fields; the parameters in the file's order: initial
    // water-table depth, lowest depths ceasing surface and ground outflow,
    // surface inflow fraction, surface and ground outflow intensity factors.
    float nitrogen = 0;
    int endDay = 0;
    int endMonth = 0;
    int startDay = 0;
    int startMonth = 0;
    int current = 0;
    int count = 0;
    int method = 0;
    int depthType = -1;
    float gathering = 2.5f;
    float leaking = 0;
    std::array<float, 6> parameters{};

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void OnAccept();
    void OnStep(bool forward);
    // A method button: takes the fields, then ApplyMethod.
    void OnMethod(int chosen);
    // Clears what the method does not use, shows the fields and enables the
    // method's controls.
    void ApplyMethod(int chosen);
    void OnSelectWaterTableFile();
    void OnRemoveWaterTableFile();

    // The shown flood's number, dates and depth to 0; with the count too.
    void ClearShownFlood();
    void ClearFloodFields();
    void StoreShown();
    void ShowSlot(int k);
    void FillList();
    void EnableAll(const std::vector<int>& ids, bool enable);
    void EnableParameters(bool enable);

    EventSlots<Flood> slots_;
    std::string waterTableFile_;
};

// Inter\WTfile_<r>_<y>: the water-table file last picked for a rotation year.
std::string WaterTableNotePath(int rotation, int year);

}  // namespace vesk::sheets
