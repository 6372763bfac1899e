#pragma once

// The plastic page of the farming management sheet: whether the field of
// one year of one cropping system is under a greenhouse or a plastic film
// mulch, and for each application of the cover its start and end dates and
// the covered fraction of the field. Kept in CropPlastic_<r>_<y>.txt of the
// field's management folder ("%d %d\n" count and cover method, then per
// application "%d %d\n" start, "%d %d\n" end and "%f\n" fraction).

#include <string>

#include "vesk/sheets/management_page.h"
#include "vesk/siteinput/management_files.h"

namespace vesk::sheets {

class PlasticPage : public ManagementPage {
public:
    static constexpr int kTemplate = 123;
    // Controls.
    static constexpr int kNone = 1067;
    static constexpr int kGreenhouse = 1085;
    static constexpr int kFilmMulch = 1086;
    static constexpr int kCount = 1087;
    static constexpr int kNumber = 1088;
    static constexpr int kStartMonth = 1089;
    static constexpr int kStartDay = 1090;
    static constexpr int kAccept = 1091;
    static constexpr int kPrevious = 1092;
    static constexpr int kNext = 1093;
    static constexpr int kEndMonth = 1094;
    static constexpr int kEndDay = 1095;
    static constexpr int kFraction = 1096;
    static constexpr int kList = 1098;
    static constexpr int kMethodGroup = 1099;

    // The cover methods, as the radios number them.
    enum Method { kGreenhouseMethod = 0, kFilmMulchMethod = 1, kNoCover = 2 };

    PlasticPage();

    // An application: start and end dates and the covered fraction.
    using Application = NumberedEvent<siteinput::PlasticEvent>;
    const Application& Slot(int k) const { return slots_[k]; }

    // The page's fields.
    int method = -1;
    int startDay = 0;
    int current = 0;
    int startMonth = 0;
    int count = 0;
    int endMonth = 0;
    int endDay = 0;
    float fraction = 1.0f;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void OnAccept();
    void OnStep(bool forward);
    void OnNoPlastic();

    void StoreShown();
    void ShowSlot(int k);
    void FillList();

    EventSlots<Application> slots_;
};

}  // namespace vesk::sheets
