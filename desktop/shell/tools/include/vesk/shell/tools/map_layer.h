#pragma once

// Tools > Map layer input (32886): per-cell map layer files named in a layer
// list file become three layer tables in Result\Inter (Layer1, Layer2 and
// the soil table Layer3).

#include <string>

#include "vesk/platform/ui/dialog.h"

namespace vesk::shell {

inline constexpr const char* kMapLayerListPath = "\\ManureVESK\\Result\\Inter\\MapLayerList.txt";

// The dialog that names the layer list file (236, "File Selection").
class MapLayerDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 236;
    static constexpr int kSelect = 1206;
    static constexpr int kFileList = 1352;

    MapLayerDialog();

protected:
    // Writes the chosen path into MapLayerList.txt.
    void OnOK() override;

private:
    void OnSelectFile();
};

// The layer list file chosen last, kept for the rest of the program's run.
std::string& ChosenMapLayerList();

// The command: the working tree, the dialog, then the three tables. A file
// that cannot be opened, or that holds fewer values than cells, stops the
// command with a message naming the file (and the cell); the tables
// finished before stay. Each table is written whole or not at all.
void ConvertMapLayers();

}  // namespace vesk::shell
