// The soil review and the upland and regional soil set-up: a stand of the
// species library, grown from its age, drops its litter year by year into a
// forest floor and a mineral soil; their pools, scaled to the soil's SOC
// stocks, are handed on through `C_pool` to the writers of an upland's
// Soil_P and Soil-1.
#include <algorithm>
#include <cmath>

#include "forest_files.h"
#include "forest_input.h"
#include "input_support.h"
#include "soil_input.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {

namespace {

// These are the litter C/N thresholds that LitterPartition uses; they are also written into
// Soil_P. kC2 is their harmonic mean: 2 × 24 × 240 / 264 ≈ 43.64.
constexpr double kC1 = 24.0, kC3 = 240.0;
const double kC2 = 2.0 * kC1 * kC3 / (kC1 + kC3);

}  // namespace

std::array<double, 3> LitterPartition(double x, double r) {
    if (r <= kC1) return {x, 0.0, 0.0};
    if (r <= kC2) {
        const double b = 2.0 * kC2 * kC3 / (kC2 + kC3);
        const double y = ((b - r) * x / (b - kC1)) * kC1 / r;
        return {1.25 * y - x / 4.0, x - y, (x - y) / 4.0};
    }
    if (r <= kC3) {
        const double b = 2.0 * kC1 * kC2 / (kC1 + kC2);
        const double y = ((b - r) * x / (b - kC3)) * kC3 / r;
        return {(x - y) / 4.0, x - y, 1.25 * y - x / 4.0};
    }
    return {0.0, 0.0, x};
}

namespace {

// Dividing a pool by this removes the share 1 − 0.5^(rate / turnover) in one year, so a rate equal
// to the turnover removes half.
double DecayDivisor(double rate, double turnover) { return 1.0 / (1.0 - std::pow(0.5, rate / turnover)); }

// In the first year log(1) is 0, so only the latitude intercept is left. The caller clamps the
// result to 0..1.
double GrowthIndex(double year, double latitude) {
    return std::log(year) * (0.3305 - 0.001443 * latitude) + (0.3637 - 0.00426 * latitude);
}

// The pools of a stand that has no species, or whose litter gave nothing.
constexpr std::array<float, 5> kMineralFractions = {0.05f, 0.1f, 0.15f, 0.25f, 0.5f};
constexpr std::array<float, 5> kFloorFractions = {0.1f, 0.15f, 0.25f, 0.25f, 0.25f};

// The agricultural soil profile choice of `Region`. A site of the soil
// dialog (no polygon) needs no region: without the file its soil comes from
// its own stand, as a region's forest soil does.
int AgriculturalProfileChoice(const std::string& polygon) {
    // Without a polygon and without the Region file, choice 0 is returned and the soil comes from
    // the stand. A regional polygon instead requires the file. The first word is skipped, and only
    // the value after it is returned; a value of 1 selects the farm profile.
    const std::string path = InputFile("Region");
    if (polygon.empty() && !platform::FileExists(path)) return 0;
    InputReader region(path, "Can not find file %s");
    char first[4096];
    region.Word(first, sizeof first, "the regional polygon file");
    return region.Int("the agricultural soil profile choice");
}

// The upper-story's Confirm writes the species file beside Fore-1. The
// dialog that finds Fore-1 without it names the file and what writes it,
// and stays open.
bool SaidTreeFileMissing(int code) {
    // The species file lives in the inputs folder and is named by the species code, as in
    // tree-<code>.
    const std::string path = InputFile(Text("tree-%d", code));
    if (platform::FileExists(path)) return false;
    platform::MessageBox("Can not find file " + path + "\nConfirm the upper-story first: Input > Forest.");
    return true;
}

}  // namespace

// The fields are read in this order: code, name and age, then ten stand values that are skipped,
// then the fertility class. The class is kept in F as well as returned.
float SoilInputDialog::ReadForeFile() {
    InputReader file(InputFile("fore-1"), "Can not find file %s");
    upperCode = file.Int("the upperstory species code");
    char name[128];
    file.Word(name, sizeof name, "the species name");
    upperName = name;
    standAge = file.Float("the stand age");
    for (int i = 0; i < 10; ++i) file.Float("a stand value");
    F = file.Float("the site fertility class");
    return F;
}

// This needs upperCode from ReadForeFile first. It takes five values by their index in the species
// file.
void SoilInputDialog::LoadSpeciesLibrary() {
    const SpeciesFile species = ReadSpeciesFile(upperCode);
    speciesK = F32(species.value[7]);
    folReten = F32(species.value[19]);
    folCNR = F32(species.value[37]);
    woodMaxGrow = F32(species.value[38]);
    woodCNR = F32(species.value[44]);
}

