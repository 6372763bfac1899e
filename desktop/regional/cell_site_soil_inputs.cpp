// The cell's site, span and soil files.
#include <cmath>
#include <string>

#include "cell_common.h"
#include "model_slots.h"  // the engine's kMaxSoilLayers
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/soil_library.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

using siteinput::AppendText;
using siteinput::FormatText;
using siteinput::InputsFile;
using siteinput::InterFile;

namespace {

constexpr float kProfileDepth = 0.5f;  // m
constexpr int kThinnestLayers = 180;   // the profile in layers of at least 0.5/180 m
constexpr std::size_t kMaxEngineWord = 49;

bool IsOneWord(const std::string& word, std::size_t most) {
    if (word.empty() || word.size() > most) return false;
    for (const char c : word) {
        if (static_cast<unsigned char>(c) <= ' ') return false;
    }
    return true;
}

// Land-use values of the soil file's SOC profile (uniform depth, decline).
void LandUseProfile(int landUse, float& a, float& b) {
    switch (landUse) {
        case 3: a = 0.08f; b = 1.4f; break;
        case 4: a = 0.05f; b = 4.0f; break;
        default: a = 0.2f; b = 2.0f; break;
    }
}

// T1 (first day's mean) and Ta (annual mean) of year 1's climate files,
// planned in `set` or on the drive. False after a message.
bool ReadStartTemperatures(const EngineInputSet& set, const std::string& cell, float& first, float& annual) {
    // Each file planned in the set or on the drive; one there that cannot
    // be read ends the run (CellReadFailed).
    const auto text = [&set](const std::string& path) {
        siteinput::ReadOutcome failure;
        std::optional<std::string> read = set.PlannedOrOnDrive(path, &failure);
        if (!read && failure.status == siteinput::ReadStatus::kUnreadable) CellReadFailed(failure);
        return read;
    };
    const std::string namesPath = InputsFile("clim-1");
    const std::optional<std::string> names = text(namesPath);
    if (!names) return RefuseCell(cell, "Can not find file clim-1 (" + namesPath + ")") == 0;
    try {
        siteinput::TokenReader in(*names, namesPath);
        const std::string dayPath = InputsFile(in.Word("the daily climate file name", 299));
        const std::string yearPath = InputsFile(in.Word("the annual climate file name", 299));
        const std::optional<std::string> day = text(dayPath);
        if (!day) return RefuseCell(cell, "Cannot open " + dayPath) == 0;
        siteinput::TokenReader d(*day, dayPath);
        d.Int("the first day's number");
        first = d.Float("the first day's mean temperature");
        const std::optional<std::string> year = text(yearPath);
        if (!year) return RefuseCell(cell, "Can not find file clim.yr (" + yearPath + ")") == 0;
        siteinput::TokenReader y(*year, yearPath);
        for (int k = 1; k <= 12; ++k) y.Float("a monthly mean temperature");
        annual = y.Float("the annual mean temperature");
    } catch (const siteinput::FileFormatError& e) {
        return RefuseCell(cell, "Error in file " + e.path() + ": " + e.detail()) == 0;
    }
    return true;
}

}  // namespace

// ---- Site

int PlanCellSiteInputs(EngineInputSet& set, const CellSiteArguments& a) {
    // The engine reads the names as single words.
    const struct {
        const std::string& word;
        const char* what;
    } words[] = {{a.siteName, "the site name"}, {a.secondName, "the second name"}, {a.databaseName, "the database name"}};
    for (const auto& w : words) {
        if (!IsOneWord(w.word, kMaxEngineWord)) {
            return RefuseCell(a.siteName, FormatText("%s \"%s\" must be one word of at most %zu characters (%s)",
                                                     w.what, w.word.c_str(), kMaxEngineWord,
                                                     InputsFile("site").c_str()));
        }
    }
    // Line 2: years, the record-daily switch, latitude, two unused values,
    // land use 1 and an unused value; lines 3 and 4 are the monitor's titles.
    std::string site = FormatText("%s\n", a.siteName.c_str());
    AppendText(site, "%d  %d  %f  %d  %f %d %d\n", a.simulatedYears, a.recordDaily, a.latitude, 0, a.longitude, 1, 0);
    AppendText(site, "%s\n%s\n%s\n", a.secondName.c_str(), a.siteName.c_str(), a.databaseName.c_str());
    set.Write(InputsFile("site"), std::move(site));
    set.Write(InputsFile("span"), "1\n");
    return 0;
}

int WriteCellSiteInputs(const CellSiteArguments& a) {
    return WriteCellSet([&](EngineInputSet& set) { return PlanCellSiteInputs(set, a); });
}

// ---- Soil

int CellTextureClass(float soc, float clay) {
    if (soc >= 0.2f) return 12;
    static constexpr float kUpper[] = {0.03f, 0.06f, 0.09f, 0.14f, 0.19f, 0.27f, 0.34f, 0.41f, 0.43f, 0.49f};
    for (int k = 0; k < 10; ++k) {
        if (clay <= kUpper[k]) return k + 1;
    }
    return 11;
}

