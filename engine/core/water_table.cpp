// The field's water table: its daily level (rain, recession, flooding
// events, special crops, observed or empirical levels), the saturation of the
// layers below it, and the conversion of the user's observed levels into one
// value a day.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine_utilities.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

using vesk::platform::ExactFprintf;
using vesk::platform::ExactSnprintf;

namespace {

// Truncation toward zero that stays defined for levels far outside the
// profile; not-a-number gives 0.
int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

constexpr int kMaxObservedRecords = vesk::kDaysPerYear;

}  // namespace

void modelClass::UpdateWaterTable(std::FILE* waterTableFile) {
    // Start of the run.
    if (year == 1 && julianDay == 1) {
        if (waterRegime == 0 || waterRegime == 1) {
            waterTableDepth = -retentionLayerDepth;
        } else if (waterRegime == 3) {
            waterTableDepth = waterTableParams[0];
        }
    }

    // Rain lifts the level; without rain it recedes toward the retention depth.
    if (dayGroundRain > 0.0f) {
        waterTableDepth += dayGroundRain * (1.0f - waterTableIndex);
    } else if (wetEvent == 0 && waterTableDepth > -retentionLayerDepth && waterTableIndex < 1.0f) {
        double f = 3.2699 * std::exp(-7.712 * layerClay[1]) * waterTableIndex;
        f = std::clamp(f, 0.0, 1.0);
        waterTableDepth -= static_cast<float>((waterTableDepth + retentionLayerDepth) * f);
    }

    if (floodEventCount >= 1) {
        retentionLayer = layerCount + 5;

        const int events = std::min(floodEventCount, vesk::kMaxFloodEvents);
        for (int i = 1; i <= events; ++i) {
            if (julianDay == floodStartDay[i]) {
                // The flood's water comes with the level: the water table
                // fills the pond and the profile (its supply), not an irrigation.
                ++floodCount;
                waterTableDepth = 0.1f;
                wetEvent = 1;
                floodWaterN = floodEventWaterN[i];
                layerNH4[1] += 0.5f * floodWaterN;
                dayIrrigationN += floodWaterN;
                floodEventWaterN[i] = 0.0f;
                waterTableFlag = floodShallow[i] == 1 ? 1 : 0;
            } else if (julianDay == floodEndDay[i]) {
                waterTableDepth = -9.99f;
                wetEvent = -10;
                waterTableFlag = 0;
                floodWaterN = 0.0f;
            }
        }

        // Shallow flooding cycles between about -0.05 and 0.05 m.
        if (waterTableFlag == 1) {
            if (waterTableDepth <= -0.05) shallowFloodRising = 1;
            if (waterTableDepth >= 0.05) shallowFloodRising = 0;
            if (shallowFloodRising == 1) {
                waterTableDepth += 0.025f;
            } else {
                waterTableDepth -= 0.025f;
            }
        }

        // Rain on a full pond overflows and carries mineral N with it.
        if (waterTableDepth >= 0.1 && dayRain > 0.0f) {
            waterTableDepth += dayRain;
            if (waterTableDepth > 0.12) {
                // The overflow is counted off the level, not off a pool of the
                // field: the water table gives the water that runs off.
                const float x = waterTableDepth - 0.12f;
                dayRunoff += x;
                dayGroundwaterSupply += x;
                waterTableDepth = 0.1f;
                if (x > 0.0f) {
                    const float n = layerNH4[1] + layerNO3[1] + layerUrea[1];
                    if (n > 0.0f) {
                        const float lost = n * 0.12f * x / (x + waterTableDepth);
                        dayIonRunoff += lost;
                        const float keep = (n - lost) / n;
                        layerNH4[1] *= keep;
                        layerNO3[1] *= keep;
                        layerUrea[1] *= keep;
                    }
                    const float fromFlood = x * floodWaterN / (x + waterTableDepth);
                    floodWaterN -= fromFlood;
                    if (floodWaterN < 0.0f) floodWaterN = 0.0f;
                    dayIonRunoff += fromFlood;
                }
            }
        }
    } else {
        if (paddyRice == 0 && waterTableFlag == 0 && wetEvent == 0 && crop46Planted == 0) {
            waterTableDepth = -retentionLayerDepth;
        }
        retentionLayer = 664;
    }

    if (deepWaterRice == 1) waterTableDepth = 1.0f;

    if (crop46Planted == 1) {
        if (year == 1 && julianDay == 1) {
            waterTableDepth = -0.6f;
        } else {
            dayWaterTableChange = dayGroundRain * waterTableFactor - daySoilEvaporation - dayPondEvaporation -
                                  dayCropTranspiration - dayWaterLeaching;
            waterTableDepth += dayWaterTableChange;
        }
        if (waterTableDepth > 0.2) {
            // As with the flood overflow, the water table gives what runs off.
            const float overflow = waterTableDepth - 0.2f;
            dayRunoff += overflow;
            dayGroundwaterSupply += overflow;
            waterTableDepth = 0.2f;
        }
        if (waterTableDepth < -0.6) waterTableDepth = -0.6f;
        if (waterTableDepth > 0.0f) floodCount = 1;
    }

    if (waterRegime == 2) {
        // A missing or unreadable day keeps the level of the day before.
        int day = 0;
        float level = 0.0f;
        const bool read = waterTableFile != nullptr && std::fscanf(waterTableFile, "%d %f", &day, &level) == 2;
        if (waterTableFile != nullptr && std::ferror(waterTableFile) != 0) {
            // A day that could not be read (or was cut short) is no missing
            // day: the run ends.
            char path[300];
            ExactSnprintf(path, sizeof path, "%s\\Inputs\\WaterTable", vesk::kResultRoot);
            vesk::RequireReadable(waterTableFile, path);
        }
        if (read) waterTableDepth = level;
        floodOn = 1;
        if (waterTableDepth > -0.5) wetEvent = 1;
    }

    if (waterRegime == 3) {
        WaterTableRecession();
        floodOn = 1;
    }

    floodLayerIndex = TruncToInt(-waterTableDepth / layerDepth[1]);
    if (floodLayerIndex <= 0) wetEvent = 1;
}

