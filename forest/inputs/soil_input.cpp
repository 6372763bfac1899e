/*
 * Runs the soil-parameter dialog and turns its values into the model's soil files. The constructor
 * lays out paired forest-floor and mineral-soil fields and wires kill-focus handlers that keep
 * derived values in step: layer counts and SOC stocks from thicknesses, humus as the remainder of
 * litter and humads, and stocks rescaled by stone fractions. The input-set button fills the
 * members from a stored set, from the stand's carbon pools, or from fixed values for land type 1.
 * OnOK checks texture and pH, then either runs the regional set-up or calls WriteSoilFiles. That
 * call must run SoilLayerText before SoilPText, since the first sets F and C1 to C3, which the
 * second prints; save_soil.txt is written last.
 */
#include "soil_input.h"

#include "input_set.h"

#include <algorithm>
#include <cmath>

#include "forest_files.h"
#include "input_bounds.h"
#include "input_support.h"
#include "vesk/platform/messages.h"

namespace vesk::forest::inputs {

namespace ui = platform::ui;
using vesk::forest::kMaxPH;
using vesk::forest::kMinPH;

namespace {

constexpr int kTexture = 1040, kHumus = 1041, kUseSet = 1015, kReview = 1016;

// Reached through TextureOf by class minus one. The -1 field capacity and wilting point of the
// last row are what SetTextureParameters skips with its >= 0 tests.
const TextureRow kTextures[12] = {
    {"Sand", 1.58f, 0.15f, 0.10f, 1.3f, 0.087f, 0.37f, 0.456f, 0.03f},
    {"Loamy_sand", 1.60f, 0.25f, 0.13f, 1.264f, 0.079f, 0.38f, 0.345f, 0.06f},
    {"Sandy_loam", 1.52f, 0.32f, 0.15f, 1.277f, 0.0428f, 0.34f, 0.208f, 0.09f},
    {"Loam", 1.45f, 0.45f, 0.22f, 1.116f, 0.036f, 0.36f, 0.0417f, 0.19f},
    {"Silty_loam", 1.46f, 0.43f, 0.20f, 1.275f, 0.0167f, 0.40f, 0.0432f, 0.18f},
    {"Sa_cl_loam", 1.41f, 0.52f, 0.24f, 1.105f, 0.0198f, 0.39f, 0.0378f, 0.27f},
    {"Si_cl_loam", 1.42f, 0.55f, 0.26f, 1.126f, 0.0133f, 0.42f, 0.0102f, 0.34f},
    {"Clay_loam ", 1.44f, 0.57f, 0.27f, 1.09f, 0.0084f, 0.43f, 0.0147f, 0.41f},
    {"Sandy_clay", 1.45f, 0.60f, 0.28f, 1.094f, 0.0075f, 0.45f, 0.013f, 0.43f},
    {"Silty_clay", 1.47f, 0.63f, 0.30f, 1.063f, 0.0331f, 0.50f, 0.0065f, 0.49f},
    {"Clay", 1.49f, 0.82f, 0.45f, 1.082f, 0.0068f, 0.51f, 0.0077f, 0.63f},
    // The organic class keeps the field capacity and wilting point it had.
    {"Organic   ", 1.34f, -1.0f, -1.0f, 1.0f, 0.002f, 0.625f, 1.0f, 0.03f},
};

// The exchanged values: control, label, and whether an int.
struct SoilField {
    int id;
    const char* label;
};

// F = 7 / (rainN + 2.1): a rainN of 1.4 gives 7 / 3.5 = 2.0. A rainN of -2.1 divides by zero;
// SoilLayerText turns away any F that is not finite and above 0.
float SiteFertilityFromSite() {
    const SiteValues site = ReadSiteFile("Can not find file %s");
    return F32(7.0 / (static_cast<double>(site.rainN) + 2.1));
}

}  // namespace

// Only classes 1 to 12 match; class 0, which an empty list selection plus one gives, yields
// nullptr.
const TextureRow* TextureOf(int textureClass) {
    return textureClass >= 1 && textureClass <= 12 ? &kTextures[textureClass - 1] : nullptr;
}

const std::vector<WetSoilHorizon>& DefaultWetSoilHorizons() {
    // Built once on first call and shared by reference. Columns follow WetSoilText's print order:
    // depth, bulk density, clay, conductivity, porosity, field capacity, wilting point, upper and
    // under roots, pH, total carbon, litter, litter C/N, humads, humus.
    static const std::vector<WetSoilHorizon> horizons = {
        {10.0f, 0.05f, 2.0f, 12.0f, 0.95f, 0.35f, 0.08f, 1.0f, 1.0f, 4.6f, 2.00f, 90.0f, 40.0f, 10.0f, 0.0f},
        {30.0f, 0.10f, 2.0f, 12.0f, 0.90f, 0.54f, 0.13f, 0.5f, 0.5f, 4.6f, 5.00f, 10.0f, 40.0f, 50.0f, 40.0f},
        {50.0f, 0.15f, 2.0f, 12.0f, 0.85f, 0.63f, 0.20f, 0.2f, 0.2f, 4.6f, 2.00f, 0.0f, 40.0f, 50.0f, 50.0f},
        {100.0f, 0.20f, 2.0f, 12.0f, 0.80f, 0.62f, 0.18f, 0.1f, 0.1f, 4.6f, 1.00f, 0.0f, 40.0f, 40.0f, 60.0f},
        {150.0f, 0.20f, 2.0f, 12.0f, 0.80f, 0.62f, 0.20f, 0.0f, 0.0f, 4.6f, 1.00f, 0.0f, 40.0f, 40.0f, 60.0f},
    };
    return horizons;
}

std::string WetSoilText(int decompositionFactor, float albedo, const std::vector<WetSoilHorizon>& horizons) {
    const char* row = "%5.1f %5.2f %4.1f %5.1f %5.2f %5.2f %5.2f %4.1f %4.1f %4.1f %5.2f %5.1f %5.1f %5.1f %5.1f\n";
    // The header's count covers the real horizons only; the two all-zero rows appended below are
    // not counted.
    std::string t = Text("%d\n%f\n%d\n", decompositionFactor, albedo, static_cast<int>(horizons.size()));
    for (const WetSoilHorizon& h : horizons) {
        Appendf(t, row, h.depth, h.bulkDensity, h.clay, h.conductivity, h.porosity, h.fieldCapacity, h.wiltingPoint,
                h.upperRoots, h.underRoots, h.pH, h.totalCarbon, h.litter, h.litterCN, h.humads, h.humus);
    }
    for (int i = 0; i < 2; ++i) {
        Appendf(t, row, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    }
    return t;
}

SoilInputDialog::SoilInputDialog() : Dialog(kId, "Input Soil Parameters") {
    wetSoilHorizons = DefaultWetSoilHorizons();
    auto& c = Controls();
    c.AddEdit(1030, "Soil profile thickness (m)").Range(0, 100);
    c.AddEdit(1034, "Total layers").ReadOnly();
    // Both lists are sorted, and the leading digits keep their order equal to class order. The
    // texture class is therefore the selection plus one, and the humus type is the selection
    // itself, with the blank item first.
    c.AddComboBox(kHumus, "Humus type").Sorted().Items({"   ", "1  Rohhumus", "2  Moder", "3  Mulls"});
    c.AddComboBox(kTexture, "Mineral soil texture")
        .Sorted()
        .Items({"01  Sand                0.03", "02  Loamy sand          0.06", "03  Sandy loam          0.09",
                "04  Loam                0.18", "05  Silty loam          0.19", "06  Sandy clay loam     0.27",
                "07  Silty clay loam     0.34", "08  Clay loam           0.40", "09  Sandy clay          0.43",
                "10  Silty clay          0.49", "11  Clay                0.63", "12  Organic or peat     <0.05"});
    c.AddEdit(1043, "Bypass flow: 0 - No, 1 - Yes").Range(0, 1);
    c.AddEdit(1035, "Drained years");
    // The two columns: forest floor, mineral soil.
    c.AddText("");
    c.AddText("Forest floor").Beside();
    c.AddText("Mineral soil").Beside();
    auto row = [&c](const char* title, int organic, int mineral) {
        c.AddText(title);
        c.AddEdit(organic, "").Beside();
        c.AddEdit(mineral, "").Beside();
    };
    row("Thickness (m)", 1127, 1126);
    row("Layers", 1013, 1014);
    row("pH", 1033, 1032);
    row("SOC, kg C/ha", 1029, 1031);
    row("SOC, kg C/kg 5 cm", 1050, 1075);
    row("Stone fraction (0-1)", 1045, 1044);
    c.AddGroupBox(1200, "Parameters").Column(1);
    c.BeginGroup(1200);
    c.AddText("");
    c.AddText("Organic").Beside();
    c.AddText("Mineral").Beside();
    row("Bulk density, g/cm3", 1036, 1066);
    row("Clay %", 1037, 1067);
    row("Hydrological conductivity, cm/min", 1038, 1068);
    row("Porosity", 1039, 1069);
    row("Field capacity", 1042, 1070);
    row("Wilting point", 1046, 1071);
    row("Litter fraction", 1062, 1077);
    row("Humads fraction", 1063, 1078);
    row("Humus fraction", 1064, 1121);
    c.EndGroup();
    // Hidden edits give the four root indexes a control, so DoDataExchange and the save text carry
    // them through unchanged.
    for (int id : {1049, 1074, 1047, 1072}) c.AddEdit(id, "").Hidden().Disabled();
    c.AddButton(kUseSet, "Use data from the selected input file, or obtain default library data");
    c.AddButton(kReview, "Review and modify");
    ui::AddOkCancel(c, "Confirm");
    // At most one floor layer fewer than the profile limit leaves room for the single mineral
    // layer the layer rule always keeps.
    c.SetRange(1013, 0, kMaxSoilLayers - 1);
    c.SetRange(1014, 0, kMaxMineralLayers);
    // Stone fractions stay below 1; ApplyStoneFraction divides by 1 minus the applied fraction.
    c.SetRange(1044, 0, 0.99);
    c.SetRange(1045, 0, 0.99);

    On(kHumus, ui::Notification::SelChange, [this] {
        if (!UpdateData(true)) return;
        // The selection index is stored directly as the humus type.
        humusType = Controls().Selection(kHumus);
    });
    On(1127, ui::Notification::KillFocus, [this] { OnKillfocusOrganicThickness(); });
    On(1075, ui::Notification::KillFocus, [this] { OnKillfocusMineralSoc(); });
    // Each fraction field recomputes humus for its own column only.
    for (int id : {1062, 1063}) On(id, ui::Notification::KillFocus, [this] { CheckFractions(true); });
    for (int id : {1077, 1078}) On(id, ui::Notification::KillFocus, [this] { CheckFractions(false); });
    On(1044, ui::Notification::KillFocus, [this] { ApplyStoneFraction(true); });
    On(1045, ui::Notification::KillFocus, [this] { ApplyStoneFraction(false); });
    OnClicked(kUseSet, [this] { OnUseSelectedInputSet(); });
    OnClicked(kReview, [this] { OnReviewAndModify(); });
}

void SoilInputDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(1030, profileThickness);
    dx.Text(1127, organicThickness);
    dx.Text(1033, organicPH);
    dx.Text(1126, mineralThickness);
    dx.Text(1032, mineralPH);
    dx.Text(1029, organicSoc);
    dx.Text(1031, mineralSoc);
    dx.Text(1034, totalLayers);
    dx.Text(1036, organicBulk);
    dx.Text(1066, mineralBulk);
    dx.Text(1037, organicClay);
    dx.Text(1067, mineralClay);
    dx.Text(1038, organicConductivity);
    dx.Text(1068, mineralConductivity);
    dx.Text(1039, organicPorosity);
    dx.Text(1069, mineralPorosity);
    dx.Text(1042, organicFieldCapacity);
    dx.Text(1070, mineralFieldCapacity);
    dx.Text(1046, organicWiltingPoint);
    dx.Text(1071, mineralWiltingPoint);
    dx.Text(1049, organicRoot1);
    dx.Text(1074, mineralRoot1);
    dx.Text(1047, organicRoot2);
    dx.Text(1072, mineralRoot2);
    dx.Text(1050, organicTopSoc);
    dx.Text(1075, mineralTopSoc);
    dx.Text(1062, organicLitter);
    dx.Text(1077, mineralLitter);
    dx.Text(1063, organicHumads);
    dx.Text(1078, mineralHumads);
    dx.Text(1064, organicHumus);
    dx.Text(1121, mineralHumus);
    dx.Text(1043, bypassFlow);
    dx.Text(1013, organicLayers);
    dx.Text(1014, mineralLayers);
    dx.Text(1044, mineralStone);
    dx.Text(1045, organicStone);
    dx.Text(1035, drainedYears);
}

bool SoilInputDialog::ApplyLayerRule() {
    // Whole layers only, truncated. The floor gets at least one layer even at 0 m, and mineral
    // layers are clamped to 1 to kMaxMineralLayers.
    const int organic = std::max(1, static_cast<int>(organicThickness / kFloorLayerThickness));
    const int mineral = std::clamp(static_cast<int>((profileThickness - organicThickness) / kMineralLayerThickness),
                                   1, kMaxMineralLayers);
    // Refused before any member changes, so the form keeps what was typed.
    if (organic + mineral > kMaxSoilLayers) {
        platform::MessageBox(Text("A forest floor of %g m makes %d layers of 0.12 m; a profile holds at most %d layers, "
                                  "%d of them under the forest floor here",
                                  organicThickness, organic, kMaxSoilLayers, mineral));
        return false;
    }
    organicLayers = organic;
    mineralLayers = mineral;
    // Mineral thickness is taken from the typed values. The profile is then rebuilt from whole
    // layers: 12 floor and 1 mineral layers give 12 × 0.12 + 0.021 = 1.461 m.
    mineralThickness = profileThickness - organicThickness;
    totalLayers = organic + mineral;
    profileThickness = F32(organic * 0.12 + mineral * 0.021);
    return true;
}

float SoilInputDialog::SetLayerProfile() {
    ReadLandFile();
    float stock = 0;
    // Bounded by kMaxSoilLayers as well, so floorSoc is written at indexes 1 to kMaxSoilLayers at
    // most.
    for (int i = 1; i <= organicLayers && i <= kMaxSoilLayers; ++i) {
        const double d = 0.12 * i;
        // Carbon concentration by the layer's depth d. Layer 1 at 0.12 m gives about 0.04266,
        // which adds about 25594 kg C/ha at × 600000.
        floorSoc[i] = F32(0.0425 + 0.0013 * d - 0.000003 * d * d);
        stock = F32(stock + F32(floorSoc[i] * 600000.0));
    }
    organicSoc = stock;
    return stock;
}

float SoilInputDialog::SumLayerSeries(float concentration) const {
    // v is the top layer's stock, and each lower layer halves it. A concentration of 0.05 gives v
    // = 12600, and 3 layers give 12600 + 6300 + 3150 = 22050. The sum stays below 2v and is 0 with
    // no mineral layers.
    const float v = F32(concentration * 0.021 * 1.2 * 10000000.0);
    float sum = 0;
    for (int k = 1; k <= mineralLayers; ++k) sum = F32(sum + F32(v / std::pow(2.0, k - 1)));
    return sum;
}

void SoilInputDialog::SetTextureParameters() {
    const TextureRow* row = TextureOf(textureClass);
    // An unknown class leaves every member as it was.
    if (row == nullptr) return;
    textureName = row->name;
    textureBulk = row->bulkDensity;
    if (row->fieldCapacity >= 0) textureFieldCapacity = row->fieldCapacity;
    if (row->wiltingPoint >= 0) textureWiltingPoint = row->wiltingPoint;
    textureN = row->n;
    textureAlpha = row->alpha;
    texturePorosity = row->porosity;
    // In callerMode 3 (set by WriteSoilFiles), only the texture copies change; the typed mineral
    // values are kept.
    if (callerMode == 3) return;
    mineralClay = row->clay;
    mineralConductivity = row->conductivity;
    // Humus, litter and humads sum to 1: F of 2 gives 0.6, 0.08 and 0.32.
    const float h = F32(0.4 + 0.1 * F);
    mineralHumus = h;
    mineralLitter = F32((1.0 - h) * 0.2);
    mineralHumads = F32((1.0 - h) * 0.8);
    // o is the organic share that pulls porosity and alpha toward the organic row's 0.625 and
    // 0.002.
    const double o = 0.003 + mineralTopSoc;
    texturePorosity = F32((1 - o) * row->porosity + o * 0.625);
    textureAlpha = F32((1 - o) * row->alpha + o * 0.002);
    // The van Genuchten retention form with m = 1 - 1/n, taken at 30000 and 300. An n of 1 makes m
    // 0, so both the wilting point and the field capacity equal the porosity.
    const double m = 1 - 1.0 / textureN;
    textureWiltingPoint = F32(texturePorosity / std::pow(1 + std::pow(30000 * textureAlpha, textureN), m));
    textureFieldCapacity = F32(texturePorosity / std::pow(1 + std::pow(300 * textureAlpha, textureN), m));
    mineralFieldCapacity = textureFieldCapacity;
    mineralWiltingPoint = textureWiltingPoint;
}

std::optional<std::string> SoilInputDialog::SoilLayerText(std::string& refusal) {
    // Only the layer structure is checked here; nothing is built on refusal.
    if (organicLayers < 0 || mineralLayers < 1 || mineralLayers > kMaxMineralLayers ||
        organicLayers + mineralLayers > kMaxSoilLayers) {
        refusal = Text("A profile of %d forest-floor and %d mineral layers does not fit: at most %d layers, 1 to %d of "
                       "them mineral",
                       organicLayers, mineralLayers, kMaxSoilLayers, kMaxMineralLayers);
        return std::nullopt;
    }
    // Measured floor layers must map one to one onto the floor's layers.
    if (!measuredFloor.empty() && static_cast<int>(measuredFloor.size()) != organicLayers) {
        refusal = Text("%d measured forest-floor layers for a floor of %d layers", static_cast<int>(measuredFloor.size()),
                       organicLayers);
        return std::nullopt;
    }
    C1 = 24;
    C3 = 240;
    // C2 is the harmonic mean of C1 and C3: 2 × 24 × 240 / 264 ≈ 43.64.
    C2 = F32(2.0 * C1 * C3 / (C1 + C3));
    // The site fertility Fore-1 carries, from the same rule and the same
    // site file, without the rounding of its printed copy.
    F = SiteFertilityFromSite();
    // `!(F > 0)` also catches NaN.
    if (!(F > 0) || !std::isfinite(F)) {
        refusal = Text("A site fertility class of %g cannot be used; please check N in precipitation in the climate "
                       "dialog",
                       F);
        return std::nullopt;
    }
    const float s = mineralTopSoc;
    const double f = F;
    std::string t = Text("%f %f %f\n", 0.0, 0.0, 0.0);
    Appendf(t, "%d\n", organicLayers + mineralLayers);
    // The floor's pools carry the stock the dialog shows, split over its
    // layers by the carbon profile at each layer's depth.
    double profileSum = 0;
    // profileSum normalises the shares, so the layers' `a` values add up to organicSoc. With no
    // floor layers, neither loop runs.
    for (int i = 1; i <= organicLayers; ++i) {
        const double d = 0.12 * i;
        floorSoc[i] = F32(0.0425 + 0.0013 * d - 0.000003 * d * d);
        profileSum += floorSoc[i];
    }
    for (int i = 1; i <= organicLayers; ++i) {
        float vll, ll, rl, hd, hu, bulk;
        float temperature = 0;
        if (!measuredFloor.empty()) {
            const MeasuredFloorLayer& layer = measuredFloor[static_cast<std::size_t>(i - 1)];
            vll = F32(layer.litter * 0.1);
            ll = F32(layer.litter * 0.2);
            rl = F32(layer.litter * 0.7);
            hd = layer.humads;
            hu = layer.humus;
            bulk = layer.bulkDensity;
            temperature = layer.temperature;
        } else {
            const float a = F32(organicSoc * (floorSoc[i] / profileSum));
            // The top two layers use fixed fractions 0.5, 0.45 and 0.05 whatever was typed.
            const double litter = i <= 2 ? 0.5 : organicLitter;
            const double humads = i <= 2 ? 0.45 : organicHumads;
            const double humus = i <= 2 ? 0.05 : organicHumus;
            vll = F32(a * litter * 0.1);
            ll = F32(a * litter * 0.2);
            rl = F32(a * litter * 0.7);
            hd = F32(a * humads);
            hu = F32(a * humus);
            bulk = organicBulk;
        }
        // With F of 2.0 and vll + ll + hd of 1000, x = 1000 / 2 / 5000 = 0.1.
        const float x = F32((static_cast<double>(vll) + ll + hd) / f / 5000.0);
        const double h = hd;
        Appendf(t, "%f %f %f %f %f\n", h * 0.01, h * 0.001, 0.05, 0.005, 0.005);
        Appendf(t, "%f %f %f %f %f %f %f\n", vll, ll, rl, h * 0.2 * 0.9, h * 0.2 * 0.1, h * 0.8, hu);
        Appendf(t, "%f %f %f %f %f\n", 0.0, x, x, 5.0 * x, 0.0);
        Appendf(t, "%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, temperature);
        // The model takes the second value as the layer's bulk density.
        Appendf(t, "%f %f %f %f %f %f\n", 0.54 - 0.12 * humusType, bulk, organicPorosity, organicFieldCapacity, 0.0,
                organicPH);
        // Each layer ends with blank lines; the mineral layers below repeat the same six-line
        // layout.
        Appendf(t, "%f \n\n", kFloorLayerThickness);
        t += "\n";
    }
    t += "\n";
    const double vllc = s * static_cast<double>(mineralLitter) * 0.1, llc = s * static_cast<double>(mineralLitter) * 0.2,
                 rlc = s * static_cast<double>(mineralLitter) * 0.7;
    const double hc = s * static_cast<double>(mineralHumads), uc = s * static_cast<double>(mineralHumus);
    // q1 and q2 scale with the litter and humads shares of the top concentration and fall as F
    // grows.
    const double q1 = (static_cast<double>(mineralLitter) + mineralHumads) * s / f / 2500.0;
    const double q2 = q1 / 1000.0;
    // m is bulk density × 210000: the kilograms in a 0.021 m layer over one hectare, for g/cm3. A
    // bulk density of 1.2 gives 252000.
    const float m = F32(mineralBulk * 0.021 * 10000000.0);
    for (int j = 0; j < mineralLayers; ++j) {
        // Pools fall by 1.5 per layer (layer 2 divides by 2.25). The p values fall by 1.5^(0.21
        // j), so layer 2 divides by about 1.186.
        const double div = std::pow(1.5, j);
        const float vll = F32(vllc * m / div), ll = F32(llc * m / div), rl = F32(rlc * m / div);
        const float hd = F32(hc * m / div), hu = F32(uc * m / div);
        const float total = F32(static_cast<double>(vll) + ll + rl + hd + hu);
        const double g = std::pow(1.5, j * 0.021 / 0.1);
        const float p1 = F32(q1 * m / g), p2 = F32(q2 * 0.7 * m / g), p3 = F32(q2 * 0.3 * m / g);
        // Layers beyond the temperature list get 0.
        const float temperature =
            j < static_cast<int>(mineralTemperatures.size()) ? mineralTemperatures[static_cast<std::size_t>(j)] : 0.0f;
        const double h = hd;
        Appendf(t, "%f %f %f %f %f\n", h * 0.0001, h * 0.001, 0.05, 0.005, 0.005);
        Appendf(t, "%f %f %f %f %f %f %f\n", vll, ll, rl, h * 0.2 * 0.9, h * 0.2 * 0.1, h * 0.8, hu);
        Appendf(t, "%f %f %f %f %f\n", 0.0, p1, p2, p3, 0.0);
        Appendf(t, "%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, temperature);
        Appendf(t, "%f %f %f %f %f %f\n", total, mineralBulk, mineralPorosity, mineralFieldCapacity, 0.0, mineralPH);
        Appendf(t, "%f \n\n", kMineralLayerThickness);
        t += "\n";
    }
    Appendf(t, "%f %f %f\n", 0.0, 0.0, 0.0);
    return t;
}

std::optional<std::string> SoilInputDialog::SoilPText(std::string& refusal) const {
    // Every value below needs a known texture class.
    if (TextureOf(textureClass) == nullptr) {
        refusal = "Please specify soil texture";
        return std::nullopt;
    }
    // The conductivity index is its logarithm.
    if (!(mineralConductivity > 0)) {
        refusal = "The mineral soil's hydrological conductivity must be above 0";
        return std::nullopt;
    }
    const double clay = mineralClay;
    std::string t = Text("%d %s %f %f %f\n", textureClass, textureName.c_str(), clay, mineralPorosity,
                         mineralConductivity);
    Appendf(t, "%f %f %f %f %f \n", mineralFieldCapacity, mineralWiltingPoint, textureN, textureAlpha, mineralPH);
    Appendf(t, "%f %f %f %f %f\n", mineralTopSoc, mineralLitter, mineralHumads, mineralHumus, 0.021);
    // For a conductivity of 0.0428, 1 - ln(0.0428) ≈ 4.151.
    Appendf(t, "%f %f %d %d %f\n", clay * 46.0, profileThickness, organicLayers + mineralLayers, organicLayers,
            1.0 - std::log(static_cast<double>(mineralConductivity)));
    // A clay value of 0.2 gives 0.19 × 6.45 + 1 = 2.2255.
    Appendf(t, "%f %f %f %f %f\n", (clay - 0.01) * 6.45 + 1.0, static_cast<double>(bypassFlow), 8.0, 12.0, 12.5);
    // C1 to C3 hold whatever the last SoilLayerText call set.
    Appendf(t, "%f %f %f %f %f\n", C1, C2, C3, organicFieldCapacity, organicWiltingPoint);
    Appendf(t, "%f\n", 1.2);
    // Mineral first, then forest floor, as DoDataExchange binds 1044 and 1045.
    Appendf(t, "%f %f\n", mineralStone, organicStone);
    return t;
}

bool SoilInputDialog::WriteSoilFiles() {
    const LandChoice land = ReadLandFile();
    // Layer thickness by position: floor layers first, mineral layers after them.
    for (int i = 1; i <= organicLayers && i <= kMaxSoilLayers; ++i) layerThickness[i] = kFloorLayerThickness;
    for (int i = organicLayers + 1; i <= organicLayers + mineralLayers && i <= kMaxSoilLayers; ++i) {
        layerThickness[i] = kMineralLayerThickness;
    }
    // Makes SetTextureParameters keep the typed mineral values.
    callerMode = 3;
    std::string refusal;
    const std::optional<std::string> layers = SoilLayerText(refusal);
    // Run only after the layers succeed, so the textureN and textureAlpha that SoilPText prints
    // come from the current texture.
    if (layers) SetTextureParameters();
    const std::optional<std::string> parameters = layers ? SoilPText(refusal) : std::nullopt;
    // Nothing is written if either text is refused; the message is the refusal that was set.
    if (!layers || !parameters) {
        platform::MessageBox(refusal);
        return false;
    }
    // WetSoil is written only for land type 1 with approach 2.
    if (land.landType == 1 && land.approach == 2) {
        WriteInputFile(InputFile("WetSoil"), WetSoilText(wetSoilDecomposition, wetSoilAlbedo, wetSoilHorizons));
    }
    WriteInputFile(InputFile("Soil-1"), *layers);
    WriteInputFile(InputFile("Soil_P"), *parameters);
    return true;
}

void SoilInputDialog::WriteSoilSaveSection() { WriteInputFile(SaveFile("save_soil.txt"), SoilSaveText()); }

std::string SoilInputDialog::SoilSaveText() const {
    // Each line is an 8-wide value, the pad and a label. The 40 values follow the order in which
    // TakeInputSet reads set.soil.
    const char* pad = "               -";
    std::string t;
    auto f2 = [&](float v, const char* label) { Appendf(t, "%8.2f%s%s\n", v, pad, label); };
    auto d = [&](int v, const char* label) { Appendf(t, "%8d%s%s\n", v, pad, label); };
    auto f4 = [&](float v, const char* label) { Appendf(t, "%8.4f%s%s\n", v, pad, label); };
    f2(profileThickness, "soil profile thickness, m");
    d(totalLayers, "number of profile layers");
    f2(organicThickness, "organic layer depth, m");
    d(organicLayers, "number of organic layers");
    f2(mineralThickness, "mineral layer depth, m");
    d(mineralLayers, "number of mineral layers");
    f2(organicPH, "organic layer pH");
    f2(mineralPH, "mineral layer pH");
    d(humusType, "humus texture");
    d(textureClass, "mineral soil texture");
    f4(organicTopSoc, "SOC concentration in top organic layer, kg C/kg");
    f4(mineralTopSoc, "SOC concentration in top mineral layer, kg C/kg");
    f4(organicSoc, "total SOC in organic layer, kg C/ha");
    f4(mineralSoc, "total SOC in mineral layer, kg C/ha");
    d(bypassFlow, "bypass flow index");
    f4(organicBulk, "organic layer bulk density, g/cm3");
    f4(mineralBulk, "mineral layer bulk density, g/cm3");
    f4(organicClay, "organic layer clay fraction");
    f4(mineralClay, "mineral layer clay fraction");
    f4(organicConductivity, "organic layer saturated hydrlogical conductivity, cm/min");
    f4(mineralConductivity, "mineral layer saturated hydrlogical conductivity, cm/min");
    f4(organicPorosity, "organic layer porosity");
    f4(mineralPorosity, "mineral layer porosity");
    f4(organicFieldCapacity, "organic layer field capacity, wfps");
    f4(mineralFieldCapacity, "mineral layer field capacity, wfps");
    f4(organicWiltingPoint, "organic layer wilting point, wfps");
    f4(mineralWiltingPoint, "mineral layer wilting point, wfps");
    f4(organicLitter, "organic layer litter fraction");
    f4(mineralLitter, "mineral layer litter fraction");
    f4(organicHumads, "organic layer humads fraction");
    f4(mineralHumads, "mineral layer humads fraction");
    f4(organicHumus, "organic layer humus fraction");
    f4(mineralHumus, "mineral layer humus fraction");
    f4(organicRoot1, "organic layer root index 1");
    f4(mineralRoot1, "mineral layer root index 1");
    f4(organicRoot2, "organic layer root index 2");
    f4(mineralRoot2, "mineral layer root index 2");
    f4(mineralStone, "stone fraction in mineral soil");
    f4(organicStone, "stone fraction in forest floor");
    f4(drainedYears, "drained years");
    return t;
}

void SoilInputDialog::OnOK() {
    if (!UpdateData(true)) return;
    // The selection is -1 when nothing is chosen.
    const int texture = Controls().Selection(kTexture);
    // Without a texture there is nothing to write Soil_P from: say so and
    // keep the dialog open.
    if (texture < 0) {
        platform::MessageBox("Please specify soil texture");
        return;
    }
    textureClass = texture + 1;
    humusType = Controls().Selection(kHumus);
    // Both soil files carry the two pH values, and the model takes no soil
    // outside this range: say so here, where they can be typed.
    for (const auto& [value, what] : {std::pair{organicPH, "forest floor's"}, std::pair{mineralPH, "mineral soil's"}}) {
        if (!(value >= kMinPH && value <= kMaxPH)) {
            platform::MessageBox(Text("The %s pH is %g; please give a pH between %g and %g", what, value, kMinPH, kMaxPH));
            return;
        }
    }
    // The land and site files must exist before anything is written.
    if (SaidEarlierInputMissing({"land", "site"})) return;
    if (!driveHold_.Hold()) return;
    MakeInputFolders();
    // The set keeps what the dialog shows; the set-up below puts the
    // texture's own values into some members as it writes the soil files.
    const std::string saved = SoilSaveText();
    // An upland whose carbon pools this showing derived from its stand is
    // set up from them; a profile the user described is written as given.
    const bool setUp = poolsDerived_ && ReadLandFile().landType == 0;
    // Pools taken with an input set have no C_pool yet: it is written from
    // them and the SOC stocks the dialog shows, as a review writes it.
    if (setUp && poolsFromSet_) {
        ReadForeFile();
        WriteCarbonPoolFile("", 0);
    }
    // A failure on either path keeps the dialog open, with save_soil.txt unwritten.
    if (setUp ? !SetupRegionalSoil("", 0) : !WriteSoilFiles()) return;
    WriteInputFile(SaveFile("save_soil.txt"), saved);
    EndDialog(ui::kIdOk);
}

void SoilInputDialog::OnKillfocusOrganicThickness() {
    if (!UpdateData(true)) return;
    if (SaidEarlierInputMissing({"land"})) return;
    // Only land type 1 recomputes layers; a refused layer rule leaves both stocks as they were.
    if (ReadLandFile().landType == 1 && ApplyLayerRule()) {
        organicSoc = SetLayerProfile();
        mineralSoc = SumLayerSeries(mineralTopSoc);
    }
    UpdateData(false);
}

void SoilInputDialog::OnKillfocusMineralSoc() {
    // Captured before the read so the old concentration is known. A stock of 22050 at 0.05 becomes
    // 44100 when 0.1 is typed.
    const float previous = mineralTopSoc;
    if (!UpdateData(true)) return;
    // Rescale the stock by the change of concentration; from nothing
    // there is no ratio, so the stock follows the series instead.
    mineralSoc = previous > 0 ? F32(static_cast<double>(mineralSoc) * mineralTopSoc / previous)
                              : SumLayerSeries(mineralTopSoc);
    previousMineralSoc_ = mineralTopSoc;
    UpdateData(false);
}

void SoilInputDialog::CheckFractions(bool organic) {
    if (!UpdateData(true)) return;
    float& litter = organic ? organicLitter : mineralLitter;
    float& humads = organic ? organicHumads : mineralHumads;
    float& humus = organic ? organicHumus : mineralHumus;
    // Humus is the remainder: 0.3 and 0.5 give 0.2, while 0.6 and 0.5 give -0.1 and are refused.
    // On refusal the member already holds the remainder, but the controls are not refreshed.
    humus = F32(1.0 - litter - humads);
    if (litter <= 0 || humads <= 0 || humus <= 0) {
        platform::MessageBox("0 or less is not allowed. Please try again");
        return;
    }
    UpdateData(false);
}

void SoilInputDialog::ApplyStoneFraction(bool mineral) {
    if (!UpdateData(true)) return;
    // The stones take their share once: a fraction changed later replaces
    // the one applied before instead of adding to it.
    const float fraction = mineral ? mineralStone : organicStone;
    float& applied = mineral ? appliedMineralStone_ : appliedOrganicStone_;
    if (fraction != applied) {
        // Applying 0.2 after 0 gives a ratio of 0.8. Changing it to 0.5 then gives 0.5 / 0.8 =
        // 0.625, so the net factor is 0.5.
        const double ratio = (1.0 - fraction) / (1.0 - applied);
        float& concentration = mineral ? mineralTopSoc : organicTopSoc;
        float& stock = mineral ? mineralSoc : organicSoc;
        concentration = F32(concentration * ratio);
        stock = F32(stock * ratio);
        applied = fraction;
    }
    UpdateData(false);
}

void SoilInputDialog::OnUseSelectedInputSet() {
    if (SaidEarlierInputMissing({"land"})) return;
    const ModeFile mode = ReadModeFile();
    const LandChoice land = ReadLandFile();
    // Mode flag 1 takes values from the selected set; any other flag builds them here.
    if (mode.flag == 1) {
        const InputSet* set = UseSelectedSet();
        if (set == nullptr) return;
        // An upland set up from its stand's carbon pools (its Soil_P names
        // the texture "soil") is set up from them again: the stand's litter
        // gives the pools' shares, the set's SOC stocks their sizes.
        const bool fromPools = land.landType == 0 && SetUpFromPools(*set);
        if (fromPools && SaidEarlierInputMissing({"site", "Fore-1"})) return;
        TakeInputSet(*set);
        // The two lists show the set's humus type and texture, so that
        // Confirm takes them as it would the user's choice.
        auto& c = Controls();
        // A value outside the list clears the selection rather than pointing at the wrong item.
        c.SetSelection(kHumus, humusType >= 0 && humusType < c.Count(kHumus) ? humusType : -1);
        c.SetSelection(kTexture, TextureOf(textureClass) != nullptr ? textureClass - 1 : -1);
        if (fromPools) {
            // TakeInputSet is applied again whether LoadVegetationForSoil succeeds or not, so the
            // members shown are the set's.
            if (!LoadVegetationForSoil(0)) {
                TakeInputSet(*set);
                UpdateData(false);
                return;
            }
            // The dialog holds the set's values, the pools' shares beside them.
            TakeInputSet(*set);
            // OnOK reads these two flags to choose the set-up path and to write C_pool first.
            poolsDerived_ = true;
            poolsFromSet_ = true;
        }
        UpdateData(false);
        return;
    }
    // An upland's pools come from its stand and its site.
    if (land.landType != 1 && SaidEarlierInputMissing({"site", "Fore-1"})) return;
    // Unlike 3, this mode lets SetTextureParameters fill the mineral values from the texture.
    callerMode = 1;
    inputSetFlag = mode.flag;
    if (land.landType != 1) {
        if (!UpdateData(true)) return;
        humusType = Controls().Selection(kHumus);
        // No texture selection gives class 0, which TextureOf rejects.
        textureClass = Controls().Selection(kTexture) + 1;
        // Marked only when loading succeeds.
        if (LoadVegetationForSoil(0)) poolsEstimated_ = true;
        UpdateData(false);
        return;
    }
    profileThickness = 1.521f;
    organicThickness = 1.5f;
    // ApplyLayerRule turns these thicknesses into whole layers; if it refuses, nothing else here
    // is set.
    if (!ApplyLayerRule()) return;
    organicPH = mineralPH = 6.0f;
    organicTopSoc = 0.5f;
    mineralTopSoc = 0.05f;
    organicSoc = SetLayerProfile();
    mineralSoc = SumLayerSeries(mineralTopSoc);
    UpdateData(false);
}

bool SoilInputDialog::SetUpFromPools(const InputSet& set) {
    // The size check keeps index 1 in range for a set with fewer entries.
    return set.soilParameters.size() > 1 && set.soilParameters[1] == "soil";
}

void SoilInputDialog::TakeInputSet(const InputSet& set) {
    int i = 0;
    // Reads set.soil[0] to set.soil[39] in order; int members truncate, so 2.7 becomes 2.
    auto f = [&](float& member) { member = set.soil[i++]; };
    auto d = [&](int& member) { member = static_cast<int>(set.soil[i++]); };
    f(profileThickness), d(totalLayers), f(organicThickness), d(organicLayers), f(mineralThickness);
    d(mineralLayers), f(organicPH), f(mineralPH), d(humusType), d(textureClass);
    f(organicTopSoc), f(mineralTopSoc), f(organicSoc), f(mineralSoc), d(bypassFlow);
    f(organicBulk), f(mineralBulk), f(organicClay), f(mineralClay), f(organicConductivity);
    f(mineralConductivity), f(organicPorosity), f(mineralPorosity), f(organicFieldCapacity);
    f(mineralFieldCapacity), f(organicWiltingPoint), f(mineralWiltingPoint), f(organicLitter), f(mineralLitter);
    f(organicHumads), f(mineralHumads), f(organicHumus), f(mineralHumus), f(organicRoot1), f(mineralRoot1);
    f(organicRoot2), f(mineralRoot2), f(mineralStone), f(organicStone), f(drainedYears);
}

}  // namespace vesk::forest::inputs
