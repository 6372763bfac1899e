/*
 * Drives the soil page of a site sheet through its controls and checks three results: the page's
 * own members, the global SiteInput record it stores into, and the messages and files the test
 * drive captured. Each test types into a control with Set, which fires nothing, then calls a
 * handler or sends a notification such as KillFocus or SelChange, so every derivation is triggered
 * explicitly. The SCS runoff dialog and the heterogeneous profile dialog are reached from the same
 * page, the latter through a replaceable hook in SheetServices.
 */
#include "vesk/sheets/soil_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "sheet_test_support.h"
#include "vesk/platform/paths.h"
#include "vesk/sheets/runoff_parameters_dialog.h"
#include "vesk/sheets/sheet_services.h"
#include "vesk/sheets/site_sheet.h"
#include "vesk/siteinput/farm_files.h"

namespace vesk::sheets {
namespace {

using namespace soil;
using platform::ui::Notification;
using siteinput::SiteInput;
using testing::TestDrive;

// Every test starts from a reset site record and a sheet opened modally on the soil tab; the
// destructor resets the record again so no values leak into the next test.
class SoilPageTest : public ::testing::Test {
protected:
    // ResetSite runs before BeginModal so the sheet opens over the blank record, and the tab is
    // chosen only once the sheet is open.
    SoilPageTest() {
        testing::ResetSite();
        sheet.BeginModal();
        sheet.SelectPage(sheet.TabOf(SitePageSlot::kSoil));
    }
    ~SoilPageTest() override { testing::ResetSite(); }

    SoilPage& Page() { return sheet.Soil(); }
    // Writes a control's text without any notification; the page takes it up only when a handler
    // or Notify runs.
    void Set(int id, const std::string& text) { Page().Controls().SetText(id, text); }
    std::string Text(int id) { return Page().Controls().Get(id).text; }
    // A silt loam upland field with the values Accept needs.
    void FillSiltLoam() {
        // List index 0 is stored as land use id 1 and texture index 3 as texture id 4, as the
        // Accept test checks later.
        Page().Controls().SetSelection(kLandUse, 0);
        Page().Controls().SetSelection(kTexture, 3);
        Set(kClay, "0.14");
        Set(kBulkDensity, "1.3");
        Set(kPH, "6.5");
        Set(kSoc, "0.0116");
        // The SOC handler runs last so the derived pools and density follow the SOC just typed.
        Page().OnSocChanged();
    }

