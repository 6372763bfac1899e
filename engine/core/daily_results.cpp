// The ten daily result files: one row a day, the title and heading rows on
// day 1. People and spreadsheets read them, and the drought chart reads the
// crop file by column position, so every label, format and separator stays
// exactly as laid out here. Water is held in metres and printed in mm.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "model_class.h"
#include "row_writer.h"

namespace {

// Slot of a per-layer table at a depth index. The index comes from the depth
// search of the set-up, which may give -1 for 50 cm when the first layer is
// thicker than half a metre, or run past the table for a very thin profile;
// the row must not read outside the table.
template <class T>
double AtLayer(const T (&table)[vesk::kLayerSlots], int index) {
    // The index is clamped into 0 to kLayerSlots - 1, so -1 reads slot 0 and 500 reads the last
    // slot. The value is turned into a double so that a table of any arithmetic type can feed a
    // "%f" conversion.
    return static_cast<double>(table[std::clamp(index, 0, vesk::kLayerSlots - 1)]);
}

// Excreta of the five animal kinds, slot k = kind k; a single day value is
// taken as the total already.
template <class T>
float SumAnimalKinds(const T& value) {
    // The branch is chosen at compile time. An array member has slots 1 to 5 summed and slot 0 is
    // never read, so a total of 5 split as 2.5 in slot 1 and 2.5 in slot 4 prints 5.00.
    if constexpr (std::is_array_v<T>) {
        float sum = 0.0f;
        for (int k = 1; k <= 5; ++k) sum += value[k];
        return sum;
    } else {
        // A scalar member already holds the day total and is returned as it stands, converted to
        // float.
        return value;
    }
}

// Precision that keeps a "%s" inside a name buffer even without its terminator.
int NameWidth(const char* name) { return static_cast<int>(strnlen(name, vesk::kNameLength)); }

// Millimetres of a water value held in metres.
double Mm(float metres) { return static_cast<double>(metres) * 1000.0; }

// The crop slots a row may address: a count outside the table is cut to it.
int CropSlotsInUse(int cropCount) { return std::clamp(cropCount, 0, vesk::kCropSlots - 1); }

// The rule above and below the grazing headings: 150 underscores.
void WriteGrazeRule(vesk::RowWriter& out) {
    // Writes 150 underscores and then one newline. The grazing file calls it once above and once
    // below its two heading rows.
    out.Repeat('_', 150);
    out.Repeat('\n', 1);
}

// The soil's C and N, summed over the profile in double precision so that a
// day's change of pools of some 10^5 kg C/ha is not lost in the sum.
struct SoilPoolSums {
    // Carbon pools of the profile in kg C/ha. co2 and ch4 are gas held in the soil and stay out of
    // soc; the soil C balance adds them back when it takes the day's change.
    double litterC = 0.0, humadsC = 0.0, humusC = 0.0, charC = 0.0, doc = 0.0, co2 = 0.0, ch4 = 0.0;
    double soc = 0.0;  // the organic C above, with the frost-killed C
    // Organic N is derived from each C pool through its C/N ratio. Inorganic N is the sum of the
    // mineral and gaseous N forms held in the layers.
    double organicN = 0.0, inorganicN = 0.0;
};

// Gives the N of a C pool at a given C/N ratio: 100 kg C at C/N 5 gives 20 kg N. A ratio of zero
// or below gives 0 instead of a division by zero, which would print as NaN or infinity.
double NOfC(float carbon, float cn) { return cn > 0.0f ? static_cast<double>(carbon) / cn : 0.0; }

// Layers are 1-based, so slot 0 is never read. The same sum serves the day's start
// (RecordDayStartSoilPools) and its end (WriteDaySoilBalances, WriteDayEhProcesses), so both ends
// of a balance are taken the same way. For example, 100 kg very labile litter C at C/N 5 and 1000
// kg humus C at C/N 10 give a soc of 1100 and an organic N of 20 + 100 = 120. NH4 of 10 with NO3
// of 5 gives an inorganic N of 15.
SoilPoolSums SumSoilPools(const modelClass& m) {
    SoilPoolSums s;
    double freezeKilledC = 0.0;
    // A negative layer count gives an empty loop and all-zero sums. A count above the table is cut
    // to kMaxSoilLayers.
    const int n = std::clamp(m.layerCount, 0, vesk::kMaxSoilLayers);
    for (int i = 1; i <= n; ++i) {
        // The first term is cast to double, so the whole sum for a layer is formed in double
        // before it is added.
        s.litterC += static_cast<double>(m.layerVeryLabileLitterC[i]) + m.layerLabileLitterC[i] +
                     m.layerResistantLitterC[i];
        // The humads sum includes both microbe pools as well as both humads pools.
        s.humadsC += static_cast<double>(m.layerLabileMicrobeC[i]) + m.layerResistantMicrobeC[i] +
                     m.layerLabileHumadsC[i] + m.layerResistantHumadsC[i];
        s.humusC += m.layerHumusC[i];
        s.charC += m.layerCharC[i];
        s.doc += m.layerDOC[i];
        s.co2 += m.layerCO2[i];
        s.ch4 += m.layerCH4[i];
        freezeKilledC += m.layerFreezeKilledC[i];
        // DOC and frost-killed C carry no N.
        s.organicN += NOfC(m.layerVeryLabileLitterC[i], m.cnVeryLabileLitter) +
                      NOfC(m.layerLabileLitterC[i], m.cnLabileLitter) +
                      NOfC(m.layerResistantLitterC[i], m.cnResistantLitter) +
                      NOfC(m.layerLabileMicrobeC[i] + m.layerResistantMicrobeC[i], m.cnMicrobe) +
                      NOfC(m.layerLabileHumadsC[i], m.cnHumads) +
                      NOfC(m.layerResistantHumadsC[i], m.cnResistantHumads) + NOfC(m.layerHumusC[i], m.cnHumus) +
                      NOfC(m.layerCharC[i], m.cnCharC);
        // Every N form held in a layer is counted, including the N2O and N2 gas held in the soil.
        // A gas therefore leaves this sum only when it leaves the layers.
        s.inorganicN += static_cast<double>(m.layerNO3[i]) + m.layerNH4[i] + m.layerNH3Pool[i] + m.layerUrea[i] +
                        m.layerNO2[i] + m.layerNO[i] + m.layerExchNH4[i] + m.layerN2O[i] + m.layerN2[i];
    }
    // Slurry the field took in is fresh organic matter on its way to CO2 and
    // DOC, as litter is; its N went to the ammonium when it came in.
    s.litterC += m.manureSlurryC;
    // At this point litterC already includes the slurry C. The frost-killed C goes into soc even
    // though it is in no reported pool.
    s.soc = s.litterC + s.humadsC + s.humusC + s.charC + s.doc + freezeKilledC;
    return s;
}

}  // namespace

