// Crop input: the crops carried over from the previous year, the year's new
// crops, the standing crop of a first year, and the season values a crop
// starts with.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine_utilities.h"
#include "input_bounds.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

using vesk::platform::ExactSnprintf;

using vesk::kResultRoot;
namespace bounds = vesk::bounds;

namespace {

constexpr float kTiny = 0.00001f;         // stands in for an empty share or ratio
constexpr float kCarbonPerDryMatter = 0.4f;
constexpr float kCropP = 0.4f;            // kg P/ha held by a crop at the start

// Reads the numbers and names of one crop input file, ending the run with a
// message naming the file and the value when the file is short or malformed.
class CropFileReader {
public:
    CropFileReader(std::FILE* file, const char* path) : file_(file), path_(path) {}

    void SetCrop(int n) { crop_ = "crop " + std::to_string(n) + ": "; }
    [[noreturn]] void Fail(const std::string& detail) const { vesk::InputDataError(file_, path_, crop_ + detail); }

    int Int(const char* what) {
        int value = 0;
        Check(vesk::ReadWholeNumber(file_, value), what, "a whole number");
        return value;
    }
    // A count of days, which the day loop counts on from: within a century
    // either way, so that no count runs past the int range.
    int Days(const char* what) {
        const int value = Int(what);
        constexpr int kCentury = bounds::kLongestDayCount;
        if (value < -kCentury || value > kCentury) {
            Fail(what + std::string(" ") + std::to_string(value) + " is outside " + std::to_string(-kCentury) + " to " +
                 std::to_string(kCentury) + " days");
        }
        return value;
    }
    float Real(const char* what) {
        float value = 0.0f;
        Check(vesk::ReadFiniteNumber(file_, value), what, "a finite number");
        return value;
    }
    // A value refused where it stands (file, line, value) outside the range
    // where the crop's formulas mean something.
    float Real(const char* what, const bounds::Bound& bound) {
        const float value = Real(what);
        vesk::RequireBound(value, bound, file_, path_, crop_ + what);
        return value;
    }
    // Checks a value read a moment ago (the line is that of the last value).
    void Check(float value, const bounds::Bound& bound, const char* what) const {
        vesk::RequireBound(value, bound, file_, path_, crop_ + what);
    }
    // The planting day: a day of the year, or 0 for a crop that is not
    // planted this year (fallow, or carried over).
    int PlantingDay(const char* what) {
        const int value = Int(what);
        vesk::RequireWhole(value, 0, bounds::kLastDay, file_, std::ftell(file_), path_, crop_ + what);
        return value;
    }
    // A crop type: a row of the crop library.
    int Type(const char* what) {
        const int value = Int(what);
        if (value < bounds::kFirstCropType || value > bounds::kLastCropType) {
            vesk::InputLineError(file_, path_, vesk::LineOfLastValue(file_),
                                 crop_ + what + " " + std::to_string(value) + " is outside " +
                                     std::to_string(bounds::kFirstCropType) + " to " +
                                     std::to_string(bounds::kLastCropType) + ", the types the crop library holds");
        }
        return value;
    }
    void Word(char* buffer, std::size_t size, const char* what) {
        vesk::ReadWordOrFail(file_, buffer, size, path_, (crop_ + what).c_str());
    }

private:
    void Check(vesk::NumberResult read, const char* what, const char* kind) const {
        if (read == vesk::NumberResult::kOk) return;
        Fail(what + (read == vesk::NumberResult::kMissing ? std::string(" is missing") : std::string(" is not ") + kind));
    }

