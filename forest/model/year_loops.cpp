// The spine of the model: the year dispatcher, the upland and wetland day
// loops with their run-state polling, and the small daily steps that belong
// to the loops themselves (the day's reset, rain hours, solute leaching).

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "forest_files.h"
#include "forest_model.h"
#include "input_bounds.h"
#include "pool_arithmetic.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"

using vesk::forest::Format;
using vesk::forest::InputPath;
using vesk::forest::InputReader;

#define FOREST_ZERO_MEMBER(type, name, extents) ::vesk::forest::ZeroMember(name);

namespace vesk::forest {

template <class T>
void ZeroMember(T& member) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memset(static_cast<void*>(&member), 0, sizeof(T));
}

}  // namespace vesk::forest

ForestRunDocument::~ForestRunDocument() = default;

namespace {

bool IsEvergreen(int upperstoryType) { return upperstoryType == 11 || upperstoryType == 13; }

// The run number under which the result map looks for a watershed cell's
// files: 10000 + 100 row + column.
std::string CellRunName(int row, int column) { return std::to_string(10000 + 100 * row + column); }

// The water layer l holds at the day's end (m).
double HeldWater(const CForestModel& m, int l) {
    return std::max(0.0, static_cast<double>(m.wfps[l]) * m.porosity[l] * m.layerThickness[l]);
}

}  // namespace

void CForestModel::RunYear(ForestRunDocument* doc, const char* name, int variant) {
    vesk::forest::RequireVariant(variant);
    // A stop made during the year leaves the state stopped at its end.
    const bool stoppable = doc != nullptr && doc->RunState != kRunStopped;
    int land = 0;
    int approach = 0;
    {
        InputReader file(InputPath("land"), "Can not find file %s");
        land = file.Int("the land type", 0, 1);
        approach = file.Int("the water-table approach", 0, vesk::forest::kMaxWaterTableApproach);
    }
    if (land != 1) {
        RunUplandYear(doc, name, variant);
    } else if (approach != 1) {
        PrepareWaterTable(approach, doc, 1, 1);
        RunWetlandYear(doc, name, variant);
    } else {
        RunWatershedCells(doc, variant);
    }
    // Last, once every record, report and multi-year row of the year (of
    // every cell) is written: a run continued from the next year starts
    // only from a year that closed, and a stopped year did not.
    if (!stoppable || doc->RunState != kRunStopped) KeepYearPass();
}

// A gridded wetland: every cell of the vegetation map marked 0 runs its own
// year on its own object, with the water table of that cell. The cells read
// the same year-to-year files and each writes those of the next year, so the
// last cell's end state starts the next year.
void CForestModel::RunWatershedCells(ForestRunDocument* doc, int variant) {
    int columns = 0;
    int rows = 0;
    {
        // The land file's approach is what asks for the grid.
        InputReader size("\\DATA\\Inputs\\WT-size",
                         "Cannot open %s, which the gridded water-table approach (1) of \\DATA\\INPUTS\\land asks for");
        columns = size.Int("the number of columns");
        rows = size.Int("the number of rows");
        if (columns < 0 || rows < 0) size.Fail(Format("a grid of %d columns and %d rows", columns, rows));
    }
    InputReader map("\\DATA\\FL_VegeMap.txt", "Cannot open %s");
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const int code = map.Int(Format("the vegetation code of row %d, column %d", row, column).c_str());
            if (code != 0) continue;
            PrepareWaterTable(1, doc, column, row);
            std::unique_ptr<CForestModel> cell(new (std::nothrow) CForestModel());
            if (cell == nullptr) {
                vesk::platform::MessageBox("No enough memory to run the class()");
                continue;
            }
            cell->year = year;
            cell->RunWetlandYear(doc, CellRunName(row, column).c_str(), variant);
            // The last cell's end state starts the next year.
            keptYearPass = std::move(cell->keptYearPass);
        }
    }
}