// The title and the weather come from the arguments, while PET, evaporation and transpiration come
// from the model's own day members. The argument day, not julianDay, decides whether the headings
// are written.
void modelClass::WriteDayClimate(std::FILE* file, int day, const char* site, int simYear, float temperature,
                                 float precipitation, float windSpeed, float radiation, float humidity) {
    // With no file open the day is skipped. Every writer here starts the same way, so a file left
    // unopened costs only this check.
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    // Only day 1 writes the title and heading rows. Later days add just their own row, so a year's
    // rows all sit under one heading block.
    if (day == 1) {
        // The "%.*s" precision stops the name at kNameLength characters, as NameWidth measures it.
        out.Print("Daily climate at site %.*s in year %d\n", NameWidth(site), site, simYear);
        // "%%" prints a single percent sign in the Humidity heading.
        out.Print(
            "Day,Temp.(C),Prec.(mm),WindSpeed(m/s),Radiation(MJ/m2/d),Humidity(%%),PET(mm),Actual_ET(mm),"
            "Evaporation(mm),Transpiration(mm)\n");
    }
    // Evaporation is snow, leaf, soil and pond water; actual ET adds transpiration to these. For
    // example, 0.2 + 0.3 + 0.4 + 0.1 mm gives 1.00 mm of evaporation, and with 1 mm of
    // transpiration gives 2.00 mm of actual ET.
    const float evaporation = daySnowEvaporation + dayLeafEvaporation + daySoilEvaporation + dayPondEvaporation;
    const float actualET =
        dayTranspiration + daySnowEvaporation + dayLeafEvaporation + daySoilEvaporation + dayPondEvaporation;
    out.Print("%4d, ", day);
    // Rain, PET, ET, evaporation and transpiration are held in metres and printed in mm, so 0.0042
    // m prints as 4.20. Temperature, wind, radiation and humidity are printed as held.
    out.Print("%7.2f, %7.2f, %7.2f, %7.2f, %7.2f, %7.2f, %7.2f, %7.2f, %7.2f\n", temperature, Mm(precipitation),
              windSpeed, radiation, humidity, Mm(dayPET), Mm(actualET), Mm(evaporation), Mm(dayTranspiration));
}

// The PET column prints the pet argument, not the dayPET member.
void modelClass::WriteDaySoilClimate(std::FILE* file, float pet) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    if (julianDay == 1) {
        out.Print("Daily soil climate at site %.*s in year %d\n", NameWidth(siteName), siteName, year);
        out.Print(
            ",,,,Soil_temperature,,,,,,,Soil_moisture(wfps),,,,,,,Soil_oxygen(mol/L),,,,,,Soil_Eh(mv),,,,,,"
            "WT(m), Ice(wfps),,,,,,Ice,Snowpack,SoilWater,DeepWater,Soil_pH,,,,,,SurfaceWaterT\n");
        out.Print(
            "Day,Temp.(C),Prec.(mm),PET,1,5,10,20,30,40,50,1,5,10,20,30,40,50,1,10,20,30,40,50,1,10,20,30,"
            "40,50,,1,10,20,30,40,50,(mm),(mm),(mm),(mm),1,10,20,30,40,50, degreeC\n\n");
    }
    // The depth indices are listed in heading order. Temperature and moisture have seven columns
    // including 5 cm; oxygen, Eh, ice and pH have six without it. Changing either list shifts
    // every later column.
    const int seven[] = {topLayerIndex,  layerIndex5cm,  layerIndex10cm, layerIndex20cm,
                         layerIndex30cm, layerIndex40cm, layerIndex50cm};
    const int six[] = {topLayerIndex, layerIndex10cm, layerIndex20cm, layerIndex30cm, layerIndex40cm, layerIndex50cm};

    // A pet of 0.004 m prints as 4.0, with one decimal.
    out.Print("%3d,%7.2f,%7.2f,%7.1f,", julianDay, dayTMean, Mm(dayRain), Mm(pet));
    // Each depth goes through AtLayer, so a depth index of 0 reads slot 0, not layer 1.
    for (int i : seven) out.Print("%7.1f,", AtLayer(layerTemp, i));
    for (int i : seven) out.Print("%7.2f,", AtLayer(layerWfps, i));
    for (int i : six) out.Print("%7.6f,", AtLayer(layerO2, i));
    for (int i : six) out.Print("%7.1f,", AtLayer(layerEh, i));
    // The water table depth is printed in metres, matching its WT(m) heading.
    out.Print("%7.4f,", waterTableDepth);
    // Layer ice is printed as held, with no mm conversion.
    for (int i : six) out.Print("%7.2f,", AtLayer(layerIce, i));
    // Profile ice, snowpack, soil water and deep water are the four mm columns.
    out.Print("%7.2f,%7.2f,%7.1f,%7.2f,", Mm(profileIce), Mm(snowpack), Mm(profileWater), Mm(deepWaterPool));
    for (int i : six) out.Print("%7.2f,", AtLayer(layerPH, i));
    // The surface water temperature closes the row with a newline and no trailing comma.
    out.Print("%7.2f\n", surfaceWaterTemp);
}

