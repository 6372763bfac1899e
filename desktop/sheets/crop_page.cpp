/*
 * Edits the crops planted in one year of one cropping system. On activation the page reads the
 * system and year from the rotation selection, loads that year's crop file into an in-memory grid
 * and shows one crop at a time. Previous and Next store the shown crop back into the grid before
 * showing another one. Accept validates the crops and writes the year's crop file, plus a cycle
 * file built by CycleText. The member fields are bound to controls in DoDataExchange, so handlers
 * read them with UpdateData(true), change them and show them with UpdateData(false). Biomass and N
 * demand are derived from yield, fractions and C/N ratios.
 */
#include "vesk/sheets/crop_page.h"

#include <cmath>
#include <vector>

#include "page_support.h"
#include "vesk/platform/messages.h"
#include "vesk/sheets/crop_creator_dialog.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/crop_engine_files.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

namespace ui = platform::ui;
using siteinput::CropRecord;

// Crops are held per rotation, year and slot, with a count per rotation and year. Slots are
// numbered from 1, and row and column 0 are never selected. The grid is allocated once in the
// constructor.
struct CropPage::Grid {
    std::array<std::array<Year, kCropGridYears>, kCropGridRotations> crops{};
    std::array<std::array<int, kCropGridYears>, kCropGridRotations> counts{};
};

namespace {

// A value shown on the page: what cannot be shown as a number shows as 0.
float Shown(float value) { return std::isfinite(value) && value >= 0.0f ? value : 0.0f; }

std::string TrimmedName(const std::string& name) {
    // TrimBlanks is given a null-terminated character copy of the name.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    return siteinput::TrimBlanks(buffer.data());
}

std::string ForestMatureAgePath() { return siteinput::InterFile("ForestMatureAge"); }

}  // namespace

