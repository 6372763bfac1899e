/*
 * Reads, writes and checks the per-year management files of each cropping system, and copies crop
 * records into the site record's staging arrays. Each event file kind has one constexpr EventTable
 * listing its columns in file order. ParseEvents, FormatEvents and CheckEvents all walk that one
 * table, so a file is read in the same order it is written. Each Parse reads through a TokenReader
 * and reports bad values through its Fail. Each Format builds text for a FileLayout, and each
 * Check returns an empty string when the file is fine or a message otherwise. kCropValues does the
 * same for crop records and ties each value to a staging array, so LoadStagingArea and
 * StagedCropRecord move the same fields.
 */
#include "vesk/siteinput/management_files.h"

#include <array>
#include <memory>

#include "vesk/platform/paths.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {

// The event count of a per-year file, within what the pages hold.
int ReadCount(TokenReader& reader, const char* what, int max) {
    // The label names the count in messages. Reading a tillage file with 291 where kTillage allows
    // 290 reports "the number of tillages 291 is outside 0 to 290".
    const int count = reader.Int(std::string("the number of ") + what);
    if (count < 0 || count > max) {
        reader.Fail(std::string("the number of ") + what + " " + std::to_string(count) + " is outside 0 to " +
                    std::to_string(max));
    }
    // The count is returned as read, so callers size their event vectors from it.
    return count;
}

// An empty result means the size is within bounds. Being unsigned, the count needs no lower check.
// For example, 291 tillages against 290 gives "291 tillages; at most 290".
std::string CountProblem(std::size_t count, const char* what, int max) {
    if (count <= static_cast<std::size_t>(max)) return {};
    return std::to_string(count) + " " + what + "; at most " + std::to_string(max);
}

// Indices are zero-based while messages count from one. Nth("the month of tillage", 1) yields "the
// month of tillage 2".
std::string Nth(const char* what, std::size_t index) { return std::string(what) + " " + std::to_string(index + 1); }

// A word the readers take with one "%s": no blanks, not empty, within size.
std::string WordProblem(const std::string& word, const char* what, std::size_t max) {
    // The checks run in this order: empty, then too long, then blanks. A word that is both too
    // long and holds a blank is reported for its length.
    if (word.empty()) return std::string(what) + " is empty";
    if (word.size() > max) return std::string(what) + " is longer than " + std::to_string(max) + " characters";
    for (char c : word) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            return std::string(what) + " \"" + word + "\" holds a blank";
        }
    }
    return {};
}

// Casts to int so the count can be printed with "%d".
int Size(const auto& events) { return static_cast<int>(events.size()); }

// One value of an event line: an int, a float, or a row of floats (a
// fertilizer's amounts, a grazing's heads), and what follows it in the
// file, which a site file may lay out otherwise than the pages.
template <class E>
struct EventColumn {
    // The name of the value in messages, such as "the month", before " of " and the table's noun.
    const char* what;
    // Exactly one of intMember, floatMember and floats is set. The readers test intMember, then
    // floatMember, and fall back to floats.
    int E::*intMember = nullptr;
    float E::*floatMember = nullptr;
    // Returns the first element of a row of `count` floats inside the event.
    float* (*floats)(E&) = nullptr;
    // Only the floats case uses count. It must be at least one, since FormatEvents always writes
    // row[count - 1].
    int count = 1;
    // The text written after the value in every layout except a site file that has its own.
    const char* after = " ";
    // When set, it replaces `after` in the kSiteFile layout only. This lets a site file join
    // values that the pages put on separate lines.
    const char* afterInSiteFile = nullptr;
};

// Each builder sets one access member and leaves the other two null, which is what ParseEvents and
// FormatEvents branch on.
template <class E>
constexpr EventColumn<E> IntColumn(const char* what, int E::*m, const char* after,
                                   const char* afterInSiteFile = nullptr) {
    return {what, m, nullptr, nullptr, 1, after, afterInSiteFile};
}
template <class E>
constexpr EventColumn<E> FloatColumn(const char* what, float E::*m, const char* after,
                                     const char* afterInSiteFile = nullptr) {
    return {what, nullptr, m, nullptr, 1, after, afterInSiteFile};
}
template <class E>
constexpr EventColumn<E> FloatsColumn(const char* what, float* (*floats)(E&), int count, const char* after,
                                      const char* afterInSiteFile = nullptr) {
    return {what, nullptr, nullptr, floats, count, after, afterInSiteFile};
}

