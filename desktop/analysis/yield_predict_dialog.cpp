/*
 * Runs the target selection dialog of the drought yield prediction. It fills a target area list
 * and a crop list from two files in the folder named by the pass name file, takes the target year
 * from the target year file, and asks for the present month and day. OK rereads the grid list,
 * checks the date, area and crop, takes the drive hold and writes the target file. The crops
 * member keeps the last crop list read, and OK indexes it with the crop list's selection, so both
 * come from the same FillTargetLists.
 */
#include <cstdio>
#include <optional>

#include "vesk/analysis/yield_prediction.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/platform/paths.h"
#include "vesk/regional/region_state.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::analysis {

namespace {

using siteinput::FormatText;
using siteinput::ReadChecked;
using siteinput::ReadOutcome;
using siteinput::TokenReader;

// The grid list's areas; nullopt after "Cannot open %s" or, for a damaged
// or oversize list, a message naming the file and the value. A record cut
// short ends the list, as it always has.
std::optional<std::vector<TargetArea>> ReadGridList(const std::string& path) {
    // A missing file gives "Cannot open" with the path and nullopt, before any parsing.
    if (!platform::FileExists(path)) {
        platform::MessageBox(FormatText("Cannot open %s", path.c_str()));
        return std::nullopt;
    }
    std::vector<TargetArea> areas;
    const ReadOutcome outcome = ReadChecked(path, [&](TokenReader& in) {
        const int count = in.Int("the number of areas");
        // Only an upper bound: a negative count skips the loop and gives an empty list.
        if (count > kMaxGridListAreas) {
            in.Fail(FormatText("the number of areas %d is beyond %d", count, kMaxGridListAreas));
        }
        for (int k = 0; k < count; ++k) {
            // Reader position before this record; it tells a record cut short from a damaged one.
            const std::size_t mark = in.Position();
            TargetArea a;
            try {
                a.id = in.Int("an area ID");
                a.name = in.Word("an area name", 149);
                a.second = in.Word("an area's second word", 149);
            } catch (const siteinput::FileFormatError&) {
                // If the position has not moved, or the input is used up, the list ends and keeps
                // the areas read so far; a failure partway with input left is rethrown and fails
                // the whole read.
                if (in.Position() == mark || in.AtEnd()) break;
                throw;
            }
            areas.push_back(a);
        }
    });
    // Parse failures come back in outcome and are shown here; nullopt tells callers to leave their
    // lists alone.
    if (!outcome) {
        platform::MessageBox(outcome.message);
        return std::nullopt;
    }
    return areas;
}

// Layout: a first line that is skipped, the count, that many names, one extra word, then that many
// codes. For count 2 it reads names A B, the extra word, then codes x y, pairing A with x and B
// with y.
std::optional<std::vector<PredictionCrop>> ReadCropList(const std::string& path) {
    if (!platform::FileExists(path)) {
        platform::MessageBox(FormatText("Cannot open %s", path.c_str()));
        return std::nullopt;
    }
    std::vector<PredictionCrop> crops;
    const ReadOutcome outcome = ReadChecked(path, [&](TokenReader& in) {
        in.RestOfLine("the first line", 500);
        const int count = in.Int("the number of crops");
        if (count > kMaxPredictionCrops) {
            in.Fail(FormatText("the number of crops %d is beyond %d", count, kMaxPredictionCrops));
        }
        // A negative count is clamped to zero: an empty list, and no extra word is read.
        crops.resize(static_cast<std::size_t>(std::max(count, 0)));
        for (PredictionCrop& c : crops) c.name = in.Word("a crop name", kMaxPredictionCropName);
        // The word between names and codes is read only when there are crops.
        if (count > 0) (void)in.Word("the word before the crop codes", 149);
        for (PredictionCrop& c : crops) c.code = in.Word("a crop code", kMaxPredictionCropCode);
    });
    if (!outcome) {
        platform::MessageBox(outcome.message);
        return std::nullopt;
    }
    return crops;
}

}  // namespace

CVeskYieldPredict::CVeskYieldPredict() : Dialog(kTemplateId, "Target Selection") {
    auto& c = Controls();
    c.AddComboBox(kTargetArea, "Select a target area");
    c.AddComboBox(kCrop, "Select a crop");
    c.AddEdit(kTargetYear, "Select a year");
    c.AddText("Present date (the last day of observed weather)");
    c.AddEdit(kPresentMonth, "Month");
    c.AddEdit(kPresentDay, "Day");
    // The index list and both basis radios are hidden and disabled, yet still exchanged; a click
    // on either radio would rebuild both lists.
    c.AddComboBox(kHiddenIndex, "").Hidden().Disabled();
    c.AddRadio(kCountyBased, "County-based", kCountyBased).Hidden().Disabled();
    c.AddRadio(kClassBased, "Class-based", kCountyBased).Hidden().Disabled();
    platform::ui::AddOkCancel(c);
    OnClicked(kCountyBased, [this] { FillTargetLists(); });
    OnClicked(kClassBased, [this] { FillTargetLists(); });
}

// Checks the target year file, then the pass name file, and returns the message for the first one
// missing, or an empty string when both exist; only their existence is checked.
std::string YieldPredictionMissingInput() {
    for (const char* path : {regional::kTargetYrPath, regional::kPassNamePath}) {
        if (!platform::FileExists(path)) {
            return FormatText("Cannot open %s: no region has been opened yet. Choose the region with Region > "
                              "Input (or the Drought popup's Input) first.",
                              path);
        }
    }
    return {};
}

