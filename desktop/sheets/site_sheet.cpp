#include "vesk/sheets/site_sheet.h"

#include <map>

#include "page_support.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/labelled_site_file.h"
#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_model_inputs.h"
#include "vesk/siteinput/site_paths.h"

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

SiteSheet::SiteSheet()
    : PropertySheet(kSiteSheetCaption, "Property Sheet"),
      crop_(MakeRegistered(SitePageSlot::kCrop)),
      livestock_(MakeRegistered(SitePageSlot::kLivestock)) {
    AddPage(climate_);
    if (livestock_) AddPage(*livestock_);
    AddPage(soil_);
    if (crop_) AddPage(*crop_);
    AddPage(save_);
}

SiteSheet::~SiteSheet() = default;

int SiteSheet::TabOf(SitePageSlot slot) const {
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

std::string AcceptedSitePath() { return siteinput::InterFile("AcceptedSite.vsk"); }

bool FillUndefinedYearsAsFallow() {
    const auto told = [](const std::string& message) {
        platform::MessageBox(message, "Input Error:", platform::kMbOk | platform::kMbIconExclamation);
        return false;
    };
    siteinput::FieldCropsFile fields;
    const siteinput::ReadOutcome listed = siteinput::ReadWorkingFile(siteinput::FieldCropsPath(), fields);
    if (listed.status == siteinput::ReadStatus::kMissing) return true;  // no field: the writer says so
    if (!listed) return told(listed.message);
    const int span = std::max(1, siteinput::SiteInput.SimulatedYears);
    for (std::size_t n = 1; n <= fields.fields.size(); ++n) {
        const std::string folder = siteinput::ManagementFolder(static_cast<int>(n));
        const std::string countPath = siteinput::RotationCountPath(folder);
        if (!platform::FileExists(countPath)) {
            // A field nobody opened: one system, fallow all the years.
            (void)platform::MakeDirectories(folder);
            if (auto w = siteinput::WriteWorkingFile(countPath, siteinput::RotationCountFile{1}); !w) {
                return told(w.message);
            }
            if (auto w = siteinput::WriteWorkingFile(siteinput::RotationFilePath(folder, 1),
                                                     siteinput::RotationFile{1, span, span});
                !w) {
                return told(w.message);
            }
        }
        siteinput::RotationCountFile systems;
        if (auto r = siteinput::ReadWorkingFile(countPath, systems); !r) return told(r.message);
        for (int rotation = 1; rotation <= systems.count; ++rotation) {
            siteinput::RotationFile system;
            const std::string path = siteinput::RotationFilePath(folder, rotation);
            if (auto r = siteinput::ReadWorkingFile(path, system); !r) return told(r.message);
            for (int y = 1; y <= system.cycleYears; ++y) {
                if (auto w = siteinput::WriteDefaultYearFiles(folder, rotation, y); !w) {
                    return told("Cannot create " + w.path);
                }
            }
        }
    }
    return true;
}

void SiteSheet::OnOK() {
    if (!ApplyPages()) return;
    if (!writer_) {
        EndSheet(platform::ui::kIdOk);
        return;
    }
    // A check deep in the writer that would end the program has shown its
    // message; here it ends only this write, and the user mends the site.
    const bool written = FillUndefinedYearsAsFallow() && CheckWithoutEnding([this] { return writer_() == 0; });
    if (written) {
        // Kept for the next session; a site the file cannot hold only opens
        // empty then, as before.
        (void)siteinput::WriteSiteInputFile(AcceptedSitePath());
        EndSheet(platform::ui::kIdOk);
        return;
    }
    SitePageSlot slot = SitePageSlot::kCrop;
    switch (siteinput::LastRefusedSiteInputPart()) {
        case siteinput::SiteInputPart::kSite:
        case siteinput::SiteInputPart::kClimate: slot = SitePageSlot::kClimate; break;
        case siteinput::SiteInputPart::kSoil: slot = SitePageSlot::kSoil; break;
        case siteinput::SiteInputPart::kFarm: slot = livestock_ ? SitePageSlot::kLivestock : SitePageSlot::kCrop; break;
        default: break;
    }
    if (const int tab = TabOf(slot); tab >= 0 && tab != ActiveIndex()) SelectPage(tab);
}

bool SiteSheet::OnInitDialog() {
    // A new session starts with an empty site: the sheet opens on the one
    // the drive's inputs were last written from, so that OK writes that
    // site again rather than refusing an empty one.
    if (writer_ && siteinput::SiteInput.SiteName[0] == '\0' && platform::FileExists(AcceptedSitePath())) {
        (void)climate_.LoadSiteFile(AcceptedSitePath());
    }
    const bool result = PropertySheet::OnInitDialog();
    SetTitle(kSiteSheetTitle);
    // The window is 100 pixels wider than its largest page needs.
    SetExtraWidth(100);
    return result;
}

}  // namespace vesk::sheets
