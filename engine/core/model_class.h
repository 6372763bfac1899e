#pragma once
// The engine's model object: one flat record per crop field and simulated
// year. Every process of the engine is one of its member operations.
//
// Members are declared through lists of M(type, name, extents) entries, one
// list per group, so that a reset can clear exactly the groups it owns and
// leave the others alone. A process family adds its members to the list of
// the group whose lifetime they share.

#include <cstdio>
#include <string>

#include "field_year.h"
#include "model_slots.h"
#include "../manure/facility_parameters.h"
#include "../manure/facility_years.h"
#include "members/chain_manure_members.h"
#include "members/climate_year_members.h"
#include "members/crop_members.h"
#include "members/daily_members.h"
#include "members/day_series_members.h"
#include "members/carry_over_members.h"
#include "members/event_members.h"
#include "members/annual_report_members.h"
#include "members/daily_results_members.h"
#include "members/layer_members.h"
#include "members/livestock_members.h"
#include "members/nitrogen_members.h"
#include "members/decomposition_members.h"
#include "members/profile_sums_members.h"
#include "members/crop_growth_members.h"
#include "members/crop_nitrogen_members.h"
#include "members/methane_members.h"
#include "members/fertilizer_manure_members.h"
#include "members/field_events_members.h"
#include "members/monitor_members.h"
#include "members/result_rows_members.h"
#include "members/monte_carlo_members.h"
#include "members/process_members.h"
#include "members/run_members.h"
#include "members/site_members.h"
#include "members/soil_climate_members.h"
#include "members/soil_members.h"
#include "members/soil_water_members.h"
#include "members/water_table_members.h"
#include "members/year_state_members.h"

struct RunControl;

// Groups the start-of-year reset leaves alone: set before it in the field-year.
#define VESK_KEPT_GROUPS(M)           \
    VESK_RUN_MEMBERS(M)               \
    VESK_SITE_MEMBERS(M)              \
    VESK_CLIMATE_YEAR_MEMBERS(M)      \
    VESK_MONTE_CARLO_MEMBERS(M)       \
    VESK_CHAIN_MANURE_MEMBERS(M)

// Groups the start-of-year reset clears whole.
#define VESK_YEAR_GROUPS(M)           \
    VESK_YEAR_STATE_MEMBERS(M)        \
    VESK_SOIL_MEMBERS(M)              \
    VESK_WATER_TABLE_MEMBERS(M)       \
    VESK_CROP_MEMBERS(M)              \
    VESK_PROCESS_MEMBERS(M)           \
    VESK_EVENT_MEMBERS(M)             \
    VESK_LAYER_MEMBERS(M)             \
    VESK_DAY_SERIES_MEMBERS(M)        \
    VESK_DAILY_FLUX_MEMBERS(M)        \
    VESK_DAILY_LAYER_MEMBERS(M)       \
    VESK_DAILY_CROP_MEMBERS(M)        \
    VESK_DAILY_RESULTS_MEMBERS(M)     \
    VESK_ANNUAL_REPORT_MEMBERS(M)     \
    VESK_RESULT_ROWS_MEMBERS(M)       \
    VESK_MONITOR_MEMBERS(M)           \
    VESK_SOIL_CLIMATE_MEMBERS(M)      \
    VESK_SOIL_WATER_MEMBERS(M)        \
    VESK_CARRY_OVER_MEMBERS(M)        \
    VESK_LIVESTOCK_MEMBERS(M)         \
    VESK_NITROGEN_MEMBERS(M) \
    VESK_DECOMPOSITION_MEMBERS(M) \
    VESK_PROFILE_SUMS_MEMBERS(M) \
    VESK_CROP_GROWTH_MEMBERS(M) \
    VESK_CROP_NITROGEN_MEMBERS(M) \
    VESK_METHANE_MEMBERS(M) \
    VESK_FIELD_EVENTS_MEMBERS(M) \
    VESK_FERTILIZER_MANURE_MEMBERS(M) \
    VESK_DAY_GROUPS(M)

// Values of one day that families other than the day loop keep; the daily
// reset clears them with the day loop's own.
#define VESK_DAY_GROUPS(M)                \
    VESK_DAILY_RESULTS_DAY_MEMBERS(M)     \
    VESK_ANNUAL_REPORT_DAY_MEMBERS(M)     \
    VESK_RESULT_ROWS_DAY_MEMBERS(M)       \
    VESK_MONITOR_DAY_MEMBERS(M)           \
    VESK_SOIL_CLIMATE_DAY_MEMBERS(M)      \
    VESK_NITROGEN_DAY_MEMBERS(M) \
    VESK_DECOMPOSITION_DAY_MEMBERS(M) \
    VESK_PROFILE_SUMS_DAY_MEMBERS(M) \
    VESK_CROP_GROWTH_DAY_MEMBERS(M) \
    VESK_CROP_NITROGEN_DAY_MEMBERS(M) \
    VESK_METHANE_DAY_MEMBERS(M) \
    VESK_FIELD_EVENTS_DAY_MEMBERS(M) \
    VESK_FERTILIZER_MANURE_DAY_MEMBERS(M) \
    VESK_SOIL_WATER_DAY_MEMBERS(M)

#define VESK_DECLARE_MEMBER(type, name, extents) type name extents{};

class modelClass {
public:
    modelClass() = default;
    modelClass(const modelClass&) = delete;
    modelClass& operator=(const modelClass&) = delete;

    // Start-of-year reset. Mode 0: livestock year (clears the facility
    // housing totals), 1: manure-chain year (storage and treatment totals),
    // 2: the field's own year and the stand-alone facility runs (neither).
    void InitModelState(int mode);

    // First step of every simulated day; always returns 0.
    float ResetDailyFluxes();

    void ClearLayerWaterStepArray();

    // One crop field for one year: set-up, 365 days, year end. Returns 0 after
    // a complete year, else the code of the reader or writer that stopped it.
    int SimulateFieldYear(RunControl* runControl, int regionFlag, int cellVariant, float cropSystemArea,
                          const char* cropSystemCode, int rowValue11, int rowValue12, int cellNumber,
                          int cropSystemEntry, int monteCarloFlag, int regionFlagAgain, int simYear,
                          const char* rowText8, int value18, int runTypeArg, int sampleIndex, int rowValue23,
                          int noDroughtPasses, const char* countryText, int facilityValue, int quiet, int pass,
                          int yieldMode, char* fluxFileNames, const char* yieldTableName, int fluxFileEntry,
                          int field, const char* batchRoot);

    // Operations of each family, declared in the family's own list.
#include "members/field_year_operations.inc"
#include "members/site_soil_operations.inc"
#include "members/crop_climate_operations.inc"
#include "members/event_operations.inc"
#include "members/process_operations.inc"
#include "members/livestock_operations.inc"
#include "members/feedlot_operations.inc"
#include "members/floor_operations.inc"
#include "members/chain_year_operations.inc"
#include "members/treatment_operations.inc"
#include "members/facility_models_operations.inc"
#include "members/standalone_operations.inc"

    VESK_KEPT_GROUPS(VESK_DECLARE_MEMBER)
    VESK_YEAR_GROUPS(VESK_DECLARE_MEMBER)

    // Name of the user's observed water-table file (flood input).
    std::string waterTableFileName;
};

// Index of the layer just above the first layer whose bottom reaches `depth`,
// summing `values[1..]` (the bottom value repeats below the profile).
int LayerIndexAtDepth(float depth, const float* values, int count);