// Head of every day: a stop request ends the day loop (the year's closing
// work still runs); a pause holds the run, pumping the document's messages,
// until the Pause command resumes it.
bool CForestModel::PollRunState(ForestRunDocument* doc) {
    if (doc == nullptr) return true;
    if (doc->RunState == kRunStopRequested) {
        doc->RunState = kRunStopped;
        return false;
    }
    while (doc->RunState == kRunPaused) {
        doc->PumpMessage();
        if (doc->RunState == kRunPaused && !doc->WaitMessage()) {
            vesk::platform::FatalExit("The run is paused and nothing can resume it");
        }
    }
    return true;
}

void CForestModel::ReadLandType(const char* missingMessage) {
    InputReader file(InputPath("land"), missingMessage);
    landType = file.Int("the land type", 0, 1);
    file.Int("the water-table approach", 0, vesk::forest::kMaxWaterTableApproach);
}

void CForestModel::OpenDayClimateFile() {
    const std::string path = InputPath(Format("CLIM_%d.day", year));
    dayClimateFile = vesk::platform::OpenUniqueFile(path, "r");
    if (dayClimateFile == nullptr) vesk::forest::FileMessageExit("Can not open %s", path);
}

void CForestModel::SumLayerNitrogen(float& nh4Sum, float& nh3Sum, float& no3Sum) const {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    for (int l = 1; l <= layerCount; ++l) {
        a += nh4[l];
        b += nh3[l];
        c += no3[l];
    }
    nh4Sum = static_cast<float>(a);
    nh3Sum = static_cast<float>(b);
    no3Sum = static_cast<float>(c);
}

// A flooded profile drains more slowly; the water steps fill wfps, the
// drainage and the water stress again.
void CForestModel::SetDrainageForDay() {
    drainageTimeConstant =
        floodedFlag == 1 ? static_cast<float>(drainageBase * static_cast<double>(5 - floodedDrainageIndex)) : drainageBase;
    for (int l = 1; l <= layerCount; ++l) {
        wfps[l] = 0.0f;
        layerDrainage[l] = 0.0f;
        layerLateralFlow[l] = 0.0f;
    }
    waterStressFactor = 0.0f;
}

// The year-start readers of both loops, in their order: the soil state
// needs the soil parameters, the species files the stories' codes.
void CForestModel::ReadYearStartFiles() {
    ReadSiteAndLand();
    InitYearState();
    ReadSoilParameters();
    ReadUpperstoryState();
    ReadUnderstoryState();
    ReadGroundGrowthState();
    ReadSpeciesParameters(0);
    ReadSpeciesParameters(1);
    ReadSoilState();
    ReadYearClimate();
}

// The day's opening mineral-nitrogen totals, against which the day's
// change counters are checked.
void CForestModel::StartDayNitrogen() {
    SumLayerNitrogen(dayStartNH4, dayStartNH3, dayStartNO3);
    dayNH4Change = 0.0f;
    dayNO3Change = 0.0f;
    dayNH3Change = 0.0f;
}

// The upperstory's type chooses the branch of both stories; a replanting
// may change it during the year.
void CForestModel::RunStoryCanopy(int story) {
    if (IsEvergreen(upperstoryType)) {
        GrowEvergreenFoliage(story);
        PhotosynthesizeEvergreen(story);
    } else {
        GrowFoliage(story);
        Photosynthesize(story);
    }
}

void CForestModel::RunStoryGrowth(int story) {
    if (IsEvergreen(upperstoryType)) {
        RespireAndGrowEvergreen(story);
        DropEvergreenLitter(story);
    } else {
        RespireAndGrow(story);
        DropLitter(story);
    }
}

