#pragma once
// The engine input files of a site run, written into Result\Inputs from the
// global SiteInput and the working files of the crop fields and the farm:
// site and SPAN, the climate files, the first year's soil file, the
// management and crop files of every crop field, the copies of the farm's
// feedlot and facility files, and Inter\ManureFieldAll.txt, from which the
// engine takes its number of crop fields.
//
// Every step checks what the engine would refuse later in the run and
// refuses it now with a message naming field, system, year and kind. All
// files are prepared first and written only when every step has passed, so
// a refused site leaves the inputs of the previous one whole. A missing
// working or library file ends the process with the system's file-error
// messages.
//
// Also the soil helpers the soil page and the soil profile dialog share: the
// layer computation, the derived initial N, the texture library defaults.

#include <string>

#include "vesk/siteinput/engine_input_set.h"

namespace vesk::siteinput {

// What the three callers pass.
inline constexpr int kSheetRunType = 0;
inline constexpr int kSheetSiteMode = 1;
inline constexpr const char* kSheetDatabase = "China";
inline constexpr const char* kBatchDatabase = "r_Country";

// Writes every engine input of a site run: the site file and SPAN, the
// climate files (WriteClimateInputs with the count check), the soil layers
// and soil-1 (with SoilNewIni), the per-year management files, the crop
// files, the facility copies and ManureFieldAll.txt. Returns 0, or -1 after
// a message; nothing is written then.
//
// The site sheet passes the value of Inter\DaymetFlag, 0, "China" and 1; a
// batch run 0, 0, "r_Country" and the mode of its site list; a drought
// prediction 0, 10, "China" and 1 (the database selects the regional
// climate library).
int WriteSiteModelInputs(int daymetFlag, int runType, const std::string& databaseName, int siteMode);

// The part of the site at which the last WriteSiteModelInputs stopped, so
// that the site sheet can show the page that holds the fault: kNone after a
// whole write. A check that ends the process leaves the part it was in.
enum class SiteInputPart { kNone, kSite, kClimate, kSoil, kFields, kFarm };
SiteInputPart LastRefusedSiteInputPart();

// The three call forms. The sheet's form reads Inter\DaymetFlag (0 when
// there is none).
int WriteSiteModelInputsForSheet();
int WriteSiteModelInputsForBatch(int siteMode);
int WriteSiteModelInputsForDroughtPrediction();
// The daymet flag the site sheet passes: the integer in Inter\DaymetFlag, 0
// when the file is missing or holds no integer.
int ReadDaymetFlag();

// Site (three lines: name; years, site mode, latitude, 0, 120; land use, 0)
// and SPAN ("1"). Refuses an empty site name ("No Site name
// information!"), a name that is not one word of at most 79 characters, and
// 0 or fewer simulated years ("No Simulated year information!"), before
// anything is created.
int WriteEngineSiteAndSpan(int siteMode);
int PlanEngineSiteAndSpan(EngineInputSet& set, int siteMode);

// Layer thickness and count of the soil profile from porosity and
// conductivity, at most vesk::kMaxSoilLayers layers over 0.5 m; and the
// values derived with them. -1 after "There is a parameter error of
// Soil_H=0 ! Please check system file and your data." when no thickness
// follows.
int ComputeSoilLayers();

// Soil file "soil-<|k|>" (27 lines) from the layer values and the SOC
// partition of Inter\SOCpartition.txt; with k of 0 or more also
// Inter\SoilNewIni. Refuses negative values the file cannot carry, and a
// bulk density or porosity of 0 or less, each with its message, and what the
// model refuses in a first year's soil (shares beyond 0 to 1, a pH beyond 0
// to 14, C/N ratios of 0 or less, a negative microbial index); a site whose
// SCS curve-number option is on needs Inputs\scspara.
int WriteEngineSoilFile(int year);
int PlanEngineSoilFile(EngineInputSet& set, int year);

// InitialNitrate = max(1, LatitudeFactor(TopSoilSOC, Latitude)),
// InitialAmmonium = a tenth of it.
void DeriveSiteSoilFactors();

// Texture name and library values of SoilTextureId (or "None" and 0 below
// 1); conductivity x 0.6, at least 0.008. Each of clay, field capacity,
// wilting point, conductivity and porosity that is 0 takes the library
// value; with "Default" all five do. Returns 1.
int LoadSoilTextureDefaults(const std::string& mode);

// Copies TotalFeedLots_<y> (a year without one has no feedlots), the year's
// ManureHouse_<y>_<j>.txt and the compost, lagoon, digester and field files
// from Inter to Inputs, each checked as the engine reads it. A share sent
// to a facility the farm does not have (see FarmFacilities) is refused,
// naming the year and feedlot, or the lagoon or digester, and the missing
// facility's file. 0, or -1 after a message.
int CopyManureFacilityFiles();
int PlanManureFacilityFiles(EngineInputSet& set);

// Inter\ManureFieldAll.txt from Inter\ManureFieldCrops: the engine runs this
// many crop fields. Refuses a farm whose field list and ManureCropNumber
// disagree, or that has no field or more than the engine holds.
int PlanFieldSummary(EngineInputSet& set);

}  // namespace vesk::siteinput
