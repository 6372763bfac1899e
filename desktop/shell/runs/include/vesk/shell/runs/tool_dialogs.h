#pragma once

// Two tool dialogs of the shell: Tools > Extract data, which records the
// four result files of a regional scenario in Inter\FileReview, and Combine
// result files, which joins result files into one new file under
// \ManureVESK and records them in Inter\FileCombine.

#include <string>

#include "vesk/platform/ui/dialog.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::shell {

class ExtractDataDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 194;
    static constexpr int kFileList = 1167;
    static constexpr int kYear = 1208;
    static constexpr int kTotalYears = 1025;
    static constexpr int kYield = 1226;
    static constexpr int kSelectFiles = 1206;
    static constexpr int kMaxFiles = 4;
    static constexpr const char* kFileReviewPath = "\\ManureVESK\\Result\\Inter\\FileReview";

    ExtractDataDialog();

    int year = 1;
    int totalYears = 1;
    int yieldFlag = 0;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    // Writes the listed paths to Inter\FileReview, one a line (a file that
    // cannot be created ends the program), and says so.
    void OnOK() override;

private:
    void OnSelectFiles();
};

class CombineFiles : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 242;
    static constexpr int kFileCount = 1367;
    static constexpr int kNewFileName = 1369;
    static constexpr int kFileList = 1368;
    static constexpr int kSelectFiles = 1033;
    static constexpr int kDown = 1130;
    static constexpr int kUp = 1131;
    static constexpr const char* kFileCombinePath = "\\ManureVESK\\Result\\Inter\\FileCombine";

    CombineFiles();

    int fileCount = 0;
    std::string newFileName;

    // The paths joined at the last OK, in joining order.
    const siteinput::StringList& Joined() const { return joined_; }

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    // Joins the first `fileCount` listed files (no more than the list holds)
    // into \ManureVESK\<name>, written whole through a temporary file, after
    // recording them in Inter\FileCombine. A name outside \ManureVESK or the
    // same as a listed file is refused and the dialog stays open.
    void OnOK() override;

private:
    void OnSelectFiles();
    void Move(int step);

    siteinput::StringList joined_;
};

}  // namespace vesk::shell
