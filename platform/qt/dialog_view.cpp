/*
 * Builds Qt windows for the UI layer's dialogs and property sheets from their control models.
 * ControlPanel lays a model's controls into grids, makes one Qt widget per control, writes user
 * edits back through StoreFromView and forwards notifications, and as a model observer re-applies
 * any control the model changes; its applying_ flag stops its own updates from echoing back as
 * user events. QtDialogView and QtSheetView wrap panels in FittingScrollAreas and let
 * FitWithinScreen cap the window at the largest allowed size, with sheets making each page's panel
 * once the page is created. QtSurfaceViewFactory parents each new view to the topmost visible one
 * and, when modeless, shows it at once.
 */
#include "vesk/platform/qt/dialog_view.h"

#include "vesk/platform/qt/print_host.h"

#include "vesk/platform/qt/backing_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vesk::platform {

namespace {

using ui::Control;
using ui::ControlKind;
using ui::Notification;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// These kinds show their label as a separate text in the column before them; check boxes, radio
// buttons, buttons and group boxes carry their own text, and a static is its text.
bool TakesSideLabel(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
        case ControlKind::ListBox:
        case ControlKind::ComboBox:
        case ControlKind::ProgressBar:
        case ControlKind::ListView: return true;
        default: return false;
    }
}

// Focus that moves because a window came up or went away (a message box
// over the dialog) is not the user leaving a control.
bool IsUserFocusReason(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Refills a list widget only when its items differ from the model's, so a
// change of the selection alone keeps the widget's scroll position.
template <class TextAt, class Refill>
void ReplaceItems(const std::vector<std::string>& model, int count, TextAt textAt, Refill refill) {
    // For example, a model of [a, b] against a widget holding a and b refills nothing; a different
    // count or any differing text refills everything.
    QStringList items;
    for (const auto& item : model) items << Q(item);
    bool same = count == items.size();
    for (int i = 0; same && i < count; ++i) same = textAt(i) == items[i];
    if (!same) refill(items);
}

// 0 is unchecked and 2 partly checked; 1 and any other value show as checked.
Qt::CheckState ToCheckState(int check) {
    switch (check) {
        case 0: return Qt::Unchecked;
        case 2: return Qt::PartiallyChecked;
        default: return Qt::Checked;
    }
}

}  // namespace

ControlPanel::ControlPanel(ui::ControlModel& model, NotifyFn notify, std::set<int> footButtons, QWidget* parent)
    : QWidget(parent), model_(model), notify_(std::move(notify)), footButtons_(std::move(footButtons)) {
    // The column count is one more than the highest column any control names, and at least one.
    int columns = 1;
    for (const Control& c : model_.All()) columns = std::max(columns, c.column + 1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int column = 0; column < columns; ++column) {
        auto* grid = new QGridLayout;
        grid->setColumnStretch(1, 1);
        std::vector<int> ids;
        for (const Control& c : model_.All()) {
            // Only top-level controls are placed here; members of a group box are laid inside
            // their box by LayOut.
            if (c.group == 0 && c.column == column) ids.push_back(c.id);
        }
        LayOut(grid, ids);
        auto* holder = new QVBoxLayout;
        holder->addLayout(grid);
        holder->addStretch(1);
        // A trailing stretch in each column keeps its controls at the top.
        row->addLayout(holder, 1);
    }
    // Values are applied only once every widget exists, since Apply looks up captions and fields
    // by id.
    for (const auto& [id, widget] : widgets_) Apply(model_.Get(id));
    model_.AddObserver(this);
    // A focus the model already holds is given to its widget from the start.
    if (model_.Focus() != 0) FocusChanged(model_.Focus());
}

// Leaving the observers keeps the model from calling a destroyed panel.
ControlPanel::~ControlPanel() { model_.RemoveObserver(this); }

