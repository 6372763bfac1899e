#pragma once
// The keyed site file (*.vsk), the older layout of a saved site: each value
// stands behind a key word ("Latitude:", "Crop_Type=", ...) and the reader
// takes the file word by word. Most keys are compared (a different word
// means the file does not follow the layout); the others are skipped: any
// word may stand there, as older files word them otherwise (the facility
// and crop field blocks, the soil's hydraulic lines, most of a crop's
// fractions and C/N ratios, the film block, "Unit:"). Some lines
// are optional: when one proves missing, the word read in its place is
// held and stands for the next key. Older forms are still accepted: a
// lagoon with a removal frequency instead of dated removals, grazing with
// three head lines, crops without leaf values, a soil block without its
// hydraulic values.
//
// WriteKeyedSiteFile gathers the site like the labelled writer, formats it
// whole and replaces the file through a temporary file. ReadKeyedSiteFile
// parses and checks the whole file before anything is written, then commits
// it through the same step as the labelled reader (CommitSiteFileContents).

#include <stdexcept>
#include <string>

#include "vesk/siteinput/site_file_contents.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::siteinput {

// The first word of a keyed site file (any first word other than the
// labelled tag selects this layout).
inline constexpr const char* kKeyedSiteFileTag = "Input_Parameters:";
// A key word, a title or a value word holds at most 255 characters; the
// site name at most 254 (the record's field).
inline constexpr std::size_t kMaxKeyedWordLength = 255;
// A climate file line after its number, without its line end: the reader
// takes at most 229 characters of it with the line end.
inline constexpr std::size_t kMaxKeyedClimateLineRest = 228;
// The longest climate file name the writer's line "    %d   %s" gives back
// whole.
inline constexpr std::size_t kMaxKeyedClimateNameLength = kMaxKeyedClimateLineRest - 3;

// Thrown by ParseKeyedSiteFile where a compared key differs from the word
// the file holds (or the file ends where a key belongs): the file does not
// follow the keyed layout. `what()` names the place.
class KeyedLayoutError : public std::runtime_error {
public:
    explicit KeyedLayoutError(const std::string& where) : std::runtime_error(where) {}
};

// The message shown when a keyed file does not follow the layout.
std::string OldSiteFileMessage(const std::string& path);

// The exact bytes of the keyed file for `contents`. A crop land area of 0
// or less is written as 1.0; crops, fields and systems are numbered by
// position; the older forms are never written.
std::string FormatKeyedSiteFile(const SiteFileContents& contents);

// Reads a keyed file word by word into `out`, from its first word on.
// Throws KeyedLayoutError where a compared key differs, and FileFormatError
// (through the reader) for a value that is missing, not a number or too
// long, a count beyond its table (more than 9 lagoon removals, 20 cropping
// systems, ...), a feedlot whose input option is not a word and a whole
// number ("No livostock data") and a crop without its "Perennial_crop="
// line ("Error in Input data"). Applies the loader's corrections: the
// passive soil C/N becomes 500, a lateral influx index below 1 (or keyed
// "Temperature") becomes 1, the soil of a file that holds the hydraulic
// block is corrected (CorrectSoilValues, site_limits.h: the conductivity
// raised to kLeastHydroConductivity, the drainage efficiency lowered to
// kMostDrainageEfficiency; without the block, its defaults by land use and
// neither correction), a leaf fraction of 0 becomes
// half the stem fraction (as does the stem fraction), a leaf C/N of 0 the
// stem C/N, an irrigation event method outside 0 to 10 becomes 0, and a
// unit system other than 1 becomes 0.
void ParseKeyedSiteFile(TokenReader& reader, SiteFileContents& out);

// Saves the site of `record`, `climateFiles` and the working files to
// `path` (".vsk" appended when missing) in the keyed layout. Refuses,
// changing nothing, a site without a name or with a blank in it, and a
// climate file name the layout cannot give back; corrects the record's
// soil as an opening would; loads the staging area from each crop field's
// management folder; refuses, before a byte is written, bytes that
// ReadKeyedSiteFile would refuse, in its words. The outcome names the
// saved path or the file at fault, as WriteSiteInputFile's does.
SiteFileOutcome WriteKeyedSiteFile(const std::string& path, SiteInputRecord& record, const StringList& climateFiles);
// The same for SiteInput and ClimateFileList.
SiteFileOutcome WriteKeyedSiteFile(const std::string& path);

// Parses and checks a keyed site file whole into `out`, writing nothing:
// "Cannot open <path>", OldSiteFileMessage(path) for a file that does not
// follow the layout, or "Error in file <path>: ...".
SiteFileOutcome ReadKeyedSiteFileContents(const std::string& path, SiteFileContents& out);

// Opens a keyed site file: parses and checks it whole, then commits it.
// "Cannot open <path>", OldSiteFileMessage(path) for a file that does not
// follow the layout, or "Error in file <path>: ..." with nothing changed;
// or the commit's "Cannot create <working file>".
SiteFileOutcome ReadKeyedSiteFile(const std::string& path, SiteInputRecord& record, StringList& climateFiles);

}  // namespace vesk::siteinput