CropPage::CropPage() : ManagementPage(kTemplate, "Crop"), grid_(std::make_unique<Grid>()) {
    ui::ControlModel& c = Controls();
    // A site file carries at most this many crops a year.
    c.AddEdit(kCount, "Number of new crops planted in this year =").Digits().Range(0, siteinput::kMaxStagedCropsPerYear);
    // The range matches the grid slots, 0 to kCropGridCrops - 1.
    c.AddEdit(kNumber, "Crop # =").Digits().Range(0, kCropGridCrops - 1);
    c.AddComboBox(kCropType, "Crop type:");
    c.AddEdit(kPlantMonth, "Planting month:").Digits();
    c.AddEdit(kPlantDay, "day =").Digits().Beside();
    c.AddEdit(kHarvestMonth, "Harvest month:").Digits();
    c.AddEdit(kHarvestDay, "day =").Digits().Beside();
    c.AddEdit(kHarvestMode, "Harvest mode  1: in this year;  2: in next year");
    c.AddEdit(kResidue, "Fraction of leaves+stems left in field after harvest  (0-1)");
    c.AddText("Transplanting");
    // Both radios name kTransplantNo as their group; DoDataExchange binds that group to
    // transplant, and likewise the cover radios to cover.
    c.AddRadio(kTransplantNo, "No", kTransplantNo).Beside();
    c.AddRadio(kTransplantYes, "Yes", kTransplantNo).Beside();
    c.AddText("Is it a cover crop?");
    c.AddRadio(kCoverNo, "No", kCoverNo).Beside();
    c.AddRadio(kCoverYes, "Yes", kCoverNo).Beside();
    c.AddCheckBox(kPerennial, "This is a perennial crop");
    // The hidden fields stay bound in DoDataExchange, so their record values pass through ShowSlot
    // and StoreShown unchanged.
    c.AddEdit(kHidden1, "").Hidden().Disabled();
    c.AddEdit(kHidden2, "").Hidden().Disabled();
    c.AddEdit(kHidden3, "").Hidden().Disabled();
    c.AddEdit(kExtra1, "").Hidden().Disabled();
    c.AddEdit(kExtra2, "").Hidden().Disabled();
    c.AddButton(kModifyLibrary, "Modify default crop parameters stored in crop library ").Hidden().Disabled();
    // Previous and Next call OnStep with their direction, and Accept calls OnAccept.
    AddEventControls(kPrevious, kNext, kAccept, kList, [this](bool forward) { OnStep(forward); },
                     [this] { OnAccept(); });

    c.AddGroupBox(kParameterGroup, "Crop parameters").Column(1);
    c.BeginGroup(kParameterGroup);
    c.AddText("");
    for (const char* part : {"Grain", "Leaf", "Stem", "Root"}) c.AddText(part).Beside();
    c.AddText("Max. biomass production, kg C/ha/yr");
    c.AddEdit(kGrainYield, "").Beside();
    // Leaf, stem and root biomass, the root fraction and the N demand are read-only because
    // DeriveCropValues and RootFromShares compute them.
    c.AddEdit(kLeafBiomass, "").Beside().ReadOnly();
    c.AddEdit(kStemBiomass, "").Beside().ReadOnly();
    c.AddEdit(kRootBiomass, "").Beside().ReadOnly();
    c.AddText("Biomass fraction");
    c.AddEdit(kGrainFraction, "").Beside();
    c.AddEdit(kLeafFraction, "").Beside();
    c.AddEdit(kStemFraction, "").Beside();
    c.AddEdit(kRootFraction, "").Beside().ReadOnly();
    c.AddText("Biomass C/N ratio");
    c.AddEdit(kGrainCN, "").Beside();
    c.AddEdit(kLeafCN, "").Beside();
    c.AddEdit(kStemCN, "").Beside();
    c.AddEdit(kRootCN, "").Beside();
    c.AddText("Annual N demand, kg N/ha/yr");
    c.AddEdit(kNDemand, "").Beside().ReadOnly();
    c.AddText("Thermal degree days for maturity");
    c.AddEdit(kDegreeDays, "").Beside();
    c.AddText("Water demand, g water/g DM");
    c.AddEdit(kWaterDemand, "").Beside();
    c.AddText("N fixation index (crop N/N from soil)");
    c.AddEdit(kNFixation, "").Beside();
    c.AddText("Optimum temperature (degree C)");
    c.AddEdit(kOptimumTemperature, "").Beside();
    c.AddStatic(kTreeAgeLabel, "Tree maturity age (years)");
    c.AddEdit(kTreeAge, "").Beside();
    c.AddText("Vascularity (0-1)");
    c.AddEdit(kVascularity, "").Beside();
    c.EndGroup();

    On(kCropType, ui::Notification::SelChange, [this] { OnCropTypeChange(); });
    On(kHarvestMonth, ui::Notification::KillFocus, [this] { OnHarvestMonthChange(); });
    On(kGrainYield, ui::Notification::KillFocus, [this] { OnGrainYieldChange(); });
    On(kGrainFraction, ui::Notification::KillFocus, [this] { OnGrainFractionChange(); });
    On(kStemFraction, ui::Notification::KillFocus, [this] { OnLeafStemFractionChange(); });
    On(kLeafFraction, ui::Notification::KillFocus, [this] { OnLeafStemFractionChange(); });
    for (int id : {kGrainCN, kLeafCN, kStemCN, kRootCN}) {
        On(id, ui::Notification::KillFocus, [this] { OnCnRatioChange(); });
    }
    OnClicked(kModifyLibrary, [this] { OnModifyCropLibrary(); });
    // These fields only pull their text into the members on focus loss, so a later StoreShown sees
    // what was typed.
    for (int id : {kPlantMonth, kPlantDay, kHarvestDay, kHarvestMode, kResidue, kExtra1, kHidden2, kHidden3,
                   kExtra2, kHidden1}) {
        On(id, ui::Notification::KillFocus, [this] { UpdateData(true); });
    }
}

