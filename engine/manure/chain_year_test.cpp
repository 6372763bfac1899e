#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chain_year.h"
#include "facility_state.h"
#include "facility_test_model.h"
#include "facility_totals.h"
#include "facility_years.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::facilityState;
using vesk::platform::ExitRequested;
using vesk::testing::Lines;
using vesk::testing::TestDrive;

constexpr const char* kInter = "\\ManureVESK\\RESULT\\INTER";
constexpr const char* kInputs = "\\ManureVESK\\RESULT\\INPUTS";
constexpr const char* kClimatePath = "\\ManureVESK\\RESULT\\INPUTS\\daily.txt";
constexpr const char* kRecordFolder = "\\ManureVESK\\RESULT\\RECORD\\Site";
constexpr const char* kBatchFolder = "\\Batch\\Case1\\LivestockSystem";
constexpr int kLayers = 5;

std::string Path(const char* folder, const std::string& name) { return std::string(folder) + "\\" + name; }

// The four destinations of one feedlot day; each vector holds entries 1..22.
struct LotDay {
    float v[4][23] = {};
};
using LotDayFn = std::function<LotDay(int day)>;

std::string FeedlotOutput(const LotDayFn& dayFn, int mislabelDay = 0) {
    std::string text;
    char cell[32];
    for (int d = 1; d <= 365; ++d) {
        const LotDay day = dayFn(d);
        text += std::to_string(d == mislabelDay ? d + 1 : d) + "\n";
        for (const auto& vector : day.v) {
            for (int e = 1; e <= 22; ++e) {
                std::snprintf(cell, sizeof cell, "%f ", vector[e]);
                text += cell;
            }
            text += "\n";
        }
    }
    return text;
}

std::string Climate(int mislabelDay = 0) {
    std::string text;
    char line[128];
    for (int d = 1; d <= 365; ++d) {
        const double t = 10.0 + 10.0 * std::sin((d - 100) * 2.0 * 3.1416 / 365.0);
        std::snprintf(line, sizeof line, "%d %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", d == mislabelDay ? 0 : d, t,
                      t + 5.0, t - 5.0, d % 5 == 0 ? 0.8 : 0.0, 15.0, 12.0, 2.0, 70.0);
        text += line;
    }
    return text;
}

class ChainYear : public ::testing::Test {
protected:
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        vesk::facilityTotals = vesk::FacilityTotals{};
        report = std::tmpfile();
        ASSERT_NE(report, nullptr);
        drive.Write(kClimatePath, Climate());
        // The folders a run finds in place.
        for (const char* folder : {kInter, kRecordFolder, kBatchFolder}) drive.Write(Path(folder, "keep"), "");
        // No removal events, no extra litter: only the houses' field share reaches the field.
        drive.Write(Path(kInputs, "ManureCompost.txt"), "0.500000  1  0  0.000000  25.000000\n");
        drive.Write(Path(kInputs, "ManureLagoon.txt"), "1000.000000  500.000000  1  0  0\n");
        drive.Write(Path(kInputs, "ManureDigester.txt"), "1  0.400000  20.000000\n0.500000  0.500000  0.000000\n");
        drive.Write(Path(kInputs, "ManureField.txt"), "10.000000\n");
    }
    void TearDown() override {
        std::fclose(report);
        facilityState = vesk::FacilityState{};
    }

    static std::unique_ptr<modelClass> NewModel(int year) {
        return vesk::testing::NewFacilityTestModel(year, "Testfarm", kLayers);
    }

    void Lots(int year, const std::vector<LotDayFn>& lots) {
        drive.Write("\\ManureVESK\\Result\\Inputs\\TotalFeedLots_" + std::to_string(year),
                    std::to_string(lots.size()) + "\n");
        for (std::size_t k = 0; k < lots.size(); ++k) {
            drive.Write(Path(kInter, "Day_FeedlotOutput_yr" + std::to_string(year) + "_lot" + std::to_string(k + 1) +
                                         ".txt"),
                        FeedlotOutput(lots[k]));
        }
    }

    void Run(modelClass& m, int regionFlag = 0, int field = 1, int runTypeArg = 0) {
        m.SimulateManureChainYear(m.year, regionFlag, kClimatePath, working, 0.0f, runTypeArg, 0, report,
                                  kBatchFolder, field, kRecordFolder, 0);
    }

    std::string LastMessage() {
        const auto& messages = drive.messages().Messages();
        return messages.empty() ? std::string() : messages.back().text;
    }

    template <typename F>
    void ExpectExit(F&& f, const std::string& mustContain) {
        try {
            f();
            ADD_FAILURE() << "the chain year went on";
        } catch (const ExitRequested&) {
        }
        EXPECT_NE(LastMessage().find(mustContain), std::string::npos) << LastMessage();
    }

    TestDrive drive;
    vesk::FacilityWorkingValues working;
    std::FILE* report = nullptr;
};

