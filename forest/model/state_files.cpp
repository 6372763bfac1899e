// The year-end writers of the year-to-year files: what year y+1 needs of
// this year's end state. Each file is written whole through a temporary
// file, and one that cannot be written stops the run, since the next year
// cannot start without it.

#include "state_files.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "forest_files.h"
#include "forest_model.h"
#include "input_bounds.h"
#include "vesk/platform/exit.h"

using vesk::forest::Appendf;
using vesk::forest::Format;
using vesk::forest::InputPath;
using vesk::forest::ReplaceFile;

namespace {

// The whole file; false when it cannot be opened.
bool ReadWhole(const std::string& path, std::string& text) {
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
    return true;
}

// A stand of age 0 stays 0 (no stand); any other ages by one year.
double NextAge(float age) { return age != 0.0f ? static_cast<double>(age) + 1.0 : 0.0; }

// A story's pools as the next year's reader takes them (printed with six
// decimals, from 0 to their bound): a pool it would refuse stops the run
// before the file is written, naming it, so that no year leaves a file that
// the next cannot start from.
void RefuseUnreadablePools(const CForestModel& m, int s, const std::string& file) {
    using namespace vesk::forest;
    const struct {
        const char* what;
        float value;
        float high;
    } pools[] = {{"the bud carbon", m.budC[s], kMaxBiomass},
                 {"the wood carbon reserve", m.woodC[s], kMaxBiomass},
                 {"the plant carbon", m.plantC[s], kMaxBiomass},
                 {"the plant nitrogen", m.plantN[s], kMaxNitrogen},
                 {"the wood biomass", m.woodBiomass[s], kMaxBiomass},
                 {"the root biomass", m.rootBiomass[s], kMaxBiomass},
                 {"the maximum leaf biomass", m.maxLeafBiomass[s], kMaxBiomass},
                 {"the minimum leaf biomass", m.minLeafBiomass[s], kMaxBiomass},
                 {"the leaf biomass", m.leafBiomass[s], kMaxBiomass}};
    for (const auto& pool : pools) {
        const std::string printed = Format("%f", pool.value);
        float read = 0.0f;
        if (ParseFloat(printed.c_str(), read) && read >= 0.0f && read <= pool.high) continue;
        vesk::platform::FatalExit(Format("Can not write %s: %s of year %d ends at %s; the next year's reader takes "
                                         "0 to %g",
                                         InputPath(file).c_str(), pool.what, m.year, printed.c_str(), pool.high));
    }
}

// The three lines a story's file shares (the upperstory prints its age
// without decimals, the understory with six); a blank follows the second
// line's break.
std::string StoryLines(const CForestModel& m, int s, const char* firstLine, const std::string& file) {
    RefuseUnreadablePools(m, s, file);
    std::string text;
    Appendf(text, firstLine, s == 0 ? m.upperstoryType : m.understoryType,
            s == 0 ? m.upperstoryName : m.understoryName, NextAge(m.standAge[s]));
    Appendf(text, "%f %f %f %f %f\n ", m.budC[s], m.woodC[s], m.plantC[s], m.plantN[s], m.leafNContent[s]);
    Appendf(text, "%f %f %f %f %f\n", m.woodBiomass[s], m.rootBiomass[s], m.maxLeafBiomass[s],
            m.minLeafBiomass[s], m.leafBiomass[s]);
    return text;
}

}  // namespace

void CForestModel::WriteNextSoilFile() {
    std::string text;
    text.reserve(static_cast<std::size_t>(layerCount) * 400 + 128);
    Appendf(text, "%f  %f  %f\n", leafWater, surfaceWater, snowpack);
    Appendf(text, "%d\n", layerCount);
    for (int l = 1; l <= layerCount; ++l) {
        // The passive humads travel as one value; the reader splits them
        // again. The two reserved places repeat their neighbours.
        const double passive = static_cast<double>(passiveHumadsFast[l]) + passiveHumadsSlow[l];
        // The layer's anaerobic part is not carried on its own: its DOC,
        // nitrate, nitrite, NO and N2O travel with the aerobic pools, and
        // the next year's anaerobic part takes its share again.
        const double dissolved = static_cast<double>(doc[l]) + anaerobicDoc[l];
        const double nitrate = static_cast<double>(no3[l]) + anaerobicNO3[l];
        const double nitriteAll = static_cast<double>(nitrite[l]) + anaerobicNitrite[l];
        const double noAll = static_cast<double>(layerNO[l]) + anaerobicNO[l];
        const double n2oAll = static_cast<double>(layerN2O[l]) + anaerobicN2O[l];
        Appendf(text, "%f  %f  %f  %f %f\n", dissolved, microbialC[l], microbialActivity[l], denitrifierActivity[l],
                denitrifierActivity[l]);
        Appendf(text, "%f  %f  %f  %f  %f  %f  %f\n", veryLabileLitter[l], labileLitter[l], resistantLitter[l],
                labileHumads[l], resistantHumads[l], passive, humus[l]);
        Appendf(text, "%f   %f   %f   %f   %f\n", nitriteAll, nitrate, nh4[l], clayNH4[l], nh3[l]);
        Appendf(text, "%f   %f   %f   %f   %f\n", nh3[l], noAll, n2oAll, layerN2[l], soilTemperature[l]);
        Appendf(text, "%f   %f   %f   %f   %f   %f\n", bulkDensity[l], bulkDensity[l], porosity[l], wfps[l],
                iceContent[l], layerPH[l]);
        Appendf(text, "%f\n\n", layerThickness[l]);
    }
    Appendf(text, "%f %f %f\n", reservedSoilValues[0], reservedSoilValues[1], reservedSoilValues[2]);
    // What the layers above leave out and the next year needs to start
    // where this one ended: each layer's microbial nitrogen (its C:N drifts
    // through the year) and the methane dissolved or trapped in it. A
    // reader of an older file without these lines derives the first and
    // starts the second at 0.
    for (int l = 1; l <= layerCount; ++l) Appendf(text, "%f  %f\n", microbialN[l], layerCH4[l]);
    // The water the saturated floor gave up sideways and the water table has
    // not given back, with its solutes, comes back in the next year as in
    // this one. A profile that gave none (every upland one) ends here.
    if (sidewaysWater > 0.0) {
        Appendf(text, "%f  %f  %f  %f  %f  %f\n", sidewaysWater, sidewaysNO3, sidewaysAnaerobicNO3, sidewaysNH4,
                sidewaysDOC, sidewaysAnaerobicDOC);
    }
    ReplaceFile(InputPath(Format("Soil-%d", year + 1)), text);
}

