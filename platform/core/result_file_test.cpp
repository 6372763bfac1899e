#include "vesk/platform/result_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::platform {
namespace {

namespace fs = std::filesystem;
using Mode = ResultFile::Mode;

// A scratch drive, and beside it a folder standing for the rest of the
// host, which nothing the programs write may reach.
class ResultFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("vesk-result-file-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(Drive() / "out");
        fs::create_directories(Outside());
        SetDriveRootOverride(Drive());
        ::unsetenv("VESK_FAIL_WRITE");
        ::unsetenv("VESK_FAIL_READ");
    }
    void TearDown() override {
        ::unsetenv("VESK_FAIL_WRITE");
        ::unsetenv("VESK_FAIL_READ");
        SetDriveRootOverride(std::nullopt);
        fs::remove_all(base_);
    }
    fs::path Drive() const { return base_ / "drive"; }
    fs::path Outside() const { return base_ / "outside"; }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // Opens, prints the text and closes; the problem, empty when all went through.
    static std::string WriteThrough(const char* path, Mode mode, const std::string& text) {
        ResultFile file = ResultFile::Open(path, mode);
        if (!file) return file.Problem();
        std::fprintf(file.get(), "%s", text.c_str());
        return file.Close() ? "" : file.Problem();
    }
    // The message of a fatal end the body met, or "" when it did not end.
    static std::string FatalMessage(const std::function<void()>& body) {
        HeadlessMessageSink sink;
        sink.SetEcho(false);
        ScopedMessageHost host(&sink);
        ScopedExitHandler exit(&ThrowingExitHandler);
        try {
            body();
        } catch (const ExitRequested& e) {
            EXPECT_NE(e.status, 0);
            return sink.Messages().empty() ? "(no message)" : sink.Messages().back().text;
        }
        return "";
    }

    fs::path base_;
};

TEST_F(ResultFileTest, WritesWhatThePrintsGiveAndAppends) {
    EXPECT_EQ(WriteThrough("\\OUT\\Table.csv", Mode::kCreate, "1,2.50\n"), "");
    EXPECT_EQ(WriteThrough("\\out\\table.CSV", Mode::kAppend, "2,3.25\n"), "");
    EXPECT_EQ(Read(Drive() / "out" / "Table.csv"), "1,2.50\n2,3.25\n");
    // Started anew: the rows before are gone.
    EXPECT_EQ(WriteThrough("\\out\\table.csv", Mode::kCreate, "3\n"), "");
    EXPECT_EQ(Read(Drive() / "out" / "Table.csv"), "3\n");
    // Appending to a file not there yet makes it.
    EXPECT_EQ(WriteThrough("\\out\\new", Mode::kAppend, "x"), "");
    EXPECT_EQ(Read(Drive() / "out" / "new"), "x");
}

