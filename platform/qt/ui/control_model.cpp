/*
 * Keeps the state of a form's controls (text, labels, checks, list items, list-view rows and
 * columns, ranges, progress and focus) apart from any widget, and tells registered observers after
 * each change. Controls live in a vector in the order they were added and are found by a linear
 * search on id. Get throws when an id is absent, and Add throws on a duplicate. ControlBuilder
 * holds the model and an id so that options can be chained right after an Add call, and controls
 * added between BeginGroup and EndGroup go into that group box. A view reports its own edits
 * through StoreFromView, passing itself so that it is not told of its own change.
 */
#include "vesk/platform/ui/control_model.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace vesk::platform::ui {

namespace {

// Compares byte by byte after std::tolower, casting through unsigned char so that bytes above 127
// are valid arguments. A prefix longer than the text never matches, and an empty prefix matches
// every text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Equal length plus a matching prefix means the whole strings match, ignoring case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// Only these three kinds carry an item list; ListOf throws for every other kind.
bool HasItems(ControlKind kind) {
    return kind == ControlKind::ListBox || kind == ControlKind::ComboBox || kind == ControlKind::ListView;
}

// Searches from the item after `start`, wrapping round once, as list boxes do.
template <class Match>
int Search(const std::vector<std::string>& items, int start, Match match) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return -1;
    // An out-of-range start, such as -1, begins at item 0; otherwise the search begins after
    // start. For example, with 4 items and start 2 the indices 3, 0, 1, 2 are tried, so start
    // itself is checked last.
    const int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        if (match(items[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

}  // namespace

// Readable names for error messages, as in ListOf's exception; a value outside the enum gets the
// generic word.
const char* KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Static: return "static";
        case ControlKind::Edit: return "edit";
        case ControlKind::CheckBox: return "check box";
        case ControlKind::RadioButton: return "radio button";
        case ControlKind::GroupBox: return "group box";
        case ControlKind::ListBox: return "list box";
        case ControlKind::ComboBox: return "combo box";
        case ControlKind::Button: return "button";
        case ControlKind::ProgressBar: return "progress bar";
        case ControlKind::ListView: return "list view";
        case ControlKind::Canvas: return "canvas";
    }
    return "control";
}

// A value outside the enum falls through to the generic word.
const char* NotificationName(Notification n) {
    switch (n) {
        case Notification::Clicked: return "clicked";
        case Notification::KillFocus: return "focus lost";
        case Notification::SetFocus: return "focus gained";
        case Notification::EditChange: return "edit change";
        case Notification::SelChange: return "selection change";
        case Notification::DoubleClick: return "double click";
    }
    return "notification";
}

ControlObserver::~ControlObserver() = default;

// A duplicate id throws before anything is stored, so the model never holds two controls with the
// same id. A control added inside a group also takes the group box's column. The returned builder
// holds the model and the id.
ControlBuilder ControlModel::Add(ControlKind kind, int id, std::string label) {
    if (Find(id) != nullptr) throw std::logic_error("control id " + std::to_string(id) + " added twice");
    Control control;
    control.id = id;
    control.kind = kind;
    control.label = std::move(label);
    control.group = currentGroup_;
    if (currentGroup_ != 0) control.column = Get(currentGroup_).column;
    controls_.push_back(std::move(control));
    return ControlBuilder(*this, id);
}

// Get throws for an unknown id, so the group box must be added before BeginGroup. Groups do not
// nest, because EndGroup just clears the current group.
void ControlModel::BeginGroup(int groupId) {
    if (Get(groupId).kind != ControlKind::GroupBox)
        throw std::logic_error("control " + std::to_string(groupId) + " is not a group box");
    currentGroup_ = groupId;
}

void ControlModel::EndGroup() { currentGroup_ = 0; }

ControlBuilder ControlModel::AddStatic(int id, std::string text) {
    auto builder = Add(ControlKind::Static, id, {});
    GetMutable(id).text = std::move(text);
    return builder;
}

// Text-only statics take ids counting down from nextTextId_, one lower on each call, so the caller
// supplies no id.
ControlBuilder ControlModel::AddText(std::string text) { return AddStatic(nextTextId_--, std::move(text)); }

ControlBuilder ControlModel::AddEdit(int id, std::string label) { return Add(ControlKind::Edit, id, std::move(label)); }

ControlBuilder ControlModel::AddCheckBox(int id, std::string label) {
    return Add(ControlKind::CheckBox, id, std::move(label));
}

// A button that names itself as leader starts a new group. Any other leaderId must be a radio
// button that leads its own group, so naming a member that is not a leader is refused.
ControlBuilder ControlModel::AddRadio(int id, std::string label, int leaderId) {
    if (leaderId != id) {
        const Control& leader = Get(leaderId);
        if (leader.kind != ControlKind::RadioButton || leader.radioGroup != leaderId)
            throw std::logic_error("radio button " + std::to_string(id) + " names no group leader");
    }
    auto builder = Add(ControlKind::RadioButton, id, std::move(label));
    GetMutable(id).radioGroup = leaderId;
    return builder;
}

ControlBuilder ControlModel::AddGroupBox(int id, std::string label) {
    return Add(ControlKind::GroupBox, id, std::move(label));
}

ControlBuilder ControlModel::AddListBox(int id, std::string label) {
    return Add(ControlKind::ListBox, id, std::move(label));
}

ControlBuilder ControlModel::AddComboBox(int id, std::string label, bool dropList) {
    auto builder = Add(ControlKind::ComboBox, id, std::move(label));
    GetMutable(id).dropList = dropList;
    return builder;
}

ControlBuilder ControlModel::AddButton(int id, std::string label) {
    return Add(ControlKind::Button, id, std::move(label));
}

ControlBuilder ControlModel::AddProgressBar(int id, std::string label) {
    return Add(ControlKind::ProgressBar, id, std::move(label));
}

// Each column starts left-aligned with width -1. Here and in InsertColumn and DeleteAllColumns,
// the three column vectors are kept at the same length.
ControlBuilder ControlModel::AddListView(int id, std::string label, std::vector<std::string> columns) {
    auto builder = Add(ControlKind::ListView, id, std::move(label));
    Control& c = GetMutable(id);
    c.columnAligns.assign(columns.size(), ColumnAlign::Left);
    c.columnWidths.assign(columns.size(), -1);
    c.columns = std::move(columns);
    return builder;
}

ControlBuilder ControlModel::AddCanvas(int id, BackingStore& store) {
    auto builder = Add(ControlKind::Canvas, id, {});
    GetMutable(id).store = &store;
    return builder;
}

const Control* ControlModel::Find(int id) const {
    for (const Control& c : controls_) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Reuses the const lookup and then casts the const away.
Control* ControlModel::FindMutable(int id) { return const_cast<Control*>(std::as_const(*this).Find(id)); }

const Control& ControlModel::Get(int id) const {
    const Control* c = Find(id);
    if (c == nullptr) throw std::out_of_range("no control " + std::to_string(id));
    return *c;
}

Control& ControlModel::GetMutable(int id) { return const_cast<Control&>(std::as_const(*this).Get(id)); }

// Members come back in the order they were added; this is the order that the indices of
// CheckedRadioIndex and SetRadioIndex count.
std::vector<int> ControlModel::RadioGroup(int leaderId) const {
    std::vector<int> ids;
    for (const Control& c : controls_) {
        if (c.kind == ControlKind::RadioButton && c.radioGroup == leaderId) ids.push_back(c.id);
    }
    return ids;
}

// The group box itself is left out, even though its id matches groupId.
std::vector<int> ControlModel::GroupMembers(int groupId) const {
    std::vector<int> ids;
    for (const Control& c : controls_) {
        if (c.group == groupId && c.id != groupId) ids.push_back(c.id);
    }
    return ids;
}

// `except` lets the observer that caused a change skip being told of it.
void ControlModel::Changed(const Control& control, ControlObserver* except) {
    // A copy: an observer may remove itself while being told.
    const std::vector<ControlObserver*> observers = observers_;
    for (ControlObserver* o : observers) {
        if (o != except) o->ControlChanged(control);
    }
}

void ControlModel::SetText(int id, std::string text) {
    Control& c = GetMutable(id);
    c.text = std::move(text);
    Changed(c);
}

void ControlModel::SetLabel(int id, std::string label) {
    Control& c = GetMutable(id);
    c.label = std::move(label);
    Changed(c);
}

void ControlModel::SetCheck(int id, int check) {
    Control& c = GetMutable(id);
    // A nonzero check on a radio button goes through CheckRadio so that the other buttons in its
    // group are cleared; a zero check clears only this button.
    if (c.kind == ControlKind::RadioButton && check != 0) {
        CheckRadio(id);
        return;
    }
    c.check = check;
    Changed(c);
}

void ControlModel::CheckRadio(int id) {
    const Control& button = Get(id);
    if (button.kind != ControlKind::RadioButton) throw std::logic_error(std::to_string(id) + " is no radio button");
    // Only buttons whose state actually changes are notified, so checking the button that is
    // already checked sends nothing.
    for (int member : RadioGroup(button.radioGroup)) {
        Control& c = GetMutable(member);
        const int want = member == id ? 1 : 0;
        if (c.check != want) {
            c.check = want;
            Changed(c);
        }
    }
}

// Returns the position within the group, not the id. It is -1 when no button is checked or the
// group is empty.
int ControlModel::CheckedRadioIndex(int leaderId) const {
    const std::vector<int> group = RadioGroup(leaderId);
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (Get(group[i]).check != 0) return static_cast<int>(i);
    }
    return -1;
}

void ControlModel::SetRadioIndex(int leaderId, int index) {
    const std::vector<int> group = RadioGroup(leaderId);
    if (index >= 0 && index < static_cast<int>(group.size())) {
        CheckRadio(group[static_cast<std::size_t>(index)]);
        return;
    }
    // An index outside the group, such as -1, clears every button instead.
    for (int member : group) {
        Control& c = GetMutable(member);
        if (c.check != 0) {
            c.check = 0;
            Changed(c);
        }
    }
}

void ControlModel::Enable(int id, bool enable) {
    Control& c = GetMutable(id);
    c.enabled = enable;
    Changed(c);
}

void ControlModel::Show(int id, bool show) {
    Control& c = GetMutable(id);
    c.visible = show;
    Changed(c);
}

void ControlModel::SetReadOnly(int id, bool readOnly) {
    Control& c = GetMutable(id);
    c.readOnly = readOnly;
    Changed(c);
}

// Setting a range marks the control numeric. SetMaxChars adds to the same range without clearing
// min and max, and only ClearRange resets both.
void ControlModel::SetRange(int id, double min, double max) {
    Control& c = GetMutable(id);
    c.range.min = min;
    c.range.max = max;
    c.range.numeric = true;
    c.hasRange = true;
    Changed(c);
}

void ControlModel::SetMaxChars(int id, int maxChars) {
    Control& c = GetMutable(id);
    c.range.maxChars = maxChars;
    c.hasRange = true;
    Changed(c);
}

void ControlModel::ClearRange(int id) {
    Control& c = GetMutable(id);
    c.range = {};
    c.hasRange = false;
    Changed(c);
}

std::vector<std::string>& ControlModel::ListOf(Control& control) {
    if (!HasItems(control.kind)) {
        throw std::logic_error("control " + std::to_string(control.id) + " (" + KindName(control.kind) +
                               ") holds no list");
    }
    return control.items;
}

// The const is cast away only to reach the same kind check; the list is returned const.
const std::vector<std::string>& ControlModel::ListOf(const Control& control) const {
    return const_cast<ControlModel*>(this)->ListOf(const_cast<Control&>(control));
}

void ControlModel::ResetContent(int id) {
    Control& c = GetMutable(id);
    // ListOf throws for a kind without items before the rows or the selection are touched.
    ListOf(c).clear();
    c.rows.clear();
    c.selection = -1;
    Changed(c);
}

int ControlModel::AddString(int id, std::string item) {
    Control& c = GetMutable(id);
    std::vector<std::string>& items = ListOf(c);
    // A list-view row is appended at the end, whatever the sorted flag says.
    if (c.kind == ControlKind::ListView) return AddRow(id, {std::move(item)});
    int index = static_cast<int>(items.size());
    // A sorted list inserts after every item that compares equal when case is ignored, so equal
    // items keep the order they were added in. For example, adding "banana" to "apple", "Banana"
    // gives index 2.
    if (c.sorted) {
        const auto at = std::upper_bound(items.begin(), items.end(), item, [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
            });
        });
        index = static_cast<int>(at - items.begin());
    }
    return InsertString(id, index, std::move(item));
}

