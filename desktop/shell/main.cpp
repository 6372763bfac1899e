// vesk95: the desktop program. A user runs the site in the drive and
// watches the screen monitor draw day by day, pauses, continues and stops.
//
//   vesk95 [--drive DIR] [--script FILE] [--screenshot FILE.png] [--example NAME]
//
// --example lays a bundled example's prepared drive into the drive first;
// one that is not there is refused, naming the examples there are, and a
// forest example naming the program that runs it, before anything is made
// (the drive folder too).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "vesk/platform/drive_lock.h"
#include "vesk/platform/qt/canvas_widget.h"
#include "vesk/platform/qt/main_frame.h"
#include "vesk/platform/qt/program.h"
#include "vesk/platform/qt/qt_hosts.h"
#include "vesk/shell/example_drive.h"
#include "vesk/shell/plotter_app.h"
#include "vesk/shell/plotter_view.h"

namespace {

using vesk::platform::CanvasWidget;
using vesk::platform::MainFrame;
using vesk::shell::CPlotterView;

// The screen monitor's board is 1020 x 640 pixels; the view starts at that.
constexpr int kViewWidth = 1020;
constexpr int kViewHeight = 640;

class Vesk95Window : public vesk::platform::ProgramWindow {
public:
    Vesk95Window()
        : profile_(vesk::shell::kProfileKey, "vesk95"),
          widget_(new CanvasWidget(kViewWidth, kViewHeight, vesk::shell::kWelcomeBackground)),
          view_(doc_, *widget_) {
        app_.LoadProfile(profile_);
        vesk::shell::DescribeShellCommands(commands_);
        vesk::shell::InstallShellCommands(commands_, view_, app_);
        vesk::platform::ui::CommandModules<CPlotterView>::InstallAll(commands_, view_);

        frame_ = std::make_unique<MainFrame>(commands_, widget_, vesk::shell::kApplicationTitle);
        doc_.SetTitleListener([this](const std::string& title) { frame_->SetDocumentTitle(title); });
        frame_->SetCloseHandler([this]() { vesk::shell::CloseMainWindow(view_); });
        widget_->SetKeyHandler([this](int key) { view_.OnKeyDown(key); });
        widget_->SetResizeHandler([this]() { view_.OnSize(); });
    }

    MainFrame& Frame() override { return *frame_; }
    QWidget& View() override { return *widget_; }
    void HandleRunEvent(vesk::platform::RunEvent event) override { view_.HandleRunEvent(event); }
    void StartUp() override { view_.OnInitialUpdate(); }

private:
    // Built first: the application object makes the working tree.
    vesk::shell::CPlotterApp app_;
    vesk::platform::QtProfileStore profile_;
    vesk::shell::CPlotterDoc doc_;
    CanvasWidget* widget_;  // owned by the frame
    CPlotterView view_;
    vesk::platform::ui::CommandTable commands_;
    std::unique_ptr<MainFrame> frame_;
};

}  // namespace

int main(int argc, char** argv) {
    vesk::platform::ProgramSpec spec;
    spec.name = "vesk95";
    spec.applicationTitle = vesk::shell::kApplicationTitle;
    spec.profileName = "vesk95";
    spec.extraOptions = {"--example"};
    spec.extraUsage = "[--example NAME]";
    spec.prepare = [](const vesk::platform::ProgramOptions& options) {
        const auto example = options.extra.find("--example");
        if (example == options.extra.end()) return true;
        const std::filesystem::path examples = vesk::shell::BundledExamplesDir();
        // An example not there, or a forest example, is refused before
        // anything is made.
        if (!vesk::shell::IsExampleName(example->second)) {
            std::fprintf(stderr, "vesk95: an example is named by its folder name only\n");
            return false;
        }
        if (const std::string missing = vesk::shell::MissingExample(examples, example->second); !missing.empty()) {
            std::fprintf(stderr, "vesk95: %s\n", missing.c_str());
            return false;
        }
        // Laying rewrites the engine's inputs: not under another run.
        vesk::platform::DriveRefusal refusal;
        const std::optional<vesk::platform::DriveRunLock> drive = vesk::platform::DriveRunLock::Take(
            "vesk95 --example", refusal, vesk::shell::ExampleRunLockPath(examples, example->second));
        if (!drive) {
            std::fprintf(stderr, "vesk95: %s\n", refusal.message.c_str());
            return false;
        }
        return vesk::shell::LayExample(examples, example->second, "vesk95");
    };
    spec.create = [](vesk::platform::ProgramContext&) { return std::make_unique<Vesk95Window>(); };
    return vesk::platform::RunProgram(argc, argv, spec);
}