    // Declared before the sheet, so it is built first and destroyed last, outliving every page
    // that reports to it.
    TestDrive drive;
    SiteSheet sheet;
};

TEST_F(SoilPageTest, LeavingTheSocDerivesProfilePoolsNitrogenAndDensity) {
    // 0.6 is above the 0.5 limit, so the handler only reports it and the record keeps its reset
    // land use of 0.
    Set(kSoc, "0.6");
    Page().OnSocChanged();
    EXPECT_EQ(drive.Messages(), std::vector<std::string>{"SOC content must be < 0.5 kg C/kg soil"});
    EXPECT_EQ(SiteInput.LandUseId, 0) << "nothing changed";

    struct Case {
        int landUse;  // list selection + 1; 0: none chosen
        float depth;
        float rate;
    };
    // For the 0 case SetSelection gets -1, so no land use is chosen; the KillFocus path stores
    // LandUseId as selection + 1, so 0 stands for none.
    for (const Case c : {Case{6, 10.0f, 10.0f}, Case{0, 0.0f, 10.0f}, Case{3, 0.08f, 1.4f}}) {
        SCOPED_TRACE(c.landUse);
        Page().Controls().SetSelection(kLandUse, c.landUse - 1);
        Set(kSoc, "0.5");
        // KillFocus on the SOC box reaches the same derivation as OnSocChanged, and SOC 0.5 itself
        // passes the limit.
        Page().Notify(kSoc, Notification::KillFocus);
        EXPECT_FLOAT_EQ(Page().uniformDepth, c.depth);
        EXPECT_FLOAT_EQ(Page().decreaseRate, c.rate);
        EXPECT_EQ(SiteInput.LandUseId, c.landUse);
    }

    SiteInput.Latitude = 40;
    Page().Controls().SetSelection(kLandUse, 0);
    Set(kClay, "0.2");
    Set(kSoc, "0.02");
    Page().OnSocChanged();
    EXPECT_EQ(Text(kNitrate), "0.5") << "3 ln 0.02 + 10 is below 0: the floor";
    // Ammonium is expected at a tenth of nitrate here, as with the 1.0 and 0.1 that Accept derives
    // later.
    EXPECT_EQ(Text(kAmmonium), "0.05");
    Set(kSoc, "0.0116");
    Page().OnSocChanged();
    // With the expression as written, 0.224 / (0.032 + 0.1372) = 0.224 / 0.1692, about 1.324; the
    // 1e-3 tolerance covers float rounding.
    EXPECT_NEAR(Page().bulkDensity, 0.224 / (0.02 * 1.6 + 0.98 * 0.14), 1e-3);
    EXPECT_FLOAT_EQ(Page().resistant, 0.01f);
    // For SOC 0.0116 this is 0.005349 + 0.0138, about 0.01915, so humus, the remainder after the
    // fixed 0.01 resistant fraction, is about 0.97085.
    EXPECT_NEAR(Page().humads, 0.4611 * 0.0116 + 0.0138, 1e-6);
    EXPECT_FLOAT_EQ(Page().humus, 1 - Page().resistant - Page().humads);
    EXPECT_EQ(Text(kResistantCN), "100");
}

TEST_F(SoilPageTest, ChoosingATextureTakesItsLibraryValuesOverTheEdits) {
    Set(kClay, "0.5");
    // Selecting index 3 and sending SelChange replaces the typed clay 0.5 with the library's clay
    // for texture id 4 and stores it in the record as well.
    Page().Controls().SetSelection(kTexture, 3);
    Page().Notify(kTexture, Notification::SelChange);
    EXPECT_EQ(SiteInput.SoilTextureId, 4);
    EXPECT_GT(SiteInput.ClayFraction, 0);
    EXPECT_FLOAT_EQ(Page().clay, SiteInput.ClayFraction);
    EXPECT_EQ(Text(kClay), Page().Controls().Get(kClay).text);
    EXPECT_NE(Text(kClay), "0.5");
    EXPECT_FLOAT_EQ(Page().porosity, SiteInput.Porosity);
    // hiddenA is expected at the midpoint of field capacity and wilting point, both taken from the
    // texture.
    EXPECT_FLOAT_EQ(Page().hiddenA, (SiteInput.FieldCapacity + SiteInput.WiltingPoint) / 2);
    // The texture change also puts nitrate, ammonium and bulk C/N back to 0.5, 0.05 and 10.
    EXPECT_EQ(Text(kNitrate), "0.5");
    EXPECT_EQ(Text(kAmmonium), "0.05");
    EXPECT_EQ(Text(kBulkCN), "10");
}

TEST_F(SoilPageTest, AnEditedFractionTakesItsRemainderFromHumusOrHumads) {
    FillSiltLoam();
    // Checking the box does nothing by itself; OnRedefinePartition is what turns the humus box on.
    Page().Controls().SetCheck(kRedefinePartition, 1);
    Page().OnRedefinePartition();
    EXPECT_TRUE(Page().Controls().Get(kHumusFraction).enabled);

    // With resistant fixed at 0.01, humads 0.3 leaves humus 0.69.
    Set(kHumadsFraction, "0.3");
    Page().Notify(kHumadsFraction, Notification::KillFocus);
    EXPECT_NEAR(Page().humus, 1 - 0.01 - 0.3, 1e-6) << "humus takes the remainder";
    Set(kResistantFraction, "0.2");
    Page().Notify(kResistantFraction, Notification::KillFocus);
    // Humus stays 0.69, so humads becomes 1 - 0.2 - 0.69 = 0.11.
    EXPECT_NEAR(Page().humads, 1 - 0.2 - Page().humus, 1e-6) << "resistant litter moves humads instead";
    // bulk C/N = 1 / (0.002 + 0.011 + 0.069) = 1 / 0.082, about 12.195: resistant weighted by a
    // C/N of 100, humads and humus by 10.
    EXPECT_NEAR(Page().bulkCN, 1 / (0.2 / 100 + Page().humads / 10 + Page().humus / 10), 1e-3);

    // Char 0.9 pushes the sum past 1; the handler reports it but still writes the negative
    // remainder into humus.
    Set(kCharFraction, "0.9");
    Page().Notify(kCharFraction, Notification::KillFocus);
    EXPECT_EQ(drive.Messages().back(), "Error: The sum of fractions > 1");
    EXPECT_LT(Page().humus, 0) << "the negative remainder stays in the member";
    // The reported 1.9 matches 0.2 + 0.11 + 0.69 + 0.9, the boxes as last shown, not the negative
    // humus member.
    Page().OnAccept();
    EXPECT_EQ(drive.Messages().back(), "Error: The fractions of SOC must add up to 1 (they add up to 1.9000)")
        << "Accept takes the fields as they show";
    // With humus -0.21 the shown fractions add to exactly 0.2 + 0.11 - 0.21 + 0.9 = 1.0, so the
    // per-fraction range check is what refuses this Accept.
    Set(kHumusFraction, "-0.21");
    Page().OnAccept();
    EXPECT_EQ(drive.Messages().back(), "Error: Each fraction of SOC must lie between 0 and 1");
    EXPECT_FLOAT_EQ(SiteInput.BlackC, 0) << "and Accept stores none of it";
}

TEST_F(SoilPageTest, AcceptChecksThePageThenStoresAndDerives) {
    // On a blank page clay is the first required value Accept checks, and it stops there with a
    // single message captioned Data missing.
    Page().OnAccept();
    EXPECT_EQ(drive.Messages(), std::vector<std::string>{"No SoilClay data! Please input it"})
        << "only the first missing value is told";
    EXPECT_EQ(drive.Sink().Messages()[0].caption, "Data missing");

    struct Case {
        const char* name;
        int id;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"drainage", kDrainageEfficiency, "1.5", "Drainage efficiency must be between 0 and 1"},
        {"retention depth", kRetentionDepth, "", "No water retention layer depth! Please input it"},
        {"rain collection", kRainCollection, "-1", "Please set Lateral influx index as a number > 0"},
        {"pH", kPH, "", "No Soil pH data! Please input it"},
        {"a word for a number", kClay, "clay", "Please enter a number."},
        {"less than no carbon", kSoc, "-0.01", "SOC content must be > 0 kg C/kg soil"},
        // The ranges the site files and the engine-input writer share.
        {"pH 15", kPH, "15", "the soil pH 15 is outside 1 to 14"},
        {"field capacity 1.5", kFieldCapacity, "1.5", "the field capacity (water-filled porosity) 1.5 is outside 0.01 to 1"},
        {"slope 120", kSlope, "120", "the slope (degrees) 120 is outside 0 to 90"},
        {"porosity -1", kPorosity, "-1", "the porosity -1 is outside 0.01 to 1"},
    };
    // Each case resets the record and reloads the page before filling valid values and spoiling
    // one field, so only that field can cause the message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ResetSite();
        Page().OnSetActive();
        FillSiltLoam();
        Set(c.id, c.text);
        Page().OnAccept();
        EXPECT_EQ(drive.Messages().back(), c.message);
        // ClayFraction stays 0 because a refused Accept stores none of the page.
        EXPECT_FLOAT_EQ(SiteInput.ClayFraction, 0) << "nothing stored";
    }

