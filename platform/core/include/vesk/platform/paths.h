#pragma once

// The system names files with Windows-style strings ("\ManureVESK\Result\x",
// "C:\data\Lib_HX\y", "%s\INTER\z"). This is the one place that turns such a
// string into a host path, under the drive root.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::platform {

// Directory that stands for the drive: the override if set, else the
// directory in VESK_DRIVE, else the current directory. Read on every call.
std::filesystem::path DriveRoot();

// Takes precedence over VESK_DRIVE; std::nullopt removes it.
void SetDriveRootOverride(std::optional<std::filesystem::path> root);

// Host path for a system path. '\' and '/' both separate; a drive letter, a
// leading backslash and a relative path all start at the drive root; "." and
// empty components are skipped; ".." never climbs above the root. Each
// component is the first existing entry of its folder, in byte order, that
// equals it ignoring ASCII case, whatever spelling the path has: on a drive
// holding both RESULT and Result every program and every spelling gets
// RESULT (upper case sorts first). A component that matches nothing is kept
// as written, and so is everything below it. A path beginning with '/' is a host path
// (one the user picked or typed, or one the system built on a picked
// folder, "/picked/Alpha" + "\\lib_clim\\wx.txt"): used as given when it
// exists so, else resolved the same way from the host's root.
std::filesystem::path ResolvePath(std::string_view systemPath);

// Why a path that could not be opened may name a file the user sees on the
// drive: where a folder (or the file) on its way exists in more than one
// spelling, the resolver took the first and never reads the others. Says
// "looked in <folder>; the drive also has a folder <path>, which is not
// read" (each other spelling), or is empty when every component has one
// spelling.
std::string SpellingNote(std::string_view systemPath);

// `message` (about the file `systemPath`) with the spelling note appended,
// ": <note>", or before its closing period in brackets; as it is when
// there is no note.
std::string WithSpellingNote(std::string message, std::string_view systemPath);

// The system path ("\\a\\b") that reaches a host path lying inside the
// drive root, so readers that split system paths can take a file a user
// picked; std::nullopt for a path outside the drive or one that cannot be
// made canonical. Any path not beginning with '/' is returned as it is.
std::optional<std::string> DrivePathOf(std::string_view path);

// fopen through the resolver. Writing a name that exists in another case
// writes that file. Directories cannot be opened. nullptr on failure, with
// the reason in errno. A text file opened for reading ("r") starts after a
// UTF-8 byte-order mark before its first byte, if it has one. A file
// opened for reading fails its open, its first read or the read that
// reaches a given byte as VESK_FAIL_READ asks (result_file.h).
FILE* OpenFile(std::string_view systemPath, const char* mode);

struct FileCloser {
    void operator()(FILE* file) const;
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;

UniqueFile OpenUniqueFile(std::string_view systemPath, const char* mode);

// Makes one directory whose parent exists; false if it already exists or
// cannot be made.
bool MakeDirectory(std::string_view systemPath);

// Makes every missing directory; true if the directory exists afterwards.
bool MakeDirectories(std::string_view systemPath);

// Removes a file (not a directory); true if it was removed.
bool RemoveFile(std::string_view systemPath);

// True when the file can be opened for reading.
bool FileExists(std::string_view systemPath);

// Why the file cannot be opened for reading (an errno value), or 0 when it
// can: IsNotThere tells a file that is not there from one that is there but
// cannot be read now (EIO, ENFILE, EACCES, ...).
int ReadingError(std::string_view systemPath);

// ENOENT and ENOTDIR: nothing, or no folder, stands at the name.
bool IsNotThere(int error);

// The names in the host folder `folder` (not "." and ".."), in the order the
// system lists them: 0, or why it cannot be listed (an errno value; IsNotThere
// tells a folder not there), with `atRead` set when the folder opened and
// its reading failed. VESK_FAIL_READ fails the listing of a folder whose
// path it names as it fails a file: at its open, or at its first read with
// ":read" (result_file.h).
int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names, bool* atRead = nullptr);

// Replaces the file with `contents` through a temporary file in the same
// folder, so the old file stays whole if anything fails; a symbolic link at
// the name is replaced, its target left as it was. False with the reason in
// errno. VESK_FAIL_WRITE fails it as a full drive would (result_file.h).
bool WriteFileAtomically(std::string_view systemPath, std::string_view contents);

}  // namespace vesk::platform
