#pragma once
// Test support: the field-year object the facility tests hand to the manure
// model, with thin soil layers and the litter and soil C/N ratios they share.

#include <cstdio>
#include <memory>

#include "model_class.h"

namespace vesk::testing {

inline std::unique_ptr<modelClass> NewFacilityTestModel(int year, const char* siteName, int layers = 5) {
    auto m = std::make_unique<modelClass>();
    m->year = year;
    std::snprintf(m->siteName, sizeof m->siteName, "%s", siteName);
    m->layerCount = layers;
    for (int l = 1; l <= layers; ++l) {
        m->layerDepth[l] = 0.05f;
        m->layerPorosity[l] = 0.45f;
        m->layerFieldCapacity[l] = 0.5f;
        m->layerWiltingPoint[l] = 0.2f;
        m->layerClay[l] = 0.2f;
        m->layerPH[l] = 7.0f;
        m->layerTemp[l] = 10.0f;
        m->layerBulkDensity[l] = 1.3f;
    }
    m->cnVeryLabileLitter = 5.0f;
    m->cnLabileLitter = 25.0f;
    m->cnResistantLitter = 100.0f;
    m->cnMicrobe = 8.0f;
    m->cnHumads = 10.0f;
    m->cnResistantHumads = 10.0f;
    m->cnHumus = 10.0f;
    m->annualMeanTemp = 10.0f;
    return m;
}

}  // namespace vesk::testing
