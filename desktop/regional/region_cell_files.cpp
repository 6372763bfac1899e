#include "vesk/regional/region_cell_files.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

#include "vesk/platform/paths.h"
#include "vesk/regional/region_bounds.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

using siteinput::FileFormatError;
using siteinput::TokenReader;

namespace {

constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();

// A count read from a table or a cell file, refused when negative or beyond
// what the cell loop can hold.
int Count(TokenReader& reader, const std::string& what, int most) {
    const int value = reader.Int(what);
    if (value < 0 || value > most) {
        reader.Fail(FormatText("the %s %d is outside 0 to %d", what.c_str(), value, most));
    }
    return value;
}

// A title line longer than `most` characters is refused: it would not have
// fitted the line buffer of the table's reader, whose rest then became
// values.
void SkipTitleLine(TokenReader& reader, std::size_t most) { reader.RestOfLine("title line", most); }

}  // namespace

// The livestock table gives each farm eight values; the loop's farm block
// has room for a whole manure system. The mapping:
//
//   table value             farm block
//   V1 farm id              the farm's name word
//   V2 animal type          first group, 1st value (animal type)
//   V3 heads                first group, 2nd (heads)
//   V4 feed rate            first group, 3rd (kg dry matter/head/day)
//   V5 crude protein        first group, 4th (%)
//   V6 P concentration      first group, 5th (%)
//   V8 floor area           first group, 6th (m2)
//   V7 floor type           second group, 1st (0 slatted, 1 concrete, 2 sub-floor, 3 outdoor pen)
//
// and every farm gets, as the builder always gave it: no bedding, natural
// ventilation, manure removed daily with all of it to the compost heap,
// flushing unset (-1); an empty second house; an open compost heap of
// porosity 0.5 with no removals and no litter (C/N 25); no lagoon; no
// digester; a field of 1 ha.
CellFarmBlock FarmBlockOf(const LivestockRecord& r) {
    CellFarmBlock farm;
    farm.name = std::to_string(r.farmId);
    farm.animalType = r.animalType;
    farm.heads = r.heads;
    farm.feedRate = r.feedRate;
    farm.crudeProtein = r.crudeProtein;
    farm.phosphorus = r.phosphorus;
    farm.floorArea = r.floorArea;
    farm.floorType = r.floorType;
    farm.removalFrequency = 1.0f;
    farm.wasteFractions = {1.0f, 0.0f, 0.0f};
    farm.flushing = -1;
    farm.compostPorosity = 0.5f;
    farm.compostLitterCn = 25.0f;
    farm.fieldArea = 1.0f;
    return farm;
}

std::string FormatFarmBlock(const CellFarmBlock& f) {
    std::string text = f.name + "\n";
    text += FormatText("%d %f %f %f %f %f\n", f.animalType, f.heads, f.feedRate, f.crudeProtein, f.phosphorus,
                   f.floorArea);
    text += FormatText("%d %d %f %f %f %d\n", f.floorType, f.beddingMaterial, f.beddingAmount, f.beddingCn,
                   f.beddingFrequency, f.ventilation);
    text += FormatText("%f %f %f %f\n", f.removalFrequency, f.wasteFractions[0], f.wasteFractions[1],
                   f.wasteFractions[2]);
    text += FormatText("%d\n", f.flushing);
    text += FormatText("%d %f %f %f %f %f\n", f.secondAnimalType, f.secondHouse[0], f.secondHouse[1], f.secondHouse[2],
                   f.secondHouse[3], f.secondHouse[4]);
    text += FormatText("%d %d %f %f %f\n", f.secondFloor[0], f.secondFloor[1], f.secondBedding[0], f.secondBedding[1],
                   f.secondBedding[2]);
    text += FormatText("%f %f %f %f\n", f.secondRemoval[0], f.secondRemoval[1], f.secondRemoval[2],
                   f.secondRemoval[3]);
    text += FormatText("%f %d %d %f %f\n", f.compostPorosity, f.compostCover, static_cast<int>(f.compostEvents.size()),
                   f.compostLitter, f.compostLitterCn);
    for (const FacilityEvent& e : f.compostEvents) {
        text += FormatText("%d %d %f %f %f\n", e.month, e.day, e.first, e.second, e.remaining);
    }
    text += FormatText("%f %f %d %d\n", f.lagoonCapacity, f.lagoonSurface, f.lagoonCover,
                   static_cast<int>(f.lagoonEvents.size()));
    for (const FacilityEvent& e : f.lagoonEvents) {
        text += FormatText("%d %d %f %f %f\n", e.month, e.day, e.first, e.second, e.remaining);
    }
    text += FormatText("%d %f %f %f %f %f\n", f.digesterClass, f.retentionTime, f.digesterToField, f.digesterToLagoon,
                   f.digesterForBedding, f.fieldArea);
    return text;
}

