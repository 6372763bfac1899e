/*
 * Checks that UseCNumericLocale leaves LC_NUMERIC at "C", so printf and scanf use a point, and
 * puts the earlier locale back at the end.
 */
#include "vesk/platform/locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace vesk::platform {
namespace {

TEST(LocaleTest, NumericLocaleIsCAfterwardsEvenFromADecimalCommaLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Switches to the first installed locale in the list, so the reset starts from a non-C locale
    // wherever one is available.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
    }

    UseCNumericLocale();

    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 1.5);
    EXPECT_STREQ(text, "1.50");
    float value = 0.0f;
    EXPECT_EQ(std::sscanf("2.25", "%f", &value), 1);
    EXPECT_FLOAT_EQ(value, 2.25f);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace vesk::platform
