/*
 * Drives SelectRegionDialog on a TestDrive, which records each message box, by sending mouse
 * events to the map's backing store at pixels computed from map coordinates. DeviceOf uses the
 * map's current transform, so points stay correct after any zoom or pan. The tests cover picking
 * and highlighting a county, the zoom, pan and select modes, land-use colouring, a missing map
 * folder, and the China code table, both when the code is found and when it is not.
 */
#include "vesk/maps/select_region_dialog.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/recording_canvas.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::maps {
namespace {

using platform::CanvasOpKind;
using platform::MakeRgb;
using platform::ui::Notification;
using shell::testing::TestDrive;
namespace ids = region_ids;

// The county map as the shape-file command opens it on the bundled file.
void OpenCounties(SelectRegionDialog& dialog) {
    // The folder is set before AddLayer, which copies it; MAIZE and VESK_CELL become fields A and
    // B.
    dialog.SetMapFolder(VESK_MAP_DATA_DIR);
    dialog.AddLayer("us_counties", 1, MakeRgb(30, 90, 200), true, MakeRgb(220, 240, 255));
    dialog.SetFieldNames("us_counties", "MAIZE", "VESK_CELL", "GLOBAL_ID", "COUNTRY_CO");
    // Opening the dialog loads the layers, so the map can be checked right after.
    dialog.BeginModal();
}

platform::Point DeviceOf(SelectRegionDialog& dialog, double lon, double lat) {
    // Recomputed on every call, so it follows the extent as it is at that moment.
    return dialog.Map().FromMapPoint({lon, lat});
}

void Click(SelectRegionDialog& dialog, platform::Point at) {
    // The same point for Down and Up: in select mode the Up identifies, and in zoom-in mode it
    // zooms about the point.
    dialog.MapStore().Mouse(platform::ui::MouseAction::Down, at);
    dialog.MapStore().Mouse(platform::ui::MouseAction::Up, at);
}

TEST(SelectRegionDialog, AClickOnACountyShowsItsNameAndCodeAndHighlightsIt) {
    TestDrive drive;
    SelectRegionDialog dialog;
    OpenCounties(dialog);
    EXPECT_EQ(dialog.Caption(), "Shape File");
    ASSERT_EQ(dialog.Map().LayerCount(), 1);
    // One item for each entry of the cropping-system list.
    EXPECT_EQ(dialog.Controls().Count(ids::kCroppingSystem), 30);

    // No mode button is pressed first, so this click depends on the dialog starting in select
    // mode.
    Click(dialog, DeviceOf(dialog, -116.0, 35.0));  // the Mojave, on the whole map
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(drive.Messages()[0], "San Bernardino (06071)");
    EXPECT_EQ(dialog.Controls().Get(ids::kSelectedCell).text, "San Bernardino (06071)");
    EXPECT_EQ(dialog.ValueA(), "06071");
    EXPECT_EQ(dialog.ValueB(), "San Bernardino");
    // The highlighted records are the selection itself.
    ASSERT_EQ(dialog.Map().Tracking().records, dialog.Selection());

    // The selection is drawn last, in yellow, on the map's drawing area.
    auto* store = dynamic_cast<platform::ui::RecordingBackingStore*>(&dialog.MapStore());
    ASSERT_NE(store, nullptr);
    const auto brushes = store->Recording().OpsOfKind(CanvasOpKind::SelectBrush);
    // The last brush selected is yellow, so the highlight is painted after the layers.
    EXPECT_EQ(brushes.back().args[0], static_cast<int>(MakeRgb(255, 255, 0)));

    // A click in the ocean clears both values and shows nothing.
    Click(dialog, DeviceOf(dialog, -125.0, 30.0));
    // Still one message: a miss shows nothing.
    EXPECT_EQ(drive.Messages().size(), 1u);
    EXPECT_TRUE(dialog.ValueA().empty());
    EXPECT_TRUE(dialog.ValueB().empty());
    EXPECT_TRUE(dialog.Selection().empty());

    dialog.Controls().SetSelection(ids::kCroppingSystem, 1);
    dialog.Notify(ids::kCroppingSystem, Notification::SelChange);
    // Index 1 gives cropping system 2, the index plus one.
    EXPECT_EQ(dialog.CroppingSystem(), 2);
}

TEST(SelectRegionDialog, ZoomsPansAndGoesBackToSelecting) {
    TestDrive drive;
    SelectRegionDialog dialog;
    OpenCounties(dialog);
    const map::MapRect full = dialog.Map().Extent();

    dialog.Notify(ids::kZoomOut, Notification::Clicked);
    dialog.Notify(ids::kZoomOut, Notification::Clicked);
    // Two presses at 1.5 each: 1.5 × 1.5 = 2.25.
    EXPECT_NEAR(dialog.Map().Extent().Width(), full.Width() * 2.25, 1e-9);
    EXPECT_NEAR(dialog.Map().Extent().Height(), full.Height() * 2.25, 1e-9);
    dialog.Notify(ids::kFullMap, Notification::Clicked);
    EXPECT_EQ(dialog.Map().Extent(), full);

    // Zoom In: a dragged box becomes the extent.
    dialog.Notify(ids::kZoomIn, Notification::Clicked);
    const platform::Point a = DeviceOf(dialog, -110, 45);
    const platform::Point b = DeviceOf(dialog, -100, 35);
    dialog.MapStore().Mouse(platform::ui::MouseAction::Down, a);
    dialog.MapStore().Mouse(platform::ui::MouseAction::Up, b);
    // The 0.2-degree tolerance allows for rounding a and b to whole pixels.
    EXPECT_NEAR(dialog.Map().Extent().left, -110, 0.2);
    EXPECT_NEAR(dialog.Map().Extent().top, 45, 0.2);
    EXPECT_TRUE(drive.Messages().empty()) << "zooming identifies nothing";

    EXPECT_EQ(dialog.MapStore().Cursor(), platform::ui::CursorShape::Cross);
    // Pan: dragging by 100 pixels moves the map with the pointer.
    dialog.Notify(ids::kPan, Notification::Clicked);
    EXPECT_EQ(dialog.MapStore().Cursor(), platform::ui::CursorShape::Hand);
    const platform::Point denver = DeviceOf(dialog, -104.99, 39.74);
    // Any drag works in pan mode; this one moves 100 pixels along x only.
    dialog.MapStore().Mouse(platform::ui::MouseAction::Down, {300, 200});
    dialog.MapStore().Mouse(platform::ui::MouseAction::Up, {400, 200});
    EXPECT_EQ(DeviceOf(dialog, -104.99, 39.74).x, denver.x + 100);
    EXPECT_TRUE(drive.Messages().empty());

    // Select after Pan: the next click identifies.
    dialog.Notify(ids::kSelect, Notification::Clicked);
    // Denver is recomputed after the pan, so the click lands on it in the new extent.
    Click(dialog, DeviceOf(dialog, -104.99, 39.74));
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(drive.Messages()[0], "Denver (08031)");
}

TEST(SelectRegionDialog, LandUseColoursTheLayerOfMapSelectBySoilCarbon) {
    TestDrive drive;
    SelectRegionDialog dialog;
    OpenCounties(dialog);
    // The inter folder has to exist before the file is written into it.
    platform::MakeDirectories(siteinput::kInterFolder);
    // The layer name, then a second word that OnLandUse ignores.
    ASSERT_TRUE(platform::WriteFileAtomically(siteinput::InterFile(kMapSelectFile), "us_counties  2000"));
    dialog.Notify(ids::kLandUse, Notification::Clicked);
    const auto& renderer = dialog.Map().Layer(0).Renderer();
    ASSERT_TRUE(renderer.has_value());
    EXPECT_EQ(renderer->field, "Org_max");
    EXPECT_EQ(renderer->breaks, (std::vector<double>{0, 0.005, 0.01, 0.015, 0.02, 0.025, 0.03, 0.035, 0.04}));
    EXPECT_EQ(renderer->colors.front(), MakeRgb(155, 255, 100));
    EXPECT_EQ(renderer->colors.back(), MakeRgb(50, 0, 255));

    // The throwing handler turns the program's exit into an ExitRequested exception the test can
    // catch.
    platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
    platform::RemoveFile(siteinput::InterFile(kMapSelectFile));
    EXPECT_THROW(dialog.Notify(ids::kLandUse, Notification::Clicked), platform::ExitRequested);
    EXPECT_NE(drive.Messages().back().find("Cannot open file"), std::string::npos);
}

TEST(SelectRegionDialog, AFolderThatIsNotThereOpensAnEmptyMap) {
    TestDrive drive;
    SelectRegionDialog dialog;
    // A folder the drive does not have.
    dialog.SetMapFolder("\\ManureVESK\\Database\\Nowhere\\lib_Map");
    dialog.AddLayer("Nowhere", 1, 0, true, 0);
    dialog.BeginModal();
    EXPECT_EQ(dialog.Map().LayerCount(), 0);
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(drive.Messages()[0], kCannotConnect);
    // With no layers, the click finds no search layer and shows no second message.
    Click(dialog, {10, 10});
    EXPECT_EQ(drive.Messages().size(), 1u);
}

// A one-county layer named "China", whose code is looked up by name.
void WriteChinaMap(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::string base = (folder / "China").string();
    SHPHandle shp = SHPCreate((base + ".shp").c_str(), SHPT_POLYGON);
    // The ring is closed by repeating the first point, so five vertices make four sides.
    double x[] = {100, 100, 101, 101, 100};
    double y[] = {30, 31, 31, 30, 30};
    SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, x, y, nullptr);
    // -1 appends the polygon as a new record.
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    SHPClose(shp);
    DBFHandle dbf = DBFCreate((base + ".dbf").c_str());
    DBFAddField(dbf, "PYNAME", FTString, 20, 0);
    DBFAddField(dbf, "CNTY_CODE", FTString, 8, 0);
    DBFWriteStringAttribute(dbf, 0, 0, "Chengdu");
    DBFWriteStringAttribute(dbf, 0, 1, "510100");
    DBFClose(dbf);
}

