// The two daily writers that no run calls (the day's Eh-driven processes,
// and the soil's daily C and N balances), written from whole runs of the
// examples: the runs' field-years go through the driver's own set-up, day
// loop and year end, and the writers are called where the day loop writes
// its ten daily files, after the day's processes and before the day's
// values go into the year totals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "entry_points.h"
#include "example_run.h"
#include "field_year.h"
#include "model_class.h"
#include "vesk/platform/paths.h"

namespace vesk::e2e {
namespace {

std::string FieldFolder(int field) { return "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_" + std::to_string(field); }

std::string FieldFile(int field, const char* stem, int year) {
    return FieldFolder(field) + "\\" + stem + "_" + std::to_string(year) + ".csv";
}

// The field's record folder, which the field-year's set-up makes, made
// before it so that the extra files can be opened first.
int MadeFolder(int field) {
    platform::MakeDirectories(FieldFolder(field));
    return field;
}

// At the day loop's file step, writes the three extra files of the field-year.
class ExtraDailyFiles : public DayPartObserver {
public:
    ExtraDailyFiles(modelClass& model, int field)
        : model_(model),
          eh_(platform::OpenUniqueFile(FieldFile(MadeFolder(field), "Day_EhProcesses", model.year), "w")),
          carbon_(platform::OpenUniqueFile(FieldFile(field, "Day_SoilCBalance", model.year), "w")),
          nitrogen_(platform::OpenUniqueFile(FieldFile(field, "Day_SoilNBalance", model.year), "w")) {}

    bool Open() const { return eh_ && carbon_ && nitrogen_; }

