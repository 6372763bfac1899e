// The compost and lagoon pools, their water and the compost and digester
// ages that pass from one farm-year to the next. Each field-year's model object starts with
// empty compartments, so the chain year's end writes them here and the next
// year's chain year reads them back before its first day.

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "engine_utilities.h"
#include "facility_state.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

using vesk::platform::ExactFprintf;

namespace {

using vesk::platform::OpenUniqueFile;
using vesk::platform::UniqueFile;

constexpr int kPools = 21;
constexpr int kCompostCode = 4;
constexpr int kLagoonCode = 5;
constexpr int kLabelLength = 20;  // labels of at most 19 characters
constexpr int kOldestAge = std::numeric_limits<int>::max() - vesk::kDaysPerYear;

constexpr const char* kPoolFormat =
    "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f\n";

// The 21 carried pools of a slot in file order: litter, microbes, humads
// (two separate values), humus, CO2, DOC, the eight nitrogen pools, P.
struct CarriedPools {
    float* pool[kPools];

    CarriedPools(modelClass& m, int slot)
        : pool{&m.layerVeryLabileLitterC[slot], &m.layerLabileLitterC[slot], &m.layerResistantLitterC[slot],
               &m.layerLabileMicrobeC[slot],    &m.layerResistantMicrobeC[slot], &m.layerLabileHumadsC[slot],
               &m.layerResistantHumadsC[slot],  &m.layerHumusC[slot],         &m.layerCO2[slot],
               &m.layerDOC[slot],               &m.layerNH4[slot],            &m.layerNO3[slot],
               &m.layerNO2[slot],               &m.layerNO[slot],             &m.layerN2O[slot],
               &m.layerN2[slot],                &m.layerNH3Pool[slot],        &m.layerUrea[slot],
               &m.layerOrganicP[slot],          &m.layerLabileP[slot],        &m.layerComplexP[slot]} {}
};

void WritePools(std::FILE* file, const char* label, const CarriedPools& p) {
    ExactFprintf(file, "%s ", label);
    ExactFprintf(file, kPoolFormat, *p.pool[0], *p.pool[1], *p.pool[2], *p.pool[3], *p.pool[4], *p.pool[5],
                 *p.pool[6], *p.pool[7], *p.pool[8], *p.pool[9], *p.pool[10], *p.pool[11], *p.pool[12],
                 *p.pool[13], *p.pool[14], *p.pool[15], *p.pool[16], *p.pool[17], *p.pool[18], *p.pool[19],
                 *p.pool[20]);
}

// A label, then the 21 pools. The label does not steer the reading: the
// first line is the compost's, the second the lagoon's. A short line would
// silently lose the facility's contents, so it is refused.
void ReadPools(std::FILE* file, const char* path, const char* what, const CarriedPools& p) {
    char label[kLabelLength];
    vesk::ReadWordOrFail(file, label, sizeof label, path, (std::string("the label of the ") + what + " line").c_str());
    for (int i = 0; i < kPools; ++i) {
        if (vesk::ReadFiniteNumber(file, *p.pool[i]) != vesk::NumberResult::kOk) {
            vesk::InputDataError(file, path, std::string("the ") + what + " line needs " + std::to_string(kPools) +
                                                 " values, but value " + std::to_string(i + 1) +
                                                 " is missing or not a number");
        }
    }
}

}  // namespace

void modelClass::WriteManureIni() {
    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\INPUTS\\ManureIni-%d", vesk::kResultRoot, year + 1);
    // The next year starts its compost and lagoon from this file: a value
    // that is not a number would pass on to every later result.
    const int compost = layerCount + kCompostCode;
    const int lagoon = layerCount + kLagoonCode;
    for (int slot : {compost, lagoon}) {
        const CarriedPools pools(*this, slot);
        for (const float* pool : pools.pool) {
            if (!std::isfinite(*pool)) {
                vesk::platform::FatalExit("The facilities of year " + std::to_string(year) +
                                          " ended with a pool that is not a number; " + path + " is not written");
            }
        }
    }
    if (!std::isfinite(layerWater[compost]) || !std::isfinite(layerWater[lagoon])) {
        vesk::platform::FatalExit("The facilities of year " + std::to_string(year) +
                                  " ended with water that is not a number; " + path + " is not written");
    }
    vesk::platform::ResultFile file =
        vesk::platform::ResultFile::OpenOrExit(path, vesk::platform::ResultFile::Mode::kCreate);
    WritePools(file.get(), "Compost", CarriedPools(*this, layerCount + kCompostCode));
    WritePools(file.get(), "Lagoon", CarriedPools(*this, layerCount + kLagoonCode));
    // The liquid stays in the heap and the lagoon over the new year, like the
    // matter in it; the ages count on until the next emptying.
    ExactFprintf(file.get(), "Water %f %f\n", layerWater[layerCount + kCompostCode],
                 layerWater[layerCount + kLagoonCode]);
    ExactFprintf(file.get(), "Ages %d %d\n", vesk::facilityState.compostAge, vesk::facilityState.digesterAge);
    file.CloseOrExit();
}

void modelClass::ReadManureIni() {
    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\INPUTS\\ManureIni-%d", vesk::kResultRoot, year);
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) vesk::FileError(0, path);
    ReadPools(file.get(), path, "compost", CarriedPools(*this, layerCount + kCompostCode));
    ReadPools(file.get(), path, "lagoon", CarriedPools(*this, layerCount + kLagoonCode));
    char label[kLabelLength];
    vesk::ReadWordOrFail(file.get(), label, sizeof label, path, "the label of the water line");
    double compostWater = 0.0;
    double lagoonWater = 0.0;
    if (std::fscanf(file.get(), "%lf %lf", &compostWater, &lagoonWater) != 2 || !std::isfinite(compostWater) ||
        !std::isfinite(lagoonWater)) {
        vesk::InputDataError(file.get(), path, "the water line needs the compost water and the lagoon water");
    }
    layerWater[layerCount + kCompostCode] = compostWater;
    layerWater[layerCount + kLagoonCode] = lagoonWater;
    vesk::ReadWordOrFail(file.get(), label, sizeof label, path, "the label of the ages line");
    int compostAge = 0;
    int digesterAge = 0;
    if (std::fscanf(file.get(), "%d %d", &compostAge, &digesterAge) != 2) {
        vesk::InputDataError(file.get(), path, "the ages line needs the compost age and the digester age");
    }
    // An age cut short by a failed read still counts as read.
    vesk::RequireReadable(file.get(), path);
    // Ages count days on from here; one that could not count on through
    // the year is no age this system writes.
    const std::pair<const char*, int> ages[] = {{"compost", compostAge}, {"digester", digesterAge}};
    for (const auto& [facility, age] : ages) {
        if (age < 0 || age > kOldestAge) {
            vesk::InputDataError(path, std::string("the ") + facility + " age " + std::to_string(age) +
                                           " is outside 0 to " + std::to_string(kOldestAge) + " days");
        }
    }
    vesk::facilityState.compostAge = compostAge;
    vesk::facilityState.digesterAge = digesterAge;
}
