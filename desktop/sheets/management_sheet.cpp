/*
 * Builds the crop management property sheet from its eight pages in tab order, and sets the
 * sheet's title once the base dialog has been initialised.
 */
#include "vesk/sheets/management_sheet.h"

namespace vesk::sheets {

ManagementSheet::ManagementSheet() : PropertySheet(kCropSheetCaption, "Property Sheet") {
    AddPage(crop_);
    AddPage(tillage_);
    AddPage(fertilization_);
    AddPage(manure_);
    AddPage(irrigation_);
    AddPage(flooding_);
    AddPage(plastic_);
    AddPage(grazing_);
}

ManagementSheet::~ManagementSheet() = default;

bool ManagementSheet::OnInitDialog() {
    const bool result = PropertySheet::OnInitDialog();
    SetTitle(kCropSheetTitle);
    return result;
}

}  // namespace vesk::sheets
