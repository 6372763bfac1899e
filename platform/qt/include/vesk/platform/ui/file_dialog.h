#pragma once

// The open and save-as file dialogs, behind a host: Qt's dialogs in the
// windowed programs, queued answers under a script. Paths come back as the
// user picked them (host paths), never through the drive resolver.

#include <optional>
#include <string>
#include <vector>

namespace vesk::platform::ui {

struct FileDialogRequest {
    bool open = true;          // false: save as
    bool multiSelect = false;  // open only
    bool mustExist = false;    // open: refuse a name that is not there
    bool overwritePrompt = false;
    std::string title;
    // In the "Text (*.txt)|*.txt|All files (*.*)|*.*||" form of the programs'
    // resources; empty: every file.
    std::string filter;
    std::string defaultExtension;  // added to a saved name without one
    std::string fileName;          // the name offered at first
};

// One description and its patterns, from the filter text.
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

class FileDialogHost {
public:
    virtual ~FileDialogHost();
    // The chosen paths in the order chosen; std::nullopt when cancelled.
    virtual std::optional<std::vector<std::string>> Run(const FileDialogRequest& request) = 0;
};

// nullptr restores the default host, which cancels.
void InstallFileDialogHost(FileDialogHost* host);
FileDialogHost& CurrentFileDialogHost();

class ScopedFileDialogHost {
public:
    explicit ScopedFileDialogHost(FileDialogHost* host);
    ~ScopedFileDialogHost();
    ScopedFileDialogHost(const ScopedFileDialogHost&) = delete;
    ScopedFileDialogHost& operator=(const ScopedFileDialogHost&) = delete;

private:
    FileDialogHost* previous_;
};

// The chosen paths; empty when the user cancelled.
std::vector<std::string> ChooseFiles(const FileDialogRequest& request);

// Adds the default extension to a name that has none.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace vesk::platform::ui
