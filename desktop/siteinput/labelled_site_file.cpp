/*
 * Writes and reads the labelled site file with a single walk of its layout. SiteFile and the block
 * functions it calls are templated on an IO type: Writer appends each padded label and value to a
 * string, and Reader takes each line from a TokenReader only under its expected label. Count lines
 * give the sizes of the lists after them, so the reader checks each count against its limit before
 * walking the items, and derived fields are filled only when reading. ParseSiteInputFile parses
 * into fresh contents and corrects the soil values. The Write and Read entry points add the
 * read-back check, the field summary working file and the commit to a record and climate file
 * list.
 */
#include "vesk/siteinput/labelled_site_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_paths.h"
#include "site_file_walk.h"

namespace vesk::siteinput {

namespace {

// The writer and the reader walk the layout with one function per block,
// templated on the direction, so the order of the lines is written down
// once: Writer appends each line, Reader takes the same line by position.

using walk::kRuleLine;
// A label is read as one word of at most this many characters.
constexpr std::size_t kMaxLabelLength = 255;
// The rest of a climate file line after its position, as the reader takes it.
constexpr std::size_t kMaxClimateLineRest = 229;

// The seven fertilizer amounts and the five grazing animals, in the order
// of their working files.
constexpr const char* kFertilizerAmountLabels[] = {"------Nitrate",  "------Ammonium_bicarbonate",
                                                   "------Urea",     "------Anhydrous_ammonia",
                                                   "------Ammonium", "------Sulphate",
                                                   "------Phosphate"};
constexpr const char* kGrazingHeadLabels[] = {"------Dairy_heads", "------Beef_heads", "------Pig_heads",
                                              "------Sheep_heads", "------Horse_heads"};

// How a value line is laid out: plain, after an empty line (the first line
// of a block), with a dash before the padded label (the swine model choice
// of a feedlot), or followed by an empty line (the last line of a crop).
enum class Form { kLine, kAfterBlank, kShifted, kEndOfCrop };

// Builds the whole file text in out. Each method appends exactly the lines that the Reader method
// of the same name consumes, so the two must change together.
class Writer {
public:
    // Block functions test this with if constexpr to branch on direction: only the reader fills
    // derived fields and checks counts, and only the writer appends the closing rule line.
    static constexpr bool kReading = false;

    std::string out;

    void Tag() {
        out += kLabelledSiteFileTag;
        out += '\n';
    }
    void Rule() { out += kRuleLine; }
    // Section titles are padded to 40 characters; "Site_infomation\n"
    // carries its own line end, so its blanks stand on the next line.
    void Title(const char* title) { AppendText(out, "%-40s\n", title); }
    // "Livestock_data:" stands alone, without blanks.
    void Heading(const char* heading) { AppendText(out, "%s\n", heading); }
    // Messages are only produced while reading, so the writer drops the location text.
    void Where(const std::string&) {}

    void Int(const char* label, int value, Form form = Form::kLine) {
        // Indexed by the order of the Form members (kLine, kAfterBlank, kShifted, kEndOfCrop), so
        // a new Form member needs a format at the same index. Each format left-aligns the label in
        // 40 columns and right-aligns the value in 30, separated by one space.
        static constexpr const char* kFormats[] = {"%-40s %30d\n", "\n%-40s %30d\n", "-%-40s %30d\n",
                                                   "%-40s %30d\n\n"};
        AppendText(out, kFormats[static_cast<int>(form)], label, value);
    }
    // Four decimals where they give the value back; a value they would
    // round (a bulk density the soil page derives) is written whole, so
    // that the file reopens to the run it was saved from.
    void Float(const char* label, float value) {
        // Example: 1.25f prints as "1.2500", which parses back to exactly 1.25, so the fixed form
        // is kept; 1.23456f prints as "1.2346", which differs, so "%.9g" writes "1.23456001"
        // instead.
        const std::string fixed = FormatText("%.4f", value);
        // NaN and infinities compare unequal even to themselves, so the isfinite test sends them
        // to the fixed form rather than to "%.9g".
        const bool whole = std::strtof(fixed.c_str(), nullptr) == value || !std::isfinite(value);
        AppendText(out, whole ? "%-40s %30.4f\n" : "%-40s %30.9g\n", label, value);
    }
    // An empty word would vanish from the file and shift every later value.
    void Word(const char* label, const std::string& value, std::size_t) {
        // The length limit is unused here; only the reader enforces it.
        AppendText(out, "%-40s %30s\n", label, value.empty() ? "None" : value.c_str());
    }
    // Returns the size it writes, so the walk that follows uses the same number the reader would
    // get back from the line. The limits apply only when reading.
    int Count(const char* label, int value, int, int, Form form = Form::kLine) {
        Int(label, value, form);
        return value;
    }
    void Position(const char* label, int index, Form form = Form::kLine) { Int(label, index, form); }
    // Writes the given number of zero values under the same label. Only the last line takes the
    // given form, so Reserved("------None", 10, Form::kEndOfCrop) places the blank line after the
    // tenth.
    void Reserved(const char* label, int lines, Form last = Form::kLine) {
        for (int k = 1; k <= lines; ++k) Int(label, 0, k == lines ? last : Form::kLine);
    }
    void ClimateFile(int position, const std::string& name) {
        // Climate file lines carry no label: two dashes, the position left-aligned in 40 columns,
        // then the name right-aligned in 40.
        AppendText(out, "--%-40d %40s\n", position, name.c_str());
    }
};

// Consumes the file through a TokenReader one word at a time. It checks each label before taking
// its value and fails with messages prefixed by the location that the walk last set through Where.
class Reader {
public:
    static constexpr bool kReading = true;

