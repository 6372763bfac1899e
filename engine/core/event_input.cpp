// Readers of the year's management event files: flooding, irrigation,
// tillage, fertilizer, manure, grazing, cutting and plastic film.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine_utilities.h"
#include "field_year.h"
#include "input_bounds.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

using vesk::platform::ExactSnprintf;

namespace {

using vesk::platform::OpenUniqueFile;
using vesk::platform::UniqueFile;

constexpr int kPathSize = vesk::kPathLength;
constexpr int kWaterTableNameLength = 300;
constexpr const char* kInstallRoot = "\\ManureVESK\\";

// Monte Carlo slots the readers apply.
constexpr int kMcTillDay = 29;
constexpr int kMcTillDepth = 30;
constexpr int kMcFertilizerDay = 31;
constexpr int kMcFertilizerDepth = 32;
constexpr int kMcFertilizerN = 33;
constexpr int kMcManureDay = 34;
constexpr int kMcManureCN = 35;
constexpr int kMcManureAmount = 36;
constexpr int kMcIrrigationIndex = 37;
constexpr int kMcGrazingHeads = 39;
constexpr int kMcGrazingEndDay = 40;
constexpr int kMcGrazingHours = 41;
constexpr int kMcCutFraction = 43;

constexpr float kDefaultFeedCN = 30.0f;

namespace bounds = vesk::bounds;

static_assert(vesk::kFertigationFileNameLength == vesk::kFertigationNameLength,
              "the set-up opens the fertigation file by this name");
static_assert(vesk::kMaxGrazingEvents + 1 == vesk::kCropSlots,
              "the start-of-year reset fills grazingExcretaMode over kCropSlots slots");

// A missing tillage, manure, grazing or cutting file ends only the field-year;
// one that is there but cannot be opened now ends the run, with its reason.
int ReportMissingEventFile(const char* path) {
    vesk::RequireNotThere(path);
    char text[kPathSize + 16];
    ExactSnprintf(text, sizeof text, "%s not found", path);
    vesk::platform::MessageBox(text, "Error Message", vesk::platform::kMbOk);
    return vesk::kFieldYearIncomplete;
}

bool IsMonteCarloSample(const modelClass& m) { return m.runType > 100; }

float McFactor(const modelClass& m, int slot) { return 1.0f + m.mcDeviation[slot]; }

// Whole days of a deviation, truncated toward zero. Held within a wide range
// so that an absurd deviation cannot make the conversion undefined.
int McDayShift(const modelClass& m, int slot) {
    const float deviation = m.mcDeviation[slot];
    if (!std::isfinite(deviation)) return 0;
    return static_cast<int>(std::clamp(deviation, -1.0e6f, 1.0e6f));
}

// An event day moved by a sample's shift, held within the int range.
int ShiftedDay(int day, int shift) {
    const long long moved = static_cast<long long>(day) + shift;
    return static_cast<int>(std::clamp<long long>(moved, INT_MIN, INT_MAX));
}

float TillageDepth(int method) {
    switch (method) {
        case 1: return 0.0f;
        case 2: return 0.05f;
        case 3: return 0.1f;
        case 4: return 0.2f;
        case 5: return 0.3f;
        default: return 0.2f;  // 6, 7 and unknown methods
    }
}

// Reads the values of one event file and refuses it, naming the file, when a
// value is missing or malformed or a count does not fit its lists.
class EventReader {
public:
    EventReader(std::FILE* file, const char* path) : file_(file), path_(path) {}

    // Reads whole numbers and numbers in the order given; false at the first
    // one that is missing, malformed or runs into the next ("1.5" where a
    // whole number belongs would otherwise shift every later value).
    template <typename... T>
    bool Values(T*... values) {
        ends_.clear();
        return (One(values) && ...);
    }

    [[noreturn]] void Refuse(const std::string& detail) const { vesk::InputDataError(file_, path_, detail); }

