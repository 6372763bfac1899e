/*
 * Checks each daily writer by writing into a scratch file on a TestDrive and comparing the text
 * with the expected layout character by character. Builders set up a one-layer soil with no crop,
 * a soil of known pools for the balances, and two crops with a stray value in the third slot. Each
 * case pairs a writer with its day-1 text and the number of lines before its first row. Further
 * tests cover headings written only on day 1, depth indices outside the table, per-crop blocks
 * against three-slot totals, a fallow year printing no NaN or infinity, the files
 * OpenDailyResultFiles creates, and whole-year runs of the bundled example.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "entry_points.h"
#include "field_year.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"

namespace {

namespace fs = std::filesystem;
using vesk::platform::RunEvent;
using vesk::testing::TestDrive;

// This path is opened with "w" on every Written call, so each call sees only what its own writer
// put in.
constexpr const char* kScratchFile = "\\ManureVESK\\RESULT\\RECORD\\Site\\day.csv";

// What one writer puts into a fresh file.
std::string Written(TestDrive& drive, const std::function<void(std::FILE*)>& write) {
    {
        // The site folder must exist before the file can be opened in it.
        vesk::platform::MakeDirectories("\\ManureVESK\\RESULT\\RECORD\\Site");
        // The handle lives only inside the braces, so it is gone before the drive is read back.
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kScratchFile, "w");
        // A file that cannot be opened stops the test with an exception instead of passing a null
        // file to the writer, which would silently write nothing.
        if (!file) throw std::runtime_error("cannot create the scratch file");
        write(file.get());
    }
    // The whole file is returned as one string, headings and rows together.
    return drive.Read(kScratchFile);
}

// The animals' excreta: one day total, or one value per kind in slots 1 to 5.
template <class T>
void SetExcreta(T& member, float total) {
    // The total is split between slots 1 and 4. The writer's SumAnimalKinds adds slots 1 to 5, so
    // it prints the same total as a scalar member would.
    if constexpr (std::is_array_v<T>) {
        member[1] = total / 2;
        member[4] = total / 2;
    } else {
        member = total;
    }
}

// Water and climate values shared by both fixtures (metres of water).
void SetDay(modelClass& m) {
    // "Plot" is the site name that appears in every expected title.
    std::snprintf(m.siteName, sizeof m.siteName, "Plot");
    m.year = 3;
    m.julianDay = 1;
    m.dayTMean = 12.5f;
    // 0.0042 m of rain prints as 4.20 mm in each file that shows it.
    m.dayRain = 0.0042f;
    m.dayWindSpeed = 3.1f;
    m.dayRadiation = 15.25f;
    m.dayHumidity = 70.0f;
    m.dayPET = 0.003f;
    m.dayTranspiration = 0.001f;
    // The four evaporation parts add up to 1.0 mm; with 1 mm of transpiration, actual ET is 2.00
    // mm.
    m.daySoilEvaporation = 0.0004f;
    m.daySnowEvaporation = 0.0002f;
    m.dayPondEvaporation = 0.0001f;
    m.dayLeafEvaporation = 0.0003f;
    // dayEvaporation is printed only by the crop file, which does not add up the parts.
    m.dayEvaporation = 0.001f;
    m.dayIrrigation = 0.002f;
}

// One 30-cm layer and no crop: every depth index is 0 or 1.
std::unique_ptr<modelClass> OneLayerNoCrop() {
    auto m = std::make_unique<modelClass>();
    // The state is initialised first, so every member not set below holds its initial value.
    m->InitModelState(2);
    SetDay(*m);
    m->layerCount = 1;
    m->cropCount = 0;
    // The top layer and the 40 cm index point at layer 1, and the other indices at slot 0. Rows
    // therefore show layer 1 in the 1 cm and 40 cm columns and slot 0's value elsewhere.
    m->topLayerIndex = 1;
    m->layerIndex5cm = 0;
    m->layerIndex10cm = 0;
    m->layerIndex20cm = 0;
    m->layerIndex30cm = 0;
    m->layerIndex40cm = 1;
    m->layerIndex50cm = 0;

    // Soil climate.
    m->layerTemp[1] = 8.5f;
    m->layerWfps[1] = 0.75f;
    m->layerO2[1] = 0.25f;
    m->layerEh[1] = 350.0f;
    m->waterTableDepth = 1.5f;
    m->layerIce[1] = 2.0f;
    m->profileIce = 0.0002f;
    m->snowpack = 0.01f;
    m->profileWater = 0.1f;
    m->deepWaterPool = 0.05f;
    m->layerPH[1] = 6.5f;
    m->surfaceWaterTemp = 4.75f;

    // Water budget.
    m->dayIniSoilWater = 0.1f;
    m->dayIniDeepWater = 0.05f;
    // The end soil water of 102 mm, with 50 mm deep and 13 mm on the surface, gives an end pool of
    // 165 mm.
    m->dayEndSoilWater = 0.102f;
    m->dayEndDeepWater = 0.05f;
    m->dayWaterLeaching = 0.0005f;
    m->dayRunoff = 0.0002f;
    m->daySedimentYield = 0.00125f;
    m->daySOCLoss = 0.5f;
    m->dayIonNH4Loss = 0.25f;
    m->dayIonNO3Loss = 0.5f;
    m->dayOrgPLoss = 0.15f;
    m->dayAdsPLoss = 0.07f;
    m->dayLabPLoss = 0.03f;
    // Free water of 0.1 m in the one layer prints as 100.0000.
    m->layerWater[1] = 0.1;
    m->layerWater[2] = 0.9;  // beyond the profile: not free water
    // The pond holds 3 mm and the snow 10 mm, the surface water at the end of the day.
    m->pondWater = 0.003f;

    // Carbon.
    m->soilVeryLabileLitterC = 10.5f;
    m->soilLabileLitterC = 20.25f;
    m->soilResistantLitterC = 30.0f;
    m->soilMicrobeC = 40.0f;
    m->soilLabileHumadsC = 5.0f;
    m->soilResistantHumadsC = 6.0f;
    m->soilHumusC = 1000.0f;
    m->soilCharC = 2.0f;
    // The C file prints this member as held in its SOC column.
    m->soilOrganicC = 1119.75f;
    for (int s = 1; s <= 5; ++s) {
        // The stocks run from 100 to 500 and the contents from 0.012 down to 0.008.
        m->depthSOCStock[s] = 100.0f * s;
        m->depthSOCContent[s] = 0.013f - 0.001f * s;
        m->depthSoilCO2[s] = 5.0f - s;
    }
    // The loop sets the fifth block to 0, so it is set to 0.5 here.
    m->depthSoilCO2[5] = 0.5f;
    m->daySOCChange = -1.5f;
    m->soilDOC = 3.0f;
    m->dayDOCProduced = 0.5f;
    m->dayDOCConsumed = 0.25f;
    m->dayDOCLeach = 0.1f;
    m->dayHeteroRespiration = 12.0f;
    m->dayEcoRespiration = 12.0f;
    m->dayNEE = 12.0f;
    m->stubbleC[0] = 1.0f;
    m->stubbleC[1] = 2.0f;
    m->stubbleC[2] = 3.0f;
    m->dayCH4Production = 0.00125f;
    m->dayCH4Oxidation = 0.0005f;
    m->dayCH4Flux = 0.00075f;
    m->soilCH4Pool = 0.5f;
    m->dayLeachedSOC = 0.2f;
    m->dayLitterC = 1.5f;

    // Nitrogen.
    m->soilUreaN = 2.5f;
    // ureaStore() returns something that can be assigned to; the N file adds it to soilUreaN.
    m->ureaStore() = 1.25f;
    for (int s = 1; s <= 5; ++s) {
        m->depthNH4[s] = static_cast<float>(s);
        m->depthNO3[s] = 10.0f * s;
        m->depthExchNH4[s] = 0.5f * s;
        m->depthNitrification[s] = 0.01f * s;
        m->depthDenitrification[s] = 0.1f * s;
        m->depthSON[s] = 10.0f * s;
        m->depthSONContent[s] = 0.001f * s;
    }
    m->layerNH3Pool[1] = 0.75f;
    m->layerNH3Pool[2] = 9.0f;  // beyond the profile
    // Six decimals in the N file show all of 0.012345.
    m->dayN2OFlux = 0.012345f;
    m->dayNOFlux = 0.001f;
    m->dayN2Flux = 0.002f;
    m->dayNH3FluxSoil = 0.5f;
    m->dayNH3FluxOther = 0.25f;
    m->dayNO3Leach = 0.1234f;
    m->dayDONLeach = 0.05f;
    m->dayGrossMineralization = 1.5f;
    m->dayNAssimilation = 0.5f;
    m->dayLitterN = 0.3f;

    // Phosphorus and sulphur.
    m->soilOrganicP = 100.0f;
    m->soilLabileP = 20.0f;
    m->soilSorbedP = 30.0f;
    m->soilComplexP = 40.0f;
    m->dayPLeach = 0.01f;
    m->layerSO4[1] = 5.0f;

    // Grazing.
    m->grazeDairyHeads = 1.5f;
    m->grazeSheepHeads = 2.0f;
    m->grazeHours = 8.0f;
    m->dayGrazedC = 20.0f;
    m->dayGrazedN = 1.0f;
    // The excreta totals are 5, 0.5, 1, 2 and 0.25, whichever form each member has.
    SetExcreta(m->dayDungC, 5.0f);
    SetExcreta(m->dayDungN, 0.5f);
    SetExcreta(m->dayUrineC, 1.0f);
    SetExcreta(m->dayUrineN, 2.0f);
    SetExcreta(m->dayDungP, 0.25f);
    m->grazeFoodDeficit = 1.0f;

    // Management.
    m->dayFertilizerN = 50.0f;
    m->dayFertilizerP = 10.0f;

    // Microbes.
    m->dayNitrification = 0.5f;
    m->dayDenitrification = 0.25f;
    // Only layer 1 is set, so only the 1 cm and 40 cm columns of the microbe file are non-zero.
    m->layerMethanogenIndex[1] = 0.5f;
    m->layerH2[1] = 0.00123f;
    m->layerDayDOC[1] = 1.5f;
    m->layerDayCO2[1] = 2.25f;
    m->layerDocCH4[1] = 0.0125f;
    m->layerCO2CH4[1] = 0.003f;
    m->layerCH4Oxidation[1] = 0.0004f;
    return m;
}

// Pairs a writer with its expected day-1 text.
struct WriterCase {
    // The name is shown when a comparison fails.
    const char* name;
    std::function<void(modelClass&, std::FILE*)> write;
    std::string dayOne;  // headings and the first row
    // This counts every line before the first data row, blank ones included; HeadingsOnlyOnDayOne
    // strips that many lines.
    int headingLines;
};

// Passes the model's own day members as the climate arguments, so the climate writer fits the same
// case table as the others.
void WriteClimate(modelClass& m, std::FILE* f) {
    m.WriteDayClimate(f, m.julianDay, m.siteName, m.year, m.dayTMean, m.dayRain, m.dayWindSpeed, m.dayRadiation,
                      m.dayHumidity);
}

// Shared by the one-layer and the two-crop cases of the N file.
const std::string kSoilNHeadings =
    "Daily N pools and fluxes at site Plot in year 3\n"
    ",N uptake,,N pools (kg N/ha),,,,,,,,,,,,,,,,N gas fluxes (kg N/ha/day)\n"
    "Day,Crop,Urea,NH4+,NO3-,exchengeable-NH4,NH4+,NO3-,exchengeable-NH4,NH4+,NO3-,exchengeable-NH4,NH4+,NO3-,"
    "exchengeable-NH4,NH4+,NO3-,exchengeable-NH4,NH3,N2O-flux,NO-flux,N2-flux,NH3-flux,NO3-leach,Urea-leach,"
    "DON-leach,ION-runoff,Gross N mineralization,N assimilation,Ice_DOC,Ice_N,Ice_N2O,Ice_N2,nitrification,"
    "nitrification,nitrification,nitrification,nitrification,denitrification,denitrification,denitrification,"
    "denitrification,denitrification,N_fixation,Litter_N,SON0-10cm, SON10-20cm,SON20-30cm,SON30-40cm,SON40-50cm,"
    "SON0-10cm, SON10-20cm,SON20-30cm,SON30-40cm,SON40-50cm,\n"
    ",kgN/ha/day,,0-10cm,0-10cm,0-10cm,10-20cm,10-20cm,10-20cm,20-30cm,20-30cm,20-30cm,30-40cm,30-40cm,30-40cm,"
    "40-50cm,40-50cm,40-50cm,0-50cm,,,,,,,,,,,,,,,0-10cm,10-20cm,20-30cm,30-40cm,40-50cm,0-10cm,10-20cm,20-30cm,"
    "30-40cm,40-50cm,\n\n";

const std::string kSoilPHeadings =
    "Daily P pools (kg P/ha) and fluxes (kg P/ha/day) at site Plot in year 3\n"
    "Day,OrganicP,LabileP,SorbedP,ComplexP,CropDemandP,DayUptakeP,CropP, Leach_P, SO4, H2S_flux\n";

// Built with std::string so that the two 150-underscore rules can be joined in.
const std::string kGrazeHeadings =
    "Daily grazing-induced C and N fluxes at site Plot in year 3\n" + std::string(150, '_') + "\n" +
    "Day,Grass shoot-C (kgC/ha),Dairy,Beef,Pig,Sheep,Horse,Hours,Grazed-C,Grazed-N,Dung-C,Dung-N,Urine-C, "
    "Urine-N,Dung_P,Food deficit\n"
    ",kg C/ha,heads/ha,heads/ha,heads/ha,heads/ha,heads/ha,heads/ha,kgC/ha/day,kgN/ha/day,kgC/ha/day,kgN/ha/day,"
    "kgC/ha/day,kgN/ha/day,kgP/ha/day\n" +
    std::string(150, '_') + "\n";

const std::string kCropTitle = "Daily crop growth at site Plot in year 3\n";
// The crop headings are split into pieces so that one block per crop can be appended. With no
// crop, the field parts stand alone.
const std::string kCropHeading1 =
    "Day,Temperature,Precipitation,Irrigation,Radiation,PET,Transpiration,Evaporation,Total_crops,,,";
const std::string kCropHeading2 = ",,,,,,,,LeafC,StemC,RootC,GrainC,";
const std::string kCropHeading3 = ",degree_C,mm,mm,MJ/m2/d,mm,mm,mm,kgC/ha/d,kgC/ha,kgC/ha,kgC/ha,";
const std::string kCropBlock1 = ",Crop %d,,,,,,,,,,,,,,,,,,,,,,,,,,,";
const std::string kCropBlock2 =
    "CropID,TDD,GrowthIndex,Water_demand,Water_stress,N_demand,N_stress,LAI,N_from_soil,N_from_air_NH3,N_fixation,"
    "Day_N_increase,TotalCropN,DailyCropGrowth,DayLeafGrowth,DayStemGrowth,DayRootGrowth,DayGrainGrowth,"
    "DayShootSenes,DayRootSenes,DayGrainSenes,LeafC,StemC,RootC,GrainC,LeafN,StemN,RootN,GrainN,";
const std::string kCropBlock3 =
    ",degree_C,,mm,,,kgN/ha/d,,kgN/ha/d,kgN/ha/d,kgN/ha/d,kgN/ha/d,kgN/ha,kgC/ha/d,kgC/ha,kgC/ha,kgC/ha,kgC/ha,"
    "kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgN/ha,kgN/ha,kgN/ha,kgN/ha,";

// Puts the crop number where "%d" stands, giving ",Crop 1,,,..." for crop 1.
std::string CropLabel(int crop) {
    std::string label = kCropBlock1;
    return label.replace(label.find("%d"), 2, std::to_string(crop));
}

// Gives the expected day-1 text of the ten writers for the one-layer, no-crop soil. Every number
// in a row traces back to OneLayerNoCrop or SetDay.
std::vector<WriterCase> OneLayerCases() {
    return {
        {"Day_Climate", WriteClimate,
         "Daily climate at site Plot in year 3\n"
         "Day,Temp.(C),Prec.(mm),WindSpeed(m/s),Radiation(MJ/m2/d),Humidity(%),PET(mm),Actual_ET(mm),"
         "Evaporation(mm),Transpiration(mm)\n"
         "   1,   12.50,    4.20,    3.10,   15.25,   70.00,    3.00,    2.00,    1.00,    1.00\n",
         2},
        {"Day_SoilClimate", [](modelClass& m, std::FILE* f) { m.WriteDaySoilClimate(f, 0.004f); },
         "Daily soil climate at site Plot in year 3\n"
         ",,,,Soil_temperature,,,,,,,Soil_moisture(wfps),,,,,,,Soil_oxygen(mol/L),,,,,,Soil_Eh(mv),,,,,,WT(m), "
         "Ice(wfps),,,,,,Ice,Snowpack,SoilWater,DeepWater,Soil_pH,,,,,,SurfaceWaterT\n"
         "Day,Temp.(C),Prec.(mm),PET,1,5,10,20,30,40,50,1,5,10,20,30,40,50,1,10,20,30,40,50,1,10,20,30,40,50,,1,10,"
         "20,30,40,50,(mm),(mm),(mm),(mm),1,10,20,30,40,50, degreeC\n\n"
         // the PET column is the argument, not dayPET
         "  1,  12.50,   4.20,    4.0,"
         "    8.5,    0.0,    0.0,    0.0,    0.0,    8.5,    0.0,"
         "   0.75,   0.00,   0.00,   0.00,   0.00,   0.75,   0.00,"
         "0.250000,0.000000,0.000000,0.000000,0.250000,0.000000,"
         "  350.0,    0.0,    0.0,    0.0,  350.0,    0.0,"
         " 1.5000,"
         "   2.00,   0.00,   0.00,   0.00,   2.00,   0.00,"
         "   0.20,  10.00,  100.0,  50.00,"
         "   6.50,   0.00,   0.00,   0.00,   6.50,   0.00,"
         "   4.75\n",
         4},
        {"Day_SoilWater",
         [](modelClass& m, std::FILE* f) {
             // The pools hold the surface stores (12 mm at the start, snow 10 + pond 3 at
             // the end) and the inflow the manure water and the water table's supply.
             m.dayIniSurfaceWater = 0.012f;
             // 0.3 mm of manure water and 0.2 mm from the water table raise the inflow to 4.2 + 2
             // + 0.5 = 6.7 mm.
             m.dayManureWater = 0.0003f;
             m.dayGroundwaterSupply = 0.0002f;
             // The 0.009 passed as pet is ignored by this writer.
             m.WriteDaySoilWater(f, 0.009f);
         },
         "Daily soil water budget at site Plot in year 3. Unit: mm water\n"
         "Day,IniSoilWater,IniDeepWater,IniWaterPool,Precipitation,Irrigation,DayInFlow,EndSoilWater,EndDeepWater,"
         "EndWaterPool,Evaporation,Transpiration,Leaching,Runoff,DayOutFlow,Balance,SedimentYield, SOC_loss, "
         "ION_loss, OrgP_loss, AdsP_loss, LabP_loss,FreeWater,SoilIce,Ponding,SnowPack,\n"
         // in 162 + 6.7, out 165 + 1 + 1 + 0.5 + 0.2: balance -1.0 mm
         "  1, 100.00,  50.00, 162.00,   4.20,   2.00,   6.70, 102.00,  50.00, 165.00,   1.00,   1.00,   0.50,"
         "   0.20,   2.70,  -1.00,   1.25,   0.50,   0.75,   0.15,   0.07,   0.03,100.0000, 0.0002, 3.0000,10.0000\n",
         2},
        {"Day_SoilC", [](modelClass& m, std::FILE* f) { m.WriteDaySoilC(f); },
         "Daily C pools (kg C/ha) and fluxes (kg C/ha/day) at site Plot in year 3\n"
         "Day,Very labile litter,Labile litter,Resistant litter,Microbe,Humads,Humus,CharC,SOC,SOC0-10cm, "
         "SOC10-20cm,SOC20-30cm,SOC30-40cm,SOC40-50cm,SOC0-10cm, SOC10-20cm,SOC20-30cm,SOC30-40cm,SOC40-50cm,dSOC,"
         "DOC,DOC_produce,DOC_consume,DOC_leach,Photosynthesis,Leaf-respiration, Stem-respiration, "
         "Root-respiration,Soil-heterotrophic-respiration, NPP,Eco-respiration, NEE,Stub,CH4-prod.,CH4-oxid.,"
         "CH4-flux,CH4-pool,DOC-leach,Litter-C,Manure-C, SoilCO2_0-10cm,SoilCO2_10-20cm,SoilCO2_20-30cm,"
         "SoilCO2_30-40cm,SoilCO2_40-50cm,\n"
         "  1,  10.50,  20.25,  30.00,  40.00,  11.00,1000.00,   2.00,1119.75,"
         " 100.00, 200.00, 300.00, 400.00, 500.00,  0.012,  0.011,  0.010,  0.009,  0.008,"
         "  -1.50,   3.00,   0.50,   0.25,   0.10,   0.00,   0.00,   0.00,   0.00,  12.00,   0.00,  12.00,  12.00,"
         "   6.00,0.00125,-0.00050,0.00075,   0.50,   0.20,   1.50,   0.00,"
         "    4.00,   3.00,   2.00,   1.00,   0.50\n",
         2},
        {"Day_SoilN", [](modelClass& m, std::FILE* f) { m.WriteDaySoilN(f); },
         kSoilNHeadings +
             "   1,   0.00,   3.75,"
             "  1.00, 10.00,  0.50,  2.00, 20.00,  1.00,  3.00, 30.00,  1.50,  4.00, 40.00,  2.00,  5.00, 50.00,  2.50,"
             "  0.75,0.012345,0.001000,0.002000,    0.75,  0.1234,  0.0000,  0.0500,  0.0000,    1.50,    0.50,"
             "    0.00,    0.00,0.000000,0.000000,"
             "0.010000,0.020000,    0.03,    0.04,    0.05,    0.10,    0.20,    0.30,    0.40,    0.50,"
             "    0.00,    0.30,   10.00,   20.00,   30.00,   40.00,   50.00,"
             "  0.0010,  0.0020,  0.0030,  0.0040,  0.0050\n",
         5},
        {"Day_SoilP", [](modelClass& m, std::FILE* f) { m.WriteDaySoilP(f); },
         kSoilPHeadings +
             "  1, 100.00,  20.00,  30.00,  40.00,   0.00,   0.00,   0.00,   0.01,   5.00,   0.00\n",
         2},
        {"Day_Graze", [](modelClass& m, std::FILE* f) { m.WriteDayGraze(f); },
         kGrazeHeadings +
             "  1,   0.00,   1.50,   0.00,   0.00,   2.00,   0.00, 8.00,  20.00,   1.00,   5.00,   0.50,   1.00,"
             "   2.00,   0.25,   1.00\n",
         5},
        {"Day_FieldCrop", [](modelClass& m, std::FILE* f) { m.WriteDayFieldCrop(f); },
         // no crop: every row ends after the field block
         kCropTitle + kCropHeading1 + "\n" + kCropHeading2 + "\n" + kCropHeading3 + "\n" +
             "   1,     12.50,      4.20,      2.00,     15.25,      3.00,      1.00,      1.00,"
             "      0.00,      0.00,      0.00,      0.00,\n",
         4},
        {"Day_FieldManage", [](modelClass& m, std::FILE* f) { m.WriteDayFieldManage(f); },
         "Daily management at site Plot in year 3\n\n"
         "Day,Irrigation (mm),Fertilizer (kgN/ha),Fertilizer (kgP/ha),Manure (kgN/ha),Manure (kgP/ha),"
         "Plant_cut (kg C/ha)\n\n"
         "  1, 2.0000,   50.0,   10.0,    0.0,    0.0,    0.0\n",
         4},
        {"Day_SoilMicrobe", [](modelClass& m, std::FILE* f) { m.WriteDaySoilMicrobe(f); },
         "Daily soil microbial activity at site Plot in year 3\n\n"
         "Day,Decomposition (kgC/ha),Nitrification (kgN/ha),Denitrification (kgN/ha),Methanogenesis (kgC/ha),"
         "Methanotrophy (kgC/ha), Methanogen_index (1cm), Methanogen_index (10cm), Methanogen_index (20cm), "
         "Methanogen_index (30cm), Methanogen_index (40cm),Methanogen_index (50cm),"
         "H2(kgH/ha/day-10cm), H2(kgH/ha/day-20cm), H2(kgH/ha/day-30cm), H2(kgH/ha/day-40cm), H2(kgH/ha/day-50cm),"
         "DOC(kgC/ha/day-10cm), DOC(kgC/ha/day-20cm), DOC(kgC/ha/day-30cm), DOC(kgC/ha/day-40cm), "
         "DOC(kgC/ha/day-50cm),"
         "CO2(kgC/ha/day-10cm), CO2(kgC/ha/day-20cm), CO2(kgC/ha/day-30cm), CO2(kgC/ha/day-40cm), "
         "CO2(kgC/ha/day-50cm),"
         "DOC_CH4(kgC/ha/day-10cm), DOC_CH4(kgC/ha/day-20cm), DOC_CH4(kgC/ha/day-30cm), DOC_CH4(kgC/ha/day-40cm), "
         "DOC_CH4(kgC/ha/day-50cm),"
         "CO2_CH4(kgC/ha/day-10cm), CO2_CH4(kgC/ha/day-20cm), CO2_CH4(kgC/ha/day-30cm), CO2_CH4(kgC/ha/day-40cm), "
         "CO2_CH4(kgC/ha/day-50cm),"
         "CH4_Oxi(kgC/ha/day-10cm), CH4_Oxi(kgC/ha/day-20cm), CH4_Oxi(kgC/ha/day-30cm), CH4_Oxi(kgC/ha/day-40cm), "
         "CH4_Oxi(kgC/ha/day-50cm)\n\n"
         "  1,  12.00,   0.50,   0.25,   0.00,   0.00,"
         "   0.50,   0.00,   0.00,   0.00,   0.50,   0.00,"
         "0.00000,0.00000,0.00000,0.00123,0.00000,"
         " 0.0000, 0.0000, 0.0000, 1.5000, 0.0000,"
         " 0.0000, 0.0000, 0.0000, 2.2500, 0.0000,"
         " 0.0000, 0.0000, 0.0000, 0.0125, 0.0000,"
         " 0.0000, 0.0000, 0.0000, 0.0030, 0.0000,"
         " 0.0000, 0.0000, 0.0000, 0.0004, 0.0000\n",
         4},
    };
}

// The two writers offered besides the ten, which no run calls.

// A one-layer soil of known pools on day 1 of year 3, with no flux.
std::unique_ptr<modelClass> KnownPools() {
    // Builds a soil whose sums are easy to check by hand: SOC 1100, organic N 100/5 + 1000/10 =
    // 120, and inorganic N 15.
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    std::snprintf(m->siteName, sizeof m->siteName, "Plot");
    m->year = 3;
    m->julianDay = 1;
    m->layerCount = 1;
    // C/N ratios, one for each pool that SumSoilPools converts.
    m->cnVeryLabileLitter = 5.0f;
    m->cnLabileLitter = 25.0f;
    m->cnResistantLitter = 100.0f;
    m->cnMicrobe = m->cnHumads = m->cnResistantHumads = m->cnHumus = 10.0f;
    m->cnCharC = 50.0f;
    m->layerVeryLabileLitterC[1] = 100.0f;
    m->layerHumusC[1] = 1000.0f;
    m->layerNH4[1] = 10.0f;
    m->layerNO3[1] = 5.0f;
    return m;
}

// The Eh file has its own fixed-width title, rules and headings, so it is checked apart from the
// ten case writers.
TEST(DailyResultFiles, EhProcessesTitleRulesHeadingsAndRows) {
    TestDrive drive;
    auto m = KnownPools();
    // DOC counts in the SOC that SumSoilPools gives, raising it from 1100 to 1105.
    m->layerDOC[1] = 5.0f;
    m->monitorEh = -150.5f;
    m->dayHeteroRespiration = 12.25f;
    m->dayNitrification = 0.125f;
    m->dayDenitrification = 0.0625f;
    m->dayCH4Production = 1.5f;
    m->dayCH4Oxidation = 0.25f;
    m->dayCH4Flux = 1.25f;
    m->dayN2OFlux = 0.0125f;
    // Layer 3 lies beyond the one-layer profile but within the table, and its O2 of 0.5 still
    // prints.
    m->layerO2[3] = 0.5f;  // the monitor's layer, beyond this one-layer profile
    m->profileN2O = 0.75f;
    const std::string header =
        "Julian    Eh     Decom.  Nitri. Denit. CH4-pr CH4-ox    CH4     N2O      SOC      O2   soil_N2O\n";
    // The rule is one underscore per character of the heading line, without its newline.
    const std::string rule = std::string(header.size() - 1, '_') + "\n";
    const std::string row =
        "     1,-150.50,  12.25, 0.1250, 0.0625,   1.50,   0.25,   1.25, 0.0125,  1105.00,   0.50,   0.75\n";
    EXPECT_EQ(Written(drive, [&](std::FILE* f) { m->WriteDayEhProcesses(f); }),
              "Daily Eh-driven processes at site Plot in year 3\n" + rule + header +
                  "day       mV     kg C or N/ha/dayg\n" + rule + row);
    m->julianDay = 2;
    // Day 2 writes no headings; its row differs only in the six-character day field.
    EXPECT_EQ(Written(drive, [&](std::FILE* f) { m->WriteDayEhProcesses(f); }), "     2" + row.substr(6));
}

// One day by hand: 25 kg C of litter at C/N 25 come in, 10 kg C of the very
// labile litter are respired (their 2 kg N mineralised), the roots respire
// 3 kg C, 4 kg fertilizer N come in, the crop takes 2 kg N, 0.5 kg N leave
// as N2O and 1 kg N is leached.
TEST(DailyResultFiles, SoilBalancesOfADayByHand) {
    // Each pool change below is paired with the flux that reports it, so both errors come out 0.
    TestDrive drive;
    auto m = KnownPools();
    // The start sums are taken before any pool is changed.
    m->RecordDayStartSoilPools();
    m->layerLabileLitterC[1] += 25.0f;
    m->dayLitterC = 25.0f;
    m->dayLitterN = 1.0f;
    // 10 kg of very labile litter C is respired; at C/N 5 its 2 kg of N goes into NH4.
    m->layerVeryLabileLitterC[1] -= 10.0f;
    m->layerNH4[1] += 2.0f;
    m->dayHeteroRespiration = 10.0f;
    m->dayRootRespiration = 3.0f;
    // 4 kg of fertilizer N goes into NH4; the next lines take 2 kg out for the crop.
    m->layerNH4[1] += 4.0f;
    m->dayFertilizerN = 4.0f;
    m->layerNH4[1] -= 2.0f;
    m->cropNFromSoil[1] = 2.0f;
    // 1.5 kg of NO3 leaves the soil: 0.5 kg as N2O and 1 kg leached.
    m->layerNO3[1] -= 1.5f;
    m->dayN2OFlux = 0.5f;
    m->dayNO3Leach = 1.0f;

    // With a null N file only the C file is written.
    EXPECT_EQ(Written(drive, [&](std::FILE* f) { m->WriteDaySoilBalances(f, nullptr); }),
              "Daily soil C balance at site Plot in year 3. Unit: kg C/ha\n"
              "Day,Ini_Litter,Ini_Humads,Ini_Humus,Ini_BlackC,Ini_DOC,Ini_CO2,Ini_CH4,Ini_SOC,End_Litter,"
              "End_Humads,End_Humus,End_BlackC,End_DOC,End_CO2,End_CH4,End_SOC,Litter,Manure,Root_exudation,"
              "Root_respiration,CO2_flux,CH4_flux,Leached_SOC,Error\n"
              "  1,   100.00,     0.00,  1000.00,     0.00,     0.00,   0.0000,   0.0000,  1100.00,"
              "   115.00,     0.00,  1000.00,     0.00,     0.00,   0.0000,   0.0000,  1115.00,"
              " 25.0000,  0.0000,  0.0000,  3.0000, 13.0000, 0.00000,  0.0000,  0.0000\n");
    // With a null C file only the N file is written.
    EXPECT_EQ(Written(drive, [&](std::FILE* f) { m->WriteDaySoilBalances(nullptr, f); }),
              "Daily soil N balance at site Plot in year 3. Unit: kg N/ha\n"
              "Day,Ini_organic_N,Ini_inorganic_N,End_organic_N,End_inorganic_N,Change,Deposition,Fertilizer,"
              "Manure,Litter,Irrigation,Fixation,Uptake,NH3,N2O,NO,N2,Leaching,Flux_difference,Error\n"
              "  1,   120.00,  15.0000,   119.00,  17.5000,   1.5000,"
              "  0.0000,  4.0000,  0.0000,  1.0000,  0.0000,  0.0000,"
              "  2.0000,  0.0000,0.500000,0.000000,0.000000,  1.0000,  1.5000,  0.0000\n");

    // Carbon that leaves the soil with no flux to say so is the error.
    m->julianDay = 2;
    // Taking the start again makes day 1's end the start of day 2, so only the 7 kg of humus taken
    // out changes.
    m->RecordDayStartSoilPools();
    m->layerHumusC[1] -= 7.0f;
    m->dayLitterC = 0.0f;
    m->dayHeteroRespiration = 0.0f;
    m->dayRootRespiration = 0.0f;
    const std::string row = Written(drive, [&](std::FILE* f) { m->WriteDaySoilBalances(f, nullptr); });
    // The last field is the Error column.
    EXPECT_EQ(row.substr(row.rfind(',') + 1), " -7.0000\n") << row;
}

TEST(DailyResultFiles, OneLayerSoilWithoutCropsOnDayOne) {
    TestDrive drive;
    // Each writer gets a fresh model, so no case sees another's changes.
    for (const WriterCase& c : OneLayerCases()) {
        auto m = OneLayerNoCrop();
        EXPECT_EQ(Written(drive, [&](std::FILE* f) { c.write(*m, f); }), c.dayOne) << c.name;
    }
}

TEST(DailyResultFiles, HeadingsOnlyOnDayOne) {
    TestDrive drive;
    for (const WriterCase& c : OneLayerCases()) {
        auto m = OneLayerNoCrop();
        const std::string dayOne = Written(drive, [&](std::FILE* f) { c.write(*m, f); });
        m->julianDay = 2;
        const std::string dayTwo = Written(drive, [&](std::FILE* f) { c.write(*m, f); });
        // The day two row is the day one row with its day number changed.
        std::string row = dayOne;
        // Drops the heading lines, leaving only the day-1 row.
        for (int i = 0; i < c.headingLines; ++i) row.erase(0, row.find('\n') + 1);
        // Rows start with spaces and then the day, so the first '1' is the day number.
        row.replace(row.find('1'), 1, "2");
        EXPECT_EQ(dayTwo, row) << c.name;
    }
}

// Depth indices from the depth search may fall outside the per-layer table
// (-1 at 50 cm under a thick first layer); the row stays inside it.
TEST(DailyResultFiles, DepthIndicesOutsideTheTableReadItsEdgeSlots) {
    TestDrive drive;
    auto m = OneLayerNoCrop();
    m->julianDay = 2;
    // -1 is clamped to slot 0, which holds 3.5.
    m->layerIndex50cm = -1;
    m->layerTemp[0] = 3.5f;
    // 500 is clamped to the last slot, which holds 6.5.
    m->layerIndex40cm = 500;
    m->layerTemp[vesk::kLayerSlots - 1] = 6.5f;
    const std::string row = Written(drive, [&](std::FILE* f) { m->WriteDaySoilClimate(f, 0.0f); });
    // The day, temperature, rain and a pet of 0.0, then top layer 8.5, four slot-0 values, 40 cm
    // at the last slot and 50 cm at slot 0.
    EXPECT_EQ(row.substr(0, 84), "  2,  12.50,   4.20,    0.0,    8.5,    3.5,    3.5,    3.5,    3.5,    6.5,    3.5,");
}

std::unique_ptr<modelClass> TwoCrops() {
    auto m = OneLayerNoCrop();
    // Two crops, so the graze file's last crop is crop 2.
    m->cropCount = 2;
    // The field order matches the order of values in each initialiser below.
    struct Crop {
        int type;
        float tdd, growthIndex, waterDemand, waterStress, nDemand, nStress, lai;
        float nFromSoil, nFromAir, nFixation, nIncrease, n, growth;
        float leafGrowth, stemGrowth, rootGrowth, grainGrowth, senesA, senesB, rootSenes, grainSenes;
        float leafC, stemC, rootC, grainC, leafN, stemN, rootN, grainN;
        float fixedN, pDemand, pUptake, p;
    };
    const Crop crops[] = {
        {1, 1234.5f, 0.5f, 0.004f, 0.8f, 1.25f, 0.9f, 3.5f, 1.0f, 0.1f, 0.0f, 1.1f, 120.0f, 50.0f, 20.0f, 15.0f,
         10.0f, 5.0f, 0.5f, 0.25f, 0.2f, 0.0f, 1000.0f, 800.0f, 400.0f, 200.0f, 40.0f, 20.0f, 15.0f, 10.0f, 0.0f,
         1.5f, 0.75f, 12.0f},
        {11, 300.0f, 0.1f, 0.0015f, 1.0f, 0.5f, 1.0f, 0.75f, 2.0f, 0.0f, 0.3f, 2.3f, 30.0f, 8.0f, 4.0f, 2.0f,
         1.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 300.0f, 100.0f, 150.0f, 0.0f, 9.0f, 3.0f, 4.0f, 0.0f, 0.5f, 0.2f,
         0.1f, 2.0f},
    };
    for (int i = 1; i <= 2; ++i) {
        const Crop& c = crops[i - 1];
        m->cropType[i] = c.type;
        m->cropTDD[i] = c.tdd;
        m->cropGrowthIndex[i] = c.growthIndex;
        m->cropWaterDemand[i] = c.waterDemand;
        m->cropWaterStress[i] = c.waterStress;
        m->cropNDemand[i] = c.nDemand;
        m->cropNStress[i] = c.nStress;
        m->cropLAI[i] = c.lai;
        m->cropNFromSoil[i] = c.nFromSoil;
        m->cropNFromAirNH3[i] = c.nFromAir;
        m->cropNFixation[i] = c.nFixation;
        m->cropDayNIncrease[i] = c.nIncrease;
        m->cropN[i] = c.n;
        m->cropDailyGrowth[i] = c.growth;
        m->cropDayLeafGrowth[i] = c.leafGrowth;
        m->cropDayStemGrowth[i] = c.stemGrowth;
        m->cropDayRootGrowth[i] = c.rootGrowth;
        m->cropDayGrainGrowth[i] = c.grainGrowth;
        m->cropDayShootSenesA[i] = c.senesA;
        m->cropDayShootSenesB[i] = c.senesB;
        m->cropDayRootSenes[i] = c.rootSenes;
        m->cropDayGrainSenes[i] = c.grainSenes;
        m->cropLeafC[i] = c.leafC;
        m->cropStemC[i] = c.stemC;
        m->cropRootC[i] = c.rootC;
        m->cropGrainC[i] = c.grainC;
        m->cropLeafN[i] = c.leafN;
        m->cropStemN[i] = c.stemN;
        m->cropRootN[i] = c.rootN;
        m->cropGrainN[i] = c.grainN;
        m->cropFixedN[i] = c.fixedN;
        m->cropPDemand[i] = c.pDemand;
        m->cropDayPUptake[i] = c.pUptake;
        m->cropP[i] = c.p;
    }
    // Slot 3 holds no crop this year, yet the crop sums take it in.
    m->cropLeafC[3] = 7.0f;
    m->cropNFromSoil[3] = 4.0f;
    m->cropFixedN[3] = 0.25f;
    return m;
}

TEST(DailyResultFiles, TwoCropsOnDayOne) {
    TestDrive drive;
    // Water demand of 0.004 m prints as 4.00, and shoot senescence is 0.5 + 0.25 = 0.75.
    const std::string crop1 =
        "         1,   1234.50,      0.50,      4.00,      0.80,      1.25,      0.90,      3.50,      1.00,      "
        "0.10,      0.00,      1.10,    120.00,     50.00,     20.00,     15.00,     10.00,      5.00,      0.75,"
        "      0.20,      0.00,   1000.00,    800.00,    400.00,    200.00,     40.00,     20.00,     15.00,     "
        "10.00,";
    const std::string crop2 =
        "        11,    300.00,      0.10,      1.50,      1.00,      0.50,      1.00,      0.75,      2.00,      "
        "0.00,      0.30,      2.30,     30.00,      8.00,      4.00,      2.00,      1.50,      0.50,      0.00,"
        "      0.00,      0.00,    300.00,    100.00,    150.00,      0.00,      9.00,      3.00,      4.00,      "
        "0.00,";
    const std::vector<WriterCase> cases = {
        {"Day_FieldCrop", [](modelClass& m, std::FILE* f) { m.WriteDayFieldCrop(f); },
         kCropTitle + kCropHeading1 + CropLabel(1) + CropLabel(2) + "\n" + kCropHeading2 + kCropBlock2 + kCropBlock2 +
             "\n" + kCropHeading3 + kCropBlock3 + kCropBlock3 + "\n" +
             // totals of slots 1 to 3: leaf 1000 + 300 + 7
             "   1,     12.50,      4.20,      2.00,     15.25,      3.00,      1.00,      1.00,"
             "   1307.00,    900.00,    550.00,    200.00," +
             crop1 + crop2 + "\n",
         4},
        {"Day_Graze", [](modelClass& m, std::FILE* f) { m.WriteDayGraze(f); },
         // the grass is the last crop: 0 + 300 + 100
         kGrazeHeadings +
             "  1, 400.00,   1.50,   0.00,   0.00,   2.00,   0.00, 8.00,  20.00,   1.00,   5.00,   0.50,   1.00,"
             "   2.00,   0.25,   1.00\n",
         5},
        {"Day_SoilN", [](modelClass& m, std::FILE* f) { m.WriteDaySoilN(f); },
         // uptake 1 + 2 + 4 and fixed N 0 + 0.5 + 0.25 from slots 1 to 3
         kSoilNHeadings +
             "   1,   7.00,   3.75,"
             "  1.00, 10.00,  0.50,  2.00, 20.00,  1.00,  3.00, 30.00,  1.50,  4.00, 40.00,  2.00,  5.00, 50.00,  2.50,"
             "  0.75,0.012345,0.001000,0.002000,    0.75,  0.1234,  0.0000,  0.0500,  0.0000,    1.50,    0.50,"
             "    0.00,    0.00,0.000000,0.000000,"
             "0.010000,0.020000,    0.03,    0.04,    0.05,    0.10,    0.20,    0.30,    0.40,    0.50,"
             "    0.75,    0.30,   10.00,   20.00,   30.00,   40.00,   50.00,"
             "  0.0010,  0.0020,  0.0030,  0.0040,  0.0050\n",
         5},
        {"Day_SoilP", [](modelClass& m, std::FILE* f) { m.WriteDaySoilP(f); },
         // the crop columns are those of crop 1
         kSoilPHeadings +
             "  1, 100.00,  20.00,  30.00,  40.00,   1.50,   0.75,  12.00,   0.01,   5.00,   0.00\n",
         2},
    };
    for (const WriterCase& c : cases) {
        auto m = TwoCrops();
        EXPECT_EQ(Written(drive, [&](std::FILE* f) { c.write(*m, f); }), c.dayOne) << c.name;
    }
}

// Every crop row ends ",\n", so the last field holds just the newline.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

TEST(DailyResultFiles, MoreThanThreeCropsGetABlockEachButTotalsOfThree) {
    TestDrive drive;
    auto m = TwoCrops();
    // A fourth crop gets its own block even though the totals stop at three slots.
    m->cropCount = 4;
    m->cropType[4] = 20;
    m->cropLeafC[4] = 5000.0f;
    m->julianDay = 2;
    const std::string row = Written(drive, [&](std::FILE* f) { m->WriteDayFieldCrop(f); });
    const std::vector<std::string> fields = Split(row);
    // day, 11 field columns, 4 blocks of 29, and the empty rest after the last comma
    ASSERT_EQ(fields.size(), 1u + 11 + 4 * 29 + 1);
    // The leaf C total is still 1000 + 300 + 7; crop 4's 5000 is left out.
    EXPECT_EQ(fields[8], "   1307.00");
    // Crop blocks start at field 12, so block 4 starts 3 × 29 fields later with the CropID.
    EXPECT_EQ(fields[12 + 3 * 29], "        20");
    // Offset 21 within a block is LeafC.
    EXPECT_EQ(fields[12 + 3 * 29 + 21], "   5000.00");
    // The writer's loop leaves currentCrop at one past the last crop.
    EXPECT_EQ(m->currentCrop, 5);
}

TEST(DailyResultFiles, AFallowYearPrintsNoNaNOrInfinity) {
    TestDrive drive;
    // A fresh model with no crop and no pool set, where a division could print NaN or infinity.
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    std::snprintf(m->siteName, sizeof m->siteName, "Fallow");
    m->year = 1;
    m->layerCount = 1;
    m->topLayerIndex = 1;
    // Matches data rows: optional spaces, the day number and a comma. Heading lines do not match.
    static const std::regex dataRow(R"(^ *\d+,)");
    static const std::regex notANumber("nan|inf", std::regex::icase);
    for (const WriterCase& c : OneLayerCases()) {
        const std::string text = Written(drive, [&](std::FILE* f) {
            // Three days go into one file: day 1 writes the headings and each day adds one row.
            for (m->julianDay = 1; m->julianDay <= 3; ++m->julianDay) {
                // The fluxes are reset each day before the writer runs.
                m->ResetDailyFluxes();
                c.write(*m, f);
            }
        });
        std::stringstream in(text);
        int rows = 0;
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, dataRow)) continue;
            ++rows;
            EXPECT_FALSE(std::regex_search(line, notANumber)) << c.name << ": " << line;
        }
        // Each writer must leave exactly three data rows.
        EXPECT_EQ(rows, 3) << c.name;
    }
}

// Opening: which files a field-year creates, and where.
TEST(DailyResultFiles, OpenOnlyWhereTheRunAsksForThem) {
    // Each case gives the run's flags and the files expected, relative to the site folder.
    struct Case {
        const char* name;
        int regionFlag, yieldMode, recordDaily, year, pass, noDroughtPasses;
        std::vector<const char*> files;
    };
    const char* site = "\\ManureVESK\\RESULT\\RECORD\\Site";
    // A site run expects the ten files in the field folder, named with the year. Yield-mode cases
    // expect two files in the site folder, marked dry or wet. The other cases expect none.
    const Case cases[] = {
        {"site run", 0, 0, 1, 4, 1, 0,
         {"FarmField_1\\Day_Climate_4.csv", "FarmField_1\\Day_SoilC_4.csv", "FarmField_1\\Day_SoilWater_4.csv",
          "FarmField_1\\Day_SoilN_4.csv", "FarmField_1\\Day_Graze_4.csv", "FarmField_1\\Day_FieldManage_4.csv",
          "FarmField_1\\Day_SoilClimate_4.csv", "FarmField_1\\Day_FieldCrop_4.csv", "FarmField_1\\Day_SoilP_4.csv",
          "FarmField_1\\Day_SoilMicrobe_4.csv"}},
        {"daily record off", 0, 0, 0, 4, 1, 0, {}},
        {"regional run", 1, 0, 1, 4, 1, 0, {}},
        {"yield mode, dry year", 0, 1, 0, 2, 1, 0, {"Day_SoilClimate_2_dry.csv", "Day_FieldCrop_2_dry.csv"}},
        {"yield mode, wet year", 0, 1, 1, 2, 3, 0, {"Day_SoilClimate_2_wet.csv", "Day_FieldCrop_2_wet.csv"}},
        {"yield mode, year 1", 0, 1, 1, 1, 1, 0, {}},
        {"yield mode, drought pass", 0, 1, 1, 2, 4, 0, {}},
        {"yield mode without drought passes", 0, 1, 1, 2, 2, 1, {}},
    };
    for (const Case& c : cases) {
        // A new drive for each case, so no file carries over from an earlier case.
        TestDrive drive;
        vesk::platform::MakeDirectories("\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1");
        auto m = std::make_unique<modelClass>();
        m->year = c.year;
        m->recordDaily = c.recordDaily;
        vesk::FieldYearArgs args{};
        args.regionFlag = c.regionFlag;
        args.yieldMode = c.yieldMode;
        args.pass = c.pass;
        args.noDroughtPasses = c.noDroughtPasses;
        args.field = 1;
        vesk::FieldYearContext ctx;
        std::snprintf(ctx.recordFolder, sizeof ctx.recordFolder, "%s", site);
        std::snprintf(ctx.fieldFolder, sizeof ctx.fieldFolder, "%s\\FarmField_1", site);
        m->OpenDailyResultFiles(args, ctx);
        ctx = vesk::FieldYearContext{};

        std::vector<std::string> found;
        // Lists every file under the site folder, as a path relative to it.
        for (const auto& entry : fs::recursive_directory_iterator(vesk::platform::ResolvePath(site))) {
            if (entry.is_regular_file()) {
                found.push_back(fs::relative(entry.path(), vesk::platform::ResolvePath(site)).generic_string());
            }
        }
        std::vector<std::string> expected;
        for (const char* f : c.files) {
            std::string name = f;
            // Backslashes become slashes so the names compare equal to generic_string paths.
            for (char& ch : name) ch = ch == '\\' ? '/' : ch;
            expected.push_back(name);
        }
        // Both lists are sorted, so the order of creation does not matter.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.name;
    }
}

// Whole field-years of the bundled example.
class DailyResultsExampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bundled example drive is copied over the test drive, so the run reads its inputs
        // from there.
        const fs::path example = fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" / "drive";
        fs::copy(example, drive.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The scripted pump delivers run events to the model during the run.
        vesk::platform::InstallPump(&pump);
    }
    // The pump is removed so no later test sees it.
    void TearDown() override { vesk::platform::InstallPump(nullptr); }

    void RunOneYear() {
        vesk::ModelLinkArgs args;
        args.runControl = &control;
        // A single year, run without console output.
        args.yearCount = 1;
        args.quiet = 1;
        vesk::ModelLink(args);
    }

    // Day numbers of the data rows, in file order.
    std::vector<int> DataRowDays(const char* file) {
        const std::string text = drive.Read(std::string("\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1\\") + file);
        // Captures the day number at the start of each data row.
        static const std::regex row(R"(^ *(\d+),)");
        std::vector<int> days;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_search(line, match, row)) days.push_back(std::stoi(match[1]));
        }
        return days;
    }

    // The ten daily files of field 1, year 1.
    static constexpr const char* kFiles[] = {
        "Day_Climate_1.csv", "Day_SoilC_1.csv",       "Day_SoilWater_1.csv", "Day_SoilN_1.csv",
        "Day_Graze_1.csv",   "Day_FieldManage_1.csv", "Day_SoilClimate_1.csv", "Day_FieldCrop_1.csv",
        "Day_SoilP_1.csv",   "Day_SoilMicrobe_1.csv"};

    TestDrive drive;
    // The control that ModelLink is given; the pump's stop handler sets its runState.
    RunControl control{nullptr, nullptr, 0, 0};
    // A Stop event sets runState to 1.
    vesk::platform::ScriptedPump pump{[this](RunEvent event) {
        if (event == RunEvent::Stop) control.runState = 1;
    }};
};

// Returns the days 1 to last, in order.
std::vector<int> DaysUpTo(int last) {
    std::vector<int> days;
    for (int d = 1; d <= last; ++d) days.push_back(d);
    return days;
}

TEST_F(DailyResultsExampleTest, AYearWritesARowForEveryDayInEachFile) {
    RunOneYear();
    for (const char* file : kFiles) {
        // Each file must have 365 rows, days 1 to 365 in order.
        EXPECT_EQ(DataRowDays(file), DaysUpTo(365)) << file;
        const std::string text = drive.Read(std::string("\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1\\") + file);
        // rfind at position 0 checks that the text starts with "Daily ".
        EXPECT_EQ(text.rfind("Daily ", 0), 0u) << file;
        EXPECT_EQ(text.find("nan"), std::string::npos) << file;
    }
}

TEST_F(DailyResultsExampleTest, AStopBeforeDay101LeavesTheFirst100Days) {
    // The stop comes at the end of day 100, so every file must end with day 100's row.
    pump.Schedule(100, RunEvent::Stop);  // at the end of day 100
    RunOneYear();
    for (const char* file : kFiles) EXPECT_EQ(DataRowDays(file), DaysUpTo(100)) << file;
}

}  // namespace
