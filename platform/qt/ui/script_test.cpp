/*
 * Tests the script parser and runner by driving fake dialogs and a fake main window through parsed
 * scripts. OuterDialog and InnerDialog declare the controls and data exchange that the steps act
 * on. FakeMain's command table opens those dialogs, a message box and file dialogs, and copies
 * their results into public fields that the tests check. RunScript installs a runner on a FakeMain
 * and turns the exit of a failed step into an Outcome with its status, line and reason.
 * AnsweredPrinter routes the print and page set-up dialogs through the runner's queued answers,
 * and the last test checks how scheduled run events are delivered through a pump.
 */
#include "vesk/platform/ui/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/canvas_window.h"

namespace {

namespace fs = std::filesystem;
using vesk::platform::ExitRequested;
using vesk::platform::RunEvent;
using vesk::platform::ScopedExitHandler;
using vesk::platform::ThrowingExitHandler;
using namespace vesk::platform::ui;

// Scripts name dialogs by these ids, as in `answer dialog 300 2`, and failure reasons quote them,
// as in "dialog 200 has no control 99".
constexpr int kInnerDialog = 300;
constexpr int kOuterDialog = 200;

// A nested dialog with one bounded value.
class InnerDialog : public Dialog {
public:
    InnerDialog() : Dialog(kInnerDialog, "Inner") {
        // The range 1 to 10 is why the test's `set 22 11` followed by `click 1` leaves the inner
        // dialog open until 7 is typed.
        Controls().AddEdit(22, "Count").Range(1, 10);
        AddOkCancel(Controls());
    }
    // Starts at 5 and is read by OuterDialog after DoModal returns, so the test sees 7 only if the
    // accepted text reached it.
    int count = 5;

protected:
    // Edit 22 exchanges its text with count; this is the only binding, so no other inner control
    // carries a value out.
    void DoDataExchange(DataExchange& dx) override { dx.Text(22, count); }
};

class OuterDialog : public Dialog {
public:
    // The failure table relies on these ids: 11 is disabled, 7 is read-only, 8 takes digits only,
    // 6 has two items, 4 and 5 share radio group 4, and 12 is a 40 by 30 drawing area.
    OuterDialog() : Dialog(kOuterDialog, "Outer") {
        auto& c = Controls();
        c.AddEdit(21, "Name");
        c.AddCheckBox(3, "Daily");
        // Both radios belong to group 4, so checking 5 clears 4, and `check 4 0` is refused
        // because a radio is cleared only by checking another.
        c.AddRadio(4, "Metric", 4);
        c.AddRadio(5, "English", 4);
        // With two items the valid indexes are 0 and 1, so `select 6 2` fails with "control 6 has
        // 2 item(s); there is no item 2".
        c.AddListBox(6, "Crops").Items({"Corn", "Wheat"});
        c.AddEdit(7, "Fixed").ReadOnly();
        c.AddEdit(8, "Year").Digits();
        c.AddButton(10, "More...");
        c.AddButton(11, "Off").Disabled();
        // The canvas takes its size from area, so (39, 29) is the last point inside it and (40, 5)
        // lies outside.
        c.AddCanvas(12, area);
        AddOkCancel(c);
        // Each mouse action is logged with its point; a one-point `mouse 12 5 6` logs "down 5,6"
        // then "up 5,6", and a two-point step logs down at the first point and up at the second.
        area.SetMouseHandler([this](MouseAction a, vesk::platform::Point p) {
            const char* what = a == MouseAction::Down ? "down" : a == MouseAction::Up ? "up" : "move";
            events.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
        });
        // Button 10 runs the inner dialog modally from inside the outer one; its result and count
        // are copied out before inner is destroyed at the end of the lambda.
        OnClicked(10, [this]() {
            InnerDialog inner;
            innerResult = inner.DoModal();
            innerCount = inner.count;
        });
        // The focus notifications are logged so the test can check the order in which typing,
        // checking and `leave` move the focus.
        On(21, Notification::KillFocus, [this]() { events.push_back("leave 21"); });
        On(21, Notification::SetFocus, [this]() { events.push_back("enter 21"); });
        On(21, Notification::EditChange, [this]() { events.push_back("change 21"); });
        On(3, Notification::Clicked, [this]() { events.push_back("click 3"); });
        On(6, Notification::SelChange, [this]() { events.push_back("select 6"); });
    }
    // FakeMain copies these fields after the outer DoModal returns.
    std::string name;
    int daily = 0;
    int units = 0;
    int innerResult = 0;
    int innerCount = 0;
    std::vector<std::string> events;
    RecordingBackingStore area{40, 30};

protected:
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(21, name);
        dx.Check(3, daily);
        // The whole radio group is bound through its first id 4; checking radio 5 yields units 1
        // in the nested-dialogs test.
        dx.Radio(4, units);
    }
};