// The cell's farm block as the manure writer takes it.
CellFarm ManureFarmOf(const CellFarmBlock& b) {
    CellFarm f;
    f.name = b.name;
    f.r1 = {static_cast<float>(b.animalType), b.heads, b.feedRate, b.crudeProtein, b.phosphorus, b.floorArea};
    f.r2 = {static_cast<float>(b.floorType), static_cast<float>(b.beddingMaterial), b.beddingAmount, b.beddingCn,
            b.beddingFrequency, static_cast<float>(b.ventilation)};
    f.r3 = {b.removalFrequency, b.wasteFractions[0], b.wasteFractions[1], b.wasteFractions[2]};
    f.r4 = b.flushing;
    f.r8 = {b.compostPorosity, static_cast<float>(b.compostCover), static_cast<float>(b.compostEvents.size()),
            b.compostLitter, b.compostLitterCn};
    for (const FacilityEvent& e : b.compostEvents) f.compostEvents.push_back({e.month, e.day, e.first, e.second, e.remaining});
    f.r9 = {b.lagoonCapacity, b.lagoonSurface, static_cast<float>(b.lagoonCover), static_cast<float>(b.lagoonEvents.size())};
    for (const FacilityEvent& e : b.lagoonEvents) f.lagoonEvents.push_back({e.month, e.day, e.first, e.second, e.remaining});
    f.r10 = {static_cast<float>(b.digesterClass), b.retentionTime, b.digesterToField, b.digesterToLagoon,
             b.digesterForBedding, b.fieldArea};
    return f;
}

CellLineProblem CheckCellLine(const CellLine& l) {
    const auto problem = [](std::size_t token, std::string text) { return CellLineProblem{token, std::move(text)}; };
    if (!(l.latitude >= -90 && l.latitude <= 90)) {
        return problem(4, FormatText("the latitude %g is outside -90 to 90", static_cast<double>(l.latitude)));
    }
    if (!(l.longitude >= -180 && l.longitude <= 360)) {
        return problem(3, FormatText("the longitude %g is outside -180 to 360", static_cast<double>(l.longitude)));
    }
    if (!(l.rainN >= 0 && l.rainN <= kMostRainN)) {
        return problem(6, FormatText("the N concentration in rain %g is outside 0 to %g mg N/l",
                                     static_cast<double>(l.rainN), static_cast<double>(kMostRainN)));
    }
    // A value not above 0 is repaired from the other end of its range or a
    // default; one past what any soil holds is not.
    const struct {
        const char* what;
        float value, highest;
        std::size_t token;
    } soils[] = {{"the maximum SOC fraction", l.socMax, 1, 8},      {"the minimum SOC fraction", l.socMin, 1, 9},
                 {"the maximum clay fraction", l.clayMax, 1, 10},   {"the minimum clay fraction", l.clayMin, 1, 11},
                 {"the maximum pH", l.phMax, 14, 12},               {"the minimum pH", l.phMin, 14, 13},
                 {"the maximum bulk density", l.densityMax, 5, 14}, {"the minimum bulk density", l.densityMin, 5, 15}};
    for (const auto& soil : soils) {
        if (soil.value > soil.highest) {
            return problem(soil.token, FormatText("%s %g is above %g", soil.what, static_cast<double>(soil.value),
                                                  static_cast<double>(soil.highest)));
        }
    }
    return {};
}

