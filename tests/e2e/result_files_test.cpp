// Every result file of the bundled examples is where it belongs and has the
// layout its readers rely on: the exact title and heading lines, a row for
// each day (or year) numbered in order, as many cells in every row as its
// heading names, each report and carry-over line in its printed form, and
// no NaN or infinity anywhere.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "example_run.h"

namespace fs = std::filesystem;

namespace vesk::e2e {
namespace {

// One parameter set per example run. Its counts shape every expected layout: years drives the
// per-year loops and the multi-year row count, feedlots the per-lot files and report sections,
// cropCount the crop columns, and fieldArea the field block's title in the livestock report.
struct Example {
    const char* name;  // the example run
    const char* site;  // the site name its reports carry
    // Simulated years. Daily files are checked for years 1..years, carry-over files are named for
    // years 2..years+1, and each multi-year table must hold exactly this many rows.
    int years;
    int feedlots;      // feedlots of the farm in every year
    int cropCount;     // crops of field 1 in every year
    float fieldArea;   // ha of field 1
};

// gtest finds this overload by argument-dependent lookup and uses it to print the parameter in
// failure messages, so a failure names only the example instead of dumping the struct's bytes.
void PrintTo(const Example& example, std::ostream* out) { *out << example.name; }

// The two "/vsk" entries repeat the site, years and counts of their plain counterparts, so the
// same expected layouts apply to both ways of running an example. The suite's name generator turns
// each name into a test suffix such as "dairy_farm_vsk".
const Example kExamples[] = {
    {"seattle-corn", "seattle-corn", 4, 0, 1, 10.0f},
    {"dairy-farm", "dairy-farm", 2, 1, 1, 40.0f},
    // The examples' labelled site files, opened and written by the site
    // writer (site_file_run_test.cpp).
    {"seattle-corn/vsk", "seattle-corn", 4, 0, 1, 10.0f},
    {"dairy-farm/vsk", "dairy-farm", 2, 1, 1, 40.0f},
};

// Formats one int into a 256-byte buffer; longer output is cut by snprintf. For example,
// Printed("Day_Climate_%d.csv", 3) gives "Day_Climate_3.csv".
std::string Printed(const char* format, int value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The string overload, used for padded cells such as "%-11s" in the multi-year heading and for
// left-justified report labels.
std::string Printed(const char* format, const char* value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A heading line with the site name for its "%s" and the year for its "%d".
std::string Titled(std::string format, const std::string& site, int year) {
    // Each placeholder is replaced once, at its first occurrence, and a format without it is left
    // unchanged. For example, "Daily climate at site %s in year %d" with site "dairy-farm" and
    // year 2 becomes "Daily climate at site dairy-farm in year 2".
    if (const auto at = format.find("%s"); at != std::string::npos) format.replace(at, 2, site);
    if (const auto at = format.find("%d"); at != std::string::npos) format.replace(at, 2, std::to_string(year));
    return format;
}

// ---------------------------------------------------------------------------
// Comma tables: headings, numbered rows, cells per row.

struct Table {
    // The expected path of the file.
    fs::path file;
    std::vector<std::string> heading;  // the lines before the first row, exactly
    // A 0-based index into heading. Every data row must have as many cells as this line, not as
    // the group or unit lines around it, whose counts differ.
    int namesRow;                      // the heading line that names the columns
    // 365 for the daily tables, years for the multi-year tables; the file must hold exactly
    // heading plus this many lines.
    int rows;                          // data rows, numbered 1..rows in the first cell
};

// Cells of a row, not counting the empty cells after its last value: some
// headings end with a separator that their rows do not have, and the other
// way round.
int CellCount(const std::string& line) {
    // SplitCells is the shared splitter; the steps below only normalise what it returns.
    std::vector<std::string> cells = SplitCells(line);
    // A closing comma stands for one more empty cell, which the loop below then trims together
    // with any other empty or all-blank trailing cells. For example, both "Day,a,b," and "Day,a,b"
    // count 3, so a heading and its rows agree whichever of them carries the extra separator.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    while (!cells.empty() && cells.back().find_first_not_of(' ') == std::string::npos) cells.pop_back();
    // Leading empty cells are kept. For example, the field-crop names row ",,,,,,,,LeafC,..."
    // counts its eight empty lead cells.
    return static_cast<int>(cells.size());
}

// Turns a braced list into a vector so each Table's heading can be written inline in the brace
// initialisers below.
std::vector<std::string> Lines(std::initializer_list<std::string> lines) { return lines; }

// The names row of the soil N table (index 2, after the title and the group row), kept as the
// exact text the file must repeat.
const std::string kSoilNLabels =
    "Day,Crop,Urea,NH4+,NO3-,exchengeable-NH4,NH4+,NO3-,exchengeable-NH4,NH4+,NO3-,exchengeable-NH4,NH4+,NO3-,"
    "exchengeable-NH4,NH4+,NO3-,exchengeable-NH4,NH3,N2O-flux,NO-flux,N2-flux,NH3-flux,NO3-leach,Urea-leach,"
    "DON-leach,ION-runoff,Gross N mineralization,N assimilation,Ice_DOC,Ice_N,Ice_N2O,Ice_N2,nitrification,"
    "nitrification,nitrification,nitrification,nitrification,denitrification,denitrification,denitrification,"
    "denitrification,denitrification,N_fixation,Litter_N,SON0-10cm, SON10-20cm,SON20-30cm,SON30-40cm,SON40-50cm,"
    "SON0-10cm, SON10-20cm,SON20-30cm,SON30-40cm,SON40-50cm,";

// Builds the microbe table's names row: a fixed lead of twelve labels, then six quantities times
// five depths, giving thirty more labels.
std::string MicrobeHeading() {
    std::string heading =
        "Day,Decomposition (kgC/ha),Nitrification (kgN/ha),Denitrification (kgN/ha),Methanogenesis (kgC/ha),"
        "Methanotrophy (kgC/ha), Methanogen_index (1cm), Methanogen_index (10cm), Methanogen_index (20cm), "
        "Methanogen_index (30cm), Methanogen_index (40cm),Methanogen_index (50cm),";
    // Five depth labels a piece, the first without a leading blank.
    for (const char* prefix : {"H2(kgH/ha/day-", "DOC(kgC/ha/day-", "CO2(kgC/ha/day-", "DOC_CH4(kgC/ha/day-",
                               "CO2_CH4(kgC/ha/day-", "CH4_Oxi(kgC/ha/day-"}) {
        // Depths run 10, 20, 30, 40, 50, giving labels such as "H2(kgH/ha/day-10cm)".
        for (int depth = 10; depth <= 50; depth += 10) {
            // A blank goes before every depth after the first within a prefix. The prefix's first
            // label follows the previous comma directly, for example
            // "...-50cm),DOC(kgC/ha/day-10cm), DOC(kgC/ha/day-20cm),".
            if (depth > 10) heading += " ";
            heading += std::string(prefix) + std::to_string(depth) + "cm)";
            // Every label gets a trailing comma except the very last, CH4_Oxi at 50 cm, so the
            // line ends with "CH4_Oxi(kgC/ha/day-50cm)" and no separator.
            heading += depth < 50 || std::string_view(prefix) != "CH4_Oxi(kgC/ha/day-" ? "," : "";
        }
    }
    // The lead string already ends with a comma, so the first H2 label joins it without an extra
    // separator.
    return heading;
}

// Three heading rows: a 12-cell lead shared by all crops, then a block per crop in each row. The
// caller prepends the title, which makes the names row (row2) index 2.
std::vector<std::string> FieldCropHeading(int crops) {
    std::string row1 = "Day,Temperature,Precipitation,Irrigation,Radiation,PET,Transpiration,Evaporation,Total_crops,,,";
    std::string row2 = ",,,,,,,,LeafC,StemC,RootC,GrainC,";
    std::string row3 = ",degree_C,mm,mm,MJ/m2/d,mm,mm,mm,kgC/ha/d,kgC/ha,kgC/ha,kgC/ha,";
    // Each crop adds 29 names to row2, from CropID to GrainN. One crop therefore gives 12 + 29 =
    // 41 cells, the count every data row of the file must match.
    for (int crop = 1; crop <= crops; ++crop) {
        // The group row marks each crop with "Crop <n>" followed by empty cells spanning that
        // crop's block.
        row1 += ",Crop " + std::to_string(crop) + ",,,,,,,,,,,,,,,,,,,,,,,,,,,";
        row2 +=
            "CropID,TDD,GrowthIndex,Water_demand,Water_stress,N_demand,N_stress,LAI,N_from_soil,N_from_air_NH3,"
            "N_fixation,Day_N_increase,TotalCropN,DailyCropGrowth,DayLeafGrowth,DayStemGrowth,DayRootGrowth,"
            "DayGrainGrowth,DayShootSenes,DayRootSenes,DayGrainSenes,LeafC,StemC,RootC,GrainC,LeafN,StemN,RootN,"
            "GrainN,";
        // The units row runs in step with row2: an empty cell where a name has no unit, and a
        // trailing comma like the other rows.
        row3 +=
            ",degree_C,,mm,,,kgN/ha/d,,kgN/ha/d,kgN/ha/d,kgN/ha/d,kgN/ha/d,kgN/ha,kgC/ha/d,kgC/ha,kgC/ha,kgC/ha,"
            "kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgN/ha,kgN/ha,kgN/ha,kgN/ha,";
    }
    // Returned without the title; DailyFieldTables inserts it at the front.
    return {row1, row2, row3};
}

// The ten daily files of field 1 in one year.
std::vector<Table> DailyFieldTables(const ExampleRun& run, const Example& example, int year) {
    // Copied once into a std::string because Titled takes a const reference. Both lambdas capture
    // by reference and are used only within this call.
    const std::string site = example.site;
    auto title = [&](const char* format) { return Titled(format, site, year); };
    // Every daily field file lives under run.Field(). The record-folder test expects them under
    // FarmField_1 of the site folder.
    auto file = [&](const char* format) { return run.Field() / Printed(format, year); };
    // The grazing table's heading fences its name and unit rows with this 150-underscore line,
    // above and below.
    const std::string rule(150, '_');
    // The crop count decides how many 29-column crop blocks the heading carries.
    std::vector<std::string> crop = FieldCropHeading(example.cropCount);
    // With the title inserted at the front, the names row (row2) sits at index 2, which the
    // Day_FieldCrop entry below relies on.
    crop.insert(crop.begin(), title("Daily crop growth at site %s in year %d"));
    // Each entry is {file, heading lines, names-row index, row count}. Single-names-line tables
    // use index 1 (title at 0); tables with a group row or a blank first use 2. All hold 365 rows,
    // one per day numbered 1..365.
    return {
        {file("Day_Climate_%d.csv"),
         Lines({title("Daily climate at site %s in year %d"),
                "Day,Temp.(C),Prec.(mm),WindSpeed(m/s),Radiation(MJ/m2/d),Humidity(%),PET(mm),Actual_ET(mm),"
                "Evaporation(mm),Transpiration(mm)"}),
         1, 365},
        {file("Day_SoilClimate_%d.csv"),
         Lines({title("Daily soil climate at site %s in year %d"),
                ",,,,Soil_temperature,,,,,,,Soil_moisture(wfps),,,,,,,Soil_oxygen(mol/L),,,,,,Soil_Eh(mv),,,,,,WT(m),"
                " Ice(wfps),,,,,,Ice,Snowpack,SoilWater,DeepWater,Soil_pH,,,,,,SurfaceWaterT",
                "Day,Temp.(C),Prec.(mm),PET,1,5,10,20,30,40,50,1,5,10,20,30,40,50,1,10,20,30,40,50,1,10,20,30,40,50,,"
                "1,10,20,30,40,50,(mm),(mm),(mm),(mm),1,10,20,30,40,50, degreeC",
                ""}),
         2, 365},
        {file("Day_SoilWater_%d.csv"),
         Lines({title("Daily soil water budget at site %s in year %d. Unit: mm water"),
                "Day,IniSoilWater,IniDeepWater,IniWaterPool,Precipitation,Irrigation,DayInFlow,EndSoilWater,"
                "EndDeepWater,EndWaterPool,Evaporation,Transpiration,Leaching,Runoff,DayOutFlow,Balance,SedimentYield,"
                " SOC_loss, ION_loss, OrgP_loss, AdsP_loss, LabP_loss,FreeWater,SoilIce,Ponding,SnowPack,"}),
         1, 365},
        {file("Day_SoilC_%d.csv"),
         Lines({title("Daily C pools (kg C/ha) and fluxes (kg C/ha/day) at site %s in year %d"),
                "Day,Very labile litter,Labile litter,Resistant litter,Microbe,Humads,Humus,CharC,SOC,SOC0-10cm, "
                "SOC10-20cm,SOC20-30cm,SOC30-40cm,SOC40-50cm,SOC0-10cm, SOC10-20cm,SOC20-30cm,SOC30-40cm,SOC40-50cm,"
                "dSOC,DOC,DOC_produce,DOC_consume,DOC_leach,Photosynthesis,Leaf-respiration, Stem-respiration, "
                "Root-respiration,Soil-heterotrophic-respiration, NPP,Eco-respiration, NEE,Stub,CH4-prod.,CH4-oxid.,"
                "CH4-flux,CH4-pool,DOC-leach,Litter-C,Manure-C, SoilCO2_0-10cm,SoilCO2_10-20cm,SoilCO2_20-30cm,"
                "SoilCO2_30-40cm,SoilCO2_40-50cm,"}),
         1, 365},
        {file("Day_SoilN_%d.csv"),
         Lines({title("Daily N pools and fluxes at site %s in year %d"),
                ",N uptake,,N pools (kg N/ha),,,,,,,,,,,,,,,,N gas fluxes (kg N/ha/day)", kSoilNLabels,
                ",kgN/ha/day,,0-10cm,0-10cm,0-10cm,10-20cm,10-20cm,10-20cm,20-30cm,20-30cm,20-30cm,30-40cm,30-40cm,"
                "30-40cm,40-50cm,40-50cm,40-50cm,0-50cm,,,,,,,,,,,,,,,0-10cm,10-20cm,20-30cm,30-40cm,40-50cm,0-10cm,"
                "10-20cm,20-30cm,30-40cm,40-50cm,",
                ""}),
         2, 365},
        {file("Day_SoilP_%d.csv"),
         Lines({title("Daily P pools (kg P/ha) and fluxes (kg P/ha/day) at site %s in year %d"),
                "Day,OrganicP,LabileP,SorbedP,ComplexP,CropDemandP,DayUptakeP,CropP, Leach_P, SO4, H2S_flux"}),
         1, 365},
        {file("Day_Graze_%d.csv"),
         Lines({title("Daily grazing-induced C and N fluxes at site %s in year %d"), rule,
                "Day,Grass shoot-C (kgC/ha),Dairy,Beef,Pig,Sheep,Horse,Hours,Grazed-C,Grazed-N,Dung-C,Dung-N,"
                "Urine-C, Urine-N,Dung_P,Food deficit",
                ",kg C/ha,heads/ha,heads/ha,heads/ha,heads/ha,heads/ha,heads/ha,kgC/ha/day,kgN/ha/day,kgC/ha/day,"
                "kgN/ha/day,kgC/ha/day,kgN/ha/day,kgP/ha/day",
                rule}),
         2, 365},
        {file("Day_FieldCrop_%d.csv"), crop, 2, 365},
        {file("Day_FieldManage_%d.csv"),
         Lines({title("Daily management at site %s in year %d"), "",
                "Day,Irrigation (mm),Fertilizer (kgN/ha),Fertilizer (kgP/ha),Manure (kgN/ha),Manure (kgP/ha),"
                "Plant_cut (kg C/ha)",
                ""}),
         2, 365},
        {file("Day_SoilMicrobe_%d.csv"),
         Lines({title("Daily soil microbial activity at site %s in year %d"), "", MicrobeHeading(), ""}), 2, 365},
    };
}

// The four daily files of the farm's compost, lagoon, digester and their gases.
std::vector<Table> DailyTreatmentTables(const ExampleRun& run, const Example& example, int year) {
    // example.site converts to a std::string on each call to Titled.
    auto title = [&](const char* format) { return Titled(format, example.site, year); };
    // The treatment files sit directly under run.Site(), not in the field folder. That is why the
    // record-folder test lists them without the FarmField_1 prefix.
    auto file = [&](const char* format) { return run.Site() / Printed(format, year); };
    // All four share the layout title, unit line, blank, names row, so the names row is index 3.
    // The three pool tables also add a units row and a trailing blank line.
    return {
        {file("Day_Compost_%d.csv"),
         Lines({title("Daily compost C and N dynamics at %s in year %d"), "Unit: per compost", "",
                "Day,Temperature,Moisture,CO2-flux,CH4-flux,Runoff_C,MOC-pool,Removed_C,,NH3-flux,N2O-flux,NO-flux,"
                "N2-flux,Runoff_N,Leach_N,MON-pool,Urea-pool,NH4-pool,NO3-pool,NH3-pool,Removed_N,,Evaporation,"
                "Water-leach,Water-runoff,Water-pool,Removed_water,,Compost_P,Compost_removed_P",
                ",,,kgC,kgC,kgC,kgC,kgC,,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,,kgWater,kgWater,kgWater,"
                "kgWater,kgWater,,kgP,kgP",
                ""}),
         3, 365},
        {file("Day_Lagoon_%d.csv"),
         Lines({title("Daily lagoon/slurry C and N dynamics at %s in year %d"), "Unit: per lagoon", "",
                "Day,T_air,T_1cm,T_20cm,T_40cm,T_60cm,T_80cm,CO2-flux,CH4-flux,MOC-pool,DOC-pool,Removed_C,Total_N,"
                "NH3-flux,N2O-flux,NO-flux,N2-flux,MON-pool,Urea-pool,NH4-pool,NO3-pool,NH3-pool,NO2-pool,NO-pool,"
                "N2O-pool,N2-pool,Removed_N,Evaporation,Water-pool,Removed_water,Lagoon_P,Removed_P,Crust-C",
                ",,,,,,,kgC,kgC,kgC,kgC,kgC,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgWater,"
                "kgWater,kgWater,kgP,kgP, kgC",
                ""}),
         3, 365},
        {file("Day_Digester_%d.csv"),
         Lines({title("Daily digester C and N dynamics at %s in year %d"), "Unit: per digester", "",
                "Day,Temperature,,CO2-flux,CH4-flux,MOC-pool,To_field_C,To_lagoon_C,,NH3-flux,N2O-flux,NO-flux,"
                "N2-flux,MON-pool,Urea-pool,NH4-pool,NO3-pool,NH3-pool,To_field_N,To_lagoon_N,,Evaporation,"
                "Water-pool,To_field_water,To_lagoon_water,,Digester_P,To_field_P,To_lagoon_P",
                ",,,kgC,kgC,kgC,kgC,kgC,,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,,kgWater,kgWater,kgWater,kgWater,"
                ",kgP,kgP,kgP",
                ""}),
         3, 365},
        {file("Day_TreatmentGases_%d.csv"),
         Lines({title("Daily gas emissions from treatments %s in year %d"), "Units: kg N or C per farm", "",
                "Day,Compost-NH3,Compost-N2O,Compost-CH4,Lagoon-NH3,Lagoon-N2O,Lagoon-CH4,Digester-NH3,Digester-N2O,"
                "Digester-CH4"}),
         3, 365},
    };
}

// Builds names such as "Day_FeedlotGases_yr2_lot1.csv" for kind "FeedlotGases", year 2 and lot 1,
// directly under run.Site().
fs::path FeedlotFile(const ExampleRun& run, const char* kind, int year, int lot) {
    return run.Site() / ("Day_" + std::string(kind) + "_yr" + std::to_string(year) + "_lot" + std::to_string(lot) +
                         ".csv");
}

// The four daily files of one feedlot in one year.
std::vector<Table> DailyFeedlotTables(const ExampleRun& run, const Example& example, int year, int lot) {
    // The feedlot files take the same site and year placeholders as the other daily tables.
    auto title = [&](const char* format) { return Titled(format, example.site, year); };
    // Same layout as the treatment tables: title, unit line, blank, then the names row at index 3.
    // The manure table adds a padded units row and a blank line after it.
    return {
        {FeedlotFile(run, "FeedlotNutrients", year, lot),
         Lines({title("Daily C and N fluxes for farm %s in year %d"), "Units: kg C or N per farm", "",
                "Day,Intake-C,Milk-C,Meat-C,Respiration-CO2,Enteric-CH4,Dung-C,Urine-C,Intake-N,Milk-N,Meat-N,"
                "Enteric-N2O,Dung-N,Urine-N,  Intake-P,Milk-P,Meat-P,Dung-P,Urine-P,"}),
         3, 365},
        {FeedlotFile(run, "FeedlotManureRemove", year, lot),
         Lines({title("Daily manure removal from feedlot to storage/treatment for farm %s in year %d"),
                "Units: kg C or N per day", "",
                "Day,to_compost-C,to_compost-N,to_compost-P,to_compost-H2O,to_lagoon-C,to_lagoon-N,to_lagoon-P,"
                "to_lagoon-H2O,to_digester-C,to_digester-N,to_digester-P,to_digester-H2O,to_field-C,to_field-N,"
                "to_field-P,to_field-H2O,"}),
         3, 365},
        {FeedlotFile(run, "FeedlotManure", year, lot),
         Lines({title("Daily manure biogeochemistry in feedlot at %s in year %d"), "Units: per feedlot", "",
                "Day,AnimalType,Heads,Milk,MeatGain,FecesC,UrineC,BeddingC,Floor-CO2,Gutter-CO2,Floor-CH4,Gutter-CH4,"
                "Floor-MOC,Gutter-MOC,Floor-DOC,Gutter-DOC,Removed_FloorC,Removed_GutterC,Feedlot_RunoffC,FecesN,"
                "UrineN,BeddingN,Floor-NH3,Gutter-NH3,Floor-N2O,Gutter-N2O,Floor-MON,Gutter-MON,Floor-urea,"
                "Gutter-urea,Floor-NH4,Gutter-NH4,Floor-NO3,Gutter-NO3,Removed_FloorN,Removed_GutterN,"
                "Feedlot_Runoff_ON,Feedlot_Runoff_IN,FecesP,UrineP,ManureP,Removed_FloorP,Removed_GutterP,"
                "Feedlot_runoff_P,FecesH2O,UrineH2O,HouseEV,Floor-water,Gutter-water,Removed_FloorH2O,"
                "Removed_GutterH2O,Floor_runoffH2O,Floor-temp,Gutter-temp,Floor_mois,Gutter-mois, Pen_soil_wfps,"
                "Floor-pH,Gutter-pH,Floor-Eh,Gutter-Eh,floor-leach-water,floor-leach-urea,floor-leach-NH4,"
                "floor-leach-NO3,floor-leach-DOC",
                "   ,          ,     ,kg  ,kg DM   ,kgC   ,kgC   ,kgC      ,kgC      ,kgC      ,kgC      ,kgC      ,"
                "kgC      ,kgC      ,kgC      ,kgC      ,kgC,kgC         ,kgC        ,kgN   ,kgN   ,kgN     ,kgN     ,"
                "kgN     ,kgN      ,kgN      ,kgN       ,kgN     ,kgN      ,kgN      ,kgN      ,kgN         ,"
                "kgN          ,kgN      ,kgN, kgN,kgN         ,kgN     ,kgP   ,kgP   ,kgP    ,kgP ,kgP ,kgP  ,"
                "kgWater ,kgWater ,kgWater,kgWater       ,kgWater      ,kgWater,kgWater,kgWater,,          ,WFPS,"
                "WFPS,WFPS,    ,,,,kgWater,kgN,kgN,kgN,kgC",
                ""}),
         3, 365},
        {FeedlotFile(run, "FeedlotGases", year, lot),
         Lines({title("Daily gas emissions from feedlot %s in year %d"), "Units: kg N or C per farm", "",
                "Day,floor_NH3,gutter_NH3,enteric_N2O,floor_N2O,gutter_N2O,enteric_CH4, floor_CH4, gutter_CH4, "
                "floor_CO2, gutter_CO2, animal_CO2"}),
         3, 365},
    };
}

// The multi-year summary's heading: the first column in 5 characters and
// every other in 11; in the units row also the columns 3 and 6 in 5.
std::vector<std::string> MultiYearSummaryHeading(const std::string& site) {
    // The names and units rows are built in step: one name and one unit for each column, "Year"
    // first with an empty unit.
    std::vector<std::string> names = {"Year"};
    std::vector<std::string> units = {""};
    // Three crops times four organs gives 12 columns, GrainC1..RootC1 through GrainC3..RootC3, all
    // in kgC/ha/y.
    for (const char* crop : {"1", "2", "3"}) {
        for (const char* organ : {"GrainC", "LeafC", "StemC", "RootC"}) {
            names.push_back(std::string(organ) + crop);
            units.push_back("kgC/ha/y");
        }
    }
    // Ten SOC columns: the five depth slices first in kgC/kg, then the same five again in kgC/ha.
    for (const char* unit : {"kgC/kg", "kgC/ha"}) {
        for (const char* slice : {"SOC 0-10cm", "SOC 10-20cm", "SOC 20-30cm", "SOC 30-40cm", "SOC 40-50cm"}) {
            names.push_back(slice);
            units.push_back(unit);
        }
    }
    // The remaining 46 columns, each with its unit in the same pair so the two rows cannot drift
    // apart.
    const std::vector<std::pair<const char*, const char*>> rest = {
        {"IniSOC", "kgC/ha"},          {"End_SOC", "kgC/ha"},         {"dSOC", "kgC/ha/y"},
        {"LitterC_input", "kgC/ha/y"}, {"RootC_input", "kgC/ha/y"},   {"ManureC_input", "kgC/ha/y"},
        {"Soil-CO2", "kgC/ha/y"},      {"Leach_DOC", "kgC/ha/y"},     {"CH4", "kgC/ha/y"},
        {"IniSON", "kgN/ha"},          {"IniSIN", "kgN/ha"},          {"EndSON", "kgN/ha"},
        {"EndSIN", "kgN/ha"},          {"dSN", "kgN/ha/y"},           {"Atmo_N_input", "kgN/ha/y"},
        {"Fertilizer_N_input", "kgN/ha/y"}, {"Manure_N_input", "kgN/ha/y"}, {"Litter_N_input", "kgN/ha/y"},
        {"N_fixation", "kgN/ha/y"},    {"Crop_N_uptake", "kgN/ha/y"}, {"Leach_NO3", "kgN/ha/y"},
        {"Runoff_SON", "kgN/ha/y"},    {"Leach_DON", "kgN/ha/y"},     {"N2O_flux", "kgN/ha/y"},
        {"NO_flux", "kgN/ha/y"},       {"N2_flux", "kgN/ha/y"},       {"NH3_flux", "kgN/ha/y"},
        {"exchengeable-NH4", "kgN/ha"}, {"PET", "mm"},                {"Transpiration", "mm"},
        {"Evaporation", "mm"},         {"WaterLeach", "mm"},          {"Runoff", "mm"},
        {"Irrigation", "mm"},          {"Precipitation", "mm"},       {"MeanT", "degree"},
        {"WindSpeed", "m/s"},          {"ColdStress", ""},            {"WaterStress", ""},
        {"N_Stress", ""},              {"Cut_CropC", "kgC/ha/y"},     {"yr_end_grain", "kgC/ha"},
        {"yr_end_leaf", "kgC/ha"},     {"yr_end_stem", "kgC/ha"},     {"yr_end_root", "kgC/ha"},
        {"yr_end_stub", "kgC/ha"},
    };
    for (const auto& [name, unit] : rest) {
        names.push_back(name);
        units.push_back(unit);
    }
    // 1 + 12 + 10 + 46 = 69. This non-fatal check flags an edited list while still letting the
    // heading comparison report its differences.
    EXPECT_EQ(names.size(), 69u);
    std::string nameRow, unitRow;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The comma operator puts the separator on both rows in one statement, so both rows keep
        // the same cell count.
        if (i > 0) nameRow += ",", unitRow += ",";
        // Widths are minimums and never cut text. "Year" becomes "Year " and "GrainC1" becomes
        // "GrainC1    ", but "Fertilizer_N_input" (18 characters) stays whole.
        nameRow += Printed(i == 0 ? "%-5s" : "%-11s", names[i].c_str());
        // Indexes 3 and 6 are the units of StemC1 and LeafC2, both "kgC/ha/y", which is longer
        // than 5 and so prints unpadded. The neighbouring column 4 gets "kgC/ha/y   ". The empty
        // first unit becomes five blanks.
        unitRow += Printed(i == 0 || i == 3 || i == 6 ? "%-5s" : "%-11s", units[i].c_str());
    }
    // Title, blank, names, units, blank: the names row is index 2, as MultiYearTables states.
    return {"Multi-year report for site " + site, "", nameRow, unitRow, ""};
}

std::vector<Table> MultiYearTables(const ExampleRun& run, const Example& example) {
    return {
        {run.Field() / "Multi_year_water.csv",
         Lines({"Annual water budget for site: " + std::string(example.site),
                "Year,Initial water pools (mm),,,,,Input (mm/yr),,,Output (mm/yr),,,,,,,End water pools (mm)",
                ",Soil,Snow,Leaf,Pond,Deep,Precipitation,Irrigation,Interception,Snow evap,Leaf evap,Pond evap,"
                "Soil evap,Tranpiration,Leaching,Runoff,Soil,Snow,Leaf,Pond,Deep"}),
         2, example.years},
        {run.Field() / "Multi_year_summary.csv", MultiYearSummaryHeading(example.site), 2, example.years},
    };
}

// Checks one table in order: the file exists, it has exactly heading plus rows lines, each heading
// line matches verbatim, and each data row carries its number and the names row's cell count.
void ExpectTable(const Table& table) {
    // Every failure inside is labelled with the file name, since many tables share one test.
    SCOPED_TRACE(table.file.filename().string());
    // An ASSERT returns only from this function, so the caller still goes on to check the
    // remaining tables.
    ASSERT_TRUE(fs::exists(table.file)) << table.file;
    const std::vector<std::string> lines = ReadLines(table.file);
    const std::size_t headingLines = table.heading.size();
    // The count must match exactly. Indexing lines by heading and row below relies on this
    // assertion having passed.
    ASSERT_EQ(lines.size(), headingLines + static_cast<std::size_t>(table.rows));
    for (std::size_t i = 0; i < headingLines; ++i) EXPECT_EQ(lines[i], table.heading[i]) << "heading line " << i + 1;
    // The cell count comes from the names row alone, because group and unit rows can have a
    // different number of trailing cells.
    const int cells = CellCount(table.heading[table.namesRow]);
    for (int row = 1; row <= table.rows; ++row) {
        // Data rows follow the heading directly; row 1 is the first line after it.
        const std::string& line = lines[headingLines + row - 1];
        const std::vector<std::string> first = SplitCells(line);
        ASSERT_FALSE(first.empty()) << "row " << row;
        // The first cell must be the row's number, so the third data row starts with 3. std::stoi
        // throws when the cell holds no number, and gtest reports the exception as a failure of
        // the test.
        EXPECT_EQ(std::stoi(first[0]), row) << line;
        EXPECT_EQ(CellCount(line), cells) << "row " << row << ": " << line;
    }
}

// ---------------------------------------------------------------------------
// Reports and carry-over files: every line in the printed form of its format.

// A line format as printed: "%d", "%7.2f", "%e", "%-12s" and the like stand
// for what they print (NaN and infinity match none), "%D" for the date text
// of the annual report, "%%" for a percent sign; all other text is literal.
std::regex MakeFormatPattern(std::string_view format) {
    // Translates a printf-style line format into a regex that must match the whole line. Literal
    // text is escaped and each conversion becomes a value pattern with optional padding blanks.
    std::string pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            // Regex metacharacters are escaped so text such as "(mm)" or "kg C/ha." matches
            // itself. Tabs, dashes and blanks pass through unchanged because they are literal in
            // ECMAScript regex.
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
            pattern += c;
            continue;
        }
        std::size_t j = i + 1;
        // "%%" stands for one literal percent sign, which needs no escaping in the pattern.
        if (format[j] == '%') {
            pattern += '%';
            i = j;
            continue;
        }
        // The '-' flag moves the padding after the value. "FARM: %-s" has the flag but no width,
        // so it adds no blanks.
        const bool left = format[j] == '-';
        if (left) ++j;
        int width = 0;
        while (std::isdigit(static_cast<unsigned char>(format[j]))) width = width * 10 + (format[j++] - '0');
        // Without a precision, %f prints six decimals, as printf does.
        int precision = 6;
        if (format[j] == '.') {
            // A '.' with no digits after it means precision 0, again as in printf.
            precision = 0;
            while (std::isdigit(static_cast<unsigned char>(format[++j]))) precision = precision * 10 + (format[j] - '0');
        }
        std::string value;
        switch (format[j]) {
            // Integers: an optional minus and at least one digit.
            case 'd': value = R"(-?\d+)"; break;
            // %7.2f becomes -?\d+\.\d{2}, while %6.0f and %.0f print no point and become -?\d+.
            // Digits are required on both sides, so "nan" and "inf" can never match.
            case 'f': value = precision == 0 ? R"(-?\d+)" : R"(-?\d+\.\d{)" + std::to_string(precision) + "}"; break;
            // %e always has one leading digit, six decimals and a signed exponent. The exponent
            // may have two or three digits.
            case 'e': value = R"(-?\d\.\d{6}e[+-]\d{2,3})"; break;
            // Any non-blank run of characters, so a %s value must contain no blanks.
            case 's': value = R"(\S+)"; break;
            // The layout of asctime/ctime text: weekday, month, day padded to two, time, and a
            // four-digit year.
            case 'D': value = R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4})"; break;
            // An unknown conversion fails the test here, yet the pattern is still built without a
            // value for it.
            default: ADD_FAILURE() << "no pattern for " << format; break;
        }
        // Width only permits blanks on the padded side, any number including none. "%7.2f" matches
        // "  12.34" and also a value wider than seven characters; "%-12s" becomes \S+ *.
        pattern += (width > 0 && !left ? " *" : "") + value + (width > 0 && left ? " *" : "");
        // Skips over the conversion letter; the loop's increment moves past it.
        i = j;
    }
    return std::regex(pattern);
}

