// The daily canopy steps of the two tree stories: the year's nitrogen in
// rain, the degree days, the vapour pressure deficit, foliage growth from
// the bud reserve and the fifty-layer canopy photosynthesis (shared with
// the evergreen branch, which differs in a few points).

#include <algorithm>
#include <cmath>

#include "forest_model.h"

namespace {

// Rain N is split by the canopy it falls through: conifers (codes 1-4, and
// a site without trees) enrich ammonium more than broadleaves.
bool ConiferOrBare(int upperstoryType) { return upperstoryType <= 4; }

// Saturation vapour pressure (kPa) at T degrees C.
double SaturationPressure(double t) { return 0.61 * std::exp(21.875 * t / (t + 273.28)); }

// The draw rule shared by the three reserves: a small demand is met in
// full, a demand of more than half the reserve gets half of itself, and a
// demand beyond the reserve empties it.
float DrawFromReserve(float& reserve, double demand) {
    if (reserve <= 0.0f) {
        reserve = 0.0f;
        return 0.0f;
    }
    const double r = reserve;
    double taken;
    if (demand < 0.5 * r) {
        taken = demand;
    } else if (demand < r) {
        taken = 0.5 * demand;
    } else {
        reserve = 0.0f;
        return static_cast<float>(r);
    }
    reserve = static_cast<float>(r - taken);
    return static_cast<float>(taken);
}

constexpr int kCanopyLayers = 50;
constexpr double kMaxLai = 15.0;

}  // namespace

// The climate file's N in rain is kept: a fixed 5 mg N/l would put some
// 60-100 kg N/ha a year of throughfall deposition on a temperate site,
// ten times the measured wet deposition.
void CForestModel::SetRainNitrogen() {
    const double c = rainNConcentration;
    if (ConiferOrBare(upperstoryType)) {
        rainNH4Concentration = static_cast<float>(c * 2.21 * 0.6 + 0.26);
        rainNO3Concentration = static_cast<float>(c * 1.89 * 0.4 + 0.28);
    } else {
        rainNH4Concentration = static_cast<float>(c * 1.3 * 0.4 + 0.21);
        rainNO3Concentration = static_cast<float>(c * 1.71 * 0.6);
    }
}

void CForestModel::AddDegreeDays() {
    degreeDays = static_cast<float>(degreeDays + std::max(0.0, static_cast<double>(meanTemperature)));
}

// Negative when the night is warmer than the day; photosynthesis reads
// that as no deficit.
void CForestModel::ComputeVpd() {
    vpd = static_cast<float>(SaturationPressure(daytimeTemperature) - SaturationPressure(minTemperature));
}

float CForestModel::TakeFromBudC(double demand, int story) { return DrawFromReserve(budC[story], demand); }
float CForestModel::TakeFromPlantC(double demand, int story) { return DrawFromReserve(plantC[story], demand); }
float CForestModel::TakeFromWoodC(double demand, int story) { return DrawFromReserve(woodC[story], demand); }

// Foliage grows from the bud reserve while the degree days lie in the
// species' window, faster on warm days.
void CForestModel::GrowFoliage(int s) {
    double g = 0.0;
    if (GDDFolStart[s] <= degreeDays && degreeDays < GDDFolEnd[s]) {
        g = std::max(0.0, static_cast<double>(meanTemperature) / (GDDFolEnd[s] - GDDFolStart[s]) * budC[s]);
    }
    const double grown = TakeFromBudC(g, s);
    leafGrowth[s] = static_cast<float>(grown);
    leafBiomass[s] = static_cast<float>(leafBiomass[s] + grown);
    plantN[s] = static_cast<float>(plantN[s] - grown / FolCNR[s]);
    nDemandToday[s] = static_cast<float>(nDemandToday[s] + grown / FolCNR[s]);
}

void CForestModel::Photosynthesize(int story) { PhotosynthesizeCanopy(story, false); }

