/*
 * Builds the management property sheet: the constructor adds its page members in tab order, and
 * OnInitDialog runs the base dialog's setup before setting the title.
 */
#include "vesk/sheets/crop_sheet.h"

namespace vesk::sheets {

CCropPSheet::CCropPSheet() : PropertySheet(kCropSheetCaption, "Property Sheet") {
    AddPage(crop_);
    AddPage(tillage_);
    AddPage(fertilization_);
    AddPage(manure_);
    AddPage(irrigation_);
    AddPage(flooding_);
    AddPage(plastic_);
    AddPage(grazing_);
}

CCropPSheet::~CCropPSheet() = default;

bool CCropPSheet::OnInitDialog() {
    const bool result = PropertySheet::OnInitDialog();
    SetTitle(kCropSheetTitle);
    return result;
}

}  // namespace vesk::sheets
