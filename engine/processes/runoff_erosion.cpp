// Runoff and erosion: the day's surface runoff by the SCS curve number
// (adjusted for slope and soil water), its peak rate, the sediment yield by
// MUSLE, and the carbon, nitrogen and phosphorus of the top layer that the
// eroded soil carries away.

#include "runoff_erosion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine_utilities.h"
#include "model_class.h"
#include "pow_f.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace {

constexpr double kPi = 3.1416;  // the value the slope terms were fitted with
constexpr float kSiteSlopeLength = 100.0f;       // m
constexpr float kFullCoverCropC = 5000.0f;       // kg C/ha of crop that stops all erosion
constexpr double kMinimumRetention = 3.0;        // mm
constexpr int kMostNumbers = 10;

double Radians(double degrees) { return degrees / 180.0 * kPi; }

// Numbers of one input file as last read, with the stamp of the file they
// came from. A rainy day reads a file again only when its stamp changed.
struct ParsedNumbers {
    // Path, modification time and size form the stamp; when any could not be read, stamped is
    // false, the cache never matches and the file is read again on the next rainy day.
    std::filesystem::path hostPath;
    std::filesystem::file_time_type modified{};
    std::uintmax_t size = 0;
    bool stamped = false;
    int count = 0;  // numbers read; those after them keep 0
    float values[kMostNumbers] = {};

    // Any k past count answers 0, e.g. k = 9 after a file of eight numbers.
    float Value(int k) const { return k <= count ? values[k - 1] : 0.0f; }  // k counts from 1
};

// There is one cache per file for the whole run; a reference LoadNumbers returns points into one
// of them and is overwritten by the next read of that file.
ParsedNumbers scsParameters;
ParsedNumbers musleSite;
ParsedNumbers musleSoil;

enum class WhenMissing { kCannotOpen, kNotFound };
enum class Layout { kScsLine, kNumbers };

// Returns the cache as it is when the resolved file has the stamp of the last read. Otherwise it
// opens the file, reads up to wanted numbers, requires each kept one to be finite and overwrites
// the cache. A file that cannot be opened leads to ExitProcess with the fatal status, preceded by
// FileError when kCannotOpen is given.
const ParsedNumbers& LoadNumbers(ParsedNumbers& cache, const char* path, int wanted, Layout layout,
                                 WhenMissing whenMissing) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path host = vesk::platform::ResolvePath(path);
    const fs::file_time_type modified = fs::last_write_time(host, error);
    bool stamped = !error;
    const std::uintmax_t size = stamped ? fs::file_size(host, error) : 0;
    if (error) stamped = false;
    if (stamped && cache.stamped && cache.hostPath == host && cache.modified == modified && cache.size == size) {
        return cache;
    }

    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) {
        if (whenMissing == WhenMissing::kCannotOpen) vesk::FileError(0, path);
        vesk::RequireNotThere(path);
        std::printf("File %s not found", path);
        std::fflush(stdout);
        vesk::platform::ExitProcess(vesk::platform::kFatalExitStatus);
    }

    float values[kMostNumbers] = {};
    int count = 0;
    if (layout == Layout::kScsLine) {
        count = std::fscanf(file.get(), "%f %f %f %f %f %f", &values[0], &values[1], &values[2], &values[3],
                            &values[4], &values[5]);
        // fscanf gives EOF, a negative value, when input fails before the first conversion; the
        // clamp makes that 0 numbers.
        count = std::clamp(count, 0, 6);
    } else {
        while (count < wanted && std::fscanf(file.get(), "%f", &values[count]) == 1) ++count;
    }
    // A failed read is no short file.
    vesk::RequireReadable(file.get(), path);

    // "nan" or a number beyond a float would carry into the day's runoff.
    for (int i = 0; i < std::min(count, wanted); ++i) vesk::RequireFinite(values[i], path, "a value");

    cache.hostPath = host;
    cache.modified = modified;
    cache.size = size;
    cache.stamped = stamped;
    cache.count = std::min(count, wanted);
    std::copy(values, values + kMostNumbers, cache.values);
    return cache;
}

