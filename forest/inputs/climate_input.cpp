#include "climate_input.h"

#include "input_set.h"

#include <cmath>
#include <cstdio>

#include "forest_files.h"
#include "input_bounds.h"
#include "input_support.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/file_dialog.h"

namespace vesk::forest::inputs {

namespace ui = platform::ui;

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kSiteName = 1003, kLatitude = 1004, kRainN = 1005, kCo2 = 1006, kYears = 1026, kSelect = 1056,
              kList = 1034, kOneFile = 1027, kFormat0 = 1030, kFormat1 = 1031, kFormat2 = 1032, kUseSet = 1051;

// The astronomy in double precision, as the conversion has always done it;
// the day length is held as a float before the radiation is spread over it.
double RadiationOverDaylight(double amountMJ, float dayLength) {
    if (dayLength == 0.0f) return 0.0;
    return amountMJ * 1000000.0 / (static_cast<double>(dayLength) * 3600.0);
}

}  // namespace

float ComputeDailyRadiation(int day, float latitude, float& dayLength) {
    const double p = 3.1416;
    double phi = latitude * 6.2832 / 360.0;
    const double r = 1.0 - 0.0167 * std::cos(0.0172 * (day - 3));
    const double s = 0.398 * std::sin(4.869 + 0.0172 * day + 0.0334 * std::sin(6.224 + 0.0172 * day));
    const double delta = std::atan(s / std::sqrt(1.0 - s * s));
    // At the poles the tangent has no value: keep the sign of the latitude,
    // so a southern site stays southern.
    // The limit is taken from its own value up: 3.1416 / 2 lies just above
    // a right angle, and a latitude between the two would put its tangent,
    // and the sun, on the other side of the earth.
    if (std::fabs(phi) >= p / 2 - 0.01) phi = std::copysign(p / 2 - 0.01, phi);
    const double t = -std::tan(delta) * std::tan(phi);
    double h;
    if (t >= 1.0) {
        h = 0.0;
    } else if (t <= -1.0) {
        h = p;
    } else {
        const double a = std::fabs(t);
        const double c = a < 0.7 ? 1.571 - std::atan(a / std::sqrt(1.0 - a * a)) : std::atan(std::sqrt(1.0 - a * a) / a);
        h = t < 0 ? 3.1416 - c : c;
    }
    const double q = 1367.0 * 86400.0 / (3.1416 * r * r) *
                     (h * std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::sin(h));
    const double amount = q * 0.48 * 2.05 / 1000000.0;
    dayLength = F32(h * 24.0 * 2.0 / 6.2832);
    const double value = RadiationOverDaylight(amount, dayLength);
    return value > 0.0 ? F32(value) : 0.0f;
}

