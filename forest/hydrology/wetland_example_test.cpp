// The daily hydrology on the wetland-newyork example: the yearly water budget
// closes, the water table stays where the example's parameters were chosen
// to keep it, and the annual evapotranspiration is set beside the forest
// curve of Zhang et al. (2001), whose gap is printed, not asserted away.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "daily_hydrology.h"
#include "forest_files.h"
#include "hydrology_files.h"
#include "test_drive.h"

namespace vesk::forest {
namespace {

namespace fs = std::filesystem;

// Mean annual ET of a catchment with precipitation p (mm), potential ET e0
// and plant-available-water coefficient w (Zhang, Dawes and Walker 2001).
double ZhangET(double p, double e0, double w) { return p * (1 + w * e0 / p) / (1 + w * e0 / p + p / e0); }

void LayExample(const fs::path& root) {
    const fs::path source = VESK_SOURCE_DIR "/data/examples/wetland-newyork/drive";
    fs::copy(source, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(root / "DATA" / "lib_forest");
    for (const auto& entry : fs::directory_iterator(VESK_SOURCE_DIR "/data/Library/lib_forest")) {
        if (entry.path().extension() == ".txt") fs::copy_file(entry.path(), root / "DATA" / "lib_forest" / entry.path().filename());
    }
}

TEST(WetlandExample, WaterBudgetWaterTableAndEvapotranspiration) {
    testing::TestDrive drive;
    LayExample(drive.root());
    CDailyHydrology model;
    model.RunYears();
    ASSERT_EQ(model.YearBudgets().size(), 4u);

    std::printf("year   P(mm)  ET(mm)  Zhang forest  gap     Zhang(E0=PET)  gap     level min/mean/max (cm)\n");
    int year = 1;
    for (const HydroWaterBudget& b : model.YearBudgets()) {
        // Precipitation + inflows = ET + outflows + change in storage.
        EXPECT_NEAR(b.Residual(), 0.0, 0.1) << "year " << year;
        EXPECT_NEAR(b.snowpackReset, 0.0, 0.1) << "year " << year;

        double low = 1e9, high = -1e9, mean = 0.0;
        InputReader day(RecordPath(Format("DayHydro_%d", year)), "Can not open file %s");
        int number = 0;
        float level = 0.0f;
        for (int d = 1; ReadDayRecord(day, d, number, level); ++d) {
            low = std::min(low, static_cast<double>(level));
            high = std::max(high, static_cast<double>(level));
            mean += level / 365.0;
        }
        // Flooded in wet spells, some tens of centimetres down in late summer.
        EXPECT_GT(low, -70.0) << "year " << year;
        EXPECT_LT(high, 15.0) << "year " << year;
        EXPECT_GT(high, 0.0) << "year " << year;

        const double p = 10 * b.precipitation;
        const double et = 10 * b.Evapotranspiration();
        const double zhang = ZhangET(p, 1410.0, 2.0);
        const double zhangPet = ZhangET(p, 10 * b.potentialEvapotranspiration, 2.0);
        std::printf("%4d  %6.1f  %6.1f  %12.1f  %6.1f  %13.1f  %6.1f  %6.1f/%6.1f/%6.1f\n", 2011 + year, p, et, zhang,
                    et - zhang, zhangPet, et - zhangPet, low, mean, high);
        // Only that the water goes somewhere plausible: neither nothing nor
        // more than the site receives.
        EXPECT_GT(et, 0.3 * p) << "year " << year;
        EXPECT_LT(et, 10 * (b.precipitation + b.surfaceInflow)) << "year " << year;
        ++year;
    }
}

}  // namespace
}  // namespace vesk::forest