QWidget* ControlPanel::ControlWidget(int id) const {
    const auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

QLabel* ControlPanel::LabelOf(int id) const {
    const auto it = labels_.find(id);
    return it == labels_.end() ? nullptr : it->second;
}

// Called again for each group box's members, each call filling its own grid.
void ControlPanel::LayOut(QGridLayout* grid, const std::vector<int>& ids) {
    // Lines: a control laid out beside the one before it shares its line.
    std::vector<std::vector<int>> lines;
    // Foot buttons are skipped because the dialog view places them in its own row.
    for (int id : ids) {
        const Control& c = model_.Get(id);
        if (c.kind == ControlKind::Button && footButtons_.count(id) != 0) continue;
        // A control marked beside joins the previous line unless that line is a group box, which
        // always stands alone.
        if (c.beside && !lines.empty() && model_.Get(lines.back().front()).kind != ControlKind::GroupBox) {
            lines.back().push_back(id);
        } else {
            lines.push_back({id});
        }
    }

    // A grid holding a table keeps its fields at their own width and gives
    // the room left to an empty column at its right.
    std::size_t widest = 1;
    // Any line of two or more controls makes this grid a table.
    for (const std::vector<int>& line : lines) widest = std::max(widest, line.size());
    if (widest > 1) {
        grid->setColumnStretch(1, 0);
        // The column after the last field stretches: with three controls on a line, columns 0 to 5
        // hold them and column 6 takes the spare room.
        grid->setColumnStretch(static_cast<int>(widest) * 2, 1);
    }

    int row = grid->rowCount();
    QHBoxLayout* buttonRow = nullptr;
    for (const std::vector<int>& line : lines) {
        const Control& c = model_.Get(line.front());
        if (line.size() == 1 && c.kind == ControlKind::Button) {
            // Buttons that follow each other share one row.
            if (buttonRow == nullptr) {
                // The first of a run of buttons opens a row spanning every grid column.
                buttonRow = new QHBoxLayout;
                grid->addLayout(buttonRow, row++, 0, 1, -1);
            }
            buttonRow->addWidget(Make(c));
            continue;
        }
        if (buttonRow != nullptr) {
            // A stretch closes the run so its buttons stay at the left.
            buttonRow->addStretch(1);
            buttonRow = nullptr;
        }
        if (c.kind == ControlKind::GroupBox) {
            auto* box = static_cast<QGroupBox*>(Make(c));
            auto* inner = new QGridLayout(box);
            inner->setColumnStretch(1, 1);
            // The box's members go into its own grid; the box spans the whole row of the outer
            // one.
            LayOut(inner, model_.GroupMembers(c.id));
            grid->addWidget(box, row++, 0, 1, -1);
            continue;
        }
        if (line.size() == 1) {
            QWidget* widget = Make(c);
            if (TakesSideLabel(c.kind) && !c.label.empty()) {
                // A side label sits in column 0 and its field spans from column 1 to the right
                // edge.
                grid->addWidget(MakeSideLabel(c, widget), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
                grid->addWidget(widget, row++, 1, 1, -1);
            } else {
                grid->addWidget(widget, row++, 0, 1, -1);
            }
            continue;
        }
        // A line of a table: control k takes the grid columns 2k (its label)
        // and 2k+1 (its field), so the lines of one table line up.
        int column = 0;
        // A static text directly followed by an unlabelled edit or combo box becomes that field's
        // caption, and Apply then keeps the two enabled together.
        int before = 0;  // the static text just before, if any
        for (int id : line) {
            const Control& member = model_.Get(id);
            if (before != 0 && (member.kind == ControlKind::Edit || member.kind == ControlKind::ComboBox) &&
                member.label.empty()) {
                captionOf_[id] = before;
                fieldOf_[before] = id;
            }
            // Any control other than a static ends a pending caption.
            before = member.kind == ControlKind::Static ? id : 0;
            QWidget* widget = Make(member);
            if (TakesSideLabel(member.kind) && !member.label.empty()) {
                grid->addWidget(MakeSideLabel(member, widget), row, column, Qt::AlignLeft | Qt::AlignVCenter);
                grid->addWidget(widget, row, column + 1);
            } else {
                // A row's title keeps its line; the table grows to fit it.
                if (auto* text = qobject_cast<QLabel*>(widget)) text->setWordWrap(false);
                // A control without a side label takes both the label and field columns of its
                // slot.
                grid->addWidget(widget, row, column, 1, 2);
            }
            column += 2;
        }
        ++row;
    }
    if (buttonRow != nullptr) buttonRow->addStretch(1);
}

// The buddy ties the label to its field, and labels_ lets Apply update its text, enabled state and
// visibility.
QLabel* ControlPanel::MakeSideLabel(const Control& c, QWidget* widget) {
    auto* label = new QLabel(Q(c.label));
    label->setBuddy(widget);
    labels_[c.id] = label;
    return label;
}

// Each widget is registered under its control's id and connected before it is returned, so callers
// only place it.
QWidget* ControlPanel::Make(const Control& c) {
    QWidget* widget = nullptr;
    switch (c.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel;
            label->setWordWrap(true);
            widget = label;
            break;
        }
        case ControlKind::Edit:
            if (c.multiline) {
                widget = new QPlainTextEdit;
            } else {
                // Room for a number or a short name even beside a long label.
                auto* line = new QLineEdit;
                // The 80-pixel minimum keeps a line edit usable when a long label takes the row's
                // width.
                line->setMinimumWidth(80);
                widget = line;
            }
            break;
        case ControlKind::CheckBox: widget = new QCheckBox(Q(c.label)); break;
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(Q(c.label));
            // The model keeps the groups; Qt's own grouping would join every
            // radio button of one parent.
            radio->setAutoExclusive(false);
            widget = radio;
            break;
        }
        case ControlKind::GroupBox: widget = new QGroupBox(Q(c.label)); break;
        case ControlKind::ListBox: {
            auto* list = new QListWidget;
            list->setMinimumHeight(90);
            widget = list;
            break;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox;
            // A drop list is not editable; any other combo box accepts typed text.
            combo->setEditable(!c.dropList);
            // Typed text never becomes an item, so the list stays as the model has it.
            combo->setInsertPolicy(QComboBox::NoInsert);
            widget = combo;
            break;
        }
        case ControlKind::Button: widget = new QPushButton(Q(c.label)); break;
        case ControlKind::ProgressBar: widget = new QProgressBar; break;
        case ControlKind::ListView: {
            auto* tree = new QTreeWidget;
            tree->setRootIsDecorated(false);
            tree->setUniformRowHeights(true);
            tree->setAllColumnsShowFocus(true);
            widget = tree;
            break;
        }
        // A canvas control shows the backing store its model holds.
        case ControlKind::Canvas: widget = new BackingStoreView(*c.store); break;
    }
    widget->setObjectName(QString("control_%1").arg(c.id));
    widgets_[c.id] = widget;
    Connect(c, widget);
    return widget;
}

