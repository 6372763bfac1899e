#pragma once
// The soil profile dialog "Define heterogeneous soil profile" (dialog 264):
// a soil profile of up to ten layers, each with its thickness, density, SOC,
// pH, texture and hydraulic values; saved to and read from a user's profile
// file (*.spf), and handed to the soil page through the working file
// Inter\SoilProfileData.spf when the user presses OK.
//
// The soil page runs it from its "Heterogeneous profile" option through
// DefineHeterogeneousProfile.

#include <string>
#include <vector>

#include "vesk/platform/ui/dialog.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/soil_profile_file.h"

namespace vesk::siteinput {

inline constexpr int kSoilProfileDialog = 264;
inline constexpr int kProfileThicknessEdit = 1402;
inline constexpr int kLayerCountEdit = 1403;
inline constexpr int kSaveProfileButton = 1494;
inline constexpr int kDescriptionEdit = 1505;
inline constexpr int kReadProfileButton = 32788;

// A layer's edits, in the order of their ids: 1404 + 9 (layer - 1) + value.
enum class LayerValue {
    kThickness,
    kDensity,
    kClay,
    kSoc,
    kPh,
    kFieldCapacity,
    kWiltingPoint,
    kPorosity,
    kHydroConductivity,
};
int LayerEditId(int layer, LayerValue value);
// 1495 + (layer - 1).
int TextureComboId(int layer);

// The fourteen texture classes as the soil page and this dialog list them;
// item i (from 0) is texture code i + 1.
const std::vector<std::string>& SoilTextureItems();

// The profile's thickness, the layers and the description are members of
// the dialog, exchanged with the controls; the texture codes are set by the
// texture choices and by Read. A texture choice sets SiteInput's texture and
// loads its values from the soil library (LoadSoilTextureDefaults with
// "Default") into SiteInput and the layer.
class SoilProfileDialog : public platform::ui::Dialog {
public:
    SoilProfileDialog();

    SoilProfileFile profile;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The values a texture choice changes in SiteInput, as they were when
    // the dialog came up; Cancel puts them back.
    struct TextureValues {
        int id = 0;
        std::string name;
        float clay = 0;
        float fieldCapacity = 0;
        float wiltingPoint = 0;
        float hydroConductivity = 0;
        float porosity = 0;
    };

    void ChooseTexture(int layer);
    void SaveToFile();
    void ReadFromFile();
    // The ten layers add up to the profile thickness (within 0.1 mm);
    // otherwise says by how much they do not, and false.
    bool ThicknessBalances() const;
    void SelectTextures();

    TextureValues recordAtStart_;
};

// The soil page's "Heterogeneous profile": runs the dialog and, after OK,
// takes the first layer of Inter\SoilProfileData.spf into SiteInput as the
// top soil (bulk density, SOC, pH, texture, field capacity, wilting point,
// porosity, hydraulic conductivity and clay; not its thickness). Returns
// the dialog's result; after Cancel nothing changes.
int DefineHeterogeneousProfile();

}  // namespace vesk::siteinput
