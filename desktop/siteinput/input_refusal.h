#pragma once
// How the engine-input writers refuse a site: one message naming what is
// wrong and where (crop field, cropping system, year, kind of file), then -1
// to the caller. Nothing of the refused set has been written at that point.

#include <string>

namespace vesk::siteinput {

inline constexpr const char* kInputErrorCaption = "Input Error:";
inline constexpr const char* kClimateErrorCaption = "Climate Data Error:";

// Shows `text` with `caption` and returns -1.
int RefuseInput(const std::string& text, const char* caption = kInputErrorCaption);

}  // namespace vesk::siteinput
