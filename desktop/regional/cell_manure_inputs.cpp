// The manure facilities of one livestock farm of a cell: its feedlot of
// every simulated year and the compost, lagoon, digester and field files,
// in the layouts the feedlot and facility dialogs write and the engine reads.
#include <cmath>
#include <string>

#include "cell_common.h"
#include "vesk/siteinput/facility_files.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::regional {

using siteinput::FormatText;
using siteinput::InputsFile;
using siteinput::InterFile;

namespace {

int Whole(float value) { return static_cast<int>(std::lround(value)); }

siteinput::RemovalEvent RemovalOf(const FarmEvent& e) {
    return {e.month, e.day, e.toField, e.toOther, e.remain};
}

// The farm's feedlot: average numbers of one animal group. The cell record
// gives three waste shares, to compost, lagoon and digester; none goes to
// the field straight from the house, and what is not removed stays.
siteinput::FeedlotFile FeedlotOf(const CellFarm& f) {
    siteinput::FeedlotFile lot;
    lot.dataSource = 0;
    lot.groupCount = 1;
    lot.animalType = Whole(f.r1[0]);
    lot.heads = f.r1[1];
    lot.feedRate = f.r1[2];
    lot.crudeProtein = f.r1[3];
    lot.feedPhosphorus = f.r1[4];
    lot.floorArea = f.r1[5];
    lot.floorType = Whole(f.r2[0]);
    lot.beddingMaterial = Whole(f.r2[1]);
    lot.beddingAmount = f.r2[2];
    lot.beddingCN = f.r2[3];
    lot.beddingInterval = f.r2[4];
    lot.ventilation = Whole(f.r2[5]);
    lot.fanRate = 0;
    lot.indoorClimateFile = "None";
    lot.removalFrequency = f.r3[0];
    const float sent = f.r3[1] + f.r3[2] + f.r3[3];
    lot.liquid = {f.r3[1], f.r3[2], f.r3[3], 0.0f, std::fmax(0.0f, 1.0f - sent)};
    lot.solid = lot.liquid;
    lot.flushing = f.r4;
    return lot;
}

}  // namespace

namespace {

// The farm's facility files as the manure writer lays them out.
struct FarmFiles {
    siteinput::FeedlotFile lot;
    siteinput::CompostFile compost;
    siteinput::LagoonFile lagoon;
    siteinput::DigesterFile digester;
    siteinput::FieldAreaFile field;
};

// The farm's files, or the first thing wrong with its values; `file` is
// then the engine file it would reach.
std::string FilesOf(const CellFarm& f, FarmFiles& files, std::string& file) {
    files.lot = FeedlotOf(f);
    siteinput::CompostFile& compost = files.compost;
    siteinput::LagoonFile& lagoon = files.lagoon;
    siteinput::DigesterFile& digester = files.digester;
    compost.porosity = f.r8[0];
    compost.cover = Whole(f.r8[1]);
    compost.litterAmount = f.r8[3];
    compost.litterCN = f.r8[4];
    lagoon.capacity = f.r9[0];
    lagoon.surfaceArea = f.r9[1];
    lagoon.cover = Whole(f.r9[2]);
    lagoon.rainFlag = 0;
    digester.temperatureClass = Whole(f.r10[0]);
    digester.classFactor = 0.0f;
    digester.retentionDays = f.r10[1];
    digester.toField = f.r10[2];
    digester.toLagoon = f.r10[3];
    digester.toBedding = f.r10[4];
    files.field.area = f.r10[5];

    const int compostCount = Whole(f.r8[2]);
    const int lagoonCount = Whole(f.r9[3]);
    const struct {
        int count;
        std::size_t held;
        const char* what;
    } counts[] = {{compostCount, f.compostEvents.size(), "compost removals"},
                  {lagoonCount, f.lagoonEvents.size(), "lagoon removals"}};
    for (const auto& c : counts) {
        if (c.count < 0 || c.count > kMaxFarmEvents || static_cast<std::size_t>(c.count) > c.held) {
            return FormatText("%d %s; a farm holds 0 to %d and lists %zu", c.count, c.what, kMaxFarmEvents, c.held);
        }
    }
    for (int k = 0; k < compostCount; ++k) compost.removals.push_back(RemovalOf(f.compostEvents[static_cast<std::size_t>(k)]));
    for (int k = 0; k < lagoonCount; ++k) lagoon.removals.push_back(RemovalOf(f.lagoonEvents[static_cast<std::size_t>(k)]));

    const struct {
        std::string problem;
        std::string path;
    } checks[] = {{siteinput::Check(files.lot), InterFile("ManureHouse_1_1.txt")},
                  {siteinput::Check(compost), InputsFile("ManureCompost.txt")},
                  {siteinput::Check(lagoon), InputsFile("ManureLagoon.txt")},
                  {siteinput::Check(digester), InputsFile("ManureDigester.txt")},
                  {siteinput::Check(files.field), InputsFile("ManureField.txt")},
                  {siteinput::RouteProblem(files.lot, {compost, lagoon, digester}), InterFile("ManureHouse_1_1.txt")},
                  {siteinput::RouteProblem({compost, lagoon, digester}), InputsFile("ManureDigester.txt")}};
    for (const auto& c : checks) {
        if (!c.problem.empty()) {
            file = c.path;
            return c.problem;
        }
    }
    return {};
}

}  // namespace

