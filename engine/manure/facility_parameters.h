#pragma once
// The values of the farm's four facility parameter files (compost, lagoon,
// digester, field application) as read and checked, before they go into the
// facility state.

#include "facility_state.h"

namespace vesk {

// One removal event of the compost or the lagoon.
struct RemovalEvent {
    int day;  // day of the year
    float toField, toOther, remain;
};

struct FacilityParameters {
    // ManureCompost.txt
    float compostPorosity;
    int compostCover;
    int compostEventCount;
    float compostLitterAmount;
    float compostLitterCNRatio;
    RemovalEvent compostEvents[kRemovalEventSlots];  // 1..count
    // ManureLagoon.txt
    float lagoonCapacity;
    float lagoonSurfaceArea;
    int lagoonCover;
    int lagoonRainFlag;
    int lagoonEventCount;
    RemovalEvent lagoonEvents[kRemovalEventSlots];  // 1..count
    // ManureDigester.txt
    int digesterTemperatureClass;
    float digesterClassFactor;
    float digesterRetention;
    float digesterToField;
    float digesterToLagoon;
    // ManureField.txt, 0 in a regional run
    float fieldArea;
};

}  // namespace vesk
