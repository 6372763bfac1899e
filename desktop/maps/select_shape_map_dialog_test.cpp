/*
 * Runs SelectShapeMapDialog on a TestDrive, with QueuedFileDialogs giving each file dialog its
 * queued answer in turn and recording every request. The tests cover clamping the count, filling
 * and then replacing entries, cancelled picks, OK refused while a layer has no file, and Cancel
 * leaving no file behind.
 */
#include "vesk/maps/select_shape_map_dialog.h"

#include <gtest/gtest.h>

#include "test_drive.h"
#include "vesk/platform/ui/queued_file_dialogs.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::maps {
namespace {

using platform::ui::Notification;
using shell::testing::TestDrive;
namespace ids = shape_ids;

std::string MapFilePath() { return siteinput::InterFile(kMapFile); }

TEST(SelectShapeMapDialog, EachPickFillsTheNextLayersUpToTwoAndOkWritesThem) {
    TestDrive drive;
    platform::MakeDirectories(siteinput::kInterFolder);
    platform::ui::QueuedFileDialogs files;
    SelectShapeMapDialog dialog;
    dialog.BeginModal();
    // A new dialog asks for one layer.
    EXPECT_EQ(dialog.Controls().Get(ids::kLayers).text, "1");
    dialog.Controls().SetText(ids::kLayers, "5");
    files.Answer({"/maps/us_counties.shp"});
    dialog.Notify(ids::kSelect, Notification::Clicked);
    // The first press clamps 5 to the maximum of two.
    EXPECT_EQ(dialog.Controls().Get(ids::kLayers).text, "2") << "at most two layers";
    files.Answer({"/maps/world_countries.shp", "/maps/extra.shp"});
    // One layer is left unfilled, so only world_countries.shp is added and extra.shp is dropped.
    dialog.Notify(ids::kSelect, Notification::Clicked);
    EXPECT_EQ(dialog.Controls().Get(ids::kFiles).items,
              (std::vector<std::string>{"/maps/us_counties.shp", "/maps/world_countries.shp"}));
    // A third press with the list full adds nothing: it replaces the
    // selected entry, the layer just named.
    files.Answer({"/maps/other.shp"});
    dialog.Notify(ids::kSelect, Notification::Clicked);
    EXPECT_EQ(dialog.Controls().Count(ids::kFiles), 2);
    EXPECT_EQ(dialog.Paths(), (std::vector<std::string>{"/maps/us_counties.shp", "/maps/other.shp"}));
    ASSERT_EQ(files.requests.size(), 3u);
    EXPECT_TRUE(files.requests[0].multiSelect);
    EXPECT_EQ(files.requests[0].filter, "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||");

    dialog.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_EQ(dialog.Result(), platform::ui::kIdOk);
    // The count line, then the two paths in list order.
    EXPECT_EQ(TestDrive::Read(MapFilePath()), "2\n/maps/us_counties.shp\n/maps/other.shp\n");
}

// Each case is a run of presses (an empty answer is a cancelled file
// dialog, a selection before a press puts that entry right); OK then
// writes the list, and no cancel ever locks the dialog.
TEST(SelectShapeMapDialog, ACancelledOrRepeatedPickNeverLocksTheList) {
    struct Press {
        std::vector<std::string> answer;
        int selectBefore = -2;  // -2: leave the selection as it is
    };
    struct Case {
        const char* name;
        const char* layers;
        std::vector<Press> presses;
        std::vector<std::string> list;
        const char* written;
    };
    const Case cases[] = {
        {"cancel, then a pick", "1", {{{}}, {{"/maps/a.shp"}}}, {"/maps/a.shp"}, "1\n/maps/a.shp\n"},
        {"two layers in one press", "2", {{{"/maps/a.shp", "/maps/b.shp"}}}, {"/maps/a.shp", "/maps/b.shp"},
         "2\n/maps/a.shp\n/maps/b.shp\n"},
        {"cancel between two picks", "2", {{{"/maps/a.shp"}}, {{}}, {{"/maps/b.shp"}}},
         {"/maps/a.shp", "/maps/b.shp"}, "2\n/maps/a.shp\n/maps/b.shp\n"},
        {"the first layer replaced", "2", {{{"/maps/a.shp", "/maps/b.shp"}}, {{"/maps/c.shp"}, 0}},
         {"/maps/c.shp", "/maps/b.shp"}, "2\n/maps/c.shp\n/maps/b.shp\n"},
        {"a cancel with the list full changes nothing", "1", {{{"/maps/a.shp"}}, {{}}}, {"/maps/a.shp"},
         "1\n/maps/a.shp\n"},
        {"five layers asked for: two", "5", {{{"/maps/a.shp", "/maps/b.shp", "/maps/c.shp"}}},
         {"/maps/a.shp", "/maps/b.shp"}, "2\n/maps/a.shp\n/maps/b.shp\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDrive drive;
        platform::MakeDirectories(siteinput::kInterFolder);
        platform::ui::QueuedFileDialogs files;
        SelectShapeMapDialog dialog;
        dialog.BeginModal();
        dialog.Controls().SetText(ids::kLayers, c.layers);
        for (const Press& press : c.presses) {
            // Sets the list's selection before the press, so a full list replaces that entry.
            if (press.selectBefore != -2) dialog.Controls().SetSelection(ids::kFiles, press.selectBefore);
            files.Answer(press.answer);
            dialog.Notify(ids::kSelect, Notification::Clicked);
        }
        EXPECT_EQ(dialog.Controls().Get(ids::kFiles).items, c.list);
        dialog.Notify(platform::ui::kIdOk, Notification::Clicked);
        // The streamed message is built only when the check fails, that is when a message exists,
        // so [0] is always there to read.
        EXPECT_TRUE(drive.Messages().empty()) << drive.Messages()[0];
        EXPECT_EQ(dialog.Result(), platform::ui::kIdOk);
        EXPECT_EQ(TestDrive::Read(MapFilePath()), c.written);
    }
}

TEST(SelectShapeMapDialog, OkWithoutAFileForEveryLayerWritesNothing) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> answers;  // one per press
        const char* layers;
    };
    for (const Case& c : {Case{"no press", {}, "1"}, Case{"cancelled press", {{}}, "1"},
                          Case{"one of two layers", {{"/maps/a.shp"}}, "2"}}) {
        SCOPED_TRACE(c.name);
        TestDrive drive;
        // No inter folder is made: a refused OK never writes the file.
        platform::ui::QueuedFileDialogs files;
        SelectShapeMapDialog dialog;
        dialog.BeginModal();
        dialog.Controls().SetText(ids::kLayers, c.layers);
        for (const auto& answer : c.answers) {
            files.Answer(answer);
            dialog.Notify(ids::kSelect, Notification::Clicked);
        }
        dialog.Notify(platform::ui::kIdOk, Notification::Clicked);
        // The dialog stays open after a refused OK.
        EXPECT_FALSE(dialog.Ended());
        EXPECT_FALSE(platform::FileExists(MapFilePath()));
        ASSERT_EQ(drive.Messages().size(), 1u);
        EXPECT_NE(drive.Messages()[0].find("select a shape file for layer"), std::string::npos) << drive.Messages()[0];
    }
}

TEST(SelectShapeMapDialog, CancelWritesNothing) {
    TestDrive drive;
    platform::ui::QueuedFileDialogs files;
    SelectShapeMapDialog dialog;
    dialog.BeginModal();
    files.Answer({"/maps/a.shp"});
    dialog.Notify(ids::kSelect, Notification::Clicked);
    // Cancel ends the dialog without writing the inter file.
    dialog.Notify(platform::ui::kIdCancel, Notification::Clicked);
    EXPECT_EQ(dialog.Result(), platform::ui::kIdCancel);
    EXPECT_FALSE(platform::FileExists(MapFilePath()));
}

}  // namespace
}  // namespace vesk::maps
