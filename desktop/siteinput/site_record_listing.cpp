/*
 * Reads a site record listing, a text file of "name value" lines, and then applies it to a
 * SiteInputRecord and a climate file list. Reading checks every value against its field's type and
 * keeps nothing unless the whole file passes. A failed read therefore leaves the caller's listing
 * as it was. Applying parses the values again without checking them and relies on the read having
 * refused anything that does not fit.
 */
#include "vesk/siteinput/site_record_listing.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "vesk/siteinput/string_list.h"

namespace vesk::siteinput {

namespace {

constexpr const char* kClimateFileKey = "ClimateFile";

std::string Trimmed(std::string_view text) {
    // Strips spaces, tabs and carriage returns from both ends. A line of nothing but these becomes
    // empty.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// "" when `value` fits the field, else why not.
std::string ValueProblem(const SiteField& field, const std::string& value) {
    const char* text = value.c_str();
    char* end = nullptr;
    switch (field.type) {
        case SiteFieldType::kInt: {
            errno = 0;
            const long v = std::strtol(text, &end, 10);
            // An empty value is refused because strtol on "" leaves `end` at the terminator. "4.5"
            // stops at '.', so `*end` is not '\0'. Values that fit a long but not an int are
            // refused too.
            if (value.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
                return "is not a whole number";
            }
            return {};
        }
        case SiteFieldType::kFloat: {
            const float v = std::strtof(text, &end);
            // "nan" parses completely, so only the isfinite test refuses it.
            if (value.empty() || *end != '\0' || !std::isfinite(v)) return "is not a finite number";
            return {};
        }
        case SiteFieldType::kText:
            // textSize counts the terminator, so a textSize of 32 allows 31 characters.
            if (value.size() + 1 > field.textSize) {
                return "is longer than " + std::to_string(field.textSize - 1) + " characters";
            }
            return {};
    }
    return {};
}

}  // namespace

ReadOutcome ReadSiteRecordListing(std::string_view systemPath, SiteRecordListing& listing) {
    const std::optional<std::string> text = ReadFileText(systemPath);
    const std::string path(systemPath);
    if (!text) return ReadOutcome::Missing(path);
    SiteRecordListing read;
    std::istringstream lines(*text);
    int number = 0;
    // `number` counts blank and comment lines as well, so the line in a message is the file's own
    // line.
    for (std::string raw; std::getline(lines, raw);) {
        ++number;
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::size_t gap = line.find_first_of(" \t");
        const std::string name = line.substr(0, gap);
        // Everything after the first space or tab, trimmed, is the value. "SiteName  seattle-corn
        // " gives the name SiteName and the value "seattle-corn".
        const std::string value = gap == std::string::npos ? std::string() : Trimmed(line.substr(gap));
        const std::string where = "line " + std::to_string(number) + ": ";
        // ClimateFile may appear many times. Each one adds a file in order, and its value may
        // contain spaces.
        if (name == kClimateFileKey) {
            if (value.empty()) return ReadOutcome::Malformed(path, where + "the climate file is missing");
            read.climateFiles.push_back(value);
            continue;
        }
        const SiteField* field = FindSiteField(name);
        if (field == nullptr) return ReadOutcome::Malformed(path, where + "no field of the site is named " + name);
        if (const std::string problem = ValueProblem(*field, value); !problem.empty()) {
            return ReadOutcome::Malformed(path, where + "the value of " + name + " \"" + value + "\" " + problem);
        }
        read.values.emplace_back(field, value);
    }
    // The caller's listing is replaced only once every line has passed.
    listing = std::move(read);
    return ReadOutcome::Ok();
}

void ApplySiteRecordListing(const SiteRecordListing& listing, SiteInputRecord& record, StringList& climateFiles) {
    // Values are set in file order, so a field listed twice ends with the later value. Fields that
    // are not listed keep their values.
    for (const auto& [field, value] : listing.values) {
        switch (field->type) {
            case SiteFieldType::kInt:
                field->Int(record) = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
                break;
            case SiteFieldType::kFloat:
                field->Float(record) = std::strtof(value.c_str(), nullptr);
                break;
            case SiteFieldType::kText:
                SetSiteText(field->Text(record), field->textSize, value);
                break;
        }
    }
    // The climate list is replaced only when the listing names at least one file. InsertAt at
    // count + 1 appends, which keeps the listed order.
    if (listing.climateFiles.empty()) return;
    climateFiles.RemoveAll();
    for (const std::string& file : listing.climateFiles) climateFiles.InsertAt(climateFiles.count + 1, file);
}

}  // namespace vesk::siteinput