// The day's parameter set; every value not filled stays 0.
struct ErosionParameters {
    float curveNumber = 0.0f;
    float slopeLength = 0.0f;
    float channelLength = 0.0f;
    float channelN = 0.0f;
    float channelSlope = 0.0f;
    float coverFactor = 0.0f;
    float supportFactor = 0.0f;
    float fieldCapacity = 0.0f;  // mm
    float saturation = 0.0f;     // mm
    float wiltingPoint = 0.0f;   // mm
    float sand = 0.0f;           // %
    float clay = 0.0f;
    float silt = 0.0f;
    // The regional path never sets organicCarbon or coarseFragments, so there both stay 0 and
    // their erodibility and coarse fragment terms equal 1.
    float organicCarbon = 0.0f;
    float coarseFragments = 0.0f;
    float area = 0.0f;  // ha
};

}  // namespace

namespace vesk {

float SoilErodibilityK(float sand, float clay, float silt, float organicCarbon) {
    const double coarseSand = 0.2 + 0.3 * std::exp(-0.256 * sand * (1.0 - silt / 100.0));
    const double fines = clay + silt;
    const double clayToSilt = fines > 0.0 ? PowF(static_cast<float>(silt / fines), 0.3f) : 0.0;
    const double organic = 1.0 - 0.25 * organicCarbon / (organicCarbon + std::exp(3.72 - 2.95 * organicCarbon));
    const double notSand = 1.0 - sand / 100.0;
    const double highSand = 1.0 - 0.7 * notSand / (notSand + std::exp(-5.51 + 22.9 * notSand));
    const double k = coarseSand * clayToSilt * organic * highSand;
    if (!std::isfinite(k)) return 0.0f;
    return static_cast<float>(std::clamp(k, 0.0, 1.0));
}

// The slope length exponent rises from 0 on flat land toward 0.6 on steep ground; the steepness
// term is a quadratic in the sine of the slope, 0.065 at 0 degrees.
float SlopeLengthFactor(float slopeDegrees, float slopeLength) {
    const double theta = Radians(slopeDegrees);
    const double exponent = 0.6 * (1.0 - std::exp(-35.835 * std::tan(theta)));
    const double sine = std::sin(theta);
    return static_cast<float>(PowF(static_cast<float>(slopeLength / 22.1), static_cast<float>(exponent)) *
                              (65.41 * sine * sine + 4.56 * sine + 0.065));
}

// Under one year of record counts as ten. With at least one wet day x is below 1, so its log is
// negative. A month with at most 0.0001 rain takes 0.95, NaN takes 0.1, and the result is held
// within 0.1 to 0.95.
float HalfHourRainFraction(float /*unused*/, float yearsOfRecord, float adjustment, int month,
                           const float* maxHalfHourRain, const int* wetDays, const float* monthlyRain) {
    const double years = yearsOfRecord < 1.0f ? 10.0 : yearsOfRecord;
    const double x = 0.5 / years / wetDays[month];
    double fraction = 0.95;
    if (monthlyRain[month] > 0.0001f) {
        fraction = adjustment * (1.0 - std::exp(maxHalfHourRain[month] / std::log(x) / monthlyRain[month]));
    }
    if (std::isnan(fraction)) fraction = 0.1;
    return static_cast<float>(std::clamp(fraction, 0.1, 0.95));
}

// The thresholds arrive as t1, t3, t4, t2, and the bands are tried as x below t1, below t2, below
// t3, so they follow in order only for t1 ≤ t2 ≤ t3. In each band the outputs sum to amount: below
// t1 all of it goes to out4; elsewhere one output takes a term clamped at 0 and another takes the
// rest.
void SplitByThresholds(float x, float amount, float c, float& out1, float& out2, float& out3, float& out4, float t1,
                       float t3, float t4, float t2) {
    out1 = out2 = out3 = out4 = 0.0f;
    if (x < t1) {
        out4 = amount;
    } else if (x < t2) {
        out4 = std::max(0.0f, (t1 * t2 * c - t2 * amount) / (t2 - t1));
        out1 = amount - out4;
    } else if (x < t3) {
        out4 = std::max(0.0f, (t2 * t3 * c - t2 * amount) / (t3 - t2));
        out2 = amount - out4;
    } else {
        out3 = std::max(0.0f, (t4 * t3 * c - t4 * amount) / (t3 - t4));
        out2 = amount - out3;
    }
}

}  // namespace vesk

