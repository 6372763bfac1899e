#pragma once
// The management folder of a crop field (Inter\Management_<n>): the number
// of cropping systems, each system's rotation file, the crops of each cycle
// year and the eight per-year event files, as the pages and the site-file
// loaders write them; and loading a field's cropping systems into the
// staging area of the site record.

#include <array>
#include <string>
#include <vector>

#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::siteinput {

// Most entries the pages hold per year; a file that holds more is refused.
inline constexpr int kMaxCropsPerYearFile = 7;
inline constexpr int kMaxTillageEntries = 290;
inline constexpr int kMaxFertilizationEntries = 290;
inline constexpr int kMaxManureEntries = 299;
inline constexpr int kMaxPlasticEntries = 250;
inline constexpr int kMaxFloodEntries = 299;
inline constexpr int kMaxIrrigationEntries = 365;
inline constexpr int kMaxGrazingEntries = 299;
inline constexpr int kMaxCuttingEntries = 299;
inline constexpr std::size_t kMaxFertigationNameLength = 199;
inline constexpr std::size_t kMaxWaterTableNameLength = 299;

// CropRotation.txt: the number of cropping systems. kSheet "%d", kSiteFile "%d\n".
struct RotationCountFile {
    int count = 0;
};

// CropRotation_<r>.txt: system identifier, years it lasts, years of one
// cycle. kSheet "%d %d %d" (no line end), kSiteFile one per line.
struct RotationFile {
    int id = 0;
    int years = 0;
    int cycleYears = 0;
};

// One crop of CropRotation_<r>_<y>.txt, in file order.
struct CropRecord {
    int order = 0;
    int cropType = 0;
    int plantMonth = 0;
    int plantDay = 0;
    int harvestMonth = 0;
    int harvestDay = 0;
    int harvestYear = 0;
    float residueLeft = 0;
    float maxYield = 0;
    float valueA = 0;
    int transplanted = 0;
    float psnEfficiency = 0;
    float valueB = 0;
    float treeMaturityAge = 0;
    int coverCrop = 0;
    int perennialCrop = 0;
    float grainFraction = 0;
    float leafFraction = 0;
    float stemFraction = 0;
    float rootFraction = 0;
    float grainCN = 0;
    float leafCN = 0;
    float stemCN = 0;
    float rootCN = 0;
    float thermalDegreeDays = 0;
    float waterRequirement = 0;
    float optimumTemperature = 0;
    float nFixationIndex = 0;
    float vascularity = 0;
};

// CropRotation_<r>_<y>.txt. kSheet: the crop page's layout (one value per
// line but the dates and the line of five); kSiteFile: the loaders' layout
// (fractions, C/N ratios and the last five on one line each).
struct CropYearFile {
    std::vector<CropRecord> crops;
};

// CropTill_<r>_<y>.txt: "%d\n", then "%d  %d  %d\n" month, day, method.
struct TillageEvent {
    int month = 0;
    int day = 0;
    int method = 0;
};
struct TillageFile {
    std::vector<TillageEvent> events;
};

// CropFert_<r>_<y>.txt. The first number is the count of manual
// applications (0 or more), or -1 fertigation (a file name follows), -2
// auto-fertilization, -3 precision fertilization (nothing follows).
struct FertilizerEvent {
    int month = 0;
    int day = 0;
    int method = 0;
    // nitrate, ammonium bicarbonate, urea, anhydrous ammonia, ammonium
    // nitrate, ammonium sulphate, ammonium phosphate (kg N/ha)
    std::array<float, 7> amounts{};
    float depth = 0;  // cm
    float releaseDays = 0;
    float nitrificationEfficiency = 0;
    float nitrificationDuration = 0;
    float ureaseEfficiency = 0;
    float ureaseDuration = 0;
};
inline constexpr int kFertigation = -1;
inline constexpr int kAutoFertilization = -2;
inline constexpr int kPrecisionFertilization = -3;
struct FertilizationFile {
    int mode = 0;  // 0 manual (the events' count is written), or -1, -2, -3
    std::vector<FertilizerEvent> events;
    int option = 0;  // after manual applications; a missing option reads as 0
    std::string fertigationFile;  // mode -1; one word, at most 199 characters
};

// CropManu_<r>_<y>.txt: "%d\n"; per event "%d %d\n", "%f %f %d %d\n".
struct ManureEvent {
    int month = 0;
    int day = 0;
    float amount = 0;
    float cnRatio = 0;
    int type = 0;
    int method = 0;
};
struct ManureFile {
    std::vector<ManureEvent> events;
};

// CropPlastic_<r>_<y>.txt: "%d %d\n" count and film method; per event
// "%d %d\n", "%d %d\n", "%f\n".
struct PlasticEvent {
    int startMonth = 0;
    int startDay = 0;
    int endMonth = 0;
    int endDay = 0;
    float coveredFraction = 0;
};
struct PlasticFile {
    int method = 0;
    std::vector<PlasticEvent> events;
};

