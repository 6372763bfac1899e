// Year-to-year carry-over: at the year end the soil profile and the crops
// still growing are written out as the next year's soil file and crop-state
// file, which the next field-year's readers load back.

#include "carry_over.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <cstring>
#include <new>
#include <string>

#include "engine_utilities.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

using vesk::platform::ExactSnprintf;
using vesk::platform::ExactVsnprintf;

using vesk::kResultRoot;

namespace {

constexpr std::size_t kCopyBlock = 4096;

std::string Format(const char* format, const char* value) {
    char text[2 * vesk::kPathLength];
    ExactSnprintf(text, sizeof text, format, value);
    return text;
}

// Writes the lines of one carry-over file and remembers whether every line
// fitted its buffer, and the first line that holds a value that is not a
// number: the next year would read it as its input. The file itself checks
// that every write went through.
class LineWriter {
public:
    explicit LineWriter(std::FILE* file) : file_(file) {}

    [[gnu::format(printf, 2, 3)]] void Line(const char* format, ...) {
        char text[512];
        std::va_list values;
        va_start(values, format);
        const int n = ExactVsnprintf(text, sizeof text, format, values);
        va_end(values);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof text || std::fputs(text, file_) < 0) ok_ = false;
        if (nonFinite_.empty() && vesk::HoldsNonFiniteNumber(text)) nonFinite_ = text;
    }

    bool ok() const { return ok_; }
    const std::string& nonFinite() const { return nonFinite_; }

private:
    std::FILE* file_;
    bool ok_ = true;
    std::string nonFinite_;
};

// A carry-over file with a value that is not a number is removed and the run
// ends: the next year would start from it and pass it on to every result.
void RefuseNonFinite(const LineWriter& out, const char* path, int year) {
    if (out.nonFinite().empty()) return;
    vesk::platform::RemoveFile(path);
    std::string line = out.nonFinite();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    vesk::platform::FatalExit("The simulation of year " + std::to_string(year) +
                              " ended with a value that is not a number in the line \"" + line + "\" of " + path +
                              "; the file is not kept");
}

// Closes the file. One not written whole (a full disk) is removed and ends
// the run naming the file and the reason: the next year would otherwise
// stop on it as on a damaged input, and the write's own failure go unsaid.
void CloseWritten(vesk::platform::ResultFile& file, const LineWriter& out) {
    const bool closed = file.Close();
    if (closed && out.ok()) return;
    vesk::platform::RemoveFile(file.Path());
    vesk::platform::FatalExit(closed ? "Cannot write " + file.Path() + ": a line is longer than its buffer"
                                     : file.Problem());
}

// The layers the file describes; the per-layer tables cannot hold more.
int ProfileLayers(int layerCount) {
    if (layerCount < 0) return 0;
    return layerCount < vesk::kMaxSoilLayers ? layerCount : vesk::kMaxSoilLayers;
}

}  // namespace

int CopyFileBinary(const char* source, const char* target) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBlock]);
    if (!buffer) {
        vesk::platform::MessageBox("No enough memory!", "Running Error:");
        return -1;
    }

    vesk::platform::UniqueFile in = vesk::platform::OpenUniqueFile(source, "rb");
    if (!in) {
        const int error = errno;
        vesk::platform::FatalExit(Format("Cannot open source file %s", source) + ": " + std::strerror(error));
    }

    // The copy is gathered first and the target replaced in one step, so a
    // failed copy leaves whatever the target held before.
    std::string content;
    try {
        std::size_t got;
        while ((got = std::fread(buffer.get(), 1, kCopyBlock, in.get())) > 0) content.append(buffer.get(), got);
    } catch (const std::bad_alloc&) {
        vesk::platform::MessageBox("No enough memory!", "Running Error:");
        return -1;
    }
    vesk::RequireReadable(in.get(), source);
    in.reset();

    if (!vesk::platform::WriteFileAtomically(target, content)) {
        vesk::platform::FatalExit(Format("Cannot create file %s", target) + ": " + std::strerror(errno));
    }
    return 0;
}

