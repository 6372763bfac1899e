/*
 * Dialogs for the farm's manure facilities: compost, lagoon, digester, land application, grazing
 * plot and silo. Most of them read their working file when they open, and create it with default
 * text when it is missing. They show the values in the unit system read from the unit file, and on
 * OK they validate, convert back to metric and write the file. Compost and lagoon removals and
 * grazing applications live in function-local static tables that outlast each dialog. DatedEvents
 * views of those tables load, show, store, step and list the dated entries. The grazing plot's
 * text format is defined here by Parse, Format and Check.
 */
#include "vesk/sheets/manure_facilities.h"

#include <algorithm>

#include "page_support.h"
#include "vesk/sheets/dated_events.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/sheets/livestock_page.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

using platform::MessageBox;
using platform::ui::DataExchange;
using siteinput::ReadOutcome;
using siteinput::ReadStatus;

namespace {

// Control IDs of the unit radio group box and the removal group box; the compost and lagoon
// dialogs both use the removal group ID.
constexpr int kUnitGroup = 1910;
constexpr int kRemovalGroup = 1911;

using Removals = DatedEvents<siteinput::RemovalEvent, kMaxRemovals + 1, 1>;
using Grazings = DatedEvents<GrazingApplication, kMaxGrazingApplications>;

// Removal k of `table` into a dialog's fields, which stay as they are when k
// is no removal.
void ShowRemovalIn(RemovalTable& table, int k, int& month, int& day, float& toField, float& toOther, float& remain) {
    // When k is no entry of the table, Show returns false and leaves the caller's fields
    // unchanged.
    siteinput::RemovalEvent r;
    if (!Removals(table).Show(k, r)) return;
    month = r.month;
    day = r.day;
    toField = r.toField;
    toOther = r.toOther;
    remain = r.remain;
}

// Reads a facility file; one with more removals than the dialog keeps as a
// refusal naming the file.
template <class File>
ReadOutcome ReadFacility(const std::string& path, File& file) {
    const ReadOutcome outcome = siteinput::ReadWorkingFile(path, file);
    // The requires-expression keeps this check only for file types that have removals; for the
    // others the read outcome passes through unchanged.
    if constexpr (requires { file.removals; }) {
        // A file with more removals than the table can hold is refused here, so that Load never
        // receives more entries than kMaxRemovals.
        if (outcome && file.removals.size() > static_cast<std::size_t>(kMaxRemovals)) {
            return ReadOutcome::Malformed(path, std::to_string(file.removals.size()) + " removals; this dialog keeps " +
                                                    std::to_string(kMaxRemovals) + " a year");
        }
    }
    return outcome;
}

// A facility file that is not there yet is created empty; one its reader
// refuses is named. True when `file` holds the file's values.
template <class File>
bool LoadOrCreate(const std::string& path, File& file, const std::string& empty) {
    // A return of false means the dialog keeps its own initial values. A missing file is created
    // with `empty`, while a refused file is only reported and left as it is.
    const ReadOutcome outcome = ReadFacility(path, file);
    if (outcome) return true;
    if (outcome.status == ReadStatus::kMissing) {
        WriteWorkingTextOrExit(path, empty);
    } else {
        MessageBox(outcome.message, "Input Error:");
    }
    return false;
}

void AddUnitRadios(platform::ui::ControlModel& c, int column) {
    // Radio 1560 joins the group led by 1559, so the exchanged index is 0 for metric and 1 for
    // English.
    c.AddGroupBox(kUnitGroup, "").Column(column);
    c.BeginGroup(kUnitGroup);
    c.AddRadio(1559, "Unit: Metric", 1559);
    c.AddRadio(1560, "English", 1559);
    c.EndGroup();
}

// Writes a facility file or ends the program with "Cannot create %s"; a
// value the engine would refuse is told and nothing is written.
template <class File>
bool WriteFacility(const std::string& path, const File& file) {
    const siteinput::WriteOutcome written = siteinput::WriteWorkingFile(path, file);
    if (written) return true;
    // rfind at position 0 tests for the prefix. A "Cannot create " message ends the program, while
    // any other message is a value refusal, which leaves the dialog open.
    if (written.message.rfind("Cannot create ", 0) == 0) siteinput::CreateErrorExit(written);
    MessageBox(written.message, "Input Error:");
    return false;
}

}  // namespace

RemovalTable& CompostRemovals() {
    // A single table per process, shared by every compost dialog. Opening a dialog over a good
    // file replaces its entries with the file's.
    static RemovalTable table{};
    return table;
}

