/*
 * Tests the four daily treatment writers by setting known values in the shared facilityState and
 * in the model's layer arrays, writing into a temporary file and checking the text that comes
 * back. SetUp and TearDown both reset facilityState, because the writers read that global; each
 * test also gets a fresh modelClass to hold the layer arrays. The day-1 tests compare the whole
 * file. The pound tests check the units line and chosen cells of the data row, which is line index
 * 6, after the title, unit line, blank, header, units line and blank. Lines and Cells pick out
 * lines and comma-separated fields by index.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "facility_state.h"
#include "model_class.h"
#include "test_drive.h"

namespace {

using vesk::facilityState;
using vesk::testing::Cells;
using vesk::testing::Lines;

// Ten layers put the compost, lagoon and digester at slots 14, 15 and 16, matching the writers'
// layers + 4, + 5 and + 6.
constexpr int kLayers = 10;
constexpr int kCompost = kLayers + 4;
constexpr int kLagoon = kLayers + 5;
constexpr int kDigester = kLayers + 6;
// The factor SetReportUnitFactor is expected to give when unitFlag is 1.
constexpr float kLb = 2.2050717f;

// Collects what a writer puts into an anonymous scratch file.
class Capture {
public:
    // std::tmpfile can return null; the destructor checks for that before closing.
    Capture() : file_(std::tmpfile()) {}
    ~Capture() {
        if (file_ != nullptr) std::fclose(file_);
    }
    std::FILE* get() { return file_; }
    // Flushes first so buffered writes reach the file, then rewinds so reading starts at the
    // beginning. Text can therefore be called more than once. It reads in 4096-byte chunks until
    // fread returns 0.
    std::string Text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
        return text;
    }

private:
    // Owned by this object and closed in the destructor.
    std::FILE* file_;
};

class FarmDailyTreatmentFiles : public ::testing::Test {
protected:
    // Resets the global state so values set by another test cannot show up in this one's output.
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        m = std::make_unique<modelClass>();
    }
    // Leaves the global at its default for whatever runs next.
    void TearDown() override { facilityState = vesk::FacilityState{}; }

    // Most values are exact in binary, such as 1.25 and 0.0625, so the four-decimal columns print
    // exactly. The values 3.6, 10.4, 12.4 and 1000.6 check the rounding of the %7.0f columns.
    // Index 4 in the runoff arrays is the compost code.
    void FillCompost() {
        auto& f = facilityState;
        m->layerTemp[kCompost] = 25.5f;
        m->layerWfps[kCompost] = 0.5f;
        f.compostCO2 = 1.25f;
        f.compostCH4 = 0.5f;
        f.runoffC[4] = 0.125f;
        m->layerPoolC[kCompost] = 100.0f;
        f.compostToFieldC = 2.0f;
        f.compostNH3 = 0.25f;
        f.compostN2O = 0.0625f;
        f.compostNO = 0.125f;
        f.compostN2 = 0.5f;
        f.runoffInorganicN[4] = 0.25f;
        f.runoffOrganicN[4] = 0.5f;
        f.compostLeachNO3 = 3.6f;
        m->layerPoolOrganicN[kCompost] = 10.4f;
        m->layerUrea[kCompost] = 1.0f;
        m->layerNH4[kCompost] = 2.0f;
        m->layerNO3[kCompost] = 3.0f;
        m->layerNH3Pool[kCompost] = 0.5f;
        f.compostToFieldN = 0.25f;
        f.compostEvaporation = 12.4f;
        f.compostLeachWater = 5.0f;
        f.compostRunoffWater = 6.0f;
        m->layerWater[kCompost] = 1000.6;
        f.compostToFieldWater = 7.0f;
        m->layerPoolP[kCompost] = 1.5f;
        f.compostToFieldP = 0.25f;
    }

    // removedToLagoonN = 40 feeds the Total_N column. The values 0.01234 and 0.001 exercise the
    // five-decimal N2O and NO columns.
    void FillLagoon() {
        auto& f = facilityState;
        f.lagoonTemperature1cm = 10.0f;
        f.lagoonTemperature20cm = 11.0f;
        f.lagoonTemperature40cm = 12.0f;
        f.lagoonTemperature60cm = 13.0f;
        f.lagoonTemperature80cm = 14.0f;
        f.lagoonCO2 = 0.5f;
        f.lagoonCH4 = 0.25f;
        m->layerPoolC[kLagoon] = 200.0f;
        m->layerDOC[kLagoon] = 20.0f;
        f.lagoonToFieldC = 3.0f;
        f.removedToLagoonN = 40.0f;
        f.lagoonNH3 = 0.75f;
        f.lagoonN2O = 0.01234f;
        f.lagoonNO = 0.001f;
        f.lagoonN2 = 0.5f;
        m->layerPoolOrganicN[kLagoon] = 15.0f;
        m->layerUrea[kLagoon] = 1.0f;
        m->layerNH4[kLagoon] = 2.0f;
        m->layerNO3[kLagoon] = 3.0f;
        m->layerNH3Pool[kLagoon] = 0.5f;
        m->layerNO2[kLagoon] = 0.25f;
        m->layerNO[kLagoon] = 0.1f;
        m->layerN2O[kLagoon] = 0.2f;
        m->layerN2[kLagoon] = 0.3f;
        f.lagoonToFieldN = 4.0f;
        f.lagoonEvaporation = 5.0f;
        m->layerWater[kLagoon] = 5000.0;
        f.lagoonToFieldWater = 100.0f;
        m->layerPoolP[kLagoon] = 6.0f;
        f.lagoonToFieldP = 0.5f;
        f.lagoonCrustC = 7.0f;
    }

    // digesterN2O and digesterNO are left at their reset values, so those columns print 0.00.
    void FillDigester() {
        auto& f = facilityState;
        m->layerTemp[kDigester] = 35.0f;
        f.digesterCO2 = 1.0f;
        f.digesterCH4 = 2.0f;
        m->layerPoolC[kDigester] = 300.0f;
        f.digesterToFieldC = 4.0f;
        f.digesterToLagoonC = 5.0f;
        f.digesterNH3 = 0.5f;
        f.digesterN2 = 0.25f;
        m->layerPoolOrganicN[kDigester] = 30.0f;
        m->layerUrea[kDigester] = 1.0f;
        m->layerNH4[kDigester] = 2.0f;
        m->layerNO3[kDigester] = 3.0f;
        m->layerNH3Pool[kDigester] = 0.75f;
        f.digesterToFieldN = 6.0f;
        f.digesterToLagoonN = 7.0f;
        m->layerWater[kDigester] = 900.0;
        f.digesterToFieldWater = 10.0f;
        f.digesterToLagoonWater = 11.0f;
        m->layerPoolP[kDigester] = 8.0f;
        f.digesterToFieldP = 1.0f;
        f.digesterToLagoonP = 2.0f;
    }

    // digesterN2O is left at its reset value, so its column prints 0.00.
    void FillGases() {
        auto& f = facilityState;
        f.compostNH3 = 1.0f;
        f.compostN2O = 0.5f;
        f.compostCH4 = 2.0f;
        f.lagoonNH3 = 3.0f;
        f.lagoonN2O = 0.25f;
        f.lagoonCH4 = 4.0f;
        f.digesterNH3 = 5.0f;
        f.digesterCH4 = 6.0f;
    }

    std::unique_ptr<modelClass> m;
};

// Checks the complete kg file for day 1: the header block followed by exactly one row.
TEST_F(FarmDailyTreatmentFiles, CompostDayOneHasTitleUnitsHeaderAndRow) {
    FillCompost();
    Capture out;
    m->WriteCompostDay(out.get(), 1, "Farm", 3, kLayers, 0);
    EXPECT_EQ(out.Text(),
              "Daily compost C and N dynamics at Farm in year 3\n"
              "Unit: per compost\n\n"
              "Day,Temperature,Moisture,CO2-flux,CH4-flux,Runoff_C,MOC-pool,Removed_C,,NH3-flux,N2O-flux,NO-flux,"
              "N2-flux,Runoff_N,Leach_N,MON-pool,Urea-pool,NH4-pool,NO3-pool,NH3-pool,Removed_N,,Evaporation,"
              "Water-leach,Water-runoff,Water-pool,Removed_water,,Compost_P,Compost_removed_P\n"
              ",,,kgC,kgC,kgC,kgC,kgC,,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,,kgWater,kgWater,kgWater,"
              "kgWater,kgWater,,kgP,kgP\n\n"
              "  1,  25.50,   0.50,"
              " 1.2500, 0.5000, 0.1250,100.0000, 2.0000,,"
              " 0.2500, 0.0625, 0.1250, 0.5000, 0.7500,      4,     10, 1.0000, 2.0000, 3.0000, 0.5000, 0.2500,,"
              "     12,      5,      6,   1001,      7,,"
              " 1.5000, 0.2500\n");
}

// Four writers share one file on day 2. Each adds only its row, so there are four lines, each
// starting with the %3d day field "  2,".
TEST_F(FarmDailyTreatmentFiles, LaterDaysWriteOnlyTheirRow) {
    Capture out;
    m->WriteCompostDay(out.get(), 2, "Farm", 1, kLayers, 0);
    m->WriteLagoonDay(out.get(), 2, "Farm", 1, kLayers, 0.0f, 0);
    m->WriteDigesterDay(out.get(), 2, "Farm", 1, kLayers, 0);
    m->WriteTreatmentGasesDay(out.get(), 2, "Farm", 1, 0);
    const auto lines = Lines(out.Text());
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_EQ(line.substr(0, 4), "  2,");
}

// 1.25 × 2.2050717 = 2.7563; 10.4 × 2.2050717 = 22.93, printed as 23; 1000.6 × 2.2050717 = 2206.4,
// printed as 2206. Temperature and moisture keep their kg-run values.
TEST_F(FarmDailyTreatmentFiles, CompostInPoundsScalesMassesOnly) {
    FillCompost();
    Capture out;
    m->WriteCompostDay(out.get(), 1, "Farm", 1, kLayers, 1);
    const auto lines = Lines(out.Text());
    ASSERT_EQ(lines.size(), 7u);
    // Written as it stands, with fewer fields than the header.
    EXPECT_EQ(lines[4], ",,,lbC,lbC,lbC,lbC,lbC,lbC,,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,,lb,lb,lb,lb,lb,lbP,lbP");
    const auto cells = Cells(lines[6]);
    // The data row has 30 comma-separated cells, so indexes 1 to 29 are valid.
    ASSERT_EQ(cells.size(), 30u);
    EXPECT_EQ(cells[1], "  25.50");                  // temperature unchanged
    EXPECT_EQ(cells[2], "   0.50");                  // moisture unchanged
    EXPECT_EQ(cells[3], " 2.7563");                  // CO2 1.25 x 2.2050717
    EXPECT_EQ(cells[4], " 1.1025");                  // CH4 0.5 x 2.2050717
    EXPECT_EQ(cells[15], "     23");                 // MON 10.4 lb, no decimals
    EXPECT_EQ(cells[25], "   2206");                 // water pool 1000.6 kg
    // The writer also leaves the factor it used in the shared state.
    EXPECT_FLOAT_EQ(facilityState.reportUnitFactor, kLb);
}

// The air temperature 12.5 comes from the argument, not from facilityState. Total_N 40 prints as
// "40.0000", which fills all seven characters with no padding. N2 0.5 prints as "0.50000" under
// %7.5f.
TEST_F(FarmDailyTreatmentFiles, LagoonDayOneHasTitleUnitsHeaderAndRow) {
    FillLagoon();
    Capture out;
    m->WriteLagoonDay(out.get(), 1, "Farm", 2, kLayers, 12.5f, 0);
    EXPECT_EQ(out.Text(),
              "Daily lagoon/slurry C and N dynamics at Farm in year 2\n"
              "Unit: per lagoon\n\n"
              "Day,T_air,T_1cm,T_20cm,T_40cm,T_60cm,T_80cm,CO2-flux,CH4-flux,MOC-pool,DOC-pool,Removed_C,Total_N,"
              "NH3-flux,N2O-flux,NO-flux,N2-flux,MON-pool,Urea-pool,NH4-pool,NO3-pool,NH3-pool,NO2-pool,NO-pool,"
              "N2O-pool,N2-pool,Removed_N,Evaporation,Water-pool,Removed_water,Lagoon_P,Removed_P,Crust-C\n"
              ",,,,,,,kgC,kgC,kgC,kgC,kgC,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgWater,"
              "kgWater,kgWater,kgP,kgP, kgC\n\n"
              "  1,  12.50,  10.00,  11.00,  12.00,  13.00,  14.00,"
              " 0.5000, 0.2500, 200.00,  20.00,   3.00,"
              "40.0000, 0.7500,0.01234,0.00100,0.50000,  15.00,   1.00,   2.00,   3.00,   0.50,   0.25,   0.10,"
              "   0.20,   0.30,   4.00,"
              "   5.00,5000.00, 100.00,"
              "   6.00,   0.50,   7.00\n");
}

// 40 × 2.2050717 = 88.2029 for Total_N, and 7 × 2.2050717 = 15.44 for the crust C. Cells 1 and 6,
// the air temperature and the 80 cm temperature, stay as given.
TEST_F(FarmDailyTreatmentFiles, LagoonInPoundsKeepsTemperaturesAndScalesTotalN) {
    FillLagoon();
    Capture out;
    m->WriteLagoonDay(out.get(), 1, "Farm", 1, kLayers, 12.5f, 1);
    const auto lines = Lines(out.Text());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], ",,,lbC,lbC,lbC,lbC,,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,,lb,lb,lb,,lbP,lbP,lbC");
    const auto cells = Cells(lines[6]);
    ASSERT_EQ(cells.size(), 33u);
    EXPECT_EQ(cells[1], "  12.50");
    EXPECT_EQ(cells[6], "  14.00");
    EXPECT_EQ(cells[12], "88.2029");  // Total_N 40 x 2.2050717
    EXPECT_EQ(cells[32], "  15.44");  // crust 7 x 2.2050717
}

// The unset N2O and NO print 0.00, and the evaporation column is a fixed 0.00.
TEST_F(FarmDailyTreatmentFiles, DigesterDayOneHasTitleUnitsHeaderAndRow) {
    FillDigester();
    Capture out;
    m->WriteDigesterDay(out.get(), 1, "Farm", 1, kLayers, 0);
    EXPECT_EQ(out.Text(),
              "Daily digester C and N dynamics at Farm in year 1\n"
              "Unit: per digester\n\n"
              "Day,Temperature,,CO2-flux,CH4-flux,MOC-pool,To_field_C,To_lagoon_C,,NH3-flux,N2O-flux,NO-flux,"
              "N2-flux,MON-pool,Urea-pool,NH4-pool,NO3-pool,NH3-pool,To_field_N,To_lagoon_N,,Evaporation,"
              "Water-pool,To_field_water,To_lagoon_water,,Digester_P,To_field_P,To_lagoon_P\n"
              ",,,kgC,kgC,kgC,kgC,kgC,,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,kgN,,kgWater,kgWater,kgWater,"
              "kgWater,,kgP,kgP,kgP\n\n"
              "  1,  35.00,,"
              "   1.00,   2.00, 300.00,   4.00,   5.00,,"
              "   0.50,   0.00,   0.00,   0.25,  30.00,   1.00,   2.00,   3.00,   0.75,   6.00,   7.00,,"
              "   0.00, 900.00,  10.00,  11.00,,"
              "   8.00,   1.00,   2.00\n");
}

// 300 × 2.2050717 = 661.52 for the MOC pool. Cell 21, evaporation, stays 0.00 because the writer
// scales a constant 0.
TEST_F(FarmDailyTreatmentFiles, DigesterInPoundsHasItsOwnUnitsLine) {
    FillDigester();
    Capture out;
    m->WriteDigesterDay(out.get(), 1, "Farm", 1, kLayers, 1);
    const auto lines = Lines(out.Text());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4],
              ",,,lbC,lbC,lbC,lbC,lbC,,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,lbN,,lb,lb,lb,lb,lb,,lbP,lbP,lbP");
    const auto cells = Cells(lines[6]);
    EXPECT_EQ(cells[1], "  35.00");
    EXPECT_EQ(cells[5], " 661.52");  // MOC 300 x 2.2050717
    EXPECT_EQ(cells[21], "   0.00");  // no evaporation in any unit
}

// The kg file is compared whole. The lb file has five lines: title, units, blank, header and row.
TEST_F(FarmDailyTreatmentFiles, TreatmentGasesDayOneAndUnits) {
    FillGases();
    Capture kg;
    m->WriteTreatmentGasesDay(kg.get(), 1, "Farm", 4, 0);
    EXPECT_EQ(kg.Text(),
              "Daily gas emissions from treatments Farm in year 4\n"
              "Units: kg N or C per farm\n\n"
              "Day,Compost-NH3,Compost-N2O,Compost-CH4,Lagoon-NH3,Lagoon-N2O,Lagoon-CH4,Digester-NH3,Digester-N2O,"
              "Digester-CH4\n"
              "  1,   1.00,   0.50,   2.00,   3.00,   0.25,   4.00,   5.00,   0.00,   6.00\n");

    Capture lb;
    m->WriteTreatmentGasesDay(lb.get(), 1, "Farm", 4, 1);
    const auto lines = Lines(lb.Text());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Units: lb N or C per farm");
    // Each kg value times 2.2050717, rounded to two decimals: 3 becomes 6.62, 5 becomes 11.03 and
    // 6 becomes 13.23.
    EXPECT_EQ(lines[4], "  1,   2.21,   1.10,   4.41,   6.62,   0.55,   8.82,  11.03,   0.00,  13.23");
}

}  // namespace
