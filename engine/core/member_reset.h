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

// Sets `size` bytes at `to` to zero in 32-byte stores of constant size, the
// last one ending at the end (over bytes already cleared): the day's reset
// clears some seventy short runs of a length known only at run time, and a
// library or string-instruction clear of each costs several times the stores.
inline void ZeroBytes(void* to, std::size_t size) {
    constexpr std::size_t kChunk = 32;
    unsigned char* const begin = static_cast<unsigned char*>(to);
    if (size < kChunk) {
        std::memset(begin, 0, size);
        return;
    }
    for (std::size_t at = 0; at + kChunk < size; at += kChunk) std::memset(begin + at, 0, kChunk);
    std::memset(begin + size - kChunk, 0, kChunk);
}

// Clears slots 0..lastSlot of a per-layer table whose first index is the
// layer, leaving the slots above it (the facility compartments) untouched.
template <class T, std::size_t N>
inline void ZeroLayerSlots(T (&table)[N], int lastSlot) {
    static_assert(N == static_cast<std::size_t>(kLayerSlots), "per-layer tables keep the layer first");
    if (lastSlot < 0) return;
    const std::size_t count = static_cast<std::size_t>(lastSlot) + 1 < N ? static_cast<std::size_t>(lastSlot) + 1 : N;
    ZeroBytes(static_cast<void*>(&table[0]), count * sizeof(T));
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
