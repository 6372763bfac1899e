/*
 * Builds the controls of two shell dialogs: a Screen Monitor question and an About box with three
 * lines of text and OK, whose left-button press shows "!!!".
 */
#include "vesk/shell/shell_dialogs.h"

#include "vesk/platform/messages.h"

namespace vesk::shell {

ScreenMonitorDialog::ScreenMonitorDialog() : Dialog(kTemplateId, "Screen Monitor") {
    Controls().AddText("Do you want to watch modeled results during simulation?");
    // Yes carries the OK id and No the Cancel id, so callers read the answer as ordinary OK or
    // cancel.
    Controls().AddButton(platform::ui::kIdOk, "Yes");
    Controls().AddButton(platform::ui::kIdCancel, "No");
}

AboutDialog::AboutDialog() : Dialog(kTemplateId, "About VESK9.5") {
    Controls().AddText("VESK9.5");
    Controls().AddText("Manure-VESK 3.0");
    Controls().AddText(
        "Daily carbon, nitrogen and water cycles of crop fields and livestock manure facilities.");
    Controls().AddButton(platform::ui::kIdOk, "OK");
}

void AboutDialog::OnLButtonDown() { platform::MessageBox("!!!"); }

}  // namespace vesk::shell