    [[noreturn]] void RefuseEvent(const char* kind, int index, int count, const char* fields) const {
        Refuse(std::string(kind) + " event " + std::to_string(index) + " of " + std::to_string(count) +
               " is incomplete or not a number (" + fields + ")");
    }

    // A value of the last Values call outside the range where the day's
    // steps mean something is refused, naming the line that holds it.
    void CheckRange(const float& value, const bounds::Bound& bound, const std::string& what) {
        vesk::RequireBound(value, bound, file_, EndOf(&value), path_, what);
    }
    // An event day: the day loop meets days 1 to 366 only; any other day would
    // lose the event without a word.
    void CheckDay(const int& day, const std::string& what) {
        vesk::RequireDay(day, file_, EndOf(&day), path_, what);
    }
    [[noreturn]] void RefuseAt(const void* value, const std::string& detail) {
        vesk::InputLineError(file_, path_, vesk::LineAt(file_, EndOf(value)), detail);
    }

    void CheckCount(int count, const char* kind, int most) const {
        if (count < 0) Refuse("an event count of " + std::to_string(count) + " is not allowed");
        if (count > most) {
            Refuse(std::to_string(count) + " " + kind + " events; at most " + std::to_string(most) + " fit");
        }
    }

    // Reads the first value, the event count, and checks it against the lists.
    int ReadCount(const char* kind, int most) {
        int count = 0;
        if (!Values(&count)) Refuse("the event count is missing or not a number");
        CheckCount(count, kind, most);
        return count;
    }

    void Word(char* buffer, std::size_t size, const char* what) {
        vesk::ReadWordOrFail(file_, buffer, size, path_, what);
    }

    // Drops the rest of the current line.
    void SkipLine() {
        int c;
        do {
            c = std::fgetc(file_);
        } while (c != EOF && c != '\n');
    }

private:
    bool One(int* value) { return Ended(value, vesk::ReadWholeNumber(file_, *value)); }
    // "nan" or a number beyond a float would reach the day's steps as a
    // depth, an amount or a day.
    bool One(float* value) { return Ended(value, vesk::ReadFiniteNumber(file_, *value)); }

    // Where each value of the last Values call ended, for the line of a
    // refusal.
    bool Ended(const void* value, vesk::NumberResult read) {
        if (read != vesk::NumberResult::kOk) return false;
        if (ends_.size() < kMostValues) ends_.push_back({value, std::ftell(file_)});
        return true;
    }
    long EndOf(const void* value) const {
        for (const auto& end : ends_) {
            if (end.value == value) return end.offset;
        }
        return std::ftell(file_);
    }

    struct ValueEnd {
        const void* value;
        long offset;
    };
    static constexpr std::size_t kMostValues = 16;
    std::FILE* file_;
    const char* path_;
    std::vector<ValueEnd> ends_;
};

bool ParseWholeFloat(const char* text, float& value) {
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    if (end == text || *end != '\0') return false;
    value = parsed;
    return true;
}

// One animal kind's library file: fifteen lines, each a value and a label.
void ReadLivestockLibrary(modelClass& m, int kind) {
    char path[kPathSize];
    vesk::FormatPath(path, sizeof path, "%sLibrary\\Lib_livestock\\Livestock_%d.txt", kInstallRoot, kind);
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) vesk::RaiseFileError(0, path);
    EventReader in(file.get(), path);

    auto refuseLine = [&](int line) {
        in.Refuse("line " + std::to_string(line) + " is missing or does not start with a number");
    };
    if (!in.Values(&m.livestockKindNumber[kind])) refuseLine(1);
    in.SkipLine();
    in.Word(m.livestockKindName[kind], sizeof m.livestockKindName[kind], "the livestock name (line 2)");
    in.SkipLine();

