#include "vesk/platform/paths.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vesk/platform/result_file.h"

namespace vesk::platform {
namespace {

namespace fs = std::filesystem;

// A fresh drive root per test.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vesk-paths-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        SetDriveRootOverride(root_);
    }
    void TearDown() override {
        SetDriveRootOverride(std::nullopt);
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    void Touch(const fs::path& relative, const std::string& contents = "x") {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << contents;
    }
    std::string Read(const fs::path& relative) const {
        std::ifstream in(root_ / relative, std::ios::binary);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::vector<std::string> Entries(const fs::path& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ / relative)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

TEST_F(PathsTest, ResolvesSystemPathsUnderTheDriveRoot) {
    Touch("ManureVESK/Result/Inputs/soil-1");
    Touch("data/Lib_HX/x.txt");

    struct Case {
        const char* systemPath;
        const char* expected;  // relative to the root
    };
    const Case cases[] = {
        {"\\ManureVESK\\Result\\Inputs\\soil-1", "ManureVESK/Result/Inputs/soil-1"},
        {"\\manurevesk\\RESULT\\inputs\\SOIL-1", "ManureVESK/Result/Inputs/soil-1"},
        {"C:\\ManureVESK/result\\INPUTS/soil-1", "ManureVESK/Result/Inputs/soil-1"},
        {"C:\\data\\lib_hx\\X.TXT", "data/Lib_HX/x.txt"},
        {"c:/DATA/Lib_HX/x.txt", "data/Lib_HX/x.txt"},
        {"c:data\\lib_hx", "data/Lib_HX"},
        {"manurevesk\\result", "ManureVESK/Result"},
        {"\\\\ManureVESK\\\\Result\\.\\Inputs\\", "ManureVESK/Result/Inputs"},
        {"\\ManureVESK\\RESULT\\INTER\\ManureFieldAll.txt",
         "ManureVESK/Result/INTER/ManureFieldAll.txt"},
        {"\\New\\Sub Dir\\File.TXT", "New/Sub Dir/File.TXT"},
        {"\\ManureVESK\\..\\..\\..\\data", "data"},
        {"..\\DATA\\lib_hx\\..\\Lib_HX\\x.txt", "data/Lib_HX/x.txt"},
        {"\\data\\x.txt\\..\\Lib_HX", "data/Lib_HX"},
        {"", ""},
        {"\\", ""},
        {"C:", ""},
        {"..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemPath);
        const fs::path expected = *c.expected ? root_ / c.expected : root_;
        EXPECT_EQ(ResolvePath(c.systemPath), expected);
    }
}

// A host path the user picked or typed is used as given when it exists so,
// outside the drive too; one the system built on a picked folder (its own
// "\\sub\\file" tail on a host folder) resolves like a drive path: both
// separators, components matched without regard to case.
TEST_F(PathsTest, AHostPathIsUsedAsGivenOrResolvedLikeADrivePath) {
    const fs::path picked = root_ / "Picked";
    SetDriveRootOverride(root_ / "drive");
    Touch("drive/ManureVESK/Result/Inputs/soil-1");
    Touch("Picked/Alpha/lib_clim/2012/wx.txt");
    Touch("Picked/Alpha/GIS/Alpha_1.txt");
    Touch("Picked/Alpha/GIS/ALPHA_1.txt");
    Touch("Picked/odd\\name.txt");  // a host file whose name holds a backslash

    struct Case {
        std::string given;  // after the picked folder
        const char* expected;  // relative to the picked folder
    };
    const Case cases[] = {
        {"/Alpha/lib_clim/2012/wx.txt", "Alpha/lib_clim/2012/wx.txt"},
        {"/Alpha/lib_clim\\2012\\wx.txt", "Alpha/lib_clim/2012/wx.txt"},
        {"/Alpha\\LIB_CLIM\\2012\\WX.TXT", "Alpha/lib_clim/2012/wx.txt"},
        {"/alpha/gis\\Alpha_1.txt", "Alpha/GIS/ALPHA_1.txt"},  // the first in byte order, whatever the spelling
        {"/Alpha/GIS\\alpha_1.txt", "Alpha/GIS/ALPHA_1.txt"},
        {"/Alpha/GIS/ALPHA_1.txt", "Alpha/GIS/ALPHA_1.txt"},     // exact
        {"/odd\\name.txt", "odd\\name.txt"},                    // exists as given
        {"/Alpha\\.\\GIS\\..\\lib_clim\\\\2012\\wx.txt", "Alpha/lib_clim/2012/wx.txt"},
        {"/ALPHA\\new\\Table.csv", "Alpha/new/Table.csv"},     // new parts as written
        {"/Beta\\x.txt", "Beta/x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(ResolvePath(picked.string() + c.given), picked / c.expected);
    }
    // Through the file functions too.
    EXPECT_TRUE(FileExists(picked.string() + "/alpha\\LIB_clim\\2012\\wx.txt"));
    EXPECT_TRUE(MakeDirectories(picked.string() + "/Alpha\\Record\\Region"));
    EXPECT_TRUE(fs::is_directory(picked / "Alpha/Record/Region"));
    EXPECT_TRUE(WriteFileAtomically(picked.string() + "/alpha\\record\\REGION\\t.csv", "t"));
    EXPECT_EQ(Read("Picked/Alpha/Record/Region/t.csv"), "t");
    // A missing host path outside the drive stays as given.
    const fs::path outside = root_.parent_path() / (root_.filename().string() + "-Outside.txt");
    EXPECT_EQ(ResolvePath(outside.string()), outside);
    // A resolved path resolves to itself.
    const std::string resolved = ResolvePath("\\manurevesk\\result\\inputs\\SOIL-1").string();
    EXPECT_EQ(resolved, (root_ / "drive/ManureVESK/Result/Inputs/soil-1").string());
    EXPECT_EQ(ResolvePath(resolved), fs::path(resolved));
}

TEST_F(PathsTest, DrivePathOfNamesAHostPathInsideTheDriveAsTheSystemDoes) {
    Touch("ManureVESK/Lib/site.vsk");
    EXPECT_EQ(DrivePathOf((root_ / "ManureVESK/Lib/site.vsk").string()), "\\ManureVESK\\Lib\\site.vsk");
    EXPECT_EQ(DrivePathOf((root_ / "ManureVESK/./x/../Lib/new.vsk").string()), "\\ManureVESK\\Lib\\new.vsk");
    // A system path stays as written; a host path outside the drive, even one
    // that only begins with the root's name, has no system path.
    EXPECT_EQ(DrivePathOf("\\ManureVESK\\Lib\\site.vsk"), "\\ManureVESK\\Lib\\site.vsk");
    EXPECT_EQ(DrivePathOf((root_.string() + "-Outside/site.vsk")), std::nullopt);
    EXPECT_EQ(DrivePathOf((root_ / "../elsewhere.vsk").string()), std::nullopt);
}

// Two entries that differ only in case: every spelling lands on the first
// in byte order, so every program reads and writes the same one.
TEST_F(PathsTest, TakesTheFirstInByteOrderWhateverTheSpelling) {
    Touch("Dup/Site");
    Touch("Dup/SITE");
    Touch("Dup/site");
    Touch("Dup/\xc3\x84rger");  // non-ASCII letters are not folded
    Touch("Mix/sITE");
    Touch("Mix/SiTe");
    Touch("ManureVESK/Result/Inter/ManureFieldAll.txt");
    Touch("ManureVESK/RESULT/INTER/ManureFieldAll.txt");

    struct Case {
        const char* systemPath;
        const char* expected;
    };
    const Case cases[] = {
        {"\\dup\\site", "Dup/SITE"},
        {"\\dup\\Site", "Dup/SITE"},
        {"\\dup\\SITE", "Dup/SITE"},
        {"\\dup\\sItE", "Dup/SITE"},
        {"\\dup\\\xc3\xa4rger", "Dup/\xc3\xa4rger"},
        {"\\mix\\site", "Mix/SiTe"},
        {"\\MIX\\SITE", "Mix/SiTe"},
        {"\\Mix\\sITE", "Mix/SiTe"},
        {"\\ManureVESK\\Result\\Inter\\ManureFieldAll.txt", "ManureVESK/RESULT/INTER/ManureFieldAll.txt"},
        {"\\ManureVESK\\RESULT\\INTER\\ManureFieldAll.txt", "ManureVESK/RESULT/INTER/ManureFieldAll.txt"},
        {"\\ManureVESK\\result\\inter\\New.txt", "ManureVESK/RESULT/INTER/New.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemPath);
        EXPECT_EQ(ResolvePath(c.systemPath), root_ / c.expected);
    }
}

// A file that cannot be opened where a folder on its way has another
// spelling: the note says where the resolver looked and names the spellings
// it does not read; with one spelling of everything there is no note.
TEST_F(PathsTest, ASpellingNoteNamesTheFolderLookedInAndTheOtherSpellings) {
    Touch("ManureVESK/Result/Inter/region_input");
    fs::create_directories(root_ / "ManureVESK/RESULT");
    Touch("Data/INPUTS/land");
    fs::create_directories(root_ / "DATA");
    fs::create_directories(root_ / "data");
    Touch("Lib/Site");
    Touch("Lib/site");
    Touch("Only/One/file");
    const std::string drive = root_.string();
    struct Case {
        std::string systemPath;
        std::string note;
    };
    const std::string result = "looked in " + drive + "/ManureVESK/RESULT/Inter; the drive also has a folder " + drive +
                               "/ManureVESK/Result, which is not read";
    const Case cases[] = {
        {"\\ManureVESK\\Result\\Inter\\region_input", result},
        {"C:\\data\\INPUTS\\land", "looked in " + drive + "/DATA/INPUTS; the drive also has a folder " + drive +
                                       "/Data and a folder " + drive + "/data, which are not read"},
        {"\\lib\\SITE", "looked in " + drive + "/Lib; the drive also has a file " + drive + "/Lib/site, which is not read"},
        {"\\Only\\One\\missing", ""},
        {"\\Nowhere\\at\\all", ""},
        // A host path is resolved so when it does not exist as given, and
        // used as given when it does.
        {drive + "/ManureVESK/Result/Inter/gone", result},
        {drive + "/ManureVESK/Result/Inter/region_input", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemPath);
        EXPECT_EQ(SpellingNote(c.systemPath), c.note);
    }
    EXPECT_EQ(WithSpellingNote("Cannot open \\ManureVESK\\Result\\Inter\\region_input",
                               "\\ManureVESK\\Result\\Inter\\region_input"),
              "Cannot open \\ManureVESK\\Result\\Inter\\region_input: " + cases[0].note);
    EXPECT_EQ(WithSpellingNote("The file \\lib\\SITE cannot be read.", "\\lib\\SITE"),
              "The file \\lib\\SITE cannot be read (" + cases[2].note + ").");
    EXPECT_EQ(WithSpellingNote("Cannot open \\Only\\One\\missing", "\\Only\\One\\missing"),
              "Cannot open \\Only\\One\\missing");
}

// A spelling added to a folder, or taken away, is seen by the next
// resolution, whatever the resolver kept of the folder.
TEST_F(PathsTest, ASpellingAddedOrRemovedIsSeenAtOnce) {
    Touch("Later/result/a");
    EXPECT_EQ(ResolvePath("\\Later\\Result\\a"), root_ / "Later/result/a");
    EXPECT_EQ(ResolvePath("\\Later\\RESULT\\a"), root_ / "Later/result/a");
    Touch("Later/RESULT/a");
    EXPECT_EQ(ResolvePath("\\Later\\result\\a"), root_ / "Later/RESULT/a");
    // A folder given back its old times still changed.
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / "Later").c_str(), old, 0), 0);
    EXPECT_EQ(ResolvePath("\\Later\\Result\\a"), root_ / "Later/RESULT/a");
    fs::remove_all(root_ / "Later/RESULT");
    ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / "Later").c_str(), old, 0), 0);
    EXPECT_EQ(ResolvePath("\\Later\\Result\\a"), root_ / "Later/result/a");
}

