// The site file and the soil profile: the profile is built from the top
// layer's description in the first simulated year and loaded layer by layer
// from the previous year's carry-over file in later years.

#include "site_soil_input.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine_utilities.h"
#include "input_bounds.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/paths.h"

using vesk::platform::ExactSnprintf;

using vesk::kLayerSlots;
using vesk::kMaxSoilLayers;
namespace bounds = vesk::bounds;

float LnF(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }

namespace {

// Where a value sits in the file, for the message that refuses it.
struct Where {
    const char* section;  // "the header", "the first-year section", "layer", "the tail"
    int layer;            // layer number when section is "layer", else 0
    int number;           // position of the value in its section, from 1
    const char* name;
};

// Reads the whitespace-separated values of one input file and refuses, with a
// message naming the file and the value, anything that is missing or is not
// the number it should be, so no member is left holding a stale value.
class ValueReader {
public:
    ValueReader(std::FILE* file, const char* path) : file_(file), path_(path) {}

    // "nan", or a value beyond a float read as infinity, would carry on into
    // every result of the year and the next year's inputs.
    float Float(const Where& where) {
        float value = 0.0f;
        Check(vesk::ReadFiniteNumber(file_, value), where, "a finite number");
        return value;
    }

    // A value of the user's site or soil description, refused where it
    // stands (file, line, value) outside the range where the model can use
    // it. The engine's own carry-over files, whose header carries the state a
    // year left, are read without the check (see CheckDescription).
    float Float(const Where& where, const bounds::Bound& bound) {
        const float value = Float(where);
        if (checkDescription_) vesk::RequireBound(value, bound, file_, path_, Name(where));
        return value;
    }

    // A top-layer pool (kg C or N per ha) holds at most the layer's soil mass.
    float Pool(const Where& where, float soilMass) {
        return Float(where, bounds::Bound{0.0f, soilMass * bounds::kMostPoolShareOfSoilMass, "kg/ha"});
    }

    void CheckDescription(bool check) { checkDescription_ = check; }

    // A whole number of the description that is a code: low to high.
    int Int(const Where& where, int low, int high) {
        const int value = Int(where);
        if (checkDescription_) vesk::RequireWhole(value, low, high, file_, std::ftell(file_), path_, Name(where));
        return value;
    }

    int Int(const Where& where) {
        int value = 0;
        Check(vesk::ReadWholeNumber(file_, value), where, "a whole number");
        return value;
    }

    void Word(char* buffer, std::size_t size, const Where& where) {
        vesk::ReadWordOrFail(file_, buffer, size, path_, Describe(where).c_str());
    }

    // True when nothing but white space is left; a read that failed is no
    // end of the file.
    bool AtEnd() {
        int c;
        do {
            c = std::fgetc(file_);
        } while (c != EOF && std::isspace(c));
        if (c == EOF) {
            vesk::RequireReadable(file_, path_);
            return true;
        }
        std::ungetc(c, file_);
        return false;
    }

    const char* path() const { return path_; }

private:
    static std::string Name(const Where& where) { return std::string("the ") + where.name; }

    static std::string Describe(const Where& where) {
        std::string text = "value " + std::to_string(where.number) + " of ";
        if (where.layer > 0) {
            text += "layer " + std::to_string(where.layer);
        } else {
            text += where.section;
        }
        return text + " (" + where.name + ")";
    }

    // "1.5" read as a whole number, or "2x" as a number, would silently shift
    // every later value by one: both are refused.
    void Check(vesk::NumberResult read, const Where& where, const char* kind) {
        if (read == vesk::NumberResult::kMissing) vesk::InputDataError(file_, path_, Describe(where) + " is missing");
        if (read != vesk::NumberResult::kOk) vesk::InputDataError(file_, path_, Describe(where) + " is not " + kind);
    }

