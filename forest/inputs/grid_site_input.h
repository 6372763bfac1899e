#pragma once
// The grid site-selection dialog (141, "Site selection"): for one cell of
// the watershed grid it shows the land use and the range of the water table
// a watershed run left, writes the cell's daily water table to
// `GridWaterTable` (Review) and its site data to `GridInputs` (OK), the two
// inputs of a gridded regional run.

#include <string>

#include "drive_hold.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::inputs {

class GridSiteDialog : public platform::ui::Dialog {
public:
    static constexpr int kId = 141;

    GridSiteDialog();

    // Shown values.
    int column = 0, row = 0, siteId = 0;
    std::string landUseName;
    float maximum = 0, minimum = 0;

    // Derived by the review: the watershed header, the cell's land-use code
    // and its soil organic carbon, clay, pH and bulk density.
    float latitude = 0, petCoefficient = 0;
    int rowCount = 0, columnCount = 0, cellCount = 0, yearCount = 0;
    int landUseCode = 0;
    float soil[4] = {0, 0, 0, 0};
    bool reviewed = false;

    // Review (1081): derives the cell's values and writes GridWaterTable.
    void OnReview();

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    // Writes GridInputs from the reviewed cell and closes.
    void OnOK() override;

private:
    // Taken as the dialog first writes the drive (drive_hold.h).
    DialogDriveHold driveHold_{"the grid site selection of forestvesk"};
};

}  // namespace vesk::forest::inputs
