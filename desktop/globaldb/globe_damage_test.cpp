// Damaged inputs of the global database's converters and builders: a value
// that is no finite number, a list cut short by a broken or oversize ID, an
// empty list, a column file longer than the table it joins. Each tool must
// refuse naming the damaged file (and its line, or grid row and column) and
// leave its earlier output whole; none may write "nan" or report "Done" over
// fewer records than its input holds.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_drive.h"
#include "vesk/globaldb/globe_tools.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/recording_canvas.h"

namespace vesk::globaldb {
namespace {

using testing::TestDrive;

// A database of three cells, matching the three-cell lists and columns laid below.
const Database kDb{"\\ManureVESK", 3};
// Used by the 5-minute tools, whose maps here cover 2 x 2 half-degree cells.
const Database kSmallGrid{"\\ManureVESK", 3, 2, 2};

// Path of a file in the test database's global folder.
std::string Globe(std::string_view rest) { return GlobePath(kDb, rest); }

// A half-degree grid of 1.5 everywhere, the value at (row, column) (from 0)
// replaced by `text`.
std::string Grid(int row = -1, int column = -1, const std::string& text = "") {
    // Header of a 720-column, 360-row map at 0.5 degree, the kGridCols x kGridRows that the loop
    // fills.
    std::string out = "ncols 720\nnrows 360\nxllcorner -180\nyllcorner -90\ncellsize 0.5\nNODATA_value -9999\n";
    // About four characters per value ("1.5 ") keeps the large grid string from reallocating as it
    // grows.
    out.reserve(out.size() + 360 * 720 * 4);
    for (int r = 0; r < kGridRows; ++r) {
        // row and column count from 0 while refusals count from 1, so Grid(4, 2, "nan") is
        // reported at "row 5 column 3". The default −1 matches no place, which leaves the grid all
        // 1.5.
        for (int c = 0; c < kGridCols; ++c) out += (r == row && c == column ? text : std::string("1.5")) + " ";
        out += '\n';
    }
    return out;
}

// The 12 x 12 values of a 5-minute map of 2 x 2 half-degree cells, the value
// at (row, column) (from 0) replaced by `text`.
std::string FineMap(int row, int column, const std::string& text, bool header) {
    // 12 values per side is 2 half-degree cells of 6 five-minute values each. The soil map case
    // omits the header.
    std::string out = header ? "ncols 12\nnrows 12\nxllcorner -180\nyllcorner -90\ncellsize 0.08333\nNODATA_value -9999\n" : "";
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 12; ++c) out += (r == row && c == column ? text : std::string("2")) + " ";
        out += '\n';
    }
    return out;
}

// Three cells of a cell list at the centres of grid cells (row 10, columns 5 to 7).
std::string CellList(int fields, const std::string& thirdId = "3") {
    std::string out;
    const std::string ids[] = {"1", "2", thirdId};
    for (int k = 0; k < 3; ++k) {
        // Each cell starts with its ID and the longitude and latitude of the centre of grid row
        // 10, column 5 + k.
        out += FormatText("%s %.2f %.2f", ids[k].c_str(), CellLongitude(5 + k), CellLatitude(10));
        // Zeros pad the record to `fields` fields counting the trailing name: fields = 7 gives ID,
        // longitude, latitude, three zeros and Land.
        for (int f = 3; f < fields - 1; ++f) out += " 0";
        out += " Land\n";
    }
    return out;
}

// Same order as the builders' soil items, so kSoilItems[0] is the column that drives CreateGlobe3.
const char* const kSoilItems[8] = {"GlobeSOCMax_30min.map",     "GlobeSOCMin_30min.map", "GlobeClayMax_30min.map",
                                   "GlobeClayMin_30min.map",    "GlobePHMax_30min.map",  "GlobePHMin_30min.map",
                                   "GlobeDensityMax_30min.map", "GlobeDensityMin_30min.map"};

std::string RegionList(const std::string& thirdLine = "3 -100.25 40.25 99 159 4 1 UnitedStates") {
    return "1 25.25 -30.75 241 410 1 33 South_Africa\n2 25.75 -30.75 241 411 1 34 Namibia\n" + thirdLine + "\n";
}

// A Globe_1 as CreateGlobe1 writes it: the title, then three cells with IDs 1 to 3.
std::string Globe1() {
    return std::string(kGlobe1Title) + "\n       1 South_Africa 1 33 25.25 -30.75 241 410\n"
                                       "       2 Namibia 1 34 25.75 -30.75 241 411\n"
                                       "       3 UnitedStates 4 1 -100.25 40.25 99 159\n";
}