// The pet parameter is unused; the row is built from the day's water members alone.
void modelClass::WriteDaySoilWater(std::FILE* file, float /*pet*/) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    if (julianDay == 1) {
        out.Print("Daily soil water budget at site %.*s in year %d. Unit: mm water\n", NameWidth(siteName), siteName,
                  year);
        out.Print(
            "Day,IniSoilWater,IniDeepWater,IniWaterPool,Precipitation,Irrigation,DayInFlow,EndSoilWater,"
            "EndDeepWater,EndWaterPool,Evaporation,Transpiration,Leaching,Runoff,DayOutFlow,Balance,"
            "SedimentYield, SOC_loss, ION_loss, OrgP_loss, AdsP_loss, LabP_loss,FreeWater,SoilIce,Ponding,"
            "SnowPack,\n");
    }
    // The pools hold all the field's water, the surface stores (snow, pond,
    // leaf water, runoff store) too, and the inflow all that came in, the
    // manure's water and the water table's supply too: so the balance
    // closes on days of snow, melt, ponding, manure and water-table exchange.
    const float endSurface = snowpack + pondWater + leafWater + runoffStore;
    // The starting pool is soil, deep and surface water at the start of the day.
    const float iniPool = dayIniSoilWater + dayIniDeepWater + dayIniSurfaceWater;
    // Inflow is rain, irrigation, manure water and the water table's supply.
    const float inFlow = dayRain + dayIrrigation + dayManureWater + dayGroundwaterSupply;
    const float endPool = dayEndSoilWater + dayEndDeepWater + endSurface;
    // Evaporation is the same four parts as in the climate file.
    const float evap = daySoilEvaporation + daySnowEvaporation + dayPondEvaporation + dayLeafEvaporation;
    const float outFlow = evap + dayTranspiration + dayWaterLeaching + dayRunoff;
    // The balance is the end pool plus outflow, less the start pool and inflow, so it is 0 when
    // the budget closes. For example, end 165 + out 2.7 - start 162 - in 6.7 gives -1.00 mm.
    const float balance = endPool + outFlow - iniPool - inFlow;
    double freeWater = 0.0;
    // Free water sums layerWater over the profile's layers only and never past the table's last
    // slot. In a one-layer profile, slot 2 is not counted.
    for (int i = 1; i <= std::min(layerCount, vesk::kLayerSlots - 1); ++i) freeWater += layerWater[i];

    out.Print("%3d,", julianDay);
    // The start, inflow and end columns are all converted from metres to mm.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", Mm(dayIniSoilWater), Mm(dayIniDeepWater),
              Mm(iniPool), Mm(dayRain), Mm(dayIrrigation), Mm(inFlow), Mm(dayEndSoilWater), Mm(dayEndDeepWater),
              Mm(endPool));
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", Mm(evap), Mm(dayTranspiration), Mm(dayWaterLeaching),
              Mm(dayRunoff), Mm(outFlow), Mm(balance), Mm(daySedimentYield));
    // The loss columns are printed without mm conversion. ION_loss is the NH4 and NO3 losses added
    // together.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", daySOCLoss, dayIonNH4Loss + dayIonNO3Loss, dayOrgPLoss, dayAdsPLoss,
              dayLabPLoss);
    // freeWater is a double, so it is scaled by 1000 here instead of through Mm, which takes a
    // float. Soil ice is printed as held.
    out.Print("%7.4f,%7.4f,%7.4f,%7.4f\n", freeWater * 1000.0, profileIce, Mm(pondWater), Mm(snowpack));
}

