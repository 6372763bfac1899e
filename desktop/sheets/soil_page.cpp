/*
 * Drives the soil page of the site sheet. Each activation copies the global SiteInput record into
 * the page's members, and DoDataExchange moves those members to and from the controls through
 * UpdateData(false) and UpdateData(true). Several handlers derive values from what was typed. A
 * SOC change fills the pool fractions, initial nitrogen and bulk density. A bulk C/N change
 * spreads the SOC over the pools again. Editing one fraction makes humads or humus take the
 * remainder. Accept validates everything, writes the water pH file, stores the page into the
 * record, lets the sheet services recompute soil layers and factors, stores the page's non-zero
 * values again, and reloads the page.
 */
#include "vesk/sheets/soil_page.h"

#include <cmath>

#include "page_support.h"
#include "vesk/platform/messages.h"
#include "vesk/sheets/runoff_parameters_dialog.h"
#include "vesk/sheets/sheet_services.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

using namespace soil;
using platform::MessageBox;
using platform::ui::DataExchange;
using platform::ui::Notification;
using siteinput::SiteInput;

namespace {

// Title of the message boxes that report a required value as missing.
constexpr const char* kDataMissing = "Data missing";
// Ids of the page's own group boxes; the constructor creates each one before its members.
constexpr int kProfileGroup = 1801;
constexpr int kNitrogenGroup = 1802;
constexpr int kSocProfileGroup = 1803;
constexpr int kPartitionGroup = 1804;
constexpr int kFactorGroup = 1805;

// How far the six pool fractions may stray from a sum of 1 (they are
// typed and shown with six significant digits).
constexpr float kFractionSumTolerance = 1e-3f;

bool IsPeat(int texture) { return texture == 13 || texture == 14; }

// A land use the tables of the page hold: 0 (none) to 6.
int TableLandUse(int landUse) { return landUse >= 0 && landUse <= 6 ? landUse : 0; }

// A zero page value leaves the record's field as it was; StoreNonZeroIntoRecord relies on this to
// keep values the services computed.
void Store(float& field, float value) {
    if (value != 0) field = value;
}

}  // namespace