    float* const values[] = {
        &m.livestockFeedDemand[kind], &m.livestockCFraction1[kind], &m.livestockCFraction2[kind],
        &m.livestockCFraction3[kind], &m.livestockCFraction4[kind], &m.livestockCFraction5[kind],
        &m.livestockCFraction6[kind], &m.livestockSpareValue[kind], &m.livestockNFraction1[kind],
        &m.livestockNFraction2[kind], &m.livestockNFraction3[kind], &m.livestockNFraction4[kind],
        &m.livestockNFraction5[kind],
    };
    int line = 3;
    for (float* value : values) {
        if (!in.Values(value)) refuseLine(line);
        // Line 3 is the feed demand, line 10 a value nothing uses, the
        // others shares of the C or N eaten.
        if (line == 3) {
            in.CheckRange(*value, bounds::kFeedDemand, "the feed demand");
        } else if (line != 10) {
            in.CheckRange(*value, bounds::kShare, "the share of the eaten C or N");
        }
        in.SkipLine();
        ++line;
    }
}

}  // namespace

int modelClass::ReadFloodFile(int /*regionFlag*/, std::string inputFolder) {
    char path[kPathSize];
    vesk::FormatPath(path, sizeof path, "%s\\flood-%d", inputFolder.c_str(), year);
    {
        UniqueFile file = OpenUniqueFile(path, "r");
        if (!file) vesk::FileError(0, path);
        EventReader in(file.get(), path);

        floodEventCount = in.ReadCount("flooding", vesk::kMaxFloodEvents);
        for (int i = 1; i <= floodEventCount; ++i) {
            if (!in.Values(&floodStartDay[i], &floodEndDay[i], &floodEventWaterN[i], &floodShallow[i])) {
                in.RefuseEvent("flooding", i, floodEventCount, "flood day, drain day, water N, shallow-flood flag");
            }
            const std::string event = "flooding event " + std::to_string(i) + ": ";
            in.CheckDay(floodStartDay[i], event + "the flood day");
            in.CheckDay(floodEndDay[i], event + "the drain day");
            in.CheckRange(floodEventWaterN[i], bounds::kFloodWaterN, event + "the water N");
        }
        floodOn = floodEventCount > 0 ? 1 : 0;

        float gatherIndex = 0.0f;
        if (!in.Values(&waterRegime, &floodLeakFactor, &gatherIndex)) {
            in.Refuse("the water-control option, leak rate and third value are missing or not numbers");
        }
        // Files written for regional cells stop the line before the flood-water
        // N; the next word is then already the water-table file name.
        char word[kWaterTableNameLength];
        in.Word(word, sizeof word, "the water-table file name");
        floodWaterN = 0.0f;
        if (ParseWholeFloat(word, floodWaterN)) in.Word(word, sizeof word, "the water-table file name");
        waterTableFileName = word;
        if (!in.Values(&waterTableParams[0], &waterTableParams[1], &waterTableParams[2], &waterTableParams[3],
                       &waterTableParams[4], &waterTableParams[5])) {
            in.Refuse("the six water-table parameters are incomplete or not numbers");
        }
    }

    // The file's third value is not used: the rain multiplier of the water
    // table is fixed.
    waterTableFactor = 1.5f;
    floodLeakFactor *= 0.001f;

    switch (waterRegime) {
        case 0:
        case 1:
            break;
        case 2:
            ConvertWaterTableFile();
            break;
        case 3:
            // The empirical levels are given in cm.
            for (int p = 0; p < 3; ++p) waterTableParams[p] *= 0.01f;
            break;
        default:
            // Running on with an unknown water regime would pass the year off
            // as simulated; the message keeps its wording and names the file.
            vesk::platform::FatalExit("Error on Water Control: the water-control option " +
                                      std::to_string(waterRegime) + " in file " + path + " is outside 0 to 3");
    }
    return 0;
}

