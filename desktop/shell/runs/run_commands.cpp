#include "vesk/shell/runs/run_commands.h"

#include "vesk/shell/command_ids.h"
#include "vesk/shell/runs/day_labels.h"
#include "vesk/shell/runs/wizard_result.h"

namespace vesk::shell {

namespace {

using platform::ui::CommandState;

void RunResultReview() {
    CWizardResult review;
    (void)review.DoModal();
}

}  // namespace

void InstallRunCommands(platform::ui::CommandTable& table, CPlotterView& view) {
    (void)view;
    // The day labels are built with the program, before any review needs them.
    (void)DayLabelTable();

    table.SetHandler(cmd::kSiteResult, &RunResultReview);
    // The county-mode menu's Result > Review, which no loaded menu carries.
    table.SetHandler(32838, &RunResultReview);
}

namespace {
const bool registered = platform::ui::CommandModules<CPlotterView>::Add("runs", &InstallRunCommands);
}  // namespace

}  // namespace vesk::shell
