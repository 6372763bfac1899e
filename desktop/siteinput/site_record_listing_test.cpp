/*
 * Tests reading a listing from the test drive and applying it to a record and a climate file list,
 * and the messages for lines that are refused.
 */
#include "vesk/siteinput/site_record_listing.h"

#include <gtest/gtest.h>

#include "test_drive.h"

namespace {

using namespace vesk::siteinput;
using vesk::testing::TestDrive;

TEST(SiteRecordListing, SetsTheListedFieldsAndTheClimateFiles) {
    TestDrive drive;
    drive.Write("\\site.record",
                "# a comment\n\nSiteName  seattle-corn \nLatitude 47.61\nSimulatedYears 4\n"
                "ClimateFile \\Weather\\a b.txt\nClimateFile \\Weather\\c.txt\n");
    SiteRecordListing listing;
    // The file mixes a comment, a blank line, padded values and a climate path containing a space.
    ASSERT_TRUE(ReadSiteRecordListing("\\site.record", listing));
    SiteInputRecord record;
    record.AirCO2 = 400;
    StringList files;
    // This "old" entry must be gone afterwards, because the two listed climate files replace the
    // list.
    files.InsertAt(1, "old");
    ApplySiteRecordListing(listing, record, files);
    EXPECT_STREQ(record.SiteName, "seattle-corn");
    EXPECT_FLOAT_EQ(record.Latitude, 47.61f);
    EXPECT_EQ(record.SimulatedYears, 4);
    EXPECT_FLOAT_EQ(record.AirCO2, 400);  // not listed, kept
    ASSERT_EQ(files.count, 2);
    EXPECT_STREQ(files.GetAt(1), "\\Weather\\a b.txt");
}

TEST(SiteRecordListing, RefusesWhatNoFieldCanHoldNamingTheLine) {
    TestDrive drive;
    const std::pair<const char*, const char*> cases[] = {
        {"Latitude 47\nSiteNmae x\n", "line 2: no field of the site is named SiteNmae"},
        {"SimulatedYears 4.5\n", "line 1: the value of SimulatedYears \"4.5\" is not a whole number"},
        {"Latitude nan\n", "line 1: the value of Latitude \"nan\" is not a finite number"},
    };
    for (const auto& [text, detail] : cases) {
        drive.Write("\\site.record", text);
        SiteRecordListing listing;
        const ReadOutcome outcome = ReadSiteRecordListing("\\site.record", listing);
        // Every refusal is prefixed with the file's path, followed by the line number.
        EXPECT_EQ(outcome.message, std::string("Error in file \\site.record: ") + detail);
    }
}

}  // namespace
