#include "entry_points.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "engine_utilities.h"
#include "field_year.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

using vesk::platform::ExactSnprintf;

namespace vesk {

namespace {

constexpr int kYieldModePasses = 9;
constexpr int kYieldModeYears = 2;
// The desktop's Tools > Farm facility > Run: the stand-alone compost or
// lagoon that the farm facility dialogs prepared.
constexpr int kFarmFacilityRunType = 12345;

modelClass* Allocate(const ModelAllocator& allocate) {
    if (allocate) return allocate();
    return new (std::nothrow) modelClass;
}

// Reads the first integer of a file under the result root, ending the
// process when the file is missing. A file without an integer gives 0.
int ReadFirstInteger(const char* format, const char* folder) {
    char path[300];
    ExactSnprintf(path, sizeof path, format, folder);
    platform::UniqueFile file = platform::OpenUniqueFile(path, "r");
    if (!file) FileError(0, path);
    int value = 0;
    if (std::fscanf(file.get(), "%d", &value) != 1) value = 0;
    // A failed read is no file without an integer.
    RequireReadable(file.get(), path);
    return value;
}

// The farm's number of crop fields, the first value of ManureFieldAll.txt. A
// farm has at least one field and no more than the farm crop table holds; a
// count of 0 would run nothing at all and look like a finished run.
int ReadFieldCount() {
    const char* path = "\\ManureVESK\\RESULT\\INTER\\ManureFieldAll.txt";
    platform::UniqueFile file = platform::OpenUniqueFile(path, "r");
    if (!file) FileError(0, path);
    const int count = ReadIntOrFail(file.get(), path, "the number of crop fields");
    if (count < 1 || count > kMaxFarmFields) {
        InputDataError(path, "the number of crop fields " + std::to_string(count) + " is outside 1 to " +
                                 std::to_string(kMaxFarmFields));
    }
    return count;
}

}  // namespace

bool YieldModeRunsYear(int pass, int year, int noDroughtPasses) {
    if (pass == 1) return true;
    if (year != 2) return false;
    if (pass <= 3) return true;
    return noDroughtPasses != 1;
}

int RunFieldYear(modelClass& model, const ModelLinkArgs& a, int pass, int field) {
    return model.SimulateFieldYear(a.runControl, a.regionFlag, a.cellVariant, a.cropSystemArea, a.cropSystemCode,
                                   a.rowValue11, a.rowValue12, a.cellNumber, a.cropSystemEntry, a.monteCarloFlag,
                                   a.regionFlag, model.year, a.rowText8, a.value18, a.runType, a.sampleIndex,
                                   a.rowValue23, a.noDroughtPasses, a.countryText, a.facilityValue, a.quiet, pass,
                                   a.yieldMode, a.fluxFileNames, a.yieldTableName, a.fluxFileEntry, field,
                                   a.batchRoot);
}

FieldYearArgs FieldYearArgsOf(const ModelLinkArgs& a, int pass, int field, int year) {
    FieldYearArgs f{};
    f.runControl = a.runControl;
    f.regionFlag = a.regionFlag;
    f.cellVariant = a.cellVariant;
    f.cropSystemArea = a.cropSystemArea;
    f.cropSystemCode = a.cropSystemCode;
    f.rowValue11 = a.rowValue11;
    f.rowValue12 = a.rowValue12;
    f.cellNumber = a.cellNumber;
    f.cropSystemEntry = a.cropSystemEntry;
    f.monteCarloFlag = a.monteCarloFlag;
    f.simYear = year;
    f.rowText8 = a.rowText8;
    f.runType = a.runType;
    f.sampleIndex = a.sampleIndex;
    f.rowValue23 = a.rowValue23;
    f.noDroughtPasses = a.noDroughtPasses;
    f.countryText = a.countryText;
    f.facilityValue = a.facilityValue;
    f.quiet = a.quiet;
    f.pass = pass;
    f.yieldMode = a.yieldMode;
    f.fluxFileNames = a.fluxFileNames;
    f.yieldTableName = a.yieldTableName;
    f.fluxFileEntry = a.fluxFileEntry;
    f.field = field;
    f.batchRoot = a.batchRoot;
    return f;
}

int ModelLink(const ModelLinkArgs& args, const FieldYearRunner& runFieldYear, const ModelAllocator& allocate) {
    if (args.runControl != nullptr) {
        args.runControl->runState = -1;
        args.runControl->runInProgress = 1;
    }

    const bool yieldMode = args.yieldMode == 1;
    const int passes = yieldMode ? kYieldModePasses : 1;
    const int years = yieldMode ? kYieldModeYears : args.yearCount;

    if (args.facilityValue >= 1 && args.regionFlag == 1) {
        // Farm-facility branch: the flag file is read and checked for presence.
        modelClass* model = Allocate(allocate);
        if (model == nullptr) {
            platform::MessageBox(kNoMemoryMessage);
            return 1;
        }
        model->year = 1;
        (void)ReadFirstInteger("%s\\Inter\\SoilNewIni", kResultRoot);
        // The farm calls of a regional run only check the marker; the
        // desktop's facility run simulates the facility the marker names, so
        // that the inputs its dialogs prepared give results.
        if (args.runType == kFarmFacilityRunType) model->RunFacilityDispatcher();
        delete model;
        return 1;
    }

    for (int pass = 1; pass <= passes; ++pass) {
        if (args.regionFlag != 0 && !(args.regionFlag == 1 && args.cropSystemArea > 0.0f)) continue;

        const int fieldCount = ReadFieldCount();
        for (int field = 1; field <= fieldCount; ++field) {
            for (int year = 1; year <= years; ++year) {
                if (yieldMode && !YieldModeRunsYear(pass, year, args.noDroughtPasses)) continue;
                modelClass* model = Allocate(allocate);
                if (model == nullptr) {
                    platform::MessageBox(kNoMemoryMessage);
                    continue;
                }
                model->year = year;
                (void)runFieldYear(*model, args, pass, field);
                delete model;
            }
        }
    }
    return 1;
}

int CellEnd(const ModelAllocator& allocate) {
    modelClass* model = Allocate(allocate);
    if (model == nullptr) {
        platform::MessageBox(kNoMemoryMessage);
        return 0;
    }
    delete model;
    return 1;
}

}  // namespace vesk