// Watched widgets go through eventFilter for digit-only input and focus tracking, and map back to
// their control's id.
void ControlPanel::Watch(QWidget* widget, int id) {
    widget->installEventFilter(this);
    watched_[widget] = id;
}

void ControlPanel::Connect(const Control& c, QWidget* widget) {
    const int id = c.id;
    // While applying_ is set the change came from the model, so no notification goes out.
    auto tell = [this, id](Notification n) {
        if (!applying_) notify_(id, n);
    };
    switch (c.kind) {
        case ControlKind::Edit:
            if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                // textEdited fires only for the user's typing, never for setText, so no applying_
                // check is needed here.
                connect(line, &QLineEdit::textEdited, this, [this, id, tell](const QString& text) {
                    model_.StoreFromView(id, [&](Control& m) { m.text = text.toStdString(); }, this);
                    tell(Notification::EditChange);
                });
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
                connect(plain, &QPlainTextEdit::textChanged, this, [this, id, plain, tell]() {
                    // textChanged also fires when Apply sets the text, hence the check.
                    if (applying_) return;
                    model_.StoreFromView(id, [&](Control& m) { m.text = plain->toPlainText().toStdString(); }, this);
                    tell(Notification::EditChange);
                });
            }
            Watch(widget, id);
            break;
        case ControlKind::CheckBox:
            connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, this, [this, id, widget, tell]() {
                // The Qt state maps back to 0, 1 or 2, the inverse of ToCheckState.
                const int state = static_cast<QCheckBox*>(widget)->checkState() == Qt::Unchecked ? 0
                                  : static_cast<QCheckBox*>(widget)->checkState() == Qt::Checked  ? 1
                                                                                                  : 2;
                model_.StoreFromView(id, [&](Control& m) { m.check = state; }, this);
                tell(Notification::Clicked);
            });
            Watch(widget, id);
            break;
        case ControlKind::RadioButton:
            connect(static_cast<QRadioButton*>(widget), &QRadioButton::clicked, this, [this, id, tell]() {
                // The model sets the checks of the radio's group; Apply then updates the widgets.
                model_.CheckRadio(id);
                tell(Notification::Clicked);
            });
            Watch(widget, id);
            break;
        case ControlKind::Button:
            connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this,
                    [tell]() { tell(Notification::Clicked); });
            Watch(widget, id);
            break;
        case ControlKind::ListBox: {
            auto* list = static_cast<QListWidget*>(widget);
            // currentRowChanged also fires when Apply sets the row, hence the check.
            connect(list, &QListWidget::currentRowChanged, this, [this, id, tell](int row) {
                if (applying_) return;
                model_.StoreFromView(id, [&](Control& m) { m.selection = row; }, this);
                tell(Notification::SelChange);
            });
            connect(list, &QListWidget::itemDoubleClicked, this, [tell]() { tell(Notification::DoubleClick); });
            Watch(widget, id);
            break;
        }
        case ControlKind::ComboBox: {
            auto* combo = static_cast<QComboBox*>(widget);
            // activated fires only for the user's choice; the model takes both the index and its
            // text.
            connect(combo, &QComboBox::activated, this, [this, id, combo, tell](int index) {
                model_.StoreFromView(id,
                                     [&](Control& m) {
                                         m.selection = index;
                                         m.text = combo->itemText(index).toStdString();
                                     },
                                     this);
                tell(Notification::SelChange);
            });
            if (QLineEdit* line = combo->lineEdit()) {
                connect(line, &QLineEdit::textEdited, this, [this, id, tell](const QString& text) {
                    model_.StoreFromView(id,
                                         [&](Control& m) {
                                             m.text = text.toStdString();
                                             // Typed text matches no item, so the selection
                                             // becomes -1.
                                             m.selection = -1;
                                         },
                                         this);
                    tell(Notification::EditChange);
                });
                // The combo box's line edit receives the key presses and focus, so it is watched
                // under the same id.
                Watch(line, id);
            }
            Watch(widget, id);
            break;
        }
        case ControlKind::ListView: {
            auto* tree = static_cast<QTreeWidget*>(widget);
            connect(tree, &QTreeWidget::currentItemChanged, this, [this, id, tree, tell](QTreeWidgetItem* item) {
                if (applying_) return;
                // No current item gives -1.
                const int row = item != nullptr ? tree->indexOfTopLevelItem(item) : -1;
                model_.StoreFromView(id, [&](Control& m) { m.selection = row; }, this);
                tell(Notification::SelChange);
            });
            connect(tree, &QTreeWidget::itemDoubleClicked, this, [tell]() { tell(Notification::DoubleClick); });
            Watch(widget, id);
            break;
        }
        default: break;
    }
}

