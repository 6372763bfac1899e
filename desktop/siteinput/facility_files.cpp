/*
 * Reads, writes and checks the farm's manure-handling working files: the number of feedlots a year
 * has, each feedlot, the compost, the lagoon, the digester and the field area. Each file type has
 * a Parse that pulls tokens from a TokenReader in a fixed order, a Format that writes them back in
 * that order for either layout, and a Check that returns "" or the first thing the engine's
 * readers would refuse. RouteProblem then checks across files that no manure is sent to a facility
 * the farm lacks, where a zero porosity, capacity or retention time marks that facility absent.
 * ResetFarmWorkingFiles writes the empty farm's files.
 */
#include "vesk/siteinput/facility_files.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "chain_year.h"       // the engine's feedlot table
#include "facility_state.h"   // its removal-event table and name buffers
#include "facility_totals.h"  // its animal types
#include "value_checks.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {

// Largest retention time whose emptying day the engine can count in an int.
constexpr float kLongestRetention = 2147483648.0f;
// The bounds the engine's readers hold a farm's amounts to.
constexpr float kMostHeads = 1.0e7f;
constexpr float kMostFeedRate = 1000.0f;  // kg dry matter a head and day
constexpr float kMostArea = 1.0e9f;       // m2 of floor or lagoon surface, ha of field
constexpr float kMostBedding = 1.0e9f;    // kg dry matter
// Shares that split one amount may give away the whole and this rounding
// more, no more.
constexpr float kSplitRounding = 1.0e-4f;

// Only space, tab, newline, carriage return, vertical tab and form feed count as blanks; other
// control characters pass.
bool HoldsBlank(const std::string& word) {
    for (char c : word) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return true;
    }
    return false;
}

// Returns "" for a name that is not empty, fits in max characters and holds no blank, so it stays
// one token when the file is read back.
std::string NameProblem(const std::string& name, const char* what, std::size_t max) {
    if (name.empty()) return std::string(what) + " is empty";
    if (name.size() > max) return std::string(what) + " is longer than " + std::to_string(max) + " characters";
    if (HoldsBlank(name)) return std::string(what) + " \"" + name + "\" holds a blank";
    return {};
}

// Reads count removals of five tokens each: month, day, the field share, the second share and the
// share that stays. Messages number removals from 1 and name the facility, as in "the month of
// lagoon removal 2".
void ReadRemovals(TokenReader& reader, std::vector<RemovalEvent>& removals, int count, const char* facility) {
    if (count < 0 || count > MaxRemovalEvents()) {
        reader.Fail(std::string("the number of ") + facility + " removals " + std::to_string(count) +
                    " is outside 0 to " + std::to_string(MaxRemovalEvents()));
    }
    removals.resize(static_cast<std::size_t>(count));
    for (int e = 0; e < count; ++e) {
        const std::string what = std::string(" of ") + facility + " removal " + std::to_string(e + 1);
        RemovalEvent& r = removals[static_cast<std::size_t>(e)];
        r.month = reader.Int("the month" + what);
        r.day = reader.Int("the day" + what);
        r.toField = reader.Float("the fraction to the field" + what);
        r.toOther = reader.Float("the second fraction" + what);
        r.remain = reader.Float("the remaining fraction" + what);
    }
}

// "" or why an amount with no upper bound is not one.
std::string NegativeProblem(float value, const std::string& what, const char* unit = "") {
    // The finiteness test comes first because positive infinity would pass the >= 0 test and NaN
    // would be reported as negative.
    if (!std::isfinite(value)) {
        return FormatText("%s %g%s is not a finite number", what.c_str(), static_cast<double>(value), unit);
    }
    if (value >= 0.0f) return {};
    return FormatText("%s %g%s cannot be negative", what.c_str(), static_cast<double>(value), unit);
}

// "" or why a value the model only carries along is not a number it can read.
std::string FiniteProblem(float value, const std::string& what) {
    if (std::isfinite(value)) return {};
    return FormatText("%s %g is not a finite number", what.c_str(), static_cast<double>(value));
}

