#pragma once
// The wording of a value the model's readers would refuse, shared by the
// writers that refuse it first.

#include <string>

#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

// "" or why `value` lies outside low..high ("the depth 1500 cm is outside 0
// to 1000"); a value that is not a number lies outside every range.
inline std::string RangeProblem(float value, float low, float high, const std::string& what, const char* unit = "") {
    if (value >= low && value <= high) return {};
    return FormatText("%s %g%s is outside %g to %g", what.c_str(), static_cast<double>(value), unit,
                      static_cast<double>(low), static_cast<double>(high));
}

}  // namespace vesk::siteinput
