#pragma once
// The daily site water balance of a wetland: from the site's climate, soil,
// vegetation and empirical exchange parameters it simulates, day by day and
// for every year of a site run at once, the depth of the water table, and
// writes it as DayHydro_<y> in \DATA\RECORD for the wetland day loop.
//
// Depths and water amounts are in cm, the water-table depth positive below
// the soil surface and negative when water stands above it; water contents
// are volumetric fractions; temperatures in degrees C; carbon in kg C/ha.

#include <cstdio>
#include <string>
#include <vector>

namespace vesk::forest {

// Computational layers of the soil column; one further slot holds the
// thickness just below the last layer.
inline constexpr int kHydroMaxLayers = 40;
inline constexpr int kHydroLayerSlots = kHydroMaxLayers + 1;
// Horizons of WetSoil that the model takes.
inline constexpr int kWetSoilMaxHorizons = 10;
// Layers of snow or standing water above the soil in the heat calculation.
inline constexpr int kMaxCoverLayers = 20;
inline constexpr int kDaysPerYear = 365;

// Water entering and leaving the site over one simulated year, with the
// water held at its start and end (cm). Precipitation + inflows = ET +
// outflows + change in storage.
struct HydroWaterBudget {
    double precipitation = 0.0;
    double surfaceInflow = 0.0;
    double groundwaterInflow = 0.0;
    double canopyEvaporation = 0.0;
    double pondEvaporation = 0.0;
    double soilEvaporation = 0.0;  // moss and soil layers
    double transpiration = 0.0;
    double surfaceOutflow = 0.0;
    double groundOutflow = 0.0;
    double potentialEvapotranspiration = 0.0;
    // Snowpack set at the year's start from the climate estimate minus the
    // snowpack the previous year left: water the estimate adds between
    // years, outside the year's budget.
    double snowpackReset = 0.0;
    // Change in the water counted above and in the soil that the floating
    // peat makes by moving the surface against the water table; it moves no
    // water, so the balance leaves it out.
    double peatFloating = 0.0;
    double storageStart = 0.0;
    double storageEnd = 0.0;

    double Evapotranspiration() const {
        return canopyEvaporation + pondEvaporation + soilEvaporation + transpiration;
    }
    // In minus out minus the change in storage; 0 when the year balances.
    double Residual() const {
        return precipitation + surfaceInflow + groundwaterInflow - Evapotranspiration() - surfaceOutflow -
               groundOutflow - (storageEnd - storageStart - peatFloating);
    }
};

// Inline: the soil's heat steps clamp every layer of every step, and a
// call per layer keeps them from running side by side.
inline float ClampToRange(float value, float low, float high) {
    if (value >= low && value <= high) return value;
    return value > high ? high : low;
}

// Class 0 converts a horizon given as fractions and cm/min: clay to percent,
// Ks to cm/h, field capacity and wilting point from fractions of the pore
// space to volumetric fractions. Classes 1..12 would load a texture row; the
// daily model never asks for them, so they are refused.
void ApplyTextureClass(int textureClass, float* clay, float* ks, float* porosity, float* fieldCapacity,
                       float* wiltingPoint);

class CDailyHydrology {
public:
    CDailyHydrology();
    ~CDailyHydrology();
    CDailyHydrology(const CDailyHydrology&) = delete;
    CDailyHydrology& operator=(const CDailyHydrology&) = delete;

    // The whole run: every simulated year of the site, writing DayHydro_<y>
    // and Summary.ini. Neither polls the run state nor pumps messages.
    void RunYears();

    // Steps of the run.
    void ReadSiteInputs();
    void InitializeState();
    void ReadSpeciesParameters(int code, int story);
    void ReadGroundVegetation(int flag);
    void SummarizeClimate(int year);
    void WriteDayLine(std::FILE* file, int day);
    // Runs one day on the weather already placed in the day members.
    void RunDay();

    // Radiation, day temperatures and soil temperature.
    void ComputeRadiation(int method);
    void SetDayTemperatures();
    void ComputeSoilTemperature();
    // Sets the year-1 soil temperatures from the annual climate.
    void SetInitialSoilTemperatures();

    // Precipitation, snow, interception and evapotranspiration.
    void PartitionPrecipitation();
    void ComputePotentialET();
    void ComputeActualET();
    void EvaporateFromSoil(float demand);
    void Transpire(float demand);

    // Soil water movement and the water table.
    void ExchangeLateralWater();
    // Positive adds water to the saturated zone, negative removes it; the
    // result is the part of a removal the column could not give (cm).
    float ChangeWaterStorage(float amount);
    // Takes water from layer `firstLayer` down; returns what was taken.
    float WithdrawBelowWaterTable(int firstLayer, float amount);
    void RouteBypassFlow();
    void InfiltrateSurfaceWater();
    void DrainLayers();
    void RedistributeSoilWater();
    void AdjustForPeatFloating(float depthAtDayStart);

    float DepthToLayerBottom(int index) const;
    int LayerAtDepth(float depth) const;

    // Water held by the site (cm): soil layers, the saturated zone below the
    // profile down to the bottom depth, standing and surface water, snow,
    // ice, canopy and moss water.
    double WaterStorage() const;
    // Drainable porosity of the zone below the profile.
    float DrainablePorosity() const;

    // Budgets of the years run so far, index 0 for year 1.
    const std::vector<HydroWaterBudget>& YearBudgets() const { return yearBudgets_; }
    // Water moved by the steps since the year began (or since the object
    // was made, for steps run on their own).
    HydroWaterBudget flux;

