/*
 * Holds one limit table (name, low, high, description, labelled-file label, keyed-file key) and
 * builds every range check for site input on it. Each check returns the first problem as a
 * message, or "" when everything passes. SiteLayout picks how a value is named in the message: by
 * description on the pages, by label in labelled files, by key in keyed files. Whole site file
 * contents are checked in a fixed order: the structural check, then the site and climate values,
 * the soil, and then each crop field's systems, years, crops and events. The search stops at the
 * first problem found.
 */
#include "vesk/siteinput/site_limits.h"

#include <cmath>
#include <cstdio>

#include "field_year.h"             // the engine's farm field limit
#include "input_bounds.h"           // the engine's air CO2 range
#include "members/event_members.h"  // the engine's event tables
#include "model_slots.h"
#include "vesk/siteinput/crop_engine_files.h"
#include "vesk/siteinput/crop_library.h"
#include "vesk/siteinput/event_engine_files.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {

// Ranges are what the model's steps can turn into numbers a field can
// hold: shares within 0 to 1, C/N ratios above 0, dates of a year, and
// amounts well beyond any field's but far from what overflows a table or a
// drawing. Codes follow the pages' lists.
constexpr ValueLimit kLimits[] = {
    // Site and climate.
    {"SimulatedYears", 1, 39, "the number of simulated years", "--Simulated_years", "Simulated_Year:"},
    {"Latitude", -90, 90, "the latitude", "--Latitude", "Latitude:"},
    {"DailyRecord", 0, 1, "the daily record flag", "--Daily_record", "Daily_Record:"},
    {"ClimateDataType", 0, 8, "the climate data type", "--Climate_data_type", "Climate_Data_Type:"},
    {"RainfallN", 0, 100, "the N in rainfall (mg N/l)", "--N_in_rainfall", "NO3NH4_in_Rainfall"},
    {"AirNH3", 0, 1000, "the air NH3 concentration (ug N/m3)", "--Air_NH3_concentration", "NH3_of_Atmosphere"},
    // The engine's range: below 30 ppm the crops' CO2 factor falls to 0.
    {"AirCO2", vesk::bounds::kAirCO2.low, vesk::bounds::kAirCO2.high, "the air CO2 concentration (ppm)", "--Air_CO2_concentration",
     "BaseCO2_of_Atmosphere"},
    {"ClimateFileMode", 0, 1, "the climate file mode", "--Climate_file_mode", "Climate_file_mode"},
    // A negative rate takes each year's CO2 from the multi-year table, as
    // the engine reads it: the climate page's "read annual CO2
    // concentrations from a file" stores -99.9.
    {"CO2IncreaseRate", -100, 100, "the CO2 increase rate (ppm a year)", "--CO2_increase_rate", "CO2_increase_rate"},
    // The farm's crop fields and their cycles: no more fields than the
    // engine runs, no longer a cycle than a site file carries.
    {"FarmCropFields", 0, vesk::kMaxFarmFields, "the number of crop fields", "------Crop_fields", "CroppingSystems"},
    {"CycleYears", 1, kMaxRotationYears, "the years of a cropping cycle", "--Years_of_a_cycle", "Years_Of_A_Cycle="},
    // Soil.
    {"LandUseId", 1, 6, "the land use", "--Land_use_ID", "Landuse_Type"},
    {"SoilTextureId", 1, 14, "the soil texture", "--Soil_texture_ID", "Soil_Texture"},
    {"BulkDensity", 0.1, 3, "the bulk density (g/cm3)", "--Bulk_density", "Density"},
    {"SoilPH", 1, 14, "the soil pH", "--pH", "Soil_pH"},
    {"ClayFraction", 0, 1, "the clay fraction", "--Clay_fraction", "Clay_fraction"},
    {"Porosity", 0.01, 1, "the porosity", "--Porosity", "Soil_porosity"},
    {"BypassFlow", 0, 1, "the bypass flow", "--Bypass_flow", "BypassFlow"},
    {"FieldCapacity", 0.01, 1, "the field capacity (water-filled porosity)", "--Field_capacity", "Field_capacity"},
    {"WiltingPoint", 0, 1, "the wilting point (water-filled porosity)", "--Wilting_point", "Wilting_point"},
    {"HydroConductivity", 0, 100, "the hydraulic conductivity (m/hour)", "--Hydro_conductivity",
     "Hydro_conductivity"},
    {"TopSoilSOC", 0, 0.5, "the SOC at surface (kg C/kg)", "--Top_layer_SOC", "SOC_at_Surface"},
    {"LitterFraction", 0, 1, "the litter SOC fraction", "--Litter_fraction", "Litter_SOC"},
    {"HumadsFraction", 0, 1, "the humads SOC fraction", "--Humads_fraction", "Humads_SOC"},
    {"HumusFraction", 0, 1, "the humus SOC fraction", "--Humus_fraction", "Humus_SOC"},
    {"LitterDecompFactor", 0, 100, "the litter decomposition factor", "--Adjusted_litter_factor", "DC_litter_factor"},
    {"HumadsDecompFactor", 0, 100, "the humads decomposition factor", "--Adjusted_humads_factor",
     "DC_humads_factor"},
    {"HumusDecompFactor", 0, 100, "the humus decomposition factor", "--Adjusted_humus_factor", "DC_humus_factor"},
    {"HumadsCN", 1, 1000, "the humads C/N", "--Humads_C/N", "Humad_CN"},
    {"HumusCN", 1, 1000, "the humus C/N", "--Humus_C/N", "Humus_CN"},
    {"BlackC", 0, 1, "the passive C fraction", "--Black_C", "Soil_PassiveC"},
    {"BlackCCN", 1, 10000, "the passive C C/N", "--Black_C_C/N", "Soil_PassiveCN"},
    {"SocProfileA", 0, 10, "the SOC profile value A", "--SOC_profile_A", "SOC_profile_A"},
    {"SocProfileB", 0, 100, "the SOC profile value B", "--SOC_profile_B", "SOC_profile_B"},
    {"InitialNitrate", 0, 1000, "the initial nitrate (mg N/kg)", "--Initial_nitrate_ppm", "Soil_NO3(-)(mgN/kg)"},
    {"InitialAmmonium", 0, 1000, "the initial ammonium (mg N/kg)", "--Initial_ammonium_ppm",
     "Soil_NH4(+)(mgN/kg)"},
    {"MicrobialIndex", 0, 100, "the soil microbial index", "--Soil_microbial_index", "Soil_microbial_index"},
    {"SoilSlope", 0, 90, "the slope (degrees)", "--Soil_slope", "Slope"},
    {"LateralInfluxIndex", 0, 100, "the lateral influx index", "--Lateral_influx_index", "Lateral_influx_index"},
    {"DrainageEfficiency", 0, 1, "the drainage efficiency", "--Watertable_depth", "Highest_WT_depth"},
    {"RetentionLayerDepth", 0.01, 100, "the water retention layer depth (m)", "--Water_retension_layer_depth",
     "Depth_WRL_m"},
    {"SoilSalinity", 0, 100, "the soil salinity", "--Soil_salinity", "Salinity"},
    {"UseScsCurve", 0, 1, "the SCS curve flag", "--SCS_curve_use", "SCS_curve_use"},
    // Crops.
    {"Crop.cropType", 0, kCropLibraryRows - 1, "the crop type", "------Crop_ID", "Crop_Type="},
    {"Crop.plantMonth", 1, 12, "the planting month", "------Planting_month", "Plant_time="},
    {"Crop.plantDay", 1, 31, "the planting day", "------Planting_day", "Plant_time="},
    {"Crop.harvestMonth", 1, 12, "the harvest month", "------Harvest_month", "Harvest_time="},
    {"Crop.harvestDay", 1, 31, "the harvest day", "------Harvest_day", "Harvest_time="},
    {"Crop.harvestYear", 1, 20, "the harvest year", "------Harvest_year", "Year_of_harvest="},
    {"Crop.residueLeft", 0, 1, "the residue left in the field", "------Residue_left_in_field", "Ground_Residue="},
    {"Crop.maxYield", 0, 50000, "the maximum yield (kg C/ha)", "------Maximum_yield", "Yield="},
    {"Crop.leafFraction", 0, 1, "the leaf fraction", "------Leaf_fraction", "Leaf_fraction="},
    {"Crop.stemFraction", 0, 1, "the stem fraction", "------Stem_fraction", "Stem_fraction="},
    {"Crop.rootFraction", 0, 1, "the root fraction", "------Root_fraction", "Root_fraction="},
    {"Crop.grainFraction", 0, 1, "the grain fraction", "------Grain_fraction", "Grain_fraction="},
    {"Crop.leafCN", 1, 1000, "the leaf C/N", "------Leaf_C/N", "Leaf_CN="},
    {"Crop.stemCN", 1, 1000, "the stem C/N", "------Stem_C/N", "Stem_CN="},
    {"Crop.rootCN", 1, 1000, "the root C/N", "------Root_C/N", "Root_CN="},
    {"Crop.grainCN", 1, 1000, "the grain C/N", "------Grain_C/N", "Grain_CN="},
    {"Crop.thermalDegreeDays", 0, 20000, "the accumulative temperature (degree days)",
     "------Accumulative_temperature", "TDD="},
    {"Crop.optimumTemperature", 0, 50, "the optimum temperature (C)", "------Optimum_temperature", "Optimum_temp="},
    {"Crop.waterRequirement", 0, 10000, "the water requirement (g water/g dry matter)", "------Water_requirement",
     "Water_requirement="},
    {"Crop.nFixationIndex", 0, 100, "the N fixation index", "------N_fixation_index", "N_fixation="},
    {"Crop.vascularity", 0, 1, "the vascularity", "------Vascularity", "Vascularity="},
    {"Crop.coverCrop", 0, 1, "the cover crop flag", "------If_cover_crop", "Cover_crop="},
    {"Crop.perennialCrop", 0, 1, "the perennial crop flag", "------If_perennial_crop", "Perennial_crop="},
    {"Crop.transplanted", 0, 1, "the transplanted flag", "------If_transplanted", "Transplant="},
    {"Crop.treeMaturityAge", 0, 1000, "the tree maturity age (years)", "------Tree_maturity_age", "TreeAge="},
    // Events.
    {"Tillage.method", 0, 20, "the tillage method", "------Till_method", "Month/Day/method="},
    {"Fertilizer.method", 0, 20, "the fertilizing method", "------Fertilizing_method", "Month/Day/method="},
    {"Fertilizer.depth", 0, 100, "the fertilizing depth (cm)", "------Fertilizing_depth", "Depth="},
    {"Fertilizer.nitrate", 0, 5000, "the nitrate (kg N/ha)", "------Nitrate", "Nitrate="},
    {"Fertilizer.ammoniumBicarbonate", 0, 5000, "the ammonium bicarbonate (kg N/ha)", "------Ammonium_bicarbonate",
     "AmmBic="},
    {"Fertilizer.urea", 0, 5000, "the urea (kg N/ha)", "------Urea", "Urea="},
    {"Fertilizer.anhydrousAmmonia", 0, 5000, "the anhydrous ammonia (kg N/ha)", "------Anhydrous_ammonia", "Anh="},
    {"Fertilizer.ammoniumNitrate", 0, 5000, "the ammonium nitrate (kg N/ha)", "------Ammonium", "NH4NO3="},
    {"Fertilizer.ammoniumSulphate", 0, 5000, "the ammonium sulphate (kg N/ha)", "------Sulphate", "NH42SO4="},
    {"Fertilizer.ammoniumPhosphate", 0, 5000, "the ammonium phosphate (kg N/ha)", "------Phosphate", "NH4HPO4="},
    {"Fertilizer.releaseDays", 0, 3650, "the slow-release time (days)", "------Slow_release_rate", "Release_rate="},
    {"Fertilizer.nitrificationEfficiency", 0, 1, "the nitrification inhibitor efficiency",
     "------Nitrification_inhibitor_efficiency", "Inhibitor_efficiency="},
    {"Fertilizer.nitrificationDuration", 0, 3650, "the nitrification inhibitor duration (days)",
     "------Nitrification_inhibitor_duration", "Inhibitor_duration="},
    {"Fertilizer.ureaseEfficiency", 0, 1, "the urease inhibitor efficiency", "------Urease_inhibitor_efficiency",
     "Urease_efficiency="},
    {"Fertilizer.ureaseDuration", 0, 3650, "the urease inhibitor duration (days)", "------Urease_inhibitor_duration",
     "Urease_duration="},
    // The engine tells methods 1 to 6 apart by this option (surface, slow
    // release, nitrification inhibitor, two automatic modes, urease
    // inhibitor); the regional cells pass their method 1 to 7 here.
    {"Fertilizer.option", 0, 7, "the fertilization option", "----Fertilization_option", "FertilizationOption="},
    {"Manure.amount", 0, 100000, "the manure amount (kg C/ha)", "------Manure_amount", "Amount/C|N_ratio="},
    {"Manure.cnRatio", 0, 1000, "the manure C/N", "------Manure_C/N", "Amount/C|N_ratio="},
    {"Manure.type", 0, 20, "the manure type", "------Manure_type", "Type="},
    {"Manure.method", 0, 20, "the manuring method", "------Manuring_method", "Method="},
    {"Plastic.method", 0, 2, "the film method", "----Method", "Ventilation="},
    {"Plastic.coveredFraction", 0, 1, "the covered fraction", "------Cover_fraction", "CoverFraction="},
    {"Flood.waterControl", 0, 3, "the water control", "----Water_control", "Water_control="},
    {"Flood.floodWaterN", 0, 1000, "the flood water N (mg N/l)", "----Flood_water_N", "FloodWaterN="},
    {"Flood.leakRate", 0, 1000, "the leak rate", "----Leak_rate", "Leak_rate="},
    {"Flood.gatherIndex", 0, 100, "the water gather index", "----Water_gather_index", "Water_gather="},
    {"Flood.waterN", 0, 1000, "the water N (mg N/l)", "------Water_N", "Water_N="},
    {"Flood.alternateWetDry", 0, 1, "the alternate wetting and drying flag", "------Alter_wet_dry",
     "Shallow_flood="},
    {"Irrigation.control", 0, 1, "the irrigation control", "----Irrigation_control", "Irrigation_type="},
    {"Irrigation.index", 0, 1, "the irrigation index", "----Irrigation_index", "Irrigation_Index="},
    {"Irrigation.method", 0, 10, "the irrigation method", "----Irrigation_method", "Irrigation_Method="},
    {"Irrigation.amount", 0, 1000, "the water amount (cm)", "------Water_amount", "Water_amount/Method="},
    {"Irrigation.eventMethod", 0, 10, "the irrigation method", "------Irri_method", "Water_amount/Method="},
    {"Grazing.dairy", 0, 99999, "the dairy heads per ha", "------Dairy_heads", "Dairy_Head_per_ha="},
    {"Grazing.beef", 0, 99999, "the beef heads per ha", "------Beef_heads", "Beef_Head_per_ha="},
    {"Grazing.pig", 0, 99999, "the pig heads per ha", "------Pig_heads", "Pig_Head_per_ha="},
    {"Grazing.sheep", 0, 99999, "the sheep heads per ha", "------Sheep_heads", "Sheep_Head_per_ha_="},
    {"Grazing.horse", 0, 99999, "the horse heads per ha", "------Horse_heads", "Horse_Head_per_ha_="},
    {"Grazing.hours", 0, 24, "the grazing hours per day", "------Grazing_hours/day", "Graz_Hours_Per_day="},
    {"Grazing.feed", 0, 100000, "the additional feed (kg dry matter/ha)", "------Additional_feed",
     "Additional_feed="},
    {"Grazing.feedCN", 0, 1000, "the additional feed C/N", "------Additional_feed_C/N", "Feed_C/N="},
    {"Grazing.excreta", 0, 2, "the excreta handling", "------Excreta_handling", "Excreta="},
    {"Cutting.fraction", 0, 1, "the cut fraction", "------Cut_fraction", "Cut_amount="},
    {"Cutting.part", 0, 10, "the cut part", "------Cut_part", "Cut_part="},
    // The date of an event, named by the event.
    {"Month", 1, 12, "the month", "", ""},
    {"Day", 1, 31, "the day", "", ""},
};

