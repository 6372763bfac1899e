#pragma once
// The climate dialog (130, "Input Climate Parameters"): the site's name,
// latitude, N in rain, CO2, simulated years and the user's daily climate
// files, converted on OK into `site`, `climate` and clim_<n>.day/.yr under
// \DATA\INPUTS. The regional drivers set its members and call the writers
// without showing it.

#include <optional>
#include <string>
#include <vector>

#include "drive_hold.h"
#include "input_support.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::inputs {

struct InputSet;

// Radiation (W/m2 over the hours of daylight, the unit of the model's
// clim_<n>.day) and day length in hours, for day 1..365 at a latitude in
// degrees.
float ComputeDailyRadiation(int day, float latitude, float& dayLength);

// The two files of one converted year.
struct ConvertedClimateYear {
    std::string day;
    std::string annual;
};
// Converts one user climate file of a layout (0: Jday MaxT MinT Rainfall;
// 1: the same and solar radiation in MJ/m2/day; 2: Jday AveT Rainfall).
// A missing file or a day out of sequence shows its message and ends the
// program; nothing is written here.
// With `refusal`, a file that cannot be opened or a day out of step gives
// its message there (and nothing converted) instead of ending the program.
ConvertedClimateYear ConvertClimateYear(const std::string& userFile, int format, float latitude, float rainN,
                                        float co2, std::string* refusal = nullptr);

class ClimateInputDialog : public platform::ui::Dialog {
public:
    static constexpr int kId = 130;
    // The table of climate files: one a year unless one serves all.
    static constexpr int kMaxClimateFiles = 50;
    // The longest run the forest program's other tables carry.
    static constexpr int kMaxYears = 200;
    // The model reads the site name as one word into a buffer of this size.
    static constexpr int kMaxSiteName = 99;

    ClimateInputDialog();
    // Copies this dialog's values of an input set into its members.
    void TakeInputSet(const InputSet& set);

    std::vector<std::string> climateFiles;  // entry n-1 serves year n
    std::string siteName;
    float latitude = 40.0f;
    float rainN = 0.5f;
    float co2 = 350.0f;
    int years = 1;
    int oneClimateFile = 0;
    int climateFileFormat = 0;

    // Writes `site`.
    void WriteSiteFile();
    std::string SiteText() const;
    // Writes `climate` and every year's clim_<n>.day and clim_<n>.yr, after
    // converting every year, so a bad user file leaves the old files whole.
    void ConvertClimateFiles();
    // Every file ConvertClimateFiles writes, with its text; std::nullopt
    // with the message in `refusal` when a user file cannot be converted.
    std::optional<std::vector<InputFileText>> ConvertedClimateFiles(std::string& refusal) const;
    // Writes "save\save_climate.txt".
    void WriteClimateSaveSection();

    // The check OK makes; the message, or empty when the values can be written.
    std::string RefusalMessage() const;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnSelectClimateFiles();
    void OnDblclkClimateList();
    void OnOneClimateFile();
    void OnUseSelectedInputSet();
    const std::string& FileOfYear(int year) const;
    // Taken as the dialog first writes the drive (drive_hold.h).
    DialogDriveHold driveHold_{"Input > Climate of forestvesk"};
};

}  // namespace vesk::forest::inputs
