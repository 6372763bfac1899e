#include "vesk/shell/tools/soil_inheritance.h"

#include <optional>
#include <string>
#include <vector>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/shell/soil_start.h"
#include "vesk/shell/working_files.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::shell {

namespace {

constexpr const char* kSoilFilter =
    "VESK soil file (*.sol)|*.sol|All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
constexpr const char* kRunningError = "Running Error:";

constexpr int kSaveGroup = 1900;
constexpr int kSelectGroup = 1901;

// A path picked in a file dialog is a host path, which the drive resolver
// uses as given.
const std::string& PickedPath(const std::string& picked) { return picked; }

}  // namespace

std::string SoilAtEndOfYearPath(int year) { return siteinput::InputsFile("soil-" + std::to_string(year + 1)); }

SaveSoilYearDialog::SaveSoilYearDialog() : Dialog(kTemplate, "Inheritance of soil status") {
    auto& c = Controls();
    c.AddGroupBox(kSaveGroup,
                  "Select a specific year to save  the soil status at the end of the year from the latest simulation");
    c.BeginGroup(kSaveGroup);
    c.AddEdit(kYear, "Year");
    c.AddButton(kSave, "&Save soil data to a file");
    c.EndGroup();
    c.AddGroupBox(kSelectGroup,
                  "Select a recorded soil status file to replace the initial soil conditions for the current "
                  "simulation");
    c.BeginGroup(kSelectGroup);
    c.AddButton(kSelect, "Select a soil status file");
    c.AddListBox(kFileList, "");
    c.EndGroup();
    platform::ui::AddOkCancel(c);
    OnClicked(kSave, [this] { OnSave(); });
    OnClicked(kSelect, [this] { OnSelect(); });
}

void SaveSoilYearDialog::DoDataExchange(platform::ui::DataExchange& dx) { dx.Text(kYear, year); }

void SaveSoilYearDialog::OnSave() {
    if (!UpdateData(true)) return;
    if (year <= 0 || year > kLastYear) {
        platform::MessageBox("Please enter the order number of your target year");
        return;
    }
    // The soil file of a year before any simulation reached its end is not
    // there: said before a name is asked for, and the program goes on.
    const std::string source = SoilAtEndOfYearPath(year);
    const std::optional<std::string> soil = siteinput::ReadFileText(source);
    if (!soil) {
        platform::MessageBox("1. Source file does not exist: " + source +
                                 "\nThe latest simulation did not reach the end of year " + std::to_string(year) + ".",
                             kRunningError);
        return;
    }
    platform::ui::FileDialogRequest request;
    request.open = false;  // a new file name is what saving needs
    request.filter = kSoilFilter;
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return;
    std::string path = chosen.front();
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".sol") != 0) path += ".sol";
    if (!platform::WriteFileAtomically(PickedPath(path), *soil)) {
        platform::MessageBox("Source file no exist!", kRunningError);
    }
}

void SaveSoilYearDialog::OnSelect() {
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.mustExist = true;
    request.filter = kSoilFilter;
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return;
    auto& c = Controls();
    // The list holds one file; further choices are ignored.
    if (c.Count(kFileList) == 1) return;
    const std::string& path = chosen.front();
    const std::optional<std::string> soil = siteinput::ReadFileText(PickedPath(path));
    if (!soil) {
        platform::MessageBox("1. Source file does not exist: " + path, kRunningError);
        return;
    }
    // Any file can be picked; one that is no soil status would be read as
    // one at the next run's first year and end it there.
    if (ClassifySoilFile(PickedPath(path)) != SoilFileLayout::kStatus) {
        platform::MessageBox(path +
                                 " is not a soil status file (one saved here with \"Save soil data to a file\"): "
                                 "its values are not the header, layers and tail the end of a simulated year "
                                 "leaves. The initial soil is as it was.",
                             kRunningError);
        return;
    }
    // soil-1 and the marker are what a run reads in its first year: not
    // replaced under a run that holds the drive. Refused, the list and the
    // year stay as they are.
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive("Tools > Inheritance of soil status of vesk95");
    if (!drive) return;
    const std::string target = siteinput::InputsFile("soil-1");
    if (!platform::WriteFileAtomically(target, *soil)) {
        platform::MessageBox("Source file no exist!", kRunningError);
        return;
    }
    const int at = c.Selection(kFileList) >= 0 ? c.Selection(kFileList) + 1 : c.Count(kFileList);
    c.InsertString(kFileList, at, path);
    c.SetSelection(kFileList, at);
    WriteSoilNewIni(2);
}

}  // namespace vesk::shell
