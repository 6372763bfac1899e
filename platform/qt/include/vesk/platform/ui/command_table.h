#pragma once

// The commands of a program by id, and the menu bar, toolbar, keys and
// status-bar panes that carry them. The main frame is built from this table,
// so a command exists once: its handler, its update handler, its status text.
// A command without a handler is disabled wherever it appears.

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk::platform::ui {

// What an update handler may set before a menu or toolbar shows a command.
struct CommandState {
    bool enabled = false;
    int check = 0;  // 0 none, 1 check mark
    std::optional<std::string> text;
};

struct MenuEntry {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    int id = 0;
    std::string label;  // '&' marks the mnemonic
    // A popup the menu resource greys stays disabled with all it holds.
    bool grayed = false;
    std::vector<MenuEntry> children;

    static MenuEntry Item(int id, std::string label) { return {Kind::Command, id, std::move(label), false, {}}; }
    static MenuEntry Separator() { return {Kind::Separator, 0, {}, false, {}}; }
    static MenuEntry Popup(std::string label, std::vector<MenuEntry> children, bool grayed = false) {
        return {Kind::Popup, 0, std::move(label), grayed, std::move(children)};
    }
};

struct ToolButton {
    int id = 0;         // 0: a separator
    std::string face;   // the short word shown on the button
};

struct Accelerator {
    std::string keys;  // "Ctrl+N", "Alt+Backspace", "Shift+F1"
    int id = 0;
};

// A status-bar pane: id 0 is the message pane; an indicator pane shows its
// text only while its update handler enables it.
struct StatusPane {
    int id = 0;
    std::string text;
};

class CommandTable {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CommandState&)>;
    // False refuses a command for now, whatever its handlers say.
    using Gate = std::function<bool(int id)>;

    void SetMenu(std::vector<MenuEntry> menu) { menu_ = std::move(menu); }
    const std::vector<MenuEntry>& Menu() const { return menu_; }
    void SetToolbar(std::vector<ToolButton> buttons) { toolbar_ = std::move(buttons); }
    const std::vector<ToolButton>& Toolbar() const { return toolbar_; }
    void SetAccelerators(std::vector<Accelerator> keys) { accelerators_ = std::move(keys); }
    const std::vector<Accelerator>& Accelerators() const { return accelerators_; }
    void SetStatusPanes(std::vector<StatusPane> panes) { panes_ = std::move(panes); }
    const std::vector<StatusPane>& StatusPanes() const { return panes_; }

    // The string table: the status-bar text while an item is highlighted,
    // and the tool tip of a toolbar button (the status text when empty).
    void SetPrompt(int id, std::string statusText, std::string toolTip = {});
    std::string StatusText(int id) const;
    std::string ToolTip(int id) const;

    void SetHandler(int id, Handler handler);
    void RemoveHandler(int id);
    bool HasHandler(int id) const { return handlers_.count(id) != 0; }
    void SetUpdateHandler(int id, UpdateHandler handler);
    void SetGate(Gate gate) { gate_ = std::move(gate); }

    // The state a menu, button or pane shows now.
    CommandState Query(int id) const;
    bool IsEnabled(int id) const { return Query(id).enabled; }

    // True when a user can choose the command: an item of the menu bar
    // outside greyed popups, a toolbar button or a key.
    bool IsReachable(int id) const;

    enum class Outcome { Done, Disabled, Unreachable };
    // As a user chooses it from the menu, the toolbar or a key.
    Outcome Choose(int id);
    // Runs the command if it is enabled, reachable or not (a handler that
    // runs another command does this). False when it is disabled.
    bool Execute(int id);

    // Every id the menu, toolbar and keys carry.
    std::vector<int> CarriedIds() const;

private:
    std::vector<MenuEntry> menu_;
    std::vector<ToolButton> toolbar_;
    std::vector<Accelerator> accelerators_;
    std::vector<StatusPane> panes_;
    std::map<int, std::pair<std::string, std::string>> prompts_;
    std::map<int, Handler> handlers_;
    std::map<int, UpdateHandler> updates_;
    Gate gate_;
};

// Where later parts of a program add their commands without touching its
// shell: each registers an installer from a static object of its own library,
// and the shell runs every installer once its table and view exist.
//
//   static const bool registered =
//       vesk::platform::ui::CommandModules<MyView>::Add("regional", &InstallRegionalCommands);
//
// The library must be linked whole (see vesk_link_command_modules in
// platform/qt/CMakeLists.txt), or the linker drops the unreferenced object.
template <class Host>
class CommandModules {
public:
    using Installer = void (*)(CommandTable& table, Host& host);

    static bool Add(const char* name, Installer installer) {
        List().emplace_back(name, installer);
        return true;
    }

    // In the order of the modules' names, so the result does not depend on
    // the order of static initialisation.
    static void InstallAll(CommandTable& table, Host& host) {
        auto modules = List();
        std::stable_sort(modules.begin(), modules.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [name, installer] : modules) installer(table, host);
    }

    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : List()) names.push_back(entry.first);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static std::vector<std::pair<std::string, Installer>>& List() {
        static std::vector<std::pair<std::string, Installer>> modules;
        return modules;
    }
};

// Enables the popups (at any depth) that hold the command `id`: a program
// ungreys a popup its resource greys once the commands in it work.
void UngreyPopupHolding(CommandTable& table, int id);

}  // namespace vesk::platform::ui
