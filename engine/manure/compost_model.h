#pragma once
// The heat balance of the farm's compost heap, apart from the rest of its day
// so that its figures can be checked on their own.

namespace vesk {

// The warmest a heap can keep itself, degrees C. Composting is self-limiting
// near 70 degrees: above it the microbes that release the heat die back, and
// what heat still comes leaves with the water it evaporates.
constexpr float kCompostMaxTemperature = 70.0f;

// Share of the heap's heat, above that of the air, that the heap exchanges
// with the air in a day: its surface over its volume, times its porosity,
// by how open its cover is (1 open air, 2 sheltered, any other isolated);
// at most 1.
float CompostHeatExchange(int cover, float surface, float totalVolume, float porosity);

// The heap's temperature after a day: the heat of `matter` kg organic matter
// at `temperature`, plus the heat of the `respiredC` kg C respired, less the
// exchanged share of its excess over the air at `airTemperature`; never above
// kCompostMaxTemperature.
float CompostDayTemperature(float temperature, float matter, float respiredC, float airTemperature, float exchange);

}  // namespace vesk
