#pragma once
// Fertilizer, manure and amendments enter two neighbouring layers, half each.

#include <algorithm>

namespace vesk {

// The pair is kept inside the profile; a one-layer profile takes both halves
// in its layer.
struct LayerPair {
    int upper;
    int lower;
};

inline LayerPair PairFrom(int first, int layerCount) {
    if (layerCount < 2) return {1, 1};
    const int upper = std::clamp(first, 1, layerCount - 1);
    return {upper, upper + 1};
}

inline void AddHalves(float* pool, LayerPair pair, float amount) {
    pool[pair.upper] += 0.5f * amount;
    pool[pair.lower] += 0.5f * amount;
}

}  // namespace vesk
