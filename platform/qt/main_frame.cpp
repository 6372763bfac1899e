/*
 * Builds a Qt main window from a command table: the table's menu, toolbar, key and status-pane
 * lists become actions and labels tied to command ids. Every action is made by MakeAction, which
 * records it in both an id-to-action and an action-to-id map, and each trigger runs the command
 * through Choose and then refreshes all states. Enabled, check and text states are pulled from the
 * table with Query: a menu's items just before that menu opens, and toolbar, window and menu-bar
 * actions and the panes on a 250 ms timer. An application-wide event filter tracks the lock keys
 * behind the indicator panes, and an optional close handler decides whether closing goes ahead.
 */
#include "vesk/platform/qt/main_frame.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "vesk/platform/qt/dialog_view.h"

namespace vesk::platform {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// An untitled popup still takes a place on the menu bar that can be clicked.
QString MenuTitle(const std::string& label) { return label.empty() ? QStringLiteral("    ") : Q(label); }

// Period of the timer that re-queries toolbar, window-level and menu-bar actions and the panes;
// items inside popups refresh only as their menu opens.
constexpr int kRefreshMilliseconds = 250;

}  // namespace

MainFrame::MainFrame(ui::CommandTable& commands, QWidget* view, std::string applicationTitle)
    : commands_(commands), view_(view), applicationTitle_(std::move(applicationTitle)) {
    setWindowTitle(Q(applicationTitle_));
    // Runs before any action is built, so the View toolbar and status-bar commands already have
    // handlers when their menu items are made.
    AddStandardCommands();

    // Top-level popups become menus on the bar and top-level commands become actions directly on
    // the bar; separators are skipped at this level.
    for (const ui::MenuEntry& entry : commands_.Menu()) {
        if (entry.kind == ui::MenuEntry::Kind::Popup) {
            QMenu* menu = menuBar()->addMenu(MenuTitle(entry.label));
            BuildMenu(menu, entry.children);
            if (entry.grayed) menu->menuAction()->setEnabled(false);
        } else if (entry.kind == ui::MenuEntry::Kind::Command) {
            // An empty label gets four spaces so the bar item still has width to click, as
            // MenuTitle does for popups.
            QAction* action = MakeAction(entry.id, entry.label.empty() ? "    " : entry.label);
            menuBar()->addAction(action);
        }
    }

    toolbar_ = addToolBar(QStringLiteral("Standard"));
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setMovable(true);
    toolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ui::ToolButton& button : commands_.Toolbar()) {
        // An id of 0 marks a separator, as the {0, {}} entry in the test's toolbar shows.
        if (button.id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* action = MakeAction(button.id, button.face);
        action->setToolTip(Q(commands_.ToolTip(button.id)));
        toolbar_->addAction(action);
    }

    for (const ui::Accelerator& key : commands_.Accelerators()) {
        // Key actions belong to the window itself, not to a menu, so with WindowShortcut context
        // they fire while any widget of this window has focus.
        QAction* action = MakeAction(key.id, key.keys);
        action->setShortcut(QKeySequence(Q(key.keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    QStatusBar* bar = statusBar();
    for (const ui::StatusPane& pane : commands_.StatusPanes()) {
        // Pane 0 is the stretching message pane and starts with kIdleMessage. Other panes are
        // permanent and sized to their own text plus 12 pixels, so they keep their width when an
        // indicator's text is cleared.
        if (pane.id == 0) {
            auto* message = new QLabel(QString::fromUtf8(kIdleMessage));
            message->setObjectName(QStringLiteral("pane_0"));
            bar->addWidget(message, 1);
            panes_[0] = message;
            continue;
        }
        auto* label = new QLabel(Q(pane.text));
        label->setObjectName(QString("pane_%1").arg(pane.id));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(Q(pane.text)) + 12);
        label->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(label);
        panes_[pane.id] = label;
    }

    setCentralWidget(view);
    // Watches events of the whole application, not just this window, so lock keys are seen
    // wherever they are pressed; the destructor removes the filter.
    qApp->installEventFilter(this);

    refresh_ = new QTimer(this);
    connect(refresh_, &QTimer::timeout, this, &MainFrame::RefreshStates);
    refresh_->start(kRefreshMilliseconds);
    // Sets every state once now instead of waiting for the first tick.
    RefreshStates();
}

MainFrame::~MainFrame() { qApp->removeEventFilter(this); }

// Gives the toolbar and status-bar toggles default handlers only when the table has none. It
// always installs update handlers for the three lock indicators, which enable the pane while the
// matching flag is true.
void MainFrame::AddStandardCommands() {
    if (!commands_.HasHandler(kIdViewToolbar)) {
        commands_.SetHandler(kIdViewToolbar, [this]() { toolbar_->setVisible(!toolbar_->isVisible()); });
        commands_.SetUpdateHandler(kIdViewToolbar, [this](ui::CommandState& s) {
            s.check = toolbar_ != nullptr && toolbar_->isVisible() ? 1 : 0;
        });
    }
    if (!commands_.HasHandler(kIdViewStatusBar)) {
        commands_.SetHandler(kIdViewStatusBar, [this]() { statusBar()->setVisible(!statusBar()->isVisible()); });
        commands_.SetUpdateHandler(kIdViewStatusBar,
                                   [this](ui::CommandState& s) { s.check = statusBar()->isVisible() ? 1 : 0; });
    }
    // Each lambda captures a pointer to a member flag, so every query reads the flag's current
    // value for as long as this frame lives.
    const std::pair<int, bool*> locks[] = {
        {kIdIndicatorCaps, &capsLock_}, {kIdIndicatorNum, &numLock_}, {kIdIndicatorScroll, &scrollLock_}};
    for (const auto& [id, flag] : locks) {
        commands_.SetUpdateHandler(id, [flag = flag](ui::CommandState& s) { s.enabled = *flag; });
    }
}

// One id can become several actions (menu item, toolbar button, key); ActionsOf collects them with
// equal_range, and ids_ gives the reverse lookup that refreshing needs.
QAction* MainFrame::MakeAction(int id, const std::string& text) {
    auto* action = new QAction(Q(text), this);
    action->setObjectName(QString("command_%1").arg(id));
    action->setStatusTip(Q(commands_.StatusText(id)));
    connect(action, &QAction::triggered, this, [this, id]() { Choose(id); });
    actions_.emplace(id, action);
    ids_[action] = id;
    return action;
}

void MainFrame::BuildMenu(QMenu* menu, const std::vector<ui::MenuEntry>& entries) {
    // Menus at every nesting level refresh their own items just before they open, since the timer
    // never reaches items inside popups.
    connect(menu, &QMenu::aboutToShow, this, [this, menu]() { RefreshMenu(menu); });
    for (const ui::MenuEntry& entry : entries) {
        switch (entry.kind) {
            case ui::MenuEntry::Kind::Separator: menu->addSeparator(); break;
            case ui::MenuEntry::Kind::Command: menu->addAction(MakeAction(entry.id, entry.label)); break;
            case ui::MenuEntry::Kind::Popup: {
                QMenu* sub = menu->addMenu(MenuTitle(entry.label));
                BuildMenu(sub, entry.children);
                // A grayed popup is disabled as a whole, but its items are still built and
                // registered.
                if (entry.grayed) sub->menuAction()->setEnabled(false);
                break;
            }
        }
    }
}

// Checkable is only ever switched on, never off, so an action that has once shown a check mark
// stays checkable and setChecked can later clear it.
void MainFrame::Refresh(QAction* action, int id) {
    const ui::CommandState state = commands_.Query(id);
    action->setEnabled(state.enabled);
    action->setCheckable(state.check != 0 || action->isCheckable());
    action->setChecked(state.check != 0);
    // Text changes only when the update handler supplies some; otherwise the label given at
    // creation stays.
    if (state.text) action->setText(Q(*state.text));
}

void MainFrame::RefreshMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (const auto it = ids_.find(action); it != ids_.end()) Refresh(action, it->second);
    }
}

void MainFrame::RefreshStates() {
    for (QAction* action : toolbar_->actions()) {
        if (const auto it = ids_.find(action); it != ids_.end()) Refresh(action, it->second);
    }
    for (QAction* action : actions()) {
        if (const auto it = ids_.find(action); it != ids_.end()) Refresh(action, it->second);
    }
    for (QAction* action : menuBar()->actions()) {
        if (const auto it = ids_.find(action); it != ids_.end()) Refresh(action, it->second);
    }
    // Pane 0 is skipped because no command drives it. A pane whose state is disabled, such as an
    // indicator whose lock is off, is grayed and shows an empty label.
    for (const auto& [id, label] : panes_) {
        if (id == 0) continue;
        const ui::CommandState state = commands_.Query(id);
        label->setEnabled(state.enabled);
        // An indicator shows its text only while it is on.
        const auto pane = std::find_if(commands_.StatusPanes().begin(), commands_.StatusPanes().end(),
                                       [id = id](const ui::StatusPane& p) { return p.id == id; });
        // Text from the update handler wins; otherwise the pane's text from the table is used.
        const std::string text = state.text ? *state.text : (pane != commands_.StatusPanes().end() ? pane->text : "");
        label->setText(state.enabled ? Q(text) : QString());
    }
}

// Menu, toolbar and key commands all come through here. Refreshing straight after means a toggled
// state, such as the test's Pause check mark, shows at once rather than on the next tick.
void MainFrame::Choose(int id) {
    commands_.Execute(id);
    RefreshStates();
}

std::vector<QAction*> MainFrame::ActionsOf(int id) const {
    std::vector<QAction*> found;
    const auto [first, last] = actions_.equal_range(id);
    for (auto it = first; it != last; ++it) found.push_back(it->second);
    return found;
}

// Null for an id that is not one of the table's status panes.
QLabel* MainFrame::PaneLabel(int id) const {
    const auto it = panes_.find(id);
    return it == panes_.end() ? nullptr : it->second;
}

// Only points strictly inside the view's width and height are accepted, so x equal to the width
// already fails. Each event carries the view-local point and its matching global point.
bool MainFrame::ClickView(Point at) {
    if (view_ == nullptr || at.x < 0 || at.y < 0 || at.x >= view_->width() || at.y >= view_->height()) return false;
    // The view gets the press and the release a user's click gives it.
    const QPointF local(at.x, at.y);
    const QPointF global = view_->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view_, &press);
    // The release carries no held buttons, as a real release does.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view_, &release);
    return true;
}