std::string CellFarmProblem(const CellFarm& farm) {
    FarmFiles files;
    std::string file;
    return FilesOf(farm, files, file);
}

int PlanCellManureInputs(EngineInputSet& set, int farm, const std::vector<CellFarm>& farms,
                         const std::string& cellName, int simulatedYears) {
    if (farms.size() > static_cast<std::size_t>(kMaxCellFarms)) {
        return RefuseCell(cellName, FormatText("%zu livestock farms; a cell holds at most %d", farms.size(),
                                               kMaxCellFarms));
    }
    if (farm < 0 || farm > static_cast<int>(farms.size())) {
        return RefuseCell(cellName, FormatText("farm %d is not one of the cell's %zu farms", farm, farms.size()));
    }
    if (simulatedYears < 1 || simulatedYears > kMaxCellYears) {
        return RefuseCell(cellName, FormatText("%d simulated years; a regional run simulates 1 to %d",
                                               simulatedYears, kMaxCellYears));
    }

    // A cell without a farm: no feedlot, and compost, lagoon and digester
    // the farm does not have, whatever the cell before had.
    FarmFiles files;
    const bool hasFarm = farm >= 1;
    if (hasFarm) {
        const CellFarm& f = farms[static_cast<std::size_t>(farm - 1)];
        std::string file;
        if (std::string problem = FilesOf(f, files, file); !problem.empty()) {
            return RefuseCell(cellName, FormatText("farm %d (%s): %s%s", farm, f.name.c_str(), problem.c_str(),
                                                   file.empty() ? "" : (" (" + file + ")").c_str()));
        }
    }
    const siteinput::FeedlotFile& lot = files.lot;
    const siteinput::CompostFile& compost = files.compost;
    const siteinput::LagoonFile& lagoon = files.lagoon;
    const siteinput::DigesterFile& digester = files.digester;
    const siteinput::FieldAreaFile& field = files.field;

    for (int y = 1; y <= simulatedYears; ++y) {
        set.Write(InputsFile(FormatText("TotalFeedLots_%d", y)),
                  siteinput::Format(siteinput::FeedlotCountFile{hasFarm ? 1 : 0}));
        if (hasFarm) set.Write(InterFile(FormatText("ManureHouse_%d_1.txt", y)), siteinput::Format(lot));
    }
    // Grazing: no animal type and no grazing on the farm's own land.
    set.Write(InputsFile("ManureGraze.txt"), "0\n0  0\n0.000000\n");
    set.Write(InputsFile("ManureCompost.txt"), siteinput::Format(compost, siteinput::FileLayout::kSiteFile));
    set.Write(InputsFile("ManureLagoon.txt"), siteinput::Format(lagoon, siteinput::FileLayout::kSiteFile));
    set.Write(InputsFile("ManureDigester.txt"), siteinput::Format(digester, siteinput::FileLayout::kSiteFile));
    set.Write(InputsFile("ManureField.txt"), siteinput::Format(field, siteinput::FileLayout::kSiteFile));
    return 0;
}

int WriteCellManureInputs(int farm, const std::vector<CellFarm>& farms, const std::string& cellName,
                          int simulatedYears) {
    return WriteCellSet([&](EngineInputSet& set) {
        return PlanCellManureInputs(set, farm, farms, cellName, simulatedYears);
    });
}

}  // namespace vesk::regional
