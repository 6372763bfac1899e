#include "profile_nitrogen_hours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../manure/facility_state.h"
#include "model_class.h"

namespace {

using vesk::ProfileNitrogenPath;

// Restores the default path whatever a test chose.
struct ScopedPath {
    explicit ScopedPath(ProfileNitrogenPath path) { vesk::SetProfileNitrogenPath(path); }
    ~ScopedPath() { vesk::SetProfileNitrogenPath(ProfileNitrogenPath::kBest); }
};

// Pool sizes as a day may leave them: zeros of both signs, values far below
// float's normal range (the deep layers' gases decay there), small
// negatives, and amounts over eleven orders of magnitude.
float PoolValue(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float kind = unit(random);
    if (kind < 0.15f) return 0.0f;
    if (kind < 0.2f) return -0.0f;
    if (kind < 0.27f) return std::numeric_limits<float>::denorm_min() * (1.0f + 1000.0f * unit(random));
    if (kind < 0.3f) return -1e-6f * unit(random);
    return std::pow(10.0f, -8.0f + 11.0f * unit(random));
}

// A profile of `layers` layers on a day drawn from `seed`: every input of the
// day's step, from the layers' pools and water to the day's switches (rain
// hours with their water front, wet-event days, land uses, frozen topsoil,
// inhibitor, the wet countdown, the flood layer).
std::unique_ptr<modelClass> RandomProfile(unsigned seed, int layers) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto between = [&](float lo, float hi) { return lo + (hi - lo) * unit(random); };
    const auto chance = [&](float p) { return unit(random) < p; };
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    vesk::facilityState.ResetDay();
    m->layerCount = layers;
    m->julianDay = pick(1, 365);
    m->microbialIndex = between(0.0f, 1.0f);
    m->landUse = pick(1, 4);
    m->cnMicrobe = between(5.0f, 12.0f);
    m->wetEvent = chance(0.2f) ? 1 : 0;
    m->waterRegime = pick(0, 3);
    m->rainHours = chance(0.4f) ? 0.0f : between(0.0f, 30.0f);
    m->irrigatedToday = chance(0.2f) ? 1 : 0;
    m->dayIrrigation = between(0.0f, 0.03f);
    m->dayRain = between(0.0f, 0.05f);
    m->inhibitorStartDay = pick(1, 365);
    m->inhibitorEndDay = m->inhibitorStartDay + pick(0, 60);
    m->inhibitorEfficiency = between(0.0f, 1.0f);
    m->manureEffectOn = chance(0.3f) ? 1 : 0;
    m->daysSinceManure = pick(0, 80);
    m->paddyRice = chance(0.2f) ? 1 : 0;
    m->wetCountdown = pick(0, 2) == 2 ? pick(1, 5) : 0;
    m->wetEventDays = pick(0, 5);
    m->floodLayerIndex = pick(0, layers + 2);
    m->floodLeakFactor = between(0.0f, 0.05f);
    m->lateralInfluxIndex = chance(0.2f) ? between(1.0f, 3.0f) : 0.0f;
    m->bypassFlow = chance(0.2f) ? between(0.0f, 1.0f) : 0.0f;
    m->rainNConcentration = between(0.0f, 2.0f);
    m->cropRootC[1] = between(0.0f, 3000.0f);
    m->cropRootC[2] = between(0.0f, 1000.0f);
    const bool organicTop = chance(0.2f);
    const bool frozenTop = chance(0.15f);
    for (int l = 1; l <= layers; ++l) {
        m->layerDepth[l] = 0.02f * static_cast<float>(l);
        m->layerPorosity[l] = chance(0.05f) ? 0.0f : between(0.3f, 0.6f);
        m->layerVolume[l] = between(50.0f, 500.0f);
        m->layerClay[l] = chance(0.05f) ? 0.0f : between(0.01f, 0.6f);
        m->layerTexture[l] = l == 1 && organicTop ? 12 : pick(1, 14);
        m->layerPH[l] = between(3.5f, 9.5f);
        m->layerSOC[l] = between(0.0f, 40000.0f);
        m->layerSOCContent[l] = between(0.0f, 0.08f);
        m->layerTemp[l] = l == 1 && frozenTop ? between(-8.0f, 0.0f) : between(-10.0f, 38.0f);
        m->layerWfps[l] = between(0.0f, 1.0f);
        m->layerFieldCapacity[l] = between(0.3f, 0.8f);
        m->layerVeryLabileLitterC[l] = between(0.0f, 500.0f);
        m->layerLabileLitterC[l] = between(0.0f, 500.0f);
        m->layerResistantLitterC[l] = between(0.0f, 900.0f);
        m->layerLabileMicrobeC[l] = between(0.0f, 300.0f);
        m->layerResistantMicrobeC[l] = between(0.0f, 600.0f);
        m->layerFreezeKilledC[l] = chance(0.3f) ? between(0.0f, 20.0f) : 0.0f;
        for (float* pool : {m->layerNH4, m->layerNO3, m->layerNO2, m->layerNO, m->layerN2O, m->layerN2, m->layerDOC,
                            m->layerCO2, m->layerDenitrifierN, m->layerNitrification, m->layerDenitrificationGas}) {
            pool[l] = PoolValue(random);
        }
        // What an earlier step may have left in the parts: nothing, mostly.
        for (float* part : {m->layerAnNO3, m->layerAnDOC, m->layerAnN2, m->layerAeNO3}) {
            part[l] = chance(0.1f) ? PoolValue(random) : 0.0f;
        }
        m->layerO2Hour[l] = between(0.0f, 0.0004f);
        m->layerEhHour[l] = between(-200.0f, 800.0f);
        m->layerO2[l] = between(0.0f, 0.0004f);
        m->layerEh[l] = between(-200.0f, 800.0f);
        for (int h = 1; h <= 24; ++h) m->hourLayerWater[h][l] = chance(0.05f) ? 0.0 : between(0.0f, 0.03f);
    }
    m->dayN2OFlux = PoolValue(random);
    m->dayNOFlux = PoolValue(random);
    m->dayNitrification = PoolValue(random);
    return m;
}

