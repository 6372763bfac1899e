// Site > Input (32794, also on the toolbar): the view runs the site sheet,
// whose OK writes the engine's inputs through the site input library.
#include "vesk/platform/ui/command_table.h"
#include "vesk/sheets/site_sheet.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"
#include "vesk/shell/site_input_services.h"

namespace {

void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView& view) {
    table.SetHandler(vesk::shell::cmd::kSiteInput, [&view] {
        view.OnSiteInput([&view] {
            vesk::sheets::SiteSheet sheet;
            sheet.SetInputWriter([&view] { return view.WriteSiteInputs(); });
            return sheet.DoModal();
        });
    });
}

const bool registered =
    vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("site-input-sheet", &Install);

}  // namespace