    testing::ResetSite();
    Page().OnSetActive();
    FillSiltLoam();
    // Selection -1 leaves no land use chosen, which Accept refuses with its own message.
    Page().Controls().SetSelection(kLandUse, -1);
    Page().OnAccept();
    EXPECT_EQ(drive.Messages().back(), "Please input Land-use");

    // Clearing the sink leaves only this Accept's messages for the emptiness check.
    drive.Sink().Clear();
    Page().Controls().SetSelection(kLandUse, 0);
    Set(kConductivity, "0.001");
    Set(kNitrate, "0");
    Set(kAmmonium, "0");
    Page().OnAccept();
    // gtest streams the message only when the expectation fails, so front() is called only on a
    // non-empty list.
    EXPECT_TRUE(drive.Messages().empty()) << drive.Messages().front();
    EXPECT_EQ(SiteInput.LandUseId, 1);
    EXPECT_EQ(SiteInput.SoilTextureId, 4);
    EXPECT_FLOAT_EQ(SiteInput.ClayFraction, 0.14f);
    EXPECT_FLOAT_EQ(SiteInput.TopSoilSOC, 0.0116f);
    EXPECT_FLOAT_EQ(SiteInput.HydroConductivity, 0.008f) << "raised to the least the engine takes";
    EXPECT_FLOAT_EQ(SiteInput.InitialNitrate, 1.0f) << "left at 0 on the page: the derived value";
    EXPECT_FLOAT_EQ(SiteInput.InitialAmmonium, 0.1f);
    EXPECT_GT(SiteInput.LayerCount, 0) << "the layers were derived";
    // The files are compared byte for byte, with numbers written to six decimals.
    EXPECT_EQ(TestDrive::Read(kWaterPhPath), "7.000000");
    EXPECT_EQ(TestDrive::Read(siteinput::SocPartitionPath()), "1\n5.000000 25.000000 100.000000 10.000000 10.000000\n");
    EXPECT_EQ(Text(kClay), "0.14") << "the page shows what it stored";
}

