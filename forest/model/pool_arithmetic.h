#pragma once
// Changes of the model's single-precision pools, formed in double
// precision. A small amount added to a large pool is partly lost to the
// pool's rounding; where carbon or nitrogen moves between pools, the step
// takes the amount the receiving (or giving) pool actually changed by, so
// that nothing is made or lost through rounding.

#include <algorithm>

#include "forest_model.h"

namespace vesk::forest {

inline void Add(float& pool, double amount) { pool = static_cast<float>(pool + amount); }

// Adds `amount` and returns the pool's actual change.
inline double AddRealized(float& pool, double amount) {
    const double before = pool;
    pool = static_cast<float>(before + amount);
    return static_cast<double>(pool) - before;
}

// Adds amount and the carry left by earlier changes; keeps what the pool's
// rounding leaves over as the new carry and returns the pool's change. A
// carry never takes a pool below 0.
inline double AddCarried(float& pool, double& carry, double amount) {
    const double wanted = amount + carry;
    const double realized = AddRealized(pool, amount < 0.0 ? std::max(wanted, -static_cast<double>(pool)) : wanted);
    carry = wanted - realized;
    return realized;
}

}  // namespace vesk::forest

inline void CForestModel::ChangeNH4(int l, double amount) {
    vesk::forest::Add(dayNH4Change, vesk::forest::AddCarried(nh4[l], nh4Carry[l], amount));
}

inline void CForestModel::ChangeNO3(int l, double amount) {
    vesk::forest::Add(dayNO3Change, vesk::forest::AddCarried(no3[l], no3Carry[l], amount));
}

inline void CForestModel::ChangeNH3(int l, double amount) {
    vesk::forest::Add(dayNH3Change, vesk::forest::AddCarried(nh3[l], nh3Carry[l], amount));
}