void CForestModel::RunUplandYear(ForestRunDocument* doc, const char* name, int variant) {
    ReadLandType("Can not open file %s");
    waterTableDepth = -999.0f;
    ReadYearStartFiles();
    OpenDayClimateFile();
    OpenRecordFiles(name);
    ReadYearPass();
    ReadManagement();
    SetRainNitrogen();
    DrawYearFrame(doc, name);

    for (int day = 1; day <= vesk::forest::kDaysPerYear; ++day) {
        if (!PollRunState(doc)) break;
        dayOfYear = day;
        ReadDayWeather();
        ResetDayFluxes();
        StartDayNitrogen();
        ComputeRainHours();
        AddDegreeDays();
        ComputeVpd();
        for (int story = 0; story < 2; ++story) {
            if ((story == 0 ? upperstoryType : understoryType) != 0) RunStoryCanopy(story);
        }
        UpdateSoilTemperature();
        ComputePotentialEvaporation();
        SetDrainageForDay();
        RunHourlyWater();
        ApplyWaterTable();
        AccumulateWaterDay();
        for (int story = 0; story < 2; ++story) {
            if ((story == 0 ? upperstoryType : understoryType) != 0) RunStoryGrowth(story);
        }
        RunUplandManagementEvents();
        DecomposeLayers();
        OxidiseAtmosphericMethane();
        EmitNitrogenGases();
        LeachSolutes();
        WriteDailyRecords(name);
        DrawDailyCurves(doc);
        DrawDailySummary(doc);
        AccumulateDay();
        SumLayerNitrogen(dayEndNH4, dayEndNH3, dayEndNO3);
        WriteBalanceTables();
        if (doc != nullptr) doc->PumpMessage();
    }
    EndUplandYear(name, variant);
}

// Also after a stop: a stopped year leaves the state of its last day for
// the next year.
void CForestModel::EndUplandYear(const char* name, int variant) {
    WriteNextSoilFile();
    EndStoryYear(0);
    EndStoryYear(1);
    WriteAnnualReport(name);
    WriteNextForeFile();
    WriteNextUnderStoryFiles();
    WriteYrPass();
    dayClimateFile.reset();
    CloseRecordFiles();
    WriteMultiYearSummaries(name, variant);
}

void CForestModel::RunWetlandYear(ForestRunDocument* doc, const char* name, int variant) {
    ReadLandType("Can not open file %s");
    {
        InputReader drain(InputPath("drain"), "Can not open file %s");
        drainCurrentDepth = drain.Float("the drained water-table depth");
    }
    ReadYearStartFiles();
    OpenRecordFiles(name);
    ReadYearPass();
    ReadManagement();
    SetRainNitrogen();
    if (landType == 1) OpenWaterTable();
    OpenDayClimateFile();
    DrawYearFrame(doc, name);

    // A story takes part while it has wood.
    for (int day = 1; day <= vesk::forest::kDaysPerYear; ++day) {
        if (!PollRunState(doc)) break;
        dayOfYear = day;
        ResetDayFluxes();
        ReadDayWeather();
        if (landType == 1) ReadDayWaterTable();
        StartDayNitrogen();
        ComputeRainHours();
        AddDegreeDays();
        ComputeVpd();
        for (int story = 0; story < 2; ++story) {
            if (woodBiomass[story] > 0.0f) RunStoryCanopy(story);
        }
        UpdateWetlandSoilTemperature();
        ComputePotentialEvaporation();
        SetDrainageForDay();
        RunWetlandHourlyWater();
        ApplyWaterTable();
        if (landType == 1) UpdateSoilRedox();
        AccumulateWaterDay();
        for (int story = 0; story < 2; ++story) {
            if (woodBiomass[story] > 0.0f) RunStoryGrowth(story);
        }
        GrowSedge();
        GrowMoss();
        RunManagementEvents();
        DecomposeWetlandLayers();
        OxidiseAtmosphericMethane();
        if (landType == 1) ProduceWetlandMethane();
        EmitWetlandNitrogenGases();
        LeachSolutes();
        WriteDailyRecords(name);
        DrawDailyCurves(doc);
        AccumulateDay();
        // The wetland writes its balances on day 365 only, balanced against
        // this year's own day 1.
        if (dayOfYear == 1) TakeBalanceOpening();
        if (dayOfYear == vesk::forest::kDaysPerYear) {
            for (int story = 0; story < 2; ++story) {
                if (woodBiomass[story] > 0.0f) EndStoryYear(story);
            }
            EndGroundYear();
            SumLayerNitrogen(dayEndNH4, dayEndNH3, dayEndNO3);
            WriteBalanceTables();
        }
        if (doc != nullptr) doc->PumpMessage();
    }
    EndWetlandYear(name, variant);
}

