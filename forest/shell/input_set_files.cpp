#include "input_set_files.h"

#include "input_set.h"
#include "input_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"

namespace vesk::forest::shell {

namespace ui = platform::ui;

InputSetFiles::InputSetFiles() : Dialog(kId, "Dialog") {
    auto& c = Controls();
    c.AddButton(kSave, "Save");
    c.AddButton(kRead, "Read").Beside();
    c.AddListBox(kChosen, "Input set");
    ui::AddOkCancel(c);
    OnClicked(kSave, [this] { OnSave(); });
    OnClicked(kRead, [this] { OnRead(); });
}

bool SaveInputSet(const std::string& path) {
    const auto set = inputs::ReadSectionFiles();
    if (!set) return false;
    // Written whole through a temporary name: a failed save leaves any
    // earlier file of that name as it was.
    if (!platform::WriteFileAtomically(path, inputs::InputSetText(*set))) {
        platform::MessageBox(inputs::Text("Can not create file %s", path.c_str()));
        return false;
    }
    return true;
}

void InputSetFiles::OnSave() {
    ui::FileDialogRequest request;
    request.open = false;
    request.overwritePrompt = true;
    request.filter = kSaveFilter;
    const auto chosen = ui::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return;
    std::string path = chosen.front();
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".vsk") != 0) path += ".vsk";
    if (SaveInputSet(path)) EndDialog(ui::kIdOk);
}

void InputSetFiles::OnRead() {
    ui::FileDialogRequest request;
    request.multiSelect = true;
    request.filter = kReadFilter;
    const auto chosen = ui::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return;
    if (Controls().Count(kChosen) > 0) return;
    const std::string& path = chosen.front();
    // `mode` keeps the path as one word.
    if (path.find_first_of(" \t\r\n") != std::string::npos) {
        platform::MessageBox(inputs::Text("The input set %s cannot be used: its path holds a blank", path.c_str()));
        return;
    }
    // A set that cannot be used is refused now, naming its line and value,
    // before `mode` or `Region` change.
    if (const auto refusal = inputs::InputSetRefusal(path)) {
        platform::MessageBox(*refusal);
        return;
    }
    if (!driveHold_.Hold()) return;
    Controls().AddString(kChosen, path);
    Controls().SetSelection(kChosen, Controls().Count(kChosen) - 1);
    inputs::WriteInputFile(inputs::InputFile("mode"), inputs::Text("%d\n%s\n", 1, path.c_str()));
    // A set describes one site: no region goes with it.
    inputs::WriteInputFile(inputs::InputFile("Region"), inputs::Text("%s %d", "None", 0));
}

}  // namespace vesk::forest::shell