RemovalTable& LagoonRemovals() {
    static RemovalTable table{};
    return table;
}

// ---- Compost

CompostDialog::CompostDialog() : Dialog(kTemplate, "Compost") {
    auto& c = Controls();
    c.AddEdit(kPorosity, "Compost porosity (0 - 1): ");
    c.AddEdit(kCover, "Compost cover (1 - Air open; 2 - Sheltered; 3 - Isolated): ");
    c.AddEdit(kLitterAmount, "Additional litter amount:");
    c.AddStatic(kKgDM, "kg DM").Beside();
    c.AddStatic(kLbDM, "lb DM").Beside();
    c.AddEdit(kLitterCN, "Additional litter C/N ratio");
    // Hidden and disabled, but still exchanged, so its value is read and shown like the others.
    c.AddEdit(kStorageDays, "Storage days").Hidden().Disabled();
    AddUnitRadios(c, 0);
    c.AddGroupBox(kRemovalGroup, "Compost removal").Column(1);
    c.BeginGroup(kRemovalGroup);
    c.AddEdit(kRemovals, "Times of removing  per year").Range(0, kMaxRemovals);
    c.AddEdit(kCurrentRemoval, "Application #").ReadOnly();
    c.AddEdit(kMonth, "Date:  month");
    c.AddEdit(kDay, "day");
    c.AddEdit(kToField, "applied to field");
    c.AddEdit(kSold, "sold to market");
    c.AddEdit(kRemaining, "remaining in compost");
    c.AddButton(kPrevious, "<--");
    c.AddButton(kNext, "-->");
    c.EndGroup();
    platform::ui::AddOkCancel(c);
    OnClicked(kNext, [this] { Move(1); });
    OnClicked(kPrevious, [this] { Move(-1); });
    OnClicked(kMetric, [this] { OnUnit(units::kMetric); });
    OnClicked(kEnglish, [this] { OnUnit(units::kEnglish); });
}

void CompostDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(kPorosity, porosity);
    dx.Text(kRemaining, remaining);
    dx.Text(kToField, toField);
    dx.Text(kSold, sold);
    dx.Text(kLitterAmount, litterAmount);
    dx.Text(kLitterCN, litterCN);
    dx.Text(kStorageDays, storageDays);
    dx.Radio(kMetric, unitSystem);
    dx.Text(kCover, cover);
    dx.Text(kRemovals, removals);
    dx.Text(kCurrentRemoval, currentRemoval);
    dx.Text(kMonth, month);
    dx.Text(kDay, day);
}

// The fields map to the removal in the order month, day, to field, to other, remaining, and sold
// fills the to-other share.
siteinput::RemovalEvent CompostDialog::Shown() const { return {month, day, toField, sold, remaining}; }

void CompostDialog::ShowRemoval(int removal) {
    // The number is set even when Show finds no such removal, so the arrows and OK store into that
    // index.
    currentRemoval = removal;
    ShowRemovalIn(CompostRemovals(), removal, month, day, toField, sold, remaining);
}

void CompostDialog::StoreShown() { Removals(CompostRemovals()).Store(currentRemoval, Shown()); }

void CompostDialog::GreyUnitLabels() {
    Controls().Enable(kKgDM, unitSystem == units::kMetric);
    Controls().Enable(kLbDM, unitSystem == units::kEnglish);
}

bool CompostDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // The unit is shown whether or not there is a file: a dialog showing no
    // unit would convert the values on OK as if they were English.
    unitSystem = ReadUnitSystemOrExit();
    siteinput::CompostFile file;
    if (LoadOrCreate(siteinput::CompostPath(), file, siteinput::Format(siteinput::CompostFile{}))) {
        porosity = file.porosity;
        cover = file.cover;
        removals = static_cast<int>(file.removals.size());
        litterAmount = file.litterAmount;
        litterCN = file.litterCN;
        Removals(CompostRemovals()).Load(file.removals);
        // The porosity is a fraction of the heap's volume, the same in
        // every unit system.
        if (unitSystem == units::kEnglish) litterAmount /= units::kMass;
    }
    // The first removal is the one shown, also of a new file: typed in, it
    // is stored by the arrows and by OK.
    ShowRemoval(1);
    GreyUnitLabels();
    UpdateData(false);
    return true;
}