void modelClass::WriteSoilCarryOver(int regionFlag, int cellVariant, int regionYears) {
    const char* const prefix = cellVariant <= 1 ? "Soil-A" : "Soil-B";
    char path[vesk::kPathLength];
    if (regionFlag == 0) {
        ExactSnprintf(path, sizeof path, "%s\\INPUTS\\soil-%d", kResultRoot, year + 1);
    } else {
        ExactSnprintf(path, sizeof path, "%s\\INPUTS\\%s%d", kResultRoot, prefix, year + 1);
    }

    const int n = ProfileLayers(layerCount);
    {
        vesk::platform::ResultFile file =
            vesk::platform::ResultFile::OpenOrExit(path, vesk::platform::ResultFile::Mode::kCreate, "can not create file %s");
        LineWriter out(file.get());

        // Header. The top layer's description stands for the soil; the
        // next year reads the layers' own values from the layer section.
        out.Line("%d\n", layerTexture[1]);
        out.Line("%s\n", soilTextureName);
        out.Line("%f %f %f %f %f %f %f %f\n", layerClay[1], layerPorosity[1], layerHydraulicConductivity[1],
                 fieldCapacity, layerWiltingPoint[1], lateralInfluxIndex, 0.0, 0.0);
        out.Line("%f %f %d %f %f %f %f %f %f\n", layerBulkDensity[1], layerSoilPH[1], bypassFlowClass,
                 layerInitialSOCContent[1], initialNitratePpm, initialAmmoniumPpm, litterFraction, humadsFraction,
                 humusFraction);
        out.Line("%f %f %f %f %f %d\n", soilFileSpare, layerDepth[1], profileDepth, layerSoilMass[1], layerVolume[1],
                 n);
        out.Line("%f %f %f %f %d\n", clayFactorA, clayFactorB, clayFactorC, bypassFlow, soilWetFlag);
        out.Line("%f %f %f %f %f %f\n", cnMicrobe, cnHumads, cnHumus, cnVeryLabileLitter, cnLabileLitter,
                 cnResistantLitter);
        out.Line("%f %f %f %f %f %f\n", leafWater, pondWater, snowpack, stubbleC[0], stubbleC[1], stubbleC[2]);
        // The residue's P rides in the first spare value after the char C
        // ratio (0 in files written before it was carried).
        out.Line("%f %f %f\n", cnCharC, stubbleP, 0.0);
        out.Line("\n");

        for (int i = 1; i <= n; ++i) {
            out.Line("%f %f %f\n", layerVeryLabileLitterC[i], layerLabileLitterC[i], layerResistantLitterC[i]);
            out.Line("%f %f %f %f %f\n", layerLabileMicrobeC[i], layerResistantMicrobeC[i], layerLabileHumadsC[i],
                     layerResistantHumadsC[i], layerHumusC[i]);
            out.Line("%f %f %f %f %f %f\n", layerNO2[i], layerNO3[i], layerNH4[i], layerExchNH4[i], layerUrea[i],
                     layerNH3Pool[i]);
            out.Line("%f %f %f\n", layerNO[i], layerN2O[i], layerN2[i]);
            out.Line("%f %f %f\n", layerTemp[i], layerWfps[i], layerIce[i]);
            out.Line("%f %f\n", layerEhHour[i], layerCH4[i]);
            out.Line("%f %f %f %f\n", layerFreezeKilledC[i], layerMethanogenIndex[i], 0.0, 0.0);
            out.Line("%f %f\n", layerCharC[i], layerDOC[i]);
            out.Line("%d %f %f %f\n", layerTexture[i], layerDepth[i], layerBottomDepth[i], layerInitialSOCContent[i]);
            // The soil's field capacity goes with every layer: each layer's
            // own value is derived from it again when the file is read.
            out.Line("%f %f %f %f %f %f\n", layerPorosity[i], layerClay[i], fieldCapacity, layerWiltingPoint[i],
                     layerBulkDensity[i], layerSoilPH[i]);
            out.Line("%f %f %f\n", layerSoilMass[i], layerVolume[i], layerHydraulicConductivity[i]);
            out.Line("%f %f %f\n", layerRedoxPoolA[i], layerRedoxPoolB[i], layerSO4[i]);
            out.Line("%f %f %f %f\n", layerOrganicP[i], layerSorbedP[i], layerLabileP[i], layerDayDOC[i]);
        }

        out.Line("%f\n", soilMicrobialIndex);
        out.Line("%f\n", retentionLayerDepth);
        out.Line("%f %f\n", fieldSlope, soilSalinity);
        out.Line("%f\n", deepWaterPool);
        out.Line("%d\n", daysSinceManure);
        out.Line("%f\n", waterTableDepth);
        out.Line("%d %d\n", wetEvent, wetEventDays);
        out.Line("%f\n", waterTableIndex);
        out.Line("%d\n", erosionOn);
        out.Line("%f\n", soilCarryA);
        out.Line("%f\n", adjustedLitterFactor);
        out.Line("%f\n", adjustedHumadsFactor);
        out.Line("%f\n", adjustedHumusFactor);
        out.Line("%f %f %f\n", soilCarryB, soilCarryC, 0.0);
        out.Line("%f %f\n", soilCarryD, soilCarryE);
        out.Line("%f %f %f %f %f %f %f\n", fertilizerStore[0], fertilizerStore[1], fertilizerStore[2],
                 fertilizerStore[3], fertilizerStore[4], fertilizerStore[5], fertilizerStore[6]);
        out.Line("%f %f %f %f %f %f %f\n", fertilizerStoreStart[0], fertilizerStoreStart[1], fertilizerStoreStart[2],
                 fertilizerStoreStart[3], fertilizerStoreStart[4], fertilizerStoreStart[5], fertilizerStoreStart[6]);
        out.Line("%d\n", fertilizerStoreOn);

        // A truncated soil file would end the next year with a misleading
        // complaint about its data; the year that wrote it must stop instead.
        CloseWritten(file, out);
        RefuseNonFinite(out, path, year);
    }

    // The regional run keeps the soil its last year leaves for each site.
    if (regionFlag != 0 && regionYears == year) {
        char kept[vesk::kPathLength];
        ExactSnprintf(kept, sizeof kept, "%s\\Inter\\%s-%s.txt", kResultRoot, prefix, siteName);
        CopyFileBinary(path, kept);
    }

    float no3 = 0, nh4 = 0, nh3 = 0, urea = 0, no = 0, clayNH4 = 0, n2o = 0, n2 = 0;
    float veryLabile = 0, labile = 0, resistant = 0, microbes = 0, labileHumads = 0, resistantHumads = 0;
    float humus = 0, charC = 0;
    for (int i = 1; i <= n; ++i) {
        no3 += layerNO3[i];
        nh4 += layerNH4[i];
        nh3 += layerNH3Pool[i];
        urea += layerUrea[i];
        no += layerNO[i];
        clayNH4 += layerExchNH4[i];
        n2o += layerN2O[i];
        n2 += layerN2[i];
        veryLabile += layerVeryLabileLitterC[i];
        labile += layerLabileLitterC[i];
        resistant += layerResistantLitterC[i];
        microbes += layerLabileMicrobeC[i] + layerResistantMicrobeC[i];
        labileHumads += layerLabileHumadsC[i];
        resistantHumads += layerResistantHumadsC[i];
        humus += layerHumusC[i];
        charC += layerCharC[i];
    }
    endNO3 = no3;
    endNH4 = nh4;
    endNH3 = nh3;
    endUrea = urea;
    endDissolvedNO = no;
    endClayNH4 = clayNH4;
    endNGases = n2o + n2;
    endSIN = endNO3 + endNH4 + endNH3 + endUrea + endDissolvedNO + endClayNH4 + endNGases;
    endHumusC = humus;
    endHumusN = endHumusC / cnHumus;
    endLitterC = veryLabile + labile + resistant;
    endHumadsC = microbes + labileHumads + resistantHumads;
    endSOC = soilOrganicC;
    endLitterN = veryLabile / cnVeryLabileLitter + labile / cnLabileLitter + resistant / cnResistantLitter;
    endHumadsN = microbes / cnMicrobe + labileHumads / cnHumads + resistantHumads / cnResistantHumads;
    endSON = endLitterN + endHumadsN + endHumusN + charC / cnCharC;
}