// Both day totals are zeroed first, so a dry day, or one without runoff, reaches the enrichment
// step with no sediment and returns before any pool changes. Sediment is computed only when runoff
// is positive, so the concentration below never divides by zero runoff.
void modelClass::RunoffErosionDay(int regionFlag, float cropSystemArea, int /*facilityValue*/) {
    dayCurveNumberRunoff = 0.0f;
    daySedimentYield = 0.0f;

    if (dayRain > 0.0f) {
        ErosionParameters p;
        overlandManningN = 0.0f;
        char path[512];
        // Flag 1 reads site and soil numbers from files; any other value takes the soil from the
        // top layer and reads only the SCS line.
        if (regionFlag == 1) {
            vesk::FormatPath(path, sizeof path, "%sResult\\Inputs\\muslesite", "\\ManureVESK\\");
            const ParsedNumbers& site = LoadNumbers(musleSite, path, 10, Layout::kNumbers, WhenMissing::kCannotOpen);
            p.curveNumber = site.Value(1);
            p.slopeLength = site.Value(2);
            p.channelLength = site.Value(3);
            p.channelN = site.Value(4);
            p.channelSlope = site.Value(5);
            overlandManningN = site.Value(6);
            // Values 7 and 10 replace the field area and slope only when the file holds them;
            // otherwise the earlier values stay.
            if (site.count >= 7) erosionFieldArea = site.Value(7);
            p.coverFactor = site.Value(8);
            p.supportFactor = site.Value(9);
            if (site.count >= 10) fieldSlope = site.Value(10);

            vesk::FormatPath(path, sizeof path, "%sResult\\Inputs\\muslesoil", "\\ManureVESK\\");
            const ParsedNumbers& soil = LoadNumbers(musleSoil, path, 8, Layout::kNumbers, WhenMissing::kNotFound);
            p.fieldCapacity = soil.Value(1);
            p.saturation = soil.Value(2);
            p.wiltingPoint = soil.Value(3);
            p.sand = soil.Value(4);
            p.clay = soil.Value(5);
            p.silt = soil.Value(6);
            p.organicCarbon = soil.Value(7);
            p.coarseFragments = soil.Value(8);
            p.area = cropSystemArea;
        } else {
            // Saturation is top-layer porosity times 500, in mm, and the other two are fractions
            // of it. Silt is 60 % of what is not clay, so a clay fraction of 0.2 gives clay 20,
            // silt 48 and sand 32.
            p.saturation = layerPorosity[1] * 500.0f;
            p.fieldCapacity = p.saturation * layerFieldCapacity[1];
            p.wiltingPoint = p.saturation * layerWiltingPoint[1];
            p.clay = layerClay[1] * 100.0f;
            p.silt = (100.0f - p.clay) * 0.6f;
            p.sand = 100.0f - p.clay - p.silt;
            erosionFieldArea = 1.0f;
            p.slopeLength = kSiteSlopeLength;
            float cropC = 0.0f;
            for (int i = 1; i <= std::min(cropCount, vesk::kMaxCrops); ++i) cropC += cropTotalC[i];
            // Crop carbon of 2,500 kg C/ha gives a cover factor of 0.5; 5,000 or more gives 0.
            p.coverFactor = std::clamp(1.0f - cropC / kFullCoverCropC, 0.0f, 1.0f);

            vesk::FormatPath(path, sizeof path, "%s\\Inputs\\scspara", vesk::kResultRoot);
            const ParsedNumbers& scs = LoadNumbers(scsParameters, path, 6, Layout::kScsLine, WhenMissing::kCannotOpen);
            p.curveNumber = scs.Value(1);
            overlandManningN = scs.Value(2);
            p.channelN = scs.Value(3);
            p.channelSlope = scs.Value(4);
            p.channelLength = scs.Value(5);
            p.supportFactor = scs.Value(6);
            p.area = erosionFieldArea;
        }

        const float rain = dayRain * 1000.0f;
        float soilWater = 0.0f;
        for (int i = 1; i <= std::min(layerCount, vesk::kMaxSoilLayers); ++i) {
            // This sums the water of the whole profile in mm; e.g. a 0.1 m layer at WFPS 0.5 and
            // porosity 0.4 holds 20 mm. With the wilting point taken off, a dry profile goes
            // negative, which CurveNumberRunoff treats as the dry end.
            soilWater += layerDepth[i] * 1000.0f * layerWfps[i] * layerPorosity[i];
        }
        soilWater -= p.wiltingPoint;
        const float snow = snowpack * 1000.0f;

        CurveNumberRunoff(p.curveNumber, fieldSlope, p.fieldCapacity, p.saturation, soilWater, layerIce[1], rain);

        if (dayCurveNumberRunoff > 0.0f) {
            const float halfHourFraction = dayMaxHalfHourRain / 100.0f / dayRain;
            const float steepness = static_cast<float>(std::tan(Radians(fieldSlope)));
            const float peak = PeakRunoffRate(halfHourFraction, p.channelLength, p.channelN, p.channelSlope,
                                              p.slopeLength, overlandManningN, steepness, p.area);
            MusleSedimentYield(peak, p.sand, p.clay, p.silt, p.organicCarbon, p.coverFactor, fieldSlope,
                               p.slopeLength, p.supportFactor, p.coarseFragments, p.area);
            // 25.4 mm of snow divides the sediment by e^3, about 20.
            if (snow > 0.0f) daySedimentYield = static_cast<float>(daySedimentYield / std::exp(3.0 * snow / 25.4));
        }
    }

    // Enrichment: fine sediment carries more of the top layer's pools than its share of the soil.
    const float runoffMm = dayCurveNumberRunoff;
    float enrichment = 1.0f;
    dayErodedDepth = 0.0f;
    if (daySedimentYield > 0.0f) {
        // Flag 1 uses the crop system area, with 0.0001 added for the depth so that area is not 0;
        // other runs use the erosion field area.
        const float concentrationArea = regionFlag == 1 ? cropSystemArea : erosionFieldArea;
        const float depthArea = regionFlag == 1 ? cropSystemArea + 0.0001f : erosionFieldArea;
        const float concentration = daySedimentYield / (10.0f * concentrationArea * runoffMm);
        enrichment = static_cast<float>(0.78 * PowF(concentration, -0.2468f));
        // Sediment over bulk density over the area in m² (ha times 10,000) gives the eroded depth.
        dayErodedDepth = daySedimentYield / layerBulkDensity[1] / (depthArea * 10000.0f);
    }
    if (!(dayErodedDepth > 0.0f)) {
        dayErodedDepth = 0.0f;
        daySOCLoss = 0.0f;
        return;
    }

    if (dayErodedDepth > layerDepth[1]) dayErodedDepth = layerDepth[1];
    // A layer of no depth counts as eroded whole; eroded 0.01 with enrichment 1.5 makes enriched
    // 0.015.
    const float eroded = layerDepth[1] > 0.0f ? dayErodedDepth / layerDepth[1] : 1.0f;
    // No pool loses more than it holds, however rich the sediment.
    const float enriched = std::isfinite(enrichment) ? std::min(eroded * enrichment, 1.0f) : eroded;

    float* const carbonPools[] = {layerVeryLabileLitterC, layerLabileLitterC,    layerResistantLitterC,
                                  layerLabileMicrobeC,    layerResistantMicrobeC, layerLabileHumadsC,
                                  layerResistantHumadsC,  layerHumusC,            layerCharC};
    float carbon = 0.0f;
    for (float* pool : carbonPools) carbon += pool[1];
    daySOCLoss = carbon * enriched;
    // The tiny addend turns empty pools into a 0 share rather than 0/0; every pool then loses the
    // same share, near enriched, keeping their proportions.
    const float carbonShare = daySOCLoss / (carbon + 0.0000001f);
    for (float* pool : carbonPools) pool[1] -= carbonShare * pool[1];

    // Rain N in the runoff water is reported with the loss, not taken from a pool.
    const float rainN = rainNConcentration * runoffMm * 0.01f;
    // Ammonium, exchangeable ammonium, the carbon pools and the phosphorus pools leave at the
    // enriched share; nitrate, NH3 and urea leave at the plain eroded share.
    const float nh4Loss = layerNH4[1] * enriched;
    dayIonNH4Loss = nh4Loss + 0.5f * rainN;
    layerNH4[1] -= nh4Loss;
    const float no3Loss = layerNO3[1] * eroded;
    dayIonNO3Loss = no3Loss + 0.5f * rainN;
    layerNO3[1] -= no3Loss;
    layerNH3Pool[1] -= layerNH3Pool[1] * eroded;
    layerUrea[1] -= layerUrea[1] * eroded;
    layerExchNH4[1] -= layerExchNH4[1] * enriched;

    dayOrgPLoss = layerOrganicP[1] * enriched;
    dayAdsPLoss = layerSorbedP[1] * enriched;
    dayLabPLoss = layerLabileP[1] * enriched;
    layerOrganicP[1] -= dayOrgPLoss;
    layerSorbedP[1] -= dayAdsPLoss;
    layerLabileP[1] -= dayLabPLoss;
}

