/*
 * Stages the engine's input files in memory and commits them to the drive together, alongside two
 * helpers: RefuseInput shows a message and returns -1, and FolderOf cuts a path at its last
 * separator. EngineInputSet::Write keys staged text by a path that ignores case and separator
 * kind, and Remove records paths to delete. Planned and PlannedOrOnDrive let later steps see
 * staged text before the drive's. Commit writes every file under a hidden .part name, then deletes
 * the removals that are not also planned, then renames each part over its target.
 */
#include "vesk/siteinput/engine_input_set.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "input_refusal.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/token_reader.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::siteinput {

namespace {

// The drive matches names without regard to case and takes both separators.
std::string KeyOf(std::string_view systemPath) {
    std::string key(systemPath);
    for (char& c : key) {
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

}  // namespace

int RefuseInput(const std::string& text, const char* caption) {
    platform::MessageBox(text, caption);
    return -1;
}

std::string FolderOf(std::string_view systemPath) {
    const std::size_t last = systemPath.find_last_of("\\/");
    // A path without a separator gives an empty folder, which Commit takes as nothing to create.
    return last == std::string_view::npos ? std::string() : std::string(systemPath.substr(0, last));
}

void EngineInputSet::Write(std::string_view systemPath, std::string contents) {
    // "A/B.txt" and "a\b.TXT" share a key, so a second Write replaces the first's contents but
    // keeps its path spelling and its place in the commit order.
    const auto [it, added] = index_.try_emplace(KeyOf(systemPath), files_.size());
    if (!added) {
        files_[it->second].contents = std::move(contents);
        return;
    }
    files_.push_back(File{std::string(systemPath), std::move(contents)});
}

void EngineInputSet::Remove(std::string_view systemPath) { removals_.emplace_back(systemPath); }

const std::string* EngineInputSet::Planned(std::string_view systemPath) const {
    const auto it = index_.find(KeyOf(systemPath));
    return it == index_.end() ? nullptr : &files_[it->second].contents;
}

std::optional<std::string> EngineInputSet::PlannedOrOnDrive(std::string_view systemPath, ReadOutcome* failure) const {
    // Staged text wins over the drive's file, so later steps read what the commit will write.
    if (const std::string* planned = Planned(systemPath)) return *planned;
    return ReadFileText(systemPath, failure);
}

namespace {

// The temporary name a file is written under before it replaces the old one.
std::string PartPath(const std::string& path) {
    const std::size_t last = path.find_last_of("\\/");
    const std::size_t start = last == std::string::npos ? 0 : last + 1;
    // "a\b.txt" becomes "a\.b.txt.part", in the target's own folder.
    return path.substr(0, start) + "." + path.substr(start) + ".part";
}

void RemoveParts(const std::vector<std::string>& parts) {
    for (const std::string& part : parts) platform::RemoveFile(part);
}

}  // namespace

bool EngineInputSet::Commit(std::string* problem) const {
    // With a problem string the caller receives the text; without one it goes to a message box.
    const auto fail = [problem](const std::string& text) {
        if (problem != nullptr) {
            *problem = text;
        } else {
            platform::MessageBox(text);
        }
        return false;
    };
    std::vector<std::string> parts;
    parts.reserve(files_.size());
    // Only the last folder made is remembered, so a run of files in one folder creates it once,
    // while a folder that comes back later is made again.
    std::string madeFolder;
    for (const File& file : files_) {
        const std::string folder = FolderOf(file.path);
        if (!folder.empty() && folder != madeFolder) {
            platform::MakeDirectories(folder);
            madeFolder = folder;
        }
        const std::string part = PartPath(file.path);
        const WriteOutcome written = WriteTextFile(part, file.contents);
        // Pushed before the check, so a failed write's part is removed with the others.
        parts.push_back(part);
        if (!written) {
            RemoveParts(parts);
            return fail("Cannot create " + file.path + ": " + written.reason);
        }
    }
    for (const std::string& path : removals_) {
        // A planned file of the same name replaces it anyway.
        if (Planned(path) == nullptr) platform::RemoveFile(path);
    }
    for (std::size_t k = 0; k < files_.size(); ++k) {
        std::error_code error;
        std::filesystem::rename(platform::ResolvePath(parts[k]), platform::ResolvePath(files_[k].path), error);
        if (error) {
            // Parts before k were already renamed into place; only those still waiting are
            // removed.
            RemoveParts(std::vector<std::string>(parts.begin() + static_cast<std::ptrdiff_t>(k), parts.end()));
            return fail("Cannot create " + files_[k].path + ": " + error.message());
        }
    }
    return true;
}

}  // namespace vesk::siteinput
