// The daily record files under \DATA\RECORD: one line per day in each of
// ten record files (five more hold the balance tables), with title and
// column headers on day 1. Text for reading and for spreadsheets; the
// program never reads them back.

#include <array>
#include <cstdio>
#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "record_format.h"
#include "vesk/platform/exit.h"

using vesk::forest::Format;
using vesk::forest::RecordPath;
using vesk::forest::WriteRecord;

namespace {

// kRecordNames and RecordFiles must list the same files in the same order, since OpenRecordFiles
// pairs them by index.
constexpr int kRecordFileCount = 15;

// Name patterns in the order the files are opened; the year and the run
// name fill them.
constexpr std::array<const char*, kRecordFileCount> kRecordNames = {
    "Day_Climate_%d_%s",    "Day_Upperstory_%d_%s", "Day_UnderStory_%d_%s",   "Day_ForestFloor_%d_%s",
    "Day_MineralSoil_%d_%s", "Day_Ecosystem_%d_%s", "Balance_SoilN_%d_%s",    "Day_Gas_%d_%s.csv",
    "Day_Hydrology_%d_%s",  "Balance_SoilC_%d_%s",  "Balance_ForestC_%d_%s",  "Balance_ForestN_%d_%s",
    "Day_Groundgrowth_%d_%s", "RegionDaily_%d_%s",  "Day_N_check_%d_%s",
};

// Hands back pointers to the model's own file members. Assigning through them replaces the
// members, and the write methods later take their FILE* from those members.
std::array<vesk::platform::ResultFile*, kRecordFileCount> RecordFiles(CForestModel& m) {
    return {&m.climateRecord,      &m.upperstoryRecord,   &m.understoryRecord, &m.forestFloorRecord,
            &m.mineralSoilRecord,  &m.ecosystemRecord,    &m.soilNBalanceFile, &m.gasRecord,
            &m.hydrologyRecord,    &m.soilCBalanceFile,   &m.forestCBalanceFile, &m.forestNBalanceFile,
            &m.groundGrowthRecord, &m.regionDailyRecord,  &m.nCheckFile};
}

// A per-layer quantity at 10, 20 and 30 cm from the three depth picks.
struct Depths {
    double at10;
    double at20;
    double at30;
};

// Slots 1 to 3 of picks are read; slot 0 is not. The 10 cm value is the first pick's value. The 20
// cm value lies 8/12 of the way from pick 1 to pick 2, and the 30 cm value halfway from pick 2 to
// pick 3. Example: p1 = 0.4 and p2 = 0.7 give 0.4 + 0.3 x 8/12 = 0.6 at 20 cm.
Depths AtDepths(const float* x, const int* picks) {
    const double p1 = x[picks[1]];
    const double p2 = x[picks[2]];
    const double p3 = x[picks[3]];
    return {p1, p1 + (p2 - p1) / 12.0 * 8.0, p2 + (p3 - p2) / 12.0 * 6.0};
}

// Adds an organ's maintenance and growth respiration for one story. The daily plant total and the
// story rows both use it, so the two stay consistent.
double StoryRespiration(const float* resp, const float* growthResp, int s) {
    return static_cast<double>(resp[s]) + growthResp[s];
}

}  // namespace

// The run name is kept for later use, and the balance-table flag is cleared when the files open.
// Each path fills its pattern with the current year and the run name. OpenOrExit in create mode
// ends the run with the "Can not open" message when a file cannot be made.
void CForestModel::OpenRecordFiles(const char* name) {
    recordRunName = name;
    balanceTablesHeaded = false;
    const auto files = RecordFiles(*this);
    for (int i = 0; i < kRecordFileCount; ++i) {
        const std::string path = RecordPath(Format(kRecordNames[i], year, name));
        *files[i] = vesk::platform::ResultFile::OpenOrExit(path, vesk::platform::ResultFile::Mode::kCreate,
                                                           "Can not open %s");
    }
}

