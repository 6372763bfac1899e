#pragma once

// A program's main window, built from its command table: the menu bar with
// its popups, one toolbar, the keys and the status bar with its panes, and
// the view in the middle. Update handlers run when a popup opens and, for
// the toolbar and the panes, several times a second, so a command without a
// handler shows disabled everywhere.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QMainWindow>

#include "vesk/platform/ui/command_table.h"
#include "vesk/platform/ui/script.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace vesk::platform {

// The framework's standard command ids the frame handles itself when the
// program leaves them free.
inline constexpr int kIdViewToolbar = 59392;
inline constexpr int kIdViewStatusBar = 59393;
inline constexpr int kIdIndicatorCaps = 59137;
inline constexpr int kIdIndicatorNum = 59138;
inline constexpr int kIdIndicatorScroll = 59139;
// The message pane's text while nothing is highlighted.
inline constexpr const char* kIdleMessage = "Ready";

class MainFrame : public QMainWindow, public ui::MainWindowTarget {
public:
    MainFrame(ui::CommandTable& commands, QWidget* view, std::string applicationTitle);
    ~MainFrame() override;

    // ui::MainWindowTarget.
    ui::CommandTable& Commands() override { return commands_; }
    bool SaveShot(const std::string& path) override;
    bool ClickView(Point at) override;

    // Caption "<title> - <application title>".
    void SetDocumentTitle(const std::string& title);
    const std::string& ApplicationTitle() const { return applicationTitle_; }

    // What closing the window does; without a handler it closes.
    void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

    // Runs the update handlers of everything shown outside popups.
    void RefreshStates();

    // For tests: the actions of a command (menu items, button, keys).
    std::vector<QAction*> ActionsOf(int id) const;
    QToolBar* ToolBar() const { return toolbar_; }
    QLabel* PaneLabel(int id) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu(QMenu* menu, const std::vector<ui::MenuEntry>& entries);
    QAction* MakeAction(int id, const std::string& text);
    void Refresh(QAction* action, int id);
    void RefreshMenu(QMenu* menu);
    void Choose(int id);
    void AddStandardCommands();

    ui::CommandTable& commands_;
    QWidget* view_ = nullptr;
    std::string applicationTitle_;
    std::multimap<int, QAction*> actions_;
    std::map<QAction*, int> ids_;
    std::map<int, QLabel*> panes_;
    QToolBar* toolbar_ = nullptr;
    QTimer* refresh_ = nullptr;
    std::function<void()> closeHandler_;
    // Lock keys seen pressed since the start; Qt cannot ask the keyboard.
    bool capsLock_ = false;
    bool numLock_ = false;
    bool scrollLock_ = false;
};

}  // namespace vesk::platform