namespace {

std::vector<FacilityEvent> ReadEvents(TokenReader& r, int count) {
    std::vector<FacilityEvent> events(static_cast<std::size_t>(count));
    for (FacilityEvent& e : events) {
        e.month = r.Int("event month");
        e.day = r.Int("event day");
        e.first = r.Float("event fraction");
        e.second = r.Float("event fraction");
        e.remaining = r.Float("event fraction");
    }
    return events;
}

CellFarmBlock ReadFarmBlock(TokenReader& r) {
    CellFarmBlock f;
    f.name = r.Word("farm name", kMaxFarmNameLength);
    f.animalType = r.Int("animal type");
    f.heads = r.Float("heads");
    f.feedRate = r.Float("feed rate");
    f.crudeProtein = r.Float("crude protein");
    f.phosphorus = r.Float("P concentration");
    f.floorArea = r.Float("floor area");
    f.floorType = r.Int("floor type");
    f.beddingMaterial = r.Int("bedding material");
    f.beddingAmount = r.Float("bedding amount");
    f.beddingCn = r.Float("bedding C/N ratio");
    f.beddingFrequency = r.Float("bedding frequency");
    f.ventilation = r.Int("ventilation");
    f.removalFrequency = r.Float("removal frequency");
    for (float& v : f.wasteFractions) v = r.Float("waste fraction");
    f.flushing = r.Int("flushing");
    f.secondAnimalType = r.Int("second house");
    for (float& v : f.secondHouse) v = r.Float("second house");
    for (int& v : f.secondFloor) v = r.Int("second house");
    for (float& v : f.secondBedding) v = r.Float("second house");
    for (float& v : f.secondRemoval) v = r.Float("second house");
    f.compostPorosity = r.Float("compost porosity");
    f.compostCover = r.Int("compost cover");
    const int compostCount = Count(r, "number of compost removals", kMaxFacilityEvents);
    f.compostLitter = r.Float("compost litter");
    f.compostLitterCn = r.Float("compost litter C/N ratio");
    f.compostEvents = ReadEvents(r, compostCount);
    f.lagoonCapacity = r.Float("lagoon capacity");
    f.lagoonSurface = r.Float("lagoon surface area");
    f.lagoonCover = r.Int("lagoon coverage");
    const int lagoonCount = Count(r, "number of lagoon removals", kMaxFacilityEvents);
    f.lagoonEvents = ReadEvents(r, lagoonCount);
    f.digesterClass = r.Int("digester temperature class");
    f.retentionTime = r.Float("digester retention time");
    f.digesterToField = r.Float("digester fraction");
    f.digesterToLagoon = r.Float("digester fraction");
    f.digesterForBedding = r.Float("digester fraction");
    f.fieldArea = r.Float("field area");
    return f;
}

std::vector<std::string> Words(TokenReader& r, int count, const std::string& what, std::size_t most) {
    std::vector<std::string> words;
    words.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) words.push_back(r.Word(what, most));
    return words;
}

}  // namespace

