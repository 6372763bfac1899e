/*
 * Gives the input dialogs their paths under \DATA\INPUTS, writes their files through temporary
 * names, formats printf text into strings, and reads back the small `land`, `site` and `mode`
 * files through InputReader in the order each file holds its values. WriteInputFiles writes every
 * temporary before it renames any, so nothing is replaced unless all the new texts were written.
 * SaidEarlierInputMissing is the check a dialog makes before it reads these files.
 */
#include "input_support.h"

#include <cstdarg>
#include <filesystem>
#include <fstream>

#include "forest_files.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"

namespace vesk::forest::inputs {

// A drive-relative path such as "\DATA\INPUTS\land"; it is resolved only where a file is opened or
// written.
std::string InputFile(const std::string& name) { return "\\DATA\\INPUTS\\" + name; }

std::string SaveFile(const std::string& name) { return "\\DATA\\INPUTS\\save\\" + name; }

void MakeInputFolders() {
    // Listed parent first, so each folder's parent is made before it.
    for (const char* folder : {"\\DATA", "\\DATA\\INPUTS", "\\DATA\\RECORD", "\\DATA\\INPUTS\\SAVE"}) {
        platform::MakeDirectories(folder);
    }
}

void WriteInputFile(const std::string& path, std::string_view text) {
    // Everything before the last backslash: "\DATA\INPUTS\Management" gives "\DATA\INPUTS".
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    if (!folder.empty()) platform::MakeDirectories(folder);
    ReplaceFile(path, text, "Can not create file %s");
}

void WriteInputFiles(const std::vector<InputFileText>& files) {
    // Holds one entry per file by the time the renames start: a file whose stream does not open
    // fails the check below and the program ends, so temporaries[i] always pairs with files[i].
    std::vector<std::filesystem::path> temporaries;
    // Errors are ignored so that one leftover that cannot be removed does not stop the removal of
    // the others before the program ends.
    auto removeTemporaries = [&temporaries] {
        std::error_code ignored;
        for (const auto& t : temporaries) std::filesystem::remove(t, ignored);
    };
    for (const InputFileText& file : files) {
        const std::string folder = file.path.substr(0, file.path.find_last_of('\\'));
        if (!folder.empty()) platform::MakeDirectories(folder);
        const std::filesystem::path target = platform::ResolvePath(file.path);
        // The temporary sits beside its target, e.g. "Management.partial" in the same folder.
        std::filesystem::path temporary = target;
        temporary += ".partial";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // Recorded before the write, so a partial file from a failed write is removed too.
        if (out) temporaries.push_back(temporary);
        out.write(file.text.data(), static_cast<std::streamsize>(file.text.size()));
        out.close();
        // Checked after close so that a failed flush is caught as well as a failed write.
        if (!out) {
            removeTemporaries();
            FileMessageExit("Can not create file %s", file.path);
        }
    }
    // Runs only once every file is written; the old files are still whole until here.
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code error;
        std::filesystem::rename(temporaries[i], platform::ResolvePath(files[i].path), error);
        if (error) {
            removeTemporaries();
            FileMessageExit("Can not create file %s", files[i].path);
        }
    }
}

std::string Text(const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    std::va_list copy;
    va_copy(copy, values);
    // Measures on a copy because vsnprintf consumes the va_list and `values` is needed again for
    // the write. For Text("%d-%d", 12, 3) this gives 4, and the result is "12-3"; a negative size
    // gives an empty string.
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // size() + 1 leaves room for the terminator vsnprintf writes, which lands on the string's own
    // terminating null.
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, values);
    va_end(values);
    return text;
}

LandChoice ReadLandFile() {
    InputReader file(InputFile("land"), "Can not open file %s");
    LandChoice land;
    // `land` holds the land type first, then the approach.
    land.landType = file.Int("the land type");
    land.approach = file.Int("the water-table approach");
    return land;
}

SiteValues ReadSiteFile(const char* missingFormat) {
    InputReader file(InputFile("site"), missingFormat);
    SiteValues site;
    char word[256];
    // `site` holds its values in this order: name, years, latitude, N in rain, CO2.
    file.Word(word, sizeof word, "the site name");
    site.name = word;
    site.years = file.Int("the simulated years");
    site.latitude = file.Float("the latitude");
    site.rainN = file.Float("the N in precipitation");
    site.co2 = file.Float("the atmospheric CO2");
    return site;
}

bool SaidEarlierInputMissing(std::initializer_list<const char*> names) {
    // Names are checked in the order given, and only the first missing one is reported. With
    // {"site", "land"}, where only `land` is missing, the box shows its path and "Choose the land
    // type first: Input > Hydrology." An empty list returns false.
    for (const char* name : names) {
        const std::string path = InputFile(name);
        if (platform::FileExists(path)) continue;
        const std::string_view file = name;
        // Any name other than these three gets the site message.
        const char* first = file == "site"   ? "Enter the climate first: Input > Climate."
                            : file == "land" ? "Choose the land type first: Input > Hydrology."
                            : file == "Fore-1" ? "Confirm the upper-story first: Input > Forest."
                                             : "Enter the site first: Input > Climate, then Input > Hydrology.";
        platform::MessageBox("Can not find file " + path + "\n" + first);
        return true;
    }
    return false;
}

ModeFile ReadModeFile() {
    InputReader file(InputFile("mode"), "Can not open file %s");
    ModeFile mode;
    // `mode` holds the flag first, then the path as one word.
    mode.flag = file.Int("the input-set flag");
    char word[1024];
    file.Word(word, sizeof word, "the input-set path");
    mode.path = word;
    return mode;
}

std::string ChooseInputFile() {
    platform::ui::FileDialogRequest request;
    request.multiSelect = true;
    request.filter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    // Only the first pick is used, even when several files are chosen.
    return chosen.empty() ? std::string() : chosen.front();
}

// One trailing '\r' per line is dropped, so CRLF text splits the same as LF text. "a\n\nb\n" gives
// {"a", "", "b"}: a final newline adds no empty line, because the loop stops once start reaches
// the end. An empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace vesk::forest::inputs
