#pragma once
// Turning the user's daily weather files into the engine's climate inputs
// of a site run: for every simulated year a name file "clim-<y>", a daily
// file of 365 lines and an annual file of monthly and annual summaries with
// the site's atmosphere, all in Result\Inputs.
//
// Eight source layouts (ClimateDataType 0 to 7), each completed with what it
// lacks: maximum and minimum from the mean (layout 0), the mean from maximum
// and minimum, wind 2.0 m/s, and the relative humidity whose dew point is
// the day's minimum temperature (against the mean temperature, which is how
// the engine reads it). A wind column measured at another height than 2 m
// (WindHeight of SiteInput) is brought to 2 m by the logarithmic profile of
// FAO-56 (eq. 47): u2 = u x 4.87 / ln(67.8 h - 5.42).
//
// The radiation column: the user's files (layouts 2 and 5) hold the solar
// radiation measured at the ground, while the engine's evapotranspiration
// reads its column as the extraterrestrial radiation Ra. The column holds what
// the engine's evapotranspiration reads there, the extraterrestrial
// radiation Ra: the day's Ra at the site's latitude where the layout has no
// radiation, and the measured surface radiation of layouts 2 and 5 divided
// by 0.54, the share of Ra the engine takes to reach the ground, so that
// the engine derives the measurement back. Day length always comes from
// the latitude; south of the equator the sun's day is shifted by half a
// year. Two further sources: the daily files of a gridded weather
// service in Inter ("daymet<year>", layout 3), and for a drought prediction
// the climate library of a regional database with dry, middle and wet
// scenario years whose first days are replaced by the observed weather.
//
// Every conversion is checked whole before anything is written: a record
// that is missing, not a number, numbered out of step, or (in the "Check"
// mode) holds a negative precipitation or radiation, or a precipitation,
// temperature or wind speed the engine cannot take, stops the conversion
// with a message, and no daily or annual file of that year is left behind;
// so does an atmosphere the engine refuses (negative rain N or air NH3, a
// base CO2 of 0 or less).

#include <string>

#include "vesk/siteinput/engine_input_set.h"

namespace vesk::siteinput {

inline constexpr int kClimateLayouts = 8;      // ClimateDataType 0..7
inline constexpr int kDaymetLayout = 3;        // the gridded service's daily files
inline constexpr int kDroughtPredictionRun = 10;
inline constexpr const char* kCheckMode = "Check";
// The band a day's mean temperature (degrees C) must lie in when a source
// is checked ("Check" mode); a day's maximum and minimum must lie within
// the engine's band of -100 to 100.
inline constexpr float kLowestDayMean = -50.0f;
inline constexpr float kHighestDayMean = 70.0f;
// m above ground: the height of the wind speed the engine takes.
inline constexpr float kReferenceWindHeight = 2.0f;
// The engine reads a climate file name as one word of at most this many
// characters.
inline constexpr std::size_t kMaxClimateFileNameLength = 299;

// One source converted into one daily and one annual file.
struct ClimateSource {
    std::string sourcePath;   // the user's file (".txt" is tried when it is missing)
    std::string dailyName;    // in Result\Inputs
    std::string annualName;
    int runType = 0;          // 10: drought prediction
    int layout = 1;           // ClimateDataType
    float latitude = 0;
    std::string checkMode = kCheckMode;
    float rainfallN = 0;
    float airNH3 = 0;
    float airCO2 = 0;
    float co2IncreaseRate = 0;
    float windHeight = kReferenceWindHeight;  // m, of the source's wind column
    // Drought prediction: the prediction site and year, the last observed
    // day, the scenario (0 the library year, 1 dry, 2 middle, 3 wet) and the
    // regional database.
    std::string predictionSite;
    int predictionYear = 0;
    int predictionDay = 0;
    int scenario = 0;
    std::string databaseName;
};

// Writes the climate inputs of simulated years 1..SimulatedYears of
// SiteInput: with the daymet flag 1 from Inter\daymet<first year + y - 1>
// (first year from Inter\SiteLocation.txt; ClimateDataType becomes 3),
// otherwise from entry y of ClimateFileList (entry 1 for every year when
// ClimateFileMode is not 0). With the count check flag 1, too few files in
// the list refuse the site ("No enough Climate data files! Please
// re-input."). 0, or -1 after a message when a source is refused; nothing is
// written then.
int WriteClimateInputs(int countCheckFlag, int daymetFlag, int runType, const std::string& databaseName);
// The same into a set that the caller writes.
int PlanClimateInputs(EngineInputSet& set, int countCheckFlag, int daymetFlag, int runType,
                      const std::string& databaseName);

// Converts one source for simulated year y: the name file and the daily and
// annual files named after the source ("<name>-<y>.day", "<name>-<y>.yr"),
// or in a drought-prediction run after the prediction site, three scenario
// pairs for every year after the first. The annual file carries RainfallN,
// AirNH3, AirCO2 and CO2IncreaseRate of SiteInput. 0, or -1 after a message.
int ConvertClimateFile(int year, const std::string& sourcePath, float latitude, int layout,
                       const std::string& checkMode, int runType, const std::string& databaseName);
int PlanClimateFile(EngineInputSet& set, int year, const std::string& sourcePath, float latitude, int layout,
                    const std::string& checkMode, int runType, const std::string& databaseName);

// One source into its daily and annual file (planned into `set`); sets
// InitialSoilTemperature of SiteInput to the mean temperature of its first
// day. 0, or -1 after a message.
int CheckClimateFile(EngineInputSet& set, const ClimateSource& source);

// The relative humidity (%, at most 100) of air at the mean temperature
// whose dew point is `dewPoint` (degrees C): e0(dew point) / e0(mean).
float HumidityWithDewPointAt(float meanTemperature, float dewPoint);

// Wind speed at 2 m (m/s) from the speed measured at `height` m (FAO-56
// eq. 47); at 2 m itself the speed is returned unchanged.
float WindAtTwoMetres(float wind, float height);

// The extraterrestrial radiation (MJ/m2/day) of a day of the 365-day year
// at a latitude (degrees, north positive): the solar constant 0.0820
// MJ/m2/min over the day's sun arc, with the sun's declination and the
// Earth-Sun distance of the day (FAO-56, eq. 21 to 25). 0 in the polar night.
double ExtraterrestrialRadiation(int dayOfYear, float latitude);

// Reads the name file of simulated year y and from its files sets
// InitialSoilTemperature of SiteInput (the first day's mean temperature) and
// AnnualMeanTemperature (the annual file's thirteenth number). 0, or -1 when
// a file is missing or unreadable. The second form reads planned files of
// `set` before the drive.
int ReadClimateHeader(int year);
int ReadClimateHeader(const EngineInputSet& set, int year);

// The engine's name for a converted file of `source` and simulated year y
// ("<file name>-<y>.day" / ".yr"): folders stripped at either separator, and
// every character the engine could not take in a one-word name (blanks,
// control characters, bytes beyond ASCII) replaced by '_'.
std::string ConvertedClimateName(const std::string& sourcePath, int year, const char* extension);

}  // namespace vesk::siteinput
