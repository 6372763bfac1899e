/*
 * Two dialogs, one for compost and one for the farm lagoon, collect the inputs of a separate
 * facility run. Their file choices live in a single FarmFacilityFiles shared through
 * FarmFacilityFilesRemembered, so the choices outlast each dialog and the select buttons, Save,
 * Open and OK all work on the same names. Save writes a title and labelled lines to a .vsk file.
 * Open reads the values back in the same order, ignores the labels, and applies them only if the
 * whole file reads. OK checks that every file is chosen and is one word, builds the parameter
 * text, and calls WriteFacilityRun, which holds the drive while it writes the weather, the
 * parameter file and the run marker (3 for compost, 4 for the lagoon).
 */
#include "vesk/sheets/farm_facility.h"

#include <functional>
#include <vector>

#include "page_support.h"
#include "vesk/siteinput/labelled_site_file.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/shell/facility_weather.h"
#include "vesk/shell/working_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::sheets {

using platform::MessageBox;
using platform::ui::DataExchange;

namespace {

// The control id of the cover group box in both dialogs; it is also passed to BeginGroup to group
// the cover radios.
constexpr int kCoverGroup = 1920;
// A name the labelled file cannot hold as one word; read back as no name.
constexpr const char* kNoName = "None";

// One labelled line of the user's input file.
struct Labelled {
    const char* label;
    std::string value;
};

// An empty file name is saved as "None", and NameFromFile turns "None" back into an empty name, so
// an unchosen file survives a save and reopen as unchosen; any other word goes through
// SystemPathOfPick.
std::string NameForFile(const std::string& name) { return name.empty() ? kNoName : name; }
std::string NameFromFile(const std::string& word) { return word == kNoName ? std::string() : SystemPathOfPick(word); }

// "Save input in a file": the save dialog (a new name is allowed), ".vsk"
// added unless the name ends in it, the lines written whole.
void SaveLabelledInputs(const std::string& title, const std::vector<Labelled>& lines) {
    std::string path = ChooseSiteFileToSave();
    // An empty path means the save dialog was cancelled, and nothing is written.
    if (path.empty()) return;
    path = siteinput::SiteFilePathWithExtension(path);
    std::string text = title + "\n";
    for (const Labelled& line : lines) text += std::string(line.label) + " " + line.value + "\n";
    const std::string systemPath = SystemPathOfPick(path);
    // A failed write goes to FileErrorExitStr with code 1, naming the path as picked rather than
    // the system path.
    if (!platform::WriteFileAtomically(systemPath, text)) siteinput::FileErrorExitStr(1, path);
}

// "Open a input file": the values after their labels, in the order saved
// (the labels themselves are not compared). A file that cannot be read
// whole changes nothing.
bool OpenLabelledInputs(const std::function<void(siteinput::TokenReader&)>& read) {
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.mustExist = true;
    request.filter = "VESK data file (*.vsk)|*.vsk|All files (*.*)|*.*||";
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    // A cancelled dialog or an empty pick returns false, and the caller keeps its values.
    if (chosen.empty() || chosen.front().empty()) return false;
    const std::string& path = chosen.front();
    const siteinput::ReadOutcome outcome =
        siteinput::ReadChecked(SystemPathOfPick(path), [&](siteinput::TokenReader& r) {
            // The title line's word is read and discarded before the caller's reader takes the
            // labelled values.
            r.Word("the title", 4095);
            read(r);
        });
    // A file that vanished after it was picked goes to FileErrorExitStr. Any other read failure
    // shows the reader's message and returns false, so the caller assigns nothing it has read.
    if (outcome.status == siteinput::ReadStatus::kMissing) siteinput::FileErrorExitStr(1, path);
    if (!outcome) {
        MessageBox(outcome.message, "Input Error:");
        return false;
    }
    return true;
}

std::string LabelledName(siteinput::TokenReader& r, const std::string& what) {
    // Each labelled value is one label word, which is read and dropped, then the value; the three
    // helpers differ only in how they read the value.
    r.Word("the label of " + what, 4095);
    return NameFromFile(r.Word(what, 4095));
}

float LabelledFloat(siteinput::TokenReader& r, const std::string& what) {
    r.Word("the label of " + what, 4095);
    return r.Float(what);
}

int LabelledInt(siteinput::TokenReader& r, const std::string& what) {
    r.Word("the label of " + what, 4095);
    return r.Int(what);
}

// The files an OK needs: each chosen, each one word for the engine's reader.
bool FilesChosen(const std::vector<std::pair<const std::string*, const char*>>& files) {
    for (const auto& [name, prompt] : files) {
        // The files are checked in the order given, and the first one that is unchosen shows its
        // own prompt.
        if (name->empty()) {
            MessageBox(prompt, "Input Error:");
            return false;
        }
        // A space or tab in the name is refused, because the facility run reads each file name as
        // a single word.
        if (name->find_first_of(" \t") != std::string::npos) {
            MessageBox("The facility run reads a file name as one word; this one holds a blank: " + *name,
                       "Input Error:");
            return false;
        }
    }
    return true;
}

// The end of either OK, under the drive's hold: the parameter file, the run
// marker and the weather converted for the facility's run (its own files:
// the site's climate inputs stay). False (the dialog stays open with its
// values) when another run holds the drive, the parameter file cannot be
// written or the weather is refused, after their message.
bool WriteFacilityRun(const char* paraPath, const std::string& para, int marker, const std::string& weather,
                      float latitude) {
    // A null lock means another run holds the drive; in that case nothing is written and the
    // dialog stays open. The lock is held for as long as this pointer lives, across all three
    // writes.
    const std::shared_ptr<platform::DriveRunLock> drive = shell::HoldDriveAtOk("Tools > Farm facility of vesk95");
    if (!drive) return false;
    // The weather first: refused, it leaves the parameters and the marker
    // of the last accepted facility.
    if (shell::WriteFacilityWeather(weather, latitude) != 0) return false;
    if (!platform::WriteFileAtomically(paraPath, para)) {
        MessageBox(std::string("Cannot create ") + paraPath, "Input Error:");
        return false;
    }
    // The marker is written last, so it is only updated once the weather and the parameter file
    // have both been written.
    shell::WriteSoilNewIni(marker);
    return true;
}

}  // namespace

