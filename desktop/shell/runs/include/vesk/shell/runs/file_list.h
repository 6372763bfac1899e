#pragma once

// The file lists of the tool dialogs (batch, extract, combine): paths chosen
// in a file-open dialog that allows several files go into a list box at the
// insertion point, up to the list's limit.

#include <string>
#include <vector>

#include "vesk/platform/ui/control_model.h"
#include "vesk/platform/ui/file_dialog.h"

namespace vesk::shell {

// The tools' file-open dialog: several files, "All Files (*.*)", "Data
// Files (*.dat)", "Text Files (*.txt)".
platform::ui::FileDialogRequest ToolFileRequest();

// Inserts the chosen paths, in the order chosen, just after the selected
// entry (at the end when none is selected), until an empty path, the last
// path or a full list (`limit` entries); a list already full takes none.
// Then selects the last path inserted, or after a cancelled dialog the entry
// at the insertion point. Returns the paths inserted.
std::vector<std::string> AddChosenFiles(platform::ui::ControlModel& controls, int listId, int limit,
                                        const std::vector<std::string>& chosen);

}  // namespace vesk::shell
