// The farm's manure-chain year as it runs for a farm without treatment
// facilities: a manure delivery file of the year in which every day delivers
// nothing. The full facility models replace this body.

#include <cstdio>

#include "engine_utilities.h"
#include "facility_state.h"
#include "facility_years.h"
#include "model_class.h"
#include "vesk/platform/paths.h"

void modelClass::SimulateManureChainYear(int simYear, int, const char*, vesk::FacilityWorkingValues&, float, int,
                                         int, std::FILE*, const char*, int, const char*, int) {
    InitModelState(1);

    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\FarmManureToField_%d", "\\ManureVESK\\RESULT\\INTER", simYear);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "w");
    if (!file) vesk::FileError(1, path);
    for (int day = 1; day <= vesk::kDaysPerYear; ++day) {
        std::fprintf(file.get(), vesk::kFarmManureToFieldFormat, day, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                     0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    }
    if (std::fclose(file.release()) != 0) vesk::FileError(1, path);

    fieldManureLagoonC = fieldManureLagoonN = fieldManureLagoonP = 0.0f;
    fieldManureCompostC = fieldManureCompostN = fieldManureCompostP = 0.0f;
    fieldManureDigesterC = fieldManureDigesterN = fieldManureDigesterP = 0.0f;
    fieldManureLagoonWater = fieldManureCompostWater = fieldManureDigesterWater = 0.0;
}