    std::FILE* file_;
    const char* path_;
    bool checkDescription_ = false;
};

// Truncation toward zero without the undefined behaviour of converting an
// out-of-range float; not-a-number gives 0.
int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// The integer part of value moved by step, held within the int range: a
// level far outside the profile must not overflow.
int TruncToIntPlus(double value, int step) {
    const long long moved = static_cast<long long>(TruncToInt(value)) + step;
    if (moved > INT_MAX) return INT_MAX;
    if (moved < INT_MIN) return INT_MIN;
    return static_cast<int>(moved);
}

float Clamp01(float value) {
    if (value < 0.0f) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
}

void BuildSoilFileName(char* path, std::size_t size, int regionFlag, int cellVariant, int monteCarloFlag,
                       int year) {
    const char* root = vesk::kResultRoot;
    if (regionFlag == 0 || monteCarloFlag == 1) {
        ExactSnprintf(path, size, "%s\\INPUTS\\soil-%d", root, year);
    } else if (cellVariant == 999) {
        ExactSnprintf(path, size, "%s\\INPUTS\\soil-A", root);
    } else if (cellVariant == 0 || cellVariant == 1) {
        ExactSnprintf(path, size, "%s\\INPUTS\\soil-A%d", root, year);
    } else {
        ExactSnprintf(path, size, "%s\\INPUTS\\soil-B%d", root, year);
    }
}

// A site run whose first soil file is a soil state an earlier run reached
// (the desktop copies it to soil-1 and writes 2 into Inter\SoilNewIni)
// starts from that state: the file has the layout of the engine's own
// carry-over files, not of a soil description. Without the marker file the
// soil is a description, as it always was.
bool InheritedSoil() {
    char path[300];
    ExactSnprintf(path, sizeof path, "%s\\Inter\\SoilNewIni", vesk::kResultRoot);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) {
        // A marker that is there but cannot be opened now may say 2.
        vesk::RequireNotThere(path);
        return false;
    }
    int marker = 0;
    if (vesk::ReadWholeNumber(file.get(), marker) != vesk::NumberResult::kOk) {
        vesk::InputDataError(file.get(), path, "the soil start marker is missing or not a whole number");
    }
    return marker == 2;
}

void ReadHeader(modelClass& m, ValueReader& in) {
    int n = 0;
    auto at = [&n](const char* name) { return Where{"the header", 0, ++n, name}; };
    m.layerTexture[1] = in.Int(at("texture class"), bounds::kFirstTextureClass, bounds::kLastTextureClass);
    in.Word(m.soilTextureName, sizeof m.soilTextureName, at("texture name"));
    m.layerClay[1] = in.Float(at("clay fraction"), bounds::kShare);
    m.layerPorosity[1] = in.Float(at("porosity"), bounds::kShare);
    m.layerHydraulicConductivity[1] = in.Float(at("hydraulic conductivity"), bounds::kHydraulicConductivity);
    m.fieldCapacity = in.Float(at("field capacity"), bounds::kShare);
    m.layerWiltingPoint[1] = in.Float(at("wilting point"), bounds::kShare);
    m.lateralInfluxIndex = in.Float(at("lateral influx index"), bounds::kLateralInflux);
    in.Float(at("unused value"));
    in.Float(at("unused value"));
    m.layerBulkDensity[1] = in.Float(at("bulk density"), bounds::kBulkDensity);
    m.layerSoilPH[1] = in.Float(at("pH"), bounds::kPH);
    m.bypassFlowClass = in.Int(at("bypass-flow class"));
    m.layerInitialSOCContent[1] = in.Float(at("SOC content"), bounds::kShare);
    m.initialNitratePpm = in.Float(at("initial nitrate"), bounds::kInitialMineralN);
    m.initialAmmoniumPpm = in.Float(at("initial ammonium"), bounds::kInitialMineralN);
    m.litterFraction = in.Float(at("litter fraction"), bounds::kShare);
    m.humadsFraction = in.Float(at("humads fraction"), bounds::kShare);
    m.humusFraction = in.Float(at("humus fraction"), bounds::kShare);
    m.soilFileSpare = in.Float(at("carried value"));
    m.layerDepth[1] = in.Float(at("layer thickness"));
    m.profileDepth = in.Float(at("profile depth"), bounds::kProfileDepth);
    m.layerSoilMass[1] = in.Float(at("soil mass of a layer"));
    m.layerVolume[1] = in.Float(at("pore volume of a layer"));
    const int layers = in.Int(at("number of layers"));
    // Slots layerCount+1..+8 hold the manure facility compartments.
    if (layers < 1 || layers > kMaxSoilLayers) {
        vesk::InputDataError(in.path(), "the number of layers is " + std::to_string(layers) +
                                            "; a soil profile has 1 to " + std::to_string(kMaxSoilLayers) +
                                            " layers");
    }
    m.layerCount = layers;
    m.clayFactorA = in.Float(at("clay factor A"));
    m.clayFactorB = in.Float(at("clay factor B"));
    m.clayFactorC = in.Float(at("clay factor C"));
    m.bypassFlow = in.Float(at("bypass flow"));
    m.soilWetFlag = in.Int(at("soil flag"));
    m.cnMicrobe = in.Float(at("C/N of microbes"), bounds::kCNRatio);
    m.cnHumads = in.Float(at("C/N of humads"), bounds::kCNRatio);
    m.cnHumus = in.Float(at("C/N of humus"), bounds::kCNRatio);
    m.cnVeryLabileLitter = in.Float(at("C/N of very labile litter"), bounds::kCNRatio);
    m.cnLabileLitter = in.Float(at("C/N of labile litter"), bounds::kCNRatio);
    m.cnResistantLitter = in.Float(at("C/N of resistant litter"), bounds::kCNRatio);
    m.leafWater = in.Float(at("water on leaves"), bounds::kLeafWater);
    m.pondWater = in.Float(at("ponded water"), bounds::kPondWater);
    m.snowpack = in.Float(at("snowpack"), bounds::kSnowpack);
    for (int k = 0; k < 3; ++k) m.stubbleC[k] = in.Float(at("stubble C"), bounds::kSurfaceResidueC);
    m.cnCharC = in.Float(at("C/N of char C"), bounds::kCNRatio);
    m.stubbleP = in.Float(at("stubble P"), bounds::kSurfaceResidueP);
    in.Float(at("unused value"));
}

