/*
 * Builds the text of every input file of a small synthetic wetland site and writes it to a scratch
 * test drive: site, land, the three wetland files, one daily climate file per year, one species
 * file and one ground file. SpeciesFile and SyntheticClimateYear only produce text;
 * WriteWetlandSite places it.
 */
#include "hydrology_test_support.h"

#include <cmath>
#include <cstdio>

namespace vesk::testing {

std::string SpeciesFile(int code, float leafGeometry, float leafRetention, float uptake, float p33, float p34,
                        float p35, float p36) {
    std::string text;
    char line[160];
    for (int k = 1; k <= 50; ++k) {
        if (k == 1) {
            std::snprintf(line, sizeof line, "%d  -code\n", code);
        } else if (k == 2) {
            std::snprintf(line, sizeof line, "Test_species  -name\n");
        } else if (k == 25) {
            std::snprintf(line, sizeof line, "270  -senescence start day\n");
        } else {
            float value = 1.0f;
            if (k == 3) value = leafGeometry;
            if (k == 19) value = leafRetention;
            if (k == 21) value = uptake;
            if (k == 33) value = p33;
            if (k == 34) value = p34;
            if (k == 35) value = p35;
            if (k == 36) value = p36;
            std::snprintf(line, sizeof line, "%g  -parameter of line %d\n", value, k);
        }
        text += line;
    }
    return text;
}

std::string SyntheticClimateYear(int year) {
    std::string text;
    char line[120];
    for (int d = 1; d <= 365; ++d) {
        // Coldest in late January, warmest in late July; wetter years alternate.
        const double mean = 8.0 - 14.0 * std::cos(2.0 * M_PI * (d - 25) / 365.0);
        const double range = 8.0 + 3.0 * std::sin(2.0 * M_PI * d / 7.0);
        const double tmax = mean + range / 2.0;
        const double tmin = mean - range / 2.0;
        double rain = 0.0;
        // Rain falls every third day at 0.2 to 1.0, with a phase shifted by the year; day 51 gets
        // both rain and a storm.
        if (d % 3 == 0) rain = 0.6 + 0.4 * std::sin(d * 0.37 + year);
        if (d % 17 == 0) rain += 3.0;  // a storm now and then
        std::snprintf(line, sizeof line, "%4d %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n", d, tmax, tmin,
                      (tmax + tmin) / 2.0, rain, 0.0, 0.0);
        text += line;
    }
    return text;
}

void WriteWetlandSite(TestDrive& drive, const WetlandSite& site) {
    char text[200];
    // The site file carries the year count and latitude; its other numbers are fixed.
    std::snprintf(text, sizeof text, "Test_bog\n%5d\n%5.2f\n%5.2f  %5.2f\n%5d\n", site.years, site.latitude, 0.5,
                  400.0, 0);
    drive.Write("\\DATA\\INPUTS\\site", text);
    drive.Write("\\DATA\\INPUTS\\land", "1\n2\n");
    drive.Write("\\DATA\\INPUTS\\WetForest", site.wetForest);
    drive.Write("\\DATA\\INPUTS\\EHP", site.ehp);
    drive.Write("\\DATA\\INPUTS\\WetSoil", site.wetSoil);
    for (int y = 1; y <= site.years; ++y) {
        std::snprintf(text, sizeof text, "\\DATA\\INPUTS\\clim_%d.day", y);
        drive.Write(text, SyntheticClimateYear(y));
    }
    drive.Write("\\DATA\\lib_forest\\Forest5.txt",
                SpeciesFile(5, 1.0f, site.leafRetention, site.uptake, site.p33, site.p34, site.p35, site.p36));
    drive.Write("\\DATA\\Lib_Forest\\Ground_1.txt", site.ground);
}

}  // namespace vesk::testing
