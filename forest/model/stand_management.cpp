// Stand management: the events of the Management file on their day.
// Cutting, chopping and burning move the affected biomass into the soil's
// litter pools or off the site; drainage sets the water table's limit and
// writes the drain file that later years obey; fertilizing adds ammonium;
// replanting puts a new upperstory species in place, with its state and
// parameter files.
//
// What leaves the site (the logs of a cut, what burns, the reserves of cut
// plants) is counted as the year's export of carbon and nitrogen, and a
// planted stand as a negative export, so that the balance tables account
// for it.

#include <algorithm>
#include <cstring>
#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "pool_arithmetic.h"
#include "vesk/platform/exit.h"

using vesk::forest::Add;
using vesk::forest::Appendf;
using vesk::forest::Format;
using vesk::forest::InputPath;
using vesk::forest::ReplaceFile;

namespace {

// Names of the species a replanting may plant, by code.
constexpr const char* kPlantedSpecies[] = {"None", "Pine",       "Spruce",    "Hemlock",   "Fir",
                                           "Hardwoods", "Oak",    "Birch",     "Beech",     "Slash_pine",
                                           "Cypress",   "Rainforest", "Evergreen_oak"};
constexpr int kPlantedSpeciesCount = static_cast<int>(sizeof kPlantedSpecies / sizeof kPlantedSpecies[0]);

// The drain file's value when nothing is drained.
constexpr float kNotDrained = 999.9f;

void SetName(char* name, const char* text) {
    std::strncpy(name, text, vesk::forest::kNameSize - 1);
    name[vesk::forest::kNameSize - 1] = '\0';
}

void WriteDrainFile(float depth) {
    ReplaceFile(InputPath("drain"), Format("%f", depth), "Can not create file %s");
}

}  // namespace

const char* vesk::forest::PlantedSpeciesName(int code) {
    return code >= 0 && code < kPlantedSpeciesCount ? kPlantedSpecies[code] : nullptr;
}

double CForestModel::StoryCarbon(int s) const {
    return static_cast<double>(leafBiomass[s]) + woodBiomass[s] + rootBiomass[s] + budC[s] + woodC[s] + plantC[s];
}

double CForestModel::StoryNitrogen(int s) const {
    return static_cast<double>(plantN[s]) + static_cast<double>(leafBiomass[s]) / FolCNR[s] +
           static_cast<double>(woodBiomass[s]) / WoodCNR[s] + static_cast<double>(rootBiomass[s]) / RootCNR[s];
}

void CForestModel::RunManagementEvents() {
    const int y = year;
    const int d = dayOfYear;
    if (y == cutYear && d == cutDay) CutStand();
    // The boost of a cut fades by 0.02 a day, down to no boost.
    decompositionBoost = decompositionBoost > 1.0f ? std::max(1.0f, static_cast<float>(decompositionBoost - 0.02))
                                                   : 1.0f;
    RunEventsAfterCut();
}

// Every event of the Management file takes place in an upland year too,
// so that none that a user scheduled is dropped without a word; the boost
// of a cut stays until the year's end.
void CForestModel::RunUplandManagementEvents() {
    if (year == cutYear && dayOfYear == cutDay) CutStand();
    RunEventsAfterCut();
}

void CForestModel::RunEventsAfterCut() {
    const int y = year;
    const int d = dayOfYear;
    if (y == drainStartYear && d == drainStartDay) StartDrainage();
    if (y == drainEndYear && d == drainEndDay) EndDrainage();
    if (y == chopYear && d == chopDay) ChopUnderstory();
    if (y == burnYear && d == burnDay) BurnStand();
    if (y == fertilizeYear && d == fertilizeDay) FertilizeStand();
    if (y == replantYear && d == replantDay) ReplantStand();
}

// Residue over the top two layers, half in each, with its nitrogen balance.
void CForestModel::HandResidueToTopLayers(double c, double cn) {
    if (c > 0.0) HandOverLitter(c, cn, std::min(2, layerCount));
}

namespace {

// The stand's carbon and nitrogen before an event and the litter the event
// hands to the soil: what is left over has left the site.
struct ExportCount {
    double carbon;
    double nitrogen;
    double litterC;
    double litterN;
};

}  // namespace

// What a cut or a chop leaves of a story's pools (roots included). The
// evergreen branch's one reserve is the three reserves' carbon, so it
// keeps the same share.
void CForestModel::KeepShareOfStory(int s, double keep) {
    for (float* pool : {&lai[s], &leafBiomass[s], &woodBiomass[s], &rootBiomass[s], &budC[s], &woodC[s], &plantC[s],
                        &plantN[s], &minLeafBiomass[s], &evergreenReserve[s]}) {
        *pool = static_cast<float>(*pool * keep);
    }
}

