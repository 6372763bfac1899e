#pragma once

// Driving a program by script. One step a line, applied to the main window
// or to the modal dialog on top of it:
//
//   command ID                 chooses a menu, toolbar or key command as a user would
//   invoke ID                  runs the handler of command ID that no menu, toolbar or key a
//                              user sees carries (a grayed popup's item, a command of a menu the
//                              program never installs), for tests and pictures of it
//   answer message ID          queues the button (1 OK, 2 Cancel, 6 Yes, 7 No) for the next message box
//   answer file [PATH...]      queues the answer of the next open or save dialog (no path: Cancel)
//   answer dialog ID BUTTON    closes the next modal dialog ID with BUTTON, without driving it
//   answer print [FILE.pdf]    queues the answer of the next print dialog: print to that PDF
//                              file (no file: Cancel)
//   answer setup [portrait|landscape [PAPER]]
//                              queues the answer of the next page set-up dialog: OK with that
//                              orientation and paper (A4, A3, A5, Letter, Legal; none: as it
//                              was), or with no word Cancel
//   set ID TEXT                types TEXT (the rest of the line) into a control of the top dialog
//                              (a digits-only edit takes digits only)
//   check ID 0|1               sets a check box, or checks a radio button
//   select ID INDEX            chooses item INDEX (from 0) of a list, combo box or list view
//   leave ID                   moves the focus off control ID
//   click ID                   presses button ID (1 OK, 2 Cancel)
//   tab N                      chooses page N (from 0) of the top property sheet
//   mouse ID X Y [X2 Y2]       presses the left button on drawing area ID at X Y (its own
//                              pixels) and lets go there, or at X2 Y2 after dragging;
//                              `mouse 0 X Y` clicks the main window's view
//   events D:pause,D:stop,...  run-control events of the next run, by simulated day
//   shot FILE.png              saves the top window as a picture
//
// A '#' that begins a word starts a comment, except in the text of `set`.
// The runner is the scripted host: modal dialogs run their steps inside
// DoModal, so nested dialogs, message boxes and file dialogs are answered
// without a display. A step that cannot be applied ends the process with
// kScriptFailureStatus after naming the script line.

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/platform/canvas.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/platform/ui/dialog.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/platform/ui/print.h"
#include "vesk/platform/ui/run_events.h"

namespace vesk::platform::ui {

inline constexpr int kScriptFailureStatus = 3;

struct ScriptStep {
    int line = 0;
    std::string verb;
    std::vector<std::string> words;  // the words after the verb (after `answer`: its kind first)
    std::string text;                // `set`: the text
};

struct Script {
    std::string name;
    std::vector<ScriptStep> steps;
};

// A script that cannot be read: the line and what is wrong with it.
struct ScriptError : std::runtime_error {
    ScriptError(int line, const std::string& message);
    int line;
};

// Parses and checks every step before anything runs.
Script ParseScript(std::string_view text, std::string name);
Script LoadScript(const std::filesystem::path& path);

// What a script drives outside any dialog.
class MainWindowTarget {
public:
    virtual ~MainWindowTarget();
    virtual CommandTable& Commands() = 0;
    virtual bool SaveShot(const std::string& path) = 0;
    // Presses and lets go the left button on the main window's view at a
    // point of its own pixels; false when there is no view or the point
    // lies outside it.
    virtual bool ClickView(platform::Point /*at*/) { return false; }
};

class ScriptRunner : public DialogHost,
                     public platform::MessageHost,
                     public FileDialogHost,
                     public PrintDialogAnswers {
public:
    explicit ScriptRunner(Script script);
    ~ScriptRunner() override;
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    void SetMainWindow(MainWindowTarget* target) { main_ = target; }
    // Without a factory dialogs have no window, and `shot` of a dialog fails.
    void SetViewFactory(SurfaceViewFactory* factory) { factory_ = factory; }
    // Runs after every step (the Qt programs let the windows paint).
    void SetIdle(std::function<void()> idle) { idle_ = std::move(idle); }
    // Prints each message as "caption: text" to standard error (on by default).
    void SetEcho(bool echo) { echo_ = echo; }
    RunEventSchedule& Events() { return events_; }

    // Installs the runner as dialog, message and file-dialog host for its
    // lifetime (or until Uninstall).
    void Install();
    void Uninstall();

    // Runs every step; returns 0 once the script has run. A failing step
    // ends the process (see Fail).
    int Run();

    // Names the current line and ends the process with kScriptFailureStatus.
    [[noreturn]] void Fail(const std::string& reason);
    [[noreturn]] void FailAt(int line, const std::string& reason);
    const std::string& Failure() const { return failure_; }
    int FailureLine() const { return failureLine_; }

    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    // The surfaces up now, bottom first.
    std::size_t OpenSurfaces() const { return surfaces_.size(); }

    // DialogHost.
    int RunModal(ModalSurface& surface) override;
    // MessageHost.
    int Show(std::string_view text, std::string_view caption, int buttons) override;
    // FileDialogHost.
    std::optional<std::vector<std::string>> Run(const FileDialogRequest& request) override;
    // PrintDialogAnswers.
    std::optional<std::string> AnswerPrintDialog() override;
    std::optional<PageSettings> AnswerPageSetup(const PageSettings& current) override;

private:
    struct OpenSurface {
        ModalSurface* surface;
        std::unique_ptr<SurfaceView> view;
    };
    struct MessageAnswer {
        int line;
        int button;
    };
    struct FileAnswer {
        int line;
        std::optional<std::vector<std::string>> paths;
    };
    struct DialogAnswer {
        int line;
        int dialog;
        int button;
    };
    struct PrintAnswer {
        int line;
        std::optional<std::string> pdf;
    };
    struct SetupAnswer {
        int line;
        bool ok;
        std::string orientation;  // empty: as it was
        std::string paper;        // empty: as it was
    };

    void ExecuteNext();
    void Apply(const ScriptStep& step);
    ModalSurface& Top(const ScriptStep& step);
    const Control& UsableControl(ModalSurface& surface, int id, const ScriptStep& step);
    // Moves the user's focus to `id`, running the focus handlers.
    void UserFocus(ModalSurface& surface, int id);
    // Takes the focus off the active controls' focused control.
    void LeaveFocus(ModalSurface& surface);
    void Shot(const std::string& path);

    Script script_;
    std::size_t next_ = 0;
    int line_ = 0;
    MainWindowTarget* main_ = nullptr;
    SurfaceViewFactory* factory_ = nullptr;
    std::function<void()> idle_;
    bool echo_ = true;
    std::optional<platform::ScopedMessageHost> messageScope_;
    std::optional<ScopedDialogHost> dialogScope_;
    std::optional<ScopedFileDialogHost> fileScope_;
    RunEventSchedule events_;
    std::vector<OpenSurface> surfaces_;
    std::deque<MessageAnswer> messageAnswers_;
    std::deque<FileAnswer> fileAnswers_;
    std::vector<DialogAnswer> dialogAnswers_;
    std::deque<PrintAnswer> printAnswers_;
    std::deque<SetupAnswer> setupAnswers_;
    std::vector<RecordedMessage> messages_;
    std::string failure_;
    int failureLine_ = 0;
};

// True when `button` (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes,
// 7 No) is one of the buttons of a message box's button set.
bool IsButtonOf(int buttons, int button);

}  // namespace vesk::platform::ui