void modelClass::ReadIrrigationFile(int regionFlag, int irrigationFlag, std::string inputFolder) {
    char path[kPathSize];
    vesk::FormatPath(path, sizeof path, "%s\\irri-%d", inputFolder.c_str(), year);
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) vesk::FileError(0, path);
    EventReader in(file.get(), path);

    int count = 0;
    float index = 0.0f;
    int method = 0;
    if (!in.Values(&count, &index, &method)) {
        in.Refuse("the first line (event count, irrigation index, method) is incomplete or not a number");
    }
    in.CheckCount(count, "irrigation", vesk::kMaxIrrigationEvents);
    // A share of the water demand, or the fertigation form of 100 or more.
    if (index < bounds::kFertigationIndex.low) {
        in.CheckRange(index, bounds::kIrrigationIndex, "the irrigation index");
    } else {
        in.CheckRange(index, bounds::kFertigationIndex, "the irrigation index of the fertigation form");
    }
    irrigationCount = count;
    irrigationIndex = index;

    if (regionFlag == 0) {
        irrigationEventMethod[0] = method;
        // Without dated events the index drives irrigation by the file's method.
        if (count == 0 && index > 0.0f) irrigationMethod = method;
        for (int i = 1; i <= count; ++i) {
            float water = 0.0f;
            if (!in.Values(&irrigationDay[i], &water, &irrigationEventMethod[i])) {
                in.RefuseEvent("irrigation", i, count, "day, water, method");
            }
            const std::string event = "irrigation event " + std::to_string(i) + ": ";
            in.CheckDay(irrigationDay[i], event + "the day");
            in.CheckRange(water, bounds::kIrrigationWater, event + "the water");
            irrigationAmount[i] = water * 0.01f;  // cm to m
        }
    } else {
        // Kept in slot 0 too: the day's irrigation takes its method from
        // there whenever no dated event falls on the day, which in a
        // regional run is every day.
        irrigationEventMethod[0] = method;
        irrigationMethod = method;
        if (irrigationFlag == 0) irrigationIndex = 0.0f;  // the rain-fed variant of the cell
    }

    if (IsMonteCarloSample(*this)) {
        irrigationIndex = std::clamp(irrigationIndex * McFactor(*this, kMcIrrigationIndex), 0.0f, 1.0f);
    }
}

int modelClass::ReadTillageFile(std::string inputFolder) {
    char path[kPathSize];
    vesk::FormatPath(path, sizeof path, "%s\\till-%d", inputFolder.c_str(), year);
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) return ReportMissingEventFile(path);
    EventReader in(file.get(), path);

    tillCount = in.ReadCount("tillage", vesk::kMaxTillageEvents);
    const bool sample = IsMonteCarloSample(*this);
    for (int i = 1; i <= tillCount; ++i) {
        if (!in.Values(&tillDay[i], &tillMethod[i])) in.RefuseEvent("tillage", i, tillCount, "day, method");
        in.CheckDay(tillDay[i], "tillage event " + std::to_string(i) + ": the day");
        tillDepth[i] = TillageDepth(tillMethod[i]);
        if (tillMethod[i] == 7) tillKillsCrops = 1;
        if (sample) {
            tillDay[i] = ShiftedDay(tillDay[i], McDayShift(*this, kMcTillDay));
            tillDepth[i] *= McFactor(*this, kMcTillDepth);
        }
    }
    return 0;
}

