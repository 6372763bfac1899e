#include "vesk/regional/regional_run.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "vesk/platform/canvas.h"
#include "vesk/platform/cores.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/result_file.h"
#include "vesk/regional/cell_writers.h"
#include "vesk/regional/region_bounds.h"
#include "vesk/regional/region_cell_files.h"
#include "vesk/regional/region_state.h"
#include "vesk/regional/regional_chunks.h"
#include "vesk/regional/scratch_inputs.h"
#include "vesk/regional/table_commit.h"
#include "vesk/sheets/save_page.h"
#include "vesk/shell/plotter_doc.h"
#include "vesk/siteinput/field_parsers.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

namespace {

using siteinput::FileErrorExitStr;

constexpr const char* kResultRoot = "\\ManureVESK\\Result";

void MakeFolders(std::initializer_list<const char*> folders) {
    for (const char* folder : folders) (void)platform::MakeDirectory(folder);
}

// The working folders of the run object, in the order it makes them.
void MakeWorkingFolders() {
    MakeFolders({"\\ManureVESK", "\\ManureVESK\\Result", "\\ManureVESK\\Result\\Inputs", "\\ManureVESK\\Result\\Inter",
                 "\\ManureVESK\\Result\\Inter\\Management_1", "\\ManureVESK\\Result\\Inter\\RegionFiles",
                 "\\ManureVESK\\Result\\Record", "\\ManureVESK\\Result\\Record\\Region",
                 "\\ManureVESK\\Result\\Record\\Site", "\\ManureVESK\\Result\\Record\\MonteCarlo"});
}

// region_input, or the end of the program: missing with the message the
// caller gives, there but not readable now with the file and the reason,
// damaged after the reader's message naming the value.
RegionRunSettings ReadSettingsOrExit(const char* missingFormat) {
    if (const int error = platform::ReadingError(kRegionInputPath); error != 0) {
        if (!platform::IsNotThere(error)) {
            platform::FatalExit(siteinput::ReadOutcome::Unreadable(kRegionInputPath, error, false).message);
        }
        platform::FatalExit(platform::WithSpellingNote(
            FormatText(missingFormat, platform::ResolvePath(kRegionInputPath).string().c_str()), kRegionInputPath));
    }
    RegionRunSettings settings;
    if (!ReadRegionRunSettings(settings)) platform::ExitProcess(platform::kFatalExitStatus);
    return settings;
}

// What the loop reads of YieldPrediction for a drought-mode cell.
struct YieldTarget {
    int cell = 0;
    int system = 0;
    int year = 0;
    int day = 0;
    std::string systemName;
};

YieldTarget ReadYieldTarget() {
    const std::string path = std::string(kResultRoot) + "\\Inter\\YieldPrediction";
    siteinput::ReadOutcome failure;
    std::optional<siteinput::TokenReader> reader = siteinput::TokenReader::Open(path, &failure);
    if (!reader && failure.status == siteinput::ReadStatus::kUnreadable) platform::FatalExit(failure.message);
    if (!reader) FileErrorExitStr(0, path);
    YieldTarget target;
    try {
        target.cell = reader->Int("the target cell");
        target.system = reader->Int("the target system");
        target.year = reader->Int("the target year");
        target.day = reader->Int("the target day");
        (void)reader->Word("the area name", 149);
        (void)reader->Int("the present month");
        (void)reader->Int("the present day");
        target.systemName = reader->Word("the target system name", 49);
        (void)reader->Word("the crop code", 29);
    } catch (const siteinput::FileFormatError& error) {
        platform::FatalExit(FormatText("%s: %s", error.path().c_str(), error.detail().c_str()));
    }
    return target;
}

// Creates a table with its heading, in place of a link at its name; a table
// that cannot be written ends the program after "Cannot create %s" and the
// reason.
void CreateTable(const std::string& path, const std::string& heading) {
    platform::ResultFile file = platform::ResultFile::Open(path, platform::ResultFile::Mode::kCreate);
    if (file) std::fwrite(heading.data(), 1, heading.size(), file.get());
    if (!file.Close()) platform::FatalExit("Cannot create " + path + ": " + file.Reason());
}

// A small input the engine reads, rewritten for every cell; one that
// cannot be written ends the program after "Cannot create %s" and the
// reason.
void WriteSmallFile(ScratchInputs& scratch, const std::string& path, const std::string& text) {
    scratch.Write(path, text);
}

std::uintmax_t SizeOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(platform::ResolvePath(path), error);
    return error ? 0 : size;
}

// A stopped call's part-year row taken back from a table (its partial
// name): one that cannot be cut ends the program after "Cannot write %s"
// and the reason, the tables of the run before as they were. For tests,
// VESK_FAIL_WRITE fails the cut when it names the table's path followed
// by ".cut".
void CutBack(const std::string& table, std::uintmax_t size) {
    const std::filesystem::path host = platform::ResolvePath(table);
    std::error_code error;
    if (const int injected = InjectedWriteFailure(host.string() + ".cut")) {
        error.assign(injected, std::generic_category());
    } else {
        std::filesystem::resize_file(host, size, error);
    }
    if (error) {
        platform::FatalExit(FormatText("Cannot write %s: %s; the part-year rows of the engine call the stop came "
                                       "in could not be taken back from it",
                                       table.c_str(), error.message().c_str()) +
                            RowsBesideNote());
    }
}

// The rows an earlier failed run left beside a table (its partial name) are
// kept aside while this run writes its own there, under that name followed
// by kPreviousSuffix: a run that ends with no row puts them back, any other
// drops them (its rows take their place). A run killed meanwhile leaves
// them to the next run's sweep of files kept aside
// (UndoKilledCommitAndClearLeftovers), which drops them where the killed
// run's rows are, and puts them back where not. A name not taken aside
// ends the program, the earlier rows in place.
void KeepEarlierRows(const std::string& partial) {
    const std::filesystem::path host = platform::ResolvePath(partial);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(host, error))) return;
    std::filesystem::rename(host, platform::ResolvePath(partial + kPreviousSuffix), error);
    if (error) platform::FatalExit("Cannot write " + partial + kPreviousSuffix + ": " + error.message());
}

void PutEarlierRowsBack(const std::string& partial) {
    const std::filesystem::path host = platform::ResolvePath(partial);
    const std::filesystem::path earlier = platform::ResolvePath(partial + kPreviousSuffix);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(earlier, error))) {
        std::filesystem::rename(earlier, host, error);
    } else {
        std::filesystem::remove(host, error);
    }
}

void DropEarlierRows(const std::vector<std::string>& tables) {
    for (const std::string& table : tables) {
        std::error_code error;
        std::filesystem::remove(platform::ResolvePath(table + kPartialTableSuffix + kPreviousSuffix), error);
    }
}

// While it lives, a run that ends the program on the way (a fatal error)
// leaves its own rows beside the tables, as a failed run does, and drops
// the earlier ones it kept aside, before the program's own exit handling.
class EarlierRowsDroppedAtExit {
public:
    explicit EarlierRowsDroppedAtExit(const std::vector<std::string>& tables) {
        previous_ = platform::SetExitHandler([this, &tables](int status) {
            DropEarlierRows(tables);
            if (previous_) previous_(status);
        });
    }
    ~EarlierRowsDroppedAtExit() { platform::SetExitHandler(std::move(previous_)); }
    EarlierRowsDroppedAtExit(const EarlierRowsDroppedAtExit&) = delete;
    EarlierRowsDroppedAtExit& operator=(const EarlierRowsDroppedAtExit&) = delete;

private:
    platform::ExitHandler previous_;
};