// The rule walked one component at a time, as written in the header: the
// resolver may keep listings but must land where this walk lands.
fs::path ResolveByTheRule(const fs::path& root, const std::vector<std::string>& components) {
    fs::path resolved = root;
    bool exists = true;
    for (const std::string& name : components) {
        std::string chosen = name;
        std::error_code ec;
        if (exists) {
            bool found = false;
            for (fs::directory_iterator it(resolved, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
                const std::string entry = it->path().filename().string();
                const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
                const bool same = entry.size() == name.size() &&
                                  std::equal(entry.begin(), entry.end(), name.begin(),
                                             [&](char a, char b) { return fold(a) == fold(b); });
                if (same && (!found || entry < chosen)) {
                    chosen = entry;
                    found = true;
                }
            }
            exists = found;
        }
        resolved /= chosen;
    }
    return resolved;
}

TEST_F(PathsTest, EveryShortcutLandsWhereTheComponentWalkLands) {
    // Folders and files whose names differ only in case, at several depths,
    // some with and some without an all-upper-case variant.
    for (const char* file : {"ManureVESK/RESULT/INPUTS/site", "ManureVESK/RESULT/Inputs/Site", "ManureVESK/Result/x",
                             "ManureVESK/RESULT/INTER/aB", "ManureVESK/RESULT/INTER/Ab", "manurevesk/RESULT/y",
                             "Lib/cROP/a", "Lib/Crop/A", "Lib/CROP/b", "Lib/crop/B"}) {
        Touch(file);
    }
    const std::vector<std::string> names[] = {
        {"ManureVESK", "manurevesk", "MANUREVESK", "Lib", "LIB", "lib", "None"},
        {"RESULT", "Result", "result", "cROP", "crop", "CROP", "Crop", "Missing"},
        {"INPUTS", "Inputs", "inputs", "INTER", "inter", "a", "A", "b", "x", "X", "y"},
        {"site", "SITE", "Site", "ab", "AB", "aB", "new"},
    };
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::size_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>(seed >> 8) % n;
    };
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<std::string> components;
        const std::size_t depth = 1 + next(4);
        std::string systemPath;
        for (std::size_t i = 0; i < depth; ++i) {
            components.push_back(names[i][next(names[i].size())]);
            systemPath += "\\" + components.back();
        }
        SCOPED_TRACE(systemPath);
        ASSERT_EQ(ResolvePath(systemPath), ResolveByTheRule(root_, components));
    }
}

