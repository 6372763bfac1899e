/*
 * Parses a line-based script of user steps and plays it against the program, with ScriptRunner
 * standing in for the user at message boxes, file, print and page set-up dialogs, and modal
 * surfaces. Each step is checked when parsed, so execution reads its numbers without checking
 * again. Answers are queued ahead and taken first in, first out when a matching box or dialog
 * appears. Steps run from Run and, while a dialog is open, from inside RunModal, which shares the
 * same step cursor, so nested dialogs take the next steps in order. A failure prints the script
 * name and line, then leaves through ExitProcess.
 */
#include "vesk/platform/ui/script.h"

#include "vesk/platform/ui/canvas_window.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace vesk::platform::ui {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Accepts only a whole base-10 integer in int range: "12" gives 12, while "", "12x" and a value
// past INT_MAX give nothing.
std::optional<int> ToInt(const std::string& word) {
    if (word.empty()) return std::nullopt;
    // errno is cleared so that an ERANGE can only come from this strtol call.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// Words of a line; "..." keeps blanks inside one word; a word beginning with
// '#' ends the line.
std::vector<std::string> Words(std::string_view line, int lineNumber) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        // '#' counts only at the start of a word; inside a word such as a#b it is kept.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            // The quoted text becomes one word without its quotes and may hold blanks or be empty;
            // there is no escape, so a word cannot contain a quotation mark.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) throw ScriptError(lineNumber, "a quotation mark is not closed");
            word = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            while (i < line.size() && !IsBlank(line[i])) word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

int IntWord(const std::vector<std::string>& words, std::size_t index, int line, const char* what) {
    if (index >= words.size()) throw ScriptError(line, std::string("missing ") + what);
    const auto value = ToInt(words[index]);
    if (!value) throw ScriptError(line, std::string(what) + " \"" + words[index] + "\" is not an integer");
    return *value;
}

void ExpectCount(const std::vector<std::string>& words, std::size_t count, int line, const std::string& verb) {
    if (words.size() != count) {
        // Example: `tab 1 2` gives "`tab` takes 1 value, not 2".
        throw ScriptError(line, "`" + verb + "` takes " + std::to_string(count) + " value" +
                                    (count == 1 ? "" : "s") + ", not " + std::to_string(words.size()));
    }
}

struct ParsedEvent {
    int day;
    RunEvent event;
};

std::vector<ParsedEvent> ParseEvents(const std::string& list, int line) {
    std::vector<ParsedEvent> events;
    std::stringstream items(list);
    std::string item;
    // Items are split on commas and empty items are skipped, so "3:pause,,5:continue," gives two
    // events.
    while (std::getline(items, item, ',')) {
        if (item.empty()) continue;
        const auto colon = item.find(':');
        if (colon == std::string::npos) throw ScriptError(line, "event \"" + item + "\" is not DAY:KIND");
        const auto day = ToInt(item.substr(0, colon));
        // Days count from 1, so 0 or a non-number is refused.
        if (!day || *day < 1) throw ScriptError(line, "event \"" + item + "\" needs a day from 1");
        const std::string kind = item.substr(colon + 1);
        RunEvent event;
        if (kind == "pause") {
            event = RunEvent::Pause;
        } else if (kind == "continue") {
            event = RunEvent::Continue;
        } else if (kind == "stop") {
            event = RunEvent::Stop;
        } else if (kind == "esc") {
            event = RunEvent::Esc;
        } else {
            throw ScriptError(line, "event kind \"" + kind + "\" is none of pause, continue, stop, esc");
        }
        events.push_back({*day, event});
    }
    if (events.empty()) throw ScriptError(line, "`events` lists no event");
    return events;
}

void CheckStep(const ScriptStep& s) {
    const auto& w = s.words;
    const int line = s.line;
    // Each of these verbs takes exactly one integer id.
    if (s.verb == "command" || s.verb == "invoke" || s.verb == "leave" || s.verb == "click") {
        ExpectCount(w, 1, line, s.verb);
        IntWord(w, 0, line, "control or command id");
    } else if (s.verb == "answer") {
        if (w.empty()) throw ScriptError(line, "`answer` needs message, file or dialog");
        if (w[0] == "message") {
            ExpectCount(w, 2, line, "answer message");
            const int button = IntWord(w, 1, line, "button");
            // Only the range 1 to 7 is checked here; whether the box actually has that button is
            // checked when it appears, in Show.
            if (button < 1 || button > 7) throw ScriptError(line, "button " + w[1] + " is no message box button");
        } else if (w[0] == "dialog") {
            ExpectCount(w, 3, line, "answer dialog");
            IntWord(w, 1, line, "dialog id");
            IntWord(w, 2, line, "button");
        } else if (w[0] == "print") {
            // `answer print` alone stands for Cancel, and one further word names the PDF file.
            if (w.size() > 2) throw ScriptError(line, "`answer print` takes one PDF file, or none for Cancel");
        } else if (w[0] == "setup") {
            // With neither an orientation nor a paper, the answer stands for Cancel.
            if (w.size() > 3) throw ScriptError(line, "`answer setup` takes an orientation and a paper at most");
            if (w.size() > 1 && w[1] != "portrait" && w[1] != "landscape") {
                throw ScriptError(line, "orientation \"" + w[1] + "\" is neither portrait nor landscape");
            }
            if (w.size() > 2 && !IsKnownPaper(w[2])) {
                throw ScriptError(line, "paper \"" + w[2] + "\" is none of A4, A3, A5, Letter, Legal");
            }
        } else if (w[0] != "file") {
            throw ScriptError(line, "`answer " + w[0] + "`: answers are message, file, dialog, print or setup");
        }
    } else if (s.verb == "set") {
        // Only the id is checked; the text of a set step is kept apart in step.text and may be
        // empty.
        IntWord(w, 0, line, "control id");
    } else if (s.verb == "check") {
        ExpectCount(w, 2, line, s.verb);
        IntWord(w, 0, line, "control id");
        const int v = IntWord(w, 1, line, "check state");
        if (v != 0 && v != 1) throw ScriptError(line, "a check state is 0 or 1");
    } else if (s.verb == "select") {
        ExpectCount(w, 2, line, s.verb);
        IntWord(w, 0, line, "control id");
        // -1 passes here; whether the control accepts -1 is decided in Apply.
        if (IntWord(w, 1, line, "index") < -1) throw ScriptError(line, "an index is -1 or more");
    } else if (s.verb == "tab") {
        ExpectCount(w, 1, line, s.verb);
        if (IntWord(w, 0, line, "page") < 0) throw ScriptError(line, "pages count from 0");
    } else if (s.verb == "events") {
        if (w.empty()) throw ScriptError(line, "`events` lists no event");
        std::string joined;
        // Words are joined without separators, so "3:pause, 5:stop" reads the same as
        // "3:pause,5:stop".
        for (const auto& word : w) joined += word;
        ParseEvents(joined, line);
    } else if (s.verb == "mouse") {
        // A drawing-area step takes a control id and one point, or two points for press and
        // release; id 0 names the main view and is handled in Apply.
        if (w.size() != 3 && w.size() != 5) throw ScriptError(line, "`mouse` takes a control id and X Y, or X1 Y1 X2 Y2");
        for (std::size_t i = 0; i < w.size(); ++i) IntWord(w, i, line, i == 0 ? "control id" : "position");
    } else if (s.verb == "shot") {
        ExpectCount(w, 1, line, s.verb);
    } else {
        throw ScriptError(line, "unknown step \"" + s.verb + "\"");
    }
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

ScriptError::ScriptError(int lineNumber, const std::string& message)
    : std::runtime_error(message), line(lineNumber) {}

Script ParseScript(std::string_view text, std::string name) {
    Script script;
    script.name = std::move(name);
    int lineNumber = 0;
    std::size_t start = 0;
    // <= lets a last line without a newline run; the break at the end of the text stops the loop,
    // and a trailing newline leaves only an empty final line that is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines are counted too, so errors cite the line as it stands in the
        // file.
        ++lineNumber;
        // Stripping a Windows line ending keeps '\r' out of a set step's text, which is not split
        // into words.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::size_t i = 0;
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') {
            if (end == text.size()) break;
            continue;
        }
        ScriptStep step;
        step.line = lineNumber;
        std::size_t verbEnd = i;
        while (verbEnd < line.size() && !IsBlank(line[verbEnd])) ++verbEnd;
        step.verb = std::string(line.substr(i, verbEnd - i));
        if (step.verb == "set") {
            // set ID TEXT: the text is the rest of the line after one blank.
            std::size_t j = verbEnd;
            while (j < line.size() && IsBlank(line[j])) ++j;
            std::size_t idEnd = j;
            while (idEnd < line.size() && !IsBlank(line[idEnd])) ++idEnd;
            step.words.emplace_back(line.substr(j, idEnd - j));
            // Only one blank after the id is skipped and quotes are kept: "set 1025  a" gives the
            // text " a", and "set 1025" gives an empty text.
            if (idEnd < line.size()) step.text = std::string(line.substr(idEnd + 1));
        } else {
            step.words = Words(line.substr(verbEnd), lineNumber);
        }
        // A bad step throws ScriptError with its line, so parsing stops at the first error and no
        // script is returned.
        CheckStep(step);
        script.steps.push_back(std::move(step));
        if (end == text.size()) break;
    }
    return script;
}

