#include "vesk/sheets/crop_fields_page.h"

#include <cmath>

#include "page_support.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/sheets/management_sheet.h"
#include "vesk/sheets/site_sheet.h"
#include "vesk/shell/working_files.h"
#include "vesk/siteinput/facility_files.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

namespace ui = platform::ui;

namespace {

// The items of the hidden per-field crop type lists.
const char* const kFieldCropTypeNames[kFieldCropTypes] = {
    "Fallow or no new crop", "Corn",    "W_wheat", "Soybean", "L_hay",   "NL_hay", "S_wheat", "Sugarc",
    "Barley",                "Oats",    "Alfalfa", "Grass",   "Pasture", "Sorghum", "Cotton", "Rye",
    "Veget",                 "NewCrop", "Potato",  "Beet",    "Rice",    "Banana", "Celery",  "Peanut",
    "DryRice",               "Rapes",   "Tobacco", "Millet",  "Sunfl",   "Onion"};

// Sums that display the same to two decimals are equal: 60.1 + 39.9 is 100
// even though the floats add to 99.99999.
constexpr float kSumTolerance = 0.005f;

bool SameSum(float sum, float want) {
    return std::fabs(sum - want) <= kSumTolerance + 1e-6f * std::fabs(want);
}

// An area shown in unit `from` as shown in unit `to` (0 metric, 1 English).
float AreaInUnit(float a, int from, int to) {
    if (from == 1 && to == 0) return a * kHectaresPerAcre;
    if (from == 0 && to == 1) return a / kHectaresPerAcre;
    return a;
}

// A working file of this page, or "Cannot create %s" and the end.
template <class File>
void WriteOrExit(const std::string& path, const File& file) {
    const siteinput::WriteOutcome outcome = siteinput::WriteWorkingFile(path, file);
    if (outcome) return;
    if (outcome.message.rfind("Cannot create", 0) == 0) siteinput::CreateErrorExit(outcome);
    platform::FatalExit(outcome.message);
}

template <class File>
File ReadOrExit(const std::string& path) {
    File file{};
    const siteinput::ReadOutcome outcome = siteinput::ReadWorkingFile(path, file);
    if (outcome.status == siteinput::ReadStatus::kMissing) siteinput::FileErrorExitStr(0, path);
    if (!outcome) platform::FatalExit(outcome.message);
    return file;
}

// The site sheet's Crop tab.
const bool registered = RegisterSitePage(SitePageSlot::kCrop, [] { return std::make_unique<CropFieldsPage>(); });

}  // namespace

std::string FieldCropPath(int entry) { return siteinput::InterFile("ManureCrop_" + std::to_string(entry)); }

int CropFieldsPage::TypeListId(int k) { return k == 0 ? 1509 : k == 9 ? 1144 : 1135 + k; }
int CropFieldsPage::AreaId(int k) { return k == 0 ? 1510 : k == 9 ? 1519 : 1510 + k; }
int CropFieldsPage::ManureId(int k) { return k == 0 ? 1520 : k == 9 ? 1529 : 1520 + k; }
int CropFieldsPage::RadioId(int k) { return k == 0 ? 1508 : 1064 + k; }

CropFieldsPage::CropFieldsPage() : PropertyPage(kTemplate, "Crop") {
    ui::ControlModel& c = Controls();
    c.AddRadio(kMetric, "Unit: Metric", kMetric);
    c.AddRadio(kEnglish, "English", kMetric).Beside();
    c.AddEdit(kTotalArea, "Total area of cropland");
    c.AddStatic(kTotalHa, "ha").Beside();
    c.AddStatic(kTotalAcre, "acre").Beside();
    c.AddText("Area of each crop field in");
    c.AddStatic(kFieldHa, "ha").Beside();
    c.AddStatic(kFieldAcre, "acre").Beside();
    std::vector<std::string> types;
    for (int i = 0; i < kFieldCropTypes; ++i) types.push_back(std::to_string(i) + " " + kFieldCropTypeNames[i]);
    for (int k = 0; k < kFarmCropFields; ++k) {
        // The button carries the field's name, so it stands beside it.
        c.AddRadio(RadioId(k), "Crop field " + std::to_string(k + 1), RadioId(0));
        c.AddEdit(AreaId(k), "").Beside();
        c.AddEdit(ManureId(k), "% of manure produced").Beside();
        c.AddComboBox(TypeListId(k), "Crop type").Items(types).Hidden().Disabled();
    }
    c.AddEdit(kTotalYears, "Total simulated years").ReadOnly();
    c.AddEdit(kYear, "Year # ").ReadOnly().Beside();
    c.AddButton(kPrevious, "<--");
    c.AddButton(kNext, "-->");
    c.AddButton(kDefineField, "Select a field to define its farming management practices for this year");

    OnClicked(kDefineField, [this] { OnDefineField(); });
    OnClicked(kMetric, [this] { OnUnit(); });
    OnClicked(kEnglish, [this] { OnUnit(); });
    OnClicked(kNext, [this] { OnYearStep(true); });
    OnClicked(kPrevious, [this] { OnYearStep(false); });

    runSheet_ = [] {
        ManagementSheet sheet;
        sheet.DoModal();
    };
}

void CropFieldsPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kTotalArea, totalArea);
    for (int k = 0; k < kFarmCropFields; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The hidden list shows a type it lists; the type itself stays with
        // the field, so a type above its items is kept, not lost.
        if (!dx.Saving()) {
            const int type = cropType[i];
            dx.Controls().SetSelection(TypeListId(k), type >= 0 && type < kFieldCropTypes ? type : -1);
        }
        dx.Text(AreaId(k), area[i]);
        dx.Text(ManureId(k), manurePercent[i]);
    }
    dx.Radio(RadioId(0), selected);
    dx.Radio(kMetric, unit);
    dx.Text(kTotalYears, totalYears);
    dx.Text(kYear, year);
}

void CropFieldsPage::ReadUnitAndTotal() {
    // A farm whose livestock pages were never opened has written neither
    // file: its units are metric and it has no manure field, so the total
    // is the sum of the fields (see OnDefineField).
    unit = 0;
    if (platform::FileExists(siteinput::UnitSystemPath())) {
        unit = ReadOrExit<siteinput::UnitSystemFile>(siteinput::UnitSystemPath()).unit;
    }
    siteinput::FieldAreaFile field;
    if (const siteinput::ReadOutcome read = siteinput::ReadFacilityOrAbsent(siteinput::FieldAreaPath(), field); !read) {
        platform::FatalExit(read.message);
    }
    totalArea = field.area;
    if (unit == 1) totalArea /= kHectaresPerAcre;
}

namespace {

// Whether any feedlot of the simulated years holds animals (or takes them
// from a herd file): only then does the farm have manure to share out.
bool FarmKeepsAnimals(int years) {
    for (int y = 1; y <= years; ++y) {
        siteinput::FeedlotCountFile count;
        if (!siteinput::ReadWorkingFile(siteinput::FeedlotCountPath(y), count)) continue;
        for (int j = 1; j <= count.count; ++j) {
            siteinput::FeedlotFile feedlot;
            if (!siteinput::ReadWorkingFile(siteinput::FeedlotPath(y, j), feedlot)) continue;
            if (!feedlot.HasHerdLine() || feedlot.heads > 0) return true;
        }
    }
    return false;
}

}  // namespace

void CropFieldsPage::EnableUnitLabels() {
    const bool english = unit == 1;
    Controls().Enable(kFieldHa, !english);
    Controls().Enable(kTotalHa, !english);
    Controls().Enable(kFieldAcre, english);
    Controls().Enable(kTotalAcre, english);
}

bool CropFieldsPage::OnInitDialog() {
    cropType.fill(0);
    cropType[0] = -1;
    area.fill(0);
    manurePercent.fill(0);
    ReadUnitAndTotal();

    const std::string listPath = siteinput::FieldCropsPath();
    if (platform::FileExists(listPath)) {
        const auto fields = ReadOrExit<siteinput::FieldCropsFile>(listPath);
        for (std::size_t j = 0; j < fields.fields.size(); ++j) {
            const siteinput::FieldCropEntry& e = fields.fields[j];
            cropType[j] = e.cropType;
            area[j] = unit == 1 ? e.area / kHectaresPerAcre : e.area;
            manurePercent[j] = e.manureFraction * 100.0f;
        }
    } else {
        WriteWorkingTextOrExit(listPath, "0\n");
    }
    EnableUnitLabels();

    const std::string folder = siteinput::ManagementFolder(1);
    const std::string countPath = siteinput::RotationCountPath(folder);
    int rotations = 1;
    if (platform::FileExists(countPath)) {
        rotations = ReadOrExit<siteinput::RotationCountFile>(countPath).count;
    } else {
        WriteWorkingTextOrExit(countPath, "1\n");
    }
    const std::optional<int> opened = shell::ReadFirstInteger(shell::kOpenFilePath);
    if (!opened) siteinput::FileErrorExitStr(0, shell::kOpenFilePath);
    totalYears = static_cast<unsigned>(std::max(0, siteinput::SiteInput.SimulatedYears));
    if (*opened == 0) {
        // The simulated years changed since the rotations were written: each
        // system of field 1 starts again as one year, the only system as all.
        const int span = rotations == 1 ? siteinput::SiteInput.SimulatedYears : 1;
        for (int r = 1; r <= rotations; ++r) {
            WriteOrExit(siteinput::RotationFilePath(folder, r), siteinput::RotationFile{1, span, 1});
        }
    }
    UpdateData(false);
    return true;
}

bool CropFieldsPage::OnSetActive() {
    // The unit may have changed while another tab was shown (the livestock
    // page writes UnitSystem at once). The fields the page keeps follow into
    // the unit now in force, as the total read again does, and the labels
    // with them: otherwise acres would stand under "ha" and Define field
    // would add areas of two units.
    const int shown = unit;
    ReadUnitAndTotal();
    for (float& a : area) a = AreaInUnit(a, shown, unit);
    EnableUnitLabels();
    UpdateData(false);
    return true;
}

