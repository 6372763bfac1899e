#pragma once
// The one table of the values a site may hold: the site-file readers of
// both layouts, the pages' Accept and the engine-input writer all check
// against it, so a value one of them takes, the others take too. Each
// entry names its quantity, its range, how a page names it, and the label
// and key that carry it in the labelled and keyed site files.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/site_file_contents.h"

namespace vesk::siteinput {

struct ValueLimit {
    // A field of SiteInputRecord ("SoilPH") or a member of a working file
    // ("Crop.maxYield", "Fertilizer.urea").
    const char* name;
    double low;
    double high;
    // As messages and pages name it ("the soil pH").
    const char* what;
    // The labelled layout's label and the keyed layout's key of the line
    // that carries it; "" where that layout does not carry it.
    const char* label;
    const char* key;
};

// How a message names a value: by its label in a labelled site file, by
// its key in a keyed one, or by what it is (the pages and the engine-input
// writer).
enum class SiteLayout { kLabelled, kKeyed, kPage };

// The hydraulic conductivity (m/hour) below which the soil page and the
// site-file save raise it.
inline constexpr float kLeastHydroConductivity = 0.008f;
// The corrections both site-file readers make to a soil whose hydraulic
// block the file holds: a conductivity below 0.015 m/hour is raised to it
// and a drainage efficiency above 1 lowered to 1. Stored files rely on them
// (older saves hold conductivities down to 0.008 and drainage values up to
// the water-table depths of older layouts); a value no correction covers
// (negative, not a number) is left for the limits to refuse.
inline constexpr float kLeastLoadedHydroConductivity = 0.015f;
inline constexpr float kMostLoadedDrainageEfficiency = 1.0f;

// The most events of one kind a year may hold: the engine's tables, which
// the pages and the site files follow.
int MostEvents(EventKind kind);

// The entry of `name`, or nullptr.
const ValueLimit* FindLimit(std::string_view name);

// "" or "<what> <value> is outside <low> to <high>" for the entry `name`
// (a value that is not a number lies outside every range). An unknown
// name is a fault of the caller and reads as a problem too.
std::string LimitProblem(std::string_view name, double value);
// The same, naming the value by its label or key in `layout`:
// the value of "--pH" 15 is outside 1 to 14.
std::string LimitProblem(std::string_view name, double value, SiteLayout layout);

// The soil values of a record: each within its range, the wilting point
// below the field capacity. The soil page names a value by what it is, a
// site file by its label or key.
std::string SoilRecordProblem(const SiteInputRecord& record);
std::string SoilRecordProblem(const SiteInputRecord& record, SiteLayout layout);
// The soil page's Accept: each of its values (record field name and value)
// within its range, named by what it is, and the wilting point below the
// field capacity. A value of 0 passes: the page keeps the record's, the
// texture's or a derived value in its place.
std::string SoilPageProblem(std::initializer_list<std::pair<const char*, float>> values);

// A crop of a cycle year: dates that exist, flags of 0 or 1, and for a
// crop other than type 0 (none) its values within range (the C/N of an
// organ only when it has a share).
std::string CropLimitProblem(const CropRecord& crop, SiteLayout layout = SiteLayout::kPage);

// The per-year event files: the count within the engine's table, dates
// that exist, values within range.
std::string EventLimitProblem(const TillageFile& file, SiteLayout layout = SiteLayout::kPage);
std::string EventLimitProblem(const FertilizationFile& file, SiteLayout layout = SiteLayout::kPage);
std::string EventLimitProblem(const ManureFile& file, SiteLayout layout = SiteLayout::kPage);
std::string EventLimitProblem(const PlasticFile& file, SiteLayout layout = SiteLayout::kPage);
std::string EventLimitProblem(const FloodFile& file, SiteLayout layout = SiteLayout::kPage);
std::string EventLimitProblem(const IrrigationFile& file, SiteLayout layout = SiteLayout::kPage);
std::string EventLimitProblem(const GrazingFile& file, SiteLayout layout = SiteLayout::kPage);
std::string EventLimitProblem(const CuttingFile& file, SiteLayout layout = SiteLayout::kPage);

// Everything of a parsed site file the pages and the engine-input writer
// would refuse, checked before anything is committed: the record values
// and the soil, the climate file list against the simulated years, every
// crop and event of every cycle year, and cropping systems that cover the
// simulated years. "" or the first problem, naming where (crop field,
// cropping system, year) and the label or key with its value.
std::string SiteContentsLimitProblem(const SiteFileContents& contents, SiteLayout layout);

}  // namespace vesk::siteinput
