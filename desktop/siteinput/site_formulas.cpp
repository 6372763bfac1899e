/*
 * Numerical helpers and map drawing for the site input. DayLengthAndRadiation, LatitudeFactor and
 * the SOC fraction functions are pure formulas that store single-precision results of double
 * intermediates. LegendColor and LandUseColor turn values into colours, and MapLayout converts
 * between degrees and map units for the region codes SetStateMapLayout knows. DrawLandUseBoundary
 * reads the watershed boundary file with TokenReader, sets the canvas mapping through
 * SetCountyMapMapping and fills the one polygon whose name matches. Any open or format failure
 * ends the process through FatalExit.
 */
#include "vesk/siteinput/site_formulas.h"

#include <cmath>
#include <string>
#include <vector>

#include "vesk/platform/exit.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::siteinput {

namespace {

constexpr float kPi = 3.1416f;
constexpr float kHalfPi = kPi / 2.0f;
// The latitude the radiation formula takes at the poles, in degrees.
constexpr double kPolarLatitude = (kHalfPi - 0.01f) * 360.0 / 6.2832;

}  // namespace

// Returns the day's radiation and sets dayLength in hours. Latitude becomes phi through 6.2832 /
// 360. The declination delta is the arcsine of s, taken through atan. h, half the daylight arc, is
// the arccosine of -tan(delta) * tan(phi).
float DayLengthAndRadiation(int dayOfYear, float latitude, float& dayLength) {
    const double day = dayOfYear;
    float phi = static_cast<float>(latitude * 6.2832 / 360.0);
    const float rho = static_cast<float>(1.0 - 0.0167 * std::cos(0.0172 * (day - 3.0)));
    const float s = static_cast<float>(0.398 * std::sin(0.0172 * day + 4.869 + 0.0334 * std::sin(0.0172 * day + 6.224)));
    float delta;
    if (std::fabs(s) < 0.7) {
        delta = static_cast<float>(std::atan(s / std::sqrt(1.0 - static_cast<double>(s) * s)));
    } else {
        delta = static_cast<float>(kHalfPi - std::atan(std::sqrt(1.0 - static_cast<double>(s) * s) / s));
    }
    // At or past a pole, phi is set to a positive value just under kHalfPi. A south-pole latitude
    // is therefore computed as the north one, and tan(phi) stays finite.
    if (std::fabs(phi) >= kHalfPi) phi = static_cast<float>(kHalfPi - 0.01);
    const float negTanDelta = static_cast<float>(-std::tan(delta));
    const float c = static_cast<float>(negTanDelta * std::tan(phi));
    float h;
    // c at or above 1 means polar night with no daylight arc, and c at or below -1 means polar day
    // with h = kPi, which gives 24 hours. Between the two, h is arccos(c): it is built from
    // arccos(|c|) and mirrored about kPi when c is negative. At the equator c = 0, h = 1.571 and
    // dayLength = 1.571 * 48 / 6.2832 = 12.0.
    if (c >= 1.0f) {
        h = 0.0f;
    } else if (c <= -1.0f) {
        h = kPi;
    } else {
        const double a = std::fabs(c);
        const double h0 = a < 0.7 ? 1.571 - std::atan(a / std::sqrt(1.0 - a * a)) : std::atan(std::sqrt(1.0 - a * a) / a);
        h = static_cast<float>(c < 0.0f ? 3.1416 - h0 : h0);
    }
    dayLength = static_cast<float>(h * 24.0 * 2.0 / 6.2832);
    const float hSinPhi = static_cast<float>(h * std::sin(phi));
    const float term1 = static_cast<float>(hSinPhi * std::sin(delta));
    const float cosPhi = static_cast<float>(std::cos(phi));
    const float term2 = static_cast<float>(cosPhi * std::cos(delta));
    // With h = 0 both terms vanish, so polar night gives exactly 0.
    const double radiation = 0.75 * 1367.0 * 86400.0 / (3.1416 * rho * rho) * (term1 + term2 * std::sin(h)) / 1000000.0;
    return static_cast<float>(radiation);
}

float LatitudeFactor(float surfaceSoc, float latitude) {
    // The negated test also sends NaN, zero and negative SOC to the 0.5 floor, so the logarithm is
    // never taken of them.
    if (!(surfaceSoc > 0.0f)) return 0.5f;
    double absLatitude = std::fabs(static_cast<double>(latitude));
    // At 90 degrees or more, or NaN, the polar latitude keeps the divisor 90 - |latitude| above
    // zero.
    if (!(absLatitude < 90.0)) absLatitude = kPolarLatitude;
    // Example: SOC 0.5 gives 3 ln 0.5 + 10 = 7.92. At 82 degrees that is 7.92 / 8 = 0.990; at 45
    // degrees 7.92 / 45 falls to the 0.5 floor.
    const float n = static_cast<float>(3.0 * std::log(static_cast<double>(surfaceSoc)) + 10.0);
    const float v = static_cast<float>(n / (90.0 - absLatitude));
    return v >= 0.5f ? v : 0.5f;
}

