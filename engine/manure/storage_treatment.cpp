// One day of the farm's manure storage and treatment: compost, lagoon and
// digester run in that order, their removal events move manure to the field
// and between lagoon and digester, and the day's manure-to-field line is
// written. The day's treatment fluxes are then added to the annual totals.

#include <algorithm>
#include <cstdio>

#include "engine_utilities.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "facility_years.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"

using vesk::platform::ExactFprintf;
using vesk::platform::ExactSnprintf;

namespace {

using vesk::facilityState;

constexpr int kCompostCode = 4;
constexpr int kLagoonCode = 5;
constexpr int kDigesterCode = 6;
constexpr int kVectorEntries = 22;  // manure vector entries 1..22
constexpr int kPHEntry = 18;
constexpr int kWaterEntry = 19;

// Events of a facility to look at today: the count, held to the event table.
int EventCount(int code) { return std::min(facilityState.removalEventCount[code], vesk::kRemovalEventSlots - 1); }

// A fraction of every pool of a slot, numbered as the manure vector.
struct RemovalAmounts {
    float v[kVectorEntries + 1] = {};
    float c = 0.0f, n = 0.0f, p = 0.0f, water = 0.0f;
};

// An empty entry carries no nitrogen whatever its ratio.
float OrganicN(float carbon, float ratio) { return carbon != 0.0f ? carbon / ratio : 0.0f; }

RemovalAmounts TakeFraction(const modelClass& m, int s, float f) {
    RemovalAmounts a;
    float* v = a.v;
    v[1] = f * m.layerVeryLabileLitterC[s];
    v[2] = f * m.layerLabileLitterC[s];
    v[3] = f * m.layerResistantLitterC[s];
    v[4] = f * m.layerLabileMicrobeC[s];
    v[5] = f * m.layerResistantMicrobeC[s];
    v[6] = f * (m.layerLabileHumadsC[s] + m.layerResistantHumadsC[s]);
    v[7] = f * m.layerHumusC[s];
    v[8] = f * m.layerNH4[s];
    v[9] = f * m.layerNO3[s];
    v[10] = f * m.layerNO2[s];
    v[11] = f * m.layerNO[s];
    v[12] = f * m.layerN2O[s];
    v[13] = f * m.layerN2[s];
    v[14] = f * m.layerNH3Pool[s];
    v[15] = f * m.layerUrea[s];
    v[16] = f * m.layerCO2[s];
    v[17] = f * m.layerDOC[s];
    v[kPHEntry] = f * m.layerPH[s];
    v[kWaterEntry] = static_cast<float>(f * m.layerWater[s]);
    v[20] = f * m.layerOrganicP[s];
    v[21] = f * m.layerLabileP[s];
    v[22] = f * m.layerComplexP[s];

    for (int e : {1, 2, 3, 4, 5, 6, 7, 16, 17}) a.c += v[e];
    a.n = OrganicN(v[1], m.cnVeryLabileLitter) + OrganicN(v[2], m.cnLabileLitter) +
          OrganicN(v[3], m.cnResistantLitter) + OrganicN(v[4] + v[5], m.cnMicrobe) + OrganicN(v[6], m.cnHumads) +
          OrganicN(v[7], m.cnHumus);
    for (int e = 8; e <= 15; ++e) a.n += v[e];
    a.water = v[kWaterEntry];
    a.p = v[20] + v[21] + v[22];
    return a;
}

// Adds removal amounts to a compartment slot: the pair of humads pools half
// each; the slot takes the source's pH. Water is moved in 64 bits.
void AddToSlot(modelClass& m, int s, const RemovalAmounts& a, double water, float pH) {
    const float* v = a.v;
    m.layerVeryLabileLitterC[s] += v[1];
    m.layerLabileLitterC[s] += v[2];
    m.layerResistantLitterC[s] += v[3];
    m.layerLabileMicrobeC[s] += v[4];
    m.layerResistantMicrobeC[s] += v[5];
    m.layerLabileHumadsC[s] += 0.5f * v[6];
    m.layerResistantHumadsC[s] += 0.5f * v[6];
    m.layerHumusC[s] += v[7];
    m.layerNH4[s] += v[8];
    m.layerNO3[s] += v[9];
    m.layerNO2[s] += v[10];
    m.layerNO[s] += v[11];
    m.layerN2O[s] += v[12];
    m.layerN2[s] += v[13];
    m.layerNH3Pool[s] += v[14];
    m.layerUrea[s] += v[15];
    m.layerCO2[s] += v[16];
    m.layerDOC[s] += v[17];
    m.layerPH[s] = pH;
    m.layerWater[s] += water;
    m.layerOrganicP[s] += v[20];
    m.layerLabileP[s] += v[21];
    m.layerComplexP[s] += v[22];
}

// Keeps `share` of every pool, the water and the phosphorus; not the pH.
void KeepShare(modelClass& m, int s, float share) {
    float* pools[] = {m.layerVeryLabileLitterC, m.layerLabileLitterC, m.layerResistantLitterC, m.layerLabileMicrobeC,
                      m.layerResistantMicrobeC, m.layerLabileHumadsC, m.layerResistantHumadsC, m.layerHumusC,
                      m.layerNH4,               m.layerNO3,          m.layerNO2,             m.layerNO,
                      m.layerN2O,               m.layerN2,           m.layerNH3Pool,         m.layerUrea,
                      m.layerCO2,               m.layerDOC,          m.layerOrganicP,        m.layerLabileP,
                      m.layerComplexP};
    for (float* pool : pools) pool[s] *= share;
    m.layerWater[s] *= share;
}

struct FlowTotals {
    float* c;
    float* n;
    float* water;
    float* p;
};

void SetFlow(const FlowTotals& day, const FlowTotals& year, float c, float n, float water, float p) {
    *day.c = c;
    *day.n = n;
    *day.water = water;
    *day.p = p;
    *year.c += c;
    *year.n += n;
    *year.water += water;
    *year.p += p;
}

// Days between digester emptyings: none for a retention time at or below 0;
// a time below one day empties it every day it runs.
int DigesterPeriod(float retention) {
    if (!(retention > 0.0f)) return 0;
    const int days = static_cast<int>(retention);
    return days < 1 ? 1 : days;
}

// A facility the farm's files say it does not have (a compost of no
// porosity, a lagoon of no capacity, a digester of no retention time) may
// hold nothing: manure sent to it would stay there for ever, out of every
// budget's reach; a heap without pores has no volume or water capacity.
void RefuseMissingFacility(const char* facility, const char* file, const char* setting, float carbon,
                           float nitrogen, double water) {
    if (!(carbon > 0.0f) && !(nitrogen > 0.0f) && !(water > 0.0)) return;
    char text[400];
    ExactSnprintf(text, sizeof text,
                  "Manure reaches the %s (%.3f kg C, %.3f kg N, %.3f kg water), but %s\\Inputs\\%s gives it %s "
                  "of 0: the farm has no %s.",
                  facility, static_cast<double>(carbon), static_cast<double>(nitrogen), water, vesk::kResultRoot, file,
                  setting, facility);
    vesk::platform::FatalExit(text);
}

}  // namespace

