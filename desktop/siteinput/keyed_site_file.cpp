/*
 * Reads and writes the keyed site file, a text of title words and "key value" lines in a fixed
 * order: site, livestock and facilities, climate, soil, the crop data of each crop field, and a
 * trailer. Each block is written once as a template over a direction. Writer appends each line
 * through its printf format. Reader takes the same line back word by word from a TokenReader,
 * comparing or skipping the key and holding a word back when an optional line is missing. Parsing
 * fills a local SiteFileContents and hands it out only when the whole file has been read. A save
 * formats the contents and checks them by reading them back; an opening reports a file that leaves
 * the layout with OldSiteFileMessage.
 */
#include "vesk/siteinput/keyed_site_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "site_file_walk.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/labelled_site_file.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput {

namespace {

// The layout is written down once, as function templates over the
// direction: Writer formats each line from its printf format, Reader takes
// the same line back word by word. A line's key is the first word of its
// format. Where the reader accepts older or shorter forms, the walk has a
// reading branch of its own.

using walk::Items;
using walk::kRuleLine;
using walk::SizeOf;

// What the reader does with the word in a key's place: a compared key must
// be the layout's word; a skipped key may be any word, as older files word
// some keys otherwise (a value line must still stand there).
enum class Key { kCompared, kSkipped };

// The trailer's key. ReadCropData ends the crop data when this word stands where a crop field's
// rule line would.
constexpr const char* kCropModelApproach = "Crop_model_approach";

// The first word of a format after leading blanks and tabs, ending at a blank, tab or line end:
// "\tSite_name:   %s\n" gives "Site_name:", and "Crop_data:\n" gives "Crop_data:".
std::string KeyOf(const char* format) {
    const char* start = format + std::strspn(format, " \t");
    return std::string(start, std::strcspn(start, " \t\n"));
}

// Puts a word from the file into quotes for a message, cut to 40 characters plus "..." so that a
// stray long token cannot swamp the text.
std::string Quoted(const std::string& text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return "\"" + text + "\"";
    return "\"" + text.substr(0, kShown) + "...\"";
}

// Turns each value into the type printf's variable arguments expect: a float becomes a double and
// a string its C string for %s.
inline int Arg(int value) { return value; }
inline double Arg(float value) { return value; }
inline const char* Arg(const std::string& value) { return value.c_str(); }

// The writing direction. kReading false selects the writing branch of every `if constexpr` in the
// blocks, and `out` collects the file's text.
class Writer {
public:
    static constexpr bool kReading = false;

    std::string out;

    // Messages come only from reading, so the writer ignores positions.
    void Where(const std::string&) {}
    void Title(const char* text) { out += text; }
    template <class... V>
    void Line(Key, const char* format, const V&... values) {
        if constexpr (sizeof...(V) == 0) {
            out += format;
        } else {
            AppendText(out, format, Arg(values)...);
        }
    }
    // Optional lines are always written.
    template <class... V>
    bool Optional(const char* format, const V&... values) {
        // Every optional line is written, and the true result keeps each caller's Default branch
        // from running when writing.
        Line(Key::kSkipped, format, values...);
        return true;
    }
    // A counter of position `index` (a number the reader does not use).
    void Position(Key mode, const char* format, int index) { Line(mode, format, index); }
    // The limits are checked only when reading. The value is returned so that the caller loops
    // over exactly the entries it wrote.
    int Count(Key mode, const char* format, int value, int, int) {
        Line(mode, format, value);
        return value;
    }
    void CheckCount(const char*, int, int, int) {}
};

// The reading direction: a TokenReader, the position prefix used in messages, and at most one word
// held back by an optional line that was not there.
class Reader {
public:
    static constexpr bool kReading = true;

    explicit Reader(TokenReader& reader) : reader_(reader) {}

    // Stores "<where>: " so that every later message starts with the place, for example "crop
    // field 2, cropping system 1, year 3: ". An empty text clears it.
    void Where(const std::string& where) { where_ = where.empty() ? where : where + ": "; }

    // The held word, or the next word of the file. A file that ends where a
    // key belongs does not follow the layout.
    std::string Next(const std::string& what) {
        // A held word is handed out once, before the file is read any further.
        if (held_) {
            std::string word = std::move(*held_);
            held_.reset();
            return word;
        }
        // This is a KeyedLayoutError rather than a FileFormatError, so an opening reports a file
        // that ends early as an old file.
        if (reader_.AtEnd()) throw KeyedLayoutError(where_ + "the file ends where " + what + " belongs");
        return reader_.Word(where_ + what, kMaxKeyedWordLength);
    }
    // A missing optional line: its word stands for the next key.
    void Hold(std::string word) { held_ = std::move(word); }

    // Takes one word in the title's place without comparing it. The title text only names the word
    // in the message.
    void Title(const char* text) { Next("the title " + Quoted(KeyOf(text))); }

    // A kCompared key must match the layout's word, which throws KeyedLayoutError when it does
    // not. A kSkipped key only needs some word to be there. The values are then read in the order
    // given.
    template <class... V>
    void Line(Key mode, const char* format, V&... values) {
        const std::string key = KeyOf(format);
        const std::string word = Next("the key " + Quoted(key));
        if (mode == Key::kCompared && word != key) Mismatch(key, word);
        (Value(key, values), ...);
    }
    // When the word is not this line's key, the line is missing. The word is held for the next
    // read and false lets the caller set a default.
    template <class... V>
    bool Optional(const char* format, V&... values) {
        const std::string key = KeyOf(format);
        std::string word = Next("the key " + Quoted(key));
        if (word != key) {
            Hold(std::move(word));
            return false;
        }
        (Value(key, values), ...);
        return true;
    }
    // Position counters are read as integers and then dropped: entries are numbered by where they
    // stand, not by this value.
    void Position(Key mode, const char* format, int) {
        int unused = 0;
        Line(mode, format, unused);
    }
    // Reads a count and refuses it outside min..max through Fail, which gives an "Error in file"
    // message rather than the old-file one.
    int Count(Key mode, const char* format, int, int min, int max) {
        int count = 0;
        Line(mode, format, count);
        CheckCount(format, count, min, max);
        return count;
    }
    void CheckCount(const char* format, int count, int min, int max) {
        if (count < min || count > max) {
            Fail("the value of " + Quoted(KeyOf(format)) + " " + std::to_string(count) + " is outside " +
                 std::to_string(min) + " to " + std::to_string(max));
        }
    }

    // The three value readers check the token through TokenReader, whose message names the place
    // and the key.
    void Value(const std::string& key, int& value) { value = reader_.Int(ValueWhat(key)); }
    void Value(const std::string& key, float& value) { value = reader_.Float(ValueWhat(key)); }
    void Value(const std::string& key, std::string& value) {
        value = reader_.Word(ValueWhat(key), kMaxKeyedWordLength);
    }
    TokenReader& Tokens() { return reader_; }
    const std::string& Here() const { return where_; }

    // Used when a compared key differs. The opening turns it into OldSiteFileMessage.
    [[noreturn]] void Mismatch(const std::string& key, const std::string& word) const {
        throw KeyedLayoutError(where_ + Quoted(key) + " expected, " + Quoted(word) + " found");
    }
    // Fails through the TokenReader, so the error is a FileFormatError that names the file.
    [[noreturn]] void Fail(const std::string& detail) const { reader_.Fail(where_ + detail); }

private:
    std::string ValueWhat(const std::string& key) const { return where_ + "the value of " + Quoted(key); }