void CForestModel::EndWetlandYear(const char* name, int variant) {
    waterTableFile.reset();
    // A year stopped before its end still hands its ground vegetation's
    // growth to the soil the next year starts from.
    if (dayOfYear < vesk::forest::kDaysPerYear) EndGroundYear();
    WriteNextSoilFile();
    WriteAnnualReport(name);
    WriteNextForeFile();
    WriteNextUnderStoryFiles();
    WriteYrPass();
    dayClimateFile.reset();
    CloseRecordFiles();
    WriteMultiYearSummaries(name, variant);
}

void CForestModel::InitYearState() {
    FOREST_LAYER_GROUPS(FOREST_ZERO_MEMBER)
    for (int l = 0; l < vesk::forest::kLayerSlots; ++l) {
        bulkDensity[l] = 1.0f;
        o2[l] = 0.198f;
        layerEh[l] = 600.0f;
    }
    FOREST_YEAR_GROUPS(FOREST_ZERO_MEMBER)
    floodedDrainageIndex = 3;
    inverseLightSum[0] = 1.0f;
    inverseLightSum[1] = 1.0f;
    waterStressFactor = 1.0f;
    // Photosynthesis reads these before the day's water steps set them: an
    // undamped first day, as with a deep water table and no water stress.
    psnWaterWeight = 1.0f;
    waterTableFactor = 1.0f;
    decompositionBoost = 1.0f;
    simulatedYears = 1;
    FOREST_CLIMATE_GROUPS(FOREST_ZERO_MEMBER)
    if (year == 1) {
        FOREST_CARRIED_GROUPS(FOREST_ZERO_MEMBER)
    }
}

void CForestModel::ResetDayFluxes() {
    for (int l = 1; l <= layerCount; ++l) layerCO2[l] = 0.0f;
    FOREST_DAY_GROUPS(FOREST_ZERO_MEMBER)
    if (dayOfYear == 1) TakeOpeningValues();
}

CForestModel::PoolSums CForestModel::SumPools(int first, int last) const {
    PoolSums sums;
    for (int l = first; l <= last; ++l) {
        sums.veryLabileLitter += veryLabileLitter[l];
        sums.labileLitter += labileLitter[l];
        sums.resistantLitter += resistantLitter[l];
        sums.humads += humads[l];
        sums.humus += humus[l];
        sums.doc += doc[l];
        sums.nh4 += nh4[l];
        sums.no3 += no3[l];
        sums.clayNH4 += clayNH4[l];
    }
    return sums;
}

// The pools of day 1, which the annual report and the balances compare
// with the year's end.
void CForestModel::TakeOpeningValues() {
    for (int s = 0; s < 2; ++s) {
        openingLeafBiomass[s] = leafBiomass[s];
        openingWoodBiomass[s] = woodBiomass[s];
        openingRootBiomass[s] = rootBiomass[s];
        openingBudC[s] = budC[s];
        openingWoodC[s] = woodC[s];
        openingPlantC[s] = plantC[s];
    }
    const PoolSums floor = SumPools(1, floorLayerCount);
    openingFloorVeryLabileLitter = static_cast<float>(floor.veryLabileLitter);
    openingFloorLabileLitter = static_cast<float>(floor.labileLitter);
    openingFloorResistantLitter = static_cast<float>(floor.resistantLitter);
    openingFloorHumads = static_cast<float>(floor.humads);
    openingFloorHumus = static_cast<float>(floor.humus);
    openingFloorDoc = static_cast<float>(floor.doc);
    openingFloorNH4 = static_cast<float>(floor.nh4);
    openingFloorNO3 = static_cast<float>(floor.no3);

    const PoolSums mineral = SumPools(floorLayerCount + 1, layerCount);
    openingMineralVeryLabileLitter = static_cast<float>(mineral.veryLabileLitter);
    openingMineralLabileLitter = static_cast<float>(mineral.labileLitter);
    openingMineralResistantLitter = static_cast<float>(mineral.resistantLitter);
    openingMineralHumadsA = static_cast<float>(0.14 * mineral.humads);
    openingMineralHumadsB = static_cast<float>(0.86 * mineral.humads);
    openingMineralHumus = static_cast<float>(mineral.humus);
    openingMineralDoc = static_cast<float>(mineral.doc);
    openingMineralNO3 = static_cast<float>(mineral.no3);
    openingMineralNH4 = static_cast<float>(mineral.nh4);
    openingMineralClayNH4 = static_cast<float>(mineral.clayNH4);

    double water = 0.0;
    for (int l = 1; l <= layerCount; ++l) {
        soilWater[l] = static_cast<float>(static_cast<double>(wfps[l]) * porosity[l] * layerThickness[l]);
        water += soilWater[l];
    }
    openingProfileWater = static_cast<float>(water);
    openingSnowpack = snowpack;
    openingSurfaceWater = surfaceWater;
}

