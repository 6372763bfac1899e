#pragma once
// The forest and wetland model: one flat record per simulated year of one
// site. Every process, reader and writer of the model is a member operation
// working on `this`; each year runs on a fresh object, and what a year hands
// to the next travels through the year-to-year state files.
//
// Members are declared through lists of M(type, name, extents) entries, one
// list per family and lifetime, so that the year-start and day-start resets
// clear exactly the lists they own. A family adds a member to the list of
// the lifetime it shares:
//   *_KEPT_MEMBERS     set by readers or steps, cleared only at construction
//   *_LAYER_MEMBERS    per-layer tables cleared whole at year start
//   *_YEAR_MEMBERS     year sums and seasonal values cleared at year start
//   *_DAY_MEMBERS      quantities of the current day cleared every day
//   *_CARRIED_MEMBERS  values of YrPass, cleared in year 1 only

#include <array>
#include <cstdio>
#include <string>

#include "forest_constants.h"
#include "forest_document.h"
#include "members/biogeochemistry_members.h"
#include "members/ground_members.h"
#include "members/record_members.h"
#include "members/site_input_members.h"
#include "members/soil_members.h"
#include "members/vegetation_members.h"
#include "members/weather_members.h"
#include "members/year_loop_members.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

#define FOREST_KEPT_GROUPS(M)              \
    FOREST_YEAR_LOOP_KEPT_MEMBERS(M)       \
    FOREST_SITE_INPUT_KEPT_MEMBERS(M)      \
    FOREST_WEATHER_KEPT_MEMBERS(M)         \
    FOREST_VEGETATION_KEPT_MEMBERS(M)      \
    FOREST_GROUND_KEPT_MEMBERS(M)          \
    FOREST_SOIL_KEPT_MEMBERS(M)            \
    FOREST_RECORD_KEPT_MEMBERS(M)

#define FOREST_LAYER_GROUPS(M)             \
    FOREST_SOIL_LAYER_MEMBERS(M)           \
    FOREST_BIOGEOCHEMISTRY_LAYER_MEMBERS(M)

#define FOREST_YEAR_GROUPS(M)              \
    FOREST_YEAR_LOOP_YEAR_MEMBERS(M)       \
    FOREST_WEATHER_YEAR_MEMBERS(M)         \
    FOREST_VEGETATION_YEAR_MEMBERS(M)      \
    FOREST_GROUND_YEAR_MEMBERS(M)          \
    FOREST_SOIL_YEAR_MEMBERS(M)            \
    FOREST_RECORD_YEAR_MEMBERS(M)          \
    FOREST_BIOGEOCHEMISTRY_YEAR_MEMBERS(M)

#define FOREST_DAY_GROUPS(M)               \
    FOREST_YEAR_LOOP_DAY_MEMBERS(M)        \
    FOREST_VEGETATION_DAY_MEMBERS(M)       \
    FOREST_GROUND_DAY_MEMBERS(M)           \
    FOREST_SOIL_DAY_MEMBERS(M)             \
    FOREST_RECORD_DAY_MEMBERS(M)           \
    FOREST_BIOGEOCHEMISTRY_DAY_MEMBERS(M)

// The day's weather and the site's climate of the year are cleared at year
// start, before the climate files set them again.
#define FOREST_CLIMATE_GROUPS(M)           \
    FOREST_WEATHER_DAY_MEMBERS(M)          \
    FOREST_SITE_INPUT_CLIMATE_MEMBERS(M)

#define FOREST_CARRIED_GROUPS(M) FOREST_SOIL_CARRIED_MEMBERS(M)

#define FOREST_DECLARE_MEMBER(type, name, extents) type name extents{};

class CForestModel {
public:
    CForestModel() = default;
    CForestModel(const CForestModel&) = delete;
    CForestModel& operator=(const CForestModel&) = delete;

