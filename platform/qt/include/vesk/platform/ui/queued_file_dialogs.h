#pragma once

// A file-dialog host for tests: answers the open and save dialogs in the
// order the answers were queued (an empty answer, or none left, cancels)
// and records every request. Installed for its lifetime.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vesk/platform/ui/file_dialog.h"

namespace vesk::platform::ui {

class QueuedFileDialogs : public FileDialogHost {
public:
    QueuedFileDialogs() : scope_(this) {}
    void Answer(std::vector<std::string> paths) { answers_.push_back(std::move(paths)); }
    std::optional<std::vector<std::string>> Run(const FileDialogRequest& request) override {
        requests.push_back(request);
        if (answers_.empty()) return std::nullopt;
        std::vector<std::string> paths = std::move(answers_.front());
        answers_.pop_front();
        if (paths.empty()) return std::nullopt;
        return paths;
    }
    std::vector<FileDialogRequest> requests;

private:
    std::deque<std::vector<std::string>> answers_;
    ScopedFileDialogHost scope_;
};

}  // namespace vesk::platform::ui
