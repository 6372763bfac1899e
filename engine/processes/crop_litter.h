#pragma once
// What a crop gives the soil when part of it becomes litter, or all of it
// at its end: the P that goes with the C, and where its roots go.

#include <algorithm>

#include "model_class.h"

namespace vesk {

// P that `carbon` kg C/ha of crop i carries as it leaves the crop, as litter,
// residue or fodder: its share by C of the P the crop holds (`cropC` is the
// crop's C before this part left it). The crop gives that P up, so no part of
// it can leave twice and no more than the crop took up can leave at all.
inline float TakeCropP(modelClass& m, int i, float carbon, float cropC) {
    if (!(carbon > 0.0f) || !(cropC > 0.0f) || !(m.cropP[i] > 0.0f)) return 0.0f;
    const float p = m.cropP[i] * std::min(carbon / cropC, 1.0f);
    m.cropP[i] -= p;
    return p;
}

// Share of an ended crop's roots (harvest or a crop-ending tillage) that layer
// l of an n-layer profile receives: half to layers 1 to 3, four tenths to
// layers 4 to 6 and a tenth to layers 7 to 9. A profile of fewer than nine
// layers gives the shares of the layers it lacks to its bottom layer, so that
// all of the roots reach the soil.
inline float EndedCropRootShare(int l, int n) {
    constexpr int kRootLayers = 9;
    auto base = [](int k) {
        if (k <= 3) return 0.5f / 3.0f;
        if (k <= 6) return 0.4f / 3.0f;
        return k <= kRootLayers ? 0.1f / 3.0f : 0.0f;
    };
    float share = base(l);
    if (l == n) {
        for (int k = n + 1; k <= kRootLayers; ++k) share += base(k);
    }
    return share;
}

// The layers an ended crop's roots reach: the upper nine of the profile.
inline int EndedCropRootLayers(int n) { return std::clamp(n, 0, 9); }

}  // namespace vesk
