/*
 * Prepares a year's water-table file, WaterTable_<y>, by one of four approaches: interpolating an
 * observed record file to daily levels, copying a cell's file, running the daily hydrology and
 * converting its DayHydro output, or converting GridWaterTable. Every approach writes the file
 * atomically, so it is either complete or absent. Failures end the run through FatalExit;
 * CopyFileInBlocks only reports and returns -1, and its caller makes that fatal.
 */
#include "water_table_source.h"

#include <cstdio>
#include <memory>
#include <new>

#include "daily_hydrology.h"
#include "forest_files.h"
#include "hydrology_files.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest {

namespace {

constexpr int kCopyBlock = 4096;

// One record: the day in 4 columns, then the level with two decimals.
void AppendDay(std::string& text, int day, float level) { text += Format("%4d  %10.2f\n", day, level); }

// The water-table file is written whole or not at all, so a failed import
// never leaves a short file for the day loop to read.
void WriteWaterTable(int year, const std::string& text) {
    const std::string path = WaterTablePath(year);
    if (!platform::WriteFileAtomically(path, text)) platform::FatalExit(Format("Can not create file %s", path.c_str()));
}

// 365 "day level" records for days 1..365 in order, as DayHydro_<y> and
// GridWaterTable hold them.
std::string ConvertDailyRecords(const std::string& sourcePath) {
    InputReader source(sourcePath, "Can not open file %s");
    std::string text;
    // Record d must carry day d, so a missing or misnumbered day ends the run, and the output has
    // one line for every day.
    for (int d = 1; d <= kDaysPerYear; ++d) {
        int day = 0;
        float level = 0.0f;
        if (!ReadDayRecord(source, d, day, level) || day != d) {
            platform::FatalExit(Format("Error in file %s on day %d", sourcePath.c_str(), d));
        }
        AppendDay(text, d, level);
    }
    return text;
}

}  // namespace

std::string WaterTablePath(int year) { return InputPath(Format("WaterTable_%d", year)); }

void PrepareWaterTableForYear(int approach, int year, int column, int row) {
    switch (approach) {
        case kObservedWaterTable:
            ImportObservedWaterTable(year);
            break;
        case kCellWaterTable:
            ImportCellWaterTable(year, column, row);
            break;
        case kSimulatedWaterTable:
            SimulateWaterTable(year);
            break;
        // Any other approach number takes the grid file.
        default:
            ImportGridWaterTable(year);
            break;
    }
}

void ImportObservedWaterTable(int year) {
    std::string observedPath;
    {
        const std::string listPath = InputPath(Format("WTfile_%d", year));
        // The land file's approach is what asks for this file.
        InputReader list(listPath, "Can not find file %s, which the observed water-table approach (0) of "
                                   "\\DATA\\INPUTS\\land asks for");
        char path[1024];
        list.Word(path, sizeof path, "the path of the observed water-table file");
        observedPath = path;
    }
    InputReader observed = OpenUserFile(observedPath, "Can not find file %s");
    for (int k = 0; k < 4; ++k) SkipRestOfLine(observed);

    int recordNumber = 1;
    int recordDay = 0;
    float recordLevel = 0.0f;
    if (!ReadDayRecord(observed, recordNumber, recordDay, recordLevel)) {
        platform::FatalExit(Format("Error in file %s: no water-table record follows the four header lines",
                              observedPath.c_str()));
    }
    // Days must start at 1 and strictly rise; a bad record ends the run, naming its number.
    auto checkDay = [&](int previousDay) {
        if (recordDay < 1) {
            platform::FatalExit(Format("Error in file %s: record %d has day %d; days are counted from 1",
                                  observedPath.c_str(), recordNumber, recordDay));
        }
        if (recordDay <= previousDay) {
            platform::FatalExit(Format("Error in file %s: record %d has day %d, which does not come after day %d of the "
                                  "record before; records must be in ascending day order",
                                  observedPath.c_str(), recordNumber, recordDay, previousDay));
        }
    };
    checkDay(0);

    // Days before the first record take its level, days between records are interpolated, and once
    // the records run out the last level repeats.
    std::string text;
    bool haveRecord = true;
    bool started = false;  // a level has been written from a record
    float last = recordLevel;
    float step = 0.0f;
    bool inGap = false;
    for (int d = 1; d <= kDaysPerYear; ++d) {
        if (!haveRecord) {
            AppendDay(text, d, last);
            continue;
        }
        if (d == recordDay) {
            AppendDay(text, d, recordLevel);
            last = recordLevel;
            started = true;
            inGap = false;
            if (d == kDaysPerYear) break;  // a further record is never read
            const int previousDay = recordDay;
            ++recordNumber;
            haveRecord = ReadDayRecord(observed, recordNumber, recordDay, recordLevel);
            if (haveRecord) checkDay(previousDay);
        } else if (!started) {
            AppendDay(text, d, recordLevel);
        } else {
            // The first missing day of a gap spreads the change over the
            // missing days, so the last of them already has the record's level.
            if (!inGap) {
                // Example: level -5 on day 10 and -1 on day 14 give a step of 4/3 from day 11, so
                // days 11 to 13 get -3.67, -2.33 and -1.00, and day 14 gets -1.
                step = (recordLevel - last) / static_cast<float>(recordDay - d);
                inGap = true;
            }
            last += step;
            AppendDay(text, d, last);
        }
    }
    WriteWaterTable(year, text);
}