// %.7g prints up to seven significant digits and drops trailing zeros, so 0.1 shows as "0.1" and
// 99999 as "99999". Very large or small values take exponent form, which stays far inside the
// 64-byte buffer.
std::string Shown(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

// The range is closed, so both ends pass. A NaN fails both comparisons and is reported. Example:
// Latitude 95 on a page gives "the latitude 95 is outside -90 to 90".
std::string Outside(const ValueLimit& limit, double value, const std::string& named) {
    if (value >= limit.low && value <= limit.high) return {};
    return named + " " + Shown(value) + " is outside " + Shown(limit.low) + " to " + Shown(limit.high);
}

// A labelled file names a value by its label and any other file layout by its key, e.g. 'the value
// of "--Latitude"'. An entry with an empty label or key falls back to the description, as Month
// and Day do with "" for both.
std::string NameIn(const ValueLimit& limit, SiteLayout layout) {
    if (layout == SiteLayout::kPage) return limit.what;
    const char* text = layout == SiteLayout::kLabelled ? limit.label : limit.key;
    if (text == nullptr || *text == '\0') return limit.what;
    return std::string("the value of \"") + text + "\"";
}

// The first problem of a list of checks, each "" when it passes.
template <class... Problems>
std::string First(Problems&&... problems) {
    // The comma fold calls each check in argument order, but only while nothing has been found.
    // Checks after the first failure never run, so their cost and their messages are skipped.
    std::string found;
    ((found.empty() ? void(found = problems()) : void()), ...);
    return found;
}

// Binds a layout so that call sites pass only a name and a value. It goes through the layout-aware
// LimitProblem, so a name missing from the table reports "no limit is known" instead of passing.
struct Checker {
    SiteLayout layout;
    std::string operator()(std::string_view name, double value) const {
        return LimitProblem(name, value, layout);
    }
};

// Checks the month and day ranges first, so month - 1 is always 0 to 11 when the day table is
// indexed. Because February has 28 days, 29 February is refused. Example: 4/31 with what "the
// planting date" gives "the planting date: month 4 has no day 31".
std::string DateProblem(const Checker& check, int month, int day, const char* what) {
    if (std::string p = check("Month", month); !p.empty()) return std::string(what) + ": " + p;
    if (std::string p = check("Day", day); !p.empty()) return std::string(what) + ": " + p;
    // The model's years have 365 days.
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A date is refused when the day exceeds its month's length or when JulianDay returns -1 for
    // it.
    if (day > kDaysInMonth[month - 1] || JulianDay(month, day) == -1) {
        return FormatText("%s: month %d has no day %d", what, month, day);
    }
    return {};
}

// Checks the count of events against the engine's yearly capacity first, then each event in order.
// The first failing event is reported with its 1-based number, e.g. "tillage 3: the date: ...".
template <class Events, class Each>
std::string EventsProblem(const Events& events, EventKind kind, const char* what, Each&& each) {
    // A size above INT_MAX would wrap in this cast; event lists stay far below that.
    if (static_cast<int>(events.size()) > MostEvents(kind)) {
        return FormatText("%zu %s events; the model holds at most %d a year", events.size(), what, MostEvents(kind));
    }
    for (std::size_t k = 0; k < events.size(); ++k) {
        if (std::string p = each(events[k]); !p.empty()) return FormatText("%s %zu: ", what, k + 1) + p;
    }
    return {};
}

}  // namespace