// Builds the controls in three columns, with Column(1) and Column(2) placing the later ones, and
// then wires the handlers.
SoilPage::SoilPage() : PropertyPage(kTemplate, "Soil") {
    auto& c = Controls();
    // The list positions are 0-based, while the record's land use and texture ids are the position
    // plus 1.
    c.AddComboBox(kLandUse, "Land-use type")
        .Items({"(1) Upland crop field", "(2) Rice paddy field", "(3) Moist grassland/pasture",
                "(4) Dry grassland/pasture", "(5) Wetland", "(6) Tree plantation"});
    // Positions 12 and 13 are the two peat soils that IsPeat tests as textures 13 and 14.
    c.AddComboBox(kTexture, "Texture")
        .Items({"(1) Sand                  0.03", "(2) Loamy Sand       0.06", "(3) Sandy Loam       0.09",
                "(4) Silt Loam            0.14", "(5) Loam                  0.19", "(6) Sandy clay loam 0.27",
                "(7) Silty clay loam     0.34", "(8) Clay loam            0.40", "(9) Sandy clay         0.43",
                "(10) Silty clay             0.49", "(11) Clay                    0.63",
                "(12) Organic soil        0.06", "[13] Pristine peat soil  0.06",
                "[14] Cultivated/drained peat soil  0.06"});
    c.AddGroupBox(kProfileGroup, "Soil properties by");
    c.BeginGroup(kProfileGroup);
    // Both radios share kTopSoilTexture as their group, and the group's choice is exchanged as
    // profileMode, 0 or 1.
    c.AddRadio(kTopSoilTexture, "top soil (0-10cm) texture", kTopSoilTexture);
    // The profile dialog's top layer becomes the site's soil, which the
    // engine's soil file carries.
    c.AddRadio(kHeterogeneousProfile, "Heterogeneous profile", kTopSoilTexture);
    c.EndGroup();
    c.AddEdit(kClay, "Clay fraction (0-1) ");
    c.AddEdit(kBulkDensity, "Bulk density (g/cm^3) ");
    c.AddEdit(kPH, "Soil pH ");
    c.AddEdit(kFieldCapacity, "Field capacity (wfps) ");
    c.AddEdit(kWiltingPoint, "Wilting point (wfps)");
    c.AddEdit(kConductivity, "Conductivity (m/hr)");
    c.AddEdit(kPorosity, "Porosity (0-1)");
    c.AddEdit(kSalinity, "Soil salinity index (0-100)");
    c.AddEdit(kSlope, "Slope (0-90 degree)");

    c.AddEdit(kSoc, "SOC at surface soil (0-10cm) (kg C/kg soil) ").Column(1);
    c.AddGroupBox(kNitrogenGroup, "Initial N at surface soil (mg N/kg)").Column(1);
    c.BeginGroup(kNitrogenGroup);
    c.AddEdit(kNitrate, "nitrate");
    c.AddEdit(kAmmonium, "ammonium");
    c.EndGroup();
    c.AddGroupBox(kSocProfileGroup, "SOC profile").Column(1);
    c.BeginGroup(kSocProfileGroup);
    c.AddCheckBox(kRedefineProfile, "Re-define");
    c.AddEdit(kUniformDepth, "Depth of top soil with uniform SOC content (m)");
    c.AddEdit(kDecreaseRate, "SOC decrease rate below top soil (0.5 - 5.0)");
    c.EndGroup();
    c.AddGroupBox(kPartitionGroup, "SOC partitioning").Column(1);
    c.BeginGroup(kPartitionGroup);
    c.AddCheckBox(kRedefinePartition, "Re-define");
    c.AddEdit(kVeryLabileFraction, "Fraction: V.l. litter");
    c.AddEdit(kLabileFraction, "Fraction: Labile litter");
    c.AddEdit(kResistantFraction, "Fraction: Resistant litter");
    c.AddEdit(kHumadsFraction, "Fraction: Humads");
    c.AddEdit(kHumusFraction, "Fraction: Humus");
    c.AddEdit(kCharFraction, "Fraction: Char C");
    c.AddEdit(kVeryLabileCN, "C/N: V.l. litter");
    c.AddEdit(kLabileCN, "C/N: Labile litter");
    c.AddEdit(kResistantCN, "C/N: Resistant litter");
    c.AddEdit(kHumadsCN, "C/N: Humads");
    c.AddEdit(kHumusCN, "C/N: Humus");
    c.AddEdit(kCharCN, "C/N: Char C");
    // Read-only because BulkCN derives it from the fractions and ratios.
    c.AddEdit(kBulkCN, "Bulk C/N").ReadOnly();
    c.EndGroup();

    c.AddEdit(kMicrobialIndex, "Microbial activity index (0-1) ").Column(2);
    c.AddEdit(kRetentionDepth, "Depth of water-retention layer(m)").Column(2);
    c.AddEdit(kDrainageEfficiency, "Drainage efficiency (0-1)").Column(2);
    c.AddEdit(kBypassRate, "Bypass flow rate (0-1)").Column(2);
    c.AddEdit(kRainCollection, "Rain water collection index ").Column(2);
    c.AddCheckBox(kModifyDecomposition, "Modify decomposition rates by multiplying a factor for SOC pools ").Column(2);
    c.AddGroupBox(kFactorGroup, "").Column(2);
    c.BeginGroup(kFactorGroup);
    c.AddEdit(kLitterFactor, "Litter");
    c.AddEdit(kHumadsFactor, "Humads");
    c.AddEdit(kHumusFactor, "Humus");
    c.EndGroup();
    c.AddCheckBox(kUseScs, "Use SCS and MUSLE functions").Column(2);
    c.AddButton(kHydroParameters, "Define hydro-parameters").Column(2);
    c.AddButton(kAccept, "Accept").Column(2);
    // Kept hidden, as the page never shows them; their members still carry
    // the record's values through the exchange.
    c.AddEdit(kHiddenA, "").Hidden().Column(2);
    c.AddEdit(kHiddenB, "").Hidden().Column(2);
    c.AddRadio(kHiddenRadioNo, "No", kHiddenRadioNo).Hidden().Column(2);
    c.AddRadio(kHiddenRadioYes, "Yes", kHiddenRadioNo).Hidden().Column(2);
    c.AddCheckBox(kBypassOn, "Yes").Hidden().Column(2);
    c.AddCheckBox(kBypassOff, "No").Hidden().Column(2);
    c.AddCheckBox(kDrainageYes, "").Hidden().Column(2);
    c.AddCheckBox(kDrainageNo, "").Hidden().Column(2);
    c.AddCheckBox(kObservedIon, "Use observed ION profile data").Hidden().Column(2);

    OnClicked(kAccept, [this] { OnAccept(); });
    OnClicked(kHydroParameters, [this] { OnHydroParameters(); });
    OnClicked(kUseScs, [this] { OnUseScs(); });
    On(kTexture, Notification::SelChange, [this] { OnTextureChanged(); });
    On(kSoc, Notification::KillFocus, [this] { OnSocChanged(); });
    On(kBulkCN, Notification::KillFocus, [this] { OnBulkCNChanged(); });
    // A resistant edit makes humads take the remainder; every other fraction edit makes humus take
    // it.
    const std::pair<int, Pool> fractions[] = {
        {kResistantFraction, Pool::kResistant}, {kHumadsFraction, Pool::kHumads},
        {kHumusFraction, Pool::kHumus},         {kLabileFraction, Pool::kLabile},
        {kVeryLabileFraction, Pool::kVeryLabile}, {kCharFraction, Pool::kChar},
    };
    for (const auto& [id, pool] : fractions) {
        On(id, Notification::KillFocus, [this, pool] { OnFractionChanged(pool); });
    }
    OnClicked(kRedefinePartition, [this] { OnRedefinePartition(); });
    OnClicked(kRedefineProfile, [this] { OnRedefineProfile(); });
    OnClicked(kModifyDecomposition, [this] { OnModifyDecomposition(); });
    OnClicked(kTopSoilTexture, [this] { OnTopSoilTexture(); });
    OnClicked(kHeterogeneousProfile, [this] { OnHeterogeneousProfile(); });
}

