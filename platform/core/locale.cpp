/*
 * Forces C number formatting, so printf and scanf use a decimal point.
 */
#include "vesk/platform/locale.h"

#include <clocale>

namespace vesk::platform {

void UseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace vesk::platform
