#pragma once

// The farm's crop fields page ("Crop", the fourth tab of the site input
// sheet). A farm has up to ten crop fields; for each the user gives its area
// and the share of the farm's manure it receives, and the areas add up to
// the farm's cropland. Choosing a field and pressing the large button
// prepares that field's management folder for the year shown and opens the
// farming management sheet (ManagementSheet) on it.
//
// The page owns the selection files the management pages read (CR.txt,
// ManureCropNumber), the field list ManureFieldCrops, ManureCrop_<k>, and
// the rotation files CropRotation.txt and CropRotation_<r>.txt of the
// management folders; it creates a year's missing default event files.
// Areas show in ha (metric) or acres (English), 1 acre = 0.405 ha; the files
// hold ha, but ManureCrop_<k> holds the area as shown.

#include <array>
#include <functional>
#include <string>

#include "vesk/platform/ui/property_sheet.h"

namespace vesk::sheets {

// Hectares per acre, in every conversion of the page.
inline constexpr float kHectaresPerAcre = 0.405f;
inline constexpr int kFarmCropFields = 10;
// The crop types the hidden per-field lists offer.
inline constexpr int kFieldCropTypes = 30;

class CropFieldsPage : public platform::ui::PropertyPage {
public:
    static constexpr int kTemplate = 265;
    // Controls.
    static constexpr int kDefineField = 1506;
    static constexpr int kTotalArea = 1507;
    static constexpr int kPrevious = 1145;
    static constexpr int kNext = 1146;
    static constexpr int kMetric = 1559;
    static constexpr int kEnglish = 1560;
    static constexpr int kFieldHa = 1561;
    static constexpr int kFieldAcre = 1562;
    static constexpr int kTotalAcre = 1563;
    static constexpr int kTotalHa = 1564;
    static constexpr int kTotalYears = 1576;
    static constexpr int kYear = 1577;
    // Of field k (0 to 9).
    static int TypeListId(int k);
    static int AreaId(int k);
    static int ManureId(int k);
    static int RadioId(int k);

    CropFieldsPage();

    // The page's fields; field k of the page is index k (0 to 9).
    float totalArea = 0;
    std::array<int, kFarmCropFields> cropType{};
    std::array<float, kFarmCropFields> area{};
    std::array<float, kFarmCropFields> manurePercent{};
    int selected = -1;
    int unit = -1;
    unsigned totalYears = 0;
    unsigned year = 1;

    // Runs the farming management sheet of the field prepared by the page
    // (tests put in a sheet of their own).
    using SheetRunner = std::function<void()>;
    void SetSheetRunner(SheetRunner runner) { runSheet_ = std::move(runner); }

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    void OnDefineField();
    void OnUnit();
    void OnYearStep(bool forward);
    void ReadUnitAndTotal();
    void EnableUnitLabels();

    SheetRunner runSheet_;
};

// Inter\ManureCrop_<k>.
std::string FieldCropPath(int entry);

}  // namespace vesk::sheets
