/*
 * Edits the input files of a farm's feedlots, one file for each feedlot and year.
 * LoadCurrentFeedlot reads a file into the dialog's members through FromFile, and
 * SaveCurrentFeedlot writes them back through ToFile. The arrows and OK save the feedlot shown
 * before moving on or closing, and a save refused for bad fractions keeps it on screen. Files hold
 * metric values; when the unit system read from its file is English, feed rate, bedding amount,
 * floor area and fan rate are converted on load and save. Chosen source and climate file names
 * live in a process-wide RememberedFeedlotFiles that the file lists mirror.
 */
#include "vesk/sheets/feedlot_dialog.h"

#include <algorithm>

#include "page_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/sheets/livestock_page.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_input_record.h"

namespace vesk::sheets {

using namespace feedlot;
using platform::MessageBox;
using platform::ui::DataExchange;
using siteinput::FeedlotFile;

namespace {

// Ids of the group boxes that frame the controls; here they are only passed to AddGroupBox and
// BeginGroup, never exchanged or enabled.
constexpr int kHerdGroup = 1900;
constexpr int kFloorGroup = 1901;
constexpr int kBeddingGroup = 1902;
constexpr int kVentilationGroup = 1903;
constexpr int kLiquidGroup = 1904;
constexpr int kSolidGroup = 1905;
constexpr int kFlushingGroup = 1906;
constexpr int kUnitGroup = 1907;
constexpr int kFarmGroup = 1908;

// Shown in the file lists and written in place of a source or climate file when there is none;
// OnMode, OnNatural and FromFile put it back into the lists.
constexpr const char* kNone = "None";
// Labels of the five fraction edits: index k names kLiquid[k] and kSolid[k], and so the k-th entry
// of the liquid and solid members.
constexpr const char* kDestinations[5] = {"Compost", "Lagoon", "Digester", "Field", "Remain"};

// The fields of the average herd, which the file sources replace.
constexpr int kHerdFields[] = {kAnimalTypes, kHeads, kFeedRate, kCrudeProtein, kPhosphorus};

}  // namespace

// One set of remembered file names for the whole process, made on the first call; every
// FeedlotDialog reads and writes the same object, so a choice outlives one feedlot or one opening
// of the dialog.
RememberedFeedlotFiles& FeedlotFilesRemembered() {
    static RememberedFeedlotFiles remembered;
    return remembered;
}

// The third argument of AddRadio names the first radio of its group, and DoDataExchange exchanges
// that id as the index of the checked radio: Slatted is 0, Concrete 1, Sub-floor 2, Outdoor 3, as
// their labels show. The four input-mode radios give the indices 0 to 3 that OnMode, inputMode and
// the file's dataSource share.
FeedlotDialog::FeedlotDialog() : Dialog(kTemplate, "Feedlot") {
    auto& c = Controls();
    c.AddGroupBox(kHerdGroup, "Animals and feed");
    c.BeginGroup(kHerdGroup);
    c.AddRadio(kModeAverage, "Manually define average numbers", kModeAverage);
    c.AddRadio(kModeHerdFile, "Select a file containing daily herd/feed data", kModeAverage);
    c.AddButton(kSelectHerdFile, "Select");
    c.AddListBox(kHerdList, "");
    c.AddRadio(kModeExcretionFile, "Select a file containing daily excretion data", kModeAverage);
    c.AddButton(kSelectExcretionFile, "Select");
    c.AddListBox(kExcretionList, "");
    c.AddRadio(kModeNutritionModel, "Select a nutrition model", kModeAverage).Disabled();
    c.AddComboBox(kNutritionModels, "Nutrition model")
        .Items({"(1) ", "(2) ", "(3) ", "(4) Swine Growth", "(5) Swine Sow", "(6) "})
        .Disabled();
    c.AddComboBox(kAnimalTypes, "Animal type")
        .Items({"(1) Dairy cow", "(2) Beef cow", "(3) Veal", "(4) Pig", "(5) Sheep", "(6) Poultry"});
    c.AddEdit(kHeads, "Population (heads)");
    c.AddEdit(kFeedRate, "Feed rate (dry matter /head/day)");
    c.AddStatic(kFeedKg, "kg").Beside();
    c.AddStatic(kFeedLb, "lb").Beside();
    c.AddEdit(kCrudeProtein, "Crude protein (%)");
    c.AddEdit(kPhosphorus, "P concentration (%)");
    c.AddButton(kFeedCalculator, "Feed nutrient calculator");
    c.EndGroup();

    c.AddGroupBox(kFloorGroup, "Floor").Column(1);
    c.BeginGroup(kFloorGroup);
    c.AddRadio(kFloorSlatted, "Indoor, slatted floor with gutter (0)", kFloorSlatted);
    c.AddRadio(kFloorConcrete, "Indoor, concrete surface (1)", kFloorSlatted);
    c.AddRadio(kFloorSubFloor, "Indoor, sub-floor (only gutter) (2)", kFloorSlatted);
    c.AddRadio(kFloorOutdoor, "Outdoor pen with bare soil (3)", kFloorSlatted);
    c.AddEdit(kFloorArea, "Area: square");
    c.AddStatic(kAreaMeter, "meter").Beside();
    c.AddStatic(kAreaFeet, "feet").Beside();
    c.EndGroup();
    c.AddGroupBox(kBeddingGroup, "Bedding").Column(1);
    c.BeginGroup(kBeddingGroup);
    c.AddRadio(kBeddingNone, "None", kBeddingNone);
    c.AddRadio(kBeddingStraw, "Straw", kBeddingNone);
    c.AddRadio(kBeddingSawdust, "Sawdust", kBeddingNone);
    c.AddRadio(kBeddingSolids, "Manure solids", kBeddingNone);
    c.AddRadio(kBeddingSand, "Sand", kBeddingNone);
    c.AddEdit(kBeddingAmount, "Amount (dry matter) per application");
    c.AddStatic(kBeddingKg, "kg").Beside();
    c.AddStatic(kBeddingLb, "lb").Beside();
    c.AddEdit(kBeddingCN, "C/N ratio");
    c.AddEdit(kBeddingFrequency, "Frequency (days per application)");
    c.EndGroup();
    c.AddGroupBox(kVentilationGroup, "Ventilation").Column(1);
    c.BeginGroup(kVentilationGroup);
    c.AddRadio(kVentNatural, "Natural", kVentNatural);
    c.AddRadio(kVentFans, "Fans       Rate (m3/s)", kVentNatural);
    c.AddEdit(kFanRate, "Fan rate");
    c.AddStatic(kFanMeter, "cubic meter per second").Beside();
    c.AddStatic(kFanFoot, "cubic foot per second").Beside();
    c.AddButton(kSelectIndoorClimate, "Select an indoor climate file");
    c.AddListBox(kIndoorClimateList, "");
    c.EndGroup();

    c.AddEdit(kRemovalFrequency, "Manure removal frequency (days per removal)").Column(2);
    c.AddGroupBox(kLiquidGroup, "Liquid waste (fractions)").Column(2);
    c.BeginGroup(kLiquidGroup);
    for (int k = 0; k < 5; ++k) c.AddEdit(kLiquid[static_cast<std::size_t>(k)], kDestinations[k]);
    c.EndGroup();
    c.AddGroupBox(kSolidGroup, "Solid waste (fractions)").Column(2);
    c.BeginGroup(kSolidGroup);
    for (int k = 0; k < 5; ++k) c.AddEdit(kSolid[static_cast<std::size_t>(k)], kDestinations[k]);
    c.EndGroup();
    c.AddEdit(kStorage, "Storage").Column(2).Hidden().Disabled();
    c.AddGroupBox(kFlushingGroup, "Flushing liquid").Column(2);
    c.BeginGroup(kFlushingGroup);
    c.AddRadio(kFlushWater, "Water", kFlushWater);
    c.AddRadio(kFlushFresh, "Fresh manure liquid", kFlushWater);
    c.AddRadio(kFlushTreated, "Treated manure liquid", kFlushWater).Hidden().Disabled();
    c.EndGroup();
    c.AddGroupBox(kUnitGroup, "").Column(2);
    c.BeginGroup(kUnitGroup);
    c.AddRadio(kMetric, "Unit: Metric", kMetric);
    c.AddRadio(kEnglish, "English", kMetric);
    c.EndGroup();
    c.AddGroupBox(kFarmGroup, "Feedlots and years").Column(2);
    c.BeginGroup(kFarmGroup);
    // A total of 0 is accepted here; Navigate still keeps the feedlot number at 1 or more.
    c.AddEdit(kTotalFeedlots, "Total number of feedlots in the farm").Range(0, siteinput::MaxFeedlots());
    // The numbers shown move only with the arrows, which save the feedlot
    // shown first: typed in, they would send its values to another file.
    c.AddEdit(kCurrentFeedlot, "Define feedlot").ReadOnly();
    c.AddButton(kPreviousFeedlot, "<-");
    c.AddButton(kNextFeedlot, "->");
    c.AddEdit(kSimulatedYears, "Simulated years").ReadOnly();
    c.AddEdit(kCurrentYear, "Define year").ReadOnly();
    c.AddButton(kPreviousYear, "<-");
    c.AddButton(kNextYear, "->");
    c.EndGroup();
    platform::ui::AddOkCancel(c);

    // Each mode number passed matches the radio's place in its group, so OnMode sees the same
    // index UpdateData would read.
    OnClicked(kModeAverage, [this] { OnMode(0); });
    OnClicked(kModeHerdFile, [this] { OnMode(1); });
    OnClicked(kModeExcretionFile, [this] { OnMode(2); });
    OnClicked(kModeNutritionModel, [this] { OnMode(3); });
    // The remembered name is passed by reference, so the helper that fills the list also updates
    // the record ToFile writes.
    OnClicked(kSelectHerdFile, [this] { SelectFile(kHerdList, FeedlotFilesRemembered().herdFile); });
    OnClicked(kSelectExcretionFile, [this] { SelectFile(kExcretionList, FeedlotFilesRemembered().excretionFile); });
    OnClicked(kSelectIndoorClimate, [this] {
        SelectFile(kIndoorClimateList, FeedlotFilesRemembered().indoorClimateFile);
        // A house with an indoor climate file takes its climate from the file.
        ventilation = -1;
        UpdateData(false);
    });
    // A double click on a file list removes its selected entry.
    for (int list : {kHerdList, kExcretionList, kIndoorClimateList}) {
        On(list, platform::ui::Notification::DoubleClick, [this, list] { RemoveSelectedEntry(Controls(), list); });
    }
    OnClicked(kVentNatural, [this] { OnNatural(); });
    // The fan rate is capped when its edit loses focus, not on each keystroke.
    On(kFanRate, platform::ui::Notification::KillFocus, [this] { OnFanRateLeft(); });
    OnClicked(kMetric, [this] { OnUnit(units::kMetric); });
    OnClicked(kEnglish, [this] { OnUnit(units::kEnglish); });
    OnClicked(kFeedCalculator, [this] { OnFeedCalculator(); });
    OnClicked(kNextFeedlot, [this] { Navigate(currentFeedlot, 1, totalFeedlots); });
    OnClicked(kPreviousFeedlot, [this] { Navigate(currentFeedlot, -1, totalFeedlots); });
    OnClicked(kNextYear, [this] { Navigate(currentYear, 1, simulatedYears); });
    OnClicked(kPreviousYear, [this] { Navigate(currentYear, -1, simulatedYears); });
}

// Radios exchange the index of the checked one in their group, -1 when none is checked. The combo
// boxes and file lists are not exchanged: ToFile, FromFile and OnMode reach them through
// Controls().
void FeedlotDialog::DoDataExchange(DataExchange& dx) {
    dx.Radio(kModeAverage, inputMode);
    dx.Text(kHeads, heads);
    dx.Text(kFeedRate, feedRate);
    dx.Text(kCrudeProtein, crudeProtein);
    dx.Radio(kFloorSlatted, floorType);
    dx.Text(kFloorArea, floorArea);
    dx.Radio(kBeddingNone, bedding);
    dx.Text(kBeddingAmount, beddingAmount);
    dx.Text(kBeddingCN, beddingCN);
    dx.Text(kBeddingFrequency, beddingFrequency);
    dx.Radio(kVentNatural, ventilation);
    dx.Text(kFanRate, fanRate);
    for (std::size_t k = 0; k < 5; ++k) dx.Text(kLiquid[k], liquid[k]);
    for (std::size_t k = 0; k < 5; ++k) dx.Text(kSolid[k], solid[k]);
    dx.Text(kRemovalFrequency, removalFrequency);
    dx.Text(kStorage, storage);
    dx.Text(kPhosphorus, phosphorus);
    dx.Radio(kFlushWater, flushing);
    dx.Radio(kMetric, unitSystem);
    dx.Text(kTotalFeedlots, totalFeedlots);
    dx.Text(kCurrentFeedlot, currentFeedlot);
    dx.Text(kSimulatedYears, simulatedYears);
    dx.Text(kCurrentYear, currentYear);
}

bool FeedlotDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // The count file and the first feedlot are those of year 1 whenever the site simulates at
    // least one year.
    simulatedYears = siteinput::SiteInput.SimulatedYears;
    if (simulatedYears > 0) currentYear = 1;
    EnableHerdFields(true);
    GreyUnitLabels();

