/*
 * Gathers a site's record values, climate file names and working files into a SiteFileContents,
 * checks that snapshot, and writes it back to the working files and the record. A save runs
 * PrepareSiteFileSave, which checks the site name, gathers and then checks the whole snapshot.
 * WriteReadBackSiteFile writes a site file's text only after the caller's read-back step parses it
 * without a problem. CommitSiteFileContents lays a snapshot back on disk and then into the record
 * and climate list. Each check reports only the first problem it finds, as a sentence, and returns
 * an empty string when there is none.
 */
#include "vesk/siteinput/site_file_contents.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vesk/platform/paths.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {

// Turns a failed read or write into a failed SiteFileOutcome that carries the failing path and its
// message unchanged.
SiteFileOutcome Failed(const ReadOutcome& outcome) { return {false, outcome.path, outcome.message}; }
SiteFileOutcome Failed(const WriteOutcome& outcome) { return {false, outcome.path, outcome.message}; }
SiteFileOutcome CannotCreate(const std::string& path) { return {false, path, "Cannot create " + path}; }

// Calls visit(kind, file) for the eight event files of a cycle year, in the
// order the site files and the pages list them, until one returns false.
template <class Year, class Visit>
bool VisitEventFiles(Year& year, Visit&& visit) {
    return visit(EventKind::kTillage, year.tillage) && visit(EventKind::kFertilization, year.fertilization) &&
           visit(EventKind::kManure, year.manure) && visit(EventKind::kPlastic, year.plastic) &&
           visit(EventKind::kFlooding, year.flooding) && visit(EventKind::kIrrigation, year.irrigation) &&
           visit(EventKind::kGrazing, year.grazing) && visit(EventKind::kCutting, year.cutting);
}

// Only the member matching the field's type is filled; the other two keep 0, 0.0f or empty text.
SiteFieldValue ValueOf(const SiteInputRecord& record, const SiteField& field) {
    SiteFieldValue value{&field, 0, 0.0f, {}};
    switch (field.type) {
        case SiteFieldType::kInt:
            value.intValue = field.Int(record);
            break;
        case SiteFieldType::kFloat:
            value.floatValue = field.Float(record);
            break;
        case SiteFieldType::kText:
            value.text = field.Text(record);
            break;
    }
    return value;
}

// Matches the six characters std::isspace treats as blank in the C locale, so the check does not
// depend on the current locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Names the value in a message; only SiteName gets a wording of its own.
std::string FieldWhat(const SiteField& field) {
    if (std::string_view(field.name) == "SiteName") return "the site name";
    return "the value of " + std::string(field.name);
}

// A text must leave room for its terminator: with a textSize of 32, at most 31 characters pass.
// Integer fields other than SimulatedYears and ClimateFileCount pass without any check here.
std::string RecordValueProblem(const SiteFileContents& contents, const SiteFieldValue& value) {
    const SiteField& field = *value.field;
    const std::string_view name = field.name;
    switch (field.type) {
        case SiteFieldType::kText: {
            const std::string what = FieldWhat(field);
            if (value.text.empty()) return what + " is empty";
            if (value.text.size() + 1 > field.textSize) {
                return what + " is longer than " + std::to_string(field.textSize - 1) + " characters";
            }
            for (char c : value.text) {
                if (IsBlank(c)) return what + " \"" + value.text + "\" holds a blank";
            }
            return {};
        }
        case SiteFieldType::kFloat:
            if (!std::isfinite(value.floatValue)) return FieldWhat(field) + " is not a number";
            return {};
        case SiteFieldType::kInt:
            break;
    }
    if (name == "SimulatedYears" && (value.intValue < 0 || value.intValue > kMaxSiteYears)) {
        return "the number of simulated years " + std::to_string(value.intValue) + " is outside 0 to " +
               std::to_string(kMaxSiteYears);
    }
    if (name == "ClimateFileCount") {
        if (value.intValue < 0 || value.intValue > StringList::kCapacity) {
            return "the number of climate files " + std::to_string(value.intValue) + " is outside 0 to " +
                   std::to_string(StringList::kCapacity);
        }
        // Gathering caps climateFiles at the shorter of the count and the list, so a count larger
        // than the list shows up here as a mismatch.
        if (static_cast<std::size_t>(value.intValue) != contents.climateFiles.size()) {
            return "the site names " + std::to_string(value.intValue) + " climate files but " +
                   std::to_string(contents.climateFiles.size()) + " are listed";
        }
    }
    return {};
}

