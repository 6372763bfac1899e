// forest-input-set: takes an input set the way a user does in the forest
// program, without a window: File > Read chooses it (refused there, naming
// its line and value, when it cannot be used), then each input dialog's
// "Use data from the selected input file" and its Confirm buttons write the
// model's inputs from it. forestvesk-run then runs the site on the drive.
//   forest-input-set [--drive DIR] [--library-dir DIR] SET
// It holds the drive (\DATA\RunLock) from before it writes anything until it
// ends, as a run does: while a run holds the drive it is refused at once,
// naming the run, and changes nothing; so it is on a drive it cannot write.
// A set not there, or one File > Read refuses, is refused before anything
// is made on the drive; so is a drive that is not a folder, a file the
// set's dialogs read that is not there (a weather file, a wetland's gridded
// water tables or empirical parameters: named with the folder looked in,
// and the drive when it does not exist), and a species library to lay that
// is not there.
// Exits 0 when every dialog took the set and closed, 1 otherwise (after the
// messages that say why), 2 on bad arguments, 5 when another run holds the
// drive, 6 when the drive cannot be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "climate_input.h"
#include "drive_hold.h"
#include "forest_input.h"
#include "hydrology_input.h"
#include "input_set.h"
#include "input_set_files.h"
#include "management_input.h"
#include "run_document.h"
#include "soil_input.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/platform/ui/queued_file_dialogs.h"

namespace {

namespace fs = std::filesystem;
namespace ui = vesk::platform::ui;

int Usage(const char* why) {
    std::fprintf(stderr, "forest-input-set: %s\nusage: forest-input-set [--drive DIR] [--library-dir DIR] SET\n", why);
    return 2;
}

// Shows the dialog, presses its buttons in order and tells whether it closed.
bool Press(ui::Dialog& dialog, std::initializer_list<int> buttons) {
    dialog.BeginModal();
    for (int id : buttons) {
        if (dialog.Ended()) break;
        dialog.Notify(id, ui::Notification::Clicked);
    }
    // Named by its title, as the window shows it: a user knows no dialog number.
    if (!dialog.Ended()) {
        std::fprintf(stderr, "forest-input-set: the dialog \"%s\" did not take the set\n", dialog.Caption().c_str());
    }
    return dialog.Ended();
}

// A file the set names that its dialogs read: its name, and what the set
// names so ("weather files").
struct SetFile {
    std::string name;
    const char* what = "";
};

// The first file the set names that its dialogs read and that is not
// there; none (an empty name) when every one is there. The climate dialog
// converts the weather files; a wetland's hydrology dialog reads the
// gridded water-table files or the empirical parameter file (the observed
// water tables are read by the run, not the dialog). A name left empty is
// left to its dialog, which names it.
SetFile MissingSetFile(const std::string& setPath) {
    std::ifstream in(setPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    vesk::forest::inputs::InputSet set;
    vesk::forest::inputs::ParseInputSet(text.str(), set);
    std::vector<SetFile> needed;
    for (int year = 1; year <= set.years; ++year) {
        const std::size_t index = set.oneClimateFile != 0 ? 0 : static_cast<std::size_t>(year - 1);
        if (index < set.climateFiles.size()) needed.push_back({set.climateFiles[index], "weather files"});
    }
    if (set.landType == 1 && set.approach == 1) {
        for (const std::string& file : set.hydrologyFiles) needed.push_back({file, "gridded water-table files"});
    } else if (set.landType == 1 && set.approach == 2 && !set.hydrologyFiles.empty()) {
        needed.push_back({set.hydrologyFiles.front(), "empirical parameter file"});
    }
    for (const SetFile& file : needed) {
        if (!file.name.empty() && !vesk::platform::FileExists(file.name)) return file;
    }
    return {};
}

// The refusal of a set file not there: the folder looked in and, for a
// drive folder not there, the words the other hosts use.
std::string MissingSetFileText(const SetFile& file) {
    const bool hostPath = file.name.front() == '/';
    const fs::path folder = (hostPath ? fs::path(file.name) : vesk::platform::ResolvePath(file.name)).parent_path();
    std::string text = "Can not find file " + file.name + ": looked in " + folder.string();
    std::error_code error;
    if (!hostPath && !fs::is_directory(vesk::platform::DriveRoot(), error)) {
        text += "; the drive " + vesk::platform::DriveRoot().string() + " does not exist";
    }
    return text + "; lay the " + file.what + " the set names" + (hostPath ? "" : " on the drive") +
           " first, then take the set again. Nothing was made on the drive.";
}

}  // namespace

int main(int argc, char** argv) {
    vesk::platform::UseCNumericLocale();
    std::filesystem::path library = VESK_FOREST_LIBRARY_DIR;
    std::string set;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--drive" || arg == "--library-dir") && i + 1 < argc) {
            if (arg == "--drive") {
                vesk::platform::SetDriveRootOverride(std::filesystem::path(argv[++i]));
            } else {
                library = argv[++i];
            }
        } else if (!arg.empty() && arg[0] != '-' && set.empty()) {
            set = std::filesystem::absolute(arg).string();
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }
    if (set.empty()) return Usage("name the input set");