int ControlModel::InsertString(int id, int index, std::string item) {
    Control& c = GetMutable(id);
    std::vector<std::string>& items = ListOf(c);
    // An index outside 0..size appends, so -1 appends.
    if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
    items.insert(items.begin() + index, std::move(item));
    if (c.kind == ControlKind::ListView) {
        // A list view keeps one row per item, whose first cell is the item text.
        c.rows.insert(c.rows.begin() + index, std::vector<std::string>{items[static_cast<std::size_t>(index)]});
    }
    // The selected item stays selected: inserting at or before it moves the index up. For example,
    // with selection 2, inserting at 1 makes the selection 3.
    if (c.selection >= index) ++c.selection;
    Changed(c);
    return index;
}

bool ControlModel::DeleteString(int id, int index) {
    Control& c = GetMutable(id);
    std::vector<std::string>& items = ListOf(c);
    if (index < 0 || index >= static_cast<int>(items.size())) return false;
    items.erase(items.begin() + index);
    if (c.kind == ControlKind::ListView) c.rows.erase(c.rows.begin() + index);
    // Deleting the selected item clears the selection; deleting an item above it shifts the
    // selection down.
    if (c.selection == index) {
        c.selection = -1;
    } else if (c.selection > index) {
        --c.selection;
    }
    Changed(c);
    return true;
}