// Raises a conductivity that is at least 0 but below kLeastHydroConductivity up to that least
// value, and leaves negative values unchanged. A drainage efficiency above kMostDrainageEfficiency
// is lowered to it. Both values are changed in place.
void CorrectSoilValues(float& hydroConductivity, float& drainageEfficiency) {
    if (hydroConductivity >= 0.0f && hydroConductivity < kLeastHydroConductivity) {
        hydroConductivity = kLeastHydroConductivity;
    }
    if (drainageEfficiency > kMostDrainageEfficiency) drainageEfficiency = kMostDrainageEfficiency;
}

// Maps each event kind to the engine's per-year capacity for that kind.
int MostEvents(EventKind kind) {
    switch (kind) {
        case EventKind::kTillage:
            return vesk::kMaxTillageEvents;
        case EventKind::kFertilization:
            return vesk::kMaxFertilizerEvents;
        case EventKind::kManure:
            return vesk::kMaxManureEvents;
        case EventKind::kPlastic:
            return vesk::kMaxPlasticEvents;
        case EventKind::kFlooding:
            return vesk::kMaxFloodEvents;
        case EventKind::kIrrigation:
            return vesk::kMaxIrrigationEvents;
        case EventKind::kGrazing:
            return vesk::kMaxGrazingEvents;
        case EventKind::kCutting:
            return vesk::kMaxCutEvents;
    }
    // Reached only for a value outside the listed kinds. Its capacity of 0 makes EventsProblem
    // refuse any event of that kind.
    return 0;
}