void CompostDialog::Move(int step) {
    if (!UpdateData(true)) return;
    // Stepping is blocked until the three fractions of the shown removal sum to one, so an
    // unbalanced removal is never stored by the arrows.
    if (!SumsToOne(toField + sold + remaining)) {
        MessageBox("The sum of fractions of the compost manure effluxes must be equal to 1");
        return;
    }
    // Step receives the shown removal and the count, and ShowRemoval shows the index it returns.
    ShowRemoval(Removals(CompostRemovals()).Step(currentRemoval, step, removals, Shown()));
    UpdateData(false);
}

void CompostDialog::OnUnit(int unit) {
    // The old unit is saved first because the click has already checked the new radio, so
    // UpdateData(true) reads the new unit into unitSystem.
    const int shown = unitSystem;
    if (!UpdateData(true)) return;
    // SwitchUnit converts the shown amount from the old unit to the new one; the other fields
    // carry no unit.
    litterAmount = SwitchUnit(litterAmount, units::kMass, shown, unit);
    unitSystem = unit;
    GreyUnitLabels();
    UpdateData(false);
}

void CompostDialog::OnOK() {
    if (!UpdateData(true)) return;
    const bool metric = unitSystem == units::kMetric;
    siteinput::CompostFile file;
    file.porosity = porosity;
    // The amount is converted back to metric before the porosity check; when the check fails,
    // nothing is stored or written.
    file.litterAmount = metric ? litterAmount : litterAmount * units::kMass;
    if (file.porosity == 0) {
        MessageBox("Porosity is not correct");
        return;
    }
    StoreShown();
    file.cover = cover;
    file.litterCN = litterCN;
    // Only the first `removals` entries of the table are written; entries beyond them stay in the
    // table unwritten.
    file.removals = Removals(CompostRemovals()).Listed(removals);
    if (!WriteFacility(siteinput::CompostPath(), file)) return;
    EndDialog(platform::ui::kIdOk);
}

// ---- Lagoon

LagoonDialog::LagoonDialog() : Dialog(kTemplate, "Lagoon or tank for slurry storage") {
    auto& c = Controls();
    c.AddEdit(kCapacity, "Capacity: ");
    c.AddStatic(kM3, "m3").Beside();
    c.AddStatic(kFt3, "ft3").Beside();
    // Hidden and disabled, yet exchanged as spare.
    c.AddEdit(kSpare, "").Hidden().Disabled();
    c.AddEdit(kSurfaceArea, "Surface area:");
    c.AddStatic(kM2, "m2").Beside();
    c.AddStatic(kFt2, "ft2").Beside();
    constexpr int kRainGroup = 1912;
    constexpr int kCoverGroup = 1913;
    c.AddGroupBox(kRainGroup, "Receives rain water");
    c.BeginGroup(kRainGroup);
    c.AddRadio(kRainYes, "Yes", kRainYes);
    c.AddRadio(kRainNo, "No", kRainYes);
    c.EndGroup();
    c.AddGroupBox(kCoverGroup, "Coverage");
    c.BeginGroup(kCoverGroup);
    c.AddRadio(kCoverNone, "None", kCoverNone);
    c.AddRadio(kCoverLoose, "Loose", kCoverNone);
    c.AddRadio(kCoverTight, "Tight", kCoverNone);
    c.EndGroup();
    AddUnitRadios(c, 0);
    c.AddGroupBox(kRemovalGroup, "Slurry removal").Column(1);
    c.BeginGroup(kRemovalGroup);
    c.AddEdit(kRemovals, "Times of removing lagoon slurry  per year").Range(0, kMaxRemovals);
    c.AddEdit(kCurrentRemoval, "Application #").ReadOnly();
    c.AddEdit(kMonth, "Date:  month");
    c.AddEdit(kDay, "day");
    c.AddEdit(kToField, "Applied to field (fraction)");
    c.AddEdit(kToDigester, "Transfered to digester (fraction)");
    c.AddEdit(kRemaining, "Remaining in lagoon (fraction)");
    c.AddButton(kPrevious, "<--");
    c.AddButton(kNext, "-->");
    c.EndGroup();
    platform::ui::AddOkCancel(c);
    OnClicked(kNext, [this] { Move(1); });
    OnClicked(kPrevious, [this] { Move(-1); });
    OnClicked(kMetric, [this] { OnUnit(units::kMetric); });
    OnClicked(kEnglish, [this] { OnUnit(units::kEnglish); });
}

void LagoonDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(kCapacity, capacity);
    dx.Text(kSpare, spare);
    dx.Text(kSurfaceArea, surfaceArea);
    // The rain flag is the radio index, so a file value of 0 checks Yes and 1 checks No.
    dx.Radio(kRainYes, rain);
    // Coverage is the radio index: 0 none, 1 loose and 2 tight, which is the file's cover value
    // minus 1.
    dx.Radio(kCoverNone, coverage);
    dx.Text(kRemaining, remaining);
    dx.Text(kToField, toField);
    dx.Text(kToDigester, toDigester);
    dx.Radio(kMetric, unitSystem);
    dx.Text(kRemovals, removals);
    dx.Text(kCurrentRemoval, currentRemoval);
    dx.Text(kMonth, month);
    dx.Text(kDay, day);
}

siteinput::RemovalEvent LagoonDialog::Shown() const { return {month, day, toField, toDigester, remaining}; }

void LagoonDialog::ShowRemoval(int removal) {
    currentRemoval = removal;
    ShowRemovalIn(LagoonRemovals(), removal, month, day, toField, toDigester, remaining);
}

void LagoonDialog::StoreShown() { Removals(LagoonRemovals()).Store(currentRemoval, Shown()); }

void LagoonDialog::GreyUnitLabels() {
    const bool metric = unitSystem == units::kMetric;
    for (int id : {kM3, kM2}) Controls().Enable(id, metric);
    for (int id : {kFt3, kFt2}) Controls().Enable(id, unitSystem == units::kEnglish);
}

bool LagoonDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    unitSystem = ReadUnitSystemOrExit();
    siteinput::LagoonFile file;
    if (LoadOrCreate(siteinput::LagoonPath(), file,
                     siteinput::Format(siteinput::LagoonFile{}, siteinput::FileLayout::kSiteFile))) {
        capacity = file.capacity;
        surfaceArea = file.surfaceArea;
        coverage = file.cover - 1;
        rain = file.rainFlag;
        removals = static_cast<int>(file.removals.size());
        Removals(LagoonRemovals()).Load(file.removals);
        if (unitSystem == units::kEnglish) {
            // Capacity and area are divided by the volume and area factors for English units and
            // multiplied back on OK.
            capacity /= units::kVolume;
            surfaceArea /= units::kArea;
        }
        // With no removals, nothing is shown and currentRemoval keeps its previous value.
        if (removals > 0) ShowRemoval(1);
    }
    GreyUnitLabels();
    UpdateData(false);
    return true;
}

void LagoonDialog::Move(int step) {
    if (!UpdateData(true)) return;
    // Unlike the compost dialog, stepping does not check the fraction sum; only OK checks it.
    ShowRemoval(Removals(LagoonRemovals()).Step(currentRemoval, step, removals, Shown()));
    UpdateData(false);
}

void LagoonDialog::OnUnit(int unit) {
    const int shown = unitSystem;
    if (!UpdateData(true)) return;
    capacity = SwitchUnit(capacity, units::kVolume, shown, unit);
    surfaceArea = SwitchUnit(surfaceArea, units::kArea, shown, unit);
    unitSystem = unit;
    GreyUnitLabels();
    UpdateData(false);
}

void LagoonDialog::OnOK() {
    if (!UpdateData(true)) return;
    // Checks run in order and each stops OK at its message: capacity, surface area, then the shown
    // removal's fractions.
    if (capacity == 0) {
        MessageBox("Please define lagoon capacity");
        return;
    }
    if (surfaceArea == 0) {
        MessageBox("Please define lagoon surface area");
        return;
    }
    // A lagoon that is never emptied has no removal to split.
    if (removals > 0 && !SumsToOne(toField + toDigester + remaining)) {
        MessageBox("The sum of fractions of the laggon slurry effluxes must be equal to 1");
        return;
    }
    StoreShown();
    const bool metric = unitSystem == units::kMetric;
    siteinput::LagoonFile file;
    file.capacity = metric ? capacity : capacity * units::kVolume;
    file.surfaceArea = metric ? surfaceArea : surfaceArea * units::kArea;
    file.cover = coverage + 1;
    file.rainFlag = rain;
    file.removals = Removals(LagoonRemovals()).Listed(removals);
    const std::string path = siteinput::LagoonPath();
    const siteinput::WriteOutcome written = siteinput::WriteWorkingFile(path, file);
    if (!written) {
        // A creation failure ends the program with the path and the reason; other refusals are
        // shown, and the dialog stays open.
        if (written.message.rfind("Cannot create ", 0) == 0) {
            platform::FatalExit("Cannot create file " + path + ": " + written.reason);
        }
        MessageBox(written.message, "Input Error:");
        return;
    }
    EndDialog(platform::ui::kIdOk);
}