void ControlModel::SetItems(int id, std::vector<std::string> items) {
    Control& c = GetMutable(id);
    // A list view gets one single-cell row per item through SetRows, which also rebuilds items.
    if (c.kind == ControlKind::ListView) {
        std::vector<std::vector<std::string>> rows;
        for (std::string& item : items) rows.push_back({std::move(item)});
        SetRows(id, std::move(rows));
        return;
    }
    // Replacing the list clears the selection, since the old index would now name another item.
    ListOf(c) = std::move(items);
    c.selection = -1;
    Changed(c);
}

int ControlModel::Count(int id) const { return static_cast<int>(ListOf(Get(id)).size()); }

std::string ControlModel::ItemText(int id, int index) const {
    const std::vector<std::string>& items = ListOf(Get(id));
    if (index < 0 || index >= static_cast<int>(items.size())) return {};
    return items[static_cast<std::size_t>(index)];
}

// With an empty prefix every item matches, so the item after start is returned.
int ControlModel::FindString(int id, std::string_view prefix, int start) const {
    return Search(ListOf(Get(id)), start, [&](const std::string& item) { return StartsWithNoCase(item, prefix); });
}

int ControlModel::FindStringExact(int id, std::string_view text, int start) const {
    return Search(ListOf(Get(id)), start, [&](const std::string& item) { return EqualsNoCase(item, text); });
}