    TokenReader& reader_;
    std::string where_;
    std::optional<std::string> held_;
};

// Sets `target` only when reading: a default for a line the file lacks.
template <class IO, class T, class U>
void Default(T& target, const U& value) {
    // When writing, the file carries the value, so only the reader sets a default.
    if constexpr (IO::kReading) target = value;
}

// The record field `name` as the file carries it: the reader adds it (or
// finds it again), the writer finds it (zero when the contents lack it).
template <class IO, class C>
auto& Field(C& c, const char* name) {
    // When reading, each record field is stored once: an existing entry is found again, otherwise
    // one is appended with its SiteField looked up by name. The returned reference points into
    // recordValues, so that vector must not reallocate while the reference is in use.
    if constexpr (IO::kReading) {
        if (SiteFieldValue* value = FindFieldValue(c, name)) return *value;
        SiteFieldValue& value = c.recordValues.emplace_back();
        value.field = FindSiteField(name);
        return value;
    } else {
        // A field the contents lack writes as a default SiteFieldValue, that is zero or an empty
        // text.
        static const SiteFieldValue kNone;
        const SiteFieldValue* value = FindFieldValue(c, name);
        return value != nullptr ? *value : kNone;
    }
}

// Sets a record field on contents being read, adding the field when it is not there yet.
void SetField(SiteFileContents& c, const char* name, float value) { Field<Reader>(c, name).floatValue = value; }
void SetField(SiteFileContents& c, const char* name, int value) { Field<Reader>(c, name).intValue = value; }

// ---- Header and site

constexpr const char* kSiteName = "\tSite_name:                  %s\n";

// Three title words, the site name, then years, latitude and daily record under compared keys.
template <class IO, class C>
void SiteBlock(IO& io, C& c) {
    io.Title("Input_Parameters:\n");
    io.Title(kRuleLine);
    io.Title("Site_info:\n");
    if constexpr (IO::kReading) {
        // Files without the key give the name in its place.
        std::string word = io.Next("the key \"Site_name:\"");
        if (word == KeyOf(kSiteName)) word = io.Tokens().Word("the site name", kMaxKeyedWordLength);
        Field<IO>(c, "SiteName").text = std::move(word);
    } else {
        // The key is skipped so that writing follows the same format as reading; only the writer
        // relies on it.
        io.Line(Key::kSkipped, kSiteName, Field<IO>(c, "SiteName").text);
    }
    io.Line(Key::kCompared, "\tSimulated_Year:             %d\n", Field<IO>(c, "SimulatedYears").intValue);
    io.Line(Key::kCompared, "\tLatitude:                   %6.3f\n", Field<IO>(c, "Latitude").floatValue);
    io.Line(Key::kCompared, "\tDaily_Record:               %6d\n", Field<IO>(c, "DailyRecord").intValue);
}

// ---- Livestock and facilities

template <class IO, class Feedlot>
void FeedlotLines(IO& io, int j, Feedlot& f) {
    constexpr Key kSkip = Key::kSkipped;
    io.Position(kSkip, "Feedlot\t\t\t\t\t%d\n", j);
    if constexpr (IO::kReading) {
        // The option line must be a word and a whole number; anything else
        // would shift every later value of the farm.
        io.Next("the key \"FeedlotInputFormat\"");
        try {
            f.dataSource = io.Tokens().Int("the feedlot input format");
        } catch (const FileFormatError&) {
            io.Fail("No livostock data");
        }
    } else {
        io.Line(kSkip, "   FeedlotInputFormat\t\t\t%d\n", f.dataSource);
    }
    // Formats 1 and 2 name a house input file. Format 3 gives a number on the same key. Any other
    // value gives the herd and feed lines.
    if (f.dataSource == 1 || f.dataSource == 2) {
        io.Line(kSkip, "   HouseInputFileName\t\t\t%s\n", f.sourceFile);
    } else if (f.dataSource == 3) {
        io.Line(kSkip, "   HouseInputFileName\t\t\t%d\n", f.swineModel);
    } else {
        io.Line(kSkip, "   LivestockType\t\t\t%d\n", f.groupCount);
        io.Line(kSkip, "   LivestockType_ID\t\t\t%d\n", f.animalType);
        io.Line(kSkip, "   Herd_heads\t\t\t\t%f\n", f.heads);
        io.Title("   Feed:\t\n");
        io.Line(kSkip, "      Rate\t\t\t\t%f\n", f.feedRate);
        io.Line(kSkip, "      CrudeProtein_percent\t\t%f\n", f.crudeProtein);
        io.Line(kSkip, "      Phosphorus_percent\t\t%f\n", f.feedPhosphorus);
    }
    io.Title("   Floor:\t\n");
    io.Line(kSkip, "      SurfaceArea\t\t\t%f\n", f.floorArea);
    io.Line(kSkip, "      SurfaceType\t\t\t%d\n", f.floorType);
    io.Title("   Bedding:\t\n");
    io.Line(kSkip, "      MaterialType\t\t\t%d\n", f.beddingMaterial);
    io.Line(kSkip, "      Material_C/N\t\t\t%f\n", f.beddingCN);
    io.Line(kSkip, "      ApplyFrequency\t\t\t%f\n", f.beddingInterval);
    io.Line(kSkip, "      Amount\t\t\t\t%f\n", f.beddingAmount);
    io.Title("   Ventilation:\t\n");
    io.Line(kSkip, "      Type\t\t\t\t%d\n", f.ventilation);
    io.Line(kSkip, "      Ven_rate\t\t\t\t%f\n", f.fanRate);
    io.Line(kSkip, "      IndoorClimateFile\t\t\t%s\n", f.indoorClimateFile);
    io.Title("   ManureRemoval:\t\n");
    io.Line(kSkip, "      Frequency\t\t\t\t%f\n", f.removalFrequency);
    // The five destinations of liquid and then solid manure, in the order of f.liquid and f.solid.
    // All keys are skipped, so their exact spelling is never compared.
    static constexpr const char* kLiquid[] = {"      Liquid_to_compost\t\t\t%f\n", "      Liquid_to_lagoon\t\t\t%f\n",
                                              "      Liquid_to_digester\t\t%f\n", "      Liquid_to_field\t\t\t%f\n",
                                              "      Liquid_remain\t\t\t%f\n"};
    static constexpr const char* kSolid[] = {"      Solid_to_compost\t\t\t%f\n", "      Solid_to_lagoon\t\t\t%f\n",
                                             "      Solid_to_digester\t\t\t%f\n", "      Solid_to_field\t\t\t%f\n",
                                             "      Solid_remain \t\t\t%f\n"};
    for (std::size_t k = 0; k < 5; ++k) io.Line(kSkip, kLiquid[k], f.liquid[k]);
    for (std::size_t k = 0; k < 5; ++k) io.Line(kSkip, kSolid[k], f.solid[k]);
    io.Title("   Flushing:\t\n");
    io.Line(kSkip, "      FlushingLiquidType\t\t%d\n", f.flushing);
}

// The count key of dated lagoon removals. Its first word is what KeyOf takes for messages and
// checks.
constexpr const char* kSlurryRemovalCount = "   SlurryRemovalTimes\t\t%d\n";

template <class IO, class Lagoon>
void LagoonLines(IO& io, Lagoon& lagoon) {
    constexpr Key kSkip = Key::kSkipped;
    io.Title("Lagoon\t\t\t\t\n");
    io.Line(kSkip, "   Capacity\t\t\t\t%f\n", lagoon.capacity);
    io.Line(kSkip, "   SurfaceArea\t\t\t\t%f\n", lagoon.surfaceArea);
    io.Line(kSkip, "   Coverage\t\t\t\t%d\n", lagoon.cover);
    io.Line(kSkip, "   RainfallReceival\t\t%d\n", lagoon.rainFlag);
    // The writer writes the list's size. The reader replaces it with the count the file gives, or
    // with 0 for the older form.
    int removals = SizeOf(lagoon.removals);
    if constexpr (IO::kReading) {
        // The older form gives a removal frequency and three fractions in
        // place of dated removals; it carries no removal event.
        if (io.Next("the key \"SlurryRemovalTimes\"") == "SlurryRemovalFrequency") {
            float unused = 0;
            io.Value("SlurryRemovalFrequency", unused);
            for (int k = 0; k < 3; ++k) io.Line(Key::kSkipped, "   Slurry_fraction\t\t%f\n", unused);
            removals = 0;
        } else {
            // The removal count is limited to 0..kMaxSiteFileLagoonRemovals; a value outside that
            // range is refused.
            io.Value(KeyOf(kSlurryRemovalCount), removals);
            io.CheckCount(kSlurryRemovalCount, removals, 0, kMaxSiteFileLagoonRemovals);
        }
    } else {
        io.Line(kSkip, kSlurryRemovalCount, removals);
    }
    // Each removal is five lines: month, day, and the shares to field, to digester and remaining.
    Items(io, lagoon.removals, removals, [&](int, auto& r) {
        io.Line(kSkip, "   Slurry_drain_month\t\t%d\n", r.month);
        io.Line(kSkip, "   Slurry_drain_day\t\t%d\n", r.day);
        io.Line(kSkip, "   Slurry_to_field\t\t\t%f\n", r.toField);
        io.Line(kSkip, "   Slurry_to_digester\t\t%f\n", r.toOther);
        io.Line(kSkip, "   Slurry_remain\t\t\t%f\n", r.remain);
    });
}

// Livestock years with their feedlots, then the lagoon, compost, digester and land application
// with its crop fields. Each part sets the position prefix for its messages and the block clears
// it at the end.
template <class IO, class C>
void LivestockBlock(IO& io, C& c) {
    constexpr Key kSkip = Key::kSkipped;
    io.Title(kRuleLine);
    io.Title("Livestock_data:\n");
    // This count, not the site block's, governs the livestock years.
    const int years = io.Count(kSkip, "SimulatedYears\t\t\t\t%d\n", SizeOf(c.livestockYears), 0, kMaxSiteYears);
    Items(io, c.livestockYears, years, [&](int y, auto& year) {
        const std::string where = "livestock year " + std::to_string(y);
        io.Where(where);
        // The number of feedlots per year is limited to 0..MaxFeedlots().
        const int feedlots = io.Count(kSkip, "TotalFeedlots\t\t\t\t%d\n", SizeOf(year.feedlots), 0, MaxFeedlots());
        Items(io, year.feedlots, feedlots, [&](int j, auto& feedlot) {
            io.Where(where + ", feedlot " + std::to_string(j));
            FeedlotLines(io, j, feedlot);
        });
    });
    io.Where("lagoon");
    LagoonLines(io, c.lagoon);

    io.Where("compost");
    auto& compost = c.compost;
    io.Title("Compost\t\t\t\t\n");
    io.Line(kSkip, "   Porosity\t\t\t\t%f\n", compost.porosity);
    io.Line(kSkip, "   Coverage\t\t\t\t%d\n", compost.cover);
    // The compost's removal count stands before the two additive lines, but its removal entries
    // come after them. Reading follows that order.
    const int compostRemovals =
        io.Count(kSkip, "   RemovalTimes\t\t\t%d\n", SizeOf(compost.removals), 0, MaxRemovalEvents());
    io.Line(kSkip, "   AdditiveAmount\t\t\t%f\n", compost.litterAmount);
    io.Line(kSkip, "   Additive_C/N\t\t\t\t%f\n", compost.litterCN);
    Items(io, compost.removals, compostRemovals, [&](int, auto& r) {
        io.Line(kSkip, "   Remove_month\t\t\t%d\n", r.month);
        io.Line(kSkip, "   Remove_Day\t\t\t\t%d\n", r.day);
        io.Line(kSkip, "   Manure_to_field\t\t\t%f\n", r.toField);
        io.Line(kSkip, "   Manure_to_market\t\t%f\n", r.toOther);
        io.Line(kSkip, "   Manure_remain\t\t\t%f\n", r.remain);
    });

    io.Where("digester");
    auto& digester = c.digester;
    io.Title("AnaerobicDigester\t\t\t\t\n");
    io.Line(kSkip, "   Thermo_type\t\t\t\t%d\n", digester.temperatureClass);
    io.Line(kSkip, "   MethaneProductivity\t\t\t%f\n", digester.classFactor);
    io.Line(kSkip, "   RetentionDays\t\t\t%f\n", digester.retentionDays);
    io.Line(kSkip, "   Manure_to_field\t\t\t%f\n", digester.toField);
    io.Line(kSkip, "   Manure_to_lagoon\t\t\t%f\n", digester.toLagoon);
    io.Line(kSkip, "   Manure_remain\t\t\t%f\n", digester.toBedding);

    io.Where("land application");
    io.Title("LandApplication\t\t\t\t\n");
    // The reader stores the file's land area in fieldArea. The writer writes whatever
    // CarriedLandArea gives for the contents.
    constexpr const char* kLandArea = "   Land_area\t\t\t\t%f\n";
    if constexpr (IO::kReading) {
        io.Line(kSkip, kLandArea, c.fieldArea.area);
    } else {
        io.Line(kSkip, kLandArea, CarriedLandArea(c));
    }
    // The number of crop fields on the farm is limited to 0..kMaxFarmCropFields.
    const int fields =
        io.Count(kSkip, "   CroppingSystems\t\t\t%d\n", SizeOf(c.fieldCrops.fields), 0, kMaxFarmCropFields);
    int lastNumber = 0;
    Items(io, c.fieldCrops.fields, fields, [&](int k, auto& field) {
        if constexpr (IO::kReading) {
            // Each field's CroppingSystem number overwrites lastNumber, so only the last field's
            // number remains for the crop-number record.
            io.Line(kSkip, "      CroppingSystem\t\t\t%d\n", lastNumber);
            // The field list numbers fields by position.
            field.number = k;
        } else {
            io.Position(kSkip, "      CroppingSystem\t\t\t%d\n", k);
        }
        io.Line(kSkip, "      CropType\t\t\t\t%d\n", field.cropType);
        io.Line(kSkip, "      FieldArea\t\t\t\t%f\n", field.area);
        io.Line(kSkip, "      ManureShareFraction\t\t%f\n", field.manureFraction);
    });
    if constexpr (IO::kReading) {
        // The crop-number record is rebuilt from the field count, the last field's number and its
        // crop type. With no fields it is {0, 0, 0}.
        const int lastType = fields > 0 ? c.fieldCrops.fields.back().cropType : 0;
        c.cropNumber = CropNumberFile{fields, lastNumber, lastType};
    }
    io.Where("");
}

// ---- Climate and soil

constexpr const char* kClimateFileMode = "\tClimate_file_mode           %6d\n";
constexpr const char* kCO2IncreaseRate = "\tCO2_increase_rate           %f\n";

// Four climate lines, the counted list of climate file names, then an optional file mode with its
// CO2 rate.
template <class IO, class C>
void ClimateBlock(IO& io, C& c) {
    constexpr Key kCompared = Key::kCompared;
    io.Title(kRuleLine);
    io.Title("Climate_data:\n");
    io.Line(kCompared, "\tClimate_Data_Type:          %d\n", Field<IO>(c, "ClimateDataType").intValue);
    io.Line(kCompared, "\tNO3NH4_in_Rainfall          %8.4f\n", Field<IO>(c, "RainfallN").floatValue);
    // The NH3 line is the only one here whose key is skipped rather than compared.
    io.Line(Key::kSkipped, "\tNH3_of_Atmosphere           %8.4f\n", Field<IO>(c, "AirNH3").floatValue);
    io.Line(kCompared, "\tBaseCO2_of_Atmosphere       %8.4f\n", Field<IO>(c, "AirCO2").floatValue);
    constexpr const char* kCount = "\tClimate_file_count=         %d\n";
    int names = SizeOf(c.climateFiles);
    // The reader limits the count to 0..StringList::kCapacity (599), the most the climate file
    // list holds, and also keeps it in ClimateFileCount.
    if constexpr (IO::kReading) {
        io.Line(kCompared, kCount, names);
        io.CheckCount(kCount, names, 0, StringList::kCapacity);
        Field<IO>(c, "ClimateFileCount").intValue = names;
    } else {
        // The writer writes the ClimateFileCount field as the count, while the lines it writes
        // follow the climate file list.
        io.Line(kCompared, kCount, Field<IO>(c, "ClimateFileCount").intValue);
    }
    Items(io, c.climateFiles, names, [&](int k, auto& name) {
        if constexpr (IO::kReading) {
            // The number is not used; the name is the rest of the line and
            // may hold blanks.
            const std::string what = "climate file line " + std::to_string(k);
            // Each climate line starts with a number, which must be an integer and is otherwise
            // dropped.
            io.Tokens().Int(what + " number");
            std::string rest = io.Tokens().RestOfLine(what, kMaxKeyedClimateLineRest);
            // TrimBlanks works on the C string in place. The resize then sets the string's length
            // to where that C string now ends.
            TrimBlanks(rest.data());
            rest.resize(std::strlen(rest.c_str()));
            name = std::move(rest);
        } else {
            // Writes the position, from the list walk, before each name.
            io.Line(Key::kSkipped, "    %d   %s\n", k, name);
        }
    });
    auto& mode = Field<IO>(c, "ClimateFileMode").intValue;
    auto& rate = Field<IO>(c, "CO2IncreaseRate").floatValue;
    // The CO2 rate line is read only after a file mode line. Without a mode, both default to 0 and
    // the held word goes to the soil block's rule line.
    if (io.Optional(kClimateFileMode, mode)) {
        io.Line(Key::kSkipped, kCO2IncreaseRate, rate);
    } else {
        Default<IO>(mode, 0);
        Default<IO>(rate, 0.0f);
    }
}

// The hydraulic block of the soil, in file order, after its first line.
constexpr std::pair<const char*, const char*> kHydraulicLines[] = {
    {"\tWilting_point            %f\n", "WiltingPoint"},
    {"\tHydro_conductivity       %f\n", "HydroConductivity"},
    {"\tSoil_porosity            %f\n", "Porosity"},
    {"\tSOC_profile_A            %f\n", "SocProfileA"},
    {"\tSOC_profile_B            %f\n", "SocProfileB"},
    {"\tDC_litter_factor         %f\n", "LitterDecompFactor"},
    {"\tDC_humads_factor         %f\n", "HumadsDecompFactor"},
    {"\tDC_humus_factor          %f\n", "HumusDecompFactor"},
    {"\tHumad_CN                 %f\n", "HumadsCN"},
    {"\tHumus_CN                 %f\n", "HumusCN"},
    {"\tSoil_PassiveC            %f\n", "BlackC"},
    {"\tSoil_microbial_index     %f\n", "MicrobialIndex"},
    {"\tHighest_WT_depth         %f\n", "DrainageEfficiency"},
    {"\tDepth_WRL_m              %f\n", "RetentionLayerDepth"},
    {"\tSlope                    %f\n", "SoilSlope"},
};
// Field capacity stands first in the hydraulic block. SoilBlock uses its key to tell whether the
// block is there at all.
constexpr const char* kFieldCapacity = "\tField_capacity           %f\n";
constexpr const char* kSalinity = "\tSalinity                    %f\n";
constexpr const char* kScsCurveUse = "\tSCS_curve_use               %d\n";
constexpr const char* kLateralInflux = "\tLateral_influx_index     %8.5f\n";

// The values a soil block without its hydraulic lines loads.
void SetHydraulicDefaults(SiteFileContents& c) {
    // SOC profile by land use 0 to 5; a tree plantation (6) and any other
    // land use take the upland values.
    static constexpr float kProfileA[] = {0.0f, 0.2f, 0.2f, 0.08f, 0.05f, 0.2f};
    static constexpr float kProfileB[] = {10.0f, 2.0f, 2.0f, 1.4f, 4.0f, 2.0f};
    const int landUse = Field<Reader>(c, "LandUseId").intValue;
    const bool tabled = landUse >= 0 && landUse <= 5;
    // The seven hydraulic and site values that such a soil lacks start at zero.
    for (const char* name : {"FieldCapacity", "WiltingPoint", "HydroConductivity", "Porosity", "BlackC", "SoilSlope",
                             "SoilSalinity"}) {
        SetField(c, name, 0.0f);
    }
    SetField(c, "SocProfileA", tabled ? kProfileA[landUse] : kProfileA[1]);
    SetField(c, "SocProfileB", tabled ? kProfileB[landUse] : kProfileB[1]);
    // The decomposition factors, the microbial index and the drainage efficiency start at 1, the
    // two C/N ratios at 10 and the retention layer at 9.99 m.
    for (const char* name : {"LitterDecompFactor", "HumadsDecompFactor", "HumusDecompFactor", "MicrobialIndex",
                             "DrainageEfficiency"}) {
        SetField(c, name, 1.0f);
    }
    SetField(c, "HumadsCN", 10.0f);
    SetField(c, "HumusCN", 10.0f);
    SetField(c, "RetentionLayerDepth", 9.99f);
    // With UseScsCurve at 0, the trailer reads no SCS parameter line for such a soil.
    SetField(c, "UseObservedIonProfile", 0);
    SetField(c, "UseScsCurve", 0);
}

// The soil texture and land use, ten compared values, the passive C/N, then the lateral influx and
// the hydraulic block, which older files may lack.
template <class IO, class C>
void SoilBlock(IO& io, C& c) {
    constexpr Key kCompared = Key::kCompared;
    constexpr Key kSkip = Key::kSkipped;
    // The word after the climate block: its rule line, or the word held for
    // a missing climate file mode.
    io.Title(kRuleLine);
    io.Title("Soil_data:\n");
    io.Where("soil");
    io.Line(kCompared, "\tSoil_Texture             %2d\n", Field<IO>(c, "SoilTextureId").intValue);
    io.Line(kCompared, "\tLanduse_Type             %2d\n", Field<IO>(c, "LandUseId").intValue);
    static constexpr std::pair<const char*, const char*> kComparedLines[] = {
        {"\tDensity                  %8.5f\n", "BulkDensity"},
        {"\tSoil_pH                  %8.5f\n", "SoilPH"},
        {"\tSOC_at_Surface           %8.5f\n", "TopSoilSOC"},
        {"\tClay_fraction            %8.5f\n", "ClayFraction"},
        {"\tBypassFlow               %8.5f\n", "BypassFlow"},
        {"\tLitter_SOC               %8.5f\n", "LitterFraction"},
        {"\tHumads_SOC               %8.5f\n", "HumadsFraction"},
        {"\tHumus_SOC                %8.5f\n", "HumusFraction"},
        {"\tSoil_NO3(-)(mgN/kg)      %8.5f\n", "InitialNitrate"},
        {"\tSoil_NH4(+)(mgN/kg)      %8.5f\n", "InitialAmmonium"},
    };
    // Each of these ten lines must carry its exact key, in this order.
    for (const auto& [format, name] : kComparedLines) io.Line(kCompared, format, Field<IO>(c, name).floatValue);
    io.Line(kSkip, "\tSoil_PassiveCN           %8.5f\n", Field<IO>(c, "BlackCCN").floatValue);

    if constexpr (IO::kReading) {
        // The passive C/N the file gives is read past and replaced: every soil read this way
        // carries 500.
        SetField(c, "BlackCCN", 500.0f);
        // An older file keys the index "Temperature"; it loads as 1, and so
        // does any index below 1.
        const std::string key = io.Next("the key " + Quoted(KeyOf(kLateralInflux)));
        float index = 0;
        io.Value(key, index);
        if (key == "Temperature" || index < 1.0f) index = 1.0f;
        SetField(c, "LateralInfluxIndex", index);

        std::string word = io.Next("the key " + Quoted(KeyOf(kFieldCapacity)));
        // Without the field-capacity key the soil ends here. Its word, the next rule line or the
        // trailer's key, is held for what follows.
        if (word != KeyOf(kFieldCapacity)) {
            SetHydraulicDefaults(c);
            io.Hold(std::move(word));
            io.Where("");
            return;
        }
        io.Value(word, Field<IO>(c, "FieldCapacity").floatValue);
        for (const auto& [format, name] : kHydraulicLines) io.Line(kSkip, format, Field<IO>(c, name).floatValue);
        auto& scs = Field<IO>(c, "UseScsCurve").intValue;
        // Without a salinity line the word in its place keys the SCS flag.
        const std::string salinityKey = io.Next("the key " + Quoted(KeyOf(kSalinity)));
        if (salinityKey == KeyOf(kSalinity)) {
            io.Value(salinityKey, Field<IO>(c, "SoilSalinity").floatValue);
            io.Line(kSkip, kScsCurveUse, scs);
        } else {
            SetField(c, "SoilSalinity", 0.0f);
            io.Value(salinityKey, scs);
        }
        // The readers' corrections (site_limits.h), made only to a soil
        // whose hydraulic block the file holds.
        CorrectSoilValues(Field<IO>(c, "HydroConductivity").floatValue, Field<IO>(c, "DrainageEfficiency").floatValue);
    } else {
        // The writer always writes the full current form, lateral influx through the SCS flag.
        io.Line(kSkip, kLateralInflux, Field<IO>(c, "LateralInfluxIndex").floatValue);
        io.Line(kSkip, kFieldCapacity, Field<IO>(c, "FieldCapacity").floatValue);
        for (const auto& [format, name] : kHydraulicLines) io.Line(kSkip, format, Field<IO>(c, name).floatValue);
        io.Line(kSkip, kSalinity, Field<IO>(c, "SoilSalinity").floatValue);
        io.Line(kSkip, kScsCurveUse, Field<IO>(c, "UseScsCurve").intValue);
    }
    io.Where("");
}

// ---- Crop data

constexpr const char* kLeafFraction = "        Leaf_fraction=      %f\n";
constexpr const char* kLeafCN = "        Leaf_CN=            %f\n";
constexpr const char* kTransplant = "        Transplant=         %d\n";
constexpr const char* kPerennialCrop = "        Perennial_crop=     %d\n";

// One crop of a cycle year. Where older files lay a line out differently, the reader tells the two
// forms apart by the key word.
template <class IO, class Crop>
void CropLines(IO& io, int k, Crop& crop) {
    constexpr Key kCompared = Key::kCompared;
    constexpr Key kSkip = Key::kSkipped;
    // The Crop_ID key must match, though its number is not used.
    io.Position(kCompared, "      Crop_ID=              %d\n", k);
    io.Line(kCompared, "        Crop_Type=          %d\n", crop.cropType);
    io.Line(kCompared, "        Plant_time=         %d %d\n", crop.plantMonth, crop.plantDay);
    io.Line(kCompared, "        Harvest_time=       %d %d\n", crop.harvestMonth, crop.harvestDay);
    io.Line(kCompared, "        Year_of_harvest=    %d\n", crop.harvestYear);
    io.Line(kCompared, "        Ground_Residue=     %f\n", crop.residueLeft);
    io.Line(kCompared, "        Yield=              %f\n", crop.maxYield);
    if constexpr (IO::kReading) {
        // The crop's number is its position; the second unlabelled value is
        // not carried.
        crop.order = k;
        crop.valueB = 0;
        // Older files give the first unlabelled value where the leaf
        // fraction stands, and a whole number where the leaf C/N stands.
        std::string word = io.Next("the key " + Quoted(KeyOf(kLeafFraction)));
        // In the current form valueA is 0. In the older form the leaf fraction is 0 and the
        // defaults at the end of the crop fill it.
        if (word == KeyOf(kLeafFraction)) {
            io.Value(word, crop.leafFraction);
            crop.valueA = 0;
        } else {
            io.Value(word, crop.valueA);
            crop.leafFraction = 0;
        }
        word = io.Next("the key " + Quoted(KeyOf(kLeafCN)));
        if (word == KeyOf(kLeafCN)) {
            io.Value(word, crop.leafCN);
        } else {
            // The older leaf C/N place holds an integer, which is checked and dropped, leaving
            // leafCN at 0 for the defaults below.
            int unused = 0;
            io.Value(word, unused);
            crop.leafCN = 0;
        }
        io.Line(kSkip, "        Psn_efficiency=     %f\n", crop.psnEfficiency);
        // The flag is read as a real and cut to a whole number.
        float transplanted = 0;
        io.Line(kSkip, kTransplant, transplanted);
        // The range check comes before the conversion, because converting a float outside int's
        // range to int is undefined. Within range the value is cut toward zero, so 2.7 gives 2 and
        // -0.5 gives 0.
        if (!(std::fabs(transplanted) < 2147483648.0f)) io.Fail("the transplanted flag is out of range");
        crop.transplanted = static_cast<int>(transplanted);
    } else {
        io.Line(kSkip, kLeafFraction, crop.leafFraction);
        io.Line(kSkip, kLeafCN, crop.leafCN);
        io.Line(kSkip, "        Psn_efficiency=     %f\n", crop.psnEfficiency);
        io.Line(kSkip, kTransplant, crop.transplanted);
    }
    io.Line(kSkip, "        TreeAge=            %f\n", crop.treeMaturityAge);
    io.Line(kCompared, "        Cover_crop=         %d\n", crop.coverCrop);
    if constexpr (IO::kReading) {
        // A crop without this line would shift every later value of the
        // file; the load stops here.
        const std::string word = io.Next("the key " + Quoted(KeyOf(kPerennialCrop)));
        // This refusal is a FileFormatError, so the opening shows "Error in Input data" rather
        // than the old-file message.
        if (word != KeyOf(kPerennialCrop)) io.Fail("Error in Input data");
        io.Value(word, crop.perennialCrop);
    } else {
        io.Line(kSkip, kPerennialCrop, crop.perennialCrop);
    }
    io.Line(kSkip, "        Grain_fraction=     %f\n", crop.grainFraction);
    io.Line(kSkip, "        Stem_fraction=      %f\n", crop.stemFraction);
    io.Line(kSkip, "        Root_fraction=      %f\n", crop.rootFraction);
    io.Line(kSkip, "        Grain_CN=           %f\n", crop.grainCN);
    io.Line(kSkip, "        Stem_CN=            %f\n", crop.stemCN);
    io.Line(kSkip, "        Root_CN=            %f\n", crop.rootCN);
    io.Line(kSkip, "        TDD=                %f\n", crop.thermalDegreeDays);
    io.Line(kSkip, "        Water_requirement=  %f\n", crop.waterRequirement);
    io.Line(kSkip, "        Optimum_temp=       %f\n", crop.optimumTemperature);
    io.Line(kSkip, "        N_fixation=         %f\n", crop.nFixationIndex);
    // A crop without a vascularity line loads 0.
    if (!io.Optional("        Vascularity=        %f\n", crop.vascularity)) Default<IO>(crop.vascularity, 0.0f);
    if constexpr (IO::kReading) {
        // A leaf fraction of 0 takes half the stem fraction, which keeps the other half: a stem
        // fraction of 0.4 becomes leaf 0.2 and stem 0.2. A leaf C/N of 0 takes the stem's C/N.
        if (crop.leafFraction == 0) {
            crop.leafFraction = crop.stemFraction / 2;
            crop.stemFraction = crop.leafFraction;
        }
        if (crop.leafCN == 0) crop.leafCN = crop.stemCN;
    }
}

template <class IO, class File>
void TillageLines(IO& io, File& file) {
    constexpr Key kCompared = Key::kCompared;
    // The tillage count is limited to 0..kMaxTillageEntries. Each tillage has a compared ID and a
    // month, day and method line.
    const int n = io.Count(kCompared, "    Tillage_number=         %d\n", SizeOf(file.events), 0, kMaxTillageEntries);
    Items(io, file.events, n, [&](int i, auto& e) {
        io.Position(kCompared, "      Tillage_ID=           %d\n", i);
        io.Line(kCompared, "        Month/Day/method=   %d %d %d\n", e.month, e.day, e.method);
    });
}

// The seven fertilizer amounts in the order of the fertilization file.
constexpr const char* kFertilizerAmounts[] = {
    "        Nitrate=            %f\n", "        AmmBic=             %f\n", "        Urea=               %f\n",
    "        Anh=                %f\n", "        NH4NO3=             %f\n", "        NH42SO4=            %f\n",
    "        NH4HPO4=            %f\n"};

template <class IO, class File>
void FertilizationLines(IO& io, File& file) {
    constexpr Key kCompared = Key::kCompared;
    // A negative mode is written in place of the count. Reading accepts
    // kPrecisionFertilization..kMaxFertilizationEntries and keeps a negative count as the mode,
    // with 0 for a list of events.
    const int written = file.mode < 0 ? file.mode : SizeOf(file.events);
    const int count = io.Count(kCompared, "    Fertil_number=          %d\n", written, kPrecisionFertilization,
                               kMaxFertilizationEntries);
    if constexpr (IO::kReading) file.mode = count < 0 ? count : 0;
    // The fertigation mode carries only a file name. The function returns before the option line,
    // so such a file has none.
    if (count == kFertigation) {
        io.Line(Key::kSkipped, "      fertigation_file=     %s\n", file.fertigationFile);
        return;
    }
    // Any other negative mode gives no event lines.
    Items(io, file.events, std::max(count, 0), [&](int i, auto& e) {
        io.Position(Key::kSkipped, "      fertilization_ID=     %d\n", i);
        io.Line(kCompared, "        Month/Day/method=   %d %d %d\n", e.month, e.day, e.method);
        io.Line(kCompared, "        Depth=              %f\n", e.depth);
        // The amounts are written and read in the order of kFertilizerAmounts, each under its
        // compared key.
        for (std::size_t k = 0; k < e.amounts.size(); ++k) io.Line(kCompared, kFertilizerAmounts[k], e.amounts[k]);
        io.Line(kCompared, "      Release_rate=         %f\n", e.releaseDays);
        io.Line(kCompared, "      Inhibitor_efficiency= %f\n", e.nitrificationEfficiency);
        io.Line(kCompared, "      Inhibitor_duration=   %f\n", e.nitrificationDuration);
        // The urease duration line is read only after an efficiency line. Without one, both
        // default to 0.
        if (io.Optional("      Urease_efficiency= %f\n", e.ureaseEfficiency)) {
            io.Line(kCompared, "      Urease_duration=   %f\n", e.ureaseDuration);
        } else {
            Default<IO>(e.ureaseEfficiency, 0.0f);
            Default<IO>(e.ureaseDuration, 0.0f);
        }
    });
    // A file without an option line loads option 0.
    if (!io.Optional("      FertilizationOption=  %d\n", file.option)) Default<IO>(file.option, 0);
}

template <class IO, class File>
void ManureLines(IO& io, File& file) {
    constexpr Key kCompared = Key::kCompared;
    // The manure count is limited to 0..kMaxManureEntries. An event without a Method line loads
    // method 0.
    const int n = io.Count(kCompared, "    Manure_number=          %d\n", SizeOf(file.events), 0, kMaxManureEntries);
    Items(io, file.events, n, [&](int i, auto& e) {
        io.Position(kCompared, "      Manure_ID=            %d\n", i);
        io.Line(kCompared, "        Month/Day=          %d %d\n", e.month, e.day);
        io.Line(kCompared, "        Amount/C|N_ratio=   %f %f\n", e.amount, e.cnRatio);
        io.Line(kCompared, "        Type=               %d\n", e.type);
        if (!io.Optional("        Method=             %d\n", e.method)) Default<IO>(e.method, 0);
    });
}

template <class IO, class File>
void PlasticLines(IO& io, File& file) {
    constexpr Key kSkip = Key::kSkipped;
    // The ventilation line stands between the film count and the events.
    const int n = io.Count(kSkip, "    Plastic_film=            %d\n", SizeOf(file.events), 0, kMaxPlasticEntries);
    io.Line(kSkip, "    Ventilation=             %d\n", file.method);
    Items(io, file.events, n, [&](int i, auto& e) {
        io.Position(kSkip, "      Plastic_ID=           %d\n", i);
        // The start and end lines share one key, which is skipped, so only their order tells them
        // apart.
        io.Line(kSkip, "      Start/End=          %d %d\n", e.startMonth, e.startDay);
        io.Line(kSkip, "      Start/End=          %d %d\n", e.endMonth, e.endDay);
        // A film without a cover fraction covers the whole field (1).
        if (!io.Optional("      CoverFraction=      %f\n", e.coveredFraction)) Default<IO>(e.coveredFraction, 1.0f);
    });
}

template <class IO, class File>
void FloodingLines(IO& io, File& file) {
    constexpr Key kCompared = Key::kCompared;
    constexpr Key kSkip = Key::kSkipped;
    // The flood count comes first, then the field-wide flood water N, water control and leak rate,
    // then the events.
    const int n = io.Count(kCompared, "    Flood_number=           %d\n", SizeOf(file.events), 0, kMaxFloodEntries);
    io.Line(kSkip, "    FloodWaterN=            %f\n", file.floodWaterN);
    io.Line(kCompared, "    Water_control=          %d\n", file.waterControl);
    io.Line(kCompared, "    Leak_rate=              %f\n", file.leakRate);
    Items(io, file.events, n, [&](int i, auto& e) {
        io.Position(kCompared, "      Flooding_ID=          %d\n", i);
        io.Line(kCompared, "        Flood_Month/Day=    %d %d\n", e.startMonth, e.startDay);
        io.Line(kCompared, "        Drain_Month/Day=    %d %d\n", e.endMonth, e.endDay);
        io.Line(kSkip, "        Water_N=            %f\n", e.waterN);
        io.Line(kCompared, "        Shallow_flood=       %d\n", e.alternateWetDry);
    });
    // The three trailing lines are optional in turn: the gather index defaults to 1, the
    // water-table file to "None" and the six empirical parameters to 0.
    if (!io.Optional("        Water_gather=       %f\n", file.gatherIndex)) Default<IO>(file.gatherIndex, 1.0f);
    if (!io.Optional("        WT_file=            %s\n", file.waterTableFile)) {
        Default<IO>(file.waterTableFile, std::string("None"));
    }
    auto& p = file.parameters;
    if (!io.Optional("        Empirical_parameters= %f %f %f %f %f %f\n", p[0], p[1], p[2], p[3], p[4], p[5])) {
        for (auto& value : p) Default<IO>(value, 0.0f);
    }
}

template <class IO, class File>
void IrrigationLines(IO& io, File& file) {
    constexpr Key kCompared = Key::kCompared;
    // The irrigation count, type and index come first, then an optional method that defaults to 0,
    // then the events.
    const int n =
        io.Count(kCompared, "    Irrigation_number=      %d\n", SizeOf(file.events), 0, kMaxIrrigationEntries);
    io.Line(kCompared, "    Irrigation_type=        %d\n", file.control);
    io.Line(kCompared, "    Irrigation_Index=       %f\n", file.index);
    if (!io.Optional("    Irrigation_Method=       %d\n", file.method)) Default<IO>(file.method, 0);
    Items(io, file.events, n, [&](int i, auto& e) {
        io.Position(kCompared, "      Irrigation_ID=        %d\n", i);
        io.Line(kCompared, "        Irr_Month/Day=      %d %d\n", e.month, e.day);
        io.Line(Key::kSkipped, "        Water_amount/Method=    %f %d\n", e.amount, e.method);
        // When reading, an event method outside 0..10 loads as 0. The writer writes the method as
        // it stands.
        if (e.method < 0 || e.method > 10) Default<IO>(e.method, 0);
    });
}

constexpr const char* kDairyHeads = "        Dairy_Head_per_ha= %f\n";

// Grazing events have two forms of the head lines. The reader tells the older one apart by the
// first key, and the writer always writes the current form.
template <class IO, class File>
void GrazingLines(IO& io, File& file) {
    constexpr Key kCompared = Key::kCompared;
    constexpr Key kSkip = Key::kSkipped;
    const int n = io.Count(kCompared, "    Grazing_number=           %d\n", SizeOf(file.events), 0, kMaxGrazingEntries);
    Items(io, file.events, n, [&](int i, auto& e) {
        io.Position(kCompared, "      Grazing_ID=           %d\n", i);
        io.Line(kCompared, "        Start_Month/Day=    %d %d\n", e.startMonth, e.startDay);
        io.Line(kCompared, "        End_Month/Day=      %d %d\n", e.endMonth, e.endDay);
        // heads: dairy, beef, pig, sheep, horse
        bool current = true;
        if constexpr (IO::kReading) {
            const std::string word = io.Next("the key " + Quoted(KeyOf(kDairyHeads)));
            current = word == KeyOf(kDairyHeads);
            if (!current) {
                // The older form: beef, horse and sheep, each behind a word.
                e.heads = {};
                io.Value(word, e.heads[1]);
                io.Line(Key::kSkipped, "        Horse_heads= %f\n", e.heads[4]);
                io.Line(Key::kSkipped, "        Sheep_heads= %f\n", e.heads[3]);
            } else {
                io.Value(word, e.heads[0]);
            }
        } else {
            io.Line(kSkip, kDairyHeads, e.heads[0]);
        }
        if (current) {
            io.Line(kSkip, "        Beef_Head_per_ha= %f\n", e.heads[1]);
            io.Line(kSkip, "        Pig_Head_per_ha= %f\n", e.heads[2]);
            io.Line(kSkip, "        Sheep_Head_per_ha_= %f\n", e.heads[3]);
            io.Line(kSkip, "        Horse_Head_per_ha_= %f\n", e.heads[4]);
        }
        // The hours line ends both forms, followed by three optional lines: feed 0, feed C/N 0 and
        // excreta 1 when missing.
        io.Line(kCompared, "        Graz_Hours_Per_day= %f\n", e.hours);
        if (!io.Optional("        Additional_feed= %f\n", e.feed)) Default<IO>(e.feed, 0.0f);
        if (!io.Optional("        Feed_C/N= %f\n", e.feedCN)) Default<IO>(e.feedCN, 0.0f);
        if (!io.Optional("        Excreta= %d\n", e.excreta)) Default<IO>(e.excreta, 1);
    });
}

constexpr const char* kCutNumber = "    Cut_number=           %d\n";

// Cuts of a cycle year. Their count line is optional, and it is range-checked only after a missing
// line has been replaced by 0.
template <class IO, class File>
void CuttingLines(IO& io, File& file) {
    constexpr Key kCompared = Key::kCompared;
    // A year without this line has no cuts.
    int n = SizeOf(file.events);
    if (!io.Optional(kCutNumber, n)) n = 0;
    // A count outside 0..kMaxCuttingEntries is refused even when it comes from the writer's own
    // list size, which is a no-op when writing.
    io.CheckCount(kCutNumber, n, 0, kMaxCuttingEntries);
    Items(io, file.events, n, [&](int i, auto& e) {
        io.Position(kCompared, "      Cut_ID=           %d\n", i);
        io.Line(kCompared, "        Cut_Month/Day=    %d %d\n", e.month, e.day);
        io.Line(kCompared, "        Cut_amount= %f\n", e.fraction);
        if (!io.Optional("        Cut_part= %d\n", e.part)) Default<IO>(e.part, 0);
    });
}

// One year of a cycle: its compared ID, its crops, then the eight event blocks in this fixed
// order.
template <class IO, class Year>
void CycleYearLines(IO& io, int y, Year& year) {
    constexpr Key kCompared = Key::kCompared;
    io.Position(kCompared, "    YearID_of_a_cycle=      %d\n", y);
    const int crops =
        io.Count(kCompared, "    Crop_total_Number=      %d\n", SizeOf(year.crops.crops), 0, kMaxStagedCropsPerYear);
    Items(io, year.crops.crops, crops, [&](int k, auto& crop) { CropLines(io, k, crop); });
    TillageLines(io, year.tillage);
    FertilizationLines(io, year.fertilization);
    ManureLines(io, year.manure);
    PlasticLines(io, year.plastic);
    FloodingLines(io, year.flooding);
    IrrigationLines(io, year.irrigation);
    GrazingLines(io, year.grazing);
    CuttingLines(io, year.cutting);
}

// The crop data of crop field n, numbered from 1: the "Crop_data:" key, the cropping systems, and
// per system the total years and the years of its cycle.
template <class IO, class Field>
void CropDataBlock(IO& io, int n, Field& field) {
    constexpr Key kCompared = Key::kCompared;
    const std::string where = "crop field " + std::to_string(n);
    io.Where(where);
    io.Line(kCompared, "Crop_data:\n");
    const int systems =
        io.Count(kCompared, "Rotation_Number=            %d\n", SizeOf(field.systems), 0, kMaxRotations);
    Items(io, field.systems, systems, [&](int r, auto& system) {
        const std::string inSystem = where + ", cropping system " + std::to_string(r);
        io.Where(inSystem);
        io.Position(kCompared, "  Rotation_ID=              %d\n", r);
        io.Line(kCompared, "  Totalyear=                %d\n", system.rotation.years);
        const int cycle =
            io.Count(kCompared, "  Years_Of_A_Cycle=         %d\n", system.rotation.cycleYears, 0, kMaxRotationYears);
        if constexpr (IO::kReading) {
            // A system's id and cycle length come from its position and from the count just read,
            // not from the file's Rotation_ID value.
            system.rotation.id = r;
            system.rotation.cycleYears = cycle;
        }
        Items(io, system.years, cycle, [&](int y, auto& year) {
            io.Where(inSystem + ", year " + std::to_string(y));
            CycleYearLines(io, y, year);
        });
    });
}

// The crop data of every crop field and the trailer's approach line.
void ReadCropData(Reader& io, SiteFileContents& c) {
    // The rule line before the first crop field, or the word held for a
    // missing hydraulic block. A farm without crop fields goes straight on
    // to the trailer.
    std::string word = io.Next("the rule line before the crop data");
    int fields = 0;
    while (word != kCropModelApproach) {
        // More crop data blocks than kMaxFarmCropFields are refused before the next block is read.
        if (++fields > kMaxFarmCropFields) {
            io.Fail("more than " + std::to_string(kMaxFarmCropFields) + " crop fields hold crop data");
        }
        CropDataBlock(io, fields, c.cropFields.emplace_back());
        // A rule line opens the next crop field; any other word ends the
        // crop data (a word other than the trailer's key is dropped).
        word = io.Next("the word after crop field " + std::to_string(fields));
        io.Where("");
        if (word == KeyOf(kRuleLine)) {
            word.clear();
            continue;
        }
        // Returning here skips the approach value. The word in the trailer key's place has already
        // been consumed, so the trailer reads on from the next word.
        if (word != kCropModelApproach) return;
    }
    int approach = 0;
    // The approach value must be an integer but is dropped; the writer always writes 0.
    io.Value(kCropModelApproach, approach);
}

constexpr const char* kScsLine = "%f %f %f %f %f %f\n";
constexpr const char* kUnit = "Unit:\t\t\t%d\n";

template <class IO, class C>
void Trailer(IO& io, C& c) {
    // The six SCS parameters stand on one line without a key, and only for a soil whose SCS flag
    // is 1. The writer writes them only when the contents hold them.
    if (Field<IO>(c, "UseScsCurve").intValue == 1) {
        if constexpr (IO::kReading) {
            ScsParameters& s = c.scs.emplace();
            for (float* value : {&s.curveNumber, &s.landRoughness, &s.channelRoughness, &s.channelSlope,
                                 &s.channelLength, &s.managementFactor}) {
                *value = io.Tokens().Float("an SCS parameter");
            }
        } else if (c.scs) {
            const ScsParameters& s = *c.scs;
            io.Line(Key::kSkipped, kScsLine, s.curveNumber, s.landRoughness, s.channelRoughness, s.channelSlope,
                    s.channelLength, s.managementFactor);
        }
    }
    io.Line(Key::kSkipped, kUnit, c.unitSystem.unit);
    if constexpr (IO::kReading) {
        // Any unit other than 1 loads as 0.
        if (c.unitSystem.unit != 1) c.unitSystem.unit = 0;
    }
}

}  // namespace

