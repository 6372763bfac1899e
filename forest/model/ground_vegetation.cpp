// Sedge and moss on the ground of a wetland: light- and temperature-driven
// photosynthesis, respiration, and a fixed daily litter share. Their carbon
// and nitrogen are not exchanged with the soil pools.

#include <algorithm>
#include <cmath>

#include "forest_model.h"

namespace {

// Light efficiency and maximum rate of the three kinds (1 is not used).
struct GroundKind {
    double efficiency;
    double maximum;
};
constexpr GroundKind kGroundKinds[] = {{0.0, 0.0}, {0.06, 14.5}, {0.02, 5.85}, {0.05, 10.28}};

enum GroundSum { kGross, kRespiration, kNpp, kLitter, kUptake };

void AddTo(float& value, double amount) { value = static_cast<float>(value + amount); }

}  // namespace

// Photosynthesis rises with the air temperature from 0 at 0 degrees C to
// its full rate at 20 and stays there above.
double CForestModel::GroundPsnRate(int kind) const {
    const GroundKind& g = kGroundKinds[std::clamp(kind, 1, 3)];
    const double ta = meanTemperature;
    const double fT = ta <= 0.0 ? 0.0 : std::min(1.0, ta / 20.0);
    const double light = g.efficiency * radiation;
    if (light + g.maximum <= 0.0) return 0.0;
    return light / (light + g.maximum) * g.maximum * fT;
}

// The sedge photosynthesises in proportion to its cover of yesterday and
// breathes by its biomass; it cannot lose more than it has.
void CForestModel::GrowSedge() {
    const double ta = meanTemperature;
    const double gross = GroundPsnRate(2) * sedgeCover * 86400.0 * 0.00012;
    double resp = gross * 0.1 * std::pow(2.0, ta / 10.0) + (sedgeBiomass * 0.0106 * 0.2 / 45.0) * std::pow(1.8, ta / 10.0);
    double npp = gross - resp;
    if (sedgeBiomass + npp < 0.0) {
        npp = -static_cast<double>(std::max(0.0f, sedgeBiomass));
        resp = gross - npp;
    }
    sedgeGrossPsn = static_cast<float>(gross);
    sedgeResp = static_cast<float>(resp);
    sedgeNpp = static_cast<float>(npp);
    sedgeNUptake = static_cast<float>(npp / 45.0);
    sedgeLitter = 0.0f;
    sedgeBiomass = static_cast<float>(std::max(0.0, sedgeBiomass + npp));
    AddTo(sedgeYearSums[kGross], gross);
    AddTo(sedgeYearSums[kRespiration], resp);
    AddTo(sedgeYearSums[kNpp], npp);
    AddTo(sedgeYearSums[kUptake], sedgeNUptake);
    if (sedgeBiomass > 0.0f) {
        sedgeLitter = static_cast<float>(0.01 * sedgeBiomass);
        AddTo(sedgeBiomass, -sedgeLitter);
        AddTo(sedgeYearSums[kLitter], sedgeLitter);
    }
    // 750 kg C/ha covers the ground; more biomass cannot cover more than
    // all of it. Left open, the cover (and with it the photosynthesis)
    // grew with the biomass and the sedge without end.
    sedgeCover = static_cast<float>(std::min(1.0, sedgeBiomass / 750.0));
}

// The moss grows at a fixed rate per area, whatever its biomass, and never
// breathes more than it fixes; without biomass it does nothing.
void CForestModel::GrowMoss() {
    if (!(mossBiomass > 0.0f)) return;
    const double ta = meanTemperature;
    const double gross = GroundPsnRate(3) * 86400.0 * 0.00012;
    const double resp = std::min(gross, gross * 0.3 * std::pow(2.0, ta / 10.0));
    const double npp = gross - resp;
    mossGrossPsn = static_cast<float>(gross);
    mossResp = static_cast<float>(resp);
    mossNpp = static_cast<float>(npp);
    mossNUptake = static_cast<float>(npp / 25.0);
    AddTo(mossBiomass, npp);
    AddTo(mossYearSums[kGross], gross);
    AddTo(mossYearSums[kRespiration], resp);
    AddTo(mossYearSums[kNpp], npp);
    AddTo(mossYearSums[kUptake], mossNUptake);
    mossLitter = static_cast<float>(0.001 * mossBiomass);
    AddTo(mossBiomass, -mossLitter);
    AddTo(mossYearSums[kLitter], mossLitter);
}
