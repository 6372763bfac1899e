#pragma once

// The view's map commands: ShapeFiles (32863) and the county shape map it
// leads to (32833) and the example region's county map (1258). The shell's
// county map (32817) and crop area map commands get their drawings from
// this module through its uncertainty tools' seam.

namespace vesk::maps {

namespace map_cmd {
inline constexpr int kShapeFiles = 32863;
inline constexpr int kCountyShapeMap = 32833;
inline constexpr int kExampleRegionMap = 1258;
}  // namespace map_cmd

// The example region whose county map command 1258 shows.
inline constexpr const char* kExampleRegion = "Zazevazed";

// 32863: the shape file selection; on OK, the county shape map.
void OnShapeFiles();
// 32833: reads Inter\MapFile.txt, writes Inter\MapSelect.txt and runs the
// map dialog on the listed shape files.
void OnCountyShapeMap();
// 1258: the map dialog on the example region's county map.
void OnExampleRegionMap();

}  // namespace vesk::maps