bool ControlModel::SetSelection(int id, int index) {
    Control& c = GetMutable(id);
    const std::vector<std::string>& items = ListOf(c);
    // -1 is valid and means no selection. Any other out-of-range index also clears the selection,
    // but reports false.
    const bool valid = index >= -1 && index < static_cast<int>(items.size());
    c.selection = valid ? index : -1;
    // A combo box shows the chosen item in its edit part.
    if (c.kind == ControlKind::ComboBox && c.selection >= 0) c.text = items[static_cast<std::size_t>(c.selection)];
    Changed(c);
    return valid;
}

int ControlModel::Selection(int id) const { return Get(id).selection; }

void ControlModel::SetRows(int id, std::vector<std::vector<std::string>> rows) {
    Control& c = GetMutable(id);
    if (c.kind != ControlKind::ListView) throw std::logic_error(std::to_string(id) + " is no list view");
    c.rows = std::move(rows);
    c.items.clear();
    // items mirrors the first cell of each row, or an empty string for an empty row, so calls such
    // as ItemText and FindString keep working on list views.
    for (const auto& row : c.rows) c.items.push_back(row.empty() ? std::string() : row.front());
    c.selection = -1;
    Changed(c);
}

int ControlModel::AddRow(int id, std::vector<std::string> cells) {
    Control& c = GetMutable(id);
    if (c.kind != ControlKind::ListView) throw std::logic_error(std::to_string(id) + " is no list view");
    c.items.push_back(cells.empty() ? std::string() : cells.front());
    c.rows.push_back(std::move(cells));
    Changed(c);
    return static_cast<int>(c.rows.size()) - 1;
}