    vesk::platform::SetDefaultCaption("ForestVESK");
    vesk::platform::HeadlessMessageSink sink;
    vesk::platform::ScopedMessageHost host(&sink);
    // A wrong test injection is refused before anything is made.
    vesk::platform::CheckFailureInjections();
    // A set not there, or one File > Read would refuse, is refused before
    // anything is made on the drive (the drive folder too), in its words.
    if (const auto refusal = vesk::forest::inputs::InputSetRefusal(set)) {
        vesk::platform::MessageBox(*refusal);
        return 1;
    }
    // Held before anything is written, `mode` and the species library first.
    vesk::platform::DriveRefusal refusal;
    auto held = vesk::forest::inputs::ForestDriveHold::TakeOrSay("forest-input-set", &refusal);
    if (!held) return refusal.ExitStatus();
    // A drive without what the set's dialogs read there, or without the
    // species library to lay, is left as it was found, the hold's folders
    // too (so a drive folder not there is named as such).
    if (const SetFile missing = MissingSetFile(set); !missing.name.empty()) {
        held->ReleaseRemovingMadeFolders();
        vesk::platform::MessageBox(MissingSetFileText(missing));
        return 1;
    }
    if (std::error_code error;
        !fs::exists(vesk::platform::ResolvePath(vesk::forest::inputs::kSpeciesLibraryFolder), error) &&
        !fs::is_directory(library, error)) {
        held->ReleaseRemovingMadeFolders();
        vesk::platform::MessageBox("Can not find the species library " + library.string() +
                                   " to lay on the drive: name it with --library-dir. Nothing was made on the drive.");
        return 1;
    }
    vesk::host::StartForestDocument();
    if (const auto laid = vesk::host::LayForestLibrary(library); !laid) {
        vesk::platform::MessageBox(laid.problem);
        return 1;
    }

    // File > Read.
    ui::QueuedFileDialogs files;
    files.Answer({set});
    vesk::forest::shell::InputSetFiles read;
    read.BeginModal();
    read.OnRead();
    if (read.Controls().Count(vesk::forest::shell::InputSetFiles::kChosen) == 0) return 1;

    using namespace vesk::forest::inputs;
    ClimateInputDialog climate;
    HydrologyInputDialog hydrology;
    ForestInputDialog forest;
    SoilInputDialog soil;
    ManagementInputDialog management;
    // Use data, then Confirm: the forest dialog's Confirm buttons of both
    // stories and both ground covers write the set's own values.
    if (!Press(climate, {1051, 1})) {
        // A set names its weather files and holds none of their days.
        const auto& said = sink.Messages();
        if (!said.empty() && said.back().text.rfind("Can not find file", 0) == 0) {
            std::fprintf(stderr,
                         "forest-input-set: lay the weather files the set names on the drive first, then take the "
                         "set again (forest/shell/README.md)\n");
        }
        return 1;
    }
    const bool taken = Press(hydrology, {1052, 1}) && Press(forest, {1051, 1012, 1029, 1031, 1079, 1}) &&
                       Press(soil, {1015, 1}) && Press(management, {1053, 1});
    return taken ? 0 : 1;
}
