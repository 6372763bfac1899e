/*
 * Builds and runs the soil profile dialog: a ten-row table of layer edits and texture combo boxes
 * whose ids are computed from the layer and value, plus edits for the profile thickness, layer
 * count and description, and two file buttons. DoDataExchange moves values between the controls
 * and profile. A texture choice writes library defaults into SiteInput and the layer, and OnCancel
 * undoes that from the snapshot taken in OnInitDialog. OnOK checks that the thicknesses balance
 * and that the count of nonzero layers matches, then writes the working profile file.
 * DefineHeterogeneousProfile reads that file back to set the top soil in SiteInput.
 */
#include "vesk/siteinput_dialogs/soil_profile_dialog.h"

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_model_inputs.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {

namespace ui = platform::ui;

constexpr int kFirstLayerEdit = 1404;
// Nine values per layer. For example, layer 3's density is 1404 + 9 × 2 + 1 = 1423, and layer 10's
// hydraulic conductivity is 1404 + 81 + 8 = 1493.
constexpr int kLayerEditStride = 9;
// Layer 10's combo is 1495 + 9 = 1504, one below kDescriptionEdit.
constexpr int kFirstTextureCombo = 1495;
// Layer thicknesses are typed with a few decimals; their float sum may miss
// the profile thickness by rounding alone.
constexpr float kThicknessTolerance = 1e-4f;
constexpr const char* kProfileFilter = "Soil profile data file (*.spf)|*.spf|All files (*.*)|*.*||";

// Turns a layer number counted from 1 into an index of the layers array.
SoilProfileLayer& LayerOf(SoilProfileFile& profile, int layer) {
    return profile.layers[static_cast<std::size_t>(layer - 1)];
}

}  // namespace

int LayerEditId(int layer, LayerValue value) {
    return kFirstLayerEdit + kLayerEditStride * (layer - 1) + static_cast<int>(value);
}

int TextureComboId(int layer) { return kFirstTextureCombo + layer - 1; }

const std::vector<std::string>& SoilTextureItems() {
    // Built once, on first call. Item i stands for texture code i + 1, which is why SelectTextures
    // and ChooseTexture shift by one.
    static const std::vector<std::string> items = {
        "(1) Sand                  0.03",       "(2) Loamy Sand       0.06",      "(3) Sandy Loam       0.09",
        "(4) Silt Loam            0.14",        "(5) Loam                  0.19", "(6) Sandy clay loam 0.27",
        "(7) Silty clay loam     0.34",         "(8) Clay loam            0.40",  "(9) Sandy clay         0.43",
        "(10) Silty clay             0.49",     "(11) Clay                    0.63",
        "(12) Organic soil        0.06",        "[13] Pristine peat soil  0.06",
        "[14] Cultivated/drained peat soil  0.06"};
    return items;
}

SoilProfileDialog::SoilProfileDialog() : Dialog(kSoilProfileDialog, "Define heterogeneous soil profile") {
    auto& c = Controls();
    // The table: one column of the layout per column of values, a header
    // with its unit above ten rows, "Layer k:" beside the first column.
    // Every header takes three lines, so that the rows of all columns stay
    // level also where a narrow window would break the longest one.
    struct Column {
        const char* header;
        LayerValue value;
        bool texture;
    };
    static constexpr Column kColumns[] = {
        {"Thickness\n(m)\n", LayerValue::kThickness, false},
        {"Density\n(g/cm3)\n", LayerValue::kDensity, false},
        {"SOC\n(kgC/kg)\n", LayerValue::kSoc, false},
        {"pH\n\n", LayerValue::kPh, false},
        {"Texture\n\n", LayerValue::kThickness, true},
        {"Clay\n(fraction)\n", LayerValue::kClay, false},
        {"Fldcap\n(wfps)\n", LayerValue::kFieldCapacity, false},
        {"Wiltpt\n(wfps)\n", LayerValue::kWiltingPoint, false},
        {"Porosity\n(v/v)\n", LayerValue::kPorosity, false},
        {"Hydro-\nCond.\n(m/hr)", LayerValue::kHydroConductivity, false},
    };
    int column = 0;
    for (const Column& heading : kColumns) {
        c.AddText(heading.header).Column(column);
        for (int layer = 1; layer <= kSoilProfileLayers; ++layer) {
            // Only the first column carries the "Layer k:" labels, so each row is labelled once.
            const std::string label = column == 0 ? "Layer " + std::to_string(layer) + ":" : std::string();
            if (heading.texture) {
                c.AddComboBox(TextureComboId(layer), label).Items(SoilTextureItems()).Column(column);
            } else {
                c.AddEdit(LayerEditId(layer, heading.value), label).Column(column);
            }
        }
        ++column;
    }
    // The profile below the texture column, the widest, each value under
    // its label and the file buttons one above the other: the table keeps
    // its width and no column has to grow for them.
    constexpr int kTextureColumn = 4;
    c.AddText("Thickness of soil profile (m)").Column(kTextureColumn);
    c.AddEdit(kProfileThicknessEdit, "").Column(kTextureColumn);
    c.AddText("Number of texture layers").Column(kTextureColumn);
    c.AddEdit(kLayerCountEdit, "").Column(kTextureColumn);
    c.AddButton(kSaveProfileButton, "&Save profile data to a file").Column(kTextureColumn);
    c.AddText("Description").Column(kTextureColumn);
    c.AddEdit(kDescriptionEdit, "").Column(kTextureColumn);
    c.AddButton(kReadProfileButton, "&Read profile data from a file").Column(kTextureColumn);
    ui::AddOkCancel(c);

    for (int layer = 1; layer <= kSoilProfileLayers; ++layer) {
        // Each combo box's selection change runs ChooseTexture for its own layer, captured by
        // value.
        On(TextureComboId(layer), ui::Notification::SelChange, [this, layer] { ChooseTexture(layer); });
    }
    OnClicked(kSaveProfileButton, [this] { SaveToFile(); });
    OnClicked(kReadProfileButton, [this] { ReadFromFile(); });
}