// Names of the members whose bytes differ between two models.
std::vector<std::string> DifferingMembers(const modelClass& a, const modelClass& b) {
    std::vector<std::string> names;
#define VESK_COMPARE_MEMBER(type, name, extents) \
    if (std::memcmp(&a.name, &b.name, sizeof a.name) != 0) names.push_back(#name);
    VESK_KEPT_GROUPS(VESK_COMPARE_MEMBER)
    VESK_YEAR_GROUPS(VESK_COMPARE_MEMBER)
#undef VESK_COMPARE_MEMBER
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + " ";
    return text;
}

// One day of the profile on `path`, from the state `seed` gives, then a
// second day on the state the first left.
std::unique_ptr<modelClass> TwoDays(unsigned seed, int layers, ProfileNitrogenPath path) {
    ScopedPath scoped(path);
    auto m = RandomProfile(seed, layers);
    const float tillage = 1.0f + static_cast<float>(seed % 3);
    m->SoilCarbonNitrogenDay(layers, layers, tillage, 0.02f, 0.05f);
    m->rainHours = static_cast<float>(seed % 7);
    m->SoilCarbonNitrogenDay(layers, layers, tillage, 0.02f, 0.05f);
    return m;
}

std::vector<ProfileNitrogenPath> KernelPathsThisProcessorRuns() {
    std::vector<ProfileNitrogenPath> paths{ProfileNitrogenPath::kBest, ProfileNitrogenPath::kPortable};
    if (vesk::ProcessorRuns(vesk::NitrogenIsa::kAvx2)) paths.push_back(ProfileNitrogenPath::kAvx2);
    if (vesk::ProcessorRuns(vesk::NitrogenIsa::kAvx512)) paths.push_back(ProfileNitrogenPath::kAvx512);
    return paths;
}

// Every build of the kernel leaves every member of the model with the bits
// the one-slot step leaves, layer by layer, on random days: profiles of one
// layer, of a part of a vector, of several vectors and of the most layers.
TEST(ProfileNitrogenHours, EveryKernelGivesTheBitsOfTheLayerByLayerStep) {
    const int layerCounts[] = {1, 2, 3, 7, 15, 16, 17, 25, 33, 64, 100, vesk::kMaxSoilLayers};
    int days = 0;
    for (unsigned seed = 1; seed <= 240; ++seed) {
        const int layers = layerCounts[seed % std::size(layerCounts)];
        const auto reference = TwoDays(seed, layers, ProfileNitrogenPath::kLayerByLayer);
        for (ProfileNitrogenPath path : KernelPathsThisProcessorRuns()) {
            const auto kernel = TwoDays(seed, layers, path);
            const std::vector<std::string> differing = DifferingMembers(*reference, *kernel);
            EXPECT_TRUE(differing.empty()) << "seed " << seed << ", " << layers << " layers, path "
                                           << static_cast<int>(path) << ": " << Joined(differing);
            days += 2;
        }
    }
    EXPECT_GT(days, 0);
}

// The comparison above sees a difference when there is one: a little more
// nitrate in one layer moves the day's results.
TEST(ProfileNitrogenHours, TheComparisonSeesALittleMoreNitrateInOneLayer) {
    ScopedPath scoped(ProfileNitrogenPath::kBest);
    const auto day = [](float nitrate) {
        auto m = RandomProfile(7, 25);
        m->layerNO3[13] = nitrate;
        m->SoilCarbonNitrogenDay(25, 25, 1.0f, 0.02f, 0.05f);
        return m;
    };
    EXPECT_TRUE(DifferingMembers(*day(5.0f), *day(5.0f)).empty());
    EXPECT_FALSE(DifferingMembers(*day(5.0f), *day(5.001f)).empty());
}

// The processor's own flags, as the kernel's instruction sets name them.
bool CpuFlag(const std::string& flag) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("flags", 0) != 0) continue;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (word == flag) return true;
        }
        return false;
    }
    return false;
}