// The first problem of a file's checks, in the order given.
std::string FirstProblem(std::initializer_list<std::string> problems) {
    // All the problems are built before the call, so every check in the list runs. The list's
    // order only decides which message is returned.
    for (const std::string& p : problems) {
        if (!p.empty()) return p;
    }
    return {};
}

// Shares of one amount: each 0 to 1, together no more than the whole.
// Messages start with `where`; `shares` names them together.
template <std::size_t N>
std::string SplitProblem(const std::array<float, N>& values, const std::array<const char*, N>& names,
                         const std::string& where, const char* shares) {
    // A share outside 0 to 1 is reported before the sum is looked at. With an empty where and
    // shares "the liquid fractions", five fractions of 0.3 sum to 1.5 and give "the liquid
    // fractions add up to 1.5, more than 1".
    float sum = 0.0f;
    for (std::size_t k = 0; k < N; ++k) {
        if (std::string p = RangeProblem(values[k], 0.0f, 1.0f, where + names[k]); !p.empty()) return p;
        sum += values[k];
    }
    if (sum <= 1.0f + kSplitRounding) return {};
    return FormatText("%s%s add up to %g, more than 1", where.c_str(), shares, static_cast<double>(sum));
}

// A day of the model's year, which has no leap day.
bool IsDateOfYear(int month, int day) {
    // A negative JulianDay is taken as no date. A month's length is the gap between its first day
    // and the next month's first day, so February gets 28 in this year. December has no next month
    // and is fixed at 31.
    if (JulianDay(month, day) < 0) return false;
    const int monthLength = month == 12 ? 31 : JulianDay(month + 1, 1) - JulianDay(month, 1);
    return day <= monthLength;
}

// Each removal on a date of the year, its three shares splitting what the
// facility holds; `other` names the second destination's share.
std::string RemovalProblem(const std::vector<RemovalEvent>& removals, const char* facility, const char* other) {
    // The count limit is checked before any removal, then each removal's date and then its three
    // shares. Messages begin with the facility and the 1-based removal, such as "compost removal
    // 2: ".
    if (removals.size() > static_cast<std::size_t>(MaxRemovalEvents())) {
        return std::to_string(removals.size()) + " " + facility + " removals; at most " +
               std::to_string(MaxRemovalEvents());
    }
    for (std::size_t e = 0; e < removals.size(); ++e) {
        const RemovalEvent& r = removals[e];
        const std::string what = FormatText("%s removal %zu: ", facility, e + 1);
        if (!IsDateOfYear(r.month, r.day)) {
            return what + FormatText("month %d, day %d is not a date of the year", r.month, r.day);
        }
        const std::array<const char*, 3> shares = {"the share to the field", other, "the share that stays"};
        if (std::string p = SplitProblem(std::array{r.toField, r.toOther, r.remain}, shares, what, "the shares");
            !p.empty()) {
            return p;
        }
    }
    return {};
}

void AppendRemovals(std::string& out, const std::vector<RemovalEvent>& removals, const char* format) {
    // format must take two ints and then three floating values, in the order month, day, field
    // share, second share, share that stays.
    for (const RemovalEvent& r : removals) AppendText(out, format, r.month, r.day, r.toField, r.toOther, r.remain);
}

}  // namespace

int MaxFeedlots() { return vesk::kMaxChainFeedlots; }
int MaxRemovalEvents() { return vesk::kRemovalEventSlots - 1; }
// These name lengths leave one byte of each engine buffer for the terminating null. herdFileName
// is a table of buffers, so its first entry gives the size.
std::size_t MaxHerdFileNameLength() { return sizeof(vesk::FacilityState::herdFileName[0]) - 1; }
std::size_t MaxIndoorClimateNameLength() { return sizeof(vesk::FacilityState::indoorClimateFileName) - 1; }

std::string FeedlotCountPath(int year) { return InterFile(FormatText("TotalFeedLots_%d", year)); }
// Feedlot files carry the year and the feedlot number in their names, so FeedlotPath(1, 2) names
// ManureHouse_1_2.txt in the folder InterFile resolves to.
std::string FeedlotPath(int year, int feedlot) { return InterFile(FormatText("ManureHouse_%d_%d.txt", year, feedlot)); }
std::string CompostPath() { return InterFile("ManureCompost.txt"); }
std::string LagoonPath() { return InterFile("ManureLagoon.txt"); }
std::string DigesterPath() { return InterFile("ManureDigester.txt"); }
std::string FieldAreaPath() { return InterFile("ManureField.txt"); }

