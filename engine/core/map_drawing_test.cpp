/*
 * Tests region placement and map drawing against a headless view that records canvas operations
 * and a test drive that holds files and collects run messages. The fixture points a RunControl at
 * the view's canvas, writes outline files under the database root, reads back the recorded
 * polygons and turns an ExitRequested into the last message. The RegionScale tests check each
 * selector's placement, the false return for selectors without one, and the ending of the run for
 * unknown codes. The drawing tests compare the recorded operations: transcripts, projected points,
 * the point cap, error messages, county lists and the order of clearing and drawing.
 */
#include "map_drawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/recording_canvas.h"

namespace {

using vesk::RegionPlacement;
using vesk::platform::CanvasOpKind;
using vesk::platform::ExitRequested;
using vesk::platform::HeadlessView;
using vesk::platform::Point;

// Type 0 gives the same frame for any kind and code, and (1, 17) ignores its code, so each has two
// cases with different kind or code.
TEST(RegionScale, PlacesEachSelector) {
    struct Case {
        int type, kind, code;
        float scale, x, y;
    };
    const Case cases[] = {
        {0, 0, 0, 4.0f, 109.0f, 30.0f},      {0, 9, 77, 4.0f, 109.0f, 30.0f},  // one fixed frame
        {1, 4, 0, 1.0f, 138.5f, 55.0f},      {1, 4, 5, 2.2f, 105.0f, 54.0f},
        {1, 4, 31, 10.0f, 83.0f, 25.5f},     {3, 2, 0, 1.0f, 143.0f, 58.0f},
        {3, 2, 6, 3.6f, 132.0f, 42.5f},      {3, 2, 24, 11.0f, 81.0f, 40.5f},
        {1, 17, 0, 38.0f, 1400.0f, 50.0f},   {1, 17, 99, 38.0f, 1400.0f, 50.0f},
    };
    for (const Case& c : cases) {
        RegionPlacement p;
        ASSERT_TRUE(vesk::RegionScale(c.type, c.kind, c.code, p)) << c.type << "," << c.kind << "," << c.code;
        EXPECT_FLOAT_EQ(p.scale, c.scale);
        EXPECT_FLOAT_EQ(p.xOffset, c.x);
        EXPECT_FLOAT_EQ(p.yOffset, c.y);
    }
}

// Checks every province code 0..31 and a list of state codes; a later test shows that codes such
// as 3 and 57 end the run instead.
TEST(RegionScale, EveryProvinceAndStateCodeHasAPlacementOnTheBoard) {
    // Every code the tables serve has its own placement.
    for (int code = 0; code <= 31; ++code) {
        RegionPlacement p;
        ASSERT_TRUE(vesk::RegionScale(1, 4, code, p));
        EXPECT_GT(p.scale, 0.0f) << code;
    }
    for (int code : {1, 2, 4, 5, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29,
                     30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 53, 54,
                     55, 56}) {
        RegionPlacement p;
        ASSERT_TRUE(vesk::RegionScale(3, 2, code, p)) << code;
        EXPECT_GT(p.scale, 0.0f) << code;
    }
}

TEST(RegionScale, OtherSelectorsGiveNothing) {
    for (const auto& [type, kind] : {std::pair{1, 5}, std::pair{1, 0}, std::pair{2, 4}, std::pair{3, 1}}) {
        // The placement is pre-filled so that a scale still equal to 1 after a false return shows
        // the placement was left untouched.
        RegionPlacement p{1.0f, 2.0f, 3.0f};
        EXPECT_FALSE(vesk::RegionScale(type, kind, 0, p));
        EXPECT_FLOAT_EQ(p.scale, 1.0f);
    }
}

TEST(RegionScale, UnknownProvincesAndStatesEndTheRun) {
    struct Case {
        int type, kind, code;
        const char* message;
    };
    for (const Case& c : {Case{1, 4, 32, "Wrong province"}, Case{1, 4, -1, "Wrong province"},
                          Case{3, 2, 3, "Wrong state"}, Case{3, 2, 57, "Wrong state"}}) {
        // A fresh drive for each case keeps the message list to this case's single message.
        vesk::testing::TestDrive drive;
        RegionPlacement p;
        try {
            vesk::RegionScale(c.type, c.kind, c.code, p);
            // Reaching this line means RegionScale returned instead of ending the run.
            FAIL() << c.code;
        } catch (const ExitRequested& e) {
            EXPECT_NE(e.status, 0);
        }
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        EXPECT_EQ(drive.messages().Messages()[0].text, c.message);
    }
}

class MapDrawingTest : public ::testing::Test {
protected:
    // Drawing goes to the view's own canvas, so every operation lands in its recording.
    MapDrawingTest() {
        control.view = &view;
        control.canvas = view.GetCanvas();
    }

