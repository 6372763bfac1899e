// The farm's four daily feedlot files: nutrients of the herd, manure removed
// from the house, the manure pools of floor and gutter, and the house gases.
// The livestock year opens the files and calls one writer per file and day;
// day 1 first puts the title, units and header lines. Masses go out in kg,
// or in lb when the run asks for English units.

#include <cstdio>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "row_writer.h"

using vesk::facilityState;

namespace {

// The farm columns add houses 1 to 3 even though only house 1 holds a feedlot.
float FarmSum(const float (&perHouse)[vesk::kHouseSlots]) { return perHouse[1] + perHouse[2] + perHouse[3]; }

}  // namespace

// Writes one comma-separated day row of the herd's C, N and P fluxes. The house and layer
// arguments are ignored. Intake, milk and meat are read as herd totals, while enteric gases, feces
// and urine are per-house arrays summed over houses 1 to 3.
void modelClass::WriteFeedlotNutrientsDay(std::FILE* file, int day, const char* site, int year, int /*house*/,
                                          int /*layers*/, int unitFlag) {
    vesk::RowWriter out(file);
    // The factor is set before anything is printed, and it is also left in
    // facilityState.reportUnitFactor. It scales every mass column of the row.
    const float u = vesk::SetReportUnitFactor(unitFlag);
    const auto& f = facilityState;
    // Title, units and header come only with day 1, so a file whose first written day is not 1 has
    // no header lines.
    if (day == 1) {
        out.Print("Daily C and N fluxes for farm %s in year %d\n", site, year);
        out.Print(unitFlag != 0 ? "Units: lb C or N per farm\n\n" : "Units: kg C or N per farm\n\n");
        out.Print(
            "Day,Intake-C,Milk-C,Meat-C,Respiration-CO2,Enteric-CH4,Dung-C,Urine-C,Intake-N,Milk-N,Meat-N,"
            "Enteric-N2O,Dung-N,Urine-N,  Intake-P,Milk-P,Meat-P,Dung-P,Urine-P,\n");
    }
    out.Print("%3d,", day);
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", f.herdIntakeC * u, f.herdMilkC * u, f.herdMeatC * u,
              f.animalRespirationC * u, FarmSum(f.entericCH4Day) * u, FarmSum(f.fecesC) * u, FarmSum(f.urineC) * u);
    // Enteric N2O gets four decimals, so a value such as 0.0012 prints as 0.0012 rather than 0.00.
    out.Print("%7.2f,%7.2f,%7.2f,%7.4f,%7.2f,%7.2f,", f.herdIntakeN * u, f.herdMilkN * u, f.herdMeatN * u,
              FarmSum(f.entericN2ODay) * u, FarmSum(f.fecesN) * u, FarmSum(f.urineN) * u);
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n", f.herdIntakeP * u, f.herdMilkP * u, f.herdMeatP * u,
              FarmSum(f.fecesP) * u, FarmSum(f.urineP) * u);
}

// Writes the day's manure removals: sixteen columns holding C, N, P and water, in that order, for
// compost, lagoon, digester and field. Water is scaled by the unit factor like the masses.
void modelClass::WriteFeedlotRemovalDay(std::FILE* file, int day, const char* site, int year, int /*house*/,
                                        int /*layers*/, int unitFlag) {
    vesk::RowWriter out(file);
    const float u = vesk::SetReportUnitFactor(unitFlag);
    const auto& f = facilityState;
    if (day == 1) {
        out.Print("Daily manure removal from feedlot to storage/treatment for farm %s in year %d\n", site, year);
        out.Print(unitFlag != 0 ? "Units: lb C or N per day\n\n" : "Units: kg C or N per day\n\n");
        out.Print(
            "Day,to_compost-C,to_compost-N,to_compost-P,to_compost-H2O,to_lagoon-C,to_lagoon-N,"
            "to_lagoon-P,to_lagoon-H2O,to_digester-C,to_digester-N,to_digester-P,to_digester-H2O,"
            "to_field-C,to_field-N,to_field-P,to_field-H2O,\n");
    }
    out.Print("%3d,", day);
    out.Print(
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,"
        "%7.2f\n",
        f.removedToCompostC * u, f.removedToCompostN * u, f.removedToCompostP * u, f.removedToCompostWater * u,
        f.removedToLagoonC * u, f.removedToLagoonN * u, f.removedToLagoonP * u, f.removedToLagoonWater * u,
        f.removedToDigesterC * u, f.removedToDigesterN * u, f.removedToDigesterP * u, f.removedToDigesterWater * u,
        f.removedToFieldC * u, f.removedToFieldN * u, f.removedToFieldP * u, f.removedToFieldWater * u);
}

