/*
 * Edits, checks and stores the alternative climate and management values of one simulated year for
 * a whole region. FormatRegionYear writes the six-line year file, and ParseRegionYear reads it
 * back token by token in the same order. ParseRegionYear ends with RegionYearProblem, the same
 * check the dialog makes at OK, so a file the dialog would refuse also fails to read. The dialog
 * takes its year from the region year file and fills its values from that year's stored file or
 * from defaults, as the flag file says. At OK it validates, holds the drive and writes the year
 * file; copying last year only loads values into the controls.
 */
#include "vesk/regional/region_year_dialog.h"

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/regional/region_bounds.h"
#include "vesk/regional/region_state.h"
#include "vesk/shell/drive_hold.h"

namespace vesk::regional {

using platform::MessageBox;
using platform::ui::DataExchange;

// The six lines hold three, three, three, three, five and five values, and slots the model does
// not take are written as 0. %f prints six decimals, so a CO2 of 400 becomes "400.000000".
std::string FormatRegionYear(const RegionYearValues& v) {
    std::string text = FormatText("%f %f %f\n", v.co2, v.temperatureChange, v.precipitationFactor);
    text += FormatText("%f %f %f\n", v.residueFactor, v.fertilizerFactor, v.manureFactor);
    text += FormatText("%d %d %d\n", v.fertilizationMethod, v.floodingMethod, v.tillageMethod);
    text += FormatText("%f %f %f\n", v.maximumYieldFactor, v.waterDemandFactor, v.heatToleranceFactor);
    text += FormatText("%f %f %f %f %f\n", v.cropCnFactor, v.irrigationIndex, 0.0, 0.0, 0.0);
    text += FormatText("%d %d %d %d %d\n", v.uplandIrrigationMethod, v.ricePlantingMethod, 0, 0, 0);
    return text;
}

namespace {

// Reads one integer and reports through reader.Fail when it falls outside least to most, both ends
// included; the value is returned either way.
int Method(siteinput::TokenReader& reader, const char* what, int least, int most) {
    const int value = reader.Int(what);
    if (value < least || value > most) {
        reader.Fail(FormatText("the %s %d is not one of %d to %d", what, value, least, most));
    }
    return value;
}

}  // namespace

std::string RegionYearProblem(const RegionYearValues& v) {
    // exp(-1 / 0.4) x 350 = 28.7 ppm: below it crops would have no N content.
    // The same round floor as the run's reader of the year files, so the
    // dialog refuses whatever the run would.
    constexpr float kLeastCo2 = kLeastRegionCO2;
    // The check is written as !(x >= k) so that a NaN, which fails every comparison, is refused as
    // well; the checks below use the same form.
    if (!(v.co2 >= kLeastCo2)) {
        return FormatText("the CO2 concentration %g ppm is below %g ppm, where the model's CO2 factor for crops "
                          "falls to 0",
                          static_cast<double>(v.co2), static_cast<double>(kLeastCo2));
    }
    if (!(v.irrigationIndex >= 0.0f && v.irrigationIndex <= 1.0f)) {
        return FormatText("the irrigation index %g is not within 0 to 1", static_cast<double>(v.irrigationIndex));
    }
    // The run's reader of the year files holds the same bounds.
    const std::string bounds =
        YearValuesProblem({v.co2, v.temperatureChange, v.precipitationFactor, v.residueFactor, v.fertilizerFactor,
                           v.manureFactor, v.maximumYieldFactor, v.waterDemandFactor, v.heatToleranceFactor,
                           v.cropCnFactor, v.irrigationIndex})
            .text;
    if (!bounds.empty()) return bounds;
    // The crops' C/N ratios are multiplied by it, and a C/N of 0 has no N.
    if (!(v.cropCnFactor > 0.0f)) return "the crop C/N ratio factor must be above 0";
    return {};
}

RegionYearValues ParseRegionYear(siteinput::TokenReader& reader) {
    RegionYearValues v;
    v.co2 = reader.Float("CO2 concentration");
    v.temperatureChange = reader.Float("temperature change");
    v.precipitationFactor = reader.Float("precipitation factor");
    v.residueFactor = reader.Float("residue incorporation factor");
    v.fertilizerFactor = reader.Float("fertilizer rate factor");
    v.manureFactor = reader.Float("manure rate factor");
    // The accepted ranges are 1 to 7 for fertilization, 0 to 4 for flooding and 0 to 3 for
    // tillage.
    v.fertilizationMethod = Method(reader, "fertilization method", 1, 7);
    v.floodingMethod = Method(reader, "rice flooding method", 0, 4);
    v.tillageMethod = Method(reader, "tillage method", 0, 3);
    v.maximumYieldFactor = reader.Float("maximum yield factor");
    v.waterDemandFactor = reader.Float("water demand factor");
    v.heatToleranceFactor = reader.Float("heat tolerance factor");
    v.cropCnFactor = reader.Float("crop C/N ratio factor");
    v.irrigationIndex = reader.Float("irrigation index");
    for (int i = 0; i < 3; ++i) reader.Float("value of line 5");
    v.uplandIrrigationMethod = Method(reader, "upland irrigation method", 1, 5);
    v.ricePlantingMethod = Method(reader, "rice planting method", 0, 1);
    for (int i = 0; i < 3; ++i) reader.Int("value of line 6");
    // A file that parses but holds values the run would refuse fails here with RegionYearProblem's
    // sentence.
    if (std::string problem = RegionYearProblem(v); !problem.empty()) reader.Fail(problem);
    return v;
}

// On failure this returns nullopt and, when problem is not null, stores the reader's message
// there; on success problem is left untouched.
std::optional<RegionYearValues> ReadRegionYearFile(int year, std::string* problem) {
    const std::string path = RegionYearFilePath(year);
    RegionYearValues values;
    const siteinput::ReadOutcome outcome =
        siteinput::ReadChecked(path, [&](siteinput::TokenReader& reader) { values = ParseRegionYear(reader); });
    if (outcome) return values;
    if (problem) *problem = outcome.message;
    return std::nullopt;
}

namespace {

// The simulation option of region_input (its 18th line), or nullopt when the
// file is missing or cannot be read that far.
std::optional<int> SimulationOptionOfRegionInput() {
    std::optional<int> option;
    siteinput::ReadChecked(kRegionInputPath, [&](siteinput::TokenReader& r) {
        // Tokens are skipped by count, not by line: the region and database folders are two words
        // that share one line.
        for (int i = 0; i < 3; ++i) r.Int("line 1");
        r.Word("database name", 4096);
        r.Word("region folder", 4096);
        r.Word("database folder", 4096);
        r.Word("region file", 4096);
        r.Word("scenario name", 4096);
        r.Int("line 6");
        for (int i = 0; i < 3; ++i) r.Float("line 7");
        int value = 0;
        for (int line = 8; line <= 18; ++line) value = r.Int("line " + std::to_string(line));
        option = value;
    });
    return option;
}

}  // namespace

RegionYearDialog::RegionYearDialog() : Dialog(kTemplate, "Alternative climate/management conditions") {
    auto& c = Controls();
    c.AddText("This page changes the climate and management values pre-set in the regional GIS database, for the "
              "entire region.");
    c.AddText("Values left unchanged keep the database's defaults in force.");
    // The year is read-only because OK writes under the year in the region year file, not under
    // this field's text.
    c.AddEdit(kYear, "Year").ReadOnly();
    c.AddEdit(kCo2, "Atmospheric CO2 concentration [370 ppm] ");
    c.AddEdit(kTemperature, "Change in temperature (degree C + baseline)");
    c.AddEdit(kPrecipitation, "Change in precipitation (factor X baseline)");
    c.AddEdit(kResidue, "Change in crop residue incorporation (factor X baseline)");
    c.AddEdit(kFertilizer, "Change in fertilizer rate (factor X baseline)");
    c.AddEdit(kManure, "Change in manure application rate (factor X baseline)");
    c.AddEdit(kIrrigationIndex, "Irrigation index under full-irrigation conditions");
    c.AddEdit(kMaximumYield, "Change in crop maximum yield (factor X baseline)").Column(1);
    c.AddEdit(kWaterDemand, "Change in water demand (factor X baseline)").Column(1);
    c.AddEdit(kHeatTolerance, "Change in heat tolerance (factor X baseline)").Column(1);
    c.AddEdit(kCropCn, "Change in crop C/N ratio (factor X baseline)").Column(1);
    // The method's label is the combo box's own: its click (a help dialog
    // on auto-fertilization) never reached a plain label, so none is kept.
    c.AddComboBox(kFertilizationMethod, "Fertilization method")
        .Items({"1 Conventional (urea)", "2 Slow-release", "3 Nitrification inhibitor", "4 Soil-N-adjusted rate",
                "5 Precision fertilization", "6 Urease inhibitor", "7 Ammonium sulfate"})
        .Column(1);
    c.AddComboBox(kFloodingMethod, "Rice flooding method")
        .Items({"0 As baseline set in database", "1 Continuous flooding", "2 Midseason drainage",
                "3 Marginal flooding", "4 Dryland rice"})
        .Column(1);
    c.AddComboBox(kTillageMethod, "Tillage method")
        .Items({"0 As baseline in database", "1 Conventional tillage", "2 Reduced till", "3 No-till"})
        .Column(1);
    c.AddComboBox(kUplandIrrigationMethod, "Upland crop irrigation method")
        .Items({"0 Furrow irrigation", "1 Sprinkler irrigation", "2 Surface drip irrigation",
                "3 Deep drip irrigation", "4 Film mulch"})
        .Column(1);
    c.AddComboBox(kRicePlantingMethod, "Rice planting method")
        .Items({"0 Transplanting or wet seeding", "1 Dry seeding"})
        .Column(1);
    c.AddButton(kCopyLastYear, "Copy data of last year").Column(1);
    // Left in the exchange but never shown: they reach no file.
    c.AddComboBox(kHiddenCombo, "").Items({"0", "1", "2", "3"}).Hidden().Disabled();
    c.AddRadio(kHiddenTillageRadio, "Baseline", kHiddenTillageRadio).Hidden().Disabled();
    c.AddRadio(1093, "Reduced", kHiddenTillageRadio).Hidden().Disabled();
    c.AddRadio(1097, "No-till", kHiddenTillageRadio).Hidden().Disabled();
    c.AddCheckBox(kHiddenFlooding, "Shallow flooding").Hidden().Disabled();
    c.AddCheckBox(kHiddenFilm, "Plastic film covering").Hidden().Disabled();
    c.AddCheckBox(kHiddenCheck, "").Hidden().Disabled();
    c.AddEdit(kHiddenInteger, "").Hidden().Disabled();
    c.AddEdit(kHiddenReal, "").Hidden().Disabled();
    platform::ui::AddOkCancel(c);
    // Copying only loads the previous year into the controls; nothing is written until OK.
    OnClicked(kCopyLastYear, [this] { CopyDataOfLastYear(); });
}

// Exits through platform::FatalExit when the region year file cannot be read; otherwise it returns
// the year held by that file's first integer.
std::optional<int> RegionYearDialog::ReadYear() {
    std::optional<int> result;
    const siteinput::ReadOutcome outcome = siteinput::ReadChecked(
        kRegionYearPath, [&](siteinput::TokenReader& r) { result = r.Int("year"); });
    if (!outcome) {
        platform::FatalExit(FormatText("Cannot open file %s", outcome.path.c_str()));
    }
    return result;
}

bool RegionYearDialog::OnInitDialog() {
    int flag = 0;
    const siteinput::ReadOutcome flagRead = siteinput::ReadChecked(
        kRegionInputFileFlagPath, [&](siteinput::TokenReader& r) { flag = r.Int("flag"); });
    if (!flagRead) platform::FatalExit(FormatText("Can not open file %s", kRegionInputFileFlagPath));
    year = ReadYear().value_or(0);
    // A nonzero flag shows the year's stored file, and the program exits if that file is missing
    // or damaged. A zero flag starts from defaults.
    if (flag != 0) {
        std::string problem;
        const auto stored = ReadRegionYearFile(year, &problem);
        // A reader message that begins "Cannot open" is replaced by "Can not open file <path>";
        // any other reading problem exits with the reader's own message.
        if (!stored) platform::FatalExit(problem.rfind("Cannot open", 0) == 0
                                             ? FormatText("Can not open file %s", RegionYearFilePath(year).c_str())
                                             : problem);
        values = *stored;
    } else {
        // Only these three hidden members are reset; hiddenFilm_, hiddenCheck_, hiddenInteger_ and
        // hiddenReal_ keep the values they had.
        values = RegionYearValues{};
        hiddenCombo_ = 0;
        hiddenRadio_ = 0;
        hiddenFlooding_ = 0;
        // Full irrigation is the default only for the options that simulate
        // it (the first two); without region_input none is assumed.
        const std::optional<int> option = SimulationOptionOfRegionInput();
        // Option 0 or 1 gives 1.0. Options 2, 3 or -1, or an unreadable region_input, give 0.
        values.irrigationIndex = option && (*option == 0 || *option == 1) ? 1.0f : 0.0f;
    }
    return Dialog::OnInitDialog();
}

// The exchange runs both ways: loading fills the controls from the fields, and saving
// (dx.Saving()) reads the controls back into the fields.
void RegionYearDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(kYear, year);
    dx.Text(kCo2, values.co2);
    dx.Text(kTemperature, values.temperatureChange);
    dx.Text(kPrecipitation, values.precipitationFactor);
    dx.Text(kResidue, values.residueFactor);
    dx.Text(kFertilizer, values.fertilizerFactor);
    dx.Text(kManure, values.manureFactor);
    dx.Text(kIrrigationIndex, values.irrigationIndex);
    dx.Text(kMaximumYield, values.maximumYieldFactor);
    dx.Text(kWaterDemand, values.waterDemandFactor);
    dx.Text(kHeatTolerance, values.heatToleranceFactor);
    dx.Text(kCropCn, values.cropCnFactor);
    // The fertilization and upland methods are stored counting from 1, while the combo indexes
    // count from 0. Method 3 loads as index 2 and index 2 saves as 3; upland index 4 saves as 5.
    int fertilization = values.fertilizationMethod - 1;
    dx.Index(kFertilizationMethod, fertilization);
    int upland = values.uplandIrrigationMethod - 1;
    dx.Index(kUplandIrrigationMethod, upland);
    // The flooding, tillage and rice planting values are their combo indexes, exchanged without a
    // shift.
    dx.Index(kFloodingMethod, values.floodingMethod);
    dx.Index(kTillageMethod, values.tillageMethod);
    dx.Index(kRicePlantingMethod, values.ricePlantingMethod);
    if (dx.Saving()) {
        values.fertilizationMethod = fertilization + 1;
        values.uplandIrrigationMethod = upland + 1;
    }
    // The hidden controls are exchanged into members that FormatRegionYear never reads.
    dx.Index(kHiddenCombo, hiddenCombo_);
    dx.Radio(kHiddenTillageRadio, hiddenRadio_);
    dx.Check(kHiddenFlooding, hiddenFlooding_);
    dx.Check(kHiddenFilm, hiddenFilm_);
    dx.Check(kHiddenCheck, hiddenCheck_);
    dx.Text(kHiddenInteger, hiddenInteger_);
    dx.Text(kHiddenReal, hiddenReal_);
}