// The order of the exchange does not matter to the members; each control maps to one member.
void SoilPage::DoDataExchange(DataExchange& dx) {
    TextOrMissing(dx, kClay, clay);
    TextOrMissing(dx, kBulkDensity, bulkDensity);
    TextOrMissing(dx, kHumadsFraction, humads);
    TextOrMissing(dx, kHumusFraction, humus);
    dx.Text(kResistantFraction, resistant);
    dx.Text(kHiddenA, hiddenA);
    dx.Text(kAmmonium, ammonium);
    dx.Text(kNitrate, nitrate);
    TextOrMissing(dx, kSoc, soc);
    TextOrMissing(dx, kPH, ph);
    dx.Text(kHiddenB, hiddenB);
    dx.Text(kFieldCapacity, fieldCapacity);
    dx.Text(kWiltingPoint, wiltingPoint);
    dx.Radio(kHiddenRadioNo, hiddenRadio);
    dx.Text(kMicrobialIndex, microbialIndex);
    TextOrMissing(dx, kRetentionDepth, retentionDepth);
    dx.Text(kSlope, slope);
    dx.Text(kUniformDepth, uniformDepth);
    dx.Text(kDecreaseRate, decreaseRate);
    dx.Check(kRedefinePartition, redefinePartition);
    dx.Check(kRedefineProfile, redefineProfile);
    dx.Check(kBypassOn, bypassOn);
    dx.Text(kVeryLabileCN, veryLabileCN);
    dx.Text(kVeryLabileFraction, veryLabile);
    dx.Text(kHumadsCN, humadsCN);
    dx.Text(kHumusCN, humusCN);
    dx.Text(kLabileCN, labileCN);
    dx.Text(kLabileFraction, labile);
    dx.Text(kResistantCN, resistantCN);
    dx.Text(kBulkCN, bulkCN);
    dx.Text(kConductivity, conductivity);
    dx.Text(kBypassRate, bypassRate);
    dx.Check(kObservedIon, observedIon);
    dx.Text(kDrainageEfficiency, drainageEfficiency);
    dx.Check(kDrainageYes, drainageYes);
    dx.Check(kBypassOff, bypassOff);
    dx.Check(kDrainageNo, drainageNo);
    dx.Text(kPorosity, porosity);
    dx.Text(kCharFraction, charFraction);
    dx.Text(kCharCN, charCN);
    dx.Text(kLitterFactor, litterFactor);
    dx.Text(kHumadsFactor, humadsFactor);
    dx.Text(kHumusFactor, humusFactor);
    dx.Check(kModifyDecomposition, modifyDecomposition);
    dx.Radio(kTopSoilTexture, profileMode);
    dx.Text(kRainCollection, rainCollection);
    dx.Text(kSalinity, salinity);
    dx.Check(kUseScs, useScs);
}