// ---- Feedlots

void Parse(TokenReader& reader, FeedlotCountFile& file) { file.count = reader.Int("the number of feedlots"); }

std::string Format(const FeedlotCountFile& file, FileLayout) { return FormatText("%d", file.count); }

std::string Check(const FeedlotCountFile& file) {
    if (file.count < 0 || file.count > MaxFeedlots()) {
        return "the number of feedlots " + std::to_string(file.count) + " is outside 0 to " +
               std::to_string(MaxFeedlots());
    }
    return {};
}

void Parse(TokenReader& reader, FeedlotFile& f) {
    // The file is reset first, so fields of branches this data source does not read keep their
    // defaults instead of earlier values. Sources 1 and 2 name a daily file and 3 picks a swine
    // model. Any other value reads a group count and one average-herd line of type, heads, feed
    // rate, crude protein and feed P.
    f = FeedlotFile{};
    f.dataSource = reader.Int("the data source");
    if (f.dataSource == 1 || f.dataSource == 2) {
        f.sourceFile = reader.Word(f.dataSource == 1 ? "the daily herd file name" : "the daily excretion file name",
                                   MaxHerdFileNameLength());
    } else if (f.dataSource == 3) {
        f.swineModel = reader.Int("the swine model choice");
    } else {
        f.groupCount = reader.Int("the herd group count");
        f.animalType = reader.Int("the animal type");
        f.heads = reader.Float("the heads");
        f.feedRate = reader.Float("the feed rate");
        f.crudeProtein = reader.Float("the crude protein");
        f.feedPhosphorus = reader.Float("the feed phosphorus");
    }
    f.floorArea = reader.Float("the floor area");
    f.floorType = reader.Int("the floor type");
    f.beddingMaterial = reader.Int("the bedding material");
    f.beddingCN = reader.Float("the bedding C/N ratio");
    f.beddingInterval = reader.Float("the bedding interval");
    f.beddingAmount = reader.Float("the bedding amount");
    f.ventilation = reader.Int("the ventilation");
    f.fanRate = reader.Float("the fan rate");
    f.indoorClimateFile = reader.Word("the indoor climate file name", MaxIndoorClimateNameLength());
    f.removalFrequency = reader.Float("the removal frequency");
    for (float& v : f.liquid) v = reader.Float("a liquid manure fraction");
    for (float& v : f.solid) v = reader.Float("a solid manure fraction");
    f.flushing = reader.Int("the flushing liquid");
}

std::string Format(const FeedlotFile& f, FileLayout layout) {
    std::string out = FormatText("%d\n", f.dataSource);
    if (f.dataSource == 1 || f.dataSource == 2) {
        AppendText(out, "%s\n", f.sourceFile.c_str());
    } else if (f.dataSource == 3) {
        AppendText(out, "%d\n", f.swineModel);
    } else {
        AppendText(out, "%d\n", f.groupCount);
        // Tokens come out in the order Parse reads them. The site-file layout pads the herd line
        // to fixed widths and rounds heads and feed rate to two decimals, protein and P to four.
        // The other layout writes %f's six decimals.
        AppendText(out, layout == FileLayout::kSiteFile ? "%3d  %8.2f  %8.2f  %8.4f  %8.4f\n" : "%d  %f  %f  %f %f\n",
                   f.animalType, f.heads, f.feedRate, f.crudeProtein, f.feedPhosphorus);
    }
    AppendText(out, "%f  %d\n", f.floorArea, f.floorType);
    AppendText(out, "%d  %f  %f  %f\n", f.beddingMaterial, f.beddingCN, f.beddingInterval, f.beddingAmount);
    AppendText(out, "%d  %f  %s\n", f.ventilation, f.fanRate, f.indoorClimateFile.c_str());
    AppendText(out, "%f\n", f.removalFrequency);
    for (const auto* fractions : {&f.liquid, &f.solid}) {
        const auto& v = *fractions;
        AppendText(out, "%f %f %f %f %f\n", v[0], v[1], v[2], v[3], v[4]);
    }
    AppendText(out, "%d\n", f.flushing);
    return out;
}