// Caches one compiled regex per distinct format, because the same formats repeat hundreds of times
// (365 manure lines per year, for example). The returned reference stays valid because map
// insertions never move existing nodes.
const std::regex& FormatPattern(const std::string& format) {
    static std::map<std::string, std::regex> patterns;
    auto found = patterns.find(format);
    if (found == patterns.end()) found = patterns.emplace(format, MakeFormatPattern(format)).first;
    return found->second;
}

// A literal text inside a line format.
std::string Literal(std::string text) {
    // Doubles each percent sign so plain text can be used as a format. The search resumes two past
    // the found position to step over the pair just made; "5%" becomes "5%%".
    for (auto at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2)) text.insert(at, "%");
    return text;
}

// Compares a file line by line against its formats. A wrong line count is reported without
// stopping, and the lines both sides have are still matched, so a short file also shows which
// lines differ.
void ExpectLineFormats(const fs::path& file, const std::vector<std::string>& formats) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::vector<std::string> lines = ReadLines(file);
    EXPECT_EQ(lines.size(), formats.size());
    for (std::size_t i = 0; i < std::min(lines.size(), formats.size()); ++i) {
        // regex_match requires the whole line to fit its form; a trailing blank or a missing tab
        // fails it.
        EXPECT_TRUE(std::regex_match(lines[i], FormatPattern(formats[i])))
            << "line " << i + 1 << ": \"" << lines[i] << "\"\n  form: \"" << formats[i] << "\"";
    }
}