// A record that could not be written whole (a full disk) must not pass for
// a complete one: the run ends naming the last such file and the reason.
void CForestModel::CloseRecordFiles() {
    std::string failed;
    for (vesk::platform::ResultFile* file : RecordFiles(*this)) {
        // Files that are not open are skipped. A failure does not stop the loop, so every other
        // file is still closed, and each later failure replaces the kept reason.
        if (*file && !file->Close()) failed = file->Problem();
    }
    // The run ends only after all fifteen files have been tried.
    if (!failed.empty()) vesk::platform::FatalExit(failed);
}

// The order matters here. The soil CO2 and plant respiration sums and the depth picks are set
// before any record is written. The forest-floor record rebuilds the floor sums that the regional
// record reads. The gas record sets dayNEE before the ecosystem record prints it, and the regional
// record then overwrites dayNEE with its own sign.
void CForestModel::WriteDailyRecords(const char* name) {
    // The day's soil CO2: the top forest-floor layer is the litter layer.
    double litter = dayLitterCO2;
    double floorCO2 = dayFloorCO2;
    double mineral = dayMineralCO2;
    // Layer 1 goes to litter, layers 2 to floorLayerCount to the forest floor, and the rest to
    // mineral soil. The sums are added onto the day totals already held. Each layer is zeroed so
    // that the next day starts empty and no layer is counted twice.
    for (int l = 1; l <= floorLayerCount; ++l) {
        (l == 1 ? litter : floorCO2) += layerCO2[l];
        layerCO2[l] = 0.0f;
    }
    for (int l = floorLayerCount + 1; l <= layerCount; ++l) {
        mineral += layerCO2[l];
        layerCO2[l] = 0.0f;
    }
    dayLitterCO2 = static_cast<float>(litter);
    dayFloorCO2 = static_cast<float>(floorCO2);
    dayMineralCO2 = static_cast<float>(mineral);

    // Both stories' leaf, wood and root respiration, each with growth respiration included; the
    // gas and regional records read these totals.
    for (int s = 0; s < 2; ++s) {
        dayPlantResp[s] = static_cast<float>(StoryRespiration(leafResp, leafGrowthResp, s) +
                                             StoryRespiration(woodResp, woodGrowthResp, s) +
                                             StoryRespiration(rootResp, rootGrowthResp, s));
    }

    // Every forest-floor layer is picked in turn, then every mineral layer
    // at which a walk of 0.021 m steps passes another 0.12 m, whatever the
    // layers' real thickness. Only the first three picks are shown; a
    // profile too shallow for three repeats its deepest pick.
    int count = 0;
    for (int l = 1; l <= floorLayerCount; ++l) {
        // Picks fill from slot 1 upward; picks past the last slot are counted but not stored.
        if (++count < vesk::forest::kDepthPickSlots) depthPicks[count] = l;
    }
    float depth = 0.0f;
    for (int l = floorLayerCount + 1; l <= layerCount; ++l) {
        depth = static_cast<float>(depth + 0.021);
        // Steps of 0.021 first pass 0.12 at the sixth mineral layer (0.126), leaving 0.006. The
        // following picks come every five or six layers as that remainder grows.
        if (depth >= 0.12) {
            if (++count < vesk::forest::kDepthPickSlots) depthPicks[count] = l;
            depth = static_cast<float>(depth - 0.12);
        }
    }
    // Fills the empty slots with the last pick, so that AtDepths always finds three layers.
    for (int slot = count + 1; slot < vesk::forest::kDepthPickSlots; ++slot) depthPicks[slot] = depthPicks[count];

    WriteClimateRecord();
    WriteUpperstoryRecord();
    WriteUnderstoryRecord();
    WriteForestFloorRecord();
    WriteMineralSoilRecord();
    WriteGasRecord();
    WriteHydrologyRecord();
    WriteGroundGrowthRecord();
    WriteEcosystemRecord();
    WriteRegionDailyRecord(name);
}

