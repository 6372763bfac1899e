#pragma once

// Paths a user gives: picked in a file dialog (host paths, "/home/..."), or
// written into a list file (either those or the system's own
// "\ManureVESK\..." paths). A host path beginning with '/' is used as given;
// any other goes through the drive resolver, as every path the system
// builds does.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vesk/platform/paths.h"

namespace vesk::shell {

bool IsHostPath(std::string_view path);

// Where the file is on this host.
std::filesystem::path UserHostPath(std::string_view path);

// fopen of a user's path; directories are not opened. nullptr on failure.
platform::UniqueFile OpenUserFile(std::string_view path, const char* mode);

// The path in the form the system's readers take: a system path as it is, a
// host path inside the drive as the system path that reaches it; nothing
// for a host path outside the drive.
std::optional<std::string> SystemPathOf(std::string_view path);

}  // namespace vesk::shell
