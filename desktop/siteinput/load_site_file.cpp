#include "vesk/siteinput/load_site_file.h"

#include "vesk/platform/exit.h"
#include "vesk/siteinput/keyed_site_file.h"
#include "vesk/siteinput/labelled_site_file.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

std::string DefaultSiteFilePath() { return InterFile("InputParameters.txt"); }

SiteFileOutcome ReadSiteFileContents(const std::string& path, SiteFileContents& out) {
    std::optional<TokenReader> reader = TokenReader::Open(path);
    if (!reader) return {false, path, "Cannot open " + path};
    // The labelled tag selects the labelled layout; any other first word,
    // or none, the keyed one.
    if (reader->TryWord() == std::optional<std::string>(kLabelledSiteFileTag)) {
        return ReadSiteInputFileContents(path, out);
    }
    return ReadKeyedSiteFileContents(path, out);
}

SiteFileOutcome CheckSiteFile(const std::string& path) {
    SiteFileContents contents;
    return ReadSiteFileContents(path, contents);
}

SiteFileOutcome OpenSiteFile(const std::string& path, SiteInputRecord& record, StringList& climateFiles) {
    SiteFileContents contents;
    if (SiteFileOutcome read = ReadSiteFileContents(path, contents); !read) return read;
    return CommitSiteFileContents(contents, record, climateFiles);
}

SiteFileOutcome OpenSiteFile(const std::string& path) { return OpenSiteFile(path, SiteInput, ClimateFileList); }

void LoadSiteFile(const std::string& path) {
    // The outcome already carries the message of the file-error exit ("Cannot
    // open <path>"), of ReportOldSiteFileError or of the refusal.
    if (const SiteFileOutcome outcome = OpenSiteFile(path); !outcome) platform::FatalExit(outcome.message);
}

void ReportOldSiteFileError(const std::string& path) { platform::FatalExit(OldSiteFileMessage(path)); }

}  // namespace vesk::siteinput
