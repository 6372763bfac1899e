#include "vesk/siteinput/management_files.h"

#include <memory>

#include "vesk/platform/paths.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {

// The event count of a per-year file, within what the pages hold.
int ReadCount(TokenReader& reader, const char* what, int max) {
    const int count = reader.Int(std::string("the number of ") + what);
    if (count < 0 || count > max) {
        reader.Fail(std::string("the number of ") + what + " " + std::to_string(count) + " is outside 0 to " +
                    std::to_string(max));
    }
    return count;
}

std::string CountProblem(std::size_t count, const char* what, int max) {
    if (count <= static_cast<std::size_t>(max)) return {};
    return std::to_string(count) + " " + what + "; at most " + std::to_string(max);
}

std::string Nth(const char* what, std::size_t index) { return std::string(what) + " " + std::to_string(index + 1); }

// A word the readers take with one "%s": no blanks, not empty, within size.
std::string WordProblem(const std::string& word, const char* what, std::size_t max) {
    if (word.empty()) return std::string(what) + " is empty";
    if (word.size() > max) return std::string(what) + " is longer than " + std::to_string(max) + " characters";
    for (char c : word) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            return std::string(what) + " \"" + word + "\" holds a blank";
        }
    }
    return {};
}

int Size(const auto& events) { return static_cast<int>(events.size()); }

}  // namespace

std::string RotationCountPath(const std::string& folder) { return InFolder(folder, "CropRotation.txt"); }

std::string RotationFilePath(const std::string& folder, int rotation) {
    return InFolder(folder, FormatText("CropRotation_%d.txt", rotation));
}

std::string CropYearPath(const std::string& folder, int rotation, int year) {
    return InFolder(folder, FormatText("CropRotation_%d_%d.txt", rotation, year));
}

std::string EventFilePath(const std::string& folder, EventKind kind, int rotation, int year) {
    static constexpr const char* kPatterns[] = {"CropTill_%d_%d.txt",  "CropFert_%d_%d.txt",    "CropManu_%d_%d.txt",
                                                "CropPlastic_%d_%d.txt", "CropFloo_%d_%d.txt", "CropIrri_%d_%d.txt",
                                                "CropGraz_%d_%d.txt",  "GrassCut_%d_%d.txt"};
    return InFolder(folder, FormatText(kPatterns[static_cast<int>(kind)], rotation, year));
}

// ---- Rotation files

void Parse(TokenReader& reader, RotationCountFile& file) { file.count = reader.Int("the number of cropping systems"); }

void Parse(TokenReader& reader, RotationFile& file) {
    file.id = reader.Int("the cropping system number");
    file.years = reader.Int("the years the cropping system lasts");
    file.cycleYears = reader.Int("the years of one cycle");
}

std::string Format(const RotationCountFile& file, FileLayout layout) {
    return FormatText(layout == FileLayout::kSiteFile ? "%d\n" : "%d", file.count);
}

std::string Format(const RotationFile& file, FileLayout layout) {
    return FormatText(layout == FileLayout::kSiteFile ? "%d\n%d\n%d\n" : "%d %d %d", file.id, file.years,
                      file.cycleYears);
}

std::string Check(const RotationCountFile& file) {
    if (file.count < 0 || file.count > kMaxRotations) {
        return "the number of cropping systems " + std::to_string(file.count) + " is outside 0 to " +
               std::to_string(kMaxRotations);
    }
    return {};
}

std::string Check(const RotationFile& file) {
    if (file.years < 0 || file.cycleYears < 0) return "a cropping system cannot last a negative number of years";
    return {};
}

// ---- Crops of a cycle year

