/*
 * Checks the limit messages for site input: LimitProblem names an out-of-range value by a
 * description, a label or a key depending on the layout. SoilPageProblem also requires the wilting
 * point to sit below the field capacity. EventLimitProblem checks tillage, grazing and cutting
 * events against real calendar dates and the model's table sizes.
 */
#include "vesk/siteinput/site_limits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk::siteinput {
namespace {

TEST(SiteLimits, NamesTheValueByWhatLabelOrKey) {
    // An empty string means the value is within its limits; 6.5 lies inside 1 to 14.
    EXPECT_EQ(LimitProblem("SoilPH", 6.5), "");
    EXPECT_EQ(LimitProblem("SoilPH", 15), "the soil pH 15 is outside 1 to 14");
    EXPECT_EQ(LimitProblem("SoilPH", 15, SiteLayout::kLabelled), "the value of \"--pH\" 15 is outside 1 to 14");
    EXPECT_EQ(LimitProblem("SoilPH", 15, SiteLayout::kKeyed), "the value of \"Soil_pH\" 15 is outside 1 to 14");
    // A value far beyond its range, a NaN and a name with no limit each give some message,
    // whatever its wording.
    EXPECT_NE(LimitProblem("Crop.rootFraction", 99999999), "");
    EXPECT_NE(LimitProblem("Latitude", std::nan("")), "");
    EXPECT_NE(LimitProblem("NoSuchValue", 1), "");
}

TEST(SiteLimits, TheSoilPageChecksRangesAndTheWaterLimitsTogether) {
    EXPECT_EQ(SoilPageProblem({{"FieldCapacity", 0.7f}, {"WiltingPoint", 0.3f}, {"SoilPH", 0.0f}}), "")
        << "0 keeps the record's value";
    EXPECT_EQ(SoilPageProblem({{"FieldCapacity", 0.7f}, {"WiltingPoint", 0.9f}}),
              "the wilting point 0.9 is not below the field capacity 0.7");
    EXPECT_EQ(SoilPageProblem({{"SoilSlope", 120.0f}}), "the slope (degrees) 120 is outside 0 to 90");
}

// Each row pairs a label with the message one event file produces and the text that message must
// equal.
TEST(SiteLimits, EventsAreHeldToTheEnginesTablesAndToDatesThatExist) {
    const struct {
        const char* what;
        std::string problem;
        const char* expected;
    } cases[] = {
        {"30 February", EventLimitProblem(TillageFile{{{2, 30, 1}}}), "tillage 1: the date: month 2 has no day 30"},
        {"a day of 0", EventLimitProblem(TillageFile{{{4, 0, 1}}}),
         "tillage 1: the date: the day 0 is outside 1 to 31"},
        {"8 grazings", EventLimitProblem(GrazingFile{std::vector<GrazingEvent>(8, {5, 1, 5, 2})}),
         "8 grazing events; the model holds at most 7 a year"},
        {"a key named", EventLimitProblem(CuttingFile{{{8, 1, 2.0f, 1}}}, SiteLayout::kKeyed),
         "cutting 1: the value of \"Cut_amount=\" 2 is outside 0 to 1"},
    };
    // The row's label is printed with a failure, so the failing case can be told apart from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(c.problem, c.expected) << c.what;
}

}  // namespace
}  // namespace vesk::siteinput
