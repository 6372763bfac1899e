// The daily carbon and nitrogen balances of the soil and of the forest, and
// the daily check of the profile's mineral nitrogen. Each balance is the
// change since the previous row of the pools plus what left them minus
// what entered them since the year's start: 0 when nothing was lost or
// made.
//
// Every pool of the profile is counted in every layer (the forest floor's
// ammonia, clay ammonium and microbial nitrogen included), as are the
// ammonium that leaves the profile's bottom, the fertilizer and the
// stand's exports; the chemical decomposition of nitrite is counted once,
// as the NO it becomes. The wetland's sedge and moss are part of the
// forest's pools (the "Moss" columns), their photosynthesis, respiration
// and nitrogen uptake part of its fluxes.

#include <cstdio>

#include "forest_model.h"
#include "record_format.h"

using vesk::forest::WriteRecord;

namespace {

// The header goes before the first row, whichever day that is.
std::FILE* StartTable(vesk::platform::ResultFile& file, bool first, const char* title, const char* siteName, int year,
                      const char* header1, const char* header2) {
    // Writes the title, used as a printf format taking the site and the year, and then the two
    // header lines, but only when first is true. It returns the file's stream either way so that
    // the caller can append the day's row.
    std::FILE* f = file.get();
    if (first) {
        std::fprintf(f, title, siteName, year);
        std::fputs(header1, f);
        std::fputs(header2, f);
    }
    return f;
}

}  // namespace

