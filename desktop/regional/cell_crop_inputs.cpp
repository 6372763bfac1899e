// The crop and management files of one cropping system of a cell.
#include <cmath>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "cell_common.h"
#include "vesk/regional/region_bounds.h"
#include "model_slots.h"  // the engine's crop name buffer
#include "vesk/siteinput/crop_engine_files.h"
#include "vesk/siteinput/crop_library.h"
#include "vesk/siteinput/event_engine_files.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/field_parsers.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::regional {

using siteinput::AppendText;
using siteinput::EventKind;
using siteinput::FormatText;

namespace {

// The day-of-year calendar has no leap day, so day numbers from the words are clamped to 1 to 365
// and a crop's season wraps around 365.
constexpr int kYearDays = 365;
// Each crop's second line ends with a mark: this one on the last crop of the year, kOtherCropMark
// on every crop before it.
constexpr int kLastCropMark = 999;
constexpr int kOtherCropMark = 111;
// The library row used instead of the rice row when the year's flooding method is
// kDrylandRiceMethod; it also selects that row's maximum grain and water demand.
constexpr int kDryRiceRow = 24;
constexpr int kRice = 20;
constexpr int kDrylandRiceMethod = 4;
constexpr int kFilmMulch = 5;
// The capacity of each event array below; the parsers fill the arrays from index 1, so index 0
// stays unused.
constexpr int kSegments = kCellWordSlots;
// One less than the engine's crop name buffer length; a longer library name is refused rather than
// cut.
constexpr std::size_t kMaxCropName = static_cast<std::size_t>(vesk::kCropNameLength - 1);

// One crop of the planting and harvest word, with its type from the system code. crosses is set
// when planting is on or after harvest, i.e. sown in one year and harvested in the next. season is
// the crop's length in days with that wrap applied.
struct CellCrop {
    int type = 0;
    int planting = 0;
    int harvest = 0;
    float residue = 0;
    bool crosses = false;
    int season = 0;
};

// Types 11 and 12 are treated as grass: they get cutting events, and on a format-1 database with a
// year file no irrigation.
bool IsGrass(int type) { return type == 11 || type == 12; }

// For example, day 0 becomes 1 and day 400 becomes 365, so DayToDate always gets a day it can
// convert.
int Limited(int day) { return day < 1 ? 1 : (day > kYearDays ? kYearDays : day); }

struct Date {
    int month = 0, day = 0;
};
// Clamps first, so a day outside the year still gives a valid month and day: 1 January or 31
// December.
Date DateOf(int dayOfYear) {
    Date d;
    DayToDate(Limited(dayOfYear), d.month, d.day);
    return d;
}

// The parsed tillage, fertilization, manure and flooding words. Each count gives the events held
// at indices 1 to count of its arrays.
struct Events {
    int tillage = 0;
    int tillDay[kSegments] = {}, tillMethod[kSegments] = {};
    int fertilizers = 0;
    int fertDay[kSegments] = {}, fertType[kSegments] = {};
    float fertAmount[kSegments] = {};
    int manures = 0;
    int manureDay[kSegments] = {};
    float manureN[kSegments] = {}, manureCN[kSegments] = {};
    int floods = 0;
    int floodStart[kSegments] = {}, floodEnd[kSegments] = {}, floodType[kSegments] = {};
};

// A flood from start to end, each clamped to the year, carrying no nitrogen; shallow goes to the
// alternate wet-dry flag (1 for method 3, 0 otherwise).
siteinput::FloodEvent FloodOf(int start, int end, int shallow) {
    siteinput::FloodEvent e;
    const Date s = DateOf(start);
    const Date f = DateOf(end);
    e.startMonth = s.month;
    e.startDay = s.day;
    e.endMonth = f.month;
    e.endDay = f.day;
    e.waterN = 0.0f;
    e.alternateWetDry = shallow;
    return e;
}

// An event split in three floods with two drainages between them.
void AddSplit(std::vector<siteinput::FloodEvent>& out, int start, int end, int delay) {
    // Integer division, so the remainder days after the third part are dropped. For example, start
    // 100, end 191 and delay 0 give third 30: floods 100 to 122, 130 to 152 and 160 to 190, with
    // 8-day drainages between them.
    const int third = (end - start) / 3;
    for (int p = 1; p <= 3; ++p) {
        const int s = start + (p - 1) * third;
        const int e = p < 3 ? s + third - 8 : s + third;
        out.push_back(FloodOf(p == 1 ? s + delay : s, e, 0));
    }
}

}  // namespace