// Rain is taken to fall at 5 mm an hour; hours beyond the day's 24 fall
// on the next day, also when that day lies in the next year.
void CForestModel::ComputeRainHours() {
    rainHours = precipitation > 0.0001 ? static_cast<float>(precipitation / 0.005) : 0.0f;
    if (rainCarryPending) {
        rainHours += rainCarryHours;
        rainCarryPending = false;
        rainCarryHours = 0.0f;
    }
    if (rainHours > 24.0f) {
        rainCarryPending = true;
        rainCarryHours = rainHours - 24.0f;
        rainHours = 24.0f;
    } else {
        rainCarryPending = false;
        rainCarryHours = 0.0f;
    }
}

// Solutes move with the water that moves. A layer's nitrate, ammonium and
// DOC are dissolved alike in the water it holds at the day's end and in the
// water that left it during the day, and each water that left takes its
// share of them:
//   share = (water that left) / (water held + all water that left).
// The water that drained down takes its share to the layer below (from the
// bottom layer, out of the profile); the water a layer gave up sideways,
// and from the top layer the water that ran off the surface, take theirs
// out of the profile. A mineral layer's clay holds back a share of the
// moving solutes (1 - clay moves, as in the field's leaching), and its
// ammonium, held on the clay's exchange sites, moves at a fiftieth of
// nitrate's share; in the organic floor ammonium moves as nitrate does.
// (Held back at a fiftieth in the floor too, a shaded swamp's ammonium rose
// by some 120 kg N/ha a year.) Nitrate and DOC move from both parts of a
// layer, the aerobic and the anaerobic one. Water that comes in from the
// saturated zone brings no solute but what the floor gave it (below; the
// rain's nitrogen reaches the top layer in the water step).
//
// The saturated forest-floor layers below the water table are one body of
// groundwater, and its solutes leave only with the water that leaves the
// body: its net sideways outflow (what its layers gave up sideways less what
// they took in), the surface's runoff when the water table reaches the top
// layer, and the water that drained from its lowest layer to the layer
// below. That water takes its share of the whole body from each of its
// layers alike; the drained part goes to the layer below. The water its
// layers trade among themselves the same day, one giving up sideways what
// another takes in (the day-end bounds of a wetland layer's water and the
// water table's refill) or one draining into the next, moves no solute.
// Nor does the water the body trades with the water table from day to day:
// what it gives up sideways on a wet day the water table gives back on the
// dry days after, when the roots have taken water from the body, and that
// water brings back the solutes it took (`sidewaysWater` and the solutes
// beside it, which the soil state file carries into the next year). (When
// every sideways outflow left for good with its share and came back clean,
// the swamp exported 71-198 kg N/ha and up to 2.9 t C/ha of DOC a year: over
// a year its body gave up some 0.6 m of water sideways and took in as much,
// where the year's net was a tenth of it.)
//
// (Before, a layer passed on at most 0.2 x no3 / (no3 + K) kg N/ha of
// nitrate and 0.2 x doc / 250 kg C/ha of DOC a day, whatever the water
// flux, runoff and sideways water carried nothing, and the soils gained
// nitrate and DOC year after year.)
void CForestModel::LeachSolutes() {
    const double clay = std::clamp(static_cast<double>(clayFraction), 0.0, 1.0);
    const auto held = [this](int l) { return HeldWater(*this, l); };
    const auto drained = [this](int l) { return std::max(0.0, static_cast<double>(layerDrainage[l])); };
    const double runoff = std::max(0.0, static_cast<double>(daySurfaceRunoff));

    // The saturated floor layers, first .. last, as one body.
    const int first = std::max(1, FirstSaturatedLayer());
    const int last = std::min(floorLayerCount, layerCount);
    if (first <= last) {
        double bodyWater = 0.0;
        double sidewaysIn = 0.0;
        for (int l = first; l <= last; ++l) {
            bodyWater += held(l);
            sidewaysIn += layerLateralFlow[l];
        }
        if (sidewaysIn > 0.0) ReturnSidewaysSolutes(first, last, sidewaysIn, bodyWater);
        const double sideways = std::max(0.0, -sidewaysIn);
        const double across = sideways + (first == 1 ? runoff : 0.0);
        const double down = drained(last);
        const double out = across + down;
        if (out > 0.0) {
            const double share = out / (bodyWater + out);
            const double stored = sideways / across;
            for (int l = first; l <= last; ++l) {
                const SolutesOut left = MoveSolutes(l, share, down / out, last + 1);
                if (!(sideways > 0.0)) continue;
                sidewaysNO3 += stored * left.nitrate;
                sidewaysAnaerobicNO3 += stored * left.anaerobicNitrate;
                sidewaysNH4 += stored * left.ammonium;
                sidewaysDOC += stored * left.carbon;
                sidewaysAnaerobicDOC += stored * left.anaerobicCarbon;
            }
            sidewaysWater += sideways;
            KeepSidewaysWithinFloor();
        }
    }

    for (int l = 1; l <= layerCount; ++l) {
        if (l >= first && l <= last) continue;
        const double down = drained(l);
        const double out = std::max(0.0, -static_cast<double>(layerLateralFlow[l])) + (l == 1 ? runoff : 0.0);
        const double left = down + out;
        if (!(left > 0.0)) continue;
        const double moving = l <= floorLayerCount ? 1.0 : 1.0 - clay;
        MoveSolutes(l, left / (held(l) + left) * moving, down / left, l + 1);
    }
}