std::string CVeskYieldPredict::RegionFolder() const {
    regional::CurrentRegion region;
    // An unreadable pass name file goes to FileErrorExitStr.
    if (!regional::ReadPassName(region, false)) siteinput::FileErrorExitStr(0, regional::kPassNamePath);
    return region.gisFolder;
}

bool CVeskYieldPredict::OnInitDialog() {
    // Base initialisation comes first, so the controls exist before the year is shown and the
    // lists are filled.
    const bool result = Dialog::OnInitDialog();
    std::optional<TokenReader> year = TokenReader::Open(regional::kTargetYrPath);
    if (!year) siteinput::FileErrorExitStr(0, regional::kTargetYrPath);
    try {
        // The year shown is one more than the first integer in the target year file; a missing
        // file goes to FileErrorExitStr and a malformed one to FatalExit.
        targetYear = year->Int("the target year") + 1;
    } catch (const siteinput::FileFormatError& error) {
        platform::FatalExit(FormatText("%s: %s", error.path().c_str(), error.detail().c_str()));
    }
    UpdateData(false);
    FillTargetLists();
    return result;
}

void CVeskYieldPredict::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Text(kTargetYear, targetYear);
    dx.Text(kPresentMonth, presentMonth);
    dx.Text(kPresentDay, presentDay);
    dx.Index(kHiddenIndex, hiddenIndex);
    dx.Radio(kCountyBased, basis);
}

void CVeskYieldPredict::FillTargetLists() {
    // Reads the entries first, so the UpdateData(false) at the end puts back what was typed rather
    // than old member values.
    UpdateData(true);
    // The area choice is kept by position and set again after the list is rebuilt, so it names a
    // different area if the file's order changed.
    const int selected = Controls().Selection(kTargetArea);
    const std::string folder = RegionFolder();
    if (const auto areas = ReadGridList(folder + kGridListName)) {
        std::vector<std::string> items;
        for (const TargetArea& a : *areas) items.push_back(FormatText("%d_%s_%s", a.id, a.name.c_str(), a.second.c_str()));
        Controls().SetItems(kTargetArea, std::move(items));
    }
    // crops and the crop list are replaced only when the read succeeds; after a failure the old
    // ones remain.
    if (const auto read = ReadCropList(folder + kCropAreaName)) {
        crops = *read;
        std::vector<std::string> items;
        for (const PredictionCrop& c : crops) items.push_back(c.code + "_" + c.name);
        Controls().SetItems(kCrop, std::move(items));
    }
    // -1, meaning nothing was selected, is not set again.
    if (selected >= 0) Controls().SetSelection(kTargetArea, selected);
    UpdateData(false);
}

void CVeskYieldPredict::OnOK() {
    if (!UpdateData(true)) return;
    static constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // kMonthLength is indexed only when this result is 1 or more. For 2/30: 30 > kMonthLength[1] =
    // 28, so dayOfYear becomes -1 and the message below is shown.
    int dayOfYear = JulianDay(presentMonth, presentDay);
    // The day-of-year helper takes up to 31 days in any month; a date the
    // calendar has not (2/30) would start the rain-free periods in March.
    if (dayOfYear >= 1 && presentDay > kMonthLength[presentMonth - 1]) dayOfYear = -1;
    // The engine would start its rain-free periods on day -1.
    if (dayOfYear < 1) {
        platform::MessageBox(FormatText("The present date %d/%d is not a day of the year; enter its month and day.",
                                        presentMonth, presentDay));
        GotoDlgCtrl(kPresentMonth);
        return;
    }
    // The grid list is read again at OK, so the area written comes from the file as it is now, not
    // from the list shown.
    const std::optional<std::vector<TargetArea>> areas = ReadGridList(RegionFolder() + kGridListName);
    if (!areas) return;  // its message is shown; nothing is written
    if (areas->empty()) {
        platform::MessageBox("The grid list names no target area.");
        return;
    }
    const int selected = Controls().Selection(kTargetArea);
    // A selection outside the list falls back to the last area: with 3 areas and nothing selected
    // (-1), index 2 is used.
    const std::size_t index = selected >= 0 && static_cast<std::size_t>(selected) < areas->size()
                                  ? static_cast<std::size_t>(selected)
                                  : areas->size() - 1;
    const TargetArea& area = (*areas)[index];
    const int crop = Controls().Selection(kCrop);
    // No crop selected, or one beyond the crops read, stops OK and moves the focus to the crop
    // list.
    if (crop < 0 || static_cast<std::size_t>(crop) >= crops.size()) {
        platform::MessageBox("Select a crop.");
        GotoDlgCtrl(kCrop);
        return;
    }
    const PredictionCrop& chosen = crops[static_cast<std::size_t>(crop)];
    // One line of area ID, crop number counted from 1 (selection 0 writes 1), target year, day of
    // year, area name, month and day, then a line of crop name and code.
    const std::string text =
        FormatText("%d  %d  %d  %d  %s  %d  %d\n", area.id, crop + 1, targetYear, dayOfYear, area.name.c_str(),
                   presentMonth, presentDay) +
        FormatText("%s %s\n", chosen.name.c_str(), chosen.code.c_str());
    // A running prediction reads the target as it goes: written only under
    // the drive's hold, which Drought prediction keeps for its run.
    const std::shared_ptr<platform::DriveRunLock> drive = shell::HoldDriveAtOk("the drought prediction of vesk95");
    // The hold is asked for only after every check has passed; without it nothing is written and
    // the dialog stays open.
    if (!drive) return;
    // A failed write goes to FileErrorExitStr with 1 and the path; the dialog closes only after a
    // successful write.
    if (!platform::WriteFileAtomically(kYieldPredictionPath, text)) siteinput::FileErrorExitStr(1, kYieldPredictionPath);
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::analysis
