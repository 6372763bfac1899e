#pragma once

// The grazing and cutting page of the farming management sheet: for one
// year of one cropping system of one crop field the grazing periods (dates,
// daily grazing hours, heads per ha of dairy cows, beef or veal cattle,
// pigs, sheep and horses, additional feed with its C/N ratio and what
// becomes of the excreta) and the cuttings (a date, the fraction cut and the
// plant parts cut). Kept in two files of the field's management folder:
// CropGraz_<r>_<y>.txt ("%d\n" the count; per grazing "%d %d\n" start,
// "%d %d\n" end, "%f\n" hours, "%f %f %f %f %f\n" heads, "%f %f %d\n" feed,
// feed C/N and excreta) and GrassCut_<r>_<y>.txt ("%d\n"; per cutting
// "%d %d\n", "%f\n" fraction, "%d\n" part code). One Accept writes both.

#include <array>
#include <string>

#include "vesk/sheets/management_page.h"
#include "vesk/siteinput/management_files.h"

namespace vesk::sheets {

class GrazingPage : public ManagementPage {
public:
    static constexpr int kTemplate = 106;
    // Controls.
    static constexpr int kGrazingList = 1092;
    static constexpr int kCuttingList = 1093;
    static constexpr int kGrazingCount = 1224;
    static constexpr int kGrazingNumber = 1225;
    static constexpr int kStartMonth = 1226;
    static constexpr int kStartDay = 1227;
    static constexpr int kEndMonth = 1228;
    static constexpr int kEndDay = 1229;
    static constexpr int kCuttingCount = 1230;
    static constexpr int kBeef = 1231;
    static constexpr int kPreviousGrazing = 1232;
    static constexpr int kNextGrazing = 1233;
    static constexpr int kAccept = 1234;
    static constexpr int kHorse = 1235;
    static constexpr int kSheep = 1236;
    static constexpr int kHours = 1237;
    static constexpr int kCuttingNumber = 1238;
    static constexpr int kCutMonth = 1239;
    static constexpr int kCutDay = 1240;
    static constexpr int kPreviousCut = 1241;
    static constexpr int kNextCut = 1242;
    static constexpr int kCutFraction = 1243;
    static constexpr int kDairy = 1244;
    static constexpr int kPig = 1245;
    static constexpr int kIntensityGroup = 1246;
    static constexpr int kGrazingGroup = 1247;
    static constexpr int kCuttingGroup = 1248;
    static constexpr int kLeaf = 1384;
    static constexpr int kStem = 1385;
    static constexpr int kRoot = 1386;
    static constexpr int kGrain = 1387;
    static constexpr int kCutPartGroup = 1388;
    static constexpr int kFeed = 1596;
    static constexpr int kFeedCN = 1597;
    static constexpr int kExcreta = 1598;

    GrazingPage();

    // The heads per ha, in the file's order.
    enum Animal { kDairyCow = 0, kBeefCattle = 1, kPigs = 2, kSheepFlock = 3, kHorses = 4 };

    // A grazing: its dates, hours a day, heads per ha by animal, additional
    // feed (kg C per head and day) with its C/N ratio, and what becomes of
    // the excreta (1 deposit in field, 2 removed from field).
    using Grazing = NumberedEvent<siteinput::GrazingEvent>;
    // A cutting: its date, the fraction cut and the code of the parts cut.
    using Cutting = NumberedEvent<siteinput::CuttingEvent>;
    const Grazing& GrazingSlot(int k) const { return grazings_[k]; }
    const Cutting& CuttingSlot(int k) const { return cuttings_[k]; }

    // The parts cut, ticked (1) or not, as one code: 0 none, 1 grain, 2
    // leaf, 3 stem, 4 root, 5 grain and leaf, 6 grain, leaf and stem, 7 all,
    // 8 leaf and stem; -1 for any other combination.
    static int CutPartCode(int grain, int leaf, int stem, int root);

    // The page's fields.
    int grazingNumber = 0;
    int startDay = 0;
    int startMonth = 0;
    int endMonth = 0;
    int endDay = 0;
    int grazingCount = 0;
    std::array<float, 5> heads{};
    float hours = 0;
    int cuttingCount = 0;
    int cuttingNumber = 0;
    int cutMonth = 0;
    int cutDay = 0;
    float cutFraction = 0;
    int leaf = 0;
    int stem = 0;
    int root = 0;
    int grain = 0;
    float feed = 0;
    float feedCN = 0;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void OnAccept();
    void OnStepGrazing(bool forward);
    void OnStepCut(bool forward);

    void StoreShownGrazing();
    void StoreShownCut();
    void ShowGrazing(int k);
    void ShowCut(int k);
    // The code of the boxes ticked, or -1 after `message`.
    int TickedCode(const char* message);
    void FillLists();

    EventSlots<Grazing> grazings_;
    EventSlots<Cutting> cuttings_;
};

}  // namespace vesk::sheets
