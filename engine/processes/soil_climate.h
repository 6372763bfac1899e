#pragma once
// The soil's thermal terms of one day, shared by the daily soil temperature
// step and its tests.

#include "model_slots.h"

namespace vesk {

// Heat capacity of a layer from its soil mass (kg/ha), bulk density (g/cm3),
// liquid water (m) and organic C (kg C/ha, already raised to its minimum).
float SoilLayerHeatCapacity(float soilMass, float bulkDensity, double waterContent, float organicC);

// Thermal conductivity of a layer (per day); the solid part is the same for
// every texture class.
float SoilLayerConductivity(float soilMass, float porosity, float wfps, float organicC);

// Heat-flow terms of the profile for one day. Nodes lie every 2.2 cm whatever
// the layer thickness; face i is the top face of layer i, face layers + 1
// leads to the boundary at 200 cm held at the year's mean air temperature.
struct SoilHeatProfile {
    int layers = 0;
    float heatCapacity[kLayerSlots + 1];
    float inverseHeatCapacity[kLayerSlots + 1];
    float conductance[kLayerSlots + 2];  // flux per degree across each face

    // Sets the faces from the layers' conductivities (slots 1..layers) and
    // heat capacities; snow on the ground damps the surface face.
    void Set(int layerCount, const float* conductivity, const float* capacity, float snowpack);

    // One sweep: every face flux from the temperatures before the sweep, then
    // each layer's update held between the surface and the bottom temperature.
    void Sweep(float* temp, float surfaceTemp, float bottomTemp) const;
    // `count` sweeps in a row.
    void Sweeps(float* temp, float surfaceTemp, float bottomTemp, int count) const;
};

// Thaws, then freezes, the water of one layer. Ice is in 0.0001 m of water,
// water in m, pore the layer's pore volume (m). Ice never exceeds the pores:
// water that finds no room stays liquid, so liquid plus ice is kept.
void FreezeThawLayer(float& temp, float& ice, double& water, float heatCapacity, float pore);

}  // namespace vesk