// Field vector of feedlot `scale`: entry e on day d = scale x e (entry 6 = 10,
// entry 18 the pH); nothing to the facilities.
LotDayFn FieldOnly(float scale) {
    return [scale](int) {
        LotDay day;
        for (int e = 1; e <= 22; ++e) day.v[3][e] = scale * static_cast<float>(e);
        day.v[3][6] = scale * 10.0f;
        return day;
    };
}

TEST_F(ChainYear, FieldShareIsWrittenPerDayAndSplitsTheHumadsEntry) {
    auto m = NewModel(1);
    Lots(1, {FieldOnly(1.0f)});
    Run(*m);

    const auto lines = Lines(drive.Read(Path(kInter, "FarmManureToField_1")));
    ASSERT_EQ(lines.size(), 365u);
    EXPECT_EQ(lines[0],
              "   1       1.00       2.00       3.00       4.00       5.00       5.00       5.00       7.00       "
              "8.00       9.00      10.00      11.00      12.00      13.00      14.00      15.00      16.00      "
              "17.00      18.00      19.00      20.00      21.00      22.00");
    EXPECT_EQ(lines[364].substr(0, 4), " 365");
}

TEST_F(ChainYear, TwoFeedlotsAddTheirFieldSharesAndTheLastCompostPHStays) {
    auto m = NewModel(1);
    auto withPH = [](float scale, float ph) {
        return [scale, ph](int d) {
            LotDay day = FieldOnly(scale)(d);
            day.v[0][1] = 1.0f;  // compost vector: a little litter at its pH
            day.v[0][18] = ph;
            return day;
        };
    };
    Lots(1, {withPH(1.0f, 6.5f), withPH(2.0f, 8.0f)});
    Run(*m);

    const auto lines = Lines(drive.Read(Path(kInter, "FarmManureToField_1")));
    ASSERT_EQ(lines.size(), 365u);
    float v[24] = {};
    int day = 0;
    ASSERT_EQ(std::sscanf(lines[99].c_str(),
                          "%d %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", &day, &v[1],
                          &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13],
                          &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20], &v[21], &v[22], &v[23]),
              24);
    EXPECT_EQ(day, 100);
    EXPECT_FLOAT_EQ(v[1], 3.0f);   // 1 + 2
    EXPECT_FLOAT_EQ(v[6], 15.0f);  // half of 10 + 20
    EXPECT_FLOAT_EQ(v[7], 15.0f);
    EXPECT_FLOAT_EQ(v[23], 66.0f);  // entry 22: 22 + 44
    // The pH is replaced, not summed: the second feedlot's value stays.
    EXPECT_FLOAT_EQ(m->layerPH[kLayers + 4], 8.0f);
}

// The houses deliver to the lagoon once a week. On the other days the
// lagoon's vector is empty, and its pH entry 0 is no pH: the lagoon keeps
// the pH of its last delivery.
TEST_F(ChainYear, DaysWithoutADeliveryKeepTheCompartmentsPH) {
    auto m = NewModel(1);
    Lots(1, {[](int d) {
        LotDay day;
        if (d % 7 == 0) {
            day.v[1][1] = 50.0f;       // litter C
            day.v[1][19] = 2000.0f;    // water, kg
            day.v[1][18] = d < 180 ? 7.5f : 8.0f;
        }
        return day;
    }});
    Run(*m);
    // Day 364 delivered last; day 365 brought nothing.
    EXPECT_FLOAT_EQ(m->layerPH[kLayers + 5], 8.0f);
}

