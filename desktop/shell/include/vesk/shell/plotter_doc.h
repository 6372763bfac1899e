#pragma once

// The desktop program's one document. It holds no site data: it carries the
// two words through which the run commands, the engine calls and the
// regional cell loop agree on whether a run is going on and whether it is to
// pause or stop, and it ends the program when the framework asks whether it
// may close.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vesk::shell {

// Values of the run state. The engine shares them (1 stop, 2 pause, any
// other value runs), and so does the regional loop.
inline constexpr int kRunStateNone = 0;
inline constexpr int kRunStateStop = 1;
inline constexpr int kRunStatePause = 2;
inline constexpr int kRunStateRunning = -1;
inline constexpr int kRunState32781 = -5;

// A drawable object of the document's list. Nothing adds one, so the list
// stays empty; Undo works on it.
class DrawObject {
public:
    virtual ~DrawObject();
};

class CPlotterDoc {
public:
    CPlotterDoc() = default;
    CPlotterDoc(const CPlotterDoc&) = delete;
    CPlotterDoc& operator=(const CPlotterDoc&) = delete;

    // 0 no run started; 2 started or paused; -1 running; 1 stop asked; -5.
    int runState = kRunStateNone;
    // 1 while a regional run is prepared and executed.
    int runInProgress = 0;
    // Copied from the view's redraw toggle; nothing reads it.
    std::string redrawFlag = "ReDraw";

    // Deletes every object, the last first.
    void RemoveAllItems();
    void DeleteContents() { RemoveAllItems(); }
    bool OnNewDocument() { return true; }
    // Every close and every replacement of the document ends the program
    // here, at once and with status 0.
    [[noreturn]] void SaveModified();

    // Undo (57643): removes the last object; enabled only while there is one.
    void OnEditUndo();
    bool CanUndo() const { return !objects_.empty(); }
    void AddItem(std::unique_ptr<DrawObject> item) { objects_.push_back(std::move(item)); }
    std::size_t ItemCount() const { return objects_.size(); }

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    // Told when the title changes, so the frame's caption follows.
    void SetTitleListener(std::function<void(const std::string&)> listener) { titleListener_ = std::move(listener); }

private:
    std::vector<std::unique_ptr<DrawObject>> objects_;
    std::string title_ = "Untitled";
    std::function<void(const std::string&)> titleListener_;
};

}  // namespace vesk::shell