std::string Check(const FeedlotFile& f) {
    // The data-source branch mirrors Parse, so only the values that source reads are checked.
    // After it come the values every feedlot has.
    if (f.dataSource == 1 || f.dataSource == 2) {
        if (std::string p = NameProblem(f.sourceFile, "the daily animal data file name", MaxHerdFileNameLength());
            !p.empty()) {
            return p;
        }
    } else if (f.dataSource == 3) {
        if (f.swineModel != 4 && f.swineModel != 5) {
            return "the swine model choice " + std::to_string(f.swineModel) + " is neither 4 (growth) nor 5 (sow)";
        }
    } else {
        if (f.animalType < 0 || f.animalType >= vesk::kAnimalTypes) {
            return "the animal type " + std::to_string(f.animalType) + " is outside 0 to " +
                   std::to_string(vesk::kAnimalTypes - 1);
        }
        if (std::string p = FirstProblem({
                RangeProblem(f.heads, 0.0f, kMostHeads, "the number of heads"),
                RangeProblem(f.feedRate, 0.0f, kMostFeedRate, "the feed rate (kg dry matter a head and day)"),
                RangeProblem(f.crudeProtein, 0.0f, 100.0f, "the crude protein (%)"),
                RangeProblem(f.feedPhosphorus, 0.0f, 100.0f, "the feed P (%)"),
            });
            !p.empty()) {
            return p;
        }
    }
    // An empty name is refused, so a feedlot without an indoor climate file must give "None".
    if (std::string p = NameProblem(f.indoorClimateFile, "the indoor climate file name (\"None\" for none)",
                                    MaxIndoorClimateNameLength());
        !p.empty()) {
        return p;
    }
    // Bedding is split into pools by its C/N ratio, which divides.
    const std::string beddingRatio =
        f.beddingAmount > 0.0f && !(f.beddingCN > 0.0f)
            ? FormatText("the bedding C/N ratio %g is not above 0, with bedding of %g kg",
                         static_cast<double>(f.beddingCN), static_cast<double>(f.beddingAmount))
            : std::string();
    // The names follow the five fractions' order: compost, lagoon, digester, field, remaining.
    // RouteProblem reads the first three as destinations.
    static constexpr std::array<const char*, 5> kLiquid = {
        "the liquid fraction to compost", "the liquid fraction to lagoon", "the liquid fraction to digester",
        "the liquid fraction to field", "the liquid fraction remaining"};
    static constexpr std::array<const char*, 5> kSolid = {
        "the solid fraction to compost", "the solid fraction to lagoon", "the solid fraction to digester",
        "the solid fraction to field", "the solid fraction remaining"};
    // The bedding C/N finiteness check is listed before the ratio check, so a NaN ratio gets the
    // finiteness message. With 50 kg of bedding a ratio of 0 is refused, while with no bedding any
    // finite ratio passes.
    return FirstProblem({
        RangeProblem(f.floorArea, 0.0f, kMostArea, "the floor area", " m2"),
        RangeProblem(f.beddingAmount, 0.0f, kMostBedding, "the bedding amount", " kg"),
        FiniteProblem(f.beddingCN, "the bedding C/N ratio"),
        beddingRatio,
        FiniteProblem(f.beddingInterval, "the bedding interval"),
        FiniteProblem(f.fanRate, "the fan rate"),
        FiniteProblem(f.removalFrequency, "the removal frequency"),
        SplitProblem(f.liquid, kLiquid, "", "the liquid fractions"),
        SplitProblem(f.solid, kSolid, "", "the solid fractions"),
    });
}

// ---- Compost

void Parse(TokenReader& reader, CompostFile& f) {
    f.porosity = reader.Float("the compost porosity");
    f.cover = reader.Int("the compost cover");
    // The removal count sits between the cover and the litter values in the file, so it is read
    // here but used only after the litter values.
    const int count = reader.Int("the number of compost removals");
    f.litterAmount = reader.Float("the extra litter amount");
    f.litterCN = reader.Float("the extra litter C/N ratio");
    ReadRemovals(reader, f.removals, count, "compost");
}

