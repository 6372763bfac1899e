/*
 * Builds the livestock tab of the site sheet: buttons that open manure facility dialogs modally,
 * the unit system radios, and the storage split dialog. The unit choice lives in the UnitSystem
 * working file. OnInitDialog creates it as metric when absent and reads it, and each radio click
 * rewrites it at once. The storage split dialog takes storage days and four fractions, refuses
 * fractions whose sum is not 1 within a small tolerance, and writes one line to ManureStorage.txt.
 */
#include "vesk/sheets/livestock_page.h"

#include <cmath>
#include <memory>

#include "page_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/sheets/manure_facilities.h"
#include "vesk/sheets/feedlot_dialog.h"
#include "vesk/sheets/site_sheet.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

using namespace livestock;
using platform::ui::DataExchange;

int ReadUnitSystemOrExit() {
    siteinput::UnitSystemFile file;
    const siteinput::ReadOutcome outcome = siteinput::ReadWorkingFile(siteinput::UnitSystemPath(), file);
    // A missing file and an unreadable one both end the program, through different exits; only a
    // successful read returns the unit.
    if (outcome.status == siteinput::ReadStatus::kMissing) siteinput::FileErrorExitStr(0, outcome.path);
    if (!outcome) platform::FatalExit(outcome.message);
    return file.unit;
}

void WriteUnitSystemOrExit(int unit) {
    const std::string path = siteinput::UnitSystemPath();
    if (auto written = siteinput::WriteWorkingFile(path, siteinput::UnitSystemFile{unit}); !written) {
        siteinput::CreateErrorExit(written);
    }
}

float SwitchUnit(float shown, float factor, int fromUnit, int toUnit) {
    if (fromUnit == toUnit) return shown;
    if (fromUnit == units::kEnglish && toUnit == units::kMetric) return shown * factor;
    if (fromUnit == units::kMetric && toUnit == units::kEnglish) return shown / factor;
    return shown;
}

// Accepts 0.9999 to 1.0001 inclusive; 1.5, from 0.5 + 0.5 + 0.5 + 0, is refused.
bool SumsToOne(float sum) { return sum >= 0.9999f && sum <= 1.0001f; }

// ---- The page

LivestockPage::LivestockPage() : PropertyPage(kTemplate, "Livestock") {
    auto& c = Controls();
    c.AddText("Please define the components and paths of manure life cycle for the simulated farm");
    c.AddButton(kFeedlot, "Feedlot");
    c.AddText("Manure removed from the feedlots goes to storage and treatment:");
    c.AddButton(kCompost, "Compost");
    c.AddButton(kLagoon, "Lagoon");
    c.AddButton(kDigester, "Digester");
    c.AddText("and from there to the farm's fields:");
    c.AddButton(kLandApplication, "Land application");
    // Facilities the farm's chain does not offer yet: their handlers are
    // there, their buttons stay hidden.
    c.AddButton(kGrazing, "Grazing plot").Hidden().Disabled();
    c.AddButton(kSolidStorage, "Solid storage").Hidden().Disabled();
    c.AddButton(kSilo, "Silo").Hidden().Disabled();
    c.AddButton(kOutdoorPen, "Outdoor pen").Hidden().Disabled();
    c.AddRadio(kMetric, "Unit: Metric", kMetric);
    c.AddRadio(kEnglish, "English", kMetric);

    // Each click makes a fresh dialog from its factory and runs it modally; the dialog is
    // destroyed when the handler returns.
    auto runs = [this](int id, auto make) {
        OnClicked(id, [make] {
            auto dialog = make();
            dialog->DoModal();
        });
    };
    runs(kFeedlot, [] { return std::make_unique<FeedlotDialog>(); });
    runs(kCompost, [] { return std::make_unique<CompostDialog>(); });
    runs(kLagoon, [] { return std::make_unique<LagoonDialog>(); });
    runs(kDigester, [] { return std::make_unique<DigesterDialog>(); });
    runs(kLandApplication, [] { return std::make_unique<LandApplicationDialog>(); });
    runs(kGrazing, [] { return std::make_unique<LivestockGrazingDialog>(); });
    runs(kSolidStorage, [] { return std::make_unique<StorageSplitDialog>(); });
    runs(kSilo, [] { return std::make_unique<SilageDialog>(); });
    OnClicked(kMetric, [this] { OnUnit(units::kMetric); });
    OnClicked(kEnglish, [this] { OnUnit(units::kEnglish); });
}

bool LivestockPage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    // The file is created before it is read, so a first visit gets metric rather than ending the
    // program.
    if (!platform::FileExists(siteinput::UnitSystemPath())) WriteUnitSystemOrExit(units::kMetric);
    unitSystem = ReadUnitSystemOrExit();
    UpdateData(false);
    return true;
}

// Radio index 0 is metric and 1 is English, the same values the unit file holds.
void LivestockPage::DoDataExchange(DataExchange& dx) { dx.Radio(kMetric, unitSystem); }

void LivestockPage::OnUnit(int unit) {
    // Written at once: the facility dialogs read the file when they open,
    // and the choice stays whether the sheet ends with OK or Cancel.
    unitSystem = unit;
    WriteUnitSystemOrExit(unit);
    UpdateData(false);
}

// ---- The storage split

std::string StoragePath() { return siteinput::InterFile("ManureStorage.txt"); }

StorageSplitDialog::StorageSplitDialog() : Dialog(kTemplate, "Storage") {
    auto& c = Controls();
    c.AddEdit(kStorageDays, "Storage days");
    c.AddText("Fractions of the stored manure going to");
    c.AddEdit(kToCompost, "compost");
    c.AddEdit(kToLagoon, "lagoon");
    c.AddEdit(kToDigester, "digester");
    c.AddEdit(kToField, "field");
    platform::ui::AddOkCancel(c);
}

void StorageSplitDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(kStorageDays, storageDays);
    dx.Text(kToCompost, toCompost);
    dx.Text(kToDigester, toDigester);
    dx.Text(kToField, toField);
    dx.Text(kToLagoon, toLagoon);
}

void StorageSplitDialog::OnOK() {
    if (!UpdateData(true)) return;
    // Typed decimals such as 0.1 + 0.2 + 0.3 + 0.4 rarely add up to exactly
    // 1 in single precision: the sum is taken within the dialogs' tolerance.
    const float sum = toCompost + toDigester + toField + toLagoon;
    if (!SumsToOne(sum)) {
        platform::MessageBox("Please make the sum of distribution factions to be 1");
        return;
    }
    // The fields go out in the order days, compost, digester, field, lagoon, which differs from
    // the order the dialog shows. For example, 30 and four fractions of 0.25 give "30 0.250000
    // 0.250000 0.250000 0.250000".
    WriteWorkingTextOrExit(StoragePath(), siteinput::FormatText("%d %f %f %f %f\n", storageDays, toCompost,
                                                                toDigester, toField, toLagoon));
    EndDialog(platform::ui::kIdOk);
}

namespace {

// The value is kept only so that the registration call runs during static initialization.
const bool registered =
    RegisterSitePage(SitePageSlot::kLivestock, [] { return std::make_unique<LivestockPage>(); });

}  // namespace

}  // namespace vesk::sheets