void ImportCellWaterTable(int year, int column, int row) {
    // The file name orders year, row, column.
    const std::string cellPath = InputPath(Format("WT-%d-%d-%d", year, row, column));
    if (CopyFileInBlocks(cellPath, WaterTablePath(year)) != 0) {
        // The day loop would otherwise run on the water table of another cell
        // or year.
        platform::FatalExit(Format("The water table of cell (column %d, row %d) of year %d could not be prepared from %s",
                              column, row, year, cellPath.c_str()));
    }
}

void SimulateWaterTable(int year) {
    std::unique_ptr<CDailyHydrology> model(new (std::nothrow) CDailyHydrology);
    if (!model) {
        platform::MessageBox("No enough memory to run the class()");
    } else if (year == 1) {
        model->RunYears();
    }
    // The model is released before its output file is read.
    model.reset();
    WriteWaterTable(year, ConvertDailyRecords(RecordPath(Format("DayHydro_%d", year))));
}

void ImportGridWaterTable(int year) {
    WriteWaterTable(year, ConvertDailyRecords(InputPath("GridWaterTable")));
}

// Reads the whole source in 4096-byte blocks, with a short block ending the loop, then writes it
// atomically. Returns 0 on success and -1 after showing a message.
int CopyFileInBlocks(const std::string& source, const std::string& destination) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBlock]);
    if (!buffer) {
        platform::MessageBox("No enough memory!", "Running Error:", platform::kMbOk);
        return -1;
    }
    platform::UniqueFile in = platform::OpenUniqueFile(source, "rb");
    if (!in) {
        platform::MessageBox("Source file no exist!", "Running Error:", platform::kMbOk);
        return -1;
    }
    std::string copy;
    for (;;) {
        const std::size_t got = std::fread(buffer.get(), 1, kCopyBlock, in.get());
        copy.append(buffer.get(), got);
        if (got < static_cast<std::size_t>(kCopyBlock)) break;
    }
    // A short read can mean an error as well as end of file, so the stream is checked before
    // writing.
    if (std::ferror(in.get())) {
        platform::MessageBox(Format("Can not read file %s", source.c_str()), "Running Error:", platform::kMbOk);
        return -1;
    }
    if (!platform::WriteFileAtomically(destination, copy)) {
        platform::MessageBox(Format("Can not create file %s", destination.c_str()), "Running Error:",
                             platform::kMbOk);
        return -1;
    }
    return 0;
}

}  // namespace vesk::forest
