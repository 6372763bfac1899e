#pragma once

// Laying a bundled example's prepared drive (data/examples/<name>/drive) into
// a drive root, so a host can run it at once.

#include <filesystem>
#include <string>

namespace vesk::shell {

// The examples folder of the source tree the programs were built from.
std::filesystem::path BundledExamplesDir();

// An example is named by its folder name alone: no separators, not "." or "..".
bool IsExampleName(const std::string& name);

// Copies <examples>/<name>/drive into the drive root, replacing files of the
// same name, and the weather the example's site file <name>.vsk names into
// \ManureVESK\Climate (from an example's site/drive/Weather/layout-<n>); folders are matched without regard to case, as every path of
// the system is. False, after a message on standard error naming `program`,
// when the name is not an example's or the copy fails.
bool LayExample(const std::filesystem::path& examples, const std::string& name, const char* program);

// The top folder of the field programs' examples' drives.
inline constexpr const char* kExampleTree = "ManureVESK";

// Empty when <examples>/<name> is an example of the field programs; else
// the refusal, naming the folder looked in and the examples there are, or
// the program that runs a forest example (platform::MissingExample).
std::string MissingExample(const std::filesystem::path& examples, const std::string& name);

// The drive's lock (platform::kDriveRunLockPath) as the example spells its
// result folder (\ManureVESK\RESULT\RunLock). The lock is taken before the
// example is laid and makes its folder on a fresh drive: made so, it is the
// folder laying alone makes. A drive that has the folder in any spelling
// keeps it, as every path is matched without regard to case.
std::string ExampleRunLockPath(const std::filesystem::path& examples, const std::string& name);

}  // namespace vesk::shell
