#include "vesk/shell/facility_weather.h"

#include "standalone_runs.h"  // the engine's names of the facility's weather files
#include "vesk/siteinput/climate_conversion.h"
#include "vesk/siteinput/engine_input_set.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::shell {

int WriteFacilityWeather(const std::string& weatherFile, float latitude) {
    // Planned as the site's year 1 would be, then written under the
    // facility's names only: the site's name file clim-1 is not written.
    siteinput::EngineInputSet asSiteYear;
    const float siteSoilTemperature = siteinput::SiteInput.InitialSoilTemperature;
    const int planned = siteinput::PlanClimateFile(asSiteYear, 1, weatherFile, latitude, 1, siteinput::kCheckMode, 0,
                                                   "r_Country");
    // The conversion takes the soil's starting temperature from the first
    // day; the facility's weather is not the site's.
    siteinput::SiteInput.InitialSoilTemperature = siteSoilTemperature;
    if (planned != 0) return -1;
    const std::string* daily =
        asSiteYear.Planned(siteinput::InputsFile(siteinput::ConvertedClimateName(weatherFile, 1, "day")));
    const std::string* annual =
        asSiteYear.Planned(siteinput::InputsFile(siteinput::ConvertedClimateName(weatherFile, 1, "yr")));
    if (daily == nullptr || annual == nullptr) return -1;
    siteinput::EngineInputSet facility;
    facility.Write(siteinput::InputsFile(kFacilityDailyClimateName), *daily);
    facility.Write(siteinput::InputsFile(kFacilityAnnualClimateName), *annual);
    return facility.Commit() ? 0 : -1;
}

std::string FacilityWeatherPath() { return siteinput::InputsFile(kFacilityDailyClimateName); }

}  // namespace vesk::shell