TEST_F(PathsTest, WritingADifferentlyCasedNameReplacesTheExistingFile) {
    Touch("Inputs/Site.txt", "old");

    {
        UniqueFile file = OpenUniqueFile("\\INPUTS\\site.TXT", "w");
        ASSERT_NE(file, nullptr);
        std::fputs("new", file.get());
    }
    EXPECT_EQ(Entries("Inputs"), std::vector<std::string>{"Site.txt"});
    EXPECT_EQ(Read("Inputs/Site.txt"), "new");

    {
        UniqueFile file = OpenUniqueFile("inputs/SITE.txt", "at");
        ASSERT_NE(file, nullptr);
        std::fputs("+more", file.get());
    }
    EXPECT_EQ(Entries("Inputs"), std::vector<std::string>{"Site.txt"});
    EXPECT_EQ(Read("Inputs/Site.txt"), "new+more");
}

// Writing a file that exists gives a file of the new bytes alone with the
// old one's permissions; a file with a second name, or reached through a
// link, is written where it stands, so every name sees the new bytes.
TEST_F(PathsTest, WritingAnExistingFileKeepsItsNamesAndPermissions) {
    const auto write = [](const char* path, const char* mode, const char* text) {
        UniqueFile file = OpenUniqueFile(path, mode);
        ASSERT_NE(file, nullptr) << path;
        std::fputs(text, file.get());
    };
    Touch("Result/Day.csv", "the old, longer row");
    fs::permissions(root_ / "Result/Day.csv", fs::perms(0640));
    write("\\RESULT\\day.CSV", "w", "new");
    EXPECT_EQ(Read("Result/Day.csv"), "new");
    EXPECT_EQ(Entries("Result"), std::vector<std::string>{"Day.csv"});
    EXPECT_EQ(fs::status(root_ / "Result/Day.csv").permissions(), fs::perms(0640));

    {
        UniqueFile file = OpenUniqueFile("\\Result\\Day.csv", "w+b");
        ASSERT_NE(file, nullptr);
        std::fputs("again", file.get());
        std::rewind(file.get());
        char text[16] = {};
        ASSERT_NE(std::fgets(text, sizeof text, file.get()), nullptr);
        EXPECT_STREQ(text, "again");
    }
    EXPECT_EQ(fs::status(root_ / "Result/Day.csv").permissions(), fs::perms(0640));

    Touch("Result/Linked.csv", "old");
    fs::create_hard_link(root_ / "Result/Linked.csv", root_ / "Result/Second.csv");
    write("\\Result\\Linked.csv", "w", "new");
    EXPECT_EQ(Read("Result/Second.csv"), "new");

    Touch("Result/Target.csv", "old");
    fs::create_symlink("Target.csv", root_ / "Result/Link.csv");
    write("\\Result\\Link.csv", "w", "new");
    EXPECT_EQ(Read("Result/Target.csv"), "new");
    EXPECT_TRUE(fs::is_symlink(root_ / "Result/Link.csv"));

    if (::geteuid() != 0) {
        Touch("Result/Kept.csv", "old");
        fs::permissions(root_ / "Result/Kept.csv", fs::perms(0444));
        EXPECT_EQ(OpenUniqueFile("\\Result\\Kept.csv", "w"), nullptr);
        EXPECT_EQ(Read("Result/Kept.csv"), "old");
    }
}

