#include "vesk/siteinput/library_install.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "vesk/platform/paths.h"
#include "vesk/siteinput/site_paths.h"

#ifndef VESK_BUNDLED_LIBRARY_DIR
#define VESK_BUNDLED_LIBRARY_DIR ""
#endif

namespace vesk::siteinput {

namespace fs = std::filesystem;

namespace {
std::mutex gSourceMutex;
std::optional<fs::path> gSourceOverride;
}  // namespace

fs::path BundledLibraryDirectory() {
    {
        std::lock_guard lock(gSourceMutex);
        if (gSourceOverride) return *gSourceOverride;
    }
    if (const char* source = std::getenv("VESK_LIBRARY_SOURCE"); source != nullptr && *source != '\0') return source;
    return VESK_BUNDLED_LIBRARY_DIR;
}

void SetBundledLibraryDirectory(std::optional<fs::path> directory) {
    std::lock_guard lock(gSourceMutex);
    gSourceOverride = std::move(directory);
}

LibraryInstallOutcome LayBundledLibrary() {
    LibraryInstallOutcome outcome;
    const fs::path source = BundledLibraryDirectory();
    std::error_code ec;
    if (source.empty() || !fs::is_directory(source, ec)) {
        outcome.ok = false;
        outcome.message = "The bundled library " + source.string() + " is missing";
        return outcome;
    }
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path relative = it->path().lexically_relative(source);
        std::string systemPath = kLibraryFolder;
        for (const fs::path& part : relative) systemPath += "\\" + part.string();
        if (platform::FileExists(systemPath)) continue;

        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        const std::string parent = systemPath.substr(0, systemPath.rfind('\\'));
        if (!in || !platform::MakeDirectories(parent) ||
            !platform::WriteFileAtomically(systemPath, contents.str())) {
            outcome.ok = false;
            outcome.message = "Cannot lay the library file " + it->path().string() + " into " + systemPath;
            return outcome;
        }
        ++outcome.filesLaid;
    }
    if (ec) {
        outcome.ok = false;
        outcome.message = "Cannot read the bundled library " + source.string() + ": " + ec.message();
    }
    return outcome;
}

}  // namespace vesk::siteinput
