// The day's weather from the year's daily climate file and, in a wetland
// year, the day's water table from the year's water-table file.

#include <cmath>
#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "input_bounds.h"
#include "pool_arithmetic.h"
#include "vesk/platform/exit.h"

using vesk::forest::Format;
using vesk::forest::InputPath;

namespace {

// A line's first value is a day number: a whole number that fits an int.
bool WholeDay(float value, int& day) {
    if (!(value >= -1.0e6f && value <= 1.0e6f) || std::floor(value) != value) return false;
    day = static_cast<int>(value);
    return true;
}

}  // namespace

// A line that is missing, short, malformed or for another day stops the
// run: the next steps would otherwise run on the day before's weather.
void CForestModel::ReadDayWeather() {
    const int expected = dayOfYear;
    float values[7];
    char line[512];
    int day = 0;
    const auto fail = [this, expected](const char* detail) {
        vesk::platform::FatalExit(Format("Error in file %s on day %d: %s",
                                         InputPath(Format("CLIM_%d.day", year)).c_str(), expected, detail));
    };
    if (std::fgets(line, sizeof line, dayClimateFile.get()) == nullptr) fail("the file has no line for this day");
    if (!vesk::forest::ParseLineFloats(line, values, 7)) fail("the line does not hold seven numbers");
    if (!WholeDay(values[0], day) || day != expected) fail("the line is for another day");
    const auto& bounds = vesk::forest::kDayWeatherBounds;
    for (int i = 1; i < 7; ++i) {
        if (!(values[i] >= bounds[i].low && values[i] <= bounds[i].high)) {
            fail(Format("%s is %g; it must lie between %g and %g", bounds[i].what, values[i], bounds[i].low,
                        bounds[i].high)
                     .c_str());
        }
    }
    if (values[1] < values[2]) fail(Format("the maximum temperature %g lies below the minimum %g", values[1], values[2]).c_str());

    dayOfYear = day;
    maxTemperature = values[1];
    minTemperature = values[2];
    meanTemperature = values[3];
    precipitation = values[4];
    radiation = values[5];
    dayLength = values[6];
    drawRadiation = radiation;
    daytimeTemperature = static_cast<float>((static_cast<double>(meanTemperature) + maxTemperature) / 2.0);
    // Later steps divide by the difference of the two.
    if (daytimeTemperature == minTemperature) minTemperature = static_cast<float>(minTemperature - 0.01);
    nightTemperature = static_cast<float>((static_cast<double>(meanTemperature) + minTemperature) / 2.0);
    precipitation = static_cast<float>(precipitation * 0.01);
    yearNDeposition = static_cast<float>(yearNDeposition + 10.0 * rainNConcentration * precipitation);
    coldDayCount = meanTemperature < -4.0f ? coldDayCount + 1 : 0;
}

void CForestModel::OpenWaterTable() {
    const std::string path = InputPath(Format("WaterTable_%d", year));
    waterTableFile = vesk::platform::OpenUniqueFile(path, "r");
    if (waterTableFile == nullptr) vesk::forest::FileMessageExit("Can not open file %s", path);
}

void CForestModel::ReadDayWaterTable() {
    float values[2];
    char line[512];
    int day = dayOfYear;
    if (std::fgets(line, sizeof line, waterTableFile.get()) == nullptr ||
        !vesk::forest::ParseLineFloats(line, values, 2) || !WholeDay(values[0], day) || day != dayOfYear) {
        vesk::platform::FatalExit(Format("Error in file WaterTable_%d on day %d", year, day));
    }
    waterTableDepth = static_cast<float>(values[1] * 0.01);

    // The empirical approach lets water above a threshold flow off the
    // surface. That water is the water table's, and it runs off: it is the
    // day's runoff in the hydrology record, the annual report and the
    // solutes' step alike, and the water table's supply in the water budget,
    // which still closes. (Counted in the hydrology record only, the two
    // records' runoff differed by 2.6-5.7 cm a year in the swamp.)
    if (landType == 1 && waterTableApproach == 2) {
        if (dayOfYear == 1) {
            vesk::forest::InputReader file(InputPath("EHP"), "Can not open file %s");
            for (int i = 1; i <= vesk::forest::kEhpValues; ++i) {
                const auto& bound = vesk::forest::kEhpBounds[i - 1];
                const float value = file.Float(bound.what, bound.low, bound.high);
                if (i == 10) surfaceOutflowFactor = value;
                if (i == 11) surfaceOutflowDepth = static_cast<float>(value * -0.01);
            }
        }
        if (waterTableDepth > surfaceOutflowDepth) {
            const auto outflow =
                static_cast<float>((static_cast<double>(waterTableDepth) - surfaceOutflowDepth) * surfaceOutflowFactor);
            runoffHour = outflow;
            waterTableDepth -= outflow;
            using vesk::forest::Add;
            Add(daySurfaceRunoff, outflow);
            Add(yearRunoff, outflow);
            Add(dayWaterTableSupply, outflow);
            Add(yearWaterTableSupply, outflow);
        }
    }
    if (waterTableDepth > drainCurrentDepth) waterTableDepth = drainCurrentDepth;
    floodedFlag = waterTableDepth >= 0.0f ? 1 : 0;
}