    // A missing count file means a new farm; an unreadable one is reported and the total keeps the
    // value it had.
    const std::string countPath = siteinput::FeedlotCountPath(currentYear);
    siteinput::FeedlotCountFile count;
    const siteinput::ReadOutcome outcome = siteinput::ReadWorkingFile(countPath, count);
    if (outcome.status == siteinput::ReadStatus::kMissing) {
        // A new farm: one feedlot, shown with the dialog's first values (and
        // in the unit system in force, which the loading reads).
        WriteWorkingTextOrExit(countPath, siteinput::Format(siteinput::FeedlotCountFile{1}));
    } else if (!outcome) {
        MessageBox(outcome.message, "Input Error:");
    } else {
        totalFeedlots = count.count;
    }
    // LoadCurrentFeedlot begins by reading the controls back into the members, so the years and
    // total just set must reach the controls first.
    UpdateData(false);
    LoadCurrentFeedlot();
    return true;
}

// Copies the member values a freshly constructed dialog starts with, leaving the unit system, the
// simulated years and the feedlot and year numbers alone, so the dialog stays on the feedlot it
// shows. The file lists are emptied and no animal type is chosen.
void FeedlotDialog::ResetToFirstValues() {
    const FeedlotDialog first;
    inputMode = first.inputMode;
    heads = first.heads;
    feedRate = first.feedRate;
    crudeProtein = first.crudeProtein;
    floorType = first.floorType;
    floorArea = first.floorArea;
    bedding = first.bedding;
    beddingAmount = first.beddingAmount;
    beddingCN = first.beddingCN;
    beddingFrequency = first.beddingFrequency;
    ventilation = first.ventilation;
    fanRate = first.fanRate;
    liquid = first.liquid;
    solid = first.solid;
    removalFrequency = first.removalFrequency;
    phosphorus = first.phosphorus;
    flushing = first.flushing;
    auto& c = Controls();
    for (int list : {kHerdList, kExcretionList, kIndoorClimateList}) c.ResetContent(list);
    c.SetSelection(kAnimalTypes, -1);
}