// The events of one per-year file: how messages name an event and the file's
// events, the most the file holds, and the values of each event in file order.
template <class E, std::size_t N>
struct EventTable {
    // The noun the column names are joined to, and the index is added after it.
    const char* of;      // "tillage": "the month of tillage 2"
    const char* plural;  // "tillages": "291 tillages; at most 290"
    // The one bound used both when a count is read and when a file is checked.
    int max;
    // Columns in the order they appear in the file, per event.
    std::array<EventColumn<E>, N> columns;
};

// The events vector must already be sized to the file's count. Each event's columns are then read
// in table order. Every element of a floats row is reported under the same message, such as "a
// fertilizer amount of fertilization 3".
template <class E, std::size_t N>
void ParseEvents(TokenReader& reader, std::vector<E>& events, const EventTable<E, N>& table) {
    for (std::size_t k = 0; k < events.size(); ++k) {
        E& e = events[k];
        for (const EventColumn<E>& c : table.columns) {
            const std::string what = std::string(c.what) + " of " + table.of;
            if (c.intMember != nullptr) {
                // A member pointer writes straight into the event's field.
                e.*c.intMember = reader.Int(Nth(what.c_str(), k));
            } else if (c.floatMember != nullptr) {
                e.*c.floatMember = reader.Float(Nth(what.c_str(), k));
            } else {
                float* row = c.floats(e);
                for (int i = 0; i < c.count; ++i) row[i] = reader.Float(Nth(what.c_str(), k));
            }
        }
    }
}

// Appends events in the same column order ParseEvents reads. Ints use "%d" and floats "%f" with
// six decimals. The count line is written by the caller.
template <class E, std::size_t N>
void FormatEvents(std::string& out, const std::vector<E>& events, const EventTable<E, N>& table, FileLayout layout) {
    for (const E& e : events) {
        for (const EventColumn<E>& c : table.columns) {
            if (c.intMember != nullptr) {
                AppendText(out, "%d", e.*c.intMember);
            } else if (c.floatMember != nullptr) {
                AppendText(out, "%f", static_cast<double>(e.*c.floatMember));
            } else {
                // The accessor takes a non-const event but is only read here.
                const float* row = c.floats(const_cast<E&>(e));
                // Every element but the last is followed by a space. The last gets the column's
                // separator, so the five grazing heads end in "\n" on the pages but in " " in a
                // site file.
                for (int i = 0; i + 1 < c.count; ++i) AppendText(out, "%f ", static_cast<double>(row[i]));
                AppendText(out, "%f", static_cast<double>(row[c.count - 1]));
            }
            // Picks the site file separator only when the layout is kSiteFile and the column
            // defines one.
            out += layout == FileLayout::kSiteFile && c.afterInSiteFile != nullptr ? c.afterInSiteFile : c.after;
        }
    }
}

template <class E, std::size_t N>
int ReadEventCount(TokenReader& reader, const EventTable<E, N>& table) {
    return ReadCount(reader, table.plural, table.max);
}

template <class E, std::size_t N>
std::string CheckEvents(const std::vector<E>& events, const EventTable<E, N>& table) {
    return CountProblem(events.size(), table.plural, table.max);
}

// Written as "month  day  method" with two spaces between the values, one event per line.
constexpr EventTable<TillageEvent, 3> kTillage{
    "tillage", "tillages", kMaxTillageEntries,
    {IntColumn("the month", &TillageEvent::month, "  "), IntColumn("the day", &TillageEvent::day, "  "),
     IntColumn("the method", &TillageEvent::method, "\n")}};

// Three lines per event: the date and method; the seven amounts and the depth; then the release
// days and the four inhibitor values.
constexpr EventTable<FertilizerEvent, 10> kFertilization{
    "fertilization", "fertilizations", kMaxFertilizationEntries,
    {IntColumn("the month", &FertilizerEvent::month, " "), IntColumn("the day", &FertilizerEvent::day, " "),
     IntColumn("the method", &FertilizerEvent::method, "\n"),
     FloatsColumn<FertilizerEvent>(
         "a fertilizer amount", [](FertilizerEvent& e) { return e.amounts.data(); }, 7, " "),
     FloatColumn("the depth", &FertilizerEvent::depth, "\n"),
     FloatColumn("the release days", &FertilizerEvent::releaseDays, " "),
     FloatColumn("the nitrification inhibitor efficiency", &FertilizerEvent::nitrificationEfficiency, " "),
     FloatColumn("the nitrification inhibitor duration", &FertilizerEvent::nitrificationDuration, " "),
     FloatColumn("the urease inhibitor efficiency", &FertilizerEvent::ureaseEfficiency, " "),
     FloatColumn("the urease inhibitor duration", &FertilizerEvent::ureaseDuration, "\n")}};