// Sets the default C/N ratios and starting values before the first exchange. The record's
// conductivity is raised to the least allowed value, so no page starts below it.
bool SoilPage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    veryLabileCN = 5.0f;
    labileCN = 25.0f;
    resistantCN = 100.0f;
    humadsCN = 10.0f;
    humusCN = 10.0f;
    charCN = 500.0f;
    veryLabile = 0;
    labile = 0;
    bypassOn = 0;
    bypassOff = 1;
    soc = 0.01f;
    useScs = SiteInput.UseScsCurve;
    if (SiteInput.HydroConductivity < siteinput::kLeastHydroConductivity) {
        SiteInput.HydroConductivity = siteinput::kLeastHydroConductivity;
    }
    // The hydro-parameters button is live only while SCS is chosen.
    Controls().Enable(kHydroParameters, useScs == 1);
    UpdateData(false);
    return true;
}

// Weighted harmonic mean: the sum of fraction/ratio over the six pools, then inverted. For
// example, resistant 0.5 at 100 and humus 0.5 at 10 give 0.005 + 0.05 = 0.055, so 18.18. A zero
// sum, or an infinite or NaN sum (a zero ratio under a non-zero fraction), gives 0.
float SoilPage::BulkCN() const {
    const float pools[6][2] = {{veryLabile, veryLabileCN}, {labile, labileCN},  {resistant, resistantCN},
                               {humads, humadsCN},         {humus, humusCN},    {charFraction, charCN}};
    float sum = 0;
    for (const auto& [fraction, ratio] : pools) sum += fraction / ratio;
    return sum != 0 && std::isfinite(sum) ? 1 / sum : 0;
}

// Writes a leading 1 and five of the ratios (char C/N is not written) to the partition file; a
// failed write goes to CreateErrorExit.
void SoilPage::WriteSocPartition() const {
    const siteinput::SocPartitionFile file{1, veryLabileCN, labileCN, resistantCN, humadsCN, humusCN};
    const std::string path = siteinput::SocPartitionPath();
    if (auto written = siteinput::WriteWorkingFile(path, file); !written) siteinput::CreateErrorExit(written);
}

// Reloads every member from the record, so values changed elsewhere in the sheet show whenever the
// page is entered.
bool SoilPage::OnSetActive() {
    auto& c = Controls();
    // A record id of 0 selects position -1.
    c.SetSelection(kTexture, SiteInput.SoilTextureId - 1);
    if (const auto& defaults = SheetServices().loadSoilTextureDefaults) defaults("UnDefault");
    c.SetSelection(kLandUse, SiteInput.LandUseId - 1);

    conductivity = SiteInput.HydroConductivity;
    fieldCapacity = SiteInput.FieldCapacity;
    wiltingPoint = SiteInput.WiltingPoint;
    hiddenRadio = SiteInput.SoilOptionFlag;
    bulkDensity = SiteInput.BulkDensity;
    ph = SiteInput.SoilPH;
    clay = SiteInput.ClayFraction;
    soc = SiteInput.TopSoilSOC;
    resistant = SiteInput.LitterFraction;
    humads = SiteInput.HumadsFraction;
    humus = SiteInput.HumusFraction;
    charFraction = SiteInput.BlackC;
    nitrate = SiteInput.InitialNitrate;
    ammonium = SiteInput.InitialAmmonium;
    hiddenA = SiteInput.InitialSoilTemperature;
    microbialIndex = SiteInput.MicrobialIndex;
    porosity = SiteInput.Porosity;
    retentionDepth = SiteInput.RetentionLayerDepth;
    uniformDepth = SiteInput.SocProfileA;
    decreaseRate = SiteInput.SocProfileB;
    slope = SiteInput.SoilSlope;
    bypassRate = SiteInput.BypassFlow;
    rainCollection = SiteInput.LateralInfluxIndex;
    salinity = SiteInput.SoilSalinity;
    // Shown capped at 1; the record itself keeps a larger value.
    drainageEfficiency = SiteInput.DrainageEfficiency > 1 ? 1.0f : SiteInput.DrainageEfficiency;

    // The on/off pair mirrors whether the record has any bypass flow; with none, the rate shows as
    // 0.
    if (SiteInput.BypassFlow > 0) {
        bypassOn = 1;
        bypassOff = 0;
    } else {
        bypassOn = 0;
        bypassOff = 1;
        bypassRate = 0;
    }
    // observedIon is only ever set here, never cleared, so a record value other than 1 leaves the
    // member as it was.
    if (SiteInput.UseObservedIonProfile == 1) observedIon = 1;
    litterFactor = SiteInput.LitterDecompFactor;
    humadsFactor = SiteInput.HumadsDecompFactor;
    humusFactor = SiteInput.HumusDecompFactor;
    humadsCN = SiteInput.HumadsCN;
    humusCN = SiteInput.HumusCN;
    useScs = SiteInput.UseScsCurve;
    // Very-labile and labile are not loaded from the record, so the bulk figure uses the values
    // they already hold.
    bulkCN = BulkCN();

    // The partition, profile and factor edits stay disabled until their re-define or modify boxes
    // are checked.
    for (int id : {kResistantFraction, kHumadsFraction, kHumusFraction, kVeryLabileFraction, kLabileFraction,
                   kVeryLabileCN, kLabileCN, kResistantCN, kHumadsCN, kHumusCN, kUniformDepth, kDecreaseRate, kBulkCN,
                   kCharCN, kCharFraction, kLitterFactor, kHumadsFactor, kHumusFactor}) {
        c.Enable(id, false);
    }
    if (bypassOff == 1) c.Enable(kBypassRate, false);
    // An efficiency of 1 or more checks "No"; anything less checks "Yes".
    drainageNo = drainageEfficiency >= 1 ? 1 : 0;
    drainageYes = drainageNo == 1 ? 0 : 1;

    UpdateData(false);
    // Writes the C/N file on each activation, so it always matches the ratios just loaded.
    WriteSocPartition();
    return true;
}

