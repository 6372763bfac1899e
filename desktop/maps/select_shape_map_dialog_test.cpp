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

TEST(SelectShapeMapDialog, EachPressStoresTheLastFileItTookForItsLayer) {
    TestDrive drive;
    platform::MakeDirectories(siteinput::kInterFolder);
    platform::ui::QueuedFileDialogs files;
    SelectShapeMapDialog dialog;
    dialog.BeginModal();
    EXPECT_EQ(dialog.Controls().Get(ids::kLayers).text, "1");
    dialog.Controls().SetText(ids::kLayers, "5");
    files.Answer({"/maps/us_counties.shp"});
    dialog.Notify(ids::kSelect, Notification::Clicked);
    EXPECT_EQ(dialog.Controls().Get(ids::kLayers).text, "2") << "at most two layers";
    files.Answer({"/maps/world_countries.shp", "/maps/extra.shp"});
    dialog.Notify(ids::kSelect, Notification::Clicked);
    EXPECT_EQ(dialog.Controls().Get(ids::kFiles).items,
              (std::vector<std::string>{"/maps/us_counties.shp", "/maps/world_countries.shp"}));
    // A third press with the list full adds nothing and changes no path.
    files.Answer({"/maps/other.shp"});
    dialog.Notify(ids::kSelect, Notification::Clicked);
    EXPECT_EQ(dialog.Controls().Count(ids::kFiles), 2);
    EXPECT_EQ(dialog.Paths(), (std::vector<std::string>{"/maps/us_counties.shp", "/maps/world_countries.shp"}));
    ASSERT_EQ(files.requests.size(), 3u);
    EXPECT_TRUE(files.requests[0].multiSelect);
    EXPECT_EQ(files.requests[0].filter, "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||");

    dialog.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_EQ(dialog.Result(), platform::ui::kIdOk);
    EXPECT_EQ(TestDrive::Read(MapFilePath()), "2\n/maps/us_counties.shp\n/maps/world_countries.shp\n");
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
        platform::ui::QueuedFileDialogs files;
        SelectShapeMapDialog dialog;
        dialog.BeginModal();
        dialog.Controls().SetText(ids::kLayers, c.layers);
        for (const auto& answer : c.answers) {
            files.Answer(answer);
            dialog.Notify(ids::kSelect, Notification::Clicked);
        }
        dialog.Notify(platform::ui::kIdOk, Notification::Clicked);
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
    dialog.Notify(platform::ui::kIdCancel, Notification::Clicked);
    EXPECT_EQ(dialog.Result(), platform::ui::kIdCancel);
    EXPECT_FALSE(platform::FileExists(MapFilePath()));
}

}  // namespace
}  // namespace vesk::maps