std::optional<RegionCellRecord> ReadRegionCellRecord(const std::string& systemPath, bool droughtMode,
                                                     std::string* problem, siteinput::ReadStatus* status) {
    RegionCellRecord cell;
    const siteinput::ReadOutcome outcome = siteinput::ReadChecked(systemPath, [&](TokenReader& r) {
        CellLine& l = cell.line;
        l.cellId = r.Int("cell id");
        l.codeWord = r.Word("code word", kMaxWordLength);
        l.name = r.Word("cell name", kMaxWordLength);
        l.longitude = r.Float("longitude");
        l.latitude = r.Float("latitude");
        l.climateName = r.Word("climate file name", kMaxWordLength);
        l.rainN = r.Float("N concentration in rain");
        l.soilValue = r.Float("soil value");
        for (float* v : {&l.socMax, &l.socMin, &l.clayMax, &l.clayMin, &l.phMax, &l.phMin, &l.densityMax,
                         &l.densityMin}) {
            *v = r.Float("soil value");
        }
        for (int& v : l.integers) v = r.Int("cell integer");
        l.soilLine14a = r.Float("soil value");
        l.soilLine14b = r.Float("soil value");
        if (droughtMode) {
            for (int& y : cell.droughtYears) y = r.Int("drought year");
        }
        const int systems = Count(r, "number of cropping systems", kMaxCropSystems);
        cell.systemNames = Words(r, systems, "system name", kMaxWordLength);
        // The second count repeats the first; the first is the one kept.
        r.Int("number of cropping systems");
        cell.systemCodes = Words(r, systems, "system code", kMaxWordLength);
        const int columns = Count(r, "number of crop parameter columns", kMaxCropParameterColumns);
        cell.parameterNames = Words(r, columns, "crop parameter name", kMaxWordLength);
        r.Int("number of crop parameter columns");
        for (int i = 0; i < columns; ++i) cell.parameterCodes.push_back(r.Int("crop code"));
        for (int i = 0; i < systems; ++i) cell.areas.push_back(r.Float("area"));
        for (auto& list : cell.management) list = Words(r, systems, "management word", kMaxWordLength);
        cell.cropParameters = Words(r, columns, "crop parameter word", kMaxCropParameterWordLength);
        const int farms = Count(r, "number of farms", kMaxFarms);
        for (int i = 0; i < farms; ++i) cell.farms.push_back(ReadFarmBlock(r));
    });
    if (status) *status = outcome.status;
    if (outcome) return cell;
    if (problem) *problem = outcome.message;
    return std::nullopt;
}

std::string RegionTablePath(const CurrentRegion& region, const char* kind) {
    return region.gisFolder + region.databaseName + "_" + kind + ".txt";
}

namespace {

// The longest title line the tables may hold (the line buffers of the
// readers that built the tables, less the terminating character).
constexpr std::size_t kClimateTitleLength = 299;
constexpr std::size_t kTitleLength = 499;

// A table as read from disk; each pass reads it afresh from the text.
struct Table {
    std::string path;
    std::string text;
};

// The line of the last character the reader took: a refusal names the
// line the user must look at, also when a row spans lines.
int LineAt(const std::string& text, std::size_t position) {
    const std::size_t last = std::min(position, text.size());
    const std::size_t before = last == 0 ? 0 : last - 1;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before), '\n'));
}

// The header of a management table: a count, that many words, a label word
// and that many words again.
int ReadManagementHeader(TokenReader& r) {
    SkipTitleLine(r, kTitleLength);
    const int count = Count(r, "number of cropping systems", kMaxCropSystems);
    for (int i = 0; i < count; ++i) r.Word("system name", kMaxWordLength);
    r.Word("label", kMaxWordLength);
    for (int i = 0; i < count; ++i) r.Word("system code", kMaxWordLength);
    return count;
}

struct BuildStop {
    std::string message;
};

// The crop-area table holds the region's list of cells (the dialog counts
// its records for the total), so every record is checked to the table's
// end before a cell is built: a record the count stopped at would
// otherwise leave the cells after it out of the build without a word.
void CheckCropAreaTable(TokenReader& r, int& row) {
    row = 0;
    SkipTitleLine(r, kTitleLength);
    const int systems = Count(r, "number of cropping systems", kMaxCropSystems);
    Words(r, systems, "system name", kMaxSystemNameLength);
    r.Word("label", kAnyLength);
    const std::vector<std::string> codes = Words(r, systems, "system code", kMaxSystemCodeLength);
    std::map<int, int> rowOfCell;
    while (!r.AtEnd()) {
        ++row;
        const int id = r.Int("cell id");
        if (id < 1) r.Fail(FormatText("cell id %d is not a grid cell id (1 or more)", id));
        const auto [at, added] = rowOfCell.emplace(id, row);
        if (!added) r.Fail(FormatText("cell id %d is the cell of row %d already", id, at->second));
        double sum = 0;
        for (int s = 0; s < systems; ++s) {
            const float area = r.Float("area");
            if (area < 0) {
                r.Fail(FormatText("area %g of cropping system %s is below 0", static_cast<double>(area),
                                  codes[static_cast<std::size_t>(s)].c_str()));
            }
            if (area > kMostCellArea) {
                r.Fail(FormatText("area %g ha of cropping system %s is above %g ha, more than a grid cell holds",
                                  static_cast<double>(area), codes[static_cast<std::size_t>(s)].c_str(),
                                  static_cast<double>(kMostCellArea)));
            }
            sum += area;
        }
        if (sum > kMostCellArea) {
            r.Fail(FormatText("the areas of cell %d sum to %g ha, above %g ha, more than a grid cell holds", id, sum,
                              static_cast<double>(kMostCellArea)));
        }
    }
}

