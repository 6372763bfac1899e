#pragma once
// What the cell writers share: their refusal, their end on a file they
// cannot write, the run's years and the day-of-year calendar.

#include <string>
#include <vector>

#include "vesk/regional/cell_writers.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

// Shows "Cell <cell>: <text>" and returns -1.
int RefuseCell(const std::string& cell, const std::string& text);

// A file of the cell that could not be written ("Cannot create <path>:
// <reason>"): no refusal of the cell's inputs, but the end of the process,
// as every later cell would meet it too.
[[noreturn]] void CellWriteFailed(const std::string& problem);

// A file the cell's inputs are made from that is there but cannot be read
// now (an open or a read that failed: EIO, ENFILE, ...): the end of the
// process with the file and the reason, as for a file that cannot be
// written; a cell passed over for it would be missing from tables that
// seem whole.
[[noreturn]] void CellReadFailed(const siteinput::ReadOutcome& outcome);

// The end of the process when a file every cell needs is missing ("Cannot
// open %s") or cannot be read (CellReadFailed); returns otherwise.
void EndUnlessReadable(const siteinput::ReadOutcome& outcome);

// A Write form: the plan's outcome when it is not 0 (its message shown),
// else the planned set written whole, or the end of the process.
template <class Plan>
int WriteCellSet(Plan&& plan) {
    EngineInputSet set;
    const int planned = plan(set);
    if (planned != 0) return planned;
    if (std::string problem; !set.Commit(&problem)) CellWriteFailed(problem);
    return 0;
}

// The run's years and their conditions: regional mode reads region_input and,
// with its year-file flag 1, the year files; single-cell mode is one year of
// SingleCellConditions. More than kMaxCellYears years is refused, naming the
// cell and the count. False after a message.
struct CellRun {
    RegionRunSettings settings;
    std::vector<YearConditions> years;  // index 0 is year 1
};
bool LoadCellRun(int mode, const std::string& cell, CellRun& run);

// Month and day of a day of the 365-day year (1 to 365).
void DayToDate(int dayOfYear, int& month, int& day);

}  // namespace vesk::regional
