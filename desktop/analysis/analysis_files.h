#pragma once

// What the uncertainty tools share in reading and writing their files.

#include <cstdio>
#include <optional>
#include <string>

#include "vesk/platform/paths.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::analysis {

using siteinput::FormatText;

// The whole file, or nothing: with `problem` empty when it cannot be
// opened, or naming the file when it is larger than `limit` bytes.
inline std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit, std::string& problem) {
    problem.clear();
    platform::UniqueFile file = platform::OpenUniqueFile(path, "rb");
    if (!file) return std::nullopt;
    std::string text;
    char block[65536];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
        text.append(block, n);
        if (text.size() > limit) {
            problem = FormatText("%s is larger than %zu bytes: it is not a file of this kind.", path.c_str(), limit);
            return std::nullopt;
        }
    }
    return text;
}

}  // namespace vesk::analysis
