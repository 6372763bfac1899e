#pragma once

// The stand-alone farm compost (286) and farm lagoon (287) dialogs of Tools >
// Farm facility: the inputs of one compost heap or one lagoon simulated on
// its own. They name the daily weather and management files, take a few
// facility values, save and reopen them in a small labelled file of the
// user's, and on OK write the parameter file the facility run reads
// (FarmCompostPara or FarmLagoonPara in Result\Inter on drive C, which is
// the drive root here), the run marker SoilNewIni (3 compost, 4 lagoon) and
// the weather converted for the facility's run (shell/facility_weather.h),
// all under the drive's hold: on a drive another run holds OK writes
// nothing, says so and the dialog stays with its values.

#include <string>

#include "vesk/platform/ui/dialog.h"

namespace vesk::sheets {

inline constexpr const char* kFarmCompostParaPath = "C:\\ManureVESK\\Result\\Inter\\FarmCompostPara";
inline constexpr const char* kFarmLagoonParaPath = "C:\\ManureVESK\\Result\\Inter\\FarmLagoonPara";

// The file names the dialogs keep for the rest of the program's run (system
// paths, host paths marked), written on OK even when the lists no longer
// show them.
struct FarmFacilityFiles {
    std::string compostWeather;
    std::string compostManagement;
    std::string lagoonClimate;
    std::string lagoonWaterClimate;
    std::string lagoonManagement;
};
FarmFacilityFiles& FarmFacilityFilesRemembered();

class FarmCompostDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 286;
    static constexpr int kManagementList = 1600;
    static constexpr int kWeatherList = 1599;
    static constexpr int kAirOpen = 1601;
    static constexpr int kCovered = 1065;
    static constexpr int kIsolated = 1108;
    static constexpr int kLatitude = 1024;
    static constexpr int kPorosity = 1025;
    static constexpr int kSelectWeather = 1245;
    static constexpr int kSelectManagement = 1246;
    static constexpr int kSave = 1607;
    static constexpr int kOpen = 1608;

    FarmCompostDialog();

    int cover = 0;
    float latitude = 0;
    float porosity = 0;

    void SaveInputs();
    void OpenInputs();

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
};

class FarmLagoonDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 287;
    static constexpr int kClimateList = 1599;
    static constexpr int kManagementList = 1605;
    static constexpr int kWaterClimateList = 1603;
    static constexpr int kAirOpen = 1601;
    static constexpr int kSheltered = 1065;
    static constexpr int kCovered = 1108;
    static constexpr int kSurfaceArea = 1606;
    static constexpr int kLatitude = 1024;
    static constexpr int kCapacity = 1607;
    static constexpr int kSelectClimate = 1608;
    static constexpr int kSelectWaterClimate = 1602;
    static constexpr int kSelectManagement = 1604;
    static constexpr int kSave = 1609;
    static constexpr int kOpen = 1610;

    FarmLagoonDialog();

    int cover = -1;
    float surfaceArea = 0;
    float latitude = 0;
    float capacity = 0;

    void SaveInputs();
    void OpenInputs();

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
};

}  // namespace vesk::sheets