// A site Monte Carlo sample perturbs the top layer's description.
void ScaleForMonteCarlo(modelClass& m) {
    const float* dev = m.mcDeviation;
    m.layerClay[1] *= 1.0f + dev[6];
    m.layerBulkDensity[1] *= 1.0f + dev[7];
    m.layerHydraulicConductivity[1] *= 1.0f + dev[8];
    m.fieldCapacity *= 1.0f + dev[9];
    m.layerWiltingPoint[1] *= 1.0f + dev[10];
    m.layerPorosity[1] *= 1.0f + dev[11];
    m.layerInitialSOCContent[1] *= 1.0f + dev[12];
    m.initialNitratePpm *= 1.0f + dev[15];
    m.initialAmmoniumPpm *= 1.0f + dev[16];
    m.layerSoilPH[1] *= 1.0f + dev[17];

    auto atMost = [](float& value, float bound) {
        if (value > bound) value = bound;
    };
    atMost(m.layerClay[1], 0.8f);
    atMost(m.fieldCapacity, 0.8f);
    atMost(m.layerPorosity[1], 0.8f);
    atMost(m.layerInitialSOCContent[1], 0.8f);
    atMost(m.layerWiltingPoint[1], 0.6f);
    atMost(m.layerSoilPH[1], 11.0f);
    m.layerFieldCapacity[1] = m.fieldCapacity;
}

// Thickness, soil mass and porosity divide later formulas; a zero (or a
// value that is not a number) would fill the profile with infinities.
void RequirePositive(const char* path, float value, const std::string& what) {
    if (!(value > 0.0f)) vesk::InputDataError(path, what + " must be above 0");
}

// Field capacity of layer i, lowered where the layer has lost SOC since the
// first year and kept between the wilting point and 0.9.
void ApplyFieldCapacityRule(modelClass& m, int i) {
    float fc = m.fieldCapacity -
               2.9f / m.layerPorosity[i] * (m.layerInitialSOCContent[i] - m.layerSOCContent[i]);
    if (fc < m.layerWiltingPoint[i]) fc = m.layerWiltingPoint[i];
    if (fc > 0.9f) fc = 0.9f;
    m.layerFieldCapacity[i] = fc;
}

struct SocProfile {
    float a = 0.0f;  // depth of the uniform top part (m)
    float b = 0.0f;  // rate of the decline below it
};

SocProfile ReadFirstYearSection(modelClass& m, ValueReader& in) {
    int n = 0;
    auto at = [&n](const char* name) { return Where{"the first-year section", 0, ++n, name}; };
    SocProfile profile;
    m.soilMicrobialIndex = in.Float(at("soil microbial index"), bounds::kMicrobialIndex);
    m.retentionLayerDepth = in.Float(at("depth of the water-retention layer"), bounds::kRetentionDepth);
    m.fieldSlope = in.Float(at("land slope"), bounds::kSlope);
    m.soilSalinity = in.Float(at("salinity"));
    in.Float(at("field capacity"));
    in.Float(at("wilting point"));
    profile.a = in.Float(at("SOC profile depth A"), bounds::kSocProfileDepth);
    profile.b = in.Float(at("SOC profile rate B"), bounds::kSocProfileRate);
    const float mass = m.layerSoilMass[1];
    m.layerVeryLabileLitterC[1] = in.Pool(at("very labile litter C"), mass);
    m.layerLabileLitterC[1] = in.Pool(at("labile litter C"), mass);
    m.layerResistantLitterC[1] = in.Pool(at("resistant litter C"), mass);
    m.layerHumadsC[1] = in.Pool(at("humads C"), mass);
    m.layerHumusC[1] = in.Pool(at("humus C"), mass);
    m.layerNO2[1] = in.Pool(at("NO2 N"), mass);
    m.layerNO3[1] = in.Pool(at("NO3 N"), mass);
    m.layerNH4[1] = in.Pool(at("NH4 N"), mass);
    m.layerExchNH4[1] = in.Pool(at("clay-held NH4 N"), mass);
    m.layerTemp[1] = in.Float(at("temperature of the top layer"), bounds::kTemperature);
    m.waterTableIndex = in.Float(at("water-table index"));
    m.erosionOn = in.Int(at("runoff and erosion switch"));
    m.layerCharC[1] = in.Pool(at("char C"), mass);
    m.adjustedLitterFactor = in.Float(at("adjusted litter factor"), bounds::kDecompositionFactor);
    m.adjustedHumadsFactor = in.Float(at("adjusted humads factor"), bounds::kDecompositionFactor);
    m.adjustedHumusFactor = in.Float(at("adjusted humus factor"), bounds::kDecompositionFactor);
    // The regional soil writer ends its files before these two; the header's
    // ratios then stand. Present but malformed values are still refused.
    if (!in.AtEnd()) m.cnHumads = in.Float(at("C/N of humads"), bounds::kCNRatio);
    if (!in.AtEnd()) m.cnHumus = in.Float(at("C/N of humus"), bounds::kCNRatio);
    m.soilSalinity = 0.0f;
    return profile;
}

