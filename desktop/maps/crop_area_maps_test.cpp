/*
 * Tests the crop area maps and the table laying against a TestDrive. The crop map tests cover the
 * colour ramps, the reading of county areas, the drawn crop map, the menu commands of the crops
 * and the California county map. Most tests write only the tables they need under
 * \ManureVESK\Database through Write and Outline, draw on a RecordingCanvas, then check the
 * recorded canvas ops and the drive's messages. The last test lays the whole database from the
 * bundled shapes and draws from it. Where the code under test may end the program, a throwing exit
 * handler turns that exit into ExitRequested so the test can observe it.
 */
#include "vesk/maps/crop_area_maps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "test_drive.h"
#include "vesk/map/map_control.h"
#include "vesk/maps/lay_maps.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/recording_canvas.h"
#include "vesk/shell/command_ids.h"
#include "vesk/siteinput/site_formulas.h"

namespace vesk::maps {
namespace {

using platform::CanvasOpKind;
using platform::MakeRgb;
using platform::RecordingCanvas;
using shell::testing::TestDrive;

// The folder is the text before the last backslash, so "\\ManureVESK\\Database\\USA\\Map\\1" makes
// "\\ManureVESK\\Database\\USA\\Map" first; the ASSERT only leaves this helper, and the calling
// test goes on.
void Write(const std::string& systemPath, const std::string& text) {
    platform::MakeDirectories(systemPath.substr(0, systemPath.rfind('\\')));
    ASSERT_TRUE(platform::WriteFileAtomically(systemPath, text)) << systemPath;
}

// Outline file text: a header of id and point count, then one "lon lat" line per point; a negative
// count writes the real size, and any other count lets the header disagree with the points, e.g.
// Outline(6003, kSquare, 50001) claims 50001 points but lists 4.
std::string Outline(long id, const std::vector<std::pair<float, float>>& points, int count = -1) {
    std::string text = std::to_string(id) + " " + std::to_string(count < 0 ? points.size() : count) + "\n";
    for (auto [lon, lat] : points) text += std::to_string(lon) + " " + std::to_string(lat) + "\n";
    return text;
}

// A one-degree square traced clockwise from its north-west corner; its signed twice-area is -2, so
// the laying code would count it as an outer ring.
const std::vector<std::pair<float, float>> kSquare = {{-120, 36}, {-119, 36}, {-119, 35}, {-120, 35}};

TEST(CropAreaColour, FollowsItsThreeRampsClippedToTheColourRange) {
    struct Case {
        float area;
        int r, g, b;
    };
    // Expected channels at five areas; 500000 ha comes out nearly black and 1000000 ha at
    // 151,0,51, so the ramps are not monotonic and each channel relies on the clipping to 0..255.
    for (const Case& c : {Case{0, 251, 252, 251}, Case{50000, 208, 245, 194}, Case{250000, 76, 177, 14},
                          Case{500000, 1, 2, 0}, Case{1000000, 151, 0, 51}}) {
        int r, g, b;
        CropAreaColour(c.area, r, g, b);
        EXPECT_EQ(r, c.r) << c.area;
        EXPECT_EQ(g, c.g) << c.area;
        EXPECT_EQ(b, c.b) << c.area;
    }
}

TEST(ReadCountyCropArea, FindsTheCountyOrGivesZero) {
    TestDrive drive;
    // The area file's first line is a heading; county 6001 is not listed and reads as 0 without
    // any message, while the missing winter wheat file gives 0 plus one message.
    Write("\\ManureVESK\\Database\\USA\\Land_cover\\US_corn_area_97.txt", "County Area\n6037 1500.5\n19153 250000\n");
    EXPECT_FLOAT_EQ(ReadCountyCropArea(19153, 1), 250000.0f);
    EXPECT_FLOAT_EQ(ReadCountyCropArea(6001, 1), 0.0f);
    EXPECT_TRUE(drive.Messages().empty());
    EXPECT_FLOAT_EQ(ReadCountyCropArea(6037, 2), 0.0f) << "no winter wheat file";
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_NE(drive.Messages()[0].find("Can not open file"), std::string::npos);
    EXPECT_NE(drive.Messages()[0].find("US_winterwheat_area_97.txt"), std::string::npos);

    // Crop index 20 is outside 0..19; the throwing handler makes the program's exit surface as
    // ExitRequested.
    platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
    EXPECT_THROW(ReadCountyCropArea(6037, 20), platform::ExitRequested);
    EXPECT_EQ(drive.Messages().back(), "The selected crop type 20 is wrong");
}

TEST(DrawCropAreaMap, FillsEachCountyInItsClassAndSkipsAlaskaMissingAndOversizeOutlines) {
    TestDrive drive;
    const std::string map = "\\ManureVESK\\Database\\USA\\Map\\";
    // Map IDs: 1 is drawn, 2 is the Alaskan county 2013 (2013 / 1000 = 2) and is skipped, 3 has no
    // outline file, 4 claims 50001 points, over kMaxMapPoints, and 5 is a triangle; only 19153 has
    // an area.
    Write(map + "CountyID_MapID.txt", "6037 1\n2013 2\n6001 3\n6003 4\n19153 5\n");
    Write(map + "1", Outline(6037, kSquare));
    Write(map + "2", Outline(2013, kSquare));
    Write(map + "4", Outline(6003, kSquare, 50001));
    Write(map + "5", Outline(19153, {{-94, 42}, {-93, 42}, {-93, 41}}));
    // The only state outline on the drive, so exactly one Polyline is expected later.
    Write(map + "p-06.txt", Outline(6, kSquare));
    Write("\\ManureVESK\\Database\\USA\\Land_cover\\US_corn_area_97.txt", "County Area\n19153 250000\n");

    RecordingCanvas canvas({0, 0, 1200, 700});
    DrawCropAreaMap(canvas, 0, 1);

    siteinput::MapLayout layout;
    siteinput::SetStateMapLayout(layout, 0);
    const auto polygons = canvas.OpsOfKind(CanvasOpKind::Polygon);
    ASSERT_EQ(polygons.size(), 2u) << "Alaska, the missing outline and the oversize one are not drawn";
    // The first polygon is map 1, starting at kSquare's first corner mapped through state 0's
    // layout.
    EXPECT_EQ(polygons[0].points.front(), layout.ToMap(-120, 36));
    EXPECT_EQ(polygons[1].points.size(), 3u);
    // Brushes: the unlisted county in the colour of 0, Story County in its own.
    std::vector<int> brushes;
    for (const auto& op : canvas.OpsOfKind(CanvasOpKind::SelectBrush)) brushes.push_back(op.args[0]);
    ASSERT_GE(brushes.size(), 2u);
    // The second-to-last brush is county 6037, which is absent from the area file and so coloured
    // as area 0; the last is 19153 at 250000 ha, matching the colour case above.
    EXPECT_EQ(brushes[brushes.size() - 2], static_cast<int>(MakeRgb(251, 252, 251)));
    EXPECT_EQ(brushes.back(), static_cast<int>(MakeRgb(76, 177, 14)));
    // Legend swatches, title and its font with the face it falls back to.
    EXPECT_EQ(canvas.OpsOfKind(CanvasOpKind::FillRect).size(), 12u) << "the background and 11 swatches";
    const auto texts = canvas.OpsOfKind(CanvasOpKind::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].strings[0], "Corn lands in the U.S.");
    const auto fonts = canvas.OpsOfKind(CanvasOpKind::SelectFont);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].strings, (std::vector<std::string>{"Courie New", "Courier New"}));
    // The state outline over the counties.
    ASSERT_EQ(canvas.OpsOfKind(CanvasOpKind::Polyline).size(), 1u);
    // The oversize outline is refused naming its file.
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_NE(drive.Messages()[0].find("50001 points"), std::string::npos) << drive.Messages()[0];
    EXPECT_NE(drive.Messages()[0].find("/4 holds"), std::string::npos) << drive.Messages()[0];

    // Chosen on a drive without the tables: it says what to lay and the
    // program goes on.
    platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
    // With the county list gone, EXPECT_NO_THROW under the throwing handler shows that no exit was
    // requested: the map reports and returns.
    platform::RemoveFile(map + "CountyID_MapID.txt");
    EXPECT_NO_THROW(DrawCropAreaMap(canvas, 0, 1));
    EXPECT_NE(drive.Messages().back().find("CountyID_MapID.txt"), std::string::npos) << drive.Messages().back();
    EXPECT_NE(drive.Messages().back().find("vesk-lay-maps"), std::string::npos) << drive.Messages().back();
}