    void Enter(DayPart part) override {
        if (part != DayPart::kFiles) return;
        model_.WriteDayEhProcesses(eh_.get());
        model_.WriteDaySoilBalances(carbon_.get(), nitrogen_.get());
    }

private:
    modelClass& model_;
    platform::UniqueFile eh_, carbon_, nitrogen_;
};

// The example's run as the headless host makes it, with the extra files;
// `grazing` and `manure` replace field 1's first-year grazing and manure
// files when they are not empty.
ExampleRun RunWithExtraFiles(const std::string& name, int years, const std::string& grazing,
                             const std::string& manure) {
    return RunOnExampleDrive(name, [years, &grazing, &manure] {
        if (!manure.empty()) {
            platform::UniqueFile file =
                platform::OpenUniqueFile("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\manu-1", "w");
            ASSERT_TRUE(file);
            std::fputs(manure.c_str(), file.get());
        }
        if (!grazing.empty()) {
            platform::UniqueFile file =
                platform::OpenUniqueFile("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\graz-1", "w");
            ASSERT_TRUE(file);
            std::fputs(grazing.c_str(), file.get());
            // The grazing step reads the animals' library, as an installed program finds it.
            const std::filesystem::path library = platform::ResolvePath("\\ManureVESK\\Library\\Lib_livestock");
            std::filesystem::create_directories(library);
            std::filesystem::copy(std::filesystem::path(VESK_SOURCE_DIR) / "data" / "Library" / "Lib_livestock",
                                  library, std::filesystem::copy_options::recursive);
        }
        RunControl control{nullptr, nullptr, 0, -1};
        char fluxFileNames[150] = "";
        ModelLinkArgs args;
        args.runControl = &control;
        args.yearCount = years;
        args.quiet = 1;
        args.fluxFileNames = fluxFileNames;
        ModelLink(args, [](modelClass& model, const ModelLinkArgs& a, int pass, int field) {
            FieldYearArgs f = FieldYearArgsOf(a, pass, field, model.year);
            FieldYearContext context;
            ExtraDailyFiles files(model, field);
            if (!files.Open()) {
                ADD_FAILURE() << "cannot create the extra daily files of field " << field;
                return 1;
            }
            context.partObserver = &files;
            if (const int code = model.SetUpFieldYear(f, context); code != 0) return code;
            for (model.julianDay = 1; model.julianDay <= kDaysPerYear; ++model.julianDay) {
                if (!model.RunFieldYearDay(f, context)) break;
            }
            return model.FinishFieldYear(f, context);
        });
    });
}

struct Example {
    const char* name;
    int years;
    const char* grazing = "";  // field 1's grazing file of year 1, when it is replaced
    const char* label = name;
    const char* manure = "";  // field 1's manure file of year 1, when it is replaced
};
// A crop field with fertilizer and tillage over a year boundary; the dairy
// farm's field, which takes the farm's manure; and that field grazed by a
// dairy cow a hectare from day 120 to 180, 12 hours a day, its excreta left
// on the field; and the crop field with 2000 kg C/ha of straw left on the
// surface on day 100, which enters the soil as it is worked in on day 123
// and as it decays into the top layer.
const Example kExamples[] = {
    {"seattle-corn", 2},
    {"dairy-farm", 2},
    {"dairy-farm", 2, "1\n120 180 1.0 0 0 0 0 12.0 0.0 0.0 1\n", "dairy-farm grazed"},
    {"seattle-corn", 2, "", "seattle-corn straw on the surface", "1\n100 2000 80 3 0\n"},
};

const ExampleRun& RunOf(const Example& e) {
    static std::map<std::string, ExampleRun> runs;
    auto found = runs.find(e.label);
    if (found == runs.end()) found = runs.emplace(e.label, RunWithExtraFiles(e.name, e.years, e.grazing, e.manure)).first;
    return found->second;
}

std::vector<std::string> FileLines(const ExampleRun& run, const char* stem, int year) {
    return ReadLines(run.File(FieldFile(1, stem, year)));
}

TEST(DayEhProcesses, TitleHeadingsAndOneRowADay) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = RunOf(e);
        ASSERT_EQ(run.exitStatus, 0) << e.label << ": " << (run.messages.empty() ? "" : run.messages.back());
        for (int year = 1; year <= e.years; ++year) {
            SCOPED_TRACE(std::string(e.label) + " year " + std::to_string(year));
            const auto lines = FileLines(run, "Day_EhProcesses", year);
            ASSERT_EQ(lines.size(), 5u + kDaysPerYear);
            EXPECT_EQ(lines[0].rfind("Daily Eh-driven processes at site ", 0), 0u);
            EXPECT_NE(lines[0].find(" in year " + std::to_string(year)), std::string::npos);
            const std::string header =
                "Julian    Eh     Decom.  Nitri. Denit. CH4-pr CH4-ox    CH4     N2O      SOC      O2   soil_N2O";
            EXPECT_EQ(lines[1], std::string(header.size(), '_'));
            EXPECT_EQ(lines[2], header);
            EXPECT_EQ(lines[3], "day       mV     kg C or N/ha/dayg");
            EXPECT_EQ(lines[4], lines[1]);
            for (int d = 1; d <= kDaysPerYear; ++d) {
                const auto cells = SplitCells(lines[4 + d]);
                ASSERT_EQ(cells.size(), 12u) << "day " << d;
                EXPECT_EQ(std::stoi(cells[0]), d);
                EXPECT_GT(std::stod(cells[9]), 1000.0) << "day " << d << ": the profile's SOC";
            }
            // The row's fixed widths: the day in 6, ten values in 7 and SOC in 9.
            EXPECT_EQ(lines[5].size(), 7u + 10 * 8 + 10 - 1) << lines[5];
        }
    }
}