// Linear search for an exact name match; returns nullptr when no limit has that name.
const ValueLimit* FindLimit(std::string_view name) {
    for (const ValueLimit& limit : kLimits) {
        if (name == limit.name) return &limit;
    }
    return nullptr;
}

// The span views the static table, so it stays valid for the whole run.
std::span<const ValueLimit> ValueLimits() { return kLimits; }

// Names a value by its description, as a page would; an unknown name is reported as a problem, not
// passed.
std::string LimitProblem(std::string_view name, double value) {
    const ValueLimit* limit = FindLimit(name);
    if (limit == nullptr) return "no limit is known for " + std::string(name);
    return Outside(*limit, value, limit->what);
}

std::string LimitProblem(std::string_view name, double value, SiteLayout layout) {
    const ValueLimit* limit = FindLimit(name);
    if (limit == nullptr) return "no limit is known for " + std::string(name);
    return Outside(*limit, value, NameIn(*limit, layout));
}

// Checks the soil values in labelled-file order and returns the first one out of range. It then
// requires the wilting point to be below the field capacity. Integer fields are widened to double
// for the range check.
std::string SoilRecordProblem(const SiteInputRecord& r, SiteLayout layout) {
    // A soil without its hydraulic values (all 0, as an older keyed file
    // loads) takes its texture's, as the runs that fill them do.
    const bool fromTexture = r.FieldCapacity == 0.0f && r.WiltingPoint == 0.0f && r.Porosity == 0.0f;
    // The passive C/N is carried by the site files only; no page sets it, so
    // a site made on the pages saves 0, which means "not given".
    const bool noPassiveCN = r.BlackCCN == 0.0f;
    for (const char* name :
         {"LandUseId", "SoilTextureId", "BulkDensity", "SoilPH", "ClayFraction", "Porosity", "BypassFlow",
          "FieldCapacity", "WiltingPoint", "HydroConductivity", "TopSoilSOC", "LitterFraction", "HumadsFraction",
          "HumusFraction", "LitterDecompFactor", "HumadsDecompFactor", "HumusDecompFactor", "HumadsCN", "HumusCN",
          "BlackC", "BlackCCN", "SocProfileA", "SocProfileB", "InitialNitrate", "InitialAmmonium", "MicrobialIndex",
          "SoilSlope", "LateralInfluxIndex", "DrainageEfficiency", "RetentionLayerDepth", "SoilSalinity",
          "UseScsCurve"}) {
        const std::string_view n = name;
        if (fromTexture && (n == "FieldCapacity" || n == "WiltingPoint" || n == "Porosity")) continue;
        if (noPassiveCN && n == "BlackCCN") continue;
        // Every name in the list above is a table field, so the result is not checked for null.
        const SiteField* field = FindSiteField(name);
        const double value = field->type == SiteFieldType::kInt ? field->Int(r) : field->Float(r);
        if (std::string p = LimitProblem(name, value, layout); !p.empty()) return p;
    }
    // Equal values are refused as well: a wilting point of 0.3 with a field capacity of 0.3 fails.
    // The comparison is skipped when the hydraulic values come from the texture.
    if (!fromTexture && !(r.WiltingPoint < r.FieldCapacity)) {
        return FormatText("the wilting point %g is not below the field capacity %g", static_cast<double>(r.WiltingPoint),
                          static_cast<double>(r.FieldCapacity));
    }
    return {};
}

