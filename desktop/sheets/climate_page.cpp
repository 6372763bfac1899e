/*
 * Climate tab of the site sheet, a property page whose controls are bound to member fields by
 * DoDataExchange. OnSetActive copies the shared SiteInput record and ClimateFileList into those
 * fields each time the tab is shown. Edits stay on the page until OnAccept, which validates them,
 * checks them against the site limits on a copy of the record, and reads every listed climate file
 * through as the run would. Only then does it store into SiteInput, rebuild ClimateFileList and
 * write the observed-LAI flag file. Changing the simulated years, or opening a .vsk site file,
 * also rewrites working files such as the open-file flag and the rotation placeholders.
 */
#include "vesk/sheets/climate_page.h"

#include <memory>

#include "page_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/sheets/sheet_services.h"
#include "vesk/siteinput/climate_conversion.h"
#include "vesk/siteinput/engine_input_set.h"
#include "vesk/siteinput/facility_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_model_inputs.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::sheets {

using namespace climate;
using platform::MessageBox;
using platform::ui::DataExchange;
using platform::ui::Notification;
using siteinput::ClimateFileList;
using siteinput::SiteInput;

namespace {

// Caption shared by every required-value message in OnAccept; the tests match it verbatim.
constexpr const char* kNoData = "No Data error!";
// Serves both as the group box's control id and as the key BeginGroup/EndGroup use to nest the
// radios and unit texts.
constexpr int kFormatGroup = 1800;

}  // namespace

// Writes ten rotation files into management folder 1, each holding RotationFile{r, 1, 1}; the test
// reads rotation 3 back as "3 1 1". The first failed write goes to CreateErrorExit. It is called
// both when the years change and inside the reset step of a site-file load.
void WriteRotationPlaceholders() {
    const std::string folder = siteinput::ManagementFolder(1);
    for (int r = 1; r <= 10; ++r) {
        const std::string path = siteinput::RotationFilePath(folder, r);
        if (auto written = siteinput::WriteWorkingFile(path, siteinput::RotationFile{r, 1, 1}); !written) {
            siteinput::CreateErrorExit(written);
        }
    }
}