// The pools come from the model's soil members, not from SumSoilPools, and are printed as held.
void modelClass::WriteDaySoilC(std::FILE* file) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    if (julianDay == 1) {
        out.Print("Daily C pools (kg C/ha) and fluxes (kg C/ha/day) at site %.*s in year %d\n", NameWidth(siteName),
                  siteName, year);
        out.Print(
            "Day,Very labile litter,Labile litter,Resistant litter,Microbe,Humads,Humus,CharC,SOC,SOC0-10cm, "
            "SOC10-20cm,SOC20-30cm,SOC30-40cm,SOC40-50cm,SOC0-10cm, SOC10-20cm,SOC20-30cm,SOC30-40cm,"
            "SOC40-50cm,dSOC,DOC,DOC_produce,DOC_consume,DOC_leach,Photosynthesis,Leaf-respiration, "
            "Stem-respiration, Root-respiration,Soil-heterotrophic-respiration, NPP,Eco-respiration, NEE,"
            "Stub,CH4-prod.,CH4-oxid.,CH4-flux,CH4-pool,DOC-leach,Litter-C,Manure-C, SoilCO2_0-10cm,"
            "SoilCO2_10-20cm,SoilCO2_20-30cm,SoilCO2_30-40cm,SoilCO2_40-50cm,\n");
    }
    out.Print("%3d,", julianDay);
    // The Humads column is the labile and resistant humads added together. SOC is cast to double
    // for the "%f" conversion.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", soilVeryLabileLitterC, soilLabileLitterC,
              soilResistantLitterC, soilMicrobeC, soilLabileHumadsC + soilResistantHumadsC, soilHumusC, soilCharC,
              static_cast<double>(soilOrganicC));
    // Depth blocks 1 to 5 cover 0-10 cm through 40-50 cm. The stocks print with two decimals, then
    // the contents with three.
    for (int s = 1; s <= 5; ++s) out.Print("%7.2f,", depthSOCStock[s]);
    for (int s = 1; s <= 5; ++s) out.Print("%7.3f,", depthSOCContent[s]);
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", daySOCChange, soilDOC, dayDOCProduced, dayDOCConsumed, dayDOCLeach);
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", dayPhotosynthesis, dayLeafRespiration,
              dayStemRespiration, dayRootRespiration, dayHeteroRespiration, dayNPP, dayEcoRespiration, dayNEE);
    // The Stub column is stubble slots 0 to 2 added together.
    out.Print("%7.2f,", stubbleC[0] + stubbleC[1] + stubbleC[2]);
    // Oxidation is a sink: printed with its sign turned.
    out.Print("%7.5f,%7.5f,%7.5f,%7.2f,", dayCH4Production, -dayCH4Oxidation, dayCH4Flux, soilCH4Pool);
    // The space after the last comma belongs to the layout and comes before the soil CO2 block.
    out.Print("%7.2f,%7.2f,%7.2f, ", dayLeachedSOC, dayLitterC, dayManureC);
    // The soil CO2 of the five depth blocks ends the row.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n", depthSoilCO2[1], depthSoilCO2[2], depthSoilCO2[3], depthSoilCO2[4],
              depthSoilCO2[5]);
}

// On day 1, five lines come before the first row: the title, the group line, the names, the units
// and one blank line.
void modelClass::WriteDaySoilN(std::FILE* file) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    if (julianDay == 1) {
        out.Print("Daily N pools and fluxes at site %.*s in year %d\n", NameWidth(siteName), siteName, year);
        out.Print(",N uptake,,N pools (kg N/ha),,,,,,,,,,,,,,,,N gas fluxes (kg N/ha/day)\n");
        out.Print(
            "Day,Crop,Urea,NH4+,NO3-,exchengeable-NH4,NH4+,NO3-,exchengeable-NH4,NH4+,NO3-,exchengeable-NH4,"
            "NH4+,NO3-,exchengeable-NH4,NH4+,NO3-,exchengeable-NH4,NH3,N2O-flux,NO-flux,N2-flux,NH3-flux,"
            "NO3-leach,Urea-leach,DON-leach,ION-runoff,Gross N mineralization,N assimilation,Ice_DOC,Ice_N,"
            "Ice_N2O,Ice_N2,nitrification,nitrification,nitrification,nitrification,nitrification,"
            "denitrification,denitrification,denitrification,denitrification,denitrification,N_fixation,"
            "Litter_N,SON0-10cm, SON10-20cm,SON20-30cm,SON30-40cm,SON40-50cm,SON0-10cm, SON10-20cm,"
            "SON20-30cm,SON30-40cm,SON40-50cm,\n");
        out.Print(
            ",kgN/ha/day,,0-10cm,0-10cm,0-10cm,10-20cm,10-20cm,10-20cm,20-30cm,20-30cm,20-30cm,30-40cm,"
            "30-40cm,30-40cm,40-50cm,40-50cm,40-50cm,0-50cm,,,,,,,,,,,,,,,0-10cm,10-20cm,20-30cm,30-40cm,"
            "40-50cm,0-10cm,10-20cm,20-30cm,30-40cm,40-50cm,\n\n");
    }
    // The crop columns always take the first three crop slots.
    const float cropUptake = cropNFromSoil[1] + cropNFromSoil[2] + cropNFromSoil[3];
    // Fixed N also takes the first three crop slots, whatever the crop count.
    const float fixation = cropFixedN[1] + cropFixedN[2] + cropFixedN[3];
    float profileNH3 = 0.0f;
    // Only NH3 held in the profile's layers is counted; a value in slot 2 of a one-layer profile
    // is left out.
    for (int i = 1; i <= std::min(layerCount, vesk::kLayerSlots - 1); ++i) profileNH3 += layerNH3Pool[i];

    // This row alone starts with a space before the day number.
    out.Print(" %3d,", julianDay);
    // The Urea column is the soil urea plus the urea store, so 2.5 + 1.25 prints 3.75.
    out.Print("%7.2f,%7.2f,", cropUptake, soilUreaN + ureaStore());
    // Each depth block has three columns: NH4, NO3 and exchangeable NH4.
    for (int s = 1; s <= 5; ++s) out.Print("%6.2f,%6.2f,%6.2f,", depthNH4[s], depthNO3[s], depthExchNH4[s]);
    out.Print("%6.2f,", profileNH3);
    // The N2O, NO and N2 fluxes keep six decimals. The NH3 flux is the soil's flux and the other
    // sources' flux added together.
    out.Print("%8.6f,%8.6f,%8.6f,%8.2f,", dayN2OFlux, dayNOFlux, dayN2Flux, dayNH3FluxSoil + dayNH3FluxOther);
    out.Print("%8.4f,%8.4f,%8.4f,%8.4f,", dayNO3Leach, dayUreaLeach, dayDONLeach, dayIonRunoff);
    out.Print("%8.2f,%8.2f,", dayGrossMineralization, dayNAssimilation);
    out.Print("%8.2f,%8.2f,%8.6f,%8.6f,", iceDOC, iceN, iceN2O, iceN2);
    // The first two nitrification depths print with six decimals and the other three with two, as
    // the layout fixes them.
    out.Print("%8.6f,%8.6f,%8.2f,%8.2f,%8.2f,", depthNitrification[1], depthNitrification[2], depthNitrification[3],
              depthNitrification[4], depthNitrification[5]);
    for (int s = 1; s <= 5; ++s) out.Print("%8.2f,", depthDenitrification[s]);
    // N_fixation is the three-slot fixed N from above, followed by the day's litter N.
    out.Print("%8.2f,%8.2f,", fixation, dayLitterN);
    for (int s = 1; s <= 5; ++s) out.Print("%8.2f,", depthSON[s]);
    // The SON contents, with four decimals, close the row.
    out.Print("%8.4f,%8.4f,%8.4f,%8.4f,%8.4f\n", depthSONContent[1], depthSONContent[2], depthSONContent[3],
              depthSONContent[4], depthSONContent[5]);
}

