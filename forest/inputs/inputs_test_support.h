#pragma once
// Test support for the input dialogs: a scratch drive with the species
// library, the `mode` file the program writes at start, and the steps a
// user takes on a dialog's controls.

#include <string>

#include "test_drive.h"
#include "vesk/platform/ui/dialog.h"
#include "vesk/platform/ui/queued_file_dialogs.h"

namespace vesk::forest::inputs::testing {

// A drive laid as the forest program lays it at start: \DATA\INPUTS with a
// `mode` file of no input set, and the species library in \DATA\lib_forest.
class InputsDrive : public vesk::testing::TestDrive {
public:
    InputsDrive();
    platform::ui::QueuedFileDialogs files;
};

// A file of an example's \DATA\INPUTS (or another folder under its drive).
std::string ExampleFile(const std::string& example, const std::string& relative);

// The steps of a user.
void Type(platform::ui::Dialog& dialog, int id, const std::string& text);
void TypeAndLeave(platform::ui::Dialog& dialog, int id, const std::string& text);
void Choose(platform::ui::Dialog& dialog, int id, int index);
void Click(platform::ui::Dialog& dialog, int id);
// A float as text that reads back as the same float.
std::string Exact(double value);

}  // namespace vesk::forest::inputs::testing