// Sums every soil pool over layers 1 to layerCount and stores the totals. It then builds a carbon
// state and a nitrogen state, each equal to pools plus the year-to-date outputs minus the
// year-to-date inputs. Each balance is the change in its state since the previous call. Both
// TakeBalanceOpening and WriteBalanceTables call this method and reset the previous state, so
// either one sets the reference for the next row.
void CForestModel::SumSoilBalance() {
    double docTotal = 0.0;
    double microbialCarbon = 0.0;
    double veryLabile = 0.0;
    double labile = 0.0;
    double resistant = 0.0;
    double labileHumadsSum = 0.0;
    double resistantHumadsSum = 0.0;
    double passiveFast = 0.0;
    double passiveSlow = 0.0;
    double humusSum = 0.0;
    double methane = 0.0;
    double carbonDioxide = 0.0;
    double nitriteSum = 0.0;
    double nitrateSum = 0.0;
    double noSum = 0.0;
    double n2oSum = 0.0;
    double n2Sum = 0.0;
    double ammonium = 0.0;
    double clayAmmonium = 0.0;
    double ammonia = 0.0;
    double microbialNitrogen = 0.0;
    for (int l = 1; l <= layerCount; ++l) {
        // Each layer's dissolved carbon, nitrite, nitrate, NO and N2O are held in aerobic and
        // anaerobic parts, and both parts are counted.
        docTotal += static_cast<double>(doc[l]) + anaerobicDoc[l];
        microbialCarbon += microbialC[l];
        veryLabile += veryLabileLitter[l];
        labile += labileLitter[l];
        resistant += resistantLitter[l];
        labileHumadsSum += labileHumads[l];
        resistantHumadsSum += resistantHumads[l];
        passiveFast += passiveHumadsFast[l];
        passiveSlow += passiveHumadsSlow[l];
        humusSum += humus[l];
        methane += layerCH4[l];
        carbonDioxide += layerCO2[l];
        nitriteSum += static_cast<double>(nitrite[l]) + anaerobicNitrite[l];
        nitrateSum += static_cast<double>(no3[l]) + anaerobicNO3[l];
        noSum += static_cast<double>(layerNO[l]) + anaerobicNO[l];
        n2oSum += static_cast<double>(layerN2O[l]) + anaerobicN2O[l];
        n2Sum += layerN2[l];
        ammonium += nh4[l];
        clayAmmonium += clayNH4[l];
        ammonia += nh3[l];
        microbialNitrogen += microbialN[l];
    }
    soilDOCTotal = static_cast<float>(docTotal);
    soilMicrobialCTotal = static_cast<float>(microbialCarbon);
    soilVeryLabileLitterTotal = static_cast<float>(veryLabile);
    soilLabileLitterTotal = static_cast<float>(labile);
    soilResistantLitterTotal = static_cast<float>(resistant);
    soilLabileHumadsTotal = static_cast<float>(labileHumadsSum);
    soilResistantHumadsTotal = static_cast<float>(resistantHumadsSum);
    soilPassiveFastTotal = static_cast<float>(passiveFast);
    soilPassiveSlowTotal = static_cast<float>(passiveSlow);
    soilHumusTotal = static_cast<float>(humusSum);

    // The microbes' products (labile and resistant humads) carry the
    // microbial C:N.
    const double productsN = (labileHumadsSum + resistantHumadsSum) / microbeCN;
    // Each carbon pool is converted to nitrogen through its own C:N ratio. microbialN is already
    // nitrogen, so it is added as it stands.
    const double organicN = veryLabile / veryLabileLitterCN + labile / labileLitterCN +
                            resistant / resistantLitterCN + productsN + (passiveFast + passiveSlow) / humadsCN +
                            humusSum / humusCN + microbialNitrogen;
    // The NO, N2O and N2 still held in the layers count as inorganic soil nitrogen until they are
    // emitted.
    const double inorganicN = nitriteSum + nitrateSum + ammonium + clayAmmonium + ammonia + noSum + n2oSum + n2Sum +
                              reservedSoilValues[0] + reservedSoilValues[1] + reservedSoilValues[2];
    // The MICRO column shows the humad products' N, not the microbialN sum. The SON column is then
    // organic N minus that figure.
    soilMicrobialN = static_cast<float>(productsN);
    soilOrganicN = static_cast<float>(organicN);
    soilInorganicN = static_cast<float>(inorganicN);
    soilNTotal = static_cast<float>(organicN + inorganicN);

    // The year's sums plus the day's values that the accumulation has not
    // moved into them.
    cumNO = static_cast<float>(static_cast<double>(yearNO) + dayNO);
    cumN2O = static_cast<float>(static_cast<double>(yearN2O) + dayN2O);
    cumN2 = static_cast<float>(static_cast<double>(yearN2) + dayN2);
    cumNH3 = static_cast<float>(static_cast<double>(yearNH3) + dayNH3);
    // The leaching column counts ammonium as well as nitrate, so any nitrogen leaving the
    // profile's bottom is an output.
    cumNO3Leaching = static_cast<float>(static_cast<double>(yearNO3Leaching) + dayNO3Leaching + yearNH4Leaching +
                                        dayNH4Leaching);
    cumNUptake = static_cast<float>(static_cast<double>(yearNUptake[0]) + nUptake[0] + yearNUptake[1] + nUptake[1] +
                                    GroundNUptakeToDate());
    cumNDeposition = yearThroughfallN;
    cumFertilizerN = yearFertilizerN;
    cumNFixation = static_cast<float>(static_cast<double>(yearNFixation) + dayNFixation);
    cumLitterN = static_cast<float>(static_cast<double>(yearLitterN) + dayLitterN);
    // Nitrogen that is conserved leaves nitrogenState unchanged. For example, 0.5 kg of NH4
    // appearing with no flux raises it, and the balance, by 0.5.
    const double nitrogenOut = static_cast<double>(cumNO) + cumN2O + cumN2 + cumNH3;
    const double nitrogenState = nitrogenOut + soilNTotal + cumNO3Leaching + cumNUptake - cumNDeposition -
                                 cumFertilizerN - cumNFixation - cumLitterN;

    // The CO2 still held in the layers is counted together with the floor's and the mineral soil's
    // emitted CO2, so gas moving from a layer into the emitted sums does not change the state.
    cumSoilCO2 = static_cast<float>(static_cast<double>(yearFloorCO2) + yearMineralCO2 + dayLitterCO2 + dayFloorCO2 +
                                    dayMineralCO2 + carbonDioxide);
    cumDOCLeaching = static_cast<float>(static_cast<double>(yearDOCLeaching) + dayDOCLeaching);
    cumLitterC = static_cast<float>(static_cast<double>(yearLitterC) + dayLitterC);
    double exudation = 0.0;
    for (int s = 0; s < vesk::forest::kStorySlots; ++s) exudation += static_cast<double>(yearRootExudation[s]) + rootExudation[s];
    cumRootExudation = static_cast<float>(exudation);
    // Net CH4 is emission minus uptake, so uptake lowers the output side.
    cumNetCH4 = static_cast<float>((static_cast<double>(yearCH4Flux) + dayCH4Flux) -
                                   (static_cast<double>(yearCH4Uptake) + dayCH4Uptake));
    // The methane still held in the layers is a soil carbon pool here. For that reason SOC can
    // differ slightly from the four pool columns printed beside it.
    const double carbonTotal = docTotal + veryLabile + labile + resistant + microbialCarbon + methane + labileHumadsSum +
                               resistantHumadsSum + passiveFast + passiveSlow + humusSum;
    soilCTotal = static_cast<float>(carbonTotal);
    const double carbonState = carbonTotal + cumSoilCO2 + cumDOCLeaching - cumLitterC - cumRootExudation + cumNetCH4;

    // On day 1 the reference is the day's own state, so the first row's balance is 0 whatever the
    // state of a previous year was.
    if (dayOfYear == 1) {
        previousSoilCState = static_cast<float>(carbonState);
        previousSoilNState = static_cast<float>(nitrogenState);
    }
    // A positive soil balance means carbon or nitrogen appeared with no flux to account for it.
    soilCBalance = static_cast<float>(carbonState - previousSoilCState);
    soilNBalance = static_cast<float>(nitrogenState - previousSoilNState);
    previousSoilCState = static_cast<float>(carbonState);
    previousSoilNState = static_cast<float>(nitrogenState);
}