// ---- Digester

float DigesterDialog::ClassFactor(int temperatureClass) {
    // The argument is the radio index in the temperature group: 0 psychrophilic, 1 mesophilic, 2
    // thermophilic. Aerobic (3) and any other index give 0.
    switch (temperatureClass) {
        case 0: return 0.3f;
        case 1: return 0.4f;
        case 2: return 0.5f;
        default: return 0.0f;
    }
}

DigesterDialog::DigesterDialog() : Dialog(kTemplate, "Digester") {
    auto& c = Controls();
    c.AddEdit(kRetention, "Retention time (days)");
    constexpr int kClassGroup = 1914;
    c.AddGroupBox(kClassGroup, "Temperature");
    c.BeginGroup(kClassGroup);
    c.AddStatic(kCelsius, "degree C ");
    c.AddStatic(kFahrenheit, "degree F:   <68   68-104   104-140");
    // The radios follow the order of the classes in ClassFactor, so their index is the stored
    // temperatureClass.
    c.AddRadio(kPsychrophilic, "Anaerobic psychrophilic  <20", kPsychrophilic);
    c.AddRadio(kMesophilic, "Anaerobic mesophilic    20-40", kPsychrophilic);
    c.AddRadio(kThermophilic, "Anaerobic thermophilic  40-60", kPsychrophilic);
    c.AddRadio(kAerobic, "Aerobic ", kPsychrophilic);
    c.EndGroup();
    c.AddEdit(kToField, "Fraction applied to this farm field (0-1)");
    c.AddEdit(kToLagoon, "Fraction transfered to lagoon (0-1)");
    c.AddEdit(kToBedding, "Fraction applied for bedding (0-1)");
    platform::ui::AddOkCancel(c);
}

void DigesterDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(kRetention, retentionDays);
    dx.Radio(kPsychrophilic, temperatureClass);
    dx.Text(kToField, toField);
    dx.Text(kToLagoon, toLagoon);
    dx.Text(kToBedding, toBedding);
}

bool DigesterDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    siteinput::DigesterFile file;
    if (LoadOrCreate(siteinput::DigesterPath(), file, siteinput::Format(siteinput::DigesterFile{}))) {
        temperatureClass = file.temperatureClass;
        retentionDays = file.retentionDays;
        toField = file.toField;
        toLagoon = file.toLagoon;
        toBedding = file.toBedding;
    }
    // The unit only picks which temperature label is enabled; no value here is converted.
    const bool english = ReadUnitSystemOrExit() == units::kEnglish;
    Controls().Enable(kFahrenheit, english);
    Controls().Enable(kCelsius, !english);
    UpdateData(false);
    return true;
}

void DigesterDialog::OnOK() {
    if (!UpdateData(true)) return;
    // A retention of 0 is refused before the fractions are checked.
    if (retentionDays == 0) {
        MessageBox("Please fill retention time");
        return;
    }
    if (!SumsToOne(toField + toLagoon + toBedding)) {
        MessageBox("The sum of fractions of the digester effluent must be equal to 1");
        return;
    }
    siteinput::DigesterFile file;
    file.temperatureClass = temperatureClass;
    // The factor is derived from the class when the file is written, so it always matches the
    // chosen radio.
    file.classFactor = ClassFactor(temperatureClass);
    file.retentionDays = retentionDays;
    file.toField = toField;
    file.toLagoon = toLagoon;
    file.toBedding = toBedding;
    if (!WriteFacility(siteinput::DigesterPath(), file)) return;
    EndDialog(platform::ui::kIdOk);
}

// ---- Land application

LandApplicationDialog::LandApplicationDialog() : Dialog(kTemplate, "Land application") {
    auto& c = Controls();
    c.AddEdit(kArea, "Area of the field receiving manure : ");
    c.AddStatic(kHa, "ha").Beside();
    c.AddStatic(kAcre, "acre").Beside();
    AddUnitRadios(c, 0);
    platform::ui::AddOkCancel(c);
    OnClicked(kMetric, [this] { OnUnit(units::kMetric); });
    OnClicked(kEnglish, [this] { OnUnit(units::kEnglish); });
}

void LandApplicationDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(kArea, area);
    dx.Radio(kMetric, unitSystem);
}

void LandApplicationDialog::GreyUnitLabels() {
    Controls().Enable(kHa, unitSystem == units::kMetric);
    Controls().Enable(kAcre, unitSystem == units::kEnglish);
}

