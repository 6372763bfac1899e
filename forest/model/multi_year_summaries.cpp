// The two tables that collect one row per simulated year of a run:
// MultiYrGas and MultiYrC. Year 1 of a run creates them, later years append.

#include <cstdio>
#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "vesk/platform/exit.h"

using vesk::forest::Format;
using vesk::forest::RecordPath;

namespace vesk::forest {

const char* VariantLabel(int variant) {
    static constexpr const char* kLabels[3] = {"max", "min", "ave"};
    return variant >= 0 && variant <= 2 ? kLabels[variant] : nullptr;
}

void RequireVariant(int variant) {
    if (VariantLabel(variant) == nullptr) {
        platform::FatalExit(Format("Run variant %d is not one of 0 (max), 1 (min) and 2 (ave)", variant));
    }
}

}  // namespace vesk::forest

namespace {

double StoryRespirationOfYear(const CForestModel& m, int s) {
    return static_cast<double>(m.yearLeafResp[s]) + m.yearLeafGrowthResp[s] + m.yearWoodResp[s] +
           m.yearWoodGrowthResp[s] + m.yearRootResp[s] + m.yearRootGrowthResp[s];
}

// Year 1 starts the table with its header; later years add to it.
vesk::platform::UniqueFile OpenTable(const std::string& path, int year, const char* header) {
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, year == 1 ? "w" : "a");
    if (file == nullptr) vesk::forest::FileMessageExit("Cannot create %s", path);
    if (year == 1) std::fputs(header, file.get());
    return file;
}

// Appended rows are flushed at once: a short row must not pass unnoticed.
void CloseTable(vesk::platform::UniqueFile file, const std::string& path) {
    std::FILE* raw = file.release();
    const bool bad = std::ferror(raw) != 0;
    if (std::fclose(raw) != 0 || bad) vesk::forest::FileMessageExit("Cannot write %s", path);
}

}  // namespace

void CForestModel::WriteMultiYearSummaries(const char* name, int variant) {
    vesk::forest::RequireVariant(variant);
    const char* label = vesk::forest::VariantLabel(variant);
    const double upperRespiration = StoryRespirationOfYear(*this, 0);
    const double underRespiration = StoryRespirationOfYear(*this, 1);
    yearTreeNPP = static_cast<float>(yearGrossPsn[0] - upperRespiration);
    yearBushNPP = static_cast<float>(yearGrossPsn[1] - underRespiration);
    yearMossNPP = 0.0f;

    const std::string gasPath = RecordPath(Format("MultiYrGas_%s_%s_%s", name, upperstoryName, label));
    auto gas = OpenTable(gasPath, year,
                         "Site  Year  NPP  plant-CO2  soil-CO2    NEE      N2O      NO       N2       CH4,  kg C or "
                         "N/ha\n");
    std::fprintf(gas.get(), "%s %3d %8.1f %8.1f %8.1f %8.1f %8.2f %8.2f %8.2f %8.1f\n", name, year, yearTreeNPP,
                 upperRespiration, static_cast<double>(yearMineralCO2) + yearFloorCO2,
                 static_cast<double>(yearTreeNPP) - yearDOCLeaching - yearMineralCO2 - yearFloorCO2,
                 static_cast<double>(yearN2OAerobic) + yearFloorN2O, static_cast<double>(yearNOAerobic) + yearFloorNO,
                 yearN2, static_cast<double>(yearCH4Flux) - yearCH4Uptake);
    CloseTable(std::move(gas), gasPath);

    const std::string carbonPath = RecordPath(Format("MultiYrC_%s_%s_%s", name, upperstoryName, label));
    auto carbon = OpenTable(carbonPath, year,
                            "Site  Year  Tree_NPP  Bush_NPP  Moss_NPP   Tree_C   Bush_C   Moss_C   Floor_C  Soil_C,  "
                            "kg C/ha\n");
    std::fprintf(carbon.get(), "%5s %3d %8.0f %8.0f %8.0f      %8.0f %8.0f %8.0f %8.0f %8.0f\n", name, year,
                 yearTreeNPP, yearBushNPP, yearMossNPP,
                 static_cast<double>(leafBiomass[0]) + woodBiomass[0] + rootBiomass[0],
                 static_cast<double>(leafBiomass[1]) + woodBiomass[1] + rootBiomass[1], mossParameters[0],
                 static_cast<double>(openingFloorVeryLabileLitter) + openingFloorLabileLitter +
                     openingFloorResistantLitter + openingFloorHumads + openingFloorHumus,
                 static_cast<double>(openingMineralVeryLabileLitter) + openingMineralLabileLitter +
                     openingMineralResistantLitter + openingMineralHumadsA + openingMineralHumadsB +
                     openingMineralHumus);
    CloseTable(std::move(carbon), carbonPath);
}