TEST_F(SoilPageTest, BulkCNSplitsThePoolsByTextureAndStoredValuesShowAsThePageKeepsThem) {
    struct Case {
        int texture;
        const char* bulk;
        float resistant;
        float humads;
        float humus;
        float humadsCN;
    };
    // Bulk C/N 8 is below 10 in both textures: resistant drops to 0 and humads takes 8 as its C/N,
    // while 19 and 12 leave the humads C/N at 10.
    const Case cases[] = {
        {4, "19", 0.1f, 0.01f, 0.89f, 10.0f},  // (19 - 10) / 90 resistant, the rest humus
        {4, "8", 0.0f, 0.01f, 0.99f, 8.0f},
        {13, "12", 0.4f, 0.2f, 0.4f, 10.0f},  // peat: humus the remainder too
        {14, "8", 0.0f, 0.2f, 0.8f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        // Only the texture selection changes here; the KillFocus on bulk C/N is what stores the
        // texture id, checked below, and splits the pools.
        Page().Controls().SetSelection(kTexture, c.texture - 1);
        Set(kBulkCN, c.bulk);
        Page().Notify(kBulkCN, Notification::KillFocus);
        EXPECT_NEAR(Page().resistant, c.resistant, 1e-6);
        EXPECT_NEAR(Page().humads, c.humads, 1e-6);
        EXPECT_NEAR(Page().humus, c.humus, 1e-6);
        EXPECT_FLOAT_EQ(Page().humadsCN, c.humadsCN);
        EXPECT_EQ(SiteInput.SoilTextureId, c.texture);
    }

    // The record holds a drainage efficiency of 1.5, outside 0 to 1, yet the page shows it as 1 on
    // its next activation, while 0.2 shows unchanged.
    SiteInput.DrainageEfficiency = 1.5f;
    SiteInput.BypassFlow = 0.2f;
    Page().OnSetActive();
    EXPECT_EQ(Text(kDrainageEfficiency), "1");
    EXPECT_EQ(Text(kBypassRate), "0.2");
}

TEST_F(SoilPageTest, TheScsBoxOpensTheRunoffDialogThatKeepsScspara) {
    // The hydrological parameters button stays off until the SCS box is checked and OnUseScs runs.
    EXPECT_FALSE(Page().Controls().Get(kHydroParameters).enabled);
    Page().Controls().SetCheck(kUseScs, 1);
    Page().OnUseScs();
    EXPECT_TRUE(Page().Controls().Get(kHydroParameters).enabled);

    // The dialog reads and writes this file; the test reads it back after each step.
    const std::string scspara = siteinput::ScsParametersPath();
    SiteInput.SoilSlope = 0;
    RunoffParametersDialog dialog;
    // Opening the dialog with no file creates one of six zeros, so the curve number shows 0.
    dialog.BeginModal();
    EXPECT_EQ(TestDrive::Read(scspara), "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n")
        << "made with zeros when missing";
    EXPECT_EQ(dialog.Controls().Get(scs::kCurveNumber).text, "0");
    // A curve number of 0 counts as undefined, 101 is out of range, and 100 passes on to the
    // roughness check, which still keeps the dialog open.
    dialog.Notify(scs::kOk, Notification::Clicked);
    EXPECT_EQ(drive.Messages().back(), "Please define the CN");
    dialog.Controls().SetText(scs::kCurveNumber, "101");
    dialog.Notify(scs::kOk, Notification::Clicked);
    EXPECT_EQ(drive.Messages().back(), "Please enter a number between 0 and 100.");
    dialog.Controls().SetText(scs::kCurveNumber, "100");
    dialog.Notify(scs::kOk, Notification::Clicked);
    EXPECT_EQ(drive.Messages().back(), "Please define the Manning's roughness coefficient for overland flow");
    EXPECT_FALSE(dialog.Ended());

    dialog.Controls().SetText(scs::kCurveNumber, "78");
    dialog.Controls().SetText(scs::kLandRoughness, "0.15");
    dialog.Controls().SetText(scs::kChannelLength, "0.6");
    dialog.Notify(scs::kOk, Notification::Clicked);
    // With slope 0 in the record the dialog only notes it and still ends with OK, writing 78, 0.15
    // and 0.6 into the first, second and fifth fields.
    EXPECT_EQ(drive.Messages().back(), "Note: The land surface slope is defined to be 0");
    ASSERT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), platform::ui::kIdOk);
    EXPECT_EQ(TestDrive::Read(scspara), "78.000000 0.150000 0.000000 0.000000 0.600000 0.000000\n");

    // The tables only show values, and Cancel keeps the file.
    SiteInput.SoilSlope = 2;
    RunoffParametersDialog again;
    again.BeginModal();
    // The slope comes from the record and the roughness from the file written above.
    EXPECT_EQ(again.Controls().Get(scs::kSlope).text, "2");
    EXPECT_EQ(again.Controls().Get(scs::kLandRoughness).text, "0.15");
    CurveNumberTable table;
    // The two lookup tables are checked only for their row counts, 19 and 13.
    EXPECT_EQ(table.Controls().Get(scs::kTableList).rows.size(), 19u);
    EXPECT_EQ(LandManningTable().Controls().Get(scs::kTableList).rows.size(), 13u);
    // Cancel ends the dialog without writing: the file still holds the first dialog's values, with
    // slope 2 nowhere in it.
    again.Notify(scs::kCancel, Notification::Clicked);
    EXPECT_EQ(again.Result(), platform::ui::kIdCancel);
    EXPECT_EQ(TestDrive::Read(scspara), "78.000000 0.150000 0.000000 0.000000 0.600000 0.000000\n");
}

