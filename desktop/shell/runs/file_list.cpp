/*
 * Sets up the tools' multi-select file-open request and puts the returned paths into a list box.
 * Paths go in after the current selection, up to a limit, and the selection then moves.
 */
#include "vesk/shell/runs/file_list.h"

namespace vesk::shell {

platform::ui::FileDialogRequest ToolFileRequest() {
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    request.filter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
    return request;
}

std::vector<std::string> AddChosenFiles(platform::ui::ControlModel& controls, int listId, int limit,
                                        const std::vector<std::string>& chosen) {
    std::vector<std::string> inserted;
    // A list beyond its limit (the limit was lowered after it was filled)
    // is as full as one at it.
    if (controls.Count(listId) >= limit) return inserted;
    const int selected = controls.Selection(listId);
    // With entry 2 selected, the first path goes in at 3; with none selected, it goes at the end.
    int position = selected >= 0 ? selected + 1 : controls.Count(listId);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i].empty()) break;
        controls.InsertString(listId, position, chosen[i]);
        inserted.push_back(chosen[i]);
        // Breaking before the increment leaves position on the last inserted entry, which is then
        // selected.
        if (i + 1 == chosen.size() || controls.Count(listId) >= limit) break;
        ++position;
    }
    // When nothing was inserted and the insertion point is the end, position equals the count, so
    // no entry is selected.
    controls.SetSelection(listId, position < controls.Count(listId) ? position : -1);
    return inserted;
}

}  // namespace vesk::shell