    explicit Reader(TokenReader& reader) : reader_(reader) {}

    void Tag() {
        // A first word that is not the tag ends the read at once, so a file in another layout is
        // refused before any label check.
        const std::string word = reader_.Word("the first word", kMaxLabelLength);
        if (word != kLabelledSiteFileTag) {
            reader_.Fail("the first word \"" + word + "\" is not \"" + kLabelledSiteFileTag +
                         "\": not a labelled site file");
        }
    }
    // The rule line is compared as one word after its trailing whitespace is stripped, because the
    // reader's words carry no line ends.
    void Rule() { Expect(TitleWord(kRuleLine), "the rule line"); }
    // TitleWord strips trailing whitespace, so the padded title "Site_infomation\n" matches the
    // word Site_infomation in the file.
    void Title(const char* title) { Expect(TitleWord(title), "the title " + Quoted(TitleWord(title))); }
    void Heading(const char* heading) { Title(heading); }
    // An empty location clears the prefix. Any other location is followed by ": ", giving messages
    // such as "crop field 2: the value of ...".
    void Where(std::string where) { where_ = where.empty() ? where : where + ": "; }

    void Int(const char* label, int& value, Form form = Form::kLine) {
        // The swine model choice stands under its label with one dash more.
        if (form == Form::kShifted) {
            Expect(std::string("-") + label, "the " + Quoted(label) + " line");
        } else {
            Label(label);
        }
        // The value must follow its label as the next token; its column position in the line is
        // not checked.
        value = reader_.Int(ValueWhat(label));
    }
    void Float(const char* label, float& value) {
        Label(label);
        value = reader_.Float(ValueWhat(label));
    }
    void Word(const char* label, std::string& value, std::size_t maxLength) {
        Label(label);
        value = reader_.Word(ValueWhat(label), maxLength);
    }
    // The writer's value is ignored here. The count comes from the file and must lie in min to max
    // inclusive; for example, a Simulated_years value of -1 fails with both bounds in the message.
    int Count(const char* label, int, int min, int max, Form = Form::kLine) {
        Label(label);
        const int count = reader_.Int(ValueWhat(label));
        if (count < min || count > max) {
            reader_.Fail(ValueWhat(label) + " " + std::to_string(count) + " is outside " + std::to_string(min) +
                         " to " + std::to_string(max));
        }
        return count;
    }
    // The number on a position line is read and dropped. Items are numbered by where they stand,
    // so a line carrying another number is still accepted.
    void Position(const char* label, int, Form = Form::kLine) {
        Label(label);
        reader_.Int(ValueWhat(label));
    }
    void Reserved(const char* label, int lines, Form = Form::kLine) {
        // The index k is passed only to fill the unused position argument. Every reserved line
        // must still carry the label, and its value is discarded.
        for (int k = 1; k <= lines; ++k) Position(label, k);
    }
    void ClimateFile(int position, std::string& name) {
        const std::string what = where_ + "climate file line " + std::to_string(position);
        // The line must begin with two dashes joined to the expected position as one word, for
        // example "--2" for position 2.
        Expect("--" + std::to_string(position), "climate file line " + std::to_string(position));
        // Everything after the position, up to kMaxClimateLineRest characters, is taken as the
        // name, so the name may contain blanks.
        std::string rest = reader_.RestOfLine(what, kMaxClimateLineRest);
        TrimBlanks(rest.data());
        // TrimBlanks edits the buffer in place. Cutting the string back to the C string's length
        // keeps size() in step with what TrimBlanks left.
        rest.resize(std::strlen(rest.c_str()));
        name = std::move(rest);
    }
    // Every failure goes through here so the message names the current location.
    [[noreturn]] void Fail(const std::string& detail) const { reader_.Fail(where_ + detail); }

private:
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
    // Strips trailing whitespace only; leading dashes and inner characters stay part of the word.
    static std::string TitleWord(const char* title) {
        std::string word(title);
        while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) word.pop_back();
        return word;
    }
    void Label(const char* label) { Expect(label, "the " + Quoted(label) + " line"); }
    // Each line is taken only under its own label: a line deleted, repeated
    // or moved would otherwise put its value into the wrong field.
    void Expect(const std::string& expected, const std::string& what) {
        const std::string word = reader_.Word(where_ + what, kMaxLabelLength);
        // A mismatch stops the read, so a line that was deleted, repeated or moved is reported
        // instead of shifting every later value into the wrong field.
        if (word != expected) Fail(Quoted(expected) + " expected, " + Quoted(Shortened(word)) + " found");
    }
    // Caps a found word at 60 characters plus "..." so a long stray line cannot swamp the message.
    static std::string Shortened(const std::string& word) {
        constexpr std::size_t kShown = 60;
        return word.size() <= kShown ? word : word.substr(0, kShown) + "...";
    }
    std::string ValueWhat(const char* label) const { return where_ + "the value of " + Quoted(label); }

