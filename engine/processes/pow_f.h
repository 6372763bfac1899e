#pragma once
// The power function of the field and facility processes.

#include <bit>
#include <cstdint>

namespace vesk {

// base raised to exponent, computed on the values widened to double so that
// the result keeps double precision. No checks of its own: a negative base
// with a fractional exponent gives NaN and 0 with a negative exponent gives
// infinity, as the standard power does.
double PowF(float base, float exponent);

// static_cast<float>(PowF(base, exponent)) for powers that each slot takes
// again every day of the same values (of a layer's clay, depth or index):
// the last base and exponent of every slot and their power are kept, so the
// power is taken again only when they change. They are compared bit for
// bit, so the result is always the one PowF gives. Meant as a thread_local
// at the call site.
template <int Slots>
class SlotPower {
public:
    float operator()(int slot, float base, float exponent) {
        if (slot < 0 || slot >= Slots) return static_cast<float>(PowF(base, exponent));
        Entry& e = entries_[slot];
        const std::uint32_t baseBits = std::bit_cast<std::uint32_t>(base);
        const std::uint32_t exponentBits = std::bit_cast<std::uint32_t>(exponent);
        if (!e.known || e.base != baseBits || e.exponent != exponentBits) {
            e.value = static_cast<float>(PowF(base, exponent));
            e.base = baseBits;
            e.exponent = exponentBits;
            e.known = true;
        }
        return e.value;
    }

private:
    struct Entry {
        std::uint32_t base = 0;
        std::uint32_t exponent = 0;
        float value = 0.0f;
        bool known = false;
    };
    Entry entries_[Slots] = {};
};

}  // namespace vesk

// Process code calls it unqualified from inside modelClass.
using vesk::PowF;