// The run-time choice: the builds this processor runs are those its flags
// name, the best of them is taken, and each instruction set has its own
// build.
TEST(ProfileNitrogenHours, DispatchTakesTheBestBuildTheProcessorRuns) {
    using vesk::NitrogenIsa;
    EXPECT_TRUE(vesk::ProcessorRuns(NitrogenIsa::kPortable));
    if (std::ifstream("/proc/cpuinfo")) {
        EXPECT_EQ(vesk::ProcessorRuns(NitrogenIsa::kAvx2), CpuFlag("avx2"));
        EXPECT_EQ(vesk::ProcessorRuns(NitrogenIsa::kAvx512), CpuFlag("avx512f"));
    }
    const NitrogenIsa expected = vesk::ProcessorRuns(NitrogenIsa::kAvx512) ? NitrogenIsa::kAvx512
                                 : vesk::ProcessorRuns(NitrogenIsa::kAvx2) ? NitrogenIsa::kAvx2
                                                                           : NitrogenIsa::kPortable;
    EXPECT_EQ(vesk::BestNitrogenIsa(), expected);
    EXPECT_EQ(vesk::ProfileNitrogenKernelFor(NitrogenIsa::kPortable), &vesk::nitrogen_kernels::RunPortable);
    EXPECT_EQ(vesk::ProfileNitrogenKernelFor(NitrogenIsa::kAvx2), &vesk::nitrogen_kernels::RunAvx2);
    EXPECT_EQ(vesk::ProfileNitrogenKernelFor(NitrogenIsa::kAvx512), &vesk::nitrogen_kernels::RunAvx512);
    EXPECT_EQ(vesk::CurrentProfileNitrogenPath(), ProfileNitrogenPath::kBest);
}

}  // namespace
