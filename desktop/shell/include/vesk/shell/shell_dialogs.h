#pragma once

// The shell's own small dialogs.

#include "vesk/platform/ui/dialog.h"

namespace vesk::shell {

// Dialog 262: asks whether the engine is to draw its screen monitor. Yes (1)
// means watch (quiet flag 0), No (2) means do not (quiet flag 1).
class ScreenMonitorDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 262;
    ScreenMonitorDialog();
    // The quiet flag an answer stands for.
    static int QuietFlag(int result) { return result == platform::ui::kIdOk ? 0 : 1; }
};

// Dialog 100, the About box. A left click anywhere on it shows "!!!" first.
class AboutDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 100;
    AboutDialog();

protected:
    void OnLButtonDown() override;
};

}  // namespace vesk::shell
