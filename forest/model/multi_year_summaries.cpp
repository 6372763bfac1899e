// The two tables that collect one row per simulated year of a run:
// MultiYrGas and MultiYrC. Year 1 of a run creates them, later years add
// their rows.

#include <cstdio>
#include <filesystem>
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

// The year of a table row ("<run> <year> ..."); false for the header.
bool RowYear(const std::string& line, int& rowYear) {
    char rest = 0;
    return std::sscanf(line.c_str(), "%*s %d%c", &rowYear, &rest) == 2 && (rest == ' ' || rest == '\t');
}

// Year 1 starts the table with its header. A later year's row takes the
// place of the row the table holds for that year, when the year is run
// again (a run continued from an earlier year), and else comes after the
// rows of the years before it; the table is written whole, so a failed
// write leaves the old one.
void WriteTableRow(const std::string& path, int year, const char* header, const std::string& row) {
    if (year == 1) {
        vesk::forest::ReplaceFile(path, std::string(header) + row);
        return;
    }
    std::string table;
    // A link at the table's name leads off the run's records: what it leads
    // to is neither read into the table nor written, and the table takes the
    // link's place.
    std::error_code error;
    const bool linked = std::filesystem::is_symlink(vesk::platform::ResolvePath(path), error);
    if (vesk::platform::UniqueFile old = linked ? nullptr : vesk::platform::OpenUniqueFile(path, "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, old.get())) > 0) table.append(buffer, n);
        // A table that cannot be read whole is not replaced by a part of it.
        if (std::ferror(old.get())) vesk::forest::FileMessageExit("Cannot create %s", path);
    }
    std::string text;
    text.reserve(table.size() + row.size());
    bool placed = false;
    std::size_t start = 0;
    while (start < table.size()) {
        std::size_t end = table.find('\n', start);
        end = end == std::string::npos ? table.size() : end + 1;
        const std::string line = table.substr(start, end - start);
        start = end;
        int rowYear = 0;
        if (RowYear(line, rowYear) && rowYear >= year) {
            if (!placed) text += row;
            placed = true;
            if (rowYear == year) continue;
        }
        text += line;
    }
    if (!placed) text += row;
    vesk::forest::ReplaceFile(path, text);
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
    // The NEE column is the annual report's net ecosystem exchange, counted
    // as uptake: the net production of both stories and of the sedge and
    // the moss, less the soil's CO2 and the DOC that left. (With the trees'
    // production alone, the swamp's table said 1622.8 kg C/ha where its
    // report said -5727: the ground vegetation, whose litter the soil
    // receives, fixed the difference.)
    using enum vesk::forest::GroundSum;
    const double groundNpp = static_cast<double>(sedgeYearSums[kGross]) - sedgeYearSums[kRespiration] +
                             mossYearSums[kGross] - mossYearSums[kRespiration];
    const double netUptake = static_cast<double>(yearTreeNPP) + yearBushNPP + groundNpp - yearDOCLeaching -
                             yearMineralCO2 - yearFloorCO2;

    // The N2O and NO columns are the year's emissions, the figures of the
    // annual report. The forest-floor counters hold the floor layers' net
    // production as well as the anaerobic part of the emission, so the
    // aerobic emission plus those counters would count the floor's gas
    // twice, once made and once emitted.
    const std::string gasPath = RecordPath(Format("MultiYrGas_%s_%s_%s", name, upperstoryName, label));
    WriteTableRow(gasPath, year,
                  "Site  Year  NPP  plant-CO2  soil-CO2    NEE      N2O      NO       N2       CH4,  kg C or N/ha\n",
                  Format("%s %3d %8.1f %8.1f %8.1f %8.1f %8.2f %8.2f %8.2f %8.1f\n", name, year, yearTreeNPP,
                         upperRespiration, static_cast<double>(yearMineralCO2) + yearFloorCO2, netUptake,
                         yearN2O, yearNO, yearN2,
                         static_cast<double>(yearCH4Flux) - yearCH4Uptake));

    const std::string carbonPath = RecordPath(Format("MultiYrC_%s_%s_%s", name, upperstoryName, label));
    WriteTableRow(carbonPath, year,
                  "Site  Year  Tree_NPP  Bush_NPP  Moss_NPP   Tree_C   Bush_C   Moss_C   Floor_C  Soil_C,  kg C/ha\n",
                  Format("%5s %3d %8.0f %8.0f %8.0f      %8.0f %8.0f %8.0f %8.0f %8.0f\n", name, year, yearTreeNPP,
                         yearBushNPP, yearMossNPP,
                         static_cast<double>(leafBiomass[0]) + woodBiomass[0] + rootBiomass[0],
                         static_cast<double>(leafBiomass[1]) + woodBiomass[1] + rootBiomass[1], mossParameters[0],
                         static_cast<double>(openingFloorVeryLabileLitter) + openingFloorLabileLitter +
                             openingFloorResistantLitter + openingFloorHumads + openingFloorHumus,
                         static_cast<double>(openingMineralVeryLabileLitter) + openingMineralLabileLitter +
                             openingMineralResistantLitter + openingMineralHumadsA + openingMineralHumadsB +
                             openingMineralHumus));
}