TEST_F(ResultFileTest, AFileStartedAnewKeepsItsPermissions) {
    Write(Drive() / "out" / "kept", "old");
    ::chmod((Drive() / "out" / "kept").c_str(), 0640);
    EXPECT_EQ(WriteThrough("\\out\\kept", Mode::kCreate, "new"), "");
    struct stat st {};
    ASSERT_EQ(::stat((Drive() / "out" / "kept").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Read(Drive() / "out" / "kept"), "new");
}

// A link at a result's name is replaced by the result: what it led to stays
// as it was, and the result is on the drive where the programs read it.
TEST_F(ResultFileTest, ALinkAtANameStartedAnewIsReplacedAndItsTargetLeftAlone) {
    const fs::path target = Outside() / "system-file";
    struct Case {
        const char* what;
        void (*plant)(const fs::path& target, const fs::path& name);
    };
    const Case cases[] = {
        {"symbolic link", [](const fs::path& t, const fs::path& n) { fs::create_symlink(t, n); }},
        {"dangling symbolic link",
         [](const fs::path& t, const fs::path& n) { fs::create_symlink(t.parent_path() / "not-there", n); }},
        {"second name", [](const fs::path& t, const fs::path& n) { fs::create_hard_link(t, n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(target, "keep me\n");
        const fs::path name = Drive() / "out" / "Day_SoilC_1.csv";
        fs::remove(name);
        c.plant(target, name);
        EXPECT_EQ(WriteThrough("\\out\\Day_SoilC_1.csv", Mode::kCreate, "result\n"), "");
        EXPECT_EQ(Read(target), "keep me\n");
        EXPECT_FALSE(fs::exists(Outside() / "not-there"));
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_EQ(fs::hard_link_count(name), 1u);
        EXPECT_EQ(Read(name), "result\n");
    }
}

// In a folder that cannot be changed a file is still written where it
// stands, as fopen's "w" would write it; a link there cannot be replaced
// and is refused.
TEST_F(ResultFileTest, AFileInAFolderThatCannotBeChangedIsWrittenWhereItStands) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
    Write(Drive() / "out" / "Day_SoilC_1.csv", "old\n");
    Write(Outside() / "system-file", "keep me\n");
    fs::create_symlink(Outside() / "system-file", Drive() / "out" / "link.csv");
    fs::permissions(Drive() / "out", fs::perms(0555));
    const std::string written = WriteThrough("\\out\\Day_SoilC_1.csv", Mode::kCreate, "new\n");
    const std::string linked = WriteThrough("\\out\\link.csv", Mode::kCreate, "new\n");
    fs::permissions(Drive() / "out", fs::perms(0755));
    EXPECT_EQ(written, "");
    EXPECT_EQ(Read(Drive() / "out" / "Day_SoilC_1.csv"), "new\n");
    EXPECT_EQ(linked, "Cannot create \\out\\link.csv: Permission denied");
    EXPECT_EQ(Read(Outside() / "system-file"), "keep me\n");
}

// An appended file must be the one the run began; a link there is refused.
TEST_F(ResultFileTest, ALinkAtAnAppendedNameIsRefusedAndItsTargetLeftAlone) {
    const fs::path target = Outside() / "system-file";
    Write(target, "keep me\n");
    fs::create_symlink(target, Drive() / "out" / "Multi_year_water.csv");
    EXPECT_EQ(WriteThrough("\\out\\Multi_year_water.csv", Mode::kAppend, "  2,\n"),
              "Cannot create \\out\\Multi_year_water.csv: it is a symbolic link, and a result is not written "
              "through a link");
    EXPECT_EQ(Read(target), "keep me\n");
    EXPECT_TRUE(fs::is_symlink(Drive() / "out" / "Multi_year_water.csv"));
}

TEST_F(ResultFileTest, AFolderOrASpecialFileAtTheNameIsRefusedAndLeftAlone) {
    fs::create_directories(Drive() / "out" / "Year1_0");
    ASSERT_EQ(::mkfifo((Drive() / "out" / "pipe").c_str(), 0600), 0);
    for (Mode mode : {Mode::kCreate, Mode::kAppend}) {
        EXPECT_EQ(WriteThrough("\\out\\Year1_0", mode, "x"), "Cannot create \\out\\Year1_0: Is a directory");
        EXPECT_TRUE(fs::is_directory(Drive() / "out" / "Year1_0"));
    }
    // Opened without waiting for a reader; with none it cannot be opened.
    EXPECT_EQ(WriteThrough("\\out\\pipe", Mode::kCreate, "x"), "Cannot create \\out\\pipe: it is not a plain file");
    EXPECT_EQ(WriteThrough("\\out\\pipe", Mode::kAppend, "x"),
              "Cannot create \\out\\pipe: No such device or address");
    EXPECT_TRUE(fs::is_fifo(Drive() / "out" / "pipe"));
    EXPECT_EQ(WriteThrough("\\no folder\\x", Mode::kCreate, "x"),
              "Cannot create \\no folder\\x: No such file or directory");
}

// VESK_FAIL_WRITE makes a file's first write fail as on a full drive; the
// name is matched at a folder boundary, in either case and either slash.
TEST_F(ResultFileTest, AnInjectedFailureIsTheFirstWriteOfTheNamedFile) {
    struct Case {
        const char* named;
        bool fails;
    };
    const Case cases[] = {{"Day_SoilC_1.csv", true},  {"OUT/day_soilc_1.csv", true}, {"out\\Day_SoilC_1.csv", true},
                          {"SoilC_1.csv", false},     {"Day_SoilC_1", false},        {"other/Day_SoilC_1.csv", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ::setenv("VESK_FAIL_WRITE", c.named, 1);
        const std::string problem = WriteThrough("\\out\\Day_SoilC_1.csv", Mode::kCreate, "row\n");
        EXPECT_EQ(problem, c.fails ? "Cannot write \\out\\Day_SoilC_1.csv: No space left on device" : "");
        // The file was made; nothing reached it.
        EXPECT_EQ(Read(Drive() / "out" / "Day_SoilC_1.csv"), c.fails ? "" : "row\n");
    }
}

// Several entries, the K-th file of a name, and another reason than a full
// drive: the transient failure of a name written well before, and a drive
// that cannot be written.
TEST_F(ResultFileTest, AnInjectionCanNameTheKthFileAndItsReason) {
    ::setenv("VESK_FAIL_WRITE", "other.csv,Scratch.tmp@3,RunLock=EROFS", 1);
    const char* const kNoSpace = "Cannot write \\out\\scratch.tmp: No space left on device";
    EXPECT_EQ(WriteThrough("\\out\\scratch.tmp", Mode::kCreate, "1\n"), "");
    EXPECT_EQ(WriteThrough("\\out\\scratch.tmp", Mode::kCreate, "2\n"), "");
    EXPECT_EQ(WriteThrough("\\out\\scratch.tmp", Mode::kCreate, "3\n"), kNoSpace);
    EXPECT_EQ(WriteThrough("\\out\\scratch.tmp", Mode::kCreate, "4\n"), "");
    EXPECT_EQ(Read(Drive() / "out" / "scratch.tmp"), "4\n");
    EXPECT_EQ(WriteThrough("\\out\\RunLock", Mode::kCreate, "x\n"), "Cannot write \\out\\RunLock: Read-only file system");
    // Without "@K" every file the entry names fails, as a full drive would.
    EXPECT_NE(WriteThrough("\\out\\other.csv", Mode::kCreate, "x\n"), "");
    EXPECT_NE(WriteThrough("\\out\\other.csv", Mode::kCreate, "x\n"), "");
    // A changed variable counts afresh.
    ::setenv("VESK_FAIL_WRITE", "Scratch.tmp@1", 1);
    EXPECT_EQ(WriteThrough("\\out\\scratch.tmp", Mode::kCreate, "5\n"), kNoSpace);
}

// An entry of VESK_FAIL_WRITE or VESK_FAIL_READ that does not parse ends the
// process at the first file written, naming the variable, the entry and the
// errors it knows, before the file is touched: it must not run as if the
// test had asked for nothing.
TEST_F(ResultFileTest, AnInjectionEntryThatDoesNotParseIsRefusedBeforeAnyWrite) {
    struct Case {
        const char* variable;
        const char* value;
        const char* said;
    };
    const Case cases[] = {
        {"VESK_FAIL_WRITE", "table.csv=EWHAT",
         "VESK_FAIL_WRITE holds the entry \"table.csv=EWHAT\": \"EWHAT\" is no error it knows. Each entry, separated "
         "by commas, is ENDING[@K][=ERROR]; the errors it knows are ENOSPC, EROFS, EIO, EDQUOT, EACCES, EPERM, EFBIG, "
         "ENOENT."},
        {"VESK_FAIL_WRITE", "other.csv,table.csv@0", "the entry \"table.csv@0\": \"@0\" is no count @K"},
        {"VESK_FAIL_WRITE", "table.csv@x=EIO", "\"@x\" is no count"},
        {"VESK_FAIL_WRITE", "table.csv,", "the entry \"\": it names no file"},
        {"VESK_FAIL_WRITE", "table.csv=ENFILE", "\"ENFILE\" is no error it knows"},
        {"VESK_FAIL_WRITE", "table.csv:read", "a step :open or :read is VESK_FAIL_READ's"},
        {"VESK_FAIL_READ", "region_yr3=ENOSPC",
         "VESK_FAIL_READ holds the entry \"region_yr3=ENOSPC\": \"ENOSPC\" is no error it knows. Each entry, "
         "separated by commas, is ENDING[@K][=ERROR][:open|:read[+N]]; the errors it knows are EIO, ENFILE, EMFILE, "
         "EACCES, EPERM, ENOENT, ENOTDIR, ENOMEM."},
        {"VESK_FAIL_READ", "region_yr3:read=EIO", "the step goes last"},
        // A colon left in the ending: a step it does not know, one in
        // another case, none at all, one before =ERROR, a drive letter.
        {"VESK_FAIL_READ", "region_input:write",
         "VESK_FAIL_READ holds the entry \"region_input:write\": \":write\" is no step; the steps are :open, :read "
         "and :read+N. Each entry"},
        {"VESK_FAIL_READ", "region_input:Read", "\":Read\" is no step"},
        {"VESK_FAIL_READ", "region_input:", "\":\" is no step"},
        {"VESK_FAIL_READ", "region_input:write=EIO", "\":write\" is no step"},
        {"VESK_FAIL_READ", "region_input@2:reads", "\"@2:reads\" is no count"},
        {"VESK_FAIL_READ", "C:\\ManureVESK\\Result\\Inter\\region_input",
         "a file ending holds no ':', as no path on a drive does"},
        {"VESK_FAIL_WRITE", "table.csv:write", "\":write\" is no step, and VESK_FAIL_WRITE takes none"},
        {"VESK_FAIL_WRITE", "c:/out/table.csv", "a file ending holds no ':'"},
        {"VESK_FAIL_READ", "region_yr3:read+5@2", "\":read+5@2\" is no step :read+N"},
        {"VESK_FAIL_READ", "region_yr3=EIO:read+", "\":read+\" is no step :read+N of N from 0"},
        {"VESK_FAIL_READ", "region_yr3:read+-1", "\":read+-1\" is no step :read+N"},
        {"VESK_FAIL_READ", "region_yr3:read+2k", "\":read+2k\" is no step :read+N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Write(Drive() / "out" / "table.csv", "previous\n");
        ::setenv(c.variable, c.value, 1);
        const std::string said = FatalMessage([] { (void)WriteThrough("\\out\\table.csv", Mode::kCreate, "new\n"); });
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // Asked again, it is refused again.
        EXPECT_NE(FatalMessage([] { (void)WriteThrough("\\out\\table.csv", Mode::kAppend, "new\n"); }), "");
        EXPECT_EQ(Read(Drive() / "out" / "table.csv"), "previous\n");
        ::unsetenv(c.variable);
    }
    // Every name it knows is taken.
    ::setenv("VESK_FAIL_READ",
             "a=EIO,b=ENFILE:read,c=EMFILE:open,d@2=EACCES,e=EPERM,f=ENOENT,g=ENOTDIR,h=ENOMEM,i=EIO:read+0", 1);
    EXPECT_EQ(FatalMessage([] { (void)WriteThrough("\\out\\table.csv", Mode::kCreate, "new\n"); }), "");
    ::unsetenv("VESK_FAIL_READ");
}

// A piece larger than the buffer goes out at once: its failure is known
// before the close, and nothing is written after it.
TEST_F(ResultFileTest, AFailureIsKnownWhenTheBufferGoesOutAndNothingFollowsIt) {
    ::setenv("VESK_FAIL_WRITE", "big", 1);
    ResultFile file = ResultFile::Open("\\out\\big", Mode::kCreate);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file.Failed());
    const std::string block(1 << 16, 'x');
    EXPECT_LT(std::fwrite(block.data(), 1, block.size(), file.get()), block.size());
    EXPECT_TRUE(file.Failed());
    ::unsetenv("VESK_FAIL_WRITE");
    std::fputs("after", file.get());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.Problem(), "Cannot write \\out\\big: No space left on device");
    EXPECT_EQ(Read(Drive() / "out" / "big"), "");
}

// A write the system refuses is caught with its own reason: here a file
// size limit, which fails the write that passes it with EFBIG.
TEST_F(ResultFileTest, TheSystemsReasonForAFailedWriteIsSaid) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    ResultFile file = ResultFile::Open("\\out\\limited", Mode::kCreate);
    ASSERT_TRUE(file);
    rlimit limited = before;
    limited.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (int i = 0; i < 100; ++i) std::fprintf(file.get(), "%5d,%10.2f\n", i, i * 0.5);
    const bool closed = file.Close();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(closed);
    EXPECT_EQ(file.Problem(), "Cannot write \\out\\limited: File too large");
}

// The stream can fail without a write of its buffer failing (reading from
// a file open only for writing): that too is no whole file.
TEST_F(ResultFileTest, TheStreamsOwnErrorFlagIsAFailure) {
    ResultFile file = ResultFile::Open("\\out\\flagged", Mode::kCreate);
    ASSERT_TRUE(file);
    std::fputs("line\n", file.get());
    EXPECT_EQ(std::fgetc(file.get()), EOF);
    ASSERT_NE(std::ferror(file.get()), 0);
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.Problem(), "Cannot write \\out\\flagged: Input/output error");
}

TEST_F(ResultFileTest, TheExitingFormsEndTheRunWithTheFileAndTheReason) {
    EXPECT_EQ(FatalMessage([] { ResultFile::OpenOrExit("\\none\\soil-2", Mode::kCreate, "can not create file %s"); }),
              "can not create file \\none\\soil-2: No such file or directory");
    EXPECT_EQ(FatalMessage([] { ResultFile::OpenOrExit("\\none\\x", Mode::kAppend); }),
              "Cannot create \\none\\x: No such file or directory");
    ::setenv("VESK_FAIL_WRITE", "cropini-3", 1);
    EXPECT_EQ(FatalMessage([] {
                  ResultFile file = ResultFile::OpenOrExit("\\out\\cropini-3", Mode::kCreate);
                  std::fputs("1\n", file.get());
                  file.CloseOrExit();
              }),
              "Cannot write \\out\\cropini-3: No space left on device");
    ::unsetenv("VESK_FAIL_WRITE");
    // A sound file closes quietly; a closed or unopened one is nothing to close.
    EXPECT_EQ(FatalMessage([] {
                  ResultFile file = ResultFile::OpenOrExit("\\out\\sound", Mode::kCreate);
                  std::fputs("1\n", file.get());
                  file.CloseOrExit();
                  file.CloseOrExit();
                  ResultFile().CloseOrExit();
              }),
              "");
}

TEST_F(ResultFileTest, AMovedFileKeepsWritingToItsPlace) {
    ResultFile first = ResultFile::Open("\\out\\moved", Mode::kCreate);
    std::fputs("a", first.get());
    ResultFile second = std::move(first);
    EXPECT_FALSE(first);
    std::fputs("b", second.get());
    ResultFile third;
    third = std::move(second);
    std::fputs("c", third.get());
    EXPECT_TRUE(third.Close());
    EXPECT_EQ(third.Path(), "\\out\\moved");
    EXPECT_EQ(Read(Drive() / "out" / "moved"), "abc");
}

// The whole-file writer fails the same way under the injection, leaving
// the old file whole and nothing beside it, and says why in errno.
TEST_F(ResultFileTest, TheWholeFileWriterTakesTheInjectionAndSaysWhy) {
    Write(Drive() / "out" / "Year1_0", "old report\n");
    ::setenv("VESK_FAIL_WRITE", "Year1_0", 1);
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically("\\out\\Year1_0", "new report\n"));
    EXPECT_EQ(errno, ENOSPC);
    ::unsetenv("VESK_FAIL_WRITE");
    EXPECT_EQ(Read(Drive() / "out" / "Year1_0"), "old report\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Drive() / "out")) ++entries;
    EXPECT_EQ(entries, 1);

    fs::create_directories(Drive() / "out" / "Year2_0");
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically("\\out\\Year2_0", "x"));
    EXPECT_EQ(errno, EISDIR);

    // A link is replaced, not followed, and lends the new file nothing.
    const fs::path target = Outside() / "system-file";
    Write(target, "keep me\n");
    ::chmod(target.c_str(), 0600);
    fs::create_symlink(target, Drive() / "out" / "Year3_0");
    EXPECT_TRUE(WriteFileAtomically("\\out\\Year3_0", "report\n"));
    EXPECT_EQ(Read(target), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(Drive() / "out" / "Year3_0"));
    EXPECT_EQ(Read(Drive() / "out" / "Year3_0"), "report\n");
}