void CForestModel::CutStand() {
    const double f = cutFraction;
    const ExportCount before{StoryCarbon(0), StoryNitrogen(0), dayLitterC, dayLitterN};
    // Only a fifth of the cut wood stays as slash; the logs leave the site.
    HandResidueToTopLayers((static_cast<double>(woodBiomass[0]) + woodC[0]) * f * 0.2, WoodCNR[0]);
    HandResidueToTopLayers((static_cast<double>(leafBiomass[0]) + budC[0]) * f, FolCNR[0]);
    AddLitterByDepth(static_cast<double>(rootBiomass[0]) * f, RootCNR[0]);
    KeepShareOfStory(0, 1.0 - f);
    standAge[0] = 0.0f;
    SetName(upperstoryName, "None");
    decompositionBoost = 3.0f;
    Add(yearExportC, before.carbon - StoryCarbon(0) - (dayLitterC - before.litterC));
    Add(yearExportN, before.nitrogen - StoryNitrogen(0) - (dayLitterN - before.litterN));
}

void CForestModel::ChopUnderstory() {
    const double f = chopFraction;
    const ExportCount before{StoryCarbon(1) + legacyMossC, StoryNitrogen(1) + legacyMossC / 20.0, dayLitterC,
                             dayLitterN};
    HandResidueToTopLayers((static_cast<double>(woodBiomass[1]) + woodC[1]) * f, WoodCNR[1]);
    HandResidueToTopLayers((static_cast<double>(leafBiomass[1]) + budC[1]) * f, FolCNR[1]);
    AddLitterByDepth(static_cast<double>(rootBiomass[1]) * f, RootCNR[1]);
    KeepShareOfStory(1, 1.0 - f);
    standAge[1] = 0.0f;
    SetName(understoryName, "None");
    if (legacyMossC > 0.0f) {
        HandResidueToTopLayers(legacyMossC, 20.0);
        legacyMossC = 0.0f;
    }
    Add(yearExportC, before.carbon - StoryCarbon(1) - (dayLitterC - before.litterC));
    Add(yearExportN, before.nitrogen - StoryNitrogen(1) - (dayLitterN - before.litterN));
}

// Burnt carbon and nitrogen leave the system; the roots survive.
void CForestModel::BurnStand() {
    const double f = burnFraction;
    const double carbon = StoryCarbon(0);
    const double nitrogen = StoryNitrogen(0);
    for (float* pool : {&lai[0], &leafBiomass[0], &woodBiomass[0], &budC[0], &woodC[0], &plantC[0], &plantN[0],
                        &minLeafBiomass[0], &evergreenReserve[0]}) {
        *pool = static_cast<float>(*pool * (1.0 - f));
    }
    Add(yearExportC, carbon - StoryCarbon(0));
    Add(yearExportN, nitrogen - StoryNitrogen(0));
}

void CForestModel::StartDrainage() {
    drainCurrentDepth = drainDepth;
    WriteDrainFile(drainCurrentDepth);
}

void CForestModel::EndDrainage() {
    drainCurrentDepth = kNotDrained;
    WriteDrainFile(drainCurrentDepth);
}

// Fertilizer nitrogen enters the top layer as ammonium (the form urea,
// the usual forest fertilizer, takes within days).
void CForestModel::FertilizeStand() {
    if (!(fertilizerN > 0.0f)) return;
    ChangeNH4(1, fertilizerN);
    Add(yearFertilizerN, fertilizerN);
}

void CForestModel::ReplantStand() {
    if (woodBiomass[0] > 0.0f) {
        // The planting the Management file asks for is what cannot be done.
        vesk::platform::FatalExit(Format("You need to cut the currently existing trees first before planting new trees "
                                         "(the planting of %s on day %d of year %d)",
                                         InputPath("Management").c_str(), dayOfYear, year));
    }
    const char* name = vesk::forest::PlantedSpeciesName(replantType);
    if (name == nullptr) {
        vesk::platform::FatalExit(Format("Can not plant species %d: the species that can be planted are 0 to %d",
                                         replantType, kPlantedSpeciesCount - 1));
    }
    const double carbon = StoryCarbon(0);
    const double nitrogen = StoryNitrogen(0);

    upperstoryType = replantType;
    SetName(upperstoryName, name);
    standAge[0] = 1.0f;
    budC[0] = 20.0f;
    woodC[0] = 40.0f;
    plantC[0] = 60.0f;
    plantN[0] = 10.0f;
    leafNContent[0] = 2.0f;
    psnLeafNContent[0] = 2.0f;
    woodBiomass[0] = 100.0f;
    rootBiomass[0] = 10.0f;
    maxLeafBiomass[0] = 40.0f;
    minLeafBiomass[0] = 5.0f;
    leafBiomass[0] = 10.0f;
    siteFertilityClass = 2.0f;
    evergreenReserve[0] = static_cast<float>(static_cast<double>(budC[0]) + woodC[0] + plantC[0]);

    std::string text;
    Appendf(text, "%d  %s  %f\n", upperstoryType, upperstoryName, standAge[0]);
    Appendf(text, "%f %f %f %f %f\n", budC[0], woodC[0], plantC[0], plantN[0], leafNContent[0]);
    Appendf(text, "%f %f %f %f %f\n", woodBiomass[0], rootBiomass[0], maxLeafBiomass[0], minLeafBiomass[0],
            leafBiomass[0]);
    Appendf(text, "%f\n", siteFertilityClass);
    ReplaceFile(InputPath(Format("Fore-%d", year)), text, "Can not create file %s");

    ReplaceSpeciesParameters();
    // What stood before is gone, the seedlings are new: the difference is
    // the export (negative for a planting on cleared land).
    Add(yearExportC, carbon - StoryCarbon(0));
    Add(yearExportN, nitrogen - StoryNitrogen(0));
}

