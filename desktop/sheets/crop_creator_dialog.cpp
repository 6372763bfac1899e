/*
 * Edits one row of the crop library file. A crop is picked from a list built from the library, its
 * parameters are shown, and derived carbon and nitrogen figures are recomputed from them. The
 * members hold the row being edited. DoDataExchange moves typed values both ways but only shows
 * the derived figures. Most handlers read the controls, adjust members, show them again and end in
 * OnConfirm. OK checks the fractions, the row and the name, holds the drive, rewrites that row in
 * a freshly loaded library and closes.
 */
#include "vesk/sheets/crop_creator_dialog.h"

#include <cmath>
#include <vector>

#include "vesk/platform/messages.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

namespace ui = platform::ui;

namespace {

// Indexes of the row values.
enum : int {
    // Positions in the row's values array, in the same order as kValueIds below; the Ratio entries
    // hold the C/N ratios of grain, leaf, stem and root.
    kBiomass = 0,
    kGrain = 1,
    kLeaf = 2,
    kStem = 3,
    kRoot = 4,
    kGrainRatio = 5,
    kLeafRatio = 6,
    kStemRatio = 7,
    kRootRatio = 8,
    kWater = 9,
    kTemperature = 10,
    kTdd = 11,
    kFixation = 12,
    kVascular = 13,
};

// The controls of the row values, in library order.
constexpr int kValueIds[siteinput::kCropLibraryReals] = {
    CropCreatorDialog::kBiomassC,      CropCreatorDialog::kGrainFraction, CropCreatorDialog::kLeafFraction,     CropCreatorDialog::kStemFraction,
    CropCreatorDialog::kRootFraction,  CropCreatorDialog::kGrainCN,       CropCreatorDialog::kLeafCN,           CropCreatorDialog::kStemCN,
    CropCreatorDialog::kRootCN,        CropCreatorDialog::kWaterRequirement, CropCreatorDialog::kOptimumTemperature, CropCreatorDialog::kDegreeDays,
    CropCreatorDialog::kNFixation,     CropCreatorDialog::kVascularity};

// Carbon is 40 % of dry matter.
constexpr float kCarbonShare = 0.4f;

// A derived value that is no number (a C/N of 0) is shown as 0.
float Shown(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

// Numbers each row by its position in the file, not by its code, for instance "90 Placeholder_90".
std::vector<std::string> CropLibraryItems() {
    const siteinput::CropLibrary library = siteinput::LoadCropLibraryOrExit();
    std::vector<std::string> items;
    for (int i = 0; i < siteinput::kCropLibraryRows; ++i) {
        std::vector<char> name(library.rows[static_cast<std::size_t>(i)].name.begin(),
                               library.rows[static_cast<std::size_t>(i)].name.end());
        // The name is copied into a buffer that ends in a terminator, since TrimBlanks is handed a
        // C string.
        name.push_back('\0');
        items.push_back(siteinput::FormatText("%d %s", i, siteinput::TrimBlanks(name.data())));
    }
    return items;
}

// ResetContent clears the selection, so the chosen index is read first and set again only when
// there was one.
void FillCropLibraryList(ui::ControlModel& controls, int listId) {
    const int selected = controls.Selection(listId);
    std::vector<std::string> items = CropLibraryItems();
    controls.ResetContent(listId);
    for (std::string& item : items) controls.AddString(listId, std::move(item));
    if (selected >= 0) controls.SetSelection(listId, selected);
}

CropCreatorDialog::CropCreatorDialog() : Dialog(kTemplate, "Crop creator") {
    ui::ControlModel& c = Controls();
    c.AddComboBox(kCropList, "Select an existing crop for modification:");
    // Both radio buttons are built hidden and disabled, so the user is never offered a choice
    // between a new crop and an existing one.
    c.AddRadio(kCreateNew, "Create a new crop", kCreateNew).Hidden().Disabled();
    c.AddRadio(kModifyExisting, "Modify for an existing crop", kCreateNew).Hidden().Disabled();
    c.AddEdit(kCropId, "Crop ID");
    c.AddEdit(kCropName, "Crop name").Beside();
    c.AddEdit(kMaxGrain, "Maximum grain production (kg dry matter/ha/year)");
    c.AddEdit(kBiomassC, "Optimum total biomass C, kg C/ha").ReadOnly();
    c.AddEdit(kGrainFraction, "Grain fraction of total biomass");
    c.AddEdit(kLeafFraction, "Leaf fraction of total biomass");
    c.AddEdit(kStemFraction, "Stem fraction of total biomass");
    // The root fraction is disabled because OnConfirm derives it from the other three.
    c.AddEdit(kRootFraction, "Root fraction of total biomass").Disabled();
    c.AddEdit(kGrainCN, "C/N ratio for grain ");
    c.AddEdit(kLeafCN, "C/N ratio for leaf ");
    c.AddEdit(kStemCN, "C/N ratio for stem");
    c.AddEdit(kRootCN, "C/N ratio for root");
    c.AddEdit(kWaterRequirement, "Water requirement (kg water for producing 1 kg dry matter biomass)");
    c.AddEdit(kOptimumTemperature, "Optimum temperature (degree C)");
    c.AddEdit(kDegreeDays, "TDD (accumulative degree days for maturity, degree C)");
    c.AddEdit(kNFixation, "N fixation index (= total plant N / plant N taken from soil)");
    c.AddEdit(kVascularity, "Vascularity index (0-1)");
    c.AddCheckBox(kPerennial, "                    This is a perennial plant");
    for (int id : {kGrowthModule1, kGrowthModule2, kGrowthModule3, kGrowthModule4, kGrowthModule5}) {
        // The growth module values pass through DoDataExchange but are never shown.
        c.AddEdit(id, "").Hidden();
    }
    // The second column holds only derived figures; DoDataExchange never takes them back.
    c.AddEdit(kPlantCN, "C/N ratio for entire plant").ReadOnly().Column(1);
    c.AddEdit(kGrainC, "Optimum grain C, kg C/ha").ReadOnly().Column(1);
    c.AddEdit(kLeafC, "Optimum leaf C, kg C/ha").ReadOnly().Column(1);
    c.AddEdit(kStemC, "Optimum stem C, kg C/ha").ReadOnly().Column(1);
    c.AddEdit(kRootC, "Optimum root C, kg C/ha").ReadOnly().Column(1);
    c.AddEdit(kTotalN, "Total N demand, kg N/ha").ReadOnly().Column(1);
    c.AddEdit(kSoilN, "N from soil, kg N/ha").ReadOnly().Column(1);
    c.AddEdit(kFixedN, "N from atmospheric N fixation, kg N/ha").ReadOnly().Column(1);
    c.AddButton(kConfirm, "Confirm the input data").Column(1);
    ui::AddOkCancel(c, "Permanently save the updates to crop library file ", "Cancel");

    On(kCropList, ui::Notification::SelChange, [this] { OnSelectCrop(); });
    OnClicked(kConfirm, [this] { OnConfirm(); });
    On(kMaxGrain, ui::Notification::KillFocus, [this] {
        if (!UpdateData(true)) return;
        // The !(x > 0) test also catches NaN, so zero, negative and unreadable values all become
        // 0.01.
        if (!(maxGrain > 0.0f)) maxGrain = 0.01f;
        UpdateData(false);
        OnConfirm();
    });
    On(kGrainFraction, ui::Notification::KillFocus, [this] {
        if (!UpdateData(true)) return;
        // OnConfirm divides by the grain share, so it is kept above 0.
        if (!(Value(kGrain) > 0.0f)) Value(kGrain) = 0.01f;
        Value(kRoot) = 1.0f - (Value(kGrain) + Value(kStem));
        UpdateData(false);
        OnConfirm();
    });
    On(kStemFraction, ui::Notification::KillFocus, [this] {
        if (!UpdateData(true)) return;
        Value(kRoot) = 1.0f - (Value(kGrain) + Value(kStem));
        UpdateData(false);
        OnConfirm();
    });
    On(kNFixation, ui::Notification::KillFocus, [this] {
        if (!UpdateData(true)) return;
        // An index of 2 with 240 kg N/ha demand gives 120 from soil and 120 fixed; an index of 0
        // yields a non-finite quotient, which Shown turns into 0.
        soilN = Shown(totalN / Value(kFixation));
        fixedN = totalN - soilN;
        UpdateData(false);
        OnConfirm();
    });
    // These C/N edits only feed the N figures, so leaving one just recomputes.
    for (int id : {kGrainCN, kRootCN, kStemCN}) On(id, ui::Notification::KillFocus, [this] { OnConfirm(); });
}

void CropCreatorDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kCropId, cropId);
    dx.Text(kCropName, cropName);
    for (int i = 0; i < siteinput::kCropLibraryReals; ++i) {
        // The biomass C follows from the grain production; like the other
        // derived values it is shown, never taken back.
        if (i == kBiomass && dx.Saving()) continue;
        // Values are exchanged by index through kValueIds, so both arrays must keep the same
        // order.
        dx.Text(kValueIds[i], Value(i));
    }
    dx.Check(kPerennial, perennial);
    dx.Text(kMaxGrain, maxGrain);
    const int ids[] = {kGrowthModule1, kGrowthModule2, kGrowthModule3, kGrowthModule4, kGrowthModule5};
    // ids holds five controls, so growthModule must hold no more than five entries.
    for (std::size_t i = 0; i < growthModule.size(); ++i) dx.Text(ids[i], growthModule[i]);
    // Saving stops here, so the text of a derived figure can never overwrite what OnConfirm
    // computed.
    if (dx.Saving()) return;
    dx.Text(kPlantCN, plantCN);
    dx.Text(kGrainC, grainC);
    dx.Text(kLeafC, leafC);
    dx.Text(kStemC, stemC);
    dx.Text(kRootC, rootC);
    dx.Text(kTotalN, totalN);
    dx.Text(kSoilN, soilN);
    dx.Text(kFixedN, fixedN);
}

