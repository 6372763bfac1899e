#pragma once
// Process-wide state of the manure facility models: feedlot inputs, the day's
// excretion and gases of houses and treatment facilities, and their annual
// totals. Zero at library load; the start-of-year reset clears the group that
// belongs to the year that is starting (see ResetForYear).
//
// Amounts are kg of C, N, P or water; members are 32-bit floats unless noted.

namespace vesk {

constexpr int kHouseSlots = 5;          // house index 1 carries the current feedlot
constexpr int kFacilityCodeSlots = 10;  // indexed by facility code (1 floor ... 8 gutter)

// Annual totals of the livestock year: cleared when each feedlot's year
// starts (mode 0), so they hold the last feedlot's values afterwards.
struct FacilityHousingTotals {
    float annualIntakeC, annualIntakeN, annualIntakeP;
    float annualMilkC, annualMilkN, annualMilkP, annualMilkWater;
    float annualMeatC, annualMeatN, annualMeatP;
    float annualMilk;
    float annualUrineC, annualUrineN, annualUrineP, annualUrineWater;
    float annualFecesC, annualFecesN, annualFecesP, annualFecesWater;
    float annualRespirationGross;
    float annualAnimalCO2;
    float annualEntericCH4, annualEntericN2O, annualEntericNH3;
    float annualBeddingC, annualBeddingN;
    float annualHouseCH4, annualHouseNH3, annualHouseN2O, annualHouseNO, annualHouseN2, annualHouseCO2;
    float annualHouseEvaporation;
    float annualLeachUrea, annualLeachNH4, annualLeachNO3, annualLeachDOC;
    float annualToCompostC, annualToCompostN, annualToCompostP, annualToCompostWater;
    float annualToLagoonC, annualToLagoonN, annualToLagoonP;
    double annualToLagoonWater;
    float annualToDigesterC, annualToDigesterN, annualToDigesterP, annualToDigesterWater;
    float annualToFieldC, annualToFieldN, annualToFieldP, annualToFieldWater;
};

// Annual totals of the manure-chain year (compost, lagoon, digester and the
// transfers between them): cleared when the chain year starts (mode 1).
struct FacilityTreatmentTotals {
    float annualCompostCH4, annualCompostCO2, annualCompostN2O, annualCompostNO, annualCompostN2, annualCompostNH3;
    float annualLagoonCH4, annualLagoonCO2, annualLagoonN2O, annualLagoonNO, annualLagoonN2, annualLagoonNH3;
    float annualDigesterCH4, annualDigesterCO2, annualDigesterN2O, annualDigesterNO, annualDigesterN2,
        annualDigesterNH3;
    float annualDigesterEvaporation;
    float annualCompostToFieldC, annualCompostToFieldN, annualCompostToFieldP, annualCompostToFieldWater;
    float annualLagoonToFieldC, annualLagoonToFieldN, annualLagoonToFieldP, annualLagoonToFieldWater;
    float annualDigesterToFieldC, annualDigesterToFieldN, annualDigesterToFieldP, annualDigesterToFieldWater;
    float annualLagoonToDigesterC, annualLagoonToDigesterN, annualLagoonToDigesterP, annualLagoonToDigesterWater;
    float annualDigesterToLagoonC, annualDigesterToLagoonN, annualDigesterToLagoonP, annualDigesterToLagoonWater;
    float annualCompostRainWater, annualCompostEvaporation, annualCompostLeachWater;
    float annualLagoonRainWater, annualLagoonEvaporation;
};

// The whole farm's totals of a year: enteric plus house gases of every
// feedlot (added on each feedlot's day 365) and the manure lost with runoff
// by facility code. No reset clears them: the livestock year clears them once
// at its start (ResetFarmYear), so they sum over feedlots and survive to the
// field's year end, where the report and the regional rows read them.
struct FacilityFarmYearTotals {
    float farmCH4, farmN2O, farmNH3;
    float annualRunoffC[kFacilityCodeSlots];
    float annualRunoffOrganicN[kFacilityCodeSlots];
    float annualRunoffInorganicN[kFacilityCodeSlots];
    float annualRunoffP[kFacilityCodeSlots];
    float annualCompostRunoffWater;
    float annualCompostLeachNO3;
    // Manure the houses sent straight to the fields, summed over the year's
    // feedlots: the share taken from the floors (solid) and from the gutters
    // (liquid). The chain year hands it to the fields with the compost's and
    // the lagoon's deliveries, so the fields' manure totals hold everything
    // the manure-to-field file brings them.
    float farmSolidToFieldC, farmSolidToFieldN, farmSolidToFieldP;
    double farmSolidToFieldWater;
    float farmLiquidToFieldC, farmLiquidToFieldN, farmLiquidToFieldP;
    double farmLiquidToFieldWater;
};

// Working state cleared by every start-of-year reset, whatever its mode. No
// total that is read at a year end lives here: the field's own reset (mode
// 2) runs after the facility years and would wipe it.
struct FacilitySharedState {
    int floorVisitCount;
    float lagoonAge;
    float lagoonCrustC;
};

// Fluxes of one day, cleared by the daily reset.
struct FacilityDayFluxes {
    float floorCH4, floorNH3, floorNO, floorN2O, floorN2, floorCO2;
    float gutterCH4, gutterNH3, gutterNO, gutterN2O, gutterN2, gutterCO2;
    float houseEvaporation;
    float beddingCDay, beddingNDay;
    float floorLeachWater, floorLeachUrea, floorLeachNH4, floorLeachNO3, floorLeachDOC;
    float floorRunoffWater;
    float compostNH3, compostN2O, compostNO, compostN2, compostCH4, compostCO2;
    float lagoonNH3, lagoonN2O, lagoonNO, lagoonN2, lagoonCH4, lagoonCO2;
    float digesterNH3, digesterN2O, digesterNO, digesterN2, digesterCH4, digesterCO2;
    float compostRainWater, compostEvaporation, compostLeachWater, compostLeachNO3, compostRunoffWater;
    float lagoonEvaporation;  // water evaporated from the lagoon today
    float runoffC[kFacilityCodeSlots];
    float runoffOrganicN[kFacilityCodeSlots];
    float runoffInorganicN[kFacilityCodeSlots];
    float runoffP[kFacilityCodeSlots];
};

// The feedlot description and the animals' day; kept across resets and
// overwritten by the livestock models.
struct FacilityHouseState {
    int dataSource[kHouseSlots];
    char herdFileName[kHouseSlots][50];
    char excretionFileName[kHouseSlots][50];
    int herdGroupCount[kHouseSlots];
    int animalType[kHouseSlots];
    float heads[kHouseSlots];
    float feedRate[kHouseSlots];
    float crudeProtein[kHouseSlots];
    float feedPhosphorus[kHouseSlots];
    float floorArea[kHouseSlots];
    int floorType[kHouseSlots];
    float removalFrequency[kFacilityCodeSlots];
    float liquidToCompost[kHouseSlots], liquidToLagoon[kHouseSlots], liquidToDigester[kHouseSlots],
        liquidToField[kHouseSlots], liquidRemain[kHouseSlots];
    float solidToCompost[kHouseSlots], solidToLagoon[kHouseSlots], solidToDigester[kHouseSlots],
        solidToField[kHouseSlots], solidRemain[kHouseSlots];
    int flushingLiquid[kFacilityCodeSlots];
    float intakeC[kHouseSlots], intakeN[kHouseSlots], intakeP[kHouseSlots];
    float milkYield[kHouseSlots];
    float meatGain[kHouseSlots];
    float urineN[kHouseSlots], fecesN[kHouseSlots], urineC[kHouseSlots], fecesC[kHouseSlots];
    float urineP[kHouseSlots], fecesP[kHouseSlots], fecesWater[kHouseSlots], urineWater[kHouseSlots];
    float excretedWater[kHouseSlots];
    float entericCH4Calc[kHouseSlots], entericN2OCalc[kHouseSlots], entericNH3Calc[kHouseSlots];
    float entericCH4Day[kHouseSlots], entericN2ODay[kHouseSlots], entericNH3Day[kHouseSlots];
    // First value of each feedlot's record, by feedlot index. The anaerobic
    // compartment step sends half of a rich compartment's DOC to CO2 only
    // when index 6 holds 3.
    int feedlotSetting[kFacilityCodeSlots];