bool MainFrame::SaveShot(const std::string& path) {
    // Refreshes first so the picture shows current states, not those of the last tick.
    RefreshStates();
    return SaveWidgetPicture(*this, path);
}

void MainFrame::SetDocumentTitle(const std::string& title) {
    // A document title "Manure-VESK 3.0" with application "VESK9.5" gives "Manure-VESK 3.0 -
    // VESK9.5"; an empty title shows the application alone.
    setWindowTitle(title.empty() ? Q(applicationTitle_) : Q(title + " - " + applicationTitle_));
}

// With no handler Qt closes the window as usual. With a handler the event is always ignored, so
// the window closes only if the handler ends the program.
void MainFrame::closeEvent(QCloseEvent* event) {
    if (!closeHandler_) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The handler ends the program, or refuses (returns): the window stays.
    event->ignore();
    closeHandler_();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A key reaches the window first and then, perhaps, several widgets:
    // counted once, at the window.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        // Each press flips the flag without reading the real keyboard state, so the indicators
        // assume that every lock starts off.
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_CapsLock: capsLock_ = !capsLock_; break;
            case Qt::Key_NumLock: numLock_ = !numLock_; break;
            case Qt::Key_ScrollLock: scrollLock_ = !scrollLock_; break;
            default: break;
        }
    }
    // The event is never consumed here and goes on to its normal receiver.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace vesk::platform