    std::FILE* file_;
    const char* path_;
    std::string crop_;
};

// later - earlier in days, held within the int range whatever the file holds.
int DaysBetween(int earlier, int later) {
    const long long days = static_cast<long long>(later) - earlier;
    return static_cast<int>(std::clamp<long long>(days, INT_MIN, INT_MAX));
}

bool IsPathway4(int type) { return type == 1 || type == 7 || type == 13 || type == 27 || type == 65; }
bool IsGrassland(int type) { return type == 11 || type == 12; }
bool IsPaddyRice(int type) { return type == 20 || type == 64 || type == 65; }

// Which file a crop came from decides a few of its starting values.
enum class CropSource { kCarried, kNew };

// The crop's parameters, laid out alike in both files. A carried crop keeps
// all five of its carried settings; a new crop's file gives only the first two
// meaning and the other three are dropped.
void ReadCropParameters(modelClass& m, CropFileReader& in, int i, bool carried) {
    m.cropType[i] = in.Type("the crop type");
    in.Word(m.cropName[i], sizeof m.cropName[i], "the crop name");
    m.cropCarriedOver[i] = in.Int("the carried-over flag");
    m.cropRemainingDays[i] = in.Days("the remaining growing days");
    m.cropMaxGrainC[i] = in.Real("the maximum grain C", bounds::kCropCarbon);
    m.cropYearCounter[i] = in.Days("the year counter");

    m.cropPlantingDate[i] = in.PlantingDay("the planting day");
    m.cropGrowingDays[i] = in.Days("the growing days");
    m.cropResidueFraction[i] = in.Real("the residue fraction", bounds::kShare);
    m.cropSeasonNDemand[i] = in.Real("the seasonal N demand", bounds::kCropNitrogen);
    in.Int("the end mark");

    m.cropCarryA[i] = in.Real("the first value of the carried settings");
    m.cropTransplant[i] = in.Int("the transplant flag");
    const float b = in.Real("the third value of the carried settings");
    const float c = in.Real("the fourth value of the carried settings");
    const float d = in.Real("the fifth value of the carried settings");
    if (carried) {
        m.cropCarryB[i] = b;
        m.cropCarryC[i] = c;
        m.cropCarryD[i] = d;
    }

    m.cropCoverCrop[i] = in.Int("the cover-crop flag");
    m.cropPerennial[i] = in.Int("the perennial flag");

    m.cropGrainFraction[i] = in.Real("the grain fraction", bounds::kShare);
    m.cropLeafFraction[i] = in.Real("the leaf fraction", bounds::kShare);
    m.cropStemFraction[i] = in.Real("the stem fraction", bounds::kShare);
    m.cropRootFraction[i] = in.Real("the root fraction", bounds::kShare);

    m.cropBaseGrainCN[i] = in.Real("the grain C/N", bounds::kCNRatio);
    m.cropBaseLeafCN[i] = in.Real("the leaf C/N", bounds::kCNRatio);
    m.cropBaseStemCN[i] = in.Real("the stem C/N", bounds::kCNRatio);
    m.cropBaseRootCN[i] = in.Real("the root C/N", bounds::kCNRatio);

    m.cropMaturityTDD[i] = in.Real("the thermal degree days to maturity", bounds::kThermalDegreeDays);
    m.cropBaseWaterRequirement[i] = in.Real("the water requirement", bounds::kWaterRequirement);
    m.cropOptimumTemp[i] = in.Real("the optimum temperature", bounds::kTemperature);
    m.cropNFixIndex[i] = in.Real("the N-fixation index", bounds::kNFixationIndex);
    m.cropCH4Transport[i] = in.Real("the vascularity");
    // A negative vascularity counts as none (CompleteCrop); it is a share.
    if (m.cropCH4Transport[i] > 0.0f) in.Check(m.cropCH4Transport[i], bounds::kShare, "the vascularity");
}

// The whole-plant C/N from the organ shares and ratios. Organs without a
// share add nothing (a crop without grain may give its grain C/N as 0), and
// a grain C/N of 0 or less counts as the leaf's, as it does once the season
// starts; any other ratio of 0 or less cannot give a plant C/N.
float PlantCN(const modelClass& m, int i, const CropFileReader& in) {
    const float grainCN = m.cropGrainCN[i] > 0.0f ? m.cropGrainCN[i] : m.cropLeafCN[i];
    const float shares[] = {m.cropGrainFraction[i], m.cropLeafFraction[i], m.cropStemFraction[i],
                            m.cropRootFraction[i]};
    const float ratios[] = {grainCN, m.cropLeafCN[i], m.cropStemCN[i], m.cropRootCN[i]};
    static const char* const kOrgan[] = {"grain", "leaf", "stem", "root"};
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) {
        if (shares[k] <= 0.0f) continue;
        if (!(ratios[k] > 0.0f)) in.Fail(std::string("the ") + kOrgan[k] + " C/N must be above 0 when its fraction is");
        sum += shares[k] / ratios[k];
    }
    if (!(sum > 0.0f)) in.Fail("it has an N demand but no organ fraction above 0");
    return 1.0f / sum;
}

