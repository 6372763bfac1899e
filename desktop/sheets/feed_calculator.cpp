// The feed calculator of the feedlot dialog and its feed library.
#include <cmath>

#include "page_support.h"
#include "vesk/platform/messages.h"
#include "vesk/sheets/feedlot_dialog.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

using platform::ui::DataExchange;

namespace {

// The percent fields fill columns of 24 rows, so field k goes to column k / 24. The last column
// also holds the feed rate, the unit choice and the result controls.
constexpr int kColumns = 5;
constexpr int kRowsPerColumn = 24;

}  // namespace

// Built once on the first call, and the same array is returned after that. Entry k describes the
// feed of percent field k. Some names repeat, so entries are matched only by position, never by
// name.
const std::array<Feed, kFeedCount>& FeedLibrary() {
    // Dry matter (% as fed), crude protein (% of dry matter) and phosphorus
    // (% of dry matter) of common feeds.
    static const std::array<Feed, kFeedCount> library = {{
    {"Alfalfa", 90.3f, 19.2f, 0.28f},
    {"Almond", 86.9f, 6.5f, 0.13f},
    {"Apple", 35.9f, 7.7f, 0.14f},
    {"Bakery_byproduct", 84.7f, 12.5f, 0.36f},
    {"Barley_hrain", 91.0f, 12.4f, 0.39f},
    {"Barley_spouts", 90.5f, 20.1f, 0.51f},
    {"Barley_silage", 35.5f, 12.0f, 0.30f},
    {"Bett_sugar", 88.3f, 10.0f, 0.09f},
    {"Bermudagrass", 87.1f, 10.4f, 0.27f},
    {"Blood", 90.2f, 95.5f, 0.30f},
    {"Brewers_grains", 90.7f, 29.2f, 0.67f},
    {"Canola", 89.9f, 20.5f, 0.68f},
    {"Chocolate", 95.2f, 11.9f, 0.30f},
    {"Citrus", 85.8f, 6.9f, 0.12f},
    {"Corn_cobs", 90.8f, 3.0f, 0.06f},
    {"Corn_DistillersGrains", 90.2f, 29.7f, 0.83f},
    {"Corn_GlutenFeed", 89.4f, 23.8f, 1.00f},
    {"Corn_GlutenMeal", 86.4f, 65.0f, 0.60f},
    {"Corn_GrainCracked", 88.1f, 9.4f, 0.30f},
    {"Corn_GrainGround", 88.1f, 9.4f, 0.30f},
    {"Corn_GrainSteamFlaked", 88.1f, 9.4f, 0.30f},
    {"Corn_GrainRolled", 71.8f, 9.2f, 0.30f},
    {"Corn_GrainGround2", 71.8f, 9.2f, 0.30f},
    {"Corn_GrainCob", 89.2f, 8.6f, 0.28f},
    {"Corn_Hominy", 88.5f, 11.9f, 0.65f},
    {"Corn_SilageImmature", 23.5f, 9.7f, 0.24f},
    {"Corn_SilageNormal", 35.1f, 8.8f, 0.26f},
    {"Corn_SilageMature", 44.2f, 8.5f, 0.25f},
    {"Cotton_SeedWhole", 90.1f, 23.5f, 0.60f},
    {"Cotton_SeedHulls", 89.0f, 6.2f, 0.12f},
    {"Cotton_SeedMeal", 90.5f, 44.9f, 1.15f},
    {"Fat_Oil_CalciumSoaps", 95.3f, 0.0f, 0.00f},
    {"Fat_Oil_TallowFattyAcids", 99.8f, 0.0f, 0.00f},
    {"Fat_Oil_HydrolyzedTallow", 100.0f, 0.0f, 0.00f},
    {"Fat_Oli_Tallow", 99.8f, 0.0f, 0.00f},
    {"Fat_Oli_VegetableOil", 100.0f, 0.0f, 0.00f},
    {"Featherss_HydrolyzedMeal", 93.3f, 92.0f, 0.50f},
    {"Feathers_MealViscera", 91.5f, 85.0f, 0.77f},
    {"Fish_AnchovyMeal", 92.0f, 71.2f, 2.69f},
    {"Fish_Menhaden", 91.2f, 68.5f, 3.05f},
    {"Grass_PastureManaged", 20.1f, 26.5f, 0.44f},
    {"Grass_Hay", 88.1f, 10.6f, 0.23f},
    {"GRrass_HayImmature", 84.0f, 18.0f, 0.34f},
    {"Grass_HayMidMaturity", 83.8f, 13.3f, 0.29f},
    {"Grass_HayMature", 84.4f, 10.8f, 0.26f},
    {"Grass_Silage", 36.5f, 12.8f, 0.29f},
    {"Grass_SilageImmature", 36.2f, 16.8f, 0.36f},
    {"Grass_SilageMidMaturity", 42.0f, 16.8f, 0.36f},
    {"Grass_SilageMature", 38.7f, 12.7f, 0.31f},
    {"GrassLegume_HayImmature", 84.3f, 18.4f, 0.31f},
    {"GrassLegume_HayMidMaturity", 87.3f, 17.4f, 0.36f},
    {"GrassLegume_HayMature", 84.7f, 13.3f, 0.27f},
    {"GrassLegume_SilageImmature", 47.1f, 18.0f, 0.34f},
    {"GrassLegume_SilageMidMaturity", 44.5f, 17.6f, 0.36f},
    {"GrassLegume_SilageMature", 38.5f, 15.4f, 0.33f},
    {"GrassLegume_HayImmature", 83.1f, 19.7f, 0.31f},
    {"GarssLegume_HayMidMaturity", 85.3f, 18.4f, 0.32f},
    {"GarssLegume_HayMature", 89.7f, 18.2f, 0.37f},
    {"GrassLegume_SilageImmature", 45.9f, 20.3f, 0.35f},
    {"GrassLegume_SilageMidMaturity", 44.1f, 19.1f, 0.35f},
    {"GrassLegume_SilageMature", 42.8f, 17.4f, 0.33f},
    {"GrassLegume_HayImmature", 83.8f, 20.5f, 0.30f},
    {"GrassLegume_HayMidMaturity", 84.2f, 19.1f, 0.30f},
    {"GrassLegume_HayMature", 84.3f, 17.2f, 0.28f},
    {"GrassLegume_SilageImmature", 43.2f, 20.0f, 0.36f},
    {"GrassLegume_SilageMidMaturity", 43.3f, 19.0f, 0.34f},
    {"GrassLegume_SilageMature", 42.9f, 18.3f, 0.33f},
    {"LegumeForage_pasture", 21.4f, 26.5f, 0.37f},
    {"LegumeForage_Hay_all", 87.8f, 20.2f, 0.26f},
    {"LegumeForage_HayImmature", 84.2f, 22.8f, 0.31f},
    {"LegumeForage_HayMidMaturity", 83.9f, 20.8f, 0.30f},
    {"LegumeForage_HayMature", 83.8f, 17.8f, 0.28f},
    {"LegumeForage_Silage_all", 39.1f, 20.0f, 0.32f},
    {"LegumeForage_SilageImmature", 41.2f, 23.2f, 0.36f},
    {"LegumeForage_SilageMidMaturity", 42.9f, 21.9f, 0.35f},
    {"LegumeForage_SilageMature", 42.6f, 20.3f, 0.33f},
    {"Linseed (flax)", 90.3f, 32.6f, 0.83f},
    {"Meat_meal", 93.9f, 57.6f, 4.20f},
    {"Meat_MeatBone", 94.0f, 54.2f, 4.73f},
    {"Molasses_BeetSugar", 77.9f, 8.5f, 0.03f},
    {"Molasses_Sugarcane", 74.3f, 5.8f, 0.10f},
    {"Oats_GrainRolled", 90.0f, 13.2f, 0.40f},
    {"Oats_HayHeaded", 91.9f, 9.1f, 0.22f},
    {"Oats_SilageHeaded", 34.6f, 12.9f, 0.31f},
    {"Peanut_Meal", 92.3f, 51.8f, 0.64f},
    {"Pptato_Byproduct_meal", 35.4f, 10.5f, 0.29f},
    {"Rice_Bran", 90.6f, 15.5f, 1.78f},
    {"Rye_SilagVegetative", 29.7f, 16.1f, 0.42f},
    {"Safflower_Meal", 93.5f, 29.0f, 0.72f},
    {"Sorghum_GrainRolled", 88.6f, 11.6f, 0.35f},
    {"Sorghum_Grain_Steam-flaked", 88.6f, 11.6f, 0.35f},
    {"Sorghum_Silage", 28.8f, 9.1f, 0.21f},
    {"Sorghum_Sudan_Hay", 86.5f, 9.4f, 0.20f},
    {"Sorghum_Sudan_Silage", 28.8f, 10.8f, 0.24f},
    {"Soybean_Hulls", 90.9f, 13.9f, 0.17f},
    {"Soybean_Meal_expellers", 89.6f, 46.3f, 0.66f},
    {"Soybean_NonenzymaticallyBrowned", 50.0f, 27.0f, 0.75f},
    {"Soybean_Meal", 89.1f, 49.9f, 0.71f},
    {"Soybean_Meal", 89.5f, 53.8f, 0.70f},
    {"Soybean_Seeds_whole", 90.0f, 39.2f, 0.60f},
    {"Soybean_Seeds_roasted", 91.0f, 43.0f, 0.64f},
    {"Soybean_Silage_EarlyMaturity", 40.4f, 17.4f, 0.37f},
    {"Sunflower_Meal", 92.2f, 28.4f, 1.00f},
    {"Sunflower_Oil_seeds", 91.8f, 19.2f, 0.51f},
    {"Tomato_Pomace", 24.7f, 19.3f, 0.47f},
    {"Triticale_Silage_headed", 32.0f, 13.8f, 0.33f},
    {"Wheat_Bran", 89.1f, 17.3f, 1.18f},
    {"Wheat_Grain_rolled", 89.4f, 14.2f, 0.43f},
    {"Wheat_Hay_headed", 86.8f, 9.4f, 0.20f},
    {"Wheat_Middlings", 89.5f, 18.5f, 1.02f},
    {"Wheat_Silage_early_head", 33.3f, 12.0f, 0.29f},
    {"Wheat_Straw", 92.7f, 4.8f, 0.10f},
    {"Wheat_Wet,_cattle", 20.8f, 14.6f, 1.04f},
    }};
    return library;
}

