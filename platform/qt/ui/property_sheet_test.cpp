/*
 * Tests the property sheet against a headless message sink and the script runner. Pages count
 * their callbacks so the tests can check when the sheet creates, activates, applies and resets
 * them. Direct tests call BeginModal and Notify themselves. Script tests route a menu command
 * through a main-window target into DoModal, where the installed runner drives the dialog step by
 * step, including a sheet opened from inside another sheet's page.
 */
#include "vesk/platform/ui/property_sheet.h"

#include <gtest/gtest.h>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/script.h"

namespace {

using namespace vesk::platform::ui;
using vesk::platform::ExitRequested;
using vesk::platform::HeadlessMessageSink;
using vesk::platform::ScopedExitHandler;
using vesk::platform::ScopedMessageHost;
using vesk::platform::ThrowingExitHandler;

// Every sheet here uses this template id, which is also the number the runner's failure text
// prints.
constexpr int kSheet = 115;

// A page that counts what the sheet asks of it and stores its one value
// only when its own button is pressed.
class CountingPage : public PropertyPage {
public:
    // The edit takes integers 1 to 39, and the button whose id follows the edit's stores the
    // value; only a successful UpdateData(true) stores, so a refused entry leaves stored as it
    // was.
    CountingPage(int templateId, std::string tab, int editId) : PropertyPage(templateId, std::move(tab)), edit(editId) {
        Controls().AddEdit(edit, "Years").Range(1, 39);
        Controls().AddButton(edit + 1, "&Accept");
        OnClicked(edit + 1, [this]() {
            if (UpdateData(true)) stored = years;
        });
        // Counts each focus loss of the edit, whether a button click or a tab change takes the
        // focus.
        On(edit, Notification::KillFocus, [this]() { ++left; });
    }
    int edit;
    int years = 4;
    int stored = 0;
    int inits = 0;
    int activations = 0;
    int applies = 0;
    int resets = 0;
    int left = 0;
    bool refuseApply = false;

protected:
    bool OnInitDialog() override {
        ++inits;
        return PropertyPage::OnInitDialog();
    }
    bool OnSetActive() override {
        ++activations;
        // Each activation pushes years back into the edit, so a returning page shows its last
        // exchanged value.
        UpdateData(false);
        return true;
    }
    bool OnApply() override {
        ++applies;
        // refuseApply lets a test make OK fail on this page without touching its values.
        return !refuseApply;
    }
    void OnReset() override { ++resets; }
    void DoDataExchange(DataExchange& dx) override { dx.Text(edit, years); }
};

class TwoPageSheet : public PropertySheet {
public:
    // Adding in this order makes climate page 0 and soil page 1.
    TwoPageSheet() : PropertySheet(kSheet, "Property Sheet") {
        AddPage(climate);
        AddPage(soil);
    }
    CountingPage climate{107, "Climate", 1025};
    CountingPage soil{117, "Soil", 1048};

protected:
    bool OnInitDialog() override {
        // The base call activates page 0 before the title and extra width are set.
        const bool result = PropertySheet::OnInitDialog();
        SetTitle("Input Information");
        SetExtraWidth(100);
        return result;
    }
};

struct SheetTest : ::testing::Test {
    HeadlessMessageSink sink;
    // Message boxes go to the sink instead of a screen, where the tests read them through
    // Messages().
    ScopedMessageHost messages{&sink};
    SheetTest() { sink.SetEcho(false); }
};

TEST_F(SheetTest, PagesAreCreatedOnTheirFirstActivationAndActivatedEachTime) {
    TwoPageSheet sheet;
    // BeginModal runs OnInitDialog, which creates and activates only page 0.
    sheet.BeginModal();
    EXPECT_EQ(sheet.Caption(), "Input Information");
    EXPECT_EQ(sheet.ExtraWidth(), 100);
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    EXPECT_TRUE(sheet.climate.Created());
    EXPECT_FALSE(sheet.soil.Created()) << "a page never chosen has no window";
    EXPECT_EQ(sheet.soil.inits, 0);

    ASSERT_TRUE(sheet.SelectPage(1));
    ASSERT_TRUE(sheet.SelectPage(0));
    ASSERT_TRUE(sheet.SelectPage(1));
    // Climate is created once and activated at start and on its return; soil is created on its
    // first selection and activated twice.
    EXPECT_EQ(sheet.climate.inits, 1);
    EXPECT_EQ(sheet.climate.activations, 2);
    EXPECT_EQ(sheet.soil.inits, 1);
    EXPECT_EQ(sheet.soil.activations, 2);
    // Index 2 is past the two pages, so SelectPage refuses it.
    EXPECT_FALSE(sheet.SelectPage(2));
    EXPECT_EQ(&sheet.ActiveControls(), &sheet.soil.Controls());
}

TEST_F(SheetTest, ARefusedValueKeepsThePageForTabsOkAndApply) {
    TwoPageSheet sheet;
    sheet.BeginModal();
    // 40 lies outside the edit's range of 1 to 39.
    sheet.climate.Controls().SetText(1025, "40");
    EXPECT_TRUE(sheet.SelectPage(1)) << "the page exists";
    EXPECT_EQ(sheet.ActiveIndex(), 0) << "but the climate page keeps the user";
    sheet.Notify(kIdOk, Notification::Clicked);
    EXPECT_FALSE(sheet.Ended());
    // One message comes from the refused tab change and one from the refused OK.
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, "Please enter an integer between 1 and 39.");