// Perennial crops restart their season on day 1 of every year.
void RestartPerennial(modelClass& m, int i, bool newCrop, int databaseFormat) {
    m.cropCarriedOver[i] = 1;
    m.cropYearCounter[i] = 1;
    m.cropPlantingDate[i] = 1;
    m.cropGrowingDays[i] = 365;
    m.cropDayCount[i] = 1;
    m.cropCarryA[i] = 0.0f;
    m.cropTDD[i] = 0.0f;
    m.cropSeasonN[i] = 0.0f;
    m.cropCumNDemand[i] = 0.0f;
    m.cropYrWaterUptake[i] = 0.0f;
    m.cropUnmetN[i] = 0.0f;
    if (newCrop) {
        m.cropGrowing[i] = 1;
        m.cropTransplant[i] = 0;
    }
    if (databaseFormat == 1) {
        // Regional databases of this format start perennials without biomass.
        m.cropN[i] = 0.0f;
        m.cropCumNDemand[i] = 0.0f;
        m.cropLAI[i] = 0.0f;
        m.cropLeafC[i] = m.cropStemC[i] = m.cropGrainC[i] = m.cropRootC[i] = 0.0f;
        m.cropLeafN[i] = m.cropStemN[i] = m.cropGrainN[i] = m.cropRootN[i] = 0.0f;
    }
}

void CompleteCrop(modelClass& m, int i, CropSource source, int databaseFormat, const CropFileReader& in) {
    const bool carried = source == CropSource::kCarried;
    if (carried) {
        m.cropGrowing[i] = 1;
        m.cropPlantingDate[i] = 0;
    }

    m.cropLAIFactor[i] = 1.0f;
    m.cropP[i] = kCropP;
    m.cropRootDepthFactor[i] = 0.5f;
    m.cropGrainPartition[i] = m.cropGrainFraction[i];
    m.cropLeafPartition[i] = m.cropLeafFraction[i];
    m.cropStemPartition[i] = m.cropStemFraction[i];
    m.cropRootPartition[i] = m.cropRootFraction[i];

    // Higher CO2 lowers the N content of C3 tissue; C4 crops do not respond.
    m.cropPathway[i] = IsPathway4(m.cropType[i]) ? 4 : 3;
    const float f = m.cropPathway[i] == 3 ? std::pow(m.co2Factor, 0.1f) : 1.0f;
    m.cropGrainCN[i] = f * m.cropBaseGrainCN[i];
    m.cropLeafCN[i] = f * m.cropBaseLeafCN[i];
    m.cropStemCN[i] = f * m.cropBaseStemCN[i];
    m.cropRootCN[i] = f * m.cropBaseRootCN[i];

    m.cropWaterRequirement[i] = m.cropBaseWaterRequirement[i] / m.co2Factor;

    if (m.cropCH4Transport[i] < 0.0f) m.cropCH4Transport[i] = 0.0f;
    if (carried && IsPaddyRice(m.cropType[i])) m.cropCH4Transport[i] = 1.0f;

    if (m.cropSeasonNDemand[i] > 0.0f) {
        m.cropPlantCN[i] = PlantCN(m, i, in);
    } else {
        // A crop without N demand (fallow) takes almost nothing up.
        m.cropPlantCN[i] = kTiny;
        m.cropGrainFraction[i] = kTiny;
        m.cropStemFraction[i] = kTiny;
        m.cropRootFraction[i] = kTiny;
    }

    m.cropBaseNDemand[i] = m.cropSeasonNDemand[i];

    if (m.runType > 100) {
        m.cropMaxGrainC[i] *= 1.0f + m.mcDeviation[18];
        m.cropSeasonNDemand[i] *= 1.0f + m.mcDeviation[18];
        m.cropResidueFraction[i] *= 1.0f + m.mcDeviation[28];
    }

    if (carried) {
        if (IsGrassland(m.cropType[i])) m.cropIsGrass[i] = 1;
    } else {
        if (m.cropType[i] == 0) m.cropPlantingDate[i] = 0;
        m.cropDayCount[i] = m.cropRemainingDays[i] == 0 ? 0 : DaysBetween(m.cropRemainingDays[i], m.cropGrowingDays[i]);
    }

    if (m.cropPerennial[i] == 1) RestartPerennial(m, i, !carried, databaseFormat);

    // Water the first two carried crops took up last year counts against
    // this season's need (see InitializeCrop).
    if (carried && i == 1) {
        m.prevWaterUptake1 = m.cropYrWaterUptake[1];
        m.cropYrWaterUptake[1] = 0.0f;
    }
    if (carried && i == 2) {
        m.prevWaterUptake2 = m.cropYrWaterUptake[2];
        m.cropYrWaterUptake[2] = 0.0f;
    }
}