// The crop P columns read crop slot 1 only, and SO4 reads layer 1 only.
void modelClass::WriteDaySoilP(std::FILE* file) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    if (julianDay == 1) {
        out.Print("Daily P pools (kg P/ha) and fluxes (kg P/ha/day) at site %.*s in year %d\n", NameWidth(siteName),
                  siteName, year);
        out.Print("Day,OrganicP,LabileP,SorbedP,ComplexP,CropDemandP,DayUptakeP,CropP, Leach_P, SO4, H2S_flux\n");
    }
    out.Print("%3d,", julianDay);
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n", soilOrganicP, soilLabileP, soilSorbedP,
              soilComplexP, cropPDemand[1], cropDayPUptake[1], cropP[1], dayPLeach, layerSO4[1], dayH2SFlux);
}

// On day 1, five lines come before the first row: the title, a rule, the names, the units and a
// second rule.
void modelClass::WriteDayGraze(std::FILE* file) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    if (julianDay == 1) {
        out.Print("Daily grazing-induced C and N fluxes at site %.*s in year %d\n", NameWidth(siteName), siteName,
                  year);
        WriteGrazeRule(out);
        out.Print(
            "Day,Grass shoot-C (kgC/ha),Dairy,Beef,Pig,Sheep,Horse,Hours,Grazed-C,Grazed-N,Dung-C,Dung-N,"
            "Urine-C, Urine-N,Dung_P,Food deficit\n");
        out.Print(
            ",kg C/ha,heads/ha,heads/ha,heads/ha,heads/ha,heads/ha,heads/ha,kgC/ha/day,kgN/ha/day,"
            "kgC/ha/day,kgN/ha/day,kgC/ha/day,kgN/ha/day,kgP/ha/day\n");
        WriteGrazeRule(out);
    }
    // The grass is the last crop of the year.
    const int last = CropSlotsInUse(cropCount);
    // With no crop, the last slot is 0 and the shoot column prints 0. With two crops it is crop 2,
    // so grain 0 + leaf 300 + stem 100 gives 400.
    const float shootC = last > 0 ? cropGrainC[last] + cropLeafC[last] + cropStemC[last] : 0.0f;

    out.Print("%3d,", julianDay);
    // Hours use "%5.2f", a narrower field than the other columns.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%5.2f,", shootC, grazeDairyHeads, grazeBeefHeads, grazePigHeads,
              grazeSheepHeads, grazeHorseHeads, grazeHours);
    out.Print("%7.2f,%7.2f,", dayGrazedC, dayGrazedN);
    // Each excreta member goes through SumAnimalKinds, so the row is the same whether a member
    // holds one value per animal kind or a day total.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", SumAnimalKinds(dayDungC), SumAnimalKinds(dayDungN),
              SumAnimalKinds(dayUrineC), SumAnimalKinds(dayUrineN), SumAnimalKinds(dayDungP));
    out.Print("%7.2f\n", grazeFoodDeficit);
}

