/*
 * Provides the two soil-range dialogs and their shared base, which turn a maximum and minimum for
 * each soil parameter into a table of eight levels and write it to the soil level file. Data reads
 * the ranges: the Monte Carlo dialog through ReadSelectedCell, the wizard from the county file and
 * the soil ranges file. FillLevels builds the table and its display texts, and DoDataExchange
 * shows them. OK, and the wizard's Accept, first take the drive hold through HoldDriveForLevels,
 * then WriteLevels writes sampleSize and the table kept from the last Data.
 */
#include "vesk/analysis/soil_range_dialogs.h"

#include "analysis_files.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/sheets/save_page.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::analysis {

namespace {

// Size cap passed to ReadSmallFile for both county tool files: 1 << 20, that is 1,048,576 bytes.
constexpr std::size_t kMaxSmallFile = 1 << 20;
// Length limit passed with every Word read from those files.
constexpr std::size_t kMaxWord = 299;

using platform::ui::DataExchange;

}  // namespace

std::string SelectedCountyPath() { return siteinput::InterFile("SelectedCounty.txt"); }
std::string SoilRangesPath() { return siteinput::InterFile("SoilRanges.txt"); }
std::string SocFactorPath() { return siteinput::InterFile("MonteCarloSOC.txt"); }

SoilRangeDialog::SoilRangeDialog(int templateId, std::string caption) : Dialog(templateId, std::move(caption)) {}

// Shared by both dialogs; the wizard adds its region, site and crop edits before this and its year
// edit after, so the soil rows sit between them.
void SoilRangeDialog::AddSoilFields() {
    auto& c = Controls();
    c.AddText("Range (min -- max) and the eight levels the samples draw from:");
    // What is typed there would not be read back: the levels are shown as
    // texts, whole.
    for (const auto& [id, label] : {std::pair{kSOC, "SOC"}, std::pair{kClay, "Clay"},
                                    std::pair{kDensity, "Bulk density"}, std::pair{kPH, "pH"}}) {
        c.AddText(label);
        c.AddStatic(id, "").Beside();
    }
    // 2147483647 is the largest int, so any non-negative int passes.
    c.AddEdit(kSampleSize, "Sample size").Range(0, 2147483647);
}

// r holds four maximum and minimum pairs in the order SOC, clay, pH, bulk density: r[0] is the SOC
// maximum and r[1] its minimum, r[6] and r[7] those of bulk density. The table is reset first so
// nothing from an earlier Data survives.
void SoilRangeDialog::FillLevels(const std::array<float, 8>& r) {
    table = SoilLevelTable{};
    using P = SoilLevelTable::Parameter;
    // Stores one parameter's levels, then builds its text from those stored levels, so the text
    // shown matches what WriteLevels writes.
    const auto fill = [this](P p, float maximum, float minimum, std::string& text) {
        table.levels[static_cast<std::size_t>(p)] = SoilLevels(maximum, minimum);
        text = SoilLevelText(maximum, minimum, table.levels[static_cast<std::size_t>(p)]);
    };
    fill(P::kSOC, r[0], r[1], socText);
    fill(P::kClay, r[2], r[3], clayText);
    fill(P::kPH, r[4], r[5], phText);
    fill(P::kDensity, r[6], r[7], densityText);
}

void SoilRangeDialog::DoDataExchange(DataExchange& dx) {
    // The texts only show the levels; what is typed there is not read back.
    dx.Text(kSOC, socText);
    dx.Text(kClay, clayText);
    dx.Text(kDensity, densityText);
    dx.Text(kPH, phText);
    dx.Text(kSampleSize, sampleSize);
}

// drive_ is taken once and kept, so a later OK or Accept reuses it without asking again; a null
// hold returns false and the callers leave the dialog open.
bool SoilRangeDialog::HoldDriveForLevels() {
    // The levels are what the samples and their run are made from: written
    // under the drive's hold, which the command keeps for the samples.
    if (!drive_) drive_ = shell::HoldDriveAtOk("the soil levels of vesk95's uncertainty analysis");
    return drive_ != nullptr;
}

// The whole text goes through WriteFileAtomically; a failure goes to FatalExit with the caller's
// prefix, the path and a full stop.
void SoilRangeDialog::WriteLevels(const std::string& failurePrefix) {
    const std::string path = SoilLevelPath();
    if (!platform::WriteFileAtomically(path, FormatSoilLevels(sampleSize, table))) {
        platform::FatalExit(failurePrefix + path + ".");
    }
}

MonteCarloDialog::MonteCarloDialog() : SoilRangeDialog(kTemplateId, "Monte Carlo Uncertainty Analysis") {
    AddSoilFields();
    auto& c = Controls();
    c.AddButton(kData, "Data");
    platform::ui::AddOkCancel(c);
    OnClicked(kData, [this] { OnData(); });
}

void MonteCarloDialog::OnData() {
    if (!UpdateData(true)) return;
    SelectedCell cell;
    std::string problem;
    // On failure ReadSelectedCell fills problem, which is shown; the levels and the sample size
    // are left as they were.
    if (!ReadSelectedCell(cell, problem, "Can not open ")) {
        platform::MessageBox(problem);
        return;
    }
    FillLevels(cell.ranges);
    // Monte Carlo default of 125 samples, replacing whatever was typed; the wizard's Data uses
    // 5000.
    sampleSize = 125;
    UpdateData(false);
}

void MonteCarloDialog::OnOK() {
    // Nothing is written unless the entries pass UpdateData and the drive hold is granted; on
    // either failure the dialog stays open.
    if (!UpdateData(true) || !HoldDriveForLevels()) return;
    WriteLevels("1 Can not create ");
    EndDialog(platform::ui::kIdOk);
}

