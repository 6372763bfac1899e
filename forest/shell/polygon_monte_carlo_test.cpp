// The polygon Monte Carlo choice: what OK writes for the driver, and what
// Cancel leaves alone.
#include "polygon_monte_carlo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::shell {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

struct ChoiceDrive {
    ChoiceDrive() {
        root = fs::temp_directory_path() /
               ("forest_mc_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "DATA/INPUTS");
        platform::SetDriveRootOverride(root);
    }
    ~ChoiceDrive() {
        platform::SetDriveRootOverride(std::nullopt);
        fs::remove_all(root);
    }
    std::string Read() const {
        std::ifstream in(root / "DATA/INPUTS/MonteCarlo.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path root;
};

TEST(PolygonMonteCarlo, OkWritesTheChosenPolygonAndSizeCancelWritesNothing) {
    const struct {
        const char* typedName;  // null: the name as the dialog comes up
        const char* typedSize;
        const char* written;
    } cases[] = {
        // The defaults: the list's first polygon, no samples.
        {nullptr, nullptr, "2130_3510396_3511358_12\n0\n"},
        {nullptr, "3", "2130_3510396_3511358_12\n3\n"},
        // A name that is not in the list goes as typed.
        {"PolyB", "12", "PolyB\n12\n"},
    };
    for (const auto& c : cases) {
        ChoiceDrive drive;
        PolygonMonteCarloDialog dialog;
        dialog.BeginModal();
        if (c.typedName != nullptr) dialog.SetDlgItemText(PolygonMonteCarloDialog::kPolygon, c.typedName);
        if (c.typedSize != nullptr) dialog.SetDlgItemText(PolygonMonteCarloDialog::kSamples, c.typedSize);
        dialog.Notify(ui::kIdOk, ui::Notification::Clicked);
        EXPECT_TRUE(dialog.Ended());
        EXPECT_EQ(dialog.Result(), ui::kIdOk);
        EXPECT_EQ(drive.Read(), c.written) << (c.typedName ? c.typedName : "defaults");
    }

    ChoiceDrive drive;
    std::ofstream(drive.root / "DATA/INPUTS/MonteCarlo.txt") << "Earlier\n4\n";
    PolygonMonteCarloDialog dialog;
    dialog.BeginModal();
    dialog.SetDlgItemText(PolygonMonteCarloDialog::kPolygon, "PolyB");
    dialog.Notify(ui::kIdCancel, ui::Notification::Clicked);
    EXPECT_EQ(dialog.Result(), ui::kIdCancel);
    EXPECT_EQ(drive.Read(), "Earlier\n4\n");
}

// The list offers the polygons of the file the run will read (Region's
// first word), so that the first one stands chosen and OK names a polygon
// the run finds; without such a file, the program's own seven.
TEST(PolygonMonteCarlo, TheListHoldsThePolygonsOfTheRegionsFile) {
    const std::string polygon = " 45.2 0.6 4 1 5 5.1 4.5 0.18 0.1 60000 40000 \\DATA\\CLIMATE\\c.txt\n";
    const struct {
        const char* name;
        const char* region;  // null: no Region file
        std::string polygons;
        std::vector<std::string> listed;  // empty: the seven
    } cases[] = {
        {"no region", nullptr, "", {}},
        {"the region's file", "\\DATA\\user_polygons.txt 1 2 0",
         "Polygons of the user\n2\nNorth_slope" + polygon + "River_flat" + polygon, {"North_slope", "River_flat"}},
        {"the file not there", "\\DATA\\none.txt 1 2 0", "", {}},
        {"a file that ends early", "\\DATA\\user_polygons.txt 1 2 0",
         "Polygons\n3\nNorth_slope" + polygon + "River_flat 45.2 0.6", {"North_slope"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceDrive drive;
        if (c.region != nullptr) {
            std::ofstream(drive.root / "DATA/INPUTS/Region") << c.region;
            std::ofstream(drive.root / "DATA/user_polygons.txt") << c.polygons;
        }
        PolygonMonteCarloDialog dialog;
        dialog.BeginModal();
        auto& controls = dialog.Controls();
        if (c.listed.empty()) {
            ASSERT_EQ(controls.Count(PolygonMonteCarloDialog::kPolygon), 7);
            EXPECT_EQ(controls.ItemText(PolygonMonteCarloDialog::kPolygon, 0), "2130_3510396_3511358_12");
        } else {
            ASSERT_EQ(controls.Count(PolygonMonteCarloDialog::kPolygon), static_cast<int>(c.listed.size()));
            for (std::size_t i = 0; i < c.listed.size(); ++i) {
                EXPECT_EQ(controls.ItemText(PolygonMonteCarloDialog::kPolygon, static_cast<int>(i)), c.listed[i]);
            }
        }
        dialog.SetDlgItemText(PolygonMonteCarloDialog::kSamples, "2");
        dialog.Notify(ui::kIdOk, ui::Notification::Clicked);
        EXPECT_EQ(drive.Read(), (c.listed.empty() ? std::string("2130_3510396_3511358_12") : c.listed[0]) + "\n2\n");
    }
}

}  // namespace
}  // namespace vesk::forest::shell
