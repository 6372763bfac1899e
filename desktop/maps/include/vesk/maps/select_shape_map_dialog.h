#pragma once

// Shape file selection (dialog 237, "Select Shape File"): one shape file per
// map layer, at most two; OK writes them to Inter\MapFile.txt.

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
    // The path stored by press k of the select button is paths[k - 1].
    const std::vector<std::string>& Paths() const { return paths_; }

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnSelect();

    std::vector<std::string> paths_;
    int presses_ = 0;
};

}  // namespace vesk::maps