Script LoadScript(const std::filesystem::path& path) {
    // Binary mode hands the bytes over unchanged; ParseScript drops any '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(0, "cannot read the script " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    return ParseScript(content.str(), path.string());
}

MainWindowTarget::~MainWindowTarget() = default;

bool IsButtonOf(int buttons, int button) {
    // Only the button-set bits decide; any set not listed, the plain OK box included, has just OK.
    switch (buttons & platform::kMbButtonMask) {
        case platform::kMbOkCancel: return button == platform::kIdOk || button == platform::kIdCancel;
        case platform::kMbAbortRetryIgnore:
            return button == platform::kIdAbort || button == platform::kIdRetry || button == platform::kIdIgnore;
        case platform::kMbYesNoCancel:
            return button == platform::kIdYes || button == platform::kIdNo || button == platform::kIdCancel;
        case platform::kMbYesNo: return button == platform::kIdYes || button == platform::kIdNo;
        case platform::kMbRetryCancel: return button == platform::kIdRetry || button == platform::kIdCancel;
        default: return button == platform::kIdOk;
    }
}

ScriptRunner::ScriptRunner(Script script) : script_(std::move(script)) {}

ScriptRunner::~ScriptRunner() { Uninstall(); }

void ScriptRunner::Install() {
    // A second Install does nothing, so the scopes are never entered twice.
    if (messageScope_) return;
    messageScope_.emplace(this);
    dialogScope_.emplace(this);
    fileScope_.emplace(this);
}