// Registers the controls in dialog order and binds each handler through a lambda that captures
// this, so the page must outlive its controls' notifications.
ClimatePage::ClimatePage() : PropertyPage(kTemplate, "Climate") {
    auto& c = Controls();
    // MaxChars and Range are enforced by the exchange itself, which refuses out-of-range text with
    // its own message before any check in OnAccept runs.
    c.AddEdit(kSiteName, "Site").MaxChars(kMaxSiteName);
    c.AddEdit(kLatitude, "Latitude ").Range(-90, 90);
    c.AddEdit(kSimulatedYears, "Simulated years").Range(0, kMaxSimulatedYears);
    c.AddCheckBox(kRecordDaily, "Record daily results  ");
    c.AddButton(kSelectFiles, "Select Climate Files");
    c.AddListBox(kFileList, "");
    c.AddButton(kUp, "Up");
    c.AddButton(kDown, "Down");
    c.AddCheckBox(kOneYearClimate, "Use 1 year climate file for all years");
    // Kept hidden, as the page never shows them: the on-line weather option,
    // the observed-LAI list, the longitude and the water year.
    c.AddComboBox(kDaymetYears, "").Hidden();
    c.AddCheckBox(kDaymetSuccess, "").Hidden();
    c.AddButton(kDaymetGet, "").Hidden();
    c.AddButton(kDaymetShow, "").Hidden();
    c.AddListBox(kLaiList, "").Hidden();
    c.AddEdit(kLongitude, "").Hidden();
    c.AddCheckBox(kWaterYear, "").Hidden();
    c.AddEdit(kInitialMonth, "").Hidden();
    c.AddEdit(kInitialDay, "").Hidden();

    c.AddGroupBox(kFormatGroup, "Select a format matching your climate file(s)").Column(1);
    c.BeginGroup(kFormatGroup);
    static const char* const kFormatCaptions[] = {
        "Jday, MeanT, Prec",
        "Jday, MaxT, MinT, Prec",
        "Jday, MaxT, MinT, Prec, Radiation  ",
        "Jday, MaxT, MinT, Prec, WindSpeed",
        "Global met data format",
        "Jday, MaxT, MinT, Prec, WindSpeed, Radi, Humi",
        "Jday, MaxT, MinT, Prec, WindSpeed, Humidity",
        "Jday, MaxT, MinT, Prec, Humidity",
    };
    // All eight radios name kFormatFirst as their group, and dx.Radio maps the checked one to a
    // zero-based index. Checking kFormatButtons[5] stores ClimateDataType 5.
    for (int i = 0; i < 8; ++i) c.AddRadio(kFormatButtons[i], kFormatCaptions[i], kFormatFirst);
    c.AddText("Units:");
    c.AddText("Prec (cm), Radiation (MJ/m2/day), WindSpeed (m/s), Humidity (%)");
    c.EndGroup();
    c.AddEdit(kRainN, "N concentration in rainfall (mg N/l or ppm) =").Column(1);
    c.AddEdit(kNH3, "Atmospheric background NH3 concentration (ug N/m^3)  (0.06) =").Range(0, 1000000).Column(1);
    c.AddEdit(kCO2, "Atmospheric background CO2 concentration (ppm)  (350) =").Range(0, 100000000).Column(1);
    c.AddEdit(kCO2Rate, "Annual increase rate of atmospheric CO2 concentration (ppm/yr)  =").Column(1);
    c.AddCheckBox(kCO2FromFile, "Or read annual CO2 concentrations from a file").Column(1);
    c.AddButton(kOpen, "&Open an input data file").Column(1);
    c.AddButton(kAccept, "&Accept").Column(1);

    OnClicked(kSelectFiles, [this] { OnSelectClimateFiles(); });
    On(kFileList, Notification::DoubleClick, [this] { OnRemoveClimateFile(); });
    OnClicked(kOpen, [this] { OnOpenInputFile(); });
    OnClicked(kAccept, [this] { OnAccept(); });
    OnClicked(kDown, [this] { OnMoveDown(); });
    OnClicked(kUp, [this] { OnMoveUp(); });
    // The years are acted on when the field loses focus, not on each keystroke.
    On(kSimulatedYears, Notification::KillFocus, [this] { OnYearsChanged(); });
    OnClicked(kOneYearClimate, [this] { OnOneYearClimate(); });
    OnClicked(kCO2FromFile, [this] { OnCO2FromFile(); });
}

// Numeric fields go through TextOrMissing. As the tests with a cleared latitude and a blank NH3
// show, blank text there reaches OnAccept's missing-value messages instead of an exchange number
// error.
void ClimatePage::DoDataExchange(DataExchange& dx) {
    dx.Text(kSiteName, siteName);
    TextOrMissing(dx, kLatitude, latitude);
    TextOrMissing(dx, kSimulatedYears, simulatedYears);
    TextOrMissing(dx, kNH3, nh3Background);
    dx.Text(kRainN, rainN);
    dx.Check(kRecordDaily, recordDaily);
    dx.Radio(kFormatFirst, climateFormat);
    TextOrMissing(dx, kCO2, co2Background);
    dx.Check(kOneYearClimate, oneYearClimate);
    dx.Text(kLongitude, longitude);
    dx.Check(kDaymetSuccess, daymetSuccess);
    dx.Text(kInitialMonth, initialMonth);
    dx.Text(kInitialDay, initialDay);
    dx.Check(kWaterYear, waterYear);
    dx.Text(kCO2Rate, co2Rate);
    dx.Check(kCO2FromFile, co2FromFile);
}

bool ClimatePage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    // Preselects the second format button; OnSetActive overwrites it from the record whenever the
    // tab is shown.
    climateFormat = 1;
    UpdateData(false);
    return true;
}