// The water table gives back at most the floor's pore volume: the water
// the floor gave up beyond it has left for good with its share of the
// solutes (so the store, which the soil state file carries, stays bounded).
void CForestModel::KeepSidewaysWithinFloor() {
    double room = 0.0;
    for (int l = 1; l <= std::min(floorLayerCount, layerCount); ++l) {
        room += static_cast<double>(porosity[l]) * layerThickness[l];
    }
    if (!(sidewaysWater > room)) return;
    const double kept = room / sidewaysWater;
    for (double* solute : {&sidewaysNO3, &sidewaysAnaerobicNO3, &sidewaysNH4, &sidewaysDOC, &sidewaysAnaerobicDOC}) {
        *solute *= kept;
    }
    sidewaysWater = room;
}

// The water the body takes in sideways is first the water it gave up before
// and has not taken back, with that water's solutes; they spread over the
// body's layers by the water each holds. Water beyond it comes in clean.
void CForestModel::ReturnSidewaysSolutes(int first, int last, double inflow, double bodyWater) {
    using vesk::forest::Add;
    using vesk::forest::AddCarried;
    using vesk::forest::AddRealized;
    if (!(sidewaysWater > 0.0) || !(bodyWater > 0.0)) return;
    const double back = std::min(inflow, sidewaysWater);
    const double part = back / sidewaysWater;
    SolutesOut returned;
    for (int l = first; l <= last; ++l) {
        const double w = HeldWater(*this, l) / bodyWater;
        const double nitrate = AddCarried(no3[l], no3Carry[l], part * w * sidewaysNO3);
        Add(dayNO3Change, nitrate);
        const double ammonium = AddCarried(nh4[l], nh4Carry[l], part * w * sidewaysNH4);
        Add(dayNH4Change, ammonium);
        returned.nitrate += nitrate;
        returned.ammonium += ammonium;
        returned.anaerobicNitrate += AddRealized(anaerobicNO3[l], part * w * sidewaysAnaerobicNO3);
        returned.carbon += AddRealized(doc[l], part * w * sidewaysDOC);
        returned.anaerobicCarbon += AddRealized(anaerobicDoc[l], part * w * sidewaysAnaerobicDOC);
    }
    // The layers' rounding carries may return a trace more than was out.
    sidewaysNO3 = std::max(0.0, sidewaysNO3 - returned.nitrate);
    sidewaysAnaerobicNO3 = std::max(0.0, sidewaysAnaerobicNO3 - returned.anaerobicNitrate);
    sidewaysNH4 = std::max(0.0, sidewaysNH4 - returned.ammonium);
    sidewaysDOC = std::max(0.0, sidewaysDOC - returned.carbon);
    sidewaysAnaerobicDOC = std::max(0.0, sidewaysAnaerobicDOC - returned.anaerobicCarbon);
    sidewaysWater -= back;
    Add(dayNO3Leaching, -(returned.nitrate + returned.anaerobicNitrate));
    Add(dayNH4Leaching, -returned.ammonium);
    Add(dayDOCLeaching, -(returned.carbon + returned.anaerobicCarbon));
}