// Derives the site's soil carbon values from a new SOC. It does this only for values above 0 and
// up to 0.5.
void SoilPage::OnSocChanged() {
    if (!UpdateData(true)) return;
    if (soc > 0.5f) {
        MessageBox("SOC content must be < 0.5 kg C/kg soil");
        return;
    }
    // Nothing follows from no carbon, and less than none would make the
    // derived values meaningless.
    if (soc < 0) {
        MessageBox("SOC content must be > 0 kg C/kg soil");
        return;
    }
    // Zero is passed over silently and derives nothing.
    if (soc == 0) return;
    const auto& c = Controls();
    // The record takes the lists' choices first, because the table row and InitLitterFractions
    // both read them.
    SiteInput.LandUseId = c.Selection(kLandUse) + 1;
    SiteInput.SoilTextureId = c.Selection(kTexture) + 1;
    const int landUse = TableLandUse(SiteInput.LandUseId);
    uniformDepth = kSocUniformDepthByLandUse[landUse];
    decreaseRate = kSocDecreaseRateByLandUse[landUse];

    // InitLitterFractions writes straight into the record's fraction fields, which are then copied
    // into the members.
    siteinput::InitLitterFractions(SiteInput.LandUseId, soc, SiteInput.Latitude, SiteInput.LitterFraction,
                                   SiteInput.HumadsFraction, SiteInput.HumusFraction, SiteInput.BlackC);
    resistant = SiteInput.LitterFraction;
    humads = SiteInput.HumadsFraction;
    humus = SiteInput.HumusFraction;
    charFraction = SiteInput.BlackC;

    nitrate = siteinput::LatitudeFactor(soc, SiteInput.Latitude);
    // Ammonium is set to a tenth of nitrate; for example, 2 gives 0.2.
    ammonium = 0.1f * nitrate;
    float spare = 0;
    // The fourth ratio returned is not used on this page.
    siteinput::DefaultSocPartitionParams(veryLabileCN, labileCN, resistantCN, spare, humadsCN, humusCN, charCN);
    bulkCN = BulkCN();

    // Example: soc 0.058 gives 10% organic matter, so f = 0.1 and 0.224 / (0.16 + 0.126) = 0.783
    // g/cm^3. This runs only when a clay fraction is present.
    if (clay > 0 && soc > 0) {
        // Organic matter (an organic density of 0.14 g/cm^3) mixed with
        // mineral soil (1.6 g/cm^3).
        const float organicPercent = static_cast<float>(soc / 0.58 * 100.0);
        const double f = organicPercent / 100.0;
        bulkDensity = static_cast<float>((1.6 * 0.14) / (f * 1.6 + (1.0 - f) * 0.14));
    }
    UpdateData(false);
}

// Loads the new texture's defaults into the record and shows them. The controls are not read
// first, so any edits not yet exchanged are replaced.
void SoilPage::OnTextureChanged() {
    SiteInput.SoilTextureId = Controls().Selection(kTexture) + 1;
    if (const auto& defaults = SheetServices().loadSoilTextureDefaults) defaults("Default");
    clay = SiteInput.ClayFraction;
    fieldCapacity = SiteInput.FieldCapacity;
    wiltingPoint = SiteInput.WiltingPoint;
    conductivity = SiteInput.HydroConductivity;
    porosity = SiteInput.Porosity;
    // Example: field capacity 0.6 and wilting point 0.2 give 0.4.
    hiddenA = (fieldCapacity + wiltingPoint) / 2;
    nitrate = 0.5f;
    ammonium = 0.05f;
    humads = SiteInput.HumadsFraction;
    humus = SiteInput.HumusFraction;
    charFraction = SiteInput.BlackC;
    resistant = SiteInput.LitterFraction;
    // Resets the bulk ratio to the reference rather than recomputing it from the new fractions.
    bulkCN = kReferenceCN;
    UpdateData(false);
}

