#pragma once

// The feedlot dialog (250, "Feedlot"): the animal housing of the farm, one
// feedlot of one simulated year at a time, in Inter\ManureHouse_<y>_<j>.txt,
// with the farm's number of feedlots in Inter\TotalFeedLots_<y>. The arrows
// save the feedlot shown and load the next feedlot or year. The feed
// calculator turns a ration of the feed library into the feed rate, crude
// protein and phosphorus of the herd.

#include <array>
#include <string>

#include "vesk/platform/ui/dialog.h"
#include "vesk/siteinput/facility_files.h"

namespace vesk::sheets {

namespace feedlot {
inline constexpr int kTemplate = 250;
inline constexpr int kNutritionModels = 1263;
inline constexpr int kAnimalTypes = 1262;
inline constexpr int kExcretionList = 1591;
inline constexpr int kIndoorClimateList = 1584;
inline constexpr int kHerdList = 1393;
inline constexpr int kModeAverage = 1390;
inline constexpr int kModeHerdFile = 1391;
inline constexpr int kModeExcretionFile = 1590;
inline constexpr int kModeNutritionModel = 1400;
inline constexpr int kSelectHerdFile = 1392;
inline constexpr int kSelectExcretionFile = 1589;
inline constexpr int kSelectIndoorClimate = 1583;
inline constexpr int kHeads = 1394;
inline constexpr int kFeedRate = 1395;
inline constexpr int kCrudeProtein = 1396;
inline constexpr int kPhosphorus = 1551;
inline constexpr int kFeedCalculator = 1530;
inline constexpr int kFloorSlatted = 1398;
inline constexpr int kFloorConcrete = 1399;
inline constexpr int kFloorSubFloor = 1595;
inline constexpr int kFloorOutdoor = 1594;
inline constexpr int kFloorArea = 1397;
inline constexpr int kBeddingNone = 1315;
inline constexpr int kBeddingStraw = 1303;
inline constexpr int kBeddingSawdust = 1401;
inline constexpr int kBeddingSolids = 1070;
inline constexpr int kBeddingSand = 1068;
inline constexpr int kBeddingAmount = 1313;
inline constexpr int kBeddingCN = 1314;
inline constexpr int kBeddingFrequency = 1308;
inline constexpr int kVentNatural = 1402;
inline constexpr int kVentFans = 1403;
inline constexpr int kFanRate = 1316;
inline constexpr int kRemovalFrequency = 1425;
inline constexpr int kStorage = 1533;
// Removal grid: liquid and solid waste to compost, lagoon, digester, field
// and remaining.
inline constexpr std::array<int, 5> kLiquid = {1417, 1418, 1419, 1427, 1420};
inline constexpr std::array<int, 5> kSolid = {1421, 1422, 1423, 1426, 1424};
inline constexpr int kFlushWater = 1557;
inline constexpr int kFlushFresh = 1065;
inline constexpr int kFlushTreated = 1108;
inline constexpr int kMetric = 1559;
inline constexpr int kEnglish = 1560;
inline constexpr int kTotalFeedlots = 1579;
inline constexpr int kCurrentFeedlot = 1580;
inline constexpr int kSimulatedYears = 1585;
inline constexpr int kCurrentYear = 1586;
inline constexpr int kNextFeedlot = 1581;
inline constexpr int kPreviousFeedlot = 1582;
inline constexpr int kNextYear = 1588;
inline constexpr int kPreviousYear = 1587;
// Unit labels: kg and lb of the feed rate and of the bedding amount, square
// meter and feet of the floor area, cubic meter and foot of the fan rate.
inline constexpr int kFeedKg = 1561;
inline constexpr int kFeedLb = 1562;
inline constexpr int kBeddingKg = 1563;
inline constexpr int kBeddingLb = 1564;
inline constexpr int kAreaMeter = 1565;
inline constexpr int kAreaFeet = 1566;
inline constexpr int kFanMeter = 1567;
inline constexpr int kFanFoot = 1568;
}  // namespace feedlot

// What one opening of the dialog leaves for the next, for the whole run of
// the program: the daily herd and feed file, the daily excretion file, the
// indoor climate file (paths or "None") and the nutrition model number.
struct RememberedFeedlotFiles {
    std::string herdFile;
    std::string excretionFile;
    std::string indoorClimateFile;
    int nutritionModel = 0;
};
RememberedFeedlotFiles& FeedlotFilesRemembered();

class FeedlotDialog : public platform::ui::Dialog {
public:
    FeedlotDialog();