// Runs on every visit to the tab and after a site file loads, so edits never accepted are
// discarded when the user returns.
bool ClimatePage::OnSetActive() {
    siteName = SiteInput.SiteName;
    latitude = SiteInput.Latitude;
    simulatedYears = SiteInput.SimulatedYears;
    recordDaily = SiteInput.DailyRecord;
    climateFormat = SiteInput.ClimateDataType;
    rainN = SiteInput.RainfallN;
    nh3Background = SiteInput.AirNH3;
    co2Background = SiteInput.AirCO2;
    oneYearClimate = SiteInput.ClimateFileMode;
    co2Rate = SiteInput.CO2IncreaseRate;

    auto& c = Controls();
    for (int id : {kDaymetYears, kDaymetSuccess, kDaymetGet, kDaymetShow}) c.Enable(id, false);
    c.ResetContent(kFileList);
    // ClimateFileList is one-based; empty entries are skipped, so the control can hold fewer rows
    // than count.
    for (int i = 1; i <= ClimateFileList.count; ++i) {
        const std::string_view name = ClimateFileList.GetOrEmpty(i);
        if (!name.empty()) c.AddString(kFileList, std::string(name));
    }
    UpdateData(false);
    return true;
}

void ClimatePage::OnSelectClimateFiles() {
    if (!UpdateData(true)) return;
    if (simulatedYears <= 0) {
        MessageBox("Please input the simulated years firstly", "Input Error:");
        return;
    }
    const std::vector<std::string> chosen = ChooseDataFiles();

    auto& c = Controls();
    // A list already holding one file per simulated year takes no more picks.
    if (c.Count(kFileList) >= simulatedYears) return;
    // New files go right after the selection, or at the end when nothing is selected. Example:
    // list {a,b}, selection 0, 4 years gives at = 1; picks c,d land at 1 and 2, the list reaches 4
    // and stops, giving {a,c,d,b}.
    int at = c.Selection(kFileList) >= 0 ? c.Selection(kFileList) + 1 : c.Count(kFileList);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const std::string& path = chosen[i];
        if (path.empty()) break;
        // The site file keeps a climate file by its path: one it could not
        // hold whole is refused here rather than cut later.
        if (path.size() > static_cast<std::size_t>(kMaxClimatePath)) {
            MessageBox("The path of a climate file may hold at most 255 characters: " + path, "Input Error:");
            break;
        }
        c.InsertString(kFileList, at, path);
        // Breaking before ++at leaves at on the last inserted row, so the selection below lands on
        // it (row 2, "d", in the example).
        if (i + 1 == chosen.size() || c.Count(kFileList) >= simulatedYears) break;
        ++at;
    }
    c.SetSelection(kFileList, at);
}

void ClimatePage::OnRemoveClimateFile() {
    const int selected = Controls().Selection(kFileList);
    if (selected >= 0) Controls().DeleteString(kFileList, selected);
}

// Moves the selected row by one step (by is ±1) through delete and reinsert. A move past either
// end, or with no selection, does nothing. The selection is cleared afterwards, so each further
// move needs a new pick.
void ClimatePage::MoveSelected(int by) {
    auto& c = Controls();
    const int s = c.Selection(kFileList);
    const int n = c.Count(kFileList);
    const int to = s + by;
    if (s < 0 || s >= n || to < 0 || to >= n) return;
    const std::string name = c.ItemText(kFileList, s);
    c.DeleteString(kFileList, s);
    c.InsertString(kFileList, to, name);
    c.SetSelection(kFileList, -1);
}

void ClimatePage::OnMoveDown() { MoveSelected(1); }

void ClimatePage::OnMoveUp() { MoveSelected(-1); }

