#pragma once
// The desktop program's picture of one site: name and span, climate
// settings, the soil and the values derived from it for the engine's layer
// model, and a staging area for the cropping systems and crops of one crop
// field while a site file is written. One global instance, SiteInput.
//
// SiteInputFields() is the one table of the record's scalar fields (member
// name, type, accessor, label in the labelled site file) that the site-file
// writers and readers share instead of repeating the fields.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::siteinput {

inline constexpr int kMaxRotations = 20;         // cropping systems 1..20
inline constexpr int kMaxRotationYears = 20;     // years 1..20 of a system
inline constexpr int kMaxStagedCropsPerYear = 5;  // crops 1..5 of a year
inline constexpr int kSiteNameSize = 255;
inline constexpr int kTextureNameSize = 60;

using RotationInts = int[kMaxRotations + 1];
using RotationYearInts = int[kMaxRotations + 1][kMaxRotationYears + 1];
using CropInts = int[kMaxRotations + 1][kMaxRotationYears + 1][kMaxStagedCropsPerYear + 1];
using CropFloats = float[kMaxRotations + 1][kMaxRotationYears + 1][kMaxStagedCropsPerYear + 1];

struct SiteInputRecord {
    SiteInputRecord();
    // Site name, span and atmosphere back to their starting values.
    void Reset();

    // Site and climate.
    char SiteName[kSiteNameSize];
    float Latitude;
    int SimulatedYears;
    int DailyRecord;
    int ClimateFileMode;
    int ClimateDataType;
    int ClimateFileCount;
    float RainfallN;
    float AirNH3;
    float AirCO2;
    float CO2IncreaseRate;
    // Height above ground (m) at which the climate files' wind was measured;
    // the climate conversion brings it to the 2 m the engine takes.
    float WindHeight;

    // Soil, site values.
    float SocProfileA;
    float SocProfileB;
    float AnnualMeanTemperature = 0;  // set only by the climate header reader
    int SoilTextureId;
    float BulkDensity;
    float SoilPH;
    float TopSoilSOC;
    float ClayFraction;
    int LandUseId;
    float BypassFlow;
    float LitterFraction;
    float HumadsFraction;
    float HumusFraction;
    float BlackC;
    float BlackCCN = 0;  // carried by the site files only
    float InitialNitrate;
    float InitialAmmonium;
    float InitialSoilTemperature;
    int SoilOptionFlag;
    float LateralInfluxIndex;
    float MicrobialIndex;
    float RetentionLayerDepth;
    float SoilSlope;
    float SoilSalinity;
    float DrainageEfficiency;
    float Porosity;
    int UseObservedIonProfile = 0;  // the soil page's own option
    float LitterDecompFactor;
    float HumadsDecompFactor;
    float HumusDecompFactor;
    float HumadsCN;
    float HumusCN;

    // Soil, derived layer values.
    int BypassClass;
    float LayerThickness;
    float ProfileDepth;
    float LayerSoilMass;
    float LayerPoreVolume;
    int LayerCount;
    float ClayHydroFactor;
    float SoilZero1;
    float SoilZero2;
    float SoilZero3;
    float BypassCopy;

    // Soil, texture library and hydraulics.
    char TextureName[kTextureNameSize] = {};
    float HydroConductivity;
    float FieldCapacity;
    float WiltingPoint;
    int UseScsCurve;

    // Staging area of one crop field's cropping systems, indexed from 1
    // (index 0 unused). Valid only while a site file is being written.
    int RotationCount = 0;
    RotationInts RotationId = {};
    RotationInts RotationYears = {};
    RotationInts RotationCycleYears = {};
    RotationYearInts CropCount = {};
    CropInts CropOrder = {};
    CropInts CropType = {};
    CropInts PlantMonth = {};
    CropInts PlantDay = {};
    CropInts HarvestMonth = {};
    CropInts HarvestDay = {};
    CropInts HarvestYear = {};
    CropFloats ResidueLeft = {};
    CropFloats MaxYield = {};
    CropFloats CropValueA = {};
    CropFloats PsnEfficiency = {};
    CropFloats CropValueB = {};
    CropFloats TreeMaturityAge = {};
    CropInts Transplanted = {};
    CropFloats GrainFraction = {};
    CropFloats LeafFraction = {};
    CropFloats StemFraction = {};
    CropFloats RootFraction = {};
    CropFloats GrainCN = {};
    CropFloats LeafCN = {};
    CropFloats StemCN = {};
    CropFloats RootCN = {};
    CropFloats ThermalDegreeDays = {};
    CropFloats WaterRequirement = {};
    CropFloats OptimumTemperature = {};
    CropFloats NFixationIndex = {};
    CropFloats Vascularity = {};
    CropInts CoverCrop = {};
    CropInts PerennialCrop = {};
};

extern SiteInputRecord SiteInput;

// True for r in 1..20, y in 1..20 and c in 1..5.
bool IsStagingIndex(int rotation, int year, int crop);

// Copies `text` into a text field; false (field unchanged) when it does not
// fit with its terminator.
bool SetSiteText(char* field, std::size_t size, std::string_view text);

// The texture name as the files carry it: "None" for an empty name, so a
// reader never meets a missing word.
std::string TextureNameForFiles(const SiteInputRecord& record);

enum class SiteFieldType { kInt, kFloat, kText };

// Which block of the labelled site file carries a field.
enum class LabelledBlock { kNone, kSite, kClimate, kSoil };

struct SiteField {
    const char* name;  // the member's name
    SiteFieldType type;
    int SiteInputRecord::*intMember;
    float SiteInputRecord::*floatMember;
    char* (*textMember)(SiteInputRecord&);
    std::size_t textSize;  // with the terminator
    LabelledBlock block;
    const char* label;  // in the labelled site file; "" when not carried

    int& Int(SiteInputRecord& record) const { return record.*intMember; }
    float& Float(SiteInputRecord& record) const { return record.*floatMember; }
    char* Text(SiteInputRecord& record) const { return textMember(record); }
    const char* Text(const SiteInputRecord& record) const {
        return textMember(const_cast<SiteInputRecord&>(record));
    }
    int Int(const SiteInputRecord& record) const { return record.*intMember; }
    float Float(const SiteInputRecord& record) const { return record.*floatMember; }
};

// Every scalar and text field of the record, in declaration order.
std::span<const SiteField> SiteInputFields();
// nullptr when no field has that name.
const SiteField* FindSiteField(std::string_view name);
// The fields a block of the labelled site file carries, in file order
// (climate: the file lines stand between ClimateFileCount and
// ClimateFileMode; site: the unit system follows DailyRecord).
std::vector<const SiteField*> LabelledBlockFields(LabelledBlock block);

}  // namespace vesk::siteinput
