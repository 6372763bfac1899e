// The annual report Year<y>_<name>: the ecosystem's carbon and nitrogen
// fluxes by component, the pools of each vegetation layer, the forest floor
// and the mineral soil on the first and the last day, and the year's water
// budget, whose two totals agree when no water was lost or made.
//
// The water budget's first row shows every store the year started with:
// the profile's water with its ice, the canopy's water and the subsoil and
// bypass stores (the pool) beside snow and ponded water, and its total adds
// the water the water table gave a wetland profile, shown on a line of its
// own; otherwise a year that began with water on the leaves or in the
// subsoil could never close. A year in which litter needed more nitrogen
// than the soil held ends the report with that deficit.

#include <string>

#include "forest_files.h"
#include "forest_model.h"

using vesk::forest::Appendf;
using vesk::forest::Format;
using vesk::forest::RecordPath;

using enum vesk::forest::GroundSum;

namespace {

// The title is placed directly before the second rule, so every caller passes a title that ends in
// a newline.
void AppendSection(std::string& text, const char* title) {
    const std::string rule(114, '-');
    text += "\n";
    text += rule;
    text += "\n";
    text += title;
    text += rule;
    text += "\n";
}

// Adds maintenance and growth respiration of the leaves, wood and roots of story s, in double.
double StoryRespiration(const CForestModel& m, int s) {
    return static_cast<double>(m.yearLeafResp[s]) + m.yearLeafGrowthResp[s] + m.yearWoodResp[s] +
           m.yearWoodGrowthResp[s] + m.yearRootResp[s] + m.yearRootGrowthResp[s];
}

// Row 1 shows the opening pools. Row 365 shows the closing pools, then respiration per organ with
// maintenance and growth combined, then production, litter and nitrogen uptake.
void AppendStorySection(std::string& text, const CForestModel& m, int s, const char* title) {
    AppendSection(text, title);
    text += "Date    Canopy   Wood    Root    Bud_C   Wood_C Plant_C  Respiration        Production         Litter  "
            "          N_uptake\n";
    text += "                                                         leaf  wood  root   leaf  wood  root   leaf  wood "
            " root\n";
    Appendf(text, "  1    %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f\n", m.openingLeafBiomass[s], m.openingWoodBiomass[s],
            m.openingRootBiomass[s], m.openingBudC[s], m.openingWoodC[s], m.openingPlantC[s]);
    Appendf(text,
            "365    %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f   %4.0f  %4.0f  %4.0f   %4.0f  %4.0f  %4.0f   %4.0f  %4.0f  "
            "%4.0f  %4.1f\n\n",
            m.leafBiomass[s], m.woodBiomass[s], m.rootBiomass[s], m.budC[s], m.woodC[s], m.plantC[s],
            static_cast<double>(m.yearLeafResp[s]) + m.yearLeafGrowthResp[s],
            static_cast<double>(m.yearWoodResp[s]) + m.yearWoodGrowthResp[s],
            static_cast<double>(m.yearRootResp[s]) + m.yearRootGrowthResp[s], m.yearLeafGrowth[s],
            m.yearWoodGrowth[s], m.yearRootGrowth[s], m.yearLeafLitter[s], m.yearWoodLitter[s], m.yearRootLitter[s],
            m.yearNUptake[s]);
}

// The sums array is indexed by the GroundSum names, and start is the biomass on day 1.
void AppendGroundSection(std::string& text, const char* title, float start, float biomass, const float* sums) {
    AppendSection(text, title);
    text += "Date\tBiomass\tGPP\tResp.\tNPP\tLitter\tN_uptake\n";
    text += "                   \n";
    Appendf(text, "  1\t%7.0f\n", start);
    Appendf(text, "365\t%7.0f\t%7.0f\t%7.0f\t%7.0f\t%7.0f\t%7.2f\n\n", biomass, sums[kGross], sums[kRespiration],
            sums[kNpp], sums[kLitter], sums[kUptake]);
}

}  // namespace

