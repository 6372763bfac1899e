#pragma once

// The climate page of the site sheet (template 107, tab "Climate"): the
// site's name, latitude, simulated years and daily output, one climate file
// per simulated year and their format, and the atmosphere's N, NH3 and CO2.
// Accept refuses a value outside the range OK and the site files hold it to
// (naming the value and the range), then stores the page into SiteInput and
// ClimateFileList; "Open an input
// data file" replaces the whole site from a site file. The page owns the
// flag files OpenFile.txt and DaymetFlag of the working folder.

#include <string>

#include "vesk/platform/ui/property_sheet.h"

namespace vesk::siteinput {
struct SiteInputRecord;
}

namespace vesk::sheets {

// Control ids of the climate page.
namespace climate {
inline constexpr int kTemplate = 107;
inline constexpr int kSiteName = 1023;
inline constexpr int kLatitude = 1024;
inline constexpr int kSimulatedYears = 1025;
inline constexpr int kRecordDaily = 1026;
inline constexpr int kOneYearClimate = 1027;
inline constexpr int kFormatFirst = 1028;  // leads the radio group of the eight formats
inline constexpr int kDaymetSuccess = 1031;
inline constexpr int kLongitude = 1032;
inline constexpr int kSelectFiles = 1033;
inline constexpr int kWaterYear = 1035;
inline constexpr int kInitialMonth = 1036;
inline constexpr int kFileList = 1037;
inline constexpr int kLaiList = 1038;
inline constexpr int kInitialDay = 1039;
inline constexpr int kRainN = 1040;
inline constexpr int kNH3 = 1041;
inline constexpr int kCO2 = 1042;
inline constexpr int kAccept = 1043;
inline constexpr int kCO2Rate = 1044;
inline constexpr int kDown = 1130;
inline constexpr int kUp = 1131;
inline constexpr int kDaymetYears = 1138;
inline constexpr int kDaymetGet = 1141;
inline constexpr int kDaymetShow = 1142;
inline constexpr int kCO2FromFile = 1353;
inline constexpr int kOpen = 32785;
// The format buttons in the order of their values 0..7.
inline constexpr int kFormatButtons[] = {1028, 1029, 1030, 1045, 1046, 1048, 1541, 1542};
// More years than this do not fit the crop grid of the management pages
// (ClimateFileList would hold 599).
inline constexpr int kMaxSimulatedYears = 39;
// The longest site name the record keeps, and the longest climate path.
inline constexpr int kMaxSiteName = 254;
inline constexpr int kMaxClimatePath = 255;
}  // namespace climate

// Flag files of the working folder.
inline constexpr const char* kOpenFilePath = "\\ManureVESK\\Result\\inter\\OpenFile.txt";
inline constexpr const char* kDaymetFlagPath = "\\ManureVESK\\Result\\Inter\\DaymetFlag";
inline constexpr const char* kObservedLaiPath = "\\ManureVESK\\Result\\Inter\\Observed_LAI.txt";

// CropRotation_<r>.txt of Management_1 for r = 1..10, each "r 1 1": one
// year, a one-year cycle. A file that cannot be created ends the program
// ("Cannot create %s").
void WriteRotationPlaceholders();

class ClimatePage : public platform::ui::PropertyPage {
public:
    ClimatePage();

    // Members the page exchanges with its controls.
    int laiChosen = 0;
    int daymetFlag = 0;
    std::string siteName;
    float latitude = 0;
    int simulatedYears = 0;
    float nh3Background = 0;
    float rainN = 0;
    int recordDaily = 0;
    int climateFormat = 2;
    float co2Background = 0;
    int oneYearClimate = 0;
    float longitude = 0;
    int daymetSuccess = 0;
    int initialMonth = 0;
    int initialDay = 0;
    int waterYear = 0;
    float co2Rate = 0;
    int co2FromFile = 0;

    // The handlers, public for tests.
    void OnSelectClimateFiles();
    void OnRemoveClimateFile();
    void OnOpenInputFile();
    // Replaces the whole site from a site file (a host or drive path); false
    // after a message, the old site kept.
    bool LoadSiteFile(const std::string& path);
    void OnAccept();
    void OnMoveDown();
    void OnMoveUp();
    void OnYearsChanged();
    void OnOneYearClimate();
    void OnCO2FromFile();
    bool OnSetActive() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void MoveSelected(int by);
    // The page's site and climate values into `record`, as Accept keeps them.
    void StoreInto(siteinput::SiteInputRecord& record) const;
};

}  // namespace vesk::sheets