// Whether a table (its partial name) holds a line past its heading; a size
// that cannot be had counts as rows, which are never dropped.
bool HoldsRows(const std::string& partial, std::uintmax_t headingSize) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(platform::ResolvePath(partial), error);
    return error || size > headingSize;
}

// Passes every message on and keeps the last one's text: the reason a cell
// was skipped is what its writer or reader said.
class LastMessageHost : public platform::MessageHost {
public:
    LastMessageHost() : next_(platform::CurrentMessageHost()) {}
    int Show(std::string_view text, std::string_view caption, int buttons) override {
        last_.assign(text.data(), text.size());
        return next_.Show(text, caption, buttons);
    }
    // The last text shown since the last call, or `fallback`.
    std::string Take(const std::string& fallback) {
        std::string text = last_.empty() ? fallback : last_;
        last_.clear();
        return text;
    }

private:
    platform::MessageHost& next_;
    std::string last_;
};

// The highest n of the cell files <db>_<n> in RegionFiles\<db> (0: none);
// `error` is set when the folder is there but cannot be listed.
int HighestCellFile(const std::string& databaseName, std::error_code& error) {
    const std::filesystem::path folder = platform::ResolvePath(RegionCellFolder(databaseName));
    std::string prefix = databaseName + "_";
    std::transform(prefix.begin(), prefix.end(), prefix.begin(), ::tolower);
    int highest = 0;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        if (platform::IsNotThere(error.value())) error.clear();
        return 0;
    }
    for (const auto& entry : entries) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        highest = std::max(highest, std::atoi(digits.c_str()));
    }
    return highest;
}

// The line (from 1) of the file on which its token number `index` (from 0)
// stands, or 0.
int LineOfToken(const std::string& systemPath, std::size_t index) {
    const std::optional<std::string> text = siteinput::ReadFileText(systemPath);
    if (!text) return 0;
    int line = 1;
    std::size_t tokens = 0;
    bool inToken = false;
    for (char ch : *text) {
        const bool blank = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
        if (!blank && !inToken) {
            if (tokens++ == index) return line;
        }
        inToken = !blank;
        if (ch == '\n') ++line;
    }
    return 0;
}

// What of a cell record its readers let through but no run can use: a
// negative area, a latitude or longitude off the globe, a damaged event or
// crop parameter word. Empty when the record is sound, else the message
// (naming the cell file, its line and the value).
std::string CheckCellRecord(const RegionCellRecord& cell, const std::string& path, bool droughtMode) {
    const CellLine& l = cell.line;
    const std::size_t systems = cell.areas.size();
    const std::size_t columns = cell.cropParameters.size();
    // The drive's path: a worker of a split run reads a copy of the drive,
    // whose host folder is gone after the run.
    const std::string& shown = path;
    // Tokens before the areas: the cell line's 21, the drought years, the
    // two system lists and the two crop parameter lists with their counts.
    const std::size_t areaToken = 21 + (droughtMode ? 3 : 0) + 2 * (1 + systems) + 2 * (1 + columns);
    // The value is named where it stands, in the cell file. Region > Input
    // builds that from the region's tables with the same checks, so a value
    // refused here was most likely changed in the cell file since: a table
    // row named as its source would send the user to a value that is sound.
    const auto at = [&](std::size_t token, const std::string& what) {
        return FormatText("Cell %d (%s) in %s, line %d: %s", l.cellId, l.name.c_str(), shown.c_str(),
                          LineOfToken(path, token), what.c_str());
    };
    if (const CellLineProblem line = CheckCellLine(l); !line.text.empty()) return at(line.token, line.text);
    double croppedArea = 0;
    for (std::size_t i = 0; i < systems; ++i) {
        const char* system = i < cell.systemNames.size() ? cell.systemNames[i].c_str() : "";
        if (cell.areas[i] < 0) {
            return at(areaToken + i, FormatText("the area %g of system %d (%s) is below 0", cell.areas[i],
                                                static_cast<int>(i + 1), system));
        }
        if (cell.areas[i] > kMostCellArea) {
            return at(areaToken + i, FormatText("the area %g ha of system %d (%s) is above %g ha, more than a grid "
                                                "cell holds",
                                                cell.areas[i], static_cast<int>(i + 1), system, kMostCellArea));
        }
        croppedArea += cell.areas[i];
    }
    if (croppedArea > kMostCellArea) {
        return at(areaToken, FormatText("the areas of the cell's systems sum to %g ha, above %g ha, more than a grid "
                                        "cell holds",
                                        croppedArea, kMostCellArea));
    }
    static const CellWordKind kKinds[6] = {CellWordKind::kPlantingHarvest, CellWordKind::kResidue,
                                           CellWordKind::kTillage,         CellWordKind::kFertilization,
                                           CellWordKind::kManure,          CellWordKind::kFlooding};
    for (std::size_t list = 0; list < 6; ++list) {
        for (std::size_t i = 0; i < cell.management[list].size(); ++i) {
            const std::string& word = cell.management[list][i];
            const std::string why = CheckCellWord(kKinds[list], word);
            if (!why.empty()) {
                return at(areaToken + systems * (1 + list) + i,
                          FormatText("the %s \"%s\" of system %d (%s): %s", CellWordName(kKinds[list]),
                                     word.c_str(), static_cast<int>(i + 1),
                                     i < cell.systemNames.size() ? cell.systemNames[i].c_str() : "", why.c_str()));
            }
        }
    }
    for (std::size_t p = 0; p < cell.parameterCodes.size(); ++p) {
        if (cell.parameterCodes[p] < 0 || cell.parameterCodes[p] >= kCropCodes) {
            return at(areaToken - columns + p,
                      FormatText("the crop code %d of crop parameter column %d is outside 0 to %d",
                                 cell.parameterCodes[p], static_cast<int>(p + 1), kCropCodes - 1));
        }
    }
    for (std::size_t p = 0; p < columns; ++p) {
        const std::string why = CheckCellWord(CellWordKind::kCropParameter, cell.cropParameters[p]);
        if (!why.empty()) {
            return at(areaToken + systems * 7 + p,
                      FormatText("the crop parameter word \"%s\" of crop code %d: %s", cell.cropParameters[p].c_str(),
                                 p < cell.parameterCodes.size() ? cell.parameterCodes[p] : 0, why.c_str()));
        }
    }
    // The farm blocks follow the farm count, after the crop parameter words;
    // a block is 48 values and 5 for each compost or lagoon removal.
    std::size_t farmToken = areaToken + systems * 7 + columns + 1;
    for (std::size_t j = 0; j < cell.farms.size(); ++j) {
        const CellFarmBlock& b = cell.farms[j];
        if (const std::string why = CellFarmProblem(ManureFarmOf(b)); !why.empty()) {
            return at(farmToken, FormatText("livestock farm %d (%s): %s", static_cast<int>(j + 1), b.name.c_str(),
                                            why.c_str()));
        }
        farmToken += 48 + 5 * (b.compostEvents.size() + b.lagoonEvents.size());
    }
    return {};
}

}  // namespace

