#include "vesk/shell/tools/map_layer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/shell/working_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::shell {

namespace {

// The longest word a layer file or the list may hold for one cell or path.
constexpr std::size_t kMaxWord = 4095;

// A user's file (a host path, which the drive resolver uses as given, or a
// path under the drive) as tokens; nothing when it cannot be opened.
std::optional<siteinput::TokenReader> OpenUserTokens(const std::string& path) {
    return siteinput::TokenReader::Open(path);
}

// What the command needs of the layer list file.
struct LayerList {
    int cells = 0;
    std::string layerName;
    std::vector<std::string> first;   // P1 to P5
    std::vector<std::string> second;  // Q1 to Q3
    std::vector<std::string> checked; // R1 to Rk
};

// Each layer file, read cell by cell; a file that ends before the last cell
// stops the command naming it and the cell.
class LayerFile {
public:
    LayerFile(std::string path, siteinput::TokenReader reader) : path_(std::move(path)), reader_(std::move(reader)) {}
    std::string Word(int cell) { return reader_.Word(What(cell), kMaxWord); }
    float Number(int cell) { return reader_.Float(What(cell)); }

private:
    std::string What(int cell) const { return "the value of cell " + std::to_string(cell); }
    std::string path_;
    siteinput::TokenReader reader_;
};

// Opens the layer files in order; false after "Can not open %s".
bool OpenLayers(const std::vector<std::string>& paths, std::vector<LayerFile>& files) {
    for (const std::string& path : paths) {
        std::optional<siteinput::TokenReader> reader = OpenUserTokens(path);
        if (!reader) {
            platform::MessageBox("Can not open " + path);
            return false;
        }
        files.emplace_back(path, std::move(*reader));
    }
    return true;
}

// Builds a table cell by cell and writes it whole; false after the message
// of a short or unreadable layer file, or of a table that cannot be created.
bool WriteTable(const char* name, std::string text, int cells, const std::function<std::string(int)>& row) {
    try {
        for (int cell = 1; cell <= cells; ++cell) text += row(cell);
    } catch (const siteinput::FileFormatError& e) {
        platform::MessageBox("Error in file " + e.path() + ": " + e.detail());
        return false;
    }
    if (!platform::WriteFileAtomically(siteinput::InterFile(name), text)) {
        platform::MessageBox(std::string("Can not creaye ") + name);
        return false;
    }
    return true;
}

std::optional<LayerList> ReadLayerList() {
    std::optional<siteinput::TokenReader> chosen = siteinput::TokenReader::Open(kMapLayerListPath);
    if (!chosen) {
        platform::MessageBox(std::string("Can not open ") + kMapLayerListPath);
        return std::nullopt;
    }
    LayerList list;
    std::string listPath;
    try {
        // The chosen path may hold blanks: the whole line.
        listPath = chosen->RestOfLine("the layer list file", kMaxWord);
        while (!listPath.empty() && (listPath.back() == ' ' || listPath.back() == '\r')) listPath.pop_back();
        std::optional<siteinput::TokenReader> reader = OpenUserTokens(listPath);
        if (!reader) {
            platform::MessageBox("Can not open " + listPath);
            return std::nullopt;
        }
        siteinput::TokenReader& r = *reader;
        list.cells = r.Int("the number of cells");
        if (list.cells < 0) r.Fail("the number of cells " + std::to_string(list.cells) + " is below 0");
        r.Int("the second number");
        list.layerName = r.Word("the layer name", kMaxWord);
        for (int k = 1; k <= 5; ++k) list.first.push_back(r.Word("layer file P" + std::to_string(k), kMaxWord));
        for (int k = 1; k <= 3; ++k) list.second.push_back(r.Word("layer file Q" + std::to_string(k), kMaxWord));
        const int more = r.Int("the number of further layer files");
        if (more < 0) r.Fail("the number of further layer files " + std::to_string(more) + " is below 0");
        for (int k = 1; k <= more; ++k) list.checked.push_back(r.Word("layer file R" + std::to_string(k), kMaxWord));
    } catch (const siteinput::FileFormatError& e) {
        platform::MessageBox("Error in file " + e.path() + ": " + e.detail());
        return std::nullopt;
    }
    return list;
}

}  // namespace

