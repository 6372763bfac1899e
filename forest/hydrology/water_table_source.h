#pragma once
// The daily water table of a wetland year, WaterTable_<year> in \DATA\INPUTS
// (365 lines "%4d  %10.2f": day and level in cm, positive above the ground),
// made before the year's day loop from the source that the site's water-table
// approach names.

#include <string>

namespace vesk::forest {

// Approaches of the land file.
inline constexpr int kObservedWaterTable = 0;
inline constexpr int kCellWaterTable = 1;
inline constexpr int kSimulatedWaterTable = 2;

std::string WaterTablePath(int year);

// Chooses the importer by approach: 0 observed, 1 cell (column, row), 2 the
// daily hydrology model, anything else the grid site's GridWaterTable.
void PrepareWaterTableForYear(int approach, int year, int column, int row);

// The user's observed file named in WTfile_<year>: four header lines, then
// "day level" records in ascending day order. Days before the first record
// take its level, gaps are filled on a straight line, and the last record's
// level holds after it.
void ImportObservedWaterTable(int year);
// Copies the cell file WT-<year>-<row>-<column> unchanged.
void ImportCellWaterTable(int year, int column, int row);
// Runs the daily hydrology for every year of the site when `year` is 1, then
// converts DayHydro_<year>.
void SimulateWaterTable(int year);
// Converts GridWaterTable, the same for every year.
void ImportGridWaterTable(int year);

// Copies a file byte for byte in blocks of 4,096 bytes: 0 when copied, -1
// after a message. The destination is replaced only by a whole copy.
int CopyFileInBlocks(const std::string& source, const std::string& destination);

}  // namespace vesk::forest
