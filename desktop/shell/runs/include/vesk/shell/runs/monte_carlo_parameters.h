#pragma once

// The tested parameters of a site Monte Carlo run (dialog 233), in the
// shell's own plain form until the uncertainty tools bring theirs: how many
// parameters and samples, each parameter's number and the half-width of its
// range, and the window of days whose totals the engine accumulates. OK
// writes Inter\SiteMonteCarlo.

#include <array>

#include "vesk/platform/ui/dialog.h"

namespace vesk::shell {

class CMonteCarloParameters : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 233;
    static constexpr int kParameterCount = 1001;
    static constexpr int kSampleCount = 1002;
    static constexpr int kFirstCode = 1011;   // parameter k: 1010 + k
    static constexpr int kFirstRange = 1021;  // parameter k: 1020 + k
    static constexpr int kFirstDay = 1031;
    static constexpr int kLastDay = 1032;
    // A sample file carries at most five parameters, the engine's table has
    // a column for each, numbered 0 to 53.
    static constexpr int kMaxParameters = 5;
    static constexpr int kMaxParameterNumber = 53;
    static constexpr const char* kSiteMonteCarloPath = "\\ManureVESK\\Result\\Inter\\SiteMonteCarlo";

    CMonteCarloParameters();

    int parameters = 1;
    int samples = 1;
    std::array<int, kMaxParameters> codes{1, 2, 3, 6, 12};
    std::array<float, kMaxParameters> ranges{};
    int firstDay = 1;
    int lastDay = 365;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
};

}  // namespace vesk::shell