// Loads the new upperstory species from the species library into story 0
// and writes its tree-<code> file.
void CForestModel::ReplaceSpeciesParameters() {
    const std::string path = Format("\\DATA\\lib_forest\\Forest%d.txt", upperstoryType);
    vesk::forest::InputReader file(path, "Can not open file %s");
    // Each line holds a value and its label; the value is the first word.
    float value[51] = {};
    int senescence = 0;
    for (int line = 1; line <= 50; ++line) {
        char text[256];
        if (!file.Line(text, sizeof text, Format("line %d", line).c_str())) {
            file.Fail(Format("line %d is missing; the species file has 50 lines", line));
        }
        char word[64] = {};
        if (std::sscanf(text, "%63s", word) != 1) file.Fail(Format("line %d holds no value", line));
        if (line == 2) continue;
        bool ok;
        if (line == 1 || line == 25) {
            int number = 0;
            ok = vesk::forest::ParseInt(word, number);
            if (line == 25) senescence = number;
        } else {
            ok = vesk::forest::ParseFloat(word, value[line]);
        }
        if (!ok) file.Fail(Format("%s on line %d is not a number", word, line));
    }
    const int s = 0;
    LeafGeo[s] = value[3];
    AmaxA[s] = value[4];
    AmaxB[s] = value[5];
    HalfSat[s] = value[6];
    k[s] = value[7];
    PsnTMin[s] = value[8];
    DVPD1[s] = value[11];
    DVPD2[s] = value[12];
    RespQ10[s] = value[13];
    RootMRespFrc[s] = value[14];
    WoodMRFrc[s] = value[15];
    GRespFrac[s] = value[16];
    FolReten[s] = value[19];
    SLWmax[s] = value[20];
    GDDFolStart[s] = value[23];
    GDDFolEnd[s] = value[24];
    SenescStart[s] = senescence;
    FolNRetrans[s] = value[29];
    FolCNR[s] = value[37];
    BaseFolRespFrac[s] = value[39];
    AmaxFrac[s] = value[40];
    // The library's second optimum temperature is the one in force.
    PsnTOpt[s] = value[41];
    CFracB[s] = value[42];
    PlantCReserveFrac[s] = value[43];
    WoodCNR[s] = value[44];
    WUEConst[s] = value[45];
    SLWdel[s] = value[46];
    FolRelGrowMax[s] = value[47];
    MinWoodFolRatio[s] = value[48];
    GDDWoodStart[s] = value[49];
    GDDWoodEnd[s] = value[50];
    MaxNStore[s] = 200.0f;
    RootCNR[s] = 45.0f;
    // The evergreen root respiration divides by the retention.
    if (!(FolReten[s] > 0.0f)) {
        file.Fail(Format("a foliage retention of %g years on line 19; it must be above 0", FolReten[s]));
    }
    if (FolCNR[s] <= 0.0f) FolCNR[s] = 35.0f;
    // The growth steps divide by the wood ratio too.
    if (WoodCNR[s] == 0.0f) WoodCNR[s] = 0.000001f;

    std::string text;
    Appendf(text, "%10.3f %10.3f %10.3f %10.3f %10.3f\n", BaseFolRespFrac[s], AmaxFrac[s], RespQ10[s], PsnTOpt[s],
            HalfSat[s]);
    Appendf(text, "%10.3f %10.3f %10.3f %10.3f %10.3f\n", DVPD1[s], DVPD2[s], CFracB[s], 0.0, 2.0);
    Appendf(text, "%10.3f %10.3f %10.3f %10.3f\n", GRespFrac[s], RootMRespFrc[s], PlantCReserveFrac[s], WUEConst[s]);
    Appendf(text, "%10.3f %10.3f %10.3f %10.3f\n", 0.6, FolNRetrans[s], MaxNStore[s], 0.025);
    Appendf(text, "%10.3f %10.3f %10.3f %d %10.3f \n", 0.789, 0.191, 0.0211, SenescStart[s], WoodMRFrc[s]);
    Appendf(text, "%10.3f %10.3f %10.3f %10.3f %10.3f\n", AmaxA[s], AmaxB[s], PsnTMin[s], FolReten[s], SLWmax[s]);
    Appendf(text, "%10.3f %10.3f %10.3f %10.3f %10.3f\n", SLWdel[s], GDDFolStart[s], GDDFolEnd[s], GDDWoodStart[s],
            GDDWoodEnd[s]);
    Appendf(text, "%10.3f %10.3f %10.3f %10.3f %10.3f\n", k[s], FolRelGrowMax[s], MinWoodFolRatio[s], FolCNR[s],
            WoodCNR[s]);
    Appendf(text, "%10.3f %10.3f", RootCNR[s], LeafGeo[s]);
    ReplaceFile(InputPath(Format("tree-%d", upperstoryType)), text, "Can not create file %s");
}
