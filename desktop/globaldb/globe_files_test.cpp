/*
 * Tests the grid arithmetic, the region names, LineReader's length limit, AtomicWriter's
 * keep-or-replace behaviour and the CellRow writer and parser pair, with files held on a scratch
 * drive from testing::TestDrive.
 */
#include "vesk/globaldb/globe_files.h"

#include <gtest/gtest.h>

#include "test_drive.h"

namespace vesk::globaldb {
namespace {

TEST(GlobeGrid, CellCentresMatchExactlyAndOnlyCentres) {
    // Corner cells check both ends of each axis; the last three points are off-centre or outside:
    // -179.5 rounds to column 1 whose centre differs, 90.25 rounds to row -1, and 180.25 to column
    // 720, past column 719.
    struct Case {
        float lon, lat;
        bool found;
        int row, column;
    } cases[] = {
        {-179.75f, 89.75f, true, 0, 0},     {179.75f, -89.75f, true, 359, 719},
        {0.25f, 0.25f, true, 179, 360},     {-0.25f, -0.25f, true, 180, 359},
        {-179.5f, 89.75f, false, 0, 0},     {10.25f, 90.25f, false, 0, 0},  // a corner, the old +0.25 row
        {180.25f, 0.25f, false, 0, 0},
    };
    for (const auto& c : cases) {
        int row = -1, column = -1;
        EXPECT_EQ(CellOf(c.lon, c.lat, row, column), c.found) << c.lon << " " << c.lat;
        if (c.found) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
            // Converting back must reproduce the input exactly, the property CellOf relies on.
            EXPECT_EQ(CellLongitude(column), c.lon);
            EXPECT_EQ(CellLatitude(row), c.lat);
        }
    }
}

TEST(GlobeFiles, RegionNamesTakeMinusOneAsWorld) {
    EXPECT_STREQ(RegionName(-1), "World");
    EXPECT_STREQ(RegionName(0), "World");
    EXPECT_STREQ(RegionName(4), "NorthAmerica");
    EXPECT_STREQ(ContinentName(0), " ");
}

TEST(GlobeFiles, OversizeLineIsRefusedNamingTheFile) {
    testing::TestDrive drive;
    drive.Write("\\ManureVESK\\big.txt", "1 2\n" + std::string(kMaxLineLength + 10, '7') + "\n");
    LineReader in("\\ManureVESK\\big.txt");
    std::string line;
    ASSERT_TRUE(in.Next(line));
    EXPECT_FALSE(in.Next(line));
    EXPECT_NE(in.Error().find("big.txt line 2"), std::string::npos) << in.Error();
}

TEST(GlobeFiles, UncommittedWriterKeepsTheOldFile) {
    testing::TestDrive drive;
    drive.Write("\\ManureVESK\\t.txt", "old\n");
    {
        // Destroyed at the closing brace without Commit, so the half-written side file is
        // discarded and the old content survives.
        AtomicWriter out("\\ManureVESK\\t.txt");
        out.Printf("half");
    }
    EXPECT_EQ(drive.Read("\\ManureVESK\\t.txt"), "old\n");
    AtomicWriter out("\\ManureVESK\\t.txt");
    out.Printf("new\n");
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(drive.Read("\\ManureVESK\\t.txt"), "new\n");
}

TEST(GlobeFiles, CellRowRoundTripsThroughItsWriter) {
    testing::TestDrive drive;
    CellRow r;
    r.id = 42;
    r.country = 33;
    r.countryName = "South_Africa";
    r.lon = 25.25f;
    r.lat = -30.75f;
    r.climateFile = "42_2000";
    r.nDep = 1.5f;
    r.snow = 0.0125f;
    // Values are chosen to survive WriteCellRow's decimals: four are kept for soil[1] and two for
    // soil[6], and the country name joins its words with an underscore.
    r.soil = {0.0321f, 0.0123f, 0.4f, 0.2f, 7.5f, 6.25f, 1.45f, 1.3f};
    r.column = 410;
    r.row = 241;
    r.region = 1;
    {
        AtomicWriter out("\\ManureVESK\\row.txt");
        WriteCellRow(out, r);
        ASSERT_TRUE(out.Commit());
    }
    CellRow back;
    ASSERT_TRUE(ParseCellRow(drive.Read("\\ManureVESK\\row.txt"), back));
    EXPECT_EQ(back.countryName, "South_Africa");
    EXPECT_EQ(back.climateFile, "42_2000");
    EXPECT_FLOAT_EQ(back.soil[1], 0.0123f);
    EXPECT_FLOAT_EQ(back.soil[6], 1.45f);
    EXPECT_EQ(back.row, 241);
    EXPECT_EQ(back.region, 1);
    // A name with a blank splits into two tokens, so the row no longer parses whole.
    EXPECT_FALSE(ParseCellRow("1 2 South Africa 1 2 c 1 1 1 1 1 1 1 1 1 1 1 1 1", back));
}

}  // namespace
}  // namespace vesk::globaldb
