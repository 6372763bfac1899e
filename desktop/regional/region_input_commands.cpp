// Region > Input (32795) and the drought-prediction popup's Input (32917)
// write DroughtMode (0 or 1) and run the regional input dialog; 32859 runs it
// as it stands. A DroughtMode that cannot be written is passed over without
// a message: the dialog then reads what is there.
#include <memory>
#include <string>

#include "vesk/platform/drive_lock.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/regional/region_input_dialog.h"
#include "vesk/regional/region_state.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/shell/plotter_view.h"

namespace {

constexpr int kRegionInputUnchanged = 32859;

void RunRegionInput(int droughtMode) {
    {
        // The dialog writes its working files as it opens, which a drive
        // that cannot be written would end the program on: such a drive is
        // refused as every other command refuses it, writing nothing, and
        // the program stays. Under another run's hold the dialog opens as
        // ever and refuses the writes of what that run reads.
        vesk::platform::DriveRefusal refusal;
        const std::shared_ptr<vesk::platform::DriveRunLock> drive =
            vesk::shell::TakeDriveHold("Region > Input of vesk95", refusal);
        if (!drive && !refusal.Held()) {
            vesk::platform::MessageBox(refusal.message);
            return;
        }
        if (droughtMode >= 0) {
            vesk::regional::WriteWhole(vesk::regional::kDroughtModePath, std::to_string(droughtMode));
        }
    }
    vesk::regional::RegionInputDialog dialog;
    dialog.DoModal();
}

void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView&) {
    table.SetHandler(vesk::shell::cmd::kRegionInput, [] { RunRegionInput(0); });
    table.SetHandler(vesk::shell::cmd::kDroughtRegionInput, [] { RunRegionInput(1); });
    table.SetHandler(kRegionInputUnchanged, [] { RunRegionInput(-1); });
}

const bool registered =
    vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("region-input-dialog", &Install);

}  // namespace
