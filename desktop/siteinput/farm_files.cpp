/*
 * Gives the paths of the farm-wide and crop-field working files and, for each type, how its text
 * is parsed into a struct, formatted back and checked. Each Parse pulls tokens in file order from
 * a TokenReader and names each value, so a failure can say which one is bad. Each Format writes
 * the same order. Each Check returns an empty string when the values are accepted, or else a
 * sentence naming the rejected value.
 */
#include "vesk/siteinput/farm_files.h"

#include "field_year.h"  // the engine's farm field limit
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

// Each path names one working file through InterFile, or through InputsFile for the SCS
// parameters. The names are passed as they stand, some with .txt and some without.
std::string UnitSystemPath() { return InterFile("UnitSystem"); }
std::string CropNumberPath() { return InterFile("ManureCropNumber"); }
std::string FieldCropsPath() { return InterFile("ManureFieldCrops"); }
std::string FieldSummaryPath() { return InterFile("ManureFieldAll.txt"); }
std::string RotationYearSelectionPath() { return InterFile("CR.txt"); }
std::string ScsParametersPath() { return InputsFile("scspara"); }
std::string SocPartitionPath() { return InterFile("SOCpartition.txt"); }

void Parse(TokenReader& reader, UnitSystemFile& file) { file.unit = reader.Int("the unit system"); }

// Three ints in file order; Parse applies no range here, and Check bounds the two counts.
void Parse(TokenReader& reader, CropNumberFile& file) {
    file.fieldCount = reader.Int("the number of crop fields");
    file.currentField = reader.Int("the current crop field");
    file.cropType = reader.Int("the crop type of the current field");
}

// The count comes first and is compared with kMaxFarmCropFields, with reader.Fail reporting a bad
// count before the vector is sized. Each field then takes four tokens, each named with its 1-based
// index so a failure reads e.g. "crop field 2 area".
void Parse(TokenReader& reader, FieldCropsFile& file) {
    const int count = reader.Int("the number of crop fields");
    if (count < 0 || count > kMaxFarmCropFields) {
        reader.Fail("the number of crop fields " + std::to_string(count) + " is outside 0 to " +
                    std::to_string(kMaxFarmCropFields));
    }
    file.fields.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string what = "crop field " + std::to_string(i + 1);
        FieldCropEntry& entry = file.fields[static_cast<std::size_t>(i)];
        entry.number = reader.Int(what + " number");
        entry.cropType = reader.Int(what + " crop type");
        entry.area = reader.Float(what + " area");
        entry.manureFraction = reader.Float(what + " manure fraction");
    }
}

void Parse(TokenReader& reader, FieldSummaryFile& file) {
    file.fieldCount = reader.Int("the number of crop fields");
    // The engine takes the count alone; a summary without the area is whole.
    file.landArea = reader.AtEnd() ? 0.0f : reader.Float("the crop land area");
}

void Parse(TokenReader& reader, RotationYearSelection& file) {
    file.rotation = reader.Int("the rotation");
    file.year = reader.Int("the year");
}

void Parse(TokenReader& reader, ScsParameters& file) {
    file.curveNumber = reader.Float("the SCS curve number");
    file.landRoughness = reader.Float("the land surface roughness");
    file.channelRoughness = reader.Float("the channel roughness");
    file.channelSlope = reader.Float("the channel slope");
    file.channelLength = reader.Float("the channel length");
    file.managementFactor = reader.Float("the land management factor");
}

void Parse(TokenReader& reader, SocPartitionFile& file) {
    // Resetting first means a flag other than 1 leaves the five C/N ratios at their defaults, not
    // at the values of an earlier read into the same struct.
    file = SocPartitionFile{};
    file.flag = reader.Int("the partition flag");
    if (file.flag != 1) return;
    file.veryLabileCN = reader.Float("the very labile litter C/N");
    file.labileCN = reader.Float("the labile litter C/N");
    file.resistantCN = reader.Float("the resistant litter C/N");
    file.humadsCN = reader.Float("the humads C/N");
    file.humusCN = reader.Float("the humus C/N");
}