VariantRanges VariantRangesOf(int option, int droughtMode) {
    if (droughtMode == 1) option = 3;
    VariantRanges r;
    switch (option) {
        case 0: r = {true, 1, 2, 0, 1}; break;
        case 1: r = {true, 0, 0, 0, 1}; break;
        case 2: r = {true, 1, 2, 0, 0}; break;
        case 3: r = {true, 0, 0, 0, 0}; break;
        default: return r;
    }
    if (droughtMode == 1) r.irrigationLast = 1;
    return r;
}

std::string FluxTableHeading() {
    static const char* const kNames[61] = {
        "Grid_ID", "System_ID", "SystemName", "Area", "Year", "Stub", "SOC0-10cm", "SOC10-20cm", "SOC20-30cm",
        "SOC30-40cm", "SOC40-50cm", "Total-SOC", "ManureC", "LitterC", "Soil-CO2", "dSOC", "CropID_1", "CropID_2",
        "CropID_3", "GrainC_1", "GrainC_2", "GrainC_3", "ShootC_1", "ShootC_2", "ShootC_3", "RootC_1", "RootC_2",
        "RootC_3", "CH4", "N2O", "NO", "N2", "NH3", "CropN", "LeachN", "DepositN", "FixedN", "Miner_N",
        "FertilizerN", "ManureN", "LitterN", "dSON", "H2Otran", "H2Oevap", "H2Orunof", "H2Oleach", "H2Oirri",
        "H2Oprec", "dSoilH2O", "MeanT", "CountryID", "WaterStress", "N_Stress", "T_stress", "LOS_CH4", "LOS_N2O",
        "LOS_NH3", "Manure_Runoff_IN", "Manure_Runoff_ON", "Manure_to_field_C", "Manure_to_field_N"};
    std::vector<std::string> units = {"Grid_ID", "System_ID", "SystemName", "ha", "Year"};
    for (int k = 0; k < 11; ++k) units.push_back("kgC/ha");
    for (const char* id : {"CropID_1", "CropID_2", "CropID_3"}) units.push_back(id);
    for (int k = 0; k < 10; ++k) units.push_back("kgC/ha");
    for (int k = 0; k < 13; ++k) units.push_back("kgN/ha");
    for (int k = 0; k < 7; ++k) units.push_back("mm");
    for (const char* u : {"DegreeC", "CountryID", "WaterStress", "N_Stress", "T_stress", "kgC/LOS", "kgN/LOS",
                          "kgN/LOS", "kgN/LOS", "kgN/LOS", "kgC/LOS", "kgN/LOS"}) {
        units.push_back(u);
    }
    std::string text;
    for (int k = 0; k < 61; ++k) text += FormatText(k == 2 ? "%-11s , " : "%-8s , ", kNames[k]);
    text += "\n";
    for (int k = 0; k < 61; ++k) text += FormatText(k == 3 ? "%-11s , " : "%-8s , ", units[static_cast<std::size_t>(k)].c_str());
    text += "\n";
    return text;
}

std::string YieldTableHeading(const std::string& systemName, const std::string& databaseName) {
    static const char* const kNames[16] = {"Grid_ID",          "DryYr_yield",   "MidYr_yield",    "WetYr_yield",
                                           "NoRain_0days",     "NoRain_5days",  "NoRain_10days",  "NoRain_20days",
                                           "NoRain_30days",    "NoRain_50days", "DryYr_rain",     "DryYr_WaterDeficit",
                                           "MidYr_rain",       "MidYr_WaterDeficit", "WetYr_rain", "WetYr_WaterDeficit"};
    std::string text = FormatText("VESK-predicted yields for %s in %s\n", systemName.c_str(), databaseName.c_str());
    const auto row = [&text](auto unitOf) {
        for (int k = 0; k < 16; ++k) text += FormatText("%-8s", unitOf(k)) + (k == 15 ? "\n" : ", ");
    };
    row([](int k) { return kNames[k]; });
    row([](int k) { return k == 0 ? "Unit" : k <= 9 ? "kg DM/ha" : "mm"; });
    return text;
}

CellSoilRange RepairCellSoil(CellSoilRange s) {
    if (s.minSOC <= 0) s.minSOC = s.maxSOC * 0.5f;
    if (s.minClay <= 0) s.minClay = s.maxClay * 0.5f;
    if (s.minPH <= 0) s.minPH = s.maxPH * 0.8f;
    if (s.minDensity <= 0) s.minDensity = s.maxDensity * 0.8f;
    const auto orDefault = [](float& v, float fallback) {
        if (v <= 0) v = fallback;
    };
    orDefault(s.maxSOC, 0.002f);
    orDefault(s.minSOC, 0.001f);
    orDefault(s.maxClay, 0.02f);
    orDefault(s.minClay, 0.01f);
    orDefault(s.maxPH, 7.0f);
    orDefault(s.minPH, 6.5f);
    orDefault(s.maxDensity, 1.5f);
    orDefault(s.minDensity, 1.4f);
    if (s.maxSOC > 0.4f) s.maxSOC = 0.4f;
    if (s.maxClay > 0.8f) s.maxClay = 0.8f;
    const auto order = [](float& high, float& low) {
        if (low > high) std::swap(low, high);
    };
    order(s.maxSOC, s.minSOC);
    order(s.maxClay, s.minClay);
    order(s.maxPH, s.minPH);
    order(s.maxDensity, s.minDensity);
    return s;
}

CellSoilRange AverageCellSoil(CellSoilRange s) {
    const auto mean = [](float& high, float& low) { high = low = (low + high) * 0.5f; };
    mean(s.maxSOC, s.minSOC);
    mean(s.maxClay, s.minClay);
    mean(s.maxPH, s.minPH);
    mean(s.maxDensity, s.minDensity);
    return s;
}

std::string RegionalRecordFolder(const std::string& db, const std::string& scenario) {
    return FormatText("%s\\RECORD\\REGION\\%s\\%s", kResultRoot, db.c_str(), scenario.c_str());
}

std::string FluxTablePath(const std::string& folder, const std::string& db, int irrigation, int soil) {
    return FormatText("%s\\%s_%s_%s_flux.csv", folder.c_str(), db.c_str(), kIrrigationVariantNames[irrigation],
                      kSoilVariantNames[soil]);
}

std::string SkippedCellLine(const SkippedCell& c) {
    // A reason that names the cell itself, as a writer's refusal ("Cell
    // 53033: ...", "Cell Pierce_WA: ...") or the cell file's check ("Cell
    // 53061 (Snohomish_WA) in ...") do, gives that name beside the number.
    const std::string& reason = c.reason;
    if (reason.rfind("Cell ", 0) == 0) {
        const std::size_t end = reason.find_first_of(" :", 5);
        if (end != std::string::npos && end > 5) {
            const std::string name = reason.substr(5, end - 5);
            if (reason.compare(end, 2, ": ") == 0) {
                return FormatText("Cell %d (%s)%s", c.cell, name.c_str(), reason.c_str() + end);
            }
            if (reason.compare(end, 2, " (") == 0) {
                return FormatText("Cell %d (%s, %s", c.cell, name.c_str(), reason.c_str() + end + 2);
            }
        }
    }
    return FormatText("Cell %d: %s", c.cell, reason.c_str());
}