// A function-local static: it is built on the first call and then shared by every dialog for the
// rest of the process, which keeps the file choices between openings.
FarmFacilityFiles& FarmFacilityFilesRemembered() {
    static FarmFacilityFiles files;
    return files;
}

// ---- Compost

FarmCompostDialog::FarmCompostDialog() : Dialog(kTemplate, "Compost") {
    auto& c = Controls();
    c.AddButton(kSelectWeather, "Select a daily weather data file");
    c.AddListBox(kWeatherList, "");
    c.AddButton(kSelectManagement, "Select a daily management data file");
    c.AddListBox(kManagementList, "");
    c.AddEdit(kLatitude, "Latitude").Column(1);
    c.AddEdit(kPorosity, "Compost porosity (0 - 1)").Column(1);
    c.AddGroupBox(kCoverGroup, "Compost cover").Column(1);
    c.BeginGroup(kCoverGroup);
    // The cover radios form one group that starts at kAirOpen, so DoDataExchange gives a 0-based
    // cover index: 0 for Air open, 1 for Covered, 2 for Isolated.
    c.AddRadio(kAirOpen, "Air open", kAirOpen);
    c.AddRadio(kCovered, "Covered", kAirOpen);
    c.AddRadio(kIsolated, "Isolated", kAirOpen);
    c.EndGroup();
    c.AddButton(kSave, "Save input in a file").Column(1);
    c.AddButton(kOpen, "Open a input file").Column(1);
    platform::ui::AddOkCancel(c);

    FarmFacilityFiles& files = FarmFacilityFilesRemembered();
    OnClicked(kSelectWeather, [this, &files] {
        // The new pick is passed together with the remembered compost weather name that OK later
        // checks.
        PutIntoOneFileList(Controls(), kWeatherList, ChooseDataFiles(), files.compostWeather);
    });
    OnClicked(kSelectManagement, [this, &files] {
        PutIntoOneFileList(Controls(), kManagementList, ChooseDataFiles(), files.compostManagement);
    });
    for (int list : {kWeatherList, kManagementList}) {
        // A double-click on a file list removes its selected entry.
        On(list, platform::ui::Notification::DoubleClick, [this, list] { RemoveSelectedEntry(Controls(), list); });
    }
    OnClicked(kSave, [this] { SaveInputs(); });
    OnClicked(kOpen, [this] { OpenInputs(); });
}

void FarmCompostDialog::DoDataExchange(DataExchange& dx) {
    dx.Radio(kAirOpen, cover);
    dx.Text(kLatitude, latitude);
    dx.Text(kPorosity, porosity);
}

