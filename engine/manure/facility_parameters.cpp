// The four facility parameter files of a farm (compost, lagoon, digester,
// field application): read and checked once, then put into the facility
// state at the start of every day of the manure-chain year so that a day
// always works with the files' values.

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

// The next value as a number or a whole number, refused naming the file.
float Real(std::FILE* file, const char* path, const std::string& what) {
    return vesk::ReadFloatOrFail(file, path, what);
}
int Whole(std::FILE* file, const char* path, const std::string& what) { return vesk::ReadIntOrFail(file, path, what); }

// A share of a facility's matter: 0 to 1.
float Fraction(std::FILE* file, const char* path, const std::string& what) {
    const float value = Real(file, path, what);
    vesk::RequireRange(value, 0.0f, 1.0f, path, what);
    return value;
}

// Shares that split one amount may not give away more than it holds.
void RequireSplit(float a, float b, float c, const char* path, const std::string& what) {
    constexpr float kRounding = 1.0e-4f;
    if (a + b + c > 1.0f + kRounding) {
        vesk::InputDataError(path, what + ": the shares add up to " + std::to_string(a + b + c) + ", more than 1");
    }
}

// The event count is refused below 0 and above what the event tables hold.
int ReadEventCount(std::FILE* file, const char* path) {
    const int count = Whole(file, path, "the number of removal events");
    if (count < 0 || count > kMaxRemovalEvents) {
        vesk::InputDataError(path, "the number of removal events " + std::to_string(count) + " is outside 0 to " +
                                       std::to_string(kMaxRemovalEvents));
    }
    return count;
}

// Event lines: month, day and the three fractions of each event.
void ReadRemovalEvents(std::FILE* file, const char* path, int count, vesk::RemovalEvent* events) {
    for (int e = 1; e <= count; ++e) {
        const std::string what = "removal event " + std::to_string(e);
        const int month = Whole(file, path, what + ": the month");
        const int day = Whole(file, path, what + ": the day");
        const float toField = Fraction(file, path, what + ": the share to the field");
        const float toOther = Fraction(file, path, what + ": the share to the next facility");
        const float remain = Fraction(file, path, what + ": the share that stays");
        RequireSplit(toField, toOther, remain, path, what);
        // The model's years have no leap day.
        static constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (month < 1 || month > 12 || day < 1 || day > kMonthLength[month - 1]) {
            vesk::InputDataError(path, what + ": month " + std::to_string(month) + ", day " + std::to_string(day) +
                                           " is not a date of the year");
        }
        events[e] = {vesk::JulianDay(month, day), toField, toOther, remain};
    }
}

// Events beyond the count keep what the state held.
void ApplyRemovalEvents(int code, int count, const vesk::RemovalEvent* events, int* removalDay) {
    facilityState.removalEventCount[code] = count;
    for (int e = 1; e <= count; ++e) {
        removalDay[e] = events[e].day;
        facilityState.removalToField[code][e] = events[e].toField;
        facilityState.removalToOther[code][e] = events[e].toOther;
        facilityState.removalRemain[code][e] = events[e].remain;
    }
}

}  // namespace

