// Ammonium-ammonia equilibrium, ammonia loss and nitrification of a layer,
// run by the decomposition right after the layer's carbon steps. The NO
// and N2O formed here join the gas pools that the nitrogen-gas steps
// diffuse and emit.

#include <algorithm>
#include <cmath>

#include "forest_model.h"
#include "pool_arithmetic.h"

using vesk::forest::Add;
using vesk::forest::AddRealized;
#include "vesk/platform/exit.h"
#include "forest_files.h"

namespace {

// Acid dissociation constant of ammonium (NH4+ = NH3 + H+) at 25 degrees C,
// as -log10: 9.25 (Bates & Pinching 1949; the figure soil chemistry texts give).
constexpr double kAmmoniumPKa25 = 9.25;

double Logistic(double x, double middle, double width) { return 1.0 - 1.0 / (1.0 + std::exp((x - middle) / width)); }

}  // namespace

void CForestModel::SettleAmmonia(int l) { SettleLayerAmmonia(l, false); }
void CForestModel::VolatiliseAmmonia(int l) { VolatiliseLayerAmmonia(l, false); }
void CForestModel::NitrifyLayer(int l) { NitrifyLayerNitrogen(l, false); }
void CForestModel::SettleWetlandAmmonia(int l) { SettleLayerAmmonia(l, true); }
void CForestModel::VolatiliseWetlandAmmonia(int l) { VolatiliseLayerAmmonia(l, true); }
void CForestModel::NitrifyWetlandLayer(int l) { NitrifyLayerNitrogen(l, true); }

// Ammonium and dissolved ammonia move toward their equilibrium, deeper
// layers more slowly; what turns into ammonia takes protons out of the
// soil water (and the reverse), shifting the pH.
void CForestModel::SettleLayerAmmonia(int l, bool /*wetland*/) {
    const double t = soilTemperature[l];
    // The ratio NH4+/NH3 at equilibrium is 10^(pKa - pH); ammonium's pKa is
    // 9.25 at 25 degrees C and rises about 0.032 a degree as the water cools.
    const double k = std::pow(10.0, kAmmoniumPKa25 + 0.032 * (25.0 - t) - layerPH[l]);
    double moved = 0.8 * (static_cast<double>(nh4[l]) - k * nh3[l]) / (k + 1.0) / l;
    // Never more than either side holds.
    moved = std::clamp(moved, -std::max(0.0, static_cast<double>(nh3[l])), std::max(0.0, static_cast<double>(nh4[l])));
    ChangeNH4(l, -moved);
    ChangeNH3(l, moved);
    if (moved != 0.0) {
        if (wfps[l] > 0.0f) {
            layerPH[l] = static_cast<float>(layerPH[l] -
                                            moved / (static_cast<double>(porosity[l]) * 20000.0 * layerThickness[l] * wfps[l]));
        }
        layerPH[l] = std::clamp(layerPH[l], 2.5f, 10.0f);
    }
}

// Dissolved ammonia leaves a warm, unsaturated layer; clay fixes a share
// of it as ammonium, the rest goes to the air as the day's NH3.
void CForestModel::VolatiliseLayerAmmonia(int l, bool /*wetland*/) {
    const double lost = std::clamp((1.0 - wfps[l]) * std::max(static_cast<double>(soilTemperature[l]), 0.0) / 45.0 * nh3[l],
                                   0.0, std::max(0.0, static_cast<double>(nh3[l])));
    ChangeNH3(l, -lost);
    const double fixed = lost * clayFraction;
    Add(clayNH4[l], fixed);
    Add(dayNH3, lost - fixed);
    if (clayNH4[l] < 0.0f) vesk::platform::FatalExit(vesk::forest::Format("Clay N %f", clayNH4[l]));
}

// Nitrifiers turn ammonium into nitrite, with NO and N2O as by-products;
// nitrite goes on to nitrate or, in acid soil, breaks down chemically to
// NO.
void CForestModel::NitrifyLayerNitrogen(int l, bool wetland) {
    const double t = soilTemperature[l];
    const double ph = layerPH[l];
    const double water = wfps[l];
    const double theta = static_cast<double>(iceContent[l]) / (static_cast<double>(layerThickness[l]) * porosity[l]) + water;
    double w;
    if (wetland) {
        w = water >= 0.8 ? 1.0 - water : water * 10.0 * layerThickness[l];
    } else {
        w = water * 10.0 * porosity[l] * layerThickness[l];
    }
    w = std::max(w, 0.001);
    const double ammonium = std::max(0.0, static_cast<double>(nh4[l]));
    const double acidity = std::max(0.0, ph - 2.2);
    const double substrate = ammonium / (8.84 * w + ammonium);
    double nitrified = acidity * substrate * microbialC[l] * microbialActivity[l] * (wetland ? w : 0.15);
    nitrified = std::clamp(nitrified, 0.0, 0.8 * ammonium);
    ChangeNH4(l, -nitrified);

    // The temperature responses peak near 25 and 27.5 degrees and end at 40.
    const double noWater = 7.0 * Logistic(theta, 0.45, 0.025) * Logistic(theta, 0.555, 0.15);
    const double noTemperature = t < 40.0 ? (40.0 - t) / 15.0 * std::exp((t - 25.0) / 15.0) : 0.0;
    const double noAcidity = std::max(0.05, (wetland ? 4.7 : 4.9) - ph);
    const double no = std::clamp(0.01 * nitrified * noWater * noTemperature * noAcidity, 0.0, nitrified);
    nitrified -= no;
    Add(layerNO[l], no);

    const double n2oWater = (wetland ? 7.0 : 8.0) * Logistic(theta, 0.55, 0.2);
    const double n2oTemperature =
        t < 40.0 ? std::pow((40.0 - t) / 12.5, 1.5) * std::exp(1.5 * (t - 27.5) / 12.5) : 0.0;
    const double n2o = wetland ? 0.00025 * nitrified * n2oWater * n2oTemperature
                               : 0.001 * nitrified * n2oWater * n2oTemperature * (1.3 - 0.08 * ph);
    const double n2oKept = std::clamp(n2o, 0.0, nitrified);
    nitrified -= n2oKept;
    Add(layerN2O[l], n2oKept);

    if (nitrified > 0.0) {
        Add(l <= floorLayerCount ? dayFloorNitrification : dayNitrification, nitrified);
        Add(nitrite[l], nitrified);
    }

    const double present = std::max(0.0, static_cast<double>(nitrite[l]));
    const double toNitrate = std::min(present / (present + (wetland ? 1.0 : 0.1)) * present, present);
    Add(nitrite[l], -toNitrate);
    ChangeNO3(l, toNitrate);

    // Chemical decomposition of nitrite, only below pH 4.
    const double rate = std::exp(-31494.0 / ((t + 273.18) * 8.3144));
    const double acid = std::clamp(std::exp(4.0 * (4.0 - ph)) - 1.0, 0.0, 100.0);
    const double left = std::max(0.0, static_cast<double>(nitrite[l]));
    const double chemical = std::min(2.0 * left * (wetland ? 1000.0 : 300.0) * rate * acid, left);
    Add(nitrite[l], -chemical);
    Add(layerNO[l], chemical);
    if (!wetland) Add(l <= floorLayerCount ? dayFloorChemodenitrification : dayMineralChemodenitrification, chemical);
}