// Writes the feedlot's day row. It mixes facility-state values of the chosen house with the model
// object's own layer values at the floor and gutter slots.
void modelClass::WriteFeedlotManureDay(std::FILE* file, int day, const char* site, int year, int house,
                                       int layers, int unitFlag) {
    vesk::RowWriter out(file);
    const float u = vesk::SetReportUnitFactor(unitFlag);
    const auto& f = facilityState;
    // A house outside 1 to kHouseSlots - 1 falls back to house 1. For example, house 0 reads house
    // 1's animal type, heads, feces and urine.
    const int h = house >= 1 && house < vesk::kHouseSlots ? house : 1;
    // With 3 soil layers the floor is slot 4 and the gutter slot 11.
    const int fl = layers + 1;  // floor
    const int g = layers + 8;   // gutter
    // If either slot falls outside the layer arrays, nothing is written at all, not even the day-1
    // header.
    if (fl < 1 || g >= vesk::kLayerSlots) return;
    constexpr int code = 1;  // the feedlot's runoff is booked under the floor's code

    // Unlike the other three files, the title's units line is fixed; the kg or lb labels come in a
    // separate units line after the header.
    if (day == 1) {
        out.Print("Daily manure biogeochemistry in feedlot at %s in year %d\n", site, year);
        out.Print("Units: per feedlot\n\n");
        out.Print(
            "Day,AnimalType,Heads,Milk,MeatGain,FecesC,UrineC,BeddingC,Floor-CO2,Gutter-CO2,Floor-CH4,Gutter-CH4,"
            "Floor-MOC,Gutter-MOC,Floor-DOC,Gutter-DOC,Removed_FloorC,Removed_GutterC,Feedlot_RunoffC,FecesN,UrineN,"
            "BeddingN,Floor-NH3,Gutter-NH3,Floor-N2O,Gutter-N2O,Floor-MON,Gutter-MON,Floor-urea,Gutter-urea,"
            "Floor-NH4,Gutter-NH4,Floor-NO3,Gutter-NO3,Removed_FloorN,Removed_GutterN,Feedlot_Runoff_ON,"
            "Feedlot_Runoff_IN,FecesP,UrineP,ManureP,Removed_FloorP,Removed_GutterP,Feedlot_runoff_P,FecesH2O,"
            "UrineH2O,HouseEV,Floor-water,Gutter-water,Removed_FloorH2O,Removed_GutterH2O,Floor_runoffH2O,"
            "Floor-temp,Gutter-temp,Floor_mois,Gutter-mois, Pen_soil_wfps,Floor-pH,Gutter-pH,Floor-Eh,Gutter-Eh,"
            "floor-leach-water,floor-leach-urea,floor-leach-NH4,floor-leach-NO3,floor-leach-DOC\n");
        if (unitFlag != 0) {
            out.Print(
                "   ,          ,     ,lb  ,lb      ,lbC   ,lbC   ,lbC      ,lbC      ,lbC      ,lbC ,lbC     "
                ",lbC      ,lbC         ,lbC          ,lbN   ,lbN   ,lbN     ,lbN     ,lbN      ,lbN      "
                ",lbN       ,lbN,lbN,lbN      ,lbN      ,lbN         ,lbN          ,lbP   ,lbP         "
                ",lbP        ,lbP ,lbP         ,lbWater ,lbWater ,lbWater,lbWater       ,lbWater      "
                ",lbWater     ,          ,WFPS    ,\n\n");
        } else {
            out.Print(
                "   ,          ,     ,kg  ,kg DM   ,kgC   ,kgC   ,kgC      ,kgC      ,kgC      ,kgC      "
                ",kgC      ,kgC      ,kgC      ,kgC      ,kgC      ,kgC,kgC         ,kgC        ,kgN   "
                ",kgN   ,kgN     ,kgN     ,kgN     ,kgN      ,kgN      ,kgN       ,kgN     ,kgN      ,kgN "
                "     ,kgN      ,kgN         ,kgN          ,kgN      ,kgN, kgN,kgN         ,kgN     ,kgP   "
                ",kgP   ,kgP    ,kgP ,kgP ,kgP  ,kgWater ,kgWater ,kgWater,kgWater       ,kgWater      "
                ",kgWater,kgWater,kgWater,,          ,WFPS,WFPS,WFPS,    ,,,,kgWater,kgN,kgN,kgN,kgC\n\n");
        }
    }

    // Milk is the herd total. Meat gain is per head times heads: 0.7 × 100 gives 70.
    out.Print("%3d,%3d,%7.2f,%7.2f,%7.2f,", day, f.animalType[h], f.heads[h], f.herdMilk * u,
              f.meatGain[h] * f.heads[h] * u);
    // The MOC columns print layerPoolC, the slot total the last SumPools left there. They are only
    // current for the day if the floor and gutter slots were summed before this call.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", f.fecesC[h] * u,
              f.urineC[h] * u, f.beddingCDay * u, f.floorCO2 * u, f.gutterCO2 * u, f.floorCH4 * u, f.gutterCH4 * u,
              layerPoolC[fl] * u, layerPoolC[g] * u, layerDOC[fl] * u, layerDOC[g] * u, f.removedFloorC * u,
              f.removedGutterC * u, f.runoffC[code] * u);
    // The N2O columns get four decimals so small fluxes do not round to zero.
    out.Print(
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.4f,%7.4f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,"
        "%7.2f,%7.2f,%7.2f,",
        f.fecesN[h] * u, f.urineN[h] * u, f.beddingNDay * u, f.floorNH3 * u, f.gutterNH3 * u, f.floorN2O * u,
        f.gutterN2O * u, layerPoolOrganicN[fl] * u, layerPoolOrganicN[g] * u, layerUrea[fl] * u, layerUrea[g] * u,
        layerNH4[fl] * u, layerNH4[g] * u, layerNO3[fl] * u, layerNO3[g] * u, f.removedFloorN * u, f.removedGutterN * u,
        f.runoffOrganicN[code] * u, f.runoffInorganicN[code] * u);
    // ManureP is floor plus gutter phosphorus in one column: 3 + 4 gives 7.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", f.fecesP[h] * u, f.urineP[h] * u,
              (layerPoolP[fl] + layerPoolP[g]) * u, f.removedFloorP * u, f.removedGutterP * u, f.runoffP[code] * u);
    // Temperature, WFPS, pH and Eh are printed unscaled; only the masses and water take the unit
    // factor.
    out.Print(
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,"
        "%7.2f,",
        f.fecesWater[h] * u, f.urineWater[h] * u, f.houseEvaporation * u, layerWater[fl] * u, layerWater[g] * u,
        f.removedFloorWater * u, f.removedGutterWater * u, f.floorRunoffWater * u, layerTemp[fl], layerTemp[g],
        layerWfps[fl], layerWfps[g], f.penSoilWfps, layerPH[fl], layerPH[g], layerEhHour[fl], layerEhHour[g]);
    // The five floor leaching values close the row.
    out.Print("%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n", f.floorLeachWater * u, f.floorLeachUrea * u, f.floorLeachNH4 * u,
              f.floorLeachNO3 * u, f.floorLeachDOC * u);
}