// Two lines per event: the date, then the amount, C/N ratio, type and method.
constexpr EventTable<ManureEvent, 6> kManure{
    "manure application", "manure applications", kMaxManureEntries,
    {IntColumn("the month", &ManureEvent::month, " "), IntColumn("the day", &ManureEvent::day, "\n"),
     FloatColumn("the amount", &ManureEvent::amount, " "), FloatColumn("the C/N ratio", &ManureEvent::cnRatio, " "),
     IntColumn("the manure type", &ManureEvent::type, " "), IntColumn("the method", &ManureEvent::method, "\n")}};

// Three lines per event: the start date, the end date and the covered fraction.
constexpr EventTable<PlasticEvent, 5> kPlastic{
    "film", "film applications", kMaxPlasticEntries,
    {IntColumn("the start month", &PlasticEvent::startMonth, " "),
     IntColumn("the start day", &PlasticEvent::startDay, "\n"),
     IntColumn("the end month", &PlasticEvent::endMonth, " "), IntColumn("the end day", &PlasticEvent::endDay, "\n"),
     FloatColumn("the covered fraction", &PlasticEvent::coveredFraction, "\n")}};

// Four lines per event: the start date, the end date, the water N and the wetting and drying flag.
constexpr EventTable<FloodEvent, 6> kFlood{
    "flood", "floods", kMaxFloodEntries,
    {IntColumn("the start month", &FloodEvent::startMonth, " "), IntColumn("the start day", &FloodEvent::startDay, "\n"),
     IntColumn("the end month", &FloodEvent::endMonth, " "), IntColumn("the end day", &FloodEvent::endDay, "\n"),
     FloatColumn("the water N", &FloodEvent::waterN, "\n"),
     IntColumn("the wetting and drying flag", &FloodEvent::alternateWetDry, "\n")}};

constexpr EventTable<IrrigationEvent, 4> kIrrigation{
    "irrigation", "irrigations", kMaxIrrigationEntries,
    {IntColumn("the month", &IrrigationEvent::month, " "), IntColumn("the day", &IrrigationEvent::day, "\n"),
     FloatColumn("the water amount", &IrrigationEvent::amount, " "),
     IntColumn("the method", &IrrigationEvent::method, "\n")}};

// A site file keeps a grazing's heads and feed on one line, a cutting's
// fraction and part on one line.
constexpr EventTable<GrazingEvent, 9> kGrazing{
    "grazing", "grazings", kMaxGrazingEntries,
    {IntColumn("the start month", &GrazingEvent::startMonth, " "),
     IntColumn("the start day", &GrazingEvent::startDay, "\n"),
     IntColumn("the end month", &GrazingEvent::endMonth, " "), IntColumn("the end day", &GrazingEvent::endDay, "\n"),
     FloatColumn("the hours", &GrazingEvent::hours, "\n"),
     FloatsColumn<GrazingEvent>(
         "the heads", [](GrazingEvent& e) { return e.heads.data(); }, 5, "\n", " "),
     FloatColumn("the additional feed", &GrazingEvent::feed, " "),
     FloatColumn("the feed C/N", &GrazingEvent::feedCN, " "),
     IntColumn("the excreta handling", &GrazingEvent::excreta, "\n")}};

// In a site file the fraction and part share a line, because the fraction's site file separator is
// a space.
constexpr EventTable<CuttingEvent, 4> kCutting{
    "cutting", "cuttings", kMaxCuttingEntries,
    {IntColumn("the month", &CuttingEvent::month, " "), IntColumn("the day", &CuttingEvent::day, "\n"),
     FloatColumn("the fraction", &CuttingEvent::fraction, "\n", " "),
     IntColumn("the part", &CuttingEvent::part, "\n")}};

}  // namespace

// The file holding the number of cropping systems in a folder.
std::string RotationCountPath(const std::string& folder) { return InFolder(folder, "CropRotation.txt"); }

std::string RotationFilePath(const std::string& folder, int rotation) {
    // For rotation 2, this gives "CropRotation_2.txt" in the folder.
    return InFolder(folder, FormatText("CropRotation_%d.txt", rotation));
}

// For rotation 2, year 3, this gives "CropRotation_2_3.txt".
std::string CropYearPath(const std::string& folder, int rotation, int year) {
    return InFolder(folder, FormatText("CropRotation_%d_%d.txt", rotation, year));
}