void CForestModel::WriteNextForeFile() {
    const std::string file = Format("Fore-%d", year + 1);
    std::string text = StoryLines(*this, 0, "%9d  %s  %4.0f\n", file);
    Appendf(text, "%f", siteFertilityClass);
    ReplaceFile(InputPath(file), text);
}

// The ground vegetation's parameters do not change during a year, so its
// file repeats the year's own.
void CForestModel::WriteNextUnderStoryFiles() {
    const std::string file = Format("UnderStory-%d", year + 1);
    std::string text = StoryLines(*this, 1, "%9d  %s  %f\n", file);
    Appendf(text, "%f\n", legacyMossC);
    ReplaceFile(InputPath(file), text);

    text.clear();
    const float* s = sedgeParameters;
    const float* m = mossParameters;
    Appendf(text, "%f %f %f %f %f %f %f %f %f\n", s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
    Appendf(text, "%f %f %f %f %f %f %f %f %f", m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    ReplaceFile(InputPath(Format("GroundGrowth-%d", year + 1)), text);
}

// The reserved flag and value of the first line carry the rain hours held
// over past the year's last midnight.
//
// YrPass is one file that every year replaces, so it holds only the last
// year run. YrPass-<y+1> keeps this year's copy, followed by the drain
// file's value as the year leaves it, for a later run that starts at
// year y+1 (RestoreYearPass); KeepYearPass writes it once the whole year
// is written.
void CForestModel::WriteYrPass() {
    std::string text;
    Appendf(text, "%d %f %f %f\n", rainCarryPending ? 1 : 0, rainHours, rainCarryPending ? rainCarryHours : 0.0f,
            drainageTimeConstant);
    Appendf(text, "%f %f %f\n", surfaceTemperature, potentialEvaporationHour, potentialTranspirationHour);
    Appendf(text, "%f %f\n", subsoilStore, bypassStore);
    ReplaceFile(InputPath("YrPass"), text);
    std::string drain;
    ReadWhole(InputPath("drain"), drain);
    keptYearPass = text + drain;
}

// A run continued from year y+1 takes the presence of YrPass-<y+1> for the
// sign that year y closed: it is the year's last write, after its records,
// report and multi-year rows, so a run that ends before it leaves none.
void CForestModel::KeepYearPass() {
    if (keptYearPass.empty()) return;
    ReplaceFile(InputPath(Format("YrPass-%d", year + 1)), keptYearPass);
}

void RestoreYearPass(int firstYear, int lastYear) {
    const std::string path = InputPath(Format("YrPass-%d", firstYear));
    std::string kept;
    if (!ReadWhole(path, kept)) {
        vesk::platform::FatalExit(Format(
            "Years %d to %d continue from the state that closed year %d, and %s, which holds it, is missing: "
            "run the site from year 1, or from the year after the last one run",
            firstYear, lastYear, firstYear - 1, path.c_str()));
    }
    // The three lines of YrPass, then the drain file's value.
    std::size_t end = 0;
    for (int line = 0; line < 3 && end != std::string::npos; ++line) {
        end = kept.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    if (end == std::string::npos) {
        vesk::platform::FatalExit(Format("%s holds no whole water carry-over (three lines)", path.c_str()));
    }
    {
        // Checked here, where the damaged file can be named: once copied,
        // a bad value would be refused as YrPass's.
        vesk::forest::InputReader check(path, "Can not find file %s");
        ReadYearPassValues(check);
        // The drain file: a controlled water table (m), or 999.9 when
        // nothing is drained.
        if (check.HasMore()) check.Float("the drained water-table depth", -10.0f, 1000.0f);
    }
    ReplaceFile(InputPath("YrPass"), std::string_view(kept).substr(0, end));
    if (end < kept.size()) {
        ReplaceFile(InputPath("drain"), std::string_view(kept).substr(end), "Can not create file %s");
    }
}
