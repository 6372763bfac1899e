/*
 * Lays a small regional database on the test drive for the regional tests. LayRegion writes the
 * ten GIS tables of a TinyRegion, and TablePath and GisFolder give their paths. RegionOf derives
 * the CurrentRegion from the crop area table, just as DeriveRegion does for a file the user
 * chooses. Every table has one row per cell, keyed by the same cell ids, so the tables agree with
 * one another.
 */
#pragma once

// A small regional database laid in the test's drive: the ten GIS tables of
// a region named by `name`, with as many cells, cropping systems, crop
// parameter columns and farms per cell as a test asks for.

#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/regional/region_state.h"

namespace vesk::regional::testing {

// The defaults give three cells, one cropping system, one crop parameter column and no farms.
struct TinyRegion {
    std::string name = "Alpha";
    int cells = 3;
    int systems = 1;
    int columns = 1;
    // Entry k-1 is the farm count of cell k; cells past its end get none.
    std::vector<int> farmsPerCell;  // empty: no farms anywhere
    // When set, every climate row gains the years 2012, 2013 and 2014.
    bool drought = false;
};

// For "Alpha" this gives "\ManureVESK\Database\Alpha\GIS\", the depth DeriveRegion needs above a
// chosen file.
inline std::string GisFolder(const std::string& name) { return "\\ManureVESK\\Database\\" + name + "\\GIS\\"; }

inline std::string TablePath(const std::string& name, const std::string& kind) {
    return GisFolder(name) + name + "_" + kind + ".txt";
}

// Writes the tables; cell k has the id 100 + k.
inline void LayRegion(vesk::testing::TestDrive& drive, const TinyRegion& r) {
    // The crop area table and all six management tables share this header: the title, then the
    // system count with names, then "Code" with the numbers 1 to systems. With systems = 2 it is
    // "title\n2 System1 System2\nCode 1 2\n".
    auto header = [&](const std::string& title) {
        std::string text = title + "\n" + std::to_string(r.systems);
        for (int s = 1; s <= r.systems; ++s) text += " System" + std::to_string(s);
        text += "\nCode";
        for (int s = 1; s <= r.systems; ++s) text += " " + std::to_string(s);
        return text + "\n";
    };
    std::string climate = "Cell climate and soil\n2 a b 1 c\n";
    std::string area = header("Crop area (ha)");
    std::string parameters = "Crop parameters\n" + std::to_string(r.columns);
    for (int l = 1; l <= r.columns; ++l) parameters += " Column" + std::to_string(l);
    parameters += "\nCropCode";
    for (int l = 1; l <= r.columns; ++l) parameters += " " + std::to_string(l);
    parameters += "\n";
    std::string livestock = "Livestock\nfarm records\nid type heads feed protein P floor area\n";
    // The order here sets the order of management and of word's cases, so index m means the same
    // table in all three; Flooding falls to word's default case.
    const char* kinds[] = {"PlantingHarvestDates", "ResidueManagement", "Tillage",
                           "Fertilization", "ManureAmendment", "Flooding"};
    std::vector<std::string> management;
    for (const char* kind : kinds) management.push_back(header(kind));
    for (int k = 1; k <= r.cells; ++k) {
        const int id = 100 + k;
        climate += std::to_string(id) + " US Cell" + std::to_string(k) +
                   " -122.3 47.6 seattle 0.5 0.02 0.01 0.3 0.1 7.0 6.0 1.5 1.3 0.7 0.8 0.25 1 2 3";
        if (r.drought) climate += " 2012 2013 2014";
        climate += "\n";
        area += std::to_string(id);
        // The area of system s in cell k is 10*s+k, so cell 2 under system 1 has 12.
        for (int s = 1; s <= r.systems; ++s) area += " " + std::to_string(10 * s + k);
        area += "\n";
        // A sound word of each kind, told apart by its system s.
        const auto word = [](std::size_t m, int s) {
            const std::string d = std::to_string(100 + s);  // a day
            switch (m) {
                // For system 1 this gives "/101_210".
                case 0: return "/" + d + "_2" + std::to_string(s) + "0";                   // planting, harvest
                case 1: return "/0." + std::to_string(s);                                   // residue fraction
                case 2: return "/" + d + "_" + std::to_string(s);                           // day, tillage method
                case 3: return "/" + d + "_3_" + std::to_string(10 * s);                    // day, type, N
                case 4: return "/" + d + "_" + std::to_string(10 * s) + "_15";              // day, N, C/N
                default: return "/" + d + "_2" + std::to_string(s) + "0_" + std::to_string(s);  // start, end, type
            }
        };
        for (std::size_t m = 0; m < management.size(); ++m) {
            management[m] += std::to_string(id);
            for (int s = 1; s <= r.systems; ++s) management[m] += " " + word(m, s);
            management[m] += "\n";
        }
        parameters += std::to_string(id);
        for (int l = 1; l <= r.columns; ++l) parameters += " /8000_0.4_" + std::to_string(l);
        parameters += "\n";
        // A farmsPerCell list shorter than cells gives 0 farms to the remaining cells.
        const int farms = k <= static_cast<int>(r.farmsPerCell.size()) ? r.farmsPerCell[k - 1] : 0;
        livestock += std::to_string(id) + " " + std::to_string(farms);
        // Farm j writes its number j, then the same seven values as every other farm.
        for (int j = 1; j <= farms; ++j) livestock += " " + std::to_string(j) + " 1 120 22.5 17 0.4 3 900.5";
        livestock += "\n";
    }
    drive.Write(TablePath(r.name, "ClimateSoil"), climate);
    drive.Write(TablePath(r.name, "CropArea"), area);
    for (std::size_t m = 0; m < management.size(); ++m) drive.Write(TablePath(r.name, kinds[m]), management[m]);
    drive.Write(TablePath(r.name, "CropParameter"), parameters);
    drive.Write(TablePath(r.name, "Livestock"), livestock);
}

inline CurrentRegion RegionOf(const std::string& name) {
    // The name must give a path DeriveRegion accepts, such as one with no blanks; the region is
    // taken from the result without a check.
    return *DeriveRegion(TablePath(name, "CropArea")).region;
}

}  // namespace vesk::regional::testing