bool CropCreatorDialog::OnInitDialog() {
    // The members are shown before the list is filled from the library file.
    UpdateData(false);
    FillCropLibraryList(Controls(), kCropList);
    return true;
}

void CropCreatorDialog::OnSelectCrop() {
    // Typed values are taken back first; if the exchange fails, the selection is not applied.
    if (!UpdateData(true)) return;
    const int i = Controls().Selection(kCropList);
    if (i < 0 || i >= siteinput::kCropLibraryRows) return;
    // The library is read again from the file, and the picked row replaces ID, name, values and
    // flag wholesale.
    const siteinput::CropLibrary library = siteinput::LoadCropLibraryOrExit();
    const siteinput::CropParameterRow& row = library.rows[static_cast<std::size_t>(i)];
    // Any perennial value other than 1 reads as 0.
    perennial = row.perennial == 1 ? 1 : 0;
    cropId = static_cast<unsigned>(row.code);
    cropName = row.name;
    values = row.values;
    // Grain production follows back from biomass C: for corn, 9756.1 / 0.4 * 0.41 = 10000 kg dry
    // matter/ha.
    maxGrain = Value(kBiomass) / kCarbonShare * Value(kGrain);
    UpdateData(false);
    OnConfirm();
}

void CropCreatorDialog::OnConfirm() {
    if (!UpdateData(true)) return;
    // An index below 1 would put soil N above the total demand; the check runs before anything
    // changes.
    if (Value(kFixation) < 1.0f) {
        platform::MessageBox("N fixation index must be higher than 1");
        return;
    }
    // Root takes what the other three leave: 0.4, 0.2 and 0.3 give 0.1.
    Value(kRoot) = 1.0f - (Value(kGrain) + Value(kLeaf) + Value(kStem));
    UpdateData(false);
    // A share of 0 or less (shares of 0.5, 0.3 and 0.3 give -0.1) clears all four fractions and
    // shows the zeros.
    if (!(Value(kRoot) > 0.0f)) {
        platform::MessageBox(siteinput::FormatText("Root fraction = %f. Please re-set grain or shoot fraction",
                                                   static_cast<double>(Value(kRoot))));
        Value(kGrain) = Value(kLeaf) = Value(kStem) = Value(kRoot) = 0;
        UpdateData(false);
        return;
    }
    // The biomass is the grain production over the grain's share.
    if (!(Value(kGrain) > 0.0f)) {
        platform::MessageBox("Grain fraction must be > 0 and < 1");
        return;
    }
    // For example, 10000 kg grain at 0.4 carbon over a 0.4 grain share gives 10000 kg C/ha.
    Value(kBiomass) = maxGrain * kCarbonShare / Value(kGrain);
    grainC = Value(kBiomass) * Value(kGrain);
    leafC = Value(kBiomass) * Value(kLeaf);
    stemC = Value(kBiomass) * Value(kStem);
    rootC = Value(kBiomass) * Value(kRoot);
    // Each part's N is its C over its C/N. A C/N of 0 makes the sum non-finite, which is shown as
    // 0; plantCN then divides by that 0 and is shown as 0 too.
    totalN = Shown(grainC / Value(kGrainRatio) + leafC / Value(kLeafRatio) + stemC / Value(kStemRatio) +
                   rootC / Value(kRootRatio));
    plantCN = Shown(Value(kBiomass) / totalN);
    soilN = Shown(totalN / Value(kFixation));
    fixedN = totalN - soilN;
    UpdateData(false);
}