// Builds every yearly crop and event file of field 1, then the carry-over, initial crop and field
// files, all into set. It returns -1 after a refusal message, leaving nothing written, since
// WriteCellSet commits only on 0.
int PlanCellCropInputs(EngineInputSet& set, const CellCropArguments& a) {
    const std::string& cell = a.name;
    CellRun run;
    // LoadCellRun shows its own message on failure; mode 0 is the regional run with region_input
    // and year files.
    if (!LoadCellRun(a.mode, cell, run)) return -1;
    const int years = static_cast<int>(run.years.size());
    // Outside regional mode both flags act as 0: residue and irrigation then ignore the year
    // files, and the grass irrigation exception is off.
    const int yearFileFlag = a.mode == 0 ? run.settings.yearFileFlag : 0;
    const int databaseFormat = a.mode == 0 ? run.settings.databaseFormat : 0;

    // The parsers read a value they cannot use as 0, or cut a day into
    // range: every value is checked first, so a damaged word is refused
    // rather than simulated as another management.
    const std::pair<CellWordKind, const std::string*> words[] = {
        {CellWordKind::kPlantingHarvest, &a.plantingHarvest}, {CellWordKind::kResidue, &a.residue},
        {CellWordKind::kTillage, &a.tillage},           {CellWordKind::kFertilization, &a.fertilization},
        {CellWordKind::kManure, &a.manure},             {CellWordKind::kFlooding, &a.flooding}};
    // All six words are checked before any parser sees them. This order matters because the
    // parsers turn an unreadable value into 0 or a clamped day.
    for (const auto& [kind, word] : words) {
        const std::string why = CheckCellWord(kind, *word);
        if (!why.empty()) {
            return RefuseCell(cell, FormatText("the %s \"%s\" of system %s: %s", CellWordName(kind), word->c_str(),
                                               a.systemCode.c_str(), why.c_str()));
        }
    }

    // Crop types of the system, then the crops of the planting and harvest word.
    int codes[kMaxCellCrops] = {};  // crops 1 to 3 of the code
    int codeCount = 0;
    // Fills codes from index 1; a crop beyond codeCount gets type 0.
    siteinput::ParseCropSystemCode(a.systemCode, codes, codeCount);

    int planting[kMaxCellCrops + 1] = {};
    int harvest[kMaxCellCrops + 1] = {};
    int n = 0, crossingFlag = 0, crossingIndex = 0;
    // Fills planting and harvest from index 1 for n crops. It also reports whether a crop crosses
    // into the next year, and which one.
    if (!siteinput::ParseCropSystemField(a.plantingHarvest, planting, harvest, n, crossingFlag, crossingIndex)) {
        return RefuseCell(cell, FormatText("the planting and harvest word \"%s\" of system %s holds more than %d "
                                           "crops or a part too long to read",
                                           a.plantingHarvest.c_str(), a.systemCode.c_str(), kMaxCellCrops));
    }
    float residues[kSegments] = {};
    int residueCount = 0;
    // Residue fractions, indexed like the crops.
    if (!siteinput::ParseSlashFloatField(a.residue, residueCount, residues)) {
        return RefuseCell(cell, FormatText("the residue word \"%s\" of system %s cannot be read", a.residue.c_str(),
                                           a.systemCode.c_str()));
    }

    // Index 0 is kept for the crop carried from the previous year; crops 1 to n follow the word.
    std::vector<CellCrop> crops(static_cast<std::size_t>(n + 1));
    for (int i = 1; i <= n; ++i) {
        CellCrop& c = crops[static_cast<std::size_t>(i)];
        c.type = i <= codeCount ? codes[i] : 0;
        c.planting = planting[i];
        c.harvest = harvest[i];
        // A crop of type 7 never leaves residue, whatever the word says.
        c.residue = c.type == 7 ? 0.0f : residues[i];
        c.crosses = c.planting >= c.harvest;
        // Example: planting 300 and harvest 120 cross, giving a season of 365 - 300 + 120 = 185
        // days. Equal days also cross, giving 365.
        c.season = c.crosses ? kYearDays - c.planting + c.harvest : c.harvest - c.planting;
        // The type indexes the crop library below, so a type outside 0 to kCropCodes - 1 is
        // refused here.
        if (c.type < 0 || c.type >= kCropCodes) {
            return RefuseCell(cell, FormatText("crop %d of system %s has the type %d, outside the crop library's "
                                               "0 to %d", i, a.systemCode.c_str(), c.type, kCropCodes - 1));
        }
    }
    // A crop sown in one year and harvested in the next is also the first
    // crop of the year, in its second part.
    const int firstCrop = crossingFlag == 1 && crossingIndex >= 1 ? 0 : 1;
    if (firstCrop == 0) {
        // The copy is taken before the type-7 adjustment below, so crop 0 keeps the original
        // planting and season.
        crops[0] = crops[static_cast<std::size_t>(crossingIndex)];
        crops[0].crosses = true;
    }
    // A lone crop of type 7 gets planting day 5 and a 350-day season, whatever the word gave.
    if (n == 1 && crops[1].type == 7) {
        crops[1].planting = 5;
        crops[1].season = 350;
    }

    Events ev;
    // Any parser that overflows its kSegments slots or meets an overlong part refuses the cell;
    // the first failure stops the rest from running.
    if (!siteinput::ParseTillageField(a.tillage, ev.tillDay, ev.tillMethod, ev.tillage) ||
        !siteinput::ParseFertilizationField(a.fertilization, ev.fertDay, ev.fertType, ev.fertAmount, ev.fertilizers) ||
        !siteinput::ParseManureField(a.manure, ev.manures, ev.manureDay, ev.manureN, ev.manureCN) ||
        !siteinput::ParseSlashIntTripleField(a.flooding, ev.floodStart, ev.floodEnd, ev.floodType, ev.floods)) {
        return RefuseCell(cell, FormatText("system %s: an event word (tillage \"%s\", fertilization \"%s\", manure "
                                           "\"%s\", flooding \"%s\") holds more events than it can, or a part too "
                                           "long to read",
                                           a.systemCode.c_str(), a.tillage.c_str(), a.fertilization.c_str(),
                                           a.manure.c_str(), a.flooding.c_str()));
    }
    // The type picks one of the seven fertilizer amount slots below (type - 1), so it must be 1 to
    // 7.
    for (int k = 1; k <= ev.fertilizers; ++k) {
        if (ev.fertType[k] < 1 || ev.fertType[k] > 7) {
            return RefuseCell(cell, FormatText("system %s: fertilization %d has the fertilizer type %d; the types are "
                                               "1 to 7 (\"%s\")",
                                               a.systemCode.c_str(), k, ev.fertType[k], a.fertilization.c_str()));
        }
    }

    // Tillage methods follow year 1's choice in every year.
    const int tillageChoice = run.years[0].tillageMethod;
    // Only year 1's choice is checked and used: the same tillage file is written for every year.
    if (tillageChoice < 0 || tillageChoice > 3) {
        return RefuseCell(cell, FormatText("Tillage method is not correctly defined: %d in %s (0 to 3)",
                                           tillageChoice, RegionYearPath(1).c_str()));
    }
    siteinput::TillageFile tillage;
    for (int k = 1; k <= ev.tillage; ++k) {
        // Choice 0 keeps each event's own method; choices 1, 2 and 3 replace every event's method
        // with 4, 3 and 1.
        static constexpr int kMapped[4] = {0, 4, 3, 1};
        const Date d = DateOf(ev.tillDay[k]);
        tillage.events.push_back({d.month, d.day, tillageChoice == 0 ? ev.tillMethod[k] : kMapped[tillageChoice]});
    }

    const siteinput::CropLibrary library = siteinput::LoadCropLibraryOrExit();
    // Truncation, not rounding: 64.9 and -64.9 both give 64.
    const int latitudeDegrees = static_cast<int>(a.latitude);  // truncated toward zero
    // For example, latitude 45.7 gives 4199.7 - 65.151 x 45 = 1267.905. Latitude 64 still gives
    // about 30, but 65 goes negative.
    const float degreeDays = static_cast<float>(4199.7 - 65.151 * std::abs(latitudeDegrees));
    // Beyond 64 degrees the latitude's degree days fall below 0, which no
    // crop can take to maturity: refused rather than run.
    if (!(degreeDays > 0.0f)) {
        return RefuseCell(cell, FormatText("the latitude %g gives the crops 4199.7 - 65.151 x %d = %g thermal degree "
                                           "days; a crop needs more than 0, which latitudes up to 64 give",
                                           static_cast<double>(a.latitude), std::abs(latitudeDegrees),
                                           static_cast<double>(degreeDays)));
    }
    bool hasType46 = false;
    // Counts the carried crop too; a type-46 crop turns on the flood water control and raises the
    // gather index.
    for (int i = firstCrop; i <= n; ++i) hasType46 = hasType46 || crops[static_cast<std::size_t>(i)].type == 46;

    // Returns RefuseCell's -1, tagging the problem with the system, year and kind of event file.
    const auto refuseEvents = [&](int y, const char* kind, const std::string& problem) {
        return RefuseCell(cell, FormatText("system %s, year %d, %s: %s", a.systemCode.c_str(), y, kind,
                                           problem.c_str()));
    };

    // Kept outside the loop: the plastic text is built in year 1 and repeated for every later
    // year.
    std::string plasticText;
    for (int y = 1; y <= years; ++y) {
        const YearConditions& c = run.years[static_cast<std::size_t>(y - 1)];

        // Crops.
        std::string cropText = FormatText("%d\n", n + 1 - firstCrop);
        for (int i = firstCrop; i <= n; ++i) {
            const CellCrop& crop = crops[static_cast<std::size_t>(i)];
            // The row is taken per year, since the flooding method can change between years.
            const int row = crop.type == kRice && c.floodingMethod == kDrylandRiceMethod ? kDryRiceRow : crop.type;
            const siteinput::CropParameterRow& p = library.rows[static_cast<std::size_t>(row)];
            // An empty library name is written as NONE. The name must be one word because the crop
            // file separates its fields by spaces.
            const std::string name = p.name.empty() ? std::string("NONE") : p.name;
            if (name.size() > kMaxCropName || name.find_first_of(" \t\r\n") != std::string::npos) {
                return RefuseCell(cell, FormatText("the crop library name \"%s\" of row %d must be one word of at "
                                                   "most %zu characters (%s)",
                                                   name.c_str(), row, kMaxCropName,
                                                   siteinput::CropLibraryPath().c_str()));
            }
            float biomass = 0, maxGrain = 0, nDemand = 0;
            if (crop.type != 0) {
                // The biomass is divided by this fraction, so a zero, negative or NaN fraction is
                // refused before it can give an infinite or negative crop.
                if (!(p.GrainFraction() > 0.0f)) {
                    return RefuseCell(cell, FormatText("crop type %d: the grain fraction of library row %d is %g; the "
                                                       "biomass is the grain yield divided by it (%s)",
                                                       crop.type, row, static_cast<double>(p.GrainFraction()),
                                                       siteinput::CropLibraryPath().c_str()));
                }
                // Example: maximum grain 2000, grain fraction 0.4 and yield factor 1.1 give
                // biomass 5500 and grain 2200. The grain is thus the parameter word's value scaled
                // by the year's factor.
                biomass = a.maxGrain[static_cast<std::size_t>(row)] / p.GrainFraction() * c.maxYieldFactor;
                maxGrain = biomass * p.GrainFraction();
                nDemand = siteinput::WeightedQuotientSum(biomass, p.GrainCN(), p.LeafCN(), p.StemCN(), p.RootCN(),
                                                         p.GrainFraction(), p.LeafFraction(), p.StemFraction(),
                                                         p.RootFraction());
                // The comparison is written to catch NaN as well as negative values; both become
                // 0.
                if (!(nDemand >= 0.0f) || !std::isfinite(nDemand)) nDemand = 0.0f;
                // Each within bounds, the crop's maximum grain and the year's
                // factor may still make a crop no field holds.
                if (biomass > kMostCropCarbon || nDemand > kMostCropNitrogen) {
                    return RefuseCell(
                        cell, FormatText("system %s, year %d, crop type %d: the maximum grain %g kg C/ha of its crop "
                                         "parameter word, with the maximum yield factor %g%s and the library's grain "
                                         "fraction %g, makes a crop of %g kg C/ha needing %g kg N/ha; a crop holds at "
                                         "most %g kg C/ha and %g kg N/ha",
                                         a.systemCode.c_str(), y, crop.type,
                                         static_cast<double>(a.maxGrain[static_cast<std::size_t>(row)]),
                                         static_cast<double>(c.maxYieldFactor),
                                         yearFileFlag == 1 ? (" (" + RegionYearPath(y) + ", line 4)").c_str() : "",
                                         static_cast<double>(p.GrainFraction()), static_cast<double>(biomass),
                                         static_cast<double>(nDemand), static_cast<double>(kMostCropCarbon),
                                         static_cast<double>(kMostCropNitrogen)));
                }
            }
            float residue = crop.residue;
            // Outside year-file runs the residue stays as the word gave it; either way it is
            // capped at the whole residue, 1.
            if (yearFileFlag == 1) residue *= c.residueFactor;
            if (residue > 1.0f) residue = 1.0f;
            if (crop.type == 7) residue = 0.0f;
            // Only crop 0, the carried crop, writes its harvest day on the first line and planting
            // 0 on the second. Every other crop writes 0 and its own planting day.
            const bool carried = i == 0;
            AppendText(cropText, "%d  %s  %d  %d  %f  %d\n", crop.type, name.c_str(), crop.crosses ? 1 : 0,
                       carried ? crop.harvest : 0, maxGrain, crop.crosses ? 2 : 1);
            AppendText(cropText, "%d  %d  %f  %f  %d\n", carried ? 0 : crop.planting, crop.season, residue, nDemand,
                       i == n ? kLastCropMark : kOtherCropMark);
            AppendText(cropText, "%f  %d  %f  %f  %f\n", 12.5, 0, 0.0, 0.0, 0.0);
            AppendText(cropText, "%d\n%d\n", 0, 0);
            AppendText(cropText, "%f %f %f %f\n", p.GrainFraction(), p.LeafFraction(), p.StemFraction(),
                       p.RootFraction());
            AppendText(cropText, "%f %f %f %f\n", p.GrainCN(), p.LeafCN(), p.StemCN(), p.RootCN());
            AppendText(cropText, "%f %f %f %f %f\n", degreeDays, a.waterDemand[static_cast<std::size_t>(row)],
                       p.OptimumTemperature(), p.NFixationIndex(), p.Vascularity());
        }
        // One crop file per year; every year repeats the same crops, scaled by that year's
        // factors.
        set.Write(siteinput::YearlyCropPath(1, y), std::move(cropText));

        // Tillage.
        if (std::string problem = siteinput::EngineEventProblem(tillage); !problem.empty()) {
            return refuseEvents(y, "tillage", problem);
        }
        set.Write(siteinput::YearlyEventPath(1, EventKind::kTillage, y), siteinput::EngineEventText(tillage));

        // Fertilization: one slot of seven per event, surface applied; the
        // year's method tells the engine the technique.
        siteinput::FertilizationFile fert;
        fert.option = c.fertilizationMethod;
        for (int k = 1; k <= ev.fertilizers; ++k) {
            siteinput::FertilizerEvent e;
            const Date d = DateOf(ev.fertDay[k]);
            e.month = d.month;
            e.day = d.day;
            // The same surface depth is used for every event.
            e.depth = 0.2f;  // cm: the engine's 0.002 m
            // Each event fills only its own type's slot; the other six stay 0.
            e.amounts[static_cast<std::size_t>(ev.fertType[k] - 1)] = ev.fertAmount[k] * c.fertilizerFactor;
            fert.events.push_back(e);
        }
        if (std::string problem = siteinput::EngineEventProblem(fert); !problem.empty()) {
            return refuseEvents(y, "fertilization", problem);
        }
        set.Write(siteinput::YearlyEventPath(1, EventKind::kFertilization, y), siteinput::EngineEventText(fert));

        // Manure: the N amount as carbon through its C/N ratio.
        siteinput::ManureFile manure;
        for (int k = 1; k <= ev.manures; ++k) {
            // Example: 100 kg N at C/N 10 with factor 1 gives 1000 kg C/ha. The same product is
            // written as the event's carbon below.
            const float carbon = ev.manureN[k] * c.manureFactor * ev.manureCN[k];
            if (carbon > kMostManureCarbon) {
                return RefuseCell(cell, FormatText("system %s, year %d: manure event %d of \"%s\" (%g kg N/ha at C/N "
                                                   "%g) with the manure rate factor %g (%s, line 2) brings %g kg C/ha, "
                                                   "above the %g an event holds",
                                                   a.systemCode.c_str(), y, k, a.manure.c_str(),
                                                   static_cast<double>(ev.manureN[k]),
                                                   static_cast<double>(ev.manureCN[k]),
                                                   static_cast<double>(c.manureFactor), RegionYearPath(y).c_str(),
                                                   static_cast<double>(carbon), static_cast<double>(kMostManureCarbon)));
            }
            const Date d = DateOf(ev.manureDay[k]);
            manure.events.push_back({d.month, d.day, ev.manureN[k] * c.manureFactor * ev.manureCN[k], ev.manureCN[k],
                                     1, 0});
        }
        if (std::string problem = siteinput::EngineEventProblem(manure); !problem.empty()) {
            return refuseEvents(y, "manure", problem);
        }
        set.Write(siteinput::YearlyEventPath(1, EventKind::kManure, y), siteinput::EngineEventText(manure));

        // Irrigation: an index and a method, no dated events.
        siteinput::IrrigationFile irrigation;
        // With a year file, each year uses its own index, except on a format-1 database whose
        // first crop is grass, which gets 0. Without one, every year uses year 1's index.
        if (yearFileFlag == 1) {
            irrigation.index = databaseFormat == 1 && n >= 1 && IsGrass(crops[1].type) ? 0.0f : c.irrigationIndex;
        } else {
            irrigation.index = run.years[0].irrigationIndex;
        }
        // The engine's method counts from 0, one below the year's method number.
        irrigation.method = c.uplandIrrigationMethod - 1;
        set.Write(siteinput::YearlyEventPath(1, EventKind::kIrrigation, y), siteinput::EngineEventText(irrigation));

        // Flooding by the year's rice flooding method.
        if (c.floodingMethod < 0 || c.floodingMethod > 4) {
            return RefuseCell(cell, FormatText("the rice flooding method %d of year %d (%s) is not one of 0 to 4",
                                               c.floodingMethod, y, RegionYearPath(y).c_str()));
        }
        siteinput::FloodFile flood;
        // With rice planting method 1, the first flood of each event starts 40 days later.
        const int delay = c.ricePlantingMethod == 1 ? 40 : 0;
        for (int k = 1; k <= ev.floods; ++k) {
            const int s = ev.floodStart[k];
            const int e = ev.floodEnd[k];
            int kind = ev.floodType[k];
            // Method 0 keeps each event's own type; methods 1 to 3 force that type on every event.
            // A type outside 1 to 3 under method 0 adds no flood.
            if (c.floodingMethod == 1) kind = 1;
            if (c.floodingMethod == 2) kind = 2;
            if (c.floodingMethod == 3) kind = 3;
            // Dryland rice has no floods: the loop ends before any event is added, so the file
            // holds only the settings below.
            if (c.floodingMethod == kDrylandRiceMethod) break;
            if (kind == 1) flood.events.push_back(FloodOf(s + delay, e, 0));
            if (kind == 2) AddSplit(flood.events, s, e, delay);
            if (kind == 3) flood.events.push_back(FloodOf(s + delay, e, 1));
        }
        flood.waterControl = hasType46 ? 1 : 0;
        flood.leakRate = 1.0f;
        flood.gatherIndex = hasType46 ? 1.5f : 1.0f;
        if (std::string problem = siteinput::EngineEventProblem(flood); !problem.empty()) {
            return refuseEvents(y, "flooding", problem);
        }
        set.Write(siteinput::YearlyEventPath(1, EventKind::kFlooding, y), siteinput::EngineEventText(flood));

        // Cutting of grass and pasture.
        siteinput::CuttingFile cut;
        // Grass and pasture are cut three times a year on fixed days, whatever the crop dates.
        if (n >= 1 && IsGrass(crops[1].type)) {
            for (const int day : {180, 230, 300}) {
                const Date d = DateOf(day);
                cut.events.push_back({d.month, d.day, 0.6f, 1});
            }
        }
        set.Write(siteinput::YearlyEventPath(1, EventKind::kCutting, y), siteinput::EngineEventText(cut));
        // Grazing is written empty each year, so the engine sees no grazing events.
        set.Write(siteinput::YearlyEventPath(1, EventKind::kGrazing, y),
                  siteinput::EngineEventText(siteinput::GrazingFile{}));

        // Film mulch by year 1's irrigation method, the same every year.
        if (y == 1) {
            siteinput::PlasticFile plastic;
            // The year-1 method applies to every year, because plasticText is reused.
            if (c.uplandIrrigationMethod == kFilmMulch) {
                plastic.method = 1;
                for (int i = 1; i <= n; ++i) {
                    const CellCrop& crop = crops[static_cast<std::size_t>(i)];
                    // A crop planted after its harvest day is covered from 1 January to its
                    // harvest. Crop 0 is skipped, as the loop starts at 1.
                    const Date s = DateOf(crop.planting > crop.harvest ? 1 : crop.planting);
                    const Date e = DateOf(crop.harvest);
                    plastic.events.push_back({s.month, s.day, e.month, e.day, 1.0f});
                }
            }
            plasticText = siteinput::EngineEventText(plastic);
        }
        set.Write(siteinput::YearlyEventPath(1, EventKind::kPlastic, y), plasticText);
    }

    // The first year starts without carried-over crops.
    set.Write(siteinput::FirstCropCarryOverPath(), "0\n");
    // The initial crop state: fixed values when any crop crosses the year, otherwise a zero header
    // and rows of zeros.
    std::string initial;
    bool anyCrossing = false;
    for (int i = firstCrop; i <= n; ++i) anyCrossing = anyCrossing || crops[static_cast<std::size_t>(i)].crosses;
    if (anyCrossing) {
        initial = "1 78 98.782234 141.296143 3.370028\n"
                  "396.762939 791.093994 272.596741 60.061760 928.299866\n"
                  "0.3 260.431610 1222.437012 10054.463867 5001.835449 5052.628906 593.914429 0.456428\n"
                  "388.150146 425.000000 45.241417 16.600092 54.701843 0.000000\n"
                  "134.906097 59.428238 0.000000 57.709061 134.906097\n"
                  "6.000000 0.000000 0.000000 6.000000\n"
                  "41.017162 51.416466 1.178264 0.0\n";
    } else {
        initial = "0 0 0.0 0.0 0.0\n";
        // Ten rows of zeros, with 5, 8, 6, 5, 4, 4, 8, 8, 7 and 8 values, then a last single
        // value.
        for (const int count : {5, 8, 6, 5, 4, 4, 8, 8, 7, 8}) {
            for (int k = 0; k < count; ++k) initial += k == 0 ? "0.0" : " 0.0";
            initial += "\n";
        }
        initial += "0.0\n";
    }
    set.Write(siteinput::InputsFile("cropini_1"), std::move(initial));

    // The cell is one crop field; a drive that held a site keeps its fields'
    // lists, which would run the site's other fields in every cell.
    if (!(a.croppedArea >= 0.0f) || !std::isfinite(a.croppedArea)) {
        // A negative, NaN or infinite cropped area is refused; zero is accepted.
        return RefuseCell(cell, FormatText("the cropped area %g cannot be a field's area (%s)",
                                           static_cast<double>(a.croppedArea),
                                           siteinput::FieldSummaryPath().c_str()));
    }
    siteinput::FieldCropsFile fields;
    // Field 1 carries the first crop's type, or 0 with no crops, and the whole cropped area at
    // fraction 1.
    fields.fields.push_back({1, n >= 1 ? crops[1].type : 0, a.croppedArea, 1.0f});
    set.Write(siteinput::FieldCropsPath(), siteinput::Format(fields));
    set.Write(siteinput::FieldSummaryPath(), siteinput::Format(siteinput::FieldSummaryFile{1, a.croppedArea}));
    return 0;
}

// The plan fills a fresh set. Nothing is committed unless it returns 0, and a failed commit ends
// the process through CellWriteFailed.
int WriteCellCropInputs(const CellCropArguments& a) {
    return WriteCellSet([&](EngineInputSet& set) { return PlanCellCropInputs(set, a); });
}

}  // namespace vesk::regional
