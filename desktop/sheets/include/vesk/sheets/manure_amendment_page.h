#pragma once

// The manure amendment page of the farming management sheet: the manure
// applications of one year of one cropping system of one crop field, each a
// date, a manure type, its carbon and C/N ratio (the nitrogen follows from
// them) and surface spreading or incorporation. The year's applications are
// kept in CropManu_<r>_<y>.txt of the field's management folder ("%d\n" the
// count, then per application "%d %d\n" month and day and "%f %f %d %d\n"
// carbon, C/N ratio, type and method); amounts are shown in kg C/ha or lb
// C/acre, the file holds kg C/ha.

#include <string>

#include "vesk/sheets/management_page.h"
#include "vesk/siteinput/management_files.h"

namespace vesk::sheets {

class ManureAmendmentPage : public ManagementPage {
public:
    static constexpr int kTemplate = 122;
    // Controls.
    static constexpr int kIncorporation = 1065;
    static constexpr int kPrevious = 1067;
    static constexpr int kNext = 1068;
    static constexpr int kCount = 1092;
    static constexpr int kNumber = 1093;
    static constexpr int kMonth = 1094;
    static constexpr int kDay = 1095;
    static constexpr int kCarbon = 1096;
    static constexpr int kCNRatio = 1097;
    static constexpr int kList = 1098;
    static constexpr int kAccept = 1099;
    static constexpr int kNitrogen = 1100;
    static constexpr int kManureType = 1147;
    static constexpr int kSurface = 1382;
    static constexpr int kMetric = 1559;
    static constexpr int kEnglish = 1560;
    static constexpr int kCarbonKg = 1561;
    static constexpr int kCarbonLb = 1562;
    static constexpr int kNitrogenLb = 1563;
    static constexpr int kNitrogenKg = 1564;
    static constexpr int kMethodGroup = 1565;

    static constexpr int kManureTypes = 10;
    // The width of the application list's columns.
    static constexpr int kColumnWidth = 85;

    ManureAmendmentPage();

    // An application: its date, carbon (kg C/ha), C/N ratio, type (1 to 10,
    // 0 none chosen) and method (0 surface spread, 1 incorporation). Its
    // nitrogen is always worked out from carbon and C/N ratio.
    using Application = NumberedEvent<siteinput::ManureEvent>;
    const Application& Slot(int k) const { return slots_[k]; }

    // The C/N ratio a manure type brings (type 1 to 10; 0 for none).
    static float DefaultCNRatio(int type);

    // The page's fields (amounts in the unit shown).
    int current = 0;
    int month = 0;
    int count = 0;
    int day = 0;
    float carbon = 0;
    float cnRatio = 0;
    float nitrogen = 0;
    int method = -1;
    int unit = 0;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void OnAccept();
    void OnStep(bool forward);
    void OnManureTypeChange();
    void OnAmountChange();
    void OnUnitChange();

    void StoreShown();
    // Application k into the fields, its amounts in the unit shown; the
    // nitrogen from a C/N ratio above 0 (`positiveRatioOnly`) or other than 0.
    void ShowSlot(int k, bool positiveRatioOnly);
    void EnableUnitLabels();
    void FillList();

    EventSlots<Application> slots_;
};

}  // namespace vesk::sheets