void RegionYearDialog::Load(const RegionYearValues& loaded) {
    values = loaded;
    // UpdateData(false) pushes the new values into the controls; nothing is written to disk.
    UpdateData(false);
}

void RegionYearDialog::CopyDataOfLastYear() {
    // The year comes from the file, not the field. Year 1 has no year before it, so it is refused
    // with a message and the dialog stays open.
    const int current = ReadYear().value_or(0);
    if (current <= 1) {
        MessageBox(FormatText("Year %d has no year before it to copy from.", current), "Input Error:");
        return;
    }
    std::string problem;
    const auto previous = ReadRegionYearFile(current - 1, &problem);
    if (!previous) {
        // Here the message starts with a lowercase "cannot open file"; any other reading problem
        // shows the reader's message.
        MessageBox(problem.rfind("Cannot open", 0) == 0
                       ? FormatText("cannot open file %s", RegionYearFilePath(current - 1).c_str())
                       : problem,
                   "Input Error:");
        return;
    }
    Load(*previous);
}

void RegionYearDialog::OnOK() {
    // The year is read before UpdateData, so the file written belongs to the year in the region
    // year file.
    const int fileYear = ReadYear().value_or(0);
    // When UpdateData(true) returns false, OK stops here and the dialog stays open.
    if (!UpdateData(true)) return;
    // A factor above 1 only warns: OK goes on and saves it, so a fertilizer factor of 1.5 is
    // written as 1.500000.
    if (values.residueFactor > 1.0f) MessageBox("Change in crop residue incorporation must be a fraction");
    if (values.fertilizerFactor > 1.0f) MessageBox("Change in fertilizer rate must be a fraction");
    if (values.manureFactor > 1.0f) MessageBox("Change in manure application rate must be a fraction");
    // A year the run could not simulate is not written: the dialog stays.
    if (std::string problem = RegionYearProblem(values); !problem.empty()) {
        // The first character is shifted from lowercase to uppercase, so "the irrigation index 1.5
        // ..." is shown as "The irrigation index 1.5 ...".
        problem[0] = static_cast<char>(problem[0] - 'a' + 'A');
        MessageBox(problem, "Input Error:");
        return;
    }
    // A regional run reads the year's file for every cell: not rewritten
    // under a run that holds the drive (the dialog stays with its values).
    const std::shared_ptr<platform::DriveRunLock> drive = shell::HoldDriveAtOk("Region > Input's year of vesk95");
    // A null result means another run holds the drive; OK returns with the dialog and its values
    // unchanged. drive stays alive across the write below.
    if (!drive) return;
    const std::string path = RegionYearFilePath(fileYear);
    // WriteWhole makes any missing folders first. If the write fails, the dialog stays open and
    // names the path.
    if (!WriteWhole(path, FormatRegionYear(values))) {
        MessageBox("Cannot create " + path, "Input Error:");
        return;
    }
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::regional