// Adjusts cn2 for slope, derives the dry and wet curve numbers with their retentions s1 and s3 in
// mm, and sets retention from soil water on a curve through s3 at field capacity and 2.54 mm at
// saturation. Runoff is added to dayCurveNumberRunoff, so the caller must zero it first, as
// RunoffErosionDay does.
void modelClass::CurveNumberRunoff(float cn2, float slopeDegrees, float fieldCapacityMm, float saturationMm,
                                   float soilWaterMm, float topLayerIce, float rainMm) {
    // A curve number of 0 or less retains every rain.
    if (!(cn2 > 0.0f)) {
        dayCurveNumberRunoff = 0.0f;
        return;
    }
    const double cn = std::min(static_cast<double>(cn2), 100.0);
    const double fc = fieldCapacityMm;
    const double sat = saturationMm;
    const double sw = soilWaterMm;

    const double cn3 = cn * std::exp(0.006729 * (100.0 - cn));
    const double cn2s = (cn3 - cn) / 3.0 * (1.0 - 2.0 * std::exp(-13.86 * std::tan(Radians(slopeDegrees)))) + cn;
    double cn1s = cn2s - 20.0 * (100.0 - cn2s) / ((100.0 - cn2s) + std::exp(2.533 - 0.0636 * (100.0 - cn2s)));
    if (cn1s < 0.4 * cn2s) cn1s = 0.4 * cn2s;
    const double cn3s = cn2s * std::exp(0.006729 * (100.0 - cn2s));
    const double s1 = 25.4 * (1000.0 / cn1s - 10.0);
    const double s3 = 25.4 * (1000.0 / cn3s - 10.0);

    double retention;
    if (!(s1 > 2.54)) {
        retention = kMinimumRetention;  // practically impervious: only the floor retains
    } else if (sw <= 0.0) {
        retention = s1;  // at or below wilting point the soil retains as at the dry end
    } else {
        // w1 and w2 make retention exactly s3 at sw = fc and 2.54 mm at sw = sat; the clamp on x
        // keeps exp finite.
        const double wetEnd = std::log(fc / (1.0 - s3 / s1) - fc);
        const double w2 = (wetEnd - std::log(sat / (1.0 - 2.54 / s1) - sat)) / (sat - fc);
        const double w1 = wetEnd + w2 * fc;
        if (std::isfinite(w1) && std::isfinite(w2)) {
            const double x = std::clamp(w1 - w2 * sw, -20.0, 20.0);
            retention = s1 * (1.0 - sw / (sw + std::exp(x)));
        } else {
            // Soil water terms out of their range (field capacity at or above
            // saturation): the retention of average moisture.
            retention = 25.4 * (1000.0 / cn2s - 10.0);
        }
    }
    // For frozen soil a retention of 100 mm becomes s1 x (1 - e^-0.0862), about 0.083 s1.
    if (topLayerIce > 0.0f) retention = s1 * (1.0 - std::exp(-0.000862 * retention));  // frozen soil
    if (retention < kMinimumRetention) retention = kMinimumRetention;

    const double r = rainMm;
    // Rain of 50 mm on a retention of 100 mm gives an excess of 30 and runoff of 900 / 130, about
    // 6.9 mm; rain up to 0.2 retention gives none.
    if (r > 0.2 * retention) {
        const double excess = r - 0.2 * retention;
        dayCurveNumberRunoff += static_cast<float>(excess * excess / (r + 0.8 * retention));
    } else {
        dayCurveNumberRunoff = 0.0f;
    }
}