namespace {

// Nothing may propagate into a C caller: anything unexpected is reported and
// ends the process as a failed run.
template <class F>
int Guarded(F&& body) {
    try {
        return body();
    } catch (const vesk::platform::ExitRequested&) {
        throw;  // a test's exit handler ending the run: not an engine error
    } catch (const std::exception& e) {
        vesk::platform::FatalExit(std::string("Unexpected engine error: ") + e.what());
    } catch (...) {
        vesk::platform::FatalExit("Unexpected engine error");
    }
}

}  // namespace

extern "C" VESKGO_EXPORT int Model_link(RunControl* runControl, int regionFlag, const char* cropSystemCode,
                                        int cellVariant, int unused5, int yearCount, const char* unused7,
                                        const char* rowText8, const char* unused9, float cropSystemArea,
                                        int rowValue11, int rowValue12, int cellNumber, int cropSystemEntry,
                                        int unused15, int unused16, int monteCarloFlag, int value18, int runType,
                                        int unused20, const char* unused21, int sampleIndex, int rowValue23,
                                        int noDroughtPasses, const char* countryText, int facilityValue, int quiet,
                                        int yieldMode, char* fluxFileNames, const char* yieldTableName,
                                        int fluxFileEntry, const char* batchRoot) {
    vesk::ModelLinkArgs args;
    args.runControl = runControl;
    args.regionFlag = regionFlag;
    args.cropSystemCode = cropSystemCode;
    args.cellVariant = cellVariant;
    args.unused5 = unused5;
    args.yearCount = yearCount;
    args.unused7 = unused7;
    args.rowText8 = rowText8;
    args.unused9 = unused9;
    args.cropSystemArea = cropSystemArea;
    args.rowValue11 = rowValue11;
    args.rowValue12 = rowValue12;
    args.cellNumber = cellNumber;
    args.cropSystemEntry = cropSystemEntry;
    args.unused15 = unused15;
    args.unused16 = unused16;
    args.monteCarloFlag = monteCarloFlag;
    args.value18 = value18;
    args.runType = runType;
    args.unused20 = unused20;
    args.unused21 = unused21;
    args.sampleIndex = sampleIndex;
    args.rowValue23 = rowValue23;
    args.noDroughtPasses = noDroughtPasses;
    args.countryText = countryText;
    args.facilityValue = facilityValue;
    args.quiet = quiet;
    args.yieldMode = yieldMode;
    args.fluxFileNames = fluxFileNames;
    args.yieldTableName = yieldTableName;
    args.fluxFileEntry = fluxFileEntry;
    args.batchRoot = batchRoot;
    return Guarded([&] { return vesk::ModelLink(args); });
}

extern "C" VESKGO_EXPORT int Cell_end(int, int, const char*, const char*, int, int, const char*, int, int) {
    return Guarded([] { return vesk::CellEnd(); });
}