TEST_F(PathsTest, NewComponentsAreCreatedAsWritten) {
    fs::create_directory(root_ / "Result");

    UniqueFile file = OpenUniqueFile("\\RESULT\\Day_1.csv", "w");
    ASSERT_NE(file, nullptr);
    file.reset();

    EXPECT_EQ(Entries(""), std::vector<std::string>{"Result"});
    EXPECT_EQ(Entries("Result"), std::vector<std::string>{"Day_1.csv"});
}

TEST_F(PathsTest, OpenFileFailsLikeFopen) {
    Touch("Lib/crop.txt", "wheat");
    fs::create_directory(root_ / "Lib/Folder");

    EXPECT_EQ(OpenUniqueFile("\\lib\\missing.txt", "r"), nullptr);
    EXPECT_EQ(OpenUniqueFile("\\NoSuchDir\\out.txt", "w"), nullptr);
    EXPECT_EQ(OpenUniqueFile("\\lib\\folder", "r"), nullptr);
    EXPECT_EQ(OpenUniqueFile("\\lib\\CROP.txt", "q"), nullptr);
    EXPECT_EQ(OpenUniqueFile("\\lib\\CROP.txt", nullptr), nullptr);

    UniqueFile text = OpenUniqueFile("\\LIB\\Crop.TXT", "rt");
    ASSERT_NE(text, nullptr);
    char buffer[16] = {};
    ASSERT_NE(std::fgets(buffer, sizeof buffer, text.get()), nullptr);
    EXPECT_STREQ(buffer, "wheat");
}

