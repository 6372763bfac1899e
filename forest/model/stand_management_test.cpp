/*
 * Tests the stand management events of CForestModel: cutting, chopping the understory, burning,
 * replanting, drainage, fertilizing and the reading of the Management input. Each test builds a
 * site drive or a bare profile (MakeProfile), sets the model's event fields, calls one event
 * method and checks the pools, exports, litter and files that result. Conservation is checked
 * twice. The forest's carbon and nitrogen before an event must equal the year's export plus the
 * day's litter after it, and BalanceAcross gives the soil's imbalance across the call, which the
 * tests expect near zero. FatalMessage captures the text of a run-stopping refusal.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"
#include "soil_profile_fixture.h"

using vesk::forest::testing::BalanceAcross;
using vesk::forest::testing::FatalMessage;
using vesk::forest::testing::ForestSiteDrive;
using vesk::forest::testing::LoadYear;
using vesk::forest::testing::MakeProfile;

namespace {

// Reads the file under VESK_SOURCE_DIR as bytes; a file that cannot be opened yields an empty
// string rather than a failure.
std::string SourceFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(VESK_SOURCE_DIR) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The site drive with the repository's species library in \DATA\lib_forest.
struct ManagedSite : ForestSiteDrive {
    ManagedSite() {
        // Copies the library files for species codes 4 and 5 onto the drive, so that planting or
        // reloading those codes reads the repository's own parameters.
        for (int code : {4, 5}) {
            const std::string name = vesk::forest::Format("Forest%d.txt", code);
            Write("\\DATA\\lib_forest\\" + name, SourceFile("data/Library/lib_forest/" + name));
        }
    }
};

// A Fir stand of the site's year 1, standing on the profile of the test
// site.
std::unique_ptr<CForestModel> Stand() {
    auto m = LoadYear(1);
    // Day 120 is the day the management tests schedule their events on, and a boost of 1 lets a
    // cut's raise to 3 show.
    m->dayOfYear = 120;
    m->decompositionBoost = 1.0f;
    return m;
}

// The forest's carbon and nitrogen (the balance tables' story sums).
double ForestCarbon(const CForestModel& m) {
    // Story 0 is the upperstory and story 1 the understory; casting the first term makes the whole
    // sum double.
    double c = m.legacyMossC;
    for (int s = 0; s < 2; ++s) {
        c += static_cast<double>(m.leafBiomass[s]) + m.woodBiomass[s] + m.rootBiomass[s] + m.budC[s] + m.woodC[s] +
             m.plantC[s];
    }
    return c;
}

double ForestNitrogen(const CForestModel& m) {
    // Moss nitrogen is taken at a C/N of 20, and the three biomass pools through their story's C/N
    // ratios. The bud, wood-reserve and plant carbon pools add no nitrogen here; plantN is counted
    // directly.
    double n = m.legacyMossC / 20.0;
    for (int s = 0; s < 2; ++s) {
        n += static_cast<double>(m.plantN[s]) + m.leafBiomass[s] / m.FolCNR[s] + m.woodBiomass[s] / m.WoodCNR[s] +
             m.rootBiomass[s] / m.RootCNR[s];
    }
    return n;
}

TEST(CutStand, AFullCutLeavesSlashAndExportsTheLogs) {
    ManagedSite drive;
    auto m = Stand();
    m->cutFraction = 1.0f;
    const double wood = static_cast<double>(m->woodBiomass[0]) + m->woodC[0];
    const double foliage = static_cast<double>(m->leafBiomass[0]) + m->budC[0];
    const double roots = m->rootBiomass[0];
    const double reserve = m->plantC[0];
    const double carbon = ForestCarbon(*m);
    const double nitrogen = ForestNitrogen(*m);
    const auto soil = BalanceAcross(*m, [&] { m->CutStand(); });

    for (float pool : {m->leafBiomass[0], m->woodBiomass[0], m->rootBiomass[0], m->budC[0], m->woodC[0],
                       m->plantC[0], m->plantN[0], m->minLeafBiomass[0], m->lai[0]}) {
        EXPECT_FLOAT_EQ(pool, 0.0f);
    }
    EXPECT_FLOAT_EQ(m->standAge[0], 0.0f);
    EXPECT_STREQ(m->upperstoryName, "None");
    // The name turns to "None" while the species code is kept.
    EXPECT_EQ(m->upperstoryType, 4);  // the code stays
    EXPECT_FLOAT_EQ(m->decompositionBoost, 3.0f);
    // A fifth of the wood is slash, the rest and the plant reserve leave.
    EXPECT_NEAR(m->dayLitterC, 0.2 * wood + foliage + roots, 0.05);
    EXPECT_NEAR(m->yearExportC, 0.8 * wood + reserve, 0.05);
    // Together the export and the litter must account for all of the forest carbon measured before
    // the cut.
    EXPECT_NEAR(m->yearExportC + m->dayLitterC, carbon, 0.05);
    EXPECT_NEAR(m->yearExportN + m->dayLitterN, nitrogen, 0.005);
    // The soil received exactly the litter (the slash's nitrogen shortfall
    // counted as fixation where mineral nitrogen runs out).
    EXPECT_NEAR(soil.carbon, 0.0, 0.05);
    EXPECT_NEAR(soil.nitrogen, 0.0, 0.005);
    // Slash lies in the top two layers, roots in all.
    EXPECT_GT(m->resistantLitter[2], 0.0f);
    // Index layerCount is the deepest layer, so some root litter must reach the bottom of the
    // profile.
    EXPECT_GT(m->veryLabileLitter[m->layerCount] + m->labileLitter[m->layerCount], 0.0f);
}

TEST(CutStand, RootsOfAShallowProfileAllReachTheSoil) {
    ManagedSite drive;
    auto m = Stand();  // four layers
    m->cutFraction = 0.5f;
    // Half the roots are cut, and zeroing the wood and foliage first makes roots the only litter,
    // so the litter sum over all layers must rise by exactly this amount.
    const double roots = 0.5 * m->rootBiomass[0];
    double before = 0.0;
    for (int l = 1; l <= m->layerCount; ++l) {
        before += static_cast<double>(m->veryLabileLitter[l]) + m->labileLitter[l] + m->resistantLitter[l];
    }
    m->woodBiomass[0] = m->woodC[0] = m->leafBiomass[0] = m->budC[0] = 0.0f;
    m->CutStand();
    double after = 0.0;
    for (int l = 1; l <= m->layerCount; ++l) {
        after += static_cast<double>(m->veryLabileLitter[l]) + m->labileLitter[l] + m->resistantLitter[l];
    }
    EXPECT_NEAR(after - before, roots, 0.01);
}

// The cut and the replanting fall on the same day, so the replanting sees an emptied stand and
// plants Fir (code 4) at the seedling pools shown below.
TEST(ManagementEvents, ACutAndAReplantingOnOneDayPlantTheNewStand) {
    ManagedSite drive;
    auto m = Stand();
    m->landType = 1;
    m->cutYear = m->replantYear = 1;
    m->cutDay = m->replantDay = 120;
    m->cutFraction = 1.0f;
    m->replantType = 4;
    m->RunManagementEvents();
    EXPECT_EQ(m->upperstoryType, 4);
    EXPECT_STREQ(m->upperstoryName, "Fir");
    EXPECT_FLOAT_EQ(m->woodBiomass[0], 100.0f);
    EXPECT_FLOAT_EQ(m->evergreenReserve[0], 120.0f);
    EXPECT_FLOAT_EQ(m->psnLeafNContent[0], 2.0f);
    // Fore-1 is rewritten for the new stand: the species line with age 1, then the two lines of
    // pools and the fertility class.
    EXPECT_EQ(drive.ReadInput("Fore-1"),
              "4  Fir  1.000000\n20.000000 40.000000 60.000000 10.000000 2.000000\n"
              "100.000000 10.000000 40.000000 5.000000 10.000000\n2.000000\n");
    // The new species' parameters come from the library, written in the
    // forest form's tree-file layout: the same file the form writes.
    EXPECT_EQ(drive.ReadInput("tree-4"), SourceFile("data/examples/forest-seattle/drive/DATA/INPUTS/tree-4"));
    EXPECT_FLOAT_EQ(m->PsnTOpt[0], 20.0f);
    EXPECT_FLOAT_EQ(m->WoodCNR[0], 730.0f);
    EXPECT_FLOAT_EQ(m->RootCNR[0], 45.0f);
    EXPECT_FLOAT_EQ(m->MaxNStore[0], 200.0f);
    EXPECT_EQ(m->SenescStart[0], 270);
    // The seedlings are an import: a negative export.
    const double seedlings = 20.0 + 40.0 + 60.0 + 100.0 + 10.0 + 10.0;
    EXPECT_NEAR(m->yearExportC + m->dayLitterC, 4500.0 + 120000.0 + 4500.0 + 1500.0 + 3900.0 + 5400.0 - seedlings,
                0.1);
}

// A species library file without foliage retention would give the planted
// stand a NaN root respiration if it is evergreen: refused, naming the
// file, the line and the value. A foliar C/N ratio of 0 there takes the
// library's default of 35.
TEST(ReplaceSpeciesParameters, RefusesNoFoliageRetention) {
    ManagedSite drive;
    std::string library = SourceFile("data/Library/lib_forest/Forest4.txt");
    auto setLine = [&library](int number, const std::string& value) {
        std::size_t start = 0;
        for (int line = 1; line < number; ++line) start = library.find('\n', start) + 1;
        library.replace(start, library.find_first_of(" \t", start) - start, value);
    };
    setLine(37, "0.0");
    drive.Write("\\DATA\\lib_forest\\Forest4.txt", library);
    auto m = Stand();
    m->upperstoryType = 4;
    m->ReplaceSpeciesParameters();
    EXPECT_FLOAT_EQ(m->FolCNR[0], 35.0f);

    setLine(19, "0.0");
    drive.Write("\\DATA\\lib_forest\\Forest4.txt", library);
    const std::string message = FatalMessage(drive, [&] { m->ReplaceSpeciesParameters(); });
    EXPECT_NE(message.find("\\DATA\\lib_forest\\Forest4.txt"), std::string::npos) << message;
    EXPECT_NE(message.find("a foliage retention of 0 years on line 19; it must be above 0"), std::string::npos)
        << message;
}

TEST(ReplantStand, RefusesToPlantUnderStandingTrees) {
    ManagedSite drive;
    auto m = Stand();
    // A 0.9 cut leaves a tenth of the trees standing, which is why the planting that follows must
    // be refused.
    m->cutFraction = 0.9f;
    m->CutStand();
    m->replantType = 4;
    EXPECT_EQ(FatalMessage(drive, [&] { m->ReplantStand(); }),
              "You need to cut the currently existing trees first before planting new trees (the planting of "
              "\\DATA\\INPUTS\\Management on day 120 of year 1)");
}

TEST(ReadManagement, RefusesAPlantingWithoutASpeciesNameAndNegativeFertilizer) {
    struct Case {
        const char* planting;
        const char* fertilizer;
        bool refused;
        const char* detail;
    };
    // Codes 13 and −1 are refused and 12 is accepted. A code of 13 with an all-zero date is never
    // planted, so it is not checked. Negative fertilizer and a day of 0 are also refused.
    const Case cases[] = {
        {"2  3  1\n13\n", "0.000000  0.000000\n", true, "planted species code 13"},
        {"2  3  1\n-1\n", "0.000000  0.000000\n", true, "planted species code -1"},
        {"0  0  0\n13\n", "0.000000  0.000000\n", false, ""},  // never planted
        {"2  3  1\n12\n", "0.000000  0.000000\n", false, ""},
        {"0  0  0\n0\n", "-5.000000  0.000000\n", true, "fertilizer N of -5 kg/ha"},
        // Day 0 of a year never comes: the planting would be dropped.
        {"2  3  0\n4\n", "0.000000  0.000000\n", true, "the planting date of year 2 is month 3, day 0"},
    };
    for (const Case& c : cases) {
        ManagedSite drive;
        // The leading zero entries stand for the earlier events. Then come the fertilizing date (3
        // 4 15), the fertilizer amounts, and the planting date and species code under test.
        drive.WriteInput("Management", std::string("0  0  0\n0.0\n0  0  0\n0.0\n0  0  0\n0.0\n0  0  0\n0  0  0\n0.0\n"
                                                   "3  4  15\n") +
                                           c.fertilizer + c.planting);
        auto m = std::make_unique<CForestModel>();
        m->year = 1;
        if (c.refused) {
            const std::string message = FatalMessage(drive, [&] { m->ReadManagement(); });
            EXPECT_NE(message.find(c.detail), std::string::npos) << message;
            EXPECT_NE(message.find("Management"), std::string::npos) << message;
        } else {
            m->ReadManagement();
            // Month 4, day 15 gives 31 + 28 + 31 + 15 = 105.
            EXPECT_EQ(m->fertilizeDay, 105);
        }
    }
}

TEST(Drainage, TheLaterEventOfADayWinsAndTheFileCarriesIt) {
    ManagedSite drive;
    auto m = Stand();
    m->drainStartYear = m->drainEndYear = 1;
    m->drainStartDay = 120;
    m->drainEndDay = 200;
    // A negative depth lowers the controlled water table 0.3 m; 999.9 marks the undrained state.
    m->drainDepth = -0.3f;
    m->RunManagementEvents();
    EXPECT_FLOAT_EQ(m->drainCurrentDepth, -0.3f);
    EXPECT_EQ(drive.ReadInput("drain"), "-0.300000");
    // With the start and end on one day, the end event runs later and wins, so the depth returns
    // to 999.9.
    m->drainEndDay = 120;
    m->RunManagementEvents();
    EXPECT_FLOAT_EQ(m->drainCurrentDepth, 999.9f);
    // The drain file holds the float 999.9 printed with %f, which comes out as 999.900024.
    EXPECT_EQ(drive.ReadInput("drain"), "999.900024");
}

TEST(ManagementEvents, TheBoostOfACutFadesInTheWetlandOnly) {
    ManagedSite drive;
    auto wetland = Stand();
    wetland->cutYear = 1;
    wetland->cutDay = 120;
    wetland->cutFraction = 0.5f;
    wetland->RunManagementEvents();
    // The boost rises to 3 and fades by 0.02 each day, the cut day included. From 2.98 it takes 99
    // more days to reach 1, and the loop runs beyond that to show it stays at 1.
    EXPECT_NEAR(wetland->decompositionBoost, 2.98f, 1e-5);  // the cut day included
    for (int day = 121; day <= 230; ++day) {
        wetland->dayOfYear = day;
        wetland->RunManagementEvents();
    }
    EXPECT_FLOAT_EQ(wetland->decompositionBoost, 1.0f);

    auto upland = Stand();
    upland->cutYear = 1;
    upland->cutDay = 120;
    upland->cutFraction = 0.5f;
    upland->RunUplandManagementEvents();
    for (int day = 121; day <= 230; ++day) {
        upland->dayOfYear = day;
        upland->RunUplandManagementEvents();
    }
    // The upland events raise the boost to 3 but never fade it.
    EXPECT_FLOAT_EQ(upland->decompositionBoost, 3.0f);
}

TEST(ChopUnderstory, AllChoppedWoodAndTheMossBecomeLitter) {
    auto m = MakeProfile(6, 2);
    m->understoryType = 5;
    m->woodBiomass[1] = 1000.0f;
    m->woodC[1] = 50.0f;
    m->leafBiomass[1] = 200.0f;
    m->budC[1] = 20.0f;
    m->rootBiomass[1] = 300.0f;
    m->plantC[1] = 80.0f;
    m->plantN[1] = 5.0f;
    m->standAge[1] = 15.0f;
    m->legacyMossC = 40.0f;
    m->chopFraction = 1.0f;
    const double nitrogen = ForestNitrogen(*m);
    const auto soil = BalanceAcross(*m, [&] { m->ChopUnderstory(); });
    // The litter is wood 1000 + 50, foliage 200 + 20, roots 300 and moss 40, for 1610 in all.
    EXPECT_NEAR(m->dayLitterC, 1050.0 + 220.0 + 300.0 + 40.0, 0.01);
    EXPECT_NEAR(m->yearExportC, 80.0, 0.01);  // only the plant reserve leaves
    EXPECT_NEAR(m->yearExportN + m->dayLitterN, nitrogen, 1e-4);
    EXPECT_FLOAT_EQ(m->legacyMossC, 0.0f);
    EXPECT_FLOAT_EQ(m->standAge[1], 0.0f);
    EXPECT_STREQ(m->understoryName, "None");
    EXPECT_NEAR(soil.carbon, 0.0, 0.02);
    EXPECT_NEAR(soil.nitrogen, 0.0, 0.002);
}

TEST(BurnStand, TheBurntShareLeavesAndTheSoilIsUntouched) {
    auto m = MakeProfile(6, 2);
    m->woodBiomass[0] = 10000.0f;
    m->leafBiomass[0] = 2000.0f;
    m->rootBiomass[0] = 1500.0f;
    m->budC[0] = 100.0f;
    m->woodC[0] = 200.0f;
    m->plantC[0] = 300.0f;
    m->plantN[0] = 10.0f;
    m->burnFraction = 0.4f;
    const double carbon = ForestCarbon(*m);
    const double nitrogen = ForestNitrogen(*m);
    const auto soil = BalanceAcross(*m, [&] { m->BurnStand(); });
    EXPECT_FLOAT_EQ(m->rootBiomass[0], 1500.0f);
    // The 0.4 burn leaves 10000 × 0.6 = 6000 of wood and does not touch the roots.
    EXPECT_NEAR(m->woodBiomass[0], 6000.0f, 1e-3);
    EXPECT_NEAR(m->yearExportC, carbon - ForestCarbon(*m), 1e-3);
    // The export is 0.4 × 12600 = 5040, all of it leaving as smoke; no litter reaches the soil.
    EXPECT_NEAR(m->yearExportC, 0.4 * (10000.0 + 2000.0 + 100.0 + 200.0 + 300.0), 1e-2);
    EXPECT_NEAR(m->yearExportN, nitrogen - ForestNitrogen(*m), 1e-4);
    EXPECT_FLOAT_EQ(m->dayLitterC, 0.0f);
    EXPECT_NEAR(soil.carbon, 0.0, 1e-6);
    EXPECT_NEAR(soil.nitrogen, 0.0, 1e-6);
}

// In an evergreen stand the one reserve is the story's reserve carbon: a
// cut, a chop or a burn takes its share of it as of the three reserves, so
// the year end cannot hand the removed carbon to the next year.
TEST(StandEvents, TakeTheirShareOfAnEvergreenStandsOneReserve) {
    struct Case {
        const char* event;
        int story;
    };
    for (const Case& c : {Case{"cut", 0}, Case{"chop", 1}, Case{"burn", 0}}) {
        auto m = MakeProfile(6, 2);
        m->upperstoryType = 11;
        m->understoryType = 11;
        const int s = c.story;
        m->woodBiomass[s] = 10000.0f;
        m->leafBiomass[s] = 2000.0f;
        m->rootBiomass[s] = 1500.0f;
        m->budC[s] = 500.0f;
        m->woodC[s] = 700.0f;
        // The year started with 2000 in reserve, of which 400 has been spent, leaving 1600 in the
        // evergreen reserve.
        m->plantC[s] = 400.0f;  // the year's steps have spent 400 of the 2000
        m->evergreenReserve[s] = 1600.0f;
        m->plantN[s] = 10.0f;
        m->cutFraction = m->chopFraction = m->burnFraction = 0.25f;
        const std::string event = c.event;
        if (event == "cut") m->CutStand();
        if (event == "chop") m->ChopUnderstory();
        if (event == "burn") m->BurnStand();
        // Each event takes a quarter of the 1600, leaving 1200. EndEvergreenYear must then share
        // exactly these 1200 among the bud, wood and plant reserves.
        EXPECT_NEAR(m->evergreenReserve[s], 1200.0, 1e-3) << event;
        m->standAge[s] = 0.0f;
        m->EndEvergreenYear(s);
        EXPECT_NEAR(static_cast<double>(m->budC[s]) + m->woodC[s] + m->plantC[s], 1200.0, 1e-2) << event;
    }
}

TEST(FertilizeStand, AddsTopLayerAmmoniumCountedAsAnInflux) {
    auto m = MakeProfile(6, 2);
    m->fertilizeYear = 1;
    m->fertilizeDay = 100;
    m->fertilizerN = 200.0f;
    m->dayNH4Change = 0.0f;
    const float ammonium = m->nh4[1];
    const auto soil = BalanceAcross(*m, [&] { m->RunUplandManagementEvents(); });
    // The 200 kg N goes into the top layer's ammonium. Because it is also booked as the day's NH4
    // change and as the year's fertilizer input, the soil balance stays closed.
    EXPECT_FLOAT_EQ(m->nh4[1], ammonium + 200.0f);
    EXPECT_FLOAT_EQ(m->dayNH4Change, 200.0f);
    EXPECT_FLOAT_EQ(m->yearFertilizerN, 200.0f);
    EXPECT_NEAR(soil.nitrogen, 0.0, 1e-3);
    EXPECT_FLOAT_EQ(m->cumFertilizerN, 200.0f);
}

}  // namespace