// position is 1-based. Only a leading space is refused at the front, but any character up to and
// including space is refused at the end. A control character anywhere else is refused by the loop.
std::string ClimateNameProblem(const std::string& name, std::size_t position) {
    const std::string what = "climate file " + std::to_string(position);
    if (name.empty()) return what + " has no name";
    if (name.front() == ' ' || static_cast<unsigned char>(name.back()) <= ' ') {
        return what + " \"" + name + "\" begins or ends with a blank";
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < ' ') return what + " holds a control character or a line break";
    }
    return {};
}

// Adds the location only to a real problem, so an empty result still means "no problem" to
// callers.
std::string In(const std::string& where, const std::string& problem) {
    return problem.empty() ? problem : where + ": " + problem;
}

// Checks, in order, the rotation count, then for each system its rotation file, its cycle range
// and its year count, then each year's crops and event files. It returns the first problem it
// finds.
std::string CropFieldProblem(const CropFieldManagement& field) {
    if (std::string p = Check(RotationCountFile{static_cast<int>(field.systems.size())}); !p.empty()) return p;
    for (std::size_t r = 0; r < field.systems.size(); ++r) {
        const CroppingSystem& system = field.systems[r];
        const std::string where = "cropping system " + std::to_string(r + 1);
        if (std::string p = In(where, Check(system.rotation)); !p.empty()) return p;
        if (system.rotation.cycleYears < 0 || system.rotation.cycleYears > kMaxRotationYears) {
            return where + ": a cycle of " + std::to_string(system.rotation.cycleYears) +
                   " years; the site record holds 0 to " + std::to_string(kMaxRotationYears);
        }
        if (system.years.size() != static_cast<std::size_t>(system.rotation.cycleYears)) {
            return where + ": a cycle of " + std::to_string(system.rotation.cycleYears) + " years holds " +
                   std::to_string(system.years.size()) + " years";
        }
        for (std::size_t y = 0; y < system.years.size(); ++y) {
            const ManagementYear& year = system.years[y];
            const std::string at = where + ", year " + std::to_string(y + 1);
            // Checked before Check(year.crops), so an oversized crop list is reported against the
            // site record's limit.
            if (year.crops.crops.size() > static_cast<std::size_t>(kMaxStagedCropsPerYear)) {
                return at + ": " + std::to_string(year.crops.crops.size()) +
                       " crops; the site record holds at most " + std::to_string(kMaxStagedCropsPerYear);
            }
            std::string problem = Check(year.crops);
            // The lambda returns false once a problem is set, which makes VisitEventFiles stop at
            // the first failing event file.
            VisitEventFiles(year, [&](EventKind, const auto& file) {
                if (problem.empty()) problem = Check(file);
                return problem.empty();
            });
            if (!problem.empty()) return at + ": " + problem;
        }
    }
    return {};
}

}  // namespace

float CarriedLandArea(const SiteFileContents& contents) {
    if (contents.fieldArea.area > 0) return contents.fieldArea.area;
    // Summed in field order in a float, as the engine-input writer sums them.
    float fields = 0.0f;
    for (const FieldCropEntry& field : contents.fieldCrops.fields) fields += field.area;
    return fields > 0 ? fields : 1.0f;
}

// Pairs the number of crop fields with the land area as CarriedLandArea works it out.
FieldSummaryFile FieldSummaryOf(const SiteFileContents& contents) {
    return {static_cast<int>(contents.fieldCrops.fields.size()), CarriedLandArea(contents)};
}

