#pragma once
// What every input dialog of the forest program shares: the folder of the
// model's inputs, whole-file writes that leave the old file in place when
// anything fails, the single-precision rounding the dialogs hold their
// values in, and the small files several dialogs read back (`land`, `site`,
// `mode`).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::forest::inputs {

// "\DATA\INPUTS\<name>".
std::string InputFile(const std::string& name);
// "\DATA\INPUTS\save\<name>": the save sections of an input set.
std::string SaveFile(const std::string& name);

// Makes "\DATA", "\DATA\INPUTS", "\DATA\RECORD" and "\DATA\INPUTS\SAVE".
void MakeInputFolders();

// Replaces the file through a temporary name beside it; a file that cannot
// be written shows "Can not create file %s" and ends the program, with the
// old file whole.
void WriteInputFile(const std::string& path, std::string_view text);

// A file and the text it is to hold.
struct InputFileText {
    std::string path;
    std::string text;
};
// Writes every file under a temporary name beside it and replaces the old
// files only when all are written, so the inputs never mix an old and a new
// set; a file that cannot be written shows "Can not create file %s" and ends
// the program with the old files whole.
void WriteInputFiles(const std::vector<InputFileText>& files);

// A value as a 32-bit float holds it.
inline float F32(double value) { return static_cast<float>(value); }

// printf into a string.
__attribute__((format(printf, 1, 2))) std::string Text(const char* format, ...);

// `land`: the land type (0 upland, 1 wetland) and the water-table approach.
struct LandChoice {
    int landType = 0;
    int approach = 0;
};
// Reads `land`; a missing or unreadable file shows "Can not open file %s"
// and ends the program.
LandChoice ReadLandFile();

// The values of `site` the dialogs take back: name, years, latitude, N in
// rain and CO2.
struct SiteValues {
    std::string name;
    int years = 0;
    float latitude = 0;
    float rainN = 0;
    float co2 = 0;
};
// Reads `site`; a missing file shows `missingFormat` with its path and ends
// the program.
SiteValues ReadSiteFile(const char* missingFormat = "Can not find file %s");

// Whether a file an earlier input dialog writes ("site" from Input >
// Climate, "land" from Input > Hydrology, "Fore-1" from the upper-story's
// Confirm of Input > Forest) is not there yet: the first one
// missing is named with the dialog to fill first and true is returned, so
// the caller stops before it reads or writes anything.
bool SaidEarlierInputMissing(std::initializer_list<const char*> names);

// The `mode` file: whether an input set is selected, and its path. A
// missing file shows "Can not open file %s" and ends the program.
struct ModeFile {
    int flag = 0;
    std::string path;
};
ModeFile ReadModeFile();

// The first file a user picks in the open-file dialog of the input dialogs
// (several may be picked; one is taken), or empty when cancelled.
std::string ChooseInputFile();

// The lines of a text without their line ends.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace vesk::forest::inputs