void modelClass::ApplyRemovalEvent(int code, int slot, int event, float* toField) {
    vesk::FacilityState& f = facilityState;
    const float f1 = f.removalToField[code][event];
    const float f2 = f.removalToOther[code][event];
    const float f3 = f.removalRemain[code][event];
    const int n = layerCount;

    // Every amount is a fraction of the pools as they were before the event.
    if (f1 >= 0.0f) {
        const RemovalAmounts a = TakeFraction(*this, slot, f1);
        for (int e = 1; e <= kVectorEntries; ++e) toField[e] += a.v[e];
        if (code == kCompostCode) {
            SetFlow({&f.compostToFieldC, &f.compostToFieldN, &f.compostToFieldWater, &f.compostToFieldP},
                    {&f.annualCompostToFieldC, &f.annualCompostToFieldN, &f.annualCompostToFieldWater,
                     &f.annualCompostToFieldP},
                    a.c, a.n, a.water, a.p);
        } else if (code == kLagoonCode) {
            SetFlow({&f.lagoonToFieldC, &f.lagoonToFieldN, &f.lagoonToFieldWater, &f.lagoonToFieldP},
                    {&f.annualLagoonToFieldC, &f.annualLagoonToFieldN, &f.annualLagoonToFieldWater,
                     &f.annualLagoonToFieldP},
                    a.c, a.n, a.water, a.p);
        } else if (code == kDigesterCode) {
            SetFlow({&f.digesterToFieldC, &f.digesterToFieldN, &f.digesterToFieldWater, &f.digesterToFieldP},
                    {&f.annualDigesterToFieldC, &f.annualDigesterToFieldN, &f.annualDigesterToFieldWater,
                     &f.annualDigesterToFieldP},
                    a.c, a.n, a.water, a.p);
        }
    }

    // Lagoon and digester exchange their second fraction; the receiver
    // takes the sender's pH. The compost's second fraction is sold.
    if ((code == kDigesterCode || code == kLagoonCode) && f2 > 0.0f) {
        const int target = code == kDigesterCode ? n + kLagoonCode : n + kDigesterCode;
        const RemovalAmounts a = TakeFraction(*this, slot, f2);
        const double water = f2 * layerWater[slot];
        const float n0 = vesk::SumModelPools(*this, target);
        const float c0 = facilityState.lastPoolCarbon;
        AddToSlot(*this, target, a, water, layerPH[slot]);
        const float n1 = vesk::SumModelPools(*this, target);
        const float c1 = facilityState.lastPoolCarbon;
        if (code == kDigesterCode) {
            SetFlow({&f.digesterToLagoonC, &f.digesterToLagoonN, &f.digesterToLagoonWater, &f.digesterToLagoonP},
                    {&f.annualDigesterToLagoonC, &f.annualDigesterToLagoonN, &f.annualDigesterToLagoonWater,
                     &f.annualDigesterToLagoonP},
                    c1 - c0, n1 - n0, static_cast<float>(water), a.p);
        } else {
            SetFlow({&f.lagoonToDigesterC, &f.lagoonToDigesterN, &f.lagoonToDigesterWater, &f.lagoonToDigesterP},
                    {&f.annualLagoonToDigesterC, &f.annualLagoonToDigesterN, &f.annualLagoonToDigesterWater,
                     &f.annualLagoonToDigesterP},
                    c1 - c0, n1 - n0, static_cast<float>(water), a.p);
        }
    }

    KeepShare(*this, slot, f3);
    layerTemp[slot] = dayTMean;
}