// Returns the first value whose field has this name, skips values with no field, and returns
// nullptr when nothing matches.
const SiteFieldValue* FindFieldValue(const SiteFileContents& contents, std::string_view fieldName) {
    for (const SiteFieldValue& value : contents.recordValues) {
        if (value.field != nullptr && fieldName == value.field->name) return &value;
    }
    return nullptr;
}

// The const_cast is sound because the caller handed over a non-const contents.
SiteFieldValue* FindFieldValue(SiteFileContents& contents, std::string_view fieldName) {
    return const_cast<SiteFieldValue*>(FindFieldValue(std::as_const(contents), fieldName));
}

// Builds the snapshot in a local and moves it into out only at the end, so any failed read leaves
// out as it was. Only read failures are reported here; limits are left to CheckSiteFileContents.
SiteFileOutcome GatherSiteFileContents(SiteInputRecord& record, const StringList& climateFiles,
                                       SiteFileContents& out) {
    SiteFileContents c;
    // This block order fixes the order of recordValues, and so the order in which their problems
    // are reported.
    for (LabelledBlock block : {LabelledBlock::kSite, LabelledBlock::kClimate, LabelledBlock::kSoil}) {
        for (const SiteField* field : LabelledBlockFields(block)) c.recordValues.push_back(ValueOf(record, *field));
    }
    // A count beyond the list is left for the check to report.
    const int names = std::min(record.ClimateFileCount, climateFiles.count);
    // The climate list is 1-based, and GetOrEmpty gives an empty name for an unfilled slot.
    for (int k = 1; k <= names; ++k) c.climateFiles.emplace_back(climateFiles.GetOrEmpty(k));

    if (ReadOutcome o = ReadWorkingFile(UnitSystemPath(), c.unitSystem); !o) return Failed(o);
    // Beyond the limit the check refuses the count itself.
    for (int y = 1; y <= std::min(record.SimulatedYears, kMaxSiteYears); ++y) {
        FeedlotCountFile count;
        // A year the livestock pages never reached has no feedlots.
        const ReadOutcome counted = ReadWorkingFile(FeedlotCountPath(y), count);
        if (counted.status == ReadStatus::kMissing) {
            count.count = 0;
        } else if (!counted) {
            return Failed(counted);
        }
        FeedlotYear& year = c.livestockYears.emplace_back();
        // A count of zero or less reads no feedlots for the year.
        for (int j = 1; j <= count.count; ++j) {
            if (ReadOutcome o = ReadWorkingFile(FeedlotPath(y, j), year.feedlots.emplace_back()); !o) return Failed(o);
        }
    }
    if (ReadOutcome o = ReadFacilityOrAbsent(LagoonPath(), c.lagoon); !o) return Failed(o);
    if (ReadOutcome o = ReadFacilityOrAbsent(CompostPath(), c.compost); !o) return Failed(o);
    if (ReadOutcome o = ReadFacilityOrAbsent(DigesterPath(), c.digester); !o) return Failed(o);
    if (ReadOutcome o = ReadFacilityOrAbsent(FieldAreaPath(), c.fieldArea); !o) return Failed(o);
    if (ReadOutcome o = ReadWorkingFile(FieldCropsPath(), c.fieldCrops); !o) return Failed(o);
    // The SCS parameters are read only when the flag is exactly 1; otherwise scs stays empty.
    if (record.UseScsCurve == 1) {
        if (ReadOutcome o = ReadWorkingFile(ScsParametersPath(), c.scs.emplace()); !o) return Failed(o);
    }

    // The record's rotation and crop arrays are read right after LoadStagingArea for this field's
    // folder, so each field's loop has to follow its own load.
    for (std::size_t n = 1; n <= c.fieldCrops.fields.size(); ++n) {
        const std::string folder = ManagementFolder(static_cast<int>(n));
        if (ReadOutcome o = LoadStagingArea(record, folder); !o) return Failed(o);
        CropFieldManagement& field = c.cropFields.emplace_back();
        for (int r = 1; r <= record.RotationCount; ++r) {
            CroppingSystem& system = field.systems.emplace_back();
            system.rotation = RotationFile{record.RotationId[r], record.RotationYears[r], record.RotationCycleYears[r]};
            for (int y = 1; y <= record.RotationCycleYears[r]; ++y) {
                ManagementYear& year = system.years.emplace_back();
                for (int crop = 1; crop <= record.CropCount[r][y]; ++crop) {
                    year.crops.crops.push_back(StagedCropRecord(record, r, y, crop));
                }
                // VisitEventFiles always calls the lambda at least once, so failure is always set.
                // When every read succeeds it holds the last ok outcome.
                ReadOutcome failure;
                VisitEventFiles(year, [&](EventKind kind, auto& file) {
                    failure = ReadWorkingFile(EventFilePath(folder, kind, r, y), file);
                    return failure.ok();
                });
                if (!failure) return Failed(failure);
            }
        }
    }
    out = std::move(c);
    return {};
}