std::string EventFilePath(const std::string& folder, EventKind kind, int rotation, int year) {
    // The index is the EventKind's value, so this list's order must follow the enumeration's. The
    // flooding kind in year 3 of rotation 2 maps to "CropFloo_2_3.txt".
    static constexpr const char* kPatterns[] = {"CropTill_%d_%d.txt",  "CropFert_%d_%d.txt",    "CropManu_%d_%d.txt",
                                                "CropPlastic_%d_%d.txt", "CropFloo_%d_%d.txt", "CropIrri_%d_%d.txt",
                                                "CropGraz_%d_%d.txt",  "GrassCut_%d_%d.txt"};
    return InFolder(folder, FormatText(kPatterns[static_cast<int>(kind)], rotation, year));
}

// ---- Rotation files

void Parse(TokenReader& reader, RotationCountFile& file) { file.count = reader.Int("the number of cropping systems"); }

// Three ints in this order, whatever the layout they were written in.
void Parse(TokenReader& reader, RotationFile& file) {
    file.id = reader.Int("the cropping system number");
    file.years = reader.Int("the years the cropping system lasts");
    file.cycleYears = reader.Int("the years of one cycle");
}

std::string Format(const RotationCountFile& file, FileLayout layout) {
    // A site file puts the count on its own line. Other layouts write it with no newline.
    return FormatText(layout == FileLayout::kSiteFile ? "%d\n" : "%d", file.count);
}

std::string Format(const RotationFile& file, FileLayout layout) {
    // A site file puts each value on its own line. Other layouts join them with spaces and no
    // final newline.
    return FormatText(layout == FileLayout::kSiteFile ? "%d\n%d\n%d\n" : "%d %d %d", file.id, file.years,
                      file.cycleYears);
}

std::string Check(const RotationCountFile& file) {
    // Parse accepts any int, and the range is enforced here.
    if (file.count < 0 || file.count > kMaxRotations) {
        return "the number of cropping systems " + std::to_string(file.count) + " is outside 0 to " +
               std::to_string(kMaxRotations);
    }
    return {};
}

std::string Check(const RotationFile& file) {
    // Only negatives are refused here. The upper bound on cycle years is checked in
    // LoadStagingArea against what the site record holds.
    if (file.years < 0 || file.cycleYears < 0) return "a cropping system cannot last a negative number of years";
    return {};
}

// ---- Crops of a cycle year

namespace {

// A crop record's values in file order, each with the staging array of the
// site record that holds it: the one list the crop file reader and the
// staging loader share.
struct CropValue {
    // Named in messages as, for example, "the planting day of crop 2".
    const char* what;
    // Exactly one of intMember and floatMember is set, together with the staging array of the same
    // kind. A null intMember marks a float value.
    int CropRecord::*intMember;
    float CropRecord::*floatMember;
    // A member of the site record indexed [rotation][year][crop].
    CropInts SiteInputRecord::*stagedInt;
    CropFloats SiteInputRecord::*stagedFloat;
};

// Fills the int pair and leaves the float pair null.
constexpr CropValue IntValue(const char* what, int CropRecord::*m, CropInts SiteInputRecord::*staged) {
    return {what, m, nullptr, staged, nullptr};
}
// Fills the float pair and leaves the int pair null.
constexpr CropValue FloatValue(const char* what, float CropRecord::*m, CropFloats SiteInputRecord::*staged) {
    return {what, nullptr, m, nullptr, staged};
}

using C = CropRecord;
using S = SiteInputRecord;
// The order is the order Parse reads a crop and the order of fields the staging copy uses. Format
// writes the same fields in the same order by hand, so a change here needs the matching change
// there.
constexpr CropValue kCropValues[] = {
    IntValue("the crop number", &C::order, &S::CropOrder),
    IntValue("the crop type", &C::cropType, &S::CropType),
    IntValue("the planting month", &C::plantMonth, &S::PlantMonth),
    IntValue("the planting day", &C::plantDay, &S::PlantDay),
    IntValue("the harvest month", &C::harvestMonth, &S::HarvestMonth),
    IntValue("the harvest day", &C::harvestDay, &S::HarvestDay),
    IntValue("the harvest year", &C::harvestYear, &S::HarvestYear),
    FloatValue("the residue fraction", &C::residueLeft, &S::ResidueLeft),
    FloatValue("the maximum yield", &C::maxYield, &S::MaxYield),
    FloatValue("the first crop value", &C::valueA, &S::CropValueA),
    IntValue("the transplanted flag", &C::transplanted, &S::Transplanted),
    FloatValue("the photosynthesis efficiency", &C::psnEfficiency, &S::PsnEfficiency),
    FloatValue("the second crop value", &C::valueB, &S::CropValueB),
    FloatValue("the tree maturity age", &C::treeMaturityAge, &S::TreeMaturityAge),
    IntValue("the cover crop flag", &C::coverCrop, &S::CoverCrop),
    IntValue("the perennial flag", &C::perennialCrop, &S::PerennialCrop),
    FloatValue("the grain fraction", &C::grainFraction, &S::GrainFraction),
    FloatValue("the leaf fraction", &C::leafFraction, &S::LeafFraction),
    FloatValue("the stem fraction", &C::stemFraction, &S::StemFraction),
    FloatValue("the root fraction", &C::rootFraction, &S::RootFraction),
    FloatValue("the grain C/N", &C::grainCN, &S::GrainCN),
    FloatValue("the leaf C/N", &C::leafCN, &S::LeafCN),
    FloatValue("the stem C/N", &C::stemCN, &S::StemCN),
    FloatValue("the root C/N", &C::rootCN, &S::RootCN),
    FloatValue("the thermal degree days", &C::thermalDegreeDays, &S::ThermalDegreeDays),
    FloatValue("the water requirement", &C::waterRequirement, &S::WaterRequirement),
    FloatValue("the optimum temperature", &C::optimumTemperature, &S::OptimumTemperature),
    FloatValue("the N fixation index", &C::nFixationIndex, &S::NFixationIndex),
    FloatValue("the vascularity", &C::vascularity, &S::Vascularity),
};

}  // namespace