// The working file that OK writes the three results to.
std::string FeedCompositionPath() { return siteinput::InterFile("FeedComp"); }

// Maps a percent index to its control id. For example, k 16 gives 1315, k 17 gives 1219, k 18
// gives 1316 and k 20 gives 1318. Ids from 1299 onward therefore run on without a gap; only index
// 17 sits outside the run.
int FeedCalculatorDialog::PercentId(int k) {
    // Rows 1 to 17, row 18, rows 19 to 113, then the four spare fields.
    if (k < 17) return 1299 + k;
    if (k == 17) return 1219;
    return 1316 + (k - 18);
}

FeedCalculatorDialog::FeedCalculatorDialog() : Dialog(kTemplate, "Define feed composition  ") {
    auto& c = Controls();
    c.AddText("Please specify percent for each of feed types");
    const auto& library = FeedLibrary();
    for (int k = 0; k < kPercentCount; ++k) {
        const int column = k / kRowsPerColumn;
        // Indices from kFeedCount up have no feed, so they get empty labels.
        const std::string label = k < kFeedCount ? library[static_cast<std::size_t>(k)].name : "";
        c.AddEdit(PercentId(k), label).Column(column);
    }
    constexpr int kLast = kColumns - 1;
    c.AddEdit(kFeedRate, "Feed rate: (/head/day)").Column(kLast);
    c.AddStatic(kKg, "kg").Column(kLast);
    c.AddStatic(kLb, "lb").Column(kLast);
    // Both radios use kMetric as their group. Metric is index 0 and English is index 1, which is
    // the value the exchange stores in unitSystem.
    c.AddRadio(kMetric, "Unit: Metric", kMetric).Column(kLast);
    c.AddRadio(kEnglish, "English", kMetric).Column(kLast);
    c.AddEdit(kDryMatter, "Dry matter (kg/head/day)").Column(kLast);
    c.AddEdit(kCrudeProtein, "Crude protein (%)").Column(kLast);
    c.AddEdit(kPhosphorus, "P (%)").Column(kLast);
    c.AddButton(kCalculate, "Calculate").Column(kLast);
    c.AddButton(platform::ui::kIdOk, "OK").Column(kLast);
    c.AddButton(kCancelButton, "Cancel").Column(kLast);

    // The unit buttons only say in which unit the feed rate is typed.
    auto labels = [this](int unit) {
        if (!UpdateData(true)) return;
        unitSystem = unit;
        Controls().Enable(kKg, unit == 0);
        Controls().Enable(kLb, unit != 0);
    };
    OnClicked(kMetric, [labels] { labels(0); });
    OnClicked(kEnglish, [labels] { labels(1); });
}

