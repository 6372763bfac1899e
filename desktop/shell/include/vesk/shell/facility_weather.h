#pragma once

// The weather of Tools > Farm facility's stand-alone compost and lagoon
// runs. The dialogs' OK converts the chosen daily weather file as a site's
// year-1 climate is converted (layout 1, the latitude the dialog gives, the
// same checks), into files of the facility's own in Result\Inputs
// (FacilityClim.day and FacilityClim.yr, which the stand-alone runs read),
// so the site's climate inputs (clim-1 and the files it names) and the
// site's starting soil temperature stay as they were.

#include <string>

namespace vesk::shell {

// 0, or -1 after the conversion's message (a source refused, a file that
// could not be written); nothing is written then.
int WriteFacilityWeather(const std::string& weatherFile, float latitude);

// The system path of the facility's daily weather file.
std::string FacilityWeatherPath();

}  // namespace vesk::shell
