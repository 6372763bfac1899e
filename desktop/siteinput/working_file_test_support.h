#pragma once
// Test support for the working files: a round trip through a file, and
// laying a file of the repository into the scratch drive.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::siteinput::testing {

// Maize (crop type 1): sown on 1 May, harvested on 1 October.
inline CropRecord TestMaize() {
    CropRecord c;
    c.order = 1;
    c.cropType = 1;
    c.plantMonth = 5;
    c.plantDay = 1;
    c.harvestMonth = 10;
    c.harvestDay = 1;
    c.harvestYear = 1;
    c.residueLeft = 0.5f;
    c.maxYield = 3000;
    c.grainFraction = 0.4f;
    c.leafFraction = 0.2f;
    c.stemFraction = 0.2f;
    c.rootFraction = 0.2f;
    c.grainCN = 50;
    c.leafCN = 80;
    c.stemCN = 80;
    c.rootCN = 80;
    c.thermalDegreeDays = 2550;
    c.waterRequirement = 150;
    c.optimumTemperature = 30;
    c.nFixationIndex = 1;
    c.vascularity = 1;
    return c;
}

// Writes `file` in `layout` (making its folder), checks the bytes, reads it
// back and checks that it formats to the same bytes again.
template <class File>
void ExpectRoundTrip(vesk::testing::TestDrive& drive, const std::string& path, const File& file,
                     FileLayout layout, const std::string& bytes) {
    vesk::platform::MakeDirectories(path.substr(0, path.rfind('\\')));
    const WriteOutcome written = WriteWorkingFile(path, file, layout);
    ASSERT_TRUE(written) << written.message;
    EXPECT_EQ(drive.Read(path), bytes) << path;
    File back{};
    const ReadOutcome outcome = ReadWorkingFile(path, back);
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(Format(back, layout), bytes) << path;
}

// Copies a file of the repository (path relative to its root) to a system
// path of the drive.
inline void LayRepositoryFile(vesk::testing::TestDrive& drive, const std::string& relative,
                              const std::string& systemPath) {
    std::ifstream in(std::string(VESK_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(in.good() || in.eof()) << relative;
    drive.Write(systemPath, text.str());
}

}  // namespace vesk::siteinput::testing
