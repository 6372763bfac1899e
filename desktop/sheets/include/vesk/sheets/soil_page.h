#pragma once

// The soil page of the site sheet (template 117, tab "Soil"): land use,
// texture and its physical properties, the initial SOC with its profile and
// its partition into pools with their C/N ratios, initial nitrate and
// ammonium, hydrology, decomposition factors and the SCS runoff option.
// Several edits derive other values at once; Accept checks the page, stores
// it into SiteInput and derives the soil layers and land-use factors.

#include "vesk/platform/ui/property_sheet.h"

namespace vesk::sheets {

namespace soil {
inline constexpr int kTemplate = 117;
inline constexpr int kClay = 1042;
inline constexpr int kResistantFraction = 1043;
inline constexpr int kHumadsFraction = 1044;
inline constexpr int kHumusFraction = 1045;
inline constexpr int kTexture = 1046;
inline constexpr int kLandUse = 1047;
inline constexpr int kSoc = 1048;
inline constexpr int kNitrate = 1049;
inline constexpr int kAmmonium = 1050;
inline constexpr int kHiddenA = 1051;
inline constexpr int kHiddenB = 1052;
inline constexpr int kFieldCapacity = 1053;
inline constexpr int kWiltingPoint = 1054;
inline constexpr int kAccept = 1055;
inline constexpr int kHydroParameters = 1056;
inline constexpr int kMicrobialIndex = 1057;
inline constexpr int kRetentionDepth = 1058;
inline constexpr int kBulkDensity = 1059;
inline constexpr int kPH = 1060;
inline constexpr int kDrainageNo = 1061;
inline constexpr int kSlope = 1062;
inline constexpr int kDrainageYes = 1063;
inline constexpr int kLabileFraction = 1064;
inline constexpr int kVeryLabileFraction = 1065;
inline constexpr int kResistantCN = 1066;
inline constexpr int kHumadsCN = 1067;
inline constexpr int kHumusCN = 1068;
inline constexpr int kLabileCN = 1069;
inline constexpr int kVeryLabileCN = 1070;
inline constexpr int kBulkCN = 1071;
inline constexpr int kConductivity = 1072;
inline constexpr int kBypassRate = 1073;
inline constexpr int kDrainageEfficiency = 1074;
inline constexpr int kBypassOff = 1075;
inline constexpr int kBypassOn = 1076;
inline constexpr int kPorosity = 1077;
inline constexpr int kCharFraction = 1078;
inline constexpr int kCharCN = 1079;
inline constexpr int kLitterFactor = 1080;
inline constexpr int kHumadsFactor = 1081;
inline constexpr int kHumusFactor = 1082;
inline constexpr int kHeterogeneousProfile = 1118;
inline constexpr int kRedefineProfile = 1227;
inline constexpr int kRedefinePartition = 1228;
inline constexpr int kUniformDepth = 1229;
inline constexpr int kDecreaseRate = 1230;
inline constexpr int kObservedIon = 1231;
inline constexpr int kModifyDecomposition = 1232;
inline constexpr int kHiddenRadioNo = 1243;
inline constexpr int kHiddenRadioYes = 1244;
inline constexpr int kTopSoilTexture = 1402;
inline constexpr int kRainCollection = 1532;
inline constexpr int kSalinity = 1552;
inline constexpr int kUseScs = 1571;
}  // namespace soil

inline constexpr const char* kWaterPhPath = "\\ManureVESK\\Result\\inputs\\WaterPH";

// Uniform SOC depth (m) and SOC decrease rate below it, by land use 0..6.
inline constexpr float kSocUniformDepthByLandUse[7] = {0.0f, 0.2f, 0.2f, 0.08f, 0.05f, 0.01f, 10.0f};
inline constexpr float kSocDecreaseRateByLandUse[7] = {10.0f, 2.0f, 2.0f, 1.4f, 4.0f, 0.9f, 10.0f};
inline constexpr float kReferenceCN = 10.0f;

class SoilPage : public platform::ui::PropertyPage {
public:
    SoilPage();

    // The pools the fraction fields edit.
    enum class Pool { kResistant, kHumads, kHumus, kLabile, kVeryLabile, kChar };

    float clay = 0;
    float bulkDensity = 0;
    float humads = 0;
    float humus = 0;
    float resistant = 0;
    float hiddenA = 0.4f;
    float ammonium = 0;
    float nitrate = 0;
    float soc = 0.01f;
    float ph = 0;
    float hiddenB = 0;
    float fieldCapacity = 0;
    float wiltingPoint = 0;
    int hiddenRadio = -1;
    float microbialIndex = 0;
    float retentionDepth = 9.99f;
    float slope = 0;
    float uniformDepth = 0.2f;
    float decreaseRate = 0;
    int redefinePartition = 0;
    int redefineProfile = 0;
    int bypassOn = 0;
    float veryLabileCN = 0;
    float veryLabile = 0;
    float humadsCN = 0;
    float humusCN = 0;
    float labileCN = 0;
    float labile = 0;
    float resistantCN = 0;
    float bulkCN = 0;
    float conductivity = 0;
    float bypassRate = 0;
    int observedIon = 0;
    float drainageEfficiency = 1.0f;
    int drainageYes = 0;
    int bypassOff = 0;
    int drainageNo = 1;
    float porosity = 0;
    float charFraction = 0;
    float charCN = 500.0f;
    float litterFactor = 1.0f;
    float humadsFactor = 1.0f;
    float humusFactor = 1.0f;
    int modifyDecomposition = 0;
    int profileMode = 0;
    float rainCollection = 1.0f;
    float salinity = 0;
    int useScs = 0;

    // The handlers, public for tests.
    void OnAccept();
    void OnHydroParameters();
    void OnUseScs();
    void OnTextureChanged();
    void OnSocChanged();
    void OnBulkCNChanged();
    void OnFractionChanged(Pool pool);
    void OnRedefinePartition();
    void OnRedefineProfile();
    void OnModifyDecomposition();
    void OnTopSoilTexture();
    void OnHeterogeneousProfile();
    bool OnSetActive() override;

    // 1 / (sum of fraction / C/N over the six pools); 0 when no pool holds
    // carbon.
    float BulkCN() const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void WriteSocPartition() const;
    void StoreIntoRecord() const;
    void StoreNonZeroIntoRecord() const;
};

}  // namespace vesk::sheets
