/*
 * Reads, writes and loads the crop parameter library: a header line, a line of column names,
 * kCropLibraryRows rows of code, one-word name, kCropLibraryReals values and a perennial flag,
 * then any trailing words. ReadCropLibraryFile parses into a local CropLibrary and hands it over
 * only when the whole read succeeds. FormatCropLibrary lays a library out in 15-character fields.
 * WriteCropLibraryFile first checks that this text would read back into the same fields, then
 * writes it through platform::WriteFileAtomically. LoadCropLibraryOrExit ends the process on any
 * failure, and ReadCropParameterLibrary spreads the loaded rows over the caller's parallel arrays.
 */
#include "vesk/siteinput/crop_library.h"

#include <cstring>

#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {

// True when the word holds any of the six C whitespace characters; such a name would read back as
// several words.
bool HoldsBlank(const std::string& word) {
    return word.find_first_of(" \t\r\n\v\f") != std::string::npos;
}

}  // namespace

// The tests see this path as \ManureVESK\Library\lib_crop\Crop_parameters.txt.
std::string CropLibraryPath() { return FormatText("%s\\Library\\lib_crop\\Crop_parameters.txt", kVeskRoot); }

ReadOutcome ReadCropLibraryFile(std::string_view systemPath, CropLibrary& library) {
    // Parsing goes into this local copy, so the caller's library stays untouched when the file is
    // refused partway through.
    CropLibrary parsed;
    ReadOutcome outcome = ReadChecked(systemPath, [&](TokenReader& reader) {
        // The header is the rest of the first line, bounded by kCropLibraryHeaderLength; the
        // column names are then read as words, with no length bound passed.
        parsed.header = reader.RestOfLine("the header line", kCropLibraryHeaderLength);
        for (int c = 0; c < kCropLibraryColumns; ++c) {
            parsed.columns.push_back(reader.Word("column name " + std::to_string(c + 1), std::string::npos));
        }
        for (int i = 0; i < kCropLibraryRows; ++i) {
            CropParameterRow& row = parsed.rows[static_cast<std::size_t>(i)];
            // Row i is named as crop type i in messages, but the code read from the row is not
            // compared with i.
            const std::string of = " of row " + std::to_string(i) + " (crop type " + std::to_string(i) + ")";
            // Checked before each row so that a short file names the first missing row.
            if (reader.AtEnd()) {
                reader.Fail("the library ends before row " + std::to_string(i) + "; it must hold " +
                            std::to_string(kCropLibraryRows) + " rows, codes 0 to 90");
            }
            row.code = reader.Int("the crop code" + of);
            row.name = reader.Word("the crop name" + of, kCropNameSize - 1);
            for (int v = 0; v < kCropLibraryReals; ++v) {
                // Values are numbered from 3 because the code and the name are fields 1 and 2 of
                // the row.
                row.values[static_cast<std::size_t>(v)] = reader.Float("value " + std::to_string(v + 3) + of);
            }
            row.perennial = reader.Int("the perennial flag" + of);
        }
        while (std::optional<std::string> token = reader.TryWord()) parsed.closing.push_back(std::move(*token));
    });
    // Only a complete read replaces the caller's library, together with the trailing words
    // gathered into closing.
    if (outcome) library = std::move(parsed);
    return outcome;
}

std::string FormatCropLibrary(const CropLibrary& library) {
    std::string out = library.header + "\n";
    // Each name gets a right-aligned field of 15 characters and a blank, while %15f adds no blank,
    // so a row whose values fit comes to 32 + 14 × 15 + 16 characters.
    for (const std::string& column : library.columns) AppendText(out, "%15s ", column.c_str());
    out += "\n";
    for (const CropParameterRow& row : library.rows) {
        AppendText(out, "%15d %15s ", row.code, row.name.c_str());
        for (float v : row.values) AppendText(out, "%15f", v);
        AppendText(out, "%15d ", row.perennial);
        out += "\n";
    }
    // All trailing words go on one line, whatever lines they came from, so a round trip keeps the
    // words but not their line breaks.
    for (const std::string& token : library.closing) AppendText(out, "%15s ", token.c_str());
    out += "\n";
    return out;
}

