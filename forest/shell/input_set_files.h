#pragma once
// The input-set dialog (137) that File > Save and File > Read show: its
// Save button merges the dialogs' section files and Soil_P into an input-set
// file the user names; its Read button chooses the input-set file that the
// input dialogs' "Use data from the selected input file" buttons read.

#include <string>

#include "drive_hold.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::shell {

class InputSetFiles : public platform::ui::Dialog {
public:
    static constexpr int kId = 137;
    static constexpr int kSave = 1001;
    static constexpr int kRead = 1002;
    static constexpr int kChosen = 1014;
    static constexpr const char* kSaveFilter =
        "VESK data file (*.vsk)|*.vsk|All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
    static constexpr const char* kReadFilter =
        "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";

    InputSetFiles();

    // Save: writes the input set to a file the user names (a new name is
    // welcome; ".vsk" is added when missing) and closes the dialog; a
    // missing section file is named and nothing is written.
    void OnSave();
    // Read: checks the chosen set and records it in `mode`, with `Region`
    // "None 0"; a cancelled choice, a refused set or a drive another run
    // holds changes nothing.
    void OnRead();

private:
    // Read writes the drive's inputs; Save writes only the file the user
    // names, from the section files.
    inputs::DialogDriveHold driveHold_{"File > Read of forestvesk"};
};

// Writes the input set of the section files to `path`; false (after saying
// why) when a section file is missing.
bool SaveInputSet(const std::string& path);

}  // namespace vesk::forest::shell