// Every day the change of the soil's pools is what came in less what left,
// from the first day of the run across the year boundary to the last.
TEST(DaySoilBalances, CarbonAndNitrogenCloseEveryDay) {
    // The day's pools of some 10^5 kg C/ha are single-precision floats
    // (about 0.01 kg C/ha apart), printed with two decimals; a lost or
    // doubled flux of any size that matters is far above this.
    constexpr double kCarbonTolerance = 0.05;
    constexpr double kNitrogenTolerance = 0.01;
    for (const Example& e : kExamples) {
        const ExampleRun& run = RunOf(e);
        ASSERT_EQ(run.exitStatus, 0) << e.label << ": " << (run.messages.empty() ? "" : run.messages.back());
        double previousEndC = NAN, previousEndN = NAN;
        double co2 = 0.0, litter = 0.0, uptake = 0.0;
        for (int year = 1; year <= e.years; ++year) {
            SCOPED_TRACE(std::string(e.label) + " year " + std::to_string(year));
            const auto c = FileLines(run, "Day_SoilCBalance", year);
            const auto n = FileLines(run, "Day_SoilNBalance", year);
            ASSERT_EQ(c.size(), 2u + kDaysPerYear);
            ASSERT_EQ(n.size(), 2u + kDaysPerYear);
            EXPECT_EQ(c[0].rfind("Daily soil C balance at site ", 0), 0u);
            EXPECT_NE(c[0].find(" in year " + std::to_string(year) + ". Unit: kg C/ha"), std::string::npos);
            EXPECT_EQ(n[0].rfind("Daily soil N balance at site ", 0), 0u);
            EXPECT_NE(n[0].find(" in year " + std::to_string(year) + ". Unit: kg N/ha"), std::string::npos);
            ASSERT_EQ(SplitCells(c[1]).size(), 25u);
            ASSERT_EQ(SplitCells(n[1]).size(), 20u);
            for (int d = 1; d <= kDaysPerYear; ++d) {
                const auto cc = SplitCells(c[1 + d]);
                const auto nc = SplitCells(n[1 + d]);
                ASSERT_EQ(cc.size(), 25u) << "day " << d;
                ASSERT_EQ(nc.size(), 20u) << "day " << d;
                EXPECT_EQ(std::stoi(cc[0]), d);
                EXPECT_EQ(std::stoi(nc[0]), d);
                const double error = std::stod(cc[24]);
                EXPECT_NEAR(error, 0.0, kCarbonTolerance) << "day " << d << ": " << c[1 + d];
                EXPECT_NEAR(std::stod(nc[19]), 0.0, kNitrogenTolerance) << "day " << d << ": " << n[1 + d];

                // A day starts with the pools the day before ended with,
                // also from one year's last day to the next year's first.
                const double iniC = std::stod(cc[8]) + std::stod(cc[6]) + std::stod(cc[7]);
                const double iniN = std::stod(nc[1]) + std::stod(nc[2]);
                if (!std::isnan(previousEndC)) {
                    EXPECT_NEAR(iniC, previousEndC, 0.03) << "day " << d;
                    EXPECT_NEAR(iniN, previousEndN, 0.01) << "day " << d;
                }
                previousEndC = std::stod(cc[16]) + std::stod(cc[14]) + std::stod(cc[15]);
                previousEndN = std::stod(nc[3]) + std::stod(nc[4]);
                co2 += std::stod(cc[21]);
                litter += std::stod(cc[17]);
                uptake += std::stod(nc[12]);
            }
        }
        // The check is not empty: the soil respires, crops return litter and take up N.
        EXPECT_GT(co2, 500.0) << e.label;
        EXPECT_GT(litter, 100.0) << e.label;
        EXPECT_GT(uptake, 10.0) << e.label;
    }
}

// The grazed field's balance counts the excreta left on it as manure: its
// manure column holds more than the farm's deliveries to the field alone.
TEST(DaySoilBalances, GrazingExcretaAreTheFieldsManure) {
    auto manureC = [](const Example& e) {
        const ExampleRun& run = RunOf(e);
        double sum = 0.0;
        const auto lines = FileLines(run, "Day_SoilCBalance", 1);
        for (std::size_t i = 2; i < lines.size(); ++i) sum += std::stod(SplitCells(lines[i]).at(18));
        return sum;
    };
    EXPECT_GT(manureC(kExamples[2]), manureC(kExamples[1]) + 10.0);
}

}  // namespace
}  // namespace vesk::e2e
