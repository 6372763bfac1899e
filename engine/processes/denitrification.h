#pragma once
// One hour of the denitrification chain in the anaerobic part of a slot:
// NO3 to NO2, NO2 to NO and N2O, NO to N2O and N2O to N2, fed by DOC, with
// the N the denitrifiers assimilate.

namespace vesk {

// The slot's factors of the day for the chain's reduction steps.
struct DenitrificationFactors {
    float tempFactor;   // Tf of the denitrifiers
    float ph1, ph2, ph3;  // pH factors of the reduction steps
    float k1, k3, k5;   // step constants of NO3, NO2 to NO and N2O reduction
};

// What the day's factors of a slot depend on.
struct DenitrificationDay {
    float temperature, pH, clay;
    int texture;
    bool wetEvent, compartment, house;  // a wet-event day; a facility slot; the house floor
    int waterRegime;
    float rainHours;                   // 24 on a wet-event day
    float lateralInfluxIndex, rain;    // m of rain today
    bool manureEffect;
};

DenitrificationFactors DenitrificationFactorsOf(const DenitrificationDay& day);

// The four N oxides, DOC and N2 of a slot's anaerobic part for one hour.
struct AnaerobicPart {
    float doc, no3, no2, no, n2o, n2;
};

// Half-saturation constants of DOC and of the N oxides, and whether the slot
// is the lagoon, which reduces all its nitrate and N2O to N2.
struct ChainConstants {
    float halfSatC, halfSatN;
    bool lagoon;
};

// Runs one hour of the chain with denitrifier biomass `biomass`. Returns the
// DOC the denitrifiers respire (already taken from the part); the N they
// assimilate goes to `assimilated`, the lagoon's NO3 of the aerobic part to N2.
float DenitrifyHour(AnaerobicPart& an, float& aerobicNO3, float& assimilated, float biomass,
                    const DenitrificationFactors& d, const ChainConstants& c);

}  // namespace vesk
