// What the program saves, it opens again to the same site: the example
// site files and a site on each texture of the soil library, saved and
// opened on a fresh drive, give the same record and the same engine
// inputs; and whatever the readers refuse, the writers refuse first, in the
// readers' words, before a byte is written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "site_file_test_support.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/facility_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/library_install.h"
#include "vesk/siteinput/load_site_file.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_model_inputs.h"
#include "vesk/siteinput/soil_library.h"

namespace {

namespace fs = std::filesystem;
using namespace vesk::siteinput;
using namespace vesk::siteinput::testing;
using vesk::testing::TestDrive;

// ---- A site saved and opened again on a fresh drive

// Every field of the record, floats to the last bit, and the climate list.
std::vector<std::string> RecordListing(const SiteInputRecord& r, const StringList& climate) {
    std::vector<std::string> out;
    for (const SiteField& field : SiteInputFields()) {
        switch (field.type) {
            case SiteFieldType::kInt:
                out.push_back(FormatText("%s %d", field.name, field.Int(r)));
                break;
            case SiteFieldType::kFloat:
                out.push_back(FormatText("%s %.9g", field.name, static_cast<double>(field.Float(r))));
                break;
            case SiteFieldType::kText:
                out.push_back(FormatText("%s %s", field.name, field.Text(const_cast<SiteInputRecord&>(r))));
                break;
        }
    }
    for (int k = 1; k <= climate.count; ++k) out.push_back("climate " + std::string(climate.GetOrEmpty(k)));
    return out;
}

// Every file the program keeps under \ManureVESK but the library and the
// weather: the working files and the engine's inputs.
std::map<std::string, std::string> ProgramFiles(const TestDrive& drive) {
    std::map<std::string, std::string> files;
    const fs::path root = drive.root() / "ManureVESK";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (relative.starts_with("Library") || relative.starts_with("Climate")) continue;
        files[relative] = entry.is_regular_file() ? drive.Read("\\ManureVESK\\" + relative) : "<folder>";
    }
    return files;
}

// A fresh drive as a user's: the library laid, the example weather where
// the example site files name it, and `siteFile` (bytes) at \site.vsk.
void LayDrive(const std::string& siteFile) {
    ASSERT_TRUE(LayBundledLibrary());
    const fs::path weather =
        fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" / "site" / "drive" / "Weather" / "layout-5";
    for (int year = 2012; year <= 2015; ++year) {
        const std::string name = FormatText("seattle_%d.txt", year);
        ASSERT_TRUE(vesk::platform::MakeDirectories("\\ManureVESK\\Climate"));
        fs::copy_file(weather / name, vesk::platform::ResolvePath("\\ManureVESK\\Climate\\" + name));
    }
    std::ofstream(vesk::platform::ResolvePath("\\site.vsk"), std::ios::binary) << siteFile;
}

// Opens \site.vsk (either layout) into the globals, completes the soil
// from its texture as every caller of the loader does, lets `edit` change
// the site, and writes the engine's inputs as Site > Input, OK does.
void OpenAndWriteInputs(const std::function<void()>& edit = {}) {
    SiteInput = SiteInputRecord();
    ClimateFileList.RemoveAll();
    const SiteFileOutcome opened = OpenSiteFile("\\site.vsk");
    ASSERT_TRUE(opened) << opened.message;
    LoadSoilTextureDefaults("UnDefault");
    if (edit) edit();
    ASSERT_EQ(WriteSiteModelInputsForSheet(), 0);
}

struct Snapshot {
    std::vector<std::string> record;
    std::map<std::string, std::string> files;
};

// The site of `siteFile`, edited, written and saved; then the saved file
// opened on a fresh drive and written: the record and every file of the
// program the same.
void ExpectSaveAndReopenGiveTheSameSite(const std::string& siteFile, const std::function<void()>& edit) {
    Snapshot before;
    std::string saved;
    {
        TestDrive drive;
        LayDrive(siteFile);
        OpenAndWriteInputs(edit);
        const SiteFileOutcome outcome = WriteSiteInputFile("\\saved.vsk");
        ASSERT_TRUE(outcome) << outcome.message;
        before = {RecordListing(SiteInput, ClimateFileList), ProgramFiles(drive)};
        saved = drive.Read("\\saved.vsk");
    }
    TestDrive drive;
    LayDrive(saved);
    OpenAndWriteInputs();
    EXPECT_EQ(RecordListing(SiteInput, ClimateFileList), before.record);
    const std::map<std::string, std::string> after = ProgramFiles(drive);
    EXPECT_GT(after.size(), 40u);
    for (const auto& [name, bytes] : before.files) {
        const auto it = after.find(name);
        if (it == after.end()) {
            ADD_FAILURE() << name << " is missing after the reopening";
        } else {
            EXPECT_EQ(it->second, bytes) << name;
        }
    }
    for (const auto& [name, bytes] : after) EXPECT_TRUE(before.files.contains(name)) << name << " is new";
    SiteInput = SiteInputRecord();
    ClimateFileList.RemoveAll();
}