void modelClass::StorageTreatmentDay(int day, std::FILE* manureToField, float* toField, int compostCover,
                                     float /*lagoonCapacity*/, int /*regionFlag*/, int /*year*/,
                                     vesk::FacilityWorkingValues& working) {
    vesk::FacilityState& f = facilityState;
    const int n = layerCount;

    // Compost.
    const int compost = n + kCompostCode;
    f.compostToFieldC = f.compostToFieldN = f.compostToFieldWater = f.compostToFieldP = 0.0f;
    const float compostN = vesk::SumModelPools(*this, compost);
    if (!(f.compostPorosity > 0.0f)) {
        RefuseMissingFacility("compost", "ManureCompost.txt", "a porosity", layerPoolC[compost], compostN,
                              layerWater[compost]);
    }
    if (layerPoolC[compost] > 0.0f) {
        ++f.compostAge;
        SimulateCompostDay(kCompostCode, compost, n, compostCover, working);
        f.compostCO2 = layerCO2[compost];
        layerCO2[compost] = 0.0f;
        for (int e = 1; e <= EventCount(kCompostCode); ++e) {
            if (f.compostRemovalDay[e] != day) continue;
            ApplyRemovalEvent(kCompostCode, compost, e, toField);
            f.compostAge = 0;
        }
    }

    // Lagoon: runs while it holds carbon or only water.
    const int lagoon = n + kLagoonCode;
    f.lagoonToFieldC = f.lagoonToFieldN = f.lagoonToFieldWater = f.lagoonToFieldP = 0.0f;
    f.lagoonToDigesterC = f.lagoonToDigesterN = f.lagoonToDigesterWater = f.lagoonToDigesterP = 0.0f;
    // The lagoon day file prints this as the lagoon's total N before its day.
    f.removedToLagoonN = vesk::SumModelPools(*this, lagoon);
    if (!(f.lagoonCapacity > 0.0f)) {
        RefuseMissingFacility("lagoon", "ManureLagoon.txt", "a capacity", layerPoolC[lagoon], f.removedToLagoonN,
                              layerWater[lagoon]);
    }
    if (layerPoolC[lagoon] > 0.0f || layerWater[lagoon] > 0.0) {
        ++f.lagoonAge;
        // An open store of slurry follows the weather: the lagoon starts every
        // day at the day's mean air temperature, as a removal day sets it.
        layerTemp[lagoon] = dayTMean;
        // Plain decomposition rate: no extra factor. The model reads the
        // capacity from the facility state itself.
        SimulateLagoonDay(kLagoonCode, lagoon, n, 0.0f, working);
        vesk::SumModelPools(*this, lagoon);
        f.lagoonCO2 = layerCO2[lagoon];
        layerCO2[lagoon] = 0.0f;
        for (int e = 1; e <= EventCount(kLagoonCode); ++e) {
            if (f.lagoonRemovalDay[e] != day) continue;
            ApplyRemovalEvent(kLagoonCode, lagoon, e, toField);
            // A lagoon that held only water starts its age again.
            if (layerPoolC[lagoon] <= 0.0f) f.lagoonAge = 0;
        }
    }

    // Digester.
    const int digester = n + kDigesterCode;
    f.digesterToFieldC = f.digesterToFieldN = f.digesterToFieldWater = f.digesterToFieldP = 0.0f;
    f.digesterToLagoonC = f.digesterToLagoonN = f.digesterToLagoonWater = f.digesterToLagoonP = 0.0f;
    f.digesterCH4 = f.digesterN2O = f.digesterN2 = 0.0f;
    const float digesterN = vesk::SumModelPools(*this, digester);
    if (!(f.removalFrequency[kDigesterCode] > 0.0f)) {
        RefuseMissingFacility("digester", "ManureDigester.txt", "a retention time", layerPoolC[digester], digesterN,
                              layerWater[digester]);
    }
    if (layerPoolC[digester] > 0.0f) {
        ++f.digesterAge;
        SimulateDigesterDay(kDigesterCode, digester, n);
        // The digester model has booked its CO2 itself.
        layerCO2[digester] = 0.0f;
        const int period = DigesterPeriod(f.removalFrequency[kDigesterCode]);
        if (period > 0 && f.digesterAge % period == 0) {
            ApplyRemovalEvent(kDigesterCode, digester, 1, toField);
            f.digesterAge = 0;
        }
    }

    if (manureToField != nullptr) {
        const float* v = toField;
        const float half = 0.5f * v[6];
        ExactFprintf(manureToField, vesk::kFarmManureToFieldFormat, day, v[1], v[2], v[3], v[4], v[5], half, half,
                     v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20],
                     v[21], v[22]);
    }
}