// The tree file is opened only to require it. When windowed, a missing file is reported by
// SaidTreeFileMissing and the dialog stays open.
bool SoilInputDialog::LoadVegetationForSoil(int headless) {
    ReadForeFile();
    // The tree file's values are all read again from the library next; it
    // must be there all the same, as the stand's own file.
    if (headless == 0 && SaidTreeFileMissing(upperCode)) return false;
    InputReader tree(InputFile(Text("tree-%d", upperCode)), "Can not find file %s");
    LoadSpeciesLibrary();
    if (!EstimateCarbonPools(headless)) return false;
    // This sets the fixed upland layout: 2 floor layers of 0.021 m each, and 0.5 m of mineral soil
    // cut into 0.5 / 0.021 ≈ 23.8 layers, truncated to 23, which gives 25 in total.
    profileThickness = 0.3f;
    organicLayers = 2;
    organicThickness = 0.042f;
    mineralThickness = 0.5f;
    mineralLayers = static_cast<int>(0.5 / 0.021);
    totalLayers = organicLayers + mineralLayers;
    organicTopSoc = 0.5f;
    return true;
}

bool SoilInputDialog::EstimateCarbonPools(int headless) {
    // Only a windowed call reads the humus combo; a headless call keeps the member, which starts
    // at −1.
    if (headless == 0) humusType = Controls().Selection(1041);
    latitude = ReadSiteFile("Can not find file %s").latitude;
    // The growth and litter terms divide by the latitude and the fertility
    // class: neither may be 0. A southern stand grows as its northern mirror.
    const double lat = std::fabs(static_cast<double>(latitude));
    // A stand with no species (code 0) has no growth terms, so the latitude is checked only when a
    // species is set.
    if (upperCode != 0 && lat == 0.0) {
        platform::MessageBox("The site's latitude is 0; the soil's carbon cannot be derived from the stand. Please "
                             "give the latitude in the climate dialog");
        return false;
    }
    if (!(F > 0)) {
        platform::MessageBox("The site fertility class of Fore-1 is not above 0; please confirm the upperstory in the "
                             "forest dialog again");
        return false;
    }
    const double f = F;
    // These are the fertility factor and the share of the floor kept each year. For f = 1, d =
    // 1.23 − 0.087 − 0.014 = 1.129; for f = 3, d = 0.843.
    const double d = 1.23 - 0.087 * f - 0.014 * f * f;
    const double r = 1.0 - std::pow(0.15, folCNR / 18.0) * d;
    const double lnCN = folCNR > 0 ? std::log(static_cast<double>(folCNR)) : 0.0;
    // Multiplying by 0.4343 turns ln(C/N) into log10(C/N). Humads take h1 and humus h2 of each
    // year's litter, and the rest, h0, goes to the three litter pools.
    const double h1 = lnCN * 0.4343 * 0.25 * d;
    const double h2 = lnCN * 0.4343 * 0.1 / d;
    const double h0 = 1.0 - (h1 + h2);
    // At latitude 45, pMax = 0.7 × (4600 − 2700) = 1330 and the turnover is 10^(1.575 − 0.89) ≈
    // 4.84.
    const double pMax = 0.7 * (4600.0 - 60.0 * lat);
    const double turnover = std::pow(10.0, 0.035 * lat - 0.89);
    const double floorDivisor[4] = {DecayDivisor(1.5, turnover), DecayDivisor(0.75, turnover),
                                    DecayDivisor(0.25, turnover), DecayDivisor(2.5, turnover)};
    // The mineral pools use the same four rates scaled by 0.65, so they lose less each year than
    // the floor pools.
    const double mineralDivisor[4] = {DecayDivisor(0.65 * 1.5, turnover), DecayDivisor(0.65 * 0.75, turnover),
                                      DecayDivisor(0.65 * 0.25, turnover), DecayDivisor(0.65 * 2.5, turnover)};
    std::array<double, 5> floor{}, mineral{};
    double wood = 0;
    if (upperCode != 0) {
        // The age is truncated, so a stand younger than a year runs no years and keeps empty
        // pools.
        for (int y = 1; y <= static_cast<int>(standAge); ++y) {
            const double g = std::clamp(GrowthIndex(y, lat), 0.0, 1.0);
            const double p = g * pMax * d;
            const double growth = 100000.0 * g * d * woodMaxGrow / lat;
            // Each year 1% of the standing wood falls as woody litter; only the rest remains to
            // grow on.
            const double q = 0.01 * wood;
            wood += growth - q;
            // Foliage litter is split with its C/N raised by fertility, and woody litter with the
            // wood's own C/N.
            const auto a = LitterPartition(h0 * p, folCNR * (f + 1.0));
            const auto b = LitterPartition(h0 * q, woodCNR);
            // Each floor pool gains its litter and loses its yearly decay. Humads are fed by h1 of
            // all litter, and humus takes h2 of all litter without decay.
            const double change[5] = {a[0] + b[0] - floor[0] / floorDivisor[0], a[1] + b[1] - floor[1] / floorDivisor[1],
                                      a[2] + b[2] - floor[2] / floorDivisor[2],
                                      h1 * (p + q) - floor[3] / floorDivisor[3], h2 * (p + q)};
            // Only the share r stays in the floor. The next step moves (1 − r) of the pools as
            // they stand after this update into the mineral soil, so the order of the two steps
            // matters.
            for (int i = 0; i < 5; ++i) floor[i] = r * floor[i] + change[i];
            // Below 20°, the floor is cut every year, for example to a quarter at latitude 10.
            if (lat < 20.0) {
                for (double& pool : floor) pool *= 0.5 * lat / 20.0;
            }
            // A second input of the year's litter goes straight to the mineral soil and is split
            // with a C/N of 18 + folCNR + 4f.
            const auto e = LitterPartition(h0 * p, 18.0 + folCNR + 4.0 * f);
            const double moved[5] = {
                (1 - r) * floor[0] + e[0] - mineral[0] / mineralDivisor[0],
                (1 - r) * floor[1] + e[1] - mineral[1] / mineralDivisor[1],
                (1 - r) * floor[2] + e[2] - mineral[2] / mineralDivisor[2],
                h1 * p + (1 - r) * floor[3] - mineral[3] / mineralDivisor[3], h2 * p};
            for (int i = 0; i < 5; ++i) mineral[i] += moved[i];
        }
    }
    double floorSum = 0, mineralSum = 0;
    for (int i = 0; i < 5; ++i) {
        floorSum += floor[i];
        mineralSum += mineral[i];
    }
    // A stand that dropped no litter (no species, an age below a year)
    // has no shares of its own: it takes those of a soil without a stand.
    const bool grown = upperCode != 0 && floorSum > 0 && mineralSum > 0;
    if (grown) {
        for (int i = 0; i < 5; ++i) {
            floorFractions[i] = F32(floor[i] / floorSum);
            mineralFractions[i] = F32(mineral[i] / mineralSum);
            floorPools[i] = F32(floor[i]);
            mineralPools[i] = F32(mineral[i]);
        }
        floorTotal = F32(floorSum);
        mineralTotal = F32(mineralSum);
        // Headless, the pools keep the shares the stand gave but are scaled to the SOC stocks the
        // object already holds.
        if (headless == 1) {
            floorTotal = organicSoc;
            mineralTotal = mineralSoc;
            for (int i = 0; i < 5; ++i) {
                floorPools[i] = floorFractions[i] * floorTotal;
                mineralPools[i] = mineralFractions[i] * mineralTotal;
            }
        }
    } else {
        // Without a grown stand, the default shares apply with stocks of 50000 mineral and 100
        // floor, and all pools are empty.
        mineralFractions = kMineralFractions;
        floorFractions = kFloorFractions;
        mineralTotal = 50000;
        floorTotal = 100;
        floorPools.fill(0);
        mineralPools.fill(0);
    }
    // floorQ is carried through C_pool and, in SetupRegionalSoil, is split over the floor layers
    // of Soil-1.
    floorQ = F32((static_cast<double>(floorPools[0]) + floorPools[1] + floorPools[3]) / f / 500.0);
    // Humus type 0 gives a carbon share of 0.54, and the starting value of −1 gives 0.66.
    floorCarbon = F32(0.54 - 0.12 * humusType);
    const double o = 2.0 * floorCarbon;
    // Bulk density mixes the densities 0.17 and 1.34 by twice the carbon share. A share of 0.54
    // gives 0.2278 / 1.4336 ≈ 0.159, and a porosity of about 0.881.
    floorBulk = F32(0.17 * 1.34 / (o * 1.34 + (1 - o) * 0.17));
    floorPorosity = F32(1.0 - floorBulk / 1.34);
    floorDepth = F32(floorTotal / (floorCarbon * floorBulk * 10000.0) / 1000.0);
    if (grown) {
        const double foliage = pMax * folReten * d * GrowthIndex(standAge, lat);
        // With no foliage retention the division is skipped and nothing is retained.
        retainedFoliage = folReten > 0 ? F32(foliage * (1.0 - 1.0 / folReten)) : 0.0f;
    } else {
        retainedFoliage = 0;
    }
    organicSoc = floorTotal;
    mineralSoc = mineralTotal;
    // A mineral stock of 50000 gives a top concentration of 50000 × 0.93 / 10⁶ = 0.0465.
    mineralTopSoc = F32(mineralTotal * 0.93 / 1000000.0);
    return true;
}

