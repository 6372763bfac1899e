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

// Makes the drive's \ManureVESK result folder as the example spells it
// (RESULT), where the drive has none in any case. The drive's lock lies in
// that folder and is taken before the example is laid: made by the lock, the
// folder would be spelt otherwise than laying alone made it.
void MakeExampleResultFolder(const std::filesystem::path& examples, const std::string& name);

}  // namespace vesk::shell