std::string Format(const CompostFile& f, FileLayout layout) {
    // The count written is the size of removals, so it always matches the removal lines that
    // follow. The non-site layout leaves a trailing space on each removal line.
    std::string out = FormatText("%f  %d  %d  %f  %f\n", f.porosity, f.cover, static_cast<int>(f.removals.size()),
                                 f.litterAmount, f.litterCN);
    AppendRemovals(out, f.removals, layout == FileLayout::kSiteFile ? "%d %d %f %f %f\n" : "%d %d %f %f %f \n");
    return out;
}

std::string Check(const CompostFile& f) {
    // The litter is split into pools by its C/N ratio, which divides.
    const std::string litterRatio =
        f.litterAmount > 0.0f && !(f.litterCN > 0.0f)
            ? FormatText("the extra litter C/N ratio %g is not above 0, with litter of %g kg",
                         static_cast<double>(f.litterCN), static_cast<double>(f.litterAmount))
            : std::string();
    // Porosity must lie within 0 to 1, and 0 marks a farm without compost for HasCompost. The
    // extra litter amount has no upper bound.
    return FirstProblem({
        RangeProblem(f.porosity, 0.0f, 1.0f, "the compost porosity"),
        NegativeProblem(f.litterAmount, "the extra litter amount", " kg"),
        FiniteProblem(f.litterCN, "the extra litter C/N ratio"),
        litterRatio,
        RemovalProblem(f.removals, "compost", "the share sold"),
    });
}

// ---- Lagoon

void Parse(TokenReader& reader, LagoonFile& f) {
    f.capacity = reader.Float("the lagoon capacity");
    f.surfaceArea = reader.Float("the lagoon surface area");
    f.cover = reader.Int("the lagoon cover");
    f.rainFlag = reader.Int("the lagoon rain flag");
    // The removal count is the fifth token, read just before the removals it counts.
    ReadRemovals(reader, f.removals, reader.Int("the number of lagoon removals"), "lagoon");
}

std::string Format(const LagoonFile& f, FileLayout layout) {
    const bool site = layout == FileLayout::kSiteFile;
    // The site layout separates values with two spaces; the other uses one and ends each line with
    // a space.
    std::string out = FormatText(site ? "%f  %f  %d  %d  %d\n" : "%f %f %d %d %d \n", f.capacity, f.surfaceArea,
                                 f.cover, f.rainFlag, static_cast<int>(f.removals.size()));
    AppendRemovals(out, f.removals, site ? "%d  %d  %f  %f  %f\n" : "%d %d %f %f %f \n");
    return out;
}

std::string Check(const LagoonFile& f) {
    // A capacity of 0 is a farm without lagoon (the empty farm's).
    return FirstProblem({
        NegativeProblem(f.capacity, "the lagoon capacity", " m3"),
        RangeProblem(f.surfaceArea, 0.0f, kMostArea, "the lagoon surface area", " m2"),
        RemovalProblem(f.removals, "lagoon", "the share to the digester"),
    });
}

// ---- Digester and field

void Parse(TokenReader& reader, DigesterFile& f) {
    f.temperatureClass = reader.Int("the digester temperature class");
    f.classFactor = reader.Float("the methane productivity factor");
    f.retentionDays = reader.Float("the retention time");
    f.toField = reader.Float("the digester fraction to the field");
    f.toLagoon = reader.Float("the digester fraction to the lagoon");
    f.toBedding = reader.Float("the digester fraction to bedding");
}

std::string Format(const DigesterFile& f, FileLayout) {
    return FormatText("%d  %f  %f\n%f  %f  %f\n", f.temperatureClass, f.classFactor, f.retentionDays, f.toField,
                      f.toLagoon, f.toBedding);
}

