#pragma once

// The farming management sheet "Farming Management Practices": the crops
// and events of one year of one cropping system of one crop field, one page
// per kind of per-year file of the field's management folder. The farm's
// crop fields page writes the selection files and opens it; its pages store
// only from their own Accept buttons, so OK and Cancel write nothing.
//
// Pages in tab order: Crop, Tillage, Fertilization, then Manure Amendment,
// Irrigation, Flooding, Plastic, Grazing or cutting. A page is a member of
// the sheet, constructed in the order of its class number and added in tab
// order by the constructor.

#include "vesk/platform/ui/property_sheet.h"
#include "vesk/sheets/crop_page.h"
#include "vesk/sheets/tillage_page.h"
#include "vesk/sheets/fertilization_page.h"
#include "vesk/sheets/manure_amendment_page.h"
#include "vesk/sheets/plastic_page.h"
#include "vesk/sheets/flooding_page.h"
#include "vesk/sheets/irrigation_page.h"
#include "vesk/sheets/grazing_page.h"

namespace vesk::sheets {

inline constexpr int kCropSheetCaption = 115;  // "Property Sheet"
inline constexpr const char* kCropSheetTitle = "Farming Management Practices";

class ManagementSheet : public platform::ui::PropertySheet {
public:
    ManagementSheet();
    ~ManagementSheet() override;

    CropPage& Crop() { return crop_; }
    TillagePage& Tillage() { return tillage_; }
    FertilizationPage& Fertilization() { return fertilization_; }
    ManureAmendmentPage& Manure() { return manure_; }
    PlasticPage& Plastic() { return plastic_; }
    FloodingPage& Flooding() { return flooding_; }
    IrrigationPage& Irrigation() { return irrigation_; }
    GrazingPage& Grazing() { return grazing_; }

    // The tabs from 0, in the order the constructor adds the pages.
    enum Tab { kCropTab, kTillageTab, kFertilizationTab, kManureTab, kIrrigationTab, kFloodingTab, kPlasticTab,
               kGrazingTab };

protected:
    bool OnInitDialog() override;

private:
    CropPage crop_;
    TillagePage tillage_;
    FertilizationPage fertilization_;
    ManureAmendmentPage manure_;
    PlasticPage plastic_;
    FloodingPage flooding_;
    IrrigationPage irrigation_;
    GrazingPage grazing_;
};

}  // namespace vesk::sheets