// A byte-order mark before a text file's first byte is read as nothing; a
// binary read, a file shorter than a mark or one without it start at 0.
TEST_F(PathsTest, ATextReadStartsAfterAByteOrderMark) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string contents;
        const char* mode;
        std::string read;
    } cases[] = {
        {"marked.txt", bom + "UsDemo 3\n", "r", "UsDemo 3\n"},
        {"marked-rt.txt", bom + "UsDemo\n", "rt", "UsDemo\n"},
        {"binary.txt", bom + "UsDemo\n", "rb", bom + "UsDemo\n"},
        {"plain.txt", "UsDemo\n", "r", "UsDemo\n"},
        {"short.txt", "\xEF\xBB", "r", "\xEF\xBB"},
        {"empty.txt", "", "r", ""},
        {"only.txt", bom, "r", ""},
        {"later.txt", "a" + bom, "r", "a" + bom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Touch(c.name, c.contents);
        UniqueFile file = OpenUniqueFile(std::string("\\") + c.name, c.mode);
        ASSERT_NE(file, nullptr);
        std::string read;
        for (int ch; (ch = std::fgetc(file.get())) != EOF;) read += static_cast<char>(ch);
        EXPECT_EQ(read, c.read);
        EXPECT_FALSE(std::ferror(file.get()));
    }
    int value = 0;
    Touch("number.txt", bom + "42\n");
    UniqueFile number = OpenUniqueFile("\\number.txt", "r");
    ASSERT_EQ(std::fscanf(number.get(), "%d", &value), 1);
    EXPECT_EQ(value, 42);
}

// A path that exists exactly as written is resolved in one step, a folder
// name only by listing; links are followed to what they name.
TEST_F(PathsTest, OpenFileRefusesFoldersHoweverTheyAreReached) {
    Touch("Lib/Crop.txt", "wheat");
    fs::create_directory(root_ / "Lib/Folder");
    fs::create_directory_symlink(root_ / "Lib/Folder", root_ / "Lib/FolderLink");
    fs::create_symlink(root_ / "Lib/Crop.txt", root_ / "Lib/CropLink");
    fs::create_symlink(root_ / "Lib/Gone.txt", root_ / "Lib/Dangling");

    for (const char* folder : {"\\Lib\\Folder", "\\lib\\FOLDER", "\\Lib\\FolderLink", "\\LIB\\folderlink"}) {
        SCOPED_TRACE(folder);
        errno = 0;
        EXPECT_EQ(OpenUniqueFile(folder, "r"), nullptr);
        EXPECT_EQ(errno, EISDIR);
        EXPECT_EQ(OpenUniqueFile(folder, "w"), nullptr);
    }
    for (const char* file : {"\\Lib\\Crop.txt", "\\lib\\crop.TXT", "\\Lib\\CropLink", "\\lib\\CROPLINK"}) {
        SCOPED_TRACE(file);
        UniqueFile opened = OpenUniqueFile(file, "r");
        ASSERT_NE(opened, nullptr);
        char buffer[16] = {};
        ASSERT_NE(std::fgets(buffer, sizeof buffer, opened.get()), nullptr);
        EXPECT_STREQ(buffer, "wheat");
    }
    // A dangling link is an entry of its own name, so writing creates its target.
    EXPECT_EQ(ResolvePath("\\lib\\DANGLING"), root_ / "Lib/Dangling");
    EXPECT_EQ(OpenUniqueFile("\\Lib\\Dangling", "r"), nullptr);
    EXPECT_NE(OpenUniqueFile("\\Lib\\Dangling", "w"), nullptr);
    EXPECT_TRUE(fs::exists(root_ / "Lib/Gone.txt"));
}