    // ---- Inputs and state (members in the order of the model's record) ----
    std::string speciesFilePath;
    int climateDay = 1;
    int layerCount = 0;
    int radiationMethod = 4;
    int startDay = 1;
    int daysPerYear = kDaysPerYear;
    float profileDepth = 0.0f;
    float latitude = 0.0f;
    float atmosphericCO2 = 0.0f;
    float soilAlbedo = 0.0f;
    float bypassFlowFraction = 0.0f;
    float bottomDepth = 0.0f;
    float precipitationPH = 6.7f;
    float precipitationN = 0.0f;
    float surfaceInflowFraction = 0.0f;
    float groundwaterInflowFactor = 0.0f;
    float groundwaterInflowDepth = 0.0f;
    float surfaceInflowPH = 0.0f;
    float surfaceInflowN = 0.0f;
    float peatFloatingFactor = 0.0f;
    float groundOutflowFactor = 0.0f;
    float groundOutflowDepth = 0.0f;
    float surfaceOutflowFactor = 0.0f;
    float surfaceOutflowDepth = 0.0f;
    float annualMeanTemperature = 0.0f;
    float annualAmplitude = 0.0f;
    float peatLayerDepth = 0.0f;

    float thickness[kHydroLayerSlots] = {};
    float bulkDensity[kHydroLayerSlots] = {};
    float porosity[kHydroLayerSlots] = {};
    float fieldCapacity[kHydroLayerSlots] = {};
    float wiltingPoint[kHydroLayerSlots] = {};
    float clayFraction[kHydroLayerSlots] = {};
    float saturatedConductivity[kHydroLayerSlots] = {};  // cm/h

    float radiation = 0.0f;  // MJ/m2/day
    float maxTemperature = 0.0f;
    float minTemperature = 0.0f;
    float precipitation = 0.0f;  // cm
    float surfaceInflow = 0.0f;
    float groundwaterInflow = 0.0f;
    float surfaceOutflow = 0.0f;
    float groundOutflow = 0.0f;

    float dayMaxTemperature = 0.0f;
    float dayMinTemperature = 0.0f;
    float dayMeanTemperature = 0.0f;
    float dayLength = 0.0f;  // hours

    // Per story: 0 upperstory, 1 understory.
    float maxLeafAreaIndex[2] = {};
    float minLeafAreaIndex[2] = {};
    float rootCarbon[2] = {};
    float woodCarbon[2] = {};
    float leafCarbon[2] = {};
    float sapwood[2] = {};
    float leafAreaIndex[2] = {};
    float standAge[2] = {};
    float wetForestLeafAreaIndex[2] = {};  // as read; printed only
    float groundBiomass = 0.0f;  // kg/ha
    float rootDistribution[2][kHydroLayerSlots] = {};

    float vascularFraction = 0.0f;
    float mossWater = 0.0f;  // cm
    float biomassPerLeafArea = 1.0f;
    float groundRootFraction = 0.0f;

    // Species parameters per story.
    float leafGeometry[2] = {};  // negative: the story is absent
    float leafRetention[2] = {};  // years
    float uptakeCoefficient[2] = {};
    float spinUpP33[2] = {};
    float spinUpP34[2] = {};
    float spinUpP35[2] = {};
    float spinUpP36[2] = {};

    float soilTemperature[kHydroLayerSlots] = {};
    float waterContent[kHydroLayerSlots] = {};
    float waterTableDepth = 0.0f;
    float canopyWater = 0.0f;
    float surfaceWater = 0.0f;
    float ice = 0.0f;
    float snowpack = 0.0f;
    float snowDensity = 0.2f;  // g/cm3

    float potentialEvapotranspiration = 0.0f;  // cm/day
    float potentialTranspiration = 0.0f;
    float potentialSoilEvaporation = 0.0f;

    int decompositionRateFactor = 0;
    float soilOrganicCarbon[kHydroLayerSlots] = {};

    int simulatedYears = 0;
    std::string siteName;
    std::string soilLabel = "User defined\n";
    std::string unusedText;
    std::string speciesName;
    int speciesCode[2] = {};
    int groundFlag = 0;
    std::string groundVegetationName;
    float initialWaterTableDepth = 0.0f;

    // The WetSoil horizons as read (columns 1..15), for Summary.ini.
    int horizonCount = 0;
    float horizon[kWetSoilMaxHorizons][15] = {};

    // Radiation and soil-heat state carried from day to day within a run and
    // cleared when a run starts, so that one run never inherits another's.
    bool radiationStarted = false;
    float previousMinTemperature = 0.0f;
    float meanTemperatureRange = 0.0f;
    int coverLayerCount = 0;
    float coverTemperature[kMaxCoverLayers] = {};

    // Clears the state that carries over between days and years.
    void ResetCarriedState();

    // Year and day being simulated, for messages.
    int currentYear = 0;
    int currentDay = 0;

private:
    void ReadSiteFile();
    void ReadLandFile();
    void ReadWetForest();
    void ReadEHP();
    void ReadWetSoil();
    void BuildLayers();
    void WriteSummaryHead();
    void SpinUpLeafArea(int story);
    void NormalizeRootDistribution(int story);
    float TotalLeafArea() const;
    float MossCapacity() const;
    float MossMinimum() const;
    float MossThickness() const;
    float PondedWater() const;
    // Sets the water-table depth from the water content of layer `layer`,
    // which holds it.
    float DepthFromLayerContent(int layer, float content) const;
    void SettleLastLayer(float* content);
    // Takes up to `amount` from the saturated zone, from layer `firstLayer`
    // down and then below the profile; returns what it gave.
    float TakeFromSaturatedZone(int firstLayer, float amount);

    std::vector<HydroWaterBudget> yearBudgets_;
};

}  // namespace vesk::forest