    int inputMode = 0;
    float heads = 0;
    float feedRate = 10.0f;
    float crudeProtein = 12.0f;
    int floorType = -1;
    float floorArea = 0;
    int bedding = -1;
    float beddingAmount = 0;
    float beddingCN = 0;
    float beddingFrequency = 0;
    int ventilation = -1;
    float fanRate = 0;
    // To compost, lagoon, digester, field and remaining.
    std::array<float, 5> liquid{};
    std::array<float, 5> solid{};
    float removalFrequency = 0;
    float storage = 0;
    float phosphorus = 0.4f;
    int flushing = -1;
    int unitSystem = 0;
    int totalFeedlots = 1;
    int currentFeedlot = 1;
    int simulatedYears = 1;
    int currentYear = 1;

    // Saves the feedlot shown; false after the message of fractions that do
    // not add up to 1 (or of a value the engine would refuse), when nothing
    // is written.
    bool SaveCurrentFeedlot();
    // Loads the feedlot of the current year and number: its file, or the
    // dialog's first values when it has none yet.
    void LoadCurrentFeedlot();

protected:
    // Years from the site; the farm's number of feedlots from the count file
    // of year 1 (created holding 1 when missing), then the feedlot shown.
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    // Saves the feedlot shown and writes the number of feedlots for every
    // simulated year; stays open when the feedlot was refused.
    void OnOK() override;

private:
    void OnMode(int mode);
    void SelectFile(int listId, std::string& remembered);
    void OnNatural();
    void OnFanRateLeft();
    void OnUnit(int unit);
    void OnFeedCalculator();
    // `last` is read after the exchange: a total just typed counts.
    void Navigate(int& number, int step, const int& last);
    void EnableHerdFields(bool averageNumbers);
    void GreyUnitLabels();
    void ResetToFirstValues();
    siteinput::FeedlotFile ToFile() const;
    void FromFile(const siteinput::FeedlotFile& file);
};

// The feed library of the calculator: feed names and their dry matter (% of
// the feed as fed), crude protein (%) and phosphorus (%).
struct Feed {
    const char* name;
    float dryMatter;
    float crudeProtein;
    float phosphorus;
};
inline constexpr int kFeedCount = 113;
const std::array<Feed, kFeedCount>& FeedLibrary();

// The feed calculator (268, "Define feed composition  "): a ration as
// percentages of the library's feeds gives the dry matter intake, crude
// protein and phosphorus, written to Inter\FeedComp on OK. "Calculate" is
// the dialog's cancel command, so Escape runs it too; only OK closes it.
class FeedCalculatorDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 268;
    static constexpr int kCalculate = platform::ui::kIdCancel;
    static constexpr int kCancelButton = 1064;  // does nothing
    static constexpr int kFeedRate = 1296;
    static constexpr int kDryMatter = 1422;
    static constexpr int kCrudeProtein = 1298;
    static constexpr int kPhosphorus = 1421;
    static constexpr int kMetric = 1559;
    static constexpr int kEnglish = 1065;
    static constexpr int kKg = 1558;
    static constexpr int kLb = 1560;
    static constexpr int kPercentCount = 117;  // the library's feeds and four spare fields

    FeedCalculatorDialog();

    // The control of percent field k (0 to 116: the library's rows, then
    // the spare fields).
    static int PercentId(int k);

    std::array<float, kPercentCount> percent{};
    float feedRate = 0;
    float dryMatter = 0;
    float crudeProtein = 0;
    float phosphorus = 0;
    int unitSystem = 0;

    void Calculate();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override { Calculate(); }
};

std::string FeedCompositionPath();

}  // namespace vesk::sheets
