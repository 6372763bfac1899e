#pragma once

// The regional input dialog (240, "Regional Input Parameters"): the user
// picks one of a region's GIS tables, names the scenario, sets the years,
// cells and run options, defines each year's conditions (year buttons 1 to
// 100, the year dialog), builds the cell files ("Accept") and saves or
// reopens the whole set as a regional input data file (*.vrd). Its product
// is region_input, which the regional run and the cell writers read.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "vesk/platform/drive_lock.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::regional {

// The ids of the year buttons 1 to 100, in label order.
const std::array<int, 100>& YearButtonIds();

class RegionInputDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 240;
    static constexpr int kStartCell = 1112;
    static constexpr int kScenario = 1107;
    static constexpr int kYears = 1109;
    static constexpr int kStartYear = 1111;
    static constexpr int kDatabaseName = 1105;
    static constexpr int kTotalCells = 1113;
    static constexpr int kCellsThisRun = 1114;
    static constexpr int kFormatZazevazed = 1372;
    static constexpr int kFormatGlobe = 1065;
    static constexpr int kDroughtNo = 1549;
    static constexpr int kDroughtYes = 1550;
    static constexpr int kMajorConcern = 1126;
    static constexpr int kRecordDaily = 1128;
    static constexpr int kSimulationOption = 1129;
    static constexpr int kRegionList = 1246;
    static constexpr int kProgress = 1399;
    static constexpr int kYearGroup = 1189;
    static constexpr int kSelectRegion = 1245;
    static constexpr int kDefineYears = 1380;
    static constexpr int kAccept = 1386;
    static constexpr int kSave = 1365;
    static constexpr int kOpen = 1366;
    static constexpr int kHiddenAccept = 1146;

    RegionInputDialog();

    int startCell = 1;
    std::string scenarioName;
    int simulatedYears = 1;
    int startYear = 2010;
    std::string databaseName;
    int totalCells = 0;
    int cellsThisRun = 0;
    int databaseFormat = 0;
    int droughtMode = 0;

    void SelectRegion();
    void CountRegionCells();
    void EnableYearButtons();
    // Writes region_input; false when a message stopped it.
    bool WriteRegionInput();
    void BuildCellFiles();
    void SaveRegionalInputFile();
    void OpenRegionalInputFile();
    void CheckManagementDefined();
    void OpenYear(int year);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    // The program's hold of the drive for a write (shell::TakeDriveHold: taken
    // again while held, the same hold), or null after saying which run holds
    // it.
    std::shared_ptr<platform::DriveRunLock> HoldDrive();
    void ChooseDrought(int mode);
    void OnDatabaseNameFocus();
    void OnStartCellChange();
};

}  // namespace vesk::regional