float DefaultHumadsFraction(float surfaceSoc, int landUse) {
    float v;
    // Land use 5 starts at 0.6 and so always ends at 0.5. Land use 2 adds 0.0138 to SOC (0.01
    // gives 0.0238), and other uses scale SOC by 0.4611 first. The result is held to [0.01, 0.5].
    if (landUse == 5) {
        v = 0.6f;
    } else if (landUse == 2) {
        v = static_cast<float>(surfaceSoc + 0.0138);
    } else {
        v = static_cast<float>(0.4611 * surfaceSoc + 0.0138);
    }
    if (v < 0.01f) v = 0.01f;
    if (v > 0.5f) v = 0.5f;
    return v;
}

void InitLitterFractions(int landUse, float surfaceSoc, float /*latitude*/, float& litter, float& humads,
                         float& humus, float& blackC) {
    litter = (landUse == 2 || landUse == 5) ? 0.02f : 0.01f;
    humads = DefaultHumadsFraction(surfaceSoc, landUse);
    blackC = 0.0f;
    // Humus takes the remainder so the four fractions sum to 1. For land use 2 with SOC 0.01: 1 -
    // 0.02 - 0.0238 - 0 = 0.9562.
    humus = static_cast<float>(1.0 - litter - humads - blackC);
}

void DefaultSocPartitionParams(float& veryLabile, float& labile, float& resistant, float& spare, float& humads,
                               float& humus, float& blackC) {
    veryLabile = 5.0f;
    labile = 25.0f;
    resistant = 100.0f;
    spare = 10.0f;
    humads = 10.0f;
    humus = 10.0f;
    blackC = 500.0f;
}

float WeightedQuotientSum(float total, float r1, float r2, float r3, float r4, float w1, float w2, float w3,
                          float w4) {
    // s is the sum of weight over ratio, and total / (1 / s) equals total * s. With 100 split
    // 0.4/0.2/0.3/0.1 at ratios 50/60/70/80, s = 0.016869 and the result is 1.6869.
    const double s = static_cast<double>(w1) / r1 + static_cast<double>(w2) / r2 + static_cast<double>(w3) / r3 +
                     static_cast<double>(w4) / r4;
    const float q = static_cast<float>(1.0 / s);
    return static_cast<float>(total / q);
}

void LegendColor(int mapItem, float value, int& red, int& green, int& blue) {
    // Item 1 uses 25, items 2 to 8 use 35, item 14 uses 50, item 18 uses 40 and any other item 60.
    int scale = 60;
    if (mapItem == 1) {
        scale = 25;
    } else if (mapItem >= 2 && mapItem <= 8) {
        scale = 35;
    } else if (mapItem == 14) {
        scale = 50;
    } else if (mapItem == 18) {
        scale = 40;
    }
    const float d = value > 0.0f ? static_cast<float>(scale * std::log10(static_cast<double>(value))) : 0.0f;
    // Values at or below 1 give d <= 0 and white, and d above 255 gives black. Between, each
    // channel is a fit in d, truncated and held to 0..255. Item 1 at value 10 gives d = 25 and
    // (211, 242, 208).
    if (d <= 0.0f) {
        red = green = blue = 255;
        return;
    }
    if (d > 255.0f) {
        red = green = blue = 0;
        return;
    }
    auto channel = [](double x) {
        const int v = static_cast<int>(x);
        return v < 0 ? 0 : (v > 255 ? 255 : v);
    };
    const double dd = d;
    red = channel(0.005 * dd * dd - 0.9021 * dd + 230.43);
    green = channel(-0.0042 * dd * dd + 0.1492 * dd + 241.6);
    blue = channel(-0.9867 * dd + 232.83);
}

platform::Point MapLayout::ToMap(float longitude, float latitude) const {
    // Truncates toward zero, so FromMap recovers the degrees only to within one map unit. With
    // region 6's layout, (-120.5, 40) gives (562, 174).
    return {static_cast<int>((static_cast<double>(longitude) + longitudeOffset) * horizontalScale),
            static_cast<int>((static_cast<double>(northernEdge) - latitude) * verticalScale)};
}

void MapLayout::FromMap(platform::Point point, float& longitude, float& latitude) const {
    longitude = static_cast<float>(static_cast<double>(point.x) / horizontalScale - longitudeOffset);
    latitude = static_cast<float>(northernEdge - static_cast<double>(point.y) / verticalScale);
}

void SetStateMapLayout(MapLayout& layout, int regionCode) {
    // Only region codes 0 and 6 have layouts; any other code leaves layout as it was.
    if (regionCode == 0) {
        layout = MapLayout{133.0f, 14, 52.0f, 18};
    } else if (regionCode == 6) {
        layout = MapLayout{133.0f, 45, 43.0f, 58};
    }
}

