#pragma once

// For the sheets' tests: a drive of the test's own with a quiet message
// sink (the shell's), a fresh site record and climate list, and file
// dialogs answered from a queue.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/shell/working_files.h"
#include "vesk/siteinput/library_install.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::sheets::testing {

// The shell's scratch drive with the working tree Site > Input makes and the
// bundled library the program lays at start-up; an exit of the program
// throws instead of ending the tests.
class TestDrive : public shell::testing::TestDrive {
public:
    TestDrive() {
        shell::CreateWorkingTree();
        siteinput::LayBundledLibrary();
    }

private:
    platform::ScopedExitHandler exits_{&platform::ThrowingExitHandler};
};

// The program starts with a fresh record; so does every test.
inline void ResetSite() {
    static const siteinput::SiteInputRecord fresh;
    siteinput::SiteInput = fresh;
    siteinput::ClimateFileList.RemoveAll();
    siteinput::LaiFileList.RemoveAll();
}

// File dialogs answered in order; an empty answer cancels.
class QueuedFiles : public platform::ui::FileDialogHost {
public:
    QueuedFiles() : scope_(this) {}
    void Answer(std::vector<std::string> paths) { answers_.push_back(std::move(paths)); }
    std::optional<std::vector<std::string>> Run(const platform::ui::FileDialogRequest& request) override {
        requests.push_back(request);
        if (answers_.empty()) return std::nullopt;
        std::vector<std::string> paths = std::move(answers_.front());
        answers_.pop_front();
        if (paths.empty()) return std::nullopt;
        return paths;
    }
    std::vector<platform::ui::FileDialogRequest> requests;

private:
    std::deque<std::vector<std::string>> answers_;
    platform::ui::ScopedFileDialogHost scope_;
};

// A site ready for the pages: the example's site file opened into the
// drive by the climate page's own loader.
inline std::string ExampleSiteFile() { return std::string(VESK_SOURCE_DIR) + "/data/examples/seattle-corn/seattle-corn.vsk"; }

}  // namespace vesk::sheets::testing