// The message an opening shows when the file leaves the keyed layout, naming the path.
std::string OldSiteFileMessage(const std::string& path) {
    return "The old input file does not match this version any more. You may need to create a new file manually. "
           "Sorry for the inconvenience. Error at " +
           path;
}

// Writes the blocks in the reader's order. Each crop field is preceded by a rule line and numbered
// from 1, and an approach line of 0 comes before the trailer.
std::string FormatKeyedSiteFile(const SiteFileContents& contents) {
    Writer io;
    SiteBlock(io, contents);
    LivestockBlock(io, contents);
    ClimateBlock(io, contents);
    SoilBlock(io, contents);
    for (std::size_t n = 0; n < contents.cropFields.size(); ++n) {
        io.Title(kRuleLine);
        CropDataBlock(io, static_cast<int>(n + 1), contents.cropFields[n]);
    }
    io.Line(Key::kSkipped, "Crop_model_approach         %d\n", 0);
    Trailer(io, contents);
    return std::move(io.out);
}

// Any exception leaves `out` untouched, because the contents are moved there only after the
// trailer has been read.
void ParseKeyedSiteFile(TokenReader& reader, SiteFileContents& out) {
    SiteFileContents parsed;
    // Field() hands out references into this list while it grows.
    parsed.recordValues.reserve(SiteInputFields().size());
    Reader io(reader);
    SiteBlock(io, parsed);
    LivestockBlock(io, parsed);
    ClimateBlock(io, parsed);
    SoilBlock(io, parsed);
    ReadCropData(io, parsed);
    Trailer(io, parsed);
    out = std::move(parsed);
}

