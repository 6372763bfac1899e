#pragma once
// The soil texture library Library\lib_soil\soil_1 ... soil_14: per texture
// class a name line ("%s %s": the name and a label word) and eight value
// lines ("%f %s"): clay fraction, porosity, saturated hydraulic
// conductivity (m/hr), field capacity and wilting point (wfps), and three
// further values the regional soil writer carries (the sixth unused, the
// seventh and eighth copied into the soil file).

#include <array>
#include <string>
#include <vector>

#include "vesk/siteinput/token_reader.h"

namespace vesk::siteinput {

inline constexpr int kSoilTextureClasses = 14;  // 1 sand ... 11 clay, 12 organic, 13 and 14 peat
inline constexpr int kSoilTextureValues = 8;

struct SoilTexture {
    std::string name;       // one word, at most 59 characters (TextureName)
    std::string nameLabel;  // the word after the name
    std::array<float, kSoilTextureValues> values{};
    std::array<std::string, kSoilTextureValues> labels;

    float Clay() const { return values[0]; }
    float Porosity() const { return values[1]; }
    float HydroConductivity() const { return values[2]; }
    float FieldCapacity() const { return values[3]; }
    float WiltingPoint() const { return values[4]; }
};

// "\ManureVESK\Library\lib_soil\soil_<k>".
std::string SoilTexturePath(int textureClass);

// One texture file; a missing value, a name over 59 characters or a value
// that is not a number is refused, naming the file.
ReadOutcome ReadSoilTextureFile(std::string_view systemPath, SoilTexture& texture);
ReadOutcome ReadSoilTexture(int textureClass, SoilTexture& texture);
// Every class 1 to 14, in order (entry 0 is class 1); stops at the first
// file that fails.
ReadOutcome ReadSoilTextureLibrary(std::vector<SoilTexture>& textures);

}  // namespace vesk::siteinput
