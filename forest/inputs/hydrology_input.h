#pragma once
// The hydrology dialog (131, "Input Hydrological Parameters"): upland or
// wetland, and for a wetland how each year's daily water table is
// obtained: observed files, the cells of a gridded watershed file, or the
// daily hydrology model from empirical parameters. It writes `land`, `EHP`,
// `WatershedDatabase`, WTfile_<n>, EmpiricalHydro_1 and the per-cell
// WT-<year>-<row>-<column> files with `WT-size`.

#include <string>
#include <vector>

#include "drive_hold.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::inputs {

struct InputSet;

// A gridded water-table file: columns A and rows B, then 365 day blocks of
// a day label (rest of its line skipped) and B rows of A values.
inline constexpr int kMaxGridRows = 26;
inline constexpr int kMaxGridColumns = 27;
struct WaterTableGrid {
    int columns = 0;
    int rows = 0;
    std::vector<int> labels;     // 365 day labels
    std::vector<float> values;   // day-major, then row, then column
    float At(int day, int row, int column) const {  // all from 1
        return values[((day - 1) * rows + (row - 1)) * columns + (column - 1)];
    }
};
// Reads a gridded water-table file. A missing file shows "Cannot open %s";
// a grid beyond 26 rows or 27 columns, a short or malformed file, or (with
// firstLabel >= 0) a day label out of sequence names the file; all of
// these end the program before anything is written.
WaterTableGrid ReadWaterTableGrid(const std::string& path, int firstLabel = -1);
// Writes WT-<year>-<row>-<column> for every cell ("%3d %f" a day) and
// `WT-size` ("%d %d": columns, rows), the names the wetland year reads.
void WriteWaterTableCells(const WaterTableGrid& grid, int year);

// `WatershedDatabase`: a count line, then one path a line (slot k serves
// year k+1). The hydrology and region dialogs write it, the watershed run
// reads it with ReadWatershedDatabase and takes the first path.
std::string WatershedDatabaseText(const std::vector<std::string>& paths);
std::vector<std::string> ReadWatershedDatabase();

class HydrologyInputDialog : public platform::ui::Dialog {
public:
    static constexpr int kId = 131;
    static constexpr int kMaxYears = 200;

    HydrologyInputDialog();
    // Copies this dialog's values of an input set into its members.
    void TakeInputSet(const InputSet& set);

    int years = 0;
    std::vector<std::string> observedFiles, watershedFiles, empiricalFiles;  // 200 slots each
    // -1 until a file button (or the regional drivers) chooses one.
    int approach = -1;
    int landType = -1;
    float initialDepth = 0, bottomDepth = 0, bypassFraction = 0, groundwaterInflow = 0, groundOutflow = 0,
          floatingFactor = 0, surfaceInflow = 0, surfaceOutflow = 0, groundwaterDepth = 0, groundOutflowDepth = 0,
          surfaceOutflowDepth = 0;

    void WriteLandFile();
    std::string EhpText() const;
    void WriteHydroSaveSection();
    // Reads the empirical parameter file of a slot into the dialog.
    void LoadEmpiricalFile(int slot);

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void AddFile(int button);
    void OnUpland();
    void OnUseSelectedInputSet();
    void RemoveEntry(int list);
    // Taken as the dialog first writes the drive (drive_hold.h).
    DialogDriveHold driveHold_{"Input > Hydrology of forestvesk"};
};

}  // namespace vesk::forest::inputs