class FakeMain : public MainWindowTarget {
public:
    FakeMain() {
        // The menu carries commands 100 to 104. Command 104 has no handler and is reported as
        // disabled, 105 has a handler but no entry, and 106 has neither.
        table.SetMenu({MenuEntry::Popup("Test", {MenuEntry::Item(100, "Dialog"), MenuEntry::Item(101, "Ask"),
                                                 MenuEntry::Item(102, "Open"), MenuEntry::Item(103, "Save"),
                                                 MenuEntry::Item(104, "Nothing")})});
        table.SetHandler(100, [this]() {
            OuterDialog outer;
            result = outer.DoModal();
            name = outer.name;
            daily = outer.daily;
            units = outer.units;
            innerResult = outer.innerResult;
            innerCount = outer.innerCount;
            events = outer.events;
        });
        table.SetHandler(101, [this]() {
            // A Yes/No box asks a question, so a run fails unless an answer is queued, and a
            // queued button that the box lacks also fails.
            answer = vesk::platform::MessageBox("Save first?", "Question", vesk::platform::kMbYesNo);
        });
        table.SetHandler(102, [this]() {
            FileDialogRequest r;
            // With multiSelect the answer may name several files, which come back in the order
            // written; mustExist makes an answer naming a missing file fail the run.
            r.multiSelect = true;
            r.mustExist = true;
            files = ChooseFiles(r);
        });
        table.SetHandler(103, [this]() {
            FileDialogRequest r;
            // A save dialog with default extension "vsk" turns the answer "/tmp/new" into
            // "/tmp/new.vsk".
            r.open = false;
            r.defaultExtension = "vsk";
            files = ChooseFiles(r);
        });
        // Reachable only through `invoke`, since no menu entry carries 105.
        table.SetHandler(105, []() {});
    }
    CommandTable& Commands() override { return table; }
    bool SaveShot(const std::string& path) override {
        // Records the path without writing any picture, so the test checks only which paths were
        // asked for.
        shots.push_back(path);
        return true;
    }
    // A view of 100 by 50 pixels.
    bool ClickView(vesk::platform::Point at) override {
        // Only points below (100, 50) fall on the view; (99, 49) is accepted, and a false return
        // makes the runner report that the point "lies on no view of the main window".
        if (at.x >= 100 || at.y >= 50) return false;
        viewClicks.push_back(std::to_string(at.x) + "," + std::to_string(at.y));
        return true;
    }

    CommandTable table;
    int result = 0;
    std::string name;
    int daily = 0;
    int units = 0;
    int innerResult = 0;
    int innerCount = 0;
    int answer = 0;
    std::vector<std::string> events;
    std::vector<std::string> files;
    std::vector<std::string> shots;
    std::vector<std::string> viewClicks;
};

struct Outcome {
    int status = 0;  // 0: ran to the end
    // Line of the failing step as reported by the runner; 0 when the run ended normally.
    int line = 0;
    std::string failure;
};

// Runs a script on a fresh main window; a failure comes back instead of
// ending the test process.
Outcome RunScript(const std::string& text, FakeMain& main) {
    // The script is parsed here, so a parse error escapes as ScriptError instead of becoming an
    // Outcome.
    ScriptRunner runner(ParseScript(text, "test.script"));
    runner.SetEcho(false);
    runner.SetMainWindow(&main);
    runner.Install();
    // A failing step exits with kScriptFailureStatus; the throwing handler turns that exit into
    // ExitRequested, which the catch below converts.
    ScopedExitHandler exits(&ThrowingExitHandler);
    try {
        runner.Run();
    } catch (const ExitRequested& e) {
        // The line and reason are read from the runner after the throw, since the exception
        // carries only the status.
        return {e.status, runner.FailureLine(), runner.Failure()};
    }
    return {};
}

