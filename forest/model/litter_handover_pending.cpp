// The litter hand-over to the soil that stand management uses: the split of
// litter carbon into the three litter pools by its C:N, and the settlement
// of the nitrogen the pools' ratios do not hold. The litterfall family
// defines the same two operations; when it lands this file goes and its
// definitions serve.

#include <algorithm>
#include <cstdio>

#include "forest_files.h"
#include "forest_model.h"
#include "vesk/platform/messages.h"

void CForestModel::PartitionLitter(double cn, double c, double& veryLabile, double& labile, double& resistant) {
    const double cvl = veryLabileLitterCN;
    const double cl = labileLitterCN;
    const double cr = resistantLitterCN;
    veryLabile = labile = 0.0;
    if (cn < cvl) {
        veryLabile = c;
    } else if (cn < cl) {
        const double h = 2.0 * cl * cr / (cl + cr);
        const double x = ((h - cn) * c / (h - cvl)) * cvl / cn;
        veryLabile = 1.25 * x - c / 4.0;
        labile = c - x;
    } else if (cn <= cr) {
        const double h = 2.0 * cvl * cl / (cvl + cl);
        const double x = ((h - cn) * c / (h - cr)) * cr / cn;
        veryLabile = (c - x) / 4.0;
        labile = c - x;
    }
    resistant = c - (veryLabile + labile);
    dayLitterC = static_cast<float>(dayLitterC + c);
    dayLitterN = static_cast<float>(dayLitterN + c / cn);
}

void CForestModel::SettleLitterNitrogen(double b, int layer) {
    if (b >= 0.0) {
        ChangeNH4(layer, b);
        return;
    }
    double need = -b;
    const double nitrate = std::max(0.0, static_cast<double>(no3[layer]));
    if (need < 0.9 * nitrate) {
        ChangeNO3(layer, -need);
        return;
    }
    ChangeNO3(layer, -0.9 * nitrate);
    need -= 0.9 * nitrate;
    const double ammonium = std::max(0.0, static_cast<double>(nh4[layer]));
    if (need < 0.9 * ammonium) {
        ChangeNH4(layer, -need);
        return;
    }
    ChangeNH4(layer, -0.9 * ammonium);
    need -= 0.9 * ammonium;
    // No mineral nitrogen is left to give: the litter pools hold the
    // nitrogen anyway, as woody debris does by fixing it from the air; it
    // is counted as the day's fixation, so the balances account for it.
    dayNFixation = static_cast<float>(dayNFixation + need);
    vesk::platform::MessageBox(
        vesk::forest::Format("A deficit of available N for woody litter allocation: %f kg N/ha at layer %d", need, layer));
}