TEST_F(PathsTest, FileExistsOnlyForReadableFiles) {
    Touch("Lib/Crop.txt");
    fs::create_directory(root_ / "Lib/Folder");

    EXPECT_TRUE(FileExists("\\lib\\crop.TXT"));
    EXPECT_FALSE(FileExists("\\lib\\folder"));
    EXPECT_FALSE(FileExists("\\lib\\soil.txt"));
}

// ReadingError tells a file that is not there (nothing at the name, or a
// file where a folder should be) from one there that cannot be read now.
TEST_F(PathsTest, ReadingErrorTellsAMissingFileFromAnUnreadableOne) {
    Touch("Lib/Crop.txt", "wheat");
    EXPECT_EQ(ReadingError("\\lib\\crop.TXT"), 0);
    EXPECT_EQ(ReadingError("\\lib\\soil.txt"), ENOENT);
    EXPECT_EQ(ReadingError("\\lib\\crop.txt\\soil.txt"), ENOTDIR);
    EXPECT_TRUE(IsNotThere(ReadingError("\\lib\\soil.txt")));
    EXPECT_TRUE(IsNotThere(ReadingError("\\nofolder\\soil.txt")));
    ScopedReadFailure failing("Lib/Crop.txt=ENFILE");
    EXPECT_EQ(ReadingError("\\lib\\crop.TXT"), ENFILE);
    EXPECT_FALSE(IsNotThere(ENFILE));
    EXPECT_FALSE(FileExists("\\lib\\crop.TXT"));
}

// VESK_FAIL_READ fails the open, or the first read, of the files it names
// as they are opened for reading; writes, other names and a file not there
// go as they would.
TEST_F(PathsTest, AnInjectedReadFailureFailsTheOpenOrTheFirstRead) {
    const std::string bom = "\xEF\xBB\xBF";
    Touch("Inter/region_yr3", bom + "350 0 1\n");
    Touch("Inter/region_yr2", "360 0 1\n");
    const auto readAll = [](FILE* file, int& error) {
        std::string text;
        char buffer[8];
        errno = 0;
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        error = std::ferror(file) ? errno : 0;
        return text;
    };
    struct Case {
        const char* named;
        const char* mode;
        int openError;  // 0: it opens
        int readError;  // of its first read
        std::string read;
    };
    const Case cases[] = {
        {"inter/REGION_YR3=ENFILE", "r", ENFILE, 0, ""},
        {"region_yr3", "rb", EIO, 0, ""},
        {"region_yr3:open", "r", EIO, 0, ""},
        {"region_yr3=ENOENT", "r", ENOENT, 0, ""},
        {"region_yr3=EIO:read", "rb", 0, EIO, ""},
        // The byte-order mark is passed before the read that fails.
        {"region_yr3=EMFILE:read", "r", 0, EMFILE, ""},
        {"yr3", "r", 0, 0, "350 0 1\n"},
        {"region_yr2,other", "r", 0, 0, "350 0 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ScopedReadFailure failing(c.named);
        errno = 0;
        UniqueFile file = OpenUniqueFile("\\Inter\\region_yr3", c.mode);
        if (c.openError != 0) {
            EXPECT_EQ(file, nullptr);
            EXPECT_EQ(errno, c.openError);
            continue;
        }
        ASSERT_NE(file, nullptr);
        int error = 0;
        EXPECT_EQ(readAll(file.get(), error), c.read);
        EXPECT_EQ(error, c.readError);
    }
    {
        // After the failed first read the file reads on; a seek reaches it too.
        ScopedReadFailure failing("region_yr3=EIO:read");
        UniqueFile file = OpenUniqueFile("\\Inter\\region_yr3", "rb");
        ASSERT_NE(file, nullptr);
        char byte = 0;
        EXPECT_EQ(std::fread(&byte, 1, 1, file.get()), 0u);
        std::clearerr(file.get());
        ASSERT_EQ(std::fseek(file.get(), 3, SEEK_SET), 0);
        int error = 0;
        EXPECT_EQ(readAll(file.get(), error), "350 0 1\n");
        EXPECT_EQ(error, 0);
    }
    {
        // ":read+N" gives the bytes before byte N of the file (the mark
        // counts), then fails the read that reaches it, part-way through.
        ScopedReadFailure failing("region_yr3=EIO:read+5");
        UniqueFile file = OpenUniqueFile("\\Inter\\region_yr3", "r");
        ASSERT_NE(file, nullptr);
        char buffer[16] = {};
        errno = 0;
        EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file.get()), 2u);
        EXPECT_EQ(std::string(buffer), "35");
        EXPECT_NE(std::ferror(file.get()), 0);
        EXPECT_EQ(errno, EIO);
    }
    {
        // "@K" counts the opens of files the entry names that would have
        // opened: a file not there is not one, a write is not one.
        ScopedReadFailure failing("Inter/region_yr@2=EACCES");
        EXPECT_EQ(OpenUniqueFile("\\Inter\\region_yr", "r"), nullptr);
        EXPECT_EQ(errno, ENOENT);
        Touch("Inter/region_yr", "1\n");
        EXPECT_NE(OpenUniqueFile("\\Inter\\region_yr", "a"), nullptr);
        EXPECT_NE(OpenUniqueFile("\\Inter\\region_yr", "r"), nullptr);
        EXPECT_EQ(OpenUniqueFile("\\Inter\\region_yr", "r"), nullptr);
        EXPECT_EQ(errno, EACCES);
        EXPECT_NE(OpenUniqueFile("\\Inter\\region_yr", "r"), nullptr);
    }
}