// The headings and the row use the same clamped crop count, so each row has one 29-column block
// per heading block.
void modelClass::WriteDayFieldCrop(std::FILE* file) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    // cropCount is cut into the range 0 to kCropSlots - 1.
    const int crops = CropSlotsInUse(cropCount);
    if (julianDay == 1) {
        out.Print("Daily crop growth at site %.*s", NameWidth(siteName), siteName);
        out.Print(" in year %d\n", year);

        // The "Crop %d" labels stand where they always have, one column left
        // of the second and later blocks; readers go by column position.
        out.Print("Day,");
        out.Print(
            "Temperature,Precipitation,Irrigation,Radiation,PET,Transpiration,Evaporation,"
            "Total_crops,,,");
        // Each crop gets one "Crop n" label, followed by 27 empty fields.
        for (int i = 1; i <= crops; ++i) out.Print(",Crop %d,,,,,,,,,,,,,,,,,,,,,,,,,,,", i);
        out.Print("\n");

        out.Print(",,,,,,,,LeafC,StemC,RootC,GrainC,");
        // Each crop block has 29 names and ends in a comma.
        for (int i = 1; i <= crops; ++i) {
            out.Print(
                "CropID,TDD,GrowthIndex,Water_demand,Water_stress,N_demand,N_stress,LAI,N_from_soil,"
                "N_from_air_NH3,N_fixation,Day_N_increase,TotalCropN,DailyCropGrowth,DayLeafGrowth,"
                "DayStemGrowth,DayRootGrowth,DayGrainGrowth,DayShootSenes,DayRootSenes,DayGrainSenes,LeafC,"
                "StemC,RootC,GrainC,LeafN,StemN,RootN,GrainN,");
        }
        out.Print("\n");

        // These are the units of the field block.
        out.Print(",degree_C,mm,mm,MJ/m2/d,mm,mm,mm,kgC/ha/d,kgC/ha,kgC/ha,kgC/ha,");
        for (int i = 1; i <= crops; ++i) {
            out.Print(
                ",degree_C,,mm,,,kgN/ha/d,,kgN/ha/d,kgN/ha/d,kgN/ha/d,kgN/ha/d,kgN/ha,kgC/ha/d,kgC/ha,"
                "kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgC/ha,kgN/ha,kgN/ha,kgN/ha,"
                "kgN/ha,");
        }
        out.Print("\n");
    }

    // The totals always take the first three crop slots, however many crops there are.
    out.Print("%4d,", julianDay);
    // Seven field columns and four crop totals give eleven columns after the day. Water values are
    // converted to mm; temperature and radiation are not. Evaporation here is the dayEvaporation
    // member, not the sum of parts the climate file prints.
    out.Print("%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,", dayTMean, Mm(dayRain), Mm(dayIrrigation),
              dayRadiation, Mm(dayPET), Mm(dayTranspiration), Mm(dayEvaporation));
    // Slots 1 to 3 are summed even when fewer crops grow. With two crops and 7 kg of leaf C left
    // in slot 3, leaf C prints 1000 + 300 + 7 = 1307. A fourth crop's leaf C is not in the total.
    out.Print("%10.2f,%10.2f,%10.2f,%10.2f,", cropLeafC[1] + cropLeafC[2] + cropLeafC[3],
              cropStemC[1] + cropStemC[2] + cropStemC[3], cropRootC[1] + cropRootC[2] + cropRootC[3],
              cropGrainC[1] + cropGrainC[2] + cropGrainC[3]);

    // The loop counts with the member currentCrop, so after the row it is left at crops + 1 (5
    // with four crops). Any code that reads currentCrop after this call sees that value.
    for (currentCrop = 1; currentCrop <= crops; ++currentCrop) {
        const int i = currentCrop;
        // The crop type is printed as an integer in a field 10 characters wide.
        out.Print("%10d,", cropType[i]);
        // Water demand is held in metres and printed in mm, so 0.004 m prints as 4.00.
        out.Print("%10.2f,%10.2f,%10.2f,%10.2f,", cropTDD[i], cropGrowthIndex[i], Mm(cropWaterDemand[i]),
                  cropWaterStress[i]);
        out.Print("%10.2f,%10.2f,%10.2f,", cropNDemand[i], cropNStress[i], cropLAI[i]);
        out.Print("%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,", cropNFromSoil[i], cropNFromAirNH3[i], cropNFixation[i],
                  cropDayNIncrease[i], cropN[i], cropDailyGrowth[i]);
        out.Print("%10.2f,%10.2f,%10.2f,%10.2f,", cropDayLeafGrowth[i], cropDayStemGrowth[i], cropDayRootGrowth[i],
                  cropDayGrainGrowth[i]);
        // The shoot senescence column is the two shoot terms added together.
        out.Print("%10.2f,%10.2f,%10.2f,", cropDayShootSenesA[i] + cropDayShootSenesB[i], cropDayRootSenes[i],
                  cropDayGrainSenes[i]);
        out.Print("%10.2f,%10.2f,%10.2f,%10.2f,", cropLeafC[i], cropStemC[i], cropRootC[i], cropGrainC[i]);
        out.Print("%10.2f,%10.2f,%10.2f,%10.2f,", cropLeafN[i], cropStemN[i], cropRootN[i], cropGrainN[i]);
    }
    // Each block ends in a comma, so a row with any block, or with none, ends in ",\n".
    out.Print("\n");
}

// The title and the heading row are each followed by a blank line.
void modelClass::WriteDayFieldManage(std::FILE* file) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    if (julianDay == 1) {
        out.Print("Daily management at site %.*s in year %d\n\n", NameWidth(siteName), siteName, year);
        out.Print(
            "Day,Irrigation (mm),Fertilizer (kgN/ha),Fertilizer (kgP/ha),Manure (kgN/ha),Manure (kgP/ha),"
            "Plant_cut (kg C/ha)\n\n");
    }
    // Irrigation is the only mm column and has four decimals. Fertilizer, manure and cut C are
    // printed as held, with one decimal.
    out.Print("%3d,%7.4f,%7.1f,%7.1f,%7.1f,%7.1f,%7.1f\n", julianDay, Mm(dayIrrigation), dayFertilizerN, dayFertilizerP,
              dayManureN, dayManureP, dayCutC);
}

