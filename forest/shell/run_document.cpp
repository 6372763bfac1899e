#include "run_document.h"

#include <cstdio>

#include "forest_files.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace vesk::host {

void ForestRunView::PumpMessage() { platform::DispatchPendingMessage(); }

bool ForestRunView::WaitMessage() { return platform::WaitForMessage(); }

void ForestRunView::OnRunPause() {
    if (RunState == kRunStopped) return;
    if (pauseLabel_ == "Pause") {
        pauseLabel_ = "Continue";
        RunState = kRunRunning;
    } else {
        pauseLabel_ = "Pause";
        RunState = kRunPaused;
    }
}

void ForestRunView::OnRunStop() {
    if (RunState == kRunRunning) RunState = kRunStopRequested;
}

void ForestRunView::Handle(platform::RunEvent event) {
    switch (event) {
        case platform::RunEvent::Pause:
            // A label left at "Pause" by an earlier run resumes first.
            if (RunState != kRunPaused) OnRunPause();
            if (RunState != kRunPaused) OnRunPause();
            break;
        case platform::RunEvent::Continue:
            if (RunState == kRunPaused) OnRunPause();
            break;
        case platform::RunEvent::Stop:
            OnRunStop();
            break;
        case platform::RunEvent::Esc:
        case platform::RunEvent::Command32781:
            break;
    }
}

void StartForestDocument(bool resetMode) {
    for (const char* folder : {"\\DATA", "\\DATA\\INPUTS", "\\DATA\\RECORD", "\\DATA\\INPUTS\\SAVE"}) {
        platform::MakeDirectories(folder);
    }
    if (!resetMode) return;
    forest::ReplaceFile("\\DATA\\INPUTS\\mode", "0\nno_call\n", "Can not create file %s");
}

bool LayForestLibrary(const std::filesystem::path& source) {
    namespace fs = std::filesystem;
    const fs::path target = platform::ResolvePath("\\DATA\\lib_forest");
    std::error_code error;
    if (fs::exists(target, error)) return true;
    if (!platform::MakeDirectories("\\DATA\\lib_forest")) {
        std::fprintf(stderr, "cannot make %s\n", target.string().c_str());
        return false;
    }
    for (const auto& entry : fs::directory_iterator(source, error)) {
        const std::string name = entry.path().filename().string();
        const bool libraryFile = name.rfind("Forest", 0) == 0 || name.rfind("Ground_", 0) == 0;
        if (!libraryFile || entry.path().extension() != ".txt") continue;
        fs::copy_file(entry.path(), target / name, fs::copy_options::overwrite_existing, error);
        if (error) break;
    }
    if (error) {
        std::fprintf(stderr, "cannot lay the species library %s into %s: %s\n", source.string().c_str(),
                     target.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

std::string LayDriveTree(const std::filesystem::path& source, const std::filesystem::path& drive) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(drive, error);
    std::string problem;
    for (auto it = fs::recursive_directory_iterator(source, error);
         !error && problem.empty() && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path target = drive / it->path().lexically_relative(source);
        if (it->is_directory(error)) {
            fs::create_directories(target, error);
        } else if (it->is_regular_file(error)) {
            problem = platform::CopyToResultFile(it->path(), target.string());
        }
    }
    return error ? error.message() : problem;
}

}  // namespace vesk::host
