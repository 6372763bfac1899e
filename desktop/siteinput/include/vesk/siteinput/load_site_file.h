#pragma once
// Opening a site file of either layout. The first word decides: the
// labelled tag "VESK_Input_Parameters" hands the file to the labelled
// reader, anything else (an empty file too) to the keyed reader. Either
// reader parses and checks the whole file before it writes anything, so a
// file that cannot be read leaves the record, the climate list and every
// working file as they were.
//
// Two forms for two kinds of caller:
//   OpenSiteFile  returns the outcome; a page shows its message and keeps
//                 the site it had.
//   LoadSiteFile  for the callers that go on to write the engine inputs and
//                 run (batch run, drought prediction): a file that cannot be
//                 read shows its message and ends the process with a failure
//                 status, so nothing runs on the site loaded before.

#include <string>

#include "vesk/siteinput/site_file_contents.h"

namespace vesk::siteinput {

// The site file the climate page's "&Default" button opens:
// "\ManureVESK\Result\Inter\InputParameters.txt" (the keyed layout).
std::string DefaultSiteFilePath();

// Parses and checks a site file of either layout into `out`, writing
// nothing: what OpenSiteFile would commit, or why it would refuse the file.
SiteFileOutcome ReadSiteFileContents(const std::string& path, SiteFileContents& out);
// Whether OpenSiteFile would take the file, changing nothing. The climate
// page resets the farm's working files before it opens a site; asking first
// keeps the old site whole when the new file is refused.
SiteFileOutcome CheckSiteFile(const std::string& path);

SiteFileOutcome OpenSiteFile(const std::string& path, SiteInputRecord& record, StringList& climateFiles);
// The same for SiteInput and ClimateFileList.
SiteFileOutcome OpenSiteFile(const std::string& path);

// OpenSiteFile on SiteInput and ClimateFileList; on failure "Cannot open
// <path>" (a missing file), the old-file message (a keyed file that does
// not follow the layout) or the outcome's message, then the end of the
// process (non-zero status).
void LoadSiteFile(const std::string& path);

// Shows "The old input file does not match this version any more. You may
// need to create a new file manually. Sorry for the inconvenience. Error at
// <path>" and ends the process (non-zero status).
[[noreturn]] void ReportOldSiteFileError(const std::string& path);

}  // namespace vesk::siteinput
