#include "vesk/siteinput/working_file_io.h"

#include <cstdio>

#include "vesk/platform/paths.h"

namespace vesk::siteinput {

WriteOutcome WriteTextFile(std::string_view systemPath, std::string_view contents) {
    WriteOutcome outcome{true, std::string(systemPath), {}};
    platform::UniqueFile file = platform::OpenUniqueFile(systemPath, "w");
    bool written = file != nullptr;
    if (written && !contents.empty()) {
        written = std::fwrite(contents.data(), 1, contents.size(), file.get()) == contents.size();
    }
    // A file is only whole once it is closed: a full disk shows here.
    if (file) written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        outcome.ok = false;
        outcome.message = "Cannot create " + outcome.path;
    }
    return outcome;
}

}  // namespace vesk::siteinput
