/*
 * Builds printf-style text and the backslash-joined paths of the site's folders. FormatText and
 * AppendText both hand their arguments to one helper, which formats into a stack buffer first and
 * writes into the string itself only when the result is too long for that buffer. The path helpers
 * are built on FormatText and InFolder.
 */
#include "vesk/siteinput/site_paths.h"

#include <cstdarg>
#include <cstdio>

namespace vesk::siteinput {

namespace {

void AppendV(std::string& out, const char* format, std::va_list args) {
    std::va_list copy;
    // The first vsnprintf uses up a va_list, so it works on a copy and keeps `args` for the second
    // pass. A negative count means formatting failed, and then nothing is appended.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    const std::size_t start = out.size();
    // The extra byte makes room for the terminator vsnprintf writes. For a 300-character result
    // the string grows by 301 and is then cut back by one.
    out.resize(start + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + start, static_cast<std::size_t>(n) + 1, format, args);
    out.resize(start + static_cast<std::size_t>(n));
}

}  // namespace

std::string FormatText(const char* format, ...) {
    std::string out;
    std::va_list args;
    va_start(args, format);
    AppendV(out, format, args);
    va_end(args);
    return out;
}

void AppendText(std::string& out, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    AppendV(out, format, args);
    va_end(args);
}

// For field 3 this gives kManagementStem followed by "_3".
std::string ManagementFolder(int field) { return FormatText("%s_%d", kManagementStem, field); }

std::string InFolder(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

std::string InterFile(const std::string& name) { return InFolder(kInterFolder, name); }

std::string InputsFile(const std::string& name) { return InFolder(kInputsFolder, name); }

}  // namespace vesk::siteinput
