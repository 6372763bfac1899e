#pragma once

// The crop creator: edits one row of the crop parameter library
// Library\lib_crop\Crop_parameters.txt. The user picks a crop, sees its
// parameters and what follows from them (biomass and N demand of each
// organ, the N taken from the soil and fixed from the air), changes them
// or gives the row a new name, which creates a crop in that row, and saves:
// the library is rewritten with that row changed and every other row as it
// was. Tools > Crop Creator runs it.

#include <array>
#include <string>
#include <vector>

#include "vesk/platform/ui/dialog.h"
#include "vesk/siteinput/crop_library.h"

namespace vesk::sheets {

// The crop list of the crop creator and of the crop page: "%d %s" for the
// library's rows 0 to 90, the names without leading blanks or trailing
// control characters. A missing library ends the program ("Cannot open %s").
std::vector<std::string> CropLibraryItems();
// Fills list `listId` with them and chooses again the item that was chosen.
void FillCropLibraryList(platform::ui::ControlModel& controls, int listId);

class CropCreatorDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 192;
    // Controls.
    static constexpr int kVascularity = 1057;
    static constexpr int kCreateNew = 1064;
    static constexpr int kModifyExisting = 1065;
    static constexpr int kCropId = 1116;
    static constexpr int kCropName = 1139;
    static constexpr int kCropList = 1199;
    static constexpr int kBiomassC = 1201;
    static constexpr int kGrainFraction = 1202;
    static constexpr int kStemFraction = 1203;
    static constexpr int kRootFraction = 1204;
    static constexpr int kPlantCN = 1205;
    static constexpr int kGrainCN = 1206;
    static constexpr int kRootCN = 1207;
    static constexpr int kStemCN = 1208;
    static constexpr int kWaterRequirement = 1209;
    static constexpr int kOptimumTemperature = 1210;
    static constexpr int kGrowthModule1 = 1211;
    static constexpr int kDegreeDays = 1212;
    static constexpr int kNFixation = 1213;
    static constexpr int kGrowthModule2 = 1214;
    static constexpr int kGrowthModule3 = 1215;
    static constexpr int kGrowthModule4 = 1216;
    static constexpr int kGrowthModule5 = 1217;
    static constexpr int kMaxGrain = 1218;
    static constexpr int kTotalN = 1219;
    static constexpr int kSoilN = 1220;
    static constexpr int kFixedN = 1221;
    static constexpr int kGrainC = 1222;
    static constexpr int kStemC = 1223;
    static constexpr int kRootC = 1224;
    static constexpr int kConfirm = 1225;
    static constexpr int kLeafFraction = 1226;
    static constexpr int kLeafC = 1227;
    static constexpr int kLeafCN = 1228;
    static constexpr int kPerennial = 1350;

    CropCreatorDialog();

    unsigned cropId = 0;
    std::string cropName;
    // The row's fourteen values in library order (biomass C, grain, leaf,
    // stem, root fraction, grain, leaf, stem, root C/N, water requirement,
    // optimum temperature, degree days, N fixation index, vascularity).
    std::array<float, siteinput::kCropLibraryReals> values{};
    int perennial = 0;
    float maxGrain = 0;  // kg dry matter/ha/year
    float plantCN = 0;
    float grainC = 0;
    float leafC = 0;
    float stemC = 0;
    float rootC = 0;
    float totalN = 0;
    float soilN = 0;
    float fixedN = 0;
    std::array<float, 5> growthModule{};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    float& Value(int index) { return values[static_cast<std::size_t>(index)]; }
    void OnSelectCrop();
    void OnConfirm();
    // A crop name the library keeps in its row: one word of at most 99
    // characters. False after saying what is wrong.
    bool NameFits();
};

}  // namespace vesk::sheets