void ScriptRunner::Uninstall() {
    // Scopes are left in the reverse of the order Install entered them.
    fileScope_.reset();
    dialogScope_.reset();
    messageScope_.reset();
}

int ScriptRunner::Run() {
    while (next_ < script_.steps.size()) ExecuteNext();
    // Unused answers are reported on stderr but do not fail the run.
    for (const MessageAnswer& a : messageAnswers_) {
        std::fprintf(stderr, "%s:%d: the message answer queued here was never used\n", script_.name.c_str(), a.line);
    }
    for (const FileAnswer& a : fileAnswers_) {
        std::fprintf(stderr, "%s:%d: the file answer queued here was never used\n", script_.name.c_str(), a.line);
    }
    for (const PrintAnswer& a : printAnswers_) {
        std::fprintf(stderr, "%s:%d: the print answer queued here was never used\n", script_.name.c_str(), a.line);
    }
    for (const SetupAnswer& a : setupAnswers_) {
        std::fprintf(stderr, "%s:%d: the page set-up answer queued here was never used\n", script_.name.c_str(),
                     a.line);
    }
    for (const DialogAnswer& a : dialogAnswers_) {
        std::fprintf(stderr, "%s:%d: the answer for dialog %d queued here was never used\n", script_.name.c_str(),
                     a.line, a.dialog);
    }
    return 0;
}

void ScriptRunner::Fail(const std::string& reason) { FailAt(line_, reason); }

void ScriptRunner::FailAt(int line, const std::string& reason) {
    failure_ = reason;
    failureLine_ = line;
    std::fprintf(stderr, "%s:%d: %s\n", script_.name.c_str(), line, reason.c_str());
    // Under a throwing exit handler, as in the tests, this unwinds as an exception, and RunModal's
    // pop guard still removes the open dialog on the way out.
    platform::ExitProcess(kScriptFailureStatus);
}

void ScriptRunner::ExecuteNext() {
    // next_ advances before the step runs, so a step that opens a dialog lets RunModal go on from
    // the following step.
    const ScriptStep& step = script_.steps[next_++];
    line_ = step.line;
    Apply(step);
    // The idle callback runs after every step, nested ones included.
    if (idle_) idle_();
}