// This needs textureBulk from SetTextureParameters. The texture's density is mixed with 1.5 times
// the organic bulk, weighted by twice the top SOC. For example, with a texture bulk of 1.4, an
// organic bulk of 0.1 and a top SOC of 0.05, 0.21 / 0.275 ≈ 0.764.
void SoilInputDialog::AdjustMineralDensity() {
    const TextureRow* row = TextureOf(textureClass);
    if (textureClass == 12 || row == nullptr) {
        mineralBulk = 0.1f;
    } else {
        const double f = 2.0 * mineralTopSoc;
        const double organic = 1.5 * organicBulk;
        mineralBulk = F32(textureBulk * organic / (f * textureBulk + (1 - f) * organic));
        const double q = (0.003 + mineralTopSoc) / 2.0;
        mineralPorosity = F32(1.0 - mineralBulk / (q * 1.34 + (1 - q) * 2.65));
    }
    // The cap also covers the organic class, which keeps whatever porosity it already had.
    mineralPorosity = std::min(mineralPorosity, 0.8f);
}

bool SoilInputDialog::DeriveSoilParameters(int headless, const std::string& polygon, int variant) {
    // A windowed call must first read the controls; if the dialog refuses them, nothing is
    // derived.
    if (headless == 0 && !UpdateData(true)) return false;
    const LandChoice land = ReadLandFile();
    landType = land.landType;
    approach = land.approach;
    ReadForeFile();
    // An upland writes C_pool before the input-set check, so an input set still hands its pools
    // on.
    if (landType == 0) WriteCarbonPoolFile(polygon, variant);
    // An input set brings its own soil values, so none of the defaults below are applied.
    if (inputSetFlag != 0) return true;
    callerMode = 2;
    organicBulk = 0.1f;
    // Stones lower the floor's clay by their share and raise its conductivity by one plus that
    // share.
    organicClay = F32((1 - organicStone) * 0.02);
    organicConductivity = F32((organicStone + 1) * 1.0);
    organicPorosity = 0.8f;
    organicFieldCapacity = 0.35f;
    organicWiltingPoint = 0.2f;
    organicRoot1 = organicRoot2 = 1.0f;
    // Fertility class 3 gives humus 0.7, and the remaining 0.3 splits into litter 0.06 and humads
    // 0.24.
    organicHumus = F32(0.1 * F + 0.4);
    organicLitter = F32((1 - organicHumus) * 0.2);
    organicHumads = F32((1 - organicHumus) * 0.8);
    SetTextureParameters();
    AdjustMineralDensity();
    // This scales the conductivity and clay that SetTextureParameters has just set, which is why
    // it must come after that call.
    mineralConductivity = F32(mineralConductivity * (mineralStone + 1.0));
    mineralClay = F32(mineralClay * (1.0 - mineralStone));
    if (landType == 1) {
        LoadSpeciesLibrary();
        // The mineral shares follow the foliage C/N. For example, 30 gives litter 0.1745, humads
        // 0.3102 and humus 0.5153.
        mineralLitter = F32(0.4895 - 0.0105 * folCNR);
        mineralHumads = F32(0.7842 - 0.0158 * folCNR);
        mineralHumus = F32(1.0 - mineralLitter - mineralHumads);
        organicLitter = 0.01f;
        organicHumads = F32(0.99 - 0.002 * drainedYears);
        // Undrained, litter and humads take the whole floor; in single
        // precision their shares sum to a hair above 1, and a negative
        // humus pool would be refused by the model.
        organicHumus = std::max(0.0f, F32(1.0 - organicLitter - organicHumads));
        mineralRoot1 = mineralRoot2 = 0.5f;
        const double c = mineralTopSoc;
        // Porosity is quadratic in the top SOC: 0.05 gives about 0.468, which stays under the 0.8
        // cap.
        mineralPorosity = F32(-1.9646 * c * c + 1.8243 * c + 0.3816);
        mineralPorosity = std::min(mineralPorosity, 0.8f);
        organicPorosity = std::min(organicPorosity, 0.8f);
        // The stocks are rebuilt from the new layer series and profile, after the shares and
        // porosities are set.
        mineralSoc = SumLayerSeries(mineralTopSoc);
        organicSoc = SetLayerProfile();
    }
    return true;
}