void CForestModel::WriteClimateRecord() {
    std::FILE* f = climateRecord.get();
    // Title and headers are written only on day 1, so each file carries one header above a year of
    // rows.
    if (dayOfYear == 1) {
        WriteRecord(f, "Daily climate data at site %s in year %d\n\n", siteName, year);
        WriteRecord(f,
                     "Julian Temp.   Prec.  Snowpack  Soil-ice   Soil_wfps            Soil_temp.           Soil_Eh    "
                     "         Transp  Evap\n");
        WriteRecord(f,
                     "day    (C)     (cm)   (m)       (m)        10    20    30cm     10     20    30cm    10     20  "
                     "  30cm   (m)     (m) \n");
    }
    const Depths water = AtDepths(wfps, depthPicks);
    const Depths temperature = AtDepths(soilTemperature, depthPicks);
    const Depths eh = AtDepths(layerEh, depthPicks);
    // Precipitation times 100 goes in the cm column. Evaporation adds leaf and soil evaporation.
    WriteRecord(f,
                 "%3d  %6.1f  %6.1f   %6.4f    %6.4f    %5.2f %5.2f %5.2f  %5.1f %5.1f %5.1f   %5.0f %5.0f %5.0f  %6.4f  "
                 "%6.4f\n",
                 dayOfYear, meanTemperature, precipitation * 100.0, snowpack, profileIce, water.at10, water.at20,
                 water.at30, temperature.at10, temperature.at20, temperature.at30, eh.at10, eh.at20, eh.at30,
                 dayTranspiration, static_cast<double>(dayLeafEvaporation) + daySoilEvaporation);
}

namespace {

// One row layout serves both stories; the two story records differ only in their headers.
void WriteStoryRow(std::FILE* f, const CForestModel& m, int s) {
    WriteRecord(f, "%3d ", m.dayOfYear);
    WriteRecord(f, "%6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f ", m.grossPsn[s], m.netPsn[s],
                 StoryRespiration(m.leafResp, m.leafGrowthResp, s), StoryRespiration(m.woodResp, m.woodGrowthResp, s),
                 StoryRespiration(m.rootResp, m.rootGrowthResp, s), m.leafGrowth[s], m.woodGrowth[s],
                 m.rootGrowth[s]);
    WriteRecord(f, "%6.0f %6.0f %6.0f %6.2f %6.2f %6.2f %6.2f %5.2f %5.2f\n", m.leafBiomass[s], m.woodBiomass[s],
                 m.rootBiomass[s], m.leafLitter[s], m.woodLitter[s], m.rootLitter[s], m.plantN[s], m.lai[s],
                 m.nUptake[s]);
}

}  // namespace

void CForestModel::WriteUpperstoryRecord() {
    std::FILE* f = upperstoryRecord.get();
    if (dayOfYear == 1) {
        WriteRecord(f, "Daily upperstory data at site %s in year %d. Type: %s. Units: kg C or N/ha\n\n", siteName,
                     year, upperstoryName);
        WriteRecord(f,
                     "Jday GPsn   NPsn    Respiration-----     Production------     Biomass---------     "
                     "Litter----------   PlantN  LAI   N_uptake\n");
        WriteRecord(f,
                     "                    leaf   wood   root   leaf   wood   root   leaf   wood   root   leaf  wood   "
                     "root  \n\n");
    }
    // Story 0 is the upperstory and story 1 the understory.
    WriteStoryRow(f, *this, 0);
}

void CForestModel::WriteUnderstoryRecord() {
    std::FILE* f = understoryRecord.get();
    if (dayOfYear == 1) {
        WriteRecord(f, "Daily understory data at site %s in year %d. Type: %s. Units: kg C or N/ha\n\n", siteName,
                     year, understoryName);
        WriteRecord(f,
                     "Jday GPsn  NPsn     Respiration-----     Production------    Biomass---------       "
                     "Litter----------  PlantN  LAI   N_uptake\n");
        WriteRecord(f,
                     "     (kg C/ha)      leaf   wood   root   leaf   wood   root  leaf   wood    root    leaf  wood  "
                     "root  \n\n");
    }
    WriteStoryRow(f, *this, 1);
}

// The forest floor's carbon sums and mineral N, which the regional record
// and the annual report read after the forest-floor record.
CForestModel::PoolSums CForestModel::RebuildFloorSums() {
    // Layers 1 to floorLayerCount are the forest floor. Slots 0 to 2 hold the three litter pools,
    // 3 holds humads and 4 humus. The cached mineral N is what the regional record prints later
    // the same day.
    const PoolSums sums = SumPools(1, floorLayerCount);
    floorSums[0] = static_cast<float>(sums.veryLabileLitter);
    floorSums[1] = static_cast<float>(sums.labileLitter);
    floorSums[2] = static_cast<float>(sums.resistantLitter);
    floorSums[3] = static_cast<float>(sums.humads);
    floorSums[4] = static_cast<float>(sums.humus);
    floorSumNH4 = static_cast<float>(sums.nh4);
    floorSumNO3 = static_cast<float>(sums.no3);
    return sums;
}