// A management or crop parameter word the run would refuse, refused here
// with the table's line: the run could name only the cell file made from it.
std::string CheckedWord(TokenReader& r, CellWordKind kind, const std::string& what, std::size_t most,
                        const std::string& system) {
    std::string word = r.Word(what, most);
    if (const std::string why = CheckCellWord(kind, word); !why.empty()) {
        r.Fail(FormatText("the %s \"%s\" of %s: %s", CellWordName(kind), word.c_str(), system.c_str(), why.c_str()));
    }
    return word;
}

}  // namespace

CellBuildResult BuildRegionCellFiles(const CellBuildRequest& request) {
    static const char* const kKinds[] = {"ClimateSoil",  "CropArea",        "PlantingHarvestDates",
                                         "ResidueManagement", "Tillage",    "Fertilization",
                                         "ManureAmendment",   "Flooding",   "CropParameter",
                                         "Livestock"};
    enum { kClimateSoil, kCropArea, kPlanting, kResidue, kTillage, kFertilization, kManure, kFlooding,
           kCropParameter, kLivestock };
    CellBuildResult result;
    Table tables[10];
    for (int i = 0; i < 10; ++i) {
        tables[i].path = RegionTablePath(request.region, kKinds[i]);
        siteinput::ReadOutcome failure;
        std::optional<std::string> text = siteinput::ReadFileText(tables[i].path, &failure);
        if (!text) {
            result.ok = false;
            // A table there that cannot be read is named with the reason.
            result.message = failure.status == siteinput::ReadStatus::kUnreadable ? failure.message
                                                                                   : "Cannot open " + tables[i].path;
            return result;
        }
        tables[i].text = std::move(*text);
    }
    std::optional<TokenReader> readers[10];
    // The row of the table being read, for the message: 0 while its header is.
    int row = 0;
    try {
        {
            readers[kCropArea].emplace(tables[kCropArea].text, tables[kCropArea].path);
            CheckCropAreaTable(*readers[kCropArea], row);
        }
        // Checked after the table, whose damage is what usually leaves the
        // dialog's count of its cells at 0.
        if (request.totalCells < 1) throw BuildStop{"Please define the number of total grid cells"};
        // Two passes over the tables: the first reads and checks every row
        // the build takes, the second writes. A table that does not fit is
        // thus refused before any cell file changes, and the cell files of
        // the last good build stay whole.
        std::vector<std::pair<std::string, std::string>> staged;  // (staging name, cell file)
        auto removeStaged = [&] {
            for (const auto& [temporary, cell] : staged) platform::RemoveFile(temporary);
        };
        for (const bool write : {false, true}) {
            row = 0;
            for (int i = 0; i < 10; ++i) readers[i].emplace(tables[i].text, tables[i].path);
            TokenReader& climate = *readers[kClimateSoil];
            SkipTitleLine(climate, kClimateTitleLength);
            for (int part = 0; part < 2; ++part) {
                const int count = Count(climate, "number of header words", std::numeric_limits<int>::max());
                for (int i = 0; i < count; ++i) climate.Word("header word", kAnyLength);
            }

            TokenReader& cropArea = *readers[kCropArea];
            SkipTitleLine(cropArea, kTitleLength);
            const int systems = Count(cropArea, "number of cropping systems", kMaxCropSystems);
            const std::vector<std::string> systemNames =
                Words(cropArea, systems, "system name", kMaxSystemNameLength);
            cropArea.Word("label", kAnyLength);
            const std::vector<std::string> systemCodes =
                Words(cropArea, systems, "system code", kMaxSystemCodeLength);

            for (int kind : {kPlanting, kResidue, kTillage, kManure, kFlooding}) {
                if (ReadManagementHeader(*readers[kind]) != systems) {
                    throw BuildStop{"Error at cropping system number for file " + tables[kind].path};
                }
            }
            // The fertilization table's count is not held to the number of
            // systems: its rows are read as one word per system all the same.
            ReadManagementHeader(*readers[kFertilization]);

            TokenReader& parameters = *readers[kCropParameter];
            SkipTitleLine(parameters, kTitleLength);
            const int columns = Count(parameters, "number of crop parameter columns", kMaxCropParameterColumns);
            const std::vector<std::string> parameterNames =
                Words(parameters, columns, "crop parameter column name", kMaxSystemCodeLength);
            parameters.Word("label", kAnyLength);
            std::vector<int> parameterCodes;
            for (int i = 0; i < columns; ++i) parameterCodes.push_back(parameters.Int("crop code"));

            TokenReader& livestock = *readers[kLivestock];
            for (int i = 0; i < 3; ++i) SkipTitleLine(livestock, kTitleLength);

            const std::string folder = RegionCellFolder(request.databaseName);
            if (write) platform::MakeDirectories(folder);
            std::string header;
            for (const auto* list : {&systemNames, &systemCodes, &parameterNames}) {
                header += FormatText("%d\n", static_cast<int>(list->size()));
                for (const std::string& word : *list) header += word + " ";
                header += "\n";
            }
            header += FormatText("%d\n", columns);
            for (int code : parameterCodes) header += FormatText("%d ", code);
            header += "\n";

            for (int n = 1; n <= request.totalCells; ++n) {
                row = n;
                if (write && request.progress) request.progress(n * 100 / request.totalCells);
                std::string text;
                const int cellId = climate.Int("cell id");
                const std::string word2 = climate.Word("code word", kMaxWordLength);
                const std::string name = climate.Word("cell name", kMaxWordLength);
                const float longitude = climate.Float("longitude");
                const float latitude = climate.Float("latitude");
                const std::string climateName = climate.Word("climate file name", kMaxWordLength);
                float reals[12];  // values 7 to 18
                for (float& v : reals) v = climate.Float("climate or soil value");
                {
                    // What the run would refuse of the cell line, told with the table's line.
                    CellLine line;
                    line.longitude = longitude;
                    line.latitude = latitude;
                    line.rainN = reals[0];
                    float* soils[] = {&line.socMax, &line.socMin, &line.clayMax, &line.clayMin,
                                      &line.phMax,  &line.phMin,  &line.densityMax, &line.densityMin};
                    for (int k = 0; k < 8; ++k) *soils[k] = reals[k + 1];
                    if (const CellLineProblem p = CheckCellLine(line); !p.text.empty()) climate.Fail(p.text);
                }
                int integers[3];  // values 19 to 21
                for (int& v : integers) v = climate.Int("climate or soil integer");
                text += FormatText("%d %s %s %f %f  ", cellId, word2.c_str(), name.c_str(), longitude, latitude);
                text += FormatText("%s %f %f ", climateName.c_str(), reals[0], reals[11]);
                text += FormatText("%f %f %f %f %f %f %f %f  %d %d %d %f %f\n", reals[1], reals[2], reals[3],
                                   reals[4], reals[5], reals[6], reals[7], reals[8], integers[0], integers[1],
                                   integers[2], reals[9], reals[10]);
                if (request.droughtMode) {
                    int years[3];
                    for (int& y : years) y = climate.Int("drought year");
                    text += FormatText("%d %d %d\n", years[0], years[1], years[2]);
                }
                text += header;

                auto checkId = [&](int kind, int number) {
                    const int id = readers[kind]->Int("cell id");
                    if (id != cellId) {
                        throw BuildStop{FormatText("%d: GIS data error for grid cell %d in %s", number, cellId,
                                                   tables[kind].path.c_str())};
                    }
                };
                checkId(kCropArea, 1);
                for (int s = 0; s < systems; ++s) text += FormatText("%f ", cropArea.Float("area"));
                text += "\n";
                const struct {
                    int kind, number;
                    CellWordKind word;
                } lists[] = {{kPlanting, 3, CellWordKind::kPlantingHarvest}, {kResidue, 4, CellWordKind::kResidue},
                             {kTillage, 5, CellWordKind::kTillage},         {kFertilization, 6, CellWordKind::kFertilization},
                             {kManure, 7, CellWordKind::kManure},           {kFlooding, 8, CellWordKind::kFlooding}};
                for (const auto& list : lists) {
                    checkId(list.kind, list.number);
                    for (int s = 0; s < systems; ++s) {
                        const std::string system = "system " + systemCodes[static_cast<std::size_t>(s)];
                        text += CheckedWord(*readers[list.kind], list.word, "management word", kMaxWordLength, system) +
                                "\n";
                    }
                    text += "\n";
                }
                checkId(kCropParameter, 12);
                for (int i = 0; i < columns; ++i) {
                    const std::string code =
                        FormatText("crop code %d", parameterCodes[static_cast<std::size_t>(i)]);
                    text += CheckedWord(parameters, CellWordKind::kCropParameter, "crop parameter word",
                                        kMaxCropParameterWordLength, code) +
                            "\n";
                }
                text += "\n";
                checkId(kLivestock, 10);
                const int farms = Count(livestock, "number of farms", kMaxFarms);
                text += FormatText("%d\n", farms);
                for (int j = 0; j < farms; ++j) {
                    LivestockRecord record;
                    record.farmId = livestock.Int("farm id");
                    record.animalType = livestock.Int("animal type");
                    record.heads = livestock.Float("heads");
                    record.feedRate = livestock.Float("feed rate");
                    record.crudeProtein = livestock.Float("crude protein");
                    record.phosphorus = livestock.Float("P concentration");
                    record.floorType = livestock.Int("floor type");
                    record.floorArea = livestock.Float("floor area");
                    const CellFarmBlock block = FarmBlockOf(record);
                    // What the manure writer would refuse, naming only its own file.
                    if (const std::string why = CellFarmProblem(ManureFarmOf(block)); !why.empty()) {
                        livestock.Fail(FormatText("farm %d: %s", record.farmId, why.c_str()));
                    }
                    text += FormatFarmBlock(block);
                }
                text += "\n";
                if (!write) continue;
                // Each cell is staged beside its file; the set replaces the
                // old cell files only once every one of them is written.
                const std::string cellPath = RegionCellFilePath(request.databaseName, n);
                const std::string temporary = cellPath + ".building";
                if (!platform::WriteFileAtomically(temporary, text)) {
                    platform::RemoveFile(temporary);
                    removeStaged();
                    throw BuildStop{"Cannot create " + cellPath};
                }
                staged.emplace_back(temporary, cellPath);
            }
            if (!write) continue;
            std::string codes = FormatText("%d\n", systems);
            for (const std::string& s : systemNames) codes += FormatText("%10s\n", s.c_str());
            codes += "\n";
            for (const std::string& s : systemCodes) codes += FormatText("%10s\n", s.c_str());
            codes += "\n";
            if (!WriteWhole(kRegionCropCodePath, codes)) {
                removeStaged();
                throw BuildStop{std::string("Can not create file ") + kRegionCropCodePath};
            }
            for (const auto& [temporary, cellPath] : staged) {
                std::error_code error;
                std::filesystem::rename(platform::ResolvePath(temporary), platform::ResolvePath(cellPath), error);
                if (error) throw BuildStop{"Cannot create " + cellPath};
                ++result.cellsWritten;
            }
        }
    } catch (const BuildStop& stop) {
        result.ok = false;
        result.message = stop.message;
    } catch (const FileFormatError& error) {
        result.ok = false;
        int line = 0;
        for (int i = 0; i < 10; ++i) {
            if (tables[i].path == error.path() && readers[i]) line = LineAt(tables[i].text, readers[i]->Position());
        }
        result.message = row == 0 ? FormatText("Error in file %s, line %d, header: %s", error.path().c_str(), line,
                                               error.detail().c_str())
                                  : FormatText("Error in file %s, line %d, row %d: %s", error.path().c_str(), line,
                                               row, error.detail().c_str());
    }
    return result;
}

}  // namespace vesk::regional