void ControlModel::SetCell(int id, int row, int column, std::string text) {
    Control& c = GetMutable(id);
    if (c.kind != ControlKind::ListView) throw std::logic_error(std::to_string(id) + " is no list view");
    // Out-of-range rows and negative columns are ignored. A column past the end of a row grows the
    // row with empty cells.
    if (row < 0 || row >= static_cast<int>(c.rows.size()) || column < 0) return;
    auto& cells = c.rows[static_cast<std::size_t>(row)];
    if (static_cast<int>(cells.size()) <= column) cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = std::move(text);
    // Cell 0 is mirrored into items.
    if (column == 0) c.items[static_cast<std::size_t>(row)] = cells[0];
    Changed(c);
}

std::string ControlModel::Cell(int id, int row, int column) const {
    const Control& c = Get(id);
    if (row < 0 || row >= static_cast<int>(c.rows.size()) || column < 0) return {};
    const auto& cells = c.rows[static_cast<std::size_t>(row)];
    return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : std::string();
}

Control& ControlModel::ListView(int id) {
    Control& c = GetMutable(id);
    if (c.kind != ControlKind::ListView) throw std::logic_error(std::to_string(id) + " is no list view");
    return c;
}

int ControlModel::InsertColumn(int id, int index, std::string heading, ColumnAlign align, int width) {
    Control& c = ListView(id);
    const int count = static_cast<int>(c.columns.size());
    if (index < 0 || index > count) index = count;
    c.columns.insert(c.columns.begin() + index, std::move(heading));
    c.columnAligns.insert(c.columnAligns.begin() + index, align);
    c.columnWidths.insert(c.columnWidths.begin() + index, width);
    // Cells move right with their columns, as they do in a report view.
    for (auto& cells : c.rows) {
        // A row shorter than the insertion point gains no cell, since none of its cells need to
        // move.
        if (index < static_cast<int>(cells.size())) cells.insert(cells.begin() + index, std::string());
    }
    // The items mirror is rebuilt; it changes only when a cell was inserted at column 0.
    for (std::size_t r = 0; r < c.rows.size(); ++r) c.items[r] = c.rows[r].empty() ? std::string() : c.rows[r][0];
    Changed(c);
    return index;
}

int ControlModel::ColumnCount(int id) const { return static_cast<int>(Get(id).columns.size()); }

void ControlModel::DeleteAllColumns(int id) {
    Control& c = ListView(id);
    c.columns.clear();
    c.columnAligns.clear();
    c.columnWidths.clear();
    Changed(c);
}