std::string RunClosingMessage(const RegionalRunResult& r) {
    const int skipped = static_cast<int>(r.skipped.size());
    std::string text;
    if (r.interrupted) {
        text = kInterruptedMessage;
    } else if (r.cellsSimulated == 0) {
        text = kNoCellSimulatedMessage;
        if (!r.skipped.empty()) {
            text += r.skipped.front().reason;
        } else if (r.cellsPassedOver > 0) {
            text += "no cell of the run has cropland to simulate";
        } else {
            text += "the run holds no cell";
        }
    } else {
        text = skipped > 0 ? kSkippedCellsMessage : kAccomplishedMessage;
    }
    text += FormatText("\nCells simulated: %d; passed over without cropland: %d; skipped: %d.", r.cellsSimulated,
                       r.cellsPassedOver, skipped);
    if (skipped == 0) return text;
    // Every skipped cell by number (to a point), the first few with why.
    constexpr int kNumbersShown = 200;
    constexpr int kReasonsShown = 5;
    text += "\nSkipped cells:";
    for (int k = 0; k < skipped && k < kNumbersShown; ++k) {
        text += FormatText("%s %d", k == 0 ? "" : ",", r.skipped[static_cast<std::size_t>(k)].cell);
    }
    if (skipped > kNumbersShown) text += FormatText(" and %d more", skipped - kNumbersShown);
    text += ".";
    for (int k = 0; k < skipped && k < kReasonsShown; ++k) {
        text += "\n" + SkippedCellLine(r.skipped[static_cast<std::size_t>(k)]);
    }
    return text;
}

int RunEndStatus(const RegionalRunResult& r) {
    if (r.driveHeld) return kDriveHeldStatus;
    if (r.driveUnwritable) return kDriveUnwritableStatus;
    if (r.interrupted) return 3;
    if (!r.ran || r.cellsSimulated == 0) return 1;
    return r.skipped.empty() ? 0 : kSkippedCellsStatus;
}

// Region > Input and the run hold one limit of simulated years.
static_assert(kMostRegionYears == kMaxCellYears);

std::string CheckRunCells(const RegionRunSettings& s, int firstCell, int lastCell, const std::string& cellsSource) {
    const std::string input = kRegionInputPath;
    if (s.simulatedYears < 1 || s.simulatedYears > kMaxCellYears) {
        return FormatText("%s asks for %d simulated years (line 10); a regional run simulates 1 to %d.",
                          input.c_str(), s.simulatedYears, kMaxCellYears);
    }
    if (firstCell < 1 || lastCell < firstCell) {
        if (!cellsSource.empty()) {
            return FormatText("%s asks for cells %d to %d; cells are counted from 1, the first no later than the "
                              "last.",
                              cellsSource.c_str(), firstCell, lastCell);
        }
        return FormatText("%s asks for cells %d to %d (lines 15 and 16); cells are counted from 1, the first "
                          "no later than the last.",
                          input.c_str(), firstCell, lastCell);
    }
    if (s.databaseFormat != 0 && s.databaseFormat != 1) {
        return FormatText("%s asks for the database format %d (line 14); a region's database has format 0 or 1.",
                          input.c_str(), s.databaseFormat);
    }
    // The names become folder and file names of the record: the rule
    // Region > Input keeps, so a hand-made region_input fails here on what
    // the dialog would have refused.
    const auto badName = [](const std::string& name, bool database) {
        return !RegionNameProblem(name, "", database).empty();
    };
    if (badName(s.databaseName, true) || badName(s.scenarioName, false)) {
        return FormatText("%s names the database \"%s\" (line 2) and the scenario \"%s\" (line 5); neither may be "
                          "empty or hold \\ / : * ? \" < > |, as they name the record's folders and tables.",
                          input.c_str(), s.databaseName.c_str(), s.scenarioName.c_str());
    }
    std::error_code folderError;
    if (!std::filesystem::is_directory(platform::ResolvePath(s.regionFolder), folderError)) {
        return FormatText("%s names the region folder %s (line 3), which is not a folder on the drive.", input.c_str(),
                          s.regionFolder.c_str());
    }
    if (s.startYear < 1 || s.startYear > 9999) {
        return FormatText("%s asks for the start year %d (line 11); a regional run starts in a year from 1 to 9999.",
                          input.c_str(), s.startYear);
    }
    std::error_code listing;
    const int highest = HighestCellFile(s.databaseName, listing);
    if (listing) {
        return FormatText("Cannot open %s: %s", RegionCellFolder(s.databaseName).c_str(), listing.message().c_str());
    }
    if (lastCell > highest && !cellsSource.empty() && highest > 0) {
        // The range was asked for here, not by region_input: the region's
        // own range is what it must lie in.
        return FormatText("%s asks for cells %d to %d, but the region %s holds cells 1 to %d (its cell files in %s).",
                          cellsSource.c_str(), firstCell, lastCell, s.databaseName.c_str(), highest,
                          RegionCellFolder(s.databaseName).c_str());
    }
    if (lastCell > highest && !cellsSource.empty()) {
        return FormatText("%s asks for cells %d to %d, but %s holds no cell file; run Region > Input (Accept) first.",
                          cellsSource.c_str(), firstCell, lastCell, RegionCellFolder(s.databaseName).c_str());
    }
    if (lastCell > highest) {
        return FormatText("%s asks for cells %d to %d, but %s holds %s; run Region > Input (Accept) first.",
                          input.c_str(), firstCell, lastCell,
                          RegionCellFolder(s.databaseName).c_str(),
                          highest == 0 ? "no cell file" : FormatText("cell files up to %d", highest).c_str());
    }
    return {};
}

RegionalRunResult ResultOfWorkers(const WorkerRunOutcome& outcome) {
    RegionalRunResult r;
    r.ran = true;
    r.interrupted = outcome.status == WorkerRunStatus::kStopped;
    r.cellsSimulated = outcome.cells.simulated;
    r.cellsPassedOver = outcome.cells.passedOver;
    for (const auto& [cell, reason] : outcome.cells.skipped) r.skipped.push_back({cell, reason});
    return r;
}

ChunkCells ChunkCellsOf(const RegionalRunResult& r) {
    ChunkCells cells;
    cells.simulated = r.cellsSimulated;
    cells.passedOver = r.cellsPassedOver;
    for (const SkippedCell& c : r.skipped) cells.skipped.emplace_back(c.cell, c.reason);
    return cells;
}

RegionalRun::RegionalRun() {
    MakeWorkingFolders();
    for (int k = 0; k < kRunCropNames; ++k) {
        cropNames_[static_cast<std::size_t>(k)] = FormatText("%s", sheets::CropNameTable[static_cast<std::size_t>(k)].c_str());
    }
}

const std::string& RegionalRun::CropName(int code) const {
    static const std::string none;
    return code >= 0 && code < kRunCropNames ? cropNames_[static_cast<std::size_t>(code)] : none;
}