TEST(ScriptParse, RefusesBadStepsWithTheirLineNumbers) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"command 1\nfly 2\n", 2},
        {"# comment\n\ncommand x\n", 3},
        {"check 5 2\n", 1},
        {"select 5\n", 1},
        {"answer message 9\n", 1},
        {"answer sound 1\n", 1},
        {"answer dialog 262\n", 1},
        {"events 10:pause,20:halt\n", 1},
        {"events 0:stop\n", 1},
        {"tab -1\n", 1},
        {"answer file \"/no/end\n", 1},
        {"mouse 12 1\n", 1},
        {"mouse 12 1 2 3\n", 1},
        {"answer print a.pdf b.pdf\n", 1},
        {"answer setup sideways\n", 1},
        {"answer setup portrait B5\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseScript(c.text, "s");
            // Reached only when the text parsed without a ScriptError.
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line, c.line);
        }
    }
}

TEST(ScriptParse, KeepsTheTextOfSetAndDropsComments) {
    // `set` keeps the rest of its line verbatim, including " # not a comment", while other steps
    // drop a trailing comment and the "\r" before the newline.
    const Script s = ParseScript("  # heading\nset 1001 Seattle, WA # not a comment\nclick 1 # a comment\r\nset 7\n", "s");
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[0].line, 2);
    EXPECT_EQ(s.steps[0].text, "Seattle, WA # not a comment");
    // words holds only the arguments after the step's name, so `click 1 # a comment` leaves just
    // "1".
    EXPECT_EQ(s.steps[1].words, std::vector<std::string>{"1"});
    EXPECT_EQ(s.steps[2].text, "") << "set with no text clears the control";
}

TEST(ScriptRunner, DrivesNestedDialogsThroughTheirControls) {
    FakeMain main;
    // Ids 1 and 2 are the OK and Cancel buttons that AddOkCancel adds. Here the first `click 1` is
    // refused by the inner dialog, the second closes it with OK, and the last closes the outer
    // dialog.
    const Outcome o = RunScript(R"(command 100
set 21 seattle corn
check 3 1
check 5 1
select 6 1
click 10
set 22 11
click 1
# the inner dialog refused 11 with its prompt and is still open
set 22 7
click 1
leave 21
click 1
)",
                                main);
    // Streaming the failure reason makes a failed run show which step stopped it.
    ASSERT_EQ(o.status, 0) << o.failure;
    EXPECT_EQ(main.result, kIdOk);
    EXPECT_EQ(main.name, "seattle corn");
    EXPECT_EQ(main.daily, 1);
    EXPECT_EQ(main.units, 1);
    EXPECT_EQ(main.innerResult, kIdOk);
    EXPECT_EQ(main.innerCount, 7);
    // Typing into the name gave it the focus; checking the box took it away.
    EXPECT_EQ(main.events,
              (std::vector<std::string>{"enter 21", "change 21", "leave 21", "click 3", "select 6", "leave 21"}));
}

TEST(ScriptRunner, AnswersDialogsMessagesAndFileDialogsFromItsQueues) {
    const fs::path dir = fs::temp_directory_path() / "vesk_script_test";
    fs::create_directories(dir);
    // One name contains a space so the answer below must quote it, and the test checks that
    // quoting keeps it as one file.
    for (const char* name : {"b.vsk", "a b.vsk"}) std::ofstream(dir / name) << "x";
    FakeMain main;
    const std::string b = (dir / "b.vsk").string();
    const std::string ab = (dir / "a b.vsk").string();
    // The queued `answer dialog 300 2` closes the inner dialog with button 2 as soon as it opens,
    // so `click 10` returns and `click 2` then cancels the outer one.
    const Outcome o = RunScript("answer dialog 300 2\ncommand 100\nclick 10\nclick 2\n"
                                "answer message 7\ncommand 101\n"
                                "answer file " + b + " \"" + ab + "\"\ncommand 102\n",
                                main);
    ASSERT_EQ(o.status, 0) << o.failure;
    EXPECT_EQ(main.result, kIdCancel);
    EXPECT_EQ(main.innerResult, kIdCancel) << "closed by its queued answer, not driven";
    EXPECT_EQ(main.answer, vesk::platform::kIdNo);
    EXPECT_EQ(main.files, (std::vector<std::string>{b, ab})) << "in the order chosen";

    FakeMain saving;
    // The later open replaces files, so an empty list shows that the empty answer cancelled the
    // open dialog and left the earlier save result behind.
    ASSERT_EQ(RunScript("answer file /tmp/new\ncommand 103\nanswer file\ncommand 102\n", saving).status, 0);
    EXPECT_TRUE(saving.files.empty()) << "an empty answer cancels";
    FakeMain saved;
    ASSERT_EQ(RunScript("answer file /tmp/new\ncommand 103\n", saved).status, 0);
    EXPECT_EQ(saved.files, std::vector<std::string>{"/tmp/new.vsk"});

    // A relative answer names the file from where the program was started,
    // and the program gets its whole path, as from the dialog.
    const fs::path started = fs::current_path();
    // The working directory is restored before any ASSERT, so a failed assertion cannot leave the
    // process in the temporary directory.
    fs::current_path(dir);
    FakeMain relative;
    const Outcome fromHere = RunScript("answer file ./b.vsk\ncommand 102\n", relative);
    fs::current_path(started);
    ASSERT_EQ(fromHere.status, 0) << fromHere.failure;
    EXPECT_EQ(relative.files, std::vector<std::string>{b});

    // A drive path names a file of the program's drive, matched as the
    // programs match it (case-blind), and reaches the program as written.
    vesk::platform::SetDriveRootOverride(dir);
    FakeMain onDrive;
    const Outcome drivePath = RunScript("answer file \\B.VSK\ncommand 102\n", onDrive);
    FakeMain missing;
    const Outcome noFile = RunScript("answer file \\c.vsk\ncommand 102\n", missing);
    vesk::platform::SetDriveRootOverride(std::nullopt);
    ASSERT_EQ(drivePath.status, 0) << drivePath.failure;
    EXPECT_EQ(onDrive.files, std::vector<std::string>{"\\B.VSK"});
    EXPECT_EQ(noFile.failure, "the open dialog wants an existing file, and there is no file \\c.vsk");
    fs::remove_all(dir);
}