bool LandApplicationDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // This dialog makes the unit file it needs: metric when there is none.
    if (!platform::FileExists(siteinput::UnitSystemPath())) WriteUnitSystemOrExit(units::kMetric);
    siteinput::FieldAreaFile file;
    const ReadOutcome outcome = siteinput::ReadWorkingFile(siteinput::FieldAreaPath(), file);
    // Both a missing file, which is created with defaults, and a refused file leave the area and
    // unit as the dialog's initial values. Only a file read in full sets them.
    if (outcome.status == ReadStatus::kMissing) {
        WriteWorkingTextOrExit(siteinput::FieldAreaPath(), siteinput::Format(siteinput::FieldAreaFile{}));
    } else if (!outcome) {
        MessageBox(outcome.message, "Input Error:");
    } else {
        unitSystem = ReadUnitSystemOrExit();
        area = unitSystem == units::kEnglish ? file.area / units::kLand : file.area;
    }
    GreyUnitLabels();
    UpdateData(false);
    return true;
}

void LandApplicationDialog::OnUnit(int unit) {
    const int shown = unitSystem;
    if (!UpdateData(true)) return;
    area = SwitchUnit(area, units::kLand, shown, unit);
    unitSystem = unit;
    GreyUnitLabels();
    UpdateData(false);
}

void LandApplicationDialog::OnOK() {
    if (!UpdateData(true)) return;
    // The negated comparison also refuses a negative area and a NaN, not only zero.
    if (!(area > 0)) {
        MessageBox("Please specify field area");
        return;
    }
    // English acres are multiplied by the land factor, so the file always holds hectares.
    const float hectares = unitSystem == units::kMetric ? area : area * units::kLand;
    if (!WriteFacility(siteinput::FieldAreaPath(), siteinput::FieldAreaFile{hectares})) return;
    EndDialog(platform::ui::kIdOk);
}

// ---- Grazing plot

std::string GrazingPlotPath() { return siteinput::InterFile("ManureGraze.txt"); }

void Parse(siteinput::TokenReader& reader, GrazingPlotFile& f) {
    // Mode 1 names a daily stock file; any other mode lists the applications. The area always
    // follows as the last value.
    f.mode = reader.Int("the grazing input mode");
    if (f.mode == 1) {
        f.stockFile = reader.Word("the daily stock and grazing file", siteinput::MaxHerdFileNameLength());
    } else {
        f.animalType = reader.Int("the animal type");
        const int count = reader.Int("the number of grazing applications");
        // The count is checked before resize, so a negative count or one above the table size is
        // never used to size the vector.
        if (count < 0 || count > kMaxGrazingApplications) {
            reader.Fail("the number of grazing applications " + std::to_string(count) + " is outside 0 to " +
                        std::to_string(kMaxGrazingApplications));
        }
        f.applications.resize(static_cast<std::size_t>(count));
        for (int a = 0; a < count; ++a) {
            GrazingApplication& g = f.applications[static_cast<std::size_t>(a)];
            const std::string what = " of grazing application " + std::to_string(a + 1);
            g.startMonth = reader.Int("the start month" + what);
            g.startDay = reader.Int("the start day" + what);
            g.endMonth = reader.Int("the end month" + what);
            g.endDay = reader.Int("the end day" + what);
            g.heads = reader.Float("the heads" + what);
            g.hours = reader.Float("the hours a day" + what);
        }
    }
    f.area = reader.Float("the grazing area");
}

// Writes exactly what Parse reads, in the same order. For example, mode 0, animal type 2 and one
// application give the lines "0", "2  1", the application's six values, and then the area.
std::string Format(const GrazingPlotFile& f, siteinput::FileLayout) {
    std::string out = siteinput::FormatText("%d\n", f.mode);
    if (f.mode == 1) {
        siteinput::AppendText(out, "%s\n", f.stockFile.c_str());
    } else {
        siteinput::AppendText(out, "%d  %d\n", f.animalType, static_cast<int>(f.applications.size()));
        for (const GrazingApplication& g : f.applications) {
            siteinput::AppendText(out, "%d  %d  %d  %d  %f  %f\n", g.startMonth, g.startDay, g.endMonth, g.endDay,
                                  g.heads, g.hours);
        }
    }
    siteinput::AppendText(out, "%f\n", f.area);
    return out;
}

