#pragma once
// The forest program's region dialog (140, "Region Selection"): the land
// type, the simulated years, whether the agricultural model's soil profiles
// are used, the regional input file and one gridded water-table file a
// year, written into `LandType`, `Region`, `WatershedDatabase` and the
// per-cell water-table files of each year.

#include <string>
#include <vector>

#include "drive_hold.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::inputs {

class ForestRegionInputDialog : public platform::ui::Dialog {
public:
    static constexpr int kId = 140;
    static constexpr int kMaxYears = 50;

    ForestRegionInputDialog();

    int landTypeCopy = -1;
    std::vector<std::string> waterTableFiles;  // 50 slots, slot k year k+1
    std::vector<std::string> regionalInputFiles;
    int years = 0;
    int agriculturalSoil = -1;
    int landType = -1;
    // The years as they stood when a file button was last pressed.
    int yearsAtLastButton = 0;

    void WriteLandTypeFile();
    void WriteRegionFile();

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnSelectRegionalInput();
    void OnSelectWaterTableDatabase();
    // Taken as the dialog first writes the drive (drive_hold.h).
    DialogDriveHold driveHold_{"Input > Region of forestvesk"};
};

}  // namespace vesk::forest::inputs
