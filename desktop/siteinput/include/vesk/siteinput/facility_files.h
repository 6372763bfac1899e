#pragma once
// The farm's livestock and manure facility files in Inter, as the feedlot
// and facility dialogs and the site-file loaders write them and as the
// engine reads them (after the engine-input writer has copied them to
// Inputs): the feedlot count and feedlot description of each year, the
// compost, lagoon, digester and field-application files; and the empty
// state of the farm that opening a site file starts from.
//
// Check() refuses what the engine's readers would refuse, naming the value:
// more feedlots or removal events than its tables hold; names longer than
// its buffers or holding blanks; an animal type outside its table, a swine
// model choice other than growth or sow; heads (0 to 1e7), feed rate (0 to
// 1000 kg), crude protein and feed P (0 to 100 %), floor area (0 to 1e9 m2),
// bedding amount (0 to 1e9 kg) and lagoon surface (0 to 1e9 m2) outside
// their ranges, a negative lagoon capacity or litter amount; a bedding or
// litter C/N ratio not above 0 where there is bedding or litter; a compost
// porosity outside 0 to 1; shares outside 0 to 1, or adding up to more than
// 1 (the feedlot's liquid and solid fractions, each removal's three shares,
// the digester's shares to field and lagoon); a removal on no date of the
// year (the model's years have no 29 February); a negative retention time
// or one beyond a count of days; a field area outside 0 to 1e9 ha; and any
// value that is not a finite number. A lagoon capacity and a retention time
// of 0 are a farm without lagoon or digester (the empty farm's) and pass.

#include <array>
#include <string>
#include <vector>

#include "vesk/siteinput/working_file_io.h"

namespace vesk::siteinput {

int MaxFeedlots();            // the engine's table of feedlots a year
int MaxRemovalEvents();       // the engine's table of removal events
std::size_t MaxHerdFileNameLength();
std::size_t MaxIndoorClimateNameLength();

// TotalFeedLots_<y>: "%d", no line end.
struct FeedlotCountFile {
    int count = 0;
};
std::string FeedlotCountPath(int year);

// ManureHouse_<y>_<j>.txt. Data source 1 (daily herd and feed file) and 2
// (daily excretion file) carry a file name, 3 a swine model choice (4
// growth, 5 sow), any other source a herd group count and one herd line.
// The herd line: kSheet "%d  %f  %f  %f %f\n", kSiteFile
// "%3d  %8.2f  %8.2f  %8.4f  %8.4f\n".
struct FeedlotFile {
    int dataSource = 0;
    std::string sourceFile;  // sources 1 and 2
    int swineModel = 0;      // source 3
    int groupCount = 1;      // other sources
    int animalType = 0;
    float heads = 0;
    float feedRate = 0;
    float crudeProtein = 0;
    float feedPhosphorus = 0;
    float floorArea = 0;
    int floorType = 0;
    int beddingMaterial = 0;
    float beddingCN = 0;
    float beddingInterval = 0;
    float beddingAmount = 0;
    int ventilation = 0;
    float fanRate = 0;
    std::string indoorClimateFile = "None";
    float removalFrequency = 0;
    // to compost, lagoon, digester, field, remaining
    std::array<float, 5> liquid{};
    std::array<float, 5> solid{};
    int flushing = 0;

