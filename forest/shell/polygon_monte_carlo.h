#pragma once
// The polygon Monte Carlo choice (146): which polygon of the regional
// polygon file to sample and how many samples to draw, written to
// \DATA\INPUTS\MonteCarlo.txt for the polygon driver. It starts nothing:
// Run > Monte Carlo runs only after OK.

#include <string>

#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::shell {

class PolygonMonteCarloDialog : public platform::ui::Dialog {
public:
    static constexpr int kId = 146;
    static constexpr int kPolygon = 1085;
    static constexpr int kSamples = 1086;
    static constexpr const char* kFile = "\\DATA\\INPUTS\\MonteCarlo.txt";

    PolygonMonteCarloDialog();

    std::string PolygonName;
    int SamplingSize = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;
};

}  // namespace vesk::forest::shell
