// The compost, lagoon and digester section of the farm's annual livestock
// report: each facility's inputs, losses, deliveries and what remains, as kg
// of C, N, water and P, metric whatever the farm's unit setting.

#include <cstdio>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"

using vesk::platform::ExactFprintf;

namespace {

// Each facility's slot is layerCount plus its code, and the same code indexes the annual runoff
// arrays, so these values must match the slot layout of the model's pools.
constexpr int kCompostCode = 4;
constexpr int kLagoonCode = 5;
constexpr int kDigesterCode = 6;

// The separator opens each facility block and closes the report after the digester.
constexpr const char* kSeparator =
    "---------------------------------------------------------------------------------------------\n";
// Left-justifies the block name in 25 characters and right-aligns the four unit titles in 11
// characters, so the headings sit roughly over the %e columns below.
constexpr const char* kHeaderFormat = "%-25s %11s     %11s     %11s     %11s\n\n";
constexpr const char* kRowFormat = "%-25s %e    %e     %e    %e\n";
// This variant ends with an extra blank line, which splits a block into inputs, losses, deliveries
// and remains.
constexpr const char* kRowBlankFormat = "%-25s %e    %e     %e    %e\n\n";

// What a slot holds at the time of writing.
struct Remain {
    float carbon;
    float nitrogen;
    double water;
    float phosphorus;
};

// Nitrogen is the return value of SumModelPools. Carbon and phosphorus are read from layerPoolC
// and layerPoolP only after that call, and water comes straight from layerWater.
Remain SumSlot(modelClass& m, int slot) {
    const float nitrogen = vesk::SumModelPools(m, slot);
    return {m.layerPoolC[slot], nitrogen, m.layerWater[slot], m.layerPoolP[slot]};
}

void Header(std::FILE* f, const char* block) {
    std::fputs(kSeparator, f);
    ExactFprintf(f, kHeaderFormat, block, "C_kg", "N_kg", "Water_kg", "P_kg");
}

// Values are taken as doubles so that float and double totals print through the same %e format.
// Facilities with no flow for a column pass 0.
void Row(std::FILE* f, const char* label, double c, double n, double water, double p, bool blankAfter = false) {
    ExactFprintf(f, blankAfter ? kRowBlankFormat : kRowFormat, label, c, n, water, p);
}

}  // namespace

// The trailing arguments are ignored. The file must already be open for writing, and facilityState
// is only read.
void modelClass::WriteTreatmentReport(std::FILE* report, int /*regionFlag*/, float /*cropSystemArea*/,
                                      int /*runTypeArg*/, int /*facilityValue*/) {
    const vesk::FacilityState& s = vesk::facilityState;
    // All three remains are summed before any output, so the figures reflect the slots at the
    // moment the report is written.
    const Remain compost = SumSlot(*this, layerCount + kCompostCode);
    const Remain lagoon = SumSlot(*this, layerCount + kLagoonCode);
    const Remain digester = SumSlot(*this, layerCount + kDigesterCode);
    std::FILE* f = report;
    // Compost runoff is looked up in the per-code annual arrays through k.
    constexpr int k = kCompostCode;

    Header(f, "COMPOST");
    Row(f, "Influx_from_rainfall", 0, 0, s.annualCompostRainWater, 0, true);
    Row(f, "Compost_CO2_emission", s.annualCompostCO2, 0, 0, 0);
    Row(f, "Compost_CH4_emission", s.annualCompostCH4, 0, 0, 0);
    Row(f, "Compost_NH3_emission", 0, s.annualCompostNH3, 0, 0);
    Row(f, "Compost_N2O_emission", 0, s.annualCompostN2O, 0, 0);
    Row(f, "Compost_NO_emission", 0, s.annualCompostNO, 0, 0);
    Row(f, "Compost_N2_emission", 0, s.annualCompostN2, 0, 0);
    Row(f, "Compost_evaporation", 0, 0, s.annualCompostEvaporation, 0);
    // N loss combines leached nitrate with inorganic and organic runoff N, and water loss combines
    // leachate with runoff water. Both go on one line with the runoff C and P.
    Row(f, "Compost_runoff_loss", s.annualRunoffC[k],
        s.annualCompostLeachNO3 + s.annualRunoffInorganicN[k] + s.annualRunoffOrganicN[k],
        s.annualCompostLeachWater + s.annualCompostRunoffWater, s.annualRunoffP[k], true);
    Row(f, "Applied_to_field", s.annualCompostToFieldC, s.annualCompostToFieldN, s.annualCompostToFieldWater,
        s.annualCompostToFieldP);
    Row(f, "Remain_in_compost", compost.carbon, compost.nitrogen, compost.water, compost.phosphorus);

    Header(f, "LAGOON");
    Row(f, "Influx_from_rainfall", 0, 0, s.annualLagoonRainWater, 0, true);
    Row(f, "Lagoon_CO2_emission", s.annualLagoonCO2, 0, 0, 0);
    Row(f, "Lagoon_CH4_emission", s.annualLagoonCH4, 0, 0, 0);
    Row(f, "Lagoon_NH3_emission", 0, s.annualLagoonNH3, 0, 0);
    Row(f, "Lagoon_N2O_emission", 0, s.annualLagoonN2O, 0, 0);
    Row(f, "Lagoon_NO_emission", 0, s.annualLagoonNO, 0, 0);
    Row(f, "Lagoon_N2_emission", 0, s.annualLagoonN2, 0, 0);
    // The blank line after evaporation separates the lagoon's losses from its field and digester
    // deliveries.
    Row(f, "Lagoon_evaporation", 0, 0, s.annualLagoonEvaporation, 0, true);
    Row(f, "Applied_to_field", s.annualLagoonToFieldC, s.annualLagoonToFieldN, s.annualLagoonToFieldWater,
        s.annualLagoonToFieldP);
    Row(f, "Transfered_to_digester", s.annualLagoonToDigesterC, s.annualLagoonToDigesterN,
        s.annualLagoonToDigesterWater, s.annualLagoonToDigesterP);
    Row(f, "Remain_in_lagoon", lagoon.carbon, lagoon.nitrogen, lagoon.water, lagoon.phosphorus);

    Header(f, "DIGESTER");
    Row(f, "Digester_CO2_emission", s.annualDigesterCO2, 0, 0, 0);
    Row(f, "Digester_CH4_emission", s.annualDigesterCH4, 0, 0, 0);
    Row(f, "Digester_NH3_emission", 0, s.annualDigesterNH3, 0, 0);
    Row(f, "Digester_N2O_emission", 0, s.annualDigesterN2O, 0, 0);
    Row(f, "Digester_NO_emission", 0, s.annualDigesterNO, 0, 0);
    Row(f, "Digester_N2_emission", 0, s.annualDigesterN2, 0, 0);
    // The digester's evaporation is not summed for the year.
    Row(f, "Evaporation", 0, 0, 0, 0, true);
    Row(f, "Applied_to_field", s.annualDigesterToFieldC, s.annualDigesterToFieldN, s.annualDigesterToFieldWater,
        s.annualDigesterToFieldP);
    Row(f, "Transfered_to_lagoon", s.annualDigesterToLagoonC, s.annualDigesterToLagoonN,
        s.annualDigesterToLagoonWater, s.annualDigesterToLagoonP);
    Row(f, "Remain_in_digester", digester.carbon, digester.nitrogen, digester.water, digester.phosphorus);
    // Closes the whole section; no separator follows the digester rows otherwise.
    std::fputs(kSeparator, f);
}