TEST(ScriptRunner, AStepThatCannotBeAppliedEndsTheRunWithItsLine) {
    struct Case {
        const char* name;
        const char* script;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"disabled command", "command 104\n", 1, "command 104 is disabled"},
        {"unreachable command", "command 105\n", 1, "command 105 is on no menu, toolbar or key"},
        {"no dialog", "\nset 21 x\n", 2, "`set` needs a dialog, and none is open"},
        {"no such control", "command 100\nset 99 x\n", 2, "dialog 200 has no control 99"},
        {"disabled control", "command 100\nclick 11\n", 2, "control 11 is disabled"},
        {"read-only edit", "command 100\nset 7 x\n", 2, "control 7 (edit) takes no typed text"},
        {"sign in a digits-only edit", "command 100\nset 8 12\nset 8 -3\n", 3,
         "control 8 takes digits only, not \"-3\""},
        {"fraction in a digits-only edit", "command 100\nset 8 1.5\n", 2,
         "control 8 takes digits only, not \"1.5\""},
        {"index out of range", "command 100\nselect 6 2\n", 2,
         "control 6 has 2 item(s); there is no item 2"},
        {"radio cleared", "command 100\ncheck 4 0\n", 2,
         "radio button 4 is cleared by checking another of its group"},
        {"command under a dialog", "command 100\ncommand 101\n", 2,
         "command 101 cannot be chosen while dialog 200 is open"},
        {"question unanswered", "command 101\n", 1,
         "the message box \"Save first?\" asks a question and no answer is queued"},
        {"wrong button", "answer message 1\ncommand 101\n", 1,
         "the message box \"Save first?\" has no button 1"},
        {"file unanswered", "command 102\n", 1, "a file open dialog came up and no answer is queued"},
        {"missing file", "answer file /no/such/file.vsk\ncommand 102\n", 1,
         "the open dialog wants an existing file, and there is no file /no/such/file.vsk"},
        {"script ends in a dialog", "command 100\nclick 10\n", 2,
         "the script ended while dialog 300 (Inner) was open"},
        {"not a sheet", "command 100\ntab 1\n", 2, "dialog 200 has no page 1"},
        {"answered button does not close", "answer dialog 300 10\ncommand 100\nclick 10\n", 1,
         "dialog 300 has no usable button 10"},
        {"dialog picture without a window", "command 100\nshot /tmp/x.png\n", 2,
         "dialog 200 has no window to take a picture of"},
        {"mouse on no drawing area", "command 100\nmouse 21 1 1\n", 2, "control 21 (edit) is no drawing area"},
        {"mouse off the area", "command 100\nmouse 12 1 1 40 5\n", 2, "(40, 5) lies outside control 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMain main;
        const Outcome o = RunScript(c.script, main);
        // Every case ends with the same failure status; only the line and the reason tell the
        // cases apart.
        EXPECT_EQ(o.status, kScriptFailureStatus);
        EXPECT_EQ(o.line, c.line);
        EXPECT_EQ(o.failure, c.reason);
    }
}

