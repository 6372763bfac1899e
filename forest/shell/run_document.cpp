/*
 * Carries out the run view's Pause and Stop commands on the run state it inherits, maps scripted
 * run events onto those commands, and lays the data drive: the folder tree, the species library
 * and an example's drive tree. The pump calls go straight to the platform's message functions.
 * Pause and Stop only change RunState; acting on the new state is left to whatever reads it during
 * the run.
 */
#include "run_document.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "forest_files.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace vesk::host {

void ForestRunView::PumpMessage() { platform::DispatchPendingMessage(); }

bool ForestRunView::WaitMessage() { return platform::WaitForMessage(); }

// The label alone picks the branch. From an empty label (the first press) or "Continue", the run
// is set paused and the label becomes "Pause". From "Pause", the run is set running and the label
// becomes "Continue".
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
        // From running with the label at "Pause", the first press sets running with "Continue" and
        // the second sets paused. From running with any other label, one press pauses and the
        // second test skips.
        case platform::RunEvent::Pause:
            // A label left at "Pause" by an earlier run resumes first.
            if (RunState != kRunPaused) OnRunPause();
            if (RunState != kRunPaused) OnRunPause();
            break;
        case platform::RunEvent::Continue:
            // A pause made by OnRunPause leaves the label at "Pause", so one press resumes.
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
    // Parents are listed before their children, so each folder's parent exists before it is made.
    for (const char* folder : {"\\DATA", "\\DATA\\INPUTS", "\\DATA\\RECORD", "\\DATA\\INPUTS\\SAVE"}) {
        platform::MakeDirectories(folder);
    }
    if (!resetMode) return;
    forest::ReplaceFile("\\DATA\\INPUTS\\mode", "0\nno_call\n", "Can not create file %s");
}

LibraryLaying LayForestLibrary(const std::filesystem::path& source) {
    namespace fs = std::filesystem;
    const fs::path target = platform::ResolvePath("\\DATA\\lib_forest");
    std::error_code error;
    // A library already there, whole or not, counts as laid, so nothing is copied over it.
    if (fs::exists(target, error)) return {};
    // Laid whole or not at all: the files go into a folder beside it under
    // a name of its own, renamed into place once all are there. A library
    // cut short would be taken for whole at every later start.
    const fs::path staging = target.parent_path() / (".lib_forest.laying-" + std::to_string(::getpid()));
    std::string why;
    int files = 0;
    fs::create_directories(target.parent_path(), error);
    if (!error) fs::remove_all(staging, error);
    if (!error) fs::create_directory(staging, error);
    // Once an earlier step has set `error`, the iterator starts at its end and no files are
    // copied. The loop also stops at the first file whose copy reports a problem.
    for (auto entry = error ? fs::directory_iterator() : fs::directory_iterator(source, error);
         !error && why.empty() && entry != fs::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const bool libraryFile = name.rfind("Forest", 0) == 0 || name.rfind("Ground_", 0) == 0;
        if (!libraryFile || entry->path().extension() != ".txt") continue;
        why = platform::CopyToResultFile(entry->path(), (staging / name).string());
        ++files;
    }
    if (error) why = error.message();
    if (why.empty() && files == 0) why = "it holds no species file";
    // Staging sits in the target's own folder, so the rename moves the whole tree in one step.
    if (why.empty() && ::rename(staging.c_str(), target.c_str()) != 0) why = std::strerror(errno);
    if (why.empty()) return {};
    fs::remove_all(staging, error);
    return {"cannot lay the species library " + source.string() + " into " + target.string() + ": " + why, why};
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
    // An error from the directory walk or its type checks is reported instead of a copy problem.
    return error ? error.message() : problem;
}

}  // namespace vesk::host
