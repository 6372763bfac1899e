#pragma once
// The C++ side of the engine's two exports.

#include <functional>

#include "field_year.h"
#include "veskgo.h"

class modelClass;

namespace vesk {

// The 32 arguments of Model_link, named by use; the comment gives the number.
struct ModelLinkArgs {
    RunControl* runControl = nullptr;      //  1
    int regionFlag = 0;                    //  2
    const char* cropSystemCode = "0";      //  3
    int cellVariant = 0;                   //  4
    int unused5 = 0;                       //  5
    int yearCount = 1;                     //  6
    const char* unused7 = "None";          //  7
    const char* rowText8 = "None";         //  8
    const char* unused9 = "None";          //  9
    float cropSystemArea = 0.0f;           // 10
    int rowValue11 = 0;                    // 11
    int rowValue12 = 0;                    // 12
    int cellNumber = 0;                    // 13
    int cropSystemEntry = 0;               // 14
    int unused15 = 0;                      // 15
    int unused16 = 1;                      // 16
    int monteCarloFlag = 0;                // 17
    int value18 = 0;                       // 18
    int runType = 0;                       // 19
    int unused20 = 1;                      // 20
    const char* unused21 = "None";         // 21
    int sampleIndex = 0;                   // 22
    int rowValue23 = 0;                    // 23
    int noDroughtPasses = 0;               // 24
    const char* countryText = "0";         // 25
    int facilityValue = 1;                 // 26
    int quiet = 0;                         // 27
    int yieldMode = 0;                     // 28
    char* fluxFileNames = nullptr;         // 29
    const char* yieldTableName = "0";      // 30
    int fluxFileEntry = 4;                 // 31
    const char* batchRoot = "NULL";        // 32
};

// Runs one field-year on a fresh model object whose year is set.
using FieldYearRunner = std::function<int(modelClass& model, const ModelLinkArgs& args, int pass, int field)>;

// Creates a model object; returns nullptr when it cannot be allocated.
using ModelAllocator = std::function<modelClass*()>;

// The default runner: modelClass::SimulateFieldYear with its 28 arguments.
int RunFieldYear(modelClass& model, const ModelLinkArgs& args, int pass, int field);

// The field-year's arguments as the entry loop hands them on, for callers that
// set a field-year up step by step (tests, benchmarks).
FieldYearArgs FieldYearArgsOf(const ModelLinkArgs& args, int pass, int field, int year);

// Model_link's loops. Returns 1, always.
int ModelLink(const ModelLinkArgs& args, const FieldYearRunner& runFieldYear = RunFieldYear,
              const ModelAllocator& allocate = {});

int CellEnd(const ModelAllocator& allocate = {});

// True when the yield-mode pass table runs year `year` in pass `pass`.
bool YieldModeRunsYear(int pass, int year, int noDroughtPasses);

inline constexpr const char* kNoMemoryMessage = "No enough memory to run modelClass()";

}  // namespace vesk
