#pragma once

// The controls of a dialog or property page, without any toolkit: each is
// addressed by its numeric id and has a kind, a label, a range, enabled and
// visible state and a value. A dialog class talks only to this model; the Qt
// host and the scripted host are two renderings of it, and tests drive it
// directly.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::platform::ui {

class BackingStore;

// Ids of the standard buttons, as message boxes answer them.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

enum class ControlKind {
    Static,       // text only
    Edit,         // one line of text, or several when multiline
    CheckBox,     // check state 0 or 1 (2: indeterminate)
    RadioButton,  // one of a group; the group is led by its first button
    GroupBox,     // a labelled box around the controls that name it as their group
    ListBox,      // items and one selected index (-1: none)
    ComboBox,     // items, a selected index and, unless a drop list, an edit text
    Button,       // a push button; ids 1 and 2 are OK and Cancel
    ProgressBar,  // range and position
    ListView,     // report style: columns, rows of cells, one selected row
    Canvas,       // a drawing area showing a BackingStore the dialog owns
};

const char* KindName(ControlKind kind);

enum class Notification {
    Clicked,
    KillFocus,
    SetFocus,
    EditChange,
    SelChange,
    DoubleClick,
};

const char* NotificationName(Notification n);

// How a report-style list view aligns a column's heading and cells.
enum class ColumnAlign { Left, Center, Right };

// What data exchange checks a value against. Numbers: inclusive bounds.
// Text: the longest text accepted.
struct ValueRange {
    double min = 0.0;
    double max = 0.0;
    std::optional<int> maxChars;
    bool numeric = false;
};

struct Control {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    // Buttons, check boxes, radio buttons and group boxes show it as their
    // text; other controls show it beside themselves.
    std::string label;
    // The id of the group box the control sits in, 0 for none.
    int group = 0;
    // Radio buttons: the id of the first button of their group.
    int radioGroup = 0;
    // Column of the layout the control (or its group) goes into, from 0.
    int column = 0;
    bool enabled = true;
    bool visible = true;
    bool readOnly = false;
    bool multiline = false;
    // Combo boxes: a drop list has no edit text of its own.
    bool dropList = true;
    // List boxes: keep items in alphabetical order as they are added.
    bool sorted = false;
    // Edits: typing accepts the digits 0 to 9 only (the program may still
    // set any text, and a pasted text is left to the data exchange).
    bool digitsOnly = false;
    // Laid out on the line of the control added before it (its label
    // beside it), so a row of fields reads as one line of a table.
    bool beside = false;

    std::string text;
    int check = 0;
    std::vector<std::string> items;
    int selection = -1;
    // List views: the column headings, and per column its alignment and
    // width in pixels (-1: as wide as its heading and cells need; a width is
    // a least width, so no heading or cell is cut).
    std::vector<std::string> columns;
    std::vector<ColumnAlign> columnAligns;
    std::vector<int> columnWidths;
    std::vector<std::vector<std::string>> rows;
    int progressMin = 0;
    int progressMax = 100;
    int progressPos = 0;
    ValueRange range;
    bool hasRange = false;
    // Canvas controls: the store shown, owned by the dialog.
    BackingStore* store = nullptr;
};

// Told of every change made through the model, so a rendering stays in step.
class ControlObserver {
public:
    virtual ~ControlObserver();
    virtual void ControlChanged(const Control& control) = 0;
    virtual void FocusChanged(int id) = 0;
};

// Adds controls in the order a dialog template would list them and lets a
// caller set the attributes of the one just added.
class ControlBuilder;

class ControlModel {
public:
    ControlModel() = default;
    ControlModel(const ControlModel&) = delete;
    ControlModel& operator=(const ControlModel&) = delete;

    // Adding. An id already in the model is a programming error.
    ControlBuilder Add(ControlKind kind, int id, std::string label);
    ControlBuilder AddStatic(int id, std::string text);
    // A static text without an id of its own (ids below -1000 are handed out).
    ControlBuilder AddText(std::string text);
    ControlBuilder AddEdit(int id, std::string label);
    ControlBuilder AddCheckBox(int id, std::string label);
    // The first button of a group leads it; later ones name the leader.
    ControlBuilder AddRadio(int id, std::string label, int leaderId);
    ControlBuilder AddGroupBox(int id, std::string label);
    ControlBuilder AddListBox(int id, std::string label);
    ControlBuilder AddComboBox(int id, std::string label, bool dropList = true);
    ControlBuilder AddButton(int id, std::string label);
    ControlBuilder AddProgressBar(int id, std::string label);
    ControlBuilder AddListView(int id, std::string label, std::vector<std::string> columns);
    // The store must outlive the model's renderings (a member of the dialog).
    ControlBuilder AddCanvas(int id, BackingStore& store);

    // Controls added between these two go into group box `groupId`, which
    // must have been added before.
    void BeginGroup(int groupId);
    void EndGroup();

    bool Has(int id) const { return Find(id) != nullptr; }
    const Control* Find(int id) const;
    // A missing id is a programming error and throws std::out_of_range.
    const Control& Get(int id) const;
    const std::vector<Control>& All() const { return controls_; }