void FarmCompostDialog::SaveInputs() {
    // If the fields fail validation, nothing is saved.
    if (!UpdateData(true)) return;
    const FarmFacilityFiles& files = FarmFacilityFilesRemembered();
    // Open reads these values in exactly this order and never compares the labels, so the two
    // lists must stay in step. The cover is saved 1-based as cover + 1.
    SaveLabelledInputs("Compost_input_data", {{"Latitude:", siteinput::FormatText("%f", latitude)},
                                              {"Climate_file_name:", NameForFile(files.compostWeather)},
                                              {"Management_file_name:", NameForFile(files.compostManagement)},
                                              {"Compost_porosity:", siteinput::FormatText("%f", porosity)},
                                              {"Compost_coverage:", std::to_string(cover + 1)}});
}

void FarmCompostDialog::OpenInputs() {
    float readLatitude = 0;
    float readPorosity = 0;
    int readCover = 0;
    std::string weather;
    std::string management;
    const bool read = OpenLabelledInputs([&](siteinput::TokenReader& r) {
        readLatitude = LabelledFloat(r, "the latitude");
        weather = LabelledName(r, "the climate file name");
        management = LabelledName(r, "the management file name");
        readPorosity = LabelledFloat(r, "the compost porosity");
        readCover = LabelledInt(r, "the compost coverage");
    });
    if (!read) return;
    latitude = readLatitude;
    porosity = readPorosity;
    // The file holds the cover 1-based, so 1 is subtracted to get the radio index.
    cover = readCover - 1;
    FarmFacilityFiles& files = FarmFacilityFilesRemembered();
    files.compostWeather = weather;
    files.compostManagement = management;
    auto& c = Controls();
    // The read names are put at the top of their lists, and UpdateData(false) then shows the
    // numbers in the controls.
    if (!weather.empty()) c.InsertString(kWeatherList, 0, weather);
    if (!management.empty()) c.InsertString(kManagementList, 0, management);
    UpdateData(false);
}

void FarmCompostDialog::OnOK() {
    if (!UpdateData(true)) return;
    const FarmFacilityFiles& files = FarmFacilityFilesRemembered();
    if (!FilesChosen({{&files.compostWeather, "Please select a daily weather data file"},
                      {&files.compostManagement, "Please select a daily management data file"}})) {
        return;
    }
    // The parameter text is the weather path, the management path, then cover, latitude and
    // porosity. For example, Covered at latitude 40 with porosity 0.5 gives the last line "2
    // 40.000000 0.500000".
    const std::string para = files.compostWeather + "\n" + files.compostManagement + "\n" +
                             siteinput::FormatText("%d %f %f\n", cover + 1, latitude, porosity);
    // The compost weather is converted at the dialog's latitude with marker 3; on failure the
    // dialog stays open with its values.
    if (!WriteFacilityRun(kFarmCompostParaPath, para, 3, files.compostWeather, latitude)) return;
    EndDialog(platform::ui::kIdOk);
}

// ---- Lagoon

FarmLagoonDialog::FarmLagoonDialog() : Dialog(kTemplate, "Farm lagoon") {
    auto& c = Controls();
    c.AddButton(kSelectClimate, "Select a daily climate data file");
    c.AddListBox(kClimateList, "");
    c.AddButton(kSelectWaterClimate, "Select a daily lagoon climate data file");
    c.AddListBox(kWaterClimateList, "");
    c.AddButton(kSelectManagement, "Select a daily lagoon management data file");
    c.AddListBox(kManagementList, "");
    c.AddEdit(kLatitude, "Latitude").Column(1);
    c.AddEdit(kSurfaceArea, "Surface area (square meter)").Column(1);
    c.AddEdit(kCapacity, "Lagoon capacity (cubic meter)").Column(1);
    c.AddGroupBox(kCoverGroup, "Lagoon cover").Column(1);
    c.BeginGroup(kCoverGroup);
    c.AddRadio(kAirOpen, "Air open", kAirOpen);
    // As with compost, the cover index follows the radio order: 0 for Air open, 1 for Sheltered, 2
    // for Covered.
    c.AddRadio(kSheltered, "Sheltered", kAirOpen);
    c.AddRadio(kCovered, "Covered", kAirOpen);
    c.EndGroup();
    c.AddButton(kSave, "Save input in a file").Column(1);
    c.AddButton(kOpen, "Open a input file").Column(1);
    platform::ui::AddOkCancel(c);

    FarmFacilityFiles& files = FarmFacilityFilesRemembered();
    OnClicked(kSelectClimate,
              [this, &files] { PutIntoOneFileList(Controls(), kClimateList, ChooseDataFiles(), files.lagoonClimate); });
    OnClicked(kSelectWaterClimate, [this, &files] {
        PutIntoOneFileList(Controls(), kWaterClimateList, ChooseDataFiles(), files.lagoonWaterClimate);
    });
    OnClicked(kSelectManagement, [this, &files] {
        PutIntoOneFileList(Controls(), kManagementList, ChooseDataFiles(), files.lagoonManagement);
    });
    for (int list : {kClimateList, kWaterClimateList, kManagementList}) {
        On(list, platform::ui::Notification::DoubleClick, [this, list] { RemoveSelectedEntry(Controls(), list); });
    }
    OnClicked(kSave, [this] { SaveInputs(); });
    OnClicked(kOpen, [this] { OpenInputs(); });
}