// Reads the crop count, bounded by kMaxCropsPerYearFile, and then each crop's values in
// kCropValues order.
void Parse(TokenReader& reader, CropYearFile& file) {
    const int count = ReadCount(reader, "crops", kMaxCropsPerYearFile);
    file.crops.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        CropRecord& crop = file.crops[static_cast<std::size_t>(k)];
        // Appended to each value's name, so the second crop's planting day reads "the planting day
        // of crop 2".
        const std::string of = " of crop " + std::to_string(k + 1);
        for (const CropValue& v : kCropValues) {
            if (v.intMember != nullptr) {
                crop.*v.intMember = reader.Int(v.what + of);
            } else {
                crop.*v.floatMember = reader.Float(v.what + of);
            }
        }
    }
}

// The kSheet layout and the others write the same values in the same order. They differ only in
// spacing: one space or two between a month and day, and one value per line or four and five to a
// line.
std::string Format(const CropYearFile& file, FileLayout layout) {
    const bool page = layout == FileLayout::kSheet;
    std::string out = FormatText("%d\n", Size(file.crops));
    for (const CropRecord& c : file.crops) {
        AppendText(out, "%d\n%d\n", c.order, c.cropType);
        AppendText(out, page ? "%d %d\n" : "%d  %d\n", c.plantMonth, c.plantDay);
        AppendText(out, page ? "%d %d\n" : "%d  %d\n", c.harvestMonth, c.harvestDay);
        AppendText(out, "%d\n%f\n%f\n", c.harvestYear, c.residueLeft, c.maxYield);
        AppendText(out, "%f %d %f %f %f\n", c.valueA, c.transplanted, c.psnEfficiency, c.valueB, c.treeMaturityAge);
        AppendText(out, "%d\n%d\n", c.coverCrop, c.perennialCrop);
        const char* four = page ? "%f\n%f\n%f\n%f\n" : "%f %f %f %f\n";
        AppendText(out, four, c.grainFraction, c.leafFraction, c.stemFraction, c.rootFraction);
        AppendText(out, four, c.grainCN, c.leafCN, c.stemCN, c.rootCN);
        AppendText(out, page ? "%f\n%f\n%f\n%f\n%f\n" : "%f %f %f %f %f\n", c.thermalDegreeDays, c.waterRequirement,
                   c.optimumTemperature, c.nFixationIndex, c.vascularity);
    }
    return out;
}

// Only the crop count is checked here. Staging imposes its own smaller bound in LoadStagingArea.
std::string Check(const CropYearFile& file) { return CountProblem(file.crops.size(), "crops", kMaxCropsPerYearFile); }

// ---- Tillage