TEST(CropArea, EachCropMapHasACommandOfItsOwnOnTheMenu) {
    std::set<int> ids;
    for (int k = 0; k < kCropCount; ++k) {
        EXPECT_EQ(CropArea(k).command, shell::cmd::kCropAreaMaps[k]) << CropArea(k).title;
        ids.insert(CropArea(k).command);
    }
    // A set as large as kCropCount means no two crops share a command.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kCropCount));
    // None of them is one of the commands that took six of them before.
    for (int taken : {shell::cmd::kRegionRun, shell::cmd::kCommand32781, shell::cmd::kRedrawToggle, shell::cmd::kStop,
                      shell::cmd::kPauseContinue, shell::cmd::kRegionInput}) {
        EXPECT_EQ(ids.count(taken), 0u) << taken;
    }
}

TEST(DrawCaliforniaCountyMap, DrawsCaliforniaAndRefusesOtherStatesWithoutEndingTheProgram) {
    TestDrive drive;
    RecordingCanvas canvas({0, 0, 1200, 700});
    // The region dialog writes "-1 0" to PassName: state 0 has no county map.
    DrawCaliforniaCountyMap(canvas, 0);
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(drive.Messages()[0], "There is no county map of state 0: only California (6) has one.");
    {
        // California before the tables were laid: a message naming the
        // list and the tool that lays it.
        platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
        // California with no CA_5.txt on the drive must report, not exit; the throwing handler
        // would turn an exit into a failure.
        EXPECT_NO_THROW(DrawCaliforniaCountyMap(canvas, 6));
        ASSERT_EQ(drive.Messages().size(), 2u);
        EXPECT_NE(drive.Messages()[1].find("CA_5.txt"), std::string::npos) << drive.Messages()[1];
        EXPECT_NE(drive.Messages()[1].find("vesk-lay-maps"), std::string::npos) << drive.Messages()[1];
    }

    Write("\\ManureVESK\\Database\\California\\GIS\\CA_5.txt", "Alameda 1\nAlpine 2\n");
    Write("\\ManureVESK\\Database\\California\\lib_map\\1", Outline(1, kSquare));
    // Outline 2 claims 9 points but lists 4; the expected Polyline of 4 points shows the drawing
    // uses what the file holds.
    Write("\\ManureVESK\\Database\\California\\lib_map\\2", Outline(2, kSquare, 9));
    canvas.ClearOps();
    DrawCaliforniaCountyMap(canvas, 6);
    const auto lines = canvas.OpsOfKind(CanvasOpKind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].points.size(), 4u) << "a short outline draws the points it holds";
    siteinput::MapLayout layout;
    siteinput::SetStateMapLayout(layout, 6);
    // The second point of the first outline is kSquare's (-119, 36) placed by California's layout.
    EXPECT_EQ(lines[0].points[1], layout.ToMap(-119, 36));

    platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
    // Amador's map ID 3 has no lib_map file, so opening it fails and ends the program.
    Write("\\ManureVESK\\Database\\California\\GIS\\CA_5.txt", "Alameda 1\nAmador 3\n");
    EXPECT_THROW(DrawCaliforniaCountyMap(canvas, 6), platform::ExitRequested);
    EXPECT_NE(drive.Messages().back().find("Can not open file"), std::string::npos);
}

