#pragma once
// A whole site as a site file carries it, held in memory: the record values,
// the climate file names and every working file of the farm and of its crop
// fields. Both site-file layouts go through it.
//
// Saving: GatherSiteFileContents collects it from the record and the working
// files; a layout formats it and the file is written in one piece.
// Opening: a layout parses the whole file into it, CheckSiteFileContents
// validates it, and only then CommitSiteFileContents writes the working
// files, the record and the climate list. A file that fails to parse or to
// check changes nothing.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/siteinput/facility_files.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/string_list.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::siteinput {

// Slots 1 to 9 of the lagoon removal table the site-file readers fill.
inline constexpr int kMaxSiteFileLagoonRemovals = 9;
// Most simulated (and livestock) years a site file may name: a load writes
// one feedlot count file per year, and a damaged count must not make it
// write millions of them.
inline constexpr int kMaxSiteYears = 9999;

// How a save or an opening of a site file ended: ok, or the message naming
// the file at fault (the site file itself or one of the working files).
struct SiteFileOutcome {
    bool ok = true;
    std::string path;
    std::string message;
    explicit operator bool() const { return ok; }
};

// One field of SiteInputRecord as a site file carries it.
struct SiteFieldValue {
    const SiteField* field = nullptr;
    int intValue = 0;
    float floatValue = 0;
    std::string text;
};

// The feedlots of one livestock year (TotalFeedLots_<y> holds their number).
struct FeedlotYear {
    std::vector<FeedlotFile> feedlots;
};

// Everything a management folder holds for one cycle year.
struct ManagementYear {
    CropYearFile crops;
    TillageFile tillage;
    FertilizationFile fertilization;
    ManureFile manure;
    PlasticFile plastic;
    FloodFile flooding;
    IrrigationFile irrigation;
    GrazingFile grazing;
    CuttingFile cutting;
};

// One cropping system: its rotation file and one entry per cycle year.
struct CroppingSystem {
    RotationFile rotation;
    std::vector<ManagementYear> years;
};

// The management folder of one crop field.
struct CropFieldManagement {
    std::vector<CroppingSystem> systems;
};

struct SiteFileContents {
    // The record fields the file carries, in the order it carries them.
    std::vector<SiteFieldValue> recordValues;
    std::vector<std::string> climateFiles;
    UnitSystemFile unitSystem;
    std::vector<FeedlotYear> livestockYears;
    LagoonFile lagoon;
    CompostFile compost;
    DigesterFile digester;
    // ManureField.txt: written by a load only when the area is above 0.
    FieldAreaFile fieldArea;
    FieldCropsFile fieldCrops;
    CropNumberFile cropNumber;
    // Present exactly when UseScsCurve is 1.
    std::optional<ScsParameters> scs;
    // One per entry of fieldCrops, in the same order.
    std::vector<CropFieldManagement> cropFields;
};

// The crop land area a site file carries: the area of the field receiving
// the farm's manure; for a farm that names none (0 or less) the sum of its
// crop fields' areas, which the crop fields page and the engine-input
// writer take as the farm's cropland, so that the file reopens to the same
// farm; 1 when no field has an area either.
float CarriedLandArea(const SiteFileContents& contents);
// ManureFieldAll.txt as saving and opening a site file leave it: the number
// of crop fields and the carried land area, so that an opened file and the
// same site saved agree.
FieldSummaryFile FieldSummaryOf(const SiteFileContents& contents);

// The value of a record field in `contents`, or nullptr.
const SiteFieldValue* FindFieldValue(const SiteFileContents& contents, std::string_view fieldName);
SiteFieldValue* FindFieldValue(SiteFileContents& contents, std::string_view fieldName);

// Collects a site for saving: the record fields of the labelled blocks from
// `record`, entries 1..ClimateFileCount of `climateFiles`, and the working
// files (UnitSystem; TotalFeedLots_<y> and the feedlots for years 1 to
// SimulatedYears, a missing count file being a year without feedlots; the
// lagoon, compost, digester and field files; ManureFieldCrops; scspara when
// UseScsCurve is 1; the management folder of every crop field). The
// staging area of `record` is loaded field by field, so it holds the last
// crop field's cropping systems afterwards. A working file that is missing
// or damaged stops it with that file's message.
SiteFileOutcome GatherSiteFileContents(SiteInputRecord& record, const StringList& climateFiles,
                                       SiteFileContents& out);

// "" or why the contents cannot be saved or committed: a record text that
// is empty, holds a blank or does not fit its field, a negative number of
// simulated years, a climate file count that does not match the names (or
// exceeds the list), a climate file name that is empty or holds a line
// break, a value that is not a number, a lagoon with more than 9 removals,
// an SCS flag without its parameters, more crop fields, cropping systems,
// cycle years or crops than the engine and the site record hold, or any
// working file its own check refuses (ManureField.txt only when its area is
// above 0, as only then is it written).
std::string CheckSiteFileContents(const SiteFileContents& contents);

// The steps of a save in either layout before a byte is written: refuses,
// changing nothing, a site whose name is empty or holds a blank; corrects
// the record's soil as the readers would (CorrectSoilValues: the
// conductivity raised to at least 0.008, the drainage efficiency lowered
// to at most 1); gathers the site into `out`, checks
// it and refuses a climate file name longer than `maxClimateNameLength`,
// which the layout could not give back. Refusals read "Cannot save <path>:
// <why>"; a working file that is missing or damaged gives its own message.
SiteFileOutcome PrepareSiteFileSave(const std::string& path, SiteInputRecord& record, const StringList& climateFiles,
                                    std::size_t maxClimateNameLength, SiteFileContents& out);

// The last step of a save in either layout: `read` takes `text`, the bytes
// about to be saved at `path`, as the layout's reader would and returns what
// its check refuses; a value the reader cannot take gives the reader's words
// for it. What an opening would refuse refuses the save ("Cannot save
// <path>: <why>"), writing nothing; else the file is written whole through a
// temporary name ("Cannot create <path>" when it cannot be).
using ReadBackStep = std::function<std::string(TokenReader&, SiteFileContents&)>;
SiteFileOutcome WriteReadBackSiteFile(const std::string& path, const std::string& text, const ReadBackStep& read);

// Commits checked contents: writes the working files in the loaders' layout
// (UnitSystem; TotalFeedLots_<y> and ManureHouse_<y>_<j>.txt per livestock
// year, and a count of 0 for the simulated years past them; the lagoon,
// compost and digester files; ManureField.txt when the area is above 0;
// ManureFieldCrops with an Inputs\FarmCrop_<n> folder per field;
// ManureCropNumber; ManureFieldAll.txt always (FieldSummaryOf); scspara
// when present; the
// management folder of every crop field), then the record values, then the
// climate list (emptied and filled in order). A working file that cannot be
// written stops it with "Cannot create <path>" before the record and the
// list are touched.
SiteFileOutcome CommitSiteFileContents(const SiteFileContents& contents, SiteInputRecord& record,
                                       StringList& climateFiles);

}  // namespace vesk::siteinput
