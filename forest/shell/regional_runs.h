#pragma once
// The regional drivers: a list of forest polygons (each run twice, once
// for each of its soil profiles), one polygon many times with sampled soil
// properties (Monte Carlo), or one gridded cell. Each fills the five input
// dialogs' objects without showing them, calls their writers for the site
// inputs of \DATA\INPUTS and runs the site.

#include <array>
#include <string>
#include <vector>

#include "forest_document.h"

namespace vesk::forest::shell {

// The texture class (1 to 12) a polygon's or cell's clay fraction gives;
// organic soils are class 12. The fraction is held in single precision and
// compared in double, as the bounds were always compared.
int TextureClassFromClay(float clay, bool organic);

// The eight levels a sampled property takes: low + (k - 1) (high - low) / 7.
std::array<float, 8> SampleLevels(float low, float high);

// The sampling ranges of a polygon: SOC 0.5 s .. 1.5 s (kg C/ha), clay
// 0.5 c .. 1.5 c with the upper bound at most 0.8, pH 0.8 p .. 1.2 p.
struct SamplingRanges {
    std::array<float, 8> soc, clay, ph;
};
SamplingRanges PolygonSamplingRanges(float soc, float clay, float ph);

// What Run > Region or Run > Monte Carlo would read first and the drive
// lacks, said with what to enter before the run; empty when nothing is
// missing. The window says it and stays open, where the drivers would end
// the program on the first missing file.
std::string MissingRegionalInput();
// The same for Run > Hydro, which needs the land type of Input > Region.
std::string MissingLandType();

// The names of the polygons of the polygon file that \DATA\INPUTS\Region
// names, in file order; empty when there is no such file or it cannot be
// read (the run itself names what is wrong with it).
std::vector<std::string> RegionPolygonNames();

// Run > Region on polygons (monteCarlo 0), and Run > Monte Carlo (1) on the
// polygon named in \DATA\INPUTS\MonteCarlo.txt. Returns when the run is
// done, after its closing message; false, after saying why, when a Monte
// Carlo test ran no sample (no polygon of that name, a size below 1) or when
// a polygon the run would take cannot be run: every polygon's values, the
// species library files and the farm program's soil profiles it needs and
// its climate are checked before the first polygon runs, and a refusal
// names the polygon file, the line and the value (or the file the polygon
// needs) and writes nothing.
bool RunRegion(ForestRunDocument* doc, int monteCarlo);
// The run name of Monte Carlo sample j (from 1) of a polygon: "<polygon>-j",
// so each sample keeps its own records and multi-year tables.
std::string MonteCarloSampleName(const char* polygon, int sample);

// Run > Region on a gridded cell (\DATA\INPUTS\GridInputs). False, after
// saying why and with nothing written, when the cell is no forest or a
// species library file or the climate it needs cannot be read.
bool RunGridRegion(ForestRunDocument* doc, int flag);
// The run name of a gridded cell's records.
inline constexpr const char* kGridRunName = "grid";

}  // namespace vesk::forest::shell