void CForestModel::WriteForestFloorRecord() {
    // The sums are rebuilt before the row, so the row and the cached values both show today's
    // pools.
    const PoolSums sums = RebuildFloorSums();

    std::FILE* f = forestFloorRecord.get();
    if (dayOfYear == 1) {
        WriteRecord(f, "Daily pools and fluxes in forest floor at site %s in year %d. Unit: kg C or N/ha\n\n",
                     siteName, year);
        WriteRecord(f,
                     "Jday  SOC     Litter   VLL      LL       RL       Humad   Humus   DOC    Mineralization  "
                     "Nitrification     NH4+    NO3-   Water, m \n");
    }
    const double litter = static_cast<double>(floorSums[0]) + floorSums[1] + floorSums[2];
    // SOC is the three litter pools plus humads and humus.
    const double soc = litter + floorSums[3] + floorSums[4];
    // The middle forest-floor layer's water as a volume fraction.
    const int middle = (floorLayerCount + 1) / 2;
    WriteRecord(f,
                 "%3d  %6.0f %6.0f   %6.0f   %6.0f   %6.0f   %6.0f   %6.0f %6.0f     %6.2f          %6.2f        %6.2f  "
                 "%6.2f   %6.2f\n",
                 dayOfYear, soc, litter, floorSums[0], floorSums[1], floorSums[2], floorSums[3], floorSums[4],
                 sums.doc, dayFloorMineralisation, dayFloorNitrification, floorSumNH4, floorSumNO3,
                 static_cast<double>(wfps[middle]) * porosity[middle]);
}

void CForestModel::WriteMineralSoilRecord() {
    std::FILE* f = mineralSoilRecord.get();
    if (dayOfYear == 1) {
        WriteRecord(f, "Daily soil data at site %s in year %d. Unit: kg C or N/ha\n", siteName, year);
        WriteRecord(f,
                     "Jday    SOC      Litter   Humad    Humus     DOC   Mineralization  Nitrification   NH4+     NO3-  "
                     "   ClayN     Eh-h\tEh-m\tEh-l\n");
    }
    const double litter =
        static_cast<double>(mineralVeryLabileLitter) + mineralLabileLitter + mineralResistantLitter;
    // Passive humads are counted with the humads.
    const double humadsSum = static_cast<double>(mineralHumads) + mineralPassiveHumads;
    // The middle layer is found by truncation: 15 layers give 7. Eh is shown at index 1, at that
    // middle layer and at the deepest layer.
    const int middle = static_cast<int>(layerCount / 2.0);
    WriteRecord(f,
                 " %3d  %7.0f  %7.0f  %7.0f  %7.0f  %7.0f  %7.2f         %7.2f      %7.2f  %7.2f  %7.2f  %7.0f  %7.0f  "
                 "%7.0f\n",
                 dayOfYear, litter + humadsSum + mineralHumus, litter, humadsSum, mineralHumus, mineralDOC,
                 dayMineralisation, dayNitrification, mineralNH4, mineralNO3, mineralClayN, layerEh[1],
                 layerEh[middle], layerEh[layerCount]);
}