    TokenReader& reader_;
    // Location prefix for messages: empty, or the text given to Where followed by ": ".
    std::string where_;
};

using walk::Items;
using walk::SizeOf;

// Routes one record field to the IO method for its type. For text fields, the longest word allowed
// is one less than the field's textSize.
template <class IO, class Value>
void FieldValue(IO& io, const SiteField& field, Value& value, Form form) {
    switch (field.type) {
        case SiteFieldType::kInt:
            io.Int(field.label, value.intValue, form);
            break;
        case SiteFieldType::kFloat:
            io.Float(field.label, value.floatValue);
            break;
        case SiteFieldType::kText:
            io.Word(field.label, value.text, field.textSize - 1);
            break;
    }
}

// When reading, a new value for the field is appended to recordValues in walk order, which is how
// FindFieldValue later finds it by name. When writing, the value is looked up by name, and a
// default-constructed SiteFieldValue is written if the contents hold none.
template <class IO, class C>
void RecordField(IO& io, C& c, const SiteField& field, Form form = Form::kLine) {
    if constexpr (IO::kReading) {
        // The field pointer is set before the value is read, so a failure mid-line still leaves
        // the appended entry tied to its field.
        SiteFieldValue& value = c.recordValues.emplace_back();
        value.field = &field;
        FieldValue(io, field, value, form);
    } else {
        static const SiteFieldValue kNone;
        const SiteFieldValue* value = FindFieldValue(c, field.name);
        FieldValue(io, field, value != nullptr ? *value : kNone, form);
    }
}

// The value of dataSource picks the lines that follow. Sources 1 and 2 name a herd file under
// labels that differ only by one dash. Source 3 keeps the swine model under the file name label,
// shifted by a dash. Any other value gives the animal lines and five reserved lines. The floor,
// bedding, ventilation and manure lines are shared by all four.
template <class IO, class Feedlot>
void FeedlotLines(IO& io, int j, Feedlot& f) {
    io.Position("--------Feedlot", j);
    io.Int("--------Feedlot_input_option", f.dataSource);
    // On reading, dataSource has just been read from the file, so the file itself decides which
    // branch the reader expects.
    if (f.dataSource == 1) {
        io.Word("---------Feedlot_input_file_name", f.sourceFile, MaxHerdFileNameLength());
    } else if (f.dataSource == 2) {
        io.Word("--------Feedlot_input_file_name", f.sourceFile, MaxHerdFileNameLength());
    } else if (f.dataSource == 3) {
        io.Int("--------Feedlot_input_file_name", f.swineModel, Form::kShifted);
    } else {
        io.Int("--------Livestock_types", f.groupCount);
        io.Int("--------Livestock_typesID", f.animalType);
        io.Float("--------Heads", f.heads);
        io.Float("--------Intake_rate", f.feedRate);
        io.Float("--------Crude_protein_percent", f.crudeProtein);
        io.Float("--------Phosphorus_percent", f.feedPhosphorus);
        io.Reserved("--------None", 5);
    }
    io.Float("--------Floor_surface_area", f.floorArea);
    io.Int("--------Floor_type", f.floorType);
    io.Int("--------Bedding_material_type", f.beddingMaterial);
    io.Float("--------Bedding_material_C/N", f.beddingCN);
    io.Float("--------Bedding_frequency", f.beddingInterval);
    io.Float("--------Bedding_amount", f.beddingAmount);
    io.Int("--------Ventilation_type", f.ventilation);
    io.Float("--------Ventilation_rate", f.fanRate);
    io.Word("--------Indoor_climate_file", f.indoorClimateFile, MaxIndoorClimateNameLength());
    io.Float("--------Manure_removal_frequency", f.removalFrequency);
    static constexpr const char* kLiquid[] = {"--------Liquid_to_compost", "--------Liquid_to_lagoon",
                                              "--------Liquid_to_digester", "--------Liquid_to_field",
                                              "--------Liquid_remain_in_feedlot"};
    static constexpr const char* kSolid[] = {"--------Solid_to_compost", "--------Solid_to_lagoon",
                                             "--------Solid_to_digester", "--------Solid_to_field",
                                             "--------Solid_remain_in_feedlot"};
    // Five destinations each for liquid and solid manure, in the order of the label arrays above.
    for (std::size_t k = 0; k < 5; ++k) io.Float(kLiquid[k], f.liquid[k]);
    for (std::size_t k = 0; k < 5; ++k) io.Float(kSolid[k], f.solid[k]);
    io.Int("--------Flushing_liquid_type", f.flushing);
    io.Reserved("--------None", 5);
}

template <class IO, class C>
void LivestockBlock(IO& io, C& c) {
    io.Rule();
    io.Heading("Livestock_data:");
    // Count returns the writer's own size or the reader's checked count, so Items walks the same
    // number of years in either direction.
    const int years = io.Count("--Simulated_years", SizeOf(c.livestockYears), 0, kMaxSiteYears);
    Items(io, c.livestockYears, years, [&](int y, auto& year) {
        io.Where("livestock year " + std::to_string(y));
        io.Position("----Year", y);
        const int feedlots = io.Count("------Number_of_feedlots", SizeOf(year.feedlots), 0, MaxFeedlots());
        Items(io, year.feedlots, feedlots, [&](int j, auto& feedlot) {
            io.Where("livestock year " + std::to_string(y) + ", feedlot " + std::to_string(j));
            FeedlotLines(io, j, feedlot);
        });
    });
    // Clears the location so that messages about the lagoon and later lines do not name the last
    // feedlot.
    io.Where("");

    auto& lagoon = c.lagoon;
    io.Float("------Lagoon_capacity", lagoon.capacity);
    io.Float("------Lagoon_surface_area", lagoon.surfaceArea);
    io.Int("------Lagoon_cover_type", lagoon.cover);
    io.Int("------Lagoon_rainfall_receival", lagoon.rainFlag);
    const int lagoonRemovals = io.Count("------Lagoon_slurry_removal_applications", SizeOf(lagoon.removals), 0,
                                        kMaxSiteFileLagoonRemovals);
    // Lagoon removals are bounded by kMaxSiteFileLagoonRemovals, and compost removals by
    // MaxRemovalEvents.
    Items(io, lagoon.removals, lagoonRemovals, [&](int i, auto& removal) {
        io.Position("--------Lagoon_slurry_removal", i);
        io.Int("--------Lagoon_slurry_removal_month", removal.month);
        io.Int("--------Lagoon_slurry_removal_day", removal.day);
        io.Float("--------Lagoon_slurry_to_field", removal.toField);
        io.Float("--------Lagoon_slurry_to_digester", removal.toOther);
        io.Float("--------Lagoon_slurry_remian", removal.remain);
    });

    auto& compost = c.compost;
    io.Float("------Compost_porosity", compost.porosity);
    io.Int("------Compost_cover_type", compost.cover);
    const int compostRemovals =
        io.Count("------Compost_removal_applications", SizeOf(compost.removals), 0, MaxRemovalEvents());
    io.Float("------Compost_additive_amount", compost.litterAmount);
    io.Float("------Compost_additive_C/N", compost.litterCN);
    // The removal lines come after the two additive lines even though their count stands before
    // them; the reader expects exactly this order.
    Items(io, compost.removals, compostRemovals, [&](int i, auto& removal) {
        io.Position("--------Compost_removal", i);
        io.Int("--------Compost_removal_month", removal.month);
        io.Int("--------Compost_removal_day", removal.day);
        io.Float("--------Compost_manure_to_field", removal.toField);
        io.Float("--------Compost_manure_to_market", removal.toOther);
        io.Float("--------Compost_manure_remain", removal.remain);
    });

    // The digester's second value (a factor its dialog derives from the
    // type) is not carried; a load writes 0.
    auto& digester = c.digester;
    io.Int("------Digester_type", digester.temperatureClass);
    io.Float("------Digester_retention_days", digester.retentionDays);
    io.Float("------Digester_manure_to_field", digester.toField);
    io.Float("------Digester_manure_to_lagoon", digester.toLagoon);
    io.Float("------Digester_manure_to_bedding", digester.toBedding);

    // Reading stores the area in fieldArea.area, while writing takes it from CarriedLandArea.
    if constexpr (IO::kReading) {
        io.Float("------Crop_land_area", c.fieldArea.area);
    } else {
        io.Float("------Crop_land_area", CarriedLandArea(c));
    }
    // This count also decides how many Crop_data blocks SiteFile walks at the end of the file.
    const int fields = io.Count("------Crop_fields", SizeOf(c.fieldCrops.fields), 0, kMaxFarmCropFields);
    Items(io, c.fieldCrops.fields, fields, [&](int i, auto& field) {
        io.Position("--------Crop_field", i);
        io.Float("--------Crop_field_area", field.area);
        io.Float("--------Manure_share_fraction", field.manureFraction);
        if constexpr (IO::kReading) {
            // Fields are numbered by position; the crop type is not carried.
            field.number = i;
            field.cropType = 0;
        }
    });
    if constexpr (IO::kReading) {
        // The pages go on with the last field loaded, whose management
        // folder exists, whatever number its line carried.
        c.cropNumber = CropNumberFile{fields, fields, 0};
    }
}

template <class IO, class C>
void ClimateBlock(IO& io, C& c) {
    io.Rule();
    io.Title("Climate_data");
    // Only the first climate field is preceded by a blank line; every later field uses the plain
    // form.
    Form form = Form::kAfterBlank;
    for (const SiteField* field : LabelledBlockFields(LabelledBlock::kClimate)) {
        RecordField(io, c, *field, form);
        form = Form::kLine;
        // The climate file names follow directly after the ClimateFileCount field and before the
        // next record field.
        if (std::string_view(field->name) != "ClimateFileCount") continue;
        int names = SizeOf(c.climateFiles);
        if constexpr (IO::kReading) {
            // On reading, the count just appended by RecordField decides how many name lines
            // follow. It is checked against StringList::kCapacity before any name is taken.
            names = c.recordValues.back().intValue;
            if (names < 0 || names > StringList::kCapacity) {
                io.Fail("the number of climate files " + std::to_string(names) + " is outside 0 to " +
                        std::to_string(StringList::kCapacity));
            }
        }
        Items(io, c.climateFiles, names, [&](int k, auto& name) { io.ClimateFile(k, name); });
    }
    // Five zero lines close the climate block and are read back only for their labels.
    io.Reserved("--None", 5);
}

template <class IO, class C>
void SoilBlock(IO& io, C& c) {
    io.Rule();
    io.Title("Soil_data");
    Form form = Form::kAfterBlank;
    for (const SiteField* field : LabelledBlockFields(LabelledBlock::kSoil)) {
        RecordField(io, c, *field, form);
        form = Form::kLine;
    }
    // The SCS lines depend on the UseScsCurve value. On reading, that value was just appended by
    // the loop above, so the flag read from the file decides whether the six lines are expected.
    const SiteFieldValue* scsFlag = FindFieldValue(c, "UseScsCurve");
    if (scsFlag != nullptr && scsFlag->intValue == 1) {
        // The optional SCS record is created before its lines are read into it.
        if constexpr (IO::kReading) c.scs.emplace();
        if (c.scs) {
            auto& scs = *c.scs;
            io.Float("----SCS_curve_number", scs.curveNumber);
            io.Float("----Land_surface_roughness", scs.landRoughness);
            io.Float("----Channel_surface_roughness", scs.channelRoughness);
            io.Float("----Channel_slope", scs.channelSlope);
            io.Float("----Channel_length", scs.channelLength);
            io.Float("----Land_management_factor", scs.managementFactor);
        }
    }
    io.Reserved("--None", 5);
}

template <class IO, class Crop>
void CropLines(IO& io, int k, Crop& crop) {
    // The position line opens each crop; the crop number itself is taken from the walk position
    // when reading.
    io.Position("------Crop", k);
    io.Int("------Crop_ID", crop.cropType);
    io.Int("------Planting_month", crop.plantMonth);
    io.Int("------Planting_day", crop.plantDay);
    io.Int("------Harvest_month", crop.harvestMonth);
    io.Int("------Harvest_day", crop.harvestDay);
    io.Int("------Harvest_year", crop.harvestYear);
    io.Float("------Residue_left_in_field", crop.residueLeft);
    io.Float("------Maximum_yield", crop.maxYield);
    io.Float("------Leaf_fraction", crop.leafFraction);
    io.Float("------Stem_fraction", crop.stemFraction);
    io.Float("------Root_fraction", crop.rootFraction);
    io.Float("------Grain_fraction", crop.grainFraction);
    io.Float("------Leaf_C/N", crop.leafCN);
    io.Float("------Stem_C/N", crop.stemCN);
    io.Float("------Root_C/N", crop.rootCN);
    io.Float("------Grain_C/N", crop.grainCN);
    io.Float("------Accumulative_temperature", crop.thermalDegreeDays);
    io.Float("------Optimum_temperature", crop.optimumTemperature);
    io.Float("------Water_requirement", crop.waterRequirement);
    io.Float("------N_fixation_index", crop.nFixationIndex);
    io.Float("------Vascularity", crop.vascularity);
    io.Int("------If_cover_crop", crop.coverCrop);
    io.Int("------If_perennial_crop", crop.perennialCrop);
    io.Int("------If_transplanted", crop.transplanted);
    io.Float("------Tree_maturity_age", crop.treeMaturityAge);
    // Ten reserved lines close each crop. The last is followed by a blank line, which separates
    // crops in the file.
    io.Reserved("------None", 10, Form::kEndOfCrop);
    // The crop's number is its position; its first and second unlabelled
    // values and its photosynthesis efficiency are not carried and load as
    // 0 (the record's defaults).
    if constexpr (IO::kReading) crop.order = k;
}

// The walk of a per-year event block: its count line, the lines that stand
// between the count and the events, then per event its position line, its
// values and its reserved lines.
template <class IO, class Events, class Header, class Each>
void EventBlock(IO& io, Events& events, const char* countLabel, int most, Header&& header, const char* position,
                Each&& each, int reserved = 5) {
    // The count is bounded to 0..most on reading. The header runs even when there are no events,
    // so its lines are always present between the count and the first event.
    const int n = io.Count(countLabel, SizeOf(events), 0, most);
    header();
    Items(io, events, n, [&](int i, auto& e) {
        io.Position(position, i);
        each(e);
        io.Reserved("------None", reserved);
    });
}

constexpr auto kNoHeader = [] {};

template <class IO, class File>
void TillageBlock(IO& io, File& file) {
    // Tillage events have no reserved lines, hence the trailing 0.
    EventBlock(
        io, file.events, "----Till_applications", kMaxTillageEntries, kNoHeader, "------Till",
        [&](auto& e) {
            io.Int("------Till_month", e.month);
            io.Int("------Till_day", e.day);
            io.Int("------Till_method", e.method);
        },
        0);
}

template <class IO, class File>
void FertilizationBlock(IO& io, File& file) {
    // A negative mode is written on the count line in place of the number of events; any other
    // mode writes the event count.
    const int written = file.mode < 0 ? file.mode : SizeOf(file.events);
    const int count =
        io.Count("----Fertilizer_applications", written, kPrecisionFertilization, kMaxFertilizationEntries);
    // On reading, a negative count becomes the mode, and any other count sets mode 0.
    if constexpr (IO::kReading) file.mode = count < 0 ? count : 0;
    // Fertigation replaces the events and the option line with a single file name line.
    if (count == kFertigation) {
        io.Word("------Fertilization_file", file.fertigationFile, kMaxFertigationNameLength);
        return;
    }
    // A negative mode walks no events, so max with 0 leaves only the option line after the count.
    Items(io, file.events, std::max(count, 0), [&](int i, auto& e) {
        io.Position("------Fertilizing", i);
        io.Int("------Fertilizing_month", e.month);
        io.Int("------Fertilizing_day", e.day);
        io.Int("------Fertilizing_method", e.method);
        io.Float("------Fertilizing_depth", e.depth);
        // The seven amounts are labelled by index from kFertilizerAmountLabels, in the order of
        // their working files.
        for (std::size_t k = 0; k < e.amounts.size(); ++k) io.Float(kFertilizerAmountLabels[k], e.amounts[k]);
        io.Float("------Slow_release_rate", e.releaseDays);
        io.Float("------Nitrification_inhibitor_efficiency", e.nitrificationEfficiency);
        io.Float("------Nitrification_inhibitor_duration", e.nitrificationDuration);
        io.Float("------Urease_inhibitor_efficiency", e.ureaseEfficiency);
        io.Float("------Urease_inhibitor_duration", e.ureaseDuration);
        io.Reserved("------None", 5);
    });
    // Automatic and precision fertilization keep no option in their file;
    // theirs is written as 0.
    io.Int("----Fertilization_option", file.option);
}

template <class IO, class File>
void ManureBlock(IO& io, File& file) {
    EventBlock(io, file.events, "----Manure_applications", kMaxManureEntries, kNoHeader, "------Manuring",
               [&](auto& e) {
                   io.Int("------Manuring_month", e.month);
                   io.Int("------Manuring_day", e.day);
                   io.Float("------Manure_amount", e.amount);
                   io.Float("------Manure_C/N", e.cnRatio);
                   io.Int("------Manure_type", e.type);
                   io.Int("------Manuring_method", e.method);
               });
}

// A start and an end date, as film, flooding and grazing events give them.
template <class IO, class Event>
void StartAndEnd(IO& io, Event& e) {
    io.Int("------Start_month", e.startMonth);
    io.Int("------Start_day", e.startDay);
    io.Int("------End_month", e.endMonth);
    io.Int("------End_day", e.endDay);
}

template <class IO, class File>
void FilmBlock(IO& io, File& file) {
    EventBlock(
        io, file.events, "----Film_applications", kMaxPlasticEntries, [&] { io.Int("----Method", file.method); },
        "------Filming", [&](auto& e) {
            StartAndEnd(io, e);
            io.Float("------Cover_fraction", e.coveredFraction);
        });
}

template <class IO, class File>
void FloodingBlock(IO& io, File& file) {
    static constexpr const char* kParameters[] = {"----Empirical_para_1", "----Empirical_para_2",
                                                  "----Empirical_para_3", "----Empirical_para_4",
                                                  "----Empirical_para_5", "----Empirical_para_6"};
    // The flooding header holds the water control values, the water table file name and six
    // empirical parameters, all written before the events.
    EventBlock(
        io, file.events, "----Flood_applications", kMaxFloodEntries,
        [&] {
            io.Int("----Water_control", file.waterControl);
            io.Float("----Flood_water_N", file.floodWaterN);
            io.Float("----Leak_rate", file.leakRate);
            io.Float("----Water_gather_index", file.gatherIndex);
            io.Word("----Watertable_file", file.waterTableFile, kMaxWaterTableNameLength);
            for (std::size_t k = 0; k < file.parameters.size(); ++k) io.Float(kParameters[k], file.parameters[k]);
        },
        "------Flooding", [&](auto& e) {
            StartAndEnd(io, e);
            io.Float("------Water_N", e.waterN);
            io.Int("------Alter_wet_dry", e.alternateWetDry);
        });
}

template <class IO, class File>
void IrrigationBlock(IO& io, File& file) {
    // The irrigation header holds the control, index and method; each event also carries its own
    // method line.
    EventBlock(
        io, file.events, "----Irrigation_applications", kMaxIrrigationEntries,
        [&] {
            io.Int("----Irrigation_control", file.control);
            io.Float("----Irrigation_index", file.index);
            io.Int("----Irrigation_method", file.method);
        },
        "------Irrigation", [&](auto& e) {
            io.Int("------Irri_month", e.month);
            io.Int("------Irri_day", e.day);
            io.Float("------Water_amount", e.amount);
            io.Int("------Irri_method", e.method);
        });
}

template <class IO, class File>
void GrazingBlock(IO& io, File& file) {
    EventBlock(io, file.events, "----Grazing_applications", kMaxGrazingEntries, kNoHeader, "------Grazing",
               [&](auto& e) {
                   StartAndEnd(io, e);
                   // Head counts for the five animals, each under its label from
                   // kGrazingHeadLabels.
                   for (std::size_t k = 0; k < e.heads.size(); ++k) io.Float(kGrazingHeadLabels[k], e.heads[k]);
                   io.Float("------Grazing_hours/day", e.hours);
                   io.Float("------Additional_feed", e.feed);
                   io.Float("------Additional_feed_C/N", e.feedCN);
                   io.Int("------Excreta_handling", e.excreta);
               });
}

template <class IO, class File>
void CuttingBlock(IO& io, File& file) {
    EventBlock(io, file.events, "----Cut_applications", kMaxCuttingEntries, kNoHeader, "------Cut", [&](auto& e) {
        io.Int("------Cut_month", e.month);
        io.Int("------Cut_day", e.day);
        io.Float("------Cut_fraction", e.fraction);
        io.Int("------Cut_part", e.part);
    });
}

template <class IO, class Year>
void CycleYearLines(IO& io, int y, Year& year) {
    // Each year begins after a blank line. Its crops come first, then eight event blocks, each
    // preceded by a rule line.
    io.Position("----Year", y, Form::kAfterBlank);
    const int crops = io.Count("----Crops", SizeOf(year.crops.crops), 0, kMaxStagedCropsPerYear);
    Items(io, year.crops.crops, crops, [&](int k, auto& crop) { CropLines(io, k, crop); });
    io.Rule();
    TillageBlock(io, year.tillage);
    io.Rule();
    FertilizationBlock(io, year.fertilization);
    io.Rule();
    ManureBlock(io, year.manure);
    io.Rule();
    FilmBlock(io, year.plastic);
    io.Rule();
    FloodingBlock(io, year.flooding);
    io.Rule();
    IrrigationBlock(io, year.irrigation);
    io.Rule();
    GrazingBlock(io, year.grazing);
    io.Rule();
    CuttingBlock(io, year.cutting);
}

template <class IO, class Field>
void CropDataBlock(IO& io, int n, Field& field) {
    // The field's location is built once and extended for each cropping system and year, so
    // messages name all three levels.
    const std::string where = "crop field " + std::to_string(n);
    io.Where(where);
    io.Rule();
    io.Title("Crop_data");
    // The count of cropping systems follows the Crop_data title after a blank line.
    const int systems = io.Count("Cropping_systems", SizeOf(field.systems), 0, kMaxRotations, Form::kAfterBlank);
    Items(io, field.systems, systems, [&](int r, auto& system) {
        io.Where(where + ", cropping system " + std::to_string(r));
        io.Position("--Cropping_system", r, Form::kAfterBlank);
        io.Int("--Total_years", system.rotation.years);
        // Writing writes the stored cycleYears. On reading, the checked count is stored back after
        // the line and decides how many years follow.
        const int cycle = io.Count("--Years_of_a_cycle", system.rotation.cycleYears, 0, kMaxRotationYears);
        if constexpr (IO::kReading) {
            // The rotation id is taken from the system's position, not from the number on its
            // position line.
            system.rotation.id = r;
            system.rotation.cycleYears = cycle;
        }
        Items(io, system.years, cycle, [&](int y, auto& year) {
            io.Where(where + ", cropping system " + std::to_string(r) + ", year " + std::to_string(y));
            CycleYearLines(io, y, year);
        });
    });
}

template <class IO, class C>
void SiteFile(IO& io, C& c) {
    // The blocks run in a fixed order: tag, site information, unit system, livestock, climate,
    // soil, then one Crop_data block per crop field.
    io.Tag();
    io.Rule();
    io.Title("Site_infomation\n");
    for (const SiteField* field : LabelledBlockFields(LabelledBlock::kSite)) RecordField(io, c, *field);
    io.Int("--Unit_system", c.unitSystem.unit);
    if constexpr (IO::kReading) {
        // Any unit other than 0 or 1 loads as 0; for example, a 2 in the file becomes 0.
        if (c.unitSystem.unit != 0 && c.unitSystem.unit != 1) c.unitSystem.unit = 0;
    }
    io.Reserved("--None", 5);
    LivestockBlock(io, c);
    ClimateBlock(io, c);
    SoilBlock(io, c);
    // The number of Crop_data blocks comes from the crop field list that LivestockBlock walked. On
    // reading, that list was filled from the Crop_fields count earlier in the same file.
    Items(io, c.cropFields, SizeOf(c.fieldCrops.fields), [&](int n, auto& field) { CropDataBlock(io, n, field); });
    io.Where("");
    // The last rule line is written and never read.
    if constexpr (!IO::kReading) io.Rule();
}

// The readers' corrections of the soil (site_limits.h); the labelled
// layout always holds the hydraulic block.
void CorrectLoadedSoil(SiteFileContents& c) {
    // Both values are looked up by field name; if either is missing, the soil is left as read.
    SiteFieldValue* conductivity = FindFieldValue(c, "HydroConductivity");
    SiteFieldValue* drainage = FindFieldValue(c, "DrainageEfficiency");
    if (conductivity != nullptr && drainage != nullptr) {
        CorrectSoilValues(conductivity->floatValue, drainage->floatValue);
    }
}

}  // namespace