    sheet.climate.Controls().SetText(1025, "12");
    ASSERT_TRUE(sheet.SelectPage(1));
    EXPECT_EQ(sheet.ActiveIndex(), 1);
    EXPECT_EQ(sheet.climate.years, 12) << "leaving a page exchanges it";
    EXPECT_EQ(sheet.climate.stored, 0) << "but stores nothing of its own";
}

TEST_F(SheetTest, OkAppliesCreatedPagesCancelResetsThemAndApplyWaitsForAChange) {
    TwoPageSheet sheet;
    sheet.BeginModal();
    EXPECT_FALSE(sheet.Buttons().Get(kIdApplyNow).enabled);
    // Apply is still disabled here, so Notify drops the click before any page is asked.
    sheet.Notify(kIdApplyNow, Notification::Clicked);
    EXPECT_EQ(sheet.climate.applies, 0) << "a disabled Apply does nothing";
    sheet.climate.SetModified();
    EXPECT_TRUE(sheet.Buttons().Get(kIdApplyNow).enabled);
    sheet.Notify(kIdApplyNow, Notification::Clicked);
    EXPECT_EQ(sheet.climate.applies, 1);
    EXPECT_FALSE(sheet.Buttons().Get(kIdApplyNow).enabled);
    EXPECT_FALSE(sheet.Ended());

    // Selecting soil creates it, so the OK below must apply it as well.
    sheet.SelectPage(1);
    sheet.climate.refuseApply = true;
    // Climate refuses, so ApplyPages brings page 0 back and returns before soil is applied.
    sheet.Notify(kIdOk, Notification::Clicked);
    EXPECT_FALSE(sheet.Ended());
    EXPECT_EQ(sheet.ActiveIndex(), 0) << "the page that refused is shown";
    sheet.climate.refuseApply = false;
    sheet.Notify(kIdOk, Notification::Clicked);
    ASSERT_TRUE(sheet.Ended());
    EXPECT_EQ(sheet.Result(), kIdOk);
    // Soil applies only once, because the earlier Apply ran before soil existed and the refused OK
    // stopped at climate.
    EXPECT_EQ(sheet.soil.applies, 1);

    TwoPageSheet cancelled;
    cancelled.BeginModal();
    cancelled.Notify(kIdCancel, Notification::Clicked);
    EXPECT_EQ(cancelled.Result(), kIdCancel);
    // BeginModal created only climate, so only climate is reset.
    EXPECT_EQ(cancelled.climate.resets, 1);
    EXPECT_EQ(cancelled.soil.resets, 0) << "a page never created is not told";
}

// A command that runs the sheet, for the script runner.
class SheetMain : public MainWindowTarget {
public:
    SheetMain() {
        // The command sits on a menu so that Choose finds it reachable.
        table.SetMenu({MenuEntry::Popup("Site", {MenuEntry::Item(32794, "Input")})});
        table.SetHandler(32794, [this]() {
            TwoPageSheet sheet;
            // DoModal returns only once the runner has closed the sheet, so the values copied
            // below are final.
            result = sheet.DoModal();
            climateStored = sheet.climate.stored;
            soilStored = sheet.soil.stored;
            climateLeft = sheet.climate.left;
        });
    }
    CommandTable& Commands() override { return table; }
    bool SaveShot(const std::string&) override { return true; }
    CommandTable table;
    int result = 0;
    int climateStored = 0;
    int soilStored = 0;
    int climateLeft = 0;
};