// The values a page holds before its first showing, which the showing keeps
// where it does not copy the record (the char C/N, the boxes and the profile
// choice) and which the record's copy replaces otherwise.
TEST(SoilPageValues, AFreshPageHoldsTheTemplatesFirstValues) {
    // A page never shown, so nothing from SiteInput has reached it yet.
    const SoilPage page;
    const struct {
        const char* what;
        float value;
        float want;
    } floats[] = {
        {"hidden value A", page.hiddenA, 0.4f},     {"SOC", page.soc, 0.01f},
        {"retention depth", page.retentionDepth, 9.99f}, {"uniform SOC depth", page.uniformDepth, 0.2f},
        {"drainage efficiency", page.drainageEfficiency, 1.0f}, {"char C/N", page.charCN, 500.0f},
        {"litter factor", page.litterFactor, 1.0f}, {"humads factor", page.humadsFactor, 1.0f},
        {"humus factor", page.humusFactor, 1.0f},   {"rain water collection index", page.rainCollection, 1.0f},
        {"very labile C/N", page.veryLabileCN, 0.0f}, {"bulk C/N", page.bulkCN, 0.0f},
    };
    for (const auto& f : floats) EXPECT_FLOAT_EQ(f.value, f.want) << f.what;
    EXPECT_EQ(page.hiddenRadio, -1);
    EXPECT_EQ(page.drainageNo, 1);
    EXPECT_EQ(page.drainageYes, 0);
    EXPECT_EQ(page.bypassOff, 0);
    EXPECT_EQ(page.profileMode, 0);
}