// A name must be non-empty, one word and at most kCropNameSize - 1 characters; only the first
// problem found is reported.
bool CropCreatorDialog::NameFits() {
    std::string problem;
    if (cropName.empty()) {
        problem = "Please give the crop a name.";
    } else if (cropName.find_first_of(" \t\r\n") != std::string::npos) {
        problem = "The crop name \"" + cropName +
                  "\" holds a blank. The library keeps a name as one word: please join its parts, for instance "
                  "with \"_\".";
    } else if (cropName.size() >= static_cast<std::size_t>(siteinput::kCropNameSize)) {
        problem = "The crop name is longer than " + std::to_string(siteinput::kCropNameSize - 1) + " characters.";
    }
    if (problem.empty()) return true;
    platform::MessageBox(problem);
    return false;
}

void CropCreatorDialog::OnOK() {
    if (!UpdateData(true)) return;
    // An index of exactly 1 passes here, as it does in OnConfirm.
    if (Value(kFixation) < 1.0f) {
        platform::MessageBox("N fixation index must be >= 1");
        return;
    }
    // The four shares as typed, root included, must sum to 1 within about 1e-5: 1.0001 and 0.9999
    // both fail.
    const float sum = Value(kGrain) + Value(kLeaf) + Value(kStem) + Value(kRoot);
    if (sum > 1.000001f || sum < 0.99999f) {
        platform::MessageBox(siteinput::FormatText(
            "Grain fraction + shoot fraction + root fraction = %f. Please re-set the fractions",
            static_cast<double>(sum)));
        UpdateData(false);
        return;
    }
    const std::string path = siteinput::CropLibraryPath();
    // The library is loaded afresh, so every other row is written back as the file holds it.
    siteinput::CropLibrary library = siteinput::LoadCropLibraryOrExit();
    // cropId must name an existing row whose code equals its position; this is checked before rows
    // is indexed with it.
    if (cropId >= static_cast<unsigned>(siteinput::kCropLibraryRows) ||
        library.rows[cropId].code != static_cast<int>(cropId)) {
        platform::MessageBox("Error in crop parameter file");
        return;
    }
    // The name is checked only after the row, and before the drive is held.
    if (!NameFits()) return;
    // A regional run reads the crop library for every cell: not rewritten
    // under a run that holds the drive (the dialog stays with its values).
    const std::shared_ptr<platform::DriveRunLock> drive = shell::HoldDriveAtOk("Tools > Crop Creator of vesk95");
    if (!drive) return;
    // Only name, values and perennial change; the row's code is left as it is.
    siteinput::CropParameterRow& row = library.rows[cropId];
    row.name = cropName;
    row.values = values;
    row.perennial = perennial;
    const siteinput::WriteOutcome written = siteinput::WriteCropLibraryFile(path, library);
    if (!written) siteinput::FileErrorExitStr(1, path);
    // The dialog closes with OK only after the write has gone through.
    EndDialog(ui::kIdOk);
}

}  // namespace vesk::sheets
