// Construction-time conventions, the start-of-year and daily resets.

#include <algorithm>
#include <cstring>

#include "member_reset.h"
#include "model_class.h"
#include "../manure/facility_state.h"

using vesk::kCropSlots;
using vesk::kSurfaceTempSlots;

void modelClass::InitModelState(int mode) {
    vesk::facilityState.ResetForYear(mode);

    // The livestock and manure-chain years (modes 0 and 1) run on the soil
    // the field-year has read so far: their compartments copy the top layer's
    // thickness and porosity, so only the compartment slots start empty. The
    // field's own reset (mode 2) follows them and clears the whole year.
    if (mode == 0 || mode == 1) {
        const int n = layerCount;
#define VESK_ZERO_COMPARTMENTS(type, name, extents) ::vesk::ZeroCompartmentSlots(name, n);
        VESK_YEAR_GROUPS(VESK_ZERO_COMPARTMENTS)
#undef VESK_ZERO_COMPARTMENTS
        return;
    }

    // Only the year's groups are cleared: site values, the annual climate, the
    // Monte Carlo deviations, the run options and the manure the chain year
    // delivered are set before this reset and must survive it.
    VESK_YEAR_GROUPS(VESK_ZERO_MEMBER)

    // A year count read before the reset stays; 1 only stands in for none.
    if (totalYears < 1) totalYears = 1;

    decompositionFactor = 0.2f;
    fertilizerLayerCount = 1;
    waterTableFlag = -1;
    floodLeakFactor = 0.001f;
    waterTableFactor = 1.0f;
    perennialAge = 1;
    livestockFileValue = 0.3f;
    weatherDamageCap = 1.0f;
    std::fill_n(recentSurfaceTemp, kSurfaceTempSlots, 20.0f);
    for (int i = 0; i < kCropSlots; ++i) {
        cropRootCN[i] = 0.0001f;
        cropBaseRootCN[i] = 0.0001f;
        cropLeafCN[i] = 0.0001f;
        cropStemCN[i] = 0.0001f;
        cropNStress[i] = 1.0f;
        cropWaterStress[i] = 1.0f;
        grazingExcretaMode[i] = 1;
        std::strcpy(cropName[i], "None");
    }
}

float modelClass::ResetDailyFluxes() {
    VESK_DAILY_FLUX_MEMBERS(VESK_ZERO_MEMBER)
    VESK_DAILY_CROP_MEMBERS(VESK_ZERO_MEMBER)
    VESK_DAY_GROUPS(VESK_ZERO_MEMBER)

    const int lastLayer = std::clamp(layerCount, 0, vesk::kLayerSlots - 1);
#define VESK_ZERO_DAILY_LAYER(type, name, extents) ::vesk::ZeroLayerSlots(name, lastLayer);
    VESK_DAILY_LAYER_MEMBERS(VESK_ZERO_DAILY_LAYER)
#undef VESK_ZERO_DAILY_LAYER

    vesk::facilityState.ResetDay();
    return 0.0f;
}

void modelClass::ClearLayerWaterStepArray() {
    const int last = std::min(layerCount, vesk::kLayerSlots - 1);
    for (int i = 1; i <= last; ++i) layerWaterStepArray[i] = 0.0f;
}

int LayerIndexAtDepth(float depth, const float* values, int count) {
    float sum = 0.0f;
    for (int i = 1; i <= 1000; ++i) {
        // Below the profile the bottom layer's thickness repeats.
        sum += values[i <= count ? i : count];
        if (sum >= depth) return i - 1;
    }
    return count;
}
