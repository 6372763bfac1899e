// The global database tools as commands of the desktop program's view.

#include <functional>

#include "vesk/globaldb/globe_dialogs.h"
#include "vesk/globaldb/globe_tools.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/shell/plotter_view.h"

namespace vesk::globaldb {

namespace {

using Tool = ToolResult (*)(const Database&);

// The converters and the two cuts write the database folders a regional
// run reads cell by cell: each runs under the drive's hold, and is refused
// before it writes anything while another run holds the drive.
std::function<void()> UnderDriveHold(std::function<void()> command) {
    return [command = std::move(command)] {
        if (const auto drive = shell::HoldDrive("Tools > Convert data of vesk95")) command();
    };
}

// The converters run in the command and then return to the view, success
// or not; only the failures their files cannot survive end the program.
void Install(platform::ui::CommandTable& table, shell::CPlotterView& view) {
    const std::pair<int, Tool> tools[] = {
        {32898, &FiveMinuteToHalfDegreeMean}, {32888, &ConvertCropMaps},   {32896, &ConvertFertilizerMaps},
        {32890, &ConvertMapToSingleItem},     {32895, &CalculateSoilDensity}, {32892, &CreateGlobe1},
        {32891, &CreateGlobe2},               {32889, &CreateGlobe3},      {32893, &CreateGlobe4},
        {32897, &CreateGlobe5},               {32901, &ConvertUsaGisData}, {32908, &ConvertUsaClimate},
    };
    for (const auto& [id, tool] : tools) {
        table.SetHandler(id, UnderDriveHold([tool] { ReportTool(tool(Database{})); }));
    }
    // Every converter of Tools > Convert data works now, so its popup is no
    // longer greyed.
    platform::ui::UngreyPopupHolding(table, 32898);
    // The soil converter draws its source map on the view while it reads it.
    table.SetHandler(32899, UnderDriveHold([&view] {
        const ToolResult result = SoilMapToMaxMin(Database{}, view.Window().NewDeviceContext());
        view.Window().Invalidate();
        ReportTool(result);
    }));
    table.SetHandler(32900, UnderDriveHold([] {
        ReportTool(ConvertRateToSum(Database{}, [](const std::string& text) { platform::MessageBox(text); }));
    }));
    table.SetHandler(32903, UnderDriveHold([] { ReportTool(ExtractDay1Snowpack(Database{})); }));
    table.SetHandler(32909, UnderDriveHold([] { ReportTool(CalculateSnowpack(Database{})); }));
    auto continentCut = UnderDriveHold([] {
        GlobeDataDialog dialog;
        dialog.DoModal();
    });
    table.SetHandler(32894, continentCut);
    table.SetHandler(32870, continentCut);
    table.SetHandler(32905, UnderDriveHold([] {
        GlobeDataExtractDialog dialog;
        dialog.DoModal();
    }));
    table.SetHandler(32869, [] {
        GlobeMapDialog dialog;
        dialog.DoModal();
    });
    table.SetPrompt(32888, "Conver 104 global 30-minute grid crop maps to sinlge column crop tables");
    table.SetPrompt(32890, "Convert a 30-minute map to a sinlge table file");
    table.SetPrompt(32892, "Convert CountryListFile to Globe_1");
    table.SetPrompt(32891, "Compose Globe_2 based on climate flie names and atmo N deposit rates");
    table.SetPrompt(32889, "Compose Globe_3  based on 8 single soil item files");
    table.SetPrompt(32893, "Compile Globe_4 based on single crop tables");
}

const bool registered = platform::ui::CommandModules<shell::CPlotterView>::Add("globaldb", &Install);

}  // namespace

}  // namespace vesk::globaldb
