/*
 * Builds the crop input text the simulation engine reads for each field: cycle crop files per
 * rotation and crop and event files per simulated year, collected in an EngineInputSet that
 * WriteEngineCropFiles hands to WritePlanned. PlanEngineCropFiles drives it. For each field it
 * drops earlier yearly files, reads the rotation count and rotation files, checks every cycle
 * year's crops through LoadCycleYear and writes its cycle file. It then maps each simulated year
 * onto a cycle year and copies that year's crops and converted event files into yearly files.
 * CropSeasonOf both checks a crop record and derives the planting day, growing days and nitrogen
 * demand that AppendCrop prints.
 */
#include "vesk/siteinput/crop_engine_files.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine_files_common.h"
#include "model_slots.h"  // the engine's crop slots and crop name buffer
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/crop_library.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/event_engine_files.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_input_record.h"

namespace vesk::siteinput {

namespace {

// Every year counts 365 days here, so growing days ignore leap years.
constexpr int kDaysPerYear = 365;
// The model counts a crop's days from planting to harvest within a century.
constexpr long long kMostGrowingDays = 36500;
// Ends line B of the last crop in a file; every earlier crop gets kOtherCropMark instead.
constexpr int kLastCropMark = 999;
constexpr int kOtherCropMark = 111;
// One less than the engine's crop name length; LoadCycleYear refuses any library name longer than
// this.
constexpr std::size_t kMaxEngineCropName = static_cast<std::size_t>(vesk::kCropNameLength - 1);

// Line A and B of a cycle or yearly crop file, and the six lines after.
void AppendCrop(std::string& out, const CropRecord& c, const std::string& name, const CropSeason& s, bool last,
                bool yearly) {
    // Yearly files carry no years-after-planting or day code, so only cycle files use those
    // CropSeason values; a yearly type-0 crop also prints harvest year 1 whatever its record
    // holds.
    const int yearsAfter = yearly ? 0 : s.yearsAfterPlanting;
    const int dayCode = yearly ? 0 : s.dayCode;
    const int harvestYear = yearly && c.cropType == 0 ? 1 : c.harvestYear;
    AppendText(out, "%d  %s  %d  %d  %f  %d\n", c.cropType, name.c_str(), yearsAfter, dayCode, c.maxYield,
               harvestYear);
    AppendText(out, "%d  %d  %f  %f  %d\n", s.plantingDay, s.daysToHarvest, c.residueLeft, s.nDemand,
               last ? kLastCropMark : kOtherCropMark);
    AppendText(out, "%f  %d  %f  %f  %f\n", c.treeMaturityAge, c.transplanted, c.valueA, c.psnEfficiency, c.valueB);
    AppendText(out, "%d\n%d\n", c.coverCrop, c.perennialCrop);
    AppendText(out, "%f %f %f %f\n", c.grainFraction, c.leafFraction, c.stemFraction, c.rootFraction);
    AppendText(out, "%f %f %f %f\n", c.grainCN, c.leafCN, c.stemCN, c.rootCN);
    AppendText(out, "%f %f %f %f %f\n", c.thermalDegreeDays, c.waterRequirement, c.optimumTemperature,
               c.nFixationIndex, c.vascularity);
}

// A count line, then each crop's block; names must hold at least as many entries as crops. The
// problem text from CropSeasonOf is ignored here, because the crops this file passes in come from
// LoadCycleYear, which already refused any crop with a problem.
std::string CropsText(const std::vector<CropRecord>& crops, const std::vector<std::string>& names, bool yearly) {
    std::string out = FormatText("%d\n", static_cast<int>(crops.size()));
    for (std::size_t k = 0; k < crops.size(); ++k) {
        CropSeason season;
        CropSeasonOf(crops[k], season);
        AppendCrop(out, crops[k], names[k], season, k + 1 == crops.size(), yearly);
    }
    return out;
}

// True for a stem from kStems in any letter case, then a dash and one or more digits: "Crop-12"
// and "irri-3" match, while "crop-", "crop-1a" and "cyc-1_2" do not.
bool IsYearlyFileName(const std::string& name) {
    static constexpr const char* kStems[] = {"crop", "till", "fert", "manu", "plastic",
                                             "flood", "irri", "graz", "cut"};
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos || dash + 1 == name.size()) return false;
    for (std::size_t k = dash + 1; k < name.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(name[k]))) return false;
    }
    std::string stem = name.substr(0, dash);
    for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* s : kStems) {
        if (stem == s) return true;
    }
    return false;
}