// Spreads the SOC over the pools so they match a typed bulk C/N, with humads and humus taking the
// bulk value capped at the reference ratio.
void SoilPage::OnBulkCNChanged() {
    if (!UpdateData(true)) return;
    SiteInput.SoilTextureId = Controls().Selection(kTexture) + 1;
    const float b = bulkCN;
    const float r = kReferenceCN;
    if (IsPeat(SiteInput.SoilTextureId)) {
        // Peat with b >= r gives resistant 0.4, humads 0.2 and humus 0.4; with b < r it gives
        // resistant 0, humads 0.2 and humus 0.8.
        if (b >= r) {
            humadsCN = humusCN = r;
            charFraction = 0;
            resistant = 0.4f;
        } else {
            humadsCN = humusCN = b;
            resistant = 0;
            charFraction = 0;
        }
        humads = 0.2f;
        // Humus takes what the other pools leave, so the fractions of a
        // peat soil add up to 1 as every other soil's do.
        humus = 1 - resistant - humads - charFraction;
    } else {
        if (b >= r) {
            humadsCN = humusCN = r;
            // Example: b = r + 9 gives resistant 0.1; with humads at 0.01, humus is 0.89.
            resistant = (b - r) / 90;
        } else {
            humadsCN = humusCN = b;
            resistant = 0;
        }
        humads = SiteInput.LandUseId == 3 ? 0.8f : 0.01f;
        humus = 1 - resistant - humads;
        charFraction = 0;
    }
    // The two litter pools are zeroed in both cases, so the fractions above add up to 1.
    veryLabile = 0;
    labile = 0;
    UpdateData(false);
    // The new ratios are written out at once.
    WriteSocPartition();
}

void SoilPage::OnFractionChanged(Pool pool) {
    if (!UpdateData(true)) return;
    if (pool == Pool::kResistant) {
        // Example: very-labile 0, labile 0, resistant 0.3, humus 0.5 and char 0 give humads 0.2.
        humads = 1 - veryLabile - labile - resistant - humus - charFraction;
    } else {
        humus = 1 - veryLabile - labile - resistant - humads - charFraction;
    }
    if (humads >= 0 && humus >= 0) {
        bulkCN = BulkCN();
        UpdateData(false);
    } else {
        MessageBox("Error: The sum of fractions > 1");
    }
}

// Refills the fractions from InitLitterFractions whether the box is being checked or cleared. Only
// the enabling of the fields follows the box.
void SoilPage::OnRedefinePartition() {
    if (!UpdateData(true)) return;
    siteinput::InitLitterFractions(SiteInput.LandUseId, soc, SiteInput.Latitude, SiteInput.LitterFraction,
                                   SiteInput.HumadsFraction, SiteInput.HumusFraction, SiteInput.BlackC);
    resistant = SiteInput.LitterFraction;
    humads = SiteInput.HumadsFraction;
    humus = SiteInput.HumusFraction;
    charFraction = SiteInput.BlackC;
    UpdateData(false);
    for (int id : {kResistantFraction, kHumadsFraction, kHumusFraction, kVeryLabileFraction, kLabileFraction,
                   kHumadsCN, kHumusCN, kBulkCN, kCharFraction}) {
        Controls().Enable(id, redefinePartition != 0);
    }
}

void SoilPage::OnRedefineProfile() {
    if (!UpdateData(true)) return;
    Controls().Enable(kUniformDepth, redefineProfile != 0);
    Controls().Enable(kDecreaseRate, redefineProfile != 0);
}

void SoilPage::OnModifyDecomposition() {
    if (!UpdateData(true)) return;
    for (int id : {kLitterFactor, kHumadsFactor, kHumusFactor}) Controls().Enable(id, modifyDecomposition != 0);
}

// Clicking the radio enables the top-soil fields and the profile re-define box again.
void SoilPage::OnTopSoilTexture() {
    for (int id : {kClay, kBulkDensity, kSoc, kPH, kFieldCapacity, kWiltingPoint, kConductivity, kPorosity,
                   kRedefineProfile}) {
        Controls().Enable(id, true);
    }
    profileMode = 0;
    UpdateData(false);
}

