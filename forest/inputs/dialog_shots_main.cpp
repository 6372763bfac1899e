// forest-dialog-shots: shows each input dialog of the forest program as the
// Qt host lays it out, filled with the forest-seattle example's values (the
// hydrology dialog with the wetland-newyork swamp's), and saves one PNG per
// dialog, so the windows can be looked at before the windowed program
// exists. Usage: forest-dialog-shots OUTDIR (QT_QPA_PLATFORM=offscreen).
#include <QApplication>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "climate_input.h"
#include "forest_input.h"
#include "grid_site_input.h"
#include "hydrology_input.h"
#include "management_input.h"
#include "region_input.h"
#include "soil_input.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/qt/dialog_view.h"
#include "vesk/platform/result_file.h"

namespace fs = std::filesystem;
namespace ui = vesk::platform::ui;
using namespace vesk::forest::inputs;

namespace {

// Copies only the regular files of one directory into `to`, creating it and overwriting same-named
// files; subdirectories are skipped.
void Copy(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
}

// Wraps the dialog in a Qt view with no parent and shows it. It processes pending events so the
// layout and paint are done before the picture is saved. Prints "saved" or "FAILED" with the PNG
// path and returns whether saving succeeded.
bool Shoot(ui::Dialog& dialog, const fs::path& out, const char* name) {
    vesk::platform::QtDialogView view(dialog, nullptr);
    view.show();
    QApplication::processEvents();
    const fs::path file = out / (std::string(name) + ".png");
    const bool saved = view.SaveShot(file.string());
    std::printf("%s %s\n", saved ? "saved" : "FAILED", file.string().c_str());
    return saved;
}

// Puts text straight into a control of the dialog, as a filled-in field would look in the picture.
void Set(ui::Dialog& d, int id, const std::string& text) { d.Controls().SetText(id, text); }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication can adopt the environment's locale; setting LC_NUMERIC back to "C" keeps '.' as
    // the decimal point for the numbers the dialogs format and parse.
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2) {
        std::fprintf(stderr, "usage: forest-dialog-shots OUTDIR\n");
        // Without an output directory, it stops with exit code 2 before touching any files.
        return 2;
    }
    vesk::platform::CheckFailureInjections();
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    // Builds a private drive under OUTDIR from the example's inputs and the forest library. It
    // then points the drive root there, so the dialogs read and write only in that copy.
    const fs::path drive = out / "drive";
    Copy(fs::path(VESK_SOURCE_DIR) / "data/examples/forest-seattle/drive/DATA/INPUTS", drive / "DATA/INPUTS");
    Copy(fs::path(VESK_SOURCE_DIR) / "data/Library/lib_forest", drive / "DATA/lib_forest");
    // The mode file starts with 0 in this drive; in the Use data test, a mode file starting with 1
    // names a set file.
    std::ofstream(drive / "DATA/INPUTS/mode") << "0\nno_call\n";
    vesk::platform::SetDriveRootOverride(drive);
    // Messages go to a headless sink, so any message a dialog raises is collected instead of
    // shown.
    vesk::platform::HeadlessMessageSink sink;
    vesk::platform::ScopedMessageHost messages(&sink);
    // Counts dialogs whose PNG could not be saved; any failure makes the exit code 1.
    int failed = 0;

    ClimateInputDialog climate;
    climate.BeginModal();
    Set(climate, 1003, "Seattle");
    Set(climate, 1004, "47.61");
    Set(climate, 1005, "0.5");
    Set(climate, 1006, "397.4");
    Set(climate, 1026, "4");
    // Fills only the list control with the four Seattle files; climateFiles stays empty, since
    // nothing is converted here.
    for (int y = 2012; y <= 2015; ++y) climate.Controls().AddString(1034, "\\DATA\\CLIMATE\\seattle_" + std::to_string(y) + ".txt");
    failed += !Shoot(climate, out, "climate_130");

    ManagementInputDialog management;
    management.BeginModal();
    // Each pair is a control id and the text it shows.
    for (auto [id, text] : {std::pair{1027, "2"}, {1026, "6"}, {1025, "15"}, {1024, "1"}, {1031, "3"}, {1030, "4"},
                            {1029, "20"}, {1028, "150"}, {1050, "2"}, {1049, "9"}, {1048, "15"}}) {
        Set(management, id, text);
    }
    management.Controls().SetSelection(1051, 4);
    failed += !Shoot(management, out, "management_134");

    ForestInputDialog forest;
    forest.BeginModal();
    Set(forest, 1010, "80");
    forest.Controls().SetSelection(1045, 4);
    // Sends the change notice after setting the selection, so the dialog reacts as it would to a
    // user's choice before the second list is set.
    forest.Notify(1045, ui::Notification::SelChange);
    forest.Controls().SetSelection(1046, 0);
    failed += !Shoot(forest, out, "forest_132");

    HydrologyInputDialog hydrology;
    hydrology.BeginModal();
    // Checks one radio button, then lists a parameter file and fills the fields the picture shows.
    hydrology.Controls().CheckRadio(1018);
    hydrology.Controls().AddString(1001, "\\DATA\\HYDRO\\swamp_parameters.txt");
    for (auto [id, text] : {std::pair{1030, "-10"}, {1009, "0.3"}, {1012, "0.1"}, {1013, "5"}, {1014, "0.01"},
                            {1015, "-40"}}) {
        Set(hydrology, id, text);
    }
    failed += !Shoot(hydrology, out, "hydrology_131");

    ForestRegionInputDialog region;
    region.BeginModal();
    Set(region, 1088, "3");
    region.Controls().CheckRadio(1098);
    region.Controls().CheckRadio(1019);
    region.Controls().AddString(1073, "\\DATA\\REGION\\polygons.txt");
    region.Controls().AddString(1007, "\\DATA\\REGION\\water_table_1.txt");
    failed += !Shoot(region, out, "region_140");

    SoilInputDialog soil;
    soil.BeginModal();
    for (auto [id, text] :
         {std::pair{1030, "0.75"}, {1127, "0.12"}, {1126, "0.63"}, {1013, "1"}, {1014, "30"}, {1034, "31"},
          {1033, "4.8"}, {1032, "5.6"}, {1029, "34600.8"}, {1031, "11000"}, {1036, "0.0577"}, {1066, "1.4496"},
          {1067, "0.08"}, {1068, "0.0432"}, {1039, "0.8"}, {1069, "0.453"}, {1042, "0.5"}, {1070, "0.457"},
          {1046, "0.2"}, {1071, "0.2097"}, {1075, "0.035"}, {1077, "0.0862"}, {1078, "0.3446"}, {1121, "0.5692"},
          {1044, "0.25"}}) {
        Set(soil, id, text);
    }
    soil.Controls().SetSelection(1040, 2);
    soil.Controls().SetSelection(1041, 2);
    failed += !Shoot(soil, out, "soil_133");

    GridSiteDialog site;
    site.BeginModal();
    for (auto [id, text] : {std::pair{1074, "4"}, {1075, "3"}, {1076, "24"}, {1078, "Hardwoods"}, {1079, "12.500"},
                            {1080, "-48.300"}}) {
        Set(site, id, text);
    }
    failed += !Shoot(site, out, "grid_site_141");
    // Returns 0 only when all seven pictures were saved.
    return failed == 0 ? 0 : 1;
}
