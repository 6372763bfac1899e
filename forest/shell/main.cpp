// forestvesk: the forest and wetland program. A user enters a stand through
// the Input dialogs, runs it with Run > Site and watches the run display
// draw day by day, pauses, continues and stops.
//
//   forestvesk [--drive DIR] [--script FILE] [--screenshot FILE.png] [--example NAME]
//
// --example lays a bundled example's drive (data/examples/NAME/drive) into
// the drive first; one that is not there is refused, naming the examples
// there are, and a field example naming the program that runs it, before
// anything is made (the drive folder too). The example is laid under the
// drive's hold, kept until the window has started: on a drive another run
// holds, or one that cannot be written, the start is refused and lays
// nothing.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "drive_hold.h"
#include "forest_view.h"
#include "vesk/platform/qt/canvas_widget.h"
#include "vesk/platform/qt/main_frame.h"
#include "vesk/platform/qt/program.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/drive_start.h"
#include "vesk/platform/paths.h"

#ifndef VESK_EXAMPLES_DIR
#define VESK_EXAMPLES_DIR "data/examples"
#endif
#ifndef VESK_FOREST_LIBRARY_DIR
#define VESK_FOREST_LIBRARY_DIR "data/Library/lib_forest"
#endif
#ifndef VESK_FOREST_PICTURE
#define VESK_FOREST_PICTURE "data/Library/Lib_Picture/forest.jpg"
#endif

namespace {

namespace fs = std::filesystem;
namespace shell = vesk::forest::shell;
using vesk::platform::CanvasWidget;
using vesk::platform::MainFrame;

// The run display's board is 1020 x 800 pixels: five panels and the
// summary band under them.
constexpr int kViewWidth = 1020;
constexpr int kViewHeight = 760;

// The drive's hold of a start that lays an example, from before the example
// is laid until the window has started: the document's start-up (the reset
// of the input-set choice) runs under it, and no other run comes between.
std::optional<vesk::forest::inputs::ForestDriveHold> startHold;
// Why the start could not lay the species library (a drive it cannot
// write): the window comes up all the same and its welcome screen says so.
std::string libraryNotLaid;

class ForestWindow : public vesk::platform::ProgramWindow {
public:
    ForestWindow()
        : widget_(new CanvasWidget(kViewWidth, kViewHeight, shell::kViewBackground)), view_(doc_, *widget_) {
        shell::DescribeForestCommands(commands_);
        shell::InstallForestCommands(commands_, view_);
        frame_ = std::make_unique<MainFrame>(commands_, widget_, shell::kApplicationTitle);
        frame_->SetDocumentTitle(doc_.Title());
        doc_.SetTitleListener([this](const std::string& title) { frame_->SetDocumentTitle(title); });
        frame_->SetCloseHandler([this]() { shell::CloseMainWindow(view_); });
        if (!libraryNotLaid.empty()) doc_.NoteSpeciesLibraryNotLaid(libraryNotLaid);
        widget_->SetMouseHandler([this](int x, int y) { view_.OnLButtonDown({x, y}); });
    }

    MainFrame& Frame() override { return *frame_; }
    QWidget& View() override { return *widget_; }
    void HandleRunEvent(vesk::platform::RunEvent event) override { doc_.Handle(event); }
    void StartUp() override {
        view_.OnInitialUpdate();
        startHold.reset();
    }

private:
    shell::ForestDocument doc_;
    CanvasWidget* widget_;  // owned by the frame
    shell::ForestView view_;
    vesk::platform::ui::CommandTable commands_;
    std::unique_ptr<MainFrame> frame_;
};

bool LayExample(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
        std::fprintf(stderr, "forestvesk: an example is named by its folder name only\n");
        return false;
    }
    if (const std::string missing = vesk::platform::MissingExample(VESK_EXAMPLES_DIR, name, "DATA");
        !missing.empty()) {
        std::fprintf(stderr, "forestvesk: %s\n", missing.c_str());
        return false;
    }
    // Laying rewrites the model's inputs: not under another run.
    vesk::platform::DriveRefusal refusal;
    startHold = vesk::forest::inputs::ForestDriveHold::Take("forestvesk --example", refusal);
    if (!startHold) {
        std::fprintf(stderr, "forestvesk: %s\n", refusal.message.c_str());
        return false;
    }
    const fs::path source = fs::path(VESK_EXAMPLES_DIR) / name / "drive";
    const fs::path drive = vesk::platform::DriveRoot();
    // A link at a file's name is replaced, not written through.
    if (const std::string problem = vesk::host::LayDriveTree(source, drive); !problem.empty()) {
        std::fprintf(stderr, "forestvesk: cannot lay example %s: %s\n", name.c_str(), problem.c_str());
        startHold.reset();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    vesk::platform::ProgramSpec spec;
    spec.name = "forestvesk";
    spec.applicationTitle = shell::kApplicationTitle;
    spec.profileName = "forestvesk";
    spec.extraOptions = {"--example"};
    spec.extraUsage = "[--example NAME]";
    spec.prepare = [](const vesk::platform::ProgramOptions& options) {
        if (const std::string notAFolder = vesk::platform::DriveNotAFolder(); !notAFolder.empty()) {
            std::fprintf(stderr, "forestvesk: %s\n", notAFolder.c_str());
            return false;
        }
        const auto example = options.extra.find("--example");
        if (example != options.extra.end() && !LayExample(example->second)) return false;
        shell::LayWelcomePicture(VESK_FOREST_PICTURE);
        // Without the library the window still starts: the commands that
        // read it say what to do first.
        if (const auto laid = vesk::host::LayForestLibrary(VESK_FOREST_LIBRARY_DIR); !laid) {
            std::fprintf(stderr, "forestvesk: %s\n", laid.problem.c_str());
            libraryNotLaid = laid.reason;
        }
        return true;
    };
    spec.create = [](vesk::platform::ProgramContext&) { return std::make_unique<ForestWindow>(); };
    return vesk::platform::RunProgram(argc, argv, spec);
}
