// The farm's four daily treatment files: compost, lagoon, digester and the
// treatment gases. The manure-chain year opens them and calls one writer per
// file and day (the stand-alone compost and lagoon runs use the first two);
// day 1 first puts the title, units and header lines. Masses go out in kg,
// or in lb when the run asks for English units; temperatures and moisture
// are never converted.

#include <cstdio>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "row_writer.h"

using vesk::facilityState;

namespace {

// Compost's facility code. It indexes the facility-wide runoff arrays directly, and added to the
// layer count it gives the compost's slot in the per-layer arrays. The lagoon and digester writers
// use offsets 5 and 6 the same way.
constexpr int kCompostCode = 4;

}  // namespace

// Writes one CSV row of compost state for the day; on day 1 it first writes the title, unit line,
// column header and units line. Pools come from the model's per-layer arrays at slot layers + 4.
// Fluxes, runoff and removals come from the shared facilityState. Every mass is multiplied by the
// report factor u. Temperature and moisture are printed as they are.
void modelClass::WriteCompostDay(std::FILE* file, int day, const char* site, int year, int layers, int unitFlag) {
    vesk::RowWriter out(file);
    // The factor is 1 for kg output. For lb output it is 2.2050717, which is also left in
    // facilityState.reportUnitFactor. For example, a compost CO2 of 1.25 kg prints as 2.7563.
    const float u = vesk::SetReportUnitFactor(unitFlag);
    const auto& f = facilityState;
    // With 10 layers this is slot 14.
    const int s = layers + kCompostCode;
    // Only day 1 writes the header block; every other day appends a single row. A file therefore
    // gets its header only if day 1 is written to it first.
    if (day == 1) {
        out.Print("Daily compost C and N dynamics at %s in year %d\n", site, year);
        out.Print("Unit: per compost\n\n");
        out.Print(
            "Day,Temperature,Moisture,CO2-flux,CH4-flux,Runoff_C,MOC-pool,Removed_C,,NH3-flux,N2O-flux,"
            "NO-flux,N2-flux,Runoff_N,Leach_N,MON-pool,Urea-pool,NH4-pool,NO3-pool,NH3-pool,Removed_N,,"
            "Evaporation,Water-leach,Water-runoff,Water-pool,Removed_water,,Compost_P,Compost_removed_P\n");
        // The English line has fewer fields than the header; readers of the
        // file expect it as it stands.
        out.Print(unitFlag != 0
                      ? ",,,lbC,lbC,lbC,lbC,lbC,lbC,,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,,lb,lb,lb,lb,"
                        "lb,lbP,lbP\n\n"
                      : ",,,kgC,kgC,kgC,kgC,kgC,,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,,kgWater,"
                        "kgWater,kgWater,kgWater,kgWater,,kgP,kgP\n\n");
    }
    // Temperature and water-filled pore space are not scaled by u.
    out.Print("%3d,%7.2f,%7.2f,", day, layerTemp[s], layerWfps[s]);
    // The carbon block is the fluxes, runoff C, the MOC pool and the C sent to the field. The
    // trailing double comma leaves the empty column that the header's ",," reserves between
    // blocks.
    out.Print("%7.4f,%7.4f,%7.4f,%7.4f,%7.4f,,", f.compostCO2 * u, f.compostCH4 * u, f.runoffC[kCompostCode] * u,
              layerPoolC[s] * u, f.compostToFieldC * u);
    // Runoff_N is the sum of inorganic and organic runoff N. Leach_N and MON-pool use %7.0f and
    // print as whole numbers, so 3.6 prints as 4 and 10.4 as 10, while the other N columns keep
    // four decimals.
    out.Print("%7.4f,%7.4f,%7.4f,%7.4f,%7.4f,%7.0f,%7.0f,%7.4f,%7.4f,%7.4f,%7.4f,%7.4f,,", f.compostNH3 * u,
              f.compostN2O * u, f.compostNO * u, f.compostN2 * u,
              (f.runoffInorganicN[kCompostCode] + f.runoffOrganicN[kCompostCode]) * u, f.compostLeachNO3 * u,
              layerPoolOrganicN[s] * u, layerUrea[s] * u, layerNH4[s] * u, layerNO3[s] * u, layerNH3Pool[s] * u,
              f.compostToFieldN * u);
    // All water columns print with no decimals; for example 12.4 becomes 12 and 1000.6 becomes
    // 1001.
    out.Print("%7.0f,%7.0f,%7.0f,%7.0f,%7.0f,,", f.compostEvaporation * u, f.compostLeachWater * u,
              f.compostRunoffWater * u, layerWater[s] * u, f.compostToFieldWater * u);
    // The P pool and the P sent to the field close the row.
    out.Print("%7.4f,%7.4f\n", layerPoolP[s] * u, f.compostToFieldP * u);
}

