/*
 * Turns a farm's per-field event files into the text the simulation engine reads, one converted
 * file per event kind, cropping system and cycle year. PlanEngineYearFiles reads the farm's field
 * count, then each field's cropping-system count and each system's cycle length, and for every
 * cycle year runs ConvertOne over the eight event kinds in a fixed order. ConvertOne reads a
 * working file and reports it through RefuseInput when EngineEventProblem finds something the
 * engine could not read. Otherwise it puts the EngineEventText form into the shared EngineInputSet
 * under ConvertedEventPath. The first failure stops the whole plan with -1, and
 * WriteEngineYearFiles hands the plan to WritePlanned.
 */
#include "vesk/siteinput/event_engine_files.h"

#include "engine_files_common.h"
#include "field_year.h"               // the engine's farm field limit
#include "members/event_members.h"   // the engine's event lists
#include "model_slots.h"
#include "value_checks.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/site_formulas.h"

namespace vesk::siteinput {

namespace {

// The engine reads a water-table file name into a buffer of 300 characters.
constexpr std::size_t kEngineWaterTableNameLength = 299;

// These three tables are indexed by the EventKind value, so their entries must stay in the enum's
// order: tillage, fertilization, manure, plastic, flooding, irrigation, grazing, cutting. Each
// converted pattern takes the cropping system, then the cycle year, and each yearly pattern takes
// the simulated year.
constexpr const char* kConvertedPatterns[] = {"ti-%d_%d", "fe-%d_%d", "ma-%d_%d", "pl-%d_%d",
                                              "fl-%d_%d", "ir-%d_%d", "gr-%d_%d", "cut-%d_%d"};
constexpr const char* kYearlyPatterns[] = {"till-%d", "fert-%d", "manu-%d", "plastic-%d",
                                           "flood-%d", "irri-%d", "graz-%d", "cut-%d"};
constexpr const char* kKindNames[] = {"tillage", "fertilization", "manure", "plastic film",
                                      "flooding", "irrigation",   "grazing", "cutting"};

int Count(const auto& events) { return static_cast<int>(events.size()); }

// Returns "" when word is one token: not empty, at most `most` characters, and free of spaces,
// control characters and DEL. Each char is cast to unsigned char first, so bytes above 0x7F, which
// are negative as a signed char, pass instead of falling under the 0x20 test.
std::string OneWordProblem(const std::string& word, const char* what, std::size_t most) {
    if (word.empty()) return std::string(what) + " is empty";
    if (word.size() > most) return std::string(what) + " is longer than " + std::to_string(most) + " characters";
    for (char c : word) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return std::string(what) + " \"" + word + "\" is not one word";
    }
    return {};
}

// Converts one kind's event file for one cycle year. An unreadable file, or one the engine would
// refuse, returns false after a report that starts with a place such as "Crop field 1, cropping
// system 2, year 3, manure". Only a file that passes is added to set.
template <class File>
bool ConvertOne(EngineInputSet& set, const std::string& folder, EventKind kind, int field, int rotation,
                int year) {
    const std::string path = EventFilePath(folder, kind, rotation, year);
    const std::string where = PlaceOf(field, rotation, year, EventKindName(kind));
    File file;
    if (!ReadForEngine(path, file, MissingFileMessage::kCanNotOpenFile, where)) return false;
    if (const std::string problem = EngineEventProblem(file); !problem.empty()) {
        RefuseInput(where + ": " + problem + " (" + path + ")");
        return false;
    }
    set.Write(ConvertedEventPath(folder, kind, rotation, year), EngineEventText(file));
    return true;
}

}  // namespace

// For irrigation, rotation 2 and cycle year 3 give ir-2_3 inside folder.
std::string ConvertedEventPath(const std::string& folder, EventKind kind, int rotation, int cycleYear) {
    return InFolder(folder, FormatText(kConvertedPatterns[static_cast<int>(kind)], rotation, cycleYear));
}

std::string FarmCropFolder(int field) { return InputsFile(FormatText("FarmCrop_%d", field)); }

// Tillage in simulated year 4 of field 1 is till-4 inside FarmCrop_1.
std::string YearlyEventPath(int field, EventKind kind, int simulatedYear) {
    return InFolder(FarmCropFolder(field), FormatText(kYearlyPatterns[static_cast<int>(kind)], simulatedYear));
}

const char* EventKindName(EventKind kind) { return kKindNames[static_cast<int>(kind)]; }

// ---- Engine forms

