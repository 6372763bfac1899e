#include "vesk/sheets/sheet_services.h"

#include "vesk/siteinput/load_site_file.h"
#include "vesk/siteinput_dialogs/soil_profile_dialog.h"
#include "vesk/siteinput/site_model_inputs.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::sheets {

namespace {

// A site file of either layout, parsed and checked whole before anything
// changes; the page's reset of the farm's working files runs only then.
siteinput::SiteFileOutcome LoadSiteFileOfEitherLayout(const std::string& path,
                                                      const std::function<void()>& beforeCommit) {
    siteinput::SiteFileContents contents;
    const siteinput::SiteFileOutcome read = siteinput::ReadSiteFileContents(path, contents);
    if (!read.ok) return read;
    if (beforeCommit) beforeCommit();
    return siteinput::CommitSiteFileContents(contents, siteinput::SiteInput, siteinput::ClimateFileList);
}

SheetServiceTable MakeDefaults() {
    SheetServiceTable table;
    table.loadSiteFile = &LoadSiteFileOfEitherLayout;
    table.runSoilProfileDialog = &siteinput::DefineHeterogeneousProfile;
    table.loadSoilTextureDefaults = [](const std::string& mode) { siteinput::LoadSoilTextureDefaults(mode); };
    // A profile that yields no layers has said so; the writer of the engine's
    // inputs refuses the site until the soil is mended.
    table.computeSoilLayers = [] { siteinput::ComputeSoilLayers(); };
    table.deriveSiteSoilFactors = &siteinput::DeriveSiteSoilFactors;
    return table;
}

}  // namespace

SheetServiceTable& SheetServices() {
    static SheetServiceTable table = MakeDefaults();
    return table;
}

}  // namespace vesk::sheets
