// Sedge and moss on the ground of a wetland: light- and temperature-driven
// photosynthesis, respiration, and a fixed daily litter share.
//
// They are part of the ecosystem's carbon and nitrogen: their net growth
// takes its nitrogen (at the C:N of their uptake, 45 and 25) from the
// mineral nitrogen of their root zone, their litter goes to the forest
// floor's litter pools, and what the year end drops when the next year
// restarts them from the entered biomass becomes litter too. Left outside,
// their litter (some 4-5 t C/ha a year) reached no pool, their uptake
// (some 200 kg N/ha a year) came from none, and the report's NEE counted
// their whole net growth as the site's sink.

#include <algorithm>
#include <cmath>

#include "forest_model.h"
#include "pool_arithmetic.h"

using enum vesk::forest::GroundSum;

namespace {

// Light efficiency and maximum rate of the three kinds (1 is not used).
struct GroundKind {
    double efficiency;
    double maximum;
};
constexpr GroundKind kGroundKinds[] = {{0.0, 0.0}, {0.06, 14.5}, {0.02, 5.85}, {0.05, 10.28}};

// C:N of the sedge's and the moss's biomass, uptake and litter.
constexpr double kSedgeCN = 45.0;
constexpr double kMossCN = 25.0;
// The ground vegetation takes at most this share of each mineral pool of its
// root zone in a day, as litter takes from a layer.
constexpr double kTakeableShare = 0.9;

enum GroundParameter { kBiomassValue = 0, kRootDepthValue = 7 };

// Nitrogen content (percent of dry mass) of the legacy moss carbon that the
// understory file carries; its C:N of 20 is the one it becomes litter at.
constexpr double kLegacyMossNContent = 2.25;

void AddTo(float& value, double amount) { value = static_cast<float>(value + amount); }

}  // namespace

// The light that reaches the ground: the day's radiation less what the
// tree stories' foliage takes, each story's leaf area dimming it by its
// species' extinction coefficient, as within its own canopy. (The ground
// vegetation used to take the full radiation above the canopy.)
double CForestModel::GroundRadiation() const {
    double light = radiation;
    for (int s = 0; s < 2; ++s) {
        if (woodBiomass[s] > 0.0f && lai[s] > 0.0f) light *= std::exp(-static_cast<double>(k[s]) * lai[s]);
    }
    return light;
}

// Photosynthesis rises with the air temperature from 0 at 0 degrees C to
// its full rate at 20 and stays there above; it takes the light below the
// tree canopy.
double CForestModel::GroundPsnRate(int kind) const {
    const GroundKind& g = kGroundKinds[std::clamp(kind, 1, 3)];
    const double ta = meanTemperature;
    const double fT = ta <= 0.0 ? 0.0 : std::min(1.0, ta / 20.0);
    const double light = g.efficiency * GroundRadiation();
    if (light + g.maximum <= 0.0) return 0.0;
    return light / (light + g.maximum) * g.maximum * fT;
}

// The sedge photosynthesises in proportion to its cover of yesterday and
// breathes by its biomass; it cannot lose more than it has.
void CForestModel::GrowSedge() {
    const double ta = meanTemperature;
    const double gross = GroundPsnRate(2) * sedgeCover * 86400.0 * 0.00012;
    double resp = gross * 0.1 * std::pow(2.0, ta / 10.0) + (sedgeBiomass * 0.0106 * 0.2 / 45.0) * std::pow(1.8, ta / 10.0);
    double npp = gross - resp;
    if (sedgeBiomass + npp < 0.0) {
        npp = -static_cast<double>(std::max(0.0f, sedgeBiomass));
        resp = gross - npp;
    }
    double gained = gross;
    const double uptake = TakeGroundNitrogen(npp, kSedgeCN, sedgeParameters[kRootDepthValue], gained);
    npp = gained - resp;
    sedgeGrossPsn = static_cast<float>(gained);
    sedgeResp = static_cast<float>(resp);
    sedgeNpp = static_cast<float>(npp);
    sedgeNUptake = static_cast<float>(uptake);
    sedgeLitter = 0.0f;
    sedgeBiomass = static_cast<float>(std::max(0.0, sedgeBiomass + npp));
    AddTo(sedgeYearSums[kGross], gained);
    AddTo(sedgeYearSums[kRespiration], resp);
    AddTo(sedgeYearSums[kNpp], npp);
    AddTo(sedgeYearSums[kUptake], uptake);
    if (sedgeBiomass > 0.0f) {
        sedgeLitter = static_cast<float>(-vesk::forest::AddRealized(sedgeBiomass, -0.01 * sedgeBiomass));
        AddTo(sedgeYearSums[kLitter], sedgeLitter);
        HandOverLitter(sedgeLitter, kSedgeCN, floorLayerCount);
    }
    // 750 kg C/ha covers the ground; more biomass cannot cover more than
    // all of it. Left open, the cover (and with it the photosynthesis)
    // grew with the biomass and the sedge without end.
    sedgeCover = static_cast<float>(std::min(1.0, sedgeBiomass / 750.0));
}

