/*
 * Lets the user pick an irrigation file for the target domain. A click on the select button opens
 * a multi-select file chooser. The first pick is listed and selected in the list box, and its path
 * is written as one line to the IrriFileReview working file.
 */
#include "vesk/sheets/irrigation_file_dialog.h"

#include "page_support.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

namespace ui = platform::ui;

std::string IrriFileReviewPath() { return siteinput::InterFile("IrriFileReview"); }

IrrigationFileDialog::IrrigationFileDialog() : Dialog(kTemplate, "Select the irrigation file for target domain") {
    ui::ControlModel& c = Controls();
    c.AddButton(kSelect, "Select a irrigation file from GIS database");
    c.AddListBox(kFiles, "");
    ui::AddOkCancel(c);
    OnClicked(kSelect, [this] { OnSelectFile(); });
}

void IrrigationFileDialog::OnSelectFile() {
    ui::FileDialogRequest request;
    request.multiSelect = true;
    request.mustExist = true;
    request.filter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
    const std::vector<std::string> chosen = ui::ChooseFiles(request);
    ui::ControlModel& c = Controls();
    // One file at most; the first of several chosen.
    if (c.Count(kFiles) == 1 || chosen.empty()) return;
    const std::string path = SystemPathOfPick(chosen.front());
    const int selected = c.Selection(kFiles);
    // With no selection (-1) the path is appended; otherwise it goes right after the selected row.
    const int at = c.InsertString(kFiles, selected < 0 ? -1 : selected + 1, path);
    c.SetSelection(kFiles, at);
    WriteWorkingTextOrExit(IrriFileReviewPath(), path + "\n");
}

}  // namespace vesk::sheets