// An earlier site's yearly files would stand beside this site's years.
void RemoveOldYearlyFiles(EngineInputSet& set, int field) {
    const std::string folder = FarmCropFolder(field);
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop then
    // simply sees no entries.
    for (const auto& entry : std::filesystem::directory_iterator(platform::ResolvePath(folder), error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && IsYearlyFileName(name)) set.Remove(InFolder(folder, name));
    }
}

struct CycleYear {
    std::vector<CropRecord> crops;
    std::vector<std::string> names;
};

// The crops of one cycle year with their library names; false after a
// message when the engine could not take one.
bool LoadCycleYear(const CropLibrary& library, const std::string& folder, int field, int rotation, int year,
                   CycleYear& cycle) {
    const std::string path = CropYearPath(folder, rotation, year);
    const std::string where = PlaceOf(field, rotation, year, "crops");
    CropYearFile file;
    if (!ReadForEngine(path, file, MissingFileMessage::kCannotOpen, where)) return false;
    // More crops than the engine's crop slots hold is refused before any single crop is checked.
    if (file.crops.size() > static_cast<std::size_t>(vesk::kMaxCrops)) {
        RefuseInput(FormatText("%s: %zu crops; the model holds at most %d a year (%s)", where.c_str(),
                               file.crops.size(), vesk::kMaxCrops, path.c_str()));
        return false;
    }
    // Filled before the checks; on a false return the caller returns -1, so a half-filled cycle is
    // never written.
    cycle.crops = file.crops;
    cycle.names.clear();
    for (std::size_t k = 0; k < file.crops.size(); ++k) {
        const CropRecord& crop = file.crops[k];
        const std::string cropWhere = FormatText("%s, crop %zu (%s)", where.c_str(), k + 1, path.c_str());
        // The type indexes the library rows, so it must lie in 0 to kCropLibraryRows - 1.
        if (crop.cropType < 0 || crop.cropType >= kCropLibraryRows) {
            RefuseInput(FormatText("%s: the crop type %d is not in the crop library (0 to %d)", cropWhere.c_str(),
                                   crop.cropType, kCropLibraryRows - 1));
            return false;
        }
        const std::string& name = library.rows[static_cast<std::size_t>(crop.cropType)].name;
        if (name.size() > kMaxEngineCropName) {
            RefuseInput(FormatText("%s: the library name of crop type %d, \"%s\", is longer than %zu characters",
                                   cropWhere.c_str(), crop.cropType, name.c_str(), kMaxEngineCropName));
            return false;
        }
        // The limits the crop page and the site files share, then what the
        // engine derives from the crop.
        CropSeason season;
        // Both calls run left to right before the loop, so a limit problem is reported ahead of a
        // season problem; season is only scratch here.
        for (const std::string& problem : {CropLimitProblem(crop), CropSeasonOf(crop, season)}) {
            if (!problem.empty()) {
                RefuseInput(cropWhere + ": " + problem);
                return false;
            }
        }
        // An empty library name is written as NONE so the name column is never blank.
        cycle.names.push_back(name.empty() ? std::string("NONE") : name);
    }
    return true;
}

}  // namespace

// Rotation 2, cycle year 3 gives cyc-2_3 inside the folder.
std::string CycleCropPath(const std::string& folder, int rotation, int cycleYear) {
    return InFolder(folder, FormatText("cyc-%d_%d", rotation, cycleYear));
}

// Simulated year 7 gives crop-7, the form IsYearlyFileName matches when old files are removed.
std::string YearlyCropPath(int field, int simulatedYear) {
    return InFolder(FarmCropFolder(field), FormatText("crop-%d", simulatedYear));
}

std::string FirstCropCarryOverPath() { return InputsFile("cropini-1"); }

