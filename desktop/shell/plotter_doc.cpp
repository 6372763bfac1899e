/*
 * Implements the document's object list, its title with the caption listener, and the close that
 * ends the process at once.
 */
#include "vesk/shell/plotter_doc.h"

#include "vesk/platform/exit.h"

namespace vesk::shell {

DrawObject::~DrawObject() = default;

void CPlotterDoc::RemoveAllItems() {
    while (!objects_.empty()) objects_.pop_back();
}

void CPlotterDoc::SaveModified() { platform::ExitProcess(0); }

void CPlotterDoc::OnEditUndo() {
    if (!objects_.empty()) objects_.pop_back();
}

void CPlotterDoc::SetTitle(std::string title) {
    title_ = std::move(title);
    // Told after storing, so Title() already gives the new value.
    if (titleListener_) titleListener_(title_);
}

}  // namespace vesk::shell