// A folder's listing tells a folder not there from one that cannot be
// listed, and VESK_FAIL_READ fails it at its open or its first read.
TEST_F(PathsTest, AFolderListingTellsItsFailureAndTakesAnInjectedOne) {
    Touch("chunk-2/Site/a.txt");
    Touch("chunk-2/Site/b.txt");
    Touch("chunk-12/Site/c.txt");
    const struct {
        const char* named;  // VESK_FAIL_READ, or ""
        const char* folder;
        int error;
        bool atRead;
        std::vector<std::string> names;
    } cases[] = {
        {"", "chunk-2/Site", 0, false, {"a.txt", "b.txt"}},
        {"", "chunk-3/Site", ENOENT, false, {}},
        {"", "chunk-2/Site/a.txt", ENOTDIR, false, {}},
        {"CHUNK-2/site", "chunk-2/Site", EIO, false, {}},
        {"chunk-2/Site=ENFILE:read", "chunk-2/Site", ENFILE, true, {}},
        // Named at a folder boundary only; a folder not there fails as it is.
        {"chunk-2/Site", "chunk-12/Site", 0, false, {"c.txt"}},
        {"chunk-3/Site", "chunk-3/Site", ENOENT, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.named) + " " + c.folder);
        ScopedReadFailure failing(c.named);
        std::vector<std::string> names{"left"};
        bool atRead = !c.atRead;
        EXPECT_EQ(ListFolder(root_ / c.folder, names, &atRead), c.error);
        EXPECT_EQ(atRead, c.atRead);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(PathsTest, RemoveFileRemovesTheDifferentlyCasedFileButNoFolder) {
    Touch("Result/Out.txt");
    fs::create_directory(root_ / "Result/Sub");

    EXPECT_TRUE(RemoveFile("\\result\\OUT.TXT"));
    EXPECT_FALSE(RemoveFile("\\result\\OUT.TXT"));
    EXPECT_FALSE(RemoveFile("\\result\\sub"));
    EXPECT_EQ(Entries("Result"), std::vector<std::string>{"Sub"});
}

TEST_F(PathsTest, MakeDirectoryMakesOneLevelOnly) {
    fs::create_directory(root_ / "ManureVESK");

    EXPECT_TRUE(MakeDirectory("\\MANUREVESK\\Result"));
    EXPECT_FALSE(MakeDirectory("\\manurevesk\\RESULT"));
    EXPECT_FALSE(MakeDirectory("\\ManureVESK\\Missing\\Inter"));
    EXPECT_EQ(Entries(""), std::vector<std::string>{"ManureVESK"});
    EXPECT_EQ(Entries("ManureVESK"), std::vector<std::string>{"Result"});
}

TEST_F(PathsTest, MakeDirectoriesReusesExistingFoldersOfAnyCase) {
    fs::create_directory(root_ / "ManureVESK");
    Touch("Blocker");

    EXPECT_TRUE(MakeDirectories("C:\\manurevesk\\Result\\Inputs"));
    EXPECT_TRUE(MakeDirectories("\\MANUREVESK\\RESULT\\INPUTS"));
    EXPECT_FALSE(MakeDirectories("\\blocker\\Sub"));
    EXPECT_EQ(Entries(""), (std::vector<std::string>{"Blocker", "ManureVESK"}));
    EXPECT_EQ(Entries("ManureVESK"), std::vector<std::string>{"Result"});
    EXPECT_EQ(Entries("ManureVESK/Result"), std::vector<std::string>{"Inputs"});
}

TEST_F(PathsTest, WriteFileAtomicallyReplacesTheDifferentlyCasedFile) {
    Touch("Site/Field.txt", "old");
    fs::permissions(root_ / "Site/Field.txt", fs::perms(0640));

    ASSERT_TRUE(WriteFileAtomically("\\site\\FIELD.TXT", "new contents"));

    EXPECT_EQ(Entries("Site"), std::vector<std::string>{"Field.txt"});
    EXPECT_EQ(Read("Site/Field.txt"), "new contents");
    EXPECT_EQ(fs::status(root_ / "Site/Field.txt").permissions(), fs::perms(0640));

    ASSERT_TRUE(WriteFileAtomically("\\site\\New.txt", ""));
    EXPECT_EQ(Entries("Site"), (std::vector<std::string>{"Field.txt", "New.txt"}));
    EXPECT_EQ(Read("Site/New.txt"), "");
}

TEST_F(PathsTest, WriteFileAtomicallyRefusesFoldersAndMissingParents) {
    fs::create_directories(root_ / "Site/Folder");

    EXPECT_FALSE(WriteFileAtomically("\\site\\folder", "x"));
    EXPECT_FALSE(WriteFileAtomically("\\Missing\\Field.txt", "x"));
    EXPECT_FALSE(WriteFileAtomically("\\", "x"));
    EXPECT_EQ(Entries("Site"), std::vector<std::string>{"Folder"});
    EXPECT_TRUE(fs::is_empty(root_ / "Site/Folder"));
}

// Lowers the file size limit so that writes fail part way, for any user.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(PathsTest, FailedWriteLeavesTheOldFileWholeAndNoTemporary) {
    Touch("Site/Field.txt", "old");

    bool written = true;
    {
        FileSizeLimit limit(64);
        written = WriteFileAtomically("\\Site\\field.txt", std::string(4096, 'n'));
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(Read("Site/Field.txt"), "old");
    EXPECT_EQ(Entries("Site"), std::vector<std::string>{"Field.txt"});
}

TEST_F(PathsTest, UnwritableFolderLeavesTheOldFileWhole) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
    Touch("Site/Field.txt", "old");
    fs::permissions(root_ / "Site", fs::perms(0555));

    EXPECT_FALSE(WriteFileAtomically("\\Site\\field.txt", "new"));

    fs::permissions(root_ / "Site", fs::perms(0755));
    EXPECT_EQ(Read("Site/Field.txt"), "old");
    EXPECT_EQ(Entries("Site"), std::vector<std::string>{"Field.txt"});
}