// The first year: every layer is derived from the top layer's contents.
void BuildFirstYearProfile(modelClass& m, SocProfile profile) {
    const float* dev = m.mcDeviation;
    const int n = m.layerCount;

    m.cnMicrobe = m.cnHumads;
    m.cnResistantHumads = m.cnHumads;
    m.waterTableDepth = -m.retentionLayerDepth;
    m.layerOrganicP[1] = 4.0f;
    m.layerLabileP[1] = 1.0f;
    m.layerSorbedP[1] = 1.0f;
    m.layerFieldCapacity[1] = m.fieldCapacity;
    m.waterTableIndex = Clamp01(m.waterTableIndex);

    if (m.runType > 100) {
        profile.a *= 1.0f + dev[44];
        profile.b *= 1.0f + dev[45];
        const float c = 1.0f + dev[12];
        m.layerVeryLabileLitterC[1] *= c;
        m.layerLabileLitterC[1] *= c;
        m.layerResistantLitterC[1] *= c;
        m.layerHumadsC[1] *= c;
        m.layerHumusC[1] *= c;
        m.layerCharC[1] *= c;
        m.layerNO3[1] *= 1.0f + dev[15];
        m.layerNH4[1] *= 1.0f + dev[16];
        m.layerExchNH4[1] *= 1.0f + dev[16];
    }

    m.layerSOC[1] = m.layerVeryLabileLitterC[1] + m.layerLabileLitterC[1] + m.layerResistantLitterC[1] +
                    m.layerHumadsC[1] + m.layerHumusC[1] + m.layerCharC[1];
    m.layerSOCContent[1] = m.layerSOC[1] / m.layerSoilMass[1];
    m.layerNO[1] = 0.0f;
    m.layerN2O[1] = 0.0f;
    m.layerN2[1] = 0.0f;
    m.layerUrea[1] = 0.0f;
    m.layerNH3Pool[1] = 0.0f;
    m.layerDOC[1] = 0.0f;
    m.daysSinceManure = 0;
    m.soilSalinity = 0.0f;
    m.soilOrganicC = 0.0f;
    m.prevSoilOrganicC = 0.0f;
    m.soilCarryE = 0.0f;

    const float h = m.layerDepth[1];
    for (int i = 1; i <= n; ++i) m.layerDepth[i] = h;

    // The pools that spread down the profile, as the top layer holds them.
    float* const spread[] = {m.layerVeryLabileLitterC, m.layerLabileLitterC, m.layerResistantLitterC,
                             m.layerHumadsC,           m.layerHumusC,        m.layerCharC,
                             m.layerNO3,               m.layerNH4,           m.layerUrea,
                             m.layerNH3Pool,           m.layerNO2,           m.layerNO,
                             m.layerN2O,               m.layerN2,            m.layerDOC,
                             m.layerOrganicP,          m.layerSorbedP,       m.layerLabileP};
    constexpr int kSpread = sizeof spread / sizeof spread[0];
    float top[kSpread];
    for (int p = 0; p < kSpread; ++p) top[p] = spread[p][1];

    const int k = TruncToInt(profile.a / h);
    for (int i = 1; i <= n; ++i) {
        // The file gives the top layer's own contents, so layer 1 keeps them
        // even when the uniform part is thinner than one layer; below the
        // uniform part the pools follow the decline.
        if (i > 1) {
            float f = 1.0f;
            if (i > k) {
                if (profile.b >= 1.0f) {
                    f = static_cast<float>(std::pow(static_cast<double>(profile.b),
                                                    (static_cast<double>(i * h) - profile.a) / 0.1));
                } else {
                    // In double: k is far below 0 when A is.
                    f = 1.0f / (LnF(static_cast<float>(static_cast<double>(i) - k)) * (1.0f - profile.b) + 1.0f);
                }
            }
            for (int p = 0; p < kSpread; ++p) spread[p][i] = top[p] / f;
            // Clay-held NH4 stays at the uniform part's level all the way down.
            m.layerExchNH4[i] = m.layerExchNH4[1];
        }

        m.layerSoilMass[i] = m.layerSoilMass[1];
        m.layerSOC[i] = m.layerVeryLabileLitterC[i] + m.layerLabileLitterC[i] + m.layerResistantLitterC[i] +
                        m.layerHumadsC[i] + m.layerHumusC[i] + m.layerDOC[i] + m.layerCharC[i];
        m.layerInitialSOCContent[i] = m.layerSOC[i] / m.layerSoilMass[i];
        m.layerSOCContent[i] = m.layerInitialSOCContent[i];

        const float microbes = 0.02f * m.layerHumadsC[i];
        m.layerLabileMicrobeC[i] = 0.9f * microbes;
        m.layerResistantMicrobeC[i] = 0.1f * microbes;
        const float rest = m.layerHumadsC[i] - microbes;
        m.layerLabileHumadsC[i] = 0.16f * rest;
        m.layerResistantHumadsC[i] = rest - 0.16f * rest;

        m.layerFreezeKilledC[i] = 0.0f;
        m.layerBottomDepth[i] = static_cast<float>(i) * h;

        m.layerPorosity[i] = m.layerPorosity[1];
        m.layerClay[i] = m.layerClay[1];
        m.layerWiltingPoint[i] = m.layerWiltingPoint[1];
        m.layerSoilPH[i] = m.layerSoilPH[1];
        m.layerTexture[i] = m.layerTexture[1];
        m.layerVolume[i] = m.layerVolume[1];
        m.layerHydraulicConductivity[i] = m.layerHydraulicConductivity[1];
        m.layerBulkDensity[i] = m.layerBulkDensity[1];
        m.layerFieldCapacity[i] = m.fieldCapacity;
        m.layerIce[i] = 0.0f;
        m.layerEhHour[i] = 600.0f;
        m.layerRedoxPoolA[i] = m.initialRedoxPoolA;
        m.layerRedoxPoolB[i] = m.initialRedoxPoolB;
        m.layerSO4[i] = m.initialSO4;

        // Layer 1 is set first; the deeper layers start from its new value.
        m.layerTemp[i] = m.layerTemp[1] / static_cast<float>(i) +
                         10.0f * m.annualMeanTemp / static_cast<float>(n - i + 1);

        m.layerSOC[i] = m.layerVeryLabileLitterC[i] + m.layerLabileLitterC[i] + m.layerResistantLitterC[i] +
                        m.layerHumadsC[i] + m.layerHumusC[i] + m.layerCharC[i];

        ApplyFieldCapacityRule(m, i);
        m.layerWfps[i] = m.layerFieldCapacity[i];
        m.layerWaterContent[i] = static_cast<double>(m.layerWfps[i] * m.layerDepth[i] * m.layerPorosity[i]);
        m.iniProfileWater += static_cast<float>(m.layerWaterContent[i]);
        m.iniSoilP += m.layerOrganicP[i] + m.layerSorbedP[i] + m.layerLabileP[i];
    }

    m.deepWaterPool = m.deepWaterCapacity;
    m.iniDeepWaterPool = m.deepWaterPool;
}