CellSoilLayers CellSoilLayering(float conductivity, float porosity) {
    CellSoilLayers l;
    // In double, as the site writer divides, so that a cell and a site of
    // the same soil get the same layers.
    float h = std::fmin(conductivity, static_cast<float>(0.01 / porosity));
    if (!(h * kThinnestLayers >= kProfileDepth)) h = kProfileDepth / kThinnestLayers;
    int n = static_cast<int>(kProfileDepth / h);
    if (n > kThinnestLayers) {
        n = kThinnestLayers;
        h = kProfileDepth / kThinnestLayers;
    }
    // The engine holds kMaxSoilLayers layers: the same 0.5 m in fewer,
    // thicker layers.
    if (n > vesk::kMaxSoilLayers) {
        n = vesk::kMaxSoilLayers;
        h = kProfileDepth / static_cast<float>(vesk::kMaxSoilLayers);
        l.capped = true;
    }
    l.thickness = h;
    l.count = n;
    return l;
}

std::string CellSoilPath(const CellSoilArguments& a) {
    if (a.mode != 0) return InputsFile("soil-1");
    return InputsFile(a.soilFile == 1 ? "soil-A1" : "soil-B1");
}

int PlanCellSoilInputs(EngineInputSet& set, const CellSoilArguments& a) {
    const std::string& cell = a.name14;
    const std::string path = CellSoilPath(a);
    const bool regional = a.mode == 0;

    int concern = 0;
    if (regional) {
        RegionRunSettings settings;
        if (!ReadRegionRunSettings(settings)) return -1;
        concern = settings.majorConcern;
    }
    if (a.landUse < 1 || a.landUse > 5) {
        return RefuseCell(cell, FormatText("the land use %d of %s is not one of 1 to 5", a.landUse, path.c_str()));
    }

    const float meanSOC = (a.maxSOC + a.minSOC) * 0.5f;
    const float meanClay = (a.maxClay + a.minClay) * 0.5f;
    const float meanPH = (a.maxPH + a.minPH) * 0.5f;
    const float meanDensity = (a.maxDensity + a.minDensity) * 0.5f;
    const bool first = a.soilFile == 1;
    float soc = meanSOC, clay = meanClay, ph = meanPH;
    const float density = meanDensity;
    if (regional) {
        // The two variants span the cell: more and less SOC, and the range
        // of what drives the major concern.
        soc = first ? a.maxSOC : a.minSOC;
        if (concern == 4) ph = first ? a.maxPH : a.minPH;
        if (concern == 3 || concern == 5) clay = first ? a.minClay : a.maxClay;
    }

    const int texture = CellTextureClass(soc, clay);
    siteinput::SoilTexture library;
    const siteinput::ReadOutcome read = siteinput::ReadSoilTexture(texture, library);
    EndUnlessReadable(read);
    if (!read) return RefuseCell(cell, read.message);
    if (!IsOneWord(library.name, kMaxEngineWord)) {
        return RefuseCell(cell, FormatText("the texture name \"%s\" of %s must be one word of at most %zu characters",
                                           library.name.c_str(), siteinput::SoilTexturePath(texture).c_str(),
                                           kMaxEngineWord));
    }
    const float libraryClay = library.Clay();
    const float porosity = library.Porosity();
    const float k = texture <= 9 ? library.HydroConductivity() * 0.6f : library.HydroConductivity();

    // What the engine would refuse of the soil, each named with its value.
    const struct {
        float value;
        float low, high;
        bool lowIncluded;
        const char* what;
    } checks[] = {{libraryClay, 0.0f, 1.0f, false, "the library clay fraction"},
                  {porosity, 0.0f, 1.0f, false, "the library porosity"},
                  {k, 0.0f, 1.0e4f, false, "the hydraulic conductivity"},
                  {density, 0.0f, 5.0f, false, "the bulk density"},
                  {soc, 0.0f, 1.0f, false, "the SOC fraction"},
                  {ph, 0.0f, 14.0f, true, "the pH"},
                  {library.FieldCapacity(), 0.0f, 1.0f, true, "the library field capacity"},
                  {library.WiltingPoint(), 0.0f, 1.0f, true, "the library wilting point"}};
    for (const auto& c : checks) {
        const bool low = c.lowIncluded ? c.value >= c.low : c.value > c.low;
        if (!(low && c.value <= c.high)) {
            return RefuseCell(cell, FormatText("%s %g for %s is outside %s%g to %g]", c.what,
                                               static_cast<double>(c.value), path.c_str(), c.lowIncluded ? "[" : "(",
                                               static_cast<double>(c.low), static_cast<double>(c.high)));
        }
    }

    const CellSoilLayers layers = CellSoilLayering(k, porosity);
    const float h = layers.thickness;
    float litter = 0, humads = 0, humus = 0, charFraction = 0;
    siteinput::InitLitterFractions(a.landUse, soc, a.latitude, litter, humads, humus, charFraction);
    const float nitrate = siteinput::LatitudeFactor(soc, a.latitude);
    const float ammonium = 0.1f * nitrate;
    if (litter < 0 || humads < 0 || humus < 0) {
        return RefuseCell(cell, FormatText("Initial litter < 0 (SOC %g, %s)", static_cast<double>(soc), path.c_str()));
    }
    const float mass = static_cast<float>(static_cast<double>(density) * 1000.0 * h * 10000.0);
    const auto perHectare = [&](double content, double fraction) {
        return static_cast<float>(content * fraction * mass);
    };
    const float litterC = perHectare(soc, litter);
    const float humadsC = perHectare(soc, humads);
    const float humusC = perHectare(soc, humus);
    const float charC = perHectare(soc, charFraction);
    const float nitrateN = static_cast<float>(nitrate * static_cast<double>(mass) / 1000000.0);
    const float ammoniumN = static_cast<float>(ammonium * static_cast<double>(mass) / 1000000.0);

    float t1 = 0, ta = 0;
    if (!ReadStartTemperatures(set, cell, t1, ta)) return -1;
    float temperature = static_cast<float>((t1 - ta) / std::sqrt(static_cast<double>(h) * 100.0) + ta);
    if (t1 < 0.0f && temperature < t1) temperature = t1;

    float retention = 9.9f;
    if (a.line13Selector == 0.0f) {
        retention = 9.9f;
    } else if (a.line13Selector == 1.0f) {
        retention = 0.05f;
    } else {
        retention = regional && first ? 0.05f : 9.9f;
    }
    float profileA = 0, profileB = 0;
    LandUseProfile(a.landUse, profileA, profileB);
    float veryLabileCN, labileCN, resistantCN, spareCN, humadsCN, humusCN, charCN;
    siteinput::DefaultSocPartitionParams(veryLabileCN, labileCN, resistantCN, spareCN, humadsCN, humusCN, charCN);

    // The lines in the order the engine reads them; where its reader takes a
    // value the cell has none of (snow, water on leaves), 0 stands.
    std::string out = FormatText("%3d\n", texture);
    AppendText(out, "%s\n", library.name.c_str());
    AppendText(out, "%.4f  %.4f  %.4f  %.4f  %.4f  %.4f\n", libraryClay, porosity, k, library.FieldCapacity(),
               library.WiltingPoint(), 1.0);
    AppendText(out, "%.2f %.2f %.2f %.2f %d  %f\n", library.values[6], library.values[7], density, ph, 1, soc);
    AppendText(out, "%.4f  %.4f  %.4f  %.4f  %.4f  %.4f\n", nitrate, ammonium, litter, humads, humus, 0.0);
    AppendText(out, "%.4f  %.4f  %.4f  %.4f  %d\n", h, kProfileDepth, mass, static_cast<float>(static_cast<double>(h) * 10000.0 * porosity), layers.count);
    AppendText(out, "%.4f  %.4f\n", std::pow(10.0, -libraryClay / 0.75 - 0.2), libraryClay * 6.0);
    AppendText(out, "%.4f  %.4f  %d  %.4f  %.4f  %.4f  %.4f\n", (libraryClay - 0.01) * 6.45 + 1.0, 0.0, 1, spareCN,
               humadsCN, humusCN, veryLabileCN);
    // Labile and resistant litter C/N, leaf water, pond water, snowpack,
    // the first stubble C.
    AppendText(out, "%.4f  %.4f %.4f  %.4f  %.4f  %.4f\n", labileCN, resistantCN, 0.0, 0.0, 0.0, 0.0);
    AppendText(out, "%.4f  %.4f\n", 0.0, 0.0);
    AppendText(out, "%.4f  %.4f  %.4f\n", charCN, 0.0, 0.0);
    AppendText(out, "%f\n", 1.0);
    AppendText(out, "%f\n", retention);
    AppendText(out, "%f %f\n", a.line14First, a.line14Second);
    AppendText(out, "%f %f\n", library.FieldCapacity(), library.WiltingPoint());
    AppendText(out, "%f %f\n", profileA, profileB);
    AppendText(out, "%f %f %f %f %f %f %f %f %f\n", 0.0, 0.0, litterC, humadsC, humusC, 0.0, nitrateN,
               ammoniumN * 0.7, ammoniumN * 0.3);
    AppendText(out, "%f\n", temperature);
    // The water-table index: the engine holds it to 0..1, so a free-draining
    // profile is 1.
    AppendText(out, "%f\n", 1.0);
    AppendText(out, "%d\n", 0);
    AppendText(out, "%f\n", charC);
    AppendText(out, "%f\n%f\n%f\n", 1.0, 1.0, 1.0);
    set.Write(path, std::move(out));

    // The farm calls of the engine read this marker; a drive without it
    // starts every soil from its description.
    const std::string marker = InterFile("SoilNewIni");
    siteinput::ReadOutcome markerRead;
    if (!set.PlannedOrOnDrive(marker, &markerRead)) {
        // One there that cannot be read now is not replaced by the start
        // from the description.
        if (markerRead.status == siteinput::ReadStatus::kUnreadable) CellReadFailed(markerRead);
        set.Write(marker, "0\n");
    }
    return 0;
}

int WriteCellSoilInputs(const CellSoilArguments& a) {
    return WriteCellSet([&](EngineInputSet& set) { return PlanCellSoilInputs(set, a); });
}

}  // namespace vesk::regional