// Concentration time adds overland and channel travel. The share of rain falling within it, 1 - (1
// - f)^(2 tc), times runoff times km² over 3.6 tc gives the peak. 1 mm on 1 km² is 1000 m³ and
// 1000 / 3600 = 1 / 3.6, so with tc in hours the peak is in m³/s. A non-finite result returns 0.
float modelClass::PeakRunoffRate(float halfHourFraction, float channelLength, float channelN, float channelSlope,
                                 float slopeLength, float overlandN, float steepness, float area) {
    // On flat land overland flow takes unbounded time to concentrate.
    if (!(steepness > 0.0f)) return 0.0f;
    const double runoff = dayCurveNumberRunoff;
    const double km2 = area / 100.0;

    double channelTime = 0.0;
    if (channelLength > 0.0f) {
        channelTime = 0.62 * channelLength * (km2 / erosionFieldArea) * PowF(channelN, 0.75f) /
                      (PowF(static_cast<float>(km2), 0.125f) * PowF(channelSlope, 0.375f));
    }
    const double overlandTime = 0.0556 * PowF(slopeLength * overlandN, 0.6f) / PowF(steepness, 0.3f);
    const double concentrationTime = overlandTime + channelTime;
    const double lnDry = std::log(1.0 - std::clamp(static_cast<double>(halfHourFraction), 0.0, 1.0));

    double peak;
    if (concentrationTime > 0.0) {
        const double withinTc = 1.0 - std::exp(2.0 * concentrationTime * lnDry);
        peak = withinTc * runoff * km2 / (3.6 * concentrationTime);
    } else {
        peak = -2.0 * lnDry * runoff * km2 / 3.6;  // the limit of an instant concentration
    }
    return std::isfinite(peak) ? static_cast<float>(peak) : 0.0f;
}

// The yield is 11.8 times the runoff volume term to the power 0.56, times the K, cover, LS, coarse
// fragment and support factors. 10 % coarse fragments multiply it by e^-0.53, about 0.59, and a
// product that is not finite and positive is stored as 0.
void modelClass::MusleSedimentYield(float peakRate, float sand, float clay, float silt, float organicCarbon,
                                    float coverFactor, float slopeDegrees, float slopeLength, float supportFactor,
                                    float coarseFragments, float area) {
    const double k = vesk::SoilErodibilityK(sand, clay, silt, organicCarbon);
    const double ls = vesk::SlopeLengthFactor(slopeDegrees, slopeLength);
    const double volume = static_cast<double>(peakRate) * dayCurveNumberRunoff * 1000.0 * area / 100.0;
    const double sediment = 11.8 * std::pow(volume, 0.56) * k * coverFactor * ls *
                            std::exp(-0.053 * coarseFragments) * supportFactor;
    daySedimentYield = std::isfinite(sediment) && sediment > 0.0 ? static_cast<float>(sediment) : 0.0f;
}
