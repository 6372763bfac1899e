#pragma once
// The soil dialog (133, "Input Soil Parameters") and the routines that turn
// a soil description into the model's soil inputs: the texture table, the
// forest-floor carbon profile, the mineral carbon series, and the writers
// of `Soil-1`, `Soil_P` and `WetSoil` under \DATA\INPUTS.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "drive_hold.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::inputs {

struct InputSet;

// One row of the texture table, classes 1 to 12.
struct TextureRow {
    const char* name;
    float bulkDensity, fieldCapacity, wiltingPoint, n, alpha, porosity, conductivity, clay;
};
// The row of a class, or nullptr outside 1..12.
const TextureRow* TextureOf(int textureClass);

// A profile holds at most 99 layers, at most 30 of them mineral; a
// forest-floor layer is 0.12 m thick and a mineral layer 0.021 m.
inline constexpr int kMaxSoilLayers = 99;
inline constexpr int kMaxMineralLayers = 30;
inline constexpr float kFloorLayerThickness = 0.12f;
inline constexpr float kMineralLayerThickness = 0.021f;

// The farm program's soil profile that a regional polygon's soil is set up
// from when the Region file chooses one (variant 0 the "A" series, else
// "B"): the first of its kinds (shrubs, pasture, juniper, blue oak) on the
// drive, or, with `found` false, the shrubs' path that names it.
std::string AgriculturalProfilePath(const std::string& polygon, int variant, bool* found = nullptr);

// A forest-floor layer described from measurements rather than by the
// carbon profile: its carbon (kg C/ha) by pool, bulk density and starting
// temperature. The regional and example drivers give these without a window.
struct MeasuredFloorLayer {
    float litter = 0, humads = 0, humus = 0, bulkDensity = 0, temperature = 0;
};

// Splits an amount x of litter with C/N ratio r into very labile, labile
// and resistant litter; the three parts add up to x.
std::array<double, 3> LitterPartition(double x, double r);

// A horizon of `WetSoil`, the daily hydrology's soil table.
struct WetSoilHorizon {
    float depth, bulkDensity, clay, conductivity, porosity, fieldCapacity, wiltingPoint, upperRoots, underRoots, pH,
        totalCarbon, litter, litterCN, humads, humus;
};
// The fixed horizon table the soil dialog writes.
const std::vector<WetSoilHorizon>& DefaultWetSoilHorizons();
std::string WetSoilText(int decompositionFactor, float albedo, const std::vector<WetSoilHorizon>& horizons);

class SoilInputDialog : public platform::ui::Dialog {
public:
    static constexpr int kId = 133;

    SoilInputDialog();
    // Copies this dialog's values of an input set into its members.
    void TakeInputSet(const InputSet& set);
    // Whether a set's upland soil was set up from its stand's carbon pools
    // (its Soil_P lines name the texture "soil") rather than described.
    static bool SetUpFromPools(const InputSet& set);

    // The 38 exchanged values, in the dialog's order.
    float profileThickness = 0, organicThickness = 0, organicPH = 0, mineralThickness = 0, mineralPH = 0;
    float organicSoc = 0, mineralSoc = 0;
    int totalLayers = 0;
    float organicBulk = 0, mineralBulk = 0, organicClay = 0, mineralClay = 0;
    float organicConductivity = 0, mineralConductivity = 0, organicPorosity = 0, mineralPorosity = 0;
    float organicFieldCapacity = 0, mineralFieldCapacity = 0, organicWiltingPoint = 0, mineralWiltingPoint = 0;
    float organicRoot1 = 0, mineralRoot1 = 0, organicRoot2 = 0, mineralRoot2 = 0;
    float organicTopSoc = 0, mineralTopSoc = 0;
    float organicLitter = 0, mineralLitter = 0, organicHumads = 0, mineralHumads = 0, organicHumus = 0,
          mineralHumus = 0;
    int bypassFlow = 0, organicLayers = 0, mineralLayers = 0;
    float mineralStone = 0, organicStone = 0, drainedYears = 0;