int modelClass::ReadFertilizerFile(int regionFlag, std::string inputFolder) {
    char path[kPathSize];
    vesk::FormatPath(path, sizeof path, "%s\\fert-%d", inputFolder.c_str(), year);
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) vesk::FileError(0, path);
    EventReader in(file.get(), path);

    fertilizerMode = 0;
    int count = 0;
    if (!in.Values(&count)) in.Refuse("the event count is missing or not a number");

    if (count >= 0) {
        in.CheckCount(count, "fertilizer", vesk::kMaxFertilizerEvents);
        fertilizerCount = count;
        const bool sample = IsMonteCarloSample(*this);
        for (int i = 1; i <= count; ++i) {
            int option = 0;
            float release = 0.0f, inhibitorEfficiency = 0.0f, inhibitorDuration = 0.0f;
            float ureaseEfficiency = 0.0f, ureaseDuration = 0.0f;
            if (!in.Values(&fertilizerDay[i], &fertilizerDepth[i], &fertilizerNitrate[i], &fertilizerAmmBic[i],
                           &fertilizerUrea[i], &fertilizerAnhydrous[i], &fertilizerNH4NO3[i], &fertilizerNH42SO4[i],
                           &fertilizerNH4HPO4[i], &option, &release, &inhibitorEfficiency, &inhibitorDuration,
                           &ureaseEfficiency, &ureaseDuration)) {
                in.RefuseEvent("fertilizer", i, count,
                               "day, depth, seven N amounts, option, release rate, two inhibitor and two urease "
                               "inhibitor values");
            }
            // Depth in m, amounts in kg N/ha, release and inhibitor times in
            // days, efficiencies as shares.
            const std::string event = "fertilizer event " + std::to_string(i) + ": ";
            in.CheckDay(fertilizerDay[i], event + "the day");
            in.CheckRange(fertilizerDepth[i], bounds::kApplicationDepth, event + "the depth");
            for (const float* amount : {&fertilizerNitrate[i], &fertilizerAmmBic[i], &fertilizerUrea[i],
                                        &fertilizerAnhydrous[i], &fertilizerNH4NO3[i], &fertilizerNH42SO4[i],
                                        &fertilizerNH4HPO4[i]}) {
                in.CheckRange(*amount, bounds::kFertilizerNitrogen, event + "an N amount");
            }
            in.CheckRange(release, bounds::kReleaseDays, event + "the release rate");
            in.CheckRange(inhibitorEfficiency, bounds::kShare, event + "the nitrification inhibitor efficiency");
            in.CheckRange(inhibitorDuration, bounds::kInhibitorDays, event + "the nitrification inhibitor duration");
            in.CheckRange(ureaseEfficiency, bounds::kShare, event + "the urease inhibitor efficiency");
            in.CheckRange(ureaseDuration, bounds::kInhibitorDays, event + "the urease inhibitor duration");
            if (regionFlag == 0) {
                fertilizerReleaseRate[i] = release;
                fertilizerInhibitorEfficiency[i] = inhibitorEfficiency;
                fertilizerInhibitorDuration[i] = inhibitorDuration;
                fertilizerUreaseEfficiency[i] = ureaseEfficiency;
                fertilizerUreaseDuration[i] = ureaseDuration;
            } else {
                // Regional cells choose one fertilizer technique by its code.
                fertilizerReleaseRate[i] = 1.0f;
                fertilizerInhibitorEfficiency[i] = 0.0f;
                fertilizerInhibitorDuration[i] = 0.0f;
                fertilizerUreaseEfficiency[i] = 0.0f;
                fertilizerUreaseDuration[i] = 0.0f;
                switch (option) {
                    case 1: fertilizerDepth[i] = 0.002f; break;
                    case 2: fertilizerReleaseRate[i] = 90.0f; break;
                    case 3:
                        fertilizerInhibitorEfficiency[i] = 1.0f;
                        fertilizerInhibitorDuration[i] = 120.0f;
                        break;
                    case 4: fertilizerMode = 222; break;
                    case 5: fertilizerMode = 333; break;
                    case 6:
                        fertilizerUreaseEfficiency[i] = 1.0f;
                        fertilizerUreaseDuration[i] = 120.0f;
                        break;
                    default: break;
                }
            }
            if (sample) {
                fertilizerDay[i] = ShiftedDay(fertilizerDay[i], McDayShift(*this, kMcFertilizerDay));
                fertilizerDepth[i] *= McFactor(*this, kMcFertilizerDepth);
                const float n = McFactor(*this, kMcFertilizerN);
                fertilizerNitrate[i] *= n;
                fertilizerAmmBic[i] *= n;
                fertilizerUrea[i] *= n;
                fertilizerAnhydrous[i] *= n;
                fertilizerNH4NO3[i] *= n;
                fertilizerNH42SO4[i] *= n;
                fertilizerNH4HPO4[i] *= n;
            }
        }
    } else if (count == -1) {
        fertilizerCount = count;
        fertilizerMode = 111;
        in.Word(fertigationFileName, sizeof fertigationFileName, "the fertigation file name");
        // An index of 100 or more scales the fertigation water by the PET.
        if (irrigationIndex >= 100.0f) fertilizerMode = 999;
    } else if (count == -2) {
        fertilizerCount = count;
        fertilizerMode = 222;
    } else if (count == -3) {
        fertilizerCount = count;
        fertilizerMode = 333;
    } else {
        char text[kPathSize + 48];
        ExactSnprintf(text, sizeof text, "Error in fertilizer input data in file %s", path);
        vesk::platform::FatalExit(text);
    }
    return 0;
}