// Spreads a read file over the members, the lists and the remembered names. Only the branch of the
// data source is loaded: a herd or excretion file fills its list, a swine model picks its combo
// entry, otherwise the average herd fields are set. The other branches' members keep what they
// held.
void FeedlotDialog::FromFile(const FeedlotFile& f) {
    auto& c = Controls();
    RememberedFeedlotFiles& remembered = FeedlotFilesRemembered();
    inputMode = f.dataSource;
    auto showOne = [&c](int list, const std::string& path) {
        c.ResetContent(list);
        c.AddString(list, path);
    };
    switch (f.dataSource) {
        case 1:
            remembered.herdFile = f.sourceFile;
            showOne(kHerdList, f.sourceFile);
            break;
        case 2:
            remembered.excretionFile = f.sourceFile;
            showOne(kExcretionList, f.sourceFile);
            break;
        case 3:
            remembered.nutritionModel = f.swineModel;
            // Models and animal types are stored from 1, combo entries from 0: model 4 selects
            // entry 3, "(4) Swine Growth".
            c.SetSelection(kNutritionModels, f.swineModel - 1);
            break;
        default:
            c.SetSelection(kAnimalTypes, f.animalType - 1);
            heads = f.heads;
            feedRate = f.feedRate;
            crudeProtein = f.crudeProtein;
            phosphorus = f.feedPhosphorus;
            break;
    }
    floorArea = f.floorArea;
    floorType = f.floorType;
    bedding = f.beddingMaterial;
    beddingCN = f.beddingCN;
    beddingFrequency = f.beddingInterval;
    beddingAmount = f.beddingAmount;
    ventilation = f.ventilation;
    fanRate = f.fanRate;
    // With natural ventilation (index 0) the climate list shows None, whatever the file holds.
    remembered.indoorClimateFile = ventilation == 0 ? kNone : f.indoorClimateFile;
    showOne(kIndoorClimateList, remembered.indoorClimateFile);
    removalFrequency = f.removalFrequency;
    liquid = f.liquid;
    solid = f.solid;
    flushing = f.flushing;
}