int ReadCropCount(CropFileReader& in, const char* what) {
    const int count = in.Int(what);
    if (count < 0) in.Fail(std::string(what) + " is " + std::to_string(count));
    return count;
}

}  // namespace

void modelClass::ReadCropFiles(int regionFlag, int databaseFormat, std::string folder) {
    char path[2 * vesk::kPathLength];

    // Crops carried over from last year, with their state.
    ExactSnprintf(path, sizeof path, "%s\\INPUTS\\cropini-%d", kResultRoot, year);
    int carried = 0;
    {
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
        if (!file) vesk::FileError(0, path);
        CropFileReader in(file.get(), path);
        carried = ReadCropCount(in, "the number of carried crops");
        if (carried > vesk::kMaxCrops) {
            vesk::InputDataError(path, "it carries " + std::to_string(carried) + " crops; at most " +
                                           std::to_string(vesk::kMaxCrops) + " fit the crop slots");
        }
        for (int i = 1; i <= carried; ++i) {
            in.SetCrop(i);
            cropType[i] = in.Type("the crop type");
            cropDayCount[i] = in.Days("the days since planting");
            cropN[i] = in.Real("the plant N", bounds::kCropNitrogen);
            cropSeasonN[i] = in.Real("the seasonal N taken up", bounds::kCropNitrogen);
            cropCumNDemand[i] = in.Real("the cumulative N demand", bounds::kCropNitrogen);
            // The year end writes the crop's leaf area here; the crop starts
            // the year with it rather than with none.
            cropLAI[i] = in.Real("the leaf area index", bounds::kLeafAreaIndex);

            cropLeafC[i] = in.Real("the leaf C", bounds::kCropCarbon);
            cropStemC[i] = in.Real("the stem C", bounds::kCropCarbon);
            cropGrainC[i] = in.Real("the grain C", bounds::kCropCarbon);
            cropRootC[i] = in.Real("the root C", bounds::kCropCarbon);
            cropTDD[i] = in.Real("the thermal degree days", bounds::kThermalDegreeDays);

            cropYrWaterUptake[i] = in.Real("the water taken up", bounds::kCropWaterUptake);
            cropPlantCN[i] = in.Real("the plant C/N", bounds::kCNRatio);

            ReadCropParameters(*this, in, i, true);

            cropP[i] = in.Real("the crop P", bounds::kCropPhosphorus);
            perennialAge = in.Days("the perennial age");

            CompleteCrop(*this, i, CropSource::kCarried, databaseFormat, in);
        }
    }

    // The year's new crops: after the carried ones in a site run; a regional
    // run puts them over the carried ones from slot 1.
    ExactSnprintf(path, sizeof path, "%s\\crop-%d", folder.c_str(), year);
    int added = 0;
    {
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
        if (!file) vesk::FileError(0, path);
        CropFileReader in(file.get(), path);
        added = ReadCropCount(in, "the number of crops");
        const int first = regionFlag == 0 ? carried + 1 : 1;
        if (added > vesk::kMaxCrops - (first - 1)) {  // no overflow for a huge count
            std::string detail = "it adds " + std::to_string(added) + " crops";
            if (first > 1) detail += " to " + std::to_string(carried) + " carried over";
            vesk::InputDataError(path, detail + "; at most " + std::to_string(vesk::kMaxCrops) +
                                           " fit the crop slots");
        }
        for (int n = 0; n < added; ++n) {
            const int i = first + n;
            in.SetCrop(n + 1);
            ReadCropParameters(*this, in, i, false);
            CompleteCrop(*this, i, CropSource::kNew, databaseFormat, in);
        }
    }

    // Slots without a crop type do not count; a regional run's crops may
    // leave fewer slots filled than carried plus new.
    const int span = carried + added < vesk::kMaxCrops ? carried + added : vesk::kMaxCrops;
    cropCount = 0;
    for (int i = 1; i <= span; ++i) {
        if (cropType[i] != 0) ++cropCount;
    }

    standingCropFlag = cropCarriedOver[1];
    if (IsPaddyRice(cropType[1]) && standingCropFlag == 1) wetEvent = 1;
}

