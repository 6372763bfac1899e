#pragma once

// The save page of the site sheet (template 248, tab "Save"): its one
// button writes the whole site, as SiteInput and the working files hold it,
// into a site file the user names, in the labelled layout. Also the
// program-wide crop name table.

#include <array>
#include <string>

#include "vesk/platform/ui/property_sheet.h"

namespace vesk::sheets {

namespace save {
inline constexpr int kTemplate = 248;
inline constexpr int kSave = 32787;
}  // namespace save

// The crop type names by crop code (0 "Fallow" .. 49 "Flax"), then the
// short names of crop sequences (51..80, 130..138), "Dairy" at 150 and the
// cropping systems' short names (201..249); the rest empty or one blank.
inline constexpr int kCropNameTableSize = 250;
extern const std::array<std::string, kCropNameTableSize> CropNameTable;

class SavePage : public platform::ui::PropertyPage {
public:
    SavePage();
    // Save input data (32787).
    void OnSaveInputData();
};

}  // namespace vesk::sheets