ConvertedClimateYear ConvertClimateYear(const std::string& userFile, int format, float latitude, float rainN,
                                        float co2, std::string* refusal) {
    platform::UniqueFile opened = platform::OpenUniqueFile(userFile, "r");
    if (opened == nullptr) {
        if (refusal == nullptr) FileMessageExit("Can not find file %s", userFile);
        *refusal = Text("Can not find file %s", userFile.c_str());
        return {};
    }
    InputReader file(userFile, std::move(opened));
    char header[4096];
    // A first line longer than any header ends the run with the file's name.
    file.Line(header, sizeof header, "the header line");
    ConvertedClimateYear out;
    out.day.reserve(365 * 48);
    float meanSum = 0.0f;
    float rainSum = 0.0f;
    int d = 0;
    for (int month = 0; month < 12; ++month) {
        for (int m = 0; m < kMonthDays[month]; ++m) {
            ++d;
            float dayLength = 0;
            float radiation = ComputeDailyRadiation(d, latitude, dayLength);
            char line[4096];
            const int count = format == 1 ? 5 : (format == 0 ? 4 : 3);
            float v[5] = {};
            if (!file.Line(line, sizeof line, "a day's line") || !ParseLineFloats(line, v, count) ||
                v[0] != static_cast<float>(d)) {
                if (refusal == nullptr) {
                    FileMessageExit(Text("Error in climate data on day %d in file %%s", d).c_str(), userFile);
                }
                *refusal = Text("Error in climate data on day %d in file %s", d, userFile.c_str());
                return {};
            }
            // The model refuses a converted year beyond what real weather
            // brings, naming its own copy: the user's file is checked here,
            // where its day and value can be named.
            const char* bad = nullptr;
            float low = 0, high = 0, value = 0;
            auto check = [&](const char* what, float v, float lo, float hi) {
                if (bad == nullptr && !(v >= lo && v <= hi)) {
                    bad = what;
                    value = v;
                    low = lo;
                    high = hi;
                }
            };
            // Format 2's mean lies 3 degrees inside the day's range.
            const float margin = format == 2 ? 3.0f : 0.0f;
            check(format == 2 ? "the mean temperature" : "the maximum temperature", v[1], kMinTemperature + margin,
                  kMaxTemperature - margin);
            if (format != 2) check("the minimum temperature", v[2], kMinTemperature, kMaxTemperature);
            check("the rainfall (cm)", v[format == 2 ? 2 : 3], kDayWeatherBounds[4].low, kDayWeatherBounds[4].high);
            // MJ/m2 a day: the top of the atmosphere gives at most about 45.
            if (format == 1) check("the solar radiation (MJ/m2/day)", v[4], 0.0f, 60.0f);
            if (bad != nullptr) {
                const std::string why = Text("Error in climate data on day %d in file %s: %s is %g; it must lie between "
                                             "%g and %g",
                                             d, userFile.c_str(), bad, value, low, high);
                if (refusal == nullptr) platform::FatalExit(why);
                *refusal = why;
                return {};
            }
            float tmax, tmin, rain;
            if (format == 0 || format == 1) {
                tmax = v[1];
                tmin = v[2];
                rain = v[3];
                // The user's radiation is a daily amount in MJ/m2; the model
                // takes the mean over the hours of daylight in W/m2.
                if (format == 1) radiation = F32(RadiationOverDaylight(v[4], dayLength));
            } else {
                tmax = v[1] + 3.0f;
                tmin = v[1] - 3.0f;
                rain = v[2];
            }
            if (tmax < tmin) std::swap(tmax, tmin);
            const float mean = F32((static_cast<double>(tmax) + tmin) * 0.5);
            Appendf(out.day, "%4d %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n", d, tmax, tmin, mean, rain, radiation,
                    dayLength);
            meanSum = F32(static_cast<double>(meanSum) + F32(mean / 365.0));
            rainSum = F32(static_cast<double>(rainSum) + rain);
        }
    }
    // The bounds of the model's reader of clim_<n>.yr: the coldest and
    // wettest places on earth average about -55 degrees and 1,200 cm.
    struct AnnualBound {
        const char* what;
        float value, low, high;
    };
    const AnnualBound annual[2] = {{"the year's mean temperature", meanSum, -60.0f, 40.0f},
                                   {"the year's rainfall (cm)", rainSum, 0.0f, 3000.0f}};
    for (const AnnualBound& a : annual) {
        if (a.value >= a.low && a.value <= a.high) continue;
        const std::string why = Text("Error in climate data in file %s: %s is %g; it must lie between %g and %g",
                                     userFile.c_str(), a.what, a.value, a.low, a.high);
        if (refusal == nullptr) platform::FatalExit(why);
        *refusal = why;
        return {};
    }
    out.annual = Text("%.2f\n%.2f\n%.2f\n%6.3f\n%6.2f\n", meanSum, rainSum, rainN, 0.06, co2);
    return out;
}

ClimateInputDialog::ClimateInputDialog() : Dialog(kId, "Input Climate Parameters") {
    auto& c = Controls();
    c.AddEdit(kSiteName, "Site name").MaxChars(kMaxSiteName);
    c.AddEdit(kLatitude, "Latitude").Range(-90, 90);
    // The model's reader of clim_<n>.yr takes what real rain and air hold.
    c.AddEdit(kRainN, "N in precipitation, ppm").Range(0, 100);
    c.AddEdit(kCo2, "Atmospheric CO2 (350)").Range(0, kMaxCO2);
    c.AddEdit(kYears, "Simulated years").Range(0, kMaxYears);
    c.AddButton(kSelect, "Select daily climate files");
    c.AddListBox(kList, "");
    c.AddCheckBox(kOneFile, "Use 1 climate file for all of the years");
    c.AddGroupBox(1033, "Climate File's Format");
    c.BeginGroup(1033);
    c.AddRadio(kFormat0, "Jday, MaxT, MinT, Rainfall", kFormat0);
    c.AddRadio(kFormat1, "Jday, MaxT, MinT, Rainfall, Solar radiation            (C)      (C)       (cm)      (mj/m2/day)",
               kFormat0);
    c.AddRadio(kFormat2, "Jday, AveT, Rainfall", kFormat0);
    c.EndGroup();
    c.AddButton(kUseSet, "Use data from the selected input file");
    ui::AddOkCancel(c);
    OnClicked(kSelect, [this] { OnSelectClimateFiles(); });
    On(kList, ui::Notification::DoubleClick, [this] { OnDblclkClimateList(); });
    OnClicked(kOneFile, [this] { OnOneClimateFile(); });
    OnClicked(kUseSet, [this] { OnUseSelectedInputSet(); });
}

void ClimateInputDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kSiteName, siteName);
    dx.Text(kLatitude, latitude);
    dx.Text(kRainN, rainN);
    dx.Text(kCo2, co2);
    dx.Text(kYears, years);
    dx.Check(kOneFile, oneClimateFile);
    dx.Radio(kFormat0, climateFileFormat);
    if (!dx.Saving()) {
        auto& c = dx.Controls();
        const int selected = c.Selection(kList);
        c.SetItems(kList, climateFiles);
        if (selected >= 0 && selected < static_cast<int>(climateFiles.size())) c.SetSelection(kList, selected);
    }
}

std::string ClimateInputDialog::RefusalMessage() const {
    if (siteName.empty()) return "Site name is missing";
    // Every reader of `site` takes the name as one word.
    if (siteName.find_first_of(" \t") != std::string::npos) {
        return "The site name must be one word, without blanks";
    }
    if (climateFiles.empty()) return "Climate file is missing";
    if (latitude == 0.0f) return "Latitude is missing";
    if (rainN == 0.0f) return "N in precipitation is missing";
    if (co2 == 0.0f) return "Atmospheric CO2 concentration is missing";
    if (years < 1) return "Please specify number of simulated years";
    if (oneClimateFile == 0 && years > kMaxClimateFiles) {
        return Text("Each year can have its own climate file for at most %d years; use 1 climate file for all of the "
                    "years",
                    kMaxClimateFiles);
    }
    if (oneClimateFile == 0 && static_cast<int>(climateFiles.size()) < years) {
        return Text("You need %d climate files, one a year; %d are selected", years,
                    static_cast<int>(climateFiles.size()));
    }
    return {};
}

void ClimateInputDialog::OnOK() {
    if (!UpdateData(true)) return;
    const std::string refusal = RefusalMessage();
    if (!refusal.empty()) {
        platform::MessageBox(refusal);
        return;
    }
    // Every year is converted before anything is written, and `site` with
    // the converted files replaces the old ones only when all are written:
    // a bad user file is named, the dialog stays, and the inputs of the
    // last OK stay whole and agree with one another.
    std::string why;
    auto files = ConvertedClimateFiles(why);
    if (!files) {
        platform::MessageBox(why);
        return;
    }
    if (!driveHold_.Hold()) return;
    MakeInputFolders();
    files->insert(files->begin(), InputFileText{InputFile("site"), SiteText()});
    WriteInputFiles(*files);
    WriteClimateSaveSection();
    EndDialog(ui::kIdOk);
}

const std::string& ClimateInputDialog::FileOfYear(int year) const {
    static const std::string none;
    const std::size_t index = oneClimateFile != 0 ? 0 : static_cast<std::size_t>(year - 1);
    return index < climateFiles.size() ? climateFiles[index] : none;
}

std::string ClimateInputDialog::SiteText() const {
    return Text("%s\n%5d\n%5.2f\n%5.2f  %5.2f\n%5d\n", siteName.c_str(), years, latitude, rainN, co2,
                oneClimateFile);
}

void ClimateInputDialog::WriteSiteFile() { WriteInputFile(InputFile("site"), SiteText()); }

std::optional<std::vector<InputFileText>> ClimateInputDialog::ConvertedClimateFiles(std::string& refusal) const {
    std::string list;
    std::vector<InputFileText> files(1);
    for (int year = 1; year <= years; ++year) {
        const std::string& path = FileOfYear(year);
        list += path + "\n";
        // An empty entry names no file: "Can not find file" with it, as a
        // file that is not there.
        ConvertedClimateYear converted = ConvertClimateYear(path, climateFileFormat, latitude, rainN, co2, &refusal);
        if (!refusal.empty()) return std::nullopt;
        files.push_back({InputFile(Text("clim_%d.day", year)), std::move(converted.day)});
        files.push_back({InputFile(Text("clim_%d.yr", year)), std::move(converted.annual)});
    }
    files[0] = {InputFile("climate"), list};
    return files;
}