// Uses the page layout, so values are named by their descriptions.
std::string SoilRecordProblem(const SiteInputRecord& record) { return SoilRecordProblem(record, SiteLayout::kPage); }

// A value of 0 is skipped because the page has not had it entered yet, so a half-filled page can
// be checked. Each name given must be in the table, otherwise "no limit is known" is returned. The
// wilting-point comparison runs only once both values are non-zero.
std::string SoilPageProblem(std::initializer_list<std::pair<const char*, float>> values) {
    float fieldCapacity = 0.0f;
    float wiltingPoint = 0.0f;
    for (const auto& [name, value] : values) {
        if (value == 0.0f) continue;
        if (std::string p = LimitProblem(name, value); !p.empty()) return p;
        if (std::string_view(name) == "FieldCapacity") fieldCapacity = value;
        if (std::string_view(name) == "WiltingPoint") wiltingPoint = value;
    }
    if (fieldCapacity > 0.0f && wiltingPoint > 0.0f && !(wiltingPoint < fieldCapacity)) {
        return FormatText("the wilting point %g is not below the field capacity %g", static_cast<double>(wiltingPoint),
                          static_cast<double>(fieldCapacity));
    }
    return {};
}

// Checks in this order: crop type, planting date, harvest date, the values every crop row holds,
// then the plant values for a real crop, and last the C/N of each organ that has a share.
std::string CropLimitProblem(const CropRecord& c, SiteLayout layout) {
    const Checker check{layout};
    if (std::string p = check("Crop.cropType", c.cropType); !p.empty()) return p;
    if (std::string p = DateProblem(check, c.plantMonth, c.plantDay, "the planting date"); !p.empty()) return p;
    if (std::string p = DateProblem(check, c.harvestMonth, c.harvestDay, "the harvest date"); !p.empty()) return p;
    // These are checked even for crop type 0, so an empty crop row must still hold valid dates and
    // flags.
    const std::pair<const char*, double> always[] = {
        {"Crop.harvestYear", c.harvestYear},     {"Crop.coverCrop", c.coverCrop},
        {"Crop.perennialCrop", c.perennialCrop}, {"Crop.transplanted", c.transplanted},
        {"Crop.residueLeft", c.residueLeft},     {"Crop.maxYield", c.maxYield},
        {"Crop.treeMaturityAge", c.treeMaturityAge}};
    for (const auto& [name, value] : always) {
        if (std::string p = check(name, value); !p.empty()) return p;
    }
    // A crop of type 0 is no crop: its plant values are never used.
    if (c.cropType == 0) return {};
    const std::pair<const char*, double> plant[] = {
        {"Crop.leafFraction", c.leafFraction},
        {"Crop.stemFraction", c.stemFraction},
        {"Crop.rootFraction", c.rootFraction},
        {"Crop.grainFraction", c.grainFraction},
        {"Crop.thermalDegreeDays", c.thermalDegreeDays},
        {"Crop.optimumTemperature", c.optimumTemperature},
        {"Crop.waterRequirement", c.waterRequirement},
        {"Crop.nFixationIndex", c.nFixationIndex},
        {"Crop.vascularity", c.vascularity}};
    for (const auto& [name, value] : plant) {
        if (std::string p = check(name, value); !p.empty()) return p;
    }
    // An organ without a share adds nothing to the plant's C/N, whatever
    // its ratio.
    const std::pair<const char*, float> ratios[][2] = {{{"Crop.leafCN", c.leafCN}, {"", c.leafFraction}},
                                                       {{"Crop.stemCN", c.stemCN}, {"", c.stemFraction}},
                                                       {{"Crop.rootCN", c.rootCN}, {"", c.rootFraction}},
                                                       {{"Crop.grainCN", c.grainCN}, {"", c.grainFraction}}};
    for (const auto& [ratio, share] : ratios) {
        // A grain share of 0 with a grain C/N of 0 passes. A grain share of 0.4 with a C/N of 0
        // fails the range 1 to 1000.
        if (share.second == 0.0f) continue;
        if (std::string p = check(ratio.first, ratio.second); !p.empty()) return p;
    }
    return {};
}

