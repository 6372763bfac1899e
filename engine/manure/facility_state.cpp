#include "facility_state.h"

namespace vesk {

FacilityState facilityState{};

void FacilityState::ResetForYear(int mode) {
    if (mode == 0) static_cast<FacilityHousingTotals&>(*this) = FacilityHousingTotals{};
    if (mode == 1) static_cast<FacilityTreatmentTotals&>(*this) = FacilityTreatmentTotals{};
    static_cast<FacilitySharedState&>(*this) = FacilitySharedState{};
}

void FacilityState::ResetDay() {
    static_cast<FacilityDayFluxes&>(*this) = FacilityDayFluxes{};
    // The daily farm writers sum houses 1 to 3; index 1 carries the feedlot.
    for (int h = 1; h <= 3; ++h) {
        urineN[h] = 0.0f;
        fecesN[h] = 0.0f;
        urineC[h] = 0.0f;
        fecesC[h] = 0.0f;
    }
}

}  // namespace vesk
