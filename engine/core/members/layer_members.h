#pragma once
// Per-layer state (slot i = soil layer i, layerCount+k = facility
// compartment k), all 110 slots cleared by every start-of-year reset.
// Two-dimensional tables keep the layer as their first index.
#define VESK_LAYER_MEMBERS(M)                                   \
    M(float, layerDepth, [vesk::kLayerSlots])                   \
    M(float, layerPH, [vesk::kLayerSlots])                      \
    M(float, layerTemp, [vesk::kLayerSlots])                    \
    M(double, layerWater, [vesk::kLayerSlots])                  \
    M(float, layerIce, [vesk::kLayerSlots])                     \
    M(float, layerNO3, [vesk::kLayerSlots])                     \
    M(float, layerNH4, [vesk::kLayerSlots])                     \
    M(float, layerNH3, [vesk::kLayerSlots])                     \
    M(float, layerDOC, [vesk::kLayerSlots])                     \
    M(float, layerVeryLabileLitterC, [vesk::kLayerSlots])       \
    M(float, layerLabileLitterC, [vesk::kLayerSlots])           \
    M(float, layerResistantLitterC, [vesk::kLayerSlots])        \
    M(float, layerWaterStepArray, [vesk::kLayerSlots])