void modelClass::WaterTableRecession() {
    const float* p = waterTableParams;
    waterTableDepth += dayGroundRain * p[3];
    if (waterTableDepth > p[1]) waterTableDepth -= (waterTableDepth - p[1]) * p[4];
    if (waterTableDepth > p[2]) waterTableDepth -= (waterTableDepth - p[2]) * p[5];
}

void modelClass::SaturateBelowWaterTable() {
    const bool firstDayOfRun = year == 1 && julianDay == 1;
    // The year's soil water starts as the day loop found it before day 1's
    // first step; manure water of the day has entered since and is an inflow.
    if (julianDay == 1) iniSoilWater = dayIniSoilWater;
    const int layers = std::min(layerCount, vesk::kMaxSoilLayers);
    for (int i = 1; i <= layers; ++i) {
        const double saturated = static_cast<double>(layerDepth[i] * layerPorosity[i]);
        // On the run's first day the layers hold what the soil reader set from
        // the water-filled pore space, and what the day has brought since.
        if (firstDayOfRun) layerWater[i] = layerWaterContent[i];
        if (floodLayerIndex <= i) {
            layerWfps[i] = 1.0f;
            // What the water table adds to hold the layer full is its supply.
            dayGroundwaterSupply += static_cast<float>(saturated - layerWaterContent[i]);
            layerWaterContent[i] = saturated;
        }
    }
    dayIniDeepWater = deepWaterPool;
}

void modelClass::ConvertWaterTableFile() {
    char outPath[300];
    ExactSnprintf(outPath, sizeof outPath, "%s\\Inputs\\WaterTable", vesk::kResultRoot);
    vesk::platform::ResultFile out =
        vesk::platform::ResultFile::OpenOrExit(outPath, vesk::platform::ResultFile::Mode::kCreate);

    const char* userPath = waterTableFileName.c_str();
    vesk::platform::UniqueFile in = vesk::platform::OpenUniqueFile(userPath, "r");
    if (!in) vesk::FileError(0, userPath);

    // Two heading lines, then "day level" records (level in cm).
    vesk::SkipLines(in.get(), 2);
    int days[kMaxObservedRecords + 1] = {};
    float levels[kMaxObservedRecords + 1] = {};
    int r = 0;
    int day = 0;
    float level = 0.0f;
    while (std::fscanf(in.get(), "%d %f", &day, &level) == 2) {
        if (r == kMaxObservedRecords) {
            vesk::InputDataError(userPath, "more than " + std::to_string(kMaxObservedRecords) +
                                               " water-table records");
        }
        if (day < 1) {
            vesk::InputDataError(userPath, "water-table record for day " + std::to_string(day) +
                                               "; days start at 1");
        }
        vesk::RequireFinite(level, userPath, "the water-table level of day " + std::to_string(day));
        if (r >= 1 && day <= days[r]) {
            vesk::InputDataError(userPath, "water-table record for day " + std::to_string(day) + " follows day " +
                                               std::to_string(days[r]) + "; days must increase");
        }
        ++r;
        days[r] = day;
        levels[r] = static_cast<float>(level * 0.01);
    }
    // A failed read is no end of the records.
    vesk::RequireReadable(in.get(), userPath);
    if (r == 0) vesk::InputDataError(userPath, "no water-table records after the two heading lines");

    // One value a day: the first level before the first record, straight
    // steps between records, the last level after the last record.
    int k = 1;
    float v = 0.0f;
    for (int d = 1; d <= vesk::kDaysPerYear; ++d) {
        if (d < days[1]) {
            v = levels[1];
        } else if (k <= r && d == days[k]) {
            v = levels[k];
            ++k;
        } else if (k >= 2 && k <= r && d > days[k - 1] && d < days[k]) {
            v += (levels[k] - levels[k - 1]) / static_cast<float>(days[k] - days[k - 1]);
        } else if (d > days[r]) {
            v = levels[r];
        }
        ExactFprintf(out.get(), "%4d  %10.4f\n", d, v);
    }
    out.CloseOrExit();
}