WriteOutcome WriteCropLibraryFile(std::string_view systemPath, const CropLibrary& library) {
    auto refuse = [&](const std::string& why) {
        return WriteOutcome{false, std::string(systemPath), "Error in file " + std::string(systemPath) + ": " + why, {}};
    };
    // The checks keep the text readable by ReadCropLibraryFile: a line end in the header would
    // shift every later word, and the reader takes exactly kCropLibraryColumns names.
    if (library.header.find('\n') != std::string::npos) return refuse("the header holds a line end");
    if (library.columns.size() != static_cast<std::size_t>(kCropLibraryColumns)) {
        return refuse("the library needs " + std::to_string(kCropLibraryColumns) + " column names");
    }
    for (const CropParameterRow& row : library.rows) {
        // A name must come back as the single word the reader takes, within its kCropNameSize - 1
        // limit.
        if (row.name.empty() || HoldsBlank(row.name) || row.name.size() > kCropNameSize - 1) {
            return refuse("the crop name \"" + row.name + "\" of crop type " + std::to_string(row.code) +
                          " must be one word of 1 to " + std::to_string(kCropNameSize - 1) + " characters");
        }
    }
    // Reached only after every check passes, so a refused library leaves the file as it was.
    if (!platform::WriteFileAtomically(systemPath, FormatCropLibrary(library))) {
        return WriteOutcome{false, std::string(systemPath), "Cannot create " + std::string(systemPath), {}};
    }
    return WriteOutcome{true, std::string(systemPath), {}, {}};
}

CropLibrary LoadCropLibraryOrExit() {
    const std::string path = CropLibraryPath();
    CropLibrary library;
    const ReadOutcome outcome = ReadCropLibraryFile(path, library);
    // A missing file ends the process through FileErrorExitStr ("Cannot open ..." in the tests),
    // and a damaged one ends it with the reader's message.
    if (outcome.status == ReadStatus::kMissing) FileErrorExitStr(0, path);
    if (!outcome) platform::FatalExit(outcome.message);
    return library;
}

void ReadCropParameterLibrary(int codes[], CropName names[], float maxBiomass[], float grainFraction[],
                              float leafFraction[], float stemFraction[], float rootFraction[], float grainCN[],
                              float leafCN[], float stemCN[], float rootCN[], float waterRequirement[],
                              float optimumTemperature[], float thermalDegreeDays[], float nFixationIndex[],
                              float vascularity[], int perennial[]) {
    // The whole library is loaded before any output array is touched, so a refused file leaves the
    // caller's arrays as they were.
    const CropLibrary library = LoadCropLibraryOrExit();
    // Maps value index v of a row to its output array, so this order must match the file's
    // columns: value 3 of a row lands in maxBiomass.
    float* columns[kCropLibraryReals] = {maxBiomass, grainFraction, leafFraction, stemFraction, rootFraction,
                                         grainCN,    leafCN,        stemCN,       rootCN,       waterRequirement,
                                         optimumTemperature, thermalDegreeDays, nFixationIndex, vascularity};
    for (int i = 0; i < kCropLibraryRows; ++i) {
        const CropParameterRow& row = library.rows[static_cast<std::size_t>(i)];
        codes[i] = row.code;
        // Copies the terminator too; the reader keeps a name within kCropNameSize - 1 characters.
        std::memcpy(names[i], row.name.c_str(), row.name.size() + 1);
        for (int v = 0; v < kCropLibraryReals; ++v) columns[v][i] = row.values[static_cast<std::size_t>(v)];
        perennial[i] = row.perennial;
    }
}

}  // namespace vesk::siteinput