// Appends ".vsk" unless the path already ends in it, ignoring case. For example, "farm.VSK" is
// kept, "farm" becomes "farm.vsk", and "farm.vsk.txt" becomes "farm.vsk.txt.vsk".
std::string SiteFilePathWithExtension(std::string path) {
    static constexpr std::string_view kExtension = ".vsk";
    const bool hasExtension =
        path.size() >= kExtension.size() &&
        std::equal(kExtension.begin(), kExtension.end(), path.end() - static_cast<std::ptrdiff_t>(kExtension.size()),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    if (!hasExtension) path += kExtension;
    return path;
}

std::string FormatSiteInputFile(const SiteFileContents& contents) {
    // Runs the shared walk with the Writer, so the text matches what ParseSiteInputFile expects
    // line by line.
    Writer writer;
    SiteFile(writer, contents);
    return std::move(writer.out);
}

void ParseSiteInputFile(TokenReader& reader, SiteFileContents& out) {
    // The walk fills a local value, so out is replaced only after the whole walk and the soil
    // correction have finished.
    SiteFileContents parsed;
    Reader io(reader);
    SiteFile(io, parsed);
    CorrectLoadedSoil(parsed);
    out = std::move(parsed);
}

SiteFileOutcome WriteSiteInputFile(const std::string& requestedPath, SiteInputRecord& record,
                                   const StringList& climateFiles) {
    // The extension is added before preparing, so every outcome reports the path that is actually
    // written.
    const std::string path = SiteFilePathWithExtension(requestedPath);
    SiteFileContents contents;
    // PrepareSiteFileSave fills contents from the record and the climate file list, with labelled
    // climate names limited to kMaxLabelledClimateNameLength. A failure is returned before any
    // text is formatted.
    if (SiteFileOutcome prepared =
            PrepareSiteFileSave(path, record, climateFiles, kMaxLabelledClimateNameLength, contents);
        !prepared) {
        return prepared;
    }
    // The reader's own steps on the bytes about to be saved: what an opening
    // would refuse, the save refuses in the reader's words, before anything
    // is written.
    if (SiteFileOutcome saved = WriteReadBackSiteFile(path, FormatSiteInputFile(contents),
                                                      [](TokenReader& reader, SiteFileContents& parsed) {
                                                          ParseSiteInputFile(reader, parsed);
                                                          // The returned problem text is the check that
                                                          // opening applies, so a save is held to the same
                                                          // rules as a load.
                                                          return SiteFileProblem(parsed, SiteLayout::kLabelled);
                                                      });
        !saved) {
        return saved;
    }
    // The field summary is written only after the site file succeeds; a failure here reports the
    // summary's own path and message.
    if (WriteOutcome o = WriteWorkingFile(FieldSummaryPath(), FieldSummaryOf(contents)); !o) {
        return {false, o.path, o.message};
    }
    return {true, path, {}};
}

SiteFileOutcome WriteSiteInputFile(const std::string& path) {
    // Saves the shared SiteInput record and ClimateFileList.
    return WriteSiteInputFile(path, SiteInput, ClimateFileList);
}

SiteFileOutcome ReadSiteInputFileContents(const std::string& path, SiteFileContents& out) {
    SiteFileContents contents;
    // ReadChecked hands the parser its TokenReader. A content problem is raised through
    // reader.Fail, so it is reported the same way as a malformed line.
    const ReadOutcome parsed = ReadChecked(path, [&](TokenReader& reader) {
        ParseSiteInputFile(reader, contents);
        if (std::string problem = SiteFileProblem(contents, SiteLayout::kLabelled); !problem.empty()) {
            reader.Fail(problem);
        }
    });
    if (!parsed) return {false, parsed.path, parsed.message};
    // Out changes only on success, so a failed read leaves the caller's contents untouched.
    out = std::move(contents);
    return {true, path, {}};
}

SiteFileOutcome ReadSiteInputFile(const std::string& path, SiteInputRecord& record, StringList& climateFiles) {
    SiteFileContents contents;
    // The contents are committed to the record and climate file list only after they have parsed
    // and passed the problem check.
    if (SiteFileOutcome read = ReadSiteInputFileContents(path, contents); !read) return read;
    return CommitSiteFileContents(contents, record, climateFiles);
}

SiteFileOutcome ReadSiteInputFile(const std::string& path) {
    // Loads into the shared SiteInput record and ClimateFileList.
    return ReadSiteInputFile(path, SiteInput, ClimateFileList);
}

}  // namespace vesk::siteinput