// The title and the heading row are each followed by a blank line.
void modelClass::WriteDaySoilMicrobe(std::FILE* file) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    if (julianDay == 1) {
        out.Print("Daily soil microbial activity at site %.*s in year %d\n\n", NameWidth(siteName), siteName, year);
        out.Print(
            "Day,Decomposition (kgC/ha),Nitrification (kgN/ha),Denitrification (kgN/ha),Methanogenesis "
            "(kgC/ha),Methanotrophy (kgC/ha), Methanogen_index (1cm), Methanogen_index (10cm), "
            "Methanogen_index (20cm), Methanogen_index (30cm), Methanogen_index (40cm),Methanogen_index "
            "(50cm),");
        // Each prefix expands to five columns, 10 to 50 cm, for example "H2(kgH/ha/day-10cm), ".
        // The prefixes are in the same order as the data blocks below.
        static constexpr const char* kPrefixes[] = {"H2(kgH/ha/day-", "DOC(kgC/ha/day-", "CO2(kgC/ha/day-",
                                                    "DOC_CH4(kgC/ha/day-", "CO2_CH4(kgC/ha/day-"};
        for (const char* p : kPrefixes) {
            out.Print("%s10cm), %s20cm), %s30cm), %s40cm), %s50cm),", p, p, p, p, p);
        }
        out.Print(
            "CH4_Oxi(kgC/ha/day-10cm), CH4_Oxi(kgC/ha/day-20cm), CH4_Oxi(kgC/ha/day-30cm), "
            "CH4_Oxi(kgC/ha/day-40cm), CH4_Oxi(kgC/ha/day-50cm)\n\n");
    }
    // The methanogen index uses six depths, starting with the top layer. The other blocks use five
    // depths from 10 cm down.
    const int six[] = {topLayerIndex, layerIndex10cm, layerIndex20cm, layerIndex30cm, layerIndex40cm, layerIndex50cm};
    const int five[] = {layerIndex10cm, layerIndex20cm, layerIndex30cm, layerIndex40cm, layerIndex50cm};

    out.Print("%3d,", julianDay);
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", dayHeteroRespiration, dayNitrification, dayDenitrification,
              dayCH4Production, dayCH4Oxidation);
    for (int i : six) out.Print("%7.2f,", AtLayer(layerMethanogenIndex, i));
    // H2 keeps five decimals; the other per-depth blocks keep four.
    for (int i : five) out.Print("%7.5f,", AtLayer(layerH2, i));
    for (int i : five) out.Print("%7.4f,", AtLayer(layerDayDOC, i));
    for (int i : five) out.Print("%7.4f,", AtLayer(layerDayCO2, i));
    for (int i : five) out.Print("%7.4f,", AtLayer(layerDocCH4, i));
    for (int i : five) out.Print("%7.4f,", AtLayer(layerCO2CH4, i));
    // The CH4 oxidation columns are written out one by one, so the last one ends in a newline
    // instead of a comma.
    out.Print("%7.4f,%7.4f,%7.4f,%7.4f,%7.4f\n", AtLayer(layerCH4Oxidation, five[0]),
              AtLayer(layerCH4Oxidation, five[1]), AtLayer(layerCH4Oxidation, five[2]),
              AtLayer(layerCH4Oxidation, five[3]), AtLayer(layerCH4Oxidation, five[4]));
}

void modelClass::WriteDayEhProcesses(std::FILE* file) {
    if (file == nullptr) return;
    vesk::RowWriter out(file);
    // The heading line ends in a newline; the rule length subtracts that one character.
    static constexpr const char* kHeader =
        "Julian    Eh     Decom.  Nitri. Denit. CH4-pr CH4-ox    CH4     N2O      SOC      O2   soil_N2O\n";
    // The rules are as long as the heading line.
    const int rule = static_cast<int>(std::strlen(kHeader)) - 1;
    if (julianDay == 1) {
        out.Print("Daily Eh-driven processes at site %.*s", NameWidth(siteName), siteName);
        out.Print(" in year %d\n", year);
        out.Repeat('_', rule);
        out.Repeat('\n', 1);
        out.Print(kHeader);
        // The unit line is printed exactly as laid out.
        out.Print("day       mV     kg C or N/ha/dayg\n");
        out.Repeat('_', rule);
        out.Repeat('\n', 1);
    }
    // Eh and O2 are those of the layer the screen monitor follows (layer 3,
    // the day's last hour); N2O is the gas held in the profile at the day's end.
    constexpr int kEhLayer = 3;
    out.Print("%6d,", julianDay);
    // SOC is recomputed from the layers with SumSoilPools, including DOC and frost-killed C,
    // instead of being taken from soilOrganicC. For example, 100 litter + 1000 humus + 5 DOC
    // prints 1105.00. O2 goes through AtLayer at layer 3, so it reads that slot even beyond a
    // one-layer profile.
    out.Print("%7.2f,%7.2f,%7.4f,%7.4f,%7.2f,%7.2f,%7.2f,%7.4f,%9.2f,%7.2f,%7.2f\n", monitorEh, dayHeteroRespiration,
              dayNitrification, dayDenitrification, dayCH4Production, dayCH4Oxidation, dayCH4Flux, dayN2OFlux,
              SumSoilPools(*this).soc, AtLayer(layerO2, kEhLayer), profileN2O);
}

// Call this before the day's processes change the pools, because WriteDaySoilBalances measures its
// changes against the dayIni members set here. Calling it after them would make every change zero.
void modelClass::RecordDayStartSoilPools() {
    const SoilPoolSums s = SumSoilPools(*this);
    dayIniLitterC = s.litterC;
    dayIniHumadsC = s.humadsC;
    dayIniHumusC = s.humusC;
    dayIniCharC = s.charC;
    dayIniDOC = s.doc;
    dayIniSoilCO2 = s.co2;
    dayIniSoilCH4 = s.ch4;
    dayIniSOC = s.soc;
    dayIniOrganicN = s.organicN;
    dayIniInorganicN = s.inorganicN;
}

