// Redox potential of the profile: the strongest oxidant still present in a
// layer (nitrate, then ferric iron, then sulphate) sets its Eh and is partly
// reduced; oxidised layers win part of the reduced pools back.

#include <algorithm>
#include <cmath>

#include "model_class.h"

namespace {

constexpr double kLn10 = 2.3026;
constexpr double kTiny = 1e-50;          // keeps every logarithm finite on empty pools
constexpr float kNitrateFloor = 180.0f;  // mV at which the last nitrate is gone
constexpr float kIronFloor = -120.0f;
constexpr float kSulphateFloor = -150.0f;
constexpr float kReoxidisingEh = 100.0f;
constexpr float kReoxidisedShare = 0.2f;

// Moves up to `amount` from `from` to `to`, never more than `from` holds.
float Move(float amount, float& from, float& to) {
    const float moved = std::clamp(amount, 0.0f, std::max(from, 0.0f));
    from -= moved;
    to += moved;
    return moved;
}

}  // namespace

void modelClass::SoilRedoxPotential() {
    const int n = std::clamp(layerCount, 0, vesk::kMaxSoilLayers);
    for (int i = 1; i <= n; ++i) {
        // Reduction speed follows the microbes' access to carbon.
        const float a = layerSoilMass[i] > 0.0f ? microbialIndex * microbialIndex * layerSOC[i] / layerSoilMass[i]
                                                : 0.0f;
        const float f = a / (a + 0.1f);
        float eh;
        if (layerNO3[i] > 0.0f) {
            float& no3 = layerNO3[i];
            Move(f * 0.1f * no3 / (no3 + 0.000001f), no3, layerN2[i]);
            // mol/l of nitrate in the layer's pore water; a layer without pore
            // volume counts as a very small one rather than an infinite Eh.
            const double c = static_cast<double>(no3) * 1000.0 / 62.0 /
                             static_cast<double>(std::max(layerVolume[i], 1e-7f)) / 1000.0;
            eh = static_cast<float>((0.389 - std::log(0.000001 / (c + 1e-49)) * 0.0197 / kLn10) * 1000.0);
            if (eh < kNitrateFloor) {
                eh = kNitrateFloor;
                Move(no3, no3, layerN2[i]);
            }
        } else if (layerRedoxPoolA[i] > 0.0f) {
            float& ferric = layerRedoxPoolA[i];
            float& ferrous = layerRedoxPoolAReduced[i];
            Move(ferric / (ferric + 0.15f) * f * 0.001f, ferric, ferrous);
            eh = static_cast<float>((0.771 -
                                     std::log((static_cast<double>(ferrous) + kTiny) /
                                              (static_cast<double>(ferric) * 0.01 + kTiny)) *
                                         0.059 / kLn10 -
                                     static_cast<double>(layerPH[i]) * 0.177) *
                                    1000.0);
            if (eh < kIronFloor) {
                eh = kIronFloor;
                Move(ferric, ferric, ferrous);
            }
        } else if (layerSO4[i] > 0.0f) {
            float& so4 = layerSO4[i];
            Move(so4 / (so4 + 0.15f) * f * 0.1f, so4, layerH2S[i]);
            eh = static_cast<float>((0.248 - std::log(1e-8 / (static_cast<double>(so4) + kTiny)) * 0.007375 / kLn10 -
                                     static_cast<double>(layerPH[i]) * 0.059) *
                                    1000.0);
            if (eh < kSulphateFloor) {
                eh = kSulphateFloor;
                Move(so4, so4, layerH2S[i]);
            }
        } else {
            eh = kSulphateFloor;
        }
        layerEhHour[i] = eh;
    }
}

void modelClass::RedoxPoolTransfer() {
    const int n = std::clamp(layerCount, 0, vesk::kMaxSoilLayers);
    for (int i = 1; i <= n; ++i) {
        if (layerEhHour[i] <= kReoxidisingEh) continue;
        if (layerRedoxPoolBReduced[i] > 0.0f)
            Move(layerRedoxPoolBReduced[i] * kReoxidisedShare, layerRedoxPoolBReduced[i], layerRedoxPoolB[i]);
        if (layerRedoxPoolAReduced[i] > 0.0f)
            Move(layerRedoxPoolAReduced[i] * kReoxidisedShare, layerRedoxPoolAReduced[i], layerRedoxPoolA[i]);
        if (layerH2S[i] > 0.0f) Move(layerH2S[i] * kReoxidisedShare, layerH2S[i], layerSO4[i]);
    }
}