TEST(LayCountyDatabase, WritesTablesTheCropMapsDrawFromTheBundledShapes) {
    TestDrive drive;
    std::string error;
    LaidCountyDatabase laid;
    ASSERT_TRUE(LayCountyDatabase(VESK_MAP_DATA_DIR, error, &laid)) << error;
    // The tool's line reports what is on the drive afterwards.
    int files = 0;
    // Every regular file under Database is counted, so the reported total must equal what the
    // laying actually wrote.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::ResolvePath("\\ManureVESK\\Database"))) {
        files += entry.is_regular_file();
    }
    EXPECT_EQ(laid.files, files);
    EXPECT_EQ(laid.stateOutlines, 51) << "the 50 states and DC";
    EXPECT_EQ(laid.californiaCounties, 58);
    EXPECT_EQ(laid.cropTables, kCropCount);
    const std::string ids = TestDrive::Read("\\ManureVESK\\Database\\USA\\Map\\CountyID_MapID.txt");
    // The leading newline makes the match a county ID at the start of a line, not a map ID at the
    // end of one.
    EXPECT_NE(ids.find("\n8031 "), std::string::npos) << "Denver";
    const std::string corn = TestDrive::Read("\\ManureVESK\\Database\\USA\\Land_cover\\US_corn_area_97.txt");
    // 3143 newlines: one heading plus one line per county of the states and DC.
    EXPECT_EQ(std::count(corn.begin(), corn.end(), '\n'), 3143) << "a heading and the 3142 counties of the states and DC";
    const std::string ca = TestDrive::Read("\\ManureVESK\\Database\\California\\GIS\\CA_5.txt");
    EXPECT_EQ(std::count(ca.begin(), ca.end(), '\n'), 58);
    EXPECT_NE(ca.find("Los_Angeles "), std::string::npos);

    std::string shapeError;
    const auto region = map::ShapeFile::Read(
        platform::ResolvePath("\\ManureVESK\\Database\\Zazevazed\\lib_Map\\Zazevazed.shp").replace_extension().string(), shapeError);
    ASSERT_TRUE(region.has_value()) << shapeError;
    EXPECT_EQ(region->RecordCount(), 99) << "Iowa's counties stand for the example region";
    EXPECT_EQ(region->Value(0, "CNTY_CODE"), "19001");
    EXPECT_EQ(region->Value(0, "PYNAME"), "Adair");

    RecordingCanvas canvas({0, 0, 1200, 700});
    DrawCropAreaMap(canvas, 0, 0);
    long outsideAlaska = 0;
    std::istringstream list(ids);
    long county = 0, mapId = 0;
    while (list >> county >> mapId) outsideAlaska += county / 1000 != 2;
    EXPECT_EQ(static_cast<long>(canvas.OpsOfKind(CanvasOpKind::Polygon).size()), outsideAlaska);
    EXPECT_EQ(canvas.OpsOfKind(CanvasOpKind::Polyline).size(), 51u) << "the 50 states and DC outlined";
    // The streamed Messages()[0] is evaluated only when the expectation fails, that is, when the
    // list holds a message.
    EXPECT_TRUE(drive.Messages().empty()) << drive.Messages()[0];
}

}  // namespace
}  // namespace vesk::maps
