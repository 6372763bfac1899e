#pragma once
// The one table of the values a site may hold: the site-file readers of
// both layouts, the pages' Accept and the engine-input writer all check
// against it, so a value one of them takes, the others take too. Each
// entry names its quantity, its range, how a page names it, and the label
// and key that carry it in the labelled and keyed site files.

#include <initializer_list>
#include <span>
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

// The least hydraulic conductivity (m/hour) a site holds: the texture
// defaults, the soil page, the site-file save and both site-file readers
// raise a lower one to it, so that a site saved on a fine soil reopens to
// the run it was saved from.
inline constexpr float kLeastHydroConductivity = 0.008f;
// The most drainage efficiency a site holds: the readers lower a higher
// one (the water-table depths of older layouts) to it, and so does the save.
inline constexpr float kMostDrainageEfficiency = 1.0f;
// The corrections a soil gets on its way into and out of a site file (both
// readers, where the file holds the hydraulic block, and the save): a
// conductivity below kLeastHydroConductivity is raised to it and a drainage
// efficiency above kMostDrainageEfficiency lowered to it. A value no
// correction covers (negative, not a number) is left for the limits to
// refuse.
void CorrectSoilValues(float& hydroConductivity, float& drainageEfficiency);

// The most events of one kind a year may hold: the engine's tables, which
// the pages and the site files follow.
int MostEvents(EventKind kind);

// The entry of `name`, or nullptr.
const ValueLimit* FindLimit(std::string_view name);
// Every entry, in the table's order.
std::span<const ValueLimit> ValueLimits();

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

// The one check of a site record, shared by the site-file readers and the
// site-file writers (which read back what they are about to save), so that
// what one takes the other takes: the site and climate values each within
// its range, with the climate page's required ones entered (latitude, NH3
// and CO2 not 0), then the soil (SoilRecordProblem). "" or the first
// problem.
std::string SiteRecordLimitProblem(const SiteInputRecord& record, SiteLayout layout);
// Its first part, the site and climate values alone: the climate page's
// Accept and the engine-input writer check them too, so that what OK runs
// can be saved and opened again.
std::string SiteAndClimateLimitProblem(const SiteInputRecord& record, SiteLayout layout);

// Everything of a parsed site file the pages and the engine-input writer
// would refuse, checked before anything is committed: the record values
// and the soil, the climate file list against the simulated years, every
// crop and event of every cycle year, and cropping systems that cover the
// simulated years. "" or the first problem, naming where (crop field,
// cropping system, year) and the label or key with its value.
std::string SiteContentsLimitProblem(const SiteFileContents& contents, SiteLayout layout);

// All that a site-file reader refuses in what it parsed, the one check both
// readers make before committing and both writers make on the bytes they
// are about to save: CheckSiteFileContents, then SiteContentsLimitProblem.
std::string SiteFileProblem(const SiteFileContents& contents, SiteLayout layout);

}  // namespace vesk::siteinput
