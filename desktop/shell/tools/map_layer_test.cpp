/*
 * Tests the Map layer input command on a drive of each test's own. The fixture writes small layer
 * files and a layer list, and points ChosenMapLayerList at that list. A dialog host then presses
 * OK at once, so ConvertMapLayers writes MapLayerList.txt, reads the list back and builds the
 * tables. Messages go to the drive's quiet sink, where the tests read them.
 */
#include "vesk/shell/tools/map_layer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::shell {
namespace {

// Answers the layer dialog with OK, as a user who chose the list file.
class OkHost : public platform::ui::DialogHost {
public:
    // OnOK writes MapLayerList.txt from ChosenMapLayerList, so each test must set that path before
    // ConvertMapLayers opens the dialog.
    int RunModal(platform::ui::ModalSurface& surface) override {
        surface.BeginModal();
        surface.Notify(platform::ui::kIdOk, platform::ui::Notification::Clicked);
        return surface.Result();
    }
};

class MapLayers : public ::testing::Test {
protected:
    // Writes a layer file and returns its host path.
    std::string Layer(const std::string& name, const std::string& text) {
        const std::string path = (drive.Path() / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Writes a list of `cells` cells, second number 0 and layer name County, then P1 to P5, then
    // Q1 to Q3. Q1 is clay, Q2 bulk density and Q3 pH, in the order ConvertMapLayers reads them.
    // Then comes "0" further files, or "1" and `r`. Each default layer holds two values, so any
    // count above 2 runs short.
    void List(int cells, const std::string& soc = "", const std::string& r = "") {
        const std::string q1 = Layer("q1", "0.2 0.3"), q2 = Layer("q2", "1.3 1.4"), q3 = Layer("q3", "6.5 7");
        ChosenMapLayerList() = Layer("list.txt", std::to_string(cells) + " 0 County\n" + Layer("p1", "a b") + " " +
                                                     Layer("p2", "1 2") + " " + Layer("p3", "x y") + " " +
                                                     Layer("p4", "3 4") + " " +
                                                     (soc.empty() ? Layer("p5", "0.01 0.02") : soc) + "\n" + q1 +
                                                     " " + q2 + " " + q3 + "\n" + (r.empty() ? "0" : "1 " + r) + "\n");
    }
    static std::string Table(const std::string& name) {
        return testing::TestDrive::Read("\\ManureVESK\\Result\\Inter\\" + name);
    }

    testing::TestDrive drive;
    platform::ScopedExitHandler exits{&platform::ThrowingExitHandler};
    OkHost host;
    platform::ui::ScopedDialogHost scope{&host};
};

// With no list chosen, OK leaves the dialog open with one message, and MapLayerList.txt is never
// created.
TEST_F(MapLayers, OkBeforeAnyListWasChosenIsRefusedAndWritesNothing) {
    ChosenMapLayerList().clear();
    MapLayerDialog dialog;
    dialog.BeginModal();
    dialog.Notify(platform::ui::kIdOk, platform::ui::Notification::Clicked);
    EXPECT_FALSE(dialog.Ended());
    EXPECT_EQ(drive.Messages(),
              std::vector<std::string>{"Please select a file containing input map layer file names first"});
    EXPECT_FALSE(platform::FileExists(kMapLayerListPath));
}

TEST_F(MapLayers, TheLayersBecomeThreeTables) {
    List(2);
    ConvertMapLayers();
    EXPECT_TRUE(drive.Messages().empty()) << drive.Messages().front();
    // Cell 1 takes the word "a" from P1 and the number 1 from P2, giving "1  County  a  -100
    // 1.000000".
    EXPECT_EQ(Table("Layer1"), "1  County  a  -100  1.000000\n2  County  b  -100  2.000000\n");
    EXPECT_EQ(Table("Layer2"), "1  x  3.000000\n2  y  4.000000\n");
    // Row 1 holds SOC 0.01 from p5, clay 0.2 from q1, density 1.3 from q2 and pH 6.5 from q3, each
    // written twice.
    EXPECT_EQ(Table("Layer3"),
              "Soil\nID, SOC, clay, BD, pH\n"
              "1  0.010000  0.010000  0.200000  0.200000  1.300000  1.300000  6.500000  6.500000\n"
              "2  0.020000  0.020000  0.300000  0.300000  1.400000  1.400000  7.000000  7.000000\n");
    // ConvertMapLayers calls CreateWorkingTree(true), which also makes Record\Batch.
    EXPECT_TRUE(std::filesystem::is_directory(platform::ResolvePath("\\ManureVESK\\Result\\Record\\Batch")));

    // With zero cells the loop never runs, so Layer1 is written empty and Layer3 holds only its
    // header.
    List(0);
    ConvertMapLayers();
    EXPECT_EQ(Table("Layer1"), "");
    EXPECT_EQ(Table("Layer3"), "Soil\nID, SOC, clay, BD, pH\n");
}

// Here p5 holds one value, so reading SOC for cell 2 fails. By then Layer1 and Layer2 are already
// written.
TEST_F(MapLayers, AShortLayerStopsTheCommandNamingTheFileAndTheCell) {
    List(2, Layer("p5", "0.01"));
    ConvertMapLayers();
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_NE(drive.Messages()[0].find("p5"), std::string::npos) << drive.Messages()[0];
    EXPECT_NE(drive.Messages()[0].find("cell 2"), std::string::npos) << drive.Messages()[0];
    EXPECT_FALSE(platform::FileExists("\\ManureVESK\\Result\\Inter\\Layer3")) << "a table is written whole or not";
    EXPECT_NE(Table("Layer2"), "") << "the tables finished before stay";
}

// The missing R file is only checked after all three tables are written. The second call then
// points at a list file that does not exist: OK still saves that path, and ReadLayerList fails to
// open it.
TEST_F(MapLayers, MissingFilesStopTheCommandAndTheProgramGoesOn) {
    List(2, "", (drive.Path() / "gone").string());
    ConvertMapLayers();
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(drive.Messages()[0], "Can not open " + (drive.Path() / "gone").string());
    EXPECT_NE(Table("Layer3"), "");

    ChosenMapLayerList() = (drive.Path() / "no-list.txt").string();
    ConvertMapLayers();
    EXPECT_EQ(drive.Messages().back(), "Can not open " + ChosenMapLayerList());
}

}  // namespace
}  // namespace vesk::shell
