#include "vesk/regional/scratch_inputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_drive.h"
#include "vesk/regional/cell_writers.h"
#include "vesk/platform/paths.h"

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
    ASSERT_TRUE(scratch.Write(kFile, "first cell, longer text\n"));
    EXPECT_EQ(HostText(host), "first cell, longer text\n");
    const ino_t inode = Inode(host);
    ASSERT_TRUE(scratch.Write(kFile, "short\n"));
    EXPECT_EQ(HostText(host), "short\n");
    ASSERT_TRUE(scratch.Write(kFile, "short\n"));
    ASSERT_TRUE(scratch.Write(kFile, "a good deal longer than the last\n"));
    EXPECT_EQ(HostText(host), "a good deal longer than the last\n");
    ASSERT_TRUE(scratch.Write(kFile, ""));
    EXPECT_EQ(HostText(host), "");
    EXPECT_EQ(Inode(host), inode);  // written where it stands

    fs::remove_all(host.parent_path());
    ASSERT_TRUE(scratch.Write(kFile, "after the folder went\n"));
    EXPECT_EQ(drive.Read(kFile), "after the folder went\n");
}

// A name in another case is the drive's file of that name; a link or a
// file with a second name is replaced, never written through.
TEST(ScratchInputs, OtherCasesLinksAndSharedFiles) {
    TestDrive drive;
    drive.Write("\\ManureVESK\\Result\\Inputs\\SITE", "old\n");
    ScratchInputs scratch;
    ASSERT_TRUE(scratch.Write("\\ManureVESK\\Result\\Inputs\\site", "new\n"));
    const fs::path inputs = platform::ResolvePath("\\ManureVESK\\Result\\Inputs");
    EXPECT_EQ(HostText(inputs / "SITE"), "new\n");
    EXPECT_FALSE(fs::exists(inputs / "site"));

    const fs::path outside = drive.root() / "user-file";
    std::ofstream(outside) << "keep\n";
    fs::create_symlink(outside, inputs / "span");
    fs::create_hard_link(outside, inputs / "clim-1");
    ASSERT_TRUE(scratch.Write("\\ManureVESK\\Result\\Inputs\\span", "1\n"));
    ASSERT_TRUE(scratch.Write("\\ManureVESK\\Result\\Inputs\\clim-1", "a\nb\n"));
    EXPECT_EQ(HostText(outside), "keep\n");
    EXPECT_FALSE(fs::is_symlink(inputs / "span"));
    EXPECT_EQ(HostText(inputs / "span"), "1\n");
    EXPECT_EQ(HostText(inputs / "clim-1"), "a\nb\n");
}

TEST(ScratchInputs, AFileThatCannotBeWrittenIsNamed) {
    TestDrive drive;
    fs::create_directories(platform::ResolvePath("\\ManureVESK\\Result\\Inputs\\site"));
    ScratchInputs scratch;
    EXPECT_FALSE(scratch.Write("\\ManureVESK\\Result\\Inputs\\site", "x\n"));
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_EQ(drive.messages().Messages().back().text, "Cannot create \\ManureVESK\\Result\\Inputs\\site");
    // A cell writer's plan goes through with its own outcome.
    EXPECT_EQ(scratch.WritePlanned([](siteinput::EngineInputSet&) { return 1; }), 1);
    EXPECT_EQ(scratch.WritePlanned([](siteinput::EngineInputSet& set) {
        set.Write("\\ManureVESK\\Result\\Inputs\\span", "1\n");
        return 0;
    }), 0);
    EXPECT_EQ(drive.Read("\\ManureVESK\\Result\\Inputs\\span"), "1\n");
}

}  // namespace
}  // namespace vesk::regional