void CropFieldsPage::OnUnit() {
    const int before = unit;
    if (!UpdateData(true)) return;
    for (float& a : area) a = AreaInUnit(a, before, unit);
    totalArea = AreaInUnit(totalArea, before, unit);
    EnableUnitLabels();
    UpdateData(false);
}

void CropFieldsPage::OnYearStep(bool forward) {
    if (!UpdateData(true)) return;
    if (forward) {
        if (year < totalYears) ++year;
    } else if (totalYears != 0 && year > 1) {
        --year;
    }
    UpdateData(false);
}

void CropFieldsPage::OnDefineField() {
    if (!UpdateData(true)) return;
    if (selected < 0) {
        platform::MessageBox("Please select a crop for definition");
        return;
    }
    // The farm's sums are checked before any file is written.
    float sumArea = 0;
    float sumManure = 0;
    for (int k = 0; k < kFarmCropFields; ++k) {
        sumArea += area[static_cast<std::size_t>(k)];
        sumManure += manurePercent[static_cast<std::size_t>(k)];
    }
    // No total given (no manure field) makes the fields the whole farm.
    if (!(totalArea > 0.0f)) {
        totalArea = sumArea;
        UpdateData(false);
    }
    if (!SameSum(sumArea, totalArea)) {
        platform::MessageBox(
            siteinput::FormatText("Sum of the defined cropfield areas (%5.2f) is not equal to the total area (%5.2f)",
                                  static_cast<double>(sumArea), static_cast<double>(totalArea)));
        return;
    }
    // No more fields than the engine runs, and a cycle (all simulated years)
    // no longer than a site file carries: the farm could be neither run nor
    // saved.
    int fieldsUsed = 0;
    for (int k = 0; k < kFarmCropFields; ++k) {
        if (!(area[static_cast<std::size_t>(k)] > 0.0f) && k != selected) continue;
        ++fieldsUsed;
        const std::string problem = siteinput::LimitProblem("FarmCropFields", fieldsUsed);
        if (!problem.empty()) {
            platform::MessageBox("Crop field " + std::to_string(k + 1) + ": " + problem);
            return;
        }
    }
    if (const std::string problem = siteinput::LimitProblem("CycleYears", totalYears); !problem.empty()) {
        platform::MessageBox("Total simulated years: " + problem);
        return;
    }
    // A farm without animals has no manure to share: no shares is right.
    const bool noManure = sumManure == 0.0f && !FarmKeepsAnimals(siteinput::SiteInput.SimulatedYears);
    if (!SameSum(sumManure, 100.0f) && !noManure) {
        platform::MessageBox(
            siteinput::FormatText("The sum of manure percents is not 100 but %f", static_cast<double>(sumManure)));
        return;
    }

    const int n = selected + 1;
    const std::string folder = siteinput::ManagementFolder(n);
    (void)platform::MakeDirectory(folder);
    const int y = static_cast<int>(year);
    const int span = static_cast<int>(totalYears);
    WriteOrExit(siteinput::RotationYearSelectionPath(), siteinput::RotationYearSelection{1, y});
    // One cropping system whose cycle lasts all simulated years.
    WriteOrExit(siteinput::RotationCountPath(folder), siteinput::RotationCountFile{1});
    WriteOrExit(siteinput::RotationFilePath(folder, 1), siteinput::RotationFile{1, span, span});
    if (!UpdateData(true)) return;
    if (const siteinput::WriteOutcome made = siteinput::WriteDefaultYearFiles(folder, 1, y); !made) {
        if (made.path == siteinput::CropYearPath(folder, 1, y)) siteinput::FileErrorExitStr(1, made.path);
        platform::FatalExit("Can not create file " + made.path);
    }

    siteinput::FieldCropsFile fields;
    for (int k = 0; k < kFarmCropFields; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!(area[i] > 0.0f)) continue;
        const int entry = static_cast<int>(fields.fields.size()) + 1;
        WriteWorkingTextOrExit(FieldCropPath(entry), siteinput::FormatText("%d  %f  %f\n", cropType[i],
                                                                     static_cast<double>(area[i]),
                                                                     static_cast<double>(manurePercent[i] * 0.01f)));
        const float hectares = unit == 1 ? area[i] * kHectaresPerAcre : area[i];
        fields.fields.push_back({entry, cropType[i], hectares, manurePercent[i] * 0.01f});
    }
    WriteOrExit(siteinput::FieldCropsPath(), fields);
    const int entries = static_cast<int>(fields.fields.size());
    const int typeOfEntry = n <= entries ? fields.fields[static_cast<std::size_t>(n - 1)].cropType : 0;
    WriteOrExit(siteinput::CropNumberPath(), siteinput::CropNumberFile{entries, n, typeOfEntry});

    if (runSheet_) runSheet_();
}

}  // namespace vesk::sheets