// Works like SumSoilBalance for the stand: the ground cover's pools and fluxes plus those of story
// slots 0 and 1. The state is pools minus photosynthesis and uptake, plus respiration, exudation,
// litter and exports.
void CForestModel::SumForestBalance() {
    double carbon = GroundCarbon();
    double nitrogen = GroundNitrogen();
    double netPsn = GroundGrossPsnToDate();
    double respiration = GroundRespirationToDate();
    double exudation = 0.0;
    for (int s = 0; s < 2; ++s) {
        carbon += StoryCarbon(s);
        nitrogen += StoryNitrogen(s);
        // this-> names the member array, which the local total of the same name hides.
        netPsn += static_cast<double>(yearNetPsn[s]) + this->netPsn[s];
        respiration += static_cast<double>(yearPlantResp[s]) + plantRespTotal[s];
        exudation += static_cast<double>(yearRootExudation[s]) + rootExudation[s];
    }
    const double litterC = static_cast<double>(yearLitterC) + dayLitterC;
    const double litterN = static_cast<double>(yearLitterN) + dayLitterN;
    const double uptake =
        static_cast<double>(yearNUptake[0]) + nUptake[0] + yearNUptake[1] + nUptake[1] + GroundNUptakeToDate();
    forestCState = static_cast<float>(carbon - netPsn + respiration + exudation + litterC + yearExportC);
    forestNState = static_cast<float>(nitrogen - uptake + litterN + yearExportN);
    if (dayOfYear == 1) {
        previousForestCState = forestCState;
        previousForestNState = forestNState;
    }
    // The sign is the reverse of the soil's: previous minus current. A wood gain of 2 with no flux
    // gives −2.
    forestCBalance = static_cast<float>(static_cast<double>(previousForestCState) - forestCState);
    forestNBalance = static_cast<float>(static_cast<double>(previousForestNState) - forestNState);
    previousForestCState = forestCState;
    previousForestNState = forestNState;
}

// Recomputes both states without writing a row. On day 1 this sets the reference the year's first
// row is measured from, even when that row is written later in the year.
void CForestModel::TakeBalanceOpening() {
    SumSoilBalance();
    SumForestBalance();
}

