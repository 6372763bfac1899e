#include "polygon_monte_carlo.h"

#include <string>
#include <vector>

#include "input_support.h"
#include "regional_runs.h"
#include "vesk/platform/ui/data_exchange.h"

namespace vesk::forest::shell {

PolygonMonteCarloDialog::PolygonMonteCarloDialog() : Dialog(kId, "Select a polygon for Monte Carlo test") {
    auto& c = Controls();
    c.AddComboBox(kPolygon, "Polygon", false);
    c.AddEdit(kSamples, "Sampling size");
    platform::ui::AddOkCancel(c);
}

bool PolygonMonteCarloDialog::OnInitDialog() {
    // The polygons of the file the run will read, so that the name chosen
    // is one the run finds; the list of the program's own region when no
    // such file is there.
    std::vector<std::string> polygons = RegionPolygonNames();
    if (polygons.empty()) {
        polygons = {"2130_3510396_3511358_12", "2131_342211_340005_12", "2132_342211_340005_12",
                    "2136_340236_340777_12",   "2137_340210_340698_12", "2299_342212_340012_12",
                    "2300_342211_340005_12"};
    }
    Controls().SetItems(kPolygon, polygons);
    // The list's first polygon stands chosen: an empty name is no polygon,
    // and the driver would read the sampling size as the name.
    if (PolygonName.empty()) PolygonName = polygons.front();
    return Dialog::OnInitDialog();
}

void PolygonMonteCarloDialog::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.ComboString(kPolygon, PolygonName);
    dx.Text(kSamples, SamplingSize);
}

void PolygonMonteCarloDialog::OnOK() {
    if (!UpdateData(true)) return;
    // The driver reads the name back as one word.
    inputs::WriteInputFile(kFile, inputs::Text("%s\n%d\n", PolygonName.c_str(), SamplingSize));
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::forest::shell