TEST(SelectRegionDialog, TheChinaLayerNamesTheCountyFromItsCodeTable) {
    struct Case {
        const char* name;
        const char* table;
        const char* shown;
        std::size_t messages;
    };
    // In the first table the extra words after the name are skipped; in the second the code 510100
    // is missing, so a warning comes first and the code is kept as field B.
    for (const Case& c : {Case{"listed", "Code Name\n110100 Beijing x\n510100 Chengdu_county 5\n", "Chengdu_county (Chengdu)", 1},
                          Case{"not listed: the table's end stops the search", "Code Name\n110100 Beijing\n",
                               "510100 (Chengdu)", 2}}) {
        SCOPED_TRACE(c.name);
        TestDrive drive;
        // Written under the drive's root; the dialog reaches it through the backslash path set
        // below.
        WriteChinaMap(drive.Path() / "ManureVESK" / "Database" / "China" / "lib_map");
        ASSERT_TRUE(platform::WriteFileAtomically(kChinaCountyCodes, c.table));
        SelectRegionDialog dialog;
        dialog.SetMapFolder("\\ManureVESK\\Database\\China\\lib_map");
        dialog.AddLayer("China", 1, 0, true, MakeRgb(200, 200, 200));
        dialog.SetFieldNames("China", "PYNAME", "CNTY_CODE", "Y_COORD", "X_COORD");
        dialog.BeginModal();
        // The centre of the one square.
        Click(dialog, DeviceOf(dialog, 100.5, 30.5));
        ASSERT_EQ(drive.Messages().size(), c.messages);
        EXPECT_EQ(drive.Messages().back(), c.shown);
        if (c.messages == 2) {
            EXPECT_NE(drive.Messages()[0].find("510100 is not listed"), std::string::npos);
        }
    }
    // A fresh drive with no code table, so the lookup has to end the program.
    TestDrive drive;
    WriteChinaMap(drive.Path() / "ManureVESK" / "Database" / "China" / "lib_map");
    SelectRegionDialog dialog;
    dialog.SetMapFolder("\\ManureVESK\\Database\\China\\lib_map");
    dialog.AddLayer("China", 1, 0, true, 0);
    dialog.SetFieldNames("China", "PYNAME", "CNTY_CODE", "", "");
    dialog.BeginModal();
    platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
    EXPECT_THROW(Click(dialog, DeviceOf(dialog, 100.5, 30.5)), platform::ExitRequested);
    // The exit message names the table file.
    EXPECT_NE(drive.Messages().back().find("ChinaCountyCode.txt"), std::string::npos);
}

}  // namespace
}  // namespace vesk::maps