std::string NationTable(const std::string& firstRate, int nations = 2) {
    std::string out;
    for (int i = 1; i <= 32; ++i) out += "w" + std::to_string(i) + " ";
    out += "\nskip\nskip\n";
    for (int nation = 1; nation <= nations; ++nation) {
        out += FormatText("%d 1 name 100", nation);
        for (int i = 0; i < 28; ++i) out += " " + (nation == 2 && i == 0 ? firstRate : std::string("2"));
        out += "\n";
    }
    return out;
}

// A row of a continent's first file; snow is its eighth field, and the cell ID also forms its
// climate name "<id>_2000".
std::string CellRowLine(int id, const char* name, const std::string& snow = "0") {
    return FormatText("%d 33 %s %.2f %.2f %d_2000 1.5 %s 0.03 0.01 0.4 0.2 7.5 6 1.5 1.3 %d 10 1\n", id, name,
                      CellLongitude(id), CellLatitude(10), id, snow.c_str(), id);
}

// The seven files of Africa with three cells of South_Africa; `fert` is the
// second fertilizer rate of cell 2.
void Continent(TestDrive& drive, const std::string& fert) {
    auto f = [](int part) { return ContinentFile(kDb, "Africa", part); };
    drive.Write(f(1), std::string(kCellRowHeader) + "\n" + CellRowLine(1, "South_Africa") + CellRowLine(2, "South_Africa") +
                          CellRowLine(3, "South_Africa"));
    const std::string rows = "2 maize pasture\n0 1 12\n";
    drive.Write(f(2), "VESK_global_data_2: crop acreage (ha)\n" + rows + "1 100 200\n2 300 400\n3 500 600\n");
    drive.Write(f(3), "t\n2 maize past\nCrop 1 12\n1 10 20\n2 30 " + fert + "\n3 50 60\n");
    drive.Write(f(4), "t\n1 5\n2 6\n3 7.5\n");
    for (int part = 5; part <= 7; ++part) drive.Write(f(part), "t\n" + rows + "1 1 2\n2 1 2\n3 1 2\n");
    // One climate file per cell, named with the continent and the cell's "<id>_2000".
    for (int id = 1; id <= 3; ++id)
        drive.Write(GlobePath(kDb, FormatText("Africa\\Lib_clim\\2000\\Africa_%d_2000_2000", id)), "clim\n");
}

// One damaged input: how to lay it, which tool to run, the output that must keep its earlier text
// and the text the refusal must contain.
struct DamageCase {
    const char* name;
    std::function<void(TestDrive&)> lay;  // the inputs, one of them damaged
    std::function<ToolResult()> run;
    std::string output;                   // must keep its earlier text
    std::string expected;                 // in the refusal, naming the place
};