void ClimatePage::OnYearsChanged() {
    // The value from before the exchange is kept so that re-leaving the field without a change
    // writes nothing.
    const int old = simulatedYears;
    if (!UpdateData(true)) return;
    // Only the page member changes here; SiteInput.SimulatedYears waits for Accept.
    if (simulatedYears == old) return;
    // The crop fields page rebuilds Management_1's rotations for the new
    // span when it finds 0 here.
    WriteWorkingTextOrExit(kOpenFilePath, "0\n");
    WriteRotationPlaceholders();
}

void ClimatePage::OnOneYearClimate() {
    // The box toggles as it is clicked; the exchange takes its new state.
    if (!UpdateData(true)) return;
    // Pushes the members back so the controls agree with them.
    UpdateData(false);
}

void ClimatePage::OnCO2FromFile() {
    if (!UpdateData(true)) return;
    // The rate becomes -99.9 whichever way the box went; only the field's enabled state follows
    // the box.
    co2Rate = -99.9f;
    Controls().Enable(kCO2Rate, co2FromFile == 0);
    UpdateData(false);
}

// Checks run in a fixed order: the exchange, the required values, the blank-free name, the limits,
// the file count, then each climate file. Every refusal returns before SiteInput or
// ClimateFileList is touched.
void ClimatePage::OnAccept() {
    if (!UpdateData(true)) return;
    // The hidden success box is unchecked unless something sets it, in which case a "0" flag file
    // is written before any check below.
    if (daymetSuccess == 0) {
        daymetFlag = 0;
        WriteWorkingTextOrFail(kDaymetFlagPath, "0", "Can not create file ");
    }

    if (siteName.empty()) {
        MessageBox("Please input Site Name", kNoData);
        return;
    }
    // A latitude of exactly 0 counts as missing here, as does a zero for each of the values
    // checked below.
    if (latitude == 0) {
        MessageBox("Please input Latitude", kNoData);
        return;
    }
    if (simulatedYears == 0) {
        MessageBox("Please specify number of years", kNoData);
        return;
    }
    if (nh3Background == 0) {
        MessageBox("Please input atmospheric NH3 background concentration", kNoData);
        return;
    }
    if (co2Background == 0) {
        MessageBox("Please input atmospheric CO2 background concentration", kNoData);
        return;
    }
    // The site files and the engine's inputs keep the name as one word.
    if (siteName.find_first_of(" \t") != std::string::npos) {
        MessageBox("Please input a Site Name without blanks", "Input Error:");
        GotoDlgCtrl(kSiteName);
        return;
    }

    // Reading CO2 from a file stores the rate as -99.9, which lies inside the limits' -100 to 100.
    if (co2FromFile != 0) co2Rate = -99.9f;
    // The ranges OK and the site files hold these values to, told now with
    // the value and its range: the one check of the record, on the record
    // as Accept would leave it.
    {
        // The limits see a copy of SiteInput overlaid with the page, so a refusal leaves the
        // shared record unchanged.
        auto entered = std::make_unique<siteinput::SiteInputRecord>(SiteInput);
        StoreInto(*entered);
        if (RefusedByLimits(siteinput::SiteAndClimateLimitProblem(*entered, siteinput::SiteLayout::kPage))) return;
    }

    auto& c = Controls();
    const int files = c.Count(kFileList);
    // In one-year mode the count is not checked at all, and even an empty list passes. Otherwise
    // there must be exactly one file per year.
    if (oneYearClimate == 0 && (files == 0 || files != simulatedYears)) {
        MessageBox(simulatedYears == 1 ? std::string("Please select 1 climate file")
                                       : "Please select " + std::to_string(simulatedYears) + " climate files");
        return;
    }

    // Each climate file is read through now, as the run's inputs will read
    // it: a wrong layout, a missing day or a value out of range is told
    // naming file and day, and the page keeps what was entered.
    for (int i = 0; i < files; ++i) {
        // SystemPathOfPick turns a file on the test drive into a drive path such as
        // "\\Weather\\seattle_1" and leaves any other path as a host path.
        const std::string path = SystemPathOfPick(c.ItemText(kFileList, i));
        // PlanClimateFile plans into a throwaway EngineInputSet with the one-based file number.
        // Any non-zero result counts as unreadable, and CheckWithoutEnding reports it as a message
        // instead of ending the program.
        const bool readable = CheckWithoutEnding([&] {
            siteinput::EngineInputSet scratch;
            return siteinput::PlanClimateFile(scratch, i + 1, path, latitude, climateFormat, siteinput::kCheckMode, 0,
                                              siteinput::kSheetDatabase) == 0;
        });
        if (!readable) {
            // Selects the failing file so the user can see which row to replace or remove.
            c.SetSelection(kFileList, i);
            return;
        }
    }

    // Reached only when every check passed; the rest of Accept commits.
    StoreInto(SiteInput);

    ClimateFileList.RemoveAll();
    // The list is rebuilt in the control's current order, appended one-based at count + 1.
    for (int i = 0; i < files; ++i) {
        ClimateFileList.InsertAt(ClimateFileList.count + 1, SystemPathOfPick(c.ItemText(kFileList, i)));
    }
    SiteInput.ClimateFileCount = ClimateFileList.count;

    // The flag file holds "0 " unless an LAI choice is set and the hidden list has an entry, in
    // which case it holds "1  " followed by that entry.
    std::string lai = "0 ";
    if (laiChosen != 0 && c.Count(kLaiList) > 0) {
        siteinput::LaiFileList.RemoveAll();
        siteinput::LaiFileList.InsertAt(1, c.ItemText(kLaiList, 0));
        lai = "1  " + c.ItemText(kLaiList, 0);
    }
    WriteWorkingTextOrFail(kObservedLaiPath, lai, "Can not create file ");
}

