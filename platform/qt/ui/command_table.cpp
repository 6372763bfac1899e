/*
 * Maps command ids to handlers, update handlers and prompt texts, and decides which commands are
 * enabled and which can be reached from the table's menu, toolbar and accelerator keys. Query
 * starts from whether a handler exists, lets an update handler adjust the state, then lets the
 * gate veto enabling. Execute builds on Query, and Choose also requires the id to be reachable
 * first. Reachability ignores commands inside greyed popups, and UngreyPopupHolding clears the
 * grey flag on popups that directly hold a given command.
 */
#include "vesk/platform/ui/command_table.h"

namespace vesk::platform::ui {

namespace {

// Depth-first search in which a greyed popup hides its whole subtree, so a command at any depth
// under it counts as unreachable.
bool InMenu(const std::vector<MenuEntry>& entries, int id) {
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Kind::Command && e.id == id) return true;
        if (e.kind == MenuEntry::Kind::Popup && !e.grayed && InMenu(e.children, id)) return true;
    }
    return false;
}

// Unlike InMenu, this also collects ids under greyed popups, in menu order and depth first.
void CollectIds(const std::vector<MenuEntry>& entries, std::vector<int>& ids) {
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Kind::Command) ids.push_back(e.id);
        if (e.kind == MenuEntry::Kind::Popup) CollectIds(e.children, ids);
    }
}

// Looks only at direct children, not into nested popups.
bool HoldsCommand(const MenuEntry& popup, int id) {
    for (const MenuEntry& e : popup.children) {
        if (e.kind == MenuEntry::Kind::Command && e.id == id) return true;
    }
    return false;
}

// Recurses into every popup, so a popup at any depth whose direct children include id is ungreyed.
// An ancestor keeps its grey flag unless it also holds id directly.
void Ungrey(std::vector<MenuEntry>& entries, int id) {
    for (MenuEntry& e : entries) {
        if (e.kind != MenuEntry::Kind::Popup) continue;
        if (HoldsCommand(e, id)) e.grayed = false;
        Ungrey(e.children, id);
    }
}

}  // namespace

// Works on a copy of the menu and writes it back with SetMenu; an id on no menu leaves every entry
// as it was.
void UngreyPopupHolding(CommandTable& table, int id) {
    std::vector<MenuEntry> menu = table.Menu();
    Ungrey(menu, id);
    table.SetMenu(std::move(menu));
}

void CommandTable::SetPrompt(int id, std::string statusText, std::string toolTip) {
    prompts_[id] = {std::move(statusText), std::move(toolTip)};
}

std::string CommandTable::StatusText(int id) const {
    const auto it = prompts_.find(id);
    return it == prompts_.end() ? std::string() : it->second.first;
}

std::string CommandTable::ToolTip(int id) const {
    const auto it = prompts_.find(id);
    if (it == prompts_.end()) return {};
    // An empty tool tip falls back on the status text; an id with no prompt gives empty strings
    // for both.
    return it->second.second.empty() ? it->second.first : it->second.second;
}

void CommandTable::SetHandler(int id, Handler handler) { handlers_[id] = std::move(handler); }

void CommandTable::RemoveHandler(int id) { handlers_.erase(id); }

void CommandTable::SetUpdateHandler(int id, UpdateHandler handler) { updates_[id] = std::move(handler); }

CommandState CommandTable::Query(int id) const {
    CommandState state;
    // Enabling defaults to having a handler. An update handler may then change it either way, and
    // the gate can only turn it off.
    state.enabled = HasHandler(id);
    if (const auto it = updates_.find(id); it != updates_.end()) it->second(state);
    if (state.enabled && gate_ && !gate_(id)) state.enabled = false;
    return state;
}

bool CommandTable::IsReachable(int id) const {
    if (InMenu(menu_, id)) return true;
    for (const ToolButton& b : toolbar_) {
        if (b.id == id) return true;
    }
    for (const Accelerator& a : accelerators_) {
        if (a.id == id) return true;
    }
    return false;
}

CommandTable::Outcome CommandTable::Choose(int id) {
    // Reachability is checked before state, so an id that is both unreachable and disabled reports
    // Unreachable.
    if (!IsReachable(id)) return Outcome::Unreachable;
    return Execute(id) ? Outcome::Done : Outcome::Disabled;
}

bool CommandTable::Execute(int id) {
    if (!Query(id).enabled) return false;
    const auto it = handlers_.find(id);
    // This is reached when an update handler enabled a command that has no handler.
    if (it == handlers_.end()) return false;
    // A copy: the handler may replace itself, or end the program.
    const Handler handler = it->second;
    handler();
    return true;
}

std::vector<int> CommandTable::CarriedIds() const {
    std::vector<int> ids;
    CollectIds(menu_, ids);
    for (const ToolButton& b : toolbar_) {
        // Buttons with id 0, such as the `{0, {}}` entry in the tests, are skipped. An id carried
        // in several places appears once for each place.
        if (b.id != 0) ids.push_back(b.id);
    }
    for (const Accelerator& a : accelerators_) ids.push_back(a.id);
    return ids;
}

}  // namespace vesk::platform::ui