void SoilInputDialog::WriteCarbonPoolFile(const std::string& polygon, int variant) {
    const int agricultural = AgriculturalProfileChoice(polygon);
    // Without the farm profile, the stored shares are scaled to the current stocks. With it, the
    // floor gets small token pools and the mineral pools and stock come from the farm profile.
    if (agricultural != 1) {
        floorTotal = organicSoc;
        mineralTotal = mineralSoc;
        for (int i = 0; i < 5; ++i) {
            floorPools[i] = floorFractions[i] * floorTotal;
            mineralPools[i] = mineralFractions[i] * mineralTotal;
        }
    } else {
        floorTotal = 0.01f;
        floorPools.fill(0.01f);
        ReadAgriculturalSoilProfile(polygon, variant);
    }
    // This layout is the one SetupRegionalSoil reads: 23 numbers, with the mineral stock ninth,
    // then the species code.
    std::string t = Text("%f  %f  %f\n", F, retainedFoliage, organicSoc);
    Appendf(t, "%f %f %f %f %f %f\n", mineralPools[0], mineralPools[1], mineralPools[2], mineralPools[3],
            mineralPools[4], mineralSoc);
    Appendf(t, "%f %f %f %f %f\n", floorPools[0], floorPools[1], floorPools[2], floorPools[3], floorPools[4]);
    Appendf(t, "%f %f %f %f\n", 0.0, floorQ, floorQ, 5.0 * floorQ);
    Appendf(t, "%f %f %f %f %f\n", 0.0, floorCarbon, floorBulk, floorPorosity, floorDepth);
    Appendf(t, "%d\n", upperCode);
    WriteInputFile(InputFile("C_pool"), t);
}

