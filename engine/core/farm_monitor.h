#pragma once
// The farm's screen monitor is drawn during the facility years that run
// inside a field-year's set-up. The set-up names the run's view for them for
// as long as a scope lives; the facility years draw on it only then.

#include "model_class.h"

namespace vesk {

// Stages of DrawFarmGasFluxChart: a feedlot day of the livestock year, and a
// treatment day of the manure-chain year.
inline constexpr int kFarmFeedlotDay = 0;
inline constexpr int kFarmTreatmentDay = 1;

class ScopedFarmMonitor {
public:
    // nullptr: the facility years of this scope draw nothing. The cropping
    // system's text is shown with the year's totals.
    ScopedFarmMonitor(RunControl* runControl, const char* cropSystem);
    ~ScopedFarmMonitor();
    ScopedFarmMonitor(const ScopedFarmMonitor&) = delete;
    ScopedFarmMonitor& operator=(const ScopedFarmMonitor&) = delete;
};

// The run control the facility years draw the farm monitor on, or nullptr.
RunControl* FarmMonitorControl();
const char* FarmMonitorCropSystem();

}  // namespace vesk