TEST(DamagedGrids, EveryConverterRefusesNamingThePlaceAndKeepsItsOutput) {
    const std::string index = Globe("GlobeData_1_sources\\GlobeCountryIndex.txt");
    const std::string itemMap = Globe("GlobeData_1_sources\\30Minute_maps\\Manure_30minute\\M_GRPAS_30min.MAP");
    const std::string cropList = Globe("CountryListFile.txt");
    const std::string fineMean = Globe("GlobeData_1_sources\\5minute_maps\\Manure_rate\\M_GRPAS.MAP");
    const std::string fineSoil = Globe("GlobeData_1_sources\\5minute_maps\\Soil_clay_SOC\\GlobeSOC_5min.MAP");
    const std::string item = SingleColumnFile(kDb, "M_GRPAS_30min");
    // Builds a case's run: ConvertGridToColumn over the given list and grid, writing to GIS\out.
    const auto toGrid = [&](const std::string& list, int fields, const std::string& grid) {
        return [=] { return ConvertGridToColumn({list, fields, fields == 5}, grid, Globe("GIS\\out")); };
    };
    // Lays all eight soil columns valid, then rewrites the first so that its second line is
    // `first`.
    const auto soilColumns = [](TestDrive& drive, const std::string& first) {
        for (const char* s : kSoilItems) drive.Write(SingleColumnFile(kDb, s), "1 0.5\n2 0.25\n3 0.5\n");
        drive.Write(SingleColumnFile(kDb, kSoilItems[0]), "1 0.5\n" + first + "\n3 0.5\n");
    };
    const DamageCase cases[] = {
        {"nan in the half-degree map",
         [&](TestDrive& d) {
             d.Write(index, CellList(7));
             d.Write(itemMap, Grid(4, 2, "nan"));
         },
         [] { return ConvertMapToSingleItem(kDb); }, item, "M_GRPAS_30min.MAP row 5 column 3: nan is not a finite number"},
        {"1e40 in the half-degree map",
         [&](TestDrive& d) {
             d.Write(index, CellList(7));
             d.Write(itemMap, Grid(10, 6, "1e40"));
         },
         [] { return ConvertMapToSingleItem(kDb); }, item, "row 11 column 7: 1e40 is not a finite number"},
        {"-inf in a crop map",
         [&](TestDrive& d) {
             d.Write(cropList, CellList(5));
             d.Write(Globe("g.asc"), Grid(359, 719, "-inf"));
         },
         toGrid(cropList, 5, Globe("g.asc")), Globe("GIS\\out"), "g.asc row 360 column 720: -inf is not a finite number"},
        {"an ID beyond the integers ends the index",
         [&](TestDrive& d) {
             d.Write(index, CellList(7, "99999999999"));
             d.Write(Globe("g.asc"), Grid());
         },
         toGrid(index, 7, Globe("g.asc")), Globe("GIS\\out"), "GlobeCountryIndex.txt line 3 is not a cell record"},
        {"a word for a latitude in the crop list",
         [&](TestDrive& d) {
             d.Write(cropList, "1 -177.25 84.75 0 A\n2 -176.75 x 0 B\n");
             d.Write(Globe("g.asc"), Grid());
         },
         toGrid(cropList, 5, Globe("g.asc")), Globe("GIS\\out"), "CountryListFile.txt line 2 is not a cell record"},
        {"an empty index",
         [&](TestDrive& d) {
             d.Write(index, "\n");
             d.Write(Globe("g.asc"), Grid());
         },
         toGrid(index, 7, Globe("g.asc")), Globe("GIS\\out"), "GlobeCountryIndex.txt holds no cell record"},
        {"nan in a 5-minute map",
         [&](TestDrive& d) { d.Write(fineMean, FineMap(7, 3, "nan", true)); },
         [] { return FiveMinuteToHalfDegreeMean(kSmallGrid); }, Globe("M_GRPAS_30min.MAP"),
         "M_GRPAS.MAP row 8 column 4: nan is not a finite number"},
        {"inf in the 5-minute soil map",
         [&](TestDrive& d) { d.Write(fineSoil, FineMap(0, 11, "inf", false)); },
         [] {
             platform::RecordingCanvas dc;
             return SoilMapToMaxMin(kSmallGrid, dc);
         },
         Globe("Lib_map\\SOCmax.MAP"), "GlobeSOC_5min.MAP row 1 column 12: inf is not a finite number"},
        {"an ID beyond the integers ends the region list",
         [&](TestDrive& d) { d.Write(Globe("RegionListFile.txt"), RegionList("99999999999 -100.25 40.25 99 159 4 1 US")); },
         [] { return CreateGlobe1(kDb); }, Globe("GIS\\Globe_1.txt"), "RegionListFile.txt line 3 is not a cell record"},
        {"an empty region list",
         [&](TestDrive& d) { d.Write(Globe("RegionListFile.txt"), ""); },
         [] { return CreateGlobe1(kDb); }, Globe("GIS\\Globe_1.txt"), "RegionListFile.txt holds no cell record"},
        {"nan in the deposition column",
         [&](TestDrive& d) {
             d.Write(Globe("GIS\\Globe_1.txt"), Globe1());
             d.Write(SingleColumnFile(kDb, "AtmoNdeposit_30min.asc"), "1 0.5\n2 nan\n3 2\n");
         },
         [] { return CreateGlobe2(kDb); }, Globe("GIS\\Globe_2.txt"), "AtmoNdeposit_30min.asc line 2: not a cell ID and a finite value"},
        {"a deposition column longer than Globe_1",
         [&](TestDrive& d) {
             d.Write(Globe("GIS\\Globe_1.txt"), Globe1());
             d.Write(SingleColumnFile(kDb, "AtmoNdeposit_30min.asc"), "1 0.5\n2 1\n3 2\n4 2\n");
         },
         [] { return CreateGlobe2(kDb); }, Globe("GIS\\Globe_2.txt"), "AtmoNdeposit_30min.asc line 4 holds more cells than"},
        {"inf in the first soil column",
         [&](TestDrive& d) { soilColumns(d, "2 inf"); }, [] { return CreateGlobe3(kDb); }, Globe("GIS\\Globe_3.txt"),
         "GlobeSOCMax_30min.map line 2 is not a cell ID and a finite value"},
        {"nan clay for the soil density",
         [&](TestDrive& d) {
             soilColumns(d, "2 0.25");
             d.Write(SingleColumnFile(kDb, "GlobeClayMax_30min.map"), "1 0.2\n2 0.3\nnan 0.1\n");
         },
         [] { return CalculateSoilDensity(kDb); }, SingleColumnFile(kDb, "GlobeDensityMax_30min.map"),
         "GlobeClayMax_30min.map line 3 is not a cell ID and a finite value"},
        {"nan in a crop column of Globe_4",
         [&](TestDrive& d) {
             for (const auto& name : CropMapNames()) d.Write(SingleColumnFile(kDb, name), "1 1\n2 2\n3 3\n");
             // The damaged record sits in the rice column; the refusal names that column's file
             // and line.
             d.Write(SingleColumnFile(kDb, "rice"), "1 1\n2 nan\n3 3\n");
         },
         [] { return CreateGlobe4(kDb); }, Globe("GIS\\Globe_4.txt"), "SingleColumn_rice line 2: not a cell ID and a finite value"},
        {"nan in a USA state piece",
         [&](TestDrive& d) {
             d.Write("\\ManureVESK\\Database\\USA\\GIS\\USA6_01", "h\n1001 1 2 3 4 5 6\n1003 nan 2 3 4 5 6\n");
         },
         [] { return ConvertUsaGisData(Database{}); }, "\\ManureVESK\\Database\\USA\\GIS\\USA_6.txt", "USA6_01 line 3 is not a record"},
        {"no USA state piece with a record",
         [&](TestDrive& d) { d.Write("\\ManureVESK\\Database\\USA\\GIS\\USA6_01", "h\n"); },
         [] { return ConvertUsaGisData(Database{}); }, "\\ManureVESK\\Database\\USA\\GIS\\USA_6.txt", "No state piece of table 6"},
        {"nan in a nation's rates",
         [&](TestDrive& d) {
             d.Write("\\ManureVESK\\GlobeResult\\Rate_minimum_USA_nation.txt", NationTable("nan"));
         },
         [] { return ConvertRateToSum(Database{}); }, "\\ManureVESK\\GlobeResult\\Sum_minimum_USA_nation.txt",
         "Rate_minimum_USA_nation.txt line 5 is not a row"},
        {"a nation table without rows",
         [&](TestDrive& d) {
             d.Write("\\ManureVESK\\GlobeResult\\Rate_minimum_USA_nation.txt", NationTable("2", 0));
         },
         [] { return ConvertRateToSum(Database{}); }, "\\ManureVESK\\GlobeResult\\Sum_minimum_USA_nation.txt",
         "Rate_minimum_USA_nation.txt holds no nation row"},
        {"nan in a fertilizer rate of the country cut",
         [&](TestDrive& d) { Continent(d, "nan"); }, [] { return CountryCut(kDb, 1, 22); },
         CountryFile(kDb, "South_Africa", 3), "Africa_3.txt line 5: nan is not a finite number"},
        {"inf as a cell's snow in the country cut",
         [&](TestDrive& d) {
             Continent(d, "40");
             d.Write(ContinentFile(kDb, "Africa", 1), std::string(kCellRowHeader) + "\n" + CellRowLine(1, "South_Africa") +
                                                          CellRowLine(2, "South_Africa", "inf"));
         },
         [] { return CountryCut(kDb, 1, 22); }, CountryFile(kDb, "South_Africa", 1), "Africa_1.txt line 3 is not a cell row"},
        {"nan in Globe_6",
         [&](TestDrive& d) {
             d.Write(ContinentFile(kDb, "Oceania", 1), "h\n" + CellRowLine(2, "Australia"));
             d.Write(Globe("Globe_6.txt"), "h\n1 0.5 0\n2 0.25 2 1 nan\n");
         },
         [] { return ExtractDay1Snowpack(kDb); }, Globe("Oceania_6.txt"), "Globe_6.txt line 3: nan is not a finite number"},
        {"a continent without cells for the snowpack",
         [&](TestDrive& d) { d.Write(ContinentFile(kDb, "Oceania", 1), "h\n"); }, [] { return CalculateSnowpack(kDb); },
         GlobePath(kDb, "Oceania\\GIS\\Oceania_snow.txt"), "Oceania_1.txt holds no cell"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDrive drive;
        c.lay(drive);
        // Written after lay, so it replaces anything the case laid at the same path, such as the
        // density column that soilColumns also writes.
        drive.Write(c.output, "earlier\n");
        const ToolResult r = c.run();
        EXPECT_FALSE(r.ok);
        // Damaged input must be refused with Fail; a Fatal result would end the program instead.
        EXPECT_FALSE(r.fatal) << "refused, not ended: " << r.message;
        EXPECT_NE(r.message.find(c.expected), std::string::npos) << r.message;
        // The refused tool must leave its output exactly as it was before the run.
        EXPECT_EQ(drive.Read(c.output), "earlier\n");
    }
}

}  // namespace
}  // namespace vesk::globaldb