    void WriteOutline(const std::string& folder, const std::string& name, const std::string& contents) {
        drive.Write("\\ManureVESK\\Database\\" + folder + "\\lib_map\\" + name, contents);
    }

    std::vector<std::vector<Point>> Polygons() const {
        std::vector<std::vector<Point>> out;
        for (const auto& op : view.Recording().OpsOfKind(CanvasOpKind::Polygon)) out.push_back(op.points);
        return out;
    }

    // Returns an empty string if the run ended without a message, and records a failure if the
    // draw returned normally.
    std::string ExitMessage(const std::function<void()>& draw) {
        try {
            draw();
        } catch (const ExitRequested& e) {
            EXPECT_NE(e.status, 0);
            const auto& messages = drive.messages().Messages();
            return messages.empty() ? std::string() : messages.back().text;
        }
        ADD_FAILURE() << "the run did not end";
        return {};
    }

    vesk::testing::TestDrive drive;
    HeadlessView view;
    // Starts with no view or canvas; the constructor fills both in.
    RunControl control{nullptr, nullptr, 0, -1};
};

// Traced for (110, 40): x = 2.2 × (105 + 110 − 200) × 13 = 429, y = (54 − 40) × 17 × 2.2 = 523.6,
// recorded as 523; (111, 41) gives x = 457.6, recorded as 457, so coordinates are truncated. The
// file name is "China" + "C" + the identifier, and the pen and brush are set back afterwards.
TEST_F(MapDrawingTest, AnOutlineIsOneYellowPolygonWithAWhiteEdge) {
    // Province 5: x = 2.2 (105 + lon - 200) 13, y = (54 - lat) 17 x 2.2.
    WriteOutline("China", "ChinaC7", "7  3\n110.0  40.0\n111.0  41.0\n112.0  40.0\n");
    vesk::DrawRegionOutline(&control, "China", 7, 1, 4, 5);
    EXPECT_EQ(view.Recording().Transcript(),
              "SetMapMode anisotropic\n"
              "SetWindowExt 1500 3000\n"
              "SetViewportOrg 0 0\n"
              "SetViewportExt 1500 2990\n"
              "SelectPen solid 1 #fafafa\n"
              "SelectBrush #fafa32\n"
              "Polygon 3 (429,523) (457,486) (486,523)\n"
              "SelectPen solid 1 #000000\n"
              "SelectBrush #ffffff\n");
}

// Traced: the state point gives x = 10.5 × 13 × 3.6 = 491.4 and y = 6.5 × 17 × 3.6 = 397.8,
// recorded as 491 and 397. The fixed frame gives 4 × 9.5 × 13 = 494 and 4.5 × 17 × 4 = 306. The
// fixed projection gives 1 × 38 + 1400 = 1438 and 50 − 0.5 × 38 = 31. A state outline is named by
// its identifier alone, the others with a "C" before it.
TEST_F(MapDrawingTest, EachSelectorHasItsProjectionAndFileName) {
    struct Case {
        const char* name;
        int type, kind, code;
        const char* file;
        const char* point;
        Point expected;
    };
    const Case cases[] = {
        // x = (132 + lon) 13 x 3.6, y = (42.5 - lat) 17 x 3.6
        {"state", 3, 2, 6, "42", "-121.5  36.0", {491, 397}},
        // x = 4 (109 + lon - 200) 13, y = (30 - lat) 17 x 4
        {"fixed frame", 0, 3, 0, "C42", "100.5  25.5", {494, 306}},
        // x = (lon - 120) 38 + 1400, y = 50 - (lat - 20) 38
        {"fixed projection", 1, 17, 0, "C42", "121.0  20.5", {1438, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the recording makes each case see only its own polygon.
        view.Recording().ClearOps();
        WriteOutline("USA", c.file, std::string("42  1\n") + c.point + "\n");
        vesk::DrawRegionOutline(&control, "USA", 42, c.type, c.kind, c.code);
        const auto polygons = Polygons();
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_EQ(polygons[0], std::vector<Point>{c.expected});
    }
}

// The file declares and holds 15002 points; only kMaxOutlinePoints of them reach the polygon.
TEST_F(MapDrawingTest, AtMostFifteenThousandPointsAreDrawn) {
    std::string contents = "9  15002\n";
    for (int i = 0; i < 15002; ++i) contents += "110.0  40.0\n";
    WriteOutline("China", "ChinaC9", contents);
    vesk::DrawRegionOutline(&control, "China", 9, 1, 4, 5);
    const auto polygons = Polygons();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].size(), 15000u);
}

TEST_F(MapDrawingTest, BadOutlinesEndTheRunNamingTheFile) {
    struct Case {
        const char* name;
        const char* contents;
        const char* message;
    };
    const std::string path = "\\ManureVESK\\Database\\China\\lib_map\\ChinaC7";
    const Case cases[] = {
        {"missing", nullptr, "Can not find file \\ManureVESK\\Database\\China\\lib_map\\ChinaC7"},
        {"empty", "", "Error in file \\ManureVESK\\Database\\China\\lib_map\\ChinaC7: the first line must hold"},
        {"short", "7  3\n110.0  40.0\n111.0  41.0\n",
         "Error in file \\ManureVESK\\Database\\China\\lib_map\\ChinaC7: point 3 of 3 is missing"},
        {"malformed", "7  2\n110.0  40.0\nabc  41.0\n",
         "Error in file \\ManureVESK\\Database\\China\\lib_map\\ChinaC7: point 2 of 2"},
        {"negative count", "7  -4\n",
         "Error in file \\ManureVESK\\Database\\China\\lib_map\\ChinaC7: the point count -4 is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first makes the "missing" case start without the file that the earlier
        // cases wrote.
        std::filesystem::remove(vesk::platform::ResolvePath(path));
        if (c.contents != nullptr) drive.Write(path, c.contents);
        const std::string message = ExitMessage([&] { vesk::DrawRegionOutline(&control, "China", 7, 1, 4, 5); });
        // rfind with position 0 is a starts-with check, so a message may carry more text after the
        // expected prefix.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_TRUE(Polygons().empty());
    }
}

// The third record "end 103" cannot be read, so county 103, which has no outline file, is never
// opened, and no error follows.
TEST_F(MapDrawingTest, CountiesAreDrawnFromTheRegionListUntilItsFirstBadRecord) {
    drive.Write("\\ManureVESK\\Database\\China\\GIS\\Hebei\\Hebei_5.txt", "1 101\n2 102\nend 103\n");
    WriteOutline("China", "ChinaC101", "101  1\n110.0  40.0\n");
    WriteOutline("China", "ChinaC102", "102  2\n111.0  41.0\n112.0  40.0\n");
    vesk::DrawRegionCounties(&control, "China", "Hebei", 1, 4, 5);

    const auto& rec = view.Recording();
    const auto fills = rec.OpsOfKind(CanvasOpKind::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    // The client area, 1024 x 768 device units, in logical units.
    EXPECT_EQ(fills[0].line, "FillRect 0 0 1024 771 #000000");
    EXPECT_EQ(Polygons(), (std::vector<std::vector<Point>>{{{429, 523}}, {{457, 486}, {486, 523}}}));
    // Counties are filled with #006496, and each drawing sets the brush back to white.
    for (const auto& op : rec.OpsOfKind(CanvasOpKind::SelectBrush)) {
        EXPECT_TRUE(op.line == "SelectBrush #006496" || op.line == "SelectBrush #ffffff") << op.line;
    }
    // After the counties are drawn, the pen and brush are back at their defaults.
    EXPECT_EQ(rec.State().brush, vesk::platform::Brush{});
    EXPECT_EQ(rec.State().pen, vesk::platform::Pen{});
}

// With a type other than 1, the list lies directly in GIS with no region folder, outlines are
// named "C" + the identifier, and the type 0 frame places (100.5, 25.5) at (494, 306).
TEST_F(MapDrawingTest, OtherDatabasesKeepTheirListBesideTheRegionsAndNameCountiesWithC) {
    drive.Write("\\ManureVESK\\Database\\World\\GIS\\Iowa_5.txt", "1 19001\n");
    WriteOutline("World", "C19001", "19001  1\n100.5  25.5\n");
    vesk::DrawRegionCounties(&control, "World", "Iowa", 0, 0, 0);
    EXPECT_EQ(Polygons(), (std::vector<std::vector<Point>>{{{494, 306}}}));
}

// The message carries the system's error text after the path; the second call shows that a state
// county outline is named by its identifier alone.
TEST_F(MapDrawingTest, MissingListsAndCountiesEndTheRun) {
    EXPECT_EQ(ExitMessage([&] { vesk::DrawRegionCounties(&control, "USA", "Iowa", 3, 2, 19); }),
              "Can not open file \\ManureVESK\\Database\\USA\\GIS\\Iowa\\Iowa_5.txt: No such file or directory");
    drive.Write("\\ManureVESK\\Database\\USA\\GIS\\Iowa\\Iowa_5.txt", "19 19001\n");
    EXPECT_EQ(ExitMessage([&] { vesk::DrawRegionCounties(&control, "USA", "Iowa", 3, 2, 19); }),
              "Can not open file \\ManureVESK\\Database\\USA\\lib_map\\19001: No such file or directory");
}

// Two clears are expected: one from DrawRegionMap itself and one from DrawRegionCounties.
TEST_F(MapDrawingTest, TheMapClearsTheViewThenDrawsTheCounties) {
    drive.Write("\\ManureVESK\\Database\\USA\\GIS\\California\\California_5.txt", "6 6001\n");
    WriteOutline("USA", "6001", "6001  1\n-121.5  36.0\n");
    vesk::DrawRegionMap(&control, "USA", "California", 3, 2, 6);
    const auto& ops = view.Recording().Ops();
    std::vector<CanvasOpKind> kinds;
    for (const auto& op : ops) {
        if (op.kind == CanvasOpKind::FillRect || op.kind == CanvasOpKind::Polygon) kinds.push_back(op.kind);
    }
    EXPECT_EQ(kinds, (std::vector<CanvasOpKind>{CanvasOpKind::FillRect, CanvasOpKind::FillRect,
                                                CanvasOpKind::Polygon}));
    EXPECT_EQ(Polygons(), (std::vector<std::vector<Point>>{{{491, 397}}}));
}

// With no view, or with no target at all, nothing is recorded and no message is written.
TEST_F(MapDrawingTest, SelectorsWithoutAPlacementOrTargetDrawNoRegion) {
    RunControl none{nullptr, nullptr, 0, -1};
    vesk::DrawRegionOutline(&none, "China", 7, 1, 4, 5);
    vesk::DrawRegionMap(nullptr, "China", "Hebei", 1, 4, 5);
    EXPECT_TRUE(view.Recording().Ops().empty());

    // A county map has no placement for the fixed projection; other type 1 kinds have none at all.
    vesk::DrawRegionCounties(&control, "China", "Hebei", 1, 17, 0);
    vesk::DrawRegionOutline(&control, "China", 7, 1, 9, 0);
    EXPECT_TRUE(Polygons().empty());
    EXPECT_TRUE(drive.messages().Messages().empty());
}

}  // namespace
