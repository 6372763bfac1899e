#include "vesk/platform/qt/program.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include "vesk/platform/exit.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/qt/backing_store.h"
#include "vesk/platform/qt/dialog_view.h"
#include "vesk/platform/qt/message_pump.h"
#include "vesk/platform/qt/picture.h"
#include "vesk/platform/qt/print_host.h"
#include "vesk/platform/qt/qt_hosts.h"
#include "vesk/platform/result_file.h"

namespace vesk::platform {

ProgramWindow::~ProgramWindow() = default;

namespace {

constexpr int kUsageStatus = 2;

std::string Usage(const ProgramSpec& spec) {
    std::string usage = "usage: " + spec.name + " [--drive DIR] [--script FILE] [--screenshot FILE.png]";
    if (!spec.extraUsage.empty()) usage += " " + spec.extraUsage;
    return usage;
}

// Ends the process without running static destructors: the program ends
// from inside Qt's windows and the engine (Exit, a closed window, a fatal
// error), where tearing down Qt's global state under live windows is unsafe.
// Files written through stdio are flushed first.
void QuickExit(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

// Two notices Qt prints at every start without a desktop session, which a
// user reads as faults: the private runtime folder Qt falls back to (it
// works), and the offscreen platform's lack of window size hints (nothing
// needs them). Everything else Qt says still reaches standard error.
QtMessageHandler qtDefaultHandler = nullptr;

bool IsHarmlessStartNotice(QtMsgType type, const QString& text) {
    return type == QtWarningMsg && (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
                                    text == QLatin1String("This plugin does not support propagateSizeHints()"));
}

void FilterStartNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (IsHarmlessStartNotice(type, text)) return;
    if (qtDefaultHandler) qtDefaultHandler(type, context, text);
}

bool HasDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args, const ProgramSpec& spec,
                                                  std::string& error, bool& help) {
    ProgramOptions options;
    help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            help = true;
            return std::nullopt;
        }
        if (arg == "--drive") {
            const auto v = value("a folder");
            if (!v) return std::nullopt;
            options.drive = std::filesystem::absolute(*v);
        } else if (arg == "--script") {
            const auto v = value("a script file");
            if (!v) return std::nullopt;
            options.script = *v;
        } else if (arg == "--screenshot") {
            const auto v = value("a PNG file name");
            if (!v) return std::nullopt;
            options.screenshot = *v;
        } else if (std::find(spec.extraOptions.begin(), spec.extraOptions.end(), arg) != spec.extraOptions.end()) {
            const auto v = value("a value");
            if (!v) return std::nullopt;
            options.extra[arg] = *v;
        } else {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    return options;
}

int RunProgram(int argc, char** argv, const ProgramSpec& spec) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    bool help = false;
    const std::optional<ProgramOptions> parsed = ParseProgramOptions(args, spec, error, help);
    if (!parsed) {
        if (help) {
            std::printf("%s\n", Usage(spec).c_str());
            return 0;
        }
        std::fprintf(stderr, "%s: %s\n%s\n", spec.name.c_str(), error.c_str(), Usage(spec).c_str());
        return kUsageStatus;
    }
    const ProgramOptions& options = *parsed;
    // A picture of the start with nobody at the screen is an empty script:
    // its messages are printed, and a question nobody can answer fails it.
    const bool scripted = !options.script.empty() || !options.screenshot.empty();

    std::optional<ui::Script> script;
    if (!options.script.empty()) {
        try {
            script = ui::LoadScript(options.script);
        } catch (const ui::ScriptError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", options.script.c_str(), e.line, e.what());
            return ui::kScriptFailureStatus;
        }
    } else if (scripted) {
        script = ui::Script{"(start-up)", {}};
    }

    if (scripted && !HasDisplay() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qtDefaultHandler = qInstallMessageHandler(&FilterStartNotices);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromStdString(spec.name));
    // Qt set the locale from the environment; numbers are read and written
    // with a decimal point whatever it says.
    UseCNumericLocale();
    ScopedExitHandler quickExit(&QuickExit);

    if (options.drive) SetDriveRootOverride(*options.drive);
    SetDefaultCaption(spec.applicationTitle);
    InstallQtPictureDecoder();
    InstallQtBackingStores();

    // Hosts: the script answers everything, or a person does.
    std::optional<ui::ScriptRunner> runner;
    QtSurfaceViewFactory modelessViews(true);
    QtDialogHost dialogHost;
    QtMessageHost messageHost;
    QtFileDialogHost fileHost;
    // One printer for the program's life, so Print Setup holds for Print.
    QtPrintHost printHost;
    const ui::ScopedPrintHost printScope(&printHost);
    std::optional<ScopedMessageHost> messageScope;
    std::optional<ui::ScopedDialogHost> dialogScope;
    std::optional<ui::ScopedFileDialogHost> fileScope;
    if (scripted) {
        runner.emplace(std::move(*script));
        runner->SetViewFactory(&modelessViews);
        runner->Install();
        printHost.SetAnswers(&*runner);
    } else {
        messageScope.emplace(&messageHost);
        dialogScope.emplace(&dialogHost);
        fileScope.emplace(&fileHost);
    }

    // A wrong test injection is refused before the program's preparation
    // or the drive folder makes anything.
    CheckFailureInjections();
    if (spec.prepare && !spec.prepare(options)) return 1;
    if (options.drive) {
        // A drive folder that is not there yet is made, so a fresh drive
        // works; a start the program refused above has made none.
        std::error_code error;
        std::filesystem::create_directories(*options.drive, error);
    }

    ProgramContext context{options, scripted};
    std::unique_ptr<ProgramWindow> window = spec.create(context);
    MainFrame& frame = window->Frame();
    modelessViews.SetParent(&frame);
    dialogHost.SetParent(&frame);
    frame.resize(frame.sizeHint());
    frame.show();
    QApplication::processEvents();

    QtMessagePump pump(runner ? &runner->Events() : nullptr, !scripted);
    pump.SetRepaintTarget(&window->View());
    InstallPump(&pump);
    struct Uninstall {
        ~Uninstall() { InstallPump(nullptr); }
    } uninstall;
    if (runner) runner->Events().SetHandler([&window](RunEvent event) { window->HandleRunEvent(event); });

    window->StartUp();
    window->View().setFocus();
    QApplication::processEvents();

    if (!options.screenshot.empty() && !frame.SaveShot(options.screenshot)) {
        std::fprintf(stderr, "%s: cannot write the picture %s\n", spec.name.c_str(), options.screenshot.c_str());
        return 1;
    }
    if (runner) {
        runner->SetMainWindow(&frame);
        runner->SetIdle([]() { QApplication::processEvents(); });
        return runner->Run();
    }
    return QApplication::exec();
}

}  // namespace vesk::platform