// Loads the feedlot of currentYear and currentFeedlot. The unit system is read from its file each
// time, since OnUnit writes it there.
void FeedlotDialog::LoadCurrentFeedlot() {
    UpdateData(true);
    unitSystem = ReadUnitSystemOrExit();
    const std::string path = siteinput::FeedlotPath(currentYear, currentFeedlot);
    FeedlotFile file;
    const siteinput::ReadOutcome outcome = siteinput::ReadWorkingFile(path, file);
    if (outcome) {
        FromFile(file);
    } else {
        // A feedlot not saved yet (a first opening that was cancelled, a
        // year not visited) starts from the dialog's first values; a file
        // that cannot be read is named first.
        if (outcome.status != siteinput::ReadStatus::kMissing) {
            MessageBox(outcome.message, "Input Error:");
        }
        ResetToFirstValues();
    }
    // English shows the stored metric values divided by the factors ToFile multiplies by, so a
    // stored feed rate of 10 kg shows as 22.05 lb.
    if (unitSystem == units::kEnglish) {
        feedRate /= units::kMass;
        beddingAmount /= units::kMass;
        floorArea /= units::kArea;
        fanRate /= units::kVolume;
    }
    // The average herd fields are editable only in mode 0.
    EnableHerdFields(inputMode == 0);
    GreyUnitLabels();
    UpdateData(false);
}