int modelClass::ReadManureFile(std::string inputFolder) {
    char path[kPathSize];
    vesk::FormatPath(path, sizeof path, "%s\\manu-%d", inputFolder.c_str(), year);
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) return ReportMissingEventFile(path);
    EventReader in(file.get(), path);

    manureCount = in.ReadCount("manure", vesk::kMaxManureEvents);
    const bool sample = IsMonteCarloSample(*this);
    for (int i = 1; i <= manureCount; ++i) {
        if (!in.Values(&manureDay[i], &manureAmount[i], &manureCN[i], &manureType[i], &manureMethod[i])) {
            in.RefuseEvent("manure", i, manureCount, "day, amount, C/N, type, method");
        }
        const std::string event = "manure event " + std::to_string(i) + ": ";
        in.CheckDay(manureDay[i], event + "the day");
        in.CheckRange(manureAmount[i], bounds::kManureCarbon, event + "the amount");
        in.CheckRange(manureCN[i], bounds::kCNRatio, event + "the C/N ratio");
        // The manure's N is its C over this ratio.
        if (!(manureCN[i] > 0.0f)) in.RefuseAt(&manureCN[i], event + "the C/N ratio 0 must be above 0");
        if (sample) {
            manureDay[i] = ShiftedDay(manureDay[i], McDayShift(*this, kMcManureDay));
            manureCN[i] *= McFactor(*this, kMcManureCN);
            manureAmount[i] *= McFactor(*this, kMcManureAmount);
        }
    }
    return 0;
}

