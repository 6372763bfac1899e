#pragma once

// The tillage page of the farming management sheet: the tillage operations
// of one year of one cropping system of one crop field, each a date and one
// of seven methods, kept in CropTill_<r>_<y>.txt of the field's management
// folder ("%d\n" the count, then "%d  %d  %d\n" month, day, method).

#include <string>

#include "vesk/sheets/management_page.h"

namespace vesk::sheets {

class TillagePage : public ManagementPage {
public:
    static constexpr int kTemplate = 120;
    // Controls.
    static constexpr int kAccept = 1063;
    static constexpr int kPrevious = 1064;
    static constexpr int kNext = 1065;
    static constexpr int kList = 1092;
    static constexpr int kCount = 1110;
    static constexpr int kNumber = 1111;
    static constexpr int kMonth = 1112;
    static constexpr int kDay = 1113;
    static constexpr int kMethod = 1114;
    static constexpr int kGroup = 1115;
    static constexpr int kMethods = 7;

    TillagePage();

    struct Tillage {
        int number = 0;
        int month = 0;
        int day = 0;
        int method = 0;  // 1 to 7, 0 none chosen
    };
    const Tillage& Slot(int k) const { return slots_[k]; }

    // The page's fields.
    int count = 0;
    int current = 0;
    int month = 0;
    int day = 0;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void OnAccept();
    // "<-" or "->".
    void OnStep(bool forward);
    void StoreShown();
    void ShowSlot(int k);
    void FillList();
    // The first event the engine could not take, shown with its message;
    // false then.
    bool CheckEvents();

    EventSlots<Tillage> slots_;
};

}  // namespace vesk::sheets
