#pragma once
// The fixed folder tree of the desktop program on the current drive and a
// safe printf-style formatter for the paths and lines built from it. Every
// path here is a system path; platform/core's resolver turns it into a host
// path (folder names match without regard to case).

#include <string>

namespace vesk::siteinput {

inline constexpr const char* kVeskRoot = "\\ManureVESK";
inline constexpr const char* kResultRoot = "\\ManureVESK\\Result";
inline constexpr const char* kInterFolder = "\\ManureVESK\\Result\\Inter";
inline constexpr const char* kInputsFolder = "\\ManureVESK\\Result\\Inputs";
inline constexpr const char* kLibraryFolder = "\\ManureVESK\\Library";
// Management folder of crop field n: "%s_%d" on this stem.
inline constexpr const char* kManagementStem = "\\ManureVESK\\Result\\Inter\\Management";

// printf into a std::string of whatever length the result needs.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, appended to `out`.
void AppendText(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "\ManureVESK\Result\Inter\Management_<n>".
std::string ManagementFolder(int field);
// A file of `folder`: folder + "\" + name.
std::string InFolder(const std::string& folder, const std::string& name);
std::string InterFile(const std::string& name);
std::string InputsFile(const std::string& name);

}  // namespace vesk::siteinput
