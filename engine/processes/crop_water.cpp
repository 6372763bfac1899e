// Crop water: each growing crop's demand of the day, and the one uptake step
// that serves the crops' summed demand from automatic irrigation, the soil
// layers and the deep water pool. Water is in metres.

#include <algorithm>

#include "model_class.h"

namespace {

constexpr float kLayerDailyShare = 0.15f;     // of a layer's water above its wilting point
constexpr float kDeepPoolDailyShare = 0.5f;   // of the deep pool
constexpr float kDeepPoolMinimum = 0.0001f;   // m; a shallower pool gives nothing
constexpr float kWaterPerRainHour = 0.005f;   // m of water input per hour

// Irrigation applied per unit of unserved demand and index, by method: the
// less efficient the method, the more water it needs to bring.
float IrrigationMultiplier(int method) {
    switch (method) {
        case 0: return 3.0f;
        case 1: return 2.0f;
        case 2: return 1.5f;
        default: return 1.0f;
    }
}

// Share of the irrigation that lengthens the day's water input.
float IrrigationHourShare(int method) {
    switch (method) {
        case 0: return 0.1f;
        case 1:
        case 2: return 0.05f;
        default: return 0.0f;
    }
}

}  // namespace

void modelClass::CropWaterDemand(float limit, int i) {
    if (i < 1 || i > vesk::kMaxCrops) return;
    float demand = 0.0f;
    // The season's water is spread over the days in proportion to their
    // degree days; a mature crop or one without N asks for none.
    if (cropN[i] > 0.0f && cropTDD[i] <= cropMaturityTDD[i] && cropMaturityTDD[i] > 0.0f) {
        demand = cropDayDegree[i] / cropMaturityTDD[i] * cropSeasonWater[i];
        demand = std::max(0.0f, std::min(demand, limit));
    }
    cropWaterDemand[i] = demand;
    // What the crop asks for today; the uptake step turns it into its share.
    cropDayWaterUptake[i] = demand;
}

float modelClass::CropWaterUptake(int skipAutoIrrigation) {
    dayWaterDemand += waterDeficitCarry;
    waterDeficitCarry = 0.0f;

    if (dayWaterDemand > 0.0f) {
        // Automatic irrigation serves the demand first; what the crops do not
        // take stays in irrigationToApply and enters the soil with the hourly water.
        if (irrigationIndex > 0.0f && skipAutoIrrigation == 0 && crop46Planted == 0) {
            const float amount = dayWaterDemand * IrrigationMultiplier(irrigationMethod) * irrigationIndex;
            // Added to the day's dated irrigation still waiting, not in place of it.
            irrigationToApply += amount;
            // The irrigation lengthens the day's wetting; its water is all in
            // irrigationToApply, so these hours bring no rain.
            const float hours = amount * IrrigationHourShare(irrigationMethod) / kWaterPerRainHour;
            rainHours += hours;
            irrigationRainHours += hours;
            yrIrrigation += amount;
            dayIrrigation += amount;
            const float taken = std::min(amount, dayWaterDemand);
            dayWaterUptake += taken;
            irrigationToApply -= taken;
            dayWaterDemand = std::max(dayWaterDemand - taken, 0.0f);
        }

        // Every layer gives a share of its water above the wilting point,
        // whatever the rooting depth; a film keeps the soil under it moister,
        // so it lowers that point.
        const int layers = std::min(layerCount, vesk::kMaxSoilLayers);
        for (int l = 1; l <= layers && dayWaterDemand > 0.0f; ++l) {
            float wilting = layerDepth[l] * layerPorosity[l] * layerWiltingPoint[l];
            if (coverFactor > 0.0f) wilting *= 1.0f - coverFactor;
            if (static_cast<double>(wilting) < layerWaterContent[l]) {
                const float available =
                    static_cast<float>((layerWaterContent[l] - static_cast<double>(wilting)) * kLayerDailyShare);
                const float take = std::min(available, dayWaterDemand);
                layerWaterContent[l] -= take;
                dayWaterDemand -= take;
                dayWaterUptake += take;
            }
        }

        if (dayWaterDemand > 0.0f && deepWaterPool > kDeepPoolMinimum) {
            const float take = std::min(dayWaterDemand, deepWaterPool * kDeepPoolDailyShare);
            deepWaterPool -= take;
            dayWaterDemand -= take;
            dayWaterUptake += take;
        }
    }

    // What the crops could not get they ask for again tomorrow.
    if (dayWaterDemand > 0.0f) {
        waterDeficitCarry += dayWaterDemand;
        dayWaterDemand = 0.0f;
    }

    // Each crop took the day's uptake in proportion to what it asked for today.
    const int crops = std::clamp(cropCount, 0, vesk::kMaxCrops);
    float asked = 0.0f;
    for (int i = 1; i <= crops; ++i) asked += cropDayWaterUptake[i];
    for (int i = 1; i <= crops; ++i) {
        cropDayWaterUptake[i] = asked > 0.0f ? dayWaterUptake * (cropDayWaterUptake[i] / asked) : 0.0f;
    }
    return dayWaterUptake;
}
