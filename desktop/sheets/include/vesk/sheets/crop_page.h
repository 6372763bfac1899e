#pragma once

// The crop page of the farming management sheet: the crops planted in one
// year of one cropping system of one crop field, each with its type from
// the crop library, its planting and harvest dates, the residue left, its
// maximum grain yield, the shares and C/N ratios of grain, leaf, stem and
// root and its growth parameters. Accept writes the year's crop file
// CropRotation_<r>_<y>.txt, the crop cycle file cyc-<r>_<y> and, on a tree
// plantation, Inter\ForestMatureAge.
//
// The page keeps the crops of every system and year it has shown in a grid
// of systems 1 to 9, years 1 to 39 and crops 1 to 7; a selection outside
// the grid is refused.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "vesk/sheets/management_page.h"
#include "vesk/siteinput/crop_library.h"
#include "vesk/siteinput/management_files.h"

namespace vesk::sheets {

inline constexpr int kCropGridRotations = 10;  // systems 1 to 9
inline constexpr int kCropGridYears = 40;      // years 1 to 39
inline constexpr int kCropGridCrops = 8;       // crops 1 to 7

class CropPage : public ManagementPage {
public:
    static constexpr int kTemplate = 119;
    // Controls.
    static constexpr int kPlantMonth = 1043;
    static constexpr int kPlantDay = 1044;
    static constexpr int kHarvestMonth = 1045;
    static constexpr int kHarvestDay = 1046;
    static constexpr int kHarvestMode = 1047;
    static constexpr int kResidue = 1048;
    static constexpr int kGrainYield = 1049;
    static constexpr int kExtra1 = 1050;
    static constexpr int kHidden2 = 1051;
    static constexpr int kHidden3 = 1052;
    static constexpr int kExtra2 = 1053;
    static constexpr int kHidden1 = 1054;
    static constexpr int kStemBiomass = 1055;
    static constexpr int kRootBiomass = 1056;
    static constexpr int kVascularity = 1057;
    static constexpr int kOptimumTemperature = 1058;
    static constexpr int kLeafBiomass = 1059;
    static constexpr int kDegreeDays = 1063;
    static constexpr int kWaterDemand = 1064;
    static constexpr int kTransplantYes = 1065;
    static constexpr int kNFixation = 1066;
    static constexpr int kNDemand = 1067;
    static constexpr int kTreeAge = 1068;
    static constexpr int kList = 1092;
    static constexpr int kCoverYes = 1108;
    static constexpr int kCount = 1115;
    static constexpr int kNumber = 1116;
    static constexpr int kAccept = 1117;
    static constexpr int kPrevious = 1118;
    static constexpr int kNext = 1119;
    static constexpr int kTransplantNo = 1127;
    static constexpr int kCropType = 1135;
    static constexpr int kGrainFraction = 1202;
    static constexpr int kStemFraction = 1203;
    static constexpr int kRootFraction = 1204;
    static constexpr int kGrainCN = 1206;
    static constexpr int kRootCN = 1207;
    static constexpr int kStemCN = 1208;
    static constexpr int kLeafFraction = 1226;
    static constexpr int kLeafCN = 1228;
    static constexpr int kModifyLibrary = 1259;
    static constexpr int kCoverNo = 1293;
    static constexpr int kPerennial = 1351;
    static constexpr int kTreeAgeLabel = 1609;
    static constexpr int kParameterGroup = 1610;

    // The land use of a tree plantation, whose crops have a maturity age.
    static constexpr int kTreePlantation = 6;

    CropPage();
    ~CropPage() override;

    // Crop k of year y of system r as the page holds it (k from 1).
    const siteinput::CropRecord& Slot(int rotation, int year, int k) const;
    int CountOf(int rotation, int year) const;

    // The page's fields.
    int count = 0;
    int number = 0;
    int plantMonth = 0;
    int plantDay = 0;
    int harvestMonth = 0;
    int harvestDay = 0;
    int harvestMode = 0;
    float residue = 0;
    float grainYield = 0;
    float hidden1 = 0;
    int transplant = 0;  // 0 no, 1 yes, -1 neither
    float hidden2 = 0;
    float hidden3 = 0;
    float treeAge = 1;
    int cover = 0;  // 0 no, 1 yes, -1 neither
    int perennial = 0;
    float grainFraction = 0;
    float leafFraction = 0;
    float stemFraction = 0;
    float rootFraction = 0;
    float grainCN = 0;
    float leafCN = 0;
    float stemCN = 0;
    float rootCN = 0;
    float degreeDays = 0;
    float waterDemand = 0;
    float optimumTemperature = 25;
    float nFixation = 0;
    float vascularity = 0;
    float leafBiomass = 0;
    float stemBiomass = 0;
    float rootBiomass = 0;
    float nDemand = 0;
    float extra1 = 0;
    float extra2 = 0;

    // The crop cycle file's text for `crops` of year `year` of their system,
    // with the library names by crop type.
    static std::string CycleText(const std::vector<siteinput::CropRecord>& crops, int year,
                                 const siteinput::CropLibrary& library);

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    using Year = std::array<siteinput::CropRecord, kCropGridCrops>;
    struct Grid;

    // Rotation and year from CR.txt; false, after saying so, outside the grid.
    bool ReadGridSelection(int& rotation, int& year);
    siteinput::CropRecord& At(int rotation, int year, int k);
    void ShowSlot(int rotation, int year, int k);
    void StoreShown(int rotation, int year, int k);
    // Biomass of leaf, stem and root and the annual N demand from the yield
    // and the shares; after navigation a grain, stem or root C/N of 0 gives
    // no demand.
    void DeriveCropValues(bool afterNavigation);
    void FillList(int rotation, int year);
    void EnableEditing(bool enable);

    void OnAccept();
    void OnStep(bool forward);
    void OnCropTypeChange();
    void OnHarvestMonthChange();
    void OnGrainYieldChange();
    void OnGrainFractionChange();
    void OnLeafStemFractionChange();
    void OnCnRatioChange();
    void OnModifyCropLibrary();
    // The root share and the derived values after a share changed; false
    // after a message when the shares leave no root.
    bool RootFromShares();
    // The first of the seven checks of a crop of type 1 or more that the
    // shown values fail, "" when none.
    std::string ShownCropProblem() const;
    // Why the crops of a year could not be written, "" when they can.
    std::string YearProblem(int rotation, int year) const;

    std::unique_ptr<Grid> grid_;
};

}  // namespace vesk::sheets