// Builds the file from the members without changing them, so a refused write leaves the shown
// values as typed. Types and models are written from 1: combo entry 0 is written as animal type 1.
FeedlotFile FeedlotDialog::ToFile() const {
    const auto& c = Controls();
    const RememberedFeedlotFiles& remembered = FeedlotFilesRemembered();
    FeedlotFile f;
    f.dataSource = inputMode;
    switch (inputMode) {
        case 1: f.sourceFile = remembered.herdFile; break;
        case 2: f.sourceFile = remembered.excretionFile; break;
        case 3: f.swineModel = c.Selection(kNutritionModels) + 1; break;
        default:
            f.groupCount = 1;
            f.animalType = c.Selection(kAnimalTypes) + 1;
            f.heads = heads;
            f.feedRate = feedRate;
            f.crudeProtein = crudeProtein;
            f.feedPhosphorus = phosphorus;
            break;
    }
    f.floorArea = floorArea;
    f.floorType = floorType;
    f.beddingMaterial = bedding;
    f.beddingCN = beddingCN;
    f.beddingInterval = beddingFrequency;
    f.beddingAmount = beddingAmount;
    f.ventilation = ventilation;
    f.fanRate = fanRate;
    // An empty remembered climate name is written as None.
    f.indoorClimateFile = remembered.indoorClimateFile.empty() ? kNone : remembered.indoorClimateFile;
    f.removalFrequency = removalFrequency;
    f.liquid = liquid;
    f.solid = solid;
    f.flushing = flushing;
    // Values shown in English are multiplied back to metric: 22.05 lb of feed becomes 10 kg, 1000
    // square feet 92.9 square meters.
    if (unitSystem != units::kMetric) {
        f.feedRate *= units::kMass;
        f.beddingAmount *= units::kMass;
        f.floorArea *= units::kArea;
        f.fanRate *= units::kVolume;
    }
    return f;
}