void modelClass::AccumulateTreatmentDay(int day) {
    vesk::FacilityState& f = facilityState;
    f.annualCompostNH3 += f.compostNH3;
    f.annualCompostN2O += f.compostN2O;
    f.annualCompostCH4 += f.compostCH4;
    f.annualCompostNO += f.compostNO;
    f.annualCompostN2 += f.compostN2;
    f.annualCompostCO2 += f.compostCO2;

    f.annualLagoonNH3 += f.lagoonNH3;
    f.annualLagoonN2O += f.lagoonN2O;
    f.annualLagoonCH4 += f.lagoonCH4;
    f.annualLagoonNO += f.lagoonNO;
    f.annualLagoonN2 += f.lagoonN2;
    f.annualLagoonCO2 += f.lagoonCO2;

    for (int code = 0; code < vesk::kFacilityCodeSlots; ++code) {
        f.annualRunoffC[code] += f.runoffC[code];
        f.annualRunoffOrganicN[code] += f.runoffOrganicN[code];
        f.annualRunoffInorganicN[code] += f.runoffInorganicN[code];
        f.annualRunoffP[code] += f.runoffP[code];
    }
    f.annualCompostRunoffWater += f.compostRunoffWater;
    f.annualCompostLeachNO3 += f.compostLeachNO3;

    if (day == 365) {
        f.farmCH4 += f.annualCompostCH4 + f.annualLagoonCH4;
        f.farmN2O += f.annualCompostN2O + f.annualLagoonN2O;
        f.farmNH3 += f.annualCompostNH3 + f.annualLagoonNH3;
    }
}