vesk::FacilityParameters modelClass::ParseFacilityParameters(int regionFlag) {
    vesk::FacilityParameters p{};
    char path[300];

    // Compost.
    {
        vesk::platform::UniqueFile file = OpenParameterFile(path, sizeof path, "ManureCompost.txt");
        // A porosity of 0 is a farm without compost (what the desktop writes
        // before its dialog is filled): it may hold nothing, which the
        // treatment day enforces. The cover takes any whole number: 1 open
        // air, 2 sheltered, every other value an isolated heap.
        p.compostPorosity = Real(file.get(), path, "the compost porosity");
        vesk::RequireRange(p.compostPorosity, 0.0f, 1.0f, path, "the compost porosity");
        p.compostCover = Whole(file.get(), path, "the compost cover");
        p.compostEventCount = ReadEventCount(file.get(), path);
        p.compostLitterAmount = Real(file.get(), path, "the compost's daily litter");
        p.compostLitterCNRatio = Real(file.get(), path, "the C/N ratio of the compost's litter");
        // The litter is split into pools by its C/N ratio, which divides.
        if (p.compostLitterAmount < 0.0f || (p.compostLitterAmount > 0.0f && !(p.compostLitterCNRatio > 0.0f))) {
            vesk::InputDataError(path, "the compost's daily litter must be at least 0, and its C/N ratio above 0");
        }
        ReadRemovalEvents(file.get(), path, p.compostEventCount, p.compostEvents);
    }

    // Lagoon.
    {
        vesk::platform::UniqueFile file = OpenParameterFile(path, sizeof path, "ManureLagoon.txt");
        // A capacity of 0 is a farm without lagoon (what the desktop writes
        // for one): it may hold nothing, which the treatment day enforces.
        p.lagoonCapacity = Real(file.get(), path, "the lagoon capacity");
        if (!(p.lagoonCapacity >= 0.0f)) {
            vesk::InputDataError(path, "the lagoon capacity " + std::to_string(p.lagoonCapacity) +
                                           " m3 is not 0 (no lagoon) or above");
        }
        p.lagoonSurfaceArea = Real(file.get(), path, "the lagoon surface area");
        vesk::RequireRange(p.lagoonSurfaceArea, 0.0f, 1.0e9f, path, "the lagoon surface area");
        p.lagoonCover = Whole(file.get(), path, "the lagoon cover");
        p.lagoonRainFlag = Whole(file.get(), path, "the lagoon rain switch");
        p.lagoonEventCount = ReadEventCount(file.get(), path);
        ReadRemovalEvents(file.get(), path, p.lagoonEventCount, p.lagoonEvents);
    }

    // Digester: no dates, one set of fractions emptied every retention time.
    {
        vesk::platform::UniqueFile file = OpenParameterFile(path, sizeof path, "ManureDigester.txt");
        p.digesterTemperatureClass = Whole(file.get(), path, "the digester temperature class");
        p.digesterClassFactor = Real(file.get(), path, "the digester class factor");
        p.digesterRetention = Real(file.get(), path, "the digester retention time");
        // The emptying day is counted in whole days of an int. A retention
        // time of 0 is a farm without digester: it may hold nothing.
        if (!(p.digesterRetention >= 0.0f) || p.digesterRetention >= kLongestRetention) {
            vesk::InputDataError(path, "the retention time " + std::to_string(p.digesterRetention) +
                                           " is not 0 (no digester) or a number of days that can be counted");
        }
        p.digesterToField = Fraction(file.get(), path, "the digester effluent share to the field");
        p.digesterToLagoon = Fraction(file.get(), path, "the digester effluent share to the lagoon");
        const float bedding = Real(file.get(), path, "the digester effluent share kept for bedding");
        (void)bedding;
        RequireSplit(p.digesterToField, p.digesterToLagoon, 0.0f, path, "the digester effluent");
    }

    // Field application.
    {
        vesk::platform::UniqueFile file = OpenParameterFile(path, sizeof path, "ManureField.txt");
        const float area = Real(file.get(), path, "the field area");
        vesk::RequireRange(area, 0.0f, 1.0e9f, path, "the field area");
        p.fieldArea = regionFlag == 1 ? 0.0f : area;
    }
    return p;
}

void modelClass::ApplyFacilityParameters(const vesk::FacilityParameters& p, int layerCount, int& compostCover,
                                         float& lagoonCapacity) {
    facilityState.compostPorosity = p.compostPorosity;
    facilityState.compostCover = p.compostCover;
    facilityState.compostLitterAmount = p.compostLitterAmount;
    facilityState.compostLitterCNRatio = p.compostLitterCNRatio;
    ApplyRemovalEvents(kCompostCode, p.compostEventCount, p.compostEvents, facilityState.compostRemovalDay);
    compostCover = facilityState.compostCover;

    facilityState.lagoonCapacity = p.lagoonCapacity;
    facilityState.lagoonSurfaceArea = p.lagoonSurfaceArea;
    facilityState.lagoonCover = p.lagoonCover;
    facilityState.lagoonRainFlag = p.lagoonRainFlag;
    ApplyRemovalEvents(kLagoonCode, p.lagoonEventCount, p.lagoonEvents, facilityState.lagoonRemovalDay);
    lagoonCapacity = facilityState.lagoonCapacity;

    facilityState.digesterTemperatureClass = p.digesterTemperatureClass;
    facilityState.digesterClassFactor = p.digesterClassFactor;
    facilityState.removalFrequency[kDigesterCode] = p.digesterRetention;
    facilityState.removalToField[kDigesterCode][1] = p.digesterToField;
    facilityState.removalToOther[kDigesterCode][1] = p.digesterToLagoon;
    // What neither goes to the field nor to the lagoon stays (used for
    // bedding); the file's third value is not trusted to match.
    facilityState.removalRemain[kDigesterCode][1] = 1.0f - p.digesterToField - p.digesterToLagoon;

    facilityState.fieldArea = p.fieldArea;
    // The facility the state last named is the field application's.
    SelectFacility(kFieldCode, layerCount);
}

void modelClass::ReadFacilityParameters(int layerCount, int regionFlag, int& compostCover, float& lagoonCapacity) {
    ApplyFacilityParameters(ParseFacilityParameters(regionFlag), layerCount, compostCover, lagoonCapacity);
}