UncertaintyWizard::UncertaintyWizard() : SoilRangeDialog(kTemplateId, "Uncertainty analysis") {
    auto& c = Controls();
    c.AddEdit(kRegion, "Region");
    c.AddEdit(kSiteId, "Site ID");
    c.AddEdit(kCrop, "Crop");
    AddSoilFields();
    c.AddEdit(kYear, "Year");
    // The year edit takes part in the exchange but is neither shown nor enabled.
    c.Show(kYear, false);
    c.Enable(kYear, false);
    c.AddButton(kData, "Data");
    c.AddButton(kAccept, "Accept").Beside();
    platform::ui::AddOkCancel(c, "Use Monte Carlo method", "Use Most Sensitive Factor method");
    OnClicked(kData, [this] { OnData(); });
    OnClicked(kAccept, [this] { OnAccept(); });
}

void UncertaintyWizard::DoDataExchange(DataExchange& dx) {
    dx.Text(kRegion, region);
    dx.Text(kSiteId, siteId);
    dx.Text(kCrop, crop);
    // The base exchange runs between crop and year, the order in which the controls were added.
    SoilRangeDialog::DoDataExchange(dx);
    dx.Text(kYear, year);
}

void UncertaintyWizard::OnData() {
    // Cleared before any reading, so a failed Data leaves an empty table while region, site ID,
    // crop and the level texts keep their old values.
    table = SoilLevelTable{};
    std::string problem;
    const std::string countyPath = SelectedCountyPath();
    std::optional<std::string> county = ReadSmallFile(countyPath, kMaxSmallFile, problem);
    // The county tools' two files come from outside the program: pressed
    // before they are there, Data says what to write and the dialog stays.
    if (!county && problem.empty()) {
        platform::MessageBox("3. Can not open " + countyPath +
                             ". Write the county to analyse there first: its region, site ID and crop number.");
        return;
    }
    // A non-empty problem means the file was there but could not be read; that message is shown as
    // given.
    if (!county) {
        platform::MessageBox(problem);
        return;
    }
    const std::string rangesPath = SoilRangesPath();
    std::array<float, 8> ranges{};
    std::string readRegion, readSite, readCrop;
    try {
        siteinput::TokenReader r(std::move(*county), countyPath);
        readRegion = r.Word("the region", kMaxWord);
        readSite = r.Word("the site ID", kMaxWord);
        const int number = r.Int("the crop number");
        // The number indexes CropNameTable, so it must lie from 0 to kCropNameTableSize - 1; any
        // other value goes to r.Fail before the lookup.
        if (number < 0 || number >= sheets::kCropNameTableSize) {
            r.Fail("the crop number " + std::to_string(number) + " is outside the crop names 0 to " +
                   std::to_string(sheets::kCropNameTableSize - 1));
        }
        readCrop = sheets::CropNameTable[static_cast<std::size_t>(number)];

        // The ranges file is read only after the county file has given a valid crop.
        std::optional<std::string> text = ReadSmallFile(rangesPath, kMaxSmallFile, problem);
        if (!text && problem.empty()) {
            platform::MessageBox("Can not open " + rangesPath +
                                 ". Write the county's soil ranges there first: a title line, then SOC, clay, pH "
                                 "and bulk density, each as a name, a value, the maximum and the minimum.");
            return;
        }
        if (!text) {
            platform::MessageBox(problem);
            return;
        }
        siteinput::TokenReader s(std::move(*text), rangesPath);
        (void)s.RestOfLine("the title line", 300);
        // SOC, clay, pH and bulk density: a name, a value, the maximum and the minimum.
        static constexpr const char* kNames[4] = {"SOC", "clay", "pH", "bulk density"};
        for (int p = 0; p < 4; ++p) {
            (void)s.Word(std::string("the ") + kNames[p] + " line's name", kMaxWord);
            (void)s.Float(std::string("the ") + kNames[p] + " value");
            // Line p fills ranges[2p] with the maximum and ranges[2p+1] with the minimum; for
            // example p = 2 (pH) fills ranges[4] and ranges[5], the layout FillLevels expects.
            // Each line's name and value are read and dropped.
            ranges[static_cast<std::size_t>(2 * p)] = s.Float(std::string("the ") + kNames[p] + " maximum");
            ranges[static_cast<std::size_t>(2 * p + 1)] = s.Float(std::string("the ") + kNames[p] + " minimum");
        }
    } catch (const siteinput::FileFormatError& error) {
        // A format error in either file ends Data with one message naming the file and the detail.
        platform::MessageBox(siteinput::ReadOutcome::Malformed(error.path(), error.detail()).message);
        return;
    }
    // Region, site ID and crop are set only after both files have parsed.
    region = readRegion;
    siteId = readSite;
    crop = readCrop;
    FillLevels(ranges);
    sampleSize = 5000;
    UpdateData(false);
}

void UncertaintyWizard::OnAccept() {
    if (!UpdateData(true) || !HoldDriveForLevels()) return;
    // Accept writes the levels and then the SOC factor file, but leaves the dialog open.
    WriteLevels("4 Can not create ");
    const std::string path = SocFactorPath();
    // Fixed contents, %f giving six decimals: a line "1", then "0.025000 0.025000 0.950000
    // 5.000000 0.500000 100.000000".
    const std::string text = FormatText("%d\n%f %f %f %f %f %f\n", 1, 0.025, 0.025, 0.95, 5.0, 0.5, 100.0);
    if (!platform::WriteFileAtomically(path, text)) platform::FatalExit("Cannot create " + path);
}

void UncertaintyWizard::OnOK() {
    if (!UpdateData(true) || !HoldDriveForLevels()) return;
    // Same write as Accept with its own exit prefix, then the dialog closes; the SOC factor file
    // is not written here.
    WriteLevels("3 Can not create ");
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::analysis