std::string CropSeasonOf(const CropRecord& c, CropSeason& s) {
    // Reset first, so an error return leaves zeros and a type-0 crop keeps nDemand at 0.
    s = CropSeason{};
    s.plantingDay = JulianDay(c.plantMonth, c.plantDay);
    const int harvestDay = JulianDay(c.harvestMonth, c.harvestDay);
    // A JulianDay result of -1 is taken to mean the month and day form no date.
    if (s.plantingDay == -1) return FormatText("the planting date (month %d, day %d) is no date", c.plantMonth, c.plantDay);
    if (harvestDay == -1) return FormatText("the harvest date (month %d, day %d) is no date", c.harvestMonth, c.harvestDay);
    if (c.harvestYear < 1) return FormatText("the harvest year %d is below 1", c.harvestYear);
    // Counted wide: a harvest year far off would overflow an int.
    const long long days = c.harvestYear == 1 ? static_cast<long long>(harvestDay) - s.plantingDay
                                              : static_cast<long long>(kDaysPerYear) - s.plantingDay + harvestDay +
                                                    (static_cast<long long>(c.harvestYear) - 2) * kDaysPerYear;
    // Planting on day 100 and harvesting on day 250 gives 150 days in harvest year 1, 365 - 100 +
    // 250 = 515 in year 2 and 880 in year 3; more than 36500 days is refused.
    if (days > kMostGrowingDays) {
        return FormatText("the harvest in year %d comes %lld days after planting; the model counts at most %lld",
                          c.harvestYear, days, kMostGrowingDays);
    }
    s.daysToHarvest = static_cast<int>(days);
    // In that example, harvest year 2 gives 1 year after planting and day code 515, the growing
    // days; year 3 gives 2 years and day code 250, the harvest day itself.
    if (c.harvestYear > 1) {
        s.yearsAfterPlanting = c.harvestYear - 1;
        s.dayCode = c.harvestYear == 2 ? s.daysToHarvest : harvestDay;
    }
    // Crop type 0 skips the yield checks below and keeps nDemand at 0.
    if (c.cropType == 0) return {};

    // Biomass is the yield over the grain share, and the plant's C/N the
    // share-weighted mean of its organs'; an organ without a share adds
    // nothing.
    if (!(c.grainFraction > 0.0f)) {
        return FormatText("the grain fraction is %g; the crop's biomass is its yield divided by it",
                          static_cast<double>(c.grainFraction));
    }
    // The grain share is positive and must have a positive C/N, so sum is above zero before the
    // division below.
    const float shares[] = {c.grainFraction, c.leafFraction, c.stemFraction, c.rootFraction};
    const float ratios[] = {c.grainCN, c.leafCN, c.stemCN, c.rootCN};
    static const char* const kOrgans[] = {"grain", "leaf", "stem", "root"};
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) {
        if (!(shares[k] > 0.0f)) continue;
        if (!(ratios[k] > 0.0f)) {
            return FormatText("the %s C/N is %g, but the %s has a share of %g", kOrgans[k],
                              static_cast<double>(ratios[k]), kOrgans[k], static_cast<double>(shares[k]));
        }
        sum += shares[k] / ratios[k];
    }
    const float biomass = c.maxYield / c.grainFraction;
    const float plantCN = 1.0f / sum;
    // This equals biomass times sum: yield 4000 and grain share 0.4 give biomass 10000; shares
    // 0.4, 0.3, 0.2, 0.1 with C/N 40, 30, 20, 10 give sum 0.04, plant C/N 25 and nDemand 400.
    s.nDemand = biomass / plantCN;
    return {};
}

std::string CycleCropText(const std::vector<CropRecord>& crops, const std::vector<std::string>& names) {
    // A cycle year without crops still gets a fixed one-crop placeholder block marked as last,
    // while the yearly text for such a year is only the count line.
    if (crops.empty()) {
        return "0\n"
               "0  None  0  0  0.000000  10\n"
               "0  0  0.000000  0.000000  999\n"
               "0.000000  0  0.000000  0.000000  0.000000\n"
               "0\n";
    }
    return CropsText(crops, names, false);
}

std::string YearlyCropText(const std::vector<CropRecord>& crops, const std::vector<std::string>& names) {
    return CropsText(crops, names, true);
}