int ControlModel::InsertItem(int id, int index, std::string label) {
    // Called only for its check, which throws unless id is a list view.
    ListView(id);
    return InsertString(id, index, std::move(label));
}

void ControlModel::DeleteAllItems(int id) {
    ListView(id);
    ResetContent(id);
}

void ControlModel::SetProgressRange(int id, int min, int max) {
    Control& c = GetMutable(id);
    c.progressMin = min;
    c.progressMax = max;
    // The clamp accepts min and max in either order, and pulls the current position into the new
    // range. For example, position 50 with range 0..10 becomes 10.
    c.progressPos = std::clamp(c.progressPos, std::min(min, max), std::max(min, max));
    Changed(c);
}

void ControlModel::SetProgressPos(int id, int pos) {
    Control& c = GetMutable(id);
    c.progressPos = std::clamp(pos, std::min(c.progressMin, c.progressMax), std::max(c.progressMin, c.progressMax));
    Changed(c);
}

void ControlModel::SetFocus(int id) {
    // Id 0 clears the focus and is accepted without a lookup; any other id must exist.
    if (id != 0) (void)Get(id);
    focus_ = id;
    const std::vector<ControlObserver*> observers = observers_;
    for (ControlObserver* o : observers) o->FocusChanged(id);
}

void ControlModel::AddObserver(ControlObserver* observer) {
    // Adding the same observer twice has no effect, so it is told once per change.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void ControlModel::RemoveObserver(ControlObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// The view's own edit is applied first, and then every other observer is told.
void ControlModel::StoreFromView(int id, const std::function<void(Control&)>& change, ControlObserver* source) {
    Control& c = GetMutable(id);
    change(c);
    Changed(c, source);
}

ControlBuilder& ControlBuilder::Range(double min, double max) {
    model_.SetRange(id_, min, max);
    return *this;
}

ControlBuilder& ControlBuilder::MaxChars(int n) {
    model_.SetMaxChars(id_, n);
    return *this;
}

// As with Add inside a group, the control takes the group box's column; a later Column call can
// override it.
ControlBuilder& ControlBuilder::InGroup(int groupId) {
    if (model_.Get(groupId).kind != ControlKind::GroupBox)
        throw std::logic_error("control " + std::to_string(groupId) + " is not a group box");
    Get().group = groupId;
    Get().column = model_.Get(groupId).column;
    return *this;
}

ControlBuilder& ControlBuilder::Column(int column) {
    Get().column = column;
    return *this;
}

// Builder setters like this one write the field directly and tell no observer. Range, MaxChars and
// Items go through the model and do notify.
ControlBuilder& ControlBuilder::ReadOnly(bool readOnly) {
    Get().readOnly = readOnly;
    return *this;
}

ControlBuilder& ControlBuilder::Multiline(bool multiline) {
    Get().multiline = multiline;
    return *this;
}

ControlBuilder& ControlBuilder::Disabled() {
    Get().enabled = false;
    return *this;
}

ControlBuilder& ControlBuilder::Hidden() {
    Get().visible = false;
    return *this;
}

ControlBuilder& ControlBuilder::Sorted(bool sorted) {
    Get().sorted = sorted;
    return *this;
}

ControlBuilder& ControlBuilder::Digits(bool digitsOnly) {
    Get().digitsOnly = digitsOnly;
    return *this;
}

ControlBuilder& ControlBuilder::Beside(bool beside) {
    Get().beside = beside;
    return *this;
}

ControlBuilder& ControlBuilder::Text(std::string text) {
    Get().text = std::move(text);
    return *this;
}

// Goes through SetItems, so a list view gets rows and a control without items throws.
ControlBuilder& ControlBuilder::Items(std::vector<std::string> items) {
    model_.SetItems(id_, std::move(items));
    return *this;
}

}  // namespace vesk::platform::ui