// Writes the lagoon's daily row with the same scheme as the compost writer, using slot layers + 5.
// The air temperature comes from the caller because facilityState is not read for it; the five
// depth temperatures do come from facilityState.
void modelClass::WriteLagoonDay(std::FILE* file, int day, const char* site, int year, int layers,
                                float airTemperature, int unitFlag) {
    vesk::RowWriter out(file);
    const float u = vesk::SetReportUnitFactor(unitFlag);
    const auto& f = facilityState;
    // With 10 layers this is slot 15.
    const int s = layers + 5;
    if (day == 1) {
        out.Print("Daily lagoon/slurry C and N dynamics at %s in year %d\n", site, year);
        out.Print("Unit: per lagoon\n\n");
        out.Print(
            "Day,T_air,T_1cm,T_20cm,T_40cm,T_60cm,T_80cm,CO2-flux,CH4-flux,MOC-pool,DOC-pool,Removed_C,"
            "Total_N,NH3-flux,N2O-flux,NO-flux,N2-flux,MON-pool,Urea-pool,NH4-pool,NO3-pool,NH3-pool,"
            "NO2-pool,NO-pool,N2O-pool,N2-pool,Removed_N,Evaporation,Water-pool,Removed_water,Lagoon_P,"
            "Removed_P,Crust-C\n");
        out.Print(unitFlag != 0 ? ",,,lbC,lbC,lbC,lbC,,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,,lb,lb,"
                                  "lb,,lbP,lbP,lbC\n\n"
                                : ",,,,,,,kgC,kgC,kgC,kgC,kgC,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,"
                                  "kgN,kgWater,kgWater,kgWater,kgP,kgP, kgC\n\n");
    }
    // Air temperature, then the lagoon temperatures at 1, 20, 40, 60 and 80 cm, none of them
    // scaled.
    out.Print("%3d,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", day, airTemperature, f.lagoonTemperature1cm,
              f.lagoonTemperature20cm, f.lagoonTemperature40cm, f.lagoonTemperature60cm, f.lagoonTemperature80cm);
    // Unlike the compost row, the lagoon's carbon block has no empty separator column after it.
    out.Print("%7.4f,%7.4f,%7.2f,%7.2f,%7.2f,", f.lagoonCO2 * u, f.lagoonCH4 * u, layerPoolC[s] * u, layerDOC[s] * u,
              f.lagoonToFieldC * u);
    // Total_N is removedToLagoonN, the N sent to the lagoon by the current day's removal, which
    // SimulateHouseDay zeroes at the start of each day. N2O, NO and N2 use %7.5f, so 0.01234
    // prints as "0.01234".
    out.Print("%7.4f,%7.4f,%7.5f,%7.5f,%7.5f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
              f.removedToLagoonN * u, f.lagoonNH3 * u, f.lagoonN2O * u, f.lagoonNO * u, f.lagoonN2 * u,
              layerPoolOrganicN[s] * u, layerUrea[s] * u, layerNH4[s] * u, layerNO3[s] * u, layerNH3Pool[s] * u,
              layerNO2[s] * u, layerNO[s] * u, layerN2O[s] * u, layerN2[s] * u, f.lagoonToFieldN * u);
    // Evaporation, the water pool and the water sent to the field.
    out.Print("%7.2f,%7.2f,%7.2f,", f.lagoonEvaporation * u, layerWater[s] * u, f.lagoonToFieldWater * u);
    // The P pool, the P removed and the crust C close the row.
    out.Print("%7.2f,%7.2f,%7.2f\n", layerPoolP[s] * u, f.lagoonToFieldP * u, f.lagoonCrustC * u);
}