ModalSurface& ScriptRunner::Top(const ScriptStep& step) {
    if (surfaces_.empty()) Fail("`" + step.verb + "` needs a dialog, and none is open");
    // The back of the stack is the innermost dialog, so steps go to the dialog on top.
    return *surfaces_.back().surface;
}

const Control& ScriptRunner::UsableControl(ModalSurface& surface, int id, const ScriptStep& step) {
    // ControlsFor also finds a sheet's own buttons, not only the active page's controls.
    const Control* c = surface.ControlsFor(id).Find(id);
    if (c == nullptr) Fail("dialog " + std::to_string(surface.TemplateId()) + " has no control " + std::to_string(id));
    if (!c->visible) Fail("control " + std::to_string(id) + " is hidden");
    if (!c->enabled) Fail("control " + std::to_string(id) + " is disabled");
    (void)step;
    return *c;
}

void ScriptRunner::LeaveFocus(ModalSurface& surface) {
    ControlModel& active = surface.ActiveControls();
    const int previous = active.Focus();
    // A focus of 0 means no control has the focus.
    if (previous == 0) return;
    // The focus is cleared before the notice, so a KillFocus handler sees no focused control.
    active.SetFocus(0);
    surface.Notify(previous, Notification::KillFocus);
}

void ScriptRunner::UserFocus(ModalSurface& surface, int id) {
    ControlModel& controls = surface.ControlsFor(id);
    if (&controls != &surface.ActiveControls()) {
        // A button of the surface's own (a property sheet's OK): the page's
        // control loses the focus to it.
        LeaveFocus(surface);
        return;
    }
    const int previous = controls.Focus();
    // A second step on the already focused control sends no focus notices.
    if (previous == id) return;
    controls.SetFocus(id);
    // The previous control gets KillFocus only if it still belongs to this model.
    if (previous != 0 && controls.Has(previous)) surface.Notify(previous, Notification::KillFocus);
    // A KillFocus handler may have closed the surface; then no SetFocus is sent.
    if (!surface.Ended()) surface.Notify(id, Notification::SetFocus);
}