std::string EngineEventText(const TillageFile& file) {
    // Each engine form starts with the event count, and every event's date is written as the day
    // of the year JulianDay gives for its month and day.
    std::string out = FormatText("%d\n", Count(file.events));
    for (const TillageEvent& e : file.events) AppendText(out, "%d %d\n", JulianDay(e.month, e.day), e.method);
    return out;
}

std::string EngineEventText(const FertilizationFile& file) {
    // The fertigation mode writes only the mode and the fertigation file name. Any negative mode
    // writes only the mode itself, and the event list is written only for the other modes.
    if (file.mode == kFertigation) return FormatText("%d\n%s\n", kFertigation, file.fertigationFile.c_str());
    if (file.mode < 0) return FormatText("%d\n", file.mode);
    std::string out = FormatText("%d\n", Count(file.events));
    for (const FertilizerEvent& e : file.events) {
        // Depth is divided by 100 before writing, so a depth of 5 is written as 0.050000. Each
        // event takes three lines: date and depth, the seven amounts, then the file-wide option
        // with the release and inhibitor values.
        AppendText(out, "%d %f\n", JulianDay(e.month, e.day), e.depth / 100.0f);
        const auto& a = e.amounts;
        AppendText(out, "%f %f %f %f %f %f %f\n", a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        AppendText(out, "%d %f %f %f %f %f\n", file.option, e.releaseDays, e.nitrificationEfficiency,
                   e.nitrificationDuration, e.ureaseEfficiency, e.ureaseDuration);
    }
    return out;
}

std::string EngineEventText(const ManureFile& file) {
    std::string out = FormatText("%d\n", Count(file.events));
    for (const ManureEvent& e : file.events) {
        AppendText(out, "%d %f %f %d %d\n", JulianDay(e.month, e.day), e.amount, e.cnRatio, e.type, e.method);
    }
    return out;
}

std::string EngineEventText(const PlasticFile& file) {
    // The count and the film method share the header line. Each event writes its start and end
    // days on one line and the covered fraction on the next.
    std::string out = FormatText("%d %d\n", Count(file.events), file.method);
    for (const PlasticEvent& e : file.events) {
        AppendText(out, "%d %d\n%f\n", JulianDay(e.startMonth, e.startDay), JulianDay(e.endMonth, e.endDay),
                   e.coveredFraction);
    }
    return out;
}

std::string EngineEventText(const FloodFile& file) {
    std::string out = FormatText("%d\n", Count(file.events));
    for (const FloodEvent& e : file.events) {
        AppendText(out, "%d ", JulianDay(e.startMonth, e.startDay));
        AppendText(out, "%d\n", JulianDay(e.endMonth, e.endDay));
        AppendText(out, "%f %d\n", e.waterN, e.alternateWetDry);
    }
    // After the events come one line of file-wide water settings, the water-table file name on its
    // own line, and the six parameters.
    AppendText(out, "%d %f %f %f\n", file.waterControl, file.leakRate, file.gatherIndex, file.floodWaterN);
    AppendText(out, "%s\n", file.waterTableFile.c_str());
    const auto& p = file.parameters;
    AppendText(out, "%f %f %f %f %f %f\n", p[0], p[1], p[2], p[3], p[4], p[5]);
    return out;
}

std::string EngineEventText(const IrrigationFile& file) {
    // The working file's control value has no place in the engine's file.
    std::string out = FormatText("%d %f %d\n", Count(file.events), file.index, file.method);
    for (const IrrigationEvent& e : file.events) {
        AppendText(out, "%d %f %d\n", JulianDay(e.month, e.day), e.amount, e.method);
    }
    return out;
}

std::string EngineEventText(const GrazingFile& file) {
    std::string out = FormatText("%d\n", Count(file.events));
    for (const GrazingEvent& e : file.events) {
        const auto& h = e.heads;
        AppendText(out, "%d %d %f %f %f %f %f %f %f %f %d\n", JulianDay(e.startMonth, e.startDay),
                   JulianDay(e.endMonth, e.endDay), h[0], h[1], h[2], h[3], h[4], e.hours, e.feed, e.feedCN,
                   e.excreta);
    }
    return out;
}

std::string EngineEventText(const CuttingFile& file) {
    std::string out = FormatText("%d\n", Count(file.events));
    for (const CuttingEvent& e : file.events) {
        AppendText(out, "%d %f\n%d\n", JulianDay(e.month, e.day), e.fraction, e.part);
    }
    return out;
}

// ---- What the engine's readers would refuse

// The limits the pages and the site files share, and the file names the
// engine reads into buffers of their own.
std::string EngineEventProblem(const TillageFile& file) { return EventLimitProblem(file); }

std::string EngineEventProblem(const FertilizationFile& file) {
    // In fertigation mode only the file name is checked, against the name buffer's length less one
    // for the terminator. The event limits apply to the other modes.
    if (file.mode == kFertigation) {
        return OneWordProblem(file.fertigationFile, "the fertigation file name",
                              static_cast<std::size_t>(vesk::kFertigationFileNameLength - 1));
    }
    return EventLimitProblem(file);
}

std::string EngineEventProblem(const ManureFile& file) { return EventLimitProblem(file); }

std::string EngineEventProblem(const PlasticFile& file) { return EventLimitProblem(file); }

std::string EngineEventProblem(const FloodFile& file) {
    // The event limits come first, so the water-table name is checked only for a file that already
    // passes them.
    if (std::string problem = EventLimitProblem(file); !problem.empty()) return problem;
    return OneWordProblem(file.waterTableFile, "the water-table file name (\"None\" for none)",
                          kEngineWaterTableNameLength);
}

std::string EngineEventProblem(const IrrigationFile& file) { return EventLimitProblem(file); }

std::string EngineEventProblem(const GrazingFile& file) { return EventLimitProblem(file); }

std::string EngineEventProblem(const CuttingFile& file) { return EventLimitProblem(file); }

// ---- Whole farm

std::string PlaceOf(int field, int rotation, int year, const char* kind) {
    // Parts that are 0 or below are left out. PlaceOf(3, 2, 1, "manure") gives "Crop field 3,
    // cropping system 2, year 1, manure", and field 0 with nothing else gives "Site".
    std::string place = field > 0 ? FormatText("Crop field %d", field) : std::string("Site");
    if (rotation > 0) AppendText(place, ", cropping system %d", rotation);
    if (year > 0) AppendText(place, ", year %d", year);
    if (kind != nullptr) AppendText(place, ", %s", kind);
    return place;
}

// count is written only on success. A field count outside 1 to the engine's farm field limit is
// refused with the crop number file's path in the message.
bool ReadCropFieldCount(int& count, MissingFileMessage missing) {
    CropNumberFile numbers;
    if (!ReadForEngine(CropNumberPath(), numbers, missing, "")) return false;
    if (numbers.fieldCount < 1 || numbers.fieldCount > vesk::kMaxFarmFields) {
        RefuseInput(FormatText("The farm has %d crop fields (%s); the model runs 1 to %d", numbers.fieldCount,
                               CropNumberPath().c_str(), vesk::kMaxFarmFields));
        return false;
    }
    count = numbers.fieldCount;
    return true;
}

int PlanEngineYearFiles(EngineInputSet& set) {
    int fields = 0;
    if (!ReadCropFieldCount(fields, MissingFileMessage::kCannotOpen)) return -1;
    // Fields, cropping systems and cycle years are all numbered from 1, so a count of 0 or below
    // adds nothing at that level.
    for (int field = 1; field <= fields; ++field) {
        const std::string folder = ManagementFolder(field);
        RotationCountFile systems;
        if (!ReadForEngine(RotationCountPath(folder), systems, MissingFileMessage::kCanNotOpenFile,
                           PlaceOf(field))) {
            return -1;
        }
        for (int r = 1; r <= systems.count; ++r) {
            RotationFile rotation;
            if (!ReadForEngine(RotationFilePath(folder, r), rotation, MissingFileMessage::kCanNotOpenFile,
                               PlaceOf(field, r))) {
                return -1;
            }
            // The && chain stops at the first kind that fails, so later kinds of that year are not
            // read, and the -1 ends the whole plan.
            for (int c = 1; c <= rotation.cycleYears; ++c) {
                const bool converted =
                    ConvertOne<TillageFile>(set, folder, EventKind::kTillage, field, r, c) &&
                    ConvertOne<FertilizationFile>(set, folder, EventKind::kFertilization, field, r, c) &&
                    ConvertOne<ManureFile>(set, folder, EventKind::kManure, field, r, c) &&
                    ConvertOne<PlasticFile>(set, folder, EventKind::kPlastic, field, r, c) &&
                    ConvertOne<FloodFile>(set, folder, EventKind::kFlooding, field, r, c) &&
                    ConvertOne<IrrigationFile>(set, folder, EventKind::kIrrigation, field, r, c) &&
                    ConvertOne<GrazingFile>(set, folder, EventKind::kGrazing, field, r, c) &&
                    ConvertOne<CuttingFile>(set, folder, EventKind::kCutting, field, r, c);
                if (!converted) return -1;
            }
        }
    }
    // 0 means every event file of every field, system and cycle year was converted into set.
    return 0;
}

int WriteEngineYearFiles() { return WritePlanned(PlanEngineYearFiles); }

}  // namespace vesk::siteinput