void Parse(TokenReader& reader, TillageFile& file) {
    // The vector is sized from the count before the events are read into it.
    file.events.resize(static_cast<std::size_t>(ReadEventCount(reader, kTillage)));
    ParseEvents(reader, file.events, kTillage);
}

std::string Format(const TillageFile& file, FileLayout layout) {
    std::string out = FormatText("%d\n", Size(file.events));
    FormatEvents(out, file.events, kTillage, layout);
    return out;
}

std::string Check(const TillageFile& file) { return CheckEvents(file.events, kTillage); }

// ---- Fertilization

void Parse(TokenReader& reader, FertilizationFile& file) {
    // The file is reset first, so a mode that returns early leaves no events or option from an
    // earlier read.
    file = FertilizationFile{};
    const int first = reader.Int("the number of fertilizations");
    // The first int is either a negative mode or the event count. Fertigation is followed by the
    // file name word, and the other two modes by nothing.
    if (first == kFertigation) {
        file.mode = kFertigation;
        file.fertigationFile = reader.Word("the fertigation file name", kMaxFertigationNameLength);
        return;
    }
    if (first == kAutoFertilization || first == kPrecisionFertilization) {
        file.mode = first;
        return;
    }
    // Any other negative value, or a count above the bound, is refused with both accepted ranges
    // in the message.
    if (first < 0 || first > kMaxFertilizationEntries) {
        reader.Fail("the number of fertilizations " + std::to_string(first) + " is neither -1 to -3 nor 0 to " +
                    std::to_string(kMaxFertilizationEntries));
    }
    // Reached with a count of 0 or more, which is the mode 0 case.
    file.events.resize(static_cast<std::size_t>(first));
    ParseEvents(reader, file.events, kFertilization);
    // The new-year file of the farm crop page holds the count alone.
    file.option = reader.AtEnd() ? 0 : reader.Int("the fertilization option");
}

std::string Format(const FertilizationFile& file, FileLayout layout) {
    // Modes are written as Parse reads them: fertigation with its name, other negative modes
    // alone, and mode 0 with the count, events and option.
    if (file.mode == kFertigation) return FormatText("%d\n%s\n", kFertigation, file.fertigationFile.c_str());
    if (file.mode < 0) return FormatText("%d\n", file.mode);
    std::string out = FormatText("%d\n", Size(file.events));
    FormatEvents(out, file.events, kFertilization, layout);
    AppendText(out, "%d\n", file.option);
    return out;
}

// Checks the mode first, then that automatic modes hold no events, then the count.
std::string Check(const FertilizationFile& file) {
    if (file.mode == kFertigation) {
        return WordProblem(file.fertigationFile, "the fertigation file name", kMaxFertigationNameLength);
    }
    if (file.mode < kPrecisionFertilization || file.mode > 0) {
        return "the fertilization mode " + std::to_string(file.mode) + " is not 0, -1, -2 or -3";
    }
    if (file.mode < 0 && !file.events.empty()) return "automatic fertilization modes hold no dated applications";
    return CheckEvents(file.events, kFertilization);
}

// ---- Manure

void Parse(TokenReader& reader, ManureFile& file) {
    file.events.resize(static_cast<std::size_t>(ReadEventCount(reader, kManure)));
    ParseEvents(reader, file.events, kManure);
}

std::string Format(const ManureFile& file, FileLayout layout) {
    std::string out = FormatText("%d\n", Size(file.events));
    FormatEvents(out, file.events, kManure, layout);
    return out;
}

std::string Check(const ManureFile& file) { return CheckEvents(file.events, kManure); }

// ---- Plastic film

void Parse(TokenReader& reader, PlasticFile& file) {
    // The film method follows the count on the first line, before any event is read.
    const int count = ReadEventCount(reader, kPlastic);
    file.method = reader.Int("the film method");
    file.events.resize(static_cast<std::size_t>(count));
    ParseEvents(reader, file.events, kPlastic);
}

std::string Format(const PlasticFile& file, FileLayout layout) {
    // Count and method on one line, matching the order Parse reads them.
    std::string out = FormatText("%d %d\n", Size(file.events), file.method);
    FormatEvents(out, file.events, kPlastic, layout);
    return out;
}

std::string Check(const PlasticFile& file) { return CheckEvents(file.events, kPlastic); }

// ---- Flooding

