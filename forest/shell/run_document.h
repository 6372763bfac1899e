#pragma once
// The forest program's document and view during a run, as the windowed
// program and the headless host share them: the run state, the Pause and
// Stop commands on it as the view's handlers carry them out, and the
// platform's message pump (the Qt pump in the window, scripted events in
// the headless host).

#include <filesystem>
#include <string>

#include "forest_document.h"
#include "vesk/platform/pump.h"

namespace vesk::host {

class ForestRunView : public ForestRunDocument {
public:
    void PumpMessage() override;
    bool WaitMessage() override;

    // Run > Pause: toggles between pausing and resuming; nothing while no
    // run is in progress (state 0). The label, not the state, decides.
    void OnRunPause();
    // Run > Stop: a stop request, only while the run is running.
    void OnRunStop();

    const std::string& PauseLabel() const { return pauseLabel_; }

    // Scripted intent: Pause and Continue reach the one toggling command,
    // which is pressed only when it leads to the state named. Events the
    // forest view has no command for are ignored.
    void Handle(platform::RunEvent event);

private:
    std::string pauseLabel_;
};

// What the document does when it is made: the folder tree under \DATA and,
// with `resetMode`, the input-set choice reset to none ("0" and "no_call" in
// \DATA\INPUTS\mode). A mode file that cannot be written ends the program as
// a failure.
void StartForestDocument(bool resetMode = true);

// What laying the species library came to: nothing when the drive has it,
// else the problem ("cannot lay the species library SRC into DIR: why")
// and the reason alone ("Read-only file system", or the file that could
// not be laid and why).
struct LibraryLaying {
    std::string problem;
    std::string reason;
    explicit operator bool() const { return problem.empty(); }
};
// Lays the bundled species library (its Forest* and Ground_* text files)
// into \DATA\lib_forest when the drive has none, whole or not at all. It
// says nothing: the caller tells the problem.
LibraryLaying LayForestLibrary(const std::filesystem::path& source);

// Lays an example's drive tree (`source`) into the drive folder `drive`,
// replacing files of the same name; a link at a file's name is replaced,
// not written through. "" when every file went whole, else the problem.
std::string LayDriveTree(const std::filesystem::path& source, const std::filesystem::path& drive);

}  // namespace vesk::host