    int ventilation;
    float fanRate;
    float indoorTemperature, indoorHumidity;
    int beddingMaterial;
    float beddingCNRatio, beddingInterval, beddingAmount;
    int swineModelOutput;
    float nutritionCH4;
    float fecesDryMatter;
    float fecesMoistureNow;

    float herdIntakeC, herdIntakeN, herdIntakeP;
    float herdMilkC, herdMilkN, herdMilkP;
    float herdMeatC, herdMeatN, herdMeatP;
    float herdMilk, herdUrineWater, herdFecesWater;
    float animalRespirationC;
    float entericCH4Farm, entericN2OFarm;

    float removedToCompostC, removedToCompostN, removedToCompostP, removedToCompostWater;
    float removedToLagoonC, removedToLagoonN, removedToLagoonP, removedToLagoonWater;
    float removedToDigesterC, removedToDigesterN, removedToDigesterP, removedToDigesterWater;
    float removedToFieldC, removedToFieldN, removedToFieldP, removedToFieldWater;
    float removedFloorC, removedFloorN, removedFloorP, removedFloorWater;
    float removedGutterC, removedGutterN, removedGutterP, removedGutterWater;

    float lastPoolCarbon, lastPoolPhosphorus;

    // Lagoon description from the facility parameter file.
    float lagoonCapacity;     // m3
    float lagoonSurfaceArea;  // m2
    int lagoonCover;          // 1 none, 2 loose, 3 tight
};

// Working state the livestock-year, feedlot-day and floor models add for
// themselves (kept across resets, like the house description).
struct FacilityLivestockYearState {
    // Indoor climate file of the current feedlot (ventilation -1), from its
    // description; at most 299 characters.
    char indoorClimateFileName[300];
};
struct FacilityFeedlotDayState {
};
struct FacilityChainYearState {
};
// Facility parameter files (re-read every chain-year day) and the storage
// and treatment day's transfers. Kept across resets: the day step clears the
// day values itself at the start of each facility's part of the day.
constexpr int kRemovalEventSlots = 11;  // removal events 1..10 of one facility
struct FacilityTreatmentState {
    // Removal events by facility code (4 compost, 5 lagoon, 6 digester) and
    // event number; the digester has event 1 only.
    int removalEventCount[kFacilityCodeSlots];
    int compostRemovalDay[kRemovalEventSlots];  // day of year, or -1 (never)
    int lagoonRemovalDay[kRemovalEventSlots];
    float removalToField[kFacilityCodeSlots][kRemovalEventSlots];
    // Compost: sold off the farm; lagoon: to the digester; digester: to the lagoon.
    float removalToOther[kFacilityCodeSlots][kRemovalEventSlots];
    float removalRemain[kFacilityCodeSlots][kRemovalEventSlots];