// Writes the day's house gas row. First it stores the farm's enteric CH4 and N2O, summed over
// houses 1 to 3, in facilityState; these sums are kept in kg whatever the unit flag.
void modelClass::WriteFeedlotGasesDay(std::FILE* file, int day, const char* site, int year, int /*house*/,
                                      int /*layers*/, int unitFlag) {
    vesk::RowWriter out(file);
    auto& f = facilityState;
    f.entericCH4Farm = FarmSum(f.entericCH4Calc);
    f.entericN2OFarm = FarmSum(f.entericN2OCalc);
    const float u = vesk::SetReportUnitFactor(unitFlag);
    if (day == 1) {
        out.Print("Daily gas emissions from feedlot %s in year %d\n", site, year);
        out.Print(unitFlag != 0 ? "Units: lb N or C per farm\n\n" : "Units: kg N or C per farm\n\n");
        out.Print(
            "Day,floor_NH3,gutter_NH3,enteric_N2O,floor_N2O,gutter_N2O,enteric_CH4, floor_CH4, gutter_CH4, "
            "floor_CO2, gutter_CO2, animal_CO2\n");
    }
    out.Print("%3d,", day);
    // Every gas gets five decimals, since single fluxes can be far below 0.01.
    out.Print("%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f\n", f.floorNH3 * u, f.gutterNH3 * u,
              f.entericN2OFarm * u, f.floorN2O * u, f.gutterN2O * u, f.entericCH4Farm * u, f.floorCH4 * u,
              f.gutterCH4 * u, f.floorCO2 * u, f.gutterCO2 * u, f.animalRespirationC * u);
}