    // State the dialog does not show.
    int textureClass = 0;
    int humusType = -1;
    int callerMode = 0;
    std::string textureName;
    float textureBulk = 0, textureFieldCapacity = 0, textureWiltingPoint = 0, textureN = 0, textureAlpha = 0,
          texturePorosity = 0;
    float C1 = 0, C2 = 0, C3 = 0, F = 0;
    std::array<float, kMaxSoilLayers + 1> layerThickness{}, floorSoc{};
    // Measured forest-floor layers and mineral starting temperatures, used
    // in place of the carbon profile when given (one entry a layer).
    std::vector<MeasuredFloorLayer> measuredFloor;
    std::vector<float> mineralTemperatures;
    // The horizon table WetSoil is written from.
    int wetSoilDecomposition = 1;
    float wetSoilAlbedo = 0.2f;
    std::vector<WetSoilHorizon> wetSoilHorizons;

    // The stand the soil set-up derives from (Fore-1, the species library,
    // `site`) and what it derives: pools in the order VLL, LL, RL, Humad,
    // humus (kg C/ha), their totals and shares, the forest floor's values.
    int landType = 0, approach = 0, inputSetFlag = 0;
    int upperCode = 0;
    std::string upperName;
    float standAge = 0, latitude = 0;
    float speciesK = 0, folReten = 0, folCNR = 0, woodMaxGrow = 0, woodCNR = 0;
    std::array<float, 5> floorPools{}, mineralPools{}, floorFractions{}, mineralFractions{};
    float floorTotal = 0, mineralTotal = 0, retainedFoliage = 0, floorQ = 0;
    float floorCarbon = 0, floorBulk = 0, floorPorosity = 0, floorDepth = 0;
    // An agricultural soil profile, as ReadAgriculturalSoilProfile read it.
    struct ProfileLayer {
        float pools[5];
        float c[6];
        float d[3];
        float carbon;
    };
    static constexpr int kMaxProfileLayers = 79;
    std::vector<ProfileLayer> profileLayers;
    float profileBulk = 0, profilePorosity = 0, profileW = 0;

    // Reads `fore-1` into the stand; returns the site fertility.
    float ReadForeFile();
    void LoadSpeciesLibrary();
    // The soil review and the upland and regional set-up (headless 1: the
    // object has no window to read). False, with a message, when the stand
    // or the site gives nothing to derive from.
    bool LoadVegetationForSoil(int headless);
    bool EstimateCarbonPools(int headless);
    bool DeriveSoilParameters(int headless, const std::string& polygon, int variant);
    void WriteCarbonPoolFile(const std::string& polygon, int variant);
    void ReadAgriculturalSoilProfile(const std::string& polygon, int variant);
    bool SetupRegionalSoil(const std::string& polygon, int variant);
    void AdjustMineralDensity();

    // The layer rule on a wetland; false, with a message and nothing
    // changed, when the profile would not fit the tables.
    bool ApplyLayerRule();
    float SetLayerProfile();
    float SumLayerSeries(float concentration) const;
    void SetTextureParameters();
    // The text of Soil-1 and Soil_P; a value they cannot be written from
    // (F or the conductivity 0 or less, counts beyond the tables) is
    // refused with the message returned in `refusal`.
    std::optional<std::string> SoilLayerText(std::string& refusal);
    std::optional<std::string> SoilPText(std::string& refusal) const;
    // Checks everything the files need, then writes WetSoil (wetland with
    // the daily hydrology), Soil-1 and Soil_P; false, with a message and no
    // file touched, when a value is refused.
    bool WriteSoilFiles();
    void WriteSoilSaveSection();
    // The save section's text: the values the dialog holds.
    std::string SoilSaveText() const;

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnKillfocusOrganicThickness();
    void OnKillfocusMineralSoc();
    void CheckFractions(bool organic);
    void ApplyStoneFraction(bool mineral);
    void OnUseSelectedInputSet();
    void OnReviewAndModify();
    float previousMineralSoc_ = 0;
    // True once this showing derived the carbon pools (Review and modify,
    // or the library data of an upland): Confirm then sets the upland soil
    // up from them, else it writes the profile the user described.
    bool poolsDerived_ = false;
    bool poolsEstimated_ = false;
    // The pools' shares came with an input set ("Use data"): Confirm
    // writes C_pool from them unless a review has written it since.
    bool poolsFromSet_ = false;
    float appliedMineralStone_ = 0, appliedOrganicStone_ = 0;
    // Taken as the dialog first writes the drive (drive_hold.h).
    DialogDriveHold driveHold_{"Input > Soil of forestvesk"};
};

}  // namespace vesk::forest::inputs