// A tillage event is checked for its date, then its method.
std::string EventLimitProblem(const TillageFile& file, SiteLayout layout) {
    const Checker check{layout};
    return EventsProblem(file.events, EventKind::kTillage, "tillage", [&](const TillageEvent& e) {
        return First([&] { return DateProblem(check, e.month, e.day, "the date"); },
                     [&] { return check("Tillage.method", e.method); });
    });
}

std::string EventLimitProblem(const FertilizationFile& file, SiteLayout layout) {
    const Checker check{layout};
    // A negative mode makes the check pass without looking at the option or at any event.
    if (file.mode < 0) return {};
    // The option belongs to the file as a whole, so it is checked once, before the events.
    if (std::string p = check("Fertilizer.option", file.option); !p.empty()) return p;
    return EventsProblem(file.events, EventKind::kFertilization, "fertilization", [&](const FertilizerEvent& e) {
        if (std::string p = DateProblem(check, e.month, e.day, "the date"); !p.empty()) return p;
        static constexpr const char* kAmounts[] = {
            "Fertilizer.nitrate",        "Fertilizer.ammoniumBicarbonate", "Fertilizer.urea",
            "Fertilizer.anhydrousAmmonia", "Fertilizer.ammoniumNitrate",   "Fertilizer.ammoniumSulphate",
            "Fertilizer.ammoniumPhosphate"};
        // The amounts are named by position: nitrate, ammonium bicarbonate, urea, anhydrous
        // ammonia, ammonium nitrate, ammonium sulphate and ammonium phosphate.
        for (std::size_t k = 0; k < e.amounts.size(); ++k) {
            if (std::string p = check(kAmounts[k], e.amounts[k]); !p.empty()) return p;
        }
        const std::pair<const char*, double> values[] = {
            {"Fertilizer.method", e.method},
            {"Fertilizer.depth", e.depth},
            {"Fertilizer.releaseDays", e.releaseDays},
            {"Fertilizer.nitrificationEfficiency", e.nitrificationEfficiency},
            {"Fertilizer.nitrificationDuration", e.nitrificationDuration},
            {"Fertilizer.ureaseEfficiency", e.ureaseEfficiency},
            {"Fertilizer.ureaseDuration", e.ureaseDuration}};
        for (const auto& [name, value] : values) {
            if (std::string p = check(name, value); !p.empty()) return p;
        }
        // Written as std::string() because a bare return {} could not fix the lambda's deduced
        // return type.
        return std::string();
    });
}

std::string EventLimitProblem(const ManureFile& file, SiteLayout layout) {
    const Checker check{layout};
    return EventsProblem(file.events, EventKind::kManure, "manure application", [&](const ManureEvent& e) {
        return First([&] { return DateProblem(check, e.month, e.day, "the date"); },
                     [&] { return check("Manure.amount", e.amount); },
                     [&] { return check("Manure.cnRatio", e.cnRatio); }, [&] { return check("Manure.type", e.type); },
                     [&] { return check("Manure.method", e.method); });
    });
}

// The film method belongs to the whole file. Each event then has its start date, end date and
// covered fraction checked.
std::string EventLimitProblem(const PlasticFile& file, SiteLayout layout) {
    const Checker check{layout};
    if (std::string p = check("Plastic.method", file.method); !p.empty()) return p;
    return EventsProblem(file.events, EventKind::kPlastic, "plastic film", [&](const PlasticEvent& e) {
        return First([&] { return DateProblem(check, e.startMonth, e.startDay, "the start"); },
                     [&] { return DateProblem(check, e.endMonth, e.endDay, "the end"); },
                     [&] { return check("Plastic.coveredFraction", e.coveredFraction); });
    });
}