// The path gets the site file extension. PrepareSiteFileSave fills the contents from the record
// and the climate list, checking the names against kMaxKeyedClimateNameLength, and a refusal there
// ends the save.
SiteFileOutcome WriteKeyedSiteFile(const std::string& requestedPath, SiteInputRecord& record,
                                   const StringList& climateFiles) {
    const std::string path = SiteFilePathWithExtension(requestedPath);
    SiteFileContents contents;
    if (SiteFileOutcome prepared =
            PrepareSiteFileSave(path, record, climateFiles, kMaxKeyedClimateNameLength, contents);
        !prepared) {
        return prepared;
    }
    // What an opening would refuse, the save refuses first (as the labelled
    // writer does).
    return WriteReadBackSiteFile(path, FormatKeyedSiteFile(contents), [](TokenReader& reader, SiteFileContents& parsed) {
        // In the read-back check, a layout error becomes the problem text. A file that parses is
        // then checked with SiteFileProblem for the keyed layout.
        try {
            ParseKeyedSiteFile(reader, parsed);
        } catch (const KeyedLayoutError& error) {
            return std::string(error.what());
        }
        return SiteFileProblem(parsed, SiteLayout::kKeyed);
    });
}

// Saves the program's global site record and climate file list.
SiteFileOutcome WriteKeyedSiteFile(const std::string& path) {
    return WriteKeyedSiteFile(path, SiteInput, ClimateFileList);
}