void ScriptRunner::Apply(const ScriptStep& step) {
    const auto& w = step.words;
    // CheckStep already proved every word read through id to be an integer, so the optional is
    // dereferenced without a test.
    const auto id = [&](std::size_t i) { return *ToInt(w[i]); };

    if (step.verb == "command") {
        // Main-window commands are refused while any modal dialog is open.
        if (!surfaces_.empty()) {
            Fail("command " + w[0] + " cannot be chosen while dialog " +
                 std::to_string(surfaces_.back().surface->TemplateId()) + " is open");
        }
        if (main_ == nullptr) Fail("there is no main window to choose command " + w[0] + " in");
        // Choose goes through the menu, toolbar or key the command sits on; invoke below skips
        // that and needs only a handler.
        switch (main_->Commands().Choose(id(0))) {
            case CommandTable::Outcome::Done: return;
            case CommandTable::Outcome::Disabled: Fail("command " + w[0] + " is disabled");
            case CommandTable::Outcome::Unreachable: Fail("command " + w[0] + " is on no menu, toolbar or key");
        }
        return;
    }
    if (step.verb == "invoke") {
        if (!surfaces_.empty()) {
            Fail("command " + w[0] + " cannot be invoked while dialog " +
                 std::to_string(surfaces_.back().surface->TemplateId()) + " is open");
        }
        if (main_ == nullptr) Fail("there is no main window to invoke command " + w[0] + " in");
        if (!main_->Commands().HasHandler(id(0))) Fail("command " + w[0] + " has no handler");
        if (!main_->Commands().Execute(id(0))) Fail("command " + w[0] + " is disabled");
        return;
    }
    // Control id 0 names the main window's view instead of a dialog control.
    if (step.verb == "mouse" && id(0) == 0) {
        if (!surfaces_.empty()) {
            Fail("the view cannot be clicked while dialog " + std::to_string(surfaces_.back().surface->TemplateId()) +
                 " is open");
        }
        if (w.size() != 3) Fail("a click on the view takes one point");
        if (main_ == nullptr || !main_->ClickView({id(1), id(2)})) {
            Fail("(" + w[1] + ", " + w[2] + ") lies on no view of the main window");
        }
        return;
    }
    if (step.verb == "answer") {
        // Answers are only queued here; dialog answers are later matched by template id, the
        // others are taken in queue order.
        if (w[0] == "message") {
            messageAnswers_.push_back({step.line, id(1)});
        } else if (w[0] == "dialog") {
            dialogAnswers_.push_back({step.line, id(1), id(2)});
        } else if (w[0] == "print") {
            printAnswers_.push_back({step.line, w.size() > 1 ? std::optional<std::string>(w[1]) : std::nullopt});
        } else if (w[0] == "setup") {
            // ok is set when any word follows setup; with only an orientation, the paper later
            // stays as it was.
            setupAnswers_.push_back(
                {step.line, w.size() > 1, w.size() > 1 ? w[1] : std::string(), w.size() > 2 ? w[2] : std::string()});
        } else {
            FileAnswer answer{step.line, std::nullopt};
            if (w.size() > 1) answer.paths = std::vector<std::string>(w.begin() + 1, w.end());
            fileAnswers_.push_back(std::move(answer));
        }
        return;
    }
    if (step.verb == "events") {
        std::string joined;
        for (const auto& word : w) joined += word;
        // Events go to the run schedule, which hands them out by day once a run starts.
        for (const auto& e : ParseEvents(joined, step.line)) events_.Add(e.day, e.event);
        return;
    }
    if (step.verb == "shot") {
        Shot(w[0]);
        return;
    }
    if (step.verb == "tab") {
        ModalSurface& surface = Top(step);
        // Choosing a tab takes the focus from the page's control first.
        LeaveFocus(surface);
        // The focus notice may have ended the surface, and an ended surface is not asked to change
        // pages.
        if (surface.Ended()) return;
        if (!surface.SelectPage(id(0))) {
            Fail("dialog " + std::to_string(surface.TemplateId()) + " has no page " + w[0]);
        }
        return;
    }

    ModalSurface& surface = Top(step);
    const int cid = id(0);
    // For a property sheet this is the active page's model unless the id belongs only to the
    // sheet's buttons.
    ControlModel& controls = surface.ControlsFor(cid);
    // leave sends KillFocus even when the control did not have the focus, and does not require it
    // to be visible or enabled.
    if (step.verb == "leave") {
        if (controls.Find(cid) == nullptr) {
            Fail("dialog " + std::to_string(surface.TemplateId()) + " has no control " + w[0]);
        }
        if (controls.Focus() == cid) controls.SetFocus(0);
        surface.Notify(cid, Notification::KillFocus);
        return;
    }

    const Control& c = UsableControl(surface, cid, step);
    if (step.verb == "set") {
        const bool editable = (c.kind == ControlKind::Edit && !c.readOnly) ||
                              (c.kind == ControlKind::ComboBox && !c.dropList);
        if (!editable) Fail("control " + w[0] + " (" + KindName(c.kind) + ") takes no typed text");
        // A digits-only edit refuses every other key a user types.
        if (c.digitsOnly && step.text.find_first_not_of("0123456789") != std::string::npos) {
            Fail("control " + w[0] + " takes digits only, not " + Quote(step.text));
        }
        UserFocus(surface, cid);
        if (surface.Ended()) return;
        controls.SetText(cid, step.text);
        if (c.kind == ControlKind::ComboBox) {
            // Typed combo text selects the item that FindStringExact reports for it.
            const int exact = controls.FindStringExact(cid, step.text);
            controls.StoreFromView(cid, [&](Control& combo) { combo.selection = exact; }, nullptr);
        }
        surface.Notify(cid, Notification::EditChange);
        return;
    }
    if (step.verb == "check") {
        const int value = id(1);
        if (c.kind == ControlKind::CheckBox) {
            UserFocus(surface, cid);
            if (surface.Ended()) return;
            controls.SetCheck(cid, value);
        } else if (c.kind == ControlKind::RadioButton) {
            // 0 on a radio button is refused, because one is cleared by checking another of its
            // group.
            if (value == 0) Fail("radio button " + w[0] + " is cleared by checking another of its group");
            UserFocus(surface, cid);
            if (surface.Ended()) return;
            controls.CheckRadio(cid);
        } else {
            Fail("control " + w[0] + " (" + KindName(c.kind) + ") is no check box or radio button");
        }
        surface.Notify(cid, Notification::Clicked);
        return;
    }
    if (step.verb == "select") {
        if (c.kind != ControlKind::ListBox && c.kind != ControlKind::ComboBox && c.kind != ControlKind::ListView) {
            Fail("control " + w[0] + " (" + KindName(c.kind) + ") has no items to select");
        }
        const int index = id(1);
        const int count = controls.Count(cid);
        // Example: with 3 items, index 3 fails; -1, no selection, passes for a list box or list
        // view but not for a combo box.
        if (index >= count || (index < 0 && c.kind == ControlKind::ComboBox)) {
            Fail("control " + w[0] + " has " + std::to_string(count) + " item(s); there is no item " + w[1]);
        }
        UserFocus(surface, cid);
        if (surface.Ended()) return;
        controls.SetSelection(cid, index);
        surface.Notify(cid, Notification::SelChange);
        return;
    }
    if (step.verb == "mouse") {
        if (c.kind != ControlKind::Canvas || c.store == nullptr) {
            Fail("control " + w[0] + " (" + KindName(c.kind) + ") is no drawing area");
        }
        const platform::Point down{id(1), id(2)};
        // With one point, the release happens where the press did.
        const platform::Point up = w.size() == 5 ? platform::Point{id(3), id(4)} : down;
        const platform::Rect area = c.store->ClientRect();
        for (const platform::Point p : {down, up}) {
            // The area is half-open: with a right edge of 100, x 99 lies inside and x 100 outside.
            if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom) {
                Fail("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") lies outside control " + w[0]);
            }
        }
        UserFocus(surface, cid);
        if (surface.Ended()) return;
        c.store->Mouse(MouseAction::Down, down);
        // The press may close the dialog, and then no release is sent.
        if (surface.Ended()) return;
        c.store->Mouse(MouseAction::Up, up);
        return;
    }
    if (step.verb == "click") {
        if (c.kind != ControlKind::Button) Fail("control " + w[0] + " (" + KindName(c.kind) + ") is no button");
        UserFocus(surface, cid);
        if (surface.Ended()) return;
        surface.Notify(cid, Notification::Clicked);
        return;
    }
    Fail("unknown step " + Quote(step.verb));
}

