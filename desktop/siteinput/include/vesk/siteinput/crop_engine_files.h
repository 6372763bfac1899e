#pragma once
// The crops of a site run: for every cycle year of every cropping system a
// cycle crop file "cyc-<r>_<c>" in the management folder, and for every
// simulated year of every crop field the engine's yearly crop file and its
// eight event files in Result\Inputs\FarmCrop_<n>, numbered by the simulated
// year of the field (its cropping systems laid end to end, each repeating
// its cycle). Also the crop carry-over file of year 1, "cropini-1", which
// carries no crop into the first year.

#include <string>
#include <vector>

#include "vesk/siteinput/engine_input_set.h"
#include "vesk/siteinput/management_files.h"

namespace vesk::siteinput {

// "cyc-<r>_<c>" in a management folder.
std::string CycleCropPath(const std::string& folder, int rotation, int cycleYear);
// "crop-<y>" in FarmCrop_<n>.
std::string YearlyCropPath(int field, int simulatedYear);
// "\ManureVESK\Result\Inputs\cropini-1".
std::string FirstCropCarryOverPath();

// The values of the cycle file's line A and B that follow from a crop's
// dates and parts.
struct CropSeason {
    int plantingDay = 0;        // day of year
    int daysToHarvest = 0;
    int yearsAfterPlanting = 0;
    int dayCode = 0;
    float nDemand = 0;          // kg N/ha
};
// "" and the season, or why the engine could not take the crop (a date that
// is no day of the year, a harvest year below 1 or more than 36500 days
// after planting, no grain fraction, an organ with a share but no C/N ratio).
std::string CropSeasonOf(const CropRecord& crop, CropSeason& season);

// The cycle crop file of one year's crops, with their library names; an
// empty year gets the placeholder crop "None".
std::string CycleCropText(const std::vector<CropRecord>& crops, const std::vector<std::string>& names);
// The engine's yearly crop file of the same year: the years after planting
// and the day code read 0, a crop of type 0 is harvested in year 1, and an
// empty year holds only its count.
std::string YearlyCropText(const std::vector<CropRecord>& crops, const std::vector<std::string>& names);

// For crop fields 1..N: the cycle crop files, the yearly crop and event
// files of every simulated year (old yearly files of the field's folder are
// removed first), and cropini-1. The per-year event files must exist in the
// management folders (WriteEngineYearFiles, or planned into the same set).
// Refuses, naming field, system and year, cropping systems that cover fewer
// years than SiteInput simulates, a crop type without a library name of at
// most 49 characters, and crops the engine could not take. 0, or -1 after a
// message.
int WriteEngineCropFiles();
int PlanEngineCropFiles(EngineInputSet& set);

// The crop page's yield values for a chosen crop type.
struct CropYieldValues {
    float yield = 0;
    float workingYield = 0;
    float biomass = 0;
    float nDemand = 0;
    float grainFraction = 0;
    float plantCN = 0;
};
// Working yield = yield, biomass = working yield / grain fraction, N demand
// = biomass / plant C/N. A plant C/N of 0 shows "Crop C/N ratio is 0!"
// (caption "System file error:") and leaves the N demand; a grain fraction
// of 0 shows "Crop grain fraction is 0!" and leaves biomass and N demand.
void DeriveCropYieldValues(CropYieldValues& values);

}  // namespace vesk::siteinput