TEST(ScriptRunner, PressesAndDragsOnADrawingArea) {
    FakeMain main;
    // The final `click 2` cancels the outer dialog, because a script that ends with a dialog open
    // fails.
    const Outcome o = RunScript("command 100\nmouse 12 5 6\nmouse 12 1 2 39 29\nclick 2\n", main);
    ASSERT_EQ(o.status, 0) << o.failure;
    EXPECT_EQ(main.events, (std::vector<std::string>{"down 5,6", "up 5,6", "down 1,2", "up 39,29"}));
}

TEST(ScriptRunner, ClicksTheMainWindowsView) {
    FakeMain main;
    // Control 0 addresses the main window's view rather than a dialog control.
    const Outcome o = RunScript("mouse 0 5 6\nmouse 0 99 49\n", main);
    ASSERT_EQ(o.status, 0) << o.failure;
    EXPECT_EQ(main.viewClicks, (std::vector<std::string>{"5,6", "99,49"}));
    struct Case {
        const char* script;
        const char* reason;
    } refused[] = {
        {"mouse 0 100 5\n", "(100, 5) lies on no view of the main window"},
        {"mouse 0 1 1 5 5\n", "a click on the view takes one point"},
        {"command 100\nmouse 0 1 1\n", "the view cannot be clicked while dialog 200 is open"},
    };
    for (const Case& c : refused) {
        FakeMain other;
        const Outcome r = RunScript(c.script, other);
        EXPECT_EQ(r.status, kScriptFailureStatus) << c.script;
        EXPECT_EQ(r.failure, c.reason) << c.script;
    }
}

TEST(ScriptRunner, InvokesHandlersNoMenuCarries) {
    FakeMain main;
    // Handler 105 runs although no menu carries it, unlike `command 105`, which is refused.
    ASSERT_EQ(RunScript("invoke 105\n", main).status, 0);
    const Outcome none = RunScript("invoke 106\n", main);
    EXPECT_EQ(none.status, kScriptFailureStatus);
    EXPECT_EQ(none.failure, "command 106 has no handler");
    // The same main is reused, but each RunScript parses a fresh runner, so nothing is queued from
    // the earlier runs.
    const Outcome open = RunScript("command 100\ninvoke 105\n", main);
    EXPECT_EQ(open.failure, "command 105 cannot be invoked while dialog 200 is open");
}

TEST(ScriptRunner, TakesPicturesOfTheMainWindow) {
    FakeMain main;
    ASSERT_EQ(RunScript("shot /tmp/start.png\n", main).status, 0);
    EXPECT_EQ(main.shots, std::vector<std::string>{"/tmp/start.png"});
}

// A printer that takes the script's answers, as the Qt one does under a
// script, and records the files it would print to.
class AnsweredPrinter : public PrintHost {
public:
    // The runner is passed in as the answer source, so every dialog this printer shows takes the
    // next queued `answer print` or `answer setup`.
    explicit AnsweredPrinter(PrintDialogAnswers& answers) : answers_(answers) {}
    bool Print(const PrintDocument& document) override {
        const auto pdf = answers_.AnswerPrintDialog();
        // An empty answer cancels the print dialog, so nothing is recorded and Print returns
        // false.
        if (!pdf) return false;
        printed.push_back(*pdf + " " + document.title + (settings.landscape ? " landscape " : " portrait ") +
                          settings.paper);
        return true;
    }
    void Preview(const PrintDocument& document) override {
        // The preview runs modally, so script steps such as `click 2` act on it; only a
        // kPrintButton result goes on to Print and consumes a print answer.
        PrintPreviewDialog preview(document, settings);
        previews.push_back(preview.DoModal());
        if (previews.back() == PrintPreviewDialog::kPrintButton) Print(document);
    }
    bool SetUpPage() override {
        // The current settings are passed in so that an answer naming no paper keeps the paper
        // already chosen.
        const auto chosen = answers_.AnswerPageSetup(settings);
        if (!chosen) return false;
        settings = *chosen;
        return true;
    }
    PageSettings Settings() const override { return settings; }

    // Starts at PageSettings' default, which the first printed line shows as portrait A4.
    PageSettings settings;
    std::vector<std::string> printed;
    std::vector<int> previews;

private:
    PrintDialogAnswers& answers_;
};

