#include "vesk/siteinput/working_file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/siteinput/engine_input_set.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/file_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace vesk::siteinput;
using vesk::platform::ScopedWriteFailure;
using vesk::testing::TestDrive;

constexpr const char* kSoil = "\\ManureVESK\\Result\\Inputs\\Soil-1";

// The site's working files and engine inputs, each written by one of the
// desktop's writers of whole files: a link at the name or a failed write.
class WorkingFileWrites : public ::testing::Test {
protected:
    void SetUp() override {
        outside_ = fs::temp_directory_path() / ("vesk-outside-" + std::to_string(::getpid()));
        fs::remove_all(outside_);
        fs::create_directories(outside_);
        drive_.Write("\\src", "copied\n");
    }
    void TearDown() override { fs::remove_all(outside_); }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    struct Writer {
        const char* what;
        std::string path;                  // the file written
        std::string linkAt;                // where the link is planted (the file, or its temporary name)
        std::string contents;              // what the file holds when written
        std::function<std::string()> write;  // "" when written, else the message given
    };

    std::vector<Writer> Writers() {
        const std::string unit = UnitSystemPath();
        const std::string part = "\\ManureVESK\\Result\\Inputs\\.site.part";
        return {
            {"a text file", "\\ManureVESK\\Result\\Inter\\DaymetFlag", "\\ManureVESK\\Result\\Inter\\DaymetFlag", "0",
             [] { return WriteTextFile("\\ManureVESK\\Result\\Inter\\DaymetFlag", "0").message; }},
            {"a working file", unit, unit, "0", [unit] { return WriteWorkingFile(unit, UnitSystemFile{0}).message; }},
            {"a copy", kSoil, kSoil, "copied\n",
             [this] {
                 drive_.messages().Clear();
                 return CopyFileChecked("\\src", kSoil) == 0 ? "" : LastMessage();
             }},
            {"an engine input set", "\\ManureVESK\\Result\\Inputs\\site", part, "site\n",
             [this] {
                 drive_.messages().Clear();
                 EngineInputSet set;
                 set.Write("\\ManureVESK\\Result\\Inputs\\site", "site\n");
                 return set.Commit() ? "" : LastMessage();
             }},
        };
    }

    std::string LastMessage() {
        const auto& messages = drive_.messages().Messages();
        return messages.empty() ? "(no message)" : messages.back().text;
    }

    TestDrive drive_;
    fs::path outside_;
};

// A link at the name, or at the temporary name a set is written under,
// pointing off the drive, to a file or to a name not there: what it points
// to is left as it was and the file is on the drive.
TEST_F(WorkingFileWrites, ALinkAtTheNameIsReplacedAndWhatItPointsToLeftAlone) {
    for (const Writer& w : Writers()) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (dangling ? ", a link to no file" : ", a link to a file"));
            const fs::path target = outside_ / "system-file";
            fs::remove(target);
            if (!dangling) std::ofstream(target) << "keep me\n";
            const fs::path link = vesk::platform::ResolvePath(w.linkAt);
            fs::create_directories(link.parent_path());
            fs::remove(link);
            fs::create_symlink(target, link);
            EXPECT_EQ(w.write(), "");
            if (dangling) {
                EXPECT_FALSE(fs::exists(target));
            } else {
                EXPECT_EQ(Read(target), "keep me\n");
            }
            const fs::path written = vesk::platform::ResolvePath(w.path);
            EXPECT_FALSE(fs::is_symlink(written));
            EXPECT_EQ(Read(written), w.contents);
            fs::remove(link);
        }
    }
}

// A write that fails as on a full drive is said, with the file and the
// reason, and the old file (or the set's previous inputs) stays.
TEST_F(WorkingFileWrites, AFailedWriteIsSaidWithTheFileAndTheReason) {
    const std::string expected[] = {
        "Cannot create \\ManureVESK\\Result\\Inter\\DaymetFlag: No space left on device",
        "Cannot create " + UnitSystemPath() + ": No space left on device",
        "Cannot copy \\src to " + std::string(kSoil) + ": No space left on device",
        "Cannot create \\ManureVESK\\Result\\Inputs\\site: No space left on device",
    };
    int k = 0;
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.what);
        const std::string named = fs::path(vesk::platform::ResolvePath(w.linkAt)).filename().string();
        drive_.Write(w.linkAt == w.path ? w.path : "\\ManureVESK\\Result\\Inputs\\site", "previous\n");
        ScopedWriteFailure failure(named);
        EXPECT_EQ(w.write(), expected[k++]);
        if (w.linkAt != w.path) {
            EXPECT_EQ(drive_.Read(w.path), "previous\n");
        }
    }
}

// Appending refuses a link at the name: what it points to stays.
TEST_F(WorkingFileWrites, AnAppendedCopyRefusesALink) {
    const fs::path target = outside_ / "system-file";
    std::ofstream(target) << "keep me\n";
    fs::create_symlink(target, vesk::platform::ResolvePath("\\combined"));
    EXPECT_EQ(CopyFileChecked2("\\src", "\\combined"), -1);
    EXPECT_EQ(LastMessage(),
              "Source file no exist!: it is a symbolic link, and a result is not written through a link");
    EXPECT_EQ(Read(target), "keep me\n");
}

}  // namespace
