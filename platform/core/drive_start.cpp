#include "vesk/platform/drive_start.h"

#include <algorithm>
#include <system_error>

#include "vesk/platform/paths.h"

namespace vesk::platform {

namespace fs = std::filesystem;

namespace {

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return folded;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == names.size() ? last : ", ") + names[k];
    }
    return text;
}

}  // namespace

std::vector<std::string> ExampleNames(const fs::path& examples, std::string_view tree) {
    std::vector<std::string> names;
    const std::string wanted = Folded(tree);
    std::error_code error;
    for (auto example = fs::directory_iterator(examples, error); !error && example != fs::directory_iterator();
         example.increment(error)) {
        std::error_code inner;
        for (auto top = fs::directory_iterator(example->path() / "drive", inner);
             !inner && top != fs::directory_iterator(); top.increment(inner)) {
            if (Folded(top->path().filename().string()) == wanted && top->is_directory(inner)) {
                names.push_back(example->path().filename().string());
                break;
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string MissingExample(const fs::path& examples, const std::string& name, std::string_view tree) {
    std::error_code error;
    if (fs::is_directory(examples / name / "drive", error)) return {};
    const std::vector<std::string> names = ExampleNames(examples, tree);
    const std::string folder = (examples / name).string();
    if (names.empty()) return "no example at " + folder + ": " + examples.string() + " holds no example";
    return "no example at " + folder + ": the examples there are " + Listed(names, " and ");
}

std::string MissingFirstInput(const std::string& message, std::string_view systemPath,
                              const std::vector<std::string>& examples, std::string_view enterFirst) {
    if (const std::string note = SpellingNote(systemPath); !note.empty()) return message + ": " + note;
    const fs::path drive = DriveRoot();
    const fs::path folder = ResolvePath(systemPath).parent_path();
    std::error_code error;
    std::string state = " holds no inputs for this run";
    if (!fs::is_directory(drive, error)) {
        state = " does not exist";
    } else if (fs::is_directory(folder, error) && !fs::is_empty(folder, error)) {
        state = " holds other inputs there, but not this one";
    }
    std::string text = message + ": looked in " + folder.string() + "; the drive " + drive.string() + state +
                       ". Give --example NAME to lay an example there";
    if (!examples.empty()) text += " (" + Listed(examples, " or ") + ")";
    return text + ", or " + std::string(enterFirst) + " first; nothing was made on the drive.";
}

}  // namespace vesk::platform