void ScriptRunner::Shot(const std::string& path) {
    if (!surfaces_.empty()) {
        OpenSurface& top = surfaces_.back();
        // Without a view factory a dialog has no window, so no picture can be taken of it.
        if (!top.view) {
            Fail("dialog " + std::to_string(top.surface->TemplateId()) + " has no window to take a picture of");
        }
        if (!top.view->SaveShot(path)) Fail("cannot write the picture " + path);
        return;
    }
    if (main_ == nullptr) Fail("there is no window to take a picture of");
    if (!main_->SaveShot(path)) Fail("cannot write the picture " + path);
}

int ScriptRunner::RunModal(ModalSurface& surface) {
    surface.BeginModal();
    // A surface that ends while beginning returns at once and never enters the stack.
    if (surface.Ended()) return surface.Result();

    OpenSurface open{&surface, nullptr};
    // Without a factory the dialog runs with no view; only shot steps need one.
    if (factory_ != nullptr) open.view = surface.MakeView(*factory_);
    surfaces_.push_back(std::move(open));
    // Whatever happens, the dialog leaves the stack with this call.
    struct Pop {
        std::vector<OpenSurface>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{surfaces_};

    // The first queued answer with this template id is used and removed, and answers for other
    // dialogs stay queued.
    for (auto it = dialogAnswers_.begin(); it != dialogAnswers_.end(); ++it) {
        if (it->dialog != surface.TemplateId()) continue;
        const DialogAnswer answer = *it;
        dialogAnswers_.erase(it);
        const Control* button = surface.ControlsFor(answer.button).Find(answer.button);
        if (button == nullptr || !button->enabled || !button->visible) {
            FailAt(answer.line, "dialog " + std::to_string(answer.dialog) + " has no usable button " +
                                    std::to_string(answer.button));
        }
        // The answer's button goes through the same focus and click path as a click step, so its
        // handlers run as for a user.
        UserFocus(surface, answer.button);
        if (!surface.Ended()) surface.Notify(answer.button, Notification::Clicked);
        // A queued answer must close the dialog; one that leaves it open fails at the answer's own
        // line.
        if (!surface.Ended()) {
            FailAt(answer.line, "dialog " + std::to_string(answer.dialog) + " did not close with button " +
                                    std::to_string(answer.button));
        }
        return surface.Result();
    }

    while (!surface.Ended()) {
        // Running out of steps with the dialog still open fails, since nothing else could end this
        // loop.
        if (next_ >= script_.steps.size()) {
            Fail("the script ended while dialog " + std::to_string(surface.TemplateId()) + " (" + surface.Caption() +
                 ") was open");
        }
        ExecuteNext();
    }
    return surface.Result();
}

int ScriptRunner::Show(std::string_view text, std::string_view caption, int buttons) {
    // Every box is recorded, answered or not.
    messages_.push_back({std::string(text), std::string(caption), buttons});
    if (echo_) {
        const std::string line = CaptionedText(caption, text) + '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // The next box of any kind takes the first queued answer, a plain OK box included, so answers
    // must be queued in the order the boxes appear.
    if (!messageAnswers_.empty()) {
        const MessageAnswer answer = messageAnswers_.front();
        messageAnswers_.pop_front();
        if (!IsButtonOf(buttons, answer.button)) {
            FailAt(answer.line, "the message box " + Quote(text) + " has no button " + std::to_string(answer.button));
        }
        return answer.button;
    }
    // Without an answer, only a box with OK as its sole button passes, and it returns OK.
    if ((buttons & platform::kMbButtonMask) == platform::kMbOk) return platform::kIdOk;
    Fail("the message box " + Quote(text) + " asks a question and no answer is queued");
}

std::optional<std::vector<std::string>> ScriptRunner::Run(const FileDialogRequest& request) {
    const char* kind = request.open ? "open" : "save";
    if (fileAnswers_.empty()) Fail(std::string("a file ") + kind + " dialog came up and no answer is queued");
    FileAnswer answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    // An answer without paths stands for Cancel.
    if (!answer.paths) return std::nullopt;
    std::vector<std::string>& paths = *answer.paths;
    // Several paths are taken only by an open dialog that allows multiple selection.
    if (paths.size() > 1 && !(request.open && request.multiSelect)) {
        FailAt(answer.line, std::string("the ") + kind + " dialog takes one file, not " + std::to_string(paths.size()));
    }
    for (std::string& path : paths) {
        // A script may name a file of the program's drive by its drive path
        // (the system's own form, with backslashes), which the programs take
        // through the drive resolver as they take the paths they build.
        const bool drivePath = path.find('\\') != std::string::npos;
        // The existence check uses the resolved host path, while an open dialog hands the
        // backslash path back as written.
        const std::filesystem::path onHost = drivePath ? platform::ResolvePath(path) : std::filesystem::path(path);
        if (request.open && request.mustExist && !std::filesystem::is_regular_file(onHost)) {
            FailAt(answer.line, "the open dialog wants an existing file, and there is no file " + path);
        }
        // A file dialog names the file it opens by its whole host path; a
        // script names it relative to where the program was started, as a
        // shell command would, so that a script shipped beside its files
        // runs from the top of the tree.
        if (request.open && !path.empty() && path.front() != '/' && path.find('\\') == std::string::npos &&
            std::filesystem::is_regular_file(path)) {
            // Example: started in /w, the existing file data/a.txt is handed back as
            // /w/data/a.txt.
            path = std::filesystem::absolute(path).lexically_normal().string();
        }
        // A save path gets the request's default extension as WithDefaultExtension decides.
        if (!request.open) path = WithDefaultExtension(path, request.defaultExtension);
    }
    return std::move(paths);
}

std::optional<std::string> ScriptRunner::AnswerPrintDialog() {
    if (printAnswers_.empty()) Fail("a print dialog came up and no answer is queued");
    PrintAnswer answer = std::move(printAnswers_.front());
    printAnswers_.pop_front();
    // An answer without a PDF stands for a cancelled print dialog.
    return std::move(answer.pdf);
}

std::optional<PageSettings> ScriptRunner::AnswerPageSetup(const PageSettings& current) {
    if (setupAnswers_.empty()) Fail("a page set-up dialog came up and no answer is queued");
    const SetupAnswer answer = setupAnswers_.front();
    setupAnswers_.pop_front();
    if (!answer.ok) return std::nullopt;
    PageSettings settings = current;
    // Any orientation but landscape gives portrait: "answer setup portrait" clears landscape and
    // keeps the current paper.
    settings.landscape = answer.orientation == "landscape";
    if (!answer.paper.empty()) settings.paper = answer.paper;
    return settings;
}

}  // namespace vesk::platform::ui
