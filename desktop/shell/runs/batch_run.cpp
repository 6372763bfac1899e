/*
 * Runs a batch of site files through the engine. BatchRunDialog lets the user choose one list file
 * and the daily-record flag, and writes both to the batch file. RunBatch reads that file back and
 * opens the list, which holds a count followed by that many site paths. For each case it makes a
 * folder named from the site, records it as the batch record, loads the site, writes the engine
 * inputs and runs the simulation. A missing or over-long list entry ends the batch, a site that
 * fails to load, write or run is skipped, and the closing message names every case that did not
 * run.
 */
#include "vesk/shell/runs/batch_run.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/shell/runs/file_list.h"
#include "vesk/shell/runs/run_services.h"
#include "vesk/shell/shell_dialogs.h"
#include "vesk/shell/site_run.h"
#include "vesk/shell/working_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::shell {

namespace {

using platform::MakeRgb;

// Longest path or word the batch reads from its files.
constexpr std::size_t kMaxPathLength = 4095;

// BatchFile.txt: the list file's path (which a file dialog may give with
// blanks in it) and, after the last blank, the daily-record flag.
struct BatchFile {
    // Empty when the line has no blank, which RunBatch reports as no list file chosen.
    std::string listPath;
    int dailyRecord = 0;
};

std::optional<BatchFile> ReadBatchFile() {
    const std::optional<std::string> text = siteinput::ReadFileText(kBatchFilePath);
    if (!text) return std::nullopt;
    // Only the first line counts. Trailing carriage returns and blanks are removed first, so the
    // flag is the last word.
    std::string line = text->substr(0, text->find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    BatchFile file;
    // Splitting at the last blank lets the path keep its own blanks: "My Sites/batch list.txt 0"
    // gives that path and flag 0. A line of " 0", written when nothing was chosen, gives an empty
    // path.
    const std::size_t blank = line.rfind(' ');
    if (blank == std::string::npos) return file;
    file.listPath = line.substr(0, blank);
    // atoi turns a flag that is not a number into 0.
    file.dailyRecord = std::atoi(line.c_str() + blank + 1);
    return file;
}

// The next blank-separated word of a file, at most kMaxPathLength
// characters (a longer one is cut and `cut` set); nothing at the end.
std::optional<std::string> NextWord(std::FILE* file, bool* cut = nullptr) {
    int c = 0;
    // Any whitespace, newlines included, separates words, so a list may give its paths on one line
    // or on several.
    while ((c = std::fgetc(file)) != EOF && std::isspace(static_cast<unsigned char>(c))) {
    }
    if (c == EOF) return std::nullopt;
    std::string word;
    for (; c != EOF && !std::isspace(static_cast<unsigned char>(c)); c = std::fgetc(file)) {
        // Characters past the limit are still consumed, so the next call starts after this word.
        if (word.size() < kMaxPathLength) {
            word += static_cast<char>(c);
        } else if (cut != nullptr) {
            *cut = true;
        }
    }
    return word;
}

// The fifth word of a site file: the site name, in the labelled layout
// the word after the first label.
std::optional<std::string> SiteNameOf(std::FILE* site) {
    std::optional<std::string> word;
    // Words are counted across lines: in "VESK_Input_Parameters -- Site_infomation --Site_name
    // ../../broken" the fifth word is "../../broken". Fewer than five words gives nothing.
    for (int i = 0; i < 5; ++i) {
        word = NextWord(site);
        if (!word) return std::nullopt;
    }
    return word;
}

// The site readers reach files through the system's paths. A site file
// outside the drive is read through a copy in Inter; its messages name the
// user's file.
siteinput::SiteFileOutcome LoadUserSiteFile(const SiteFileServiceTable& site, const std::string& path) {
    // A path the drive can map is loaded directly through its system path.
    if (const std::optional<std::string> system = platform::DrivePathOf(path)) return site.loadSiteFile(*system);
    constexpr const char* kCopy = "\\ManureVESK\\Result\\Inter\\BatchSite.vsk";
    siteinput::SiteFileOutcome outcome;
    std::string text;
    // The file is read in binary so the copy matches it byte for byte; a read error counts as
    // failing to open it.
    if (platform::UniqueFile in = platform::OpenUniqueFile(path, "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, n);
        outcome.ok = std::ferror(in.get()) == 0;
    } else {
        outcome.ok = false;
    }
    // A file that cannot be read, or a copy that cannot be written, gives the same "Can not open"
    // message naming the user's path.
    if (!outcome.ok || !platform::WriteFileAtomically(kCopy, text)) {
        return siteinput::SiteFileOutcome{false, path, "Can not open " + path};
    }
    outcome = site.loadSiteFile(kCopy);
    // Each mention of the copy in the loader's message becomes the user's path. Moving `at` past
    // the inserted path keeps a path that itself contains the copy's name from being replaced
    // again.
    for (std::size_t at = 0; (at = outcome.message.find(kCopy, at)) != std::string::npos; at += path.size()) {
        outcome.message.replace(at, std::string(kCopy).size(), path);
    }
    (void)platform::RemoveFile(kCopy);
    return outcome;
}

void DrawProgress(platform::ui::CanvasWindow& window, int done, int cases) {
    platform::Canvas& dc = window.NewDeviceContext();
    dc.FillSolidRect(100, 150, 850, 21, MakeRgb(230, 220, 180));
    // The track is drawn first and the bar over it, at done/cases of its 850 pixels. With 2 cases,
    // case 1 gives 425 and case 2 the full 850. `cases` is never below `done` here, so it is not
    // zero.
    dc.FillSolidRect(100, 150, static_cast<int>(static_cast<long long>(done) * 850 / cases), 20, MakeRgb(155, 160, 64));
    window.Invalidate();
}

}  // namespace

// Keeps the chosen list file across openings of the dialog, so OK with no new choice writes the
// earlier name again.
std::string& ChosenBatchListFile() {
    static std::string chosen;
    return chosen;
}

BatchRunDialog::BatchRunDialog() : Dialog(kTemplateId, "File Selection") {
    auto& c = Controls();
    c.AddButton(kSelectFile, "Select a file containing locations/names of a batch of *.vsk files");
    c.AddListBox(kFileList, "");
    c.AddCheckBox(kDailyRecord, "Record daily results");
    platform::ui::AddOkCancel(c);
    OnClicked(kSelectFile, [this]() { OnSelectFile(); });
}

void BatchRunDialog::DoDataExchange(platform::ui::DataExchange& dx) { dx.Check(kDailyRecord, dailyRecord); }

void BatchRunDialog::OnSelectFile() {
    // Pulls the check box into dailyRecord before the file dialog opens.
    if (!UpdateData(true)) return;
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(ToolFileRequest());
    if (chosen.empty()) return;
    // The list holds one file; further choices are ignored.
    const std::vector<std::string> inserted = AddChosenFiles(Controls(), kFileList, 1, {chosen.front()});
    // A choice made while the list already holds a file inserts nothing and leaves the earlier
    // name.
    if (!inserted.empty()) ChosenBatchListFile() = inserted.front();
}

void BatchRunDialog::OnOK() {
    if (!UpdateData(true)) return;
    platform::ResultFile file = platform::ResultFile::Open(kBatchFilePath, platform::ResultFile::Mode::kCreate);
    // Writes "<list path> <flag>"; with nothing ever chosen this is " 0", which ReadBatchFile
    // reads as an empty path.
    if (file) std::fprintf(file.get(), "%s %d\n", ChosenBatchListFile().c_str(), dailyRecord);
    // Failing to write the batch file goes to FatalExit rather than ending the dialog.
    if (!file.Close()) platform::FatalExit(std::string("Cannot create file ") + kBatchFilePath + ": " + file.Reason());
    EndDialog(platform::ui::kIdOk);
}

std::string CaseFolderName(const std::string& siteName) {
    // Cut to kMaxCaseNameLength. Separators, colons and control characters then become
    // underscores, keeping the name one component inside Record\Batch: "../../etc" gives
    // ".._.._etc".
    std::string name = siteName.substr(0, kMaxCaseNameLength);
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
    }
    // A name of only dots, or an empty one, becomes underscores: one per character, or a single
    // one when empty.
    if (name.find_first_not_of('.') == std::string::npos) name = std::string(name.size() + (name.empty() ? 1 : 0), '_');
    return name;
}

void RunBatch(CPlotterView& view) {
    const SiteFileServiceTable& site = SiteFileServices();
    // Nothing starts while a run is active or while the site services are incomplete.
    if (view.IsRunning() || !site.Complete()) return;
    // Its dialogs write the batch's settings and every case rewrites the
    // engine's inputs and the batch's records: the drive is held from the
    // command to the last case.
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive("the batch run of vesk95");
    if (!drive) return;
    platform::ui::CanvasWindow& window = view.Window();
    CreateWorkingTree(true);
    ScreenMonitorDialog monitor;
    // With a watchFlag of 1, the batch draws its own progress bar.
    const int watchFlag = ScreenMonitorDialog::QuietFlag(monitor.DoModal());
    BatchRunDialog dialog;
    if (dialog.DoModal() != platform::ui::kIdOk) return;

    const std::optional<BatchFile> batch = ReadBatchFile();
    if (!batch) {
        platform::MessageBox(std::string("Can not open ") + kBatchFilePath);
        return;
    }
    if (batch->listPath.empty()) {
        platform::MessageBox("Can not open the batch list: no file containing a batch of *.vsk files was chosen");
        return;
    }
    platform::UniqueFile list = platform::OpenUniqueFile(batch->listPath, "r");
    if (!list) {
        platform::MessageBox("Can not open " + batch->listPath);
        return;
    }
    const std::optional<std::string> countWord = NextWord(list.get());
    char* end = nullptr;
    // The count must be the whole first word, from 0 to 1000000. "two" or "-1" end the command
    // with a message, and the cap keeps the count within an int for the loop.
    const long cases = countWord ? std::strtol(countWord->c_str(), &end, 10) : -1;
    if (!countWord || *end != '\0' || cases < 0 || cases > 1000000) {
        platform::MessageBox(siteinput::ReadOutcome::Malformed(
                                 batch->listPath, "the number of site files must be a whole number of 0 or more")
                                 .message);
        return;
    }
    (void)WriteTextFile(kOpenFilePath, "1");

    std::vector<std::string> skipped;
    long notRun = 0;
    // A batch that stops early has not run its remaining cases; saying it was
    // accomplished would pass that off as success.
    const auto stopAt = [&](int k) {
        // Counts case k and every later case as not run; stopping at case 2 of 3 adds 2 and the
        // entry "cases 2 to 3".
        notRun += cases - k + 1;
        skipped.push_back(k == cases ? "case " + std::to_string(k)
                                     : "cases " + std::to_string(k) + " to " + std::to_string(cases));
    };
    for (int k = 1; k <= cases; ++k) {
        if (watchFlag == 1) DrawProgress(window, k, static_cast<int>(cases));
        bool cut = false;
        const std::optional<std::string> path = NextWord(list.get(), &cut);
        // A missing path means the list holds fewer paths than its count, and a cut path cannot be
        // opened as given; either ends the batch.
        if (!path || cut) {
            platform::MessageBox(
                siteinput::ReadOutcome::Malformed(batch->listPath, "site file " + std::to_string(k) + " of " +
                                                                       std::to_string(cases) +
                                                                       (cut ? " is too long" : " is missing"))
                    .message);
            stopAt(k);
            break;
        }
        platform::UniqueFile siteFile = platform::OpenUniqueFile(*path, "r");
        if (!siteFile) {
            platform::MessageBox("Can not open " + *path);
            stopAt(k);
            break;
        }
        // The site file is closed before the loader opens it. A file with fewer than five words
        // gives an empty name, and the folder suffix "_".
        const std::optional<std::string> siteName = SiteNameOf(siteFile.get());
        siteFile.reset();
        const std::string caseFolder = "\\ManureVESK\\Result\\Record\\Batch\\Case" + std::to_string(k) + "-" +
                                       CaseFolderName(siteName.value_or(""));
        (void)platform::MakeDirectory(caseFolder);
        (void)platform::MakeDirectory(caseFolder + "\\CropSystem");
        (void)platform::MakeDirectory(caseFolder + "\\LivestockSystem");
        // The batch record holds the current case's folder, so after the loop it names the last
        // case reached.
        if (!WriteTextFile(kBatchRecordPath, caseFolder)) {
            platform::MessageBox(std::string("Can not create ") + kBatchRecordPath);
            stopAt(k);
            break;
        }

        const std::string skip = "case " + std::to_string(k) + " (" + *path + ")";
        const siteinput::SiteFileOutcome loaded = LoadUserSiteFile(site, *path);
        // A site that fails to load is skipped rather than ending the batch, so later cases still
        // run.
        if (!loaded.ok) {
            platform::MessageBox(loaded.message);
            skipped.push_back(skip);
            ++notRun;
            continue;
        }
        // Its return value is not checked.
        site.loadSoilTextureDefaults("UnDefault");
        // A case whose inputs could not be written would run on the last case's.
        if (site.writeSiteModelInputs(0, 0, "r_Country", batch->dailyRecord) != 0 ||
            !view.RunSiteSimulation(kRunTypeBatch, watchFlag, k, caseFolder)) {
            skipped.push_back(skip);
            ++notRun;
        }
    }
    // The list is closed before the closing message is shown.
    list.reset();
    if (skipped.empty()) {
        platform::MessageBox(kBatchDone);
        return;
    }
    // For example, "The Batch run is accomplished, but 2 case(s) did not run:" followed by "cases
    // 2 to 3".
    std::string report =
        "The Batch run is accomplished, but " + std::to_string(notRun) + " case(s) did not run:";
    for (const std::string& s : skipped) report += "\n" + s;
    platform::MessageBox(report);
}

}  // namespace vesk::shell