CropPage::~CropPage() = default;

// at() throws std::out_of_range for a rotation, year or slot outside the grid.
const CropRecord& CropPage::Slot(int rotation, int year, int k) const {
    return grid_->crops.at(static_cast<std::size_t>(rotation))
        .at(static_cast<std::size_t>(year))
        .at(static_cast<std::size_t>(k));
}

// The const_cast is on storage owned by grid_, which is not const here.
CropRecord& CropPage::At(int rotation, int year, int k) { return const_cast<CropRecord&>(Slot(rotation, year, k)); }

int CropPage::CountOf(int rotation, int year) const {
    return grid_->counts.at(static_cast<std::size_t>(rotation)).at(static_cast<std::size_t>(year));
}

void CropPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kCount, count);
    dx.Text(kNumber, number);
    dx.Text(kPlantMonth, plantMonth);
    dx.Text(kPlantDay, plantDay);
    dx.Text(kHarvestMonth, harvestMonth);
    dx.Text(kHarvestDay, harvestDay);
    dx.Text(kHarvestMode, harvestMode);
    dx.Text(kResidue, residue);
    dx.Text(kGrainYield, grainYield);
    dx.Text(kHidden1, hidden1);
    dx.Radio(kTransplantNo, transplant);
    dx.Text(kHidden2, hidden2);
    dx.Text(kHidden3, hidden3);
    dx.Text(kTreeAge, treeAge);
    dx.Radio(kCoverNo, cover);
    dx.Check(kPerennial, perennial);
    dx.Text(kGrainFraction, grainFraction);
    dx.Text(kLeafFraction, leafFraction);
    dx.Text(kStemFraction, stemFraction);
    dx.Text(kRootFraction, rootFraction);
    dx.Text(kGrainCN, grainCN);
    dx.Text(kLeafCN, leafCN);
    dx.Text(kStemCN, stemCN);
    dx.Text(kRootCN, rootCN);
    dx.Text(kDegreeDays, degreeDays);
    dx.Text(kWaterDemand, waterDemand);
    dx.Text(kOptimumTemperature, optimumTemperature);
    dx.Text(kNFixation, nFixation);
    dx.Text(kVascularity, vascularity);
    dx.Text(kLeafBiomass, leafBiomass);
    dx.Text(kStemBiomass, stemBiomass);
    dx.Text(kRootBiomass, rootBiomass);
    dx.Text(kNDemand, nDemand);
    dx.Text(kExtra1, extra1);
    dx.Text(kExtra2, extra2);
}

bool CropPage::OnInitDialog() {
    FillCropLibraryList(Controls(), kCropType);
    // Starts at crop 1 with dates cleared; OnSetActive fills in the real values.
    number = 1;
    plantMonth = plantDay = harvestMonth = harvestDay = 0;
    InsertListColumns(kList, {"CropID", "CropType", "Planting", "   ", "Harvest", "   ", "Mode", "Residue", "Yield"});
    // The tree maturity age can be edited only for the tree-plantation land use.
    const bool trees = siteinput::SiteInput.LandUseId == kTreePlantation;
    Controls().Enable(kTreeAge, trees);
    Controls().Enable(kTreeAgeLabel, trees);
    UpdateData(false);
    return true;
}

void CropPage::EnableEditing(bool enable) {
    for (int id : {kAccept, kPrevious, kNext}) Controls().Enable(id, enable);
}

bool CropPage::ReadGridSelection(int& rotation, int& year) {
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    rotation = ry.rotation;
    year = ry.year;
    // Only indices from 1 to the grid size minus 1 are accepted; anything else is reported and
    // rejected.
    if (rotation >= 1 && rotation < kCropGridRotations && year >= 1 && year < kCropGridYears) return true;
    platform::MessageBox(siteinput::FormatText(
        "The crop page holds cropping systems 1 to %d and years 1 to %d; CR.txt asks for system %d, year %d.",
        kCropGridRotations - 1, kCropGridYears - 1, rotation, year));
    return false;
}

