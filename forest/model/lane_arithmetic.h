#pragma once
// Vectors of doubles, one model layer to a lane, for the steps that run
// the profile's layers side by side. A float pool is held as a double whose
// value is a float and rounded to float wherever the layer loop stores to
// the pool. Branches become masks: both sides are formed and each lane
// keeps the side its layer takes, which gives the branch's own value (a
// discarded side may divide by zero; it is never kept). Max, Min and Clamp
// make std::max, std::min and std::clamp's exact comparisons, so -0 and NaN
// come out as in the layer loop.
//
// The helpers are always inlined, so that each instruction set's function
// gets them in its own instructions.

namespace vesk::forest::lanes {

// Spelled out per width: GCC drops a vector_size that depends on a template
// parameter.
template <int W>
struct Lanes;
template <>
struct Lanes<2> {
    using D = double __attribute__((vector_size(16)));
    using F = float __attribute__((vector_size(8)));
    using M = long long __attribute__((vector_size(16)));
};
template <>
struct Lanes<4> {
    using D = double __attribute__((vector_size(32)));
    using F = float __attribute__((vector_size(16)));
    using M = long long __attribute__((vector_size(32)));
};
template <>
struct Lanes<8> {
    using D = double __attribute__((vector_size(64)));
    using F = float __attribute__((vector_size(32)));
    using M = long long __attribute__((vector_size(64)));
};

template <int W>
struct Arithmetic {
    using D = typename Lanes<W>::D;
    using F = typename Lanes<W>::F;
    using M = typename Lanes<W>::M;

    [[gnu::always_inline]] static D Load(const double* p) {
        D v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void Store(double* p, D v) { __builtin_memcpy(p, &v, sizeof v); }
    [[gnu::always_inline]] static D Splat(double x) { return D{} + x; }
    [[gnu::always_inline]] static M All() { return Splat(0.0) == 0.0; }
    [[gnu::always_inline]] static D Pick(M m, D a, D b) { return m ? a : b; }
    // A value stored to a float pool and read back.
    [[gnu::always_inline]] static D Round(D x) {
        const F single = __builtin_convertvector(x, F);
        return __builtin_convertvector(single, D);
    }
    [[gnu::always_inline]] static D Max(D a, D b) { return Pick(a < b, b, a); }
    [[gnu::always_inline]] static D Min(D a, D b) { return Pick(b < a, b, a); }
    [[gnu::always_inline]] static D Clamp(D v, D lo, D hi) { return Pick(v < lo, lo, Pick(hi < v, hi, v)); }

    // A float pool's change in the lanes of `on`; returns the change the
    // pool took (0 in the other lanes).
    [[gnu::always_inline]] static D AddRealized(M on, D& pool, D amount) {
        const D before = pool;
        pool = Pick(on, Round(before + amount), pool);
        return pool - before;
    }
    // The same with the carry the pool's rounding left by earlier changes:
    // a carry never takes the pool below 0.
    [[gnu::always_inline]] static D AddCarried(M on, D& pool, D& carry, D amount) {
        const D wanted = amount + carry;
        const D realized = AddRealized(on, pool, Pick(amount < 0.0, Max(wanted, -pool), wanted));
        carry = Pick(on, wanted - realized, carry);
        return realized;
    }
};

}  // namespace vesk::forest::lanes