// Classes 0 to 6 and 10 have colours of their own; every other class is grey.
platform::ColorRef LandUseColor(int landUseClass) {
    switch (landUseClass) {
        case 0:
            return platform::MakeRgb(239, 138, 63);
        case 1:
            return platform::MakeRgb(180, 188, 142);
        case 2:
            return platform::MakeRgb(119, 136, 39);
        case 3:
            return platform::MakeRgb(130, 174, 227);
        case 4:
            return platform::MakeRgb(54, 89, 167);
        case 5:
            return platform::MakeRgb(215, 222, 0);
        case 6:
            return platform::MakeRgb(179, 235, 173);
        case 10:
            return platform::MakeRgb(255, 255, 0);
        default:
            return platform::MakeRgb(192, 192, 192);
    }
}

namespace {

constexpr int kMaxBoundaryPolygons = 1000;
constexpr int kMaxBoundaryPoints = 50000;
constexpr std::size_t kBoundaryNameLength = 255;

// Coordinates are single-precision reals, as the file's other values.
bool ParseReal(const std::string& token, float& value) {
    // The token counts only if it is non-empty, wholly consumed and finite, so a word such as END
    // is not a number.
    char* end = nullptr;
    value = std::strtof(token.c_str(), &end);
    return end == token.c_str() + token.size() && !token.empty() && std::isfinite(value);
}

}  // namespace

void SetCountyMapMapping(platform::Canvas& canvas) {
    // Window and viewport share extents and origins, so logical units map one to one onto device
    // units.
    canvas.SetMapMode(platform::kMmAnisotropic);
    canvas.SetWindowExt(1500, 3000);
    canvas.SetViewportExt(1500, 3000);
    canvas.SetWindowOrg(0, 0);
    canvas.SetViewportOrg(0, 0);
    canvas.SetBkMode(platform::kTransparent);
}

void DrawLandUseBoundary(platform::Canvas& canvas, std::string_view polygonName, int landUseClass) {
    const std::string path = FormatText("%s\\Database\\%s\\Lib_map\\%s_landuse_boundary.txt", kVeskRoot,
                                        kBoundaryWatershed, kBoundaryWatershed);
    // A file that cannot be opened ends the process, with its path in the message.
    std::optional<TokenReader> reader = TokenReader::Open(path);
    if (!reader) platform::FatalExit("Can not open file " + path);

    SetCountyMapMapping(canvas);

    try {
        std::vector<platform::Point> points;
        // Each polygon is a name, two values that are read and not used, then longitude-latitude
        // pairs. A polygon whose name does not match is still parsed whole, because the next name
        // comes only after its last pair.
        for (int polygon = 0; polygon < kMaxBoundaryPolygons; ++polygon) {
            const std::optional<std::string> name = reader->TryWord();
            // End of file ends the search, so a name that is not found draws nothing.
            if (!name) break;
            if (name->size() > kBoundaryNameLength) reader->Fail("the polygon name \"" + *name + "\" is too long");
            reader->Float("the first value of polygon " + *name);
            reader->Float("the second value of polygon " + *name);
            points.clear();
            // Points until a token that is not a number; that token ends the
            // polygon and is skipped.
            for (std::optional<std::string> token = reader->TryWord(); token; token = reader->TryWord()) {
                float longitude = 0;
                if (!ParseReal(*token, longitude)) break;
                if (points.size() >= static_cast<std::size_t>(kMaxBoundaryPoints)) {
                    reader->Fail("polygon " + *name + " has more than " + std::to_string(kMaxBoundaryPoints) +
                                 " points");
                }
                const double latitude = reader->Float("a latitude of polygon " + *name);
                // Longitude -121.99 gives (0.01 * 3500) = 35, and after the shift -600 that is
                // -565.
                const double x = (122.0 + static_cast<double>(longitude)) * 3500.0;
                const double y = (37.0 - latitude) * 3500.0;
                // Beyond what a drawing coordinate can hold, the point is not a map point.
                if (std::fabs(x) > 1e9 || std::fabs(y) > 1e9) {
                    reader->Fail("polygon " + *name + " has a point far outside the map");
                }
                points.push_back({static_cast<int>(x) - 600, static_cast<int>(y) - 230});
            }
            // The matching polygon is filled with a one-pixel black pen and its land-use brush.
            // The function then returns, and later polygons are never read.
            if (*name == polygonName) {
                canvas.SelectPen(platform::kPsSolid, 1, platform::MakeRgb(0, 0, 0));
                canvas.SelectBrush(LandUseColor(landUseClass));
                canvas.Polygon(points);
                return;
            }
        }
    } catch (const FileFormatError& error) {
        // Reader failures, such as a missing value or a broken limit above, also end the process
        // with the reader's message.
        platform::FatalExit(error.what());
    }
}

}  // namespace vesk::siteinput
