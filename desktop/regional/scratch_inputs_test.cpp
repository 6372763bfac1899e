#include "vesk/regional/scratch_inputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_drive.h"
#include "vesk/regional/cell_writers.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace vesk::regional {
namespace {

namespace fs = std::filesystem;
using vesk::testing::TestDrive;

constexpr const char* kFile = "\\ManureVESK\\Result\\Inputs\\FarmCrop_1\\crop-1";

std::string HostText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ino_t Inode(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The bytes a cell after another leaves are its own, whatever the file held:
// longer, shorter, the same, or a folder removed since the first cell.
TEST(ScratchInputs, EachWriteLeavesExactlyItsBytes) {
    TestDrive drive;
    ScratchInputs scratch;
    const fs::path host = platform::ResolvePath(kFile);
    scratch.Write(kFile, "first cell, longer text\n");
    EXPECT_EQ(HostText(host), "first cell, longer text\n");
    const ino_t inode = Inode(host);
    scratch.Write(kFile, "short\n");
    EXPECT_EQ(HostText(host), "short\n");
    scratch.Write(kFile, "short\n");
    scratch.Write(kFile, "a good deal longer than the last\n");
    EXPECT_EQ(HostText(host), "a good deal longer than the last\n");
    scratch.Write(kFile, "");
    EXPECT_EQ(HostText(host), "");
    EXPECT_EQ(Inode(host), inode);  // written where it stands

    fs::remove_all(host.parent_path());
    scratch.Write(kFile, "after the folder went\n");
    EXPECT_EQ(drive.Read(kFile), "after the folder went\n");
}

// A name in another case is the drive's file of that name; a link or a
// file with a second name is replaced, never written through.
TEST(ScratchInputs, OtherCasesLinksAndSharedFiles) {
    TestDrive drive;
    drive.Write("\\ManureVESK\\Result\\Inputs\\SITE", "old\n");
    ScratchInputs scratch;
    scratch.Write("\\ManureVESK\\Result\\Inputs\\site", "new\n");
    const fs::path inputs = platform::ResolvePath("\\ManureVESK\\Result\\Inputs");
    EXPECT_EQ(HostText(inputs / "SITE"), "new\n");
    EXPECT_FALSE(fs::exists(inputs / "site"));

    const fs::path outside = drive.root() / "user-file";
    std::ofstream(outside) << "keep\n";
    fs::create_symlink(outside, inputs / "span");
    fs::create_hard_link(outside, inputs / "clim-1");
    scratch.Write("\\ManureVESK\\Result\\Inputs\\span", "1\n");
    scratch.Write("\\ManureVESK\\Result\\Inputs\\clim-1", "a\nb\n");
    EXPECT_EQ(HostText(outside), "keep\n");
    EXPECT_FALSE(fs::is_symlink(inputs / "span"));
    EXPECT_EQ(HostText(inputs / "span"), "1\n");
    EXPECT_EQ(HostText(inputs / "clim-1"), "a\nb\n");
}

// A file that cannot be written ends the run, whatever the reason: a cell
// passed over for it would be missing from tables that seem whole. A
// failure that comes once (the K-th file of a name) ends it as well, and
// each file asked for counts, whether or not its bytes change.
TEST(ScratchInputs, AFileThatCannotBeWrittenEndsTheRunNamingItAndTheReason) {
    const std::string site = "\\ManureVESK\\Result\\Inputs\\site";
    const std::string drivesTail = ". The drive cannot hold the run's files; the run stopped, and the tables of the run "
                                   "before it are as they were.";
    const struct {
        const char* failing;  // VESK_FAIL_WRITE, or "" for a folder at the name
        int writtenFirst;     // writes that go through before the one that fails
        std::string said;
    } cases[] = {
        {"", 0, "Cannot create " + site + ": Is a directory. The run stopped, and the tables of the run before it are "
                "as they were."},
        {"site", 0, "Cannot create " + site + ": No space left on device" + drivesTail},
        {"Inputs/site@3", 2, "Cannot create " + site + ": No space left on device" + drivesTail},
        {"site@2=EROFS", 1, "Cannot create " + site + ": Read-only file system" + drivesTail},
        {"site@2=EACCES", 1, "Cannot create " + site + ": Permission denied. The run stopped, and the tables of the "
                             "run before it are as they were."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        TestDrive drive;
        if (*c.failing == '\0') fs::create_directories(platform::ResolvePath(site));
        platform::ScopedWriteFailure failing(c.failing);
        ScratchInputs scratch;
        for (int k = 0; k < c.writtenFirst; ++k) scratch.Write(site, "same bytes\n");
        EXPECT_THROW(scratch.Write(site, "x\n"), platform::ExitRequested);
        ASSERT_FALSE(drive.messages().Messages().empty());
        EXPECT_EQ(drive.messages().Messages().back().text, c.said);
        // The failed write changed nothing of the file's bytes.
        if (c.writtenFirst > 0) {
            EXPECT_EQ(drive.Read(site), "same bytes\n");
        }
        // Through a planned set, as the cell writers write, likewise.
        if (std::string(c.failing).find('@') != std::string::npos) continue;
        EXPECT_THROW(scratch.WritePlanned([&](siteinput::EngineInputSet& set) {
            set.Write("\\ManureVESK\\Result\\Inputs\\span", "1\n");
            set.Write(site, "x\n");
            return 0;
        }), platform::ExitRequested);
    }
}

// A cell writer's plan goes through with its own outcome, and a set that
// plans a removal is written the site run's way, ending the run likewise.
TEST(ScratchInputs, APlansOutcomeAndASetWithRemovals) {
    TestDrive drive;
    ScratchInputs scratch;
    EXPECT_EQ(scratch.WritePlanned([](siteinput::EngineInputSet&) { return 1; }), 1);
    EXPECT_EQ(scratch.WritePlanned([](siteinput::EngineInputSet& set) {
        set.Write("\\ManureVESK\\Result\\Inputs\\span", "1\n");
        return 0;
    }), 0);
    EXPECT_EQ(drive.Read("\\ManureVESK\\Result\\Inputs\\span"), "1\n");
    drive.Write("\\ManureVESK\\Result\\Inputs\\old-1", "old\n");
    fs::create_directories(platform::ResolvePath("\\ManureVESK\\Result\\Inputs\\.site.part"));
    EXPECT_THROW(scratch.WritePlanned([](siteinput::EngineInputSet& set) {
        set.Remove("\\ManureVESK\\Result\\Inputs\\old-1");
        set.Write("\\ManureVESK\\Result\\Inputs\\site", "x\n");
        return 0;
    }), platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text,
              "Cannot create \\ManureVESK\\Result\\Inputs\\site: Is a directory. The run stopped, and the tables of "
              "the run before it are as they were.");
    EXPECT_EQ(drive.Read("\\ManureVESK\\Result\\Inputs\\old-1"), "old\n");
}

}  // namespace
}  // namespace vesk::regional