// Checks run in a fixed order: record values, climate names, unit system, livestock years, lagoon
// removals, facilities and crop files, SCS, then crop fields. Only the first problem is returned.
std::string CheckSiteFileContents(const SiteFileContents& c) {
    for (const SiteFieldValue& value : c.recordValues) {
        if (value.field == nullptr) return "a record value names no field";
        if (std::string p = RecordValueProblem(c, value); !p.empty()) return p;
    }
    for (std::size_t k = 0; k < c.climateFiles.size(); ++k) {
        if (std::string p = ClimateNameProblem(c.climateFiles[k], k + 1); !p.empty()) return p;
    }
    if (std::string p = Check(c.unitSystem); !p.empty()) return p;
    if (c.livestockYears.size() > static_cast<std::size_t>(kMaxSiteYears)) {
        return std::to_string(c.livestockYears.size()) + " livestock years; at most " + std::to_string(kMaxSiteYears);
    }
    for (std::size_t y = 0; y < c.livestockYears.size(); ++y) {
        const std::vector<FeedlotFile>& feedlots = c.livestockYears[y].feedlots;
        const std::string where = "livestock year " + std::to_string(y + 1);
        if (std::string p = In(where, Check(FeedlotCountFile{static_cast<int>(feedlots.size())})); !p.empty()) {
            return p;
        }
        for (std::size_t j = 0; j < feedlots.size(); ++j) {
            if (std::string p = In(where + ", feedlot " + std::to_string(j + 1), Check(feedlots[j])); !p.empty()) {
                return p;
            }
        }
    }
    if (c.lagoon.removals.size() > static_cast<std::size_t>(kMaxSiteFileLagoonRemovals)) {
        return std::to_string(c.lagoon.removals.size()) + " lagoon removals; at most " +
               std::to_string(kMaxSiteFileLagoonRemovals);
    }
    // An area of 0 or less is a farm without a manure field: the commit
    // writes no ManureField.txt for it.
    const std::string fieldArea = c.fieldArea.area > 0 ? Check(c.fieldArea) : std::string();
    // Every check in this list runs before the loop returns the first non-empty one, in the order
    // listed.
    for (const std::string& p : {Check(c.lagoon), Check(c.compost), Check(c.digester), fieldArea,
                                 Check(c.fieldCrops), Check(c.cropNumber), Check(FieldSummaryOf(c))}) {
        if (!p.empty()) return p;
    }
    // Only a flag of exactly 1 demands the parameters; a snapshot with no UseScsCurve value
    // demands nothing.
    const SiteFieldValue* scsFlag = FindFieldValue(c, "UseScsCurve");
    if (scsFlag != nullptr && scsFlag->intValue == 1 && !c.scs) {
        return "the SCS curve number is in use but its six parameters are missing";
    }
    if (c.scs) {
        if (std::string p = Check(*c.scs); !p.empty()) return p;
    }
    // Checked before the per-field loop, so each crop field index below has a matching fieldCrops
    // entry.
    if (c.cropFields.size() != c.fieldCrops.fields.size()) {
        return "the farm has " + std::to_string(c.fieldCrops.fields.size()) + " crop fields but " +
               std::to_string(c.cropFields.size()) + " hold crop data";
    }
    for (std::size_t n = 0; n < c.cropFields.size(); ++n) {
        if (std::string p = In("crop field " + std::to_string(n + 1), CropFieldProblem(c.cropFields[n])); !p.empty()) {
            return p;
        }
    }
    return {};
}