void CForestModel::WriteGasRecord() {
    // Ecosystem gross adds sedge and moss to both stories.
    dayEcosystemGrossPsn =
        static_cast<float>(static_cast<double>(grossPsn[0]) + grossPsn[1] + sedgeGrossPsn + mossGrossPsn);
    dayEcosystemPlantResp =
        static_cast<float>(static_cast<double>(dayPlantResp[0]) + dayPlantResp[1] + sedgeResp + mossResp);
    const double soilCO2 = static_cast<double>(dayLitterCO2) + dayFloorCO2 + dayMineralCO2;
    // Here NEE is respiration plus soil CO2 minus gross, so uptake is negative: 30 + 20 - 60 =
    // -10.
    dayNEE = static_cast<float>(dayEcosystemPlantResp + soilCO2 - dayEcosystemGrossPsn);
    // Only half the sedge respiration is counted as root CO2.
    const double rootCO2 = static_cast<double>(rootResp[0]) + rootGrowthResp[0] + rootResp[1] + rootGrowthResp[1] +
                           0.5 * sedgeResp;
    dayGroundCO2 = static_cast<float>(rootCO2 + mossResp + soilCO2);

    std::FILE* f = gasRecord.get();
    if (dayOfYear == 1) {
        WriteRecord(f, "Daily gas fluxes at site %s in year %d\n\n", siteName, year);
        WriteRecord(f,
                     "Jday   C gas flux: kg C/ha/day                                                 N gas flux: g "
                     "N/ha/day\n");
        WriteRecord(f,
                     "    ,   GrossPsn,  plant-CO2, (rootCO2), litter-CO2, soil-CO2, (groundCO2), NEE,    CH4,       "
                     "NO,        N2O,       N2 ,       NH3,   CH4(p),  CH4(b),  CH4(d)\n");
    }
    // Comma-separated, matching the .csv name. CH4 is net of uptake. The N gases are multiplied by
    // 1000 for the g N/ha header.
    WriteRecord(f,
                 "%3d,   %7.2f,   %7.2f,   %7.2f,   %7.2f,   %7.2f,   %7.2f,   %7.2f,   %7.2f,   %7.2f,   %7.2f,   "
                 "%7.2f,   %7.2f,   %7.2f,   %7.2f,   %7.2f\n",
                 dayOfYear, dayEcosystemGrossPsn, dayEcosystemPlantResp, rootCO2, dayLitterCO2,
                 static_cast<double>(dayFloorCO2) + dayMineralCO2, dayGroundCO2, dayNEE,
                 static_cast<double>(dayCH4Flux) - dayCH4Uptake, dayNO * 1000.0, dayN2O * 1000.0, dayN2 * 1000.0,
                 dayNH3 * 1000.0, dayCH4Plant, dayCH4Bubble, dayCH4Diffusion);
}

void CForestModel::WriteHydrologyRecord() {
    // On land type 0 the model's own waterTableDepth is set to -99, not only the printed value.
    if (landType == 0) waterTableDepth = -99.0f;
    std::FILE* f = hydrologyRecord.get();
    if (dayOfYear == 1) {
        WriteRecord(f, "Jday   Water_table_depth   Run-off\n");
        WriteRecord(f, "       m:+ above ground   m per day  \n");
    }
    WriteRecord(f, "%3d    %7.5f          %7.5f\n", dayOfYear, waterTableDepth, runoffHour);
}

void CForestModel::WriteGroundGrowthRecord() {
    std::FILE* f = groundGrowthRecord.get();
    if (dayOfYear == 1) {
        WriteRecord(f,
                     "Daily ground growth data at site %s in year %d. Type: Sedge/moss. Units: kg C or N/ha\n\n",
                     siteName, year);
        WriteRecord(f, "Jday\tSedge\t\t\t\t\t\tMoss\n");
        WriteRecord(f,
                     "\tBiomass\tGPsn\tResp.\tNPP\tLitter\tNuptake\tBiomass\tGPsn\tResp.\tNPP\tLitter\tNuptake\t\n");
    }
    // Tab-separated; each row gives sedge then moss, six columns apiece.
    WriteRecord(f, "%3d\t", dayOfYear);
    WriteRecord(f, "%6.2f\t%6.2f\t%6.2f\t%6.2f\t%6.2f\t%6.2f\t%6.2f\t%6.2f\t%6.2f\t%6.2f\t%6.2f\t%6.2f\n",
                 sedgeBiomass, sedgeGrossPsn, sedgeResp, sedgeNpp, sedgeLitter, sedgeNUptake, mossBiomass,
                 mossGrossPsn, mossResp, mossNpp, mossLitter, mossNUptake);
}