    // What one layer's hour of denitrification adds to the day's counters,
    // kept apart so the layers' hours can run side by side and the counters
    // still take the layers' amounts in layer order.
    struct DenitrificationCounts {
        bool grew = false;         // the anaerobic part grew and took nitrate
        bool reduced = false;      // the denitrifiers worked this hour
        double nitrateTaken = 0.0;
        double nitrateEqualised = 0.0;
        double ammoniumFromGrowth = 0.0;
        double ammoniumFromDying = 0.0;
        double netNO = 0.0;
        double netN2O = 0.0;
    };
    // What the gas steps take from the soil's temperature, ice, porosity,
    // bulk density and pH, which none of a day's 24 hours changes: the
    // leading parts of the hourly formulas, formed in their order so the
    // hours give the same bits as when they formed them each hour.
    struct GasDayTerms {
        using Layers = std::array<double, vesk::forest::kLayerSlots>;
        Layers thicknessSquared{};
        Layers temperatureTerm{};  // ((t + 273.2) / 293.2)^1.7
        // Oxygen: the air-filled share without water, the tortuosity
        // times the free-air diffusivity, and the demand's denominator.
        Layers oxygenOpen{};
        Layers oxygenDiffusivity{};
        Layers oxygenOpenPower{};
        Layers oxygenRoots{};
        Layers oxygenSpace{};
        // NO, N2O and N2.
        Layers gasOpen{};
        Layers gasIceFactor{};
        Layers gasOpenPower{};
        Layers oxidationRate{};
        Layers halfSaturation{};
        // Denitrification's temperature and pH factors.
        Layers growthTemperature{};
        Layers ph1{};
        Layers ph2{};
        Layers ph3{};
    };
    GasDayTerms GasTermsOfDay(bool wetland) const;
    // One hour of denitrification in every layer, one layer to a vector
    // lane; every form does each layer's double operations in the plain
    // loop's order, so all give the same bits. `Plain` is the layer loop.
    // False when the processor cannot run the form.
    enum class DenitrificationForm { Plain, Sse2, Avx2, Avx512 };
    bool DenitrifyLayersWith(DenitrificationForm form, const GasDayTerms& day, int hour, double* biomass, double fs,
                             bool wetland, DenitrificationCounts* counts);
    static DenitrificationForm WidestDenitrification();
    // A day's decomposition of the profile. `Layers` runs every step of a
    // layer before the next layer; the other forms run the litter steps of
    // all layers, then their microbes (`Passes` layer by layer, the rest one
    // layer to a vector lane), then the rest, and replay the day's counters
    // in the layer loop's order, so that every form gives the same bits.
    // False when the processor cannot run the form.
    enum class MicrobeForm { Layers, Passes, Sse2, Avx2, Avx512 };
    bool DecomposeProfileWith(MicrobeForm form, bool wetland);
    // The form DecomposeLayers and DecomposeWetlandLayers run.
    static MicrobeForm PreferredMicrobes();

    // ---- Run drivers ----------------------------------------------------
    // Runs every simulated year of the site whose inputs are in
    // \DATA\INPUTS, one fresh object per year.
    void RunSite(ForestRunDocument* doc, const char* name, int variant);
    // The same for years firstYear..lastYear only (lastYear 0: the site's
    // last year); a span that starts after year 1 continues from the
    // year-to-year files an earlier run left.
    void RunSiteYears(ForestRunDocument* doc, const char* name, int variant, int firstYear, int lastYear);

    // ---- Year and day loops ---------------------------------------------
    void RunYear(ForestRunDocument* doc, const char* name, int variant);
    void RunUplandYear(ForestRunDocument* doc, const char* name, int variant);
    void RunWetlandYear(ForestRunDocument* doc, const char* name, int variant);
    void InitYearState();
    void ResetDayFluxes();
    // Pool sums over layers first..last.
    struct PoolSums {
        double veryLabileLitter = 0.0;
        double labileLitter = 0.0;
        double resistantLitter = 0.0;
        double humads = 0.0;
        double humus = 0.0;
        double doc = 0.0;
        double nh4 = 0.0;
        double no3 = 0.0;
        double clayNH4 = 0.0;
    };
    PoolSums SumPools(int first, int last) const;
    PoolSums RebuildFloorSums();
    void ComputeRainHours();
    void LeachSolutes();
    // The nitrate, ammonium and DOC (aerobic and anaerobic parts) one step of
    // the solutes' move took out of the profile.
    struct SolutesOut {
        double nitrate = 0.0;
        double anaerobicNitrate = 0.0;
        double ammonium = 0.0;
        double carbon = 0.0;
        double anaerobicCarbon = 0.0;
    };
    SolutesOut MoveSolutes(int layer, double share, double downPart, int below);
    void ReturnSidewaysSolutes(int first, int last, double inflow, double bodyWater);
    void KeepSidewaysWithinFloor();

