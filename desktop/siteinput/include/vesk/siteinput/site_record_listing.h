#pragma once
// A plain listing of a site record: one field a line, "<member name>
// <value>", with the names of SiteInputFields(), and "ClimateFile <path>"
// lines for the site's climate files in year order. Blank lines and lines
// starting with '#' are comments. The example sites keep their record this
// way, so that tests and tools load a site without a site file.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/string_list.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::siteinput {

struct SiteRecordListing {
    // (field, value text) in file order.
    std::vector<std::pair<const SiteField*, std::string>> values;
    std::vector<std::string> climateFiles;
};

// Reads a listing; an unknown field name, a value its field cannot hold or a
// text longer than its field is refused, naming the line.
ReadOutcome ReadSiteRecordListing(std::string_view systemPath, SiteRecordListing& listing);

// Sets the listed fields of `record` (others keep their values) and, when
// the listing names climate files, makes them the entries of `climateFiles`.
void ApplySiteRecordListing(const SiteRecordListing& listing, SiteInputRecord& record, StringList& climateFiles);

}  // namespace vesk::siteinput
