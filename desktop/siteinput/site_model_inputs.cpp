/*
 * Turns the site record in SiteInput into the text files the simulation engine reads, and refuses
 * input the engine could not take. Each Plan function checks its part and queues files on an
 * EngineInputSet, and each Write wrapper hands one Plan function to WritePlanned.
 * WriteSiteModelInputs runs all parts in one set in a fixed order: site and SPAN, climate, soil
 * layers and soil file, year and crop files, manure facilities, then the field summary. It records
 * which part refused, so LastRefusedSiteInputPart can report it. The soil file needs the climate
 * header read first and the layer count and thickness set by ComputeSoilLayers.
 */
#include "vesk/siteinput/site_model_inputs.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine_files_common.h"
#include "model_slots.h"  // the engine's soil layers and name buffers
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/siteinput/climate_conversion.h"
#include "vesk/siteinput/crop_engine_files.h"
#include "vesk/siteinput/event_engine_files.h"
#include "vesk/siteinput/facility_files.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/soil_library.h"

namespace vesk::siteinput {

namespace {

constexpr float kProfileDepth = 0.5f;  // m of soil the engine simulates
// The fifth value of the site file's second line: read by the engine and
// kept without use.
constexpr float kSiteSpareValue = 120.0f;
// This share of the texture library's hydraulic conductivity becomes the site's default;
// LoadSoilTextureDefaults raises any product below kLeastHydroConductivity to that floor.
constexpr float kConductivityShare = 0.6f;
// One less than kNameLength, leaving room in the engine's name buffer for the terminating null a
// %s read stores.
constexpr std::size_t kMaxEngineName = static_cast<std::size_t>(vesk::kNameLength - 1);

std::string SitePath() { return InputsFile("site"); }
std::string SpanPath() { return InputsFile("SPAN"); }
// The year's sign is dropped, so years 1 and -1 both name soil-1.
std::string SoilPath(int year) { return InputsFile(FormatText("soil-%d", std::abs(year))); }
std::string SoilNewIniPath() { return InterFile("SoilNewIni"); }

// One word the engine reads with "%s" into a buffer of `most` characters.
bool IsOneWord(const std::string& word, std::size_t most) {
    // A %s read stops at the first blank, so a name must be non-empty, no longer than most, and
    // free of spaces and control characters.
    if (word.empty() || word.size() > most) return false;
    for (char c : word) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes up to 0x20 cover space, tab, newline and the other control characters, and 0x7F is
        // DEL; bytes above 0x7F pass.
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

struct NamedValue {
    const char* name;
    float value;
};

// The first of the values that is not a finite number; the engine refuses
// such a value in its soil file.
const char* FirstNonFinite(std::initializer_list<NamedValue> values) {
    // The values are scanned in list order, so the message names the earliest NaN or infinity as
    // the caller listed it.
    for (const NamedValue& v : values) {
        if (!std::isfinite(v.value)) return v.name;
    }
    return nullptr;
}

// Holds the seven partition values for the soil file's litter, humads and humus pools;
// DefaultSocPartitionParams fills all of them.
struct SocPartition {
    float veryLabile = 0, labile = 0, resistant = 0, spare = 0, humads = 0, humus = 0, blackC = 0;
};

// The defaults, or the soil page's ratios when its partition file says so;
// false after a message when the file is damaged.
bool ReadSocPartition(SocPartition& p) {
    // The defaults fill every field first, so flag 1 replaces five ratios while spare and blackC
    // keep their defaults.
    DefaultSocPartitionParams(p.veryLabile, p.labile, p.resistant, p.spare, p.humads, p.humus, p.blackC);
    SocPartitionFile file;
    const ReadOutcome outcome = ReadWorkingFile(SocPartitionPath(), file);
    // A missing partition file is not an error: the defaults stand.
    if (outcome.status == ReadStatus::kMissing) return true;
    if (!outcome) {
        RefuseInput(outcome.message);
        return false;
    }
    // A file with any flag other than 1 is read and checked, but the defaults are kept.
    if (file.flag == 1) {
        p.veryLabile = file.veryLabileCN;
        p.labile = file.labileCN;
        p.resistant = file.resistantCN;
        p.humads = file.humadsCN;
        p.humus = file.humusCN;
    }
    return true;
}

// What the model refuses in a first year's soil file: shares beyond 0 to 1,
// values its water and N steps cannot turn into numbers, C/N ratios that
// would divide by 0 and a negative microbial activity. "" when it takes the
// soil.
std::string ModelSoilProblem(const SiteInputRecord& s, const SocPartition& partition) {
    // Within the ranges the soil page and the site files share.
    for (const char* name : {"ClayFraction", "Porosity", "HydroConductivity", "FieldCapacity", "WiltingPoint",
                             "LateralInfluxIndex", "BulkDensity", "SoilPH", "TopSoilSOC", "InitialNitrate",
                             "InitialAmmonium", "LitterFraction", "HumadsFraction", "HumusFraction", "SoilSlope"}) {
        // Both lookups are dereferenced directly, so every name in this list needs a site field
        // and a limit.
        const float value = FindSiteField(name)->Float(s);
        const ValueLimit& limit = *FindLimit(name);
        // The bounds are inclusive, e.g. SoilSlope 120 against 0 to 90 is refused. A NaN passes
        // here because both comparisons are false, so the caller checks for non-finite values
        // before this.
        if (value < limit.low || value > limit.high) {
            return FormatText("Site: the soil value %s %g is outside %g to %g", name, static_cast<double>(value),
                              limit.low, limit.high);
        }
    }
    // The soil file's humads and humus ratios replace the partition's.
    for (const NamedValue& ratio : {NamedValue{"HumadsCN", s.HumadsCN}, NamedValue{"HumusCN", s.HumusCN}}) {
        // Written as !(x > 0), so 0, negatives and NaN all fail.
        if (!(ratio.value > 0.0f)) {
            return FormatText("Site: the soil value %s %g must be above 0", ratio.name,
                              static_cast<double>(ratio.value));
        }
    }
    if (s.MicrobialIndex < 0.0f) {
        return FormatText("Site: the soil value MicrobialIndex %g cannot be negative",
                          static_cast<double>(s.MicrobialIndex));
    }
    for (const NamedValue& ratio : {NamedValue{"very labile", partition.veryLabile},
                                    NamedValue{"labile", partition.labile},
                                    NamedValue{"resistant", partition.resistant}}) {
        if (!(ratio.value > 0.0f)) {
            // The message names the partition file, since these ratios come from it or from the
            // defaults.
            return FormatText("Site: the %s litter C/N %g of %s must be above 0", ratio.name,
                              static_cast<double>(ratio.value), SocPartitionPath().c_str());
        }
    }
    return {};
}

// The runoff functions read their parameters from Inputs\scspara in every
// year of a site that uses them.
bool ScsParametersReady() {
    // Only a site with the option set to exactly 1 needs the parameter file; any other value
    // passes.
    if (SiteInput.UseScsCurve != 1) return true;
    ScsParameters parameters;
    const ReadOutcome outcome = ReadWorkingFile(ScsParametersPath(), parameters);
    // A missing parameter file and a damaged one get different messages, and both stop the run.
    if (outcome.status == ReadStatus::kMissing) {
        RefuseInput("Site: the SCS curve-number option is on, but " + ScsParametersPath() +
                    " is missing; set the runoff parameters first");
        return false;
    }
    if (!outcome) {
        RefuseInput("Site: " + outcome.message);
        return false;
    }
    return true;
}

// Plans the copy of a feedlot or facility file from Inter to Inputs after
// checking it as the engine reads it, leaving what it read in `file`. A
// facility file the livestock pages never wrote is a facility the farm does
// not have: its empty form goes to Inputs. A missing feedlot the count names
// is refused.
template <class File>
bool CopyChecked(EngineInputSet& set, const std::string& source, const std::string& target,
                 const std::string& where, File& file, bool absentIsEmpty = false) {
    // With absentIsEmpty the read goes through ReadFacilityOrAbsent, so a missing facility file is
    // accepted and file holds its empty form.
    const ReadOutcome outcome = absentIsEmpty ? ReadFacilityOrAbsent(source, file) : ReadWorkingFile(source, file);
    if (!outcome) {
        RefuseInput(where + ": " + outcome.message);
        return false;
    }
    // The source's own text is copied when it can be read as text; otherwise the parsed file, such
    // as an absent facility's empty form, is formatted in the sheet layout.
    std::optional<std::string> bytes = ReadFileText(source);
    set.Write(target, bytes ? std::move(*bytes) : Format(file, FileLayout::kSheet));
    return true;
}

// Keeps the name after the last backslash and places it under Inputs. With no backslash, npos + 1
// wraps to 0 and the whole path is kept.
std::string InputsNameOf(const std::string& interPath) {
    const std::size_t last = interPath.find_last_of('\\');
    return InputsFile(interPath.substr(last + 1));
}

}  // namespace

// ---- Site and SPAN

int PlanEngineSiteAndSpan(EngineInputSet& set, int siteMode) {
    const SiteInputRecord& s = SiteInput;
    const std::string name = s.SiteName;
    // The first failing check returns RefuseInput's result, and nothing is written to the set.
    if (name.empty()) return RefuseInput("No Site name information!");
    if (!IsOneWord(name, kMaxEngineName)) {
        return RefuseInput(FormatText("The site name \"%s\" must be one word of at most %zu characters",
                                      name.c_str(), kMaxEngineName));
    }
    if (s.SimulatedYears <= 0) return RefuseInput("No Simulated year information!");
    if (!std::isfinite(s.Latitude)) return RefuseInput("Site: the latitude is not a number");
    // What a site file could not hold is not run either: the site could not
    // be saved and opened again.
    if (const std::string problem = SiteAndClimateLimitProblem(s, SiteLayout::kPage); !problem.empty()) {
        return RefuseInput("Site: " + problem);
    }

    // Three lines: the name; the years, site mode, latitude, a zero long and the spare value; then
    // the land-use id and a zero.
    std::string site = FormatText("%s\n", name.c_str());
    AppendText(site, "%d %d %f %ld %f\n", s.SimulatedYears, siteMode, s.Latitude, 0L, kSiteSpareValue);
    AppendText(site, "%d %d\n", s.LandUseId, 0);
    set.Write(SitePath(), std::move(site));
    // The SPAN file holds only the number 1.
    set.Write(SpanPath(), FormatText("%d\n", 1));
    return 0;
}

int WriteEngineSiteAndSpan(int siteMode) {
    // Runs the site part alone through WritePlanned, with the same checks and text as in a full
    // run.
    return WritePlanned([&](EngineInputSet& set) { return PlanEngineSiteAndSpan(set, siteMode); });
}

// ---- Soil

int ComputeSoilLayers() {
    SiteInputRecord& s = SiteInput;
    constexpr int kMaxLayers = vesk::kMaxSoilLayers;
    s.SoilZero1 = 0;
    s.SoilZero2 = 0;
    s.SoilZero3 = 0;
    // BypassFlow is truncated toward zero before adding 1, so 0.7 gives class 1 and 1.2 gives
    // class 2.
    s.BypassClass = static_cast<int>(s.BypassFlow) + 1;
    // Linear in clay: 0.01 gives 1.0, and 0.31 gives 0.30 * 6.45 + 1 = 2.935.
    s.ClayHydroFactor = static_cast<float>((s.ClayFraction - 0.01) * 6.45 + 1.0);
    s.BypassCopy = s.BypassFlow;
    s.ProfileDepth = kProfileDepth;

    // The thickness is the smaller of 0.01 / porosity and the hydraulic conductivity; porosity 0.5
    // gives 0.02, so a conductivity of 0.05 leaves 0.02.
    const double h = 0.01 / s.Porosity;
    s.LayerThickness = h < s.HydroConductivity ? static_cast<float>(h) : s.HydroConductivity;
    // Catches a zero, negative or NaN thickness, e.g. from a conductivity that is not above 0,
    // before it can divide the profile depth.
    if (!(s.LayerThickness > 0.0f)) {
        platform::MessageBox("There is a parameter error of Soil_H=0 ! Please check system file and your data.",
                             "Input Error :");
        return -1;
    }
    // The engine holds kMaxLayers layers; thinner layers would not reach
    // the profile's depth.
    if (kMaxLayers * s.LayerThickness < kProfileDepth) s.LayerThickness = kProfileDepth / kMaxLayers;
    const double layers = static_cast<double>(kProfileDepth) / static_cast<double>(s.LayerThickness);
    // The count is truncated, e.g. thickness 0.125 gives 0.5 / 0.125 = 4 layers. The cap at
    // kMaxLayers + 1 keeps a huge ratio from overflowing the int cast.
    s.LayerCount = layers < kMaxLayers + 1.0 ? static_cast<int>(layers) : kMaxLayers + 1;
    // A count past the engine's limit is cut to kMaxLayers, and the thickness is reset so the
    // layers still span the whole profile.
    if (s.LayerCount > kMaxLayers) {
        s.LayerCount = kMaxLayers;
        s.LayerThickness = kProfileDepth / kMaxLayers;
    }
    return 0;
}

void DeriveSiteSoilFactors() {
    // Nitrate starts at the latitude factor with a floor of 1, and ammonium at a tenth of nitrate:
    // a factor of 0.4 gives 1 and 0.1, and a factor of 3 gives 3 and 0.3.
    const float factor = LatitudeFactor(SiteInput.TopSoilSOC, SiteInput.Latitude);
    SiteInput.InitialNitrate = factor > 1.0f ? factor : 1.0f;
    SiteInput.InitialAmmonium = 0.1f * SiteInput.InitialNitrate;
}

int LoadSoilTextureDefaults(const std::string& mode) {
    SiteInputRecord& s = SiteInput;
    SoilTexture texture;
    // An id of 0 or less has no library entry, so the name becomes "None" and the texture keeps
    // its default-constructed values.
    if (s.SoilTextureId <= 0) {
        SetSiteText(s.TextureName, sizeof s.TextureName, "None");
    } else {
        const ReadOutcome outcome = ReadSoilTexture(s.SoilTextureId, texture);
        // A missing texture record exits through FileErrorExitStr, and any other read failure
        // through FatalExit.
        if (outcome.status == ReadStatus::kMissing) FileErrorExitStr(0, outcome.path);
        if (!outcome) platform::FatalExit(outcome.message);
        SetSiteText(s.TextureName, sizeof s.TextureName, texture.name);
    }
    float conductivity = texture.HydroConductivity() * kConductivityShare;
    if (conductivity < kLeastHydroConductivity) conductivity = kLeastHydroConductivity;

    // Mode "Default" overwrites all five soil values from the library; any other mode fills only
    // those still at 0.
    const bool all = mode == "Default";
    const std::pair<float*, float> values[] = {{&s.ClayFraction, texture.Clay()},
                                               {&s.FieldCapacity, texture.FieldCapacity()},
                                               {&s.WiltingPoint, texture.WiltingPoint()},
                                               {&s.HydroConductivity, conductivity},
                                               {&s.Porosity, texture.Porosity()}};
    for (const auto& [field, library] : values) {
        if (all || *field == 0.0f) *field = library;
    }
    return 1;
}

int PlanEngineSoilFile(EngineInputSet& set, int year) {
    SiteInputRecord& s = SiteInput;
    // Both values are stored in SiteInput before any check runs. For example, density 1.3 with
    // thickness 0.02 gives 1.3 * 1000 * 0.02 * 10000 = 260000, and porosity 0.5 gives a pore
    // volume of 0.02 * 10000 * 0.5 = 100.
    s.LayerSoilMass = static_cast<float>(static_cast<double>(s.BulkDensity) * 1000.0 * s.LayerThickness * 10000.0);
    s.LayerPoreVolume = static_cast<float>(static_cast<double>(s.LayerThickness) * 10000.0 * s.Porosity);

    SocPartition partition;
    // A damaged partition file has already shown its message, so -1 returns without another.
    if (!ReadSocPartition(partition)) return -1;

    // What the file cannot carry, in the order the soil page's fields are
    // checked; zero passes where the engine can take it.
    if (s.SoilTextureId < 0) return RefuseInput("No Soil_Texture information!");
    if (s.ClayFraction < 0) return RefuseInput("No Soil_Clay information!");
    // The layer's soil mass and pores divide the engine's formulas.
    if (!(s.BulkDensity > 0)) return RefuseInput("No Soil_Density information!");
    if (!(s.Porosity > 0)) return RefuseInput("No Soil_Porosity information!");
    if (s.TopSoilSOC < 0) return RefuseInput("No Soil_Organic information!");
    if (s.InitialNitrate < 0) return RefuseInput("No Soil_NO3 information!");
    if (s.InitialAmmonium < 0) return RefuseInput("No Soil_NH4 information!");
    if (s.LitterFraction < 0 || s.HumadsFraction < 0 || s.HumusFraction < 0) {
        return RefuseInput("Soil_Litter or humads, mumus information error!");
    }
    // The layers come from ComputeSoilLayers; the engine holds at most its
    // own number of them.
    if (s.LayerCount < 1 || s.LayerCount > vesk::kMaxSoilLayers || !(s.LayerThickness > 0)) {
        return RefuseInput(FormatText("Site: the soil has %d layers of %g m; the model takes 1 to %d layers",
                                      s.LayerCount, static_cast<double>(s.LayerThickness), vesk::kMaxSoilLayers));
    }
    const std::string texture = TextureNameForFiles(s);
    // The texture name is read like the site name, as one %s word.
    if (!IsOneWord(texture, kMaxEngineName)) {
        return RefuseInput(FormatText("Site: the texture name \"%s\" must be one word of at most %zu characters",
                                      texture.c_str(), kMaxEngineName));
    }
    // This list also covers fields ModelSoilProblem does not range-check, such as the
    // temperatures, decomposition factors and SOC profile, so every number written below is
    // finite.
    const char* bad = FirstNonFinite({{"ClayFraction", s.ClayFraction},
                                      {"Porosity", s.Porosity},
                                      {"HydroConductivity", s.HydroConductivity},
                                      {"FieldCapacity", s.FieldCapacity},
                                      {"WiltingPoint", s.WiltingPoint},
                                      {"LateralInfluxIndex", s.LateralInfluxIndex},
                                      {"BulkDensity", s.BulkDensity},
                                      {"SoilPH", s.SoilPH},
                                      {"TopSoilSOC", s.TopSoilSOC},
                                      {"InitialNitrate", s.InitialNitrate},
                                      {"InitialAmmonium", s.InitialAmmonium},
                                      {"LitterFraction", s.LitterFraction},
                                      {"HumadsFraction", s.HumadsFraction},
                                      {"HumusFraction", s.HumusFraction},
                                      {"BlackC", s.BlackC},
                                      {"BypassFlow", s.BypassFlow},
                                      {"MicrobialIndex", s.MicrobialIndex},
                                      {"RetentionLayerDepth", s.RetentionLayerDepth},
                                      {"SoilSlope", s.SoilSlope},
                                      {"SoilSalinity", s.SoilSalinity},
                                      {"SocProfileA", s.SocProfileA},
                                      {"SocProfileB", s.SocProfileB},
                                      {"InitialSoilTemperature", s.InitialSoilTemperature},
                                      {"AnnualMeanTemperature", s.AnnualMeanTemperature},
                                      {"DrainageEfficiency", s.DrainageEfficiency},
                                      {"LitterDecompFactor", s.LitterDecompFactor},
                                      {"HumadsDecompFactor", s.HumadsDecompFactor},
                                      {"HumusDecompFactor", s.HumusDecompFactor},
                                      {"HumadsCN", s.HumadsCN},
                                      {"HumusCN", s.HumusCN}});
    if (bad != nullptr) return RefuseInput(FormatText("Site: the soil value %s is not a finite number", bad));
    if (const std::string problem = ModelSoilProblem(s, partition); !problem.empty()) return RefuseInput(problem);
    // The SCS parameters are checked last, so their message appears only for an otherwise
    // acceptable soil.
    if (!ScsParametersReady()) return -1;

    // Layer 1's temperature: the first day's air temperature drawn towards
    // the annual mean with depth, never colder than a frozen start.
    const double mass = s.LayerSoilMass;
    float temperature = s.InitialSoilTemperature;
    for (int i = 1; i <= s.LayerCount; ++i) {
        // The gap to the annual mean shrinks with the square root of the depth in cm: a first day
        // of 20, a mean of 10 and thickness 0.04 give (20 - 10) / sqrt(4) + 10 = 15 for layer 1.
        float t = static_cast<float>((s.InitialSoilTemperature - s.AnnualMeanTemperature) /
                                         std::sqrt(i * static_cast<double>(s.LayerThickness) * 100.0) +
                                     s.AnnualMeanTemperature);
        // This applies only below freezing: a first day of -2, a mean of -6 and thickness 0.04
        // give 4 / 2 - 6 = -4, which is raised to -2.
        if (s.InitialSoilTemperature < 0.0f && t < s.InitialSoilTemperature) t = s.InitialSoilTemperature;
        if (i == 1) temperature = t;
    }
    // Each pool is SOC times its share times one layer's mass: SOC 0.02, share 0.01 and mass
    // 260000 give 52.
    const auto perHectare = [&](double content, double fraction) {
        return static_cast<float>(content * fraction * mass);
    };
    const float litterC = perHectare(s.TopSoilSOC, s.LitterFraction);
    const float humadsC = perHectare(s.TopSoilSOC, s.HumadsFraction);
    const float humusC = perHectare(s.TopSoilSOC, s.HumusFraction);
    const float blackC = perHectare(s.TopSoilSOC, s.BlackC);
    // Mineral N is per million of the layer's mass: 1 with a mass of 260000 gives 0.26.
    const float nitrateN = static_cast<float>(s.InitialNitrate * mass / 1000000.0);
    const float ammoniumN = static_cast<float>(s.InitialAmmonium * mass / 1000000.0);

    // Values are positional, so the order, the count on each line and the blank lines must stay as
    // they are.
    std::string out = FormatText("%3d\n", s.SoilTextureId);
    AppendText(out, "%s\n\n", texture.c_str());
    AppendText(out, "%.4f  %.4f  %.4f  %.4f  %.4f  %.4f\n", s.ClayFraction, s.Porosity, s.HydroConductivity,
               s.FieldCapacity, s.WiltingPoint, s.LateralInfluxIndex);
    AppendText(out, "%f %f %f %f %d  %f\n", 0.0, 0.0, s.BulkDensity, s.SoilPH, s.BypassClass, s.TopSoilSOC);
    AppendText(out, "%.4f  %.4f  %.4f  %.4f  %.4f  %.4f\n", s.InitialNitrate, s.InitialAmmonium, s.LitterFraction,
               s.HumadsFraction, s.HumusFraction, 0.0);
    AppendText(out, "%.4f  %.4f  %.4f  %.4f  %d\n", s.LayerThickness, s.ProfileDepth, s.LayerSoilMass,
               s.LayerPoreVolume, s.LayerCount);
    // Both values come from clay alone: clay 0.3 gives 10^(-0.4 - 0.2), about 0.2512, and 1.8.
    AppendText(out, "%.4f  %.4f\n", std::pow(10.0, -s.ClayFraction / 0.75 - 0.2), s.ClayFraction * 6.0);
    // A soil option of 1 writes 3, and any other value writes 1.
    AppendText(out, "%.4f  %.4f  %d  %.4f  %.4f  %.4f  %.4f\n", s.ClayHydroFactor, s.BypassCopy,
               s.SoilOptionFlag == 1 ? 3 : 1, partition.spare, partition.humads, partition.humus,
               partition.veryLabile);
    AppendText(out, "%.4f  %.4f %.4f  %.4f  %.4f  %.4f\n", partition.labile, partition.resistant, s.SoilZero1,
               s.SoilZero2, s.SoilZero3, 0.0);
    AppendText(out, "%.4f  %.4f\n", 0.0, 0.0);
    AppendText(out, "%.4f  %.4f  %.4f\n\n", partition.blackC, 0.0, 0.0);
    AppendText(out, "%f\n", s.MicrobialIndex);
    AppendText(out, "%f\n", s.RetentionLayerDepth);
    AppendText(out, "%f %f\n", s.SoilSlope, s.SoilSalinity);
    AppendText(out, "%f\n", s.FieldCapacity);
    AppendText(out, "%f\n", s.WiltingPoint);
    AppendText(out, "%f %f\n", s.SocProfileA, s.SocProfileB);
    // The ammonium N is split 70/30 over the last two values.
    AppendText(out, "%f %f %f %f %f %f %f %f %f\n", 0.0, 0.0, litterC, humadsC, humusC, 0.0, nitrateN,
               ammoniumN * 0.7, ammoniumN * 0.3);
    AppendText(out, "%f\n", temperature);
    AppendText(out, "%f\n", s.DrainageEfficiency);
    AppendText(out, "%d\n", s.UseScsCurve);
    AppendText(out, "%f\n", blackC);
    AppendText(out, "%f\n%f\n%f\n", s.LitterDecompFactor, s.HumadsDecompFactor, s.HumusDecompFactor);
    AppendText(out, "%f\n%f\n", s.HumadsCN, s.HumusCN);
    set.Write(SoilPath(year), std::move(out));
    // Only a non-negative year, such as the full run's year 1, also sets the SoilNewIni marker to
    // 1.
    if (year >= 0) set.Write(SoilNewIniPath(), FormatText("%d", 1));
    return 0;
}

int WriteEngineSoilFile(int year) {
    return WritePlanned([&](EngineInputSet& set) { return PlanEngineSoilFile(set, year); });
}

// ---- Farm

int PlanManureFacilityFiles(EngineInputSet& set) {
    // Feedlots from every year are kept, so their manure routes can be checked once the farm's
    // facilities have been read.
    struct Feedlot {
        int year, lot;
        FeedlotFile file;
    };
    std::vector<Feedlot> feedlots;
    for (int year = 1; year <= SiteInput.SimulatedYears; ++year) {
        const std::string countPath = FeedlotCountPath(year);
        const std::string countTarget = InputsNameOf(countPath);
        FeedlotCountFile count;
        const ReadOutcome outcome = ReadWorkingFile(countPath, count);
        if (outcome.status == ReadStatus::kMissing) {
            // The livestock pages write the years the farm keeps animals;
            // the farm has none in the others.
            set.Write(countTarget, Format(FeedlotCountFile{0}));
            continue;
        }
        // A count file that exists but cannot be read stops the run with the year in the message.
        if (!outcome) return RefuseInput(FormatText("Year %d, feedlots: ", year) + outcome.message);
        ReadOutcome again;
        // The count is read again as raw text so it goes to Inputs unchanged; a failure there
        // carries its own message.
        std::optional<std::string> countText = ReadFileText(countPath, &again);
        if (!countText) return RefuseInput(FormatText("Year %d, feedlots: ", year) + again.message);
        set.Write(countTarget, std::move(*countText));
        // Each lot from 1 to the count must exist, since CopyChecked is called here without
        // absentIsEmpty.
        for (int lot = 1; lot <= count.count; ++lot) {
            const std::string path = FeedlotPath(year, lot);
            // The entry is added before the copy, so CopyChecked parses straight into the kept
            // feedlot file.
            Feedlot& feedlot = feedlots.emplace_back(Feedlot{year, lot, {}});
            if (!CopyChecked(set, path, InputsNameOf(path), FormatText("Year %d, feedlot %d", year, lot),
                             feedlot.file)) {
                return -1;
            }
        }
    }
    FarmFacilities farm;
    FieldAreaFile field;
    // The && chain stops at the first copy that fails, which has already shown its message.
    const bool copied =
        CopyChecked(set, LagoonPath(), InputsNameOf(LagoonPath()), "Farm, lagoon", farm.lagoon, true) &&
        CopyChecked(set, CompostPath(), InputsNameOf(CompostPath()), "Farm, compost", farm.compost, true) &&
        CopyChecked(set, DigesterPath(), InputsNameOf(DigesterPath()), "Farm, digester", farm.digester, true) &&
        CopyChecked(set, FieldAreaPath(), InputsNameOf(FieldAreaPath()), "Farm, manure field", field, true);
    if (!copied) return -1;
    // Manure sent to a facility the farm does not have stops the run; it is
    // refused here so that the user can mend the route.
    for (const Feedlot& feedlot : feedlots) {
        // Each feedlot's route is checked against the facilities just read, and the first problem
        // found is refused with its year and lot.
        if (std::string problem = RouteProblem(feedlot.file, farm); !problem.empty()) {
            return RefuseInput(FormatText("Year %d, feedlot %d: ", feedlot.year, feedlot.lot) + problem);
        }
    }
    // The facilities' own routes are checked after every feedlot has passed.
    if (std::string problem = RouteProblem(farm); !problem.empty()) return RefuseInput("Farm, " + problem);
    return 0;
}

int CopyManureFacilityFiles() { return WritePlanned(PlanManureFacilityFiles); }

int PlanFieldSummary(EngineInputSet& set) {
    FieldCropsFile crops;
    // The crop list and the field count come from two files, and the two must agree.
    if (!ReadForEngine(FieldCropsPath(), crops, MissingFileMessage::kCannotOpen, "Farm")) return -1;
    int fields = 0;
    if (!ReadCropFieldCount(fields, MissingFileMessage::kCannotOpen)) return -1;
    const int listed = static_cast<int>(crops.fields.size());
    if (listed != fields) {
        return RefuseInput(FormatText("Farm: %s lists %d crop fields, but %s says %d", FieldCropsPath().c_str(),
                                      listed, CropNumberPath().c_str(), fields));
    }
    FieldSummaryFile summary;
    summary.fieldCount = listed;
    for (std::size_t k = 0; k < crops.fields.size(); ++k) {
        const FieldCropEntry& field = crops.fields[k];
        // The field's share of the farm's manure is its area over its share.
        if (field.area < 0 || field.manureFraction < 0) {
            return RefuseInput(FormatText("Crop field %zu: its area and manure share in %s cannot be negative", k + 1,
                                          FieldCropsPath().c_str()));
        }
        // Land area is the sum of the field areas; manure shares are only checked for sign.
        summary.landArea += field.area;
    }
    set.Write(FieldSummaryPath(), Format(summary));
    return 0;
}

// ---- The whole site

namespace {
// Holds the part of the last full run that refused, or kNone after a success; only
// WriteSiteModelInputs sets it.
SiteInputPart refusedPart = SiteInputPart::kNone;
}  // namespace

SiteInputPart LastRefusedSiteInputPart() { return refusedPart; }

int WriteSiteModelInputs(int daymetFlag, int runType, const std::string& databaseName, int siteMode) {
    using enum SiteInputPart;
    // part is set before each stage, so on -1 it names the stage that failed; it returns to kNone
    // only when every stage succeeds.
    SiteInputPart& part = refusedPart;
    const int result = WritePlanned([&](EngineInputSet& set) {
        part = kSite;
        if (PlanEngineSiteAndSpan(set, siteMode) != 0) return -1;
        part = kClimate;
        if (PlanClimateInputs(set, 1, daymetFlag, runType, databaseName) != 0) return -1;
        // The soil starts from the first simulated year's weather: its first
        // day and its annual mean.
        ReadClimateHeader(set, 1);
        part = kSoil;
        // Layers must be computed before the soil file, which refuses a count outside 1 to the
        // engine's maximum.
        if (ComputeSoilLayers() != 0) return -1;
        // Year 1 also writes the SoilNewIni marker.
        if (PlanEngineSoilFile(set, 1) != 0) return -1;
        part = kFields;
        if (PlanEngineYearFiles(set) != 0) return -1;
        if (PlanEngineCropFiles(set) != 0) return -1;
        part = kFarm;
        if (PlanManureFacilityFiles(set) != 0) return -1;
        // The field summary is reported as part of the fields, not the farm.
        part = kFields;
        return PlanFieldSummary(set);
    });
    if (result == 0) part = kNone;
    return result;
}

int ReadDaymetFlag() {
    int flag = 0;
    // A flag file that is missing or unreadable gives 0, the same flag the batch and drought runs
    // pass.
    const ReadOutcome outcome =
        ReadChecked(InterFile("DaymetFlag"), [&](TokenReader& in) { flag = in.Int("the daymet flag"); });
    return outcome ? flag : 0;
}

int WriteSiteModelInputsForSheet() {
    return WriteSiteModelInputs(ReadDaymetFlag(), kSheetRunType, kSheetDatabase, kSheetSiteMode);
}

int WriteSiteModelInputsForBatch(int siteMode) {
    // Batch runs take no daymet flag and use the batch database, with the caller's site mode.
    return WriteSiteModelInputs(0, kSheetRunType, kBatchDatabase, siteMode);
}

int WriteSiteModelInputsForDroughtPrediction() {
    // Drought prediction differs from the sheet run only in its run type and its daymet flag of 0.
    return WriteSiteModelInputs(0, kDroughtPredictionRun, kSheetDatabase, kSheetSiteMode);
}

}  // namespace vesk::siteinput