void CForestModel::WriteEcosystemRecord() {
    // The plants: both stories and the ground vegetation.
    double plantCarbon = GroundCarbon();
    double plantNitrogen = GroundNitrogen();
    for (int s = 0; s < 2; ++s) {
        plantCarbon += static_cast<double>(leafBiomass[s]) + woodBiomass[s] + rootBiomass[s] + budC[s] + woodC[s] +
                       plantC[s];
        plantNitrogen += static_cast<double>(leafBiomass[s]) / FolCNR[s] +
                         static_cast<double>(woodBiomass[s]) / WoodCNR[s] +
                         static_cast<double>(rootBiomass[s]) / RootCNR[s] + plantN[s];
    }
    std::FILE* f = ecosystemRecord.get();
    if (dayOfYear == 1) {
        WriteRecord(f, "Daily ecosystem pools and fluxes at site %s in year %d. Unit: kg C/ha or kg N/ha\n\n",
                     siteName, year);
        WriteRecord(f,
                     "Jday  Pools--------------------------- "
                     "Fluxes--------------------------------------------------- Turnover------\n");
        WriteRecord(f,
                     "      Plant_C  Plant_N Soil_C  Soil_N  Net_CO2  Leach_C   CH4   N_depo   N_fix  N_gas   Leach_N   "
                     "Mine_N  Nitr_N\n");
    }
    WriteRecord(f, "%3d   ", dayOfYear);
    // N deposition is throughfall times 10 times the summed rain NH4 and NO3. The N gases stay
    // unscaled here, unlike in the gas record. Nitrification adds the forest floor's share.
    WriteRecord(f, "%7.0f %7.0f %7.0f %7.0f %7.2f %7.2f %7.0f %7.2f %7.2f  %7.4f %7.2f %7.2f %7.2f\n", plantCarbon,
                 plantNitrogen, soilCTotal, soilNTotal, dayNEE, dayDOCLeaching,
                 static_cast<double>(dayCH4Flux) - dayCH4Uptake,
                 dayThroughfall * 10.0 * (static_cast<double>(rainNH4Concentration) + rainNO3Concentration),
                 dayNFixation, static_cast<double>(dayNO) + dayN2O + dayN2 + dayNH3,
                 static_cast<double>(dayNO3Leaching) + dayNH4Leaching,
                 dayMineralisation, static_cast<double>(dayNitrification) + dayFloorNitrification);
}

// Net uptake here: positive when the stand gains carbon, without the
// ground vegetation; the run display reads this value of dayNEE.
void CForestModel::WriteRegionDailyRecord(const char* name) {
    // The total covers both stories' respiration and the three soil CO2 sums; sedge and moss are
    // left out.
    const double total = static_cast<double>(dayPlantResp[0]) + dayPlantResp[1] + dayLitterCO2 + dayFloorCO2 +
                         dayMineralCO2;
    // Overwrites the gas record's NEE with gross minus the total, which is positive when the stand
    // gains: 60 - 50 = +10. Since this record is written last, this is the value dayNEE keeps.
    dayNEE = static_cast<float>(static_cast<double>(grossPsn[0]) + grossPsn[1] - total);
    std::FILE* f = regionDailyRecord.get();
    if (dayOfYear == 1) {
        // The grid label is the run name passed in.
        WriteRecord(f, "Daily record for regional simulation: Grid %s, Year %d. \n", name, year);
        WriteRecord(f,
                     "Jday    temp.    prec.    floorNH4 floorNO3 mineNH4   mineNO3 totCO2    netCO2    N2O     NO      "
                     " N2\n");
        WriteRecord(f,
                     "Unit:     C       mm      kg N/ha---------------------------- kg C/ha-----------  g "
                     "N/ha----------------\n");
    }
    // Precipitation times 1000 goes in the mm column. The N gases are multiplied by 1000 for the g
    // N/ha units.
    WriteRecord(f, " %3d  %7.2f  %7.1f  %7.2f  %7.2f  %7.1f  %7.1f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f\n", dayOfYear,
                 meanTemperature, precipitation * 1000.0, floorSumNH4, floorSumNO3, mineralNH4, mineralNO3, total,
                 dayNEE, dayN2O * 1000.0, dayNO * 1000.0, dayN2 * 1000.0);
}