// Each "Table" button stands on the line of the value it helps to choose.
TEST(ScsDialogLayout, EachTableButtonStandsBesideItsField) {
    // A dialog that is only constructed: its control list already holds the layout.
    const RunoffParametersDialog dialog;
    const std::vector<platform::ui::Control>& all = dialog.Controls().All();
    const std::pair<int, int> pairs[] = {
        {scs::kCurveNumber, scs::kCurveNumberTable},
        {scs::kLandRoughness, scs::kLandTable},
        {scs::kChannelRoughness, scs::kChannelTable},
    };
    for (const auto& [field, button] : pairs) {
        // Returns the first control with the id, or end() if there is none.
        const auto at = [&all](int id) {
            return std::find_if(all.begin(), all.end(), [id](const platform::ui::Control& c) { return c.id == id; });
        };
        // Checking against begin() keeps std::prev below from stepping before the first control.
        ASSERT_NE(at(button), all.begin()) << button;
        EXPECT_EQ(std::prev(at(button))->id, field) << "the button " << button << " follows its field";
        EXPECT_TRUE(at(button)->beside) << "the button " << button << " stands on its field's line";
    }
}

TEST_F(SoilPageTest, TheHeterogeneousProfileDialogIsReachedAndItsTopLayerShown) {
    EXPECT_TRUE(Page().Controls().Get(kHeterogeneousProfile).enabled);
    // SheetServices() returns shared state, so the real hook is saved and put back right after the
    // click, before any check.
    auto& services = SheetServices();
    const auto saved = services.runSoilProfileDialog;
    // The replacement sets two record values and returns kIdOk, so the page takes the OK path
    // without opening any dialog.
    services.runSoilProfileDialog = [] {
        SiteInput.BulkDensity = 1.45f;  // what the dialog's top layer gives the site
        SiteInput.SoilPH = 5.5f;
        return static_cast<int>(platform::ui::kIdOk);
    };
    Page().Controls().CheckRadio(kHeterogeneousProfile);
    // The click goes through the sheet, not the page; after an OK result the page shows the
    // record's bulk density and pH.
    sheet.Notify(kHeterogeneousProfile, Notification::Clicked);
    services.runSoilProfileDialog = saved;
    EXPECT_EQ(Text(kBulkDensity), "1.45");
    EXPECT_EQ(Text(kPH), "5.5");
}

}  // namespace
}  // namespace vesk::sheets