void RegionalRun::PrepareRegionRun(RunControl* control, shell::CPlotterDoc& document, int watchFlag) {
    if (document.runInProgress == 1) return;
    // Two runs on one drive rewrite each other's inputs and tables: the
    // second is refused before it writes anything.
    std::optional<platform::DriveRunLock> drive;
    if (!options.driveHolder.empty()) {
        platform::DriveRefusal refusal;
        drive = platform::DriveRunLock::Take(options.driveHolder, refusal);
        if (!drive) {
            platform::MessageBox(refusal.message);
            result_ = RegionalRunResult{};
            result_.driveHeld = refusal.Held();
            result_.driveUnwritable = refusal.kind == platform::DriveRefusal::Kind::kUnwritable;
            return;
        }
    }
    document.RemoveAllItems();
    document.runInProgress = 1;
    MakeFolders({"\\ManureVESK", "\\ManureVESK\\Result", "\\ManureVESK\\Result\\Inputs", "\\ManureVESK\\Result\\Inter",
                 "\\ManureVESK\\Result\\Inter\\Management_1", "\\ManureVESK\\Result\\Inter\\Region",
                 "\\ManureVESK\\Result\\Record", "\\ManureVESK\\Result\\Record\\Region"});
    const RegionRunSettings settings = ReadSettingsOrExit("Can not open %s.");
    startYear_ = settings.startYear;
    const std::string db = FormatText("%s\\Record\\Region\\%s", kResultRoot, settings.databaseName.c_str());
    (void)platform::MakeDirectory(db);
    (void)platform::MakeDirectory(db + "\\" + settings.scenarioName);
    MakeFolders({"\\ManureVESK\\Result\\Record\\Site", "\\ManureVESK\\Result\\Record\\MonteCarlo"});
    // What runs before left, a killed commit first: one that cannot be
    // undone ends the run before it simulates or removes anything.
    if (const std::string left = UndoKilledCommitAndClearLeftovers(
            RegionalRecordFolder(settings.databaseName, settings.scenarioName));
        !left.empty()) {
        platform::FatalExit(left);
    }
    // Every count and index the loop takes from region_input is checked
    // before a cell is planned or run: a cell range past the cell files would
    // otherwise be walked cell by cell.
    const std::string refused = CheckRunCells(settings, options.firstCell > 0 ? options.firstCell : settings.firstCell,
                                              options.lastCell > 0 ? options.lastCell : settings.lastCell,
                                              options.firstCell > 0 ? options.cellsSource : std::string());
    if (!refused.empty()) {
        platform::MessageBox(refused);
        result_ = RegionalRunResult{};
        document.runState = shell::kRunStateNone;
        document.runInProgress = 0;
        return;
    }
    // The engine's monitor (watch flag 0) draws the calls as they run, which
    // only the program's own process can.
    if (watchFlag == 1 && options.workers > 1 && !options.workerHost.empty() &&
        RunInWorkers(control, document, settings, drive ? drive->Descriptor() : -1)) {
        if (endSignal_ != 0) {
            drive.reset();
            ::raise(endSignal_);
        }
        return;
    }
    RunRegionalSimulation(control, document, settings.databaseFormat, watchFlag);
}

namespace {

// SIGTERM or SIGINT taken while the workers run, or 0.
volatile std::sig_atomic_t workersSignal = 0;
void OnWorkersSignal(int signal) { workersSignal = signal; }

// While it lives, SIGTERM and SIGINT stop the workers as Stop does, rather
// than ending the program and leaving them to run on; the caller then takes
// the signal again as it was before (ending the program) once the workers
// have ended and the drive is let go. A signal the program ignores stays
// ignored.
class WorkerStopSignals {
public:
    WorkerStopSignals() {
        workersSignal = 0;
        struct sigaction action {};
        action.sa_handler = &OnWorkersSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, nullptr, &term_);
        ::sigaction(SIGINT, nullptr, &interrupt_);
        if (term_.sa_handler != SIG_IGN) ::sigaction(SIGTERM, &action, nullptr);
        if (interrupt_.sa_handler != SIG_IGN) ::sigaction(SIGINT, &action, nullptr);
    }
    ~WorkerStopSignals() {
        ::sigaction(SIGTERM, &term_, nullptr);
        ::sigaction(SIGINT, &interrupt_, nullptr);
    }
    WorkerStopSignals(const WorkerStopSignals&) = delete;
    WorkerStopSignals& operator=(const WorkerStopSignals&) = delete;

private:
    struct sigaction term_ {};
    struct sigaction interrupt_ {};
};

}  // namespace

bool RegionalRun::RunInWorkers(RunControl* control, shell::CPlotterDoc& document, const RegionRunSettings& s,
                               int driveHold) {
    // What the loop refuses with a message, or runs without any variant,
    // it does in this process.
    const int option = s.droughtMode == 1 ? 3 : s.simulationOption;
    const VariantRanges ranges = VariantRangesOf(option, s.droughtMode);
    if (!ranges.defined) return false;
    const std::string recordFolder = RegionalRecordFolder(s.databaseName, s.scenarioName);
    for (int soil = ranges.soilFirst; soil <= ranges.soilLast; ++soil) {
        for (int irrigation = ranges.irrigationFirst; irrigation <= ranges.irrigationLast; ++irrigation) {
            if (FluxTablePath(recordFolder, s.databaseName, irrigation, soil).size() + std::strlen(kPartialTableSuffix) >=
                static_cast<std::size_t>(kFluxPathLength)) {
                return false;
            }
        }
    }

    platform::Canvas* canvas = control != nullptr ? static_cast<platform::Canvas*>(control->canvas) : nullptr;
    if (canvas != nullptr) {
        canvas->SetMapMode(platform::kMmAnisotropic);
        canvas->SetWindowExt(1500, 3000);
        canvas->SetViewportOrg(0, 0);
        canvas->SetViewportExt(1500, 1500);
    }
    const int firstCell = options.firstCell > 0 ? options.firstCell : s.firstCell;
    WorkerRun run;
    run.drive = platform::DriveRoot();
    run.host = options.workerHost;
    run.workers = options.workers;
    run.firstCell = options.firstCell;
    run.lastCell = options.lastCell;
    run.driveHold = driveHold;
    // The bar as the loop draws it, at the last cell done.
    const auto drawBar = [&](int done) {
        if (canvas == nullptr || s.lastCell <= 0) return;
        canvas->FillSolidRect(100, 250, 850, 21, platform::MakeRgb(230, 220, 180));
        const int width = static_cast<int>(static_cast<double>(firstCell - 1 + done) * 850.0 / s.lastCell);
        canvas->FillSolidRect(100, 250, width, 20, platform::MakeRgb(155, 160, 64));
    };
    // Pause holds the workers as it holds the engine's day loop: on the run
    // state of the block the engine reads, which the engine's first call
    // would have set to running.
    const auto paused = [control] { return control != nullptr && control->runState == shell::kRunStatePause; };
    if (control != nullptr) control->runState = shell::kRunStateRunning;
    run.paused = paused;
    run.poll = [&](int done, int) {
        // The program answers its window, its Pause and its Stop meanwhile;
        // a Pause or Continue goes to the workers before the next message.
        drawBar(done);
        const bool wasPaused = paused();
        while (platform::DispatchPendingMessage() && paused() == wasPaused) {
        }
        return document.runState == shell::kRunStateStop || workersSignal != 0;
    };
    std::optional<WorkerStopSignals> stopSignals(std::in_place);
    const WorkerRunOutcome outcome = RunRegionInWorkers(run);
    stopSignals.reset();
    // A signal taken meanwhile ends the program once the drive is let go,
    // with the prefix a stop keeps and no closing message to wait on.
    if (workersSignal != 0) {
        endSignal_ = workersSignal;
        if (outcome.status == WorkerRunStatus::kFailed) {
            std::fprintf(stderr, "%s\n", outcome.problem.c_str());
            return true;
        }
    }
    switch (outcome.status) {
        case WorkerRunStatus::kNotSplit: return false;
        case WorkerRunStatus::kFailed:
            // As a fatal error of the loop in this process ends the program.
            platform::FatalExit(outcome.problem.empty() ? "The regional run failed." : outcome.problem);
            return true;
        case WorkerRunStatus::kStopped: break;
        case WorkerRunStatus::kDone: drawBar((options.lastCell > 0 ? options.lastCell : s.lastCell) - firstCell + 1); break;
    }
    result_ = ResultOfWorkers(outcome);
    if (options.showEndMessage && endSignal_ == 0) platform::MessageBox(RunClosingMessage(result_));
    if (document.runState != shell::kRunStateNone) {
        document.runState = shell::kRunStateNone;
        document.runInProgress = 0;
    }
    return true;
}