// The steps run in order: site name, soil correction, gather, full check, then climate name
// lengths. The soil correction is applied to the record even when a later step refuses the save.
SiteFileOutcome PrepareSiteFileSave(const std::string& path, SiteInputRecord& record, const StringList& climateFiles,
                                    std::size_t maxClimateNameLength, SiteFileContents& out) {
    auto cannotSave = [&path](const std::string& problem) {
        return SiteFileOutcome{false, path, "Cannot save " + path + ": " + problem};
    };
    // A name the readers cannot take back as one word would shift every
    // later value of the file; refuse before anything changes.
    SiteFileContents named;
    // Only SiteName is put in; the remaining checks run on named's default members.
    named.recordValues.push_back(SiteFieldValue{FindSiteField("SiteName"), 0, 0.0f, record.SiteName});
    if (std::string p = CheckSiteFileContents(named); !p.empty()) return cannotSave(p);
    // What a reopening would make of the soil, the saved site holds already.
    CorrectSoilValues(record.HydroConductivity, record.DrainageEfficiency);

    SiteFileContents contents;
    if (SiteFileOutcome gathered = GatherSiteFileContents(record, climateFiles, contents); !gathered) {
        return gathered;
    }
    if (std::string p = CheckSiteFileContents(contents); !p.empty()) return cannotSave(p);
    // Name length is checked last, so any problem from the full check is reported first.
    for (std::size_t k = 0; k < contents.climateFiles.size(); ++k) {
        if (contents.climateFiles[k].size() > maxClimateNameLength) {
            return cannotSave("climate file " + std::to_string(k + 1) + " has a name longer than " +
                              std::to_string(maxClimateNameLength) + " characters");
        }
    }
    out = std::move(contents);
    return {true, path, {}};
}

namespace {

// Parses into a throwaway snapshot. A FileFormatError becomes its detail text; any other exception
// reaches the caller.
std::string ReadBackProblem(const std::string& path, const std::string& text, const ReadBackStep& read) {
    TokenReader reader(text, path);
    SiteFileContents parsed;
    try {
        return read(reader, parsed);
    } catch (const FileFormatError& error) {
        return error.detail();
    }
}

}  // namespace

// Nothing is written unless the text reads back without a problem. The write then goes through
// WriteFileAtomically.
SiteFileOutcome WriteReadBackSiteFile(const std::string& path, const std::string& text, const ReadBackStep& read) {
    if (std::string problem = ReadBackProblem(path, text, read); !problem.empty()) {
        return {false, path, "Cannot save " + path + ": " + problem};
    }
    if (!platform::WriteFileAtomically(path, text)) return {false, path, "Cannot create " + path};
    return {true, path, {}};
}

