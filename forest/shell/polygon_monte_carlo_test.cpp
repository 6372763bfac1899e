// The polygon Monte Carlo choice: what OK writes for the driver, and what
// Cancel leaves alone.
#include "polygon_monte_carlo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

}  // namespace
}  // namespace vesk::forest::shell