// Restores VESK_DRIVE, the override and the working directory.
class DriveRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* drive = std::getenv("VESK_DRIVE")) savedDrive_ = drive;
        savedCwd_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "vesk-drive-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = fs::canonical(pattern);
        SetDriveRootOverride(std::nullopt);
    }
    void TearDown() override {
        SetDriveRootOverride(std::nullopt);
        if (savedDrive_) {
            ::setenv("VESK_DRIVE", savedDrive_->c_str(), 1);
        } else {
            ::unsetenv("VESK_DRIVE");
        }
        fs::current_path(savedCwd_);
        fs::remove_all(dir_);
    }

    std::optional<std::string> savedDrive_;
    fs::path savedCwd_;
    fs::path dir_;
};

TEST_F(DriveRootTest, OverrideThenEnvironmentThenCurrentDirectory) {
    fs::create_directories(dir_ / "env");
    fs::create_directories(dir_ / "cwd");
    fs::create_directories(dir_ / "override");
    fs::current_path(dir_ / "cwd");

    ::unsetenv("VESK_DRIVE");
    EXPECT_EQ(DriveRoot(), dir_ / "cwd");
    ::setenv("VESK_DRIVE", "", 1);
    EXPECT_EQ(DriveRoot(), dir_ / "cwd");

    ::setenv("VESK_DRIVE", (dir_ / "env/").c_str(), 1);
    EXPECT_EQ(DriveRoot(), dir_ / "env");
    EXPECT_EQ(ResolvePath("C:\\a.txt"), dir_ / "env/a.txt");

    SetDriveRootOverride(dir_ / "override");
    EXPECT_EQ(DriveRoot(), dir_ / "override");
    SetDriveRootOverride(std::nullopt);
    EXPECT_EQ(DriveRoot(), dir_ / "env");

    // A relative setting is taken from where the program runs.
    ::setenv("VESK_DRIVE", "../env", 1);
    EXPECT_EQ(DriveRoot(), dir_ / "env");
}

}  // namespace
}  // namespace vesk::platform