// Copies the page's members into a record, used both for the limits check copy and for the real
// SiteInput. SetSiteText is given the field's size so the name cannot overrun it.
void ClimatePage::StoreInto(siteinput::SiteInputRecord& record) const {
    siteinput::SetSiteText(record.SiteName, sizeof record.SiteName, siteName);
    record.Latitude = latitude;
    record.DailyRecord = recordDaily;
    record.ClimateDataType = climateFormat;
    record.RainfallN = rainN;
    record.AirNH3 = nh3Background;
    record.AirCO2 = co2Background;
    record.ClimateFileMode = oneYearClimate;
    record.CO2IncreaseRate = co2Rate;
    record.SimulatedYears = simulatedYears;
}

void ClimatePage::OnOpenInputFile() {
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.mustExist = true;
    request.filter = "VESK data file (*.vsk)|*.vsk|All files (*.*)|*.*||";
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    // A cancelled dialog or an empty first pick leaves everything as it was.
    if (chosen.empty() || chosen.front().empty()) return;

    // Only the first pick is used; on success the page reloads from the record the file filled.
    if (LoadSiteFile(SystemPathOfPick(chosen.front()))) OnSetActive();
}

bool ClimatePage::LoadSiteFile(const std::string& path) {
    // The farm's working files are reset only once the whole file has been
    // read and found sound, so a refused file leaves the old site whole.
    const siteinput::SiteFileOutcome outcome = SheetServices().loadSiteFile(path, [] {
        siteinput::ResetFarmWorkingFiles();
        WriteRotationPlaceholders();
    });
    if (!outcome) {
        // The outcome's message is shown as given; the tests expect it to name the refused file.
        MessageBox(outcome.message, "Input Error:", platform::kMbOk | platform::kMbIconExclamation);
        return false;
    }
    // Writes "1" where a years change writes "0\n", the opposite value of the same flag.
    WriteWorkingTextOrExit(kOpenFilePath, "1");
    // The soil-texture hook is optional and is only called when the services provide it.
    if (const auto& defaults = SheetServices().loadSoilTextureDefaults) defaults("UnDefault");
    return true;
}

}  // namespace vesk::sheets
