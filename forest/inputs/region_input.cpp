/*
 * Collects the forest run's region settings and writes them as input files: land type, simulated
 * years, whether the agricultural soil profile is used, one regional input file, and a water-table
 * file per year. Both file buttons read the form first and record the year count. The regional
 * button also takes the drive hold and writes LandType, and writes Region while its list is still
 * empty. OnOK takes the hold and writes WatershedDatabase. When water-table files were chosen, it
 * also writes each year's cells, for as many years as stood at the last file-button press rather
 * than the current field.
 */
#include "region_input.h"

#include "forest_files.h"
#include "hydrology_input.h"
#include "input_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/file_dialog.h"

namespace vesk::forest::inputs {

namespace ui = platform::ui;

namespace {
constexpr int kRegionalButton = 1072, kRegionalList = 1073, kWaterTableButton = 1006, kWaterTableList = 1007;
constexpr int kYears = 1088, kNo = 1098, kYes = 1018, kUpland = 1046, kWetland = 1019;

}  // namespace

ForestRegionInputDialog::ForestRegionInputDialog() : Dialog(kId, "Region Selection") {
    // One empty slot per possible year; OnSelectWaterTableDatabase fills slot n, where n is the
    // list's count before its insert.
    waterTableFiles.assign(kMaxYears, {});
    // The regional button fills only slot 0, because it returns once its list holds an entry.
    regionalInputFiles.assign(2, {});
    auto& c = Controls();
    c.AddButton(kRegionalButton, "Select a regional input file");
    c.AddListBox(kRegionalList, "");
    c.AddButton(kWaterTableButton, "Select a regional water table database");
    c.AddListBox(kWaterTableList, "");
    c.AddEdit(kYears, "Simulated years").Range(0, kMaxYears);
    c.AddGroupBox(1099, "Use soil profile created by agricultural VESK");
    c.BeginGroup(1099);
    c.AddRadio(kNo, "No", kNo);
    c.AddRadio(kYes, "Yes", kNo).Beside();
    c.EndGroup();
    c.AddGroupBox(1100, "Land type");
    c.BeginGroup(1100);
    c.AddRadio(kUpland, "Upland", kUpland);
    c.AddRadio(kWetland, "Wetland", kUpland).Beside();
    c.EndGroup();
    // The vegetation, soil and climate databases the form never lets a
    // user reach; their paths would be written nowhere.
    for (int id : {1003, 1005, 1009}) c.AddListBox(id, "").Hidden().Disabled();
    ui::AddOkCancel(c);
    OnClicked(kRegionalButton, [this] { OnSelectRegionalInput(); });
    OnClicked(kWaterTableButton, [this] { OnSelectWaterTableDatabase(); });
    // A double-click removes the selected entry from the list box only; the path vectors keep what
    // they hold.
    for (int list : {kRegionalList, kWaterTableList}) {
        On(list, ui::Notification::DoubleClick, [this, list] {
            const int selected = Controls().Selection(list);
            if (selected >= 0) Controls().DeleteString(list, selected);
        });
    }
}

// The radio groups are bound through their first button, kNo and kUpland.
void ForestRegionInputDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kYears, years);
    dx.Radio(kNo, agriculturalSoil);
    dx.Radio(kUpland, landType);
}

void ForestRegionInputDialog::WriteLandTypeFile() {
    WriteInputFile(InputFile("LandType"), Text("%d\n", landTypeCopy));
}

void ForestRegionInputDialog::WriteRegionFile() {
    WriteInputFile(InputFile("Region"), Text("%s\n%d\n%d\n%d\n", regionalInputFiles[0].c_str(), agriculturalSoil,
                                             years, landType));
}

void ForestRegionInputDialog::OnSelectRegionalInput() {
    // Reads the form so years and landType are current; a failed read stops before anything is
    // written.
    if (!UpdateData(true)) return;
    // Without the drive hold, no folder or file is written.
    if (!driveHold_.Hold()) return;
    // OnOK writes for this count, not for whatever the field shows when OK is pressed.
    yearsAtLastButton = years;
    landTypeCopy = landType;
    MakeInputFolders();
    WriteLandTypeFile();
    const std::string path = ChooseInputFile();
    auto& c = Controls();
    const int n = c.Count(kRegionalList);
    // Only one regional file is kept: with an entry already listed, the chosen path is dropped and
    // Region is not rewritten.
    if (n >= 1) return;
    const int selected = c.Selection(kRegionalList);
    // The new entry goes just after the selection, or at the end: three entries with entry 0
    // selected put it at 1.
    const int position = selected >= 0 ? selected + 1 : n;
    regionalInputFiles[static_cast<std::size_t>(n)] = path;
    // An empty path is stored in its slot but not listed.
    if (!path.empty()) c.InsertString(kRegionalList, position, path);
    c.SetSelection(kRegionalList, position);
    UpdateData(false);
    WriteRegionFile();
}

void ForestRegionInputDialog::OnSelectWaterTableDatabase() {
    if (!UpdateData(true)) return;
    yearsAtLastButton = years;
    // Zero or negative years leave nothing to attach files to, so the file chooser is not opened.
    if (years <= 0) {
        platform::MessageBox("Please define simulated years first");
        return;
    }
    const std::string path = ChooseInputFile();
    auto& c = Controls();
    const int n = c.Count(kWaterTableList);
    // The list holds at most `years` entries: with years 3, a fourth pick is dropped.
    if (n >= years) return;
    const int selected = c.Selection(kWaterTableList);
    const int position = selected >= 0 ? selected + 1 : n;
    waterTableFiles[static_cast<std::size_t>(n)] = path;
    if (!path.empty()) c.InsertString(kWaterTableList, position, path);
    c.SetSelection(kWaterTableList, position);
    UpdateData(false);
}

void ForestRegionInputDialog::OnOK() {
    if (!driveHold_.Hold()) return;
    const int count = yearsAtLastButton;
    MakeInputFolders();
    // With slot 0 empty, only the year count is written and no grid is read.
    if (waterTableFiles[0].empty()) {
        platform::MessageBox("Confirm: No water table data selected for this simulation");
        WriteInputFile(InputFile("WatershedDatabase"), Text("%d\n", count));
    } else {
        // Every year's grid is read and checked before a file is replaced;
        // each year's cells go to the names the wetland year reads.
        std::vector<std::string> paths;
        std::vector<WaterTableGrid> grids;
        for (int k = 0; k < count; ++k) {
            paths.push_back(waterTableFiles[static_cast<std::size_t>(k)]);
            grids.push_back(ReadWaterTableGrid(paths.back(), 0));
        }
        WriteInputFile(InputFile("WatershedDatabase"), WatershedDatabaseText(paths));
        // Grid k goes to year k + 1, so cell files are numbered from 1.
        for (int k = 0; k < count; ++k) WriteWaterTableCells(grids[static_cast<std::size_t>(k)], k + 1);
    }
    // The files above are already written when a failed read keeps the dialog open.
    if (!UpdateData(true)) return;
    EndDialog(ui::kIdOk);
}

}  // namespace vesk::forest::inputs