void modelClass::SetStandingCropFirstYear(int /*regionFlag*/, int databaseFormat, std::string /*folder*/) {
    if (year != 1 || standingCropFlag != 1) return;
    const int i = 1;

    cropDayCount[i] = 61;
    cropN[i] = 7.26f;
    cropSeasonN[i] = 7.26f;
    cropCumNDemand[i] = 7.26f;
    cropLAI[i] = 0.2f;
    cropLeafC[i] = 169.05f;
    cropStemC[i] = 197.24f;
    cropGrainC[i] = 0.0f;
    cropRootC[i] = 75.02f;
    cropTDD[i] = 200.01f;
    cropYrWaterUptake[i] = 0.007f;
    cropRemainingDays[i] = 139;
    cropYearCounter[i] = 1;
    cropGrowingDays[i] = 200;
    cropResidueFraction[i] = 0.8f;
    cropCarryA[i] = 12.5f;
    cropCarryB[i] = 0.025f;
    cropCarryC[i] -= 0.4f;
    cropCarryD[i] = 60.0f;
    cropCoverCrop[i] = 0;
    cropRootDepthFactor[i] = 0.5f;
    cropTransplant[i] = 0;
    cropGrowing[i] = 1;
    cropPlantingDate[i] = 0;
    cropLAIFactor[i] = 1.0f;

    if (cropCH4Transport[i] < 0.0f) cropCH4Transport[i] = 0.0f;
    if (IsPaddyRice(cropType[i])) cropCH4Transport[i] = 1.0f;

    if (cropSeasonNDemand[i] <= 0.0f) {
        cropPlantCN[i] = kTiny;
        cropGrainFraction[i] = kTiny;
        cropLeafFraction[i] = kTiny;
        cropStemFraction[i] = kTiny;
        cropRootFraction[i] = kTiny;
    }
    cropBaseNDemand[i] = cropSeasonNDemand[i];
    if (IsGrassland(cropType[i])) cropIsGrass[i] = 1;

    if (cropPerennial[i] == 1) RestartPerennial(*this, i, true, databaseFormat);

    if (IsGrassland(cropType[i])) {
        cropDayCount[i] = 1;
        // Southern-hemisphere grassland is in its growing season on day 1.
        if (latitude < 0.0f) {
            cropN[i] = 90.0f;
            cropLAI[i] = 0.5f;
        } else {
            cropN[i] = 20.0f;
            cropLAI[i] = 0.2f;
        }
        cropTDD[i] = 0.0f;
        cropSeasonN[i] = 0.0f;
        if (databaseFormat == 1) {
            cropN[i] = 0.0f;
            cropCumNDemand[i] = 0.0f;
            cropLAI[i] = 0.0f;
            cropLeafC[i] = cropStemC[i] = cropGrainC[i] = cropRootC[i] = 0.0f;
            cropLeafN[i] = cropStemN[i] = cropGrainN[i] = cropRootN[i] = 0.0f;
        }
    }
}