    // Leaves \DATA\INPUTS\WaterTable_<year> for a wetland year, from the
    // source that the approach names (for approach 1 the watershed cell at
    // column, row). Defined by the forest hydrology.
    void PrepareWaterTable(int approach, ForestRunDocument* doc, int column, int row);

    // ---- Year-start readers ---------------------------------------------
    void ReadSiteAndLand();
    void ReadSoilParameters();
    void ReadUpperstoryState();
    void ReadUnderstoryState();
    void ReadGroundGrowthState();
    void ReadSpeciesParameters(int story);
    void ReadSoilState();
    void ReadYearClimate();
    // The start values a story's readers derive from its state file.
    void TakeStoryStartValues(int story);
    void ReadYearPass();
    void ReadManagement();
    // Days of the months before `month` in a 365-day year, plus `day`.
    static int DayOfYear(int month, int day);

    // ---- Daily weather and water table ----------------------------------
    void ReadDayWeather();
    void OpenWaterTable();
    void ReadDayWaterTable();

    // ---- Year-to-year state files ---------------------------------------
    void WriteNextSoilFile();
    void WriteNextForeFile();
    void WriteNextUnderStoryFiles();
    void WriteYrPass();
    // Writes YrPass-<y+1>, the copy of what WriteYrPass wrote that a run
    // continued from year y+1 starts from: the year's last write.
    void KeepYearPass();

    // ---- Daily records --------------------------------------------------
    void OpenRecordFiles(const char* name);
    void CloseRecordFiles();
    void WriteDailyRecords(const char* name);
    void WriteClimateRecord();
    void WriteUpperstoryRecord();
    void WriteUnderstoryRecord();
    void WriteForestFloorRecord();
    void WriteMineralSoilRecord();
    void WriteGasRecord();
    void WriteHydrologyRecord();
    void WriteGroundGrowthRecord();
    void WriteEcosystemRecord();
    void WriteRegionDailyRecord(const char* name);

    // ---- Accumulators and multi-year summaries --------------------------
    void AccumulateWaterDay();
    void AccumulateDay();
    void WriteMultiYearSummaries(const char* name, int variant);