// Reads and checks the shown feedlot and writes its file. It returns false, with a message shown,
// when a field is refused, when either set of five fractions does not sum to one (liquid checked
// first), or when the write fails; callers then keep the feedlot shown.
bool FeedlotDialog::SaveCurrentFeedlot() {
    if (!UpdateData(true)) return false;
    float liquidSum = 0;
    float solidSum = 0;
    // Example: liquid 0.5 0.5 0 0 0 sums to 1 and passes; solid 0 0 0.5 0 0 sums to 0.5 and is
    // refused.
    for (std::size_t k = 0; k < 5; ++k) {
        liquidSum += liquid[k];
        solidSum += solid[k];
    }
    if (!SumsToOne(liquidSum)) {
        MessageBox("The sum of the fractions must be equal to 1 for liquid waste");
        return false;
    }
    if (!SumsToOne(solidSum)) {
        MessageBox("The sum of the fractions must be equal to 1 for solid waster");
        return false;
    }
    const FeedlotFile file = ToFile();
    // The model is remembered only once the fractions have been accepted.
    if (inputMode == 3) FeedlotFilesRemembered().nutritionModel = file.swineModel;
    const std::string path = siteinput::FeedlotPath(currentYear, currentFeedlot);
    const siteinput::WriteOutcome written = siteinput::WriteWorkingFile(path, file);
    if (!written) {
        // The engine could not read what the file would hold (a file name
        // with a blank, say): the user mends it, nothing is written.
        if (written.message.rfind("Cannot create ", 0) == 0) siteinput::CreateErrorExit(written);
        MessageBox(written.message, "Input Error:");
        return false;
    }
    return true;
}

// Saves the shown feedlot, then fills in every year's files before closing; a refused save returns
// before EndDialog, so the dialog stays open.
void FeedlotDialog::OnOK() {
    if (!SaveCurrentFeedlot()) return;
    // Every simulated year gets the farm's number of feedlots, so the
    // engine's input writer finds a count for each; a feedlot of a year that
    // was never shown starts empty (no animals), as the dialog would show it.
    const int years = std::max(simulatedYears, currentYear);
    for (int year = 1; year <= years; ++year) {
        for (int lot = 1; lot <= totalFeedlots; ++lot) {
            const std::string path = siteinput::FeedlotPath(year, lot);
            if (!platform::FileExists(path)) WriteWorkingTextOrExit(path, siteinput::Format(FeedlotFile{}));
        }
        WriteWorkingTextOrExit(siteinput::FeedlotCountPath(year),
                               siteinput::Format(siteinput::FeedlotCountFile{totalFeedlots}));
    }
    EndDialog(platform::ui::kIdOk);
}

// The herd file button is enabled exactly when the average fields are not.
void FeedlotDialog::EnableHerdFields(bool averageNumbers) {
    auto& c = Controls();
    c.Enable(kSelectHerdFile, !averageNumbers);
    for (int id : kHerdFields) c.Enable(id, averageNumbers);
}

// Switches the source of the herd data by radio index. Mode 0 forgets the herd and excretion
// files, shows None in both lists and remembers the model in the combo. Modes 1 and 2 lock the
// average fields. Mode 3 locks them and the herd file button and opens the model combo.
void FeedlotDialog::OnMode(int mode) {
    auto& c = Controls();
    switch (mode) {
        case 0: {
            UpdateData(true);
            RememberedFeedlotFiles& remembered = FeedlotFilesRemembered();
            remembered.herdFile = kNone;
            remembered.excretionFile = kNone;
            for (int list : {kHerdList, kExcretionList}) {
                c.ResetContent(list);
                c.AddString(list, kNone);
            }
            remembered.nutritionModel = c.Selection(kNutritionModels) + 1;
            inputMode = 0;
            c.Enable(kSelectHerdFile, true);
            for (int id : kHerdFields) c.Enable(id, true);
            c.Enable(kNutritionModels, true);
            break;
        }
        case 1:
        case 2:
            inputMode = mode;
            c.Enable(kSelectHerdFile, true);
            for (int id : kHerdFields) c.Enable(id, false);
            if (mode == 1) c.Enable(kNutritionModels, false);
            break;
        case 3:
            UpdateData(true);
            inputMode = 3;
            c.Enable(kSelectHerdFile, false);
            for (int id : kHerdFields) c.Enable(id, false);
            c.Enable(kNutritionModels, true);
            break;
        default: break;
    }
}

// Drops the list's first entry and takes the typed values, then lets the helper put the picked
// file into the list and into the remembered name passed by reference.
void FeedlotDialog::SelectFile(int listId, std::string& remembered) {
    Controls().DeleteString(listId, 0);
    UpdateData(true);
    PutIntoOneFileList(Controls(), listId, ChooseDataFiles(), remembered);
}

