/*
 * Reads a site sample file: a count, then that many pairs of a parameter number and a sampled
 * value, then the first and last day of an accumulation window. Each part is checked as it is
 * read. A count outside 0 to kSiteSampleColumns, a parameter number outside the name table, or a
 * window that is not within days 1 to 365 with start not after end is reported through
 * InputDataError. SiteSampleParameterName maps a parameter number to its short label for output.
 */
#include "site_sample_input.h"

#include <string>

#include "engine_utilities.h"
#include "vesk/platform/paths.h"

namespace vesk {

namespace {

// Indexed by parameter number; entry 0 and some later numbers have blank labels.
constexpr const char* kParameterNames[kSiteSampleParameters] = {
    "",      "Temp ", "Prec ", "CO2  ", "NH3  ",      "N_dep", "Clay ",       "Dens ", "SKS  ", "Fldcp",
    "Wiltp", "Poro ", "SOC  ", "IniLi", "IniHu",      "NO3  ", "NH4  ",       "pH   ", "Yield", "FeedRate ",
    "CP ",   "Phosphorus ",   "P_C/N", "N_fix", "R_H2O", "LAI  ",       "High ", "TDD  ", "Resid", "T_day",
    "T_dep", "F_day", "F_dep", "F_rat", "M_day",      "M_C/N", "M_rat",       "Irri ", "     ", "G_num",
    "G_day", "G_hrs", "     ", "G_cut", "Top_s",      "dSOC ", "     ",       "     ",
    // The feedlot inputs the livestock year varies.
    "Heads", "Floor", "Bed_a", "BedCN", "Fan  ", "Remov"};

constexpr int kDaysPerYear = 365;

}  // namespace

const char* SiteSampleParameterName(int number) {
    // Numbers out of range give an empty label, never an index past the table.
    return number >= 0 && number < kSiteSampleParameters ? kParameterNames[number] : "";
}

SiteSampleInput ReadSiteSampleInput(const char* path) {
    platform::UniqueFile file = platform::OpenUniqueFile(path, "r");
    if (!file) FileError(0, path);
    std::FILE* f = file.get();

    SiteSampleInput sample;
    sample.count = ReadIntOrFail(f, path, "the number of parameters");
    // The count bounds the numbers and values arrays filled below.
    if (sample.count < 0 || sample.count > kSiteSampleColumns) {
        InputDataError(path, "the number of varied parameters " + std::to_string(sample.count) + " is outside 0 to " +
                                 std::to_string(kSiteSampleColumns));
    }
    for (int i = 0; i < sample.count; ++i) {
        const std::string line = "parameter line " + std::to_string(i + 1);
        sample.numbers[i] = ReadIntOrFail(f, path, line + ": the parameter number");
        // The number comes before its value in the file; the number is checked only after both are
        // read.
        sample.values[i] = ReadFloatOrFail(f, path, line + ": the sampled value");
        if (sample.numbers[i] < 0 || sample.numbers[i] >= kSiteSampleParameters) {
            InputDataError(path, "parameter number " + std::to_string(sample.numbers[i]) + " is outside 0 to " +
                                     std::to_string(kSiteSampleParameters - 1));
        }
    }
    sample.accumStartDay = ReadIntOrFail(f, path, "the first day of the accumulation window");
    sample.accumEndDay = ReadIntOrFail(f, path, "the last day of the accumulation window");
    // A window from 100 to 90 fails, as does one that starts at 0 or ends at 366.
    if (sample.accumStartDay < 1 || sample.accumEndDay > kDaysPerYear || sample.accumStartDay > sample.accumEndDay) {
        InputDataError(path, "the accumulation window " + std::to_string(sample.accumStartDay) + " to " +
                                 std::to_string(sample.accumEndDay) + " is not a span of days 1 to 365");
    }
    return sample;
}

}  // namespace vesk
