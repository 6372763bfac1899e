#pragma once
// Clearing helpers for the member lists of the model object.

#include <cstring>
#include <type_traits>

#include "model_slots.h"

namespace vesk {

// Sets a member of any trivially copyable type, arrays included, to zero.
template <class T>
inline void ZeroMember(T& member) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memset(static_cast<void*>(&member), 0, sizeof(T));
}

// Clears slots 0..lastSlot of a per-layer table whose first index is the
// layer, leaving the slots above it (the facility compartments) untouched.
template <class T, std::size_t N>
inline void ZeroLayerSlots(T (&table)[N], int lastSlot) {
    static_assert(N == static_cast<std::size_t>(kLayerSlots), "per-layer tables keep the layer first");
    if (lastSlot < 0) return;
    const std::size_t count = static_cast<std::size_t>(lastSlot) + 1 < N ? static_cast<std::size_t>(lastSlot) + 1 : N;
    std::memset(static_cast<void*>(&table[0]), 0, count * sizeof(T));
}

// Clears the facility compartment slots layerCount+1..layerCount+8 of a
// per-layer table (layer first); members of any other shape are left alone.
template <class T>
inline void ZeroCompartmentSlots(T& member, int layerCount) {
    if constexpr (std::is_array_v<T> && std::extent_v<T> == static_cast<std::size_t>(kLayerSlots)) {
        for (int slot = layerCount + 1; slot <= layerCount + kFacilityCompartments; ++slot) {
            if (slot >= 1 && slot < kLayerSlots) ZeroMember(member[slot]);
        }
    }
}

}  // namespace vesk

#define VESK_ZERO_MEMBER(type, name, extents) ::vesk::ZeroMember(name);
