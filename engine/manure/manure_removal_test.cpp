/*
 * Tests how `RemoveFeedlotManure` empties a feedlot's floor and gutter into its compost, lagoon,
 * digester and field-store slots on removal days. The fixture resets the global `facilityState`
 * and builds a three-layer model with fixed C/N ratios. It also opens the day output file, so each
 * test can fill slots, set facility 1's split fractions, call `Remove` and then check three
 * things: the removed totals in `facilityState`, the pools left in each slot and the text record.
 * `SetUp` is called again inside looped tests, so every case starts from zeroed state and a
 * truncated output file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::facilityState;

constexpr int kLayers = 3;
// Compartments sit past the soil layers. With 3 layers the floor is slot 4, compost 7, lagoon 8,
// digester 9, field store 10 and gutter 11.
constexpr int kFloor = kLayers + 1;
constexpr int kGutter = kLayers + 8;
constexpr int kCompost = kLayers + 4;
constexpr int kLagoon = kLayers + 5;
constexpr int kDigester = kLayers + 6;
constexpr int kFieldStore = kLayers + 7;
// The removal writes one record per day to this file, and `OutputText` reads it back.
constexpr const char* kOutputPath = "\\ManureVESK\\RESULT\\INTER\\Day_FeedlotOutput_yr1_lot1.txt";

// Shares of the floor's (solid) or gutter's (liquid) manure sent to each destination, with
// `remain` left in place. The tests use sets that sum to 1.
struct Fractions {
    float compost, lagoon, digester, field, remain;
};

class ManureRemovalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `facilityState` is global and outlives the fixture, so it is reset before every case and
        // again in `TearDown`.
        facilityState = vesk::FacilityState{};
        m = std::make_unique<modelClass>();
        m->layerCount = kLayers;
        // N is derived from carbon through these ratios. For example, 10 kg very labile litter C
        // at C/N 5 is 2 kg N.
        m->cnVeryLabileLitter = 5.0f;
        m->cnLabileLitter = 25.0f;
        m->cnResistantLitter = 100.0f;
        m->cnMicrobe = 8.0f;
        m->cnHumads = 10.0f;
        m->cnResistantHumads = 12.0f;
        m->cnHumus = 12.0f;
        // Writing an empty file creates the folder, so `OpenUniqueFile` can open the path for
        // writing. Opening with "w" also truncates what an earlier case wrote.
        drive.Write(kOutputPath, "");  // makes the folder
        output = vesk::platform::OpenUniqueFile(kOutputPath, "w");
        ASSERT_TRUE(output);
    }
    void TearDown() override { facilityState = vesk::FacilityState{}; }

    void SetSolid(const Fractions& s) {
        facilityState.solidToCompost[1] = s.compost;
        facilityState.solidToLagoon[1] = s.lagoon;
        facilityState.solidToDigester[1] = s.digester;
        facilityState.solidToField[1] = s.field;
        facilityState.solidRemain[1] = s.remain;
    }
    void SetLiquid(const Fractions& l) {
        facilityState.liquidToCompost[1] = l.compost;
        facilityState.liquidToLagoon[1] = l.lagoon;
        facilityState.liquidToDigester[1] = l.digester;
        facilityState.liquidToField[1] = l.field;
        facilityState.liquidRemain[1] = l.remain;
    }

    // One day's manure: every pool of the vector table gets something.
    void Fill(int slot, float scale) {
        // At scale 1 the carbon adds up to 9.4 kg and P (organic, labile and complex) to 0.11 kg.
        // The 20 kg water goes into a double slot.
        m->layerVeryLabileLitterC[slot] += 1.0f * scale;
        m->layerLabileLitterC[slot] += 2.0f * scale;
        m->layerResistantLitterC[slot] += 3.0f * scale;
        m->layerLabileMicrobeC[slot] += 0.5f * scale;
        m->layerResistantMicrobeC[slot] += 0.25f * scale;
        m->layerLabileHumadsC[slot] += 0.4f * scale;
        m->layerResistantHumadsC[slot] += 0.6f * scale;
        m->layerHumusC[slot] += 0.75f * scale;
        m->layerNH4[slot] += 0.3f * scale;
        m->layerNO3[slot] += 0.1f * scale;
        m->layerNO2[slot] += 0.01f * scale;
        m->layerNO[slot] += 0.02f * scale;
        m->layerN2O[slot] += 0.03f * scale;
        m->layerN2[slot] += 0.04f * scale;
        m->layerNH3Pool[slot] += 0.05f * scale;
        m->layerUrea[slot] += 0.6f * scale;
        m->layerCO2[slot] += 0.2f * scale;
        m->layerDOC[slot] += 0.7f * scale;
        m->layerWater[slot] += 20.0 * scale;
        m->layerOrganicP[slot] += 0.08f * scale;
        m->layerLabileP[slot] += 0.02f * scale;
        m->layerComplexP[slot] += 0.01f * scale;
        // pH is set, not added, so repeated fills keep 7.5.
        m->layerPH[slot] = 7.5f;
    }

    // Removal only moves matter among these slots, so their sums of P and water must be the same
    // before and after a call.
    static constexpr int kHouseAndStores[] = {kFloor, kGutter, kCompost, kLagoon, kDigester, kFieldStore};
    double TotalP() const {
        double p = 0.0;
        for (int s : kHouseAndStores) p += m->layerOrganicP[s] + m->layerLabileP[s] + m->layerComplexP[s];
        return p;
    }
    double TotalWater() const {
        double w = 0.0;
        for (int s : kHouseAndStores) w += m->layerWater[s];
        return w;
    }

    // Facility index 1 is the one the `Set` helpers fill; `day` decides whether this call removes
    // anything.
    void Remove(int day) { m->RemoveFeedlotManure(1, kFloor, kLayers, day, output.get()); }

    std::string OutputText() {
        // Resetting the handle closes the file, so everything written is on the drive before it is
        // read. After this call `output` is empty until `SetUp` runs again.
        output.reset();
        return drive.Read(kOutputPath);
    }

    vesk::testing::TestDrive drive;
    std::unique_ptr<modelClass> m;
    vesk::platform::UniqueFile output;
};

// Builds one 22-value vector line in the record's format: each value as "%f " and a closing
// newline. Missing entries are 0, so `Group({})` is an all-zero line and `Group({5})` starts
// "5.000000 0.000000".
std::string Group(const std::vector<float>& values) {
    std::string line;
    char number[32];
    for (int e = 0; e < 22; ++e) {
        std::snprintf(number, sizeof number, "%f ", e < static_cast<int>(values.size()) ? values[e] : 0.0f);
        line += number;
    }
    return line + "\n";
}

TEST_F(ManureRemovalTest, RemovalDaysByFrequencyConserveWaterAndPhosphorus) {
    struct Case {
        float frequency;
        int removalDays;
        int firstDay;
    };
    // A period of 7 removes on days 7, 14 … 364, which is 52 days. The 7.9 case expects the same
    // days as 7, and 0 expects none.
    const Case cases[] = {
        {0.0f, 0, 0},
        {7.0f, 52, 7},
        {7.9f, 52, 7},
        {0.5f, 365, 1},  // below a day: every day, never a remainder by 0
        {1.0f, 365, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        SetUp();
        // Floor type 0 is set explicitly because the phosphorus test shows type 2 changes where
        // floor P is reported.
        facilityState.floorType[1] = 0;
        facilityState.removalFrequency[1] = c.frequency;
        SetSolid({0.3f, 0.2f, 0.1f, 0.25f, 0.15f});
        SetLiquid({0.1f, 0.4f, 0.2f, 0.2f, 0.1f});
        int removals = 0;
        int first = 0;
        for (int day = 1; day <= 365; ++day) {
            Fill(kFloor, 1.0f);
            Fill(kGutter, 2.0f);
            const double p = TotalP();
            const double water = TotalWater();
            Remove(day);
            EXPECT_NEAR(TotalP(), p, 1e-4 * p) << day;
            EXPECT_NEAR(TotalWater(), water, 1e-6 * water) << day;
            // Both fraction sets send a share to the lagoon, and the floor and gutter both hold
            // water, so every removal day gives positive lagoon water.
            if (facilityState.removedToLagoonWater > 0.0f) {
                ++removals;
                if (first == 0) first = day;
                // Water is summed in 64 bits and handed over whole.
                EXPECT_NEAR(facilityState.removedFloorWater + facilityState.removedGutterWater +
                                facilityState.removedToCompostWater + facilityState.removedToLagoonWater +
                                facilityState.removedToDigesterWater + facilityState.removedToFieldWater,
                            0.0f, 1e-3f * static_cast<float>(water));
            } else {
                // On other days the routine writes zero into the day's removal values instead of
                // keeping the previous ones.
                EXPECT_EQ(facilityState.removedFloorC, 0.0f);
                EXPECT_EQ(facilityState.removedToFieldN, 0.0f);
            }
            // Zeroing these keeps each day's removal check resting on that day's own call.
            facilityState.removedToCompostWater = facilityState.removedToLagoonWater = 0.0f;
        }
        EXPECT_EQ(removals, c.removalDays);
        EXPECT_EQ(first, c.firstDay);

        // 365 records of 5 lines; a removal day's lagoon line is not zeros.
        const std::string text = OutputText();
        int lines = 0;
        for (char ch : text) lines += ch == '\n';
        // Each daily record is a day-number line and four vectors: compost, lagoon, digester and
        // field.
        EXPECT_EQ(lines, 365 * 5);
        const std::string zeros = Group({});
        int zeroGroups = 0;
        for (std::size_t at = text.find(zeros); at != std::string::npos; at = text.find(zeros, at + 1)) ++zeroGroups;
        // Every destination share is non-zero here, so only days without removal contribute
        // all-zero vectors, four each.
        EXPECT_EQ(zeroGroups, (365 - c.removalDays) * 4);
    }
}

TEST_F(ManureRemovalTest, FloorPhosphorusOfASubFloorHouseIsCountedInTheGutter) {
    for (int floorType : {0, 2}) {
        SCOPED_TRACE(floorType);
        SetUp();
        facilityState.floorType[1] = floorType;
        facilityState.removalFrequency[1] = 1.0f;
        SetSolid({1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        SetLiquid({0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
        Fill(kFloor, 1.0f);
        Fill(kGutter, 2.0f);
        // Day 1 with period 1 is a removal day. All solid goes to compost and all liquid to the
        // field.
        Remove(1);
        // Floor 0.11 kg P, gutter 0.22: each compartment's P is counted in one place only.
        EXPECT_NEAR(facilityState.removedFloorP, floorType == 2 ? 0.0f : -0.11f, 1e-6f);
        // With floor type 0, only the floor's 0.11 kg is reported as removed P; with type 2, only
        // the gutter's 0.22 kg. The destinations get 0.11 and 0.22 either way.
        EXPECT_NEAR(facilityState.removedGutterP, floorType == 2 ? -0.22f : 0.0f, 1e-6f);
        EXPECT_NEAR(facilityState.removedToCompostP, 0.11f, 1e-6f);
        EXPECT_NEAR(facilityState.removedToFieldP, 0.22f, 1e-6f);
    }
}

TEST_F(ManureRemovalTest, AllFloorManureToCompostAndTheGutterStays) {
    // Day 7 with period 7 removes. The liquid `remain` share of 1 leaves the gutter untouched.
    facilityState.removalFrequency[1] = 7.0f;
    SetSolid({1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    SetLiquid({0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
    Fill(kFloor, 1.0f);
    Fill(kGutter, 2.0f);
    m->layerPH[kFloor] = 7.2f;
    m->layerPH[kCompost] = 6.0f;
    // `SumModelPools` returns the slot's N and, as a side effect, stores the slot's carbon in
    // `facilityState.lastPoolCarbon`, which the next line picks up.
    const float floorN = vesk::SumModelPools(*m, kFloor);  // and lastPoolCarbon
    const float floorCarbon = facilityState.lastPoolCarbon;
    const float gutterN = vesk::SumModelPools(*m, kGutter);
    const double gutterWater = m->layerWater[kGutter];
    // A non-zero start value shows that a destination given a zero share is written 0, not left
    // alone.
    facilityState.removedToFieldC = 9.0f;  // a skipped destination gets 0

    Remove(7);

    // C 9.4 kg: litter 6, microbes 0.75, humads 1, humus 0.75, CO2 0.2, DOC 0.7.
    EXPECT_FLOAT_EQ(floorCarbon, 9.4f);
    EXPECT_FLOAT_EQ(facilityState.removedFloorC, -floorCarbon);
    EXPECT_FLOAT_EQ(facilityState.removedToCompostC, floorCarbon);
    EXPECT_NEAR(facilityState.removedFloorN, -floorN, 1e-6f);
    // The humads pair arrives half and half: 0.4 at C/N 10 and 0.6 at C/N 12
    // (0.09 kg N) become 0.5 and 0.5 (0.091667 kg N).
    EXPECT_NEAR(facilityState.removedToCompostN, floorN + 0.0016667f, 1e-6f);
    EXPECT_FLOAT_EQ(facilityState.removedToCompostWater, 20.0f);
    EXPECT_NEAR(facilityState.removedToCompostP, 0.11f, 1e-6f);
    EXPECT_EQ(facilityState.removedToFieldC, 0.0f);
    EXPECT_EQ(facilityState.removedGutterC, 0.0f);
    EXPECT_EQ(facilityState.removedGutterWater, 0.0f);
    EXPECT_FLOAT_EQ(vesk::SumModelPools(*m, kGutter), gutterN);
    EXPECT_EQ(m->layerWater[kGutter], gutterWater);
    EXPECT_EQ(m->layerVeryLabileLitterC[kFloor], 0.0f);
    EXPECT_EQ(m->layerWater[kFloor], 0.0);
    EXPECT_FLOAT_EQ(m->layerPH[kFloor], 7.2f);   // the pH stays
    // The compost slot keeps its own pH; the floor's pH only travels in the record line.
    EXPECT_FLOAT_EQ(m->layerPH[kCompost], 6.0f);  // and is not handed on
    EXPECT_FLOAT_EQ(m->layerLabileHumadsC[kCompost], 0.5f);
    EXPECT_FLOAT_EQ(m->layerResistantHumadsC[kCompost], 0.5f);
    EXPECT_EQ(m->layerVeryLabileLitterC[kLagoon], 0.0f);

    // The compost vector lists the floor's pools in `Fill` order. The humads pair appears as one
    // sum of 1.0, followed by the floor's pH 7.2 and its 20 kg water; the other three vectors are
    // all zero.
    const std::string compost =
        Group({1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 1.0f, 0.75f, 0.3f, 0.1f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.6f,
               0.2f, 0.7f, 7.2f, 20.0f, 0.08f, 0.02f, 0.01f});
    EXPECT_EQ(OutputText(), "7\n" + compost + Group({}) + Group({}) + Group({}));
}

TEST_F(ManureRemovalTest, DayRecordText) {
    // With period 2, day 1 writes an all-zero record and day 2 removes.
    facilityState.removalFrequency[1] = 2.0f;
    SetSolid({0.0f, 0.5f, 0.0f, 0.25f, 0.25f});
    SetLiquid({0.0f, 0.0f, 0.0f, 0.5f, 0.5f});
    m->layerVeryLabileLitterC[kFloor] = 10.0f;
    m->layerWater[kFloor] = 4.0;
    m->layerPH[kFloor] = 8.1f;
    m->layerUrea[kGutter] = 2.0f;
    m->layerWater[kGutter] = 100.0;
    Remove(1);
    Remove(2);
    const std::string zeros =
        "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 "
        "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 \n";
    // Lagoon entries are half the floor's 10 kg C and half its 4 kg water, with the floor's pH
    // 8.1. The gutter's liquid sends nothing here.
    const std::string lagoon =
        "5.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 "
        "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 8.100000 2.000000 0.000000 0.000000 0.000000 \n";
    // Field entries are a quarter of the floor's C and half the gutter's urea (1.0). Water is 4 ×
    // 0.25 + 100 × 0.5 = 51.
    const std::string field =
        "2.500000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 "
        "0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 8.100000 51.000000 0.000000 0.000000 0.000000 \n";
    EXPECT_EQ(OutputText(), "1\n" + zeros + zeros + zeros + zeros + "2\n" + zeros + lagoon + zeros + field);
    EXPECT_FLOAT_EQ(facilityState.removedToLagoonC, 5.0f);
    EXPECT_FLOAT_EQ(facilityState.removedToLagoonN, 1.0f);  // very labile litter at C/N 5
    EXPECT_FLOAT_EQ(facilityState.removedToFieldN, 0.5f + 1.0f);
    EXPECT_FLOAT_EQ(facilityState.removedToFieldWater, 51.0f);
    // The floor loses 10 × (0.5 + 0.25) = 7.5 kg C and keeps 2.5 kg. The gutter loses half its
    // urea and half its water.
    EXPECT_FLOAT_EQ(facilityState.removedFloorC, -7.5f);
    EXPECT_FLOAT_EQ(facilityState.removedGutterN, -1.0f);
    EXPECT_FLOAT_EQ(facilityState.removedGutterWater, -50.0f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[kFloor], 2.5f);
    EXPECT_EQ(m->layerWater[kGutter], 50.0);
}

TEST_F(ManureRemovalTest, ManureHauledToTheFieldIsRecordedAsSolidAndLiquid) {
    // The field store is no facility of the chain year: what the houses send
    // there reaches the fields only through the farm's year totals.
    facilityState.floorType[1] = 0;
    // Period 2 makes days 2 and 4 the removal days. Between them the floor keeps its `remain`
    // quarter, which day 4 adds to the new manure.
    facilityState.removalFrequency[1] = 2.0f;
    SetSolid({0.0f, 0.5f, 0.0f, 0.25f, 0.25f});
    SetLiquid({0.0f, 0.5f, 0.0f, 0.5f, 0.0f});
    double fieldC = 0.0, fieldN = 0.0, fieldP = 0.0, fieldWater = 0.0;
    for (int day = 1; day <= 4; ++day) {
        m->layerVeryLabileLitterC[kFloor] += 10.0f;  // 2 kg N at C/N 5
        m->layerOrganicP[kFloor] += 0.4f;
        m->layerWater[kFloor] += 4.0;
        m->layerUrea[kGutter] += 2.0f;
        m->layerWater[kGutter] += 100.0;
        Remove(day);
        // These values hold only one day's removal, so they are summed over the four days for
        // comparison with the farm totals, which accumulate.
        fieldC += facilityState.removedToFieldC;
        fieldN += facilityState.removedToFieldN;
        fieldP += facilityState.removedToFieldP;
        fieldWater += facilityState.removedToFieldWater;
    }
    const auto& f = facilityState;
    // Day 2 takes a quarter of 20 kg C, 0.8 kg P and 8 kg water from the
    // floor; day 4 a quarter of 5 + 20 kg C, 0.2 + 0.8 kg P, 2 + 8 kg water.
    EXPECT_FLOAT_EQ(f.farmSolidToFieldC, 5.0f + 6.25f);
    // All floor N here comes from very labile litter at C/N 5, so N is C divided by 5.
    EXPECT_FLOAT_EQ(f.farmSolidToFieldN, (5.0f + 6.25f) / 5.0f);
    EXPECT_FLOAT_EQ(f.farmSolidToFieldP, 0.2f + 0.25f);
    EXPECT_DOUBLE_EQ(f.farmSolidToFieldWater, 2.0 + 2.5);
    // The gutter's half: 4 kg urea and 200 kg water on day 2, 4 and 200 on day 4.
    EXPECT_EQ(f.farmLiquidToFieldC, 0.0f);
    EXPECT_FLOAT_EQ(f.farmLiquidToFieldN, 2.0f + 2.0f);
    EXPECT_EQ(f.farmLiquidToFieldP, 0.0f);
    EXPECT_DOUBLE_EQ(f.farmLiquidToFieldWater, 100.0 + 100.0);
    // Together they are what the field store received.
    EXPECT_NEAR(f.farmSolidToFieldC + f.farmLiquidToFieldC, fieldC, 1e-5);
    EXPECT_NEAR(f.farmSolidToFieldN + f.farmLiquidToFieldN, fieldN, 1e-5);
    EXPECT_NEAR(f.farmSolidToFieldP + f.farmLiquidToFieldP, fieldP, 1e-5);
    EXPECT_NEAR(f.farmSolidToFieldWater + f.farmLiquidToFieldWater, fieldWater, 1e-3);
}

TEST_F(ManureRemovalTest, NoRemovalDayClearsTheDaysRemovalValues) {
    facilityState.removalFrequency[1] = 7.0f;
    SetSolid({0.5f, 0.5f, 0.0f, 0.0f, 0.0f});
    Fill(kFloor, 1.0f);
    facilityState.removedFloorC = facilityState.removedGutterWater = -3.0f;
    facilityState.removedToFieldC = facilityState.removedToFieldWater = 4.0f;
    // Day 6 is not a multiple of period 7. The preset values are cleared and the floor keeps its
    // manure.
    Remove(6);
    EXPECT_EQ(facilityState.removedFloorC, 0.0f);
    EXPECT_EQ(facilityState.removedGutterWater, 0.0f);
    EXPECT_EQ(facilityState.removedToFieldC, 0.0f);
    EXPECT_EQ(facilityState.removedToFieldWater, 0.0f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[kFloor], 1.0f);
}

}  // namespace