// Writes one row to each of five tables: the mineral N check, soil N and soil C, then forest C and
// forest N. The soil sums must be done before the first three tables and the forest sums before
// the last two, because the rows print the totals and balances those sums set.
void CForestModel::WriteBalanceTables() {
    SumSoilBalance();
    // Headers go only before the first row this model writes; nothing in this method resets the
    // flag.
    const bool first = !balanceTablesHeaded;
    balanceTablesHeaded = true;

    std::FILE* f = StartTable(nCheckFile, first, "Daily soil NH4, NO3, NH3 balance at site %s in year %d. Unit: kg N/ha\n\n",
                              siteName, year,
                              "Jday  NH4-------------------------------  NO3------------------------------- "
                              "NH3------------------------------- \n",
                              "      ini      end      flux     balance  ini      end      flux     balance ini      "
                              "end      flux     balance \n");
    WriteRecord(f, "%3d   ", dayOfYear);
    // Gives 0 when the recorded change explains the day. For example, a start of 10, an end of
    // 10.5 and a change of 0 give 0.5.
    auto check = [](double start, double end, double change) { return end - (change + start); };
    WriteRecord(f, "%8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n", dayStartNH4, dayEndNH4,
                 dayNH4Change, check(dayStartNH4, dayEndNH4, dayNH4Change), dayStartNO3, dayEndNO3, dayNO3Change,
                 check(dayStartNO3, dayEndNO3, dayNO3Change), dayStartNH3, dayEndNH3, dayNH3Change,
                 check(dayStartNH3, dayEndNH3, dayNH3Change));

    f = StartTable(soilNBalanceFile, first, "Daily soil N balance at site %s in year %d. Unit: kg N/ha\n\n", siteName, year,
                   "Jday  Pools--------------------- Influx--------------------------------- "
                   "Efflux---------------------------------  Balance\n",
                   "       SON       MICRO   SIN    SN        Deposi Fertil Fixed  Litter Uptake Leach  NO     N2O    "
                   "N2     NH3           \n");
    WriteRecord(f, "%3d   ", dayOfYear);
    WriteRecord(f, "%8.2f %8.2f %6.2f %8.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %8.2f\n",
                 static_cast<double>(soilOrganicN) - soilMicrobialN, soilMicrobialN, soilInorganicN, soilNTotal,
                 cumNDeposition, cumFertilizerN, cumNFixation, cumLitterN, cumNUptake, cumNO3Leaching, cumNO, cumN2O,
                 cumN2, cumNH3, soilNBalance);

    f = StartTable(soilCBalanceFile, first, "Daily soil C balance at site %s in year %d. Unit: kg C/ha\n\n", siteName, year,
                   "Jday    Pools--------------------------------------- Influx----------- "
                   "Efflux--------------------- Balance\n",
                   "        Litter   Humads   Humus    DOC      SOC      LitFall  Exudate  CO2      CH4     Leach    "
                   "   \n");
    WriteRecord(f, "%3d   ", dayOfYear);
    WriteRecord(f, "%8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n",
                 static_cast<double>(soilVeryLabileLitterTotal) + soilLabileLitterTotal + soilResistantLitterTotal,
                 static_cast<double>(soilLabileHumadsTotal) + soilResistantHumadsTotal + soilPassiveFastTotal +
                     soilPassiveSlowTotal + soilMicrobialCTotal,
                 soilHumusTotal, soilDOCTotal, soilCTotal, cumLitterC, cumRootExudation, cumSoilCO2, cumNetCH4,
                 cumDOCLeaching, soilCBalance);

    // Done after the soil tables are written. The loop below sums the same stories again only to
    // print their pool and flux columns.
    SumForestBalance();

    double leaf = 0.0;
    double wood = 0.0;
    double root = 0.0;
    double reserve = 0.0;
    double bud = 0.0;
    double woodReserve = 0.0;
    double leafN = 0.0;
    double woodN = 0.0;
    double rootN = 0.0;
    double mobileN = 0.0;
    double netPsnSum = GroundGrossPsnToDate();
    double respiration = GroundRespirationToDate();
    double exudation = 0.0;
    double uptake = GroundNUptakeToDate();
    for (int s = 0; s < 2; ++s) {
        leaf += leafBiomass[s];
        wood += woodBiomass[s];
        root += rootBiomass[s];
        reserve += plantC[s];
        bud += budC[s];
        woodReserve += woodC[s];
        // Each organ's nitrogen is derived from its biomass and that story's C:N ratio. plantN is
        // mobile nitrogen and is added directly.
        leafN += static_cast<double>(leafBiomass[s]) / FolCNR[s];
        woodN += static_cast<double>(woodBiomass[s]) / WoodCNR[s];
        rootN += static_cast<double>(rootBiomass[s]) / RootCNR[s];
        mobileN += plantN[s];
        netPsnSum += static_cast<double>(yearNetPsn[s]) + netPsn[s];
        respiration += static_cast<double>(yearPlantResp[s]) + plantRespTotal[s];
        exudation += static_cast<double>(yearRootExudation[s]) + rootExudation[s];
        uptake += static_cast<double>(yearNUptake[s]) + nUptake[s];
    }
    const double litterC = static_cast<double>(yearLitterC) + dayLitterC;
    const double litterN = static_cast<double>(yearLitterN) + dayLitterN;

    f = StartTable(forestCBalanceFile, first, "Daily forest C balance at site %s in year %d. Unit: kg C/ha\n\n", siteName,
                   year,
                   "Jday    Pools--------------------------------------------------------- Influx--  "
                   "Efflux------------------------------ Balance\n",
                   "        Leaf     Wood     Root     PlantC   BudC     WoodC    Moss     NetPsn   Resp     Litter    "
                   "Exudate  Export\n");
    WriteRecord(f, "%3d   ", dayOfYear);
    // The Moss column is the ground cover's carbon, which the forest state includes.
    WriteRecord(f, "%8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", leaf, wood, root,
                 reserve, bud, woodReserve, GroundCarbon(), netPsnSum, respiration, litterC, exudation, yearExportC,
                 forestCBalance);

    f = StartTable(forestNBalanceFile, first, "Daily forest N balance at site %s in year %d. Unit: kg N/ha\n\n", siteName,
                   year,
                   "Jday    Pools---------------------------------------- Influx--  Efflux------------  Balance\n",
                   "        Leaf     Wood     Root     PlantN    Moss     Uptake    Litter    Export   \n");
    WriteRecord(f, "%3d   ", dayOfYear);
    WriteRecord(f, "%8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", leafN, woodN, rootN, mobileN,
                 GroundNitrogen(), uptake, litterN, yearExportN, forestNBalance);
}
