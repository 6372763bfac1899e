#pragma once

// For the sheets' tests: a drive of the test's own with a quiet message
// sink (the shell's), a fresh site record and climate list, and file
// dialogs answered from a queue.

#include <string>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/ui/queued_file_dialogs.h"
#include "vesk/shell/working_files.h"
#include "vesk/siteinput/library_install.h"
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
using QueuedFiles = platform::ui::QueuedFileDialogs;

// A site ready for the pages: the example's site file opened into the
// drive by the climate page's own loader.
inline std::string ExampleSiteFile() { return std::string(VESK_SOURCE_DIR) + "/data/examples/seattle-corn/seattle-corn.vsk"; }

}  // namespace vesk::sheets::testing