// Takes in a widget made elsewhere, such as a dialog's OK or Cancel button, and gives it the same
// registration, click notification, watching and model state as its own widgets.
void ControlPanel::Adopt(int id, QWidget* widget) {
    widgets_[id] = widget;
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        connect(button, &QPushButton::clicked, this, [this, id]() {
            if (!applying_) notify_(id, Notification::Clicked);
        });
    }
    Watch(widget, id);
    Apply(model_.Get(id));
}

bool ControlPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A digits-only edit refuses every other character a user types.
        const auto it = watched_.find(watched);
        // A widget that is not watched, or an id the model no longer holds, skips the digit check.
        const Control* c = it == watched_.end() ? nullptr : model_.Find(it->second);
        if (c != nullptr && c->digitsOnly) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            bool refused = false;
            // Only printable characters other than 0 to 9 are refused, so Backspace, Delete and
            // the arrows, whose text is empty or not printable, still work.
            for (const QChar ch : typed) refused = refused || (ch.isPrint() && !(ch >= '0' && ch <= '9'));
            if (refused) {
                QApplication::beep();
                // Returning true swallows the key press so the widget never sees it.
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto it = watched_.find(watched);
        if (it != watched_.end() && !applying_) {
            const auto* focus = static_cast<QFocusEvent*>(event);
            const int id = it->second;
            if (IsUserFocusReason(focus->reason())) {
                if (event->type() == QEvent::FocusIn) {
                    // The model is told only when its focus differs; applying_ stops the
                    // FocusChanged callback from moving focus back.
                    if (model_.Focus() != id) {
                        applying_ = true;
                        model_.SetFocus(id);
                        applying_ = false;
                        notify_(id, Notification::SetFocus);
                    }
                } else {
                    // Every user focus-out is reported, even one that moves within the panel.
                    notify_(id, Notification::KillFocus);
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ControlPanel::ControlChanged(const Control& control) {
    // Controls without a widget here, such as those shown by another panel, are ignored.
    if (widgets_.count(control.id) != 0) Apply(control);
}

// Moves keyboard focus to the model's choice; applying_ keeps the resulting FocusIn from being
// reported as the user's.
void ControlPanel::FocusChanged(int id) {
    if (applying_) return;
    QWidget* widget = ControlWidget(id);
    if (widget == nullptr) return;
    applying_ = true;
    widget->setFocus(Qt::OtherFocusReason);
    // A line edit given focus has its text selected, so typing replaces it.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) line->selectAll();
    applying_ = false;
}

void ControlPanel::Apply(const Control& c) {
    QWidget* widget = ControlWidget(c.id);
    if (widget == nullptr) return;
    // The signal blocker stops the widget's own signals; applying_ also covers focus events and
    // child widgets the blocker does not reach.
    applying_ = true;
    const QSignalBlocker blocker(widget);
    widget->setEnabled(c.enabled);
    if (const auto field = fieldOf_.find(c.id); field != fieldOf_.end()) {
        // A caption is enabled only while its field is enabled too.
        widget->setEnabled(c.enabled && model_.Get(field->second).enabled);
    }
    if (const auto caption = captionOf_.find(c.id); caption != captionOf_.end()) {
        // When a field changes, its caption's enabled state follows.
        if (QWidget* text = ControlWidget(caption->second)) text->setEnabled(c.enabled && model_.Get(caption->second).enabled);
    }
    widget->setVisible(c.visible);
    if (QLabel* label = LabelOf(c.id)) {
        label->setText(Q(c.label));
        label->setEnabled(c.enabled);
        label->setVisible(c.visible);
    }
    switch (c.kind) {
        // A static shows its text, or its label while the text is empty.
        case ControlKind::Static: static_cast<QLabel*>(widget)->setText(Q(c.text.empty() ? c.label : c.text)); break;
        case ControlKind::Edit:
            if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                // The text is set only when it differs, so the cursor position stays during
                // typing.
                if (line->text() != Q(c.text)) line->setText(Q(c.text));
                line->setReadOnly(c.readOnly);
                // A field the user cannot type into does not look like one.
                line->setFrame(!c.readOnly);
                // A read-only field takes the window's background colour in place of the usual
                // base colour.
                QPalette palette = QApplication::palette(line);
                if (c.readOnly) palette.setColor(QPalette::Base, palette.color(QPalette::Window));
                line->setPalette(palette);
                // The limit never falls below the current text length, so existing text is not
                // cut: a limit of 5 with 8 characters allows 8.
                if (c.range.maxChars) line->setMaxLength(std::max(*c.range.maxChars, static_cast<int>(c.text.size())));
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
                if (plain->toPlainText() != Q(c.text)) plain->setPlainText(Q(c.text));
                plain->setReadOnly(c.readOnly);
            }
            break;
        case ControlKind::CheckBox: {
            auto* box = static_cast<QCheckBox*>(widget);
            box->setText(Q(c.label));
            // The tri-state cycle is offered only while the model holds the partial state.
            box->setTristate(c.check == 2);
            box->setCheckState(ToCheckState(c.check));
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = static_cast<QRadioButton*>(widget);
            radio->setText(Q(c.label));
            radio->setChecked(c.check != 0);
            break;
        }
        case ControlKind::GroupBox: static_cast<QGroupBox*>(widget)->setTitle(Q(c.label)); break;
        case ControlKind::Button:
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(Q(c.label));
            break;
        case ControlKind::ListBox: {
            auto* list = static_cast<QListWidget*>(widget);
            ReplaceItems(
                c.items, list->count(), [list](int i) { return list->item(i)->text(); },
                [list](const QStringList& items) {
                    list->clear();
                    list->addItems(items);
                });
            list->setCurrentRow(c.selection);
            // A path in a list shows whole, up to a screen's worth.
            const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            list->setMinimumWidth(
                std::min(900, std::max(0, list->sizeHintForColumn(0)) + 2 * list->frameWidth() + scrollBar + 4));
            break;
        }
        case ControlKind::ComboBox: {
            auto* combo = static_cast<QComboBox*>(widget);
            ReplaceItems(
                c.items, combo->count(), [combo](int i) { return combo->itemText(i); },
                [combo](const QStringList& items) {
                    combo->clear();
                    combo->addItems(items);
                });
            combo->setCurrentIndex(c.selection);
            if (combo->isEditable() && combo->currentText() != Q(c.text)) combo->setEditText(Q(c.text));
            break;
        }
        case ControlKind::ProgressBar: {
            auto* bar = static_cast<QProgressBar*>(widget);
            // The bounds may come in either order: 10 and 0 give a range of 0 to 10.
            bar->setRange(std::min(c.progressMin, c.progressMax), std::max(c.progressMin, c.progressMax));
            bar->setValue(c.progressPos);
            break;
        }
        case ControlKind::ListView: ApplyListView(c, static_cast<QTreeWidget*>(widget)); break;
        case ControlKind::Canvas: widget->update(); break;
    }
    applying_ = false;
}

namespace {

Qt::Alignment ToAlignment(ui::ColumnAlign align) {
    switch (align) {
        case ui::ColumnAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
        case ui::ColumnAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The largest window, frame included, that a 1920 x 1080 screen shows
// whole beside a task bar.
constexpr int kLargestWidth = 1880;
// Bounds on width and height for FitWithinScreen, frame included.
constexpr int kLargestHeight = 1000;

// Bounds the scroll areas holding a window's content so that the window
// asks for no more than the largest one: the tabs, buttons and margins
// around the content come off the content's share, and what is left over
// scrolls. `cached` is the widget of the window's layout that holds the
// scroll areas, whose size the layout keeps until it is told.
void FitWithinScreen(QWidget& window, const std::vector<FittingScrollArea*>& scrolls, QWidget& cached) {
    // Measured at the bound in place: lifting it first would stretch the
    // window to the whole content on the way.
    cached.updateGeometry();
    // Invalidation makes the hints below be measured afresh.
    window.layout()->invalidate();
    QSize wanted(0, 0);
    QSize shown(0, 0);
    for (FittingScrollArea* scroll : scrolls) {
        wanted = wanted.expandedTo(scroll->Wanted());
        shown = shown.expandedTo(scroll->sizeHint());
    }
    // What the window asks for beyond its scroll areas is the tabs, buttons and margins around
    // them.
    const QSize around = window.sizeHint() - shown;
    // For example, content wanting 1700 pixels wide with 300 around it needs 2000, over 1880, so
    // the bound is 1580; a height of 600 plus 120 fits within 1000 and stays unbounded.
    const QSize bound(wanted.width() + around.width() > kLargestWidth ? kLargestWidth - around.width() : QWIDGETSIZE_MAX,
                      wanted.height() + around.height() > kLargestHeight ? kLargestHeight - around.height()
                                                                          : QWIDGETSIZE_MAX);
    for (FittingScrollArea* scroll : scrolls) scroll->SetBound(bound);
    cached.updateGeometry();
    window.layout()->invalidate();
    // Activation applies the new bounds now, not at the next event loop pass.
    window.layout()->activate();
}

}  // namespace

// Rebuilds the table from the model on every apply: headers, every row and the current item.
void ControlPanel::ApplyListView(const Control& c, QTreeWidget* tree) {
    // A table with no column titles still gets one column.
    const int columns = std::max(1, static_cast<int>(c.columns.size()));
    const auto alignOf = [&c](int column) {
        const bool given = column < static_cast<int>(c.columnAligns.size());
        // A column with no alignment given is aligned left.
        return ToAlignment(given ? c.columnAligns[static_cast<std::size_t>(column)] : ui::ColumnAlign::Left);
    };
    tree->setColumnCount(columns);
    QStringList headers;
    for (const auto& h : c.columns) headers << Q(h);
    tree->setHeaderLabels(headers);
    for (int i = 0; i < columns; ++i) tree->headerItem()->setTextAlignment(i, alignOf(i));
    tree->clear();
    for (const auto& cells : c.rows) {
        QStringList texts;
        for (const auto& cell : cells) texts << Q(cell);
        auto* item = new QTreeWidgetItem(texts);
        for (int i = 0; i < columns; ++i) item->setTextAlignment(i, alignOf(i));
        tree->addTopLevelItem(item);
    }
    // A selection out of range leaves no current item.
    if (c.selection >= 0 && c.selection < tree->topLevelItemCount()) {
        tree->setCurrentItem(tree->topLevelItem(c.selection));
    }
    // A given width is the least a column gets: fonts differ from the ones
    // the widths were chosen for, and no heading or cell may be cut. The
    // table's least width is the sum of what its columns need, not of the
    // widths shown: the last column stretches over the room the window
    // gives, and taking that in would widen the table at every refill.
    int needed = 0;
    // Stretching is switched off while measuring so the last column's width is its content's, then
    // restored.
    const bool stretch = tree->header()->stretchLastSection();
    tree->header()->setStretchLastSection(false);
    for (int i = 0; i < columns; ++i) {
        tree->resizeColumnToContents(i);
        const int least =
            i < static_cast<int>(c.columnWidths.size()) ? c.columnWidths[static_cast<std::size_t>(i)] : -1;
        // Each column gets the largest of its content, its heading and its given width: 60, 80 and
        // 50 give 80.
        const int width = std::max({tree->columnWidth(i), tree->header()->sectionSizeHint(i), least});
        tree->setColumnWidth(i, width);
        needed += width;
    }
    tree->header()->setStretchLastSection(stretch);
    // A table shows its columns whole and its rows, up to a screen's worth,
    // and room for a few rows even while it holds none or one, so that an
    // event list reads as a list.
    constexpr int kLeastRowsShown = 4;
    const int frame = 2 * tree->frameWidth();
    // An empty table estimates a row's height from the font.
    const int rowHeight = tree->topLevelItemCount() > 0 ? tree->sizeHintForRow(0) : tree->fontMetrics().height() + 4;
    const int rows = std::max(kLeastRowsShown, tree->topLevelItemCount());
    // Room is kept for at least four rows: a table of two rows is sized for four, and the result
    // is capped at 900 by 480.
    tree->setMinimumSize(std::min(900, needed + frame + 20),
                         std::min(480, tree->header()->sizeHint().height() + rowHeight * rows + frame + 4));
}

// Frameless and resizable, so the widget fills the area and scroll bars appear only past the
// bound.
FittingScrollArea::FittingScrollArea(QWidget* widget, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(widget);
}

// Each setter calls updateGeometry so the layout asks for the new hints.
void FittingScrollArea::SetBound(QSize bound) {
    bound_ = bound;
    updateGeometry();
}

void FittingScrollArea::SetPlanned(QSize planned) {
    planned_ = planned;
    updateGeometry();
}

// The larger of the content's hint and the planned size, taken in each direction.
QSize FittingScrollArea::Wanted() const { return widget()->sizeHint().expandedTo(planned_); }

QSize FittingScrollArea::WithBars(QSize size) const {
    // The bar of the direction that scrolls takes room across the other.
    const QSize want = Wanted();
    // For example, wanting 800 by 1200 within a bound of 1000 by 900, the height scrolls, so the
    // width gains a vertical bar, and the result is cut to 900 high.
    if (want.height() > bound_.height()) size.rwidth() += verticalScrollBar()->sizeHint().width();
    if (want.width() > bound_.width()) size.rheight() += horizontalScrollBar()->sizeHint().height();
    return size.boundedTo(bound_);
}

QSize FittingScrollArea::sizeHint() const { return WithBars(Wanted()); }

// The least size uses the content's least size but the same bar rule.
QSize FittingScrollArea::minimumSizeHint() const { return WithBars(widget()->minimumSizeHint()); }

QtDialogView::QtDialogView(ui::Dialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
    setWindowTitle(Q(dialog.Caption()));
    setObjectName(QString("dialog_%1").arg(dialog.TemplateId()));
    ui::ControlModel& controls = dialog.Controls();
    std::set<int> foot;
    for (int id : {ui::kIdOk, ui::kIdCancel}) {
        // Only top-level OK and Cancel buttons move to the foot row; one inside a group box stays
        // there.
        if (const Control* c = controls.Find(id); c != nullptr && c->kind == ControlKind::Button && c->group == 0) {
            foot.insert(id);
        }
    }
    auto* layout = new QVBoxLayout(this);
    panel_ = new ControlPanel(
        controls, [this](int id, ui::Notification n) { dialog_.Notify(id, n); }, foot, this);
    // A dialog whose controls outgrow the screen (a map drawn in it) scrolls.
    scroll_ = new FittingScrollArea(panel_, this);
    layout->addWidget(scroll_);
    // The dialog watches its panel's layout requests so it can refit.
    panel_->installEventFilter(this);
    if (!foot.empty()) {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        for (int id : {ui::kIdOk, ui::kIdCancel}) {
            if (foot.count(id) == 0) continue;
            // Parented at once: a widget without a parent that is shown
            // becomes a window of its own.
            auto* button = new QPushButton(Q(controls.Get(id).label), this);
            button->setObjectName(QString("control_%1").arg(id));
            // Auto-default is off so only OK, the default, answers Enter.
            button->setAutoDefault(false);
            if (id == ui::kIdOk) button->setDefault(true);
            buttons->addWidget(button);
            // Adopting gives the foot buttons the model's label and enabled state and sends their
            // clicks to the dialog.
            panel_->Adopt(id, button);
        }
        layout->addLayout(buttons);
    }
    dialog_.SetEndListener([this]() {
        // Only a shown view closes with the dialog's result; a hidden one is left alone.
        if (isVisible()) done(dialog_.Result());
    });
    FitPanel();
}

// Clearing the listener keeps the dialog from calling a destroyed view.
QtDialogView::~QtDialogView() {
    panel_->removeEventFilter(this);
    dialog_.SetEndListener(nullptr);
}

void QtDialogView::FitPanel() { FitWithinScreen(*this, {scroll_}, *scroll_); }

bool QtDialogView::eventFilter(QObject* watched, QEvent* event) {
    // A control shown or hidden changes what the panel asks for.
    if (watched == panel_ && event->type() == QEvent::LayoutRequest) FitPanel();
    return QDialog::eventFilter(watched, event);
}

bool QtDialogView::ExecModal() {
    // A dialog already ended returns at once without being shown.
    if (dialog_.Ended()) return true;
    exec();
    // Closed some other way than by the dialog (the window system): a cancel.
    if (!dialog_.Ended()) dialog_.EndDialog(ui::kIdCancel);
    // The result is always true; the outcome lives in the dialog.
    return true;
}

bool QtDialogView::SaveShot(const std::string& path) { return SaveWidgetPicture(*this, path); }

void QtDialogView::reject() {
    // Esc and the close box are the Cancel command; the dialog decides.
    if (!dialog_.Ended()) dialog_.Notify(ui::kIdCancel, ui::Notification::Clicked);
}

void QtDialogView::mousePressEvent(QMouseEvent* event) {
    // Left presses on the dialog itself, not on a control, reach the dialog.
    if (event->button() == Qt::LeftButton) dialog_.MouseDown();
    QDialog::mousePressEvent(event);
}

QtSheetView::QtSheetView(ui::PropertySheet& sheet, QWidget* parent) : QDialog(parent), sheet_(sheet) {
    setWindowTitle(Q(sheet.Caption()));
    setObjectName(QString("sheet_%1").arg(sheet.TemplateId()));
    auto* layout = new QVBoxLayout(this);
    // Each page is a holder with 9-pixel margins inside its own scroll area, one tab per page.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    for (int i = 0; i < sheet.PageCount(); ++i) {
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(9, 9, 9, 9);
        auto* scroll = new FittingScrollArea(holder);
        scrolls_.push_back(scroll);
        holders_.push_back(holder);
        // A null slot marks a page whose panel is not made yet.
        panels_.push_back(nullptr);
        // A page is created when it is first chosen; its controls are in
        // its model before that, so a panel made and dropped at once says
        // what it will ask for, and the sheet takes that size from the start
        // rather than growing when a larger page's tab is chosen.
        ControlPanel probe(sheet.Page(i).Controls(), [](int, ui::Notification) {});
        // Polishing applies the style so the probe's size hint is the one the real panel will
        // give.
        probe.ensurePolished();
        const QMargins margins = holderLayout->contentsMargins();
        plannedSizes_.push_back(probe.sizeHint().grownBy(margins));
        tabs_->addTab(scroll, Q(sheet.Page(i).Caption()));
    }
    layout->addWidget(tabs_, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    buttons_ = new ControlPanel(
        sheet.Buttons(), [this](int id, ui::Notification n) { sheet_.Notify(id, n); }, {}, this);
    foot->addWidget(buttons_);
    layout->addLayout(foot);
    if (auto* ok = qobject_cast<QPushButton*>(buttons_->ControlWidget(ui::kIdOk))) ok->setDefault(true);

    // A tab the user clicks is chosen through the sheet, which may keep
    // the old page (a value its exchange refuses).
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // switching_ is set while this view changes the tab itself, which must not reach the sheet
        // again.
        if (switching_) return;
        sheet_.SelectPage(index);
        ShowActivePage();
    });
    // Any page change the sheet reports brings the view in line.
    sheet_.SetPageListener([this](int) { ShowActivePage(); });
    sheet_.SetEndListener([this]() {
        if (isVisible()) done(sheet_.Result());
    });
    // The active page is built first, so GrowToFit measures it.
    ShowActivePage();
    GrowToFit();
}

QtSheetView::~QtSheetView() {
    sheet_.SetPageListener(nullptr);
    sheet_.SetEndListener(nullptr);
}

// Returns null for an index out of range or a page whose panel is not made yet.
ControlPanel* QtSheetView::PagePanel(int index) const {
    if (index < 0 || index >= static_cast<int>(panels_.size())) return nullptr;
    return panels_[static_cast<std::size_t>(index)];
}

void QtSheetView::ShowActivePage() {
    bool grew = false;
    for (int i = 0; i < sheet_.PageCount(); ++i) {
        ui::PropertyPage& page = sheet_.Page(i);
        // A panel is made once per page, only after the sheet has created that page.
        if (!page.Created() || panels_[static_cast<std::size_t>(i)] != nullptr) continue;
        auto* panel = new ControlPanel(
            page.Controls(), [&page](int id, ui::Notification n) { page.Notify(id, n); }, {},
            holders_[static_cast<std::size_t>(i)]);
        holders_[static_cast<std::size_t>(i)]->layout()->addWidget(panel);
        panels_[static_cast<std::size_t>(i)] = panel;
        grew = true;
    }
    const int active = sheet_.ActiveIndex();
    // When the sheet keeps the old page, the tab goes back to it.
    if (active >= 0 && tabs_->currentIndex() != active) {
        switching_ = true;
        tabs_->setCurrentIndex(active);
        switching_ = false;
    }
    if (grew) GrowToFit();
}

void QtSheetView::GrowToFit() {
    // The new panel counts only once the layouts have taken it in.
    for (QWidget* holder : holders_) holder->layout()->activate();
    // Made panels count at their real size and the others at their planned size: 400 by 300
    // planned and 500 by 250 made give 500 by 300.
    QSize pages(0, 0);
    for (std::size_t i = 0; i < holders_.size(); ++i) {
        pages = pages.expandedTo(panels_[i] != nullptr ? holders_[i]->sizeHint() : plannedSizes_[i]);
    }
    pages.rwidth() += sheet_.ExtraWidth();
    // Every tab asks for the largest page's size.
    for (FittingScrollArea* scroll : scrolls_) scroll->SetPlanned(pages);
    // The tabs widget is the one whose cached size must be refreshed.
    FitWithinScreen(*this, scrolls_, *tabs_);
    const QSize want = sizeHint();
    // The window only grows, so choosing a tab never shrinks it under the user.
    resize(std::max(width(), want.width()), std::max(height(), want.height()));
}

bool QtSheetView::ExecModal() {
    if (sheet_.Ended()) return true;
    exec();
    // A sheet closed by the window system, not by itself, is ended as a cancel.
    if (!sheet_.Ended()) sheet_.EndSheet(ui::kIdCancel);
    return true;
}

bool QtSheetView::SaveShot(const std::string& path) { return SaveWidgetPicture(*this, path); }

void QtSheetView::reject() {
    // Esc and the close box go to the sheet as a Cancel click.
    if (!sheet_.Ended()) sheet_.Notify(ui::kIdCancel, ui::Notification::Clicked);
}

void QtSheetView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) sheet_.MouseDown();
    QDialog::mousePressEvent(event);
}

QWidget* QtSurfaceViewFactory::TopWindow() {
    // A surface opened from another one (a sheet from a page's button)
    // stands over the window it was opened from.
    while (!open_.empty() && (open_.back().isNull() || !open_.back()->isVisible())) open_.pop_back();
    // Closed or hidden views are dropped from the end, so the topmost still shown becomes the
    // parent, or the factory's parent when none is.
    return open_.empty() ? parent_ : open_.back().data();
}

// Every view is recorded as open so TopWindow can stack the next one over it.
template <class View, class Surface>
std::unique_ptr<ui::SurfaceView> QtSurfaceViewFactory::Make(Surface& surface) {
    auto view = std::make_unique<View>(surface, TopWindow());
    open_.emplace_back(view.get());
    if (modeless_) {
        // In modeless use the view hides when its surface ends rather than closing with a result.
        surface.SetEndListener([raw = view.get()]() { raw->hide(); });
        view->show();
        // Processing events lets the window appear before the caller goes on.
        QApplication::processEvents();
    }
    return view;
}

std::unique_ptr<ui::SurfaceView> QtSurfaceViewFactory::MakeDialogView(ui::Dialog& dialog) {
    return Make<QtDialogView>(dialog);
}

std::unique_ptr<ui::SurfaceView> QtSurfaceViewFactory::MakePrintPreviewView(ui::PrintPreviewDialog& preview) {
    return MakeQtPrintPreviewView(preview, TopWindow(), modeless_);
}

std::unique_ptr<ui::SurfaceView> QtSurfaceViewFactory::MakeSheetView(ui::PropertySheet& sheet) {
    return Make<QtSheetView>(sheet);
}

bool SaveWidgetPicture(QWidget& widget, const std::string& path) {
    widget.ensurePolished();
    // A hidden widget takes its size hint first, so the grab has a sensible size.
    if (!widget.isVisible()) widget.adjustSize();
    const QPixmap picture = widget.grab();
    // Fails when the grab is empty or the PNG cannot be written.
    return !picture.isNull() && picture.save(QString::fromStdString(path), "PNG");
}

}  // namespace vesk::platform