    // Radio buttons of the group led by `leaderId`, in order.
    std::vector<int> RadioGroup(int leaderId) const;
    // Controls inside group box `groupId`, in order.
    std::vector<int> GroupMembers(int groupId) const;

    // Changes. Each tells the observers. They do not run notification
    // handlers: those answer the user, and the hosts send them.
    void SetText(int id, std::string text);
    void SetLabel(int id, std::string label);
    void SetCheck(int id, int check);
    // Checks one radio button and clears the others of its group.
    void CheckRadio(int id);
    // The index of the checked button of the group, -1 when none is.
    int CheckedRadioIndex(int leaderId) const;
    void SetRadioIndex(int leaderId, int index);
    void Enable(int id, bool enable);
    void Show(int id, bool show);
    void SetReadOnly(int id, bool readOnly);
    void SetRange(int id, double min, double max);
    void SetMaxChars(int id, int maxChars);
    void ClearRange(int id);

    // List boxes, combo boxes and list views (rows).
    void ResetContent(int id);
    // Returns the index the item went to (sorted lists keep their order).
    int AddString(int id, std::string item);
    // Inserts before `index`; -1 or past the end appends.
    int InsertString(int id, int index, std::string item);
    // False when `index` is outside the list.
    bool DeleteString(int id, int index);
    void SetItems(int id, std::vector<std::string> items);
    int Count(int id) const;
    std::string ItemText(int id, int index) const;
    // First item starting with `prefix` (case ignored) at or after `start`+1,
    // -1 when none, as list boxes search.
    int FindString(int id, std::string_view prefix, int start = -1) const;
    int FindStringExact(int id, std::string_view text, int start = -1) const;
    // -1 clears the selection; an index outside the list clears it too and
    // returns false.
    bool SetSelection(int id, int index);
    int Selection(int id) const;

    // List views. A report-style list view is filled as a page fills it:
    // columns inserted once, then rows inserted by their first cell (the
    // item) and their other cells set one by one.
    void SetRows(int id, std::vector<std::vector<std::string>> rows);
    int AddRow(int id, std::vector<std::string> cells);
    void SetCell(int id, int row, int column, std::string text);
    std::string Cell(int id, int row, int column) const;
    // Inserts a column before `index` (-1 or past the end appends); returns
    // its index. Rows keep their cells in their columns.
    int InsertColumn(int id, int index, std::string heading, ColumnAlign align = ColumnAlign::Left, int width = -1);
    int ColumnCount(int id) const;
    void DeleteAllColumns(int id);
    // A row whose first cell is `label`, before `index` (-1 or past the end
    // appends); returns its index.
    int InsertItem(int id, int index, std::string label);
    void SetItemText(int id, int row, int column, std::string text) { SetCell(id, row, column, std::move(text)); }
    // Removes every row (the columns stay).
    void DeleteAllItems(int id);

    // Progress bars.
    void SetProgressRange(int id, int min, int max);
    void SetProgressPos(int id, int pos);

    // Focus. Changing it here runs no handler.
    int Focus() const { return focus_; }
    void SetFocus(int id);

    void AddObserver(ControlObserver* observer);
    void RemoveObserver(ControlObserver* observer);

    // For the hosts: a value the user changed in a rendering, stored without
    // echoing it back to the observer that reported it.
    void StoreFromView(int id, const std::function<void(Control&)>& change, ControlObserver* source);

private:
    friend class ControlBuilder;
    Control* FindMutable(int id);
    Control& GetMutable(int id);
    void Changed(const Control& control, ControlObserver* except = nullptr);
    std::vector<std::string>& ListOf(Control& control);
    // A list view, or std::logic_error.
    Control& ListView(int id);
    const std::vector<std::string>& ListOf(const Control& control) const;

    std::vector<Control> controls_;
    std::vector<ControlObserver*> observers_;
    int focus_ = 0;
    int nextTextId_ = -1000;
    int currentGroup_ = 0;
};

class ControlBuilder {
public:
    ControlBuilder(ControlModel& model, int id) : model_(model), id_(id) {}
    int Id() const { return id_; }

    ControlBuilder& Range(double min, double max);
    ControlBuilder& MaxChars(int n);
    ControlBuilder& InGroup(int groupId);
    ControlBuilder& Column(int column);
    ControlBuilder& ReadOnly(bool readOnly = true);
    ControlBuilder& Multiline(bool multiline = true);
    ControlBuilder& Disabled();
    ControlBuilder& Hidden();
    ControlBuilder& Sorted(bool sorted = true);
    // Edits: typing takes digits only.
    ControlBuilder& Digits(bool digitsOnly = true);
    // On the line of the control added before it.
    ControlBuilder& Beside(bool beside = true);
    ControlBuilder& Text(std::string text);
    ControlBuilder& Items(std::vector<std::string> items);

private:
    Control& Get() { return model_.GetMutable(id_); }
    ControlModel& model_;
    int id_;
};

}  // namespace vesk::platform::ui