// The moss photosynthesises in proportion to its biomass relative to the
// biomass it restarts each year from, which carpets the ground: the
// response's rate per area is that carpet's. More moss than that catches
// no more light than reaches the ground, as the sedge's cover is at most
// the whole ground. It never breathes more than it fixes; without biomass
// it does nothing. (Its rate used to ignore its biomass.)
void CForestModel::GrowMoss() {
    if (!(mossBiomass > 0.0f)) return;
    const double ta = meanTemperature;
    const double restart = mossParameters[kBiomassValue];
    const double amount = restart > 0.0 ? std::min(1.0, mossBiomass / restart) : 1.0;
    const double gross = GroundPsnRate(3) * 86400.0 * 0.00012 * amount;
    const double resp = std::min(gross, gross * 0.3 * std::pow(2.0, ta / 10.0));
    double gained = gross;
    const double uptake = TakeGroundNitrogen(gross - resp, kMossCN, mossParameters[kRootDepthValue], gained);
    const double npp = gained - resp;
    mossGrossPsn = static_cast<float>(gained);
    mossResp = static_cast<float>(resp);
    mossNpp = static_cast<float>(npp);
    mossNUptake = static_cast<float>(uptake);
    AddTo(mossBiomass, npp);
    AddTo(mossYearSums[kGross], gained);
    AddTo(mossYearSums[kRespiration], resp);
    AddTo(mossYearSums[kNpp], npp);
    AddTo(mossYearSums[kUptake], uptake);
    mossLitter = static_cast<float>(-vesk::forest::AddRealized(mossBiomass, -0.001 * mossBiomass));
    AddTo(mossYearSums[kLitter], mossLitter);
    if (mossLitter > 0.0f) HandOverLitter(mossLitter, kMossCN, floorLayerCount);
}

// The layers a root zone of the given depth (m) reaches: those whose top
// lies above it, and at least the top layer.
int CForestModel::RootZoneLayers(double depth) const {
    int layers = 0;
    double top = 0.0;
    for (int l = 1; l <= layerCount; ++l) {
        if (l > 1 && top >= depth) break;
        layers = l;
        top += layerThickness[l];
    }
    return layers;
}

// The nitrogen of a day's net growth npp at C:N cn, from the mineral
// nitrogen of the root zone (rootDepth, m), nitrate and ammonium alike in
// proportion to what each layer holds. When the root zone holds less than
// the growth needs (at most nine tenths of each pool can be taken), the
// nitrogen limits growth: `gross` is lowered to the respiration plus the
// growth that nitrogen builds, the rest of the day's carbon is not fixed.
// A shrinking plant (npp < 0) gives its nitrogen back as ammonium. Returns
// the nitrogen taken (negative: given back).
double CForestModel::TakeGroundNitrogen(double npp, double cn, double rootDepth, double& gross) {
    const int layers = RootZoneLayers(rootDepth);
    if (layers < 1) {
        if (npp > 0.0) gross -= npp;
        return 0.0;
    }
    if (npp < 0.0) {
        const double release = -npp / cn;
        double zone = 0.0;
        for (int l = 1; l <= layers; ++l) zone += layerThickness[l];
        for (int l = 1; l <= layers; ++l) {
            ChangeNH4(l, (zone > 0.0 ? layerThickness[l] / zone : 1.0 / layers) * release);
        }
        return -release;
    }
    if (!(npp > 0.0)) return 0.0;
    double mineral = 0.0;
    for (int l = 1; l <= layers; ++l) mineral += std::max(0.0f, no3[l]) + std::max(0.0f, nh4[l]);
    const double need = npp / cn;
    const double share = mineral > 0.0 ? std::min(kTakeableShare, need / mineral) : 0.0;
    double moved = 0.0;
    for (int l = 1; l <= layers && share > 0.0; ++l) {
        const double nitrate = share * std::max(0.0f, no3[l]);
        const double ammonium = share * std::max(0.0f, nh4[l]);
        ChangeNO3(l, -nitrate);
        ChangeNH4(l, -ammonium);
        moved += nitrate + ammonium;
    }
    const bool limited = !(mineral > 0.0) || need / mineral > kTakeableShare;
    if (limited) gross -= npp - moved * cn;
    return moved;
}

// The next year restarts the sedge and the moss from the biomass entered
// for the first year (GroundGrowth-<y+1> repeats it). What the year grew
// beyond that falls as litter to the forest floor; what the year left short
// of it comes from outside, as seedlings do, and is booked as a negative
// export.
void CForestModel::EndGroundYear() {
    struct Ground {
        float& biomass;
        double restart;
        double cn;
        float* sums;
    };
    Ground kinds[] = {{sedgeBiomass, sedgeParameters[kBiomassValue], kSedgeCN, sedgeYearSums},
                      {mossBiomass, mossParameters[kBiomassValue], kMossCN, mossYearSums}};
    for (Ground& g : kinds) {
        const double change = -vesk::forest::AddRealized(g.biomass, g.restart - g.biomass);
        if (change > 0.0) {
            HandOverLitter(change, g.cn, floorLayerCount);
            AddTo(g.sums[kLitter], change);
        } else if (change < 0.0) {
            AddTo(yearExportC, change);
            AddTo(yearExportN, change / g.cn);
        }
    }
}

// Carbon and nitrogen of the ground vegetation that the balances count: the
// sedge and moss of a wetland year (an upland year does not grow them) and
// the legacy moss pool.
double CForestModel::GroundCarbon() const {
    double carbon = legacyMossC;
    if (landType == 1) carbon += static_cast<double>(sedgeBiomass) + mossBiomass;
    return carbon;
}

double CForestModel::GroundNitrogen() const {
    double nitrogen = legacyMossC / 0.45 * kLegacyMossNContent * 0.01;
    if (landType == 1) nitrogen += sedgeBiomass / kSedgeCN + mossBiomass / kMossCN;
    return nitrogen;
}

// The ground vegetation's year to date: gross photosynthesis, respiration,
// nitrogen taken up.
double CForestModel::GroundGrossPsnToDate() const {
    return static_cast<double>(sedgeYearSums[kGross]) + mossYearSums[kGross];
}

double CForestModel::GroundRespirationToDate() const {
    return static_cast<double>(sedgeYearSums[kRespiration]) + mossYearSums[kRespiration];
}

double CForestModel::GroundNUptakeToDate() const {
    return static_cast<double>(sedgeYearSums[kUptake]) + mossYearSums[kUptake];
}