namespace {

// A crop record's values in file order, each with the staging array of the
// site record that holds it: the one list the crop file reader and the
// staging loader share.
struct CropValue {
    const char* what;
    int CropRecord::*intMember;
    float CropRecord::*floatMember;
    CropInts SiteInputRecord::*stagedInt;
    CropFloats SiteInputRecord::*stagedFloat;
};

constexpr CropValue IntValue(const char* what, int CropRecord::*m, CropInts SiteInputRecord::*staged) {
    return {what, m, nullptr, staged, nullptr};
}
constexpr CropValue FloatValue(const char* what, float CropRecord::*m, CropFloats SiteInputRecord::*staged) {
    return {what, nullptr, m, nullptr, staged};
}

using C = CropRecord;
using S = SiteInputRecord;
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

void Parse(TokenReader& reader, CropYearFile& file) {
    const int count = ReadCount(reader, "crops", kMaxCropsPerYearFile);
    file.crops.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        CropRecord& crop = file.crops[static_cast<std::size_t>(k)];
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

std::string Check(const CropYearFile& file) { return CountProblem(file.crops.size(), "crops", kMaxCropsPerYearFile); }

// ---- Tillage

void Parse(TokenReader& reader, TillageFile& file) {
    file.events.resize(static_cast<std::size_t>(ReadCount(reader, "tillages", kMaxTillageEntries)));
    for (std::size_t k = 0; k < file.events.size(); ++k) {
        TillageEvent& e = file.events[k];
        e.month = reader.Int(Nth("the month of tillage", k));
        e.day = reader.Int(Nth("the day of tillage", k));
        e.method = reader.Int(Nth("the method of tillage", k));
    }
}

std::string Format(const TillageFile& file, FileLayout) {
    std::string out = FormatText("%d\n", Size(file.events));
    for (const TillageEvent& e : file.events) AppendText(out, "%d  %d  %d\n", e.month, e.day, e.method);
    return out;
}

std::string Check(const TillageFile& file) { return CountProblem(file.events.size(), "tillages", kMaxTillageEntries); }

// ---- Fertilization

void Parse(TokenReader& reader, FertilizationFile& file) {
    file = FertilizationFile{};
    const int first = reader.Int("the number of fertilizations");
    if (first == kFertigation) {
        file.mode = kFertigation;
        file.fertigationFile = reader.Word("the fertigation file name", kMaxFertigationNameLength);
        return;
    }
    if (first == kAutoFertilization || first == kPrecisionFertilization) {
        file.mode = first;
        return;
    }
    if (first < 0 || first > kMaxFertilizationEntries) {
        reader.Fail("the number of fertilizations " + std::to_string(first) + " is neither -1 to -3 nor 0 to " +
                    std::to_string(kMaxFertilizationEntries));
    }
    file.events.resize(static_cast<std::size_t>(first));
    for (std::size_t k = 0; k < file.events.size(); ++k) {
        FertilizerEvent& e = file.events[k];
        e.month = reader.Int(Nth("the month of fertilization", k));
        e.day = reader.Int(Nth("the day of fertilization", k));
        e.method = reader.Int(Nth("the method of fertilization", k));
        for (float& amount : e.amounts) amount = reader.Float(Nth("a fertilizer amount of fertilization", k));
        e.depth = reader.Float(Nth("the depth of fertilization", k));
        e.releaseDays = reader.Float(Nth("the release days of fertilization", k));
        e.nitrificationEfficiency = reader.Float(Nth("the nitrification inhibitor efficiency of fertilization", k));
        e.nitrificationDuration = reader.Float(Nth("the nitrification inhibitor duration of fertilization", k));
        e.ureaseEfficiency = reader.Float(Nth("the urease inhibitor efficiency of fertilization", k));
        e.ureaseDuration = reader.Float(Nth("the urease inhibitor duration of fertilization", k));
    }
    // The new-year file of the farm crop page holds the count alone.
    file.option = reader.AtEnd() ? 0 : reader.Int("the fertilization option");
}

std::string Format(const FertilizationFile& file, FileLayout) {
    if (file.mode == kFertigation) return FormatText("%d\n%s\n", kFertigation, file.fertigationFile.c_str());
    if (file.mode < 0) return FormatText("%d\n", file.mode);
    std::string out = FormatText("%d\n", Size(file.events));
    for (const FertilizerEvent& e : file.events) {
        AppendText(out, "%d %d %d\n", e.month, e.day, e.method);
        AppendText(out, "%f %f %f %f %f %f %f %f\n", e.amounts[0], e.amounts[1], e.amounts[2], e.amounts[3],
                   e.amounts[4], e.amounts[5], e.amounts[6], e.depth);
        AppendText(out, "%f %f %f %f %f\n", e.releaseDays, e.nitrificationEfficiency, e.nitrificationDuration,
                   e.ureaseEfficiency, e.ureaseDuration);
    }
    AppendText(out, "%d\n", file.option);
    return out;
}

std::string Check(const FertilizationFile& file) {
    if (file.mode == kFertigation) {
        return WordProblem(file.fertigationFile, "the fertigation file name", kMaxFertigationNameLength);
    }
    if (file.mode < kPrecisionFertilization || file.mode > 0) {
        return "the fertilization mode " + std::to_string(file.mode) + " is not 0, -1, -2 or -3";
    }
    if (file.mode < 0 && !file.events.empty()) return "automatic fertilization modes hold no dated applications";
    return CountProblem(file.events.size(), "fertilizations", kMaxFertilizationEntries);
}

// ---- Manure

void Parse(TokenReader& reader, ManureFile& file) {
    file.events.resize(static_cast<std::size_t>(ReadCount(reader, "manure applications", kMaxManureEntries)));
    for (std::size_t k = 0; k < file.events.size(); ++k) {
        ManureEvent& e = file.events[k];
        e.month = reader.Int(Nth("the month of manure application", k));
        e.day = reader.Int(Nth("the day of manure application", k));
        e.amount = reader.Float(Nth("the amount of manure application", k));
        e.cnRatio = reader.Float(Nth("the C/N ratio of manure application", k));
        e.type = reader.Int(Nth("the manure type of manure application", k));
        e.method = reader.Int(Nth("the method of manure application", k));
    }
}

std::string Format(const ManureFile& file, FileLayout) {
    std::string out = FormatText("%d\n", Size(file.events));
    for (const ManureEvent& e : file.events) {
        AppendText(out, "%d %d\n%f %f %d %d\n", e.month, e.day, e.amount, e.cnRatio, e.type, e.method);
    }
    return out;
}

std::string Check(const ManureFile& file) {
    return CountProblem(file.events.size(), "manure applications", kMaxManureEntries);
}

// ---- Plastic film

void Parse(TokenReader& reader, PlasticFile& file) {
    const int count = ReadCount(reader, "film applications", kMaxPlasticEntries);
    file.method = reader.Int("the film method");
    file.events.resize(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < file.events.size(); ++k) {
        PlasticEvent& e = file.events[k];
        e.startMonth = reader.Int(Nth("the start month of film", k));
        e.startDay = reader.Int(Nth("the start day of film", k));
        e.endMonth = reader.Int(Nth("the end month of film", k));
        e.endDay = reader.Int(Nth("the end day of film", k));
        e.coveredFraction = reader.Float(Nth("the covered fraction of film", k));
    }
}

std::string Format(const PlasticFile& file, FileLayout) {
    std::string out = FormatText("%d %d\n", Size(file.events), file.method);
    for (const PlasticEvent& e : file.events) {
        AppendText(out, "%d %d\n%d %d\n%f\n", e.startMonth, e.startDay, e.endMonth, e.endDay, e.coveredFraction);
    }
    return out;
}

std::string Check(const PlasticFile& file) {
    return CountProblem(file.events.size(), "film applications", kMaxPlasticEntries);
}

// ---- Flooding

void Parse(TokenReader& reader, FloodFile& file) {
    const int count = ReadCount(reader, "floods", kMaxFloodEntries);
    file.floodWaterN = reader.Float("the N in the flood water");
    file.waterControl = reader.Int("the water control");
    file.leakRate = reader.Float("the leak rate");
    file.events.resize(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < file.events.size(); ++k) {
        FloodEvent& e = file.events[k];
        e.startMonth = reader.Int(Nth("the start month of flood", k));
        e.startDay = reader.Int(Nth("the start day of flood", k));
        e.endMonth = reader.Int(Nth("the end month of flood", k));
        e.endDay = reader.Int(Nth("the end day of flood", k));
        e.waterN = reader.Float(Nth("the water N of flood", k));
        e.alternateWetDry = reader.Int(Nth("the wetting and drying flag of flood", k));
    }
    file.gatherIndex = reader.Float("the water gather index");
    file.waterTableFile = reader.Word("the water-table file name", kMaxWaterTableNameLength);
    for (float& p : file.parameters) p = reader.Float("a water-table parameter");
}

std::string Format(const FloodFile& file, FileLayout) {
    std::string out =
        FormatText("%d %f %d %f\n", Size(file.events), file.floodWaterN, file.waterControl, file.leakRate);
    for (const FloodEvent& e : file.events) {
        AppendText(out, "%d %d\n%d %d\n%f\n%d\n", e.startMonth, e.startDay, e.endMonth, e.endDay, e.waterN,
                   e.alternateWetDry);
    }
    const auto& p = file.parameters;
    AppendText(out, "%f\n%s\n%f %f %f %f %f %f\n", file.gatherIndex, file.waterTableFile.c_str(), p[0], p[1], p[2],
               p[3], p[4], p[5]);
    return out;
}

std::string Check(const FloodFile& file) {
    if (std::string problem = CountProblem(file.events.size(), "floods", kMaxFloodEntries); !problem.empty()) {
        return problem;
    }
    return WordProblem(file.waterTableFile, "the water-table file name (\"None\" for none)", kMaxWaterTableNameLength);
}

// ---- Irrigation

void Parse(TokenReader& reader, IrrigationFile& file) {
    const int count = ReadCount(reader, "irrigations", kMaxIrrigationEntries);
    file.control = reader.Int("the irrigation control");
    file.index = reader.Float("the irrigation index");
    file.method = reader.Int("the irrigation method");
    file.events.resize(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < file.events.size(); ++k) {
        IrrigationEvent& e = file.events[k];
        e.month = reader.Int(Nth("the month of irrigation", k));
        e.day = reader.Int(Nth("the day of irrigation", k));
        e.amount = reader.Float(Nth("the water amount of irrigation", k));
        e.method = reader.Int(Nth("the method of irrigation", k));
    }
}

std::string Format(const IrrigationFile& file, FileLayout) {
    std::string out = FormatText("%d %d %f %d\n", Size(file.events), file.control, file.index, file.method);
    for (const IrrigationEvent& e : file.events) {
        AppendText(out, "%d %d\n%f %d\n", e.month, e.day, e.amount, e.method);
    }
    return out;
}

std::string Check(const IrrigationFile& file) {
    return CountProblem(file.events.size(), "irrigations", kMaxIrrigationEntries);
}

// ---- Grazing and cutting

void Parse(TokenReader& reader, GrazingFile& file) {
    file.events.resize(static_cast<std::size_t>(ReadCount(reader, "grazings", kMaxGrazingEntries)));
    for (std::size_t k = 0; k < file.events.size(); ++k) {
        GrazingEvent& e = file.events[k];
        e.startMonth = reader.Int(Nth("the start month of grazing", k));
        e.startDay = reader.Int(Nth("the start day of grazing", k));
        e.endMonth = reader.Int(Nth("the end month of grazing", k));
        e.endDay = reader.Int(Nth("the end day of grazing", k));
        e.hours = reader.Float(Nth("the hours of grazing", k));
        for (float& heads : e.heads) heads = reader.Float(Nth("the heads of grazing", k));
        e.feed = reader.Float(Nth("the additional feed of grazing", k));
        e.feedCN = reader.Float(Nth("the feed C/N of grazing", k));
        e.excreta = reader.Int(Nth("the excreta handling of grazing", k));
    }
}

std::string Format(const GrazingFile& file, FileLayout layout) {
    std::string out = FormatText("%d\n", Size(file.events));
    for (const GrazingEvent& e : file.events) {
        AppendText(out, "%d %d\n%d %d\n%f\n", e.startMonth, e.startDay, e.endMonth, e.endDay, e.hours);
        AppendText(out, layout == FileLayout::kSiteFile ? "%f %f %f %f %f %f %f %d\n" : "%f %f %f %f %f\n%f %f %d\n",
                   e.heads[0], e.heads[1], e.heads[2], e.heads[3], e.heads[4], e.feed, e.feedCN, e.excreta);
    }
    return out;
}

std::string Check(const GrazingFile& file) { return CountProblem(file.events.size(), "grazings", kMaxGrazingEntries); }

void Parse(TokenReader& reader, CuttingFile& file) {
    file.events.resize(static_cast<std::size_t>(ReadCount(reader, "cuttings", kMaxCuttingEntries)));
    for (std::size_t k = 0; k < file.events.size(); ++k) {
        CuttingEvent& e = file.events[k];
        e.month = reader.Int(Nth("the month of cutting", k));
        e.day = reader.Int(Nth("the day of cutting", k));
        e.fraction = reader.Float(Nth("the fraction of cutting", k));
        e.part = reader.Int(Nth("the part of cutting", k));
    }
}

std::string Format(const CuttingFile& file, FileLayout layout) {
    std::string out = FormatText("%d\n", Size(file.events));
    for (const CuttingEvent& e : file.events) {
        AppendText(out, layout == FileLayout::kSiteFile ? "%d %d\n%f %d\n" : "%d %d\n%f\n%d\n", e.month, e.day,
                   e.fraction, e.part);
    }
    return out;
}

std::string Check(const CuttingFile& file) { return CountProblem(file.events.size(), "cuttings", kMaxCuttingEntries); }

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
    for (const Default& d : defaults) {
        if (platform::FileExists(d.path)) continue;
        WriteOutcome outcome = WriteTextFile(d.path, d.contents);
        if (!outcome) return outcome;
    }
    return WriteOutcome{true, folder, {}};
}

// ---- Staging

ReadOutcome LoadStagingArea(SiteInputRecord& record, const std::string& folder) {
    RotationCountFile systems;
    if (ReadOutcome o = ReadWorkingFile(RotationCountPath(folder), systems); !o) return o;
    struct System {
        RotationFile rotation;
        std::vector<CropYearFile> years;
    };
    std::vector<System> loaded(static_cast<std::size_t>(systems.count));
    for (int r = 1; r <= systems.count; ++r) {
        System& s = loaded[static_cast<std::size_t>(r - 1)];
        const std::string rotationPath = RotationFilePath(folder, r);
        if (ReadOutcome o = ReadWorkingFile(rotationPath, s.rotation); !o) return o;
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
            if (crops.crops.size() > static_cast<std::size_t>(kMaxStagedCropsPerYear)) {
                return ReadOutcome::Malformed(yearPath, std::to_string(crops.crops.size()) +
                                                            " crops in a year; the site record holds at most " +
                                                            std::to_string(kMaxStagedCropsPerYear));
            }
        }
    }

    record.RotationCount = systems.count;
    for (int r = 1; r <= systems.count; ++r) {
        const System& s = loaded[static_cast<std::size_t>(r - 1)];
        record.RotationId[r] = s.rotation.id;
        record.RotationYears[r] = s.rotation.years;
        record.RotationCycleYears[r] = s.rotation.cycleYears;
        for (int y = 1; y <= s.rotation.cycleYears; ++y) {
            const std::vector<CropRecord>& crops = s.years[static_cast<std::size_t>(y - 1)].crops;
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
