#include "vesk/siteinput/working_file_io.h"

#include <cstdio>

#include "vesk/platform/exit.h"
#include "vesk/platform/result_file.h"
#include "vesk/siteinput/file_helpers.h"

namespace vesk::siteinput {

WriteOutcome WriteTextFile(std::string_view systemPath, std::string_view contents) {
    WriteOutcome outcome{true, std::string(systemPath), {}, {}};
    // A link at the name is replaced rather than written through; a full
    // disk shows at the close at the latest.
    platform::ResultFile file = platform::ResultFile::Open(systemPath, platform::ResultFile::Mode::kCreate);
    if (file && !contents.empty()) std::fwrite(contents.data(), 1, contents.size(), file.get());
    if (!file.Close()) {
        outcome.ok = false;
        outcome.reason = file.Reason();
        outcome.message = "Cannot create " + outcome.path + ": " + outcome.reason;
    }
    return outcome;
}

void CreateErrorExit(const WriteOutcome& outcome) {
    if (outcome.reason.empty()) FileErrorExitStr(1, outcome.path);
    platform::FatalExit(outcome.message);
}

}  // namespace vesk::siteinput
