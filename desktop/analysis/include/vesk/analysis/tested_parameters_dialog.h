#pragma once

// Dialog 233: which of 51 site input parameters a site Monte Carlo test
// varies, and by how much; OK writes Inter\SiteMonteCarlo, which the site
// Monte Carlo run reads. Before it shows, the note dialog 234 asks the user
// to confirm that the site's inputs are set; Cancel there closes both.

#include <array>
#include <cstdint>
#include <string>

#include "vesk/platform/ui/dialog.h"

namespace vesk::analysis {

inline constexpr int kTestedParameters = 51;

struct TestedParameter {
    int code;
    int checkId;
    int editId;
    const char* label;
    float range;  // what "Confirm or modify selected ranges" puts in
    bool hidden;  // shown in no row: the parameter stays untested
};
const std::array<TestedParameter, kTestedParameters>& TestedParameterTable();

// 8 to the power n, the least sample size of n tested parameters (at least
// 4000), in 64 bits; -1 when it is beyond what the sample size holds (an int).
std::int64_t MinimumSampleSize(int testedCount);

class TestedParametersNoteDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 234;
    TestedParametersNoteDialog();
};

class TestedParametersDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 233;
    static constexpr int kConfirm = 1346;
    static constexpr int kMinimumSamples = 1347;
    static constexpr int kStartDay = 1348;
    static constexpr int kEndDay = 1415;

    TestedParametersDialog();

    std::array<int, kTestedParameters> tested{};
    std::array<float, kTestedParameters> ranges{};
    int minimumSamples = 0;
    int startDay = 1;
    int endDay = 365;

    static std::string RangeFilePath();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnConfirmRanges();
    void OnOK() override;
};

}  // namespace vesk::analysis
