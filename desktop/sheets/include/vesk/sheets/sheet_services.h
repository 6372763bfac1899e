#pragma once

// What the site sheet's pages need of the site input library that other
// parts of it provide, behind one table so tests can replace a member:
// opening a site file of either layout, the soil texture defaults, the soil
// layers and derived factors, and the soil profile dialog.

#include <functional>
#include <string>

#include "vesk/siteinput/site_file_contents.h"

namespace vesk::sheets {

struct SheetServiceTable {
    // Reads a site file and, only when the whole file is sound, runs
    // `beforeCommit` (the page resets the farm's working files there) and
    // writes it into SiteInput, ClimateFileList and the working files. A
    // refused file changes nothing and comes back with its message.
    std::function<siteinput::SiteFileOutcome(const std::string& path, const std::function<void()>& beforeCommit)>
        loadSiteFile;
    // LoadSoilTextureDefaults("Default" | "UnDefault").
    std::function<void(const std::string& mode)> loadSoilTextureDefaults;
    // ComputeSoilLayers and DeriveSiteSoilFactors on SiteInput.
    std::function<void()> computeSoilLayers;
    std::function<void()> deriveSiteSoilFactors;
    // Runs the heterogeneous soil profile dialog modally; its result.
    std::function<int()> runSoilProfileDialog;
};

SheetServiceTable& SheetServices();

}  // namespace vesk::sheets
