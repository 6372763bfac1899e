#pragma once
// Changes of the model's single-precision pools, formed in double
// precision. A small amount added to a large pool is partly lost to the
// pool's rounding; where carbon or nitrogen moves between pools, the step
// takes the amount the receiving (or giving) pool actually changed by, so
// that nothing is made or lost through rounding.

namespace vesk::forest {

inline void Add(float& pool, double amount) { pool = static_cast<float>(pool + amount); }

// Adds `amount` and returns the pool's actual change.
inline double AddRealized(float& pool, double amount) {
    const double before = pool;
    pool = static_cast<float>(before + amount);
    return static_cast<double>(pool) - before;
}

}  // namespace vesk::forest
