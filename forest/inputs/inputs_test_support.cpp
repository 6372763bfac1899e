/*
 * Lays a scratch drive out as the program does at start, and plays a user's steps on dialog
 * controls. Each step sets a control's text or selection, then sends the notification the dialog's
 * handlers listen for, so the handlers run as they would for a user.
 */
#include "inputs_test_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk::forest::inputs::testing {

namespace ui = platform::ui;

InputsDrive::InputsDrive() {
    // Flag 0: UseSelectedSet finds no input set until a test writes its own `mode`.
    Write("\\DATA\\INPUTS\\mode", "0\nno_call\n");
    const std::filesystem::path library = std::filesystem::path(VESK_SOURCE_DIR) / "data" / "Library" / "lib_forest";
    std::filesystem::create_directories(root() / "DATA" / "lib_forest");
    for (const auto& entry : std::filesystem::directory_iterator(library)) {
        // Only the library's .txt files are copied.
        if (entry.path().extension() == ".txt") {
            std::filesystem::copy_file(entry.path(), root() / "DATA" / "lib_forest" / entry.path().filename());
        }
    }
}

std::string ExampleFile(const std::string& example, const std::string& relative) {
    const std::filesystem::path path =
        std::filesystem::path(VESK_SOURCE_DIR) / "data" / "examples" / example / "drive" / relative;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Type(ui::Dialog& dialog, int id, const std::string& text) { dialog.Controls().SetText(id, text); }

void TypeAndLeave(ui::Dialog& dialog, int id, const std::string& text) {
    dialog.Controls().SetText(id, text);
    // Sent so that handlers that act when a field is left run, as they do for a user.
    dialog.Notify(id, ui::Notification::KillFocus);
}

void Choose(ui::Dialog& dialog, int id, int index) {
    dialog.Controls().SetSelection(id, index);
    dialog.Notify(id, ui::Notification::SelChange);
}

void Click(ui::Dialog& dialog, int id) { dialog.Notify(id, ui::Notification::Clicked); }

std::string Exact(double value) {
    char text[64];
    // Rounded through float and printed with nine significant digits, which is enough for any
    // float to read back unchanged: Exact(0.1) gives "0.100000001".
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(static_cast<float>(value)));
    return text;
}

}  // namespace vesk::forest::inputs::testing
