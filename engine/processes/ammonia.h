#pragma once
// Ammonia terms shared by the soil and compartment volatilization steps.

namespace vesk {

// Share of a soil layer's free ammonia that escapes to the air today: zero at
// pH 5 and below, largest near the surface, never above one half.
float SoilNH3LossFraction(float pH, int layer, int layerCount);

// Share of the lagoon's dissolved NH3 lost today at the compartment rate r:
// (r x surface / capacity) / (5 x cover type + 1), kept within 0..1 so the
// loss never exceeds the pool. A lagoon without capacity or surface loses none.
float LagoonNH3Share(float rate, float surfaceArea, float capacity, int coverType);

}  // namespace vesk