    // ---- Processes of the day loops, filled in by their own families ----
    // Canopy
    void SetRainNitrogen();
    void AddDegreeDays();
    void ComputeVpd();
    void GrowFoliage(int story);
    void Photosynthesize(int story);
    // The reserve draw rule on the story's bud, general and wood reserves:
    // returns what the reserve gives for `demand` and lowers it by that.
    float TakeFromBudC(double demand, int story);
    float TakeFromPlantC(double demand, int story);
    float TakeFromWoodC(double demand, int story);
    // Respiration, growth and uptake
    void RespireAndGrow(int story);
    void TakeUpNitrogen(int story);
    void EndVegetationYear(int story);
    // Litterfall and the litter's hand-over to the soil pools. Stand
    // management hands its residues over through the same steps.
    void DropLitter(int story);
    // Splits litter carbon c of C:N cn into the very labile, labile and
    // resistant pools; books c and c / cn as the day's litter C and N.
    void PartitionLitter(double cn, double c, double& veryLabile, double& labile, double& resistant);
    // Books a litter nitrogen balance (negative: a need) in one layer.
    void SettleLitterNitrogen(double balance, int layer);
    void RetranslocateLeafN(int story);
    void AddLeafLitterToFloor(int story);
    void AddRootLitterToSoil(int story);
    // Litter carbon c of C:N cn spread evenly over layers 1..layers, its
    // nitrogen settled in each; adds c to litterInputTotal.
    void HandOverLitter(double c, double cn, int layers);
    void AddLitterToLayer(int layer, double veryLabile, double labile, double resistant);
    // Litter carbon c of C:N cn spread over the whole profile by the root
    // depth shares, each layer's nitrogen settled in that layer.
    void AddLitterByDepth(double c, double cn);
    // The share of root litter that goes to a layer; the shares of the
    // profile add up to 1 whatever its depth.
    double RootLitterShare(int layer) const;
    // The day's slow downward move of litter between the layers.
    void MoveLitterDown(int story);
    // Evergreen branch
    void GrowEvergreenFoliage(int story);
    void PhotosynthesizeEvergreen(int story);
    void RespireAndGrowEvergreen(int story);
    void DropEvergreenLitter(int story);
    void EndEvergreenYear(int story);
    double WoodReserveTarget(int story) const;
    // Settles the day's uses the evergreen reserve cannot pay; returns the
    // reserve the day ends with.
    double PayReserveShortfall(int story, double shortfall, double activity, double& respired);
    void DieBackWithoutLivingTissue(int story);
    // Ground vegetation
    double GroundRadiation() const;
    double GroundPsnRate(int kind) const;
    void GrowSedge();
    void GrowMoss();
    int RootZoneLayers(double depth) const;
    double TakeGroundNitrogen(double npp, double cn, double rootDepth, double& gross);
    void EndGroundYear();
    double GroundCarbon() const;
    double GroundNitrogen() const;
    double GroundGrossPsnToDate() const;
    double GroundRespirationToDate() const;
    double GroundNUptakeToDate() const;
    // Stand management
    void CutStand();
    void RunManagementEvents();
    // The upland's events of the day: those of the wetland, without the
    // fading of a cut's decomposition boost.
    void RunUplandManagementEvents();
    void ChopUnderstory();
    void BurnStand();
    void StartDrainage();
    void EndDrainage();
    // Applies the fertilizer's nitrogen as ammonium of the top layer.
    void FertilizeStand();
    void ReplantStand();
    void ReplaceSpeciesParameters();
    // Soil climate and water
    void UpdateSoilTemperature();
    void UpdateWetlandSoilTemperature();
    void ComputePotentialEvaporation();
    void LimitTranspiration(double potential);
    void RunHourlyWater();
    void RunWetlandHourlyWater();
    void ApplyWaterTable();
    int FirstSaturatedLayer() const;
    // The hour's steps of the water driver.
    void TakeRootWater(int hour, double& uptake, double& stressRatio, double demand);
    void SublimateSnow(double demand, double& sublimated, double& remainingDemand);
    void InterceptRain(int hour, int story);
    void MoveSoilWater(int hour, double& soilEvaporation, double& infiltration, double& bottomDrainage,
                       double evaporationDemand);
    void StartBypassFlow();
    // Soil carbon, nitrogen gases, methane and redox
    void DecomposeLayers();
    void DecomposeWetlandLayers();
    void SplitHumads(int layer);
    float DecompositionFactor(int layer);
    void DecomposeVeryLabileLitter(int layer, double& decomposedC, double factor, double clayPore,
                                   double& microbialGain);
    void DecomposeLabileLitter(int layer, double& decomposedC, double factor, double clayPore, double& microbialGain);
    void DecomposeResistantLitter(int layer, double factor, double clayPore, double veryLabileC, double labileC,
                                  double& litterN);
    void UpdateMicrobes(int layer, double factor, double clayPore, double& nitrogenReleased);
    void DecomposePassiveHumads(int layer, double factor, double clayPore, double slowRate, double fastRate,
                                double& nitrogenReleased);
    void SumHumads(int layer);
    void SumProfilePools(int layer, double litterN, double microbialN, double passiveN);
    void SettleAmmonia(int layer);
    void VolatiliseAmmonia(int layer);
    void NitrifyLayer(int layer);
    void SettleWetlandAmmonia(int layer);
    void VolatiliseWetlandAmmonia(int layer);
    void NitrifyWetlandLayer(int layer);
    void EmitNitrogenGases();
    void EmitWetlandNitrogenGases();
    void DiffuseOxygen(const GasDayTerms& day, int hour);
    void UpdateSoilRedox();
    void OxidiseAtmosphericMethane();
    void ProduceWetlandMethane();
    static float TemperatureResponse(double t, double tOpt, double tMax, double q10);
    static float PHResponse(double ph, double phOpt, double phMax, double phMin);
    // Balances, annual report and run display
    void WriteBalanceTables();
    void SumSoilBalance();
    void SumForestBalance();
    // The balances' states at the end of a wetland year's day 1, against
    // which its one row of day 365 is balanced.
    void TakeBalanceOpening();
    void WriteAnnualReport(const char* name);
    void DrawYearFrame(ForestRunDocument* doc, const char* name);
    void DrawDailyCurves(ForestRunDocument* doc);
    void DrawDailySummary(ForestRunDocument* doc);