int PlanEngineCropFiles(EngineInputSet& set) {
    int fields = 0;
    if (!ReadCropFieldCount(fields, MissingFileMessage::kCannotOpen)) return -1;
    // Loaded once and shared by every field's cycle years.
    const CropLibrary library = LoadCropLibraryOrExit();

    for (int field = 1; field <= fields; ++field) {
        const std::string folder = ManagementFolder(field);
        RemoveOldYearlyFiles(set, field);

        RotationCountFile systems;
        if (!ReadForEngine(RotationCountPath(folder), systems, MissingFileMessage::kCannotOpen, PlaceOf(field))) {
            return -1;
        }
        std::vector<RotationFile> rotations(static_cast<std::size_t>(systems.count));
        std::vector<std::vector<CycleYear>> cycles(static_cast<std::size_t>(systems.count));
        int coveredYears = 0;
        for (int r = 1; r <= systems.count; ++r) {
            RotationFile& rotation = rotations[static_cast<std::size_t>(r - 1)];
            if (!ReadForEngine(RotationFilePath(folder, r), rotation, MissingFileMessage::kCannotOpen,
                               PlaceOf(field, r))) {
                return -1;
            }
            // A rotation that runs for years needs a cycle to repeat; zero years with zero cycle
            // years is let through.
            if (rotation.years > 0 && rotation.cycleYears < 1) {
                return RefuseInput(FormatText("%s: it lasts %d years, but its cycle has no years (%s)",
                                              PlaceOf(field, r).c_str(), rotation.years,
                                              RotationFilePath(folder, r).c_str()));
            }
            coveredYears += rotation.years;
            std::vector<CycleYear>& years = cycles[static_cast<std::size_t>(r - 1)];
            // Cycle files are written for every cycle year, even when the rotation runs fewer
            // years than its cycle or none at all.
            years.resize(static_cast<std::size_t>(rotation.cycleYears));
            for (int c = 1; c <= rotation.cycleYears; ++c) {
                CycleYear& cycle = years[static_cast<std::size_t>(c - 1)];
                if (!LoadCycleYear(library, folder, field, r, c, cycle)) return -1;
                set.Write(CycleCropPath(folder, r, c), CycleCropText(cycle.crops, cycle.names));
            }
        }
        // More covered years than simulated ones is allowed, and yearly files are then written for
        // every covered year.
        if (coveredYears < SiteInput.SimulatedYears) {
            return RefuseInput(FormatText("%s: its cropping systems cover %d years; the site simulates %d (%s)",
                                          PlaceOf(field).c_str(), coveredYears, SiteInput.SimulatedYears,
                                          RotationCountPath(folder).c_str()));
        }

        // The simulated years of the field: the cropping systems one after
        // another, each repeating its cycle from the first cycle year.
        int simulatedYear = 0;
        for (int r = 1; r <= systems.count; ++r) {
            const RotationFile& rotation = rotations[static_cast<std::size_t>(r - 1)];
            int c = 0;
            // Rotation 1 with 5 years and a 2-year cycle fills simulated years 1 to 5 from cycle
            // years 1, 2, 1, 2, 1; rotation 2 starts at simulated year 6 with its own cycle year
            // 1.
            for (int k = 1; k <= rotation.years; ++k) {
                ++simulatedYear;
                ++c;
                const CycleYear& cycle = cycles[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
                set.Write(YearlyCropPath(field, simulatedYear), YearlyCropText(cycle.crops, cycle.names));
                for (EventKind kind : kEventKinds) {
                    const std::string source = ConvertedEventPath(folder, kind, r, c);
                    // Takes the converted event file from the set if it is planned there,
                    // otherwise from the drive; a missing one goes to FileErrorExitStr.
                    std::optional<std::string> text = set.PlannedOrOnDrive(source);
                    if (!text) FileErrorExitStr(0, source);
                    set.Write(YearlyEventPath(field, kind, simulatedYear), std::move(*text));
                }
                // Wraps c so the next year starts the cycle again at 1.
                if (c == rotation.cycleYears) c = 0;
            }
        }
    }
    // Written once after all fields, not once per field.
    set.Write(FirstCropCarryOverPath(), "0\n");
    return 0;
}

// Returns WritePlanned's result for this planner unchanged.
int WriteEngineCropFiles() { return WritePlanned(PlanEngineCropFiles); }

void DeriveCropYieldValues(CropYieldValues& values) {
    // The same arithmetic as the end of CropSeasonOf, but with plant C/N given directly: yield
    // 4000, grain share 0.4 and C/N 25 give biomass 10000 and nDemand 400.
    values.workingYield = values.yield;
    if (values.grainFraction == 0.0f) {
        // A zero share shows a message and returns, leaving biomass and nDemand as they were; a
        // zero C/N below leaves only nDemand untouched.
        platform::MessageBox("Crop grain fraction is 0!", "System file error:");
        return;
    }
    values.biomass = values.workingYield / values.grainFraction;
    if (values.plantCN == 0.0f) {
        platform::MessageBox("Crop C/N ratio is 0!", "System file error:");
        return;
    }
    values.nDemand = values.biomass / values.plantCN;
}

}  // namespace vesk::siteinput
