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
#include "vesk/sheets/site_page4.h"
#include "vesk/sheets/site_page5.h"
#include "vesk/sheets/site_page6.h"
#include "vesk/sheets/site_page7.h"
#include "vesk/sheets/site_page8.h"
#include "vesk/sheets/site_page9.h"
#include "vesk/sheets/site_page10.h"
#include "vesk/sheets/site_page11.h"

namespace vesk::sheets {

inline constexpr int kCropSheetCaption = 115;  // "Property Sheet"
inline constexpr const char* kCropSheetTitle = "Farming Management Practices";

class CCropPSheet : public platform::ui::PropertySheet {
public:
    CCropPSheet();
    ~CCropPSheet() override;

    SitePage4& CropPage() { return crop_; }
    SitePage5& TillagePage() { return tillage_; }
    SitePage6& FertilizationPage() { return fertilization_; }
    SitePage7& ManurePage() { return manure_; }
    SitePage8& PlasticPage() { return plastic_; }
    SitePage9& FloodingPage() { return flooding_; }
    SitePage10& IrrigationPage() { return irrigation_; }
    SitePage11& GrazingPage() { return grazing_; }

    // The tabs from 0, in the order the constructor adds the pages.
    enum Tab { kCropTab, kTillageTab, kFertilizationTab, kManureTab, kIrrigationTab, kFloodingTab, kPlasticTab,
               kGrazingTab };

protected:
    bool OnInitDialog() override;

private:
    SitePage4 crop_;
    SitePage5 tillage_;
    SitePage6 fertilization_;
    SitePage7 manure_;
    SitePage8 plastic_;
    SitePage9 flooding_;
    SitePage10 irrigation_;
    SitePage11 grazing_;
};

}  // namespace vesk::sheets
