#pragma once
// The power function of the field and facility processes, and the memo that
// keeps a slot's powers (and other values of a slot that repeat from day to
// day or hour to hour) instead of taking them again.

#include <array>
#include <bit>
#include <cstdint>

namespace vesk {

// base raised to exponent, computed on the values widened to double so that
// the result keeps double precision. No checks of its own: a negative base
// with a fractional exponent gives NaN and 0 with a negative exponent gives
// infinity, as the standard power does.
double PowF(float base, float exponent);

// The last inputs of every slot and what `compute` gave for them: the value
// is computed again only when an input changes. Inputs are compared bit for
// bit, so the result is always the one `compute` gives. Meant as a
// thread_local at the call site, one memo per formula.
template <int Slots, class Result = float, int Inputs = 1>
class SlotMemo {
public:
    template <class Compute>
    Result operator()(int slot, const std::array<float, Inputs>& inputs, Compute&& compute) {
        if (slot < 0 || slot >= Slots) return compute();
        Entry& e = entries_[slot];
        std::array<std::uint32_t, Inputs> bits;
        for (int i = 0; i < Inputs; ++i) bits[i] = std::bit_cast<std::uint32_t>(inputs[i]);
        if (!e.known || e.inputs != bits) {
            e.value = compute();
            e.inputs = bits;
            e.known = true;
        }
        return e.value;
    }

private:
    struct Entry {
        std::array<std::uint32_t, Inputs> inputs{};
        Result value{};
        bool known = false;
    };
    Entry entries_[Slots] = {};
};

// static_cast<Result>(PowF(base, exponent)) for powers that each slot takes
// again of the same values (of a layer's clay, depth or index, or of a water
// content that has not changed since the last hour).
template <int Slots, class Result = float>
class SlotPower {
public:
    Result operator()(int slot, float base, float exponent) {
        return memo_(slot, {base, exponent}, [&] { return static_cast<Result>(PowF(base, exponent)); });
    }

private:
    SlotMemo<Slots, Result, 2> memo_;
};

}  // namespace vesk

// Process code calls it unqualified from inside modelClass.
using vesk::PowF;