bool SoilProfileDialog::OnInitDialog() {
    const SiteInputRecord& s = SiteInput;
    // Taken before any texture choice can change SiteInput, so Cancel can put back exactly these
    // values.
    recordAtStart_ = {s.SoilTextureId, s.TextureName,  s.ClayFraction, s.FieldCapacity,
                      s.WiltingPoint,  s.HydroConductivity, s.Porosity};
    // The profile the soil page was last given; without one the dialog
    // starts empty.
    SoilProfileFile last;
    const ReadOutcome outcome = ReadWorkingFile(SoilProfilePath(), last);
    if (outcome) {
        // The description stays the member's own instead of the one read from the file.
        last.description = profile.description;
        profile = std::move(last);
    } else if (outcome.status != ReadStatus::kMissing) {
        platform::MessageBox(outcome.message);
    }
    return Dialog::OnInitDialog();
}

void SoilProfileDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kProfileThicknessEdit, profile.thickness);
    dx.Text(kLayerCountEdit, profile.layerCount);
    for (int layer = 1; layer <= kSoilProfileLayers; ++layer) {
        SoilProfileLayer& l = LayerOf(profile, layer);
        dx.Text(LayerEditId(layer, LayerValue::kThickness), l.thickness);
        dx.Text(LayerEditId(layer, LayerValue::kDensity), l.density);
        dx.Text(LayerEditId(layer, LayerValue::kClay), l.clay);
        dx.Text(LayerEditId(layer, LayerValue::kSoc), l.soc);
        dx.Text(LayerEditId(layer, LayerValue::kPh), l.ph);
        dx.Text(LayerEditId(layer, LayerValue::kFieldCapacity), l.fieldCapacity);
        dx.Text(LayerEditId(layer, LayerValue::kWiltingPoint), l.wiltingPoint);
        dx.Text(LayerEditId(layer, LayerValue::kPorosity), l.porosity);
        dx.Text(LayerEditId(layer, LayerValue::kHydroConductivity), l.hydroConductivity);
    }
    dx.Text(kDescriptionEdit, profile.description);
    // The combo boxes show the texture codes; only a texture choice or a
    // read profile changes them.
    if (!dx.Saving()) SelectTextures();
}

void SoilProfileDialog::SelectTextures() {
    for (int layer = 1; layer <= kSoilProfileLayers; ++layer) {
        const int texture = LayerOf(profile, layer).texture;
        // A code of 0 or below clears the selection (-1); code 3 selects item 2.
        Controls().SetSelection(TextureComboId(layer), texture >= 1 ? texture - 1 : -1);
    }
}

void SoilProfileDialog::ChooseTexture(int layer) {
    // A value the exchange refuses keeps its member, and shows again below.
    UpdateData(true);
    const int item = Controls().Selection(TextureComboId(layer));
    // With no item selected, neither SiteInput nor the layer changes.
    if (item < 0) return;
    SiteInputRecord& s = SiteInput;
    // For example, item 4 sets texture code 5, and the library values loaded for it are copied
    // into this layer below.
    s.SoilTextureId = item + 1;
    LoadSoilTextureDefaults("Default");
    SoilProfileLayer& l = LayerOf(profile, layer);
    l.clay = s.ClayFraction;
    l.fieldCapacity = s.FieldCapacity;
    l.wiltingPoint = s.WiltingPoint;
    l.hydroConductivity = s.HydroConductivity;
    l.porosity = s.Porosity;
    l.texture = s.SoilTextureId;
    // Shows the library values and the layer's texture in the controls.
    UpdateData(false);
}

bool SoilProfileDialog::ThicknessBalances() const {
    float sum = 0;
    // All ten layers are summed, not just layerCount of them. For a 1.0 m profile with layers 0.3,
    // 0.3 and 0.3, left is 0.1, which exceeds 1e-4, so the message "You have 0.100000 m left for
    // defining" appears.
    for (const SoilProfileLayer& l : profile.layers) sum += l.thickness;
    const float left = profile.thickness - sum;
    if (left > kThicknessTolerance) {
        platform::MessageBox(FormatText("You have %f m left for defining", left));
        return false;
    }
    if (-left > kThicknessTolerance) {
        platform::MessageBox(FormatText("You have %f m more defined", -left));
        return false;
    }
    return true;
}