// The canopy is cut into fifty layers of equal foliage mass, lit from the
// top; specific leaf weight falls with the foliage above. The evergreen
// branch attenuates the understory's light more, ignores the water table,
// scales leaf respiration and the damping by its season's water stress and
// keeps its seasonal sums all year.
void CForestModel::PhotosynthesizeCanopy(int s, bool evergreen) {
    const double i0 = radiation;
    const double attenuation = evergreen ? 1.0 : 0.1;
    double light = i0;
    if (s == 1) light = i0 / (1.0 + attenuation * lai[0]);
    if (s == 2) light = i0 / (1.0 + attenuation * (static_cast<double>(lai[0]) + lai[1]));

    const double tDay = daytimeTemperature;
    const double tNight = nightTemperature;
    const double tMin = PsnTMin[s];
    const double tOpt = PsnTOpt[s];
    const double tMax = 2.0 * tOpt - tMin;
    double dTemp = 0.0;
    if (tMin < tDay && tDay < tMax) dTemp = (tDay - tMin) * (tMax - tDay) / ((tOpt - tMin) * (tOpt - tMin));

    double dVpd = 1.0;
    if (vpd > 0.0f) dVpd = std::max(0.0, 1.0 - DVPD1[s] * std::pow(static_cast<double>(vpd), DVPD2[s]));

    const double amax = (AmaxA[s] + static_cast<double>(AmaxB[s]) * psnLeafNContent[s]) * dTemp * 1.2e-8;
    const double daySeconds = 3600.0 * dayLength;
    const double nightSeconds = 3600.0 * (24.0 - dayLength);
    double grossAmax = (static_cast<double>(AmaxFrac[s]) + BaseFolRespFrac[s]) * amax * daySeconds * dVpd;
    if (!evergreen) grossAmax *= waterTableFactor;
    grossAmax = std::max(0.0, grossAmax);

    double dayRate = std::pow(static_cast<double>(RespQ10[s]), (tDay - tOpt) / 10.0) * BaseFolRespFrac[s] * amax *
                     daySeconds;
    double nightRate = std::pow(static_cast<double>(RespQ10[s]), (tNight - tOpt) / 10.0) * BaseFolRespFrac[s] *
                       amax * nightSeconds;
    if (evergreen) {
        dayRate *= seasonWaterStress[s];
        nightRate *= seasonWaterStress[s];
    }
    dayLeafRespRate = static_cast<float>(dayRate);
    nightLeafRespRate = static_cast<float>(nightRate);
    double respiration = (dayRate + nightRate) * leafBiomass[s] / CFracB[s];

    const bool bare = leafBiomass[s] <= 0.0f || (!evergreen && degreeDays >= GDDFolEnd[s] && grossAmax <= 0.0);
    double gross = 0.0;
    double net = 0.0;
    if (bare) {
        positiveBalanceLeaf[s] = 0.0f;
        respiration = 0.0;
        lai[s] = static_cast<float>(2.0 * minLeafBiomass[s] / (10.0 * SLWmax[s]));
    } else {
        const double mass = 0.1 * leafBiomass[s] / CFracB[s];
        const double layerMass = mass / kCanopyLayers;
        double area = 0.0;
        double efficiencySum = 0.0;
        positiveBalanceLeaf[s] = leafBiomass[s];
        for (int i = 1; i <= kCanopyLayers; ++i) {
            const int j = i / 10;
            const double slw = std::max(1.0, SLWmax[s] - static_cast<double>(SLWdel[s]) * layerMass * j);
            area = std::min(kMaxLai, area + layerMass / slw);
            const double layerLight = light * std::exp(-static_cast<double>(k[s]) * area);
            const double efficiency = 1.0 - std::pow(2.666, -layerLight / HalfSat[s]);
            const double layerGross = layerMass * grossAmax * efficiency;
            const double layerNet = layerGross - layerMass * dayRate;
            if (layerNet < 0.0 && positiveBalanceLeaf[s] == leafBiomass[s]) {
                positiveBalanceLeaf[s] = static_cast<float>(i / static_cast<double>(kCanopyLayers) * leafBiomass[s]);
            }
            efficiencySum += efficiency / kCanopyLayers;
            gross += 10.0 * layerGross;
        }
        lai[s] = static_cast<float>(area);

        const bool inSeason = evergreen ? dTemp > 0.0
                                        : dTemp > 0.0 && degreeDays > GDDFolEnd[s] && dayOfYear < SenescStart[s];
        if (inSeason) {
            positiveBalanceLeafSum[s] = static_cast<float>(positiveBalanceLeafSum[s] + positiveBalanceLeaf[s]);
            positiveBalanceDays[s] += 1.0f;
            if (efficiencySum > 0.0) inverseLightSum[s] = static_cast<float>(inverseLightSum[s] + 1.0 / efficiencySum);
        }

        if (evergreen) {
            gross *= std::pow(static_cast<double>(seasonWaterStress[s]), 0.1);
        } else {
            if (waterStressFactor >= 1.0f) psnWaterWeight = 1.0f;
            gross *= (static_cast<double>(psnWaterWeight) + waterStressFactor) / (psnWaterWeight + 1.0);
        }
        net = gross - respiration;
        if (net < 0.0) {
            net = 0.0;
            respiration = gross;
        }
    }
    gross = std::max(0.0, gross);
    grossPsn[s] = static_cast<float>(gross);
    netPsn[s] = static_cast<float>(net);
    leafResp[s] = static_cast<float>(respiration);
    // A deficit of zero or below drives no transpiration (the night warmer
    // than the day), as it drives no stomatal closure above.
    transpirationDemand[s] = static_cast<float>(gross * 100.0 * 3.6666667 / WUEConst[s] *
                                                std::max(0.0, static_cast<double>(vpd)) / 1000000.0);
}