void RegionalRun::RunRegionalSimulation(RunControl* control, shell::CPlotterDoc& document, int databaseFormat,
                                        int watchFlag) {
    result_ = RegionalRunResult{};
    const RegionRunSettings s = ReadSettingsOrExit("Can not open file %s");
    startYear_ = s.startYear;
    const int option = s.droughtMode == 1 ? 3 : s.simulationOption;
    const std::string recordFolder = RegionalRecordFolder(s.databaseName, s.scenarioName);

    // The engine takes the names in fixed buffers: a name that does not fit
    // is refused before anything is written, not cut to another file's name.
    const VariantRanges ranges = VariantRangesOf(option, s.droughtMode);
    std::array<char, kFluxPathEntries * kFluxPathLength> fluxNames{};
    std::strcpy(fluxNames.data(), "NULL");
    std::strcpy(fluxNames.data() + kFluxPathLength, "NULL");
    if (ranges.defined) {
        for (int soil = ranges.soilFirst; soil <= ranges.soilLast; ++soil) {
            for (int irrigation = ranges.irrigationFirst; irrigation <= ranges.irrigationLast; ++irrigation) {
                // The engine writes the table under its partial name.
                const std::string path = FluxTablePath(recordFolder, s.databaseName, irrigation, soil);
                const int longest = kFluxPathLength - 1 - static_cast<int>(std::strlen(kPartialTableSuffix));
                if (path.size() > static_cast<std::size_t>(longest)) {
                    platform::MessageBox(FormatText("The flux table path %s is longer than %d characters; "
                                                    "shorten the database or scenario name.",
                                                    path.c_str(), longest));
                    document.runState = shell::kRunStateNone;
                    document.runInProgress = 0;
                    return;
                }
            }
        }
    }
    std::array<char, kYieldPathLength> yieldName{};
    std::array<char, 300> batchRoot{};
    std::strcpy(batchRoot.data(), "NULL");

    RegionalRun loopObject;  // re-creates the working folders, as the run always has

    platform::Canvas* canvas = control != nullptr ? static_cast<platform::Canvas*>(control->canvas) : nullptr;
    const bool drawBar = watchFlag == 1 && canvas != nullptr;
    if (drawBar) {
        canvas->SetMapMode(platform::kMmAnisotropic);
        canvas->SetWindowExt(1500, 3000);
        canvas->SetViewportOrg(0, 0);
        canvas->SetViewportExt(1500, 1500);
    }

    const int firstCell = options.firstCell > 0 ? options.firstCell : s.firstCell;
    const int lastCell = options.lastCell > 0 ? options.lastCell : s.lastCell;
    result_.ran = true;
    int firstCellNumber = 0;
    bool wrongOptionShown = false;
    bool stopped = false;
    const auto stopAsked = [&document] { return document.runState == shell::kRunStateStop; };
    std::vector<std::string> tables;
    std::map<std::string, std::uintmax_t> headings;  // each table's heading size
    std::optional<EarlierRowsDroppedAtExit> earlierRows;
    if (options.nameTables) earlierRows.emplace(tables);
    // Every cell writes the same engine inputs anew: they are written in
    // place, and their folders looked up once for the run.
    ScratchInputs scratch;
    const auto writeSoil = [&scratch](const CellSoilArguments& a) {
        return scratch.WritePlanned([&](siteinput::EngineInputSet& set) { return PlanCellSoilInputs(set, a); });
    };
    const auto writeCrop = [&scratch](const CellCropArguments& a) {
        return scratch.WritePlanned([&](siteinput::EngineInputSet& set) { return PlanCellCropInputs(set, a); });
    };
    const auto finishCell = [this](int cell) {
        result_.lastCellDone = cell;
        if (options.cellDone) options.cellDone(cell);
    };
    // What a writer or reader said when it refused a cell is the reason the
    // closing message gives for it.
    LastMessageHost messages;
    platform::ScopedMessageHost messageScope(&messages);
    const auto skip = [&](int cell, const std::string& reason) {
        result_.skipped.push_back({cell, reason});
        finishCell(cell);
    };
    int cellsCounted = 0;  // the count Cell_end is given, as the loop always gave it

    for (int c = firstCell; c <= lastCell && !stopped; ++c) {
        if (drawBar) {
            canvas->FillSolidRect(100, 250, 850, 21, platform::MakeRgb(230, 220, 180));
            const int width = s.lastCell > 0 ? static_cast<int>(static_cast<double>(c) * 850.0 / s.lastCell) : 0;
            canvas->FillSolidRect(100, 250, width, 20, platform::MakeRgb(155, 160, 64));
        }
        (void)messages.Take("");
        int k = 0;
        YieldTarget target;
        if (s.droughtMode == 1) {
            target = ReadYieldTarget();
            if (c == firstCell) {
                const std::string path =
                    FormatText("%s\\%s_%s_yield_Year%d_Day%d.csv", recordFolder.c_str(), s.databaseName.c_str(),
                               target.systemName.c_str(), target.year, target.day);
                const std::string partial = path + kPartialTableSuffix;
                if (partial.size() >= yieldName.size()) {
                    platform::FatalExit(FormatText("The yield table path %s is too long.", path.c_str()));
                }
                std::strcpy(yieldName.data(), partial.c_str());
                const std::string heading = YieldTableHeading(target.systemName, s.databaseName);
                if (options.nameTables) KeepEarlierRows(partial);
                CreateTable(partial, heading);
                headings[path] = heading.size();
                tables.push_back(path);
            }
        }
        if (!ranges.defined && !wrongOptionShown) {
            // Shown once: the run goes on, but no cell has a variant to run.
            platform::MessageBox(kWrongVariantMessage);
            wrongOptionShown = true;
        }
        if (ranges.defined) {
            for (int soil = ranges.soilFirst; soil <= ranges.soilLast; ++soil) {
                for (int irrigation = ranges.irrigationFirst; irrigation <= ranges.irrigationLast; ++irrigation) {
                    ++k;
                    const std::string path = FluxTablePath(recordFolder, s.databaseName, irrigation, soil);
                    std::strcpy(fluxNames.data() + k * kFluxPathLength, (path + kPartialTableSuffix).c_str());
                    if (c == firstCell) {
                        firstCellNumber = c;
                        if (options.nameTables) KeepEarlierRows(path + kPartialTableSuffix);
                        CreateTable(path + kPartialTableSuffix, FluxTableHeading());
                        headings[path] = FluxTableHeading().size();
                        tables.insert(tables.end() - (s.droughtMode == 1 ? 1 : 0), path);
                    }
                }
            }
        }
        result_.tables = tables;

        const std::string cellPath = FormatText("%s\\Inter\\RegionFiles\\%s\\%s_%d", kResultRoot,
                                                s.databaseName.c_str(), s.databaseName.c_str(), c);
        std::string problem;
        siteinput::ReadStatus status = siteinput::ReadStatus::kOk;
        const std::optional<RegionCellRecord> read =
            ReadRegionCellRecord(cellPath, s.droughtMode == 1, &problem, &status);
        if (status == siteinput::ReadStatus::kMissing) FileErrorExitStr(0, cellPath);
        if (!read) platform::FatalExit(problem);
        const RegionCellRecord& cell = *read;
        const CellLine& line = cell.line;
        if (const std::string refused = CheckCellRecord(cell, cellPath, s.droughtMode == 1); !refused.empty()) {
            platform::MessageBox(refused, kCellErrorCaption);
            skip(c, refused);
            continue;
        }
        float croppedArea = 0;
        for (float a : cell.areas) croppedArea += a;
        const int systems = static_cast<int>(cell.areas.size());
        const int farms = static_cast<int>(cell.farms.size());

        WriteSmallFile(scratch, FormatText("%s\\Inter\\FarmNumber_%d", kResultRoot, line.cellId),
                       FormatText("%d %f\n", farms, croppedArea));

        CellSoilRange soil = RepairCellSoil({line.socMax, line.socMin, line.clayMax, line.clayMin, line.phMax,
                                             line.phMin, line.densityMax, line.densityMin});

        // 0 and 10000 ask for every cell, and so does 60000, which the
        // target dialog and the drought prediction use for the whole region.
        const bool everyCell = target.cell == 0 || target.cell == 10000 || target.cell == 60000;
        const bool passOver =
            croppedArea <= 0 || (s.droughtMode == 1 && !everyCell && target.cell != line.cellId);
        if (passOver) {
            ++result_.cellsPassedOver;
            finishCell(c);
            continue;
        }
        ++cellsCounted;

        const CellSiteArguments site{line.name, line.longitude, line.latitude, s.databaseName, line.name};
        // A writer's refusal names the cell and the engine input; the cell
        // file its values came from is told with it. Only the cell's inputs
        // refuse it: a file the writers cannot write ends the run there
        // (ScratchInputs, CellWriteFailed), as every later cell would fail
        // on it too and a cell passed over for it would lose its rows.
        const std::string fromCellFile = "; the cell's values come from " + cellPath;
        if (scratch.WritePlanned([&](siteinput::EngineInputSet& set) { return PlanCellSiteInputs(set, site); }) != 0) {
            skip(c, messages.Take("its site inputs were refused") + fromCellFile);
            continue;
        }
        CellClimateArguments climate;
        climate.climateFileName = line.climateName;
        climate.latitude = line.latitude;
        climate.rainN = line.rainN;
        climate.co2 = s.co2;
        climate.cellId = line.cellId;
        climate.databaseFormat = databaseFormat;
        climate.startYear = s.startYear;
        climate.droughtMode = s.droughtMode;
        climate.dryYear = cell.droughtYears[0];
        climate.midYear = cell.droughtYears[1];
        climate.wetYear = cell.droughtYears[2];
        const int climateWritten =
            scratch.WritePlanned([&](siteinput::EngineInputSet& set) { return PlanCellClimateInputs(set, climate); });
        if (climateWritten != 0) {
            // 1: the library file is missing, the cell is passed over; -1:
            // the cell was refused with its message. The run goes on.
            skip(c, messages.Take("its climate inputs were refused"));
            continue;
        }

        const auto soilArguments = [&](int file, int landUse, float first, float second) {
            CellSoilArguments a;
            a.soilFile = file;
            a.maxSOC = soil.maxSOC;
            a.minSOC = soil.minSOC;
            a.maxClay = soil.maxClay;
            a.minClay = soil.minClay;
            a.maxPH = soil.maxPH;
            a.minPH = soil.minPH;
            a.maxDensity = soil.maxDensity;
            a.minDensity = soil.minDensity;
            a.landUse = landUse;
            a.name14 = line.name;
            a.databaseFormat = databaseFormat;
            a.latitude = std::fabs(line.latitude);
            a.line9Value = line.soilValue;
            a.mode = 0;
            a.line14First = first;
            a.line14Second = second;
            return a;
        };
        CellCropArguments crop;
        crop.name = line.name;
        crop.croppedArea = croppedArea;
        crop.latitude = line.latitude;
        bool refused = false;
        for (std::size_t p = 0; p < cell.cropParameters.size() && p < cell.parameterCodes.size(); ++p) {
            const int code = cell.parameterCodes[p];
            if (!siteinput::ParseCropParameterField(cell.cropParameters[p], crop.maxGrain, crop.unusedX,
                                                    crop.waterDemand, code)) {
                platform::MessageBox(FormatText("Cell %s: the crop parameter word %s of crop code %d cannot be read.",
                                                line.name.c_str(), cell.cropParameters[p].c_str(), code));
                refused = true;
                break;
            }
        }
        const auto cropOf = [&](int system) {
            CellCropArguments a = crop;
            const std::size_t i = static_cast<std::size_t>(system - 1);
            a.systemCode = cell.systemCodes[i];
            a.plantingHarvest = cell.management[0][i];
            a.residue = cell.management[1][i];
            a.tillage = cell.management[2][i];
            a.fertilization = cell.management[3][i];
            a.manure = cell.management[4][i];
            a.flooding = cell.management[5][i];
            return a;
        };
        if (refused || systems < 1 || writeSoil(soilArguments(1, 1, 0, 0)) != 0 || writeCrop(cropOf(1)) != 0) {
            skip(c, messages.Take("its soil or crop inputs were refused") + fromCellFile);
            continue;
        }

        const auto writeManure = [&](int farm, const std::vector<CellFarm>& manureFarms) {
            return scratch.WritePlanned([&](siteinput::EngineInputSet& set) {
                return PlanCellManureInputs(set, farm, manureFarms, line.name, s.simulatedYears);
            });
        };

        const auto callEngine = [&](const char* code, int soilVariant, const char* rowText, float area, int entry,
                                    int irrigation, int farm, int fluxEntry) {
            options.modelLink(control, 1, code, soilVariant, 0, s.simulatedYears, s.databaseName.c_str(), rowText,
                              s.scenarioName.c_str(), area, 0, c, line.cellId, entry, s.startYear, s.recordDaily, 0,
                              0, 0, databaseFormat, s.regionFolder.c_str(), 0, firstCellNumber, irrigation,
                              line.codeWord.c_str(), farm, watchFlag, s.droughtMode, fluxNames.data(),
                              yieldName.data(), fluxEntry, batchRoot.data());
        };

        // Farms: the engine only checks SoilNewIni with these arguments. A
        // cell whose manure inputs the writer refuses is passed over (after
        // its message): its systems would run on another cell's.
        bool manureWritten = true;
        for (int j = 1; j <= farms && manureWritten; ++j) {
            std::vector<CellFarm> manureFarms;
            for (const CellFarmBlock& b : cell.farms) manureFarms.push_back(ManureFarmOf(b));
            manureWritten = writeManure(j, manureFarms) == 0;
            if (manureWritten) callEngine(cell.systemCodes[0].c_str(), 1, "", cell.areas[0], 1, 1, j, 1);
        }
        if (farms == 0) manureWritten = writeManure(0, {}) == 0;
        if (!manureWritten) {
            skip(c, messages.Take("its manure inputs were refused") + fromCellFile);
            continue;
        }

        int lastIrrigation = 0;
        std::string systemRefused;
        for (int sys = 1; sys <= systems && !stopped; ++sys) {
            if (s.droughtMode == 1 && sys != target.system) continue;
            if (cell.areas[static_cast<std::size_t>(sys - 1)] <= 0) {
                if (stopAsked()) stopped = true;
                continue;
            }
            const std::string& code = cell.systemCodes[static_cast<std::size_t>(sys - 1)];
            const int landUse = code == "11" ? 3 : 1;
            int soilFiles = 1;
            if (option == 0 || option == 2) {
                soilFiles = 2;
            } else {
                soil = AverageCellSoil(soil);
            }
            WriteSmallFile(scratch, FormatText("%s\\ManureCropNumber", (std::string(kResultRoot) + "\\Inter").c_str()),
                           FormatText("%d  %d  %d\n", systems, sys, 0));
            bool written = true;
            for (int v = 1; v <= soilFiles && written; ++v) {
                written = writeSoil(soilArguments(v, landUse, line.soilLine14a, line.soilLine14b)) == 0;
            }
            if (!written || writeCrop(cropOf(sys)) != 0) {
                // The cell's other systems still run; the cell is told as
                // not simulated whole.
                if (systemRefused.empty()) {
                    // The writer's "Cell <name>: " stays ahead of the system.
                    std::string said = messages.Take("its inputs were refused");
                    std::string cellName;
                    if (const std::string prefix = "Cell " + line.name + ": "; said.rfind(prefix, 0) == 0) {
                        cellName = prefix;
                        said.erase(0, prefix.size());
                    }
                    systemRefused =
                        FormatText("%ssystem %d: %s%s", cellName.c_str(), sys, said.c_str(), fromCellFile.c_str());
                }
                continue;
            }
            if (!ranges.defined) continue;
            int k2 = 0;
            for (int soilVariant = ranges.soilFirst; soilVariant <= ranges.soilLast && !stopped; ++soilVariant) {
                for (int irrigation = ranges.irrigationFirst; irrigation <= ranges.irrigationLast; ++irrigation) {
                    ++k2;
                    // A stop that came during the call leaves a part-year
                    // row (the engine still writes the year end): the table
                    // goes back to what it held before the call, so a
                    // stopped run leaves whole rows only.
                    const std::string table = fluxNames.data() + k2 * kFluxPathLength;
                    const std::uintmax_t before = SizeOf(table);
                    const std::uintmax_t yieldBefore = s.droughtMode == 1 ? SizeOf(yieldName.data()) : 0;
                    MarkTimeline("variant-call", c, k2);
                    callEngine(code.c_str(), soilVariant, "6", cell.areas[static_cast<std::size_t>(sys - 1)], sys,
                               irrigation, 0, k2);
                    lastIrrigation = irrigation;
                    if (stopAsked()) {
                        CutBack(table, before);
                        if (s.droughtMode == 1) CutBack(yieldName.data(), yieldBefore);
                        stopped = true;
                        break;
                    }
                }
            }
            if (stopAsked()) stopped = true;
        }
        if (stopped || stopAsked()) {
            stopped = true;
            break;
        }
        // Without variants (a wrong option, told once) only the farms ran:
        // the cell was not simulated.
        if (!ranges.defined && systemRefused.empty()) {
            systemRefused = FormatText("%s: the simulation option %d (line 18 of %s) runs no variant", kWrongVariantMessage,
                                       s.simulationOption, kRegionInputPath);
        }
        if (systemRefused.empty()) {
            ++result_.cellsSimulated;
        } else {
            result_.skipped.push_back({c, systemRefused});
        }
        if (s.recordDaily == 1) {
            options.cellEnd(s.simulatedYears, cellsCounted, s.databaseName.c_str(), s.scenarioName.c_str(),
                            line.cellId, systems, s.databaseName.c_str(), lastIrrigation, option);
        }
        finishCell(c);
        if (stopAsked()) stopped = true;
    }

    result_.interrupted = stopped || stopAsked();
    // The run has ended (or was stopped, whose prefix is kept): its tables
    // take their names, all or none. A run that failed on the way never
    // comes here and leaves the previous tables whole; so does one that
    // simulated no cell (it fails too), whose rows, if any, stay beside
    // them. A worker leaves its tables under their partial names, for its
    // parent to join and name.
    const bool keepPrevious = !result_.interrupted && result_.cellsSimulated == 0;
    if (!keepPrevious && options.nameTables) {
        std::vector<CommittedFile> files;
        for (const std::string& table : tables) files.push_back({table, table + kPartialTableSuffix, true});
        if (const std::string problem = CommitRunFiles(files); !problem.empty()) platform::FatalExit(problem);
        DropEarlierRows(tables);
    } else if (options.nameTables) {
        // Headings alone are no rows to leave: the rows an earlier failed
        // run left beside the tables come back in their place.
        bool rows = false;
        for (const std::string& table : tables) rows = rows || HoldsRows(table + kPartialTableSuffix, headings[table]);
        if (rows) {
            DropEarlierRows(tables);
        } else {
            for (const std::string& table : tables) PutEarlierRowsBack(table + kPartialTableSuffix);
        }
    }
    if (options.showEndMessage) platform::MessageBox(RunClosingMessage(result_));
    if (document.runState != shell::kRunStateNone) {
        document.runState = shell::kRunStateNone;
        document.runInProgress = 0;
    }
}

