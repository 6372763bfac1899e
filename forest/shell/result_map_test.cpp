// The result map on a small grid: the annual map's colours and sums
// against hand values, the cells without a report, and the day buttons.
#include "result_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::shell {
namespace {

namespace fs = std::filesystem;
using platform::MakeRgb;

TEST(ResultMap, AnnualColoursFollowTheItemRulesHeldToTheChannelRange) {
    EXPECT_EQ(AnnualCellColor(1, 2000), MakeRgb(255, 235, 255));  // P 235: R 285 held to 255
    EXPECT_EQ(AnnualCellColor(3, 100), MakeRgb(215, 165, 195));   // P 215
    EXPECT_EQ(AnnualCellColor(7, 10), MakeRgb(0, 0, 0));          // P -245
    EXPECT_EQ(AnnualCellColor(4, 2), MakeRgb(60, 110, 80));       // P 60
}

TEST(ResultMap, TheAnnualMapSumsEachVegetationsFluxAndAreaAndGoesOnPastAMissingReport) {
    const fs::path root = fs::temp_directory_path() / "forest_result_map";
    fs::remove_all(root);
    fs::create_directories(root / "DATA/RECORD");
    platform::SetDriveRootOverride(root);
    // Two rows of three: one cell outside, two slash pine, two cypress, one
    // slash pine without its report.
    std::ofstream(root / "DATA/FL_VegeMap.txt") << "-1 0 1\n0 1 0\n";
    auto report = [&](int cell, float gpp) {
        std::ofstream out(root / "DATA/RECORD" / ("year1_" + std::to_string(cell)));
        for (int i = 0; i < 12; ++i) out << "line " << i << "\n";
        out << "Total " << gpp << " 2 3 4 5 6 7 8 9 10 11 12\n";
    };
    report(10102, 1000);
    report(10103, 3000);
    report(10201, 2000);
    report(10202, 5000);
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    ResultMapDialog map;
    map.BeginModal();
    map.Controls().SetText(ResultMapDialog::kColumns, "3");
    map.Controls().SetText(ResultMapDialog::kRows, "2");
    map.Controls().SetSelection(ResultMapDialog::kAnnualItem, 0);
    map.DrawAnnualMap();
    // Slash pine: 1000 + 2000 (+ 0 for the missing 10203), x 0.09 kg.
    EXPECT_DOUBLE_EQ(map.fluxSum[0], 3000 * 0.09);
    EXPECT_DOUBLE_EQ(map.fluxSum[1], 8000 * 0.09);
    EXPECT_DOUBLE_EQ(map.areaSum[0], 2700);
    EXPECT_DOUBLE_EQ(map.areaSum[1], 1800);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_NE(sink.Messages()[0].text.find("year1_10203, 0"), std::string::npos);

    // The day buttons stay within the year.
    map.Controls().SetText(ResultMapDialog::kDay, "365");
    map.OnNextDay();
    EXPECT_EQ(map.MapDay, 365);
    map.Controls().SetText(ResultMapDialog::kDay, "1");
    map.OnPreviousDay();
    EXPECT_EQ(map.MapDay, 1);
    platform::SetDriveRootOverride(std::nullopt);
    fs::remove_all(root);
}

// A map whose files are not there says which and what to lay, and the
// dialog stays for another Draw.
TEST(ResultMap, AMissingGridFileIsNamedWithWhatToLay) {
    const fs::path root = fs::temp_directory_path() / "forest_result_map_missing";
    fs::remove_all(root);
    fs::create_directories(root / "DATA");
    platform::SetDriveRootOverride(root);
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    ResultMapDialog map;
    map.BeginModal();
    map.Controls().SetSelection(ResultMapDialog::kAnnualItem, 0);
    map.DrawAnnualMap();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text.rfind("Cannot open \\DATA\\FL_VegeMap.txt\nThe maps draw", 0), 0u)
        << sink.Messages()[0].text;
    std::ofstream(root / "DATA/FL_VegeMap.txt") << "0 0\n0 0\n";
    map.Controls().SetText(ResultMapDialog::kColumns, "2");
    map.Controls().SetText(ResultMapDialog::kRows, "2");
    map.Controls().SetSelection(ResultMapDialog::kDailyItem, 11);
    map.DrawDailyMap(false);
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[1].text.rfind("Cannot open \\DATA\\1996_WT.txt\nThe daily map draws", 0), 0u)
        << sink.Messages()[1].text;
    EXPECT_FALSE(map.Ended());
    platform::SetDriveRootOverride(std::nullopt);
    fs::remove_all(root);
}

// The titles name the watershed the database chooses; without one, the
// program's own study area.
TEST(ResultMap, TheTitlesNameTheWatershedOfTheDatabase) {
    const fs::path root = fs::temp_directory_path() / "forest_result_map_area";
    fs::remove_all(root);
    fs::create_directories(root / "DATA/INPUTS");
    fs::create_directories(root / "DATA/Lib_HX");
    platform::SetDriveRootOverride(root);
    EXPECT_EQ(StudyAreaName(), kStudyArea);
    std::ofstream(root / "DATA/INPUTS/WatershedDatabase") << "1\nC:\\data\\Lib_HX\\index\n";
    EXPECT_EQ(StudyAreaName(), kStudyArea);  // no index file yet
    std::ofstream(root / "DATA/Lib_HX/index") << "Valley\n";
    EXPECT_EQ(StudyAreaName(), "Valley");
    platform::SetDriveRootOverride(std::nullopt);
    fs::remove_all(root);
}

}  // namespace
}  // namespace vesk::forest::shell
