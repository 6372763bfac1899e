/*
 * Builds the messages shown when a run cannot start from the drive. MissingExample returns empty
 * when the example's drive holds the wanted top folder. Otherwise it names the other program whose
 * folder the drive holds, or gives the steps for a regional example with no drive, or lists the
 * examples that do fit. MissingFirstInput explains why a first input was not found. All folder
 * lookups go through Entry, so names match in any case.
 */
#include "vesk/platform/drive_start.h"

#include <algorithm>
#include <system_error>

#include "vesk/platform/paths.h"

namespace vesk::platform {

namespace fs = std::filesystem;

namespace {

// Lowers only ASCII A to Z, so the comparison does not depend on the locale.
std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return folded;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // With " and ", {"x","y","z"} builds "x", then ", y", then " and z", giving "x, y and z".
        text += (k == 0 ? "" : k + 1 == names.size() ? last : ", ") + names[k];
    }
    return text;
}

// The entry of `folder` named `name` in any case; empty when there is none.
fs::path Entry(const fs::path& folder, std::string_view name) {
    const std::string wanted = Folded(name);
    std::error_code error;
    // A folder that cannot be read, or an error partway through, ends the scan and yields the same
    // empty path as no match.
    for (auto entry = fs::directory_iterator(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        // If several entries differ only in case, the first in directory order is returned.
        if (Folded(entry->path().filename().string()) == wanted) return entry->path();
    }
    return {};
}

// True when an example's prepared drive holds the folder `tree`.
bool HoldsTree(const fs::path& drive, std::string_view tree) {
    const fs::path top = Entry(drive, tree);
    std::error_code error;
    return !top.empty() && fs::is_directory(top, error);
}

// The two kinds of example and the programs that run them.
struct ExampleKind {
    const char* tree;
    const char* program;  // "an example of the <program> program"
    const char* run;      // the headless host
    const char* window;   // the windowed program
};
constexpr ExampleKind kExampleKinds[] = {
    {"ManureVESK", "field", "veskgo-run", "vesk95"},
    {"DATA", "forest", "forestvesk-run", "forestvesk"},
};

}  // namespace

std::vector<std::string> ExampleNames(const fs::path& examples, std::string_view tree) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto example = fs::directory_iterator(examples, error); !error && example != fs::directory_iterator();
         example.increment(error)) {
        // Only folders whose drive holds `tree` count; the sort makes the list independent of
        // directory order.
        if (HoldsTree(example->path() / "drive", tree)) names.push_back(example->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool WatershedExample(const fs::path& examples, const std::string& name) {
    const fs::path data = Entry(examples / name / "drive", "DATA");
    const fs::path inputs = data.empty() ? fs::path() : Entry(data, "INPUTS");
    // A watershed example has DATA/INPUTS/LandType but no "land" entry beside it, each matched in
    // any case.
    return !inputs.empty() && !Entry(inputs, "LandType").empty() && Entry(inputs, "land").empty();
}

std::string MissingExample(const fs::path& examples, const std::string& name, std::string_view tree) {
    std::error_code error;
    const fs::path drive = examples / name / "drive";
    if (fs::is_directory(drive, error)) {
        // Empty means nothing is missing and the caller may go on.
        if (HoldsTree(drive, tree)) return {};
        // Another program's example: laid here it would only fail on the
        // first input this program reads.
        for (const ExampleKind& kind : kExampleKinds) {
            // Skips the kind that was asked for, which already failed, and any kind whose folder
            // is absent; the first other kind found gives the message.
            if (Folded(kind.tree) == Folded(tree) || !HoldsTree(drive, kind.tree)) continue;
            std::string run = std::string(kind.run) + " --example " + name;
            if (WatershedExample(examples, name)) run += " --watershed";
            return name + " is an example of the " + kind.program + " program: run it with " + run + " (or " +
                   kind.window + ")";
        }
        // A drive that holds neither kind's folder also yields empty.
        return {};
    }
    // The regional example has no drive to lay: its database goes on the
    // drive, Region > Input builds the cells and region-run runs them.
    const fs::path database = Entry(examples / name, "Database");
    const fs::path script = Entry(examples / name, "input.script");
    // Needs a Database folder and an input.script entry of any type.
    if (!database.empty() && fs::is_directory(database, error) && !script.empty()) {
        const std::string drive = DriveRoot().string();
        return name + " is the regional example of the field program, which has no drive to lay: lay its " +
               "Database on the drive (mkdir -p " + drive + "/ManureVESK && cp -r " + database.string() + " " +
               drive + "/ManureVESK/), run Region > Input by vesk95's script from the top of the source tree " +
               "(vesk95 --drive " + drive + " --script " + script.string() + "), then region-run --drive " + drive +
               " --region. Nothing was laid.";
    }
    const std::vector<std::string> names = ExampleNames(examples, tree);
    const std::string folder = (examples / name).string();
    if (names.empty()) return "no example at " + folder + ": " + examples.string() + " holds no example";
    return "no example at " + folder + ": the examples there are " + Listed(names, " and ");
}

std::string MissingFirstInput(const std::string& message, std::string_view systemPath,
                              const std::vector<std::string>& examples, std::string_view enterFirst) {
    // A spelling note takes the place of the drive account below.
    if (const std::string note = SpellingNote(systemPath); !note.empty()) return message + ": " + note;
    const fs::path drive = DriveRoot();
    const fs::path folder = ResolvePath(systemPath).parent_path();
    std::error_code error;
    std::string state = " holds no inputs for this run";
    // Order matters: a missing drive is reported first; a folder with other entries comes next; an
    // existing drive with a missing or empty folder keeps the default text.
    if (!fs::is_directory(drive, error)) {
        state = " does not exist";
    } else if (fs::is_directory(folder, error) && !fs::is_empty(folder, error)) {
        state = " holds other inputs there, but not this one";
    }
    std::string text = message + ": looked in " + folder.string() + "; the drive " + drive.string() + state +
                       ". Give --example NAME to lay an example there";
    // Two examples {"a","b"} add " (a or b)"; with none the parenthesis is left out.
    if (!examples.empty()) text += " (" + Listed(examples, " or ") + ")";
    return text + ", or " + std::string(enterFirst) + " first; nothing was made on the drive.";
}

}  // namespace vesk::platform
