/*
 * Reads the soil texture files of the library, one file for each class. Each file holds a name and
 * its label word, then eight numbers, each followed by a label word. ReadChecked runs a
 * TokenReader over the file, and the parsed texture is moved out only when the read succeeds. The
 * whole-library read stops at the first class that fails and leaves the caller's vector untouched.
 */
#include "vesk/siteinput/soil_library.h"

#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {
constexpr std::size_t kLabelLength = 255;
constexpr const char* kValueNames[kSoilTextureValues] = {
    "the clay fraction", "the porosity",    "the hydraulic conductivity", "the field capacity",
    "the wilting point", "the sixth value", "the seventh value",          "the eighth value"};
}  // namespace

std::string SoilTexturePath(int textureClass) {
    // Class 3 gives kVeskRoot\Library\lib_soil\soil_3.
    return FormatText("%s\\Library\\lib_soil\\soil_%d", kVeskRoot, textureClass);
}

ReadOutcome ReadSoilTextureFile(std::string_view systemPath, SoilTexture& texture) {
    SoilTexture parsed;
    ReadOutcome outcome = ReadChecked(systemPath, [&](TokenReader& reader) {
        // The name is limited to kTextureNameSize - 1 characters, which leaves room for a
        // terminator.
        parsed.name = reader.Word("the texture name", kTextureNameSize - 1);
        parsed.nameLabel = reader.Word("the label of the texture name", kLabelLength);
        for (int v = 0; v < kSoilTextureValues; ++v) {
            // kValueNames[v] names the value in messages, such as "the porosity is missing".
            parsed.values[static_cast<std::size_t>(v)] = reader.Float(kValueNames[v]);
            parsed.labels[static_cast<std::size_t>(v)] =
                reader.Word(std::string("the label of ") + kValueNames[v], kLabelLength);
        }
    });
    if (outcome) texture = std::move(parsed);
    return outcome;
}

ReadOutcome ReadSoilTexture(int textureClass, SoilTexture& texture) {
    return ReadSoilTextureFile(SoilTexturePath(textureClass), texture);
}

ReadOutcome ReadSoilTextureLibrary(std::vector<SoilTexture>& textures) {
    // Slot k - 1 holds class k.
    std::vector<SoilTexture> all(kSoilTextureClasses);
    for (int k = 1; k <= kSoilTextureClasses; ++k) {
        if (ReadOutcome o = ReadSoilTexture(k, all[static_cast<std::size_t>(k - 1)]); !o) return o;
    }
    textures = std::move(all);
    return ReadOutcome::Ok();
}

}  // namespace vesk::siteinput
