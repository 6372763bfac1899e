// The four facility parameter files of a farm (compost, lagoon, digester,
// field application), read into the facility state at the start of every
// day of the manure-chain year so that a day always works with the files.

#include <cstdio>
#include <string>

#include "engine_utilities.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "julian_day.h"
#include "model_class.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::facilityState;
using vesk::facilityTotals;

constexpr int kCompostCode = 4;
constexpr int kLagoonCode = 5;
constexpr int kDigesterCode = 6;
constexpr int kFieldCode = 7;
constexpr int kMaxRemovalEvents = vesk::kRemovalEventSlots - 1;
constexpr float kLongestRetention = 2147483648.0f;  // 2^31 days

void SelectFacility(int code, int layerCount) {
    facilityTotals.facilityCode = code;
    facilityTotals.facilitySlot = layerCount + code;
}

vesk::platform::UniqueFile OpenParameterFile(char* path, std::size_t size, const char* name) {
    vesk::FormatPath(path, size, "%s\\Inputs\\%s", vesk::kResultRoot, name);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) vesk::RaiseFileError(0, path);
    return file;
}

void RequireValues(int read, int expected, const char* path, const std::string& what) {
    if (read != expected) vesk::InputDataError(path, what + " is missing or not a number");
}

// The event count is refused above what the event tables hold; a count of 0
// or less reads no event lines.
void CheckEventCount(int count, const char* path) {
    if (count > kMaxRemovalEvents) {
        vesk::InputDataError(path, std::to_string(count) + " removal events; at most " +
                                       std::to_string(kMaxRemovalEvents) + " are allowed");
    }
}

// Event lines: month, day and the three fractions of each event. Events
// beyond the count keep what they held.
void ReadRemovalEvents(std::FILE* file, const char* path, int code, int* removalDay) {
    const int count = facilityState.removalEventCount[code];
    for (int e = 1; e <= count; ++e) {
        int month = 0;
        int day = 0;
        float toField = 0.0f;
        float toOther = 0.0f;
        float remain = 0.0f;
        const int read = std::fscanf(file, "%d %d %f %f %f", &month, &day, &toField, &toOther, &remain);
        RequireValues(read, 5, path, "removal event " + std::to_string(e));
        removalDay[e] = vesk::JulianDay(month, day);
        facilityState.removalToField[code][e] = toField;
        facilityState.removalToOther[code][e] = toOther;
        facilityState.removalRemain[code][e] = remain;
    }
}

}  // namespace

void modelClass::ReadFacilityParameters(int layerCount, int regionFlag, int& compostCover, float& lagoonCapacity) {
    char path[300];

    // Compost.
    SelectFacility(kCompostCode, layerCount);
    {
        vesk::platform::UniqueFile file = OpenParameterFile(path, sizeof path, "ManureCompost.txt");
        float porosity = 0.0f;
        int cover = 0;
        int count = 0;
        float litter = 0.0f;
        float litterCN = 0.0f;
        const int read = std::fscanf(file.get(), "%f  %d  %d  %f  %f\n", &porosity, &cover, &count, &litter, &litterCN);
        RequireValues(read, 5, path, "the compost line (porosity, cover, events, litter, C/N)");
        CheckEventCount(count, path);
        facilityState.compostPorosity = porosity;
        facilityState.compostCover = cover;
        facilityState.removalEventCount[kCompostCode] = count;
        facilityState.compostLitterAmount = litter;
        facilityState.compostLitterCNRatio = litterCN;
        ReadRemovalEvents(file.get(), path, kCompostCode, facilityState.compostRemovalDay);
    }
    compostCover = facilityState.compostCover;

    // Lagoon.
    SelectFacility(kLagoonCode, layerCount);
    {
        vesk::platform::UniqueFile file = OpenParameterFile(path, sizeof path, "ManureLagoon.txt");
        float capacity = 0.0f;
        float area = 0.0f;
        int cover = 0;
        int rainFlag = 0;
        int count = 0;
        const int read = std::fscanf(file.get(), "%f  %f  %d  %d  %d", &capacity, &area, &cover, &rainFlag, &count);
        RequireValues(read, 5, path, "the lagoon line (capacity, area, cover, rain, events)");
        CheckEventCount(count, path);
        facilityState.lagoonCapacity = capacity;
        facilityState.lagoonSurfaceArea = area;
        facilityState.lagoonCover = cover;
        facilityState.lagoonRainFlag = rainFlag;
        facilityState.removalEventCount[kLagoonCode] = count;
        ReadRemovalEvents(file.get(), path, kLagoonCode, facilityState.lagoonRemovalDay);
    }
    lagoonCapacity = facilityState.lagoonCapacity;

    // Digester: no dates, one set of fractions emptied every retention time.
    SelectFacility(kDigesterCode, layerCount);
    {
        vesk::platform::UniqueFile file = OpenParameterFile(path, sizeof path, "ManureDigester.txt");
        int temperatureClass = 0;
        float classFactor = 0.0f;
        float retention = 0.0f;
        int read = std::fscanf(file.get(), "%d  %f  %f", &temperatureClass, &classFactor, &retention);
        RequireValues(read, 3, path, "the digester line (class, factor, retention time)");
        // The emptying day is counted in whole days of an int.
        if (retention >= kLongestRetention) {
            vesk::InputDataError(path, "the retention time " + std::to_string(retention) +
                                           " is more days than can be counted");
        }
        float toField = 0.0f;
        float toLagoon = 0.0f;
        float bedding = 0.0f;
        read = std::fscanf(file.get(), "%f  %f  %f", &toField, &toLagoon, &bedding);
        RequireValues(read, 3, path, "the digester effluent fractions");
        facilityState.digesterTemperatureClass = temperatureClass;
        facilityState.digesterClassFactor = classFactor;
        facilityState.removalFrequency[kDigesterCode] = retention;
        facilityState.removalToField[kDigesterCode][1] = toField;
        facilityState.removalToOther[kDigesterCode][1] = toLagoon;
        // What neither goes to the field nor to the lagoon stays (used for
        // bedding); the file's third value is not trusted to match.
        facilityState.removalRemain[kDigesterCode][1] = 1.0f - toField - toLagoon;
    }

    // Field application.
    SelectFacility(kFieldCode, layerCount);
    {
        vesk::platform::UniqueFile file = OpenParameterFile(path, sizeof path, "ManureField.txt");
        float area = 0.0f;
        RequireValues(std::fscanf(file.get(), "%f", &area), 1, path, "the field area");
        facilityState.fieldArea = regionFlag == 1 ? 0.0f : area;
    }
}
