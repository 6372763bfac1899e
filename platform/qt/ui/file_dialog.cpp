/*
 * Routes file choosing to a swappable process-wide FileDialogHost, which defaults to one that
 * reports cancellation. ParseFileFilter splits a description|patterns string into filters, and
 * WithDefaultExtension appends an extension to a path that lacks one. ChooseFiles turns a
 * cancelled run into an empty list.
 */
#include "vesk/platform/ui/file_dialog.h"

#include <atomic>
#include <filesystem>
#include <sstream>

namespace vesk::platform::ui {

namespace {

class CancellingFileHost : public FileDialogHost {
public:
    std::optional<std::vector<std::string>> Run(const FileDialogRequest&) override { return std::nullopt; }
};

std::atomic<FileDialogHost*> gFileHost{nullptr};

// getline yields no part after a trailing separator, so a|b| gives a and b, while a||b keeps the
// empty middle part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

}  // namespace

FileDialogHost::~FileDialogHost() = default;

// Reads pairs of a description and ;-separated patterns; Text|*.txt;*.log gives one filter with
// two patterns. Reading stops at an unpaired leftover part or at a pair whose halves are both
// empty, and empty patterns are dropped.
std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<FileFilter> filters;
    const std::vector<std::string> parts = Split(filter, '|');
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break;
        FileFilter f;
        f.description = parts[i];
        for (std::string& p : Split(parts[i + 1], ';')) {
            if (!p.empty()) f.patterns.push_back(std::move(p));
        }
        filters.push_back(std::move(f));
    }
    return filters;
}

void InstallFileDialogHost(FileDialogHost* host) { gFileHost.store(host); }

FileDialogHost& CurrentFileDialogHost() {
    static CancellingFileHost cancelling;
    FileDialogHost* host = gFileHost.load();
    return host != nullptr ? *host : cancelling;
}

ScopedFileDialogHost::ScopedFileDialogHost(FileDialogHost* host) : previous_(gFileHost.exchange(host)) {}

ScopedFileDialogHost::~ScopedFileDialogHost() { gFileHost.store(previous_); }

std::vector<std::string> ChooseFiles(const FileDialogRequest& request) {
    auto chosen = CurrentFileDialogHost().Run(request);
    // A cancelled dialog and a run with nothing chosen both give an empty list.
    if (!chosen) return {};
    return std::move(*chosen);
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    if (extension.empty() || path.empty()) return path;
    // A path that already has an extension is kept. The extension may be given with or without its
    // dot, so data with csv or .csv gives data.csv.
    if (std::filesystem::path(path).has_extension()) return path;
    return extension.front() == '.' ? path + extension : path + "." + extension;
}

}  // namespace vesk::platform::ui