// Writes every working file in a fixed order and copies the record values and climate names last.
// A failed write therefore leaves the record and climate list unchanged, though earlier files may
// already have been rewritten. The snapshot is expected to have passed CheckSiteFileContents.
SiteFileOutcome CommitSiteFileContents(const SiteFileContents& c, SiteInputRecord& record, StringList& climateFiles) {
    for (const char* folder : {kInterFolder, kInputsFolder}) {
        if (!platform::MakeDirectories(folder)) return CannotCreate(folder);
    }
    WriteOutcome written;
    auto write = [&written](const std::string& path, const auto& file) {
        written = WriteWorkingFile(path, file, FileLayout::kSiteFile);
        return written.ok;
    };

    if (!write(UnitSystemPath(), c.unitSystem)) return Failed(written);
    // Counts livestock years from 1 so the feedlot paths match the gathered years.
    int year = 0;
    for (const FeedlotYear& livestock : c.livestockYears) {
        ++year;
        if (!write(FeedlotCountPath(year), FeedlotCountFile{static_cast<int>(livestock.feedlots.size())})) {
            return Failed(written);
        }
        for (std::size_t j = 0; j < livestock.feedlots.size(); ++j) {
            if (!write(FeedlotPath(year, static_cast<int>(j + 1)), livestock.feedlots[j])) return Failed(written);
        }
    }
    // Simulated years past the livestock years keep no feedlots of an
    // earlier site.
    const SiteFieldValue* simulated = FindFieldValue(c, "SimulatedYears");
    // With 3 livestock years and SimulatedYears 5, years 4 and 5 get a count of 0. Without a
    // SimulatedYears value, no extra years are written.
    for (int y = year + 1; simulated != nullptr && y <= simulated->intValue; ++y) {
        if (!write(FeedlotCountPath(y), FeedlotCountFile{0})) return Failed(written);
    }
    if (!write(LagoonPath(), c.lagoon) || !write(CompostPath(), c.compost) || !write(DigesterPath(), c.digester)) {
        return Failed(written);
    }
    // Matches the check, which skips the field area when it is 0 or less.
    if (c.fieldArea.area > 0 && !write(FieldAreaPath(), c.fieldArea)) return Failed(written);
    if (!write(FieldCropsPath(), c.fieldCrops)) return Failed(written);
    const int fields = static_cast<int>(c.fieldCrops.fields.size());
    for (int n = 1; n <= fields; ++n) {
        const std::string folder = InputsFile(FormatText("FarmCrop_%d", n));
        if (!platform::MakeDirectories(folder)) return CannotCreate(folder);
    }
    if (!write(CropNumberPath(), c.cropNumber)) return Failed(written);
    // Always rewritten: the engine takes the number of fields to run from it.
    if (!write(FieldSummaryPath(), FieldSummaryOf(c))) return Failed(written);
    if (c.scs && !write(ScsParametersPath(), *c.scs)) return Failed(written);

    for (int n = 1; n <= fields; ++n) {
        const std::string folder = ManagementFolder(n);
        if (!platform::MakeDirectories(folder)) return CannotCreate(folder);
        // Relies on the check's guarantee that cropFields has one entry per crop field.
        const CropFieldManagement& field = c.cropFields[static_cast<std::size_t>(n - 1)];
        if (!write(RotationCountPath(folder), RotationCountFile{static_cast<int>(field.systems.size())})) {
            return Failed(written);
        }
        for (int r = 1; r <= static_cast<int>(field.systems.size()); ++r) {
            const CroppingSystem& system = field.systems[static_cast<std::size_t>(r - 1)];
            if (!write(RotationFilePath(folder, r), system.rotation)) return Failed(written);
            for (int y = 1; y <= static_cast<int>(system.years.size()); ++y) {
                const ManagementYear& cycleYear = system.years[static_cast<std::size_t>(y - 1)];
                if (!write(CropYearPath(folder, r, y), cycleYear.crops)) return Failed(written);
                // VisitEventFiles stops at the first failed write, and written still holds that
                // failure for Failed.
                if (!VisitEventFiles(cycleYear, [&](EventKind kind, const auto& file) {
                        return write(EventFilePath(folder, kind, r, y), file);
                    })) {
                    return Failed(written);
                }
            }
        }
    }

    for (const SiteFieldValue& value : c.recordValues) {
        // CheckSiteFileContents refuses a value with no field, so dereferencing it here relies on
        // that check having passed.
        const SiteField& field = *value.field;
        switch (field.type) {
            case SiteFieldType::kInt:
                field.Int(record) = value.intValue;
                break;
            case SiteFieldType::kFloat:
                field.Float(record) = value.floatValue;
                break;
            case SiteFieldType::kText:
                SetSiteText(field.Text(record), field.textSize, value.text);
                break;
        }
    }
    // Rebuilds the list in snapshot order by appending each name at count + 1.
    climateFiles.RemoveAll();
    for (const std::string& name : c.climateFiles) climateFiles.InsertAt(climateFiles.count + 1, name);
    return {};
}

}  // namespace vesk::siteinput
