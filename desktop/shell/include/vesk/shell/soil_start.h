#pragma once

// The first-year soil file Inputs\soil-1 comes in two layouts: a soil
// description (what Site > Input and the cell writers write) and a soil
// status (the layers a simulated year left, kept with Tools > Inheritance of
// soil status). Inter\SoilNewIni tells the engine which one it is (2: a
// status); a file of the other layout is read value by value as the wrong
// thing and ends the program in the middle of the run's first year, after
// that year's result files were opened. The runs check the two agree first.

#include <string>

namespace vesk::shell {

enum class SoilFileLayout {
    kMissing,      // cannot be opened
    kDescription,  // the 45 header values, then the 26 of the first year
    kStatus,       // the 45 header values, 48 a layer, then the 35 of the tail
    kOther,        // neither count: left to the engine, which names the value
};

inline constexpr const char* kFirstSoilPath = "\\ManureVESK\\Result\\INPUTS\\soil-1";

// The layout of a soil file by its count of values and the number of layers
// its header gives (value 25).
SoilFileLayout ClassifySoilFile(const std::string& path);

// Empty when soil-1 and SoilNewIni agree (or soil-1 is of neither layout,
// which the engine refuses naming the value); otherwise the message that
// says what to do, and a run must not start.
std::string FirstSoilMismatch();

}  // namespace vesk::shell
