#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../manure/facility_state.h"
#include "entry_points.h"
#include "model_class.h"
#include "monitor_test_support.h"
#include "test_drive.h"
#include "vesk/platform/recording_canvas.h"

namespace {

namespace fs = std::filesystem;
using vesk::facilityState;
using vesk::platform::HeadlessView;
using vesk::testing::Analyse;
using vesk::testing::Drawing;
using vesk::testing::Written;

constexpr int kFarmTop = 640;

class FarmMonitorTest : public ::testing::Test {
protected:
    void Lay(const char* example) {
        const fs::path source = fs::path(VESK_SOURCE_DIR) / "data" / "examples" / example / "drive";
        fs::copy(source, drive.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    Drawing RunYear(int quiet) {
        vesk::ModelLinkArgs args;
        args.runControl = &control;
        args.yearCount = 1;
        args.quiet = quiet;
        vesk::ModelLink(args);
        return Analyse(view.Recording().Ops());
    }
    // The text written on the farm board that starts with `head`, or nullptr.
    static const Written* FarmText(const Drawing& d, const std::string& head) {
        for (const Written& w : d.texts) {
            if (w.viewport.y >= kFarmTop && w.text.rfind(head, 0) == 0) return &w;
        }
        return nullptr;
    }
    // The whole number of a total line such as "CO2          123".
    static long Total(const Drawing& d, const std::string& name) {
        const Written* w = FarmText(d, name + "  ");
        if (w == nullptr) {
            ADD_FAILURE() << "no total " << name;
            return -1;
        }
        return std::strtol(w->text.c_str() + name.size(), nullptr, 10);
    }

    vesk::testing::TestDrive drive;
    HeadlessView view;
    RunControl control{&view, view.GetCanvas(), 0, 0};
};

TEST_F(FarmMonitorTest, AFarmYearDrawsItsBoardBelowTheFieldsAndTheYearsTotals) {
    Lay("dairy-farm");
    const Drawing d = RunYear(0);
    for (const char* text : {"Site:          dairy-farm", "Year:         1", "Crop: ", "Climate", "Feeding lot",
                             "Compost", "Lagoon", "Digester", "wind speed", "slurry", "N2O flux",
                             "Farm gas flux (kg C or N)", "  Crop system:0  dairy-farm"}) {
        EXPECT_NE(FarmText(d, text), nullptr) << text;
    }
    // Every total is the farm's own year total: the farm totals hold the
    // animals and houses of every feedlot and the compost and lagoon; the
    // digester adds its N gases, and its CH4 is the biofuel.
    const vesk::FacilityState& f = facilityState;
    const struct {
        const char* name;
        double expected;
    } totals[] = {
        {"CH4", f.farmCH4},
        {"N2O", f.farmN2O + f.annualDigesterN2O},
        {"NH3", f.farmNH3 + f.annualDigesterNH3},
        {"Biofuel_CH4", f.annualDigesterCH4},
    };
    for (const auto& t : totals) EXPECT_NEAR(Total(d, t.name), t.expected, 1.0) << t.name;
    EXPECT_GT(Total(d, "CO2"), 0);
    // Month letters under the bottom panel, each once.
    int months = 0;
    for (const Written& w : d.texts) months += w.viewport.y >= kFarmTop && w.y == 750 ? 1 : 0;
    EXPECT_EQ(months, 12);
    // Nothing of the farm board reaches past its 640 rows.
    for (const auto& s : d.segments) {
        if (s.viewport.y < kFarmTop) continue;
        EXPECT_GE(s.from.y, 0);
        EXPECT_LE(s.from.y, 650);
        EXPECT_LE(s.to.y, 650);
    }
}

TEST_F(FarmMonitorTest, AFieldWithoutLivestockOrAQuietRunHasNoFarmBoard) {
    Lay("seattle-corn");
    const Drawing crops = RunYear(0);
    EXPECT_EQ(FarmText(crops, "Site:"), nullptr);
    EXPECT_FALSE(crops.texts.empty());  // the field's board is there
}

TEST_F(FarmMonitorTest, AQuietFarmRunDrawsNothing) {
    Lay("dairy-farm");
    const Drawing quiet = RunYear(1);
    EXPECT_TRUE(quiet.texts.empty());
    EXPECT_TRUE(quiet.segments.empty());
}

}  // namespace
