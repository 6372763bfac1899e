/*
 * Tests the crop parameter library against a fixture written to a test drive at CropLibraryPath().
 * The tests cover full reads, the copy into parallel arrays, the exits on a missing or damaged
 * file, and the rewrite round trip and its refusals. Fixture returns the file's raw bytes, and
 * WithLine derives damaged variants from it line by line. Columns fills every output with -9 or
 * "unset" first, so a test can tell whether a refused read wrote anything.
 */
#include "vesk/siteinput/crop_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace {

using namespace vesk::siteinput;
using vesk::testing::TestDrive;

std::string Fixture() {
    // Binary mode keeps the stored bytes, so a test can compare the drive's file with the fixture
    // byte for byte.
    std::ifstream in(std::string(VESK_SITEINPUT_TESTDATA) + "/library/lib_crop/Crop_parameters.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture with line `index` (0 = header) replaced, or removed when
// `replacement` is empty.
std::string WithLine(std::size_t index, const std::string& replacement) {
    std::istringstream in(Fixture());
    std::string out;
    std::size_t n = 0;
    for (std::string line; std::getline(in, line); ++n) {
        if (n == index) {
            if (!replacement.empty()) out += replacement + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

// Holds every output of ReadCropParameterLibrary; reals[v] receives value index v of each row.
struct Columns {
    int codes[kCropLibraryRows];
    CropName names[kCropLibraryRows];
    float reals[kCropLibraryReals][kCropLibraryRows];
    int perennial[kCropLibraryRows];

    // Sentinels, so a test can see whether a refused read wrote anything.
    Columns() {
        std::fill(std::begin(codes), std::end(codes), -9);
        for (auto& name : names) std::snprintf(name, sizeof name, "unset");
        for (auto& column : reals) std::fill(std::begin(column), std::end(column), -9.0f);
        std::fill(std::begin(perennial), std::end(perennial), -9);
    }
    void Read() {
        // reals[0] to reals[13] are passed in parameter order, from maxBiomass to vascularity.
        ReadCropParameterLibrary(codes, names, reals[0], reals[1], reals[2], reals[3], reals[4], reals[5], reals[6],
                                 reals[7], reals[8], reals[9], reals[10], reals[11], reals[12], reals[13], perennial);
    }
};

TEST(CropLibrary, ReadsTheWholeFile) {
    TestDrive drive;
    drive.Write(CropLibraryPath(), Fixture());
    CropLibrary library;
    const ReadOutcome outcome = ReadCropLibraryFile(CropLibraryPath(), library);
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(library.header, "Crop parameters of the test library (not real values)");
    // 17 names: ID, Name, the 14 values and Perennial.
    ASSERT_EQ(library.columns.size(), 17u);
    EXPECT_EQ(library.columns[16], "Perennial");
    EXPECT_EQ(library.rows[1].name, "Corn");
    EXPECT_EQ(library.rows[1].MaxBiomass(), 8001.0f);
    EXPECT_EQ(library.rows[90].code, 90);
    EXPECT_EQ(library.rows[10].perennial, 1);
    // The fixture's trailing words number 17 as well.
    EXPECT_EQ(library.closing.size(), 17u);
}

TEST(CropLibrary, ReadCropParameterLibraryFillsTheColumns) {
    TestDrive drive;
    drive.Write(CropLibraryPath(), Fixture());
    Columns c;
    c.Read();
    EXPECT_EQ(c.codes[0], 0);
    EXPECT_STREQ(c.names[0], "Fallow");
    EXPECT_STREQ(c.names[1], "Corn");
    EXPECT_EQ(c.reals[0][1], 8001.0f);    // biomass
    EXPECT_EQ(c.reals[1][1], 0.4f);       // grain fraction
    EXPECT_EQ(c.reals[5][1], 50.0f);      // grain C/N
    EXPECT_EQ(c.reals[11][1], 2550.0f);   // degree days
    EXPECT_EQ(c.reals[13][90], 1.0f);     // vascularity
    EXPECT_EQ(c.perennial[10], 1);
    EXPECT_EQ(c.codes[90], 90);
}

TEST(CropLibrary, AMissingLibraryEndsTheProcess) {
    TestDrive drive;
    Columns c;
    // No file was written, so the missing-file exit is taken; here it arrives as a thrown
    // ExitRequested.
    EXPECT_THROW(c.Read(), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text,
              "Cannot open \\ManureVESK\\Library\\lib_crop\\Crop_parameters.txt");
}

TEST(CropLibrary, ADamagedLibraryIsRefusedNamingTheRowAndTouchesNothing) {
    TestDrive drive;
    struct Case {
        std::string contents;
        const char* detail;
    };
    const Case cases[] = {
        {WithLine(92, "") + "", "the crop code of row 90 (crop type 90) \"end\" is not a whole number"},
        {WithLine(3, "1 " + std::string(100, 'n') + " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 0"),
         "is longer than 99 characters"},
        {WithLine(5, "3 Crop3 8003 0.4 0.2 0.2 0.2 50 80 x 80 150 30 2550 1 1 0"),
         "value 10 of row 3 (crop type 3) \"x\" is not a number"},
        {"header only\n", "column name 1 is missing"},
        {WithLine(0, std::string(300, 'h')), "the header line is longer than 299 characters"},
    };
    for (const Case& c : cases) {
        drive.Write(CropLibraryPath(), c.contents);
        Columns columns;
        EXPECT_THROW(columns.Read(), vesk::platform::ExitRequested);
        const std::string message = drive.messages().Messages().back().text;
        EXPECT_EQ(message.rfind("Error in file \\ManureVESK\\Library\\lib_crop\\Crop_parameters.txt: ", 0), 0u)
            << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << message;
        EXPECT_EQ(columns.codes[0], -9) << "nothing of a refused library reaches the caller";
        EXPECT_STREQ(columns.names[0], "unset");
    }
    // Too few rows, with nothing after them.
    std::string shortLibrary;
    std::istringstream in(Fixture());
    std::string line;
    // Header, column line and rows 0 to 47 make 50 lines, so the reader stops before row 48.
    for (int n = 0; n < 50 && std::getline(in, line); ++n) shortLibrary += line + "\n";
    drive.Write(CropLibraryPath(), shortLibrary);
    CropLibrary library;
    // Called directly so the refusal comes back as a message instead of ending the process.
    EXPECT_NE(ReadCropLibraryFile(CropLibraryPath(), library).message.find("the library ends before row 48"),
              std::string::npos);
}

TEST(CropLibrary, TheCreatorsLayoutReadsBackAndRewritesIdentically) {
    TestDrive drive;
    drive.Write(CropLibraryPath(), Fixture());
    CropLibrary library;
    ASSERT_TRUE(ReadCropLibraryFile(CropLibraryPath(), library));
    // Editing a name and the first value of row 5 shows that the rewrite carries changes and not
    // just the fixture's text.
    library.rows[5].name = "Barley";
    library.rows[5].values[0] = 5000.5f;
    ASSERT_TRUE(WriteCropLibraryFile(CropLibraryPath(), library));
    const std::string written = drive.Read(CropLibraryPath());
    std::istringstream lines(written);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, library.header);
    std::getline(lines, line);
    // ID and Name each fill 15 characters and a blank: 32 characters.
    EXPECT_EQ(line.substr(0, 32), "             ID            Name ");
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 32), "              0          Fallow ");
    // 32 for code and name, 14 values of 15 characters with no blank between them, and 16 for the
    // perennial flag and its blank.
    EXPECT_EQ(line.size(), 32u + 14u * 15u + 16u);

    CropLibrary back;
    ASSERT_TRUE(ReadCropLibraryFile(CropLibraryPath(), back));
    EXPECT_EQ(back.rows[5].name, "Barley");
    EXPECT_EQ(back.rows[5].MaxBiomass(), 5000.5f);
    EXPECT_EQ(back.closing, library.closing);
    // Formatting the text read back gives the same text again, so a single write reaches a stable
    // layout.
    EXPECT_EQ(FormatCropLibrary(back), written);
}

TEST(CropLibrary, ANameWithABlankIsNotSaved) {
    TestDrive drive;
    drive.Write(CropLibraryPath(), Fixture());
    CropLibrary library;
    ASSERT_TRUE(ReadCropLibraryFile(CropLibraryPath(), library));
    // The blank would make this read back as two words and shift every value of row 7.
    library.rows[7].name = "Sugar cane";
    const WriteOutcome outcome = WriteCropLibraryFile(CropLibraryPath(), library);
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.message.find("\"Sugar cane\" of crop type 7 must be one word"), std::string::npos);
    // The name check refuses before anything is written, so the fixture's bytes remain.
    EXPECT_EQ(drive.Read(CropLibraryPath()), Fixture()) << "the library stays as it was";
}

}  // namespace
