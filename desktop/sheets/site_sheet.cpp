#include "vesk/sheets/site_sheet.h"

#include <map>

namespace vesk::sheets {

namespace {

std::map<SitePageSlot, SitePageFactory>& Registry() {
    static std::map<SitePageSlot, SitePageFactory> registry;
    return registry;
}

std::unique_ptr<platform::ui::PropertyPage> MakeRegistered(SitePageSlot slot) {
    const auto it = Registry().find(slot);
    return it == Registry().end() || !it->second ? nullptr : it->second();
}

}  // namespace

bool RegisterSitePage(SitePageSlot slot, SitePageFactory factory) {
    Registry()[slot] = std::move(factory);
    return true;
}

CSitePSheet::CSitePSheet()
    : PropertySheet(kSiteSheetCaption, "Property Sheet"),
      crop_(MakeRegistered(SitePageSlot::kCrop)),
      livestock_(MakeRegistered(SitePageSlot::kLivestock)) {
    AddPage(climate_);
    if (livestock_) AddPage(*livestock_);
    AddPage(soil_);
    if (crop_) AddPage(*crop_);
    AddPage(save_);
}

CSitePSheet::~CSitePSheet() = default;

int CSitePSheet::TabOf(SitePageSlot slot) const {
    const platform::ui::PropertyPage* page = nullptr;
    switch (slot) {
        case SitePageSlot::kClimate: page = &climate_; break;
        case SitePageSlot::kLivestock: page = livestock_.get(); break;
        case SitePageSlot::kSoil: page = &soil_; break;
        case SitePageSlot::kCrop: page = crop_.get(); break;
        case SitePageSlot::kSave: page = &save_; break;
    }
    return page == nullptr ? -1 : IndexOf(*page);
}

bool CSitePSheet::OnInitDialog() {
    const bool result = PropertySheet::OnInitDialog();
    SetTitle(kSiteSheetTitle);
    // The window is 100 pixels wider than its largest page needs.
    SetExtraWidth(100);
    return result;
}

}  // namespace vesk::sheets
