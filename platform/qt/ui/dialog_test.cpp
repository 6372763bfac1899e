/*
 * Tests Dialog together with DataExchange by driving a CropDialog directly, without a DialogHost.
 * The fixture calls BeginModal to load members into controls, then tests edit control texts and
 * send notifications as a view would. A HeadlessMessageSink installed with ScopedMessageHost
 * captures the prompts Fail shows, so their exact wording can be checked. The last tests use
 * DataExchange alone on a bare ControlModel to check fixed buffers and unsigned fields.
 */
#include "vesk/platform/ui/dialog.h"

#include <gtest/gtest.h>

#include "vesk/platform/messages.h"

namespace {

using vesk::platform::HeadlessMessageSink;
using vesk::platform::ScopedMessageHost;
using vesk::platform::ui::DataExchange;
using vesk::platform::ui::Dialog;
using vesk::platform::ui::kIdCancel;
using vesk::platform::ui::kIdOk;
using vesk::platform::ui::Notification;

constexpr int kDays = 1001;
constexpr int kFraction = 1002;
constexpr int kName = 1003;
constexpr int kDepth = 1004;
constexpr int kDaily = 1010;
constexpr int kMonthly = 1011;
constexpr int kYearly = 1012;
constexpr int kRecord = 1020;
constexpr int kAvailable = 1030;
constexpr int kChosen = 1031;
constexpr int kAdd = 1040;
constexpr int kRemove = 1041;
constexpr int kTexture = 1050;

// A dialog with one control of every kind its exchange covers, and a pair
// of lists whose buttons move items between them.
class CropDialog : public Dialog {
public:
    CropDialog() : Dialog(150, "Crop") {
        auto& c = Controls();
        // The declared range makes the exchange check days against 1 to 365 without a MinMax call,
        // and MaxChars(8) bounds the name the same way.
        c.AddEdit(kDays, "Days").Range(1, 365);
        c.AddEdit(kFraction, "Fraction");
        c.AddEdit(kName, "Name").MaxChars(8);
        c.AddEdit(kDepth, "Depth (m)");
        c.AddGroupBox(1009, "Output");
        c.BeginGroup(1009);
        c.AddRadio(kDaily, "Daily", kDaily);
        c.AddRadio(kMonthly, "Monthly", kDaily);
        c.AddRadio(kYearly, "Yearly", kDaily);
        c.AddCheckBox(kRecord, "Record");
        c.EndGroup();
        c.AddListBox(kAvailable, "Available");
        c.AddListBox(kChosen, "Chosen");
        c.AddButton(kAdd, ">>");
        c.AddButton(kRemove, "<<");
        c.AddComboBox(kTexture, "Texture").Items({"Sand", "Loam", "Clay"});
        vesk::platform::ui::AddOkCancel(c);
        // Clicking >> or double-clicking in Available moves the selected item across. KillFocus on
        // days counts its calls in daysLeft.
        OnClicked(kAdd, [this]() { Move(kAvailable, kChosen); });
        OnClicked(kRemove, [this]() { Move(kChosen, kAvailable); });
        On(kDays, Notification::KillFocus, [this]() { ++daysLeft; });
        On(kAvailable, Notification::DoubleClick, [this]() { Move(kAvailable, kChosen); });
    }

    // Starting member values: BeginModal shows them and a successful OK overwrites them; output 1
    // selects Monthly, the second radio.
    int days = 120;
    float fraction = 0.06f;
    std::string name = "corn";
    double depth = 0.5;
    int output = 1;
    int record = 0;
    int texture = 2;
    int daysLeft = 0;

protected:
    bool OnInitDialog() override {
        for (const char* crop : {"Corn", "Wheat", "Rice"}) Controls().AddString(kAvailable, crop);
        return Dialog::OnInitDialog();
    }

    // Order matters because a failure stops the exchange, so a bad field leaves every later
    // member, such as depth, untouched. MinMax on fraction follows its Text so it checks the value
    // just stored.
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(kDays, days);
        dx.Text(kFraction, fraction);
        dx.MinMax(kFraction, fraction, 0.0f, 1.0f);
        dx.Text(kName, name);
        dx.Text(kDepth, depth);
        dx.Radio(kDaily, output);
        dx.Check(kRecord, record);
        dx.Index(kTexture, texture);
    }

private:
    // Deletes the selected item from the source, appends it to the target and selects it at the
    // index AddString returns. Nothing happens when the source has no selection.
    void Move(int from, int to) {
        auto& c = Controls();
        const int sel = c.Selection(from);
        if (sel < 0) return;
        const std::string item = c.ItemText(from, sel);
        c.DeleteString(from, sel);
        c.SetSelection(to, c.AddString(to, item));
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink.SetEcho(false);
        // Loads the members into the controls before each test, as a host would.
        dialog.BeginModal();
    }
    std::vector<std::string> Prompts() const {
        std::vector<std::string> texts;
        for (const auto& m : sink.Messages()) texts.push_back(m.text);
        return texts;
    }

