#pragma once

// The application object of the desktop program and the command table of
// its main window.

#include <memory>
#include <string>

#include "vesk/platform/ui/command_table.h"
#include "vesk/platform/ui/settings.h"
#include "vesk/shell/plotter_view.h"

namespace vesk::shell {

inline constexpr const char* kApplicationTitle = "VESK9.5";
// Where the framework kept the program's profile; the QSettings file is
// named after it.
inline constexpr const char* kProfileKey = "Local AppWizard-Generated Applications";
inline constexpr int kRecentFileCount = 4;

class CPlotterApp {
public:
    // Creates the standard working tree on the drive, as the application
    // object did when it was built before start-up.
    CPlotterApp();

    // The profile part of the start-up: the recent-file list (4 entries;
    // no menu shows it).
    void LoadProfile(platform::ui::ProfileStore& store);
    platform::ui::RecentFileList* RecentFiles() { return recent_.get(); }

private:
    std::unique_ptr<platform::ui::RecentFileList> recent_;
};

// Menu 128, toolbar 219, accelerator table 128, the status panes and the
// status-bar texts.
void DescribeShellCommands(platform::ui::CommandTable& table);

// The handlers of the application, the document and the view, and the rule
// that only run control is open while a run goes on. Commands of later
// parts of the program come from their modules (CommandModules<CPlotterView>).
void InstallShellCommands(platform::ui::CommandTable& table, CPlotterView& view, CPlotterApp& app);

// What closing the main window does: nothing while a run goes on, else the
// document ends the program.
void CloseMainWindow(CPlotterView& view);

}  // namespace vesk::shell