// profileMode becomes 1 even when no dialog runs or it is cancelled.
void SoilPage::OnHeterogeneousProfile() {
    profileMode = 1;
    const auto& run = SheetServices().runSoilProfileDialog;
    // The page shows the soil the profile gave the site.
    if (run && run() == platform::ui::kIdOk) OnSetActive();
}

void SoilPage::OnUseScs() {
    if (!UpdateData(true)) return;
    Controls().Enable(kHydroParameters, useScs != 0);
}

// Runs the runoff dialog only while SCS is chosen.
void SoilPage::OnHydroParameters() {
    if (!UpdateData(true)) return;
    if (useScs == 0) return;
    RunoffParametersDialog dialog;
    dialog.DoModal();
}

// Copies every member, zeros included, so the services that run after it see exactly what the page
// holds.
void SoilPage::StoreIntoRecord() const {
    SiteInput.ClayFraction = clay;
    SiteInput.BulkDensity = bulkDensity;
    SiteInput.HumadsFraction = humads;
    SiteInput.HumusFraction = humus;
    SiteInput.LitterFraction = resistant;
    SiteInput.InitialSoilTemperature = hiddenA;
    SiteInput.InitialAmmonium = ammonium;
    SiteInput.InitialNitrate = nitrate;
    SiteInput.TopSoilSOC = soc;
    SiteInput.SoilPH = ph;
    SiteInput.FieldCapacity = fieldCapacity;
    SiteInput.WiltingPoint = wiltingPoint;
    SiteInput.SoilOptionFlag = hiddenRadio;
    SiteInput.MicrobialIndex = microbialIndex;
    SiteInput.RetentionLayerDepth = retentionDepth;
    SiteInput.SoilSlope = slope;
    SiteInput.SocProfileA = uniformDepth;
    SiteInput.SocProfileB = decreaseRate;
    SiteInput.HumadsCN = humadsCN;
    SiteInput.HumusCN = humusCN;
    SiteInput.HydroConductivity = conductivity;
    SiteInput.BypassFlow = bypassRate;
    SiteInput.UseObservedIonProfile = observedIon;
    SiteInput.DrainageEfficiency = drainageEfficiency;
    SiteInput.Porosity = porosity;
    SiteInput.BlackC = charFraction;
    SiteInput.LitterDecompFactor = litterFactor;
    SiteInput.HumadsDecompFactor = humadsFactor;
    SiteInput.HumusDecompFactor = humusFactor;
    SiteInput.LateralInfluxIndex = rainCollection;
    SiteInput.SoilSalinity = salinity;
    SiteInput.UseScsCurve = useScs;
    SiteInput.SoilTextureId = Controls().Selection(kTexture) + 1;
    SiteInput.LandUseId = Controls().Selection(kLandUse) + 1;
}

// Runs after the services have recomputed the record. Page values of zero leave the computed
// fields in place, while the fields from drainage onward are copied as they are.
void SoilPage::StoreNonZeroIntoRecord() const {
    Store(SiteInput.ClayFraction, clay);
    Store(SiteInput.HumadsFraction, humads);
    Store(SiteInput.HumusFraction, humus);
    Store(SiteInput.BlackC, charFraction);
    Store(SiteInput.LitterFraction, resistant);
    Store(SiteInput.InitialAmmonium, ammonium);
    Store(SiteInput.InitialNitrate, nitrate);
    Store(SiteInput.InitialSoilTemperature, hiddenA);
    Store(SiteInput.TopSoilSOC, soc);
    Store(SiteInput.BulkDensity, bulkDensity);
    Store(SiteInput.SoilPH, ph);
    Store(SiteInput.MicrobialIndex, microbialIndex);
    Store(SiteInput.Porosity, porosity);
    Store(SiteInput.SoilSalinity, salinity);
    Store(SiteInput.RetentionLayerDepth, retentionDepth);
    Store(SiteInput.SoilSlope, slope);
    Store(SiteInput.FieldCapacity, fieldCapacity);
    Store(SiteInput.WiltingPoint, wiltingPoint);
    Store(SiteInput.HydroConductivity, conductivity);
    SiteInput.DrainageEfficiency = drainageEfficiency;
    SiteInput.LateralInfluxIndex = rainCollection;
    SiteInput.LitterDecompFactor = litterFactor;
    SiteInput.HumadsDecompFactor = humadsFactor;
    SiteInput.HumusDecompFactor = humusFactor;
    SiteInput.HumadsCN = humadsCN;
    SiteInput.HumusCN = humusCN;
    SiteInput.UseScsCurve = useScs;
}