void CForestModel::WriteAnnualReport(const char* name) {
    const double floorDoc = RebuildFloorSums().doc;
    const double mineralDoc = SumPools(floorLayerCount + 1, layerCount).doc;

    // Stored in a member as well as printed. Both stories, sedge and moss are summed in double
    // before narrowing to float.
    yearEcosystemGrossPsn = static_cast<float>(static_cast<double>(yearGrossPsn[0]) + yearGrossPsn[1] +
                                               sedgeYearSums[kGross] + mossYearSums[kGross]);
    const double r0 = StoryRespiration(*this, 0);
    const double r1 = StoryRespiration(*this, 1);
    // All plant respiration plus the floor's and the mineral soil's CO2.
    yearEcosystemCO2 = static_cast<float>(r0 + r1 + sedgeYearSums[kRespiration] + mossYearSums[kRespiration] +
                                          yearFloorCO2 + yearMineralCO2);
    const double nGases = static_cast<double>(yearN2O) + yearNO + yearN2 + yearNH3;
    // Every solute nitrogen that left the profile: the floor's ammonium
    // moves as its nitrate does.
    const double leachedN = static_cast<double>(yearNO3Leaching) + yearNH4Leaching;
    // Positive when emission exceeds uptake.
    const double netCH4 = static_cast<double>(yearCH4Flux) - yearCH4Uptake;

    std::string text;
    text.reserve(8192);
    Appendf(text, "Annual report for year %d at site %s, latitude: %2.0f, age: %3.0f\n", year, siteName, latitude,
            standAge[0]);
    Appendf(text, "Forest structure: upperstory - %s; understory - %s; groundgrowth - Sedge/moss\n", upperstoryName,
            understoryName);

    AppendSection(text, "Ecosystem fluxes (kg C or N/ha)\n");
    text += "\t         G_Psn  CO2      CH4    leach_C   NEE    N_dep   N2O   NO    N2   NH3   leach_N   NNE\n";
    Appendf(text, "Upperstory      %6.0f %6.0f\n", yearGrossPsn[0], r0);
    Appendf(text, "Understory      %6.0f %6.0f                 \n", yearGrossPsn[1], r1);
    Appendf(text, "Sedge           %6.0f %6.0f                        \n", sedgeYearSums[kGross],
            sedgeYearSums[kRespiration]);
    Appendf(text, "Moss            %6.0f %6.0f                        \n", mossYearSums[kGross],
            mossYearSums[kRespiration]);
    Appendf(text,
            "Soil profile           %6.0f  %5.0f  %5.0f                     %4.2f  %4.2f  %4.2f  %4.2f    %4.2f\n",
            static_cast<double>(yearFloorCO2) + yearMineralCO2, netCH4, yearDOCLeaching, yearN2O, yearNO, yearN2,
            yearNH3, leachedN);
    // NEE is CO2 + DOC leaching − GPP, so a net loss is positive; for example 9000 + 50 − 10000 =
    // −950. NNE is throughfall N minus the gases and the leached N.
    Appendf(text,
            "Sum             %6.0f %6.0f  %5.0f  %5.0f     %5.0f    %4.1f   %4.2f  %4.2f  %4.2f  %4.2f    %4.2f    "
            "%4.1f\n",
            yearEcosystemGrossPsn, yearEcosystemCO2, netCH4, yearDOCLeaching,
            static_cast<double>(yearEcosystemCO2) + yearDOCLeaching - yearEcosystemGrossPsn, yearThroughfallN,
            yearN2O, yearNO, yearN2, yearNH3, leachedN, static_cast<double>(yearThroughfallN) - nGases - leachedN);

    AppendStorySection(text, *this, 0, "Forest (upperstory) pools and fluxes (kg C or N/ha)\n");
    AppendStorySection(text, *this, 1, "Forest (shrubs) pools and fluxes (kg C or N/ha)\n");
    AppendGroundSection(text, "Forest (sedges) pools and fluxes (kg C or N/ha)\n", sedgeBiomassStart, sedgeBiomass,
                        sedgeYearSums);
    AppendGroundSection(text, "Forest (mosses) pools and fluxes (kg C or N/ha)\n", mossBiomassStart, mossBiomass,
                        mossYearSums);

    AppendSection(text, "Forest floor pools and fluxes (kg C or N/ha)\n");
    text += "Date    SOC    Litter  Humads  Humus\tDOC   NH4+   NO3-   CO2\n";
    const double openingFloorLitter = static_cast<double>(openingFloorVeryLabileLitter) + openingFloorLabileLitter +
                                      openingFloorResistantLitter;
    Appendf(text, "  1  %7.0f %7.0f %7.0f %7.0f %7.0f %6.2f %6.2f\n",
            openingFloorLitter + openingFloorHumads + openingFloorHumus, openingFloorLitter, openingFloorHumads,
            openingFloorHumus, openingFloorDoc, openingFloorNH4, openingFloorNO3);
    const double floorLitter = static_cast<double>(floorSums[0]) + floorSums[1] + floorSums[2];
    Appendf(text, "365  %7.0f %7.0f %7.0f %7.0f %7.0f %6.2f %6.2f %6.0f\n",
            floorLitter + floorSums[3] + floorSums[4], floorLitter, floorSums[3], floorSums[4], floorDoc,
            floorSumNH4, floorSumNO3, yearFloorCO2);

    AppendSection(text, "Mineral soil pools and fluxes (kg C or N/ha)\n");
    text += "Date    SOC    Litter  Humads  Humus\tDOC   NH4+   NO3-   Clay_N    CO2     leach_C  leach_N\n";
    const double openingMineralLitter = static_cast<double>(openingMineralVeryLabileLitter) +
                                        openingMineralLabileLitter + openingMineralResistantLitter;
    // The opening humads combine the A and B parts; the closing row combines mineralHumads with
    // mineralPassiveHumads instead.
    const double openingMineralHumads = static_cast<double>(openingMineralHumadsA) + openingMineralHumadsB;
    Appendf(text, "  1  %7.0f %7.0f %7.0f %7.0f %7.0f %6.2f %6.2f %6.2f\n",
            openingMineralLitter + openingMineralHumads + openingMineralHumus, openingMineralLitter,
            openingMineralHumads, openingMineralHumus, openingMineralDoc, openingMineralNH4, openingMineralNO3,
            openingMineralClayNH4);
    const double mineralLitter =
        static_cast<double>(mineralVeryLabileLitter) + mineralLabileLitter + mineralResistantLitter;
    const double mineralAllHumads = static_cast<double>(mineralHumads) + mineralPassiveHumads;
    Appendf(text, "365  %7.0f %7.0f %7.0f %7.0f %7.0f %6.2f %6.2f %6.2f   %6.0f     %5.0f    %5.2f\n",
            mineralLitter + mineralAllHumads + mineralHumus, mineralLitter, mineralAllHumads, mineralHumus,
            mineralDoc, mineralNH4, mineralNO3, mineralClayN, yearMineralCO2, yearDOCLeaching, leachedN);

    // Water in cm.
    AppendSection(text, "Water budget (cm water)\n");
    text += "Date   soil_W   snow_W  pond_W  leaf_W  trans  snow_EV leaf_EV soil_EV  runoff   bypass  leach    pool    "
            "prec.  Total\n";
    const double openingSoil = static_cast<double>(openingProfileWater) + openingProfileIce;
    // The inputs are the opening stores plus the year's precipitation and water-table supply.
    // Closing totals the end stores and every outflow, so the two agree when the water balances.
    const double openingTotal = openingSoil + yearPrecipitation + openingSnowpack + openingSurfaceWater +
                                openingLeafWater + openingSubsoilStore + yearWaterTableSupply;
    // The blank %58s and %9s fields keep the opening values under their headings, soil_W to leaf_W
    // and pool. The factor 100 turns 0.73 into 73.00.
    Appendf(text, "  1  %7.2f  %7.2f %7.2f %7.2f%58s%7.2f%9s%7.1f\n", 100.0 * openingSoil, 100.0 * openingSnowpack,
            100.0 * openingSurfaceWater, 100.0 * openingLeafWater, "", 100.0 * openingSubsoilStore, "",
            100.0 * openingTotal);
    const double closingTotal = static_cast<double>(yearEndSoilWater) + yearSublimation + yearLeafEvaporation +
                                yearTranspiration + yearSoilEvaporation + yearRunoff + yearBypassOutflow +
                                yearDeepPercolation + snowpack + leafWater + surfaceWater + subsoilStoreTotal;
    Appendf(text, "365  %7.2f  %7.2f %7.2f %7.2f  %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.1f %7.1f\n",
            100.0 * yearEndSoilWater, 100.0 * snowpack, 100.0 * surfaceWater, 100.0 * leafWater,
            100.0 * yearTranspiration, 100.0 * yearSublimation, 100.0 * yearLeafEvaporation,
            100.0 * yearSoilEvaporation, 100.0 * yearRunoff, 100.0 * yearBypassOutflow, 100.0 * yearDeepPercolation,
            100.0 * subsoilStoreTotal, 100.0 * yearPrecipitation, 100.0 * closingTotal);
    // Always shown for landType 1; otherwise shown only when the supply would print as nonzero at
    // two decimals, that is at 0.005 cm or more in either direction.
    if (landType == 1 || yearWaterTableSupply * 100.0 >= 0.005 || yearWaterTableSupply * 100.0 <= -0.005) {
        Appendf(text, "Water from the water table, in the first Total: %7.2f\n", 100.0 * yearWaterTableSupply);
    }

    // This paragraph appears only when at least one deficit was counted during the year.
    if (litterNDeficitCount > 0) {
        Appendf(text,
                "\nA deficit of available N for woody litter allocation: %f kg N/ha in %d allocations of the year "
                "(largest %f kg N/ha at layer %d on day %d), booked as N fixation\n",
                yearLitterNDeficit, litterNDeficitCount, largestLitterNDeficit, largestLitterNDeficitLayer,
                largestLitterNDeficitDay);
    }

    // A report that cannot be written fails the run, as every other record.
    const std::string path = RecordPath(Format("Year%d_%s", year, name));
    // The report is named after the year and name: year 3 with name "run" gives Year3_run.
    vesk::forest::ReplaceFile(path, text, "cannot create %s");
}