// An empty string means the file may be written. The stock file name is checked only in mode 1,
// and must be a single word within the length limit that Parse reads.
std::string Check(const GrazingPlotFile& f) {
    if (f.applications.size() > static_cast<std::size_t>(kMaxGrazingApplications)) {
        return std::to_string(f.applications.size()) + " grazing applications; at most " +
               std::to_string(kMaxGrazingApplications);
    }
    if (f.mode == 1 && (f.stockFile.empty() || f.stockFile.find_first_of(" \t\r\n") != std::string::npos ||
                        f.stockFile.size() > siteinput::MaxHerdFileNameLength())) {
        return "the daily stock and grazing file must be one word of at most " +
               std::to_string(siteinput::MaxHerdFileNameLength()) + " characters";
    }
    return {};
}

std::array<GrazingApplication, kMaxGrazingApplications>& GrazingApplications() {
    // A single table per process, shared by every grazing dialog. Load fills it from the file,
    // Store writes the shown application, and Listed takes its first `applications` entries.
    static std::array<GrazingApplication, kMaxGrazingApplications> table{};
    return table;
}

std::string& GrazingStockFile() {
    // Holds the stock file name between the file, the file list and OK.
    static std::string name;
    return name;
}

LivestockGrazingDialog::LivestockGrazingDialog() : Dialog(kTemplate, "Grazing plot") {
    auto& c = Controls();
    // Radio index 0 is manual applications and index 1 is a stock file, the same values as the
    // file's mode 1 test in Parse.
    c.AddRadio(kModeApplications, "Manually define grazing applications  for the year", kModeApplications);
    c.AddRadio(kModeFile, "Select a file containing daily herd/grazing  data", kModeApplications);
    c.AddButton(kSelectFile, "Select a daily stock/grazing file");
    c.AddListBox(kFileList, "");
    c.AddComboBox(kAnimalTypes, "Animal type")
        .Items({"(1) Dairy cow", "(2) Beef cow", "(3) Veal", "(4) Pig", "(5) Sheep", "(6) Poultry"});
    c.AddEdit(kArea, "Area of grazing field (ha)");
    c.AddEdit(kApplications, "Times of application").Range(0, kMaxGrazingApplications).Column(1);
    c.AddEdit(kCurrent, "Application #").ReadOnly().Column(1);
    c.AddEdit(kStartMonth, "Start month").Column(1);
    c.AddEdit(kStartDay, "Start day").Column(1);
    c.AddEdit(kEndMonth, "End month").Column(1);
    c.AddEdit(kEndDay, "End day").Column(1);
    c.AddEdit(kHeads, "Heads").Column(1);
    c.AddEdit(kHours, "Hours/day").Column(1);
    c.AddButton(kPrevious, "<-").Column(1);
    c.AddButton(kNext, "->").Column(1);
    platform::ui::AddOkCancel(c);
    OnClicked(kNext, [this] { Move(1); });
    OnClicked(kPrevious, [this] { Move(-1); });
    OnClicked(kSelectFile, [this] { OnSelectFile(); });
}

void LivestockGrazingDialog::DoDataExchange(DataExchange& dx) {
    dx.Radio(kModeApplications, mode);
    dx.Text(kEndDay, endDay);
    dx.Text(kEndMonth, endMonth);
    dx.Text(kCurrent, current);
    dx.Text(kApplications, applications);
    dx.Text(kHeads, heads);
    dx.Text(kHours, hours);
    dx.Text(kStartDay, startDay);
    dx.Text(kStartMonth, startMonth);
    dx.Text(kArea, area);
}

GrazingApplication LivestockGrazingDialog::Shown() const {
    return {startMonth, startDay, endMonth, endDay, heads, hours};
}

void LivestockGrazingDialog::ShowApplication() {
    // Starting from the shown values, the fields stay as they are when `current` is no
    // application.
    GrazingApplication g = Shown();
    if (!Grazings(GrazingApplications()).Show(current, g)) return;
    startMonth = g.startMonth;
    startDay = g.startDay;
    endMonth = g.endMonth;
    endDay = g.endDay;
    heads = g.heads;
    hours = g.hours;
}

void LivestockGrazingDialog::StoreShown() { Grazings(GrazingApplications()).Store(current, Shown()); }