// Takes `share` of layer l's nitrate, DOC (both parts) and, in the floor,
// ammonium, and a fiftieth of it of a mineral layer's ammonium; `downPart`
// of what is taken goes to layer `below` (none below the profile's bottom),
// the rest leaves the profile. The mineral nitrogen pools' realized changes
// are the day's counted changes.
CForestModel::SolutesOut CForestModel::MoveSolutes(int l, double share, double downPart, int below) {
    using vesk::forest::Add;
    using vesk::forest::AddCarried;
    using vesk::forest::AddRealized;
    const auto changeNO3 = [this](int k, double amount) {
        const double realized = AddCarried(no3[k], no3Carry[k], amount);
        Add(dayNO3Change, realized);
        return realized;
    };
    const auto changeNH4 = [this](int k, double amount) {
        const double realized = AddCarried(nh4[k], nh4Carry[k], amount);
        Add(dayNH4Change, realized);
        return realized;
    };
    const double nitrate = -changeNO3(l, -share * std::max(0.0f, no3[l]));
    const double anaerobicNitrate = -AddRealized(anaerobicNO3[l], -share * std::max(0.0f, anaerobicNO3[l]));
    const double held = l <= floorLayerCount ? 1.0 : 50.0;
    const double ammonium = -changeNH4(l, -share / held * std::max(0.0f, nh4[l]));
    const double carbon = -AddRealized(doc[l], -share * std::max(0.0f, doc[l]));
    const double anaerobicCarbon = -AddRealized(anaerobicDoc[l], -share * std::max(0.0f, anaerobicDoc[l]));

    double nitrateOut = nitrate + anaerobicNitrate;
    double ammoniumOut = ammonium;
    double carbonOut = carbon + anaerobicCarbon;
    SolutesOut out{nitrate, anaerobicNitrate, ammonium, carbon, anaerobicCarbon};
    if (downPart > 0.0 && below > l && below <= layerCount) {
        const double downNitrate = changeNO3(below, downPart * nitrate);
        const double downAnaerobicNitrate = AddRealized(anaerobicNO3[below], downPart * anaerobicNitrate);
        const double downAmmonium = changeNH4(below, downPart * ammonium);
        const double downCarbon = AddRealized(doc[below], downPart * carbon);
        const double downAnaerobicCarbon = AddRealized(anaerobicDoc[below], downPart * anaerobicCarbon);
        nitrateOut -= downNitrate;
        nitrateOut -= downAnaerobicNitrate;
        ammoniumOut -= downAmmonium;
        carbonOut -= downCarbon;
        carbonOut -= downAnaerobicCarbon;
        out = {nitrate - downNitrate, anaerobicNitrate - downAnaerobicNitrate, ammonium - downAmmonium,
               carbon - downCarbon, anaerobicCarbon - downAnaerobicCarbon};
    }
    Add(dayNO3Leaching, nitrateOut);
    Add(dayNH4Leaching, ammoniumOut);
    Add(dayDOCLeaching, carbonOut);
    return out;
}
