/*
 * Implements the grid site-selection dialog: the user types a row and column, and Review reads the
 * watershed header, land-use, water-table, elevation, level and soil grid files for that cell,
 * shows its values and writes its daily water table. OK then writes the reviewed cell's site data.
 * Review first checks that every file it will read exists and names the first missing one with how
 * to make it, so a missing file stops it before anything is written. OK is refused until a Review
 * has finished, and both handlers take the drive hold before writing.
 */
#include "grid_site_input.h"

#include <cstdio>
#include <string>
#include <utility>

#include "forest_files.h"
#include "input_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {

namespace ui = platform::ui;

namespace {

constexpr int kColumn = 1074, kRow = 1075, kSiteId = 1076, kLandUse = 1078, kMaximum = 1079, kMinimum = 1080,
              kReview = 1081, kRegional = 1082;
// printf pattern for a file that can't be opened; %s takes its path.
constexpr const char* kMissing = "Can not find file %s";

// The value at (row, column) of a grid file written one value a cell, row
// by row.
float CellValue(const std::string& path, int row, int column, int columns) {
    InputReader in(path, kMissing);
    float value = 0;
    const int index = (row - 1) * columns + column;
    for (int i = 1; i <= index; ++i) value = in.Float("grid value");
    return value;
}

// A day block's date: three whole numbers joined by hyphens, blanks allowed
// before each number ("2012-1-1", "2012- 1- 1"), which splits it into words.
void ReadLevelDate(InputReader& levels, int day, int year) {
    std::string text;
    for (int part = 0; part < 3; ++part) {
        char word[64];
        levels.Word(word, sizeof word, "date");
        text += word;
        // Stopping here leaves the next word, the first cell's level, unread.
        if (text.back() != '-') break;
    }
    int y = 0, m = 0, d = 0;
    char rest = 0;
    // %c catches any trailing character: "2012-1-1x" makes sscanf return 4, which fails.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &rest) != 3) {
        levels.Fail(Text("the date \"%s\" of day block %d of year %d is not year-month-day", text.c_str(), day, year));
    }
}

// Every file Review reads, each with what makes it: a missing one is said
// before anything is read or written, and the dialog stays open.
std::string MissingReviewFile() {
    const char* const laid = "Lay the watershed's files under C:\\data first, then choose Review again.";
    const char* const run = "Run Run > Hydro to its end first: it writes this file.";
    const char* const soil =
        "The cell's soil comes from the soil grids SOC.05, clay.05, pH.05 and BD.05 (one value a cell, row by row): "
        "lay them under C:\\data\\Wetland first, then choose Review again.";
    const std::pair<std::string, const char*> files[] = {
        {"C:\\data\\wetland\\data.01", laid},         {InputFile("landuseID"), run},
        {InputFile("GridMaxWaterTable"), run},           {InputFile("GridMinWaterTable"), run},
        {"C:\\data\\Wetland\\topelev.05", laid},        {"C:\\data\\wetland\\output\\WLEVEL.txt", laid},
        {"C:\\data\\Wetland\\SOC.05", soil},            {"C:\\data\\Wetland\\clay.05", soil},
        {"C:\\data\\Wetland\\pH.05", soil},             {"C:\\data\\Wetland\\BD.05", soil}};
    for (const auto& [path, what] : files) {
        if (!platform::FileExists(path)) return "Can not find file " + path + "\n" + what;
    }
    return {};
}

// Land-use names indexed by code, used for grids of 4 or more rows; code 0 is No data.
const char* const kLandUseNames[] = {"No data",     "Conifer",     "Hardwoods",  "Mixed", "Agricultural",
                                     "Residential", "Commercial",  "Water"};
// Forest-type names, used instead for grids of fewer than 4 rows.
const char* const kForestTypeNames[] = {"No data", "Pine", "Spruce", "Hemlock", "Fir",
                                        "Hardwoods", "Oak", "Birch", "Beech"};

}  // namespace

// Only Review has a handler of its own here; OK goes to OnOK and the result edits are read-only.
GridSiteDialog::GridSiteDialog() : Dialog(kId, "Site selection") {
    auto& c = Controls();
    c.AddEdit(kColumn, "column");
    c.AddEdit(kRow, "row").Beside();
    c.AddEdit(kSiteId, "Site ID").ReadOnly();
    c.AddEdit(kLandUse, "Land-use type").ReadOnly();
    c.AddGroupBox(1077, "Water table depth (cm)");
    c.BeginGroup(1077);
    c.AddEdit(kMaximum, "maximum").ReadOnly();
    c.AddEdit(kMinimum, "minimum").ReadOnly().Beside();
    c.EndGroup();
    c.AddButton(kReview, "Review");
    // A regional run over the chosen cell is started from the region
    // dialog; this button has nothing of its own to do.
    c.AddButton(kRegional, "regional simulation").Beside().Disabled();
    ui::AddOkCancel(c);
    OnClicked(kReview, [this] { OnReview(); });
}

void GridSiteDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kColumn, column);
    dx.Text(kRow, row);
    dx.Text(kSiteId, siteId);
    dx.Text(kLandUse, landUseName);
    dx.Text(kMaximum, maximum);
    dx.Text(kMinimum, minimum);
}

void GridSiteDialog::OnReview() {
    // Takes row and column from the edits; a failed exchange stops before anything is read.
    if (!UpdateData(true)) return;
    if (const std::string missing = MissingReviewFile(); !missing.empty()) {
        platform::MessageBox(missing);
        return;
    }
    // Files are read only once the drive hold is taken.
    if (!driveHold_.Hold()) return;
    {
        // data.01 gives a title line, latitude, PET coefficient, the row, column, cell and year
        // counts, then twelve monthly values that are read and dropped.
        InputReader in("C:\\data\\wetland\\data.01", kMissing);
        char line[200];
        in.Line(line, sizeof line, "title line");
        latitude = in.Float("latitude");
        petCoefficient = in.Float("PET coefficient");
        rowCount = in.Int("row count");
        columnCount = in.Int("column count");
        cellCount = in.Int("cell count");
        yearCount = in.Int("year count");
        for (int i = 0; i < 12; ++i) in.Int("month value");
    }
    // Only a cell of the grid has values to show.
    if (row < 1 || row > rowCount || column < 1 || column > columnCount) {
        platform::MessageBox(Text("The cell must lie in the grid: row 1 to %d, column 1 to %d", rowCount, columnCount));
        return;
    }
    {
        InputReader ids(InputFile("landuseID"), kMissing);
        // With 4 or more rows the code is taken at the cell's row-major position, so row 3, column
        // 2 of 3 columns reads 8 codes; smaller grids use the first code for every cell.
        const int index = rowCount >= 4 ? (row - 1) * columnCount + column : 1;
        int code = 0;
        for (int i = 1; i <= index; ++i) code = ids.Int("land-use code");
        // 8 land-use names against 9 forest types; a code outside the table in use is reported,
        // the previous code and name are kept, and Review goes on.
        const int names = rowCount >= 4 ? 8 : 9;
        if (code < 0 || code >= names) {
            platform::MessageBox("2. Error on land-use type");
        } else {
            landUseCode = code;
            landUseName = rowCount >= 4 ? kLandUseNames[code] : kForestTypeNames[code];
        }
    }
    maximum = CellValue(InputFile("GridMaxWaterTable"), row, column, columnCount);
    minimum = CellValue(InputFile("GridMinWaterTable"), row, column, columnCount);
    // The site ID is the same 1-based row-major position.
    siteId = (row - 1) * columnCount + column;
    const float surface = CellValue("C:\\data\\Wetland\\topelev.05", row, column, columnCount);

    std::string table;
    {
        // For each year and each of 365 days the file holds a date, then every cell's level row by
        // row; all of them are read to keep in step, and only the chosen cell's is kept.
        InputReader levels("C:\\data\\wetland\\output\\WLEVEL.txt", kMissing);
        for (int year = 1; year <= yearCount; ++year) {
            for (int day = 1; day <= 365; ++day) {
                ReadLevelDate(levels, day, year);
                float level = 0;
                for (int r = 1; r <= rowCount; ++r) {
                    for (int c = 1; c <= columnCount; ++c) {
                        const float v = levels.Float("water level");
                        if (r == row && c == column) level = v;
                    }
                }
                Appendf(table, "%d  ", day);
                // Level minus surface elevation, times 100: 132.001 over a surface of 132 gives
                // 0.100. Each line ends in a newline and a blank, so every line after the first
                // begins with a blank.
                Appendf(table, "%8.3f\n ", (level - surface) * 100);
            }
        }
    }
    // Written before the soil grids are read.
    WriteInputFile(InputFile("GridWaterTable"), table);

    const char* soilFiles[4] = {"C:\\data\\Wetland\\SOC.05", "C:\\data\\Wetland\\clay.05", "C:\\data\\Wetland\\pH.05",
                                "C:\\data\\Wetland\\BD.05"};
    for (int k = 0; k < 4; ++k) soil[k] = CellValue(soilFiles[k], row, column, columnCount);
    // Set only after every file has been read, which is what lets OK write GridInputs.
    reviewed = true;
    UpdateData(false);
}

void GridSiteDialog::OnOK() {
    // The site data come from a reviewed cell; without a review there is
    // nothing true to write.
    if (!reviewed) {
        platform::MessageBox("Please review a cell of the grid first");
        return;
    }
    if (!driveHold_.Hold()) return;
    // Site ID and latitude, the land-use code, then the four soil values, ending in a newline and
    // a blank.
    WriteInputFile(InputFile("GridInputs"), Text("%d  %f\n%d\n%f  %f  %f  %f\n ", siteId, latitude, landUseCode,
                                                 soil[0], soil[1], soil[2], soil[3]));
    EndDialog(1);
}

}  // namespace vesk::forest::inputs