bool CropPage::OnSetActive() {
    LoadField();
    int r = 0;
    int y = 0;
    // An unusable selection still lets the page show, but Accept and the step buttons are disabled
    // and the list is emptied.
    if (!ReadGridSelection(r, y)) {
        // Nothing of that year can be kept or written here.
        EnableEditing(false);
        Controls().DeleteAllItems(kList);
        return true;
    }
    EnableEditing(true);
    // ReadFileOrExit ends the program if the year file cannot be read.
    const auto file = ReadFileOrExit<siteinput::CropYearFile>(siteinput::CropYearPath(Folder(), r, y));
    count = static_cast<int>(file.crops.size());
    grid_->counts[static_cast<std::size_t>(r)][static_cast<std::size_t>(y)] = count;
    if (count > 0) {
        // File crops go into slots 1 to count; with no crops, slots 0 to 5 are reset so no earlier
        // crop shows through.
        for (int k = 1; k <= count; ++k) At(r, y, k) = file.crops[static_cast<std::size_t>(k - 1)];
    } else {
        for (int k = 0; k <= 5; ++k) At(r, y, k) = CropRecord{};
    }
    ShowSlot(r, y, 1);
    const float sum = grainFraction + leafFraction + stemFraction + rootFraction;
    // If the four shares do not add to 1 within the tolerance, the root takes the remainder: 0.4 +
    // 0.2 + 0.2 leave a root fraction of 0.2.
    if (sum < 0.99999f || sum > 1.000001f) rootFraction = 1.0f - (grainFraction + leafFraction + stemFraction);
    DeriveCropValues(false);
    FillList(r, y);
    UpdateData(false);
    return true;
}

void CropPage::ShowSlot(int r, int y, int k) {
    const CropRecord& s = Slot(r, y, k);
    number = s.order;
    Controls().SetSelection(kCropType, s.cropType >= 0 && s.cropType < siteinput::kCropLibraryRows ? s.cropType : -1);
    plantMonth = s.plantMonth;
    plantDay = s.plantDay;
    harvestMonth = s.harvestMonth;
    harvestDay = s.harvestDay;
    harvestMode = s.harvestYear;
    residue = s.residueLeft;
    grainYield = s.maxYield;
    hidden1 = s.valueA;
    transplant = s.transplanted;
    hidden2 = s.psnEfficiency;
    hidden3 = s.valueB;
    treeAge = s.treeMaturityAge;
    cover = s.coverCrop;
    perennial = s.perennialCrop;
    grainFraction = s.grainFraction;
    leafFraction = s.leafFraction;
    stemFraction = s.stemFraction;
    rootFraction = s.rootFraction;
    grainCN = s.grainCN;
    leafCN = s.leafCN;
    stemCN = s.stemCN;
    rootCN = s.rootCN;
    degreeDays = s.thermalDegreeDays;
    waterDemand = s.waterRequirement;
    optimumTemperature = s.optimumTemperature;
    nFixation = s.nFixationIndex;
    vascularity = s.vascularity;
}

void CropPage::StoreShown(int r, int y, int k) {
    CropRecord& s = At(r, y, k);
    s.order = k;
    s.cropType = Controls().Selection(kCropType);
    s.plantMonth = plantMonth;
    s.plantDay = plantDay;
    s.harvestMonth = harvestMonth;
    s.harvestDay = harvestDay;
    s.harvestYear = harvestMode;
    s.residueLeft = residue;
    s.maxYield = grainYield;
    s.valueA = hidden1;
    s.transplanted = transplant;
    s.psnEfficiency = hidden2;
    s.valueB = hidden3;
    s.treeMaturityAge = treeAge;
    s.coverCrop = cover;
    s.perennialCrop = perennial;
    s.grainFraction = grainFraction;
    s.leafFraction = leafFraction;
    s.stemFraction = stemFraction;
    s.rootFraction = rootFraction;
    s.grainCN = grainCN;
    s.leafCN = leafCN;
    s.stemCN = stemCN;
    s.rootCN = rootCN;
    s.thermalDegreeDays = degreeDays;
    s.waterRequirement = waterDemand;
    s.optimumTemperature = optimumTemperature;
    s.nFixationIndex = nFixation;
    s.vascularity = vascularity;
}