// Every Format here ignores the layout, so both layouts give the same text. The unit system and
// the rotation selection are written without a newline.
std::string Format(const UnitSystemFile& file, FileLayout) { return FormatText("%d", file.unit); }

std::string Format(const CropNumberFile& file, FileLayout) {
    return FormatText("%d  %d  %d\n", file.fieldCount, file.currentField, file.cropType);
}

std::string Format(const FieldCropsFile& file, FileLayout) {
    // The count written is the vector's size, so it always matches the lines that follow: two
    // fields give "2\n" and then two lines.
    std::string out = FormatText("%d\n", static_cast<int>(file.fields.size()));
    for (const FieldCropEntry& e : file.fields) {
        AppendText(out, "%d  %d  %f  %f\n", e.number, e.cropType, e.area, e.manureFraction);
    }
    return out;
}

std::string Format(const FieldSummaryFile& file, FileLayout) {
    return FormatText("%d %f\n", file.fieldCount, file.landArea);
}

std::string Format(const RotationYearSelection& file, FileLayout) {
    return FormatText("%d %d", file.rotation, file.year);
}

std::string Format(const ScsParameters& f, FileLayout) {
    return FormatText("%f %f %f %f %f %f\n", f.curveNumber, f.landRoughness, f.channelRoughness, f.channelSlope,
                      f.channelLength, f.managementFactor);
}

std::string Format(const SocPartitionFile& f, FileLayout) {
    std::string out = FormatText("%d\n", f.flag);
    // The C/N line is written only for flag 1, which is the only case in which Parse reads it.
    if (f.flag == 1) {
        AppendText(out, "%f %f %f %f %f\n", f.veryLabileCN, f.labileCN, f.resistantCN, f.humadsCN, f.humusCN);
    }
    return out;
}

std::string Check(const UnitSystemFile& file) {
    if (file.unit != 0 && file.unit != 1) return "the unit system " + std::to_string(file.unit) + " is neither 0 nor 1";
    return {};
}

// Both counts may be 0 to kMaxFarmCropFields, and the first one out of range is the one reported;
// the crop type is not checked.
std::string Check(const CropNumberFile& file) {
    if (file.fieldCount < 0 || file.fieldCount > kMaxFarmCropFields) {
        return "the number of crop fields " + std::to_string(file.fieldCount) + " is outside 0 to " +
               std::to_string(kMaxFarmCropFields);
    }
    if (file.currentField < 0 || file.currentField > kMaxFarmCropFields) {
        return "the current crop field " + std::to_string(file.currentField) + " is outside 0 to " +
               std::to_string(kMaxFarmCropFields);
    }
    return {};
}

std::string Check(const FieldCropsFile& file) {
    // Only the number of fields is bounded; the entries' numbers, areas and fractions are accepted
    // as they are.
    if (file.fields.size() > static_cast<std::size_t>(kMaxFarmCropFields)) {
        return std::to_string(file.fields.size()) + " crop fields; at most " + std::to_string(kMaxFarmCropFields);
    }
    return {};
}

// The bound is vesk::kMaxFarmFields from field_year.h, not the kMaxFarmCropFields used for the
// other crop-field counts.
std::string Check(const FieldSummaryFile& file) {
    // The engine runs this many fields, and no more than it can hold.
    if (file.fieldCount < 0 || file.fieldCount > vesk::kMaxFarmFields) {
        return "the number of crop fields " + std::to_string(file.fieldCount) + " is outside 0 to " +
               std::to_string(vesk::kMaxFarmFields);
    }
    return {};
}

// These three types accept any values.
std::string Check(const RotationYearSelection&) { return {}; }
std::string Check(const ScsParameters&) { return {}; }
std::string Check(const SocPartitionFile&) { return {}; }

}  // namespace vesk::siteinput