bool LivestockGrazingDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    const std::string path = GrazingPlotPath();
    GrazingPlotFile file;
    const ReadOutcome outcome = siteinput::ReadWorkingFile(path, file);
    // A missing file is reported through ReportFileErrorExitStr. A refused file is shown, and the
    // dialog stays open with its initial values.
    if (outcome.status == ReadStatus::kMissing) siteinput::ReportFileErrorExitStr(path, 1);
    if (!outcome) {
        MessageBox(outcome.message, "Input Error:");
        return true;
    }
    mode = file.mode;
    if (file.mode == 1) {
        // In file mode the table and animal type are not loaded, and they keep their earlier
        // values.
        GrazingStockFile() = file.stockFile;
    } else {
        Controls().SetSelection(kAnimalTypes, file.animalType - 1);
        applications = static_cast<int>(file.applications.size());
        Grazings(GrazingApplications()).Load(file.applications);
    }
    area = file.area;
    current = 1;
    ShowApplication();
    UpdateData(false);
    return true;
}

void LivestockGrazingDialog::Move(int step) {
    if (!UpdateData(true)) return;
    // Step stores the shown application and returns the index to show next.
    current = Grazings(GrazingApplications()).Step(current, step, applications, Shown());
    ShowApplication();
    UpdateData(false);
}

void LivestockGrazingDialog::OnSelectFile() {
    // Once the list holds its file, further clicks ask nothing.
    if (Controls().Count(kFileList) == 1) return;
    PutIntoOneFileList(Controls(), kFileList, ChooseDataFiles(), GrazingStockFile());
}

void LivestockGrazingDialog::OnOK() {
    if (!UpdateData(true)) return;
    StoreShown();
    GrazingPlotFile file;
    file.mode = mode;
    // The stock file and the applications are both filled whatever the mode; Format writes only
    // the part that matches the mode, and Check checks the name only in mode 1.
    file.stockFile = GrazingStockFile();
    file.animalType = Controls().Selection(kAnimalTypes) + 1;
    file.applications = Grazings(GrazingApplications()).Listed(applications);
    file.area = area;
    if (!WriteFacility(GrazingPlotPath(), file)) return;
    EndDialog(platform::ui::kIdOk);
}

// ---- Silo

std::string SilagePath() { return siteinput::InterFile("Silage"); }

// Feed mixer and dry matter are hidden and disabled, yet still written on OK.
SilageDialog::SilageDialog() : Dialog(kTemplate, "Dialog") {
    auto& c = Controls();
    c.AddComboBox(kSiloType, "Silo type").Items({"1 Stave tower", "2 Sealed tower", "3 Bunker", "4 Bag", "5 Bale"});
    c.AddComboBox(kSiloNumber, "Silo")
        .Items({"1 High quality 1", "2 High quality 2", "3 Low quality 1", "4 Low quality 2"});
    c.AddComboBox(kFeedType, "Feed type").Items({"1 Corn", "2 Small grain", "3 Alfalfa", "4 Grass", "5 HMC"});
    c.AddComboBox(kFeedMixer, "Feed mixer").Items({"1 ", "2", "3", "4", "5"}).Hidden().Disabled();
    c.AddEdit(kLength, "Bunker length (m)");
    c.AddEdit(kWidth, "Diameter or width (m)");
    c.AddEdit(kHeight, "Height (m)");
    c.AddEdit(kAmount, "Amount of silage (ton DM)");
    c.AddEdit(kDryMatter, "Dry matter fraction").Hidden().Disabled();
    platform::ui::AddOkCancel(c);
}

void SilageDialog::DoDataExchange(DataExchange& dx) {
    dx.Index(kSiloType, siloType);
    dx.Index(kFeedType, feedType);
    dx.Text(kLength, length);
    dx.Text(kWidth, width);
    dx.Text(kHeight, height);
    dx.Text(kAmount, amount);
    dx.Index(kSiloNumber, siloNumber);
    dx.Text(kDryMatter, dryMatter);
    dx.Index(kFeedMixer, feedMixer);
}

void SilageDialog::OnOK() {
    if (!UpdateData(true)) return;
    // Combo indexes are written as 1-based numbers, so a combo with no selection writes 0. The
    // first line holds four integers and the second five floats.
    const std::string text =
        siteinput::FormatText("%d %d %d %d\n", siloType + 1, siloNumber + 1, feedType + 1, feedMixer + 1) +
        siteinput::FormatText("%f %f %f %f %f\n", length, width, height, amount, dryMatter);
    // This dialog writes without value checks. A failed write ends the program with the path and
    // the reason.
    if (auto written = siteinput::WriteTextFile(SilagePath(), text); !written) {
        platform::FatalExit("Cannot open " + SilagePath() + ": " + written.reason);
    }
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::sheets
