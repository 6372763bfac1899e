#include "vesk/siteinput/facility_files.h"

#include <cmath>

#include "chain_year.h"       // the engine's feedlot table
#include "facility_state.h"   // its removal-event table and name buffers
#include "facility_totals.h"  // its animal types
#include "vesk/platform/paths.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {

// Largest retention time whose emptying day the engine can count in an int.
constexpr float kLongestRetention = 2147483648.0f;

bool HoldsBlank(const std::string& word) {
    for (char c : word) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return true;
    }
    return false;
}

std::string NameProblem(const std::string& name, const char* what, std::size_t max) {
    if (name.empty()) return std::string(what) + " is empty";
    if (name.size() > max) return std::string(what) + " is longer than " + std::to_string(max) + " characters";
    if (HoldsBlank(name)) return std::string(what) + " \"" + name + "\" holds a blank";
    return {};
}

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

std::string RemovalProblem(const std::vector<RemovalEvent>& removals, const char* facility) {
    if (removals.size() <= static_cast<std::size_t>(MaxRemovalEvents())) return {};
    return std::to_string(removals.size()) + " " + facility + " removals; at most " +
           std::to_string(MaxRemovalEvents());
}

void AppendRemovals(std::string& out, const std::vector<RemovalEvent>& removals, const char* format) {
    for (const RemovalEvent& r : removals) AppendText(out, format, r.month, r.day, r.toField, r.toOther, r.remain);
}

}  // namespace

int MaxFeedlots() { return vesk::kMaxChainFeedlots; }
int MaxRemovalEvents() { return vesk::kRemovalEventSlots - 1; }
std::size_t MaxHerdFileNameLength() { return sizeof(vesk::FacilityState::herdFileName[0]) - 1; }
std::size_t MaxIndoorClimateNameLength() { return sizeof(vesk::FacilityState::indoorClimateFileName) - 1; }

std::string FeedlotCountPath(int year) { return InterFile(FormatText("TotalFeedLots_%d", year)); }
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
    if (f.dataSource == 1 || f.dataSource == 2) {
        if (std::string p = NameProblem(f.sourceFile, "the daily animal data file name", MaxHerdFileNameLength());
            !p.empty()) {
            return p;
        }
    } else if (f.dataSource == 3) {
        if (f.swineModel != 4 && f.swineModel != 5) {
            return "the swine model choice " + std::to_string(f.swineModel) + " is neither 4 (growth) nor 5 (sow)";
        }
    } else if (f.animalType < 0 || f.animalType >= vesk::kAnimalTypes) {
        return "the animal type " + std::to_string(f.animalType) + " is outside 0 to " +
               std::to_string(vesk::kAnimalTypes - 1);
    }
    if (std::string p = NameProblem(f.indoorClimateFile, "the indoor climate file name (\"None\" for none)",
                                    MaxIndoorClimateNameLength());
        !p.empty()) {
        return p;
    }
    if (!std::isfinite(f.removalFrequency)) return "the removal frequency is not a number";
    return {};
}

// ---- Compost

void Parse(TokenReader& reader, CompostFile& f) {
    f.porosity = reader.Float("the compost porosity");
    f.cover = reader.Int("the compost cover");
    const int count = reader.Int("the number of compost removals");
    f.litterAmount = reader.Float("the extra litter amount");
    f.litterCN = reader.Float("the extra litter C/N ratio");
    ReadRemovals(reader, f.removals, count, "compost");
}

std::string Format(const CompostFile& f, FileLayout layout) {
    std::string out = FormatText("%f  %d  %d  %f  %f\n", f.porosity, f.cover, static_cast<int>(f.removals.size()),
                                 f.litterAmount, f.litterCN);
    AppendRemovals(out, f.removals, layout == FileLayout::kSiteFile ? "%d %d %f %f %f\n" : "%d %d %f %f %f \n");
    return out;
}

std::string Check(const CompostFile& f) { return RemovalProblem(f.removals, "compost"); }