void ReadLayer(modelClass& m, ValueReader& in, int i) {
    int n = 0;
    auto at = [&n, i](const char* name) { return Where{"layer", i, ++n, name}; };
    m.layerVeryLabileLitterC[i] = in.Float(at("very labile litter C"));
    m.layerLabileLitterC[i] = in.Float(at("labile litter C"));
    m.layerResistantLitterC[i] = in.Float(at("resistant litter C"));
    m.layerLabileMicrobeC[i] = in.Float(at("labile microbial C"));
    m.layerResistantMicrobeC[i] = in.Float(at("resistant microbial C"));
    m.layerLabileHumadsC[i] = in.Float(at("labile humads C"));
    m.layerResistantHumadsC[i] = in.Float(at("resistant humads C"));
    m.layerHumusC[i] = in.Float(at("humus C"));
    m.layerNO2[i] = in.Float(at("NO2 N"));
    m.layerNO3[i] = in.Float(at("NO3 N"));
    m.layerNH4[i] = in.Float(at("NH4 N"));
    m.layerExchNH4[i] = in.Float(at("clay-held NH4 N"));
    m.layerUrea[i] = in.Float(at("urea N"));
    m.layerNH3Pool[i] = in.Float(at("NH3 N"));
    m.layerNO[i] = in.Float(at("NO N"));
    m.layerN2O[i] = in.Float(at("N2O N"));
    m.layerN2[i] = in.Float(at("N2 N"));
    m.layerTemp[i] = in.Float(at("temperature"));
    m.layerWfps[i] = in.Float(at("water-filled pore space"));
    m.layerIce[i] = in.Float(at("ice"));
    m.layerEhHour[i] = in.Float(at("redox potential"));
    m.layerCH4[i] = in.Float(at("CH4"));
    m.layerFreezeKilledC[i] = in.Float(at("freeze-killed C"));
    m.layerMethanogenIndex[i] = in.Float(at("methanogen index"));
    in.Float(at("unused value"));
    in.Float(at("unused value"));
    m.layerCharC[i] = in.Float(at("char C"));
    m.layerDOC[i] = in.Float(at("DOC"));
    m.layerTexture[i] = in.Int(at("texture class"));
    m.layerDepth[i] = in.Float(at("thickness"));
    m.layerBottomDepth[i] = in.Float(at("bottom depth"));
    m.layerInitialSOCContent[i] = in.Float(at("initial SOC content"));
    m.layerPorosity[i] = in.Float(at("porosity"));
    m.layerClay[i] = in.Float(at("clay fraction"));
    m.fieldCapacity = in.Float(at("field capacity"));
    m.layerWiltingPoint[i] = in.Float(at("wilting point"));
    m.layerBulkDensity[i] = in.Float(at("bulk density"));
    m.layerSoilPH[i] = in.Float(at("pH"));
    m.layerSoilMass[i] = in.Float(at("soil mass"));
    m.layerVolume[i] = in.Float(at("pore volume"));
    m.layerHydraulicConductivity[i] = in.Float(at("hydraulic conductivity"));
    m.layerRedoxPoolA[i] = in.Float(at("redox pool A"));
    m.layerRedoxPoolB[i] = in.Float(at("redox pool B"));
    m.layerSO4[i] = in.Float(at("sulfate"));
    m.layerOrganicP[i] = in.Float(at("organic P"));
    m.layerSorbedP[i] = in.Float(at("sorbed P"));
    m.layerLabileP[i] = in.Float(at("labile P"));
    m.layerDayDOC[i] = in.Float(at("DOC of the day"));

    const std::string layer = "layer " + std::to_string(i);
    RequirePositive(in.path(), m.layerDepth[i], "the thickness of " + layer);
    RequirePositive(in.path(), m.layerSoilMass[i], "the soil mass of " + layer);
    RequirePositive(in.path(), m.layerPorosity[i], "the porosity of " + layer);
}

