#pragma once
// Rate terms of the methane steps that more than one model uses.

namespace vesk {

// Temperature factor of the largest methanogenesis rate: 4.6^(T/10) between
// 0 and 40 C, 0 at or below 0 C, and only 4.6 from 40 C on (the population
// collapses there instead of peaking).
float MethanogenesisTemperatureFactor(float temperature);

// Arrhenius factor of substrate supply, 0..1, at a temperature in C. Regional
// runs use a lower activation energy.
float MethaneArrheniusFactor(float temperature, bool regional);

// Methanogen index of a flooded soil layer, 0..1, from the clay factor, the
// days of the wet event, the flooding period of the year and the layer's SOC
// content (kg C/kg soil).
float FloodedMethanogenIndex(float clayFactor, int wetEventDays, int floodCount, int waterRegime,
                             float socContent);

// Transport rate of a manure compartment (facility index 1..8).
float CompartmentMethaneRate(int facilityIndex);

}  // namespace vesk