    // Declared in this order so the sink exists before the host scope installs it, and the host is
    // in place before the dialog. Members are destroyed in reverse order.
    HeadlessMessageSink sink;
    ScopedMessageHost host{&sink};
    CropDialog dialog;
};

TEST_F(DialogTest, InitLoadsTheMembersIntoTheControls) {
    const auto& c = dialog.Controls();
    EXPECT_EQ(c.Get(kDays).text, "120");
    EXPECT_EQ(c.Get(kFraction).text, "0.06") << "floats show 6 significant digits";
    EXPECT_EQ(c.Get(kDepth).text, "0.5");
    EXPECT_EQ(c.CheckedRadioIndex(kDaily), 1);
    EXPECT_EQ(c.Get(kTexture).selection, 2);
    EXPECT_EQ(c.Get(kTexture).text, "Clay");
    EXPECT_EQ(c.Count(kAvailable), 3);
}

// Each case puts one bad text into a control and changes depth to 9.25. The save must then fail
// with exactly one prompt, move the focus from 0 to the bad control, and leave depth at 0.5, since
// depth is exchanged after every failing field.
TEST_F(DialogTest, AFailedExchangePromptsFocusesAndStopsAtTheFirstFailure) {
    struct Case {
        const char* name;
        int control;
        const char* text;
        const char* prompt;
    };
    const Case cases[] = {
        {"not an integer", kDays, "12x", "Please enter an integer."},
        {"empty integer", kDays, "  ", "Please enter an integer."},
        {"integer out of range", kDays, "366", "Please enter an integer between 1 and 365."},
        {"not a number", kFraction, "abc", "Please enter a number."},
        {"not a finite number", kFraction, "nan", "Please enter a number."},
        {"number out of range", kFraction, "1.5", "Please enter a number between 0 and 1."},
        {"text too long", kName, "sweetcorn", "Please enter no more than 8 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        // An explicit MinMax checks a value the exchange has already stored.
        dialog.fraction = 0.06f;
        // BeginModal writes the members back into the controls, undoing the texts of the previous
        // case.
        dialog.BeginModal();
        dialog.Controls().SetText(c.control, c.text);
        // A later control holds a change that must not be stored.
        dialog.Controls().SetText(kDepth, "9.25");
        // Starting from focus 0 means a focus on the failing control shows that Fail moved it.
        dialog.Controls().SetFocus(0);
        EXPECT_FALSE(dialog.UpdateData(true));
        EXPECT_EQ(Prompts(), std::vector<std::string>{c.prompt});
        EXPECT_EQ(dialog.Controls().Focus(), c.control);
        EXPECT_EQ(dialog.depth, 0.5) << "the exchange stopped before the depth";
    }
    EXPECT_EQ(dialog.days, 120);
}

// 400 is outside the declared 1 to 365, so OK keeps the dialog open.
TEST_F(DialogTest, OkStoresEverythingAndClosesOnlyWhenTheExchangeSucceeds) {
    auto& c = dialog.Controls();
    c.SetText(kDays, "400");
    dialog.Notify(kIdOk, Notification::Clicked);
    EXPECT_FALSE(dialog.Ended()) << "a refused value keeps the dialog open";

    // The blanks around 200 are accepted by the parser.
    c.SetText(kDays, " 200 ");
    c.SetText(kFraction, "0.25");
    c.SetText(kName, "maize");
    c.CheckRadio(kYearly);
    c.SetCheck(kRecord, 1);
    c.SetSelection(kTexture, 0);
    dialog.Notify(kIdOk, Notification::Clicked);
    ASSERT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), kIdOk);
    EXPECT_EQ(dialog.days, 200);
    EXPECT_FLOAT_EQ(dialog.fraction, 0.25f);
    EXPECT_EQ(dialog.name, "maize");
    // Yearly is the third button of the group, index 2.
    EXPECT_EQ(dialog.output, 2);
    EXPECT_EQ(dialog.record, 1);
    EXPECT_EQ(dialog.texture, 0);
}

// Cancel ends the dialog without UpdateData, so the typed 7 is never stored.
TEST_F(DialogTest, CancelStoresNothing) {
    dialog.Controls().SetText(kDays, "7");
    dialog.Notify(kIdCancel, Notification::Clicked);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), kIdCancel);
    EXPECT_EQ(dialog.days, 120);
}