std::string& ChosenMapLayerList() {
    static std::string chosen;
    return chosen;
}

MapLayerDialog::MapLayerDialog() : Dialog(kTemplate, "File Selection") {
    auto& c = Controls();
    c.AddButton(kSelect, "Select a file containing input map layer file names");
    c.AddListBox(kFileList, "");
    platform::ui::AddOkCancel(c);
    OnClicked(kSelect, [this] { OnSelectFile(); });
}

void MapLayerDialog::OnSelectFile() {
    if (!UpdateData(true)) return;
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    request.filter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    auto& c = Controls();
    // The list holds one file; further choices are ignored.
    if (chosen.empty() || chosen.front().empty() || c.Count(kFileList) >= 1) return;
    c.AddString(kFileList, chosen.front());
    c.SetSelection(kFileList, 0);
    ChosenMapLayerList() = chosen.front();
}

void MapLayerDialog::OnOK() {
    if (!UpdateData(true)) return;
    // Nothing chosen in this or an earlier opening: there is no list to convert.
    if (ChosenMapLayerList().empty()) {
        platform::MessageBox("Please select a file containing input map layer file names first");
        return;
    }
    if (!platform::WriteFileAtomically(kMapLayerListPath, ChosenMapLayerList() + "\n")) {
        platform::FatalExit(std::string("Can not create ") + kMapLayerListPath);
    }
    EndDialog(platform::ui::kIdOk);
}

void ConvertMapLayers() {
    CreateWorkingTree(true);
    MapLayerDialog dialog;
    if (dialog.DoModal() != platform::ui::kIdOk) return;
    const std::optional<LayerList> list = ReadLayerList();
    if (!list) return;
    const int n = list->cells;

    std::vector<LayerFile> one;
    if (!OpenLayers({list->first[0], list->first[1]}, one)) return;
    const bool first = WriteTable("Layer1", "", n, [&](int cell) {
        const std::string word = one[0].Word(cell);
        const float value = one[1].Number(cell);
        return siteinput::FormatText("%d  %s  %s  -100  %f\n", cell, list->layerName.c_str(), word.c_str(), value);
    });
    if (!first) return;

    std::vector<LayerFile> two;
    if (!OpenLayers({list->first[2], list->first[3]}, two)) return;
    const bool second = WriteTable("Layer2", "", n, [&](int cell) {
        const std::string word = two[0].Word(cell);
        return siteinput::FormatText("%d  %s  %f\n", cell, word.c_str(), two[1].Number(cell));
    });
    if (!second) return;

    // Soil organic carbon, clay, pH and bulk density, opened in that order.
    std::vector<LayerFile> soil;
    if (!OpenLayers({list->first[4], list->second[0], list->second[2], list->second[1]}, soil)) return;
    const bool third = WriteTable("Layer3", "Soil\nID, SOC, clay, BD, pH\n", n, [&](int cell) {
        const float soc = soil[0].Number(cell);
        const float clay = soil[1].Number(cell);
        const float density = soil[3].Number(cell);
        const float ph = soil[2].Number(cell);
        // Each value twice: the least and the most of a range.
        return siteinput::FormatText("%d  %f  %f  %f  %f  %f  %f  %f  %f\n", cell, soc, soc, clay, clay, density,
                                     density, ph, ph);
    });
    if (!third) return;

    for (const std::string& path : list->checked) {
        std::optional<siteinput::TokenReader> reader = OpenUserTokens(path);
        if (!reader) {
            platform::MessageBox("Can not open " + path);
            return;
        }
        try {
            reader->Int("the first value");
        } catch (const siteinput::FileFormatError& e) {
            platform::MessageBox("Error in file " + e.path() + ": " + e.detail());
            return;
        }
    }
}

}  // namespace vesk::shell