// Radio index 0 is Natural; choosing it drops any indoor climate file, which ToFile would
// otherwise write.
void FeedlotDialog::OnNatural() {
    UpdateData(true);
    if (ventilation == 0) {
        FeedlotFilesRemembered().indoorClimateFile = kNone;
        auto& c = Controls();
        c.ResetContent(kIndoorClimateList);
        c.AddString(kIndoorClimateList, kNone);
    }
}

// Caps the fan rate at 1000 when its edit loses focus: 2500 becomes 1000. Text that UpdateData
// refuses is left for the user to mend.
void FeedlotDialog::OnFanRateLeft() {
    if (!UpdateData(true)) return;
    fanRate = std::min(fanRate, 1000.0f);
    UpdateData(false);
}

// Enables the unit labels of the system in force and greys the others.
void FeedlotDialog::GreyUnitLabels() {
    auto& c = Controls();
    const bool english = unitSystem == units::kEnglish;
    for (int id : {kFeedLb, kBeddingLb, kAreaFeet, kFanFoot}) c.Enable(id, english);
    for (int id : {kFeedKg, kBeddingKg, kAreaMeter, kFanMeter}) c.Enable(id, !english);
}

// shown is taken before UpdateData, because reading the controls puts the newly clicked radio into
// unitSystem. On refused input the earlier radio is put back. Otherwise the four unit-bearing
// values are converted from shown to the new unit, and the choice is written to the unit file that
// LoadCurrentFeedlot reads: English to metric turns 22.05 lb of feed into 10 kg.
void FeedlotDialog::OnUnit(int unit) {
    const int shown = unitSystem;
    if (!UpdateData(true)) {
        unitSystem = shown;
        UpdateData(false);
        return;
    }
    unitSystem = unit;
    feedRate = SwitchUnit(feedRate, units::kMass, shown, unit);
    beddingAmount = SwitchUnit(beddingAmount, units::kMass, shown, unit);
    floorArea = SwitchUnit(floorArea, units::kArea, shown, unit);
    fanRate = SwitchUnit(fanRate, units::kVolume, shown, unit);
    WriteUnitSystemOrExit(unit);
    GreyUnitLabels();
    UpdateData(false);
}

// Runs the feed calculator. On OK it reads back three floats from the composition file: dry matter
// intake, crude protein and phosphorus. A missing file goes to FileErrorExitStr and an unreadable
// one is shown. The controls are read before the three values are set, so the other typed values
// survive the UpdateData(false).
void FeedlotDialog::OnFeedCalculator() {
    FeedCalculatorDialog calculator;
    if (calculator.DoModal() != platform::ui::kIdOk) return;
    const std::string path = FeedCompositionPath();
    float values[3] = {};
    const siteinput::ReadOutcome outcome = siteinput::ReadChecked(path, [&values](siteinput::TokenReader& r) {
        values[0] = r.Float("the dry matter intake");
        values[1] = r.Float("the crude protein");
        values[2] = r.Float("the phosphorus");
    });
    if (outcome.status == siteinput::ReadStatus::kMissing) siteinput::FileErrorExitStr(0, path);
    if (!outcome) {
        MessageBox(outcome.message, "Input Error:");
        return;
    }
    if (!UpdateData(true)) return;
    feedRate = values[0];
    crudeProtein = values[1];
    phosphorus = values[2];
    UpdateData(false);
}

// Steps the feedlot or year number by one after saving the shown feedlot. last is a reference, so
// the limit is read after UpdateData(true): a total typed just before the click counts.
void FeedlotDialog::Navigate(int& number, int step, const int& last) {
    if (!UpdateData(true)) return;
    // A feedlot whose values were refused stays shown, so the user can mend
    // them instead of losing them to the next feedlot.
    if (currentFeedlot > 0 && !SaveCurrentFeedlot()) return;
    // Kept between 1 and the limit, or 1 when the limit is lower: with 3 feedlots, Next from 2
    // gives 3, and Previous from 1 stays at 1 although the feedlot was saved.
    number = std::clamp(number + step, 1, std::max(last, 1));
    UpdateData(false);
    LoadCurrentFeedlot();
}

}  // namespace vesk::sheets
