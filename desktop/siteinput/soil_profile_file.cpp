/*
 * Reads, writes and checks the soil profile working file. The file holds a line with the thickness
 * and layer count, then one line for every layer slot whatever the count is, then a description
 * line. The tests drive Parse, Format and Check through ReadWorkingFile and WriteWorkingFile. A
 * profile that Check refuses is neither written nor accepted on reading.
 */
#include "vesk/siteinput/soil_profile_file.h"

#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/soil_library.h"

namespace vesk::siteinput {

std::string SoilProfilePath() { return InterFile("SoilProfileData.spf"); }

void Parse(TokenReader& reader, SoilProfileFile& file) {
    // Resetting first means the description, which is never read, comes back empty.
    file = SoilProfileFile{};
    file.thickness = reader.Float("the profile thickness");
    file.layerCount = reader.Int("the number of layers");
    // Every one of the kSoilProfileLayers slots is read, even when layerCount is smaller.
    for (int k = 1; k <= kSoilProfileLayers; ++k) {
        SoilProfileLayer& layer = file.layers[static_cast<std::size_t>(k - 1)];
        const std::string of = " of layer " + std::to_string(k);
        // The layer's own number is not used: layers go by line.
        reader.Int("the number" + of);
        layer.thickness = reader.Float("the thickness" + of);
        layer.density = reader.Float("the bulk density" + of);
        layer.soc = reader.Float("the SOC" + of);
        layer.texture = reader.Int("the texture" + of);
        layer.ph = reader.Float("the pH" + of);
        layer.fieldCapacity = reader.Float("the field capacity" + of);
        layer.wiltingPoint = reader.Float("the wilting point" + of);
        layer.porosity = reader.Float("the porosity" + of);
        layer.hydroConductivity = reader.Float("the hydraulic conductivity" + of);
        layer.clay = reader.Float("the clay fraction" + of);
    }
}

std::string Format(const SoilProfileFile& file, FileLayout) {
    // %f writes six decimals, so a thickness of 0.5 becomes 0.500000.
    std::string out = FormatText("%f %d\n", file.thickness, file.layerCount);
    for (int k = 1; k <= kSoilProfileLayers; ++k) {
        const SoilProfileLayer& l = file.layers[static_cast<std::size_t>(k - 1)];
        // The slot number k is written as the layer's number. Parse skips this number on reading.
        AppendText(out, "%d %f %f %f %d %f %f %f %f %f %f\n", k, l.thickness, l.density, l.soc, l.texture, l.ph,
                   l.fieldCapacity, l.wiltingPoint, l.porosity, l.hydroConductivity, l.clay);
    }
    // An empty description still writes a newline, so the file ends with an empty line.
    AppendText(out, "%s\n", file.description.c_str());
    return out;
}

std::string Check(const SoilProfileFile& file) {
    for (int k = 1; k <= kSoilProfileLayers; ++k) {
        const int texture = file.layers[static_cast<std::size_t>(k - 1)].texture;
        // kNoSoilTexture marks an unused layer. Textures from it up to kSoilTextureClasses pass,
        // so -1, 0 and 14 are accepted and -2 and 15 are refused.
        if (texture < kNoSoilTexture || texture > kSoilTextureClasses) {
            return "the texture " + std::to_string(texture) + " of layer " + std::to_string(k) + " is outside -1 to " +
                   std::to_string(kSoilTextureClasses);
        }
    }
    return {};
}

}  // namespace vesk::siteinput
