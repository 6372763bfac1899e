#pragma once

// The irrigation page of the farming management sheet: the irrigation of one
// year of one cropping system, as irrigation events (a date, the water
// applied in cm and a method each) or as one irrigation index between 0 and
// 1 with one method for the whole year. Kept in CropIrri_<r>_<y>.txt of the
// field's management folder ("%d %d %f %d\n" count, mode, index and the
// index mode's method, then per event "%d %d\n" month and day and "%f %d\n"
// water and method).

#include <string>
#include <vector>

#include "vesk/sheets/management_page.h"
#include "vesk/siteinput/management_files.h"

namespace vesk::sheets {

class IrrigationPage : public ManagementPage {
public:
    static constexpr int kTemplate = 125;
    // Controls.
    static constexpr int kSprinkler = 1065;
    static constexpr int kDripSurface = 1066;
    static constexpr int kDripDeep = 1067;
    static constexpr int kAccept = 1068;
    static constexpr int kIndex = 1071;
    static constexpr int kCount = 1072;
    static constexpr int kNumber = 1073;
    static constexpr int kMonth = 1074;
    static constexpr int kDay = 1075;
    static constexpr int kAmount = 1076;
    static constexpr int kHiddenEdit = 1077;
    static constexpr int kList = 1092;
    static constexpr int kPrevious = 1144;
    static constexpr int kNext = 1145;
    static constexpr int kIndexMode = 1146;
    static constexpr int kEventMode = 1147;
    static constexpr int kModeGroup = 1148;
    static constexpr int kFurrow = 1260;
    static constexpr int kMethodGroup = 1261;

    // The input modes, as the mode radios number them.
    enum Mode { kEvents = 0, kIndexed = 1 };

    IrrigationPage();

    // An irrigation: its date, the water applied (cm) and its method (0
    // furrow, 1 sprinkler, 2 drip at the surface, 3 drip at 15 cm).
    using Irrigation = NumberedEvent<siteinput::IrrigationEvent>;
    // Slot 0's method is the method of the index mode.
    const Irrigation& Slot(int k) const { return slots_[k]; }

    // The page's fields.
    int mode = 0;
    float index = 1.0f;
    float amount = 0;
    int day = 0;
    int current = 0;
    int month = 0;
    int count = 0;
    int method = 0;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void OnAccept();
    void OnStep(bool forward);
    void OnIndexMode();
    void OnEventMode();

    void StoreShown();
    void ShowSlot(int k);
    void FillList();
    void EnableEventEntry(bool enable);

    // Events 1 to 365 and the index mode's method in slot 0.
    EventSlots<Irrigation, siteinput::kMaxIrrigationEntries + 1> slots_;
};

}  // namespace vesk::sheets