namespace {

// The headless host that the program's regional run splits its cells
// across: VESK_REGION_RUN when it names one, else beside the program, else
// where the build made it.
std::filesystem::path WorkerHost() {
    std::vector<std::filesystem::path> candidates;
    if (const char* named = std::getenv("VESK_REGION_RUN"); named != nullptr && *named != '\0') {
        candidates.emplace_back(named);
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) candidates.push_back(self.parent_path() / "region-run");
#ifdef VESK_REGION_RUN_BUILT
    candidates.emplace_back(VESK_REGION_RUN_BUILT);
#endif
    for (const std::filesystem::path& c : candidates) {
        if (::access(c.c_str(), X_OK) == 0) return c;
    }
    return {};
}

// VESK_REGION_WORKERS, when it holds a count from 1 (the cells run in the
// program itself) to 1024; else the cores the program may run on.
int DesktopWorkers() {
    if (const char* text = std::getenv("VESK_REGION_WORKERS"); text != nullptr && *text != '\0') {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (*end == '\0' && n >= 1 && n <= 1024) return static_cast<int>(n);
    }
    return platform::UsableCores();
}

}  // namespace

void RunRegionForView(RunControl* control, shell::CPlotterDoc& document, int watchFlag) {
    RegionalRun run;
    run.options.workers = DesktopWorkers();
    if (run.options.workers > 1) run.options.workerHost = WorkerHost();
    run.PrepareRegionRun(control, document, watchFlag);
}

}  // namespace vesk::regional
