#pragma once

// The site input sheet that Site > Input runs: the pages on which a user
// describes one site, in the tab order Climate, Livestock, Soil, Crop,
// Save. Every page stores into SiteInput and the working files from its own
// buttons; the sheet's OK and Cancel store nothing.
//
// The climate, soil and save pages are the sheet's own. The livestock and
// crop fields pages belong to the farm's parts of the program, which add
// them from their own libraries:
//
//   const bool registered = vesk::sheets::RegisterSitePage(
//       vesk::sheets::SitePageSlot::kCrop, [] { return std::make_unique<CropFieldsPage>(); });
//
// A slot without a registered page has no tab.

#include <functional>
#include <memory>

#include "vesk/platform/ui/property_sheet.h"
#include "vesk/sheets/climate_page.h"
#include "vesk/sheets/soil_page.h"
#include "vesk/sheets/save_page.h"

namespace vesk::sheets {

inline constexpr int kSiteSheetCaption = 115;  // "Property Sheet"
inline constexpr const char* kSiteSheetTitle = "Input Information";

// The places of the sheet's tabs, in order.
enum class SitePageSlot { kClimate, kLivestock, kSoil, kCrop, kSave };

using SitePageFactory = std::function<std::unique_ptr<platform::ui::PropertyPage>()>;

// Gives the livestock or crop slot its page; true (for a static
// initialiser). A later registration for the same slot replaces the first.
bool RegisterSitePage(SitePageSlot slot, SitePageFactory factory);

// The site of the last OK, kept on the drive as a site file, from which a
// later session's sheet opens again on that site.
std::string AcceptedSitePath();

// Gives every cycle year of every crop field that Define field never opened
// its default files, a fallow year, so that the engine's inputs and the
// site file have a whole cropping system; a field nobody defined is fallow
// over all simulated years. Files already there are kept. False after a
// message naming the file that could not be read or created.
bool FillUndefinedYearsAsFallow();

class SiteSheet : public platform::ui::PropertySheet {
public:
    SiteSheet();
    ~SiteSheet() override;

    ClimatePage& Climate() { return climate_; }
    SoilPage& Soil() { return soil_; }
    SavePage& Save() { return save_; }
    // nullptr while no part of the program has registered the page.
    platform::ui::PropertyPage* Livestock() { return livestock_.get(); }
    platform::ui::PropertyPage* Crop() { return crop_.get(); }
    // The tab index of a slot, -1 when the slot has no page.
    int TabOf(SitePageSlot slot) const;

    // Writes the engine's inputs when OK is pressed: 0, or nonzero after a
    // message. The sheet ends only when it succeeds; otherwise it stays
    // open on the page that holds the fault, and nothing is deleted. A check
    // of the writer that would end the program ends only the write.
    using InputWriter = std::function<int()>;
    void SetInputWriter(InputWriter writer) { writer_ = std::move(writer); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Constructed in this order, destroyed in the reverse one.
    ClimatePage climate_;
    SoilPage soil_;
    SavePage save_;
    std::unique_ptr<platform::ui::PropertyPage> crop_;
    std::unique_ptr<platform::ui::PropertyPage> livestock_;
    InputWriter writer_;
};

}  // namespace vesk::sheets