TEST(SiteFileRoundTrip, EveryExampleSiteReopensToTheSameRecordAndEngineInputs) {
    for (const char* example : {"seattle-corn/seattle-corn.vsk", "seattle-corn/seattle-corn-keyed.vsk",
                                "dairy-farm/dairy-farm.vsk"}) {
        SCOPED_TRACE(example);
        ExpectSaveAndReopenGiveTheSameSite(RepositoryText(std::string("data/examples/") + example), {});
    }
}

// The soil page sets a texture's values (its conductivity x 0.6, at least
// 0.008 m/hour) when the texture is chosen: the fine textures, from loam
// down, take the least conductivity, which a reopened site keeps.
TEST(SiteFileRoundTrip, ASiteOnEachLibraryTextureReopensToTheSameRecordAndEngineInputs) {
    const std::string seattle = ExampleSiteFile("seattle-corn");
    for (int texture = 1; texture <= kSoilTextureClasses; ++texture) {
        SCOPED_TRACE("texture " + std::to_string(texture));
        float conductivity = 0.0f;
        ExpectSaveAndReopenGiveTheSameSite(seattle, [texture, &conductivity] {
            SiteInput.SoilTextureId = texture;
            LoadSoilTextureDefaults("Default");
            conductivity = SiteInput.HydroConductivity;
        });
        EXPECT_GE(conductivity, kLeastHydroConductivity);
    }
}

// ---- What the readers refuse, the writers refuse first

std::string WithLabelValue(std::string text, const std::string& label, const std::string& value) {
    std::size_t at = 0;
    while ((at = text.find(label + " ", at)) != std::string::npos && at != 0 && text[at - 1] != '\n') ++at;
    if (at == std::string::npos) return {};
    const std::size_t end = text.find('\n', at);
    return text.replace(at, end - at, FormatText("%-40s %30s", label.c_str(), value.c_str()));
}

// The problem a refusal names, after "Error in file <path>: " or "Cannot
// save <path>: ".
std::string Problem(const std::string& message, const std::string& path) {
    for (const std::string& head : {"Error in file " + path + ": ", "Cannot save " + path + ": "}) {
        if (message.starts_with(head)) return message.substr(head.size());
    }
    return "<" + message + ">";
}

struct Verdicts {
    // What an opening of the text says: "" when it opens.
    std::string reader;
    // The same site entered (the text's working files and record laid
    // without the readers' checks) and saved in each layout: "" when saved.
    std::string labelledWriter;
    std::string keyedWriter;
    bool laid = false;  // false: the text does not even parse, so no site holds it
    bool untouched = false;  // every refused save left the old file byte for byte
    bool keyedReopens = true;  // a keyed save, where one was made, opens again
    std::unique_ptr<SiteInputRecord> saved = std::make_unique<SiteInputRecord>();
    std::string savedText;
};

Verdicts Judge(const std::string& text) {
    Verdicts v;
    {
        TestDrive drive;
        drive.Write("\\site.vsk", text);
        Site site;
        const SiteFileOutcome opened = site.Open("\\site.vsk");
        v.reader = opened ? "" : Problem(opened.message, "\\site.vsk");
    }
    TestDrive drive;
    SiteFileContents contents;
    try {
        TokenReader reader(text, "\\entered.vsk");
        ParseSiteInputFile(reader, contents);
    } catch (const FileFormatError&) {
        return v;
    }
    Site site;
    if (!CommitSiteFileContents(contents, *site.record, site.climate)) return v;
    v.laid = true;
    v.untouched = true;
    drive.Write("\\kept.vsk", "the old save");
    for (const bool keyed : {false, true}) {
        std::string& verdict = keyed ? v.keyedWriter : v.labelledWriter;
        const SiteFileOutcome fresh = keyed ? site.SaveKeyed("\\new.vsk") : site.Save("\\new.vsk");
        const SiteFileOutcome kept = keyed ? site.SaveKeyed("\\kept.vsk") : site.Save("\\kept.vsk");
        verdict = fresh ? "" : Problem(fresh.message, "\\new.vsk");
        if (!fresh) {
            v.untouched = v.untouched && !vesk::platform::FileExists("\\new.vsk") && !kept &&
                          drive.Read("\\kept.vsk") == "the old save";
        } else if (!keyed) {
            v.savedText = drive.Read("\\new.vsk");
            *v.saved = *site.record;
        } else {
            Site back;
            v.keyedReopens = bool(back.OpenKeyed("\\new.vsk"));
        }
        std::filesystem::remove(vesk::platform::ResolvePath("\\new.vsk"));
    }
    return v;
}

// A value as a line of the file writes it: a whole number for an integer
// line, four decimals for a real.
std::string AsWritten(double value, bool integer) {
    return integer ? FormatText("%d", static_cast<int>(value)) : FormatText("%.4f", value);
}

