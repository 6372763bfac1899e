#pragma once
// The engine inputs of one grid cell of a regional run: what the cell loop
// writes into Result\Inputs (and the few Inter files the engine reads)
// before it calls Model_link for a farm or a cropping system of the cell.
//
//   WriteCellSiteInputs     site and span
//   WriteCellClimateInputs  clim-<l>, clim_<K>.day, clim_<K>.yr from the
//                           region's climate library (drought mode: the
//                           year before the target year and three scenario
//                           versions of it, through ReadClimateLibraryFile)
//   WriteCellSoilInputs     soil-A1 / soil-B1 (or soil-1 for one averaged
//                           soil), and Inter\SoilNewIni when it is missing
//   WriteCellCropInputs     crop and management files of every simulated
//                           year in Inputs\FarmCrop_1, cropini-1, and the one
//                           crop field of the cell (Inter\ManureFieldAll.txt,
//                           Inter\ManureFieldCrops)
//   WriteCellManureInputs   the farm's feedlot, compost, lagoon, digester and
//                           field files, or the neutral ones of a cell
//                           without a farm
//
// Each writer has a Plan form that checks and prepares its files in an
// EngineInputSet and a Write form that plans and then commits the set, so a
// refused cell (a message naming the cell, the file and the value) leaves
// the previous inputs whole. Every writer returns 0, or -1 after its
// message; the climate writer returns 1 when a climate library file is
// missing (the loop passes the cell over). Only the cell's own inputs
// refuse it: a file that cannot be written, whatever the reason (the
// climate writer's scratch weather source, or a file of the set the Write
// form commits), ends the process after "Cannot create <path>: <reason>",
// as every later cell would fail on it too; so does a missing library or
// setting file, with the system's file-error message.
//
// The run's settings come from Inter\region_input and, with its year-file
// flag 1, the year files Inter\region_yr<y>; a single-cell call (mode other
// than 0) uses one year of fixed conditions instead.

#include <array>
#include <string>
#include <vector>

#include "vesk/siteinput/engine_input_set.h"