std::string Check(const DigesterFile& f) {
    // A retention time of 0 is a farm without digester (the empty farm's);
    // a longer one than an int counts in days has no emptying day.
    if (!(f.retentionDays >= 0.0f && f.retentionDays < kLongestRetention)) {
        return FormatText("the retention time %g is not 0 (no digester) or a number of days that can be counted",
                          static_cast<double>(f.retentionDays));
    }
    // The share kept for bedding is whatever the other two leave.
    static constexpr std::array<const char*, 2> kShares = {"the effluent share to the field",
                                                           "the effluent share to the lagoon"};
    // Only the field and lagoon shares are split-checked, so 0.6 to the field with 0.5 to the
    // lagoon is refused as 1.1. The bedding share only has to be finite.
    return FirstProblem({
        FiniteProblem(f.classFactor, "the methane productivity factor"),
        SplitProblem(std::array{f.toField, f.toLagoon}, kShares, "", "the effluent shares to field and lagoon"),
        FiniteProblem(f.toBedding, "the effluent share to bedding"),
    });
}

void Parse(TokenReader& reader, FieldAreaFile& f) { f.area = reader.Float("the field area"); }

std::string Format(const FieldAreaFile& f, FileLayout layout) {
    // Only the site-file layout ends the area with a newline.
    return FormatText(layout == FileLayout::kSiteFile ? "%f\n" : "%f", f.area);
}

std::string Check(const FieldAreaFile& f) {
    return RangeProblem(f.area, 0.0f, kMostArea, "the field area", " ha");
}

// ---- Routes between the farm's facilities

bool HasCompost(const CompostFile& f) { return f.porosity > 0.0f; }
// A NaN value fails each of these tests, so the facility counts as absent.
bool HasLagoon(const LagoonFile& f) { return f.capacity > 0.0f; }
bool HasDigester(const DigesterFile& f) { return f.retentionDays > 0.0f; }

namespace {

enum class Facility { kCompost, kLagoon, kDigester };

// "" when the farm has the facility, else the end of a refusal saying which
// file leaves it out.
std::string Absence(const FarmFacilities& farm, Facility facility) {
    // For a lagoon of capacity 0 the text reads "<lagoon path> gives the lagoon a capacity of 0:
    // the farm has no lagoon".
    const auto missing = [](const std::string& path, const char* setting, const char* name) {
        return FormatText("%s gives the %s %s of 0: the farm has no %s", path.c_str(), name, setting, name);
    };
    switch (facility) {
        case Facility::kCompost:
            if (HasCompost(farm.compost)) return {};
            return missing(CompostPath(), "a porosity", "compost");
        case Facility::kLagoon:
            return HasLagoon(farm.lagoon) ? std::string() : missing(LagoonPath(), "a capacity", "lagoon");
        case Facility::kDigester:
            return HasDigester(farm.digester) ? std::string()
                                              : missing(DigesterPath(), "a retention time", "digester");
    }
    return {};
}

}  // namespace

// Only the first three of each five fractions are looked at, since the field and remaining shares
// need no facility. With liquid[1] at 0.4 and no lagoon the result is "the liquid fraction to
// lagoon is 0.4, but " followed by Absence's text. Liquid comes before solid and compost before
// lagoon and digester, so the first bad route in that order is reported.
std::string RouteProblem(const FeedlotFile& f, const FarmFacilities& farm) {
    // The first three of each five fractions go to compost, lagoon and
    // digester, as the engine's manure removal sends them.
    static constexpr std::array<std::pair<Facility, const char*>, 3> kDestinations = {
        {{Facility::kCompost, "compost"}, {Facility::kLagoon, "lagoon"}, {Facility::kDigester, "digester"}}};
    for (const auto& [part, shares] : {std::pair{"liquid", &f.liquid}, std::pair{"solid", &f.solid}}) {
        for (std::size_t k = 0; k < kDestinations.size(); ++k) {
            const float share = (*shares)[k];
            // !(share > 0) also skips NaN and negative shares, which Check refuses on its own.
            if (!(share > 0.0f)) continue;
            if (std::string absent = Absence(farm, kDestinations[k].first); !absent.empty()) {
                return FormatText("the %s fraction to %s is %g, but %s", part, kDestinations[k].second,
                                  static_cast<double>(share), absent.c_str());
            }
        }
    }
    return {};
}