TEST_F(SheetTest, AScriptChoosesTabsAndPressesTheSheetsButtons) {
    SheetMain main;
    // Trace: 9 is accepted on climate; 11 is typed but never accepted before the tab; 3 is
    // accepted on soil; after tab 0 the last click must close the sheet with OK, as the result
    // check requires.
    ScriptRunner runner(ParseScript("command 32794\nset 1025 9\nclick 1026\nset 1025 11\ntab 1\nset 1048 3\n"
                                    "click 1049\ntab 0\nclick 1\n",
                                    "sheet.script"));
    runner.SetEcho(false);
    runner.SetMainWindow(&main);
    runner.Install();
    ScopedExitHandler exits(&ThrowingExitHandler);
    ASSERT_NO_THROW(runner.Run()) << runner.Failure();
    EXPECT_EQ(main.result, kIdOk);
    EXPECT_EQ(main.climateStored, 9) << "11 was typed but not accepted";
    EXPECT_EQ(main.soilStored, 3);
    EXPECT_EQ(main.climateLeft, 2) << "the accept button and the tab took the focus from the years";

    SheetMain failing;
    // A two-page sheet has no page 2, so the runner fails through the throwing exit handler.
    ScriptRunner bad(ParseScript("command 32794\ntab 2\n", "bad.script"));
    bad.SetEcho(false);
    bad.SetMainWindow(&failing);
    bad.Install();
    EXPECT_THROW(bad.Run(), ExitRequested);
    EXPECT_EQ(bad.Failure(), "dialog 115 has no page 2");
}

// A page whose button runs a whole sheet of its own, as the farm's crop
// fields page runs the management sheet.
class FieldPage : public PropertyPage {
public:
    FieldPage() : PropertyPage(265, "Crop") {
        Controls().AddButton(1506, "Select a field");
        OnClicked(1506, [this]() {
            // The inner sheet runs modally inside this click, so the runner feeds it the following
            // script steps before the click returns.
            TwoPageSheet inner;
            innerResult = inner.DoModal();
            innerClimate = inner.climate.stored;
            innerSoil = inner.soil.stored;
            ++opened;
        });
    }
    int innerResult = 0;
    int innerClimate = 0;
    int innerSoil = 0;
    int opened = 0;
};

class FarmSheet : public PropertySheet {
public:
    FarmSheet() : PropertySheet(kSheet, "Input Information") {
        AddPage(climate);
        AddPage(fields);
    }
    CountingPage climate{107, "Climate", 1025};
    FieldPage fields;
};

TEST_F(SheetTest, APageRunsASheetOfItsOwnAndTheScriptDrivesWhicheverIsOnTop) {
    struct Main : MainWindowTarget {
        Main() {
            table.SetMenu({MenuEntry::Popup("Site", {MenuEntry::Item(32794, "Input")})});
            table.SetHandler(32794, [this]() {
                FarmSheet sheet;
                result = sheet.DoModal();
                fields = {sheet.fields.opened, sheet.fields.innerResult, sheet.fields.innerClimate,
                          sheet.fields.innerSoil, sheet.climate.stored};
            });
        }
        CommandTable& Commands() override { return table; }
        bool SaveShot(const std::string&) override { return true; }
        CommandTable table;
        int result = 0;
        std::vector<int> fields;
    } main;
    // The inner sheet's pages share the outer's ids: every step between
    // opening and closing it goes to the inner one.
    ScriptRunner runner(ParseScript("command 32794\ntab 1\nclick 1506\nset 1025 7\nclick 1026\ntab 1\n"
                                    "set 1048 3\nclick 1049\nclick 1\nclick 1506\nclick 2\ntab 0\nset 1025 9\n"
                                    "click 1026\nclick 1\n",
                                    "nested.script"));
    runner.SetEcho(false);
    runner.SetMainWindow(&main);
    runner.Install();
    ScopedExitHandler exits(&ThrowingExitHandler);
    ASSERT_NO_THROW(runner.Run()) << runner.Failure();
    EXPECT_EQ(main.result, kIdOk);
    // Opened twice; the second run was cancelled with nothing stored.
    EXPECT_EQ(main.fields, (std::vector<int>{2, kIdCancel, 0, 0, 9}));
    // RunModal's pop guard has removed both inner runs and the outer sheet from the stack.
    EXPECT_EQ(runner.OpenSurfaces(), 0u);
}

}  // namespace