namespace vesk::regional {

using siteinput::EngineInputSet;

// The caption of a refused cell's message ("Regional Input Error: Cell
// 53033: ..." where the caption stands before the text).
inline constexpr const char* kCellErrorCaption = "Regional Input Error";

// The per-year tables of the run hold years 1 to 99, and a cropping system
// at most four crops a year besides the crop carried in from the year before.
inline constexpr int kMaxCellYears = 99;
inline constexpr int kMaxCellCrops = 4;
// Crop codes of the crop parameter tables.
inline constexpr int kCropCodes = 91;
// The slots of the event tables the crop writer parses a word into (slot 0
// unused).
inline constexpr int kCellWordSlots = 40;

// ---- The event words of a cell

// The kinds of word a cell file carries for each cropping system, in the
// cell file's order, and the crop parameter word of a crop code.
enum class CellWordKind {
    kPlantingHarvest,  // /p_h per crop: days of the year
    kResidue,          // /r per crop: a fraction, 0 to 1
    kTillage,          // /d_m per event: day, method 0 to 20
    kFertilization,    // /d_t_a per event: day, type 1 to 7, amount 0 to kMostEventNitrogen
    kManure,           // /d_a_c per event: day, N amount and C/N, 0 to their bounds
    kFlooding,         // /s_e_k per event: start and end days, type
    kCropParameter,    // /g_x_w: maximum grain and water demand 0 to their bounds, x any
};
// The word's name in messages ("the fertilization word").
const char* CellWordName(CellWordKind kind);
// Checks every value of a word before its parser takes it apart (the
// parsers read a value they cannot use as 0 or cut it into range): each
// item holds the kind's number of values, each a finite number that a
// single-precision value holds, whole where it is a day, a type or a
// method, a day of the year from 1 to 366, an amount, fraction or ratio
// from 0 to its bound (region_bounds.h); and the word as a whole holds no
// more items than the crop writer's tables, nor a value longer than its
// parser reads. What stands before the first slash is no item; a word
// without a slash is an empty list and must be 0. Empty when the word is
// sound, else what is wrong with it (the value and why).
std::string CheckCellWord(CellWordKind kind, const std::string& word);

// ---- Settings of the run

// What the writers use of Inter\region_input (19 lines).
struct RegionRunSettings {
    std::string databaseName;    // line 2
    std::string regionFolder;    // line 3, first word
    std::string databaseFolder;  // line 3, second word
    std::string regionFile;      // line 4, the region's crop-area table
    std::string scenarioName;    // line 5
    float co2 = 0;               // line 7, first value
    int majorConcern = 0;        // line 8: 3 CH4, 4 NH3, 5 N leaching choose the soil variants
    int recordDaily = 0;         // line 9
    int simulatedYears = 0;      // line 10
    int startYear = 0;           // line 11
    int yearFileFlag = 0;        // line 13: 1 reads region_yr<y>
    int databaseFormat = 0;      // line 14
    int firstCell = 0;           // line 15
    int lastCell = 0;            // line 16
    int simulationOption = 0;    // line 18
    int droughtMode = 0;         // line 19
};

// One year's conditions (region_yr<y>, six lines).
struct YearConditions {
    float co2 = 0;
    float temperatureChange = 0;
    float precipitationFactor = 1;
    float residueFactor = 1;
    float fertilizerFactor = 1;
    float manureFactor = 1;
    int fertilizationMethod = 1;   // 1 to 7
    int floodingMethod = 1;        // rice flooding: 0 as in the database .. 4 dryland rice
    int tillageMethod = 1;         // 0 as in the database, 1 conventional, 2 reduced, 3 no-till
    float maxYieldFactor = 1;
    float waterDemandFactor = 1;
    float heatToleranceFactor = 1;
    float cropCNFactor = 1;
    float irrigationIndex = 1;
    int uplandIrrigationMethod = 1;  // 1 to 5 (5: film mulch)
    int ricePlantingMethod = 0;      // 1: dry seeding
};

// The conditions of a single-cell call, and of a regional run whose
// year-file flag is not 1.
YearConditions SingleCellConditions();

// "\ManureVESK\Result\Inter\region_input" and "...\region_yr<y>".
std::string RegionInputPath();
std::string RegionYearPath(int year);

// Reads region_input; false after a message naming the file and the value
// (a missing file: "Cannot open <path>"). A file that is there but cannot
// be opened or read ends the process, naming it and the reason.
bool ReadRegionRunSettings(RegionRunSettings& settings);
// Reads region_yr<y>; the same.
bool ReadYearConditions(int year, YearConditions& conditions);

// ---- Site

struct CellSiteArguments {
    std::string siteName;      // the cell name
    float longitude = 0;
    float latitude = 0;
    std::string databaseName;  // <db>
    std::string secondName;    // the cell name again
    int simulatedYears = 1;    // written as the site's years
    // The engine's daily result files: a regional run writes none (0); a
    // cell run as a site (Tools' site mode test) may ask for them.
    int recordDaily = 0;
};
int PlanCellSiteInputs(EngineInputSet& set, const CellSiteArguments& a);
int WriteCellSiteInputs(const CellSiteArguments& a);

// ---- Soil

struct CellSoilArguments {
    int soilFile = 1;  // 1: soil-A1; any other number soil-B1 (regional mode)
    float maxSOC = 0, minSOC = 0;
    float maxClay = 0, minClay = 0;
    float maxPH = 0, minPH = 0;
    float maxDensity = 0, minDensity = 0;
    int landUse = 1;               // 1 to 5
    int unused11 = 0;
    std::string text12;            // not used
    float line13Selector = 0;      // 0: retention depth 9.9; 1: 0.05; else by soil file
    std::string name14;            // the cell name, for messages
    int databaseFormat = 0;        // not used
    float latitude = 0;            // absolute latitude
    float line9Value = 0;          // the cell line's soil value (no place in the engine's file)
    int mode = 0;                  // 0 regional (two variants), other: one averaged soil "soil-1"
    float line14First = 0, line14Second = 0;  // slope and salinity
};
// The soil file's layer thickness and count: h = min(k, 0.01 / porosity),
// at least 0.5/180 m, n = 0.5 / h; the engine holds kMaxSoilLayers, so a
// thinner profile is laid in that many thicker layers over the same 0.5 m.
struct CellSoilLayers {
    float thickness = 0;
    int count = 0;
    bool capped = false;
};
CellSoilLayers CellSoilLayering(float conductivity, float porosity);
// Texture class from SOC and clay fractions.
int CellTextureClass(float soc, float clay);
std::string CellSoilPath(const CellSoilArguments& a);
int PlanCellSoilInputs(EngineInputSet& set, const CellSoilArguments& a);
int WriteCellSoilInputs(const CellSoilArguments& a);

// ---- Climate

struct CellClimateArguments {
    std::string climateFileName;  // explicit mode: the library file's path
    float latitude = 0;
    float rainN = 0;              // N concentration in rain
    float co2 = 0;                // used in explicit mode
    int cellId = 0;
    float lastYearValue = 0;      // written last in each year file (the yearly CO2 increase)
    int databaseFormat = 0;
    int explicitMode = 0;         // 1: one year from climateFileName
    int startYear = 0;            // explicit mode
    int droughtMode = 0;
    int dryYear = 0, midYear = 0, wetYear = 0;
};
// 0, 1 (a library file is missing: "Climate file %s is missing."), or -1
// after a message.
int PlanCellClimateInputs(EngineInputSet& set, const CellClimateArguments& a);
int WriteCellClimateInputs(const CellClimateArguments& a);

// The daily values of one library year, after its header.
struct LibraryDay {
    float maxTemperature = 0;
    float minTemperature = 0;
    float precipitation = 0;  // cm
    int line = 0;             // of the library file, for messages
};
// Reads 365 days of a climate library file: everything up to the first
// token "1" is skipped, then day 1's three values, then per day its number
// and three values, the rest of each line ignored. "" or why the file
// cannot be read (no token "1", a day numbered out of step, a value that is
// not a number, a temperature or precipitation outside what the engine's
// climate reader takes, fewer than 365 days, a file beyond any year's
// size), naming the file and its line; `missing`, when given, tells a file
// that is not there ("Cannot open <path>"). A file that is there but cannot
// be opened or read ends the process, naming it and the reason.
std::string ReadLibraryYear(const std::string& path, std::array<LibraryDay, 365>& days, bool* missing = nullptr);

// One drought-mode day and year file pair: the library year before the
// target year (part 0) or the dry, mid or wet year (parts 1 to 3) with the
// target year's days up to the target day. Files in Result\Inputs.
struct LibraryClimateRequest {
    std::string dailyName, annualName;
    float latitude = 0;
    float rainN = 0;
    float co2 = 0;
    float lastYearValue = 0;
    int targetYear = 0;
    int targetDay = 0;
    std::string climateFileName;
    int part = 0;
    int dryYear = 0, midYear = 0, wetYear = 0;
    std::string databaseName;
};
int ReadClimateLibraryFile(EngineInputSet& set, const LibraryClimateRequest& r);

// ---- Crops and management

struct CellCropArguments {
    std::string systemCode;     // "1", "2_6"...
    std::string name;           // the cell name
    int mode = 0;               // 0 regional, other single-cell
    std::string plantingHarvest;  // /p_h per crop
    std::string fertilization;    // /d_t_a
    std::string manure;           // /d_a_c
    std::string tillage;          // /d_m
    std::string residue;          // /r per crop
    std::string flooding;         // /s_e_k
    float croppedArea = 0;        // ha: the cell's one crop field
    float latitude = 0;
    // The crop parameter values by crop code (0 to 90): maximum grain yield
    // g (kg C/ha), a value x not used here, water demand w.
    std::array<float, kCropCodes> maxGrain{};
    std::array<float, kCropCodes> unusedX{};
    std::array<float, kCropCodes> waterDemand{};
};
int PlanCellCropInputs(EngineInputSet& set, const CellCropArguments& a);
int WriteCellCropInputs(const CellCropArguments& a);

// ---- Manure

struct FarmEvent {
    int month = 0, day = 0;
    float toField = 0, toOther = 0, remain = 0;
};
// One livestock farm block of the cell record; R1..R10 are its reads.
struct CellFarm {
    std::string name;
    std::array<float, 6> r1{};  // animal type, population, feed rate, crude protein, P, floor area
    std::array<float, 6> r2{};  // floor type, bedding material, bedding amount, C/N, frequency, ventilation
    std::array<float, 4> r3{};  // removal frequency, three waste fractions
    int r4 = 0;                 // flushing
    std::array<float, 5> r8{};  // compost porosity, cover, removals, litter amount, litter C/N
    std::vector<FarmEvent> compostEvents;
    std::array<float, 4> r9{};  // lagoon capacity, surface area, cover, removals
    std::vector<FarmEvent> lagoonEvents;
    std::array<float, 6> r10{}; // digester class, retention, to field, to lagoon, bedding, field area
};
inline constexpr int kMaxCellFarms = 99;
inline constexpr int kMaxFarmEvents = 9;
// The first value of the farm that its facility files cannot hold (a count
// of removals, a number of heads, a feed rate, a fraction...), naming the
// value; "" when the farm is sound.
std::string CellFarmProblem(const CellFarm& farm);
// Farm j (1 to farms.size()) of the cell, or with j = 0 the neutral files of
// a cell without a farm. `cellName` names the cell in messages.
int PlanCellManureInputs(EngineInputSet& set, int farm, const std::vector<CellFarm>& farms,
                         const std::string& cellName, int simulatedYears);
int WriteCellManureInputs(int farm, const std::vector<CellFarm>& farms, const std::string& cellName,
                          int simulatedYears);

}  // namespace vesk::regional
