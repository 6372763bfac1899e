#include "vesk/shell/runs/tool_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/shell/runs/file_list.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::shell {

namespace {

namespace fs = std::filesystem;
using platform::ui::Notification;

// Writes `lines`, each with a line end, over a working file (a link at its
// name replaced); false, with the system's reason, when the file cannot be
// created or written whole.
bool WriteLines(const std::string& systemPath, const std::vector<std::string>& lines, std::string& reason) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    const siteinput::WriteOutcome written = siteinput::WriteTextFile(systemPath, text);
    reason = written.reason;
    return static_cast<bool>(written);
}

std::vector<std::string> ListItems(const platform::ui::ControlModel& controls, int id, int count) {
    const auto& items = controls.Get(id).items;
    return {items.begin(), items.begin() + std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(items.size()))};
}

// Appends a whole file to `out`; false when it cannot be read whole or the
// bytes cannot be written.
bool AppendFile(const fs::path& source, std::FILE* out) {
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (in == nullptr) return false;
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    std::size_t n = 0;
    while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        ok = std::fwrite(buffer.data(), 1, n, out) == n;
    ok = ok && std::ferror(in) == 0;
    std::fclose(in);
    return ok;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

// The new file's name stays inside \ManureVESK: no component climbs out.
bool StaysInsideRoot(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("\\/", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

// ---- Extract data --------------------------------------------------------

ExtractDataDialog::ExtractDataDialog() : Dialog(kTemplateId, "Extract data from simulated results") {
    auto& c = Controls();
    c.AddButton(kSelectFiles, "Select the four files (FullIrri or ZeroIrri with max or min) from simulated results");
    c.AddListBox(kFileList, "");
    c.AddEdit(kYear, "Extract data for year ");
    c.AddEdit(kTotalYears, "Total years").Hidden().Disabled();
    c.AddCheckBox(kYield, "Yield").Hidden().Disabled();
    platform::ui::AddOkCancel(c);
    OnClicked(kSelectFiles, [this]() { OnSelectFiles(); });
    On(kFileList, Notification::DoubleClick,
       [this]() { Controls().DeleteString(kFileList, Controls().Selection(kFileList)); });
}

void ExtractDataDialog::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Text(kYear, year);
    dx.Text(kTotalYears, totalYears);
    dx.Check(kYield, yieldFlag);
}

void ExtractDataDialog::OnSelectFiles() {
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(ToolFileRequest());
    AddChosenFiles(Controls(), kFileList, kMaxFiles, chosen);
}

void ExtractDataDialog::OnOK() {
    if (!UpdateData(true)) return;
    // FileReview is also the global result tools' state: an OK with nothing
    // to write would empty it and convert nothing.
    if (Controls().Count(kFileList) == 0) {
        platform::MessageBox(
            "Please select the four files (FullIrri or ZeroIrri with max or min) from simulated results first");
        return;
    }
    // As many paths as the list holds, at most the four it takes.
    if (std::string reason; !WriteLines(kFileReviewPath, ListItems(Controls(), kFileList, kMaxFiles), reason)) {
        platform::FatalExit(std::string("Cannot create ") + kFileReviewPath + ": " + reason);
    }
    platform::MessageBox("Conversion is accomplished");
    EndDialog(platform::ui::kIdOk);
}

// ---- Combine result files ------------------------------------------------

CombineFiles::CombineFiles() : Dialog(kTemplateId, "Combine result files") {
    auto& c = Controls();
    c.AddEdit(kFileCount, "Number of files to be combined");
    c.AddEdit(kNewFileName, "Name of new file");
    c.AddListBox(kFileList, "");
    c.AddButton(kSelectFiles, "Select files");
    c.AddButton(kDown, "Down");
    c.AddButton(kUp, "Up");
    platform::ui::AddOkCancel(c);
    OnClicked(kSelectFiles, [this]() { OnSelectFiles(); });
    OnClicked(kDown, [this]() { Move(1); });
    OnClicked(kUp, [this]() { Move(-1); });
}

void CombineFiles::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Text(kFileCount, fileCount);
    dx.Text(kNewFileName, newFileName);
}

void CombineFiles::OnSelectFiles() {
    if (!UpdateData(true)) return;
    if (fileCount <= 0) {
        platform::MessageBox("Please input the number of files to be combined", "Input Error:", platform::kMbOk);
        return;
    }
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(ToolFileRequest());
    AddChosenFiles(Controls(), kFileList, fileCount, chosen);
}

void CombineFiles::Move(int step) {
    auto& c = Controls();
    const int selected = c.Selection(kFileList);
    const int target = selected + step;
    if (selected < 0 || target < 0 || target >= c.Count(kFileList)) return;
    const std::string text = c.ItemText(kFileList, selected);
    c.DeleteString(kFileList, selected);
    c.InsertString(kFileList, target, text);
    c.SetSelection(kFileList, -1);
}

void CombineFiles::OnOK() {
    if (!UpdateData(true)) return;
    auto& c = Controls();
    // The files joined are those listed: a number above the list's count
    // would name entries that are not there.
    const int count = std::clamp(fileCount, 0, c.Count(kFileList));
    if (count > siteinput::StringList::kCapacity) {
        platform::MessageBox(
            "At most " + std::to_string(siteinput::StringList::kCapacity) + " files can be combined at once",
            "Input Error:", platform::kMbOk);
        return;
    }
    const std::string target = "\\ManureVESK\\" + newFileName;
    if (newFileName.empty() || !StaysInsideRoot(newFileName)) {
        platform::MessageBox("The name of the new file must name a file inside \\ManureVESK",
                             "Input Error:", platform::kMbOk);
        return;
    }
    const fs::path targetHost = platform::ResolvePath(target);
    const std::vector<std::string> sources = ListItems(c, kFileList, count);
    for (const std::string& source : sources) {
        // Writing the new file over a listed one would empty it before it is read.
        if (SameFile(platform::ResolvePath(source), targetHost)) {
            platform::MessageBox("The new file " + target + " is one of the files to be combined: " + source,
                                 "Input Error:", platform::kMbOk);
            return;
        }
    }

    joined_.RemoveAll();
    for (int i = 1; i <= count; ++i) joined_.InsertAt(i, sources[static_cast<std::size_t>(i - 1)]);
    std::vector<std::string> record = {std::to_string(count)};
    for (int i = 1; i <= joined_.count; ++i) record.emplace_back(joined_.GetOrEmpty(i));
    if (std::string reason; !WriteLines(kFileCombinePath, record, reason)) {
        platform::MessageBox(std::string("Cannont create file ") + kFileCombinePath + ": " + reason);
        return;
    }

    // A listed file that is gone ends the program, as the copy routine does,
    // before anything of the new file is written.
    for (const std::string& source : sources) {
        const platform::UniqueFile probe = platform::OpenUniqueFile(source, "rb");
        if (!probe) platform::FatalExit("1. Source file does not exist: " + source);
    }
    // Written beside the new file's name and renamed over it once whole; a
    // link at either name is replaced, not written through.
    const std::string temporary = target + ".vesk-combine";
    platform::ResultFile out = platform::ResultFile::Open(temporary, platform::ResultFile::Mode::kCreate);
    if (!out) {
        platform::MessageBox("Cannont create file " + target + ": " + out.Reason());
        return;
    }
    bool copied = true;
    for (std::size_t i = 0; copied && i < sources.size(); ++i) {
        // Every file after the first follows one line feed.
        if (i > 0) std::fputc('\n', out.get());
        copied = AppendFile(platform::ResolvePath(sources[i]), out.get());
        if (!copied) platform::MessageBox("Cannot copy " + sources[i] + " to " + target, "Running Error:");
    }
    const bool closed = out.Close();
    std::error_code error;
    if (copied && closed) fs::rename(platform::ResolvePath(temporary), targetHost, error);
    if (!copied || !closed || error) {
        const std::string reason = closed ? error.message() : out.Reason();
        std::error_code ignored;
        fs::remove(platform::ResolvePath(temporary), ignored);
        if (copied) platform::MessageBox("Cannont create file " + target + ": " + reason);
        return;
    }
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::shell
