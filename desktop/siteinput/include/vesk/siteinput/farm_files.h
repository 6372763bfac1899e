#pragma once
// The farm's small working files in \ManureVESK\Result\Inter (and scspara
// in Inputs): unit system, current crop field, crop field list and summary,
// the page selection CR.txt, the SCS parameters and the SOC partition.

#include <string>
#include <vector>

#include "vesk/siteinput/working_file_io.h"

namespace vesk::siteinput {

// UnitSystem: "%d", no line end; 0 metric, 1 English.
struct UnitSystemFile {
    int unit = 0;
};
std::string UnitSystemPath();

// ManureCropNumber: "%d  %d  %d\n": fields defined, the current field (whose
// management folder the pages edit), the current field's crop type.
struct CropNumberFile {
    int fieldCount = 0;
    int currentField = 0;
    int cropType = 0;
};
std::string CropNumberPath();

// ManureFieldCrops: "%d\n" the count, then "%d  %d  %f  %f\n" per field:
// number, crop type, area (ha), manure fraction.
struct FieldCropEntry {
    int number = 0;
    int cropType = 0;
    float area = 0;
    float manureFraction = 0;
};
struct FieldCropsFile {
    std::vector<FieldCropEntry> fields;
};
inline constexpr int kMaxFarmCropFields = 10;  // what the farm crop page offers
std::string FieldCropsPath();

// ManureFieldAll.txt: "%d %f\n": the crop fields the engine runs and the
// crop land area (a file holding the count alone reads with area 0, as the
// engine reads only the count).
struct FieldSummaryFile {
    int fieldCount = 0;
    float landArea = 0;
};
std::string FieldSummaryPath();

// CR.txt: "%d %d": the rotation and the year the management pages edit.
struct RotationYearSelection {
    int rotation = 1;
    int year = 1;
};
std::string RotationYearSelectionPath();

// Inputs\scspara: "%f %f %f %f %f %f\n".
struct ScsParameters {
    float curveNumber = 0;
    float landRoughness = 0;
    float channelRoughness = 0;
    float channelSlope = 0;
    float channelLength = 0;
    float managementFactor = 0;
};
std::string ScsParametersPath();

// SOCpartition.txt: "%d\n" the flag, and when it is 1 "%f %f %f %f %f\n"
// the C/N ratios of very labile, labile and resistant litter, humads and
// humus.
struct SocPartitionFile {
    int flag = 1;
    float veryLabileCN = 0;
    float labileCN = 0;
    float resistantCN = 0;
    float humadsCN = 0;
    float humusCN = 0;
};
std::string SocPartitionPath();

void Parse(TokenReader& reader, UnitSystemFile& file);
void Parse(TokenReader& reader, CropNumberFile& file);
void Parse(TokenReader& reader, FieldCropsFile& file);
void Parse(TokenReader& reader, FieldSummaryFile& file);
void Parse(TokenReader& reader, RotationYearSelection& file);
void Parse(TokenReader& reader, ScsParameters& file);
void Parse(TokenReader& reader, SocPartitionFile& file);

std::string Format(const UnitSystemFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const CropNumberFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const FieldCropsFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const FieldSummaryFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const RotationYearSelection& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const ScsParameters& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const SocPartitionFile& file, FileLayout layout = FileLayout::kSheet);

std::string Check(const UnitSystemFile& file);
std::string Check(const CropNumberFile& file);
std::string Check(const FieldCropsFile& file);
std::string Check(const FieldSummaryFile& file);
std::string Check(const RotationYearSelection& file);
std::string Check(const ScsParameters& file);
std::string Check(const SocPartitionFile& file);

}  // namespace vesk::siteinput