    // ---- Program-wide values outside every object -----------------------
    // Rain hours of a day beyond 24, handed to the next day (across a year's
    // end too). A run starts without a carry; YrPass hands it from year to
    // year, so a run continued from the files equals an uninterrupted one.
    static inline float rainCarryHours = 0.0f;
    static inline bool rainCarryPending = false;

    FOREST_KEPT_GROUPS(FOREST_DECLARE_MEMBER)
    FOREST_LAYER_GROUPS(FOREST_DECLARE_MEMBER)
    FOREST_YEAR_GROUPS(FOREST_DECLARE_MEMBER)
    FOREST_DAY_GROUPS(FOREST_DECLARE_MEMBER)
    FOREST_CLIMATE_GROUPS(FOREST_DECLARE_MEMBER)
    FOREST_CARRIED_GROUPS(FOREST_DECLARE_MEMBER)

    // ---- Files open while the year runs ---------------------------------
    vesk::platform::UniqueFile dayClimateFile;
    vesk::platform::UniqueFile waterTableFile;
    vesk::platform::ResultFile climateRecord;
    vesk::platform::ResultFile upperstoryRecord;
    vesk::platform::ResultFile understoryRecord;
    vesk::platform::ResultFile forestFloorRecord;
    vesk::platform::ResultFile mineralSoilRecord;
    vesk::platform::ResultFile ecosystemRecord;
    vesk::platform::ResultFile soilNBalanceFile;
    vesk::platform::ResultFile gasRecord;
    vesk::platform::ResultFile hydrologyRecord;
    vesk::platform::ResultFile soilCBalanceFile;
    vesk::platform::ResultFile forestCBalanceFile;
    vesk::platform::ResultFile forestNBalanceFile;
    vesk::platform::ResultFile groundGrowthRecord;
    vesk::platform::ResultFile regionDailyRecord;
    vesk::platform::ResultFile nCheckFile;
    // Whether the balance tables opened with the record files have their
    // headers yet (asking the files for their position costs a system
    // call a day each).
    bool balanceTablesHeaded = false;

    // The run display's own state of the year: each soil layer's drawn bar
    // width and the running totals of the summary band.
    int profileBarWidth[vesk::forest::kLayerSlots]{};
    float cumGrossPsnDisplay = 0.0f;
    float cumAutoResp = 0.0f;
    float cumNPPDisplay = 0.0f;
    float cumHeteroResp = 0.0f;
    float cumNEEDisplay = 0.0f;
    float cumBiomassProduction = 0.0f;
    float plantAvailableC = 0.0f;

    // True when the year's soil state came from a year end: its humads keep
    // their split and its microbes their nitrogen.
    bool soilPoolsCarried = false;

private:
    // Day steps of the loops that the two loops share.
    bool PollRunState(ForestRunDocument* doc);
    void ReadYearStartFiles();
    void StartDayNitrogen();
    void RunStoryCanopy(int story);
    void RunStoryGrowth(int story);
    void TakeOpeningValues();
    void SumLayerNitrogen(float& nh4Sum, float& nh3Sum, float& no3Sum) const;
    void SetDrainageForDay();
    void EndUplandYear(const char* name, int variant);
    void EndWetlandYear(const char* name, int variant);
    void RunWatershedCells(ForestRunDocument* doc, int variant);
    // The story's year end: the evergreen branch hands its reserve on.
    void EndStoryYear(int story);