    int compostCover;            // 1 open air, 2 sheltered, 3 isolated
    float compostLitterAmount;   // extra litter carbon added each day, kg
    float compostLitterCNRatio;
    int lagoonRainFlag;          // 0 receives rain, 1 not; no model reads it
    // (The compost porosity and the digester class and factor are kept
    // with the models that use them.)
    float fieldArea;               // ha receiving the farm's manure; 0 in a regional run

    // Days the digester ran since it was last emptied. Carried from year to
    // year, not cleared when a year starts.
    int digesterAge;

    // Today's transfers, kg.
    float compostToFieldC, compostToFieldN, compostToFieldWater, compostToFieldP;
    float lagoonToFieldC, lagoonToFieldN, lagoonToFieldWater, lagoonToFieldP;
    float digesterToFieldC, digesterToFieldN, digesterToFieldWater, digesterToFieldP;
    float digesterToLagoonC, digesterToLagoonN, digesterToLagoonWater, digesterToLagoonP;
    float lagoonToDigesterC, lagoonToDigesterN, lagoonToDigesterWater, lagoonToDigesterP;
};
// Compost, lagoon and digester models: their parameters from the facility
// files, the compost heap's age and the lagoon's depth temperatures. Kept
// across resets; the chain year restores the age of each farm-year from the
// carry-over file, so nothing leaks from one field or run into the next.
struct FacilityModelsState {
    float compostPorosity;           // air-filled share of the heap's volume (0..1)
    int compostAge;                  // days the heap has held carbon since it was emptied
    int digesterTemperatureClass;    // 0 psychrophilic, 1 mesophilic, 2 thermophilic, 3 aerobic
    float digesterClassFactor;       // CH4 yield factor of the class (0.3, 0.4, 0.5)
    float lagoonTemperature1cm, lagoonTemperature20cm, lagoonTemperature40cm, lagoonTemperature60cm,
        lagoonTemperature80cm;       // degrees C
};
// The stand-alone lagoon run: dissolved organic C its manure brought in,
// kg (kept across resets; only that run adds to it).
struct FacilityStandaloneState {
    float lagoonManureDOC;
};
struct FacilityFloorState {
    // Mass factor of the daily farm files: 2.2050717 (lb per kg) for English
    // units, else 1. Each daily writer sets it from its unit argument.
    float reportUnitFactor;
    // Water-filled pore fraction of the soil under an outdoor pen, printed
    // with the feedlot's daily manure row.
    float penSoilWfps;
};

// The groups are plain bases so that every member keeps its own name
// (facilityState.annualHouseCO2) while each reset clears whole groups.
struct FacilityState : FacilityHousingTotals,
                       FacilityTreatmentTotals,
                       FacilityFarmYearTotals,
                       FacilitySharedState,
                       FacilityDayFluxes,
                       FacilityHouseState,
                       FacilityLivestockYearState,
                       FacilityFeedlotDayState,
                       FacilityFloorState,
                       FacilityChainYearState,
                       FacilityTreatmentState,
                       FacilityModelsState,
                       FacilityStandaloneState {
    // Start-of-year reset: mode 0 clears the housing totals, mode 1 the
    // treatment totals, any mode the shared values.
    void ResetForYear(int mode);
    // Start of the livestock year, before its first feedlot.
    void ResetFarmYear() { static_cast<FacilityFarmYearTotals&>(*this) = FacilityFarmYearTotals{}; }
    // Daily reset: the day's fluxes and the excretion of houses 1 to 3.
    void ResetDay();
};

extern FacilityState facilityState;

}  // namespace vesk
