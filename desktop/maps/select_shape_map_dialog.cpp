#include "vesk/maps/select_shape_map_dialog.h"

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::maps {

namespace ids = shape_ids;

SelectShapeMapDialog::SelectShapeMapDialog() : Dialog(ids::kDialog, "Select Shape File") {
    auto& c = Controls();
    c.AddEdit(ids::kLayers, "Number of layers");
    c.AddButton(ids::kSelect, "Select a Shape file for each layer");
    c.AddListBox(ids::kFiles, "");
    platform::ui::AddOkCancel(c);
    OnClicked(ids::kSelect, [this] { OnSelect(); });
}

void SelectShapeMapDialog::DoDataExchange(platform::ui::DataExchange& dx) { dx.Text(ids::kLayers, layers); }

void SelectShapeMapDialog::OnSelect() {
    if (!UpdateData(true)) return;
    if (layers > kMaxLayers) layers = kMaxLayers;
    UpdateData(false);
    const int press = ++presses_;

    platform::ui::FileDialogRequest request;
    request.multiSelect = true;
    request.mustExist = true;
    request.filter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);

    platform::ui::ControlModel& c = Controls();
    // A press when every layer already has its file adds nothing and
    // changes no stored path.
    if (c.Count(ids::kFiles) >= layers) return;
    for (const std::string& path : chosen) {
        if (path.size() > kMaxShapePath) {
            platform::MessageBox("The path " + path + " is longer than " + std::to_string(kMaxShapePath) +
                                 " characters; choose a file in a shorter folder.");
            return;
        }
    }
    int at = c.Selection(ids::kFiles) >= 0 ? c.Selection(ids::kFiles) + 1 : c.Count(ids::kFiles);
    std::string last;
    for (const std::string& path : chosen) {
        c.InsertString(ids::kFiles, at++, path);
        last = path;
        if (c.Count(ids::kFiles) >= layers) break;
    }
    if (!chosen.empty()) c.SetSelection(ids::kFiles, at - 1 < c.Count(ids::kFiles) ? at - 1 : -1);
    if (static_cast<int>(paths_.size()) < press) paths_.resize(press);
    paths_[press - 1] = last;
}

void SelectShapeMapDialog::OnOK() {
    if (!UpdateData(true)) return;
    // The map dialog needs a shape file for every layer: an empty line
    // would leave it a layer without a file.
    if (layers < 1) {
        platform::MessageBox("Please enter a number of layers of 1 or 2.");
        return;
    }
    for (int k = 0; k < layers; ++k) {
        if (k >= static_cast<int>(paths_.size()) || paths_[k].empty()) {
            platform::MessageBox("Please select a shape file for layer " + std::to_string(k + 1) +
                                 " with \"Select a Shape file for each layer\".");
            return;
        }
    }
    std::string text = std::to_string(layers) + "\n";
    for (int k = 0; k < layers; ++k) text += paths_[k] + "\n";
    const std::string path = siteinput::InterFile(kMapFile);
    if (!platform::WriteFileAtomically(path, text)) siteinput::ReportFileErrorExitStr(path, 0);
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::maps