    // Shared steps of the canopy, growth, litter and soil climate families.
    void PhotosynthesizeCanopy(int story, bool evergreen);
    double RootActivityFactor() const;
    void SpreadExudation(double carbon);
    void DropRootLitter(int story);
    void DropWoodLitter(int story, double yearlyFraction);
    void SetLeafTargets(int story);
    void ShareReserves(int story, double reserve, double budTarget, double woodTarget);
    void SpendSurplusReserve(int story);
    void PrepareSoilDay();
    void UpdateSurfaceAndSnow(bool wetland);
    void RunHeatStep(bool wetland);
    void RunHourlyWaterSteps(bool wetland);
    void ReadLandType(const char* missingMessage);
    void OpenDayClimateFile();

    // The run name the record files were opened with, for their messages.
    std::string recordRunName;
    // YrPass and the drain state as the year's end left them, for
    // KeepYearPass; empty until WriteYrPass (no forest cell ran the year).
    std::string keptYearPass;

    // The events after the cut, in the dispatcher's order.
    void RunEventsAfterCut();
    // Soil steps shared by the upland and the wetland variants.
    void DecomposeProfile(bool wetland);
    double DecomposeLitterPool(int layer, float& pool, double poolCN, int kind, double factor, double clayPore,
                               double& microbialGain);
    // The decomposition's steps with their additions to the day's counters
    // handed to `counters` (added at once or kept for a later replay).
    template <class Counters>
    double DecomposeLitterPoolInto(Counters& counters, int layer, float& pool, double poolCN, int kind,
                                   double factor, double clayPore, double& microbialGain);
    template <class Counters>
    double DecomposeLitterInto(Counters& counters, int layer, double factor, double clayPore);
    template <class Counters>
    double DecayHumadsInto(Counters& counters, int layer, double factor, double clayPore);
    template <class Counters>
    void MicrobeHoursInto(Counters& counters, int layer, double factor);
    void MicrobesAfterHours(int layer, double factor);
    void FinishDecomposedLayer(int layer, double factor, double clayPore, double slowRate, double fastRate,
                               double litterN, double microbialRelease);
    double DecompositionPore(int layer) const;
    void SettleLayerAmmonia(int layer, bool wetland);
    void VolatiliseLayerAmmonia(int layer, bool wetland);
    void NitrifyLayerNitrogen(int layer, bool wetland);
    void EmitProfileGases(bool wetland);
    void DenitrifyLayerHour(int layer, int hour, double& biomass, double fs, bool wetland,
                            DenitrificationCounts& counts);
    void AddDenitrificationCounts(const DenitrificationCounts* counts, bool wetland);
    void DiffuseSoilGases(const GasDayTerms& day, int hour, bool wetland);
    // Mineral nitrogen changed together with the day's change counters, so
    // that the daily nitrogen check accounts for every change.
    void ChangeNH4(int layer, double amount);
    void ChangeNO3(int layer, double amount);
    void ChangeNH3(int layer, double amount);
    // Litter carbon c of C:N cn handed to the soil over layers 1 and 2.
    void HandResidueToTopLayers(double c, double cn);
    void KeepShareOfStory(int story, double keep);
    // The stand's carbon and nitrogen, for the exports of an event.
    double StoryCarbon(int story) const;
    double StoryNitrogen(int story) const;
    // True while the decomposition runs its wetland variant.
    bool wetlandSoil = false;
};

namespace vesk::forest {

// The labels of the three run variants in the multi-year summaries'
// names, or nullptr for a variant outside 0..2.
const char* VariantLabel(int variant);

// Ends the process with a message when `variant` has no label.
void RequireVariant(int variant);

// The name of a species that a replanting can plant (codes 0..12), or
// nullptr for any other code.
const char* PlantedSpeciesName(int code);

}  // namespace vesk::forest
