#pragma once
// The sample file of a site Monte Carlo series (Inter\SiteMCinput): which
// inputs the sample varies, by how much, and the window of days whose totals
// count. The field-year set-up applies it and the year-end row prints it, so
// both read it through this one reader and accept the same parameters.

namespace vesk {

// A series varies at most five parameters: one row column each.
inline constexpr int kSiteSampleColumns = 5;
// Parameter numbers 0 to 53: the soil, climate, crop and management inputs
// (0 to 47) and the six feedlot inputs of the livestock year (48 to 53).
inline constexpr int kSiteSampleParameters = 54;

struct SiteSampleInput {
    int count = 0;
    int numbers[kSiteSampleColumns] = {};
    float values[kSiteSampleColumns] = {};
    int accumStartDay = 0;
    int accumEndDay = 0;
};

// Reads and checks the whole file: a count above five, a parameter number
// without a meaning, a value that is not a finite number, text running into
// the next value or a window outside days 1 to 365 ends the run with a
// message naming the file. A missing file ends it with "Cannot open".
SiteSampleInput ReadSiteSampleInput(const char* path);

// Short column name of a parameter number (0 to 53); the trailing blanks
// belong to the names.
const char* SiteSampleParameterName(int number);

}  // namespace vesk
