#pragma once
// What one field-year holds from its set-up to its year end: the arguments
// it was called with, its folders, the files it keeps open and the values
// the day loop carries from day to day.

#include <array>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "model_slots.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "veskgo.h"

namespace vesk {

constexpr int kPathLength = 300;
constexpr int kMaxFarmFields = 9;
constexpr int kFertigationNameLength = 200;
constexpr int kFieldYearIncomplete = 1001;  // a management file is missing

// The 28 arguments of the field-year, named by the entry-point argument they carry.
struct FieldYearArgs {
    RunControl* runControl;
    int regionFlag;
    int cellVariant;
    float cropSystemArea;
    const char* cropSystemCode;
    int rowValue11;
    int rowValue12;
    int cellNumber;
    int cropSystemEntry;
    int monteCarloFlag;
    int simYear;
    const char* rowText8;
    int runType;
    int sampleIndex;
    int rowValue23;
    int noDroughtPasses;
    const char* countryText;
    int facilityValue;
    int quiet;
    int pass;
    int yieldMode;  // replaced by the drought mode of a regional run
    char* fluxFileNames;
    const char* yieldTableName;
    int fluxFileEntry;
    int field;
    const char* batchRoot;
};

// The ten daily result files, in the order they are opened.
enum DailyFile {
    kDayClimate,
    kDaySoilC,
    kDaySoilWater,
    kDaySoilN,
    kDayGraze,
    kDayFieldManage,
    kDaySoilClimate,
    kDayFieldCrop,
    kDaySoilP,
    kDaySoilMicrobe,
    kDailyFileCount
};

// Buffer size of a result file written row by row through the year.
constexpr std::size_t kResultFileBuffer = 1 << 15;

// A kResultFileBuffer-byte buffer for a result file. It comes from a pool
// kept for the process and goes back to it on destruction: freeing and
// taking the buffers of every field-year would shrink and grow the heap
// each time, which costs more than the writes the buffers save.
class ResultFileBuffer {
public:
    ResultFileBuffer() = default;
    ~ResultFileBuffer();
    ResultFileBuffer(ResultFileBuffer&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
    ResultFileBuffer& operator=(ResultFileBuffer&& other) noexcept;

    // Makes this buffer the one of a freshly opened file, before its first
    // read or write. The buffer must outlive the file.
    void Attach(std::FILE* file);

private:
    char* data_ = nullptr;
};

// The parts of a day a caller can time (the benchmarks do): the day loop
// tells an observer, when there is one, each time it moves to another part.
enum class DayPart { kRest, kHeat, kWater, kNitrogen, kDecomposition, kFiles };

class DayPartObserver {
public:
    virtual ~DayPartObserver() = default;
    virtual void Enter(DayPart part) = 0;
};

// The daily climate file's lines as the farm's manure-chain year read them,
// so that the field, which reads the same file a moment later in the same
// set-up, takes each line's values without parsing the file again. Lines
// are recorded in the order they were read; the k-th line the field asks
// for is the k-th line of the file.
struct DailyClimateRecord {
    struct Line {
        float values[8];  // mean, maximum and minimum temperature, rain, radiation, day length, wind, humidity
    };
    char path[kPathLength] = "";
    int lines = 0;  // recorded, from the first line of the file
    std::array<Line, kDaysPerYear> line;
};

struct FieldYearContext {
    char recordFolder[kPathLength] = "";
    char fieldFolder[kPathLength] = "";
    char livestockFolder[kPathLength] = "";
    char fieldInputFolder[kPathLength] = "";
    char dailyClimatePath[kPathLength] = "";

    // From the regional run description.
    char databaseName[kPathLength] = "";
    char scenarioName[kPathLength] = "";
    int regionYears = 0;
    int databaseFormat = 0;
    int simulationOption = 0;

    // Farm crop table: area (ha) and manure share of each field, slots 1..count.
    int farmCropCount = 0;
    float farmCropArea[kMaxFarmFields + 1] = {};
    float farmCropManureShare[kMaxFarmFields + 1] = {};

    int droughtStartDay = 0;
    int climateDataType = 0;

    // The daily result files get large buffers: a field-year writes about a
    // megabyte to them in short rows. Declared before the files so that they
    // outlive them.
    std::array<ResultFileBuffer, kDailyFileCount> dailyBuffers;

    platform::UniqueFile dailyClimate;
    // The chain year's reading of the daily climate file; while the field's
    // days stay within it, dailyClimate is not opened.
    DailyClimateRecord climateRecord;
    int climateLinesTaken = 0;
    platform::UniqueFile waterTable;
    platform::UniqueFile fertigation;
    platform::UniqueFile farmManure;
    platform::ResultFile cropReport;
    platform::ResultFile livestockReport;
    // Each written file keeps its path, for the message of a failed write.
    std::array<platform::ResultFile, kDailyFileCount> daily;
    bool dailyFilesOpen = false;       // all ten
    bool yieldDailyFilesOpen = false;  // the soil climate and crop files of a dry, mid or wet year

    // Carried from day to day.
    int rainCarryFlag = 0;
    float rainCarryHours = 0.0f;
    int tillageState = 0;
    float tillageFactor = 0.0f;
    int waterDayTotal = 0;

    DayPartObserver* partObserver = nullptr;
    void EnterPart(DayPart part) {
        if (partObserver != nullptr) partObserver->Enter(part);
    }
};

// A day cannot rain more than 24 hours: the rest is carried into the next
// day. Returns today's rain hours.
float CarryRainHours(float rainHours, int day, FieldYearContext& context);

}  // namespace vesk