bool FeedCalculatorDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // Starts with kg shown and lb greyed, whatever unitSystem holds.
    Controls().Enable(kKg, true);
    Controls().Enable(kLb, false);
    return true;
}

void FeedCalculatorDialog::DoDataExchange(DataExchange& dx) {
    // Spare fields are bound too. They count toward the 100 % check in Calculate but add no
    // nutrients, because the weighting loop stops at kFeedCount.
    for (int k = 0; k < kPercentCount; ++k) dx.Text(PercentId(k), percent[static_cast<std::size_t>(k)]);
    dx.Text(kFeedRate, feedRate);
    dx.Text(kDryMatter, dryMatter);
    dx.Text(kCrudeProtein, crudeProtein);
    dx.Text(kPhosphorus, phosphorus);
    dx.Radio(kMetric, unitSystem);
}

// Dry matter is the feed rate times each feed's share times its dry matter percent. Protein and
// phosphorus are weighted by the shares alone. For example, 50 % Alfalfa and 50 % Almond at a rate
// of 10 give 0.5*10*0.903 + 0.5*10*0.869 = 8.86 for dry matter. Protein is 0.5*19.2 + 0.5*6.5 =
// 12.85 and phosphorus is 0.205.
void FeedCalculatorDialog::Calculate() {
    if (!UpdateData(true)) return;
    float sum = 0;
    for (float p : percent) sum += p;
    // Typed decimals (33.3 + 33.3 + 33.4) rarely add up to exactly 100 in
    // single precision; a ration a hundredth of a percent off is whole.
    if (std::fabs(sum - 100.0f) > 0.01f) {
        platform::MessageBox("PLease make sure the sum of the percents to be 100");
        return;
    }
    // Reset so that pressing Calculate again does not add onto the last result.
    dryMatter = 0;
    crudeProtein = 0;
    phosphorus = 0;
    const auto& library = FeedLibrary();
    for (int k = 0; k < kFeedCount; ++k) {
        // Each share counts as typed: 60.5 % weighs 60.5 %, not 60 %.
        const float p = percent[static_cast<std::size_t>(k)];
        // Skips zero, negative and NaN shares.
        if (!(p > 0)) continue;
        const Feed& feed = library[static_cast<std::size_t>(k)];
        // The rate is used as typed; the unit choice does not scale it.
        dryMatter += p * 0.01f * feedRate * 0.01f * feed.dryMatter;
        crudeProtein += p * 0.01f * feed.crudeProtein;
        phosphorus += p * 0.01f * feed.phosphorus;
    }
    // Shows the three results in their fields.
    UpdateData(false);
}

void FeedCalculatorDialog::OnOK() {
    // Reads the fields again, so the written values are whatever the result fields hold now,
    // whether or not Calculate was pressed. They are written as three numbers with six decimals,
    // for example "8.860000 12.850000 0.205000".
    if (!UpdateData(true)) return;
    WriteWorkingTextOrExit(FeedCompositionPath(),
                           siteinput::FormatText("%f %f %f", dryMatter, crudeProtein, phosphorus));
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::sheets