void SoilProfileDialog::SaveToFile() {
    // UpdateData(true) fails when a control holds a value the exchange refuses; nothing is saved
    // then.
    if (!UpdateData(true) || !ThicknessBalances()) return;
    ui::FileDialogRequest request;
    request.open = false;
    request.overwritePrompt = true;
    request.filter = kProfileFilter;
    request.defaultExtension = "spf";
    const std::vector<std::string> chosen = ui::ChooseFiles(request);
    // A cancelled file dialog gives no path, and nothing is written.
    if (chosen.empty() || chosen.front().empty()) return;
    std::string path = chosen.front();
    // The test is case-sensitive, so "site" becomes "site.spf" and "site.SPF" also gets ".spf"
    // added.
    if (!path.ends_with(".spf")) path += ".spf";
    if (!platform::WriteFileAtomically(path, Format(profile))) FileErrorExitStr(1, path);
}

void SoilProfileDialog::ReadFromFile() {
    ui::FileDialogRequest request;
    request.open = true;
    request.mustExist = true;
    request.filter = kProfileFilter;
    const std::vector<std::string> chosen = ui::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return;
    const std::string& path = chosen.front();
    // The whole file is checked before a member changes.
    SoilProfileFile read;
    const ReadOutcome outcome = ReadWorkingFile(path, read);
    // A missing file goes to FileErrorExitStr with 0; any other failure is shown and leaves the
    // profile untouched.
    if (outcome.status == ReadStatus::kMissing) FileErrorExitStr(0, path);
    if (!outcome) {
        platform::MessageBox(outcome.message);
        return;
    }
    // The description shows the path the profile was read from.
    read.description = path;
    profile = std::move(read);
    UpdateData(false);
}

void SoilProfileDialog::OnOK() {
    if (!UpdateData(true) || !ThicknessBalances()) return;
    int layers = 0;
    // Layers are counted by positive thickness, not position: thicknesses 0.2, 0 and 0.3 count as
    // 2.
    for (const SoilProfileLayer& l : profile.layers) layers += l.thickness > 0 ? 1 : 0;
    if (layers != profile.layerCount) {
        platform::MessageBox("The number of layers is not equal to your design");
        return;
    }
    const std::string path = SoilProfilePath();
    // The Inter folder is made before the write so that the working file has a place.
    platform::MakeDirectories(kInterFolder);
    if (!platform::WriteFileAtomically(path, Format(profile))) FileErrorExitStr(1, path);
    // The dialog closes with OK only after the write succeeded; a failed write has already exited.
    EndDialog(ui::kIdOk);
}

void SoilProfileDialog::OnCancel() {
    // A texture choice loaded the library values into the site record; a
    // cancelled dialog leaves the record as it found it.
    SiteInputRecord& s = SiteInput;
    s.SoilTextureId = recordAtStart_.id;
    // The name is copied back into the record's fixed-size buffer, bounded by its size.
    SetSiteText(s.TextureName, sizeof s.TextureName, recordAtStart_.name);
    s.ClayFraction = recordAtStart_.clay;
    s.FieldCapacity = recordAtStart_.fieldCapacity;
    s.WiltingPoint = recordAtStart_.wiltingPoint;
    s.HydroConductivity = recordAtStart_.hydroConductivity;
    s.Porosity = recordAtStart_.porosity;
    Dialog::OnCancel();
}

int DefineHeterogeneousProfile() {
    SoilProfileDialog dialog;
    const int result = dialog.DoModal();
    // Cancel or any other result returns without reading, leaving SiteInput as OnCancel restored
    // it.
    if (result != ui::kIdOk) return result;
    SoilProfileFile profile;
    const ReadOutcome outcome = ReadWorkingFile(SoilProfilePath(), profile);
    // Reads back the file OnOK just wrote. A missing file exits through FileErrorExitStr with 0,
    // and any other failure exits with its message.
    if (outcome.status == ReadStatus::kMissing) FileErrorExitStr(0, SoilProfilePath());
    if (!outcome) platform::FatalExit(outcome.message);
    // layers[0] is layer 1; its thickness is not copied into SiteInput.
    const SoilProfileLayer& top = profile.layers[0];
    SiteInputRecord& s = SiteInput;
    s.BulkDensity = top.density;
    s.TopSoilSOC = top.soc;
    s.SoilPH = top.ph;
    s.SoilTextureId = top.texture;
    s.FieldCapacity = top.fieldCapacity;
    s.WiltingPoint = top.wiltingPoint;
    s.Porosity = top.porosity;
    s.HydroConductivity = top.hydroConductivity;
    s.ClayFraction = top.clay;
    return result;
}

}  // namespace vesk::siteinput
