#pragma once
// The power function of the field and facility processes.

namespace vesk {

// base raised to exponent, computed on the values widened to double so that
// the result keeps double precision. No checks of its own: a negative base
// with a fractional exponent gives NaN and 0 with a negative exponent gives
// infinity, as the standard power does.
double PowF(float base, float exponent);

}  // namespace vesk

// Process code calls it unqualified from inside modelClass.
using vesk::PowF;
