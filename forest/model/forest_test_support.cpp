/*
 * Test helpers for the forest model: a document that replays scripted actions by pump count, a
 * scratch drive seeded from testdata/site with a generated climate for years 1 and 2, a loader
 * that reads a year's start files as the upland year does, a filter for a record's day rows, and a
 * catcher of fatal exits.
 */
#include "forest_test_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "forest_files.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::testing {

// Counts the pump first, so the action keyed N runs on the Nth call.
void ScriptedDocument::PumpMessage() {
    ++pumps;
    const auto action = actions.find(pumps);
    if (action != actions.end()) action->second(*this);
}

// Skips idle pumps: with actions at 5 and 9 and pumps at 5, pumps becomes 8 so the next
// PumpMessage fires 9; false once no action lies beyond the current count.
bool ScriptedDocument::WaitMessage() {
    const auto next = actions.upper_bound(pumps);
    if (next == actions.end()) return false;
    pumps = next->first - 1;
    return true;
}

ForestSiteDrive::ForestSiteDrive() {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(FOREST_TESTDATA_DIR "/site")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        WriteInput(entry.path().filename().string(), text.str());
    }
    platform::MakeDirectories("\\DATA\\RECORD");
    WriteInput("drain", "999.900000");
    WriteClimate(1);
    WriteClimate(2);
}

void ForestSiteDrive::WriteClimate(int year, const std::map<int, float>& rainCmByDay) {
    std::string text;
    for (int day = 1; day <= 365; ++day) {
        // A sine of period 365 days shifted by 110 days, ranging from 2 to 18; the maximum and
        // minimum columns are this mean plus and minus 4.
        const double mean = 10.0 + 8.0 * std::sin(2.0 * 3.14159265 * (day - 110) / 365.0);
        const auto rain = rainCmByDay.find(day);
        Appendf(text, "%4d %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n", day, mean + 4.0, mean - 4.0, mean,
                rain == rainCmByDay.end() ? 0.0 : rain->second, 400.0, 12.0);
    }
    WriteInput(Format("CLIM_%d.day", year), text);
}

void ForestSiteDrive::WriteInput(const std::string& name, const std::string& contents) {
    Write(InputPath(name), contents);
}

std::string ForestSiteDrive::ReadInput(const std::string& name) const { return Read(InputPath(name)); }

std::string ForestSiteDrive::ReadRecord(const std::string& name) const { return Read(RecordPath(name)); }

bool ForestSiteDrive::RecordExists(const std::string& name) const { return platform::FileExists(RecordPath(name)); }

bool ForestSiteDrive::InputExists(const std::string& name) const { return platform::FileExists(InputPath(name)); }

std::unique_ptr<CForestModel> LoadYear(int year) {
    auto model = std::make_unique<CForestModel>();
    // The year is set before any reader runs, and the readers follow the upland year's order, with
    // InitYearState after ReadSiteAndLand.
    model->year = year;
    model->ReadSiteAndLand();
    model->InitYearState();
    model->ReadSoilParameters();
    model->ReadUpperstoryState();
    model->ReadUnderstoryState();
    model->ReadGroundGrowthState();
    model->ReadSpeciesParameters(0);
    model->ReadSpeciesParameters(1);
    model->ReadSoilState();
    model->ReadYearClimate();
    return model;
}

std::vector<std::string> DayRows(const std::string& text) {
    std::vector<std::string> rows;
    for (const std::string& line : vesk::testing::Lines(text)) {
        // Leading spaces are skipped, so right-aligned day numbers count; blank lines and header
        // lines are dropped.
        std::size_t i = 0;
        while (i < line.size() && line[i] == ' ') ++i;
        if (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) rows.push_back(line);
    }
    return rows;
}

std::string FatalMessage(vesk::testing::TestDrive& drive, const std::function<void()>& body) {
    // Cleared first, so the message returned is one the body showed; an empty string when it
    // showed none.
    drive.messages().Clear();
    EXPECT_THROW(body(), platform::ExitRequested);
    const auto& shown = drive.messages().Messages();
    return shown.empty() ? std::string() : shown.back().text;
}

}  // namespace vesk::forest::testing
