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

// One vector of W lanes: its loads, stores and rounding.
template <int W>
struct Vector {
    using D = typename Lanes<W>::D;
    using F = typename Lanes<W>::F;

    [[gnu::always_inline]] static D Load(const double* p) {
        D v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void Store(double* p, D v) { __builtin_memcpy(p, &v, sizeof v); }
    [[gnu::always_inline]] static D Splat(double x) { return D{} + x; }
    // A value stored to a float pool and read back.
    [[gnu::always_inline]] static D Round(D x) {
        const F single = __builtin_convertvector(x, F);
        return __builtin_convertvector(single, D);
    }
};

// K vectors side by side: every operation on a group is K register
// operations in a row, so the K vectors' chains of divisions overlap in
// the processor instead of waiting on one another.
template <class V, int K>
struct Group {
    static_assert(K == 2 || K == 4);
    V v[K];
};

template <int K, class F>
[[gnu::always_inline]] inline void Each(F&& f) {
    f(0);
    f(1);
    if constexpr (K == 4) {
        f(2);
        f(3);
    }
}

#define VESK_GROUP_OPERATOR(op)                                                                        \
    template <class V, int K>                                                                          \
    [[gnu::always_inline]] inline auto operator op(const Group<V, K>& a, const Group<V, K>& b) {       \
        Group<decltype(a.v[0] op b.v[0]), K> r;                                                        \
        Each<K>([&](int k) __attribute__((always_inline)) { r.v[k] = a.v[k] op b.v[k]; });             \
        return r;                                                                                      \
    }                                                                                                  \
    template <class V, int K>                                                                          \
    [[gnu::always_inline]] inline auto operator op(const Group<V, K>& a, double b) {                   \
        Group<decltype(a.v[0] op b), K> r;                                                             \
        Each<K>([&](int k) __attribute__((always_inline)) { r.v[k] = a.v[k] op b; });                  \
        return r;                                                                                      \
    }                                                                                                  \
    template <class V, int K>                                                                          \
    [[gnu::always_inline]] inline auto operator op(double a, const Group<V, K>& b) {                   \
        Group<decltype(a op b.v[0]), K> r;                                                             \
        Each<K>([&](int k) __attribute__((always_inline)) { r.v[k] = a op b.v[k]; });                  \
        return r;                                                                                      \
    }
VESK_GROUP_OPERATOR(+)
VESK_GROUP_OPERATOR(-)
VESK_GROUP_OPERATOR(*)
VESK_GROUP_OPERATOR(/)
VESK_GROUP_OPERATOR(<)
VESK_GROUP_OPERATOR(<=)
VESK_GROUP_OPERATOR(>)
VESK_GROUP_OPERATOR(>=)
VESK_GROUP_OPERATOR(==)
VESK_GROUP_OPERATOR(&)
VESK_GROUP_OPERATOR(|)
#undef VESK_GROUP_OPERATOR

template <class V, int K>
[[gnu::always_inline]] inline Group<V, K> operator-(const Group<V, K>& a) {
    Group<V, K> r;
    Each<K>([&](int k) __attribute__((always_inline)) { r.v[k] = -a.v[k]; });
    return r;
}

// The helpers on groups of K vectors of W lanes, layer after layer in
// lane order.
template <int W, int K>
struct Arithmetic {
    using Single = Vector<W>;
    using D = Group<typename Single::D, K>;
    // The comparisons' own mask type (of long, not of long long).
    using M = Group<decltype(typename Single::D{} < typename Single::D{}), K>;
    static constexpr int kLanes = W * K;

    [[gnu::always_inline]] static D Load(const double* p) {
        D r;
        Each<K>([&](int k) __attribute__((always_inline)) { r.v[k] = Single::Load(p + W * k); });
        return r;
    }
    [[gnu::always_inline]] static void Store(double* p, const D& x) {
        Each<K>([&](int k) __attribute__((always_inline)) { Single::Store(p + W * k, x.v[k]); });
    }
    [[gnu::always_inline]] static D Splat(double x) {
        D r;
        Each<K>([&](int k) __attribute__((always_inline)) { r.v[k] = Single::Splat(x); });
        return r;
    }
    [[gnu::always_inline]] static M All() { return Splat(0.0) == 0.0; }
    [[gnu::always_inline]] static D Pick(const M& m, const D& a, const D& b) {
        D r;
        Each<K>([&](int k) __attribute__((always_inline)) { r.v[k] = m.v[k] ? a.v[k] : b.v[k]; });
        return r;
    }
    // A value stored to a float pool and read back.
    [[gnu::always_inline]] static D Round(const D& x) {
        D r;
        Each<K>([&](int k) __attribute__((always_inline)) { r.v[k] = Single::Round(x.v[k]); });
        return r;
    }
    [[gnu::always_inline]] static D Max(const D& a, const D& b) { return Pick(a < b, b, a); }
    [[gnu::always_inline]] static D Min(const D& a, const D& b) { return Pick(b < a, b, a); }
    [[gnu::always_inline]] static D Clamp(const D& v, const D& lo, const D& hi) {
        return Pick(v < lo, lo, Pick(hi < v, hi, v));
    }
    // A float pool's change in the lanes of `on`; returns the change the
    // pool took (0 in the other lanes).
    [[gnu::always_inline]] static D AddRealized(const M& on, D& pool, const D& amount) {
        const D before = pool;
        pool = Pick(on, Round(before + amount), pool);
        return pool - before;
    }
    // The same with the carry the pool's rounding left by earlier changes:
    // a carry never takes the pool below 0.
    [[gnu::always_inline]] static D AddCarried(const M& on, D& pool, D& carry, const D& amount) {
        const D wanted = amount + carry;
        const D realized = AddRealized(on, pool, Pick(amount < 0.0, Max(wanted, -pool), wanted));
        carry = Pick(on, wanted - realized, carry);
        return realized;
    }
};

}  // namespace vesk::forest::lanes
