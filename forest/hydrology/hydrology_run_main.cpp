// forest-hydrology-run: runs the daily hydrology of the wetland site whose
// inputs are under a drive root, as the first year of a site run with the
// empirical approach does, and prints each year's water budget.
//
//   forest-hydrology-run [--drive DIR] [--quiet]
//
// Leaves DayHydro_<y> and Summary.ini in \DATA\RECORD; the budget table goes
// to standard output in mm.

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "daily_hydrology.h"
#include "hydrology_files.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace {

int Usage(const char* message) {
    std::fprintf(stderr, "forest-hydrology-run: %s\nusage: forest-hydrology-run [--drive DIR] [--quiet]\n", message);
    return 2;
}

// Lowest, mean and highest daily water level (cm, positive above ground) of
// a DayHydro file.
void LevelRange(int year, double& low, double& mean, double& high) {
    low = 1e30;
    high = -1e30;
    mean = 0.0;
    vesk::forest::InputReader day(vesk::forest::RecordPath(vesk::forest::Format("DayHydro_%d", year)),
                                 "Can not open file %s");
    int number = 0;
    float level = 0.0f;
    int count = 0;
    while (vesk::forest::ReadDayRecord(day, count + 1, number, level)) {
        low = std::min(low, static_cast<double>(level));
        high = std::max(high, static_cast<double>(level));
        mean += level;
        ++count;
    }
    if (count > 0) mean /= count;
}

}  // namespace

int main(int argc, char** argv) {
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--drive") == 0 && i + 1 < argc) {
            vesk::platform::SetDriveRootOverride(std::filesystem::path(argv[++i]));
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            quiet = true;
        } else {
            return Usage((std::string("unknown argument ") + argv[i]).c_str());
        }
    }
    vesk::platform::UseCNumericLocale();
    vesk::platform::CheckFailureInjections();
    vesk::forest::CDailyHydrology model;
    model.RunYears();
    if (quiet) return 0;
    std::printf("year  precip  s.inflow  gw.inflow  ET  canopy  pond  soil+moss  transp  s.outflow  g.outflow"
                "  d.storage  residual  PET  snow.reset  level.min  level.mean  level.max\n");
    int year = 1;
    for (const vesk::forest::HydroWaterBudget& b : model.YearBudgets()) {
        double low, mean, high;
        LevelRange(year, low, mean, high);
        // Budgets are in cm; the table in mm, water levels in cm.
        std::printf("%4d %7.1f %9.1f %10.1f %5.1f %7.1f %5.1f %10.1f %7.1f %10.1f %10.1f %10.1f %9.3f %5.1f %11.1f"
                    " %10.1f %11.1f %10.1f\n",
                    year, 10 * b.precipitation, 10 * b.surfaceInflow, 10 * b.groundwaterInflow,
                    10 * b.Evapotranspiration(), 10 * b.canopyEvaporation, 10 * b.pondEvaporation,
                    10 * b.soilEvaporation, 10 * b.transpiration, 10 * b.surfaceOutflow, 10 * b.groundOutflow,
                    10 * (b.storageEnd - b.storageStart), 10 * b.Residual(), 10 * b.potentialEvapotranspiration,
                    10 * b.snowpackReset, low, mean, high);
        ++year;
    }
    return 0;
}