    bool HasHerdLine() const { return dataSource != 1 && dataSource != 2 && dataSource != 3; }
};
std::string FeedlotPath(int year, int feedlot);

// One dated removal of compost or lagoon: month, day and the fractions to
// the field, to the second destination (market or digester) and remaining.
struct RemovalEvent {
    int month = 0;
    int day = 0;
    float toField = 0;
    float toOther = 0;
    float remain = 0;
};

// ManureCompost.txt: "%f  %d  %d  %f  %f\n" porosity, cover, count, litter
// amount, litter C/N; events kSheet "%d %d %f %f %f \n", kSiteFile
// "%d %d %f %f %f\n".
struct CompostFile {
    float porosity = 0;
    int cover = 0;
    float litterAmount = 0;
    float litterCN = 0;
    std::vector<RemovalEvent> removals;
};
std::string CompostPath();

// ManureLagoon.txt: capacity, surface area, cover, rain flag, count;
// kSheet "%f %f %d %d %d \n" and events "%d %d %f %f %f \n", kSiteFile
// "%f  %f  %d  %d  %d\n" and "%d  %d  %f  %f  %f\n".
struct LagoonFile {
    float capacity = 0;
    float surfaceArea = 0;
    int cover = 0;
    int rainFlag = 0;
    std::vector<RemovalEvent> removals;
};
std::string LagoonPath();

// ManureDigester.txt: "%d  %f  %f\n" class, class factor, retention days;
// "%f  %f  %f\n" fractions to field, lagoon, bedding.
struct DigesterFile {
    int temperatureClass = 0;
    float classFactor = 0;
    float retentionDays = 0;
    float toField = 0;
    float toLagoon = 0;
    float toBedding = 0;
};
std::string DigesterPath();

// ManureField.txt: the area receiving the farm's manure, ha; kSheet "%f",
// kSiteFile "%f\n".
struct FieldAreaFile {
    float area = 0;
};
std::string FieldAreaPath();

void Parse(TokenReader& reader, FeedlotCountFile& file);
void Parse(TokenReader& reader, FeedlotFile& file);
void Parse(TokenReader& reader, CompostFile& file);
void Parse(TokenReader& reader, LagoonFile& file);
void Parse(TokenReader& reader, DigesterFile& file);
void Parse(TokenReader& reader, FieldAreaFile& file);

std::string Format(const FeedlotCountFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const FeedlotFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const CompostFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const LagoonFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const DigesterFile& file, FileLayout layout = FileLayout::kSheet);
std::string Format(const FieldAreaFile& file, FileLayout layout = FileLayout::kSheet);

std::string Check(const FeedlotCountFile& file);
std::string Check(const FeedlotFile& file);
std::string Check(const CompostFile& file);
std::string Check(const LagoonFile& file);
std::string Check(const DigesterFile& file);
std::string Check(const FieldAreaFile& file);

// The farm's treatment facilities as their files describe them. A lagoon
// of capacity 0, a digester of retention time 0 and a compost of porosity 0
// (what the unfilled dialogs leave) are facilities the farm does not have:
// the engine stops the run when manure reaches any of them. A compost cover
// other than 1 or 2 is an isolated heap, not a missing one.
struct FarmFacilities {
    CompostFile compost;
    LagoonFile lagoon;
    DigesterFile digester;
};
bool HasCompost(const CompostFile& file);
bool HasLagoon(const LagoonFile& file);
bool HasDigester(const DigesterFile& file);

// "" or the first liquid or solid share of the feedlot sent to a facility
// the farm does not have, naming the value and the facility's file.
std::string RouteProblem(const FeedlotFile& feedlot, const FarmFacilities& farm);
// "" or, starting "lagoon: " or "digester: ", the first route out of a
// facility the farm has into one it does not have: a lagoon removal's share
// to the digester, the digester effluent's share to the lagoon.
std::string RouteProblem(const FarmFacilities& farm);

// Reads a compost, lagoon, digester or field-area file. One the livestock
// pages never wrote (a farm whose user never opened them) is the facility
// the farm does not have, its empty form, as the engine takes it.
template <class File>
ReadOutcome ReadFacilityOrAbsent(const std::string& path, File& file) {
    ReadOutcome outcome = ReadWorkingFile(path, file);
    if (outcome.status == ReadStatus::kMissing) {
        file = File{};
        return ReadOutcome::Ok();
    }
    return outcome;
}

// Writes the empty state of the farm into Inter before a site file is
// opened: ManureHouse_<y>_<j>.txt for y and j 0 to 10 and TotalFeedLots_<y>
// holding 1 for y 0 to 10, ManureGraze.txt, ManureLagoon.txt,
// ManureCompost.txt, ManureDigester.txt, ManureField.txt and
// ManureCropNumber. A file that cannot be created ends the process with
// "Cannot create %s".
void ResetFarmWorkingFiles();

}  // namespace vesk::siteinput