TEST(ScriptRunner, AnswersThePrintAndPageSetupDialogsAndDrivesThePreview) {
    FakeMain main;
    // Steps in order: print to a.pdf, cancel a print, cancel the page set-up, choose landscape
    // Letter, cancel a preview with `click 2`, then end a second preview with the print button,
    // which takes the queued b.pdf, and finally answer `portrait` with no paper.
    ScriptRunner runner(ParseScript("answer print /tmp/a.pdf\n"
                                    "invoke 7\n"
                                    "answer print\n"
                                    "invoke 7\n"
                                    "answer setup\n"
                                    "invoke 6\n"
                                    "answer setup landscape Letter\n"
                                    "invoke 6\n"
                                    "invoke 9\n"
                                    "click 2\n"
                                    "invoke 9\n"
                                    "answer print /tmp/b.pdf\n"
                                    "click 57607\n"
                                    "answer setup portrait\n"
                                    "invoke 6\n",
                                    "s"));
    runner.SetEcho(false);
    runner.SetMainWindow(&main);
    runner.Install();
    AnsweredPrinter printer(runner);
    // Installs printer as CurrentPrintHost for the handlers below, which are set on main's table
    // before Run starts.
    const ScopedPrintHost scope(&printer);
    const PrintDocument page{"page", [](vesk::platform::Canvas&) {}};
    main.table.SetHandler(7, [&] { CurrentPrintHost().Print(page); });
    main.table.SetHandler(6, [&] { CurrentPrintHost().SetUpPage(); });
    main.table.SetHandler(9, [&] { CurrentPrintHost().Preview(page); });
    ScopedExitHandler exits(&ThrowingExitHandler);
    ASSERT_NO_THROW(runner.Run()) << runner.Failure();
    // The cancelled print dialog printed nothing; Cancel of the page set-up
    // kept the page, its OK turned it and took the paper, and a later OK
    // that names no paper keeps the one chosen.
    EXPECT_EQ(printer.printed, (std::vector<std::string>{"/tmp/a.pdf page portrait A4", "/tmp/b.pdf page landscape Letter"}));
    EXPECT_EQ(printer.previews, (std::vector<int>{kIdCancel, PrintPreviewDialog::kPrintButton}));
    // The last set-up answer named only portrait, so the orientation flips back while Letter
    // stays.
    EXPECT_EQ(printer.settings, (PageSettings{false, "Letter"}));

    ScriptRunner unanswered(ParseScript("invoke 7\n", "s"));
    unanswered.SetEcho(false);
    unanswered.SetMainWindow(&main);
    unanswered.Install();
    AnsweredPrinter other(unanswered);
    const ScopedPrintHost otherScope(&other);
    EXPECT_THROW(unanswered.Run(), ExitRequested);
    EXPECT_EQ(unanswered.Failure(), "a print dialog came up and no answer is queued");
}

TEST(RunEvents, AreDeliveredByDayOfTheNextRunAndDroppedWhenItEnds) {
    // Run only queues the events of both `events` lines: pause on day 3, continue on day 5 and
    // stop on day 7.
    ScriptRunner runner(ParseScript("events 3:pause,5:continue\nevents 7:stop\n", "s"));
    runner.SetEcho(false);
    std::vector<std::pair<int, RunEvent>> seen;
    int dispatches = 0;
    runner.Events().SetHandler([&](RunEvent e) { seen.emplace_back(dispatches, e); });
    runner.Run();
    // Three events wait after Run, since none are delivered outside a run.
    EXPECT_EQ(runner.Events().Pending(), 3u);

    ScheduledEventPump pump(runner.Events());
    EXPECT_FALSE(pump.DispatchOne()) << "nothing is delivered outside a run";
    {
        RunScope run;
        // dispatches is only the label that the handler records; the pause is recorded as
        // delivered at 3.
        for (dispatches = 1; dispatches <= 3; ++dispatches) pump.DispatchOne();
        // Paused: waiting moves on to the next event.
        EXPECT_TRUE(pump.WaitMessage());
        // Setting the label to 5 before the next dispatch makes the Continue record read 5.
        dispatches = 5;
        EXPECT_TRUE(pump.DispatchOne());
    }
    // Leaving the RunScope ends the run, and the stop still queued for day 7 is counted as
    // dropped.
    EXPECT_EQ(runner.Events().Dropped(), 1u) << "the stop on day 7 never came";
    EXPECT_EQ(seen, (std::vector<std::pair<int, RunEvent>>{{3, RunEvent::Pause}, {5, RunEvent::Continue}}));
    // After the run ends, nothing is left to wait for.
    EXPECT_FALSE(pump.WaitMessage());
}

}  // namespace
