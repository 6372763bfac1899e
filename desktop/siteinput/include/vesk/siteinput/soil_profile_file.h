#pragma once
// The soil profile file (*.spf, and the working file
// Inter\SoilProfileData.spf through which the soil profile dialog hands a
// profile to the soil page): twelve lines, the profile thickness and the
// number of layers, ten layer lines whatever that number, and a
// description. Readers take lines 1 to 11 by position and do not read the
// description back.

#include <array>
#include <string>

#include "vesk/siteinput/working_file_io.h"

namespace vesk::siteinput {

inline constexpr int kSoilProfileLayers = 10;
// Texture code of a layer whose texture has not been chosen.
inline constexpr int kNoSoilTexture = -1;

// One layer line: "%d %f %f %f %d %f %f %f %f %f %f\n" with the layer's
// number, thickness (m), bulk density (g/cm3), SOC (kg C/kg), texture code,
// pH, field capacity and wilting point (wfps), porosity, hydraulic
// conductivity (m/hr) and clay fraction.
struct SoilProfileLayer {
    float thickness = 0;
    float density = 0;
    float soc = 0;
    int texture = kNoSoilTexture;
    float ph = 0;
    float fieldCapacity = 0;
    float wiltingPoint = 0;
    float porosity = 0;
    float hydroConductivity = 0;
    float clay = 0;
};

struct SoilProfileFile {
    float thickness = 0;  // m
    int layerCount = 0;
    std::array<SoilProfileLayer, kSoilProfileLayers> layers{};
    // Written as the last line; never read back (Parse leaves it empty).
    std::string description;
};

// "\ManureVESK\Result\Inter\SoilProfileData.spf".
std::string SoilProfilePath();

void Parse(TokenReader& reader, SoilProfileFile& file);
std::string Format(const SoilProfileFile& file, FileLayout layout = FileLayout::kSheet);
// Refuses a texture code outside -1 to 14 (the texture classes, 0 and -1
// for none).
std::string Check(const SoilProfileFile& file);

}  // namespace vesk::siteinput
