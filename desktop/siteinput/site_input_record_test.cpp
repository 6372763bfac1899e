/*
 * Tests the site input record's starting values, what Reset clears and keeps, and the shared
 * global SiteInput. It also tests the field table that reaches each scalar member by name, the
 * labelled-file blocks built from that table, and the bounds on texts and staging indexes. The
 * sweeps go through SiteInputFields() and the typed accessors Int, Float and Text, so any scalar
 * added to the table is checked without a test of its own.
 */
#include "vesk/siteinput/site_input_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace vesk::siteinput;

// The named fields are checked first against their own defaults. The loop then requires every
// other table field to read 0 or "" through its typed accessor, so a new field with a non-zero
// default must also be added to nonZero.
TEST(SiteInputRecord, StartsWithTheDesignedDefaults) {
    const auto record = std::make_unique<SiteInputRecord>();
    EXPECT_STREQ(record->SiteName, "");
    EXPECT_EQ(record->ClimateDataType, 1);
    EXPECT_FLOAT_EQ(record->AirNH3, 0.06f);
    EXPECT_FLOAT_EQ(record->AirCO2, 350.0f);
    EXPECT_FLOAT_EQ(record->LateralInfluxIndex, 1.0f);
    EXPECT_FLOAT_EQ(record->MicrobialIndex, 1.0f);
    EXPECT_FLOAT_EQ(record->DrainageEfficiency, 1.0f);
    EXPECT_FLOAT_EQ(record->RetentionLayerDepth, 9.99f);
    EXPECT_FLOAT_EQ(record->LitterDecompFactor, 1.0f);
    EXPECT_FLOAT_EQ(record->HumadsDecompFactor, 1.0f);
    EXPECT_FLOAT_EQ(record->HumusDecompFactor, 1.0f);
    EXPECT_FLOAT_EQ(record->HumadsCN, 10.0f);
    EXPECT_FLOAT_EQ(record->HumusCN, 10.0f);
    // Every other scalar starts at 0, the derived layer values included:
    // ProfileDepth is 0 until the layer computation has run.
    const std::set<std::string> nonZero = {"ClimateDataType",    "AirNH3",             "AirCO2",
                                           "LateralInfluxIndex", "MicrobialIndex",     "DrainageEfficiency",
                                           "RetentionLayerDepth", "LitterDecompFactor", "HumadsDecompFactor",
                                           "HumusDecompFactor",  "HumadsCN",           "HumusCN"};
    for (const SiteField& field : SiteInputFields()) {
        // Skips the fields already checked above. Without this, their non-zero defaults would fail
        // the zero checks.
        if (nonZero.count(field.name) != 0) continue;
        switch (field.type) {
            case SiteFieldType::kInt:
                // Streaming the name makes a failure report which field was not zero.
                EXPECT_EQ(field.Int(*record), 0) << field.name;
                break;
            case SiteFieldType::kFloat:
                EXPECT_EQ(field.Float(*record), 0.0f) << field.name;
                break;
            case SiteFieldType::kText:
                EXPECT_STREQ(field.Text(*record), "") << field.name;
                break;
        }
    }
    EXPECT_EQ(record->RotationCount, 0);
    // The corner slot 20, 20, 5 is the highest index that IsStagingIndex accepts in the last test.
    EXPECT_EQ(record->CropType[20][20][5], 0);
}

// Reset clears the name, the simulated years, latitude, rainfall N, CO2 rate and the SOC profile
// values. It restores AirNH3 to 0.06 and AirCO2 to 350. BulkDensity and ClimateDataType keep what
// was set: ClimateDataType stays 5 and does not return to its default of 1.
TEST(SiteInputRecord, ResetRestoresNameSpanAndAtmosphereOnly) {
    SiteInputRecord record;
    SetSiteText(record.SiteName, sizeof record.SiteName, "Farm");
    record.SimulatedYears = 4;
    record.Latitude = 47.5f;
    record.RainfallN = 1.0f;
    record.CO2IncreaseRate = 2.0f;
    record.SocProfileA = 0.2f;
    record.SocProfileB = 2.0f;
    record.AirNH3 = 1.0f;
    record.AirCO2 = 400.0f;
    record.BulkDensity = 1.3f;
    record.ClimateDataType = 5;
    record.Reset();
    EXPECT_STREQ(record.SiteName, "");
    EXPECT_EQ(record.SimulatedYears, 0);
    EXPECT_EQ(record.Latitude, 0.0f);
    EXPECT_EQ(record.RainfallN, 0.0f);
    EXPECT_EQ(record.CO2IncreaseRate, 0.0f);
    EXPECT_EQ(record.SocProfileA, 0.0f);
    EXPECT_EQ(record.SocProfileB, 0.0f);
    EXPECT_FLOAT_EQ(record.AirNH3, 0.06f);
    EXPECT_FLOAT_EQ(record.AirCO2, 350.0f);
    EXPECT_FLOAT_EQ(record.BulkDensity, 1.3f);
    EXPECT_EQ(record.ClimateDataType, 5);
}