TEST_F(ChainYear, FieldApplicationReadsBackTheFarmDelivery) {
    auto m = NewModel(1);
    Lots(1, {FieldOnly(1.0f)});
    Run(*m);

    // The field's own year: a fresh profile reads day 1 of the file.
    auto f = NewModel(1);
    f->InitModelState(2);
    f->layerCount = kLayers;
    for (int l = 1; l <= kLayers; ++l) f->layerDepth[l] = 0.02f;
    f->cnVeryLabileLitter = 5.0f;
    f->cnLabileLitter = 25.0f;
    f->cnResistantLitter = 100.0f;
    f->cnMicrobe = 8.0f;
    f->cnHumads = 10.0f;
    f->cnHumus = 12.0f;
    f->julianDay = 1;
    vesk::platform::UniqueFile file =
        vesk::platform::OpenUniqueFile(Path(kInter, "FarmManureToField_1").c_str(), "r");
    ASSERT_TRUE(file);
    float areas[2] = {0.0f, 2.0f};
    float shares[2] = {0.0f, 0.5f};  // 2 ha with half the farm's manure: every amount / 4
    f->ApplyManure(0, 0, 1, areas, shares, 1, file.get());

    EXPECT_FLOAT_EQ(f->layerVeryLabileLitterC[1], 1.0f / 4.0f);
    EXPECT_FLOAT_EQ(f->layerResistantMicrobeC[1], 5.0f / 4.0f);
    EXPECT_FLOAT_EQ(f->layerLabileHumadsC[1], 5.0f / 4.0f);  // half of entry 6 into each pool
    EXPECT_FLOAT_EQ(f->layerResistantHumadsC[1], 5.0f / 4.0f);
    EXPECT_FLOAT_EQ(f->layerHumusC[1], 7.0f / 4.0f);
    EXPECT_FLOAT_EQ(f->layerNO3[1], 9.0f / 4.0f);
    EXPECT_FLOAT_EQ(f->layerN2O[1], 12.0f / 4.0f);
    // The urea and the DOC (entries 16 and 18) give part of themselves to the
    // delivery's slurry losses and held C; the field's manure tests follow them.
    EXPECT_LT(f->layerUrea[1], 15.0f / 4.0f);
    EXPECT_LT(f->layerDOC[1], 17.0f / 4.0f);
    EXPECT_FLOAT_EQ(f->layerComplexP[1], 22.0f / 4.0f);
    EXPECT_FLOAT_EQ(f->layerWaterContent[1], 19.0f / 4.0f / 1000.0f / 10000.0f);
}

TEST_F(ChainYear, FieldsCountTheManureHauledFromTheHousesWithCompostAndLagoon) {
    // What the livestock year recorded of the houses' direct deliveries: the
    // floor's share counts with the compost's, the gutter's with the lagoon's.
    auto& f = facilityState;
    Lots(1, {FieldOnly(1.0f)});
    for (int regionFlag : {0, 1}) {
        SCOPED_TRACE(regionFlag);
        f.farmSolidToFieldC = 300.0f, f.farmSolidToFieldN = 20.0f, f.farmSolidToFieldP = 4.0f;
        f.farmSolidToFieldWater = 1200.0;
        f.farmLiquidToFieldC = 30.0f, f.farmLiquidToFieldN = 25.0f, f.farmLiquidToFieldP = 0.5f;
        f.farmLiquidToFieldWater = 90000.0;
        auto m = NewModel(1);
        Run(*m, regionFlag);
        // No facility holds anything, so no removal event adds to these.
        const float houses = regionFlag == 0 ? 1.0f : 0.0f;  // a regional year has no houses' days
        EXPECT_FLOAT_EQ(m->fieldManureCompostC, houses * 300.0f);
        EXPECT_FLOAT_EQ(m->fieldManureCompostN, houses * 20.0f);
        EXPECT_FLOAT_EQ(m->fieldManureCompostP, houses * 4.0f);
        EXPECT_DOUBLE_EQ(m->fieldManureCompostWater, houses * 1200.0);
        EXPECT_FLOAT_EQ(m->fieldManureLagoonC, houses * 30.0f);
        EXPECT_FLOAT_EQ(m->fieldManureLagoonN, houses * 25.0f);
        EXPECT_FLOAT_EQ(m->fieldManureLagoonP, houses * 0.5f);
        EXPECT_DOUBLE_EQ(m->fieldManureLagoonWater, houses * 90000.0);
        EXPECT_EQ(m->fieldManureDigesterC, 0.0f);
        EXPECT_EQ(m->fieldManureDigesterWater, 0.0);
    }
}

