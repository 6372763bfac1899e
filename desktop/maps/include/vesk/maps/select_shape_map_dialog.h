#pragma once

// Shape file selection (dialog 237, "Select Shape File"): one shape file per
// map layer, at most two; OK writes them to Inter\MapFile.txt. The list
// holds the layers' files in order: a pick fills the next layers, a
// cancelled pick changes nothing, and a pick with every layer named replaces
// the selected entry.

#include <string>
#include <vector>

#include "vesk/platform/ui/dialog.h"

namespace vesk::maps {

namespace shape_ids {
inline constexpr int kDialog = 237;
inline constexpr int kLayers = 1359;
inline constexpr int kFiles = 1358;
inline constexpr int kSelect = 1357;
}  // namespace shape_ids

inline constexpr const char* kMapFile = "MapFile.txt";
// A stored path holds at most this many characters.
inline constexpr std::size_t kMaxShapePath = 199;
inline constexpr int kMaxLayers = 2;

class SelectShapeMapDialog : public platform::ui::Dialog {
public:
    SelectShapeMapDialog();

    int layers = 1;
    // The file of layer k is entry k - 1 of the list.
    std::vector<std::string> Paths() const;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnSelect();
};

}  // namespace vesk::maps