int modelClass::WriteCropCarryOver(int /*regionFlag*/) {
    // Crops still growing at the year end continue next year, packed into
    // slots 1..n in their order; harvested crops are not carried.
    int carried[vesk::kCropSlots] = {};
    int n = 0;
    const int crops = cropCount < vesk::kMaxCrops ? cropCount : vesk::kMaxCrops;
    for (int k = 1; k <= crops; ++k) {
        if (cropGrowing[k] == 1) carried[++n] = k;
    }
    carriedCropCount = n;

    // A tree plantation ages by a year; other stands start again.
    perennialAge = landUse == 6 ? perennialAge + 1 : 0;

    char path[vesk::kPathLength];
    ExactSnprintf(path, sizeof path, "%s\\INPUTS\\cropini-%d", kResultRoot, year + 1);
    vesk::platform::ResultFile file =
        vesk::platform::ResultFile::OpenOrExit(path, vesk::platform::ResultFile::Mode::kCreate);
    LineWriter out(file.get());

    out.Line("%d\n", n);
    for (int i = 1; i <= n; ++i) {
        const int k = carried[i];
        // The leaf area goes in the sixth place of the first line, where the
        // reader starts the crop's leaf area from it.
        out.Line("%d %d %f %f %f %f\n", cropType[k], cropDayCount[k], cropN[k], cropSeasonN[k], cropCumNDemand[k],
                 cropLAI[k]);
        out.Line("%f %f %f %f %f\n", cropLeafC[k], cropStemC[k], cropGrainC[k], cropRootC[k], cropTDD[k]);
        out.Line("%f %f\n", cropYrWaterUptake[k], cropPlantCN[k]);
        // Carried over, with the days it still has to grow; the year counter
        // counts down the years the crop spans.
        out.Line("%d %s %d %d %f %d\n", cropType[k], cropName[k], 1, cropGrowingDays[k] - cropDayCount[k],
                 cropMaxGrainC[k], cropYearCounter[k] - 1);
        // The demand as the crop files gave it, not as a Monte Carlo sample
        // scaled it this year.
        out.Line("%d %d %f %f %d\n", cropPlantingDate[k], cropGrowingDays[k], cropResidueFraction[k],
                 cropBaseNDemand[k], 111);
        out.Line("%f %d %f %f %f\n", cropCarryA[k], cropTransplant[k], cropCarryB[k], cropCarryC[k], cropCarryD[k]);
        out.Line("%d\n", cropCoverCrop[k]);
        out.Line("%d\n", cropPerennial[k]);
        out.Line("%f %f %f %f\n", cropGrainFraction[k], cropLeafFraction[k], cropStemFraction[k],
                 cropRootFraction[k]);
        out.Line("%f %f %f %f\n", cropBaseGrainCN[k], cropBaseLeafCN[k], cropBaseStemCN[k], cropBaseRootCN[k]);
        out.Line("%f %f %f %f %f\n", cropMaturityTDD[k], cropBaseWaterRequirement[k], cropOptimumTemp[k],
                 cropNFixIndex[k], cropCH4Transport[k]);
        out.Line("%f %d\n", cropP[k], perennialAge);
    }

    CloseWritten(file, out);
    RefuseNonFinite(out, path, year);
    return 0;
}
