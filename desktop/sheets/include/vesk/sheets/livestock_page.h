#pragma once

// The livestock page of the site sheet (tab "Livestock"): the entry to the
// farm's manure chain. One button per facility opens that facility's
// dialog, each of which reads and writes its own working file in Inter at
// once; the page keeps nothing in the site record. A pair of radio buttons
// chooses the unit system (Inter\UnitSystem) in which every facility dialog
// shows its values. The page also owns the storage split dialog.
//
// The page registers itself as the site sheet's livestock page.

#include <string>

#include "vesk/platform/ui/dialog.h"
#include "vesk/platform/ui/property_sheet.h"

namespace vesk::sheets {

namespace livestock {
inline constexpr int kTemplate = 249;
inline constexpr int kFeedlot = 1374;
inline constexpr int kOutdoorPen = 1375;
inline constexpr int kGrazing = 1376;
inline constexpr int kLagoon = 1377;
inline constexpr int kCompost = 1378;
inline constexpr int kDigester = 1379;
inline constexpr int kLandApplication = 1380;
inline constexpr int kSolidStorage = 1533;
inline constexpr int kSilo = 1543;
inline constexpr int kMetric = 1559;
inline constexpr int kEnglish = 1560;
}  // namespace livestock

// Inter\UnitSystem: 0 metric (kg, m, m2, m3, ha), 1 English (lb, ft, ft2,
// ft3, acre). The facility files always hold metric values; a dialog
// showing English values divides by the factor when it loads a file and
// multiplies when it saves (metric = English x factor).
namespace units {
inline constexpr int kMetric = 0;
inline constexpr int kEnglish = 1;
inline constexpr float kMass = 0.4535f;       // lb -> kg
inline constexpr float kArea = 0.0929f;       // ft2 -> m2
inline constexpr float kVolume = 0.0283f;     // ft3 -> m3
inline constexpr float kLand = 0.405f;        // acre -> ha
}  // namespace units

// The unit system in UnitSystem; a missing file ends the program with
// "Cannot open %s", one its reader cannot take with that refusal.
int ReadUnitSystemOrExit();
// Writes the unit ("%d", no line end), or ends the program with
// "Cannot create %s".
void WriteUnitSystemOrExit(int unit);
// A shown value converted when the user switches the unit: from English to
// metric it is multiplied by the factor, from metric to English divided.
float SwitchUnit(float shown, float factor, int fromUnit, int toUnit);

class LivestockPage : public platform::ui::PropertyPage {
public:
    LivestockPage();

    int unitSystem = 0;

protected:
    // Takes the unit from UnitSystem, created holding 0 when missing.
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void OnUnit(int unit);
};

// The storage split of the farm's solid manure (dialog 227, "Storage"):
// storage days and the fractions to compost, digester, field and lagoon,
// written to Inter\ManureStorage.txt on OK when the fractions add up to 1.
class StorageSplitDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 227;
    static constexpr int kStorageDays = 1294;
    static constexpr int kToCompost = 1534;
    static constexpr int kToLagoon = 1535;
    static constexpr int kToDigester = 1536;
    static constexpr int kToField = 1537;

    StorageSplitDialog();

    int storageDays = 0;
    float toCompost = 0;
    float toDigester = 0;
    float toField = 0;
    float toLagoon = 0;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
};

std::string StoragePath();

// Whether fractions that should split one amount add up to 1, within the
// 0.0001 the facility dialogs allow for the rounding of typed decimals.
bool SumsToOne(float sum);

}  // namespace vesk::sheets
