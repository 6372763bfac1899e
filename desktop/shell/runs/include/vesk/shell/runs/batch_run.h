#pragma once

// Tools > Run batch (32879): a list of site files run one after another,
// unattended. The user names the list in the dialog; every listed site is
// loaded, its engine inputs written, and run as a batch case whose results
// the engine files under Record\Batch\Case<k>-<site name>.

#include <string>

#include "vesk/platform/ui/dialog.h"
#include "vesk/shell/plotter_view.h"

namespace vesk::shell {

inline constexpr const char* kBatchFilePath = "\\ManureVESK\\Result\\Inter\\BatchFile.txt";
inline constexpr const char* kBatchRecordPath = "\\ManureVESK\\Result\\Inter\\BatchRecord";
inline constexpr const char* kBatchDone = "Good. The Batch run is accomplished";
// Longest site name a case folder takes; the name is one path component.
inline constexpr std::size_t kMaxCaseNameLength = 100;

// The list file chosen last since the program started, in this dialog or
// an earlier opening of it; empty when none was.
std::string& ChosenBatchListFile();

class BatchRunDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 204;
    static constexpr int kSelectFile = 1206;
    static constexpr int kFileList = 1294;
    static constexpr int kDailyRecord = 1614;

    BatchRunDialog();

    int dailyRecord = 0;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    // Writes BatchFile.txt: the chosen list file and the daily-record flag.
    void OnOK() override;

private:
    void OnSelectFile();
};

// The site name of a case as one safe folder-name component: separators,
// control characters and a name of dots become '_', at most
// kMaxCaseNameLength characters.
std::string CaseFolderName(const std::string& siteName);

// The batch run.
void RunBatch(CPlotterView& view);

}  // namespace vesk::shell