// Either file may be null and is then skipped. The end sums are taken once and shared by both
// files.
void modelClass::WriteDaySoilBalances(std::FILE* carbonFile, std::FILE* nitrogenFile) {
    const SoilPoolSums end = SumSoilPools(*this);
    // The crop columns take the first three crop slots, as the daily N file's do.
    const double cropFixation = static_cast<double>(cropFixedN[1]) + cropFixedN[2] + cropFixedN[3];
    const double uptake = static_cast<double>(cropNFromSoil[1]) + cropNFromSoil[2] + cropNFromSoil[3];

    if (carbonFile != nullptr) {
        vesk::RowWriter out(carbonFile);
        if (julianDay == 1) {
            out.Print("Daily soil C balance at site %.*s in year %d. Unit: kg C/ha\n", NameWidth(siteName), siteName,
                      year);
            out.Print(
                "Day,Ini_Litter,Ini_Humads,Ini_Humus,Ini_BlackC,Ini_DOC,Ini_CO2,Ini_CH4,Ini_SOC,End_Litter,"
                "End_Humads,End_Humus,End_BlackC,End_DOC,End_CO2,End_CH4,End_SOC,Litter,Manure,Root_exudation,"
                "Root_respiration,CO2_flux,CH4_flux,Leached_SOC,Error\n");
        }
        // The soil holds its organic C and the CO2 and CH4 not yet released.
        // The roots respire into the soil, and the soil's CO2 flux carries
        // their CO2 out with what decomposition released. Leached organic C
        // is the humus a wet event washes out and the DOC carried below the
        // profile.
        const double litter = dayLitterC;
        // Manure C is applied manure plus the manure dropped by grazing animals.
        const double manure = static_cast<double>(dayManureC) + dayGrazingManureC;
        const double exudation = dayRootExudateC;
        const double rootRespiration = dayRootRespiration;
        // Root respiration counts as C entering the soil and again inside the CO2 flux, so it
        // cancels in the error. Only heterotrophic respiration draws the soil down.
        const double co2Flux = static_cast<double>(dayHeteroRespiration) + dayRootRespiration;
        const double ch4Flux = dayCH4Flux;
        const double leached = static_cast<double>(dayLeachedSOC) + dayDOCLeachOut;
        // The change covers SOC together with the CO2 and CH4 held in the soil, at both ends of
        // the day.
        const double change = (end.soc + end.co2 + end.ch4) - (dayIniSOC + dayIniSoilCO2 + dayIniSoilCH4);
        // The error is the change less the net flux, so it is 0 when they agree. For example, SOC
        // going from 1100 to 1115 is a change of 15; litter 25 + roots 3 - CO2 13 is also 15, so
        // the error is 0. Humus falling by 7 with no flux gives -7.
        const double error = change - (litter + manure + exudation + rootRespiration - co2Flux - ch4Flux - leached);
        out.Print("%3d,", julianDay);
        out.Print("%9.2f,%9.2f,%9.2f,%9.2f,%9.2f,%9.4f,%9.4f,%9.2f,", dayIniLitterC, dayIniHumadsC, dayIniHumusC,
                  dayIniCharC, dayIniDOC, dayIniSoilCO2, dayIniSoilCH4, dayIniSOC);
        out.Print("%9.2f,%9.2f,%9.2f,%9.2f,%9.2f,%9.4f,%9.4f,%9.2f,", end.litterC, end.humadsC, end.humusC, end.charC,
                  end.doc, end.co2, end.ch4, end.soc);
        out.Print("%8.4f,%8.4f,%8.4f,%8.4f,", litter, manure, exudation, rootRespiration);
        out.Print("%8.4f,%8.5f,%8.4f,%8.4f\n", co2Flux, ch4Flux, leached, error);
    }

    if (nitrogenFile != nullptr) {
        vesk::RowWriter out(nitrogenFile);
        if (julianDay == 1) {
            out.Print("Daily soil N balance at site %.*s in year %d. Unit: kg N/ha\n", NameWidth(siteName), siteName,
                      year);
            out.Print(
                "Day,Ini_organic_N,Ini_inorganic_N,End_organic_N,End_inorganic_N,Change,Deposition,Fertilizer,"
                "Manure,Litter,Irrigation,Fixation,Uptake,NH3,N2O,NO,N2,Leaching,Flux_difference,Error\n");
        }
        // Leaching is all the N the water carries off: nitrate and urea below
        // the profile, dissolved organic N, and the mineral N of runoff.
        const double inputs[] = {dayNDeposition, dayFertilizerN, dayManureN,
                                 dayLitterN,     dayIrrigationN, cropFixation + dayFreeLivingNFixation};
        // The NH3 output is the soil flux plus the other sources, as in the daily N file.
        const double nh3 = static_cast<double>(dayNH3FluxSoil) + dayNH3FluxOther;
        const double leaching =
            static_cast<double>(dayNO3Leach) + dayUreaLeach + dayDONLeach + dayIonRunoff;
        // Crop uptake from the soil counts as an output, alongside the gas fluxes and leaching.
        const double outputs[] = {uptake, nh3, dayN2OFlux, dayNOFlux, dayN2Flux, leaching};
        double in = 0.0, lost = 0.0;
        for (double v : inputs) in += v;
        for (double v : outputs) lost += v;
        // Example: organic N going from 120 to 119 and inorganic N from 15 to 17.5 give a change
        // of 1.5. Fertilizer 4 + litter 1 = 5 in, and uptake 2 + N2O 0.5 + leaching 1 = 3.5 out.
        // The flux difference is therefore 1.5 and the error 0.
        const double change = (end.organicN + end.inorganicN) - (dayIniOrganicN + dayIniInorganicN);
        out.Print("%3d,", julianDay);
        out.Print("%9.2f,%9.4f,%9.2f,%9.4f,%9.4f,", dayIniOrganicN, dayIniInorganicN, end.organicN, end.inorganicN,
                  change);
        out.Print("%8.4f,%8.4f,%8.4f,%8.4f,%8.4f,%8.4f,", inputs[0], inputs[1], inputs[2], inputs[3], inputs[4],
                  inputs[5]);
        out.Print("%8.4f,%8.4f,%8.6f,%8.6f,%8.6f,%8.4f,", outputs[0], outputs[1], outputs[2], outputs[3], outputs[4],
                  outputs[5]);
        // Flux_difference is inputs less outputs. Error is the pool change less that difference,
        // zero when pools and fluxes agree.
        out.Print("%8.4f,%8.4f\n", in - lost, change - (in - lost));
    }
}