void ClimateInputDialog::ConvertClimateFiles() {
    // A driver without a window: a file that cannot be converted ends the
    // run with its message, the old files whole.
    std::vector<InputFileText> files(1);
    std::string list;
    for (int year = 1; year <= years; ++year) {
        const std::string& path = FileOfYear(year);
        list += path + "\n";
        ConvertedClimateYear converted = ConvertClimateYear(path, climateFileFormat, latitude, rainN, co2);
        files.push_back({InputFile(Text("clim_%d.day", year)), std::move(converted.day)});
        files.push_back({InputFile(Text("clim_%d.yr", year)), std::move(converted.annual)});
    }
    files[0] = {InputFile("climate"), list};
    WriteInputFiles(files);
}

void ClimateInputDialog::WriteClimateSaveSection() {
    std::string text = Text("%s               -site name\n", siteName.c_str());
    Appendf(text, "%8.3f            -latitude\n", latitude);
    Appendf(text, "%8.3f            -N in rainfall, ppm\n", rainN);
    Appendf(text, "%8.3f            -atmo. CO2, \n", co2);
    Appendf(text, "%8d            -simulated years\n", years);
    Appendf(text, "%8d            -climate file use mode\n", oneClimateFile);
    Appendf(text, "%8d            -climate_file_format\n", climateFileFormat);
    const int lines = oneClimateFile != 0 ? 1 : years;
    for (int i = 1; i <= lines; ++i) {
        Appendf(text, "%s            -climate file name for year %d\n", FileOfYear(i).c_str(), i);
    }
    WriteInputFile(SaveFile("save_climate.txt"), text);
}

void ClimateInputDialog::OnSelectClimateFiles() {
    if (!UpdateData(true)) return;
    // Without a number of years there is no telling how many files to take:
    // say so and let the user enter it (the dialog stays open).
    if (years <= 0) {
        platform::MessageBox("Please specify number of simulated years");
        return;
    }
    const std::string chosen = ChooseInputFile();
    auto& c = Controls();
    const int count = c.Count(kList);
    if (count >= years) return;
    if (count >= kMaxClimateFiles) {
        platform::MessageBox(Text("The climate file table holds at most %d files", kMaxClimateFiles));
        return;
    }
    const int selected = c.Selection(kList);
    const int position = selected >= 0 ? selected + 1 : count;
    if (chosen.empty()) return;
    climateFiles.insert(climateFiles.begin() + position, chosen);
    c.InsertString(kList, position, chosen);
    c.SetSelection(kList, position);
    UpdateData(false);
}

void ClimateInputDialog::OnDblclkClimateList() {
    auto& c = Controls();
    const int selected = c.Selection(kList);
    if (selected < 0 || selected >= static_cast<int>(climateFiles.size())) return;
    c.DeleteString(kList, selected);
    climateFiles.erase(climateFiles.begin() + selected);
}

void ClimateInputDialog::OnOneClimateFile() {
    oneClimateFile = oneClimateFile != 0 ? 0 : 1;
    UpdateData(false);
}

void ClimateInputDialog::OnUseSelectedInputSet() {
    const InputSet* set = UseSelectedSet();
    if (set == nullptr) return;
    // The set's files go first, in its order; the names already listed
    // stay after them, within the table's size.
    std::vector<std::string> listed = std::move(climateFiles);
    TakeInputSet(*set);
    auto& c = Controls();
    c.SetItems(kList, {});
    for (std::size_t i = 0; i < climateFiles.size(); ++i) {
        c.InsertString(kList, static_cast<int>(i), climateFiles[i]);
        c.SetSelection(kList, static_cast<int>(i));
    }
    for (std::string& name : listed) {
        if (static_cast<int>(climateFiles.size()) >= kMaxClimateFiles) break;
        c.AddString(kList, name);
        climateFiles.push_back(std::move(name));
    }
    UpdateData(false);
}

void ClimateInputDialog::TakeInputSet(const InputSet& set) {
    siteName = set.siteName;
    latitude = set.latitude;
    rainN = set.rainN;
    co2 = set.co2;
    years = set.years;
    oneClimateFile = set.oneClimateFile;
    climateFileFormat = set.climateFormat;
    climateFiles = set.climateFiles;
}

}  // namespace vesk::forest::inputs
