#pragma once
// The labelled site file (*.vsk), the current layout of a saved site: one
// value a line behind a label, in a fixed order (header and site,
// livestock and facilities, climate, soil, then the crop data of every crop
// field). Readers go by position; labels are written exactly, misspellings
// included, and each is compared with the one its position expects, so a
// line deleted, repeated or moved is refused rather than read into the
// wrong field.
//
// WriteSiteInputFile gathers the site, formats it whole and replaces the
// file through a temporary file, so a failed save leaves the old file as it
// was. ReadSiteInputFile parses and checks the whole file before it writes
// anything; a file that fails changes neither the record, nor the climate
// list, nor any working file.

#include <string>

#include "vesk/siteinput/site_file_contents.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::siteinput {

// The first word of a labelled site file.
inline constexpr const char* kLabelledSiteFileTag = "VESK_Input_Parameters";
// Longest climate file name a labelled file gives back whole: the reader
// takes at most 229 characters after the position, which the writer pads
// to 40.
inline constexpr std::size_t kMaxLabelledClimateNameLength = 189;

// `path` with ".vsk" appended unless it already ends in it (in any case).
std::string SiteFilePathWithExtension(std::string path);

// The exact bytes of the labelled file for `contents` (as gathered or
// parsed). A crop land area of 0 or less is written as 1.0.
std::string FormatSiteInputFile(const SiteFileContents& contents);

// Reads a labelled file by position into `out` (throws FileFormatError
// through the reader, naming the label whose value is missing or malformed,
// or a count beyond its table). Applies the loaders' corrections: a unit
// system other than 0 and 1 becomes 0, the soil is corrected
// (CorrectSoilValues, site_limits.h: HydroConductivity raised to
// kLeastHydroConductivity, DrainageEfficiency lowered to
// kMostDrainageEfficiency); the crop field list gets the
// crop type 0, ManureCropNumber names the last crop field loaded, and the
// values the layout does not carry (the digester's factor, each crop's
// first and second unlabelled values and its photosynthesis efficiency)
// are 0.
void ParseSiteInputFile(TokenReader& reader, SiteFileContents& out);

// Saves the site of `record`, `climateFiles` and the working files to
// `path` (".vsk" appended when missing). Refuses, changing nothing, a site
// without a name or with a blank in it; corrects the record's soil as an
// opening would (CorrectSoilValues); loads the staging area from each crop
// field's management folder. Before a byte is written, the bytes to be
// saved are read back as ReadSiteInputFile reads them: whatever it would
// refuse (SiteFileProblem) refuses the save with the reader's words, so
// every file saved opens again. Writes the file through a temporary file,
// then ManureFieldAll.txt (the number of crop fields and the land area).
// The outcome names the saved path, or the file at fault: "Cannot open
// <working file>", "Error in file <working file>: ...", "Cannot save
// <path>: ..." or "Cannot create <path>".
SiteFileOutcome WriteSiteInputFile(const std::string& path, SiteInputRecord& record, const StringList& climateFiles);
// The same for SiteInput and ClimateFileList.
SiteFileOutcome WriteSiteInputFile(const std::string& path);

// Parses and checks a labelled site file whole into `out`, writing nothing:
// "Cannot open <path>" or "Error in file <path>: ..." when it cannot be read
// or holds what the pages or the engine-input writer would refuse
// (SiteFileProblem, naming the label and the value).
SiteFileOutcome ReadSiteInputFileContents(const std::string& path, SiteFileContents& out);

// Opens a labelled site file: parses and checks it whole, then commits it
// (CommitSiteFileContents). "Cannot open <path>" or "Error in file <path>:
// ..." with nothing changed, or the commit's "Cannot create <working file>".
SiteFileOutcome ReadSiteInputFile(const std::string& path, SiteInputRecord& record, StringList& climateFiles);
// The same for SiteInput and ClimateFileList.
SiteFileOutcome ReadSiteInputFile(const std::string& path);

}  // namespace vesk::siteinput
