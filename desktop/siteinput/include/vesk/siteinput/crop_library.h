#pragma once
// The crop parameter library Library\lib_crop\Crop_parameters.txt: a header
// line, 17 column names, 91 rows for the crop type codes 0 to 90 and a
// closing group of tokens. ReadCropParameterLibrary fills the caller's
// column arrays as the pages and regional writers use them; the whole-file
// form keeps header, columns and closing tokens for the crop creator, which
// rewrites the file in its own layout.

#include <array>
#include <string>
#include <vector>

#include "vesk/siteinput/token_reader.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::siteinput {

inline constexpr int kCropLibraryRows = 91;
inline constexpr int kCropLibraryColumns = 17;
inline constexpr int kCropLibraryReals = 14;
inline constexpr int kCropNameSize = 100;  // names of at most 99 characters
inline constexpr std::size_t kCropLibraryHeaderLength = 299;

using CropName = char[kCropNameSize];

struct CropParameterRow {
    int code = 0;
    std::string name;
    // biomass, grain, leaf, stem, root fraction, grain, leaf, stem, root C/N,
    // water requirement, optimum temperature, degree days, N fixation index,
    // vascularity
    std::array<float, kCropLibraryReals> values{};
    int perennial = 0;

    float MaxBiomass() const { return values[0]; }
    float GrainFraction() const { return values[1]; }
    float LeafFraction() const { return values[2]; }
    float StemFraction() const { return values[3]; }
    float RootFraction() const { return values[4]; }
    float GrainCN() const { return values[5]; }
    float LeafCN() const { return values[6]; }
    float StemCN() const { return values[7]; }
    float RootCN() const { return values[8]; }
    float WaterRequirement() const { return values[9]; }
    float OptimumTemperature() const { return values[10]; }
    float ThermalDegreeDays() const { return values[11]; }
    float NFixationIndex() const { return values[12]; }
    float Vascularity() const { return values[13]; }
};

struct CropLibrary {
    std::string header;                // without its line end
    std::vector<std::string> columns;  // 17
    std::array<CropParameterRow, kCropLibraryRows> rows;
    std::vector<std::string> closing;  // whatever follows row 90
};

// "\ManureVESK\Library\lib_crop\Crop_parameters.txt".
std::string CropLibraryPath();

// The whole file; a header over 299 characters, fewer than 17 column names
// or 91 complete rows, a name over 99 characters or a value that is not a
// number is refused, naming the row.
ReadOutcome ReadCropLibraryFile(std::string_view systemPath, CropLibrary& library);
// The crop creator's layout: the header line, each column name "%15s " and
// a line end, each row "%15d %15s ", fourteen "%15f", "%15d " and a line end,
// the closing tokens "%15s " and a line end.
std::string FormatCropLibrary(const CropLibrary& library);
// Replaces the file through a temporary file, so a failed save keeps the
// old library whole. Refuses names that are empty, hold blanks or exceed 99
// characters.
WriteOutcome WriteCropLibraryFile(std::string_view systemPath, const CropLibrary& library);

// Fills rows 0 to 90 of the caller's arrays (91 entries each) from the
// library on the drive. A missing file shows "Cannot open %s" and ends the
// process; a damaged one shows what is wrong, naming file and row, and ends
// the process without touching the arrays.
void ReadCropParameterLibrary(int codes[], CropName names[], float maxBiomass[], float grainFraction[],
                              float leafFraction[], float stemFraction[], float rootFraction[], float grainCN[],
                              float leafCN[], float stemCN[], float rootCN[], float waterRequirement[],
                              float optimumTemperature[], float thermalDegreeDays[], float nFixationIndex[],
                              float vascularity[], int perennial[]);

// The same library as one object, ending the process the same way.
CropLibrary LoadCropLibraryOrExit();

}  // namespace vesk::siteinput