// Total biomass is the grain yield divided by the grain fraction: a yield of 2000 with a fraction
// of 0.4 gives 5000, so a leaf fraction of 0.2 gives 1000. A grain fraction of 0 gives a total of
// 0 instead of dividing.
void CropPage::DeriveCropValues(bool afterNavigation) {
    const float total = grainFraction == 0.0f ? 0.0f : grainYield / grainFraction;
    leafBiomass = total * leafFraction;
    stemBiomass = total * stemFraction;
    rootBiomass = total * rootFraction;
    // After stepping to a crop that has a zero grain, stem or root C/N, the N demand is set to 0
    // instead of being computed.
    if (afterNavigation && (grainCN == 0.0f || stemCN == 0.0f || rootCN == 0.0f)) {
        nDemand = 0;
        return;
    }
    nDemand = Shown(siteinput::WeightedQuotientSum(total, grainCN, leafCN, stemCN, rootCN, grainFraction,
                                                   leafFraction, stemFraction, rootFraction));
}

void CropPage::FillList(int r, int y) {
    FillOrdinalList(kList, "crop", count, [this, r, y](int k) {
        const CropRecord& s = Slot(r, y, k);
        return std::vector<std::string>{ListInt(s.cropType),     ListInt(s.plantMonth),  ListInt(s.plantDay),
                                        ListInt(s.harvestMonth), ListInt(s.harvestDay),  ListInt(s.harvestYear),
                                        ListFloat(s.residueLeft), ListFloat(s.maxYield)};
    });
}

void CropPage::OnStep(bool forward) {
    // The shown crop is stored under its number before moving, so edits survive navigation; with
    // no crops, nothing moves.
    if (!UpdateData(true)) return;
    int r = 0;
    int y = 0;
    if (!ReadGridSelection(r, y)) return;
    if (number > 0) StoreShown(r, y, number);
    if (count == 0) return;
    if (forward) {
        // Forward stops at the last crop; going back is left to StepBack.
        if (number >= count) return;
        ++number;
    } else {
        StepBack(number);
    }
    // ShowSlot overwrites number with the record's stored order, so the position reached by
    // navigation is restored afterwards.
    const int shown = number;
    ShowSlot(r, y, shown);
    number = shown;
    DeriveCropValues(true);
    UpdateData(false);
}

void CropPage::OnCropTypeChange() {
    if (!UpdateData(true)) return;
    const int j = Controls().Selection(kCropType);
    if (j < 0) return;
    // The library is loaded again on every change; the selected row fills every parameter and the
    // derived biomass.
    const siteinput::CropLibrary library = siteinput::LoadCropLibraryOrExit();
    const siteinput::CropParameterRow& row = library.rows[static_cast<std::size_t>(j)];
    const float c1 = row.MaxBiomass();
    grainYield = c1 * row.GrainFraction();
    leafBiomass = c1 * row.LeafFraction();
    stemBiomass = c1 * row.StemFraction();
    rootBiomass = c1 * row.RootFraction();
    grainFraction = row.GrainFraction();
    leafFraction = row.LeafFraction();
    stemFraction = row.StemFraction();
    rootFraction = row.RootFraction();
    grainCN = row.GrainCN();
    leafCN = row.LeafCN();
    stemCN = row.StemCN();
    rootCN = row.RootCN();
    waterDemand = row.WaterRequirement();
    optimumTemperature = row.OptimumTemperature();
    degreeDays = row.ThermalDegreeDays();
    nFixation = row.NFixationIndex();
    vascularity = row.Vascularity();
    perennial = row.perennial;
    // The demand is max biomass × Σ(fraction / C/N). With 10000 and all four fractions 0.25 at C/N
    // 40, the sum is 0.025, which gives 250.
    nDemand = Shown(c1 / (1.0f / (row.GrainFraction() / row.GrainCN() + row.LeafFraction() / row.LeafCN() +
                                  row.StemFraction() / row.StemCN() + row.RootFraction() / row.RootCN())));
    // A perennial crop spans January 1 to December 31, harvested in the same year; other crops get
    // their date fields enabled again.
    if (perennial == 1) {
        plantMonth = 1;
        plantDay = 1;
        harvestMonth = 12;
        harvestDay = 31;
        harvestMode = 1;
    } else {
        for (int id : {kPlantMonth, kPlantDay, kHarvestMonth, kHarvestDay, kHarvestMode}) Controls().Enable(id, true);
    }
    UpdateData(false);
}

