// Tools > Crop Creator (32864), and 32861, which no menu, toolbar or key
// reaches: the crop creator, run modally; nothing is read back from it.
#include "vesk/platform/ui/command_table.h"
#include "vesk/sheets/crop_creator_dialog.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"

namespace {

constexpr int kUnreachableCropCreator = 32861;

void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView&) {
    for (int id : {vesk::shell::cmd::kCropCreator, kUnreachableCropCreator}) {
        table.SetHandler(id, [] {
            vesk::sheets::CropCreatorDialog creator;
            creator.DoModal();
        });
    }
}

const bool registered = vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("crop-creator", &Install);

}  // namespace