// A later year: the layer's values as the previous year left them.
void LoadLayer(modelClass& m, int i) {
    m.layerHumadsC[i] = m.layerLabileMicrobeC[i] + m.layerResistantMicrobeC[i] + m.layerLabileHumadsC[i] +
                        m.layerResistantHumadsC[i];
    m.layerSOC[i] = m.layerVeryLabileLitterC[i] + m.layerLabileLitterC[i] + m.layerResistantLitterC[i] +
                    m.layerHumadsC[i] + m.layerHumusC[i] + m.layerCharC[i];
    m.layerSOCContent[i] = m.layerSOC[i] / m.layerSoilMass[i];

    // Bulk density follows the organic matter: 1.6 g/cm3 for mineral soil,
    // 0.14 for organic matter.
    const float om = m.layerSOCContent[i] / 0.58f * 100.0f;
    m.layerBulkDensity[i] = (1.6f * 0.14f) / (om / 100.0f * 1.6f + (1.0f - om / 100.0f) * 0.14f);

    m.layerWaterContent[i] = static_cast<double>(m.layerWfps[i] * m.layerDepth[i] * m.layerPorosity[i]);
    m.iniProfileWater += static_cast<float>(m.layerWaterContent[i]);

    const float microbes = 0.00751f * m.layerHumadsC[i] + 0.00001f;
    m.layerLabileMicrobeC[i] = 0.9f * microbes;
    m.layerResistantMicrobeC[i] = 0.1f * microbes;
    float rest = m.layerHumadsC[i] - microbes;
    if (rest <= 0.0f) rest = 0.0000001f;
    m.layerLabileHumadsC[i] = 0.16f * rest;
    m.layerResistantHumadsC[i] = 0.84f * rest;

    m.layerBottomDepth[i] = static_cast<float>(i) * m.layerDepth[i];
    ApplyFieldCapacityRule(m, i);
    m.iniSoilP += m.layerOrganicP[i] + m.layerSorbedP[i] + m.layerLabileP[i];
}