// CropFloo_<r>_<y>.txt: "%d %f %d %f\n"; per event "%d %d\n", "%d %d\n",
// "%f\n", "%d\n"; then "%f\n", "%s\n" ("None" for no file), six reals.
struct FloodEvent {
    int startMonth = 0;
    int startDay = 0;
    int endMonth = 0;
    int endDay = 0;
    float waterN = 0;
    int alternateWetDry = 0;
};
struct FloodFile {
    float floodWaterN = 0;
    int waterControl = 0;
    float leakRate = 0;
    std::vector<FloodEvent> events;
    float gatherIndex = 0;
    std::string waterTableFile = "None";
    std::array<float, 6> parameters{};
};

// CropIrri_<r>_<y>.txt: "%d %d %f %d\n" count, control, index, method; per
// event "%d %d\n", "%f %d\n".
struct IrrigationEvent {
    int month = 0;
    int day = 0;
    float amount = 0;
    int method = 0;
};
struct IrrigationFile {
    int control = 0;
    float index = 0;
    int method = 0;
    std::vector<IrrigationEvent> events;
};

// CropGraz_<r>_<y>.txt. Per event: start, end, hours, heads of dairy, beef,
// pig, sheep and horse per ha, additional feed, its C/N, excreta handling.
// kSheet writes the heads and the feed on two lines, kSiteFile on one.
struct GrazingEvent {
    int startMonth = 0;
    int startDay = 0;
    int endMonth = 0;
    int endDay = 0;
    float hours = 0;
    std::array<float, 5> heads{};
    float feed = 0;
    float feedCN = 0;
    int excreta = 0;
};
struct GrazingFile {
    std::vector<GrazingEvent> events;
};

// GrassCut_<r>_<y>.txt: per event "%d %d\n", then fraction and part on two
// lines (kSheet) or one (kSiteFile).
struct CuttingEvent {
    int month = 0;
    int day = 0;
    float fraction = 0;
    int part = 0;
};
struct CuttingFile {
    std::vector<CuttingEvent> events;
};

// File names in a management folder.
enum class EventKind { kTillage, kFertilization, kManure, kPlastic, kFlooding, kIrrigation, kGrazing, kCutting };
inline constexpr EventKind kEventKinds[] = {EventKind::kTillage,  EventKind::kFertilization, EventKind::kManure,
                                            EventKind::kPlastic,  EventKind::kFlooding,      EventKind::kIrrigation,
                                            EventKind::kGrazing,  EventKind::kCutting};
std::string RotationCountPath(const std::string& folder);
std::string RotationFilePath(const std::string& folder, int rotation);
std::string CropYearPath(const std::string& folder, int rotation, int year);
std::string EventFilePath(const std::string& folder, EventKind kind, int rotation, int year);

void Parse(TokenReader& reader, RotationCountFile& file);
void Parse(TokenReader& reader, RotationFile& file);
void Parse(TokenReader& reader, CropYearFile& file);
void Parse(TokenReader& reader, TillageFile& file);
void Parse(TokenReader& reader, FertilizationFile& file);
void Parse(TokenReader& reader, ManureFile& file);
void Parse(TokenReader& reader, PlasticFile& file);
void Parse(TokenReader& reader, FloodFile& file);
void Parse(TokenReader& reader, IrrigationFile& file);
void Parse(TokenReader& reader, GrazingFile& file);
void Parse(TokenReader& reader, CuttingFile& file);

std::string Format(const RotationCountFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const RotationFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const CropYearFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const TillageFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const FertilizationFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const ManureFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const PlasticFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const FloodFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const IrrigationFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const GrazingFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const CuttingFile& file, FileLayout layout = FileLayout::kSheet);

std::string Check(const RotationCountFile& file);
std::string Check(const RotationFile& file);
std::string Check(const CropYearFile& file);
std::string Check(const TillageFile& file);
std::string Check(const FertilizationFile& file);
std::string Check(const ManureFile& file);
std::string Check(const PlasticFile& file);
std::string Check(const FloodFile& file);
std::string Check(const IrrigationFile& file);
std::string Check(const GrazingFile& file);
std::string Check(const CuttingFile& file);

// The files the farm crop page creates for rotation r and year y when they
// do not exist yet (an existing file stays as it is): a crop file without
// crops and the eight event files without events, in the page's own forms.
WriteOutcome WriteDefaultYearFiles(const std::string& folder, int rotation, int year);

// Loads the cropping systems of a management folder into the staging area
// of `record` (RotationCount, the rotation values, CropCount and the crop
// arrays of every cycle year). Refuses, naming the file, more than 20
// systems, 20 cycle years or 5 crops a year; on any failure the record is
// left as it was.
ReadOutcome LoadStagingArea(SiteInputRecord& record, const std::string& folder);

// Crop `crop` of year `year` of cropping system `rotation` in the staging
// area, as a record of the crop file; the indexes must pass IsStagingIndex.
CropRecord StagedCropRecord(const SiteInputRecord& record, int rotation, int year, int crop);

}  // namespace vesk::siteinput