void FarmLagoonDialog::DoDataExchange(DataExchange& dx) {
    dx.Radio(kAirOpen, cover);
    dx.Text(kSurfaceArea, surfaceArea);
    dx.Text(kLatitude, latitude);
    dx.Text(kCapacity, capacity);
}

void FarmLagoonDialog::SaveInputs() {
    if (!UpdateData(true)) return;
    const FarmFacilityFiles& files = FarmFacilityFilesRemembered();
    // The saved order (latitude first, then the three files, cover, area and capacity) is the
    // order OpenInputs reads and differs from the parameter file's order.
    SaveLabelledInputs("Lagoon_input_data", {{"Latitude:", siteinput::FormatText("%f", latitude)},
                                             {"Climate_file_name:", NameForFile(files.lagoonClimate)},
                                             {"Lagoon_climate_file_name:", NameForFile(files.lagoonWaterClimate)},
                                             {"Management_file_name:", NameForFile(files.lagoonManagement)},
                                             {"Lagoon_cover_type:", std::to_string(cover + 1)},
                                             {"Surface_area:", siteinput::FormatText("%f", surfaceArea)},
                                             {"Lagoon_capacity:", siteinput::FormatText("%f", capacity)}});
}

void FarmLagoonDialog::OpenInputs() {
    float readLatitude = 0;
    float readArea = 0;
    float readCapacity = 0;
    int readCover = 0;
    std::string climate;
    std::string waterClimate;
    std::string management;
    const bool read = OpenLabelledInputs([&](siteinput::TokenReader& r) {
        readLatitude = LabelledFloat(r, "the latitude");
        climate = LabelledName(r, "the climate file name");
        waterClimate = LabelledName(r, "the lagoon climate file name");
        management = LabelledName(r, "the management file name");
        readCover = LabelledInt(r, "the lagoon cover type");
        readArea = LabelledFloat(r, "the surface area");
        readCapacity = LabelledFloat(r, "the lagoon capacity");
    });
    if (!read) return;
    latitude = readLatitude;
    // The file holds the cover 1-based, so 1 is subtracted to get the radio index.
    cover = readCover - 1;
    surfaceArea = readArea;
    capacity = readCapacity;
    FarmFacilityFiles& files = FarmFacilityFilesRemembered();
    files.lagoonClimate = climate;
    files.lagoonWaterClimate = waterClimate;
    files.lagoonManagement = management;
    auto& c = Controls();
    if (!climate.empty()) c.InsertString(kClimateList, 0, climate);
    if (!waterClimate.empty()) c.InsertString(kWaterClimateList, 0, waterClimate);
    if (!management.empty()) c.InsertString(kManagementList, 0, management);
    UpdateData(false);
}

void FarmLagoonDialog::OnOK() {
    if (!UpdateData(true)) return;
    const FarmFacilityFiles& files = FarmFacilityFilesRemembered();
    if (!FilesChosen({{&files.lagoonClimate, "Please select a daily climate data file"},
                      {&files.lagoonWaterClimate, "Please select a daily lagoon climate data file"},
                      {&files.lagoonManagement, "Please select a daily lagoon management data file"}})) {
        return;
    }
    // The parameter text is the three file paths, each on its own line, then cover + 1, surface
    // area, capacity and latitude on one line.
    const std::string para = files.lagoonClimate + "\n" + files.lagoonWaterClimate + "\n" + files.lagoonManagement +
                             "\n" + siteinput::FormatText("%d %f %f %f\n", cover + 1, surfaceArea, capacity, latitude);
    // Marker 4; the weather converted for the run is the general climate file, not the lagoon
    // climate file.
    if (!WriteFacilityRun(kFarmLagoonParaPath, para, 4, files.lagoonClimate, latitude)) return;
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::sheets