void CropPage::OnHarvestMonthChange() {
    if (!UpdateData(true)) return;
    // A harvest month after the planting month means the same year (plant 4, harvest 10 gives 1);
    // an equal or earlier month gives 2.
    harvestMode = harvestMonth > plantMonth ? 1 : 2;
    UpdateData(false);
}

void CropPage::OnGrainYieldChange() {
    if (!UpdateData(true)) return;
    // A yield of 0 or less is refused only when the crop type index is above 0.
    if (grainYield <= 0.0f && Controls().Selection(kCropType) > 0) {
        platform::MessageBox("Grain biomass must > 0");
        return;
    }
    DeriveCropValues(false);
    UpdateData(false);
}

bool CropPage::RootFromShares() {
    // The root takes what is left: 0.4 + 0.2 + 0.3 leave 0.1, which is accepted; 0.5 + 0.3 + 0.3
    // leave -0.1, which is refused.
    rootFraction = 1.0f - (grainFraction + leafFraction + stemFraction);
    if (!(rootFraction > 0.0f && rootFraction < 1.0f)) {
        platform::MessageBox("Please re-define leaf or stem fraction");
        return false;
    }
    DeriveCropValues(false);
    UpdateData(false);
    return true;
}

void CropPage::OnGrainFractionChange() {
    if (!UpdateData(true)) return;
    if (!(grainFraction > 0.0f && grainFraction < 1.0f)) {
        platform::MessageBox("Grain fraction must be > 0 and < 1");
        return;
    }
    RootFromShares();
}

void CropPage::OnLeafStemFractionChange() {
    if (!UpdateData(true)) return;
    // Both the leaf and the stem fields land here; only the stem share is range-checked before the
    // root is recomputed.
    if (!(stemFraction > 0.0f && stemFraction < 1.0f)) {
        platform::MessageBox("Leaf+stem fraction must be > 0 and < 1");
        return;
    }
    RootFromShares();
}

void CropPage::OnCnRatioChange() {
    if (!UpdateData(true)) return;
    DeriveCropValues(false);
    UpdateData(false);
}

void CropPage::OnModifyCropLibrary() {
    CropCreatorDialog creator;
    if (creator.DoModal() != ui::kIdOk) return;
    if (!UpdateData(true)) return;
    // After the library dialog returns OK, a selected crop type is reloaded so the shown
    // parameters match the edited library.
    if (Controls().Selection(kCropType) >= 0) {
        OnCropTypeChange();
        return;
    }
    UpdateData(false);
}

