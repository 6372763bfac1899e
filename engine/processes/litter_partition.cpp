// Litter partition and surface residue: the one way organic inputs reach the
// three litter pools, and the slow working-in of the stubble left on the
// surface.

#include <algorithm>
#include <cmath>
#include <functional>

#include "model_class.h"

namespace {

// Share of each surface residue pool that moves to the top layer each day,
// and the share that stays.
constexpr float kDailyIncorporation = 0.001f;
constexpr float kDailyRemaining = 0.999f;

}  // namespace

float modelClass::TakeMineralN(float* nh4, float need) {
    if (!(need > 0.0f) || nh4 == nullptr) return 0.0f;
    float taken = std::clamp(nh4[1], 0.0f, need);
    nh4[1] -= taken;
    // Entry 1 of the model's own ammonium array (or of an offset into it)
    // is a slot whose nitrate is mineral N too.
    const std::less_equal<const float*> notAfter;
    if (notAfter(layerNH4, nh4) && notAfter(nh4 + 1, layerNH4 + vesk::kLayerSlots - 1)) {
        float& no3 = layerNO3[(nh4 - layerNH4) + 1];
        const float fromNO3 = std::clamp(no3, 0.0f, need - taken);
        no3 -= fromNO3;
        taken += fromNO3;
    }
    return taken;
}

void modelClass::PartitionToLitterPools(float& cn, float carbon, float& veryLabile, float& labile,
                                        float& resistant, float& extra, float cnVeryLabile, float cnLabile,
                                        float cnResistant, float* nh4) {
    const float c = carbon;
    const float r = cn;
    const float a = cnVeryLabile;
    const float b = cnLabile;
    const float cr = cnResistant;
    if (r >= a && r < b) {
        // Between the two labile pools: the split that gives the pools the
        // input's own N, C / r.
        const float n = c / r;
        labile = (n - c / a) / (1.0f / b - 1.0f / a);
        veryLabile = c - labile;
        resistant = 0.0f;
    } else if (r >= b && r <= cr) {
        resistant = c * (1.0f / r - 1.0f / b) / (1.0f / cr - 1.0f / b);
        labile = c - resistant;
        veryLabile = 0.0f;
    } else if (r < a) {
        // Richer in N than any pool: the N the very labile pool cannot hold
        // becomes ammonium of the top layer.
        veryLabile = c;
        labile = 0.0f;
        resistant = 0.0f;
        nh4[1] += c / (r + 1e-7f) - c / a;
        cn = a;
    } else {
        // Poorer in N than the resistant pool (or no ratio at all): it is
        // resistant litter, and the microbes that make it so take the N the
        // pool's ratio asks beyond the input's own from the mineral N where
        // a surplus would go. What that N cannot support is respired: the
        // caller gets it back in `extra`.
        const float ownN = r > 0.0f && std::isfinite(r) ? c / r : 0.0f;
        const float taken = TakeMineralN(nh4, std::max(c / cr - ownN, 0.0f));
        resistant = std::min((ownN + taken) * cr, c);
        veryLabile = 0.0f;
        labile = 0.0f;
        extra = std::max(c - resistant, 0.0f);
        resistant = std::max(resistant, 0.0f);
        return;
    }
    veryLabile = std::max(veryLabile, 0.0f);
    labile = std::max(labile, 0.0f);
    resistant = std::max(resistant, 0.0f);
    extra = 0.0f;
}

void modelClass::PartitionToLitterPools(float& cn, float carbon, float /*unread3*/, float& veryLabile,
                                        float& labile, float& resistant, float& extra, float /*unread8*/,
                                        float cnVeryLabile, float cnLabile, float cnResistant, float* nh4) {
    PartitionToLitterPools(cn, carbon, veryLabile, labile, resistant, extra, cnVeryLabile, cnLabile, cnResistant,
                           nh4);
}

void modelClass::PartitionToModelLitterPools(float cn, float carbon, float& veryLabile, float& labile,
                                             float& resistant, float& extra) {
    PartitionToLitterPools(cn, carbon, veryLabile, labile, resistant, extra, cnVeryLabileLitter, cnLabileLitter,
                           cnResistantLitter, layerNH4);
}

void modelClass::IncorporateSurfaceLitter() {
    if (stubbleC[0] + stubbleC[1] + stubbleC[2] <= 0.0f) {
        // Residue P whose C is all gone has nothing left to hold it on the surface.
        if (stubbleP > 0.0f) {
            layerOrganicP[1] += stubbleP;
            stubbleP = 0.0f;
        }
        return;
    }
    const float d1 = kDailyIncorporation * stubbleC[0];
    const float d2 = kDailyIncorporation * stubbleC[1];
    const float d3 = kDailyIncorporation * stubbleC[2];
    layerVeryLabileLitterC[1] += d1;
    layerLabileLitterC[1] += d2;
    layerResistantLitterC[1] += d3;
    for (float& pool : stubbleC) pool *= kDailyRemaining;
    // The residue's P moves with its C.
    const float movedP = kDailyIncorporation * stubbleP;
    layerOrganicP[1] += movedP;
    stubbleP -= movedP;
    const float moved = d1 + d2 + d3;
    const float movedN = d1 / cnVeryLabileLitter + d2 / cnLabileLitter + d3 / cnResistantLitter;
    dayLitterC += moved;
    yrShootLitterC += moved;
    yrShootLitterN += movedN;
    // The N enters the soil with the C: the day's litter N, which the year's
    // litter N input is built from, carries it too.
    dayCropLitterN += movedN;
}