// Checks run in order and stop at the first failure; nothing is written or stored until every
// check passes.
void SoilPage::OnAccept() {
    if (!UpdateData(true)) return;
    const struct {
        float value;
        const char* message;
    } required[] = {
        {clay, "No SoilClay data! Please input it"},
        {bulkDensity, "No Soil Density data! Please input it"},
        {humads, "No Soil Humads data! Please input it"},
        {humus, "No Soil Humus data! Please input it"},
        {soc, "No Soil Organic data! Please input it"},
        {ph, "No Soil pH data! Please input it"},
    };
    for (const auto& r : required) {
        // Zero counts as missing for each of these six values.
        if (r.value == 0) {
            MessageBox(r.message, kDataMissing);
            return;
        }
    }
    if (drainageEfficiency > 1 || drainageEfficiency < 0) {
        MessageBox("Drainage efficiency must be between 0 and 1");
        return;
    }
    // A conductivity below the least allowed value is raised to it without a message.
    if (conductivity < siteinput::kLeastHydroConductivity) conductivity = siteinput::kLeastHydroConductivity;
    if (retentionDepth == 0) {
        MessageBox("No water retention layer depth! Please input it", kDataMissing);
        return;
    }
    // The land use and texture stored are the lists' choices; the tables
    // by land use hold 1..6.
    const int landUse = Controls().Selection(kLandUse) + 1;
    const int texture = Controls().Selection(kTexture) + 1;
    // A list with no selection gives 0 here, so it is refused.
    if (landUse < 1 || landUse > 6) {
        MessageBox("Please input Land-use", kDataMissing);
        return;
    }
    if (texture < 1 || texture > 14) {
        MessageBox("Please input Soil Texture", kDataMissing);
        return;
    }
    if (soc < 0) {
        MessageBox("SOC content must be > 0 kg C/kg soil");
        return;
    }
    // The pools share the SOC: each holds a part of it and together all.
    const float fractions[] = {veryLabile, labile, resistant, humads, humus, charFraction};
    float sum = 0;
    // The negated test also refuses NaN, which fails both comparisons.
    for (float f : fractions) {
        if (!(f >= 0 && f <= 1)) {
            MessageBox("Error: Each fraction of SOC must lie between 0 and 1", "Input Error:");
            return;
        }
        sum += f;
    }
    // Example: a sum of 0.9995 passes, while 0.998 is refused and shown as 0.9980.
    if (std::fabs(sum - 1) > kFractionSumTolerance) {
        MessageBox("Error: The fractions of SOC must add up to 1 (they add up to " +
                       std::string(siteinput::FormatText("%.4f", sum)) + ")",
                   "Input Error:");
        return;
    }
    if (rainCollection < 0) {
        MessageBox("Please set Lateral influx index as a number > 0");
        return;
    }
    // The ranges the site files and the engine-input writer hold the soil to.
    if (RefusedByLimits(siteinput::SoilPageProblem({{"SoilPH", ph},
                                                     {"BulkDensity", bulkDensity},
                                                     {"ClayFraction", clay},
                                                     {"TopSoilSOC", soc},
                                                     {"Porosity", porosity},
                                                     {"FieldCapacity", fieldCapacity},
                                                     {"WiltingPoint", wiltingPoint},
                                                     {"HydroConductivity", conductivity},
                                                     {"SoilSlope", slope},
                                                     {"InitialNitrate", nitrate},
                                                     {"InitialAmmonium", ammonium},
                                                     {"BypassFlow", bypassRate},
                                                     {"MicrobialIndex", microbialIndex},
                                                     {"RetentionLayerDepth", retentionDepth},
                                                     {"LateralInfluxIndex", rainCollection},
                                                     {"SoilSalinity", salinity},
                                                     {"HumadsCN", humadsCN},
                                                     {"HumusCN", humusCN}}))) {
        return;
    }

    // The water pH file is written with 7.0 before the record changes.
    WriteWorkingTextOrFail(kWaterPhPath, siteinput::FormatText("%f", 7.0), "can not create file ");
    // Order matters: the record must hold the page's values before the services compute from them,
    // and the non-zero page values are then stored over their results.
    StoreIntoRecord();
    if (const auto& layers = SheetServices().computeSoilLayers) layers();
    if (const auto& derive = SheetServices().deriveSiteSoilFactors) derive();
    StoreNonZeroIntoRecord();
    // Reloads the page from the updated record, so it shows what the services derived.
    OnSetActive();
}

}  // namespace vesk::sheets