void modelClass::InitializeCrop(int /*regionFlag*/, int /*flag*/, int i) {
    if (i < 1 || i > vesk::kMaxCrops) return;

    cropDroughtKill[i] = 0;
    cropInitFactor = 0.5f;

    if (runType > 100) {
        const float cn = 1.0f + mcDeviation[22];
        cropPlantCN[i] *= cn;
        cropGrainCN[i] *= cn;
        cropLeafCN[i] *= cn;
        cropStemCN[i] *= cn;
        cropRootCN[i] *= cn;
        cropNFixIndex[i] *= 1.0f + mcDeviation[23];
        cropWaterRequirement[i] *= 1.0f + mcDeviation[24];
        cropInitFactor *= 1.0f + mcDeviation[26];
        cropMaturityTDD[i] *= 1.0f + mcDeviation[27];
    }

    cropTDemand[i] = cropMaturityTDD[i];

    // Water (m) the crop transpires to build the biomass its N demand supports.
    cropSeasonWater[i] =
        cropWaterRequirement[i] * cropSeasonNDemand[i] * cropPlantCN[i] / kCarbonPerDryMatter / 1000.0f / 10000.0f;
    // A carried crop has already used part of it last year; each slot takes
    // its own carried uptake, so the second crop's is not lost when the
    // first crop starts before it.
    if (julianDay == 1) {
        if (i == 1 && prevWaterUptake1 > 0.0f) {
            cropSeasonWater[1] -= prevWaterUptake1;
            prevWaterUptake1 = 0.0f;
        }
        if (i == 2 && prevWaterUptake2 > 0.0f) {
            cropSeasonWater[2] -= prevWaterUptake2;
            prevWaterUptake2 = 0.0f;
        }
    }

    cropNFixCapacity[i] = cropNFixIndex[i] > 0.0f ? (1.0f - 1.0f / cropNFixIndex[i]) * cropSeasonNDemand[i] : 0.0f;

    if (cropGrainCN[i] <= 0.0f) cropGrainCN[i] = cropLeafCN[i];

    cropPathway[i] = IsPathway4(cropType[i]) ? 4 : 3;
    cropUnmetN[i] = 0.0f;
    cropPrevTDD[i] = 0.0f;

    if (IsGrassland(cropType[i])) cropMaxGrainC[i] = cropSeasonNDemand[i] * cropPlantCN[i] * cropGrainFraction[i];

    // A grain fraction of 0 would make the plant's size infinite; the tiny
    // share of a crop without grain stands in for it.
    const float grainShare = cropGrainFraction[i] > 0.0f ? cropGrainFraction[i] : kTiny;
    cropMaxPlantC[i] = cropMaxGrainC[i] / grainShare;
    cropOptimumGrainC[i] = cropMaxPlantC[i] * cropGrainFraction[i];
    cropOptimumLeafC[i] = cropMaxPlantC[i] * cropLeafFraction[i];
    cropOptimumStemC[i] = cropMaxPlantC[i] * cropStemFraction[i];
    cropOptimumRootC[i] = cropMaxPlantC[i] * cropRootFraction[i];
}

void modelClass::ReadObservedLai() {
    char path[vesk::kPathLength];
    ExactSnprintf(path, sizeof path, "%s\\Inter\\Observed_LAI.txt", kResultRoot);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) {
        vesk::RequireNotThere(path);
        vesk::platform::FatalExit(std::string(path) + " not found", "Error Message");
    }
    CropFileReader in(file.get(), path);
    observedLaiFlag = in.Int("the observed leaf-area flag");
    if (observedLaiFlag != 1) return;

    char name[vesk::kPathLength];
    in.Word(name, sizeof name, "the observed leaf-area file name");
    vesk::platform::UniqueFile lai = vesk::platform::OpenUniqueFile(name, "r");
    if (!lai) {
        vesk::RequireNotThere(name);
        vesk::platform::FatalExit(std::string(name) + " not found", "Error Message");
    }

    // Header line first.
    int c;
    do {
        c = std::fgetc(lai.get());
    } while (c != EOF && c != '\n');

    CropFileReader days(lai.get(), name);
    for (int d = 1; d <= vesk::kDaysPerYear; ++d) {
        const std::string day = "day " + std::to_string(d) + ": ";
        days.Int((day + "the day number").c_str());
        days.Real((day + "the leaf area index").c_str());
    }
}