TEST(SiteInputRecord, TheGlobalStartsEmpty) {
    EXPECT_STREQ(SiteInput.SiteName, "");
    EXPECT_EQ(SiteInput.ProfileDepth, 0.0f);
}

// Each field is given the value of its table position plus one, and text fields take a position
// too. Latitude reading 2 therefore places it second in the table, and UseScsCurve reading the
// table size places it last. Two members sharing storage would break these readings.
TEST(SiteFieldTable, EveryFieldReachesItsOwnMember) {
    SiteInputRecord record;
    std::set<std::string> names;
    float value = 1.0f;
    for (const SiteField& field : SiteInputFields()) {
        // insert().second is false when the name is already in the set, which catches a name
        // listed twice.
        EXPECT_TRUE(names.insert(field.name).second) << field.name << " twice";
        // The lookup must return the address of the table entry itself, not an equal entry found
        // elsewhere.
        EXPECT_EQ(FindSiteField(field.name), &field);
        if (field.type == SiteFieldType::kInt) field.Int(record) = static_cast<int>(value);
        if (field.type == SiteFieldType::kFloat) field.Float(record) = value;
        value += 1.0f;
    }
    // Writing through the table lands in distinct members.
    EXPECT_EQ(FindSiteField("Latitude")->Float(record), 2.0f);
    EXPECT_EQ(record.UseScsCurve, static_cast<int>(SiteInputFields().size()));
    EXPECT_EQ(names.size(), 59u);  // 11 site and climate, 32 soil, 11 derived, 5 texture
    EXPECT_EQ(FindSiteField("NoSuchField"), nullptr);
    // SiteName holds at most 254 characters (see the bounded-text test), so one of its 255 bytes
    // is left for the terminator.
    EXPECT_EQ(FindSiteField("SiteName")->textSize, 255u);
    EXPECT_EQ(FindSiteField("TextureName")->textSize, 60u);
}

// The blocks come back in labelled-file order: 4 site fields, 7 climate fields and 32 soil fields.
// Labels do not always match member names: "--Watertable_depth" carries DrainageEfficiency.
TEST(SiteFieldTable, LabelledBlocksListTheirFieldsInFileOrder) {
    const auto site = LabelledBlockFields(LabelledBlock::kSite);
    ASSERT_EQ(site.size(), 4u);
    EXPECT_STREQ(site[0]->label, "--Site_name");
    EXPECT_STREQ(site[1]->name, "SimulatedYears");
    const auto climate = LabelledBlockFields(LabelledBlock::kClimate);
    ASSERT_EQ(climate.size(), 7u);
    EXPECT_STREQ(climate[0]->label, "--Climate_data_type");
    EXPECT_STREQ(climate[4]->label, "--Climate_files");
    const auto soil = LabelledBlockFields(LabelledBlock::kSoil);
    ASSERT_EQ(soil.size(), 32u);
    EXPECT_STREQ(soil.front()->label, "--Land_use_ID");
    EXPECT_STREQ(soil[28]->label, "--Watertable_depth");
    EXPECT_STREQ(soil[28]->name, "DrainageEfficiency");
    EXPECT_STREQ(soil[29]->label, "--Water_retension_layer_depth");
    EXPECT_STREQ(soil.back()->label, "--SCS_curve_use");
    // Each carried field belongs to exactly the block that lists it.
    for (LabelledBlock block : {LabelledBlock::kSite, LabelledBlock::kClimate, LabelledBlock::kSoil}) {
        for (const SiteField* field : LabelledBlockFields(block)) {
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->block, block) << field->name;
        }
    }
}

// A 255-character text does not fit SiteName. SetSiteText returns false and leaves the earlier 254
// characters in place. An empty texture name is written to files as "None". Staging indexes run
// from 1 to 20, 1 to 20 and 1 to 5, and 0 is refused.
TEST(SiteInputRecord, TextsAndStagingIndexesAreBounded) {
    SiteInputRecord record;
    EXPECT_TRUE(SetSiteText(record.SiteName, sizeof record.SiteName, std::string(254, 'a')));
    EXPECT_FALSE(SetSiteText(record.SiteName, sizeof record.SiteName, std::string(255, 'b')));
    EXPECT_EQ(std::string(record.SiteName), std::string(254, 'a'));
    EXPECT_EQ(TextureNameForFiles(record), "None");
    SetSiteText(record.TextureName, sizeof record.TextureName, "Loam");
    EXPECT_EQ(TextureNameForFiles(record), "Loam");
    EXPECT_TRUE(IsStagingIndex(20, 20, 5));
    EXPECT_FALSE(IsStagingIndex(21, 1, 1));
    EXPECT_FALSE(IsStagingIndex(1, 21, 1));
    EXPECT_FALSE(IsStagingIndex(1, 1, 6));
    EXPECT_FALSE(IsStagingIndex(0, 1, 1));
}

}  // namespace
