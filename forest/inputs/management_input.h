#pragma once
// The management dialog (134, "Input Management Parameters"): one date and
// amount for each of six events of a run (upper-story harvest, under-story
// chopping, burning, draining, fertilizing and tree planting), written on OK
// into the model's `Management` file.

#include <string>

#include "drive_hold.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::inputs {

struct InputSet;

class ManagementInputDialog : public platform::ui::Dialog {
public:
    static constexpr int kId = 134;

    ManagementInputDialog();
    // Copies this dialog's values of an input set into its members.
    void TakeInputSet(const InputSet& set);

    int plantingTreeType = 0;
    int harvestYear = 0, harvestMonth = 0, harvestDay = 0;
    float cutFraction = 0;
    int burningDay = 0;
    float burnedFraction = 0;
    int burningMonth = 0, burningYear = 0;
    int choppingDay = 0;
    float choppedFraction = 0;
    int choppingMonth = 0, choppingYear = 0;
    int drainStartDay = 0, drainStartMonth = 0;
    float waterTableHeight = 0;
    int drainStartYear = 0;
    int fertilizingDay = 0, fertilizingMonth = 0;
    float fertilizerN = 0, fertilizerP = 0;
    int fertilizingYear = 0;
    int drainEndYear = 0, drainEndMonth = 0, drainEndDay = 0;
    int plantingDay = 0, plantingMonth = 0, plantingYear = 0;

    // The text of `Management`, and its writer.
    std::string ManagementText() const;
    void WriteManagementFile();
    void WriteManageSaveSection();

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    // Taken as the dialog first writes the drive (drive_hold.h).
    DialogDriveHold driveHold_{"Input > Management of forestvesk"};
};

}  // namespace vesk::forest::inputs