// ---- Lagoon

void Parse(TokenReader& reader, LagoonFile& f) {
    f.capacity = reader.Float("the lagoon capacity");
    f.surfaceArea = reader.Float("the lagoon surface area");
    f.cover = reader.Int("the lagoon cover");
    f.rainFlag = reader.Int("the lagoon rain flag");
    ReadRemovals(reader, f.removals, reader.Int("the number of lagoon removals"), "lagoon");
}

std::string Format(const LagoonFile& f, FileLayout layout) {
    const bool site = layout == FileLayout::kSiteFile;
    std::string out = FormatText(site ? "%f  %f  %d  %d  %d\n" : "%f %f %d %d %d \n", f.capacity, f.surfaceArea,
                                 f.cover, f.rainFlag, static_cast<int>(f.removals.size()));
    AppendRemovals(out, f.removals, site ? "%d  %d  %f  %f  %f\n" : "%d %d %f %f %f \n");
    return out;
}

std::string Check(const LagoonFile& f) { return RemovalProblem(f.removals, "lagoon"); }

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
    if (!(f.retentionDays < kLongestRetention)) {
        return "the retention time " + std::to_string(f.retentionDays) + " is more days than can be counted";
    }
    return {};
}

void Parse(TokenReader& reader, FieldAreaFile& f) { f.area = reader.Float("the field area"); }

std::string Format(const FieldAreaFile& f, FileLayout layout) {
    return FormatText(layout == FileLayout::kSiteFile ? "%f\n" : "%f", f.area);
}

std::string Check(const FieldAreaFile&) { return {}; }

// ---- The farm's empty state

void ResetFarmWorkingFiles() {
    platform::MakeDirectories(kInterFolder);
    auto write = [](const std::string& path, const std::string& contents) {
        if (!WriteTextFile(path, contents)) FileErrorExitStr(1, path);
    };
    // The empty feedlot as the livestock dialogs expect to find it: the
    // average-herd source with one group, nothing in it, no flushing choice.
    std::string emptyFeedlot = FormatText("%d  %d\n", 0, 1);
    AppendText(emptyFeedlot, "%3d  %8.2f  %8.2f  %8.4f  %8.4f\n", 0, 0.0, 0.0, 0.0, 0.0);
    AppendText(emptyFeedlot, "%f  %d\n", 0.0, 0);
    AppendText(emptyFeedlot, "%d  %f  %d  %f\n", 0, 0.0, 0, 0.0);
    AppendText(emptyFeedlot, "%d  %f  %s\n", 0, 0.0, "None");
    AppendText(emptyFeedlot, "%f\n", 0.0);
    for (int k = 0; k < 2; ++k) AppendText(emptyFeedlot, "%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, 0.0);
    AppendText(emptyFeedlot, "%d\n", -1);
    for (int y = 0; y <= 10; ++y) {
        for (int j = 0; j <= 10; ++j) write(FeedlotPath(y, j), emptyFeedlot);
        write(FeedlotCountPath(y), FormatText("%d", 1));
    }
    write(InterFile("ManureGraze.txt"), FormatText("%d  %d  %d  %f\n", 0, 8, 0, 0.0));
    write(LagoonPath(), FormatText("%f  %f  %d  %d  %d\n", 0.0, 0.0, 0, 0, 0) +
                            FormatText("%d %d %f  %f  %f\n", 0, 0, 0.0, 0.0, 0.0));
    write(CompostPath(), FormatText("%f  %d  %d  %f  %f\n", 0.0, 0, 0, 0.0, 0.0));
    write(DigesterPath(), FormatText("%d  %f  %f\n", 0, 0.0, 0.0) + FormatText("%f  %f  %f\n", 0.0, 0.0, 0.0));
    write(FieldAreaPath(), FormatText("%f", 0.0));
    write(CropNumberPath(), FormatText("%d  %d  %d\n", 0, 0, 0));
}

}  // namespace vesk::siteinput