// Concatenates piece times times; a count of 0 gives "". Repeated("%12.2f ", 1) gives "%12.2f ".
std::string Repeated(const char* piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The cropping-system report of field 1, metric form.
std::vector<std::string> AnnualFieldReportLines(int crops) {
    // The report's rules are two blanks followed by 85 dashes, or 86 dashes for the wider rule
    // after the mineralization and cut sections.
    const std::string ruleA = "  " + std::string(85, '-');
    const std::string ruleB = "  " + std::string(86, '-');
    // Rows that carry only an N value put it in the N column, 15 blanks after their padded label.
    const std::string nOutput = "               %8.2f";
    // All lines up to the crop section are fixed. Their tabs and blanks are literal and must
    // appear exactly as written, and only the %-conversions vary.
    std::vector<std::string> l = {
        ruleA, "  ANNUAL REPORT:   Site %s     Year %d     %D", "", ruleA,
        "  SOIL SECTION: Unit kg C or N/ha ", ruleA,
        "  SOM pools       -----Litter-----  -----Humads-----  -----Humus------  -----Total-----",
        "                    C        N        C        N        C        N        C        N   ",
        "  Day 1         %7.2f  %7.2f  %7.2f  %7.2f %7.2f  %7.2f  %7.2f  %7.2f",
        "  Day 365       %7.2f  %7.2f  %7.2f  %7.2f %7.2f  %7.2f  %7.2f  %7.2f", ruleA,
        "  Inorganic N pools in kg N/ha", "",
        "                   NO3-     NH4+    NH3(w)   Urea     NO(w)    clay-NH4   N2O+N2   Total",
        "  Day 1         %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f",
        "  Day 365       %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f", ruleA,
        "  Fluxes                         C (kg C/ha/yr)              N (kg N/ha/yr)", "",
        "  Inputs " + std::string(79, '-'),
        "  Manure                            %7.2f\t\t\t%9.2f",
        "  Shoot litter                      %7.2f\t\t\t%9.2f",
        "  Root litter\t\t\t    %7.2f                     %9.2f",
        "  Root exudation\t\t    %7.2f\t\t\t\t\t\t\t",
        "  Rain-N deposit                                  " + nOutput,
        "  Irrigation N input                              " + nOutput,
        "  Fertilizer-N                                    " + nOutput,
        "  Soil N fixation                                 " + nOutput,
        "  NH3 deposition                                  " + nOutput, "",
        "  Outputs " + std::string(78, '-'),
        "  Soil-CO2 emission                 %7.2f",
        "  CH4 emission                      %7.2f",
        "  DOM leaching                      %7.2f                       %7.2f",
        "  Crop N uptake from soil                         " + nOutput,
        "  ION runoff                                      " + nOutput,
        "  ION leaching                                    " + nOutput,
        "  NH3 volatilization                              " + nOutput,
        "  N2O                                             " + nOutput,
        "  NO                                              " + nOutput,
        "  N2                                              " + nOutput, ruleA,
        "  Mineralization: %6.1f kg C/ha and %6.1f kg N/ha;   Soil C/N ratio: %4.1f", ruleB,
        "  Depth (cm)         kg C/kg           kg C/ha\t\tSoil_weight_kg/ha",
        "    0 - 10         %8.4f             %8.2f\t\t%6.0f",
        "   10 - 20         %8.4f             %8.2f\t\t%6.0f",
        "   20 - 30         %8.4f             %8.2f\t\t%6.0f",
        "   30 - 40         %8.4f             %8.2f\t\t%6.0f",
        "   40 - 50         %8.4f             %8.2f\t\t%6.0f", ruleA,
        "  CROP SECTION 1: Unit kg C or N/ha ", ruleA,
    };
    // Each crop row is a label followed by one value column per crop. blankAfter puts the one
    // empty line after "Nitrogen stress".
    const struct {
        const char* label;
        const char* value;
        bool blankAfter;
    } cropRows[] = {
        {"  Cropping season\t", "%12d ", false},      {"  Crop name\t\t\t", "%-12s ", false},
        {"  Planting date\t\t", "%12d ", false},      {"  Growing days\t\t", "%12d ", false},
        {"  Growing season TDD\t", "%12.0f ", false}, {"  Water demand (mm)\t", "%12.2f ", false},
        {"  Water uptake (mm)\t", "%12.2f ", false},  {"  Water stress\t\t", "%12.2f ", false},
        {"  Crop N demand\t\t", "%12.2f ", false},    {"  Crop N from soil\t", "%12.2f ", false},
        {"  Crop N from air NH3\t", "%12.2f ", false}, {"  Crop N fixation\t", "%12.2f ", false},
        {"  Nitrogen stress\t", "%12.2f ", true},
    };
    for (const auto& row : cropRows) {
        // With one crop, for example, "  Crop name\t\t\t%-12s ". With zero crops only the label
        // remains.
        l.push_back(row.label + Repeated(row.value, crops));
        if (row.blankAfter) l.push_back("");
    }
    l.push_back("  Annual crop biomass production:");
    for (const char* label : {"  Crop N (kg N/ha)\t", "  Crop C (kg C/ha)\t", "  -- Grain C\t\t", "  -- Leaf C\t\t",
                              "  -- stem C\t\t", "  -- Root C\t\t"}) {
        // The biomass rows also get one %12.2f column per crop, each with a trailing blank.
        l.push_back(label + Repeated("%12.2f ", crops));
    }
    l.push_back("");
    // Single-value rows independent of the crop count. The stubble row uses tabs and a width of 8
    // instead of blanks and 7.
    for (const char* line :
         {"  Photosynthesis (kg C/ha)       %7.1f", "  Shoot respiration              %7.1f",
          "  Root respiration               %7.1f", "  Crop NPP                       %7.1f",
          "  NEE                            %7.1f", "  Stubble (kg C/ha)\t\t%8.1f"}) {
        l.push_back(line);
    }
    for (const char* label : {"  Fruit cut (kg C/ha)\t\t", "  Leaf cut (kg C/ha)\t\t", "  Stem cut (kg C/ha)\t\t",
                              "  Root cut (kg C/ha)\t\t"}) {
        // The cut rows repeat "%8.0f" with no separator of their own. The width padding is the
        // only gap between values.
        l.push_back(label + Repeated("%8.0f", crops));
    }
    // Closes the crop section and adds the water and P sections, whose values use %.2f with no
    // width and so carry no padding.
    for (const std::string& line : std::vector<std::string>{
             "  Livestock feed demand (kg C/ha) %8.0f", "  Grazed biomass (kg C/ha)\t  %8.0f", ruleB,
             "  WATER SECTION: Unit mm water/year", ruleA, "  Precipitation\t\t\t%.2f", "  Irrigation\t\t\t%.2f",
             "  Manure water\t\t\t%.2f", "  PET\t\t\t\t%.2f", "  Transpiration\t\t\t%.2f",
             "  Soil evaporation\t\t%.2f", "  Run off\t\t\t%.2f", "  Leaching\t\t\t%.2f",
             "  Soil profile water:\tInitial %.2f;\tEnd: %.2f", "  Deep water pool   :\tInitial %.2f;\tEnd: %.2f",
             "  Mean wind speed (m/s) \t%.2f", ruleA, "  Soil P (kg P/ha): Day 1-- %.2f; Day 365-- %.2f",
             "  Fertilizer P (kg P/ha): %.2f", ruleA}) {
        l.push_back(line);
    }
    return l;
}

// The 93-dash rule that separates every block of the livestock report.
const std::string kDashes(93, '-');

// A block's column heading: the name left-justified in 25 characters, then four titles
// right-aligned in 11 characters with fixed gaps. Literal lets the result serve as a format even
// if the name held a percent sign.
std::string BlockHeader(const std::string& name) {
    char text[128];
    std::snprintf(text, sizeof text, "%-25s %11s     %11s     %11s     %11s", name.c_str(), "C_kg", "N_kg", "Water_kg",
                  "P_kg");
    return Literal(text);
}

// Rows "%-25s %e    %e     %e    %e", a label of "" standing for a blank line.
void AddBalanceRows(std::vector<std::string>& lines, std::initializer_list<const char*> labels) {
    for (const char* label : labels) {
        // "Feed_intake" is padded to 25 characters and followed by four %e values with gaps of
        // four, five and four blanks. An empty label yields a line that must be exactly empty.
        lines.push_back(*label == '\0' ? "" : Printed("%-25s", label) + " %e    %e     %e    %e");
    }
}

// The farm's livestock report: the livestock section of each feedlot, the
// treatment section, then field 1's balance table.
std::vector<std::string> LivestockReportLines(const Example& example) {
    // The report is assembled in file order: a section per feedlot, then the compost, lagoon and
    // digester blocks, then field 1's balance block.
    std::vector<std::string> l;
    for (int lot = 1; lot <= example.feedlots; ++lot) {
        // The report title, farm and year lines open the first feedlot's section. With no
        // feedlots, as for seattle-corn, the report starts directly with the compost block's
        // dashes.
        if (lot == 1) {
            l.insert(l.end(), {"ANNUAL REPORT: C, N, P and water fluxes in livestock operation system", kDashes,
                               "FARM: %-s", "YEAR: %d"});
        }
        char header[128];
        // The feedlot heading has its own spacing: "FEEDLOT_<n>" and 13 fixed blanks instead of
        // BlockHeader's 25-character name column.
        std::snprintf(header, sizeof header, "FEEDLOT_%d             %11s     %11s     %11s     %11s", lot, "C_kg",
                      "N_kg", "Water_kg", "P_kg");
        // Herd and feed lines. Their %s and %.Nf values are matched by pattern, and the word
        // "percent" is literal text.
        l.insert(l.end(), {kDashes, "", "FEEDLOT: " + std::to_string(lot), "HERD: type: %s; heads: %.0f",
                           "FEED: rate: %.2f kg DM/head/day; crude protein: %.2f percent; P: %.2f percent", kDashes,
                           Literal(header), ""});
        // The same balance rows appear in every feedlot section, with empty labels marking the
        // blank lines between groups.
        AddBalanceRows(l, {"Feed_intake", "Bedding_input", "", "Milk_production", "Meat_production",
                           "Animal_CO2_respiration", "Enteric_CH4_emission", "Enteric_N2O_emission", "Urine_excretion",
                           "Feces_excretion", "", "Floor_CO2_emission", "Floor_CH4_emission", "Floor_NH3_emission",
                           "Floor_N2O_emission", "Floor_NO_emission", "Floor_N2_emission", "Floor_evaporation", "",
                           "Export_to_compost", "Export_to_lagoon", "Export_to_digester", "Remain_on_floor",
                           "Remain_in_gutter"});
    }
    // The treatment blocks follow in the fixed order compost, lagoon, digester, each with a dashes
    // line, its heading and a blank line.
    l.insert(l.end(), {kDashes, BlockHeader("COMPOST"), ""});
    AddBalanceRows(l, {"Influx_from_rainfall", "", "Compost_CO2_emission", "Compost_CH4_emission",
                       "Compost_NH3_emission", "Compost_N2O_emission", "Compost_NO_emission", "Compost_N2_emission",
                       "Compost_evaporation", "Compost_runoff_loss", "", "Applied_to_field", "Remain_in_compost"});
    l.insert(l.end(), {kDashes, BlockHeader("LAGOON"), ""});
    AddBalanceRows(l, {"Influx_from_rainfall", "", "Lagoon_CO2_emission", "Lagoon_CH4_emission", "Lagoon_NH3_emission",
                       "Lagoon_N2O_emission", "Lagoon_NO_emission", "Lagoon_N2_emission", "Lagoon_evaporation", "",
                       "Applied_to_field", "Transfered_to_digester", "Remain_in_lagoon"});
    l.insert(l.end(), {kDashes, BlockHeader("DIGESTER"), ""});
    AddBalanceRows(l, {"Digester_CO2_emission", "Digester_CH4_emission", "Digester_NH3_emission",
                       "Digester_N2O_emission", "Digester_NO_emission", "Digester_N2_emission", "Evaporation", "",
                       "Applied_to_field", "Transfered_to_lagoon", "Remain_in_digester"});
    // The dashes line that opens the field block.
    l.push_back(kDashes);
    char field[64];
    // The field block's name is built from its area with two decimals, for example
    // "FIELD_1_Corn_40.00ha" for dairy-farm and "FIELD_1_Corn_10.00ha" for seattle-corn. The float
    // is promoted to double for %.2f.
    std::snprintf(field, sizeof field, "FIELD_%d_%s_%.2fha", 1, "Corn", example.fieldArea);
    // At 20 characters the field name is padded to 25, like the treatment names.
    l.insert(l.end(), {BlockHeader(field), ""});
    AddBalanceRows(l, {"Influx_from_lagoon", "Influx_from_compost", "Influx_from_digester", "",
                       "Influx_from_precipitation", "Influx_from_crop_residue", "Influx_from_fertilizer",
                       "Influx_from_irrigation", "Influx_from_grazing_herd", "Influx_from_N_fixation", "",
                       "Soil_CO2_emission", "Soil_CH4_emission", "Soil_NH3_emission", "Soil_N2O_emission",
                       "Soil_NO_emission", "Soil_N2_emission", "Soil_N_taken_by_crop", "Soil_leaching_loss",
                       "Soil_runoff_loss", "Soil_evaporation", "", "Soil_sequestration", "", "Crop_N_fixation",
                       "Crop_grain", "Crop_shoot", "Crop_root"});
    // A last dashes line closes the report.
    l.push_back(kDashes);
    return l;
}

// Inter\Summary-<year>: one value, a tab, a label and a tab a line.
std::vector<std::string> YearlySummaryLines() {
    // Each line is a value conversion, a tab, a label and a tab. Labels that carry their own tabs,
    // such as "Irrigation\t\t", end with three tabs in all.
    std::vector<std::string> l;
    auto add = [&](const char* value, const std::string& label, bool blankAfter = false) {
        l.push_back(std::string(value) + "\t" + label + "\t");
        // A blankAfter line adds an empty line that the file must also hold at that place.
        if (blankAfter) l.push_back("");
    };
    add("%d", "Site_ID:");
    // %s requires a site name without blanks.
    add("%s", "Site_name:");
    add("%.2f", "Mean annual temperature (degree C):");
    add("%.2f", "Soil_bulk_density (g/cm3):");
    add("%.2f", "Initial_SOC (kg C/kg soil):");
    add("%.2f", "Clay_fraction:");
    add("%.2f", "Soil_pH:");
    // Three lines with the same label follow one another, one for each crop.
    for (int i = 0; i < 3; ++i) add("%s", "Crop_type:");
    add("%.2f", "Irrigation_index:");
    add("%.2f", "Manure_amended (kg C/ha/yr):", true);
    for (const char* label :
         {"N_deposit (kg N/ha/yr):", "Fertilizer_N (kg N/ha/yr):", "Manure_N (kg N/ha/yr):",
          "Irrigation_N (kg N/ha/yr):", "Root_N (kg N/ha/yr):", "Crop_residue_N (kg N/ha/yr):",
          "Soil_fixed_N (kg N/ha/yr):", "N_fixation1 (kg N/ha/yr):", "N_fixation2 (kg N/ha/yr):",
          "N_fixation3 (kg N/ha/yr):", "N_uptaken_by_crop1 (kg N/ha/yr):", "N_uptaken_by_crop2 (kg N/ha/yr):",
          "N_uptaken_by_crop3 (kg N/ha/yr):", "Runoff N (kg N/ha/yr):", "Nitrate_leached (kg N/ha/yr):",
          "NH3_volatilization (kg N/ha/yr):", "N2O_emission (kg N/ha/yr):", "NO_emission (kg N/ha/yr):",
          "N2_emission (kg N/ha/yr):", "C_input_from_crop_root (kg C/ha/yr):", "C_input_from_crop_shoot (kg C/ha/yr):",
          "C_input_from_roots (kg C/ha/yr):", "C_input_from_manure (kg C/ha/yr):",
          "Soil_heterotrophic_CO2 (kg C/ha/yr):", "CH4_emission (kg C/ha/yr):"}) {
        add("%.2f", label);
    }
    add("%.2f", "SOC_leaching (kg C/ha/yr):", true);
    add("%.2f", "Change_in_SOC (kg C/ha/yr):", true);
    add("%.2f", "Annual precipitation (mm):");
    // The water lines print whole numbers with %.0f, so they carry no decimal point.
    add("%.0f", "Irrigation\t\t");
    add("%.0f", "Transpiration1\t\t");
    add("%.0f", "Transpiration2\t\t");
    add("%.0f", "Transpiration3\t\t");
    add("%.0f", "Soil evaporation\t");
    add("%.0f", "Surface water evaporation");
    add("%.0f", "Run off\t\t");
    add("%.0f", "Leaching\t\t");
    add("%.0f", "Groundwater suply\t", true);
    for (const char* label : {"Crop_biomass1 (kg C/ha):", "Crop_biomass2 (kg C/ha):", "Crop_biomass3 (kg C/ha):"}) {
        add("%.2f", label);
    }
    for (const char* label : {"Crop_grain1 (kg C/ha):", "Crop_shoot1 (kg C/ha):", "Crop_root1 (kg C/ha):",
                              "Crop_N1 (kg N/ha):", "Optimum_grain1 (kg C/ha):", "Optimum_straw1 (kg C/ha):",
                              "Optimum_root1 (kg C/ha):", "Crop_water_demand1 (mm):", "Crop_N_demand1 (kg N/ha):",
                              "Crop_T_demand1 (degree):", "TDD (degree):"}) {
        // Each crop label is repeated three times in a row, once per crop, before the next label
        // starts.
        for (int i = 0; i < 3; ++i) add("%.2f", label);
    }
    // Three planting/harvest lines, each with two integers separated by one blank.
    for (int i = 0; i < 3; ++i) add("%d %d", "Crop1 plant/harvest dates:");
    return l;
}

// The soil file of the next year: header, a group of 13 lines a layer, tail.
std::vector<std::string> SoilCarryOverLines(int layers) {
    // A 10-line header ending in a blank line. Its fifth line (index 4) ends with the layer count,
    // which the test reads to size the layer groups.
    std::vector<std::string> l = {
        "%d", "%s", "%f %f %f %f %f %f %f %f", "%f %f %d %f %f %f %f %f %f", "%f %f %f %f %f %d",
        "%f %f %f %f %d", "%f %f %f %f %f %f", "%f %f %f %f %f %f", "%f %f %f", "",
    };
    // Thirteen lines per layer, so 10 layers make 10 + 130 + 18 = 158 lines in all.
    for (int layer = 1; layer <= layers; ++layer) {
        l.insert(l.end(), {"%f %f %f", "%f %f %f %f %f", "%f %f %f %f %f %f", "%f %f %f", "%f %f %f", "%f %f",
                           "%f %f %f %f", "%f %f", "%d %f %f %f", "%f %f %f %f %f %f", "%f %f %f", "%f %f %f",
                           "%f %f %f %f"});
    }
    // An 18-line tail, the same for every file.
    l.insert(l.end(), {"%f", "%f", "%f %f", "%f", "%d", "%f", "%d %d", "%f", "%d", "%f", "%f", "%f", "%f",
                       "%f %f %f", "%f %f", "%f %f %f %f %f %f %f", "%f %f %f %f %f %f %f", "%d"});
    return l;
}

// The crop file of the next year: a count, then twelve lines a carried crop.
std::vector<std::string> CropCarryOverLines(int crops) {
    // The first line is the crop count itself, printed as a number, so a file with 0 crops is the
    // single line "0".
    std::vector<std::string> l = {Printed("%d", crops)};
    for (int crop = 1; crop <= crops; ++crop) {
        // Twelve lines per carried crop. The literal "1" and "111" inside two of the forms must
        // appear exactly as written.
        l.insert(l.end(), {"%d %d %f %f %f %f", "%f %f %f %f %f", "%f %f", "%d %s 1 %d %f %d", "%d %d %f %f 111",
                           "%f %d %f %f %f", "%d", "%d", "%f %f %f %f", "%f %f %f %f", "%f %f %f %f %f", "%f %d"});
    }
    return l;
}

// The compost and lagoon contents passed to the next farm-year, with the
// facilities' water and ages.
std::vector<std::string> FacilityCarryOverLines() {
    // 21 pool values, each with one blank in front, giving "Compost %f %f ..." and "Lagoon %f %f
    // ...".
    const std::string pools = Repeated(" %f", 21);
    // The water line takes two values and the ages line two integers.
    return {"Compost" + pools, "Lagoon" + pools, "Water %f %f", "Ages %d %d"};
}

// The farm's manure for the fields: a line a day, numbered 1 to 365.
std::vector<std::string> ManureToFieldLines() {
    std::vector<std::string> l;
    // The day is printed into the form before matching, so line k must start with exactly "%4d" of
    // k ("   7" for day 7). It is followed by 23 values, each with a blank and a width of 10.
    for (int day = 1; day <= 365; ++day) l.push_back(Printed("%4d", day) + Repeated(" %10.2f", 23));
    return l;
}

// A feedlot's daily removals: the day, then four vectors of 22 values.
std::vector<std::string> FeedlotOutputLines() {
    std::vector<std::string> l;
    for (int day = 1; day <= 365; ++day) {
        // Each day is a line holding only its number, then four lines of 22 "%f " values with a
        // trailing blank, so 365 days make 1825 lines.
        l.push_back(std::to_string(day));
        for (int destination = 0; destination < 4; ++destination) l.push_back(Repeated("%f ", 22));
    }
    return l;
}

// The first number of a text file's line `index` (0-based).
int LeadingInt(const fs::path& file, std::size_t index) {
    const std::vector<std::string> lines = ReadLines(file);
    // atoi gives 0 for a line without a number; a line that is not there gives -1, so it cannot
    // pass as a count of 0.
    return index < lines.size() ? std::atoi(lines[index].c_str()) : -1;
}

// ---------------------------------------------------------------------------

class ResultFiles : public ::testing::TestWithParam<Example> {
protected:
    // Each test gets its run through SharedExampleRun, by the example's name.
    const ExampleRun& Run() const { return SharedExampleRun(GetParam().name); }
};

// Collects every daily table of each year (field, treatment and, per feedlot, lot tables) and
// checks each in turn. The scoped trace adds the year to every failure.
TEST_P(ResultFiles, DailyTablesHaveTheirHeadingsAndOneRowForEveryDay) {
    const Example& example = GetParam();
    const ExampleRun& run = Run();
    // A run that failed would leave the files below meaningless, so the test stops here first.
    ASSERT_EQ(run.exitStatus, 0);
    for (int year = 1; year <= example.years; ++year) {
        SCOPED_TRACE("year " + std::to_string(year));
        std::vector<Table> tables = DailyFieldTables(run, example, year);
        // Tables are moved into one list so a single loop checks them all.
        for (Table& table : DailyTreatmentTables(run, example, year)) tables.push_back(std::move(table));
        for (int lot = 1; lot <= example.feedlots; ++lot) {
            for (Table& table : DailyFeedlotTables(run, example, year, lot)) tables.push_back(std::move(table));
        }
        // ExpectTable's assertions end only its own table, so every other table of the year is
        // still checked.
        for (const Table& table : tables) ExpectTable(table);
    }
}

TEST_P(ResultFiles, MultiYearTablesHaveTheirHeadingsAndOneRowForEveryYear) {
    // Both yearly tables must have one row per simulated year.
    for (const Table& table : MultiYearTables(Run(), GetParam())) ExpectTable(table);
}

// Three report files per year: the cropping report under run.Field(), the livestock report under
// run.Site(), and the yearly summary given as a backslash path to run.File.
TEST_P(ResultFiles, ReportsPrintEveryLineInItsForm) {
    const Example& example = GetParam();
    const ExampleRun& run = Run();
    for (int year = 1; year <= example.years; ++year) {
        SCOPED_TRACE("year " + std::to_string(year));
        ExpectLineFormats(run.Field() / Printed("AnnualReport_CroppingSystem_Yr%d.txt", year),
                          AnnualFieldReportLines(example.cropCount));
        ExpectLineFormats(run.Site() / Printed("AnnualReport_LivestockSystem_yr%d.txt", year),
                          LivestockReportLines(example));
        // The summary's layout does not depend on the example; it always lists three crops.
        ExpectLineFormats(run.File(Printed("\\ManureVESK\\RESULT\\Inter\\Summary-%d", year)), YearlySummaryLines());
    }
}

// Each year leaves carry-over files named for the following year, and farm manure and feedlot
// output named for the year itself.
TEST_P(ResultFiles, CarryOverAndFarmManureFilesPrintEveryLineInItsForm) {
    const Example& example = GetParam();
    const ExampleRun& run = Run();
    for (int year = 1; year <= example.years; ++year) {
        SCOPED_TRACE("year " + std::to_string(year));
        // After year 1 the soil file is soil-2, and after the last year, soil-(years+1).
        const int next = year + 1;
        const fs::path soil = run.File(Printed("\\ManureVESK\\RESULT\\INPUTS\\soil-%d", next));
        ASSERT_TRUE(fs::exists(soil)) << soil;
        // The layer count closes the header's fifth line.
        const std::vector<std::string> header = SplitCells(ReadLines(soil).at(4), ' ');
        ExpectLineFormats(soil, SoilCarryOverLines(std::stoi(header.back())));
        // The maize is harvested every autumn, so no crop is carried.
        const fs::path crops = run.File(Printed("\\ManureVESK\\RESULT\\INPUTS\\cropini-%d", next));
        // The first line must read 0, so the form list has that one count line and nothing more.
        EXPECT_EQ(LeadingInt(crops, 0), 0);
        ExpectLineFormats(crops, CropCarryOverLines(0));
        ExpectLineFormats(run.File(Printed("\\ManureVESK\\RESULT\\INPUTS\\ManureIni-%d", next)),
                          FacilityCarryOverLines());
        // The farm's manure file is named for the current year, unlike the carry-over inputs.
        ExpectLineFormats(run.File(Printed("\\ManureVESK\\RESULT\\INTER\\FarmManureToField_%d", year)),
                          ManureToFieldLines());
        for (int lot = 1; lot <= example.feedlots; ++lot) {
            // One output file per feedlot, built into a 128-byte buffer.
            char path[128];
            std::snprintf(path, sizeof path, "\\ManureVESK\\RESULT\\INTER\\Day_FeedlotOutput_yr%d_lot%d.txt", year,
                          lot);
            ExpectLineFormats(run.File(path), FeedlotOutputLines());
        }
    }
}

// The record folders hold exactly the files the run is to write there: a
// misnamed file would leave its reader without it.
TEST_P(ResultFiles, RecordFoldersHoldExactlyTheExpectedFiles) {
    // Lists every file the run is expected to write under run.Site() for all years and compares
    // that list with what is found there.
    const Example& example = GetParam();
    const ExampleRun& run = Run();
    // The multi-year tables appear once, not per year.
    std::set<std::string> expected = {"FarmField_1/Multi_year_water.csv", "FarmField_1/Multi_year_summary.csv"};
    for (int year = 1; year <= example.years; ++year) {
        for (const Table& table : DailyFieldTables(run, example, year)) {
            // Daily field tables are listed with the FarmField_1 prefix, matching where
            // run.Field() puts them relative to run.Site().
            expected.insert("FarmField_1/" + table.file.filename().string());
        }
        expected.insert(Printed("FarmField_1/AnnualReport_CroppingSystem_Yr%d.txt", year));
        // The livestock report sits at the site folder's top, beside the treatment and feedlot
        // tables.
        expected.insert(Printed("AnnualReport_LivestockSystem_yr%d.txt", year));
        for (const Table& table : DailyTreatmentTables(run, example, year)) {
            expected.insert(table.file.filename().string());
        }
        for (int lot = 1; lot <= example.feedlots; ++lot) {
            for (const Table& table : DailyFeedlotTables(run, example, year, lot)) {
                expected.insert(table.file.filename().string());
            }
        }
    }
    std::set<std::string> found;
    // The search descends into subfolders. generic_string uses '/', so the paths compare with the
    // expected names on any platform.
    for (const auto& entry : fs::recursive_directory_iterator(run.Site())) {
        if (entry.is_regular_file()) found.insert(fs::relative(entry.path(), run.Site()).generic_string());
    }
    // Set equality fails for an extra file as well as for one that was never written.
    EXPECT_EQ(found, expected);
}

// Every regular file under run.drive, of any type, is read whole and passed to
// HoldsNonFiniteNumber.
TEST_P(ResultFiles, NoFileOfTheDriveHoldsANonFiniteNumber) {
    const ExampleRun& run = Run();
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(run.drive)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        EXPECT_FALSE(HoldsNonFiniteNumber(ReadText(entry.path()))) << entry.path();
    }
    // Requiring at least one file keeps an empty drive from passing without checking anything.
    EXPECT_GT(files, 0);
}

// Instantiates every test for the four examples.
INSTANTIATE_TEST_SUITE_P(Examples, ResultFiles, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& info) {
                             std::string name = info.param.name;
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so "seattle-corn/vsk" becomes "seattle_corn_vsk". The four
                             // names stay distinct.
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace vesk::e2e