SiteFileOutcome ReadKeyedSiteFileContents(const std::string& path, SiteFileContents& out) {
    // Any failure to open gives "Cannot open <path>", whether the file is missing or unreadable.
    std::optional<TokenReader> reader = TokenReader::Open(path);
    if (!reader) return {false, path, "Cannot open " + path};
    SiteFileContents contents;
    try {
        ParseKeyedSiteFile(*reader, contents);
        // A problem found after parsing is raised through the reader, so it is reported like a
        // format error naming the file.
        if (std::string problem = SiteFileProblem(contents, SiteLayout::kKeyed); !problem.empty()) {
            reader->Fail(problem);
        }
    } catch (const KeyedLayoutError&) {
        // A layout error is reported as an old file; a format error as "Error in file <path>:
        // <detail>".
        return {false, path, OldSiteFileMessage(path)};
    } catch (const FileFormatError& error) {
        return {false, error.path(), "Error in file " + error.path() + ": " + error.detail()};
    }
    out = std::move(contents);
    return {true, path, {}};
}

// The record and the climate list are handed to CommitSiteFileContents only after the whole file
// has been read and checked.
SiteFileOutcome ReadKeyedSiteFile(const std::string& path, SiteInputRecord& record, StringList& climateFiles) {
    SiteFileContents contents;
    if (SiteFileOutcome read = ReadKeyedSiteFileContents(path, contents); !read) return read;
    return CommitSiteFileContents(contents, record, climateFiles);
}

}  // namespace vesk::siteinput