int modelClass::ReadGrazingFile(std::string inputFolder) {
    char path[kPathSize];
    vesk::FormatPath(path, sizeof path, "%s\\graz-%d", inputFolder.c_str(), year);
    {
        UniqueFile file = OpenUniqueFile(path, "r");
        if (!file) return ReportMissingEventFile(path);
        EventReader in(file.get(), path);

        grazingEventCount = in.ReadCount("grazing", vesk::kMaxGrazingEvents);
        const bool sample = IsMonteCarloSample(*this);
        for (int i = 1; i <= grazingEventCount; ++i) {
            if (!in.Values(&grazingStartDay[i], &grazingEndDay[i], &grazingHeads[1][i], &grazingHeads[2][i],
                           &grazingHeads[3][i], &grazingHeads[4][i], &grazingHeads[5][i], &grazingHours[i],
                           &grazingExtraFeed[i], &grazingFeedCN[i], &grazingExcretaMode[i])) {
                in.RefuseEvent("grazing", i, grazingEventCount,
                               "start day, end day, five head counts, hours, extra feed, feed C/N, excreta mode");
            }
            const std::string event = "grazing event " + std::to_string(i) + ": ";
            in.CheckDay(grazingStartDay[i], event + "the start day");
            in.CheckDay(grazingEndDay[i], event + "the end day");
            for (int k = 1; k <= vesk::kGrazingKinds; ++k) {
                in.CheckRange(grazingHeads[k][i], bounds::kGrazingHeads,
                              event + "the heads of animal kind " + std::to_string(k));
            }
            in.CheckRange(grazingHours[i], bounds::kGrazingHours, event + "the grazing hours");
            in.CheckRange(grazingExtraFeed[i], bounds::kGrazingExtraFeed, event + "the additional feed");
            // A feed C/N of 0 or less stands for the default one.
            if (grazingFeedCN[i] > 0.0f) in.CheckRange(grazingFeedCN[i], bounds::kCNRatio, event + "the feed C/N");
            if (grazingFeedCN[i] <= 0.0f) grazingFeedCN[i] = kDefaultFeedCN;
            if (sample) {
                for (int k = 1; k <= vesk::kGrazingKinds; ++k) grazingHeads[k][i] *= McFactor(*this, kMcGrazingHeads);
                grazingEndDay[i] = ShiftedDay(grazingEndDay[i], McDayShift(*this, kMcGrazingEndDay));
                grazingHours[i] *= McFactor(*this, kMcGrazingHours);
            }
        }
    }

    for (int i = 1; i <= grazingEventCount; ++i) {
        grazingTotalHeads[i] = 0.0f;
        for (int k = 1; k <= vesk::kGrazingKinds; ++k) grazingTotalHeads[i] += grazingHeads[k][i];
        grazingFeedDemand[i] = 0.0f;
        for (int k = 1; k <= vesk::kGrazingKinds; ++k) {
            if (grazingHeads[k][i] <= 0.0f) continue;
            ReadLivestockLibrary(*this, k);
            grazingKindFeedDemand[k][i] = livestockFeedDemand[k] * grazingHeads[k][i];
            grazingFeedDemand[i] += grazingKindFeedDemand[k][i];
        }
    }
    return 0;
}

int modelClass::ReadCutFile(std::string inputFolder) {
    char path[kPathSize];
    vesk::FormatPath(path, sizeof path, "%s\\cut-%d", inputFolder.c_str(), year);
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) return ReportMissingEventFile(path);
    EventReader in(file.get(), path);

    cutEventCount = in.ReadCount("cutting", vesk::kMaxCutEvents);
    for (int i = 1; i <= cutEventCount; ++i) {
        if (!in.Values(&cutDay[i], &cutFraction[i], &cutPart[i])) {
            in.RefuseEvent("cutting", i, cutEventCount, "day, fraction, plant part");
        }
        const std::string event = "cutting event " + std::to_string(i) + ": ";
        in.CheckDay(cutDay[i], event + "the day");
        // A fraction above 1 is cut as 1; below 0 it means nothing.
        if (cutFraction[i] < 0.0f) in.CheckRange(cutFraction[i], bounds::kShare, event + "the fraction cut");
        // The deviation is 0 outside Monte Carlo samples.
        cutFraction[i] = std::min(cutFraction[i] * McFactor(*this, kMcCutFraction), 1.0f);
    }
    return 0;
}

void modelClass::ReadPlasticFile(std::string inputFolder) {
    char path[kPathSize];
    vesk::FormatPath(path, sizeof path, "%s\\plastic-%d", inputFolder.c_str(), year);
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) vesk::FileError(0, path);
    EventReader in(file.get(), path);

    int count = 0;
    if (!in.Values(&count, &plasticCoverKind)) {
        in.Refuse("the event count and ventilation option are missing or not numbers");
    }
    in.CheckCount(count, "plastic film", vesk::kMaxPlasticEvents);
    plasticEventCount = count;
    for (int i = 1; i <= count; ++i) {
        if (!in.Values(&plasticStartDay[i], &plasticEndDay[i], &plasticCoverFraction[i])) {
            in.RefuseEvent("plastic film", i, count, "start day, end day, covered fraction");
        }
        const std::string event = "plastic film event " + std::to_string(i) + ": ";
        in.CheckDay(plasticStartDay[i], event + "the start day");
        in.CheckDay(plasticEndDay[i], event + "the end day");
        in.CheckRange(plasticCoverFraction[i], bounds::kShare, event + "the covered fraction");
    }
}
