/*
 * Checks the site formulas against hand-worked values and their edge cases: calendar days, and day
 * length and radiation at ordinary latitudes, the equator and the poles. It also covers the
 * latitude factor's floor and polar clamp, the SOC fractions, the weighted quotient, legend
 * colours, and map layouts with their inverse. Boundary drawing is recorded on a RecordingCanvas
 * over a TestDrive. FatalExit shows up in these tests as a thrown ExitRequested, with its message
 * recorded by the drive.
 */
#include "vesk/siteinput/site_formulas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/recording_canvas.h"

namespace {

using namespace vesk::siteinput;

TEST(JulianDay, IsTheEnginesCalendar) {
    EXPECT_EQ(JulianDay(1, 1), 1);
    EXPECT_EQ(JulianDay(3, 1), 60);
    EXPECT_EQ(JulianDay(12, 31), 365);
    // February 31 is accepted and counts on past the month's end: 31 + 31 = 62. Months 0 and 13
    // and days 0 and 32 give -1.
    EXPECT_EQ(JulianDay(2, 31), 62);
    for (auto [m, d] : {std::pair{0, 5}, {13, 1}, {5, 0}, {5, 32}}) EXPECT_EQ(JulianDay(m, d), -1);
}

TEST(DayLengthAndRadiation, MatchesHandComputedValues) {
    // Values worked through the formula with its single-precision stores.
    float length = 0;
    EXPECT_NEAR(DayLengthAndRadiation(172, 45.0f, length), 31.4724f, 1e-3);
    EXPECT_NEAR(length, 15.4259f, 1e-3);
    EXPECT_NEAR(DayLengthAndRadiation(1, 45.0f, length), 8.0196f, 1e-3);
    EXPECT_NEAR(length, 8.6377f, 1e-3);
    EXPECT_NEAR(DayLengthAndRadiation(100, 0.0f, length), 27.8574f, 1e-3);
}

TEST(DayLengthAndRadiation, TheEquatorHasTwelveHoursEveryDay) {
    // At latitude 0, c is 0 and h is 1.571, so 1.571 * 48 / 6.2832 comes to 12.0 on every day.
    for (int day = 1; day <= 365; day += 13) {
        float length = 0;
        DayLengthAndRadiation(day, 0.0f, length);
        EXPECT_NEAR(length, 12.0f, 0.01f) << day;
    }
}

TEST(DayLengthAndRadiation, PolarDayAndNight) {
    float length = 0;
    // At 80 degrees on day 172, c is at or below -1, so h = kPi and the day is 24 hours. On day
    // 355, c reaches 1 and h = 0, so both length and radiation are exactly 0.
    EXPECT_NEAR(DayLengthAndRadiation(172, 80.0f, length), 33.6131f, 1e-3);
    EXPECT_NEAR(length, 24.0f, 1e-4);
    EXPECT_EQ(DayLengthAndRadiation(355, 80.0f, length), 0.0f);
    EXPECT_EQ(length, 0.0f);
    // Both poles are taken as 89.43 degrees north.
    float north = 0;
    float south = 0;
    float near = 0;
    const float rNorth = DayLengthAndRadiation(100, 90.0f, north);
    // The clamp makes phi positive, so -90 gives the same results as 90.
    EXPECT_EQ(DayLengthAndRadiation(100, -90.0f, south), rNorth);
    EXPECT_EQ(south, north);
    EXPECT_NEAR(DayLengthAndRadiation(100, 89.43f, near), rNorth, 1e-3);
    EXPECT_NEAR(rNorth, 11.6880f, 1e-3);
}

TEST(LatitudeFactor, FollowsTheFormulaAboveItsFloor) {
    EXPECT_EQ(LatitudeFactor(0.03f, 45.0f), 0.5f);  // negative numerator
    EXPECT_EQ(LatitudeFactor(0.5f, 45.0f), 0.5f);   // 7.92 / 45 is below 0.5
    EXPECT_NEAR(LatitudeFactor(0.5f, 82.0f), 0.99007f, 1e-5);
    EXPECT_NEAR(LatitudeFactor(0.5f, -82.0f), 0.99007f, 1e-5);
}

TEST(LatitudeFactor, IsBoundedWhereTheFormulaBreaksDown) {
    // No SOC: the floor rather than the logarithm of 0 or of a negative.
    EXPECT_EQ(LatitudeFactor(0.0f, 45.0f), 0.5f);
    EXPECT_EQ(LatitudeFactor(-0.1f, 85.0f), 0.5f);
    EXPECT_EQ(LatitudeFactor(std::nanf(""), 85.0f), 0.5f);
    // At and beyond the poles: computed at 89.43 degrees, finite.
    const float pole = LatitudeFactor(0.5f, 90.0f);
    EXPECT_TRUE(std::isfinite(pole));
    EXPECT_EQ(LatitudeFactor(0.5f, -90.0f), pole);
    EXPECT_EQ(LatitudeFactor(0.5f, 95.0f), pole);
    // 7.9206 is 3 ln 0.5 + 10 and 89.4270 the polar latitude, giving about 13.8.
    EXPECT_NEAR(pole, 7.9206f / (90.0f - 89.4270f), 0.05f);
}

TEST(SoilFractions, HumadsLitterAndHumus) {
    EXPECT_NEAR(DefaultHumadsFraction(0.0f, 1), 0.0138f, 1e-6);
    // Land use 1 with SOC 2.0 reaches 0.936 and land use 5 starts at 0.6; both are clamped to 0.5.
    EXPECT_EQ(DefaultHumadsFraction(2.0f, 1), 0.5f);
    EXPECT_NEAR(DefaultHumadsFraction(0.01f, 2), 0.0238f, 1e-6);
    EXPECT_EQ(DefaultHumadsFraction(0.01f, 5), 0.5f);
    EXPECT_NEAR(DefaultHumadsFraction(0.02f, 3), 0.4611f * 0.02f + 0.0138f, 1e-6);
    float litter = -1, humads = -1, humus = -1, black = -1;
    InitLitterFractions(2, 0.01f, 30.0f, litter, humads, humus, black);
    EXPECT_FLOAT_EQ(litter, 0.02f);
    EXPECT_NEAR(humads, 0.0238f, 1e-6);
    EXPECT_NEAR(humus, 0.9562f, 1e-6);
    EXPECT_EQ(black, 0.0f);
    InitLitterFractions(1, 0.01f, 30.0f, litter, humads, humus, black);
    EXPECT_FLOAT_EQ(litter, 0.01f);
    float p[7];
    DefaultSocPartitionParams(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
    EXPECT_EQ(std::vector<float>(p, p + 7), (std::vector<float>{5, 25, 100, 10, 10, 10, 500}));
}

TEST(WeightedQuotientSum, IsTheNitrogenOfFourParts) {
    // 100 kg C split 0.4/0.2/0.3/0.1 at C/N 50/60/70/80: plant C/N 59.2802.
    EXPECT_NEAR(WeightedQuotientSum(100.0f, 50, 60, 70, 80, 0.4f, 0.2f, 0.3f, 0.1f), 1.686905f, 1e-5);
    // A zero ratio gives an infinite or very large result rather than an error.
    EXPECT_TRUE(std::isinf(WeightedQuotientSum(100.0f, 0, 60, 70, 80, 0.4f, 0.2f, 0.3f, 0.1f)) ||
                WeightedQuotientSum(100.0f, 0, 60, 70, 80, 0.4f, 0.2f, 0.3f, 0.1f) > 1e30f);
}

TEST(LegendColor, ScalesByMapItem) {
    int r = 0, g = 0, b = 0;
    LegendColor(1, 1.0f, r, g, b);  // log 0
    EXPECT_EQ((std::tuple{r, g, b}), (std::tuple{255, 255, 255}));
    LegendColor(3, -5.0f, r, g, b);
    EXPECT_EQ((std::tuple{r, g, b}), (std::tuple{255, 255, 255}));
    LegendColor(1, 10.0f, r, g, b);  // d = 25
    EXPECT_EQ((std::tuple{r, g, b}), (std::tuple{211, 242, 208}));
    // Item 9 has no scale of its own and uses 60: 60 * log10(1e5) = 300.
    LegendColor(9, 1e5f, r, g, b);  // d = 300
    EXPECT_EQ((std::tuple{r, g, b}), (std::tuple{0, 0, 0}));
    LegendColor(14, 100.0f, r, g, b);  // d = 100: red 0.005e4 - 90.21 + 230.43
    // Green is -42 + 14.92 + 241.6 = 214.52 and blue is -98.67 + 232.83 = 134.16, both truncated.
    EXPECT_EQ((std::tuple{r, g, b}), (std::tuple{190, 214, 134}));
    LegendColor(7, 1e7f, r, g, b);  // d = 245: blue below 0 is held at 0
    EXPECT_EQ(b, 0);
}

TEST(MapLayout, RegionCodesAndTheWayBack) {
    MapLayout layout;
    SetStateMapLayout(layout, 0);
    EXPECT_EQ(layout.longitudeOffset, 133.0f);
    EXPECT_EQ(layout.horizontalScale, 14);
    EXPECT_EQ(layout.northernEdge, 52.0f);
    EXPECT_EQ(layout.verticalScale, 18);
    // Region code 36 keeps the code-0 layout set just before.
    SetStateMapLayout(layout, 36);  // no layout of its own
    EXPECT_EQ(layout.horizontalScale, 14);
    SetStateMapLayout(layout, 6);
    EXPECT_EQ((std::tuple{layout.longitudeOffset, layout.horizontalScale, layout.northernEdge, layout.verticalScale}),
              (std::tuple{133.0f, 45, 43.0f, 58}));
    const vesk::platform::Point p = layout.ToMap(-120.5f, 40.0f);
    EXPECT_EQ(p, (vesk::platform::Point{562, 174}));  // trunc(12.5 * 45), trunc(3 * 58)
    float lon = 0, lat = 0;
    layout.FromMap(p, lon, lat);
    // Back within the unit the truncation to whole map units loses.
    EXPECT_NEAR(lon, -120.5f, 1.0f / 45);
    EXPECT_NEAR(lat, 40.0f, 1.0f / 58);
}

TEST(DrawLandUseBoundary, FillsOnlyTheNamedPolygon) {
    vesk::testing::TestDrive drive;
    // Two polygons, each a name, two unused values and three points ended by END.
    drive.Write("\\ManureVESK\\Database\\Watershed\\Lib_map\\Watershed_landuse_boundary.txt",
                "north 1 2\n-121.9 36.9 -121.8 36.9 -121.8 36.8 END\n"
                "south 0 0\n-121.99 36.99 -121.98 36.99 -121.98 36.98 END\n");
    vesk::platform::RecordingCanvas canvas;
    DrawLandUseBoundary(canvas, "south", 3);
    const auto polygons = canvas.OpsOfKind(vesk::platform::CanvasOpKind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // x = trunc((122 + lon) * 3500) - 600, y = trunc((37 - lat) * 3500) - 230.
    ASSERT_EQ(polygons[0].points.size(), 3u);
    // For (-121.99, 36.99), x truncates to 35. y gives 34 because 37 - 36.99 comes out just under
    // 0.01 in floating point.
    EXPECT_EQ(polygons[0].points[0], (vesk::platform::Point{35 - 600, 34 - 230}));
    EXPECT_EQ(polygons[0].points[2], (vesk::platform::Point{69 - 600, 70 - 230}));
    // Class 3's colour, with the pen and mapping as DrawLandUseBoundary left them.
    EXPECT_EQ(canvas.State().brush.color, vesk::platform::MakeRgb(130, 174, 227));
    EXPECT_EQ(canvas.State().pen, (vesk::platform::Pen{vesk::platform::kPsSolid, 1, vesk::platform::MakeRgb(0, 0, 0)}));
    EXPECT_EQ(canvas.State().mapMode, vesk::platform::kMmAnisotropic);
    EXPECT_EQ(canvas.State().windowExt, (vesk::platform::Size{1500, 3000}));
    EXPECT_EQ(canvas.State().bkMode, vesk::platform::kTransparent);

    vesk::platform::RecordingCanvas none;
    // No polygon is named east, so nothing is filled.
    DrawLandUseBoundary(none, "east", 1);
    EXPECT_TRUE(none.OpsOfKind(vesk::platform::CanvasOpKind::Polygon).empty());
    EXPECT_EQ(LandUseColor(10), vesk::platform::MakeRgb(255, 255, 0));
    EXPECT_EQ(LandUseColor(7), vesk::platform::MakeRgb(192, 192, 192));
}

TEST(DrawLandUseBoundary, AMissingOrDamagedFileEndsTheProcess) {
    vesk::testing::TestDrive drive;
    vesk::platform::RecordingCanvas canvas;
    // No boundary file is on the drive, so the open fails and its path is the last message.
    EXPECT_THROW(DrawLandUseBoundary(canvas, "x", 0), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text,
              "Can not open file \\ManureVESK\\Database\\Watershed\\Lib_map\\Watershed_landuse_boundary.txt");
    // Only one value follows the name, so the reader fails on the second.
    drive.Write("\\ManureVESK\\Database\\Watershed\\Lib_map\\Watershed_landuse_boundary.txt", "p 1\n");
    EXPECT_THROW(DrawLandUseBoundary(canvas, "x", 0), vesk::platform::ExitRequested);
    EXPECT_NE(drive.messages().Messages().back().text.find("the second value of polygon p is missing"),
              std::string::npos);
}

}  // namespace