void ReadTail(modelClass& m, ValueReader& in) {
    int n = 0;
    auto at = [&n](const char* name) { return Where{"the tail", 0, ++n, name}; };
    m.soilMicrobialIndex = in.Float(at("soil microbial index"));
    m.retentionLayerDepth = in.Float(at("depth of the water-retention layer"));
    m.fieldSlope = in.Float(at("land slope"));
    m.soilSalinity = in.Float(at("salinity"));
    m.deepWaterPool = in.Float(at("deep water pool"));
    m.daysSinceManure = in.Int(at("days since manure"));
    m.waterTableDepth = in.Float(at("water-table depth"));
    m.wetEvent = in.Int(at("wet-event flag"));
    m.wetEventDays = in.Int(at("wet-event days"));
    m.waterTableIndex = in.Float(at("water-table index"));
    m.erosionOn = in.Int(at("runoff and erosion switch"));
    m.soilCarryA = in.Float(at("carried value"));
    m.adjustedLitterFactor = in.Float(at("adjusted litter factor"));
    m.adjustedHumadsFactor = in.Float(at("adjusted humads factor"));
    m.adjustedHumusFactor = in.Float(at("adjusted humus factor"));
    m.soilCarryB = in.Float(at("carried value"));
    m.soilCarryC = in.Float(at("carried value"));
    in.Float(at("unused value"));
    m.soilCarryD = in.Float(at("carried value"));
    m.soilCarryE = in.Float(at("carried value"));
    for (int k = 0; k < 7; ++k) m.fertilizerStore[k] = in.Float(at("fertilizer store"));
    for (int k = 0; k < 7; ++k) m.fertilizerStoreStart[k] = in.Float(at("fertilizer store value"));
    m.fertilizerStoreOn = in.Int(at("fertilizer-store flag"));
}

// Day-1 totals of the profile as loaded, for the annual report.
void SumInitialTotals(modelClass& m) {
    float no3 = 0, nh4 = 0, nh3 = 0, urea = 0, no = 0, clayNH4 = 0, gases = 0;
    float veryLabile = 0, labile = 0, resistant = 0, microbes = 0, labileHumads = 0, resistantHumads = 0;
    float humus = 0, doc = 0, charC = 0, freezeKilled = 0;
    for (int i = 1; i <= m.layerCount; ++i) {
        no3 += m.layerNO3[i];
        nh4 += m.layerNH4[i];
        nh3 += m.layerNH3Pool[i];
        urea += m.layerUrea[i];
        no += m.layerNO[i];
        clayNH4 += m.layerExchNH4[i];
        gases += m.layerN2O[i] + m.layerN2[i];
        veryLabile += m.layerVeryLabileLitterC[i];
        labile += m.layerLabileLitterC[i];
        resistant += m.layerResistantLitterC[i];
        microbes += m.layerLabileMicrobeC[i] + m.layerResistantMicrobeC[i];
        labileHumads += m.layerLabileHumadsC[i];
        resistantHumads += m.layerResistantHumadsC[i];
        humus += m.layerHumusC[i];
        doc += m.layerDOC[i];
        charC += m.layerCharC[i];
        freezeKilled += m.layerFreezeKilledC[i];
    }
    m.iniNO3 = no3;
    m.iniNH4 = nh4;
    m.iniNH3 = nh3;
    m.iniUrea = urea;
    m.iniDissolvedNO = no;
    m.iniClayNH4 = clayNH4;
    m.iniNGases = gases;
    m.iniSIN = no3 + nh4 + nh3 + urea + no + clayNH4 + gases;
    m.iniLitterC = veryLabile + labile + resistant;
    m.iniHumadsC = microbes + labileHumads + resistantHumads;
    m.iniHumusC = humus;
    m.iniSOC = m.iniLitterC + m.iniHumadsC + humus + doc + charC + freezeKilled;
    m.iniLitterN = veryLabile / m.cnVeryLabileLitter + labile / m.cnLabileLitter + resistant / m.cnResistantLitter;
    m.iniHumadsN = microbes / m.cnMicrobe + labileHumads / m.cnHumads + resistantHumads / m.cnResistantHumads;
    m.iniHumusN = humus / m.cnHumus;
    m.iniSON = m.iniLitterN + m.iniHumadsN + m.iniHumusN + charC / m.cnCharC;
}

}  // namespace

