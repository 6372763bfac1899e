#pragma once
// Small helpers shared by the engine: the fatal file-error exit, the
// cropping-system code parser and a few text and interpolation routines.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "input_bounds.h"

namespace vesk {

// Result root of every engine path.
inline constexpr const char* kResultRoot = "\\ManureVESK\\RESULT";

// A file could not be opened (flag 0) or created (flag 1): shows
// "Cannot open %s" or "Cannot create %s" and ends the process. An open that
// failed gives its reason, the errno it left, after a colon ("Cannot open
// \x: No such file or directory").
[[noreturn]] void FileError(int createFlag, const char* path);
[[noreturn]] void RaiseFileError(int createFlag, std::string path);
// "Cannot open <path>: <reason>" for an open that failed with `error`.
[[noreturn]] void OpenError(const char* path, int error);
// Whether an open that failed with `error` found no file at the name
// (nothing there, a folder, or a name too long for any file), as opposed to
// a file that is there but cannot be opened now (a read error of the drive,
// the file table full, no permission).
bool NamesNoFile(int error);
// Called just after an open of `path` failed, by a reader that goes on
// without a file that is missing: returns when the open found no file, and
// ends the run with OpenError when the file is there but cannot be opened
// now, which is no missing file.
void RequireNotThere(const char* path);

// Splits "1", "1_5" or "1_5_3" into slots 1..3 of cropTypes (slot 0 is left
// alone) and sets count. A code with no part or more than three parts ends
// the process.
void ParseCropSystemCode(const char* code, int* cropTypes, int& count);

// Copies source[first..last] (inclusive, last clipped to the end) into
// target, which must hold last - first + 2 characters.
void CopySubString(const char* source, int first, int last, char* target);

float InterpolateLinear(float x, float x1, float y1, float x2, float y2);
float InterpolatePiecewiseLinear(float x, const float* xx, const float* yy, int count);

// Writes text and a newline to "<root>\ErrorMessage_<k>", replacing it.
void WriteErrorMessageFile(const char* text, int k);

[[noreturn]] void ShowMessageAndExit(const char* text);

bool FileExists(const char* path);

// Builds a path with snprintf; a path too long for its buffer ends the run
// rather than being cut, since a cut path would open some other file.
__attribute__((format(printf, 3, 4))) void FormatPath(char* path, std::size_t size, const char* format, ...);

// Reading input files safely. A reader that meets data it cannot use (too
// short, malformed, more entries than its tables hold, a name longer than its
// buffer) ends the run with a message naming the file, instead of running on
// garbage or writing past an array.
[[noreturn]] void InputDataError(const char* path, const std::string& detail);

// A read of the file that failed (the drive's read error) is no fault of its
// content: "Cannot read <path>: <reason>" ends the run.
[[noreturn]] void ReadError(const char* path, int error);
// Ends the run with ReadError when a read of `file` has failed. Every
// message about what a file holds is chosen only after this: a value cut
// short by a failed read is neither missing nor malformed.
void RequireReadable(std::FILE* file, const char* path);
// InputDataError (InputLineError) about what `file` holds, or ReadError
// when a read of it has failed.
[[noreturn]] void InputDataError(std::FILE* file, const char* path, const std::string& detail);

// The next value of a file as a whole number or a finite number. kMissing at
// the end of the file; kMalformed when the value is not such a number, runs
// into the next value, or does not fit an int (a 5,000-digit count) or a float
// ("nan", "1e40"); kUnreadable once a read of the file has failed (the value
// may be cut short, or there is none), whatever the next characters are.
enum class NumberResult { kOk, kMissing, kMalformed, kUnreadable };
NumberResult ReadWholeNumber(std::FILE* file, int& value);
NumberResult ReadFiniteNumber(std::FILE* file, float& value);

// What fscanf(file, "%f", &value) reads, when the stream holds a plain
// decimal ([+-]digits[.digits][e[+-]digits]) ending at a blank in what it has
// buffered: the same characters taken and the same value (both round the
// decimal exactly), without fscanf. False, with nothing taken, for anything
// else; the caller then reads with fscanf.
bool ReadPlainNumber(std::FILE* file, float& value);

// The float nearest to the plain decimal [+-]digits[.digits][e[+-]digits]
// that fills first..last, as std::from_chars gives it; false, with `value`
// untouched, for text that is not one.
bool ParsePlainDecimal(const char* first, const char* last, float& value);

// One number of an input file, refused with InputDataError when it is missing
// or malformed (ReadError when a read failed); `what` names the value in the
// message.
int ReadIntOrFail(std::FILE* file, const char* path, const std::string& what);
float ReadFloatOrFail(std::FILE* file, const char* path, const std::string& what);

// Skips `count` whole lines, however long: a header longer than any buffer
// must not leave its tail to be read as the first record.
void SkipLines(std::FILE* file, int count);

// True when the value just read ends at white space or at the end of the
// file. "1.5" read as a whole number, or "2x" as a number, would otherwise
// leave its tail to be read as the next value and shift every later one.
// False when a read has failed: a failed read is no end of the value.
bool AtValueEnd(std::FILE* file);

// Drops the blanks left on the current line and its line end; false (the
// first other character left unread) when something else follows on the
// line, or when a read has failed. A line of fixed length that was short has
// taken its last value from the next line and fails this.
bool AtLineEnd(std::FILE* file);

// A value the model would carry into every result (not a number, beyond a
// float, or outside what it can stand for) ends the run with InputDataError
// naming the value and what it is.
void RequireFinite(float value, const char* path, const std::string& what);
void RequireRange(float value, float low, float high, const char* path, const std::string& what);

// The line (from 1) that holds the character before `offset`, the end of a
// value read there. For messages only: it reads the file again from its
// start and leaves the position where it was.
int LineAt(std::FILE* file, long offset);
// The line of the value just read (the one that ends at the current position).
int LineOfLastValue(std::FILE* file);

// A value refused where it stands: "Error in file <path>, line <n>: <detail>".
[[noreturn]] void InputLineError(const char* path, int line, const std::string& detail);
[[noreturn]] void InputLineError(std::FILE* file, const char* path, int line, const std::string& detail);

// A value outside the range where the model's formulas mean something
// (input_bounds.h) ends the run, naming the file, the line that holds the
// value (the value ends at `valueEnd`, or at the current position for the
// forms without it), what it is and the range.
void RequireBound(float value, const bounds::Bound& bound, std::FILE* file, const char* path, const std::string& what);
void RequireBound(float value, const bounds::Bound& bound, std::FILE* file, long valueEnd, const char* path,
                  const std::string& what);
void RequireDay(int day, std::FILE* file, const char* path, const std::string& what);
void RequireDay(int day, std::FILE* file, long valueEnd, const char* path, const std::string& what);
void RequireWhole(int value, int low, int high, std::FILE* file, long valueEnd, const char* path,
                  const std::string& what);

// The text with every byte that is not printable shown as \xNN, so a message
// about a damaged name shows what is there.
std::string Printable(std::string_view text);
// A name read from an input file that holds a byte that is not printable is
// refused: it names no file the user could have meant.
void RequirePrintableName(const char* name, const char* path, const std::string& what);

// True when a formatted text holds "nan" or "inf" as a number, as printf
// writes a value that is not finite.
bool HoldsNonFiniteNumber(std::string_view text);

enum class WordResult { kOk, kEnd, kTooLong, kNulByte, kUnreadable };
// Reads one whitespace-delimited word into buffer (size includes the
// terminator), never writing past it. kNulByte: the word holds a NUL byte,
// which would silently cut it short as text; kUnreadable: a read of the file
// has failed, and the word may be cut short.
WordResult ReadWord(std::FILE* file, char* buffer, std::size_t size);
// The same, ending the run with InputDataError when the word is missing or
// does not fit, or ReadError; `what` names the value in the message.
void ReadWordOrFail(std::FILE* file, char* buffer, std::size_t size, const char* path, const char* what);
bool FileExistsWide(const wchar_t* path);

}  // namespace vesk
