/*
 * Defines the site input record, its defaults, and a field table that describes the record by
 * name. Each SiteField entry names a member and gives its type and the member pointer or text
 * accessor that reaches it. For members in the labelled layout, an entry also gives the block and
 * label they go under. SiteInputFields and FindSiteField expose the table. LabelledBlockFields
 * returns a block's fields in file order, which comes from the separate order arrays rather than
 * from the table's order.
 */
#include "vesk/siteinput/site_input_record.h"

#include <array>
#include <cstring>

namespace vesk::siteinput {

// The record at namespace scope, built by the constructor below.
SiteInputRecord SiteInput;

// Of the members set here, most start at 0. The exceptions are climate data type 1, air NH3 0.06,
// air CO2 350, wind height 2, retention layer depth 9.99, and both C/N values at 10. Lateral
// influx, microbial index, drainage efficiency and the three decomposition factors start at 1.
SiteInputRecord::SiteInputRecord()
    : Latitude(0),
      SimulatedYears(0),
      DailyRecord(0),
      ClimateFileMode(0),
      ClimateDataType(1),
      ClimateFileCount(0),
      RainfallN(0),
      AirNH3(0.06f),
      AirCO2(350.0f),
      CO2IncreaseRate(0),
      WindHeight(2.0f),
      SocProfileA(0),
      SocProfileB(0),
      SoilTextureId(0),
      BulkDensity(0),
      SoilPH(0),
      TopSoilSOC(0),
      ClayFraction(0),
      LandUseId(0),
      BypassFlow(0),
      LitterFraction(0),
      HumadsFraction(0),
      HumusFraction(0),
      BlackC(0),
      InitialNitrate(0),
      InitialAmmonium(0),
      InitialSoilTemperature(0),
      SoilOptionFlag(0),
      LateralInfluxIndex(1.0f),
      MicrobialIndex(1.0f),
      RetentionLayerDepth(9.99f),
      SoilSlope(0),
      SoilSalinity(0),
      DrainageEfficiency(1.0f),
      Porosity(0),
      LitterDecompFactor(1.0f),
      HumadsDecompFactor(1.0f),
      HumusDecompFactor(1.0f),
      HumadsCN(10.0f),
      HumusCN(10.0f),
      BypassClass(0),
      LayerThickness(0),
      ProfileDepth(0),
      LayerSoilMass(0),
      LayerPoreVolume(0),
      LayerCount(0),
      ClayHydroFactor(0),
      SoilZero1(0),
      SoilZero2(0),
      SoilZero3(0),
      BypassCopy(0),
      HydroConductivity(0),
      FieldCapacity(0),
      WiltingPoint(0),
      UseScsCurve(0) {
    // Only the first character is set, which makes the name empty.
    SiteName[0] = '\0';
}

// Restores only the name, years, latitude, rainfall N, CO2 increase rate and SOC profile, plus the
// air NH3, air CO2 and wind height defaults. Every other member keeps its value.
void SiteInputRecord::Reset() {
    SiteName[0] = '\0';
    SimulatedYears = 0;
    Latitude = 0;
    RainfallN = 0;
    CO2IncreaseRate = 0;
    SocProfileA = 0;
    SocProfileB = 0;
    AirNH3 = 0.06f;
    AirCO2 = 350.0f;
    WindHeight = 2.0f;
}

bool IsStagingIndex(int rotation, int year, int crop) {
    // All three indexes are 1-based, and each must be within its own maximum.
    return rotation >= 1 && rotation <= kMaxRotations && year >= 1 && year <= kMaxRotationYears && crop >= 1 &&
           crop <= kMaxStagedCropsPerYear;
}

bool SetSiteText(char* field, std::size_t size, std::string_view text) {
    // The text needs room for its terminating null, so a size of 8 takes at most 7 characters.
    // Text that is too long, or a null field, returns false and leaves the field untouched.
    if (field == nullptr || text.size() + 1 > size) return false;
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
    return true;
}

std::string TextureNameForFiles(const SiteInputRecord& record) {
    // An empty texture name is given as "None".
    return record.TextureName[0] == '\0' ? std::string("None") : std::string(record.TextureName);
}

namespace {

using R = SiteInputRecord;

// Only the int member pointer is set. Leaving block as kNone and label empty marks a member that
// is in the table but in no labelled block.
constexpr SiteField IntField(const char* name, int R::*member, LabelledBlock block = LabelledBlock::kNone,
                             const char* label = "") {
    return SiteField{name, SiteFieldType::kInt, member, nullptr, nullptr, 0, block, label};
}

// Same as IntField, for float members.
constexpr SiteField FloatField(const char* name, float R::*member, LabelledBlock block = LabelledBlock::kNone,
                               const char* label = "") {
    return SiteField{name, SiteFieldType::kFloat, nullptr, member, nullptr, 0, block, label};
}

// Text members are char arrays reached through these accessors; each table entry carries the
// array's size alongside.
char* SiteNameText(R& r) { return r.SiteName; }
char* TextureNameText(R& r) { return r.TextureName; }

constexpr LabelledBlock kSite = LabelledBlock::kSite;
constexpr LabelledBlock kClimate = LabelledBlock::kClimate;
constexpr LabelledBlock kSoil = LabelledBlock::kSoil;

// Entries are found by name, which is the member's name, and the table's order is not the file
// order.
const std::array kFields = {
    SiteField{"SiteName", SiteFieldType::kText, nullptr, nullptr, SiteNameText, kSiteNameSize, kSite,
              "--Site_name"},
    FloatField("Latitude", &R::Latitude, kSite, "--Latitude"),
    IntField("SimulatedYears", &R::SimulatedYears, kSite, "--Simulated_years"),
    IntField("DailyRecord", &R::DailyRecord, kSite, "--Daily_record"),
    IntField("ClimateFileMode", &R::ClimateFileMode, kClimate, "--Climate_file_mode"),
    IntField("ClimateDataType", &R::ClimateDataType, kClimate, "--Climate_data_type"),
    IntField("ClimateFileCount", &R::ClimateFileCount, kClimate, "--Climate_files"),
    FloatField("RainfallN", &R::RainfallN, kClimate, "--N_in_rainfall"),
    FloatField("AirNH3", &R::AirNH3, kClimate, "--Air_NH3_concentration"),
    FloatField("AirCO2", &R::AirCO2, kClimate, "--Air_CO2_concentration"),
    FloatField("CO2IncreaseRate", &R::CO2IncreaseRate, kClimate, "--CO2_increase_rate"),
    FloatField("SocProfileA", &R::SocProfileA, kSoil, "--SOC_profile_A"),
    FloatField("SocProfileB", &R::SocProfileB, kSoil, "--SOC_profile_B"),
    FloatField("AnnualMeanTemperature", &R::AnnualMeanTemperature),
    IntField("SoilTextureId", &R::SoilTextureId, kSoil, "--Soil_texture_ID"),
    FloatField("BulkDensity", &R::BulkDensity, kSoil, "--Bulk_density"),
    FloatField("SoilPH", &R::SoilPH, kSoil, "--pH"),
    FloatField("TopSoilSOC", &R::TopSoilSOC, kSoil, "--Top_layer_SOC"),
    FloatField("ClayFraction", &R::ClayFraction, kSoil, "--Clay_fraction"),
    IntField("LandUseId", &R::LandUseId, kSoil, "--Land_use_ID"),
    FloatField("BypassFlow", &R::BypassFlow, kSoil, "--Bypass_flow"),
    FloatField("LitterFraction", &R::LitterFraction, kSoil, "--Litter_fraction"),
    FloatField("HumadsFraction", &R::HumadsFraction, kSoil, "--Humads_fraction"),
    FloatField("HumusFraction", &R::HumusFraction, kSoil, "--Humus_fraction"),
    FloatField("BlackC", &R::BlackC, kSoil, "--Black_C"),
    FloatField("BlackCCN", &R::BlackCCN, kSoil, "--Black_C_C/N"),
    FloatField("InitialNitrate", &R::InitialNitrate, kSoil, "--Initial_nitrate_ppm"),
    FloatField("InitialAmmonium", &R::InitialAmmonium, kSoil, "--Initial_ammonium_ppm"),
    FloatField("InitialSoilTemperature", &R::InitialSoilTemperature),
    IntField("SoilOptionFlag", &R::SoilOptionFlag),
    FloatField("LateralInfluxIndex", &R::LateralInfluxIndex, kSoil, "--Lateral_influx_index"),
    FloatField("MicrobialIndex", &R::MicrobialIndex, kSoil, "--Soil_microbial_index"),
    FloatField("RetentionLayerDepth", &R::RetentionLayerDepth, kSoil, "--Water_retension_layer_depth"),
    FloatField("SoilSlope", &R::SoilSlope, kSoil, "--Soil_slope"),
    FloatField("SoilSalinity", &R::SoilSalinity, kSoil, "--Soil_salinity"),
    FloatField("DrainageEfficiency", &R::DrainageEfficiency, kSoil, "--Watertable_depth"),
    FloatField("Porosity", &R::Porosity, kSoil, "--Porosity"),
    IntField("UseObservedIonProfile", &R::UseObservedIonProfile),
    FloatField("LitterDecompFactor", &R::LitterDecompFactor, kSoil, "--Adjusted_litter_factor"),
    FloatField("HumadsDecompFactor", &R::HumadsDecompFactor, kSoil, "--Adjusted_humads_factor"),
    FloatField("HumusDecompFactor", &R::HumusDecompFactor, kSoil, "--Adjusted_humus_factor"),
    FloatField("HumadsCN", &R::HumadsCN, kSoil, "--Humads_C/N"),
    FloatField("HumusCN", &R::HumusCN, kSoil, "--Humus_C/N"),
    IntField("BypassClass", &R::BypassClass),
    FloatField("LayerThickness", &R::LayerThickness),
    FloatField("ProfileDepth", &R::ProfileDepth),
    FloatField("LayerSoilMass", &R::LayerSoilMass),
    FloatField("LayerPoreVolume", &R::LayerPoreVolume),
    IntField("LayerCount", &R::LayerCount),
    FloatField("ClayHydroFactor", &R::ClayHydroFactor),
    FloatField("SoilZero1", &R::SoilZero1),
    FloatField("SoilZero2", &R::SoilZero2),
    FloatField("SoilZero3", &R::SoilZero3),
    FloatField("BypassCopy", &R::BypassCopy),
    SiteField{"TextureName", SiteFieldType::kText, nullptr, nullptr, TextureNameText, kTextureNameSize,
              LabelledBlock::kNone, ""},
    FloatField("HydroConductivity", &R::HydroConductivity, kSoil, "--Hydro_conductivity"),
    FloatField("FieldCapacity", &R::FieldCapacity, kSoil, "--Field_capacity"),
    FloatField("WiltingPoint", &R::WiltingPoint, kSoil, "--Wilting_point"),
    IntField("UseScsCurve", &R::UseScsCurve, kSoil, "--SCS_curve_use"),
};

// File order of the labelled blocks, by member name.
constexpr const char* kSiteOrder[] = {"SiteName", "SimulatedYears", "Latitude", "DailyRecord"};
// Every name in these arrays must be a name in kFields, because a name that is not found puts a
// null entry into LabelledBlockFields' result.
constexpr const char* kClimateOrder[] = {"ClimateDataType", "RainfallN", "AirNH3", "AirCO2", "ClimateFileCount",
                                         "ClimateFileMode", "CO2IncreaseRate"};
constexpr const char* kSoilOrder[] = {
    "LandUseId",          "SoilTextureId",      "BulkDensity",        "SoilPH",
    "ClayFraction",       "Porosity",           "BypassFlow",         "FieldCapacity",
    "WiltingPoint",       "HydroConductivity",  "TopSoilSOC",         "LitterFraction",
    "HumadsFraction",     "HumusFraction",      "LitterDecompFactor", "HumadsDecompFactor",
    "HumusDecompFactor",  "HumadsCN",           "HumusCN",            "BlackC",
    "BlackCCN",           "SocProfileA",        "SocProfileB",        "InitialNitrate",
    "InitialAmmonium",    "MicrobialIndex",     "SoilSlope",          "LateralInfluxIndex",
    "DrainageEfficiency", "RetentionLayerDepth", "SoilSalinity",      "UseScsCurve"};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const SiteField> SiteInputFields() { return kFields; }

const SiteField* FindSiteField(std::string_view name) {
    // Linear search by exact name; returns nullptr when no entry matches.
    for (const SiteField& field : kFields) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

std::vector<const SiteField*> LabelledBlockFields(LabelledBlock block) {
    // kNone leaves order empty and so gives an empty vector; the other blocks get their fields in
    // their order array's order.
    std::span<const char* const> order;
    switch (block) {
        case LabelledBlock::kSite:
            order = kSiteOrder;
            break;
        case LabelledBlock::kClimate:
            order = kClimateOrder;
            break;
        case LabelledBlock::kSoil:
            order = kSoilOrder;
            break;
        case LabelledBlock::kNone:
            break;
    }
    std::vector<const SiteField*> fields;
    for (const char* name : order) fields.push_back(FindSiteField(name));
    return fields;
}

}  // namespace vesk::siteinput
