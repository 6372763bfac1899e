/*
 * Collects a layer count and one shape-file path per layer in a list box, then writes them to the
 * map inter file on OK. The count is clamped to kMaxLayers on each press and again on OK. OnSelect
 * runs a file dialog and either inserts the files after the selected entry or, once the list holds
 * a file for every layer, replaces the selected entry. OnOK checks that each layer has a path and
 * writes the count followed by one path per line; Paths reads the list back.
 */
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

// layers is the edit's number; both handlers stop when UpdateData(true) fails.
void SelectShapeMapDialog::DoDataExchange(platform::ui::DataExchange& dx) { dx.Text(ids::kLayers, layers); }

std::vector<std::string> SelectShapeMapDialog::Paths() const { return Controls().Get(ids::kFiles).items; }

void SelectShapeMapDialog::OnSelect() {
    if (!UpdateData(true)) return;
    if (layers > kMaxLayers) layers = kMaxLayers;
    // Shows the clamped count, so 5 typed becomes kMaxLayers in the edit.
    UpdateData(false);

    platform::ui::FileDialogRequest request;
    request.multiSelect = true;
    request.mustExist = true;
    request.filter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
    // Returns an empty list when the dialog is cancelled.
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    // A cancelled pick leaves every layer as it was.
    if (chosen.empty()) return;
    for (const std::string& path : chosen) {
        // One path that is too long rejects the whole pick and leaves the list as it was.
        if (path.size() > kMaxShapePath) {
            platform::MessageBox("The path " + path + " is longer than " + std::to_string(kMaxShapePath) +
                                 " characters; choose a file in a shorter folder.");
            return;
        }
    }

    platform::ui::ControlModel& c = Controls();
    const int count = c.Count(ids::kFiles);
    if (count >= layers) {
        // Every layer is named: the pick replaces the selected entry (the
        // last one when none is selected), so a wrong file can be put right.
        if (count == 0) return;
        const int at = c.Selection(ids::kFiles) >= 0 ? c.Selection(ids::kFiles) : count - 1;
        c.DeleteString(ids::kFiles, at);
        c.InsertString(ids::kFiles, at, chosen.front());
        c.SetSelection(ids::kFiles, at);
        return;
    }
    // Inserts after the selected entry, or at the end, and stops once the list holds a file for
    // every layer: with 2 layers and an empty list, a pick of a, b and c adds a and b and drops c.
    int at = c.Selection(ids::kFiles) >= 0 ? c.Selection(ids::kFiles) + 1 : count;
    for (const std::string& path : chosen) {
        c.InsertString(ids::kFiles, at++, path);
        if (c.Count(ids::kFiles) >= layers) break;
    }
    // Selects the last file inserted, so the next press continues after it or replaces it.
    c.SetSelection(ids::kFiles, at - 1);
}

void SelectShapeMapDialog::OnOK() {
    if (!UpdateData(true)) return;
    if (layers > kMaxLayers) layers = kMaxLayers;
    // The map dialog needs a shape file for every layer: an empty line
    // would leave it a layer without a file.
    if (layers < 1) {
        platform::MessageBox("Please enter a number of layers of 1 or 2.");
        return;
    }
    const std::vector<std::string> paths = Paths();
    if (static_cast<int>(paths.size()) < layers) {
        // Names the first layer without a file: with one path and two layers, that is layer 2.
        platform::MessageBox("Please select a shape file for layer " + std::to_string(paths.size() + 1) +
                             " with \"Select a Shape file for each layer\".");
        return;
    }
    std::string text = std::to_string(layers) + "\n";
    // Only the first layers paths are written, after a line holding the count.
    for (int k = 0; k < layers; ++k) text += paths[static_cast<std::size_t>(k)] + "\n";
    const std::string path = siteinput::InterFile(kMapFile);
    // A failed write ends the program, so the dialog closes only once the file is written.
    if (!platform::WriteFileAtomically(path, text)) siteinput::ReportFileErrorExitStr(path, 0);
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::maps
