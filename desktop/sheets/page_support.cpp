/*
 * Holds helpers shared by the site sheet pages: text and path checks, file-dialog wrappers,
 * editing a list that names one file, and writing working files with a program exit when writing
 * fails. A path picked in a file dialog is put into a list as it was picked, while the remembered
 * copy is turned into the system's form by SystemPathOfPick. Limit problems are shown as an input
 * error box so that the page can keep its dialog open.
 */
#include "page_support.h"

#include <filesystem>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::sheets {

// Empty text counts as blank, since find_first_not_of finds nothing in it.
bool IsBlankText(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::string SystemPathOfPick(const std::string& picked) {
    // When DrivePathOf gives no value, the pick is returned unchanged.
    return platform::DrivePathOf(picked).value_or(picked);
}

std::vector<std::string> ChooseDataFiles() {
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    // Label and pattern pairs are separated by '|', and the list ends with '||'.
    request.filter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
    return platform::ui::ChooseFiles(request);
}

std::string ChooseSiteFileToSave() {
    platform::ui::FileDialogRequest request;
    request.open = false;
    request.filter =
        "VESK data file (*.vsk)|*.vsk|All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    // Only the first chosen path is used; an empty result means the dialog was cancelled.
    return chosen.empty() ? std::string() : chosen.front();
}

void PutIntoOneFileList(platform::ui::ControlModel& c, int listId, const std::vector<std::string>& chosen,
                        std::string& remembered) {
    // Insertion starts right after the selected entry, or at the end when Selection is negative.
    int at = c.Selection(listId) >= 0 ? c.Selection(listId) + 1 : c.Count(listId);
    for (const std::string& path : chosen) {
        // The count is checked before each insert, so an empty list takes the first path and
        // stops. A list already holding one takes none and leaves remembered as it was. For
        // example, an empty list with picks {a, b} inserts a at 0, selects it and skips b. An
        // empty path also ends the loop.
        if (c.Count(listId) == 1 || path.empty()) break;
        remembered = SystemPathOfPick(path);
        c.InsertString(listId, at, path);
        c.SetSelection(listId, at);
        ++at;
    }
}

void RemoveSelectedEntry(platform::ui::ControlModel& c, int listId) {
    const int selected = c.Selection(listId);
    if (selected >= 0) c.DeleteString(listId, selected);
}

// The blank check comes first, so a path with a blank is reported for that even when it is also
// too long. A path of exactly maxLength characters passes.
std::string PathWordProblem(const std::string& path, std::string_view what, std::size_t maxLength) {
    const std::string file(what);
    if (path.find_first_of(" \t\r\n") != std::string::npos) {
        return "The " + file + " " + path +
               " has a blank in its path, and the path is read back as one word. Please choose a file whose path "
               "holds no blank.";
    }
    if (path.size() > maxLength) {
        return "The path of the " + file + " " + path + " is longer than " + std::to_string(maxLength) +
               " characters.";
    }
    return {};
}

void WriteWorkingTextOrExit(const std::string& systemPath, const std::string& text) {
    // CreateErrorExit receives the whole failed result, while WriteWorkingTextOrFail below builds
    // its own message from written.reason.
    if (auto written = siteinput::WriteTextFile(systemPath, text); !written) siteinput::CreateErrorExit(written);
}

void WriteWorkingTextOrFail(const std::string& systemPath, const std::string& text, const std::string& prefix) {
    if (auto written = siteinput::WriteTextFile(systemPath, text); !written) {
        platform::FatalExit(prefix + systemPath + ": " + written.reason);
    }
}

bool RefusedByLimits(const std::string& problem) {
    if (problem.empty()) return false;
    // Only a non-empty problem is shown, with an OK button and an exclamation icon.
    platform::MessageBox(problem, "Input Error:", platform::kMbOk | platform::kMbIconExclamation);
    return true;
}

}  // namespace vesk::sheets
