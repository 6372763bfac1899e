/*
 * Checks the potential evapotranspiration code against fixed numbers. FacilityPenmanPET is tested
 * directly, and then the field's PenmanMonteithPET is tested on a model built by ModelWith. That
 * model must give exactly the same value, apart from the albedo floor and the wet-event factor.
 * ThornthwaitePET is traced through its heat index and exponent. The PowF tests show that it
 * computes in double and does not guard its domain.
 */
#include "evapotranspiration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "model_class.h"
#include "pow_f.h"

namespace {

// One day's inputs, in FacilityPenmanPET's argument order; on the model, albedo becomes the
// surfaceAlbedo cover factor.
struct Weather {
    float humidity, tMean, tMax, tMin, wind, dayLength, radiation, albedo;
};

constexpr Weather kSummerDay{60.0f, 20.0f, 26.0f, 14.0f, 2.0f, 12.0f, 30.0f, 0.23f};

// Day length goes to dayClimateValue7, which PenmanMonteithPET passes on as the day length.
std::unique_ptr<modelClass> ModelWith(const Weather& w) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->dayHumidity = w.humidity;
    m->dayTMean = w.tMean;
    m->dayTMax = w.tMax;
    m->dayTMin = w.tMin;
    m->dayWindSpeed = w.wind;
    m->dayClimateValue7 = w.dayLength;
    m->dayRadiation = w.radiation;
    m->surfaceAlbedo = w.albedo;
    return m;
}

// Exact equality with std::sqrt(2.0) shows the result is a double; out-of-domain inputs give NaN
// or infinity, not an error.
TEST(PowF, WidensToDoubleWithoutChecks) {
    EXPECT_EQ(PowF(2.0f, 0.5f), std::sqrt(2.0));  // not the single-precision root
    EXPECT_EQ(PowF(3.0f, 2.0f), 9.0);
    EXPECT_EQ(PowF(-2.0f, 3.0f), -8.0);
    EXPECT_TRUE(std::isnan(PowF(-8.0f, 0.5f)));
    EXPECT_EQ(PowF(0.0f, -1.0f), std::numeric_limits<double>::infinity());
}

// Day length 0 makes n/N 0/0 and Ra 0 makes Rs/Rso 0/0; the pet >= 0 test turns either NaN into 0.
TEST(PenmanPET, FormulaCases) {
    struct Case {
        const char* name;
        Weather w;
        double expected;  // m per day
    };
    const Case cases[] = {
        {"summer day", kSummerDay, 0.0036856661},
        {"cool windy day, snow cover", {80.0f, 5.0f, 9.0f, 1.0f, 4.0f, 10.0f, 15.0f, 0.9f}, 0.00044324067},
        {"day length 0", {60.0f, 20.0f, 26.0f, 14.0f, 2.0f, 0.0f, 30.0f, 0.23f}, 0.0},
        {"no radiation", {60.0f, 20.0f, 26.0f, 14.0f, 2.0f, 12.0f, 0.0f, 0.23f}, 0.0},
        {"negative balance", {100.0f, -10.0f, -5.0f, -15.0f, 0.0f, 8.0f, 0.01f, 0.0f}, 0.0},  // formula gives -0.0004
    };
    for (const Case& c : cases) {
        const Weather& w = c.w;
        const float pet =
            FacilityPenmanPET(w.humidity, w.tMean, w.tMax, w.tMin, w.wind, w.dayLength, w.radiation, w.albedo);
        // The absolute term keeps the zero cases from needing an exact match.
        EXPECT_NEAR(pet, c.expected, 1e-5 * c.expected + 1e-9) << c.name;
        EXPECT_FALSE(std::isnan(pet)) << c.name;

        auto m = ModelWith(w);
        // Every case's albedo is at least 0.23, so the field's max keeps it and the results must
        // match bit for bit.
        EXPECT_EQ(m->PenmanMonteithPET(0), pet) << c.name;  // same formula on the field without a wet event
        EXPECT_EQ(m->dayPET, pet) << c.name;
    }
}

TEST(PenmanPET, FieldReflectsAtLeastTheReferenceAlbedo) {
    // The cover factor of a bare field or a full maize canopy (0 .. 0.004)
    // is no reflectance: the field takes 0.23; a snow cover above it keeps
    // its own value.
    const Weather& w = kSummerDay;
    const auto formula = [&](float albedo) {
        return FacilityPenmanPET(w.humidity, w.tMean, w.tMax, w.tMin, w.wind, w.dayLength, w.radiation, albedo);
    };
    const struct {
        float cover;
        float albedoUsed;
    } cases[] = {{0.0f, 0.23f}, {0.004f, 0.23f}, {0.23f, 0.23f}, {0.6f, 0.6f}, {0.9f, 0.9f}};
    for (const auto& c : cases) {
        Weather day = w;
        day.albedo = c.cover;
        auto m = ModelWith(day);
        EXPECT_EQ(m->PenmanMonteithPET(0), formula(c.albedoUsed)) << c.cover;
    }
    // The reference albedo lowers the summer day's net short-wave by a
    // quarter against a cover factor of 0: Rns = 0.77 x 0.54 x 30.
    EXPECT_LT(formula(0.23f), formula(0.0f));
}

TEST(PenmanPET, WetEventRaisesTheDayAndTheYearTotal) {
    const Weather& w = kSummerDay;
    const float base = FacilityPenmanPET(w.humidity, w.tMean, w.tMax, w.tMin, w.wind, w.dayLength, w.radiation,
                                         w.albedo);
    auto m = ModelWith(w);
    m->yrPET = 0.1f;
    m->wetEvent = 1;
    EXPECT_FLOAT_EQ(m->PenmanMonteithPET(1), base * 1.3f);
    EXPECT_FLOAT_EQ(m->dayPET, base * 1.3f);
    EXPECT_FLOAT_EQ(m->yrPET, 0.1f + base * 1.3f);
    m->wetEvent = 0;
    EXPECT_FLOAT_EQ(m->PenmanMonteithPET(1), base);
    // The second call adds the base value, giving 0.1 + 1.3 base + base.
    EXPECT_FLOAT_EQ(m->yrPET, 0.1f + base * 2.3f);
}

// With annual mean 14, a = 1, I = 60 and x = 10 x 20 / 60. A tMean of 0 or below gives x = 0, and
// 0 to a positive power is 0.
TEST(ThornthwaitePET, TemperatureOnlyCases) {
    struct Case {
        float annualMean;
        float tMean;
        double expected;
    };
    const Case cases[] = {
        {14.0f, 20.0f, 0.0044872249},  // I = 60, e = 1.43224, x = 10/3
        {-3.0f, 5.0f, 0.0013169757},   // a cut to 0: I = 30, e = 0.975835
        {14.0f, 0.0f, 0.0},
        {14.0f, -4.0f, 0.0},
    };
    for (const Case& c : cases) {
        auto m = std::make_unique<modelClass>();
        m->annualMeanTemp = c.annualMean;
        m->dayTMean = c.tMean;
        // Presetting dayPET to 1 shows it is overwritten; presetting yrPET shows it is left alone.
        m->dayPET = 1.0f;
        m->yrPET = 0.25f;
        const float pet = m->ThornthwaitePET();
        EXPECT_NEAR(pet, c.expected, 1e-5 * c.expected + 1e-12) << c.annualMean << " " << c.tMean;
        EXPECT_EQ(m->dayPET, pet);
        EXPECT_EQ(m->yrPET, 0.25f);  // only the field's PET adds to the year
    }
}

}  // namespace
