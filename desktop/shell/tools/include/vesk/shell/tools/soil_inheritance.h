#pragma once

// Tools > Inheritance of soil status (32926): keeps the soil state the latest
// simulation reached at the end of a year in a soil file of the user's
// (*.sol, a copy of the engine's soil file of the next year), and starts a
// new simulation from such a file instead of the site's soil (it replaces
// Inputs\soil-1 and writes 2 into SoilNewIni).

#include <string>

#include "vesk/platform/ui/dialog.h"

namespace vesk::shell {

class SaveSoilYearDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 280;
    static constexpr int kYear = 1563;
    static constexpr int kSave = 1564;
    static constexpr int kSelect = 1565;
    static constexpr int kFileList = 1566;
    static constexpr int kLastYear = 1000;

    SaveSoilYearDialog();

    int year = 0;

    // "&Save soil data to a file": the soil at the end of `year`.
    void OnSave();
    // "Select a soil status file": the file becomes the first year's soil.
    void OnSelect();

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
};

// The engine's soil file that holds the soil at the end of simulated year
// `year` (the next year's starting soil).
std::string SoilAtEndOfYearPath(int year);

}  // namespace vesk::shell