void Parse(TokenReader& reader, FloodFile& file) {
    // The header line holds the count, flood water N, water control and leak rate. After the
    // events come the gather index, the water-table file name and the parameters.
    const int count = ReadEventCount(reader, kFlood);
    file.floodWaterN = reader.Float("the N in the flood water");
    file.waterControl = reader.Int("the water control");
    file.leakRate = reader.Float("the leak rate");
    file.events.resize(static_cast<std::size_t>(count));
    ParseEvents(reader, file.events, kFlood);
    file.gatherIndex = reader.Float("the water gather index");
    file.waterTableFile = reader.Word("the water-table file name", kMaxWaterTableNameLength);
    // Every element of parameters is read. Format writes six of them on one line.
    for (float& p : file.parameters) p = reader.Float("a water-table parameter");
}

std::string Format(const FloodFile& file, FileLayout layout) {
    std::string out =
        FormatText("%d %f %d %f\n", Size(file.events), file.floodWaterN, file.waterControl, file.leakRate);
    FormatEvents(out, file.events, kFlood, layout);
    const auto& p = file.parameters;
    AppendText(out, "%f\n%s\n%f %f %f %f %f %f\n", file.gatherIndex, file.waterTableFile.c_str(), p[0], p[1], p[2],
               p[3], p[4], p[5]);
    return out;
}

std::string Check(const FloodFile& file) {
    if (std::string problem = CheckEvents(file.events, kFlood); !problem.empty()) return problem;
    // The name is checked even when unused, since "None" stands for no file.
    return WordProblem(file.waterTableFile, "the water-table file name (\"None\" for none)", kMaxWaterTableNameLength);
}

// ---- Irrigation

void Parse(TokenReader& reader, IrrigationFile& file) {
    // Control, index and method follow the count on the first line, before the events.
    const int count = ReadEventCount(reader, kIrrigation);
    file.control = reader.Int("the irrigation control");
    file.index = reader.Float("the irrigation index");
    file.method = reader.Int("the irrigation method");
    file.events.resize(static_cast<std::size_t>(count));
    ParseEvents(reader, file.events, kIrrigation);
}

std::string Format(const IrrigationFile& file, FileLayout layout) {
    std::string out = FormatText("%d %d %f %d\n", Size(file.events), file.control, file.index, file.method);
    FormatEvents(out, file.events, kIrrigation, layout);
    return out;
}

std::string Check(const IrrigationFile& file) { return CheckEvents(file.events, kIrrigation); }

// ---- Grazing and cutting

void Parse(TokenReader& reader, GrazingFile& file) {
    file.events.resize(static_cast<std::size_t>(ReadEventCount(reader, kGrazing)));
    ParseEvents(reader, file.events, kGrazing);
}

std::string Format(const GrazingFile& file, FileLayout layout) {
    std::string out = FormatText("%d\n", Size(file.events));
    FormatEvents(out, file.events, kGrazing, layout);
    return out;
}

std::string Check(const GrazingFile& file) { return CheckEvents(file.events, kGrazing); }

void Parse(TokenReader& reader, CuttingFile& file) {
    file.events.resize(static_cast<std::size_t>(ReadEventCount(reader, kCutting)));
    ParseEvents(reader, file.events, kCutting);
}

std::string Format(const CuttingFile& file, FileLayout layout) {
    std::string out = FormatText("%d\n", Size(file.events));
    FormatEvents(out, file.events, kCutting, layout);
    return out;
}

std::string Check(const CuttingFile& file) { return CheckEvents(file.events, kCutting); }

// ---- The farm crop page's new-year files

WriteOutcome WriteDefaultYearFiles(const std::string& folder, int rotation, int year) {
    struct Default {
        std::string path;
        const char* contents;
    };
    const Default defaults[] = {
        {CropYearPath(folder, rotation, year), "0\n"},
        {EventFilePath(folder, EventKind::kTillage, rotation, year), "0\n"},
        {EventFilePath(folder, EventKind::kFertilization, rotation, year), "0"},
        {EventFilePath(folder, EventKind::kManure, rotation, year), "0"},
        {EventFilePath(folder, EventKind::kPlastic, rotation, year), "0 0"},
        {EventFilePath(folder, EventKind::kFlooding, rotation, year),
         "0 1 0 0.000000 1.000000 None\n0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"},
        {EventFilePath(folder, EventKind::kIrrigation, rotation, year), "0 0 0.000000 0"},
        {EventFilePath(folder, EventKind::kGrazing, rotation, year), "0"},
        {EventFilePath(folder, EventKind::kCutting, rotation, year), "0"},
    };
    // Files are written in list order and the first failure is returned. Files written before it
    // stay written.
    for (const Default& d : defaults) {
        // A file there that cannot be read now is kept, not taken for one never made.
        if (!platform::IsNotThere(platform::ReadingError(d.path))) continue;
        // Only files that are not there are written here.
        WriteOutcome outcome = WriteTextFile(d.path, d.contents);
        if (!outcome) return outcome;
    }
    // Reached when every default was either written or already there.
    return WriteOutcome{true, folder, {}, {}};
}