// Returns the first failing check in order, or an empty string when the shown crop passes all of
// them.
std::string CropPage::ShownCropProblem() const {
    if (!(grainYield > 0.0f)) return "Grain biomass must > 0";
    if (!(grainFraction > 0.0f && grainFraction < 1.0f)) return "Grain fraction must be > 0 and < 1";
    if (!(stemFraction > 0.0f && stemFraction < 1.0f)) return "Leaf+stem fraction must be > 0 and < 1";
    if (!(rootFraction > 0.0f && rootFraction < 1.0f)) return "Root fraction must be > 0 and < 1";
    if (!(residue >= 0.0f && residue <= 1.0f)) {
        return "Fraction of leaves and stems left in the field after harvest must be > 0 and < 1";
    }
    if (!(vascularity >= 0.0f && vascularity <= 1.0f)) return "Vascularity must be > 0 and < 1";
    if (!(optimumTemperature >= 5.0f && optimumTemperature <= 35.0f)) {
        return "Please confirm the optimum temperature for crop growth";
    }
    return {};
}

std::string CropPage::YearProblem(int r, int y) const {
    // Checks slots 1 to count: a crop type must be chosen, CropSeasonOf must accept the season,
    // and a same-year harvest may not fall before planting.
    for (int k = 1; k <= count; ++k) {
        const CropRecord& s = Slot(r, y, k);
        const std::string crop = "The " + siteinput::FormatOrdinal(k, "crop");
        if (s.cropType < 0) return crop + " has no crop type. Please choose one from the list of crop types.";
        siteinput::CropSeason season;
        if (const std::string problem = siteinput::CropSeasonOf(s, season); !problem.empty()) {
            return crop + " cannot be grown: " + problem + ".";
        }
        if (s.harvestYear == 1 && siteinput::JulianDay(s.harvestMonth, s.harvestDay) <
                                      siteinput::JulianDay(s.plantMonth, s.plantDay)) {
            return crop + " is harvested before it is planted in the same year. Please set the harvest mode to 2 "
                          "for a harvest in the next year.";
        }
    }
    return {};
}

void CropPage::OnAccept() {
    if (!UpdateData(true)) return;
    // The shown crop is checked only when a crop type index of 1 or more is selected.
    if (Controls().Selection(kCropType) >= 1) {
        if (const std::string problem = ShownCropProblem(); !problem.empty()) {
            platform::MessageBox(problem);
            return;
        }
    }
    int r = 0;
    int y = 0;
    if (!ReadGridSelection(r, y)) return;
    // The grid shows years a site file cannot carry; they are not written.
    if (const std::string problem = siteinput::LimitProblem("CycleYears", y); !problem.empty()) {
        platform::MessageBox(siteinput::FormatText("Year %d: ", y) + problem);
        return;
    }
    // Crop # 0 stores the shown crop nowhere: what was typed would be lost
    // and the year written from crops the user does not see.
    if (count >= 1 && number < 1) {
        platform::MessageBox(siteinput::FormatText(
            "Crop # is %d. Please give the number (1 to %d) of the crop shown before accepting it.", number, count));
        return;
    }
    // The shown crop is stored before the year check, so the check and the file include what was
    // typed.
    if (number >= 1) StoreShown(r, y, number);
    // Crops the engine could not grow are refused before anything is written.
    if (const std::string problem = YearProblem(r, y); !problem.empty()) {
        platform::MessageBox(problem);
        return;
    }

    siteinput::CropYearFile file;
    // Crops are renumbered 1 to count in the file; a limit refusal returns before any file is
    // written, because writing follows the loop.
    for (int k = 1; k <= count; ++k) {
        file.crops.push_back(Slot(r, y, k));
        file.crops.back().order = k;
        if (RefusedByLimits(siteinput::CropLimitProblem(file.crops.back()))) return;
    }
    // The year file is written first, then the cycle text built from the same crops and the
    // library.
    WriteWorkingTextOrExit(siteinput::CropYearPath(Folder(), r, y), siteinput::Format(file));
    WriteWorkingTextOrExit(siteinput::CycleCropPath(Folder(), r, y),
                      CycleText(file.crops, y, siteinput::LoadCropLibraryOrExit()));
    if (siteinput::SiteInput.LandUseId == kTreePlantation) {
        WriteWorkingTextOrExit(ForestMatureAgePath(), siteinput::FormatText("%f", treeAge));
    }
    FillList(r, y);
}