// Wheat moves to Chosen and is selected there at 0, while Available is left with no selection.
TEST_F(DialogTest, HandlersMoveItemsBetweenLists) {
    auto& c = dialog.Controls();
    c.SetSelection(kAvailable, 1);  // Wheat
    dialog.Notify(kAdd, Notification::Clicked);
    EXPECT_EQ(c.Get(kAvailable).items, (std::vector<std::string>{"Corn", "Rice"}));
    EXPECT_EQ(c.Get(kChosen).items, (std::vector<std::string>{"Wheat"}));
    EXPECT_EQ(c.Selection(kChosen), 0);
    EXPECT_EQ(c.Selection(kAvailable), -1);

    // Nothing selected: nothing moves.
    dialog.Notify(kAdd, Notification::Clicked);
    EXPECT_EQ(c.Count(kChosen), 1);

    c.SetSelection(kAvailable, 0);
    dialog.Notify(kAvailable, Notification::DoubleClick);
    // The double-click runs the same Move, appending Corn at index 1 and selecting it, so the <<
    // click that follows moves Corn back to the end of Available.
    EXPECT_EQ(c.Get(kChosen).items, (std::vector<std::string>{"Wheat", "Corn"}));

    dialog.Notify(kRemove, Notification::Clicked);
    EXPECT_EQ(c.Get(kAvailable).items, (std::vector<std::string>{"Rice", "Corn"}));

    // A notification without a handler does nothing.
    dialog.Notify(kName, Notification::EditChange);
    // The registered KillFocus handler runs once, so daysLeft becomes 1.
    dialog.Notify(kDays, Notification::KillFocus);
    EXPECT_EQ(dialog.daysLeft, 1);
}

// No host is installed here, so the cancelling fallback runs the init step, sends a Cancel click
// and returns kIdCancel.
TEST(Dialog, WithoutAHostDoModalCancels) {
    CropDialog dialog;
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_TRUE(dialog.Ended());
}

// name holds 8 bytes, so 7 characters fit. seattle, 7 characters, is stored; seattle-corn, 12
// characters, fails with the buffer untouched and a prompt naming 7.
TEST(DataExchange, FixedBuffersAreBoundedByTheirSize) {
    vesk::platform::ui::ControlModel m;
    m.AddEdit(1, "Site");
    char name[8] = "abc";
    HeadlessMessageSink sink;
    sink.SetEcho(false);
    ScopedMessageHost host(&sink);

    DataExchange load(m, false);
    load.Text(1, std::span<char>(name));
    EXPECT_EQ(m.Get(1).text, "abc");

    m.SetText(1, "seattle");
    DataExchange save(m, true);
    save.Text(1, std::span<char>(name));
    EXPECT_STREQ(name, "seattle");

    m.SetText(1, "seattle-corn");
    EXPECT_THROW(save.Text(1, std::span<char>(name)), vesk::platform::ui::DataExchangeFailure);
    EXPECT_STREQ(name, "seattle");
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Please enter no more than 7 characters.");
}

}  // namespace

namespace {

// The declared range of 0 to 90 is checked only after the sign and type checks. So -1, 1.5, an
// empty text and x all get the positive-integer prompt, while 91 parses and then gets the range
// prompt.
TEST(DataExchange, AnUnsignedFieldTakesWholeNumbersOfZeroOrMore) {
    vesk::platform::ui::ControlModel m;
    m.AddEdit(1116, "Crop ID").Range(0, 90);
    HeadlessMessageSink sink;
    sink.SetEcho(false);
    ScopedMessageHost host(&sink);
    unsigned id = 7;

    DataExchange(m, false).Text(1116, id);
    EXPECT_EQ(m.Get(1116).text, "7");
    DataExchange save(m, true);
    m.SetText(1116, " 0 ");
    save.Text(1116, id);
    EXPECT_EQ(id, 0u);
    for (const char* bad : {"-1", "1.5", "", "x"}) {
        m.SetText(1116, bad);
        EXPECT_THROW(save.Text(1116, id), vesk::platform::ui::DataExchangeFailure) << bad;
        EXPECT_EQ(sink.Messages().back().text, "Please enter a positive integer.") << bad;
    }
    m.SetText(1116, "91");
    EXPECT_THROW(save.Text(1116, id), vesk::platform::ui::DataExchangeFailure);
    EXPECT_EQ(sink.Messages().back().text, "Please enter an integer between 0 and 90.");
    EXPECT_EQ(id, 0u) << "a refused value is not stored";
}

}  // namespace
