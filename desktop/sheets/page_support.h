#pragma once

// Small helpers the site sheet's pages share.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vesk/platform/exit.h"
#include "vesk/platform/ui/control_model.h"
#include "vesk/platform/ui/data_exchange.h"

namespace vesk::sheets {

bool IsBlankText(std::string_view text);

// A number the page checks for missing data (a 0 it answers with its own
// prompt): a field left blank is no data, so it reads as 0 and the page's
// prompt names what is missing instead of the generic "Please enter a
// number."
template <class T>
void TextOrMissing(platform::ui::DataExchange& dx, int id, T& value) {
    if (dx.Saving() && IsBlankText(dx.Controls().Get(id).text)) {
        value = 0;
        return;
    }
    dx.Text(id, value);
}

// A path picked in a file dialog (a host path) as the system keeps it: a
// file on the drive by its drive path ("\\ManureVESK\\Climate\\x"), so a
// saved site moves with its drive; any other host path as it is (the drive
// resolver uses a path beginning with '/' as given). Other texts are system
// paths already and stay as they are.
std::string SystemPathOfPick(const std::string& picked);

// The open dialog of the farm's daily data files (several may be chosen):
// "All Files (*.*)", "Data Files (*.dat)", "Text Files (*.txt)".
std::vector<std::string> ChooseDataFiles();
// The save dialog of a site input file ("VESK data file (*.vsk)" first); the
// path as picked, or empty when the user cancels.
std::string ChooseSiteFileToSave();
// Puts chosen paths into a list that names one file: each goes in after the
// selection (at the end when none) and becomes `remembered` (as the system
// keeps it), until the list holds one entry; the last one in is selected.
void PutIntoOneFileList(platform::ui::ControlModel& controls, int listId, const std::vector<std::string>& chosen,
                        std::string& remembered);
// A double click takes the selected entry off a file list.
void RemoveSelectedEntry(platform::ui::ControlModel& controls, int listId);
// Why a picked path cannot stand in a working file that is read back one
// word at a time: a blank in it, or more than `maxLength` characters (the
// engine's buffer). "" when it can; `what` names the file ("fertigation
// file").
std::string PathWordProblem(const std::string& path, std::string_view what, std::size_t maxLength);

// Runs a check of the site input library whose failures may end the
// program (after their message): here such an end ends only the check,
// which then returns false, so that the user can mend what it named. True
// when `check` returned true.
template <class Check>
bool CheckWithoutEnding(Check&& check) {
    struct Ended {};
    const platform::ScopedExitHandler refuse([](int) { throw Ended{}; });
    try {
        return std::forward<Check>(check)();
    } catch (const Ended&) {
        return false;
    }
}

// Writes a working file, or ends the program with "Cannot create <path>".
void WriteWorkingTextOrExit(const std::string& systemPath, const std::string& text);

// Writes a working file, or shows `prefix` + path and ends the program as
// a failure (the pages' own "Can not create file %s").
void WriteWorkingTextOrFail(const std::string& systemPath, const std::string& text, const std::string& prefix);

// Accept's check against the limits the pages, the site files and the
// engine-input writer share: shows `problem` ("Input Error:") and returns
// true when there is one, so that nothing the writer would refuse at OK is
// written; false when `problem` is empty.
bool RefusedByLimits(const std::string& problem);

}  // namespace vesk::sheets