// Two routes are checked: a lagoon removal with a share to the digester needs a digester, and
// digester effluent sent to the lagoon needs a lagoon. Compost removals are not checked, since
// their second share is the share sold.
std::string RouteProblem(const FarmFacilities& farm) {
    // A facility the farm does not have holds nothing, so only routes out of
    // one it has can carry manure.
    if (HasLagoon(farm.lagoon)) {
        const std::vector<RemovalEvent>& removals = farm.lagoon.removals;
        for (std::size_t e = 0; e < removals.size(); ++e) {
            if (!(removals[e].toOther > 0.0f)) continue;
            if (std::string absent = Absence(farm, Facility::kDigester); !absent.empty()) {
                // The removal is named by its 1-based number and month/day, as in "removal 2
                // (3/15)".
                return FormatText("lagoon: removal %zu (%d/%d) sends %g of the lagoon to the digester, but %s", e + 1,
                                  removals[e].month, removals[e].day, static_cast<double>(removals[e].toOther),
                                  absent.c_str());
            }
        }
    }
    if (HasDigester(farm.digester) && farm.digester.toLagoon > 0.0f) {
        if (std::string absent = Absence(farm, Facility::kLagoon); !absent.empty()) {
            return FormatText("digester: the effluent share to the lagoon is %g, but %s",
                              static_cast<double>(farm.digester.toLagoon), absent.c_str());
        }
    }
    return {};
}

// ---- The farm's empty state

void ResetFarmWorkingFiles() {
    // The intermediate folder is made first so the writes below have a place to land. Any failed
    // write ends through CreateErrorExit with the write's result.
    platform::MakeDirectories(kInterFolder);
    auto write = [](const std::string& path, const std::string& contents) {
        if (auto written = WriteTextFile(path, contents); !written) CreateErrorExit(written);
    };
    // The empty feedlot as the livestock dialogs expect to find it: the
    // average-herd source with one group, nothing in it, no flushing choice.
    std::string emptyFeedlot = FormatText("%d  %d\n", 0, 1);
    // The herd line uses the same fixed widths as the site-file layout of Format.
    AppendText(emptyFeedlot, "%3d  %8.2f  %8.2f  %8.4f  %8.4f\n", 0, 0.0, 0.0, 0.0, 0.0);
    AppendText(emptyFeedlot, "%f  %d\n", 0.0, 0);
    AppendText(emptyFeedlot, "%d  %f  %d  %f\n", 0, 0.0, 0, 0.0);
    AppendText(emptyFeedlot, "%d  %f  %s\n", 0, 0.0, "None");
    AppendText(emptyFeedlot, "%f\n", 0.0);
    for (int k = 0; k < 2; ++k) AppendText(emptyFeedlot, "%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, 0.0);
    AppendText(emptyFeedlot, "%d\n", -1);
    // Every year from 0 to 10 gets feedlots 0 to 10, which is 121 feedlot files in all, and a
    // count file saying 1.
    for (int y = 0; y <= 10; ++y) {
        for (int j = 0; j <= 10; ++j) write(FeedlotPath(y, j), emptyFeedlot);
        write(FeedlotCountPath(y), FormatText("%d", 1));
    }
    write(InterFile("ManureGraze.txt"), FormatText("%d  %d  %d  %f\n", 0, 8, 0, 0.0));
    // Lagoon capacity 0, compost porosity 0 and digester retention time 0 make HasLagoon,
    // HasCompost and HasDigester false. In this state RouteProblem refuses any positive share sent
    // to them.
    write(LagoonPath(), FormatText("%f  %f  %d  %d  %d\n", 0.0, 0.0, 0, 0, 0) +
                            FormatText("%d %d %f  %f  %f\n", 0, 0, 0.0, 0.0, 0.0));
    write(CompostPath(), FormatText("%f  %d  %d  %f  %f\n", 0.0, 0, 0, 0.0, 0.0));
    write(DigesterPath(), FormatText("%d  %f  %f\n", 0, 0.0, 0.0) + FormatText("%f  %f  %f\n", 0.0, 0.0, 0.0));
    write(FieldAreaPath(), FormatText("%f", 0.0));
    write(CropNumberPath(), FormatText("%d  %d  %d\n", 0, 0, 0));
}

}  // namespace vesk::siteinput