void modelClass::ReadSiteFile(int regionFlag, int runTypeArg) {
    char path[300];
    ExactSnprintf(path, sizeof path, "%s\\INPUTS\\SITE", vesk::kResultRoot);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) vesk::FileError(0, path);

    ValueReader in(file.get(), path);
    in.CheckDescription(true);
    int n = 0;
    auto at = [&n](const char* name) { return Where{"the site file", 0, ++n, name}; };
    in.Word(siteName, sizeof siteName, at("site name"));
    totalYears = in.Int(at("number of years"));
    recordDaily = in.Int(at("daily-record switch"));
    latitude = in.Float(at("latitude"), bounds::kLatitude);
    in.Int(at("unused value"));
    in.Float(at("unused value"));
    landUse = in.Int(at("land-use type"));
    in.Int(at("unused value"));
    if (regionFlag == 1) {
        in.Word(monitorTitle1, sizeof monitorTitle1, at("first monitor title"));
        in.Word(monitorTitle2, sizeof monitorTitle2, at("second monitor title"));
    }
    file.reset();

    if (runTypeArg == 3) recordDaily = 1;
}

void modelClass::ReadSoilProfile(int regionFlag, int cellVariant, int monteCarloFlag) {
    initialRedoxPoolB = 0.05f;
    initialRedoxPoolA = 1.073f;
    initialSO4 = 0.1166f;

    char path[300];
    BuildSoilFileName(path, sizeof path, regionFlag, cellVariant, monteCarloFlag, year);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) vesk::FileError(0, path);
    ValueReader in(file.get(), path);

    // Year 1 builds the profile from a soil description, unless the run
    // starts from an inherited soil state; every later year, and such a
    // run, load the layers as a year left them.
    const bool described = year == 1 && !((regionFlag == 0 || monteCarloFlag == 1) && InheritedSoil());

    // The user's soil description (year 1; later years read the engine's own
    // carry-over file, whose layers carry their own values) is checked value
    // by value against input_bounds.h as it is read.
    in.CheckDescription(year == 1);
    ReadHeader(*this, in);
    if (runType > 100 && described) ScaleForMonteCarlo(*this);

    // The deep pool is the soil below the profile down to 1 m; a profile
    // reaching 1 m or deeper has none below it.
    deepWaterCapacity =
        std::max((fieldCapacity + layerWiltingPoint[1]) * (1.0f - profileDepth) * layerPorosity[1], 0.0f);

    // The second call of the field-year rebuilds the totals from scratch.
    iniProfileWater = 0.0f;
    iniSoilP = 0.0f;

    if (described) {
        RequirePositive(path, layerDepth[1], "the layer thickness");
        RequirePositive(path, layerSoilMass[1], "the soil mass of a layer");
        RequirePositive(path, layerPorosity[1], "the porosity");
        const SocProfile profile = ReadFirstYearSection(*this, in);
        BuildFirstYearProfile(*this, profile);
    } else {
        for (int i = 1; i <= layerCount; ++i) {
            ReadLayer(*this, in, i);
            LoadLayer(*this, i);
        }
        ReadTail(*this, in);
        iniDeepWaterPool = deepWaterPool;
        waterTableIndex = Clamp01(waterTableIndex);
        // Only the humads ratio is carried; the resistant humads share it as
        // in the first year.
        cnResistantHumads = cnHumads;
    }
    file.reset();

    // Every pool's nitrogen is its carbon over its C/N ratio, and the
    // microbes' activity scales every rate: a ratio of 0 or a negative
    // activity would turn the whole year into values that are not numbers.
    const struct {
        float value;
        const char* what;
    } ratios[] = {{cnMicrobe, "the C/N ratio of microbes"},
                  {cnHumads, "the C/N ratio of humads"},
                  {cnHumus, "the C/N ratio of humus"},
                  {cnVeryLabileLitter, "the C/N ratio of very labile litter"},
                  {cnLabileLitter, "the C/N ratio of labile litter"},
                  {cnResistantLitter, "the C/N ratio of resistant litter"},
                  {cnCharC, "the C/N ratio of char C"}};
    for (const auto& r : ratios) {
        if (!(r.value > 0.0f)) {
            vesk::InputDataError(path, std::string(r.what) + " " + std::to_string(r.value) + " must be above 0");
        }
    }
    if (soilMicrobialIndex < 0.0f) {
        vesk::InputDataError(path, "the soil microbial index " + std::to_string(soilMicrobialIndex) +
                                       " must be at least 0");
    }

    microbialIndex = soilMicrobialIndex;
    retentionLayer = TruncToIntPlus(retentionLayerDepth / layerDepth[1], -1);
    floodLayerIndex = TruncToIntPlus(-waterTableDepth / layerDepth[1], 1);
    surfaceResidueC = 0.0f;
    // Where the site's pH is meant, the top layer's pH serves.
    soilPH = layerSoilPH[1];

    SumInitialTotals(*this);
}