// ---- Staging

ReadOutcome LoadStagingArea(SiteInputRecord& record, const std::string& folder) {
    // Reads and bounds-checks every file of every cropping system before it writes anything. Any
    // failure returns with the record unchanged.
    RotationCountFile systems;
    if (ReadOutcome o = ReadWorkingFile(RotationCountPath(folder), systems); !o) return o;
    struct System {
        RotationFile rotation;
        std::vector<CropYearFile> years;
    };
    // Systems are held by zero-based index while the files and the record count from one.
    std::vector<System> loaded(static_cast<std::size_t>(systems.count));
    for (int r = 1; r <= systems.count; ++r) {
        System& s = loaded[static_cast<std::size_t>(r - 1)];
        const std::string rotationPath = RotationFilePath(folder, r);
        if (ReadOutcome o = ReadWorkingFile(rotationPath, s.rotation); !o) return o;
        // The staging arrays are indexed by cycle year, so a longer cycle is refused here rather
        // than copied.
        if (s.rotation.cycleYears > kMaxRotationYears) {
            return ReadOutcome::Malformed(rotationPath, "a cycle of " + std::to_string(s.rotation.cycleYears) +
                                                            " years; the site record holds at most " +
                                                            std::to_string(kMaxRotationYears));
        }
        s.years.resize(static_cast<std::size_t>(s.rotation.cycleYears));
        for (int y = 1; y <= s.rotation.cycleYears; ++y) {
            const std::string yearPath = CropYearPath(folder, r, y);
            CropYearFile& crops = s.years[static_cast<std::size_t>(y - 1)];
            if (ReadOutcome o = ReadWorkingFile(yearPath, crops); !o) return o;
            // Likewise bounded by what the staging arrays hold per year, which Check on the crop
            // file does not enforce.
            if (crops.crops.size() > static_cast<std::size_t>(kMaxStagedCropsPerYear)) {
                return ReadOutcome::Malformed(yearPath, std::to_string(crops.crops.size()) +
                                                            " crops in a year; the site record holds at most " +
                                                            std::to_string(kMaxStagedCropsPerYear));
            }
        }
    }

    // From here on nothing can fail, so the record is written in one pass.
    record.RotationCount = systems.count;
    for (int r = 1; r <= systems.count; ++r) {
        const System& s = loaded[static_cast<std::size_t>(r - 1)];
        // Record arrays are used from index 1, as in the files' names.
        record.RotationId[r] = s.rotation.id;
        record.RotationYears[r] = s.rotation.years;
        record.RotationCycleYears[r] = s.rotation.cycleYears;
        for (int y = 1; y <= s.rotation.cycleYears; ++y) {
            const std::vector<CropRecord>& crops = s.years[static_cast<std::size_t>(y - 1)].crops;
            // Only the first CropCount crops and the first cycleYears years are written. Slots
            // beyond them keep whatever the record held before.
            record.CropCount[r][y] = static_cast<int>(crops.size());
            for (int c = 1; c <= static_cast<int>(crops.size()); ++c) {
                const CropRecord& crop = crops[static_cast<std::size_t>(c - 1)];
                for (const CropValue& v : kCropValues) {
                    if (v.intMember != nullptr) {
                        (record.*v.stagedInt)[r][y][c] = crop.*v.intMember;
                    } else {
                        (record.*v.stagedFloat)[r][y][c] = crop.*v.floatMember;
                    }
                }
            }
        }
    }
    return ReadOutcome::Ok();
}

// The reverse of the staging copy, reading the same kCropValues pairs. The indices are used as
// given, counting from one as LoadStagingArea writes them, and must lie within the staging arrays.
CropRecord StagedCropRecord(const SiteInputRecord& record, int rotation, int year, int crop) {
    CropRecord staged;
    for (const CropValue& v : kCropValues) {
        if (v.intMember != nullptr) {
            staged.*v.intMember = (record.*v.stagedInt)[rotation][year][crop];
        } else {
            staged.*v.floatMember = (record.*v.stagedFloat)[rotation][year][crop];
        }
    }
    return staged;
}

}  // namespace vesk::siteinput
