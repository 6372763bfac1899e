#pragma once
// A small hand-made wetland site for the hydrology tests: every input file
// of the daily hydrology on a scratch drive, with a synthetic climate of
// cold winters and regular rain.

#include <string>

#include "test_drive.h"

namespace vesk::testing {

struct WetlandSite {
    int years = 2;
    float latitude = 44.0f;
    std::string wetForest = "5\n0\n60 0.5 2000 60000 0.2284\n0 0 0 0 0.2284\n1500\n";
    // Initial depth 20 cm, bottom 300 cm, bypass 0.1, floating 0, surface
    // inflow 0.1 of the precipitation, groundwater inflow below 60 cm, surface
    // outflow above 5 cm of standing water, ground outflow above 100 cm.
    std::string ehp = "20\n300\n0.1\n0\n0.1\n0.06\n7\n0.01\n60\n0.2\n-5\n0.005\n100\n";
    std::string wetSoil =
        "1\n0.2\n3\n"
        "10 0.08 2 12 0.92 0.40 0.10 1.0 1.0 4.6 45 60 40 30 10\n"
        "35 0.15 5 6 0.85 0.55 0.15 0.4 0.4 5.0 40 20 40 40 40\n"
        "100 0.30 10 2 0.75 0.60 0.25 0.1 0.1 5.5 20 10 40 40 50\n";
    // Species file lines by number (others are filler).
    float leafRetention = 1.5f;
    float uptake = 20.0f;
    float p33 = 6.0f, p34 = 5.0f, p35 = 0.2f, p36 = 0.1f;
    std::string ground = "1 Sedge_moss\n0.4 0 0 0 0 0 0 0 0 0\n600 0.5 0 0 0 0 0\n";
};

// Writes site, land, WetForest, EHP, WetSoil, clim_<y>.day for every year,
// the species file of code 5 and Ground_1.txt.
void WriteWetlandSite(TestDrive& drive, const WetlandSite& site);

// The synthetic climate line of a day: "%4d %6.2f ..." as the converter
// writes it.
std::string SyntheticClimateYear(int year);

// A species library file with the given values on lines 3, 19, 21, 33..36.
std::string SpeciesFile(int code, float leafGeometry, float leafRetention, float uptake, float p33, float p34,
                        float p35, float p36);

}  // namespace vesk::testing