std::string AgriculturalProfilePath(const std::string& polygon, int variant, bool* found) {
    // The farm program writes its soil profiles under its own root.
    const char* series = variant == 0 ? "A" : "B";
    // The kinds are tried in this order, and the first file that exists is used.
    for (const char* kind : {"Shrubs", "Pasture", "S_junip", "BlueOak"}) {
        std::string path = Text("\\ManureVESK\\Result\\Inter\\Soil-%s-%s-%s.txt", series, polygon.c_str(), kind);
        if (platform::FileExists(path)) {
            if (found != nullptr) *found = true;
            return path;
        }
    }
    if (found != nullptr) *found = false;
    // When none exists, the shrubs path is returned so that a message can name a file.
    return Text("\\ManureVESK\\Result\\Inter\\Soil-%s-%s-Shrubs.txt", series, polygon.c_str());
}

void SoilInputDialog::ReadAgriculturalSoilProfile(const std::string& polygon, int variant) {
    bool found = false;
    const std::string path = AgriculturalProfilePath(polygon, variant, &found);
    // The file is opened only when it was found. Otherwise FileMessageExit reports the shrubs
    // path.
    platform::UniqueFile opened = found ? platform::OpenUniqueFile(path, "r") : nullptr;
    if (opened == nullptr) FileMessageExit("Can not find file %s", path);
    InputReader file(path, std::move(opened));
    file.Int("the profile's first value");
    char word[256];
    file.Word(word, sizeof word, "the profile's name");
    // Of the header, only the third group's second value (porosity), the fourth group's first
    // (bulk density) and the fifth group's seventh (the layer count) are kept. The fourth group's
    // third value is read as an integer.
    float group3[8], group4[9];
    for (float& v : group3) v = file.Float("a value of the third group");
    for (int i = 0; i < 9; ++i) group4[i] = i == 2 ? static_cast<float>(file.Int("a count")) : file.Float("a value");
    int layers = 0;
    for (int i = 0; i < 11; ++i) {
        if (i == 6) {
            layers = file.Int("the number of layers");
        } else {
            file.Float("a value of the fifth group");
        }
    }
    // The count is checked before profileLayers is sized, so a bad header never allocates layers.
    if (layers < 1 || layers > kMaxProfileLayers) {
        file.Fail(Text("a profile of %d layers; it holds 1 to %d", layers, kMaxProfileLayers));
    }
    for (int i = 0; i < 4; ++i) file.Float("a value of the sixth group");
    file.Int("the sixth group's count");
    for (int i = 0; i < 6 + 7 + 3; ++i) file.Float("a value of the seventh to ninth groups");
    profilePorosity = group3[1];
    profileBulk = group4[0];
    mineralPools.fill(0);
    mineralTotal = 0;
    profileLayers.assign(static_cast<std::size_t>(layers), {});
    // Each layer has 17 numbers: 5 pools and 12 other values. Of the last three, only the first
    // layer's middle value is kept.
    for (int j = 0; j < layers; ++j) {
        ProfileLayer& layer = profileLayers[static_cast<std::size_t>(j)];
        for (float& v : layer.pools) v = file.Float("a layer's pool");
        for (float& v : layer.c) v = file.Float("a layer's value");
        for (float& v : layer.d) v = file.Float("a layer's value");
        float e[3];
        for (float& v : e) v = file.Float("a layer's value");
        if (j == 0) profileW = e[1];
        layer.carbon = 0;
        // A layer's carbon is the sum of its five pools, and each mineral pool is summed over all
        // layers.
        for (int i = 0; i < 5; ++i) {
            layer.carbon += layer.pools[i];
            mineralPools[i] += layer.pools[i];
        }
        mineralTotal += layer.carbon;
    }
    mineralSoc = mineralTotal;
}