TEST_F(ChainYear, RegionalRunTreatsHousingDeliveriesAsZero) {
    auto m = NewModel(1);
    // A regional livestock year writes no feedlot output: only the count exists.
    drive.Write("\\ManureVESK\\Result\\Inputs\\TotalFeedLots_1", "2\n");
    m->recordDaily = 1;
    Run(*m, /*regionFlag=*/1);

    const auto lines = Lines(drive.Read(Path(kInter, "FarmManureToField_1")));
    ASSERT_EQ(lines.size(), 365u);
    float sum = 0.0f;
    for (const auto& line : lines) {
        std::vector<float> v(24);
        int day = 0;
        std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", &day,
                    &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13],
                    &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20], &v[21], &v[22], &v[23]);
        for (float x : v) sum += std::fabs(x);
    }
    EXPECT_EQ(sum, 0.0f);
    // No daily treatment files in a regional run.
    EXPECT_FALSE(std::filesystem::exists(drive.root() / "ManureVESK" / "RESULT" / "RECORD" / "Site" /
                                         "Day_Compost_1.csv"));
}

TEST_F(ChainYear, TwoFieldsOfOneFarmWriteIdenticalFiles) {
    // Manure into compost and lagoon so their models, removal-free, keep
    // running and the carry-over holds real pools and ages.
    auto toFacilities = [](int) {
        LotDay day;
        day.v[0][1] = 4.0f;   // compost: very labile C
        day.v[0][8] = 0.5f;   // NH4
        day.v[0][18] = 7.5f;
        day.v[0][19] = 20.0f;
        day.v[0][20] = 0.1f;
        day.v[1][2] = 2.0f;   // lagoon: labile C
        day.v[1][8] = 0.3f;
        day.v[1][18] = 7.2f;
        day.v[1][19] = 100.0f;
        day.v[3][1] = 1.0f;
        return day;
    };
    Lots(1, {toFacilities});

    // Whatever an earlier run left behind must not reach this farm-year.
    facilityState.compostAge = 77;
    facilityState.digesterAge = 13;
    auto field1 = NewModel(1);
    Run(*field1, 0, 1);
    const std::string manure1 = drive.Read(Path(kInter, "FarmManureToField_1"));
    const std::string ini1 = drive.Read(Path(kInputs, "ManureIni-2"));

    auto field2 = NewModel(1);
    Run(*field2, 0, 2);
    EXPECT_EQ(drive.Read(Path(kInter, "FarmManureToField_1")), manure1);
    EXPECT_EQ(drive.Read(Path(kInputs, "ManureIni-2")), ini1);

    // Year 1 counts the compost age from 0: 365 days holding carbon.
    const auto lines = Lines(ini1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("Compost ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Lagoon ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("Water ", 0), 0u);
    EXPECT_EQ(lines[3], "Ages 365 0");

    // Year 2 restores the pools and ages, whichever field runs it.
    Lots(2, {toFacilities});
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\daily.txt", Climate());
    auto year2a = NewModel(2);
    Run(*year2a, 0, 1);
    const std::string ini3 = drive.Read(Path(kInputs, "ManureIni-3"));
    facilityState.compostAge = 5;  // a leftover of field 1's year
    auto year2b = NewModel(2);
    Run(*year2b, 0, 2);
    EXPECT_EQ(drive.Read(Path(kInputs, "ManureIni-3")), ini3);
    EXPECT_EQ(Lines(ini3)[3], "Ages 730 0");
}

TEST_F(ChainYear, OnlyTheFirstFieldWritesTheTreatmentReport) {
    Lots(1, {FieldOnly(1.0f)});
    auto field2 = NewModel(1);
    Run(*field2, 0, 2);
    EXPECT_EQ(std::ftell(report), 0L);
    auto field1 = NewModel(1);
    Run(*field1, 0, 1);
    EXPECT_GT(std::ftell(report), 0L);
}

TEST_F(ChainYear, DailyTreatmentFilesGoToTheRunTypesFolder) {
    Lots(1, {FieldOnly(1.0f)});
    auto site = NewModel(1);
    site->recordDaily = 1;
    Run(*site, 0, 1, /*runTypeArg=*/0);
    for (const char* name : {"Day_Compost_1.csv", "Day_Lagoon_1.csv", "Day_Digester_1.csv",
                             "Day_TreatmentGases_1.csv"}) {
        EXPECT_FALSE(drive.Read(Path(kRecordFolder, name)).empty()) << name;
    }
    auto batch = NewModel(1);
    batch->recordDaily = 1;
    Run(*batch, 0, 1, /*runTypeArg=*/1);
    EXPECT_FALSE(drive.Read(Path(kBatchFolder, "Day_Lagoon_1.csv")).empty());
}

TEST_F(ChainYear, MislabelledFeedlotDayStopsTheRun) {
    drive.Write("\\ManureVESK\\Result\\Inputs\\TotalFeedLots_1", "1\n");
    drive.Write(Path(kInter, "Day_FeedlotOutput_yr1_lot1.txt"), FeedlotOutput(FieldOnly(1.0f), 2));
    auto m = NewModel(1);
    ExpectExit([&] { Run(*m); }, "1: Feedlot output data error on day 2");
}

TEST_F(ChainYear, MislabelledClimateDayStopsTheRun) {
    Lots(1, {FieldOnly(1.0f)});
    drive.Write(kClimatePath, Climate(3));
    auto m = NewModel(1);
    ExpectExit([&] { Run(*m); }, "Climate data error on day 3");
}

TEST_F(ChainYear, MissingInputsEndTheRunNamingTheFile) {
    struct Case {
        const char* name;
        std::function<void(TestDrive&)> damage;
        int year;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"feedlot count", [](TestDrive&) {}, 1, "Cannot open"},
        {"second year without carry-over", [](TestDrive&) {}, 2, "ManureIni-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = NewModel(c.year);
        c.damage(drive);
        ExpectExit([&] { Run(*m); }, c.message);
    }

    // A feedlot whose output file is missing.
    drive.Write("\\ManureVESK\\Result\\Inputs\\TotalFeedLots_1", "1\n");
    auto m = NewModel(1);
    ExpectExit([&] { Run(*m); }, "Day_FeedlotOutput_yr1_lot1.txt");

    // More feedlots than the chain year reads.
    drive.Write("\\ManureVESK\\Result\\Inputs\\TotalFeedLots_1", "11\n");
    ExpectExit([&] { Run(*m); }, "11");

    // A short feedlot day.
    drive.Write("\\ManureVESK\\Result\\Inputs\\TotalFeedLots_1", "1\n");
    drive.Write(Path(kInter, "Day_FeedlotOutput_yr1_lot1.txt"), "1\n1 2 3\n");
    ExpectExit([&] { Run(*m); }, "Day_FeedlotOutput_yr1_lot1.txt");
}

TEST(ManureVector, AddsEntryByEntryWithHumadsHalvedAndPHReplaced) {
    auto m = std::make_unique<modelClass>();
    const int s = 9;
    m->layerPH[s] = 5.0f;
    m->layerWater[s] = 1.0;
    vesk::ManureVector v = {};
    for (int e = 1; e <= 22; ++e) v[e] = static_cast<float>(e);
    vesk::AddManureVectorToSlot(*m, s, v);
    vesk::AddManureVectorToSlot(*m, s, v);
    EXPECT_FLOAT_EQ(m->layerLabileHumadsC[s], 6.0f);  // 2 x 3
    EXPECT_FLOAT_EQ(m->layerResistantHumadsC[s], 6.0f);
    EXPECT_FLOAT_EQ(m->layerNH3Pool[s], 28.0f);
    EXPECT_FLOAT_EQ(m->layerPH[s], 18.0f);  // replaced, not 5 + 36
    EXPECT_DOUBLE_EQ(m->layerWater[s], 39.0);
    EXPECT_FLOAT_EQ(m->layerComplexP[s], 44.0f);

    // A vector that moves no manure carries no pH, whatever its entry 18 holds.
    vesk::ManureVector none = {};
    vesk::AddManureVectorToSlot(*m, s, none);
    EXPECT_FLOAT_EQ(m->layerPH[s], 18.0f);
    none[vesk::kManureVectorPHEntry] = 6.0f;
    vesk::AddManureVectorToSlot(*m, s, none);
    EXPECT_FLOAT_EQ(m->layerPH[s], 18.0f);
    EXPECT_FALSE(vesk::CarriesManure(none));
    none[22] = 0.01f;  // a little P is manure
    EXPECT_TRUE(vesk::CarriesManure(none));
}

}  // namespace
