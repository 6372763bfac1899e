#pragma once
// A year object with a soil profile set directly, for the tests of the soil
// processes, stand management and the balances: no files are read.

#include <memory>

#include "forest_model.h"

namespace vesk::forest::testing {

// A profile of `layers` layers, the first `floor` of them forest floor
// (0.12 m, porosity 0.8), the rest mineral (0.021 m, porosity 0.453), with
// every pool, the water, temperature and oxygen set to values of a moist
// temperate forest soil in spring. The soil parameters are those of the
// soil form's defaults (C:N ratios 8, 12, 12.5, 24, 43.6, 240; clay 0.08).
inline std::unique_ptr<CForestModel> MakeProfile(int layers = 6, int floor = 2) {
    auto m = std::make_unique<CForestModel>();
    m->year = 1;
    m->dayOfYear = 100;
    m->layerCount = layers;
    m->floorLayerCount = floor;
    m->microbeCN = 8.0f;
    m->humadsCN = 12.0f;
    m->humusCN = 12.5f;
    m->veryLabileLitterCN = 24.0f;
    m->labileLitterCN = 43.636364f;
    m->resistantLitterCN = 240.0f;
    m->clayFraction = 0.08f;
    m->clayIndex = 3.68f;
    m->soilPH = 5.6f;
    m->mineralPorosity = 0.453f;
    m->mineralWiltingPoint = 0.21f;
    m->mineralSOCConcentration = 0.035f;
    m->redoxBulkDensity = 1.2f;
    m->textureClass = 3;
    m->decompositionBoost = 1.0f;
    m->waterStressFactor = 1.0f;
    for (int s = 0; s < 2; ++s) {
        m->FolCNR[s] = 42.0f;
        m->WoodCNR[s] = 730.0f;
        m->RootCNR[s] = 45.0f;
    }
    for (int l = 0; l <= layers; ++l) {
        const bool isFloor = l <= floor;
        m->layerThickness[l] = isFloor ? 0.12f : 0.021f;
        m->porosity[l] = isFloor ? 0.8f : 0.453f;
        m->bulkDensity[l] = isFloor ? 0.2f : 1.45f;
        m->o2[l] = 0.198f;
        m->layerEh[l] = 600.0f;
        if (l == 0) continue;
        m->wfps[l] = 0.5f;
        m->soilTemperature[l] = 12.0f;
        m->layerPH[l] = isFloor ? 4.8f : 5.6f;
        m->veryLabileLitter[l] = isFloor ? 400.0f : 30.0f;
        m->labileLitter[l] = isFloor ? 900.0f : 60.0f;
        m->resistantLitter[l] = isFloor ? 3000.0f : 200.0f;
        m->labileHumads[l] = isFloor ? 300.0f : 90.0f;
        m->resistantHumads[l] = isFloor ? 30.0f : 10.0f;
        m->passiveHumads[l] = isFloor ? 2500.0f : 400.0f;
        m->passiveHumadsFast[l] = 0.16f * m->passiveHumads[l];
        m->passiveHumadsSlow[l] = 0.84f * m->passiveHumads[l];
        m->humads[l] = m->labileHumads[l] + m->resistantHumads[l] + m->passiveHumads[l];
        m->humus[l] = isFloor ? 8000.0f : 1500.0f;
        m->doc[l] = isFloor ? 20.0f : 5.0f;
        m->microbialC[l] = isFloor ? 60.0f : 15.0f;
        m->microbialN[l] = m->microbialC[l] / 8.0f;
        m->microbialActivity[l] = 0.05f;
        m->denitrifierActivity[l] = 0.005f;
        m->nh4[l] = 3.0f;
        m->no3[l] = 2.0f;
        m->nh3[l] = 0.01f;
        m->nitrite[l] = 0.02f;
    }
    return m;
}

// The soil's carbon and nitrogen balances after `step`: the change of the
// soil's pools plus what left them minus what entered, as the balance
// tables count them (0 when the step made or lost nothing).
struct SoilChange {
    double carbon;
    double nitrogen;
};

template <class Step>
SoilChange BalanceAcross(CForestModel& m, Step step) {
    const int day = m.dayOfYear;
    m.dayOfYear = 1;
    m.SumSoilBalance();
    m.dayOfYear = day;
    step();
    const int after = m.dayOfYear;
    m.dayOfYear = after == 1 ? 2 : after;
    m.SumSoilBalance();
    m.dayOfYear = after;
    return {m.soilCBalance, m.soilNBalance};
}

}  // namespace vesk::forest::testing
