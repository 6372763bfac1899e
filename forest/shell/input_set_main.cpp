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
// is made on the drive.
// Exits 0 when every dialog took the set and closed, 1 otherwise (after the
// messages that say why), 2 on bad arguments, 5 when another run holds the
// drive, 6 when the drive cannot be written.
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "climate_input.h"
#include "drive_hold.h"
#include "forest_input.h"
#include "hydrology_input.h"
#include "input_set.h"
#include "input_set_files.h"
#include "management_input.h"
#include "run_document.h"
#include "soil_input.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/platform/ui/queued_file_dialogs.h"

namespace {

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
    const auto held = vesk::forest::inputs::ForestDriveHold::TakeOrSay("forest-input-set", &refusal);
    if (!held) return refusal.ExitStatus();
    vesk::host::StartForestDocument();
    if (!vesk::host::LayForestLibrary(library)) return 1;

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
