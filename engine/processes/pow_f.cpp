/*
 * Raises a float base to a float exponent in double precision.
 */
#include "pow_f.h"

#include <cmath>

namespace vesk {

double PowF(float base, float exponent) {
    return std::pow(static_cast<double>(base), static_cast<double>(exponent));
}

}  // namespace vesk
