// The livestock annual report: the C, N, water and P balance of each feedlot
// of the farm's year, one block per feedlot after a single header.

#include <cstdio>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"

using vesk::platform::ExactFprintf;

namespace {

using vesk::facilityState;

// Separator line written under the report title, at the start of each feedlot block and under the
// herd and feed lines.
constexpr const char* kDashLine =
    "---------------------------------------------------------------------------------------------\n";

// Milk and meat are weighed fresh: meat carbon is a fifth of its weight.
constexpr float kMeatCarbonFraction = 0.2f;

// Writes one table row: the label left-aligned in 25 columns, then C, N, water and P in exponent
// notation; blankAfter adds an empty line that closes a group of rows, as after bedding, feces and
// floor evaporation.
void Row(std::FILE* f, const char* label, double c, double n, double water, double p, bool blankAfter = false) {
    ExactFprintf(f, blankAfter ? "%-25s %e    %e     %e    %e\n\n" : "%-25s %e    %e     %e    %e\n", label, c, n,
                 water, p);
}

}  // namespace

// Writes one feedlot's block and, for lot 1 only, the title, farm and year before it, so the first
// call for a report must pass lot 1 and later lots append to the same file. As a side effect it
// also stores the milk water in the shared facility state.
void modelClass::WriteLivestockAnnualReport(std::FILE* report, int lot) {
    vesk::FacilityState& s = facilityState;
    constexpr int h = 1;  // the feedlot runs in house 1

    // Milk water is the milk weight less its C and N: 1000 kg of milk with 50 kg C and 5 kg N
    // gives 945 kg.
    s.annualMilkWater = s.annualMilk - s.annualMilkC - s.annualMilkN;
    // Meat weight comes from its carbon and is reported whole as water: 10 kg C gives 50 kg.
    const float meatWater = s.annualMeatC / kMeatCarbonFraction;
    // What the herd drank and ate as water leaves as urine, feces, milk and meat.
    const float feedWater = s.annualUrineWater + s.annualFecesWater + s.annualMilkWater + meatWater;

    if (lot == 1) {
        std::fputs("ANNUAL REPORT: C, N, P and water fluxes in livestock operation system\n", report);
        std::fputs(kDashLine, report);
        ExactFprintf(report, "FARM: %-s\n", siteName);
        ExactFprintf(report, "YEAR: %d\n", year);
    }
    std::fputs(kDashLine, report);
    ExactFprintf(report, "\nFEEDLOT: %d\n", lot);
    const int type = s.animalType[h];
    // A type outside the name table prints an empty name instead of reading past the table.
    const char* typeName = type >= 0 && type < vesk::kAnimalTypes ? vesk::LivestockTypeNames[type] : "";
    // %.0f rounds fractional heads: 50.4 prints as 50.
    ExactFprintf(report, "HERD: type: %s; heads: %.0f\n", typeName, s.heads[h]);
    ExactFprintf(report, "FEED: rate: %.2f kg DM/head/day; crude protein: %.2f percent; P: %.2f percent\n",
                 s.feedRate[h], s.crudeProtein[h], s.feedPhosphorus[h]);
    std::fputs(kDashLine, report);
    ExactFprintf(report, "FEEDLOT_%d             %11s     %11s     %11s     %11s\n\n", lot, "C_kg", "N_kg", "Water_kg",
                 "P_kg");

    Row(report, "Feed_intake", s.annualIntakeC, s.annualIntakeN, feedWater, s.annualIntakeP);
    Row(report, "Bedding_input", s.annualBeddingC, s.annualBeddingN, 0, 0, true);
    Row(report, "Milk_production", s.annualMilkC, s.annualMilkN, s.annualMilkWater, s.annualMilkP);
    Row(report, "Meat_production", s.annualMeatC, s.annualMeatN, meatWater, s.annualMeatP);
    Row(report, "Animal_CO2_respiration", s.annualAnimalCO2, 0, 0, 0);
    Row(report, "Enteric_CH4_emission", s.annualEntericCH4, 0, 0, 0);
    Row(report, "Enteric_N2O_emission", 0, s.annualEntericN2O, 0, 0);
    Row(report, "Urine_excretion", s.annualUrineC, s.annualUrineN, s.annualUrineWater, s.annualUrineP);
    Row(report, "Feces_excretion", s.annualFecesC, s.annualFecesN, s.annualFecesWater, s.annualFecesP, true);
    Row(report, "Floor_CO2_emission", s.annualHouseCO2, 0, 0, 0);
    Row(report, "Floor_CH4_emission", s.annualHouseCH4, 0, 0, 0);
    Row(report, "Floor_NH3_emission", 0, s.annualHouseNH3, 0, 0);
    Row(report, "Floor_N2O_emission", 0, s.annualHouseN2O, 0, 0);
    Row(report, "Floor_NO_emission", 0, s.annualHouseNO, 0, 0);
    Row(report, "Floor_N2_emission", 0, s.annualHouseN2, 0, 0);
    Row(report, "Floor_evaporation", 0, 0, s.annualHouseEvaporation, 0, true);
    Row(report, "Export_to_compost", s.annualToCompostC, s.annualToCompostN, s.annualToCompostWater,
        s.annualToCompostP);
    Row(report, "Export_to_lagoon", s.annualToLagoonC, s.annualToLagoonN, s.annualToLagoonWater, s.annualToLagoonP);
    Row(report, "Export_to_digester", s.annualToDigesterC, s.annualToDigesterN, s.annualToDigesterWater,
        s.annualToDigesterP);

    const int floor = layerCount + 1;
    const int gutter = layerCount + vesk::kFacilityCompartments;
    // SumModelPools returns the slot's N and leaves its C and P in lastPoolCarbon and
    // lastPoolPhosphorus, so each Remain row must be written right after its own sum; the gutter
    // sum overwrites the floor's values.
    const float floorN = vesk::SumModelPools(*this, floor);
    Row(report, "Remain_on_floor", s.lastPoolCarbon, floorN, layerWater[floor], s.lastPoolPhosphorus);
    const float gutterN = vesk::SumModelPools(*this, gutter);
    Row(report, "Remain_in_gutter", s.lastPoolCarbon, gutterN, layerWater[gutter], s.lastPoolPhosphorus);
}