std::string EventLimitProblem(const FloodFile& file, SiteLayout layout) {
    const Checker check{layout};
    // The file-level water settings are checked before anything per event.
    if (std::string p = First([&] { return check("Flood.waterControl", file.waterControl); },
                              [&] { return check("Flood.floodWaterN", file.floodWaterN); },
                              [&] { return check("Flood.leakRate", file.leakRate); },
                              [&] { return check("Flood.gatherIndex", file.gatherIndex); });
        !p.empty()) {
        return p;
    }
    // The empirical parameters have no table range; only NaN and infinity are refused.
    for (float parameter : file.parameters) {
        if (!std::isfinite(parameter)) return "an empirical flooding parameter is not a number";
    }
    return EventsProblem(file.events, EventKind::kFlooding, "flooding", [&](const FloodEvent& e) {
        return First([&] { return DateProblem(check, e.startMonth, e.startDay, "the start"); },
                     [&] { return DateProblem(check, e.endMonth, e.endDay, "the end"); },
                     [&] { return check("Flood.waterN", e.waterN); },
                     [&] { return check("Flood.alternateWetDry", e.alternateWetDry); });
    });
}

// The file-level control, index and method come first, then each event's date, amount and method.
std::string EventLimitProblem(const IrrigationFile& file, SiteLayout layout) {
    const Checker check{layout};
    if (std::string p = First([&] { return check("Irrigation.control", file.control); },
                              [&] { return check("Irrigation.index", file.index); },
                              [&] { return check("Irrigation.method", file.method); });
        !p.empty()) {
        return p;
    }
    return EventsProblem(file.events, EventKind::kIrrigation, "irrigation", [&](const IrrigationEvent& e) {
        return First([&] { return DateProblem(check, e.month, e.day, "the date"); },
                     [&] { return check("Irrigation.amount", e.amount); },
                     [&] { return check("Irrigation.eventMethod", e.method); });
    });
}

// A grazing event is checked for its start and end dates, then the five head counts, then hours,
// feed, feed C/N and excreta handling.
std::string EventLimitProblem(const GrazingFile& file, SiteLayout layout) {
    const Checker check{layout};
    return EventsProblem(file.events, EventKind::kGrazing, "grazing", [&](const GrazingEvent& e) {
        if (std::string p = DateProblem(check, e.startMonth, e.startDay, "the start"); !p.empty()) return p;
        if (std::string p = DateProblem(check, e.endMonth, e.endDay, "the end"); !p.empty()) return p;
        // The head counts are named by position: dairy, beef, pig, sheep, horse.
        static constexpr const char* kHeads[] = {"Grazing.dairy", "Grazing.beef", "Grazing.pig", "Grazing.sheep",
                                                 "Grazing.horse"};
        for (std::size_t k = 0; k < e.heads.size(); ++k) {
            if (std::string p = check(kHeads[k], e.heads[k]); !p.empty()) return p;
        }
        return First([&] { return check("Grazing.hours", e.hours); }, [&] { return check("Grazing.feed", e.feed); },
                     [&] { return check("Grazing.feedCN", e.feedCN); },
                     [&] { return check("Grazing.excreta", e.excreta); });
    });
}

// A cutting event is checked for its date, then the fraction and the part cut.
std::string EventLimitProblem(const CuttingFile& file, SiteLayout layout) {
    const Checker check{layout};
    return EventsProblem(file.events, EventKind::kCutting, "cutting", [&](const CuttingEvent& e) {
        return First([&] { return DateProblem(check, e.month, e.day, "the date"); },
                     [&] { return check("Cutting.fraction", e.fraction); },
                     [&] { return check("Cutting.part", e.part); });
    });
}

namespace {

// The climate page takes a latitude, an NH3 or a CO2 background of 0 as a
// value never entered and refuses its Accept; a site file holding one would
// open and then be refused there, so it is refused at the opening, named as
// the file names it.
std::string UnenteredClimateValue(std::string_view name, double value, SiteLayout layout) {
    // Only these three values at exactly 0 are refused here. Each is also in kLimits, so FindLimit
    // below never returns null for them.
    static constexpr std::pair<std::string_view, const char*> kAsked[] = {
        {"Latitude", "Please input Latitude"},
        {"AirNH3", "Please input atmospheric NH3 background concentration"},
        {"AirCO2", "Please input atmospheric CO2 background concentration"},
    };
    for (const auto& [asked, message] : kAsked) {
        if (name != asked || value != 0.0) continue;
        const ValueLimit* limit = FindLimit(name);
        // Example: Latitude 0 in a keyed file gives 'the value of "Latitude:" is 0, which the
        // climate page takes as not entered ("Please input Latitude")'.
        return NameIn(*limit, layout) + " is 0, which the climate page takes as not entered (\"" + message + "\")";
    }
    return {};
}

}  // namespace

// Walks the site block and then the climate block in file order. Text fields and fields without a
// limit are skipped. The zero test runs before the range test because 0 lies inside the latitude
// and NH3 ranges and would otherwise pass.
std::string SiteAndClimateLimitProblem(const SiteInputRecord& record, SiteLayout layout) {
    for (LabelledBlock block : {LabelledBlock::kSite, LabelledBlock::kClimate}) {
        for (const SiteField* field : LabelledBlockFields(block)) {
            if (field->type == SiteFieldType::kText || FindLimit(field->name) == nullptr) continue;
            const double number = field->type == SiteFieldType::kInt ? field->Int(record) : field->Float(record);
            if (std::string p = UnenteredClimateValue(field->name, number, layout); !p.empty()) return p;
            if (std::string p = LimitProblem(field->name, number, layout); !p.empty()) return p;
        }
    }
    return {};
}