// Writes the digester's daily row using slot layers + 6. Its outputs are split into what goes to
// the field and what goes to the lagoon.
void modelClass::WriteDigesterDay(std::FILE* file, int day, const char* site, int year, int layers,
                                  int unitFlag) {
    vesk::RowWriter out(file);
    const float u = vesk::SetReportUnitFactor(unitFlag);
    const auto& f = facilityState;
    // With 10 layers this is slot 16.
    const int s = layers + 6;
    if (day == 1) {
        out.Print("Daily digester C and N dynamics at %s in year %d\n", site, year);
        out.Print("Unit: per digester\n\n");
        out.Print(
            "Day,Temperature,,CO2-flux,CH4-flux,MOC-pool,To_field_C,To_lagoon_C,,NH3-flux,N2O-flux,"
            "NO-flux,N2-flux,MON-pool,Urea-pool,NH4-pool,NO3-pool,NH3-pool,To_field_N,To_lagoon_N,,"
            "Evaporation,Water-pool,To_field_water,To_lagoon_water,,Digester_P,To_field_P,To_lagoon_P\n");
        out.Print(unitFlag != 0 ? ",,,lbC,lbC,lbC,lbC,lbC,,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,,lb,lb,lb,"
                                  "lb,lb,,lbP,lbP,lbP\n\n"
                                : ",,,kgC,kgC,kgC,kgC,kgC,,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,,kgWater,"
                                  "kgWater,kgWater,kgWater,,kgP,kgP,kgP\n\n");
    }
    // The temperature is followed by an empty column; the digester writes no moisture value.
    out.Print("%3d,%7.2f,,", day, layerTemp[s]);
    // CO2 and CH4 fluxes, the MOC pool, and the C sent to the field and to the lagoon.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,,", f.digesterCO2 * u, f.digesterCH4 * u, layerPoolC[s] * u,
              f.digesterToFieldC * u, f.digesterToLagoonC * u);
    // The N block ends with the N sent to the field and the N sent to the lagoon. Unlike the
    // compost row, it has no runoff or leaching columns.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,,", f.digesterNH3 * u,
              f.digesterN2O * u, f.digesterNO * u, f.digesterN2 * u, layerPoolOrganicN[s] * u, layerUrea[s] * u,
              layerNH4[s] * u, layerNO3[s] * u, layerNH3Pool[s] * u, f.digesterToFieldN * u, f.digesterToLagoonN * u);
    // The digester is closed: nothing evaporates.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,,", 0.0f * u, layerWater[s] * u, f.digesterToFieldWater * u,
              f.digesterToLagoonWater * u);
    // The P pool and the P sent to the field and to the lagoon close the row.
    out.Print("%7.2f,%7.2f,%7.2f\n", layerPoolP[s] * u, f.digesterToFieldP * u, f.digesterToLagoonP * u);
}

// Writes one row of NH3, N2O and CH4 for the compost, the lagoon and the digester. It uses no
// layer arrays and prints whatever the nine treatment flux fields of facilityState hold when it is
// called.
void modelClass::WriteTreatmentGasesDay(std::FILE* file, int day, const char* site, int year, int unitFlag) {
    vesk::RowWriter out(file);
    const float u = vesk::SetReportUnitFactor(unitFlag);
    const auto& f = facilityState;
    if (day == 1) {
        out.Print("Daily gas emissions from treatments %s in year %d\n", site, year);
        // Here the unit line is the only header part that changes with the flag, and no units row
        // follows the header.
        out.Print(unitFlag != 0 ? "Units: lb N or C per farm\n\n" : "Units: kg N or C per farm\n\n");
        out.Print(
            "Day,Compost-NH3,Compost-N2O,Compost-CH4,Lagoon-NH3,Lagoon-N2O,Lagoon-CH4,Digester-NH3,"
            "Digester-N2O,Digester-CH4\n");
    }
    out.Print("%3d,", day);
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n", f.compostNH3 * u, f.compostN2O * u,
              f.compostCH4 * u, f.lagoonNH3 * u, f.lagoonN2O * u, f.lagoonCH4 * u, f.digesterNH3 * u, f.digesterN2O * u,
              f.digesterCH4 * u);
}
