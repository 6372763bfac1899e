#pragma once

// The fertilization page of the farming management sheet. A year is
// fertilized in one of four ways: manual applications (a date, surface or
// injection with a depth, seven fertilizer amounts, controlled release and
// two inhibitors each), auto-fertilization, fertigation from a file, or
// precision fertilization. The page keeps the choice in
// CropFert_<r>_<y>.txt of the field's management folder and shows the
// amounts in kg N/ha or lb N/acre as UnitSystem says; the file holds kg N/ha.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "vesk/sheets/management_page.h"

namespace vesk::sheets {

class FertilizationPage : public ManagementPage {
public:
    static constexpr int kTemplate = 121;
    // Controls.
    static constexpr int kSulphate = 1050;
    static constexpr int kPhosphate = 1051;
    static constexpr int kReleaseDays = 1052;
    static constexpr int kNitrificationDuration = 1053;
    static constexpr int kNitrificationEfficiency = 1054;
    static constexpr int kUreaseDuration = 1055;
    static constexpr int kUreaseEfficiency = 1056;
    static constexpr int kSurface = 1064;
    static constexpr int kInjection = 1065;
    static constexpr int kAccept = 1066;
    static constexpr int kPrevious = 1067;
    static constexpr int kNext = 1068;
    static constexpr int kControlledRelease = 1069;
    static constexpr int kNitrificationInhibitor = 1070;
    static constexpr int kUreaseInhibitor = 1071;
    static constexpr int kList = 1092;
    static constexpr int kCount = 1100;
    static constexpr int kNumber = 1101;
    static constexpr int kMonth = 1102;
    static constexpr int kDay = 1103;
    static constexpr int kNitrate = 1104;
    static constexpr int kBicarbonate = 1105;
    static constexpr int kUrea = 1106;
    static constexpr int kAnhydrous = 1107;
    static constexpr int kAmmoniumNitrate = 1108;
    static constexpr int kDepth = 1109;
    static constexpr int kSelectFertigation = 1149;
    static constexpr int kDefineEach = 1151;
    static constexpr int kReleaseDaysLabel = 1190;
    static constexpr int kNitrificationEfficiencyLabel = 1191;
    static constexpr int kNitrificationDurationLabel = 1192;
    static constexpr int kUreaseEfficiencyLabel = 1193;
    static constexpr int kUreaseDurationLabel = 1194;
    static constexpr int kManual = 1369;
    static constexpr int kAuto = 1370;
    static constexpr int kFertigation = 1371;
    static constexpr int kFertigationFiles = 1401;
    static constexpr int kMetric = 1559;
    static constexpr int kEnglish = 1560;
    static constexpr int kKgLabel = 1561;
    static constexpr int kLbLabel = 1562;
    static constexpr int kPrecision = 1570;
    // Group boxes of the layout.
    static constexpr int kDateGroup = 1580;
    static constexpr int kDepthGroup = 1581;
    static constexpr int kAmountGroup = 1582;
    static constexpr int kAlternativeGroup = 1583;
    static constexpr int kOptionGroup = 1584;

    // The fertilization options, as the option radios number them.
    enum Option { kManualOption = 0, kAutoOption = 1, kFertigationOption = 2, kPrecisionOption = 3 };

    FertilizationPage();

    struct Application {
        int number = 1;
        int month = 0;
        int day = 0;
        int method = 0;  // 0 surface, 1 injection
        // nitrate, ammonium bicarbonate, urea, anhydrous ammonia, ammonium
        // nitrate, ammonium sulphate, ammonium phosphate; kg N/ha
        std::array<float, 7> amounts{};
        float depth = 0.2f;  // cm
        float releaseDays = 1;
        float nitrificationEfficiency = 0;
        float nitrificationDuration = 0;
        float ureaseEfficiency = 0;
        float ureaseDuration = 0;
    };
    const Application& Slot(int k) const { return slots_[k]; }
    const std::string& FertigationName() const { return fertigationName_; }

    // The page's fields (amounts in the unit shown).
    int count = 0;
    int current = 1;
    int month = 0;
    int day = 0;
    int method = 0;
    float depth = 0;
    std::array<float, 7> amounts{};
    int controlledRelease = -1;  // 0 chosen, -1 not
    float releaseDays = 1;
    int nitrificationInhibitor = -1;
    float nitrificationEfficiency = 0;
    float nitrificationDuration = 0;
    int ureaseInhibitor = -1;
    float ureaseEfficiency = 0;
    float ureaseDuration = 0;
    int option = 0;
    int unit = -1;
    int defineEach = 1;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void OnAccept();
    void OnStep(bool forward);
    void OnApplicationMethod();
    void OnSwitch(int& chosen, const std::vector<int>& controls, const std::function<void()>& clear);
    void OnControlledRelease();
    void OnManualFertilization();
    // Auto-fertilization and precision fertilization (`fertigation` false),
    // or fertigation.
    void OnOptionWithoutEvents(bool fertigation);
    void OnUnit();
    void OnSelectFertigationFile();
    void OnRemoveFertigationFile();
    void OnDefineEachEvent();

    void StoreShown();
    void ShowSlot(int k);
    void FillList();
    void EnableManualEntry(bool enable);
    void EnableAll(const std::vector<int>& ids, bool enable);
    void EnableUnitLabels();
    void WriteFertigationFlag(int value);
    // Refuses a count beyond the slots (a manual year also a negative one)
    // with the standard prompt.
    bool CountFits(bool manualCount);
    // A fertigation file name the engine reads back whole: one word of at
    // most 199 characters. False after saying what is wrong.
    bool FertigationNameFits(const std::string& name);

    EventSlots<Application> slots_;
    std::string fertigationName_;
};

// Inter\Fertigation.txt: 1 while a fertigation year is loaded, else 0.
std::string FertigationFlagPath();

}  // namespace vesk::sheets