// Each limit the readers check, by its label in the every-block site (the
// first line that carries it), below and above its range; and the air CO2
// of the climate page's field at its extremes.
TEST(SiteFileSaves, RefuseWhatTheReadersRefuseInTheirWordsAndWriteNothing) {
    const std::string everyBlock = FixtureText(kEveryBlockFixture);
    struct Row {
        std::string label;
        std::string value;
    };
    std::vector<Row> rows = {{"--Air_CO2_concentration", "5.0000"},
                             {"--Air_CO2_concentration", "100000000.0000"},
                             {"--Latitude", "0.0000"},
                             {"--Air_NH3_concentration", "0.0000"}};
    int checked = 0;
    for (const ValueLimit& limit : ValueLimits()) {
        const std::string label = limit.label;
        if (label.empty()) continue;  // a date, named by its event
        const std::size_t at = everyBlock.find("\n" + label + " ");
        ASSERT_NE(at, std::string::npos) << label;
        const std::size_t lineEnd = everyBlock.find('\n', at + 1);
        const bool integer = everyBlock.substr(at, lineEnd - at).find('.') == std::string::npos;
        const double step = integer ? 1.0 : 0.5;
        // Below the floor a conductivity is raised and above 1 a drainage
        // efficiency lowered, not refused: those have rows of their own.
        if (label != "--Hydro_conductivity") rows.push_back({label, AsWritten(limit.low - step, integer)});
        if (label != "--Watertable_depth") rows.push_back({label, AsWritten(limit.high + step, integer)});
        ++checked;
    }
    rows.push_back({"--Hydro_conductivity", "-1.0000"});
    int laid = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label + " " + row.value);
        const std::string text = WithLabelValue(everyBlock, row.label, row.value);
        const Verdicts v = Judge(text);
        ASSERT_NE(v.reader, "") << "the readers take it";
        if (!v.laid) continue;  // the text does not parse: no site can hold it
        ++laid;
        EXPECT_EQ(v.labelledWriter, v.reader);
        // The keyed reader mends a passive C/N and a low lateral influx
        // index rather than refusing them; what the keyed writer saves, it
        // opens again.
        EXPECT_TRUE(v.keyedReopens);
        EXPECT_TRUE(v.untouched);
        // The refusal names the value as the message shows numbers.
        const float value = std::strtof(row.value.c_str(), nullptr);
        const std::string shown = FormatText(" %.7g", static_cast<double>(value));
        EXPECT_TRUE(v.reader.find(shown + " ") != std::string::npos || v.reader.find(shown + ",") != std::string::npos)
            << v.reader;
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(laid, 200);
}

// Every file a save writes opens again to the record saved, for each limit
// at both ends of its range (where the rest of the site allows it) and the
// corrected soil values: a save the writers make, the readers take, and a
// site they would refuse, the writers refuse with the readers' words.
TEST(SiteFileSaves, EverySavedFileOpensAgainToTheSavedRecord) {
    const std::string everyBlock = FixtureText(kEveryBlockFixture);
    struct Row {
        std::string label;
        std::string value;
    };
    std::vector<Row> rows = {{"--Hydro_conductivity", "0.0000"},  {"--Hydro_conductivity", "0.0079"},
                             {"--Hydro_conductivity", "0.0080"},  {"--Hydro_conductivity", "0.0100"},
                             {"--Watertable_depth", "1.0000"},    {"--CO2_increase_rate", "-99.9000"},
                             {"--Air_CO2_concentration", "30.0000"}, {"--Air_CO2_concentration", "2000.0000"}};
    for (const SiteField& field : SiteInputFields()) {
        const ValueLimit* limit = FindLimit(field.name);
        if (limit == nullptr || field.block == LabelledBlock::kNone || field.type == SiteFieldType::kText) continue;
        // The SCS flag brings its block of six lines along: the every-block
        // site goes without it.
        if (std::string_view(field.name) == "UseScsCurve") continue;
        const bool integer = field.type == SiteFieldType::kInt;
        for (const double value : {limit->low, limit->high}) rows.push_back({limit->label, AsWritten(value, integer)});
    }
    int saved = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label + " " + row.value);
        const std::string text = WithLabelValue(everyBlock, row.label, row.value);
        ASSERT_FALSE(text.empty());
        const Verdicts v = Judge(text);
        ASSERT_TRUE(v.laid);
        EXPECT_EQ(v.labelledWriter, v.reader);
        EXPECT_TRUE(v.keyedReopens);
        if (!v.labelledWriter.empty()) continue;
        ++saved;
        TestDrive drive;
        drive.Write("\\saved.vsk", v.savedText);
        Site back;
        const SiteFileOutcome opened = back.Open("\\saved.vsk");
        ASSERT_TRUE(opened) << opened.message;
        EXPECT_EQ(RecordListing(*back.record, back.climate), RecordListing(*v.saved, back.climate));
        ASSERT_TRUE(back.Save("\\again.vsk"));
        EXPECT_EQ(drive.Read("\\again.vsk"), v.savedText);
    }
    EXPECT_GT(saved, 75);
}

}  // namespace
