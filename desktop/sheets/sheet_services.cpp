#include "vesk/sheets/sheet_services.h"

#include "vesk/siteinput/labelled_site_file.h"
#include "vesk/siteinput/site_model_inputs.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/string_list.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::sheets {

namespace {

// The labelled layout, parsed and checked whole before anything changes.
siteinput::SiteFileOutcome LoadLabelledSiteFile(const std::string& path, const std::function<void()>& beforeCommit) {
    siteinput::SiteFileContents contents;
    const siteinput::ReadOutcome parsed = siteinput::ReadChecked(path, [&](siteinput::TokenReader& reader) {
        siteinput::ParseSiteInputFile(reader, contents);
        if (const std::string problem = siteinput::CheckSiteFileContents(contents); !problem.empty()) {
            reader.Fail(problem);
        }
    });
    if (!parsed) return {false, parsed.path, parsed.message};
    if (beforeCommit) beforeCommit();
    return siteinput::CommitSiteFileContents(contents, siteinput::SiteInput, siteinput::ClimateFileList);
}

SheetServiceTable MakeDefaults() {
    SheetServiceTable table;
    table.loadSiteFile = &LoadLabelledSiteFile;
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