// The soil is checked only once the site and climate values have passed.
std::string SiteRecordLimitProblem(const SiteInputRecord& record, SiteLayout layout) {
    if (std::string p = SiteAndClimateLimitProblem(record, layout); !p.empty()) return p;
    return SoilRecordProblem(record, layout);
}

// Rebuilds a record from the listed values so that the record checks can run on it. Fields the
// contents do not list keep the record's starting values; text values are not copied.
std::string SiteContentsLimitProblem(const SiteFileContents& c, SiteLayout layout) {
    // The record values: each within its range, then the soil as a whole.
    SiteInputRecord record{};
    for (const SiteFieldValue& value : c.recordValues) {
        const SiteField& field = *value.field;
        if (field.type == SiteFieldType::kInt) {
            field.Int(record) = value.intValue;
        } else if (field.type == SiteFieldType::kFloat) {
            field.Float(record) = value.floatValue;
        }
    }
    if (std::string p = SiteRecordLimitProblem(record, layout); !p.empty()) return p;
    const int years = record.SimulatedYears;
    // One climate file a simulated year, unless one file serves them all.
    if (record.ClimateFileMode == 0 && static_cast<int>(c.climateFiles.size()) != years) {
        return FormatText("the site simulates %d years but lists %zu climate files", years, c.climateFiles.size());
    }
    if (record.ClimateFileMode == 1 && c.climateFiles.empty()) return "the site lists no climate file";
    // Livestock data may cover fewer years than are simulated, but not more.
    if (static_cast<int>(c.livestockYears.size()) > years) {
        return FormatText("the livestock data cover %zu years; the site simulates %d", c.livestockYears.size(), years);
    }
    if (c.cropFields.empty()) return "the site has no crop field";

    for (std::size_t n = 0; n < c.cropFields.size(); ++n) {
        const CropFieldManagement& field = c.cropFields[n];
        const std::string inField = FormatText("crop field %zu", n + 1);
        if (field.systems.empty()) return inField + ": no cropping system";
        int covered = 0;
        for (std::size_t r = 0; r < field.systems.size(); ++r) {
            const CroppingSystem& system = field.systems[r];
            const std::string inSystem = inField + FormatText(", cropping system %zu", r + 1);
            // 1 to 39 matches the SimulatedYears range.
            if (system.rotation.years < 1 || system.rotation.years > 39) {
                return inSystem + FormatText(": it lasts %d years; a cropping system lasts 1 to 39",
                                             system.rotation.years);
            }
            // A cycle must fit within its system: a cycle of 4 years in a 3-year system is
            // refused.
            if (system.rotation.cycleYears < 1 || system.rotation.cycleYears > system.rotation.years) {
                return inSystem + FormatText(": a cycle of %d years in a system of %d years",
                                             system.rotation.cycleYears, system.rotation.years);
            }
            covered += system.rotation.years;
            for (std::size_t y = 0; y < system.years.size(); ++y) {
                const ManagementYear& year = system.years[y];
                const std::string at = inSystem + FormatText(", year %zu", y + 1);
                if (year.crops.crops.size() > static_cast<std::size_t>(vesk::kMaxCrops)) {
                    return at + FormatText(": %zu crops; the model holds at most %d a year", year.crops.crops.size(),
                                           vesk::kMaxCrops);
                }
                for (std::size_t k = 0; k < year.crops.crops.size(); ++k) {
                    // The limits, then what the engine-input writer derives
                    // from the crop (its season, biomass and plant C/N).
                    CropSeason season;
                    const CropRecord& crop = year.crops.crops[k];
                    // Both calls run before either result is tested, so CropSeasonOf fills the
                    // season even when the limits fail. The limit message still comes first.
                    for (const std::string& p : {CropLimitProblem(crop, layout), CropSeasonOf(crop, season)}) {
                        if (!p.empty()) return at + FormatText(", crop %zu: ", k + 1) + p;
                    }
                }
                // The limits named by label or key, then the rest of what the
                // engine-input writer refuses (file names the engine reads).
                for (const std::string& p :
                     {EventLimitProblem(year.tillage, layout), EventLimitProblem(year.fertilization, layout),
                      EventLimitProblem(year.manure, layout), EventLimitProblem(year.plastic, layout),
                      EventLimitProblem(year.flooding, layout), EventLimitProblem(year.irrigation, layout),
                      EventLimitProblem(year.grazing, layout), EventLimitProblem(year.cutting, layout),
                      EngineEventProblem(year.fertilization), EngineEventProblem(year.flooding)}) {
                    if (!p.empty()) return at + ": " + p;
                }
            }
        }
        // Example: systems of 2 and 3 years cover 5, so a site simulating 6 years is refused for
        // that field.
        if (covered < years) {
            return inField + FormatText(": its cropping systems cover %d years; the site simulates %d", covered, years);
        }
    }
    return {};
}

// The structural check of CheckSiteFileContents comes first; the range checks run only on contents
// that pass it.
std::string SiteFileProblem(const SiteFileContents& contents, SiteLayout layout) {
    if (std::string p = CheckSiteFileContents(contents); !p.empty()) return p;
    return SiteContentsLimitProblem(contents, layout);
}

}  // namespace vesk::siteinput