// The copy lays every byte of its source, replaces a link at its name
// rather than writing through it, and says which side failed and why.
TEST_F(ResultFileTest, ACopyIsLaidWholeOverALinkAndSaysWhichSideFailed) {
    const fs::path source = Outside() / "weather.txt";
    std::string text;
    for (int day = 1; day <= 20000; ++day) text += std::to_string(day) + " 12.5 3.0 0.0\n";
    Write(source, text);
    const fs::path target = Outside() / "system-file";
    Write(target, "keep me\n");
    fs::create_symlink(target, Drive() / "out" / "weather.txt");
    EXPECT_EQ(CopyToResultFile(source, "\\out\\weather.txt"), "");
    EXPECT_EQ(Read(Drive() / "out" / "weather.txt"), text);
    EXPECT_FALSE(fs::is_symlink(Drive() / "out" / "weather.txt"));
    EXPECT_EQ(Read(target), "keep me\n");

    const std::string missing = CopyToResultFile(Outside() / "none.txt", "\\out\\none.txt");
    EXPECT_EQ(missing, "Cannot read " + (Outside() / "none.txt").string() + ": " + std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(Drive() / "out" / "none.txt"));

    ::setenv("VESK_FAIL_WRITE", "weather.txt", 1);
    const std::string failed = CopyToResultFile(source, "\\out\\weather.txt");
    EXPECT_NE(failed.find("weather.txt"), std::string::npos) << failed;
    EXPECT_NE(failed.find(std::strerror(ENOSPC)), std::string::npos) << failed;
}

}  // namespace
}  // namespace vesk::platform
