#pragma once

// The farm's manure storage and treatment facilities, one dialog each, opened
// from the livestock page: compost (257), lagoon or slurry tank (256),
// digester (258), land application (259), and behind hidden buttons the
// grazing plot (229) and the silo (276). Each loads its working file from
// Inter when it opens (creating an empty one when there is none) and
// rewrites it on OK; Cancel writes nothing. The files hold metric values;
// the compost, lagoon and land application dialogs show the unit system of
// UnitSystem.
//
// The compost and lagoon dialogs show one removal at a time; the removals
// stay in tables of the program for the next opening, and a year holds at
// most kMaxRemovals of them.

#include <array>
#include <string>
#include <vector>

#include "vesk/platform/ui/dialog.h"
#include "vesk/siteinput/facility_files.h"

namespace vesk::sheets {

inline constexpr int kMaxRemovals = 9;

// One facility's removals: slots 1 to kMaxRemovals hold removals 1 to 9.
using RemovalTable = std::array<siteinput::RemovalEvent, kMaxRemovals + 1>;
RemovalTable& CompostRemovals();
RemovalTable& LagoonRemovals();

class CompostDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 257;
    static constexpr int kPorosity = 1285;
    static constexpr int kRemaining = 1300;
    static constexpr int kToField = 1298;
    static constexpr int kSold = 1299;
    static constexpr int kLitterAmount = 1295;
    static constexpr int kLitterCN = 1280;
    static constexpr int kStorageDays = 1294;
    static constexpr int kCover = 1286;
    static constexpr int kRemovals = 1610;
    static constexpr int kCurrentRemoval = 1611;
    static constexpr int kMonth = 1612;
    static constexpr int kDay = 1613;
    static constexpr int kNext = 1380;
    static constexpr int kPrevious = 1381;
    static constexpr int kMetric = 1559;
    static constexpr int kEnglish = 1560;
    static constexpr int kKgDM = 1564;
    static constexpr int kLbDM = 1563;

    CompostDialog();

    float porosity = 0;
    float remaining = 0;
    float toField = 0;
    float sold = 0;
    float litterAmount = 0;
    float litterCN = 0;
    float storageDays = 0;
    int unitSystem = -1;
    int cover = 0;
    int removals = 0;
    int currentRemoval = 0;
    int month = 0;
    int day = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void Move(int step);
    // The removal shown in the fields, stored, and shown from the table.
    siteinput::RemovalEvent Shown() const;
    void StoreShown();
    void ShowRemoval(int removal);
    void OnUnit(int unit);
    void GreyUnitLabels();
};

class LagoonDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 256;
    static constexpr int kCapacity = 1297;
    static constexpr int kSpare = 1296;
    static constexpr int kSurfaceArea = 1286;
    static constexpr int kRainYes = 1429;
    static constexpr int kRainNo = 1118;
    static constexpr int kCoverNone = 1428;
    static constexpr int kCoverLoose = 1065;
    static constexpr int kCoverTight = 1108;
    static constexpr int kRemaining = 1300;
    static constexpr int kToField = 1298;
    static constexpr int kToDigester = 1299;
    static constexpr int kRemovals = 1304;
    static constexpr int kCurrentRemoval = 1301;
    static constexpr int kMonth = 1302;
    static constexpr int kDay = 1303;
    static constexpr int kNext = 1380;
    static constexpr int kPrevious = 1381;
    static constexpr int kMetric = 1559;
    static constexpr int kEnglish = 1560;
    static constexpr int kM3 = 1561;
    static constexpr int kFt3 = 1562;
    static constexpr int kM2 = 1564;
    static constexpr int kFt2 = 1563;

    LagoonDialog();

    float capacity = 0;
    float spare = 0;
    float surfaceArea = 0;
    int rain = -1;
    int coverage = -1;
    float remaining = 0;
    float toField = 0;
    float toDigester = 0;
    int unitSystem = -1;
    int removals = 0;
    int currentRemoval = 1;
    int month = 0;
    int day = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void Move(int step);
    // The removal shown in the fields, stored, and shown from the table.
    siteinput::RemovalEvent Shown() const;
    void StoreShown();
    void ShowRemoval(int removal);
    void OnUnit(int unit);
    void GreyUnitLabels();
};

class DigesterDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 258;
    static constexpr int kRetention = 1301;
    static constexpr int kPsychrophilic = 1165;
    static constexpr int kMesophilic = 1065;
    static constexpr int kThermophilic = 1108;
    static constexpr int kAerobic = 1615;
    static constexpr int kToField = 1298;
    static constexpr int kToLagoon = 1299;
    static constexpr int kToBedding = 1300;
    static constexpr int kCelsius = 1431;
    static constexpr int kFahrenheit = 1432;

    DigesterDialog();

    float retentionDays = 0;
    int temperatureClass = -1;
    float toField = 0;
    float toLagoon = 0;
    float toBedding = 0;

    // The methane factor the engine reads for a temperature class: 0.3
    // psychrophilic, 0.4 mesophilic, 0.5 thermophilic; the aerobic class
    // (and no class) makes no methane, 0.
    static float ClassFactor(int temperatureClass);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
};

class LandApplicationDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 259;
    static constexpr int kArea = 1381;
    static constexpr int kMetric = 1559;
    static constexpr int kEnglish = 1560;
    static constexpr int kHa = 1561;
    static constexpr int kAcre = 1562;

    LandApplicationDialog();

    float area = 0;
    int unitSystem = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnUnit(int unit);
    void GreyUnitLabels();
};

// Inter\ManureGraze.txt: the grazing plot's input mode (0 applications typed
// in, 1 a daily stock and grazing file), then in mode 1 the file's path, in
// mode 0 the animal type and the applications, then the plot's area (ha).
struct GrazingApplication {
    int startMonth = 0;
    int startDay = 0;
    int endMonth = 0;
    int endDay = 0;
    float heads = 0;
    float hours = 0;
};
inline constexpr int kMaxGrazingApplications = 366;
struct GrazingPlotFile {
    int mode = 0;
    std::string stockFile;
    int animalType = 0;
    std::vector<GrazingApplication> applications;
    float area = 0;
};
std::string GrazingPlotPath();
void Parse(siteinput::TokenReader& reader, GrazingPlotFile& file);
std::string Format(const GrazingPlotFile& file, siteinput::FileLayout layout = siteinput::FileLayout::kSheet);
std::string Check(const GrazingPlotFile& file);

class LivestockGrazingDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 229;
    static constexpr int kFileList = 1393;
    static constexpr int kAnimalTypes = 1262;
    static constexpr int kModeApplications = 1390;
    static constexpr int kModeFile = 1391;
    static constexpr int kEndDay = 1415;
    static constexpr int kEndMonth = 1414;
    static constexpr int kCurrent = 1411;
    static constexpr int kApplications = 1404;
    static constexpr int kHeads = 1416;
    static constexpr int kHours = 1417;
    static constexpr int kStartDay = 1413;
    static constexpr int kStartMonth = 1412;
    static constexpr int kArea = 1405;
    static constexpr int kNext = 1066;
    static constexpr int kPrevious = 1289;
    static constexpr int kSelectFile = 1392;

    LivestockGrazingDialog();

    int mode = 0;
    int endDay = 0;
    int endMonth = 0;
    int current = 0;
    int applications = 0;
    float heads = 0;
    float hours = 0;
    int startDay = 0;
    int startMonth = 0;
    float area = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void Move(int step);
    // The application shown in the fields, stored, and shown from the table.
    GrazingApplication Shown() const;
    void StoreShown();
    void ShowApplication();
    void OnSelectFile();
};

// The program's grazing applications (slot a-1 holds application a) and
// the daily stock and grazing file, kept between openings.
std::array<GrazingApplication, kMaxGrazingApplications>& GrazingApplications();
std::string& GrazingStockFile();

class SilageDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 276;
    static constexpr int kSiloType = 1544;
    static constexpr int kFeedType = 1048;
    static constexpr int kLength = 1545;
    static constexpr int kWidth = 1546;
    static constexpr int kHeight = 1547;
    static constexpr int kAmount = 1548;
    static constexpr int kSiloNumber = 1549;
    static constexpr int kDryMatter = 1550;
    static constexpr int kFeedMixer = 1049;

    SilageDialog();

    int siloType = -1;
    int feedType = -1;
    float length = 0;
    float width = 0;
    float height = 0;
    float amount = 0;
    int siloNumber = -1;
    float dryMatter = 0;
    int feedMixer = -1;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
};

std::string SilagePath();

}  // namespace vesk::sheets