std::string CropPage::CycleText(const std::vector<CropRecord>& crops, int year,
                                 const siteinput::CropLibrary& library) {
    const int n = static_cast<int>(crops.size());
    // An empty year still gets a complete block with a single "None" entry ending in 999.
    if (n == 0) {
        return siteinput::FormatText("%d\n", 0) +
               siteinput::FormatText("%d  %s  %d  %d  %f  %d\n", 0, "None", 0, 0, 0.0, 1) +
               siteinput::FormatText("%d  %d  %f  %f  %d\n", 0, 0, 0.0, 0.0, 999) +
               siteinput::FormatText("%f  %d  %f  %f  %f\n", 0.0, 0, 0.0, 0.0, 0.0) + siteinput::FormatText("%d", 0);
    }
    std::string out = siteinput::FormatText("%d\n", n);
    for (int k = 1; k <= n; ++k) {
        const CropRecord& c = crops[static_cast<std::size_t>(k - 1)];
        if (c.cropType < 0) continue;
        const int p = siteinput::JulianDay(c.plantMonth, c.plantDay);
        const int h = siteinput::JulianDay(c.harvestMonth, c.harvestDay);
        int d = 0;
        int a = 0;
        int b = 0;
        // p and h are Julian days and d is the days in the field. With planting on day 280,
        // harvest on day 200 and mode 2: in year 1, d = 285, a = 0 and b = 285; in year 2, b = 285
        // - (730 - 280) = -165.
        if (c.harvestYear == 1) {
            d = h - p;
        } else {
            d = h - p + 365 * (c.harvestYear - 1);
            a = year - 1;
            b = year == 1 ? d : d - (365 * year - p);
        }
        // 999 marks the last crop, and 111 marks every crop before it.
        const int endMark = k == n ? 999 : 111;
        // A crop type at or beyond the library rows is written as "None".
        const std::string name = c.cropType < siteinput::kCropLibraryRows
                                     ? TrimmedName(library.rows[static_cast<std::size_t>(c.cropType)].name)
                                     : std::string("None");
        const float total = c.grainFraction == 0.0f ? 0.0f : c.maxYield / c.grainFraction;
        // This is the same weighted C/N as in OnCropTypeChange, so the demand is total biomass ×
        // Σ(fraction / C/N), and a zero ratio is shown as 0 by Shown.
        const float plantCN = 1.0f / (c.grainFraction / c.grainCN + c.leafFraction / c.leafCN +
                                      c.stemFraction / c.stemCN + c.rootFraction / c.rootCN);
        const float demand = Shown(total / plantCN);
        siteinput::AppendText(out, "%d  %s  %d  %d  %f  %d\n", c.cropType, name.c_str(), a, b, c.maxYield,
                              c.harvestYear);
        siteinput::AppendText(out, "%d  %d  %f  %f  %d\n", p, d, c.residueLeft, demand, endMark);
        siteinput::AppendText(out, "%f  %d  %f  %f  %f\n", c.treeMaturityAge, c.transplanted, c.valueA,
                              c.psnEfficiency, c.valueB);
        siteinput::AppendText(out, "%d\n%d\n", c.coverCrop, c.perennialCrop);
        siteinput::AppendText(out, "%f\n%f\n%f\n%f\n", c.grainFraction, c.leafFraction, c.stemFraction,
                              c.rootFraction);
        siteinput::AppendText(out, "%f\n%f\n%f\n%f\n", c.grainCN, c.leafCN, c.stemCN, c.rootCN);
        siteinput::AppendText(out, "%f\n%f\n%f\n%f\n%f\n", c.thermalDegreeDays, c.waterRequirement,
                              c.optimumTemperature, c.nFixationIndex, c.vascularity);
    }
    return out;
}

}  // namespace vesk::sheets
