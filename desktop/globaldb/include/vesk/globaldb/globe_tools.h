#pragma once

// The tools that build, convert and cut the global grid database. Each
// returns what the command shows; none ends the program itself.

#include <functional>
#include <string>
#include <vector>

#include "vesk/globaldb/globe_files.h"
#include "vesk/platform/canvas.h"

namespace vesk::globaldb {

// The 105 crop maps, also the columns of Globe_4.
const std::vector<std::string>& CropMapNames();
struct FertilizerColumn {
    const char* name;
    int cropType;
};
// The 44 columns of Globe_5.
const std::vector<FertilizerColumn>& FertilizerColumns();

// An ESRI ASCII grid of 360 rows by 720 columns after its six header lines.
bool ReadHalfDegreeGrid(const std::string& path, std::vector<float>& values, std::string& message);

ToolResult CreateGlobe1(const Database& db);
ToolResult CreateGlobe2(const Database& db);
ToolResult CreateGlobe3(const Database& db);
ToolResult CalculateSoilDensity(const Database& db);
ToolResult CreateGlobe4(const Database& db);
ToolResult CreateGlobe5(const Database& db);

// Samples one half-degree grid at the cells of a list: each record gets the
// value of the cell whose centre it names; a record naming no cell centre
// stops the conversion naming the record.
struct ListConversion {
    std::string listPath;
    int listFields = 5;  // 5 for CountryListFile, 7 for GlobeCountryIndex
    bool checkSequence = false;
};
ToolResult ConvertGridToColumn(const ListConversion& list, const std::string& gridPath, const std::string& columnPath);

ToolResult ConvertMapToSingleItem(const Database& db);  // "M_GRPAS_30min"
ToolResult ConvertCropMaps(const Database& db);
ToolResult ConvertFertilizerMaps(const Database& db);
ToolResult FiveMinuteToHalfDegreeMean(const Database& db);  // "M_GRPAS"
// Draws the source map on `dc` (the view) as it reads it.
ToolResult SoilMapToMaxMin(const Database& db, platform::Canvas& dc);  // "GlobeSOC_5min.MAP"

ToolResult ContinentCut(const Database& db, int continent);
const std::vector<std::string>& CountriesOf(int continent);  // entry 0 is ""
ToolResult CountryCut(const Database& db, int continent, int country,
                      const std::function<void(int percent)>& progress = {});

ToolResult ExtractDay1Snowpack(const Database& db, const std::string& continent = "Oceania");
ToolResult CalculateSnowpack(const Database& db, const std::string& continent = "Oceania");

ToolResult ConvertUsaGisData(const Database& db);
ToolResult ConvertUsaClimate(const Database& db);
// Shows "Good" through `tell` after each kind (minimum, maximum) is summed.
ToolResult ConvertRateToSum(const Database& db, const std::function<void(const std::string&)>& tell = {});

}  // namespace vesk::globaldb