// This reads what WriteCarbonPoolFile put in C_pool and the first day of clim_1.day, then writes
// SoilBasic, Soil_P and Soil-1. A missing texture, a fertility class of 0 or less, or a floor
// porosity or conductivity of 0 or less returns false before any file is written.
bool SoilInputDialog::SetupRegionalSoil(const std::string& polygon, int variant) {
    const int agricultural = AgriculturalProfileChoice(polygon);
    const TextureRow* row = TextureOf(textureClass);
    if (row == nullptr) {
        platform::MessageBox("Please specify soil texture");
        return false;
    }
    // A negative table entry leaves the current capacity or wilting point unchanged.
    if (row->fieldCapacity >= 0) mineralFieldCapacity = row->fieldCapacity;
    if (row->wiltingPoint >= 0) mineralWiltingPoint = row->wiltingPoint;
    const double conductivity = row->conductivity * (1.0 + mineralStone);
    const double clay = row->clay * (1.0 - mineralStone);
    textureName = "soil";
    // SoilBasic gets the thickness as given, before it is rounded to whole layers below.
    const float thicknessBefore = profileThickness;

    // C_pool: 24 values in order.
    InputReader pools(InputFile("C_pool"), "Can not find file %s");
    float v[24];
    // These follow the C_pool layout: 23 numbers, then the species code as an integer.
    for (int i = 0; i < 23; ++i) v[i] = pools.Float("a carbon pool value");
    const int species = pools.Int("the upperstory species code");
    pools.Close();
    const double fertility = v[0], retained = v[1];
    for (int i = 0; i < 5; ++i) {
        mineralPools[i] = v[3 + i];
        floorPools[i] = v[9 + i];
    }
    const double tm = v[8];
    const double q = v[15];
    floorCarbon = v[19];
    floorBulk = v[20];
    floorPorosity = v[21];
    if (!(fertility > 0)) {
        platform::MessageBox("The site fertility class of C_pool is not above 0; please review the soil again");
        return false;
    }
    if (!(floorPorosity > 0) || !(conductivity > 0)) {
        platform::MessageBox("The forest floor's porosity and the soil's conductivity must be above 0");
        return false;
    }
    // The top SOC concentration comes from the mineral stock, which is the ninth value of C_pool.
    const double sc = tm * 0.93 / 1000000.0;
    const double o = 0.003 + sc;
    const double organicDensity = 1.5 * floorBulk;
    // This is the same density mixing as AdjustMineralDensity, but it uses the floor bulk stored
    // in C_pool. The organic class takes 0.1.
    const double rho = textureClass == 12 ? 0.1
                                          : organicDensity * row->bulkDensity /
                                                (2.0 * sc * row->bulkDensity + (1 - 2.0 * sc) * organicDensity);
    InputReader climate(InputFile("clim_1.day"), "Can not find file %s");
    climate.Int("the first day");
    climate.Float("the maximum temperature");
    climate.Float("the minimum temperature");
    const float t1 = climate.Float("the mean temperature");
    climate.Close();
    double porosity0 = row->porosity;  // the organic class keeps its own
    if (textureClass != 12) {
        const double qm = (0.003 + sc) / 2.0;
        porosity0 = 1.0 - rho / (qm * 1.34 + (1 - qm) * 2.65);
    }
    // A clay share of 0.2 gives a factor of 0.19 × 6.45 + 1 ≈ 2.23 and an index of 9.2. The
    // conductivity must be above 0 for the logarithm, and the check above ensures that.
    const double clayFactor = (clay - 0.01) * 6.45 + 1.0;
    const double clayIndex = clay * 46.0;
    const double conductivityIndex = 1.0 - std::log(conductivity);
    double dz;
    const int nF = 2;
    int nM;
    // The organic class has no mineral layers; its Soil-1 layers carry a thickness of 0.2.
    if (textureClass == 12) {
        profileThickness = 0;
        dz = 0.2;
        nM = 0;
    } else {
        dz = 0.021;
        // A profile thinner than one layer still has one mineral layer.
        nM = std::max(1, static_cast<int>(profileThickness / dz));
        // A thickness of 0.5 m gives 23 layers of 0.5 / 23 ≈ 0.0217 m. A thickness of 1 m gives 47
        // layers, cut to 28 so that the 2 floor layers fit in 30, which leaves about 0.596 m. A
        // thickness of 0 gives one layer of 0.021 m.
        dz = profileThickness > 0 ? profileThickness / nM : 0.021;
        if (nF + nM > 30) nM = 30 - nF;
        profileThickness = F32(nM * dz);
    }
    // These are van Genuchten retention curves with m = 1 − 1/n. The wilting point is taken at a
    // suction of 30000, and the field capacity at 100 with the porosity and alpha blended towards
    // organic values by the share o.
    const double n = row->n, m = 1.0 - 1.0 / n;
    double wp = row->porosity / std::pow(1.0 + std::pow(30000.0 * row->alpha, n), m);
    const double porosityAdjusted = (1 - o) * row->porosity + o * 0.625;
    const double alphaAdjusted = (1 - o) * row->alpha + o * 0.002;
    double fc = porosityAdjusted / std::pow(1.0 + std::pow(alphaAdjusted * 100.0, n), m);
    double hs, as;
    // Species 11 has fixed humus and humads shares. Otherwise, fertility 3 gives hs ≈ 0.955 and as
    // = 0.045 × 0.5 / 3 = 0.0075.
    if (species == 11) {
        hs = 0.9;
        as = 0.05;
    } else {
        hs = humusType == 3 ? 0.3 : (-0.15 * fertility * fertility + 0.885 * fertility - 0.55) + 0.2;
        as = (1 - hs) * 0.5 / fertility;
    }
    const double ls = 1 - hs - as;
    double total = 0;
    for (float pool : mineralPools) total += pool;
    // Above a top SOC of 0.06, nearly all of the litter share is resistant, instead of being split
    // 10/20/70.
    const bool rich = mineralTopSoc > 0.06f;
    const double profile[5] = {(rich ? 0.005 : 0.1) * ls * total, (rich ? 0.005 : 0.2) * ls * total,
                               (rich ? 0.99 : 0.7) * ls * total, as * total, hs * total};
    const double q1 = 0.3 * tm / fertility / 2500.0, q2 = 0.3 * tm / fertility / 1000.0;
    struct Layer {
        double pools[5], c, rho, phi, w1, w2, w3;
    };
    std::vector<Layer> layers;
    // i continues the layer numbering after the two floor layers, k counts the mineral layers, and
    // z is a layer's mid-depth.
    for (int i = nF + 1; i <= nF + nM; ++i) {
        const int k = i - nF;
        const double z = (k - 0.5) * dz;
        Layer layer{};
        // The carbon share falls exponentially with depth towards 0.95 × 0.003, and it falls
        // faster where the top SOC is high.
        layer.c = 0.95 * 0.003 + 1.5 * (sc - 0.003) * std::exp(-z * (200.0 * sc + 5.0));
        layer.rho = organicDensity * row->bulkDensity /
                    (2 * layer.c * row->bulkDensity + (1 - 2 * layer.c) * organicDensity);
        layer.phi = 1.0 - layer.rho / (2 * layer.c * 1.2 + (1 - 2 * layer.c) * 2.6);
        const double mass = layer.rho * 1000.0 * dz * 10000.0;
        // The first mineral layer (i = 3) takes half of each profile pool, and each deeper layer
        // takes half of the one above it.
        for (int p = 0; p < 5; ++p) layer.pools[p] = profile[p] / std::pow(2.0, i - 2);
        // g doubles for every 0.1 m of depth.
        const double g = std::pow(2.0, (i - 1) * dz / 0.1);
        layer.w1 = q1 * mass / 1000000.0 / g;
        layer.w2 = 0.7 * q2 * mass / 1000000.0 / g;
        layer.w3 = 0.3 * q2 * mass / 1000000.0 / g;
        layers.push_back(layer);
    }
    if (textureClass == 12) {
        // The organic class has no mineral layers, so its capacities are scaled by the floor
        // porosity instead.
        fc = 0.5 / floorPorosity;
        wp = 0.1 / floorPorosity;
    } else {
        // The porosity of the fifth mineral layer, or of the deepest one in
        // a shallower profile.
        const double phi = layers[static_cast<std::size_t>(std::min(5, nM) - 1)].phi;
        fc /= phi;
        wp /= phi;
    }

    // SoilBasic holds the texture, the thickness as given, the two pH values, the bypass flow, the
    // texture's alpha and porosity, and the mineral bulk density.
    std::string basic = Text("%d %s\n", textureClass, "soil");
    Appendf(basic, "%f %f %f %d\n", thicknessBefore, mineralPH, organicPH, bypassFlow);
    Appendf(basic, "%f %f\n", row->alpha, row->porosity);
    Appendf(basic, "%f\n", mineralBulk);

    std::string p = Text("%d %s %f %f %f\n", textureClass, "soil", clay, porosity0, conductivity);
    Appendf(p, "%f %f %f %f %f \n", fc, wp, n, alphaAdjusted, mineralPH);
    Appendf(p, "%f %f %f %f %f\n", sc, 0.1, 0.2, 0.7, dz);
    Appendf(p, "%f %f %d %d %f\n", clayIndex, profileThickness, nF + nM, nF, conductivityIndex);
    Appendf(p, "%f %f %f %f %f\n", clayFactor, static_cast<double>(bypassFlow), 8.0, 12.0, 12.5);
    // The three litter C/N thresholds go to the model through this line.
    Appendf(p, "%f %f %f %f %f\n", kC1, kC2, kC3, 0.5 / floorPorosity, 0.1 / floorPorosity);
    Appendf(p, "%f %f %f\n", rho, mineralStone, organicStone);

    // Soil-1 begins with the leaf water, the surface water and the snow,
    // as the model reads it: a stand starts with none.
    (void)retained;
    // Soil-1 closes with three zeros as well.
    std::string s = Text("%f %f %f\n", 0.0, 0.0, 0.0);
    if (agricultural != 1) {
        Appendf(s, "%d\n", nF + nM);
        // The floor pools are split evenly over the two floor layers. Humads are spread into
        // shares of 0.18, 0.02 and 0.8, and small fractions of them fill each layer's first line.
        for (int i = 0; i < nF; ++i) {
            const double hd = floorPools[3] / nF;
            Appendf(s, "%f %f %f %f %f\n", hd * 0.001, hd * 0.01, 0.01, 0.005, 0.005);
            Appendf(s, "%f %f %f %f %f %f %f\n", floorPools[0] / nF, floorPools[1] / nF, floorPools[2] / nF,
                    hd * 0.2 * 0.9, hd * 0.2 * 0.1, hd * 0.8, floorPools[4] / nF);
            Appendf(s, "%f %f %f %f %f\n", 0.0, q / nF, q / nF, 5 * q / nF, 0.0);
            Appendf(s, "%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, t1);
            Appendf(s, "%f %f %f %f %f %f\n", floorCarbon, floorBulk, floorPorosity, 0.5, 0.0, organicPH);
            Appendf(s, "%f\n", dz);
        }
        // The blank line separates the floor block from the mineral block. Whitespace is all a
        // number reader sees of it.
        s += "\n";
        for (const Layer& l : layers) {
            Appendf(s, "%f %f %f %f %f\n", l.pools[3] * 0.001, l.pools[3] * 0.01, 0.01, 0.005, 0.005);
            Appendf(s, "%f %f %f %f %f %f %f\n", l.pools[0], l.pools[1], l.pools[2], l.pools[3] * 0.2 * 0.9,
                    l.pools[3] * 0.2 * 0.1, l.pools[3] * 0.8, l.pools[4]);
            Appendf(s, "%f %f %f %f %f\n", 0.0, l.w1, l.w2, l.w3, 0.0);
            Appendf(s, "%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, t1);
            Appendf(s, "%f %f %f %f %f %f\n", l.c, l.rho, l.phi, 0.5, 0.0, mineralPH);
            Appendf(s, "%f\n", dz);
        }
    } else {
        // With the farm profile, the two floor layers get token values, and the mineral layers
        // come from the profile with their stored values. The layer count covers both.
        ReadAgriculturalSoilProfile(polygon, variant);
        const int count = static_cast<int>(profileLayers.size());
        Appendf(s, "%d\n", count + 2);
        for (int i = 0; i < 2; ++i) {
            Appendf(s, "%f %f %f %f %f\n", 0.01, 0.01, 0.01, 0.005, 0.005);
            Appendf(s, "%f %f %f %f %f %f %f\n", 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01);
            Appendf(s, "%f %f %f %f %f\n", 0.0, 0.01, 0.01, 0.01, 0.0);
            Appendf(s, "%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, t1);
            Appendf(s, "%f %f %f %f %f %f\n", floorCarbon, floorBulk, floorPorosity, 0.5, 0.0, organicPH);
            Appendf(s, "%f\n", dz);
        }
        s += "\n";
        for (const ProfileLayer& l : profileLayers) {
            const double hd = l.pools[3];
            Appendf(s, "%f %f %f %f %f\n", hd * 0.001, hd * 0.01, 0.01, 0.005, 0.005);
            Appendf(s, "%f %f %f %f %f %f %f\n", l.pools[0], l.pools[1], l.pools[2], hd * 0.2 * 0.9, hd * 0.2 * 0.1,
                    hd * 0.8, l.pools[4]);
            Appendf(s, "%f %f %f %f %f\n", l.c[0], l.c[1], l.c[2], l.c[3], l.c[4]);
            Appendf(s, "%f %f %f %f %f\n", l.c[5], l.d[0], l.d[1], l.d[2], t1);
            Appendf(s, "%f %f %f %f %f %f\n", l.carbon, profileBulk, profilePorosity, profileW, 0.0, mineralPH);
            Appendf(s, "%f\n", dz);
        }
    }
    Appendf(s, "%f %f %f", 0.0, 0.0, 0.0);
    // All three files are written only after every check above has passed.
    WriteInputFile(InputFile("SoilBasic"), basic);
    WriteInputFile(InputFile("Soil_P"), p);
    WriteInputFile(InputFile("Soil-1"), s);
    return true;
}

void SoilInputDialog::OnReviewAndModify() {
    if (!UpdateData(true)) return;
    // The texture combo is indexed from 0, so the class is the selection plus one.
    textureClass = Controls().Selection(1040) + 1;
    if (TextureOf(textureClass) == nullptr) {
        platform::MessageBox("Please specify soil texture");
        return;
    }
    if (!poolsEstimated_ && SaidEarlierInputMissing({"land", "site", "Fore-1"})) return;
    // An upland's review writes C_pool.
    if (platform::FileExists(InputFile("land")) && ReadLandFile().landType == 0 && !driveHold_.Hold()) return;
    // The review starts from the stand's litter; without the library data
    // loaded in this showing, load them first. An upland loads them as its
    // library button does and takes them as the dialog shows them, so a
    // review after "Use data" of an input set derives what the set's own
    // review did.
    if (!poolsEstimated_) {
        if (ReadLandFile().landType != 1) {
            if (!LoadVegetationForSoil(0)) return;
            UpdateData(false);
            if (!UpdateData(true)) return;
        } else {
            ReadForeFile();
            if (SaidTreeFileMissing(upperCode)) return;
            InputReader tree(InputFile(Text("tree-%d", upperCode)), "Can not find file %s");
            LoadSpeciesLibrary();
            if (!EstimateCarbonPools(0)) return;
        }
        poolsEstimated_ = true;
    }
    // The controls were already read above, so the derivation runs headless. With no polygon, the
    // Region file is optional.
    if (!DeriveSoilParameters(1, "", static_cast<int>(speciesK))) return;
    // Once an upland review has derived the pools, Confirm sets the soil up from them for the rest
    // of this showing.
    poolsDerived_ = poolsDerived_ || landType == 0;
    // An upland review has written C_pool.
    if (landType == 0) poolsFromSet_ = false;
    UpdateData(false);
}

}  // namespace vesk::forest::inputs
