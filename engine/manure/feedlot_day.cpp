// One day of a feedlot in house 1: the day's animal data, the herd's
// excretion and enteric gases, the floor and gutter compartments, manure
// removal and the day's record of the feedlot output file.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine_utilities.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"

using vesk::platform::ExactSnprintf;

namespace {

// Every per-house array index in this file is house 1.
constexpr int kHouse = 1;
// Added to the layer count, these codes give the slots of the floor and the gutter; with 10 layers
// those are 11 and 18.
constexpr int kFloorCode = 1;
constexpr int kGutterCode = 8;

// Constants of the excretion model.
constexpr float kFeedCFraction = 0.4f;
// Dividing crude protein by 6.25 gives N.
constexpr float kProteinToN = 6.25f;
// Dry matter = fecal C / 0.58.
constexpr float kFecalCToDryMatter = 0.58f;
// Share of intake N that leaves as N2O.
constexpr float kAnimalN2OShare = 0.002f;
// Share of intake C that is breathed out.
constexpr float kRespiredCShare = 0.4805193f;
// Meat gain = meat N / 0.0484.
constexpr float kMeatNToGain = 0.0484f;
// Milk yield = milk N / 0.005.
constexpr float kMilkNToMilk = 0.005f;

// How the day's intake is shared out; dairy cows give milk, the others only meat.
struct IntakeShares {
    // milkN and meatN are shares of intake N. The four P fields are shares of intake P.
    float milkN, meatN, milkP, meatP, urineP, fecesP;
};
// In both sets the four P shares add up to 1, for example 0.367 + 0.056 + 0.011 + 0.566. The N
// shares leave the rest of intake N for excretion and N2O.
constexpr IntakeShares kDairyShares{0.25f, 0.05f, 0.367f, 0.056f, 0.011f, 0.566f};
constexpr IntakeShares kOtherShares{0.0f, 0.3f, 0.0f, 0.28f, 0.02f, 0.7f};

// An animal type from a data file indexes the per-type tables.
bool IsAnimalType(int type) { return type >= 1 && type < vesk::kAnimalTypes; }

// Quotient that is 0 for a zero divisor (type 0 has no milk or meat N content).
float Ratio(float value, float divisor) { return divisor != 0.0f ? value / divisor : 0.0f; }

// Writes the day into the message, then exits.
[[noreturn]] void DayMismatch(const char* format, int day) {
    char text[128];
    ExactSnprintf(text, sizeof text, format, day);
    vesk::platform::FatalExit(text);
}

// The message reads, for example, "the line of day 5 has 4 of its 7 values".
[[noreturn]] void ShortLine(const std::string& path, int day, int got, int expected) {
    vesk::InputDataError(path.c_str(), "the line of day " + std::to_string(day) + " has " + std::to_string(got) +
                                           " of its " + std::to_string(expected) + " values");
}

// Used after a line was read in full but its type falls outside the per-type tables.
[[noreturn]] void BadAnimalType(const std::string& path, int day, int type) {
    vesk::InputDataError(path.c_str(),
                         "animal type " + std::to_string(type) + " on day " + std::to_string(day) + " is not 1 to 6");
}

// No stream was opened, so there is no reason to give.
[[noreturn]] void MissingStream(const std::string& path) {
    // Cleared so that an errno left by an earlier call is not reported as this file's cause.
    errno = 0;
    vesk::FileError(0, path.c_str());
}

// A choice of 5 selects the sow output file; any other value selects the growth output file. Both
// are under the result root.
std::string SwineOutputPath(int choice) {
    char path[256];
    ExactSnprintf(path, sizeof path, choice == 5 ? "%s\\sow_output.csv" : "%s\\growth_output.csv",
                  vesk::kResultRoot);
    return path;
}

// "nan" and numbers beyond a float read as numbers; they would carry on into
// every result of the farm.
void RequireFiniteLine(const std::string& path, int day, std::initializer_list<float> values) {
    // Every value is checked, so a single non-finite value stops the run.
    for (const float v : values) {
        if (!std::isfinite(v)) {
            vesk::InputDataError(path.c_str(), "the line of day " + std::to_string(day) +
                                                   " holds a value that is not a finite number");
        }
    }
}

// Source 1: "%d %s", then "%d %f %f %f %f".
void ReadHerdLine(std::FILE* file, int day) {
    // This reader fills only house 1's feed data. ComputeExcretion turns it into excreta later in
    // the day.
    vesk::FacilityState& f = vesk::facilityState;
    const std::string path = f.herdFileName[kHouse];
    if (file == nullptr) MissingStream(path);
    int dayRead = 0;
    // got counts the fields read; fscanf's 0 or EOF both count as nothing.
    int got = std::fscanf(file, "%d", &dayRead) == 1 ? 1 : 0;
    char date[64];
    // The date is not used: a word longer than the buffer is read past, not kept.
    if (got == 1 && vesk::ReadWord(file, date, sizeof date) != vesk::WordResult::kEnd) ++got;
    int type = 0;
    float heads = 0.0f, feedRate = 0.0f, protein = 0.0f, phosphorus = 0.0f;
    // The five numbers are read only after the day and date, and max turns EOF into 0. A line with
    // a day, a date and three numbers gives got = 5, which is reported as 5 of 7.
    if (got == 2) {
        const int n = std::fscanf(file, "%d %f %f %f %f", &type, &heads, &feedRate, &protein, &phosphorus);
        got += std::max(n, 0);
    }
    vesk::RequireReadable(file, path.c_str());
    // A missing or wrong day is fatal before the field count is checked. The day is put into the
    // message as a string.
    if (got == 0 || dayRead != day) {
        char text[128];
        ExactSnprintf(text, sizeof text, "Error on day %s in daily barn file", std::to_string(day).c_str());
        vesk::platform::FatalExit(text);
    }
    if (got != 7) ShortLine(path, day, got, 7);
    // The type is checked before anything is stored, so only valid types reach the per-type
    // tables.
    if (!IsAnimalType(type)) BadAnimalType(path, day, type);
    RequireFiniteLine(path, day, {heads, feedRate, protein, phosphorus});
    f.animalType[kHouse] = type;
    f.heads[kHouse] = heads;
    f.feedRate[kHouse] = feedRate;
    f.crudeProtein[kHouse] = protein;
    f.feedPhosphorus[kHouse] = phosphorus;
}

// Source 2: "%d", then "%f %f %f %f %f %d".
void ReadExcretionLine(std::FILE* file, int day) {
    vesk::FacilityState& f = vesk::facilityState;
    const std::string path = f.excretionFileName[kHouse];
    // This reader gives the excreta directly; ComputeExcretion is not run for this source.
    if (file == nullptr) MissingStream(path);
    int dayRead = 0;
    int got = std::fscanf(file, "%d", &dayRead) == 1 ? 1 : 0;
    float dryMatter = 0.0f, fecalN = 0.0f, urineN = 0.0f, phosphorus = 0.0f, water = 0.0f;
    int type = 0;
    if (got == 1) {
        const int n = std::fscanf(file, "%f %f %f %f %f %d", &dryMatter, &fecalN, &urineN, &phosphorus, &water, &type);
        got += std::max(n, 0);
    }
    vesk::RequireReadable(file, path.c_str());
    if (got == 0 || dayRead != day) {
        char text[128];
        ExactSnprintf(text, sizeof text, "Error on day %s in daily excretion file", std::to_string(day).c_str());
        vesk::platform::FatalExit(text);
    }
    // Seven fields are expected: the day, five numbers and the type.
    if (got != 7) ShortLine(path, day, got, 7);
    if (!IsAnimalType(type)) BadAnimalType(path, day, type);
    RequireFiniteLine(path, day, {dryMatter, fecalN, urineN, phosphorus, water});
    f.animalType[kHouse] = type;
    f.urineN[kHouse] = urineN;
    // Urine C = urine N × the type's C:N ratio. The type was checked just above, so the table
    // index is valid.
    f.urineC[kHouse] = urineN * vesk::UrineCNRatio[type];
    f.fecesN[kHouse] = fecalN;
    // Fecal C is 0.4 of the dry matter. A dry matter of zero or less leaves no positive fecal C
    // and ends the run.
    f.fecesC[kHouse] = dryMatter * 0.4f;
    if (f.fecesC[kHouse] <= 0.0f) vesk::platform::FatalExit("Too much N in urine against feces");
    // Water splits 80/20 between urine and feces, so 50 becomes 40 and 10. P splits 2.8/97.2, so
    // 10 becomes 0.28 and 9.72.
    f.urineWater[kHouse] = water * 0.8f;
    f.fecesWater[kHouse] = water * 0.2f;
    f.urineP[kHouse] = phosphorus * 0.028f;
    f.fecesP[kHouse] = phosphorus * 0.972f;
}

// Source 3, the swine model's comma-separated day line:
// "%d %c", then "%f %c %f %c %f %c %f %c %f %c %f".
void ReadSwineModelLine(std::FILE* file, int day) {
    vesk::FacilityState& f = vesk::facilityState;
    const std::string path = SwineOutputPath(f.swineModelOutput);
    if (file == nullptr) MissingStream(path);
    int dayRead = 0;
    char comma[6] = {};
    // The %c conversions read the comma after each value, and the commas are then discarded. A
    // full line counts 2 + 11 = 13 fields.
    int got = std::max(std::fscanf(file, "%d %c", &dayRead, &comma[0]), 0);
    float urineC = 0.0f, urineN = 0.0f, fecesC = 0.0f, fecesN = 0.0f, water = 0.0f, ch4 = 0.0f;
    if (got == 2) {
        const int n = std::fscanf(file, "%f %c %f %c %f %c %f %c %f %c %f", &urineC, &comma[1], &urineN, &comma[2],
                                  &fecesC, &comma[3], &fecesN, &comma[4], &water, &comma[5], &ch4);
        got += std::max(n, 0);
    }
    vesk::RequireReadable(file, path.c_str());
    if (got == 0 || dayRead != day) DayMismatch("Error in nutrition model output file on day %d", day);
    if (got != 13) ShortLine(path, day, got, 13);
    RequireFiniteLine(path, day, {urineC, urineN, fecesC, fecesN, water, ch4});
    f.urineC[kHouse] = urineC;
    f.urineN[kHouse] = urineN;
    f.fecesC[kHouse] = fecesC;
    f.fecesN[kHouse] = fecesN;
    // The line carries no P, so no P is excreted on these days.
    f.urineP[kHouse] = 0.0f;
    f.fecesP[kHouse] = 0.0f;
    f.urineWater[kHouse] = water * 0.8f;
    f.fecesWater[kHouse] = water * 0.2f;
    // Kept for step 11, where it is added to the yearly enteric CH4 instead of computing an
    // emission.
    f.nutritionCH4 = ch4;
}

// "%d %f %f %f": day, indoor temperature, relative humidity, ventilation rate.
void ReadIndoorClimateLine(std::FILE* file, int day) {
    vesk::FacilityState& f = vesk::facilityState;
    const std::string path = f.indoorClimateFileName;
    if (file == nullptr) MissingStream(path);
    int dayRead = 0;
    float temperature = 0.0f, humidity = 0.0f, fanRate = 0.0f;
    // All four fields are read in one call; fewer than four is reported as a short line.
    const int got = std::max(std::fscanf(file, "%d %f %f %f", &dayRead, &temperature, &humidity, &fanRate), 0);
    vesk::RequireReadable(file, path.c_str());
    if (got == 0 || dayRead != day) DayMismatch("Error in indoor climate file on day %d", day);
    if (got != 4) ShortLine(path, day, got, 4);
    RequireFiniteLine(path, day, {temperature, humidity, fanRate});
    f.indoorTemperature = temperature;
    f.indoorHumidity = humidity;
    f.fanRate = fanRate;
}

}  // namespace

// Runs house 1's day in a fixed order. It reads the animal data and, if asked, the indoor climate.
// It clears the treatments' receipts and gets the excreta from the file or from the feed. Then it
// deposits manure, runs the floor and gutter, sums their pools, removes manure (which writes the
// feedlot record) and adds the animal gases. The simYear and lot arguments are not used.
void modelClass::SimulateHouseDay(std::FILE* animalDataFile, std::FILE* indoorClimateFile,
                                  std::FILE* feedlotOutputFile, int day, int /*simYear*/, int /*lot*/,
                                  int layerCount_, vesk::FacilityWorkingValues& working, int& houseIndex,
                                  int& houseSlot) {
    vesk::FacilityState& f = vesk::facilityState;
    const int n = layerCount_;
    // With 10 layers the floor is slot 11 and the gutter slot 18.
    const int floorSlot = n + kFloorCode;
    const int gutterSlot = n + kGutterCode;

    // 1.
    vesk::facilityTotals.facilityCode = kFloorCode;
    vesk::facilityTotals.facilitySlot = floorSlot;
    houseIndex = kHouse;
    houseSlot = floorSlot;

    // 2. The day's animal data.
    switch (f.dataSource[kHouse]) {
        case 1:
            ReadHerdLine(animalDataFile, day);
            // Monte Carlo runs (runType above 100) scale four herd inputs by 1 + deviation. A
            // deviation of 0.1 turns a feed rate of 20 into 22. Only source 1 is scaled.
            if (runType > 100) {
                f.feedRate[kHouse] *= 1.0f + mcDeviation[vesk::kMcFeedRate];
                f.crudeProtein[kHouse] *= 1.0f + mcDeviation[vesk::kMcCrudeProtein];
                f.feedPhosphorus[kHouse] *= 1.0f + mcDeviation[vesk::kMcFeedPhosphorus];
                f.heads[kHouse] *= 1.0f + mcDeviation[vesk::kMcHeads];
            }
            break;
        case 2:
            ReadExcretionLine(animalDataFile, day);
            break;
        case 3:
            ReadSwineModelLine(animalDataFile, day);
            break;
        default:
            break;  // the herd of the description holds every day
    }

    // 3.
    if (f.ventilation == -1) ReadIndoorClimateLine(indoorClimateFile, day);

    // 4. Compost, lagoon and digester receive only what today's removal sends.
    f.removedToCompostC = f.removedToCompostN = f.removedToCompostP = f.removedToCompostWater = 0.0f;
    f.removedToLagoonC = f.removedToLagoonN = f.removedToLagoonP = f.removedToLagoonWater = 0.0f;
    f.removedToDigesterC = f.removedToDigesterN = f.removedToDigesterP = f.removedToDigesterWater = 0.0f;

    // 5. Files that give the excreta directly say nothing of feed, milk or meat.
    const bool excretaGiven = f.dataSource[kHouse] == 2 || f.dataSource[kHouse] == 3;
    if (excretaGiven) {
        f.annualUrineC += f.urineC[kHouse];
        f.annualUrineN += f.urineN[kHouse];
        f.annualUrineP += f.urineP[kHouse];
        f.annualUrineWater += f.urineWater[kHouse];
        f.annualFecesC += f.fecesC[kHouse];
        f.annualFecesN += f.fecesN[kHouse];
        f.annualFecesP += f.fecesP[kHouse];
        f.annualFecesWater += f.fecesWater[kHouse];
        f.annualAnimalCO2 = 0.0f;
        f.annualIntakeC = f.annualIntakeN = f.annualIntakeP = 0.0f;
        f.annualMilkC = f.annualMilkN = f.annualMilkP = 0.0f;
        f.annualMeatC = f.annualMeatN = f.annualMeatP = 0.0f;
        f.annualRespirationGross = 0.0f;
        f.annualMilk = 0.0f;
    } else {
        // Source 1, and any other source, derive the excreta from the stored feed and heads.
        ComputeExcretion(kHouse);
    }

    // 6.
    DepositManure(kHouse, floorSlot, n, day, dayGroundRain);

    // 7. The floor, when it holds fresh manure and the house has one.
    const int floorType = f.floorType[kHouse];
    // The floor is simulated only for floor types 0, 1 and 3, and only when there is fresh fecal
    // C. On any other day the visit count goes back to 0, so the count holds consecutive simulated
    // days.
    if (f.fecesC[kHouse] > 0.0f && (floorType == 0 || floorType == 1 || floorType == 3)) {
        ++f.floorVisitCount;
        SimulateManureCompartment(kFloorCode, floorSlot, n, day, dayTMean, dayTMax, dayTMin, dayRadiation,
                                  dayWindSpeed, dayHumidity, dayPET, fieldSlope, working);
        // Part of the floor's dissolved C is respired at once, faster when warm.
        const float share = std::clamp((layerTemp[floorSlot] + 20.0f) * 0.1f / 55.0f, 0.0f, 1.0f);
        const float respired = share * layerDOC[floorSlot];
        layerDOC[floorSlot] -= respired;
        layerCO2[floorSlot] += respired;
        // Layer CO2 is cleared after being added to the floor total, so the next addition starts
        // from zero.
        f.floorCO2 += layerCO2[floorSlot];
        layerCO2[floorSlot] = 0.0f;
    } else {
        f.floorVisitCount = 0;
    }

    // 8.
    if (floorType == 0 || floorType == 2) {
        SimulateManureCompartment(kGutterCode, gutterSlot, n, day, dayTMean, dayTMax, dayTMin, dayRadiation,
                                  dayWindSpeed, dayHumidity, dayPET, fieldSlope, working);
    }

    // 9.
    vesk::SumModelPools(*this, floorSlot);
    vesk::SumModelPools(*this, gutterSlot);

    // 10.
    RemoveFeedlotManure(kHouse, floorSlot, n, day, feedlotOutputFile);

    // 11. Animal gases.
    if (f.dataSource[kHouse] == 3) {
        f.annualEntericCH4 += f.nutritionCH4;
    } else if (f.dataSource[kHouse] != 2) {
        ComputeEntericEmission(kHouse, dayTMean);
    }
}

// Builds one head's daily mass balance, multiplies it by the heads, and adds the house's day to
// the farm and yearly totals. It reads the animal type, heads, feed rate, crude protein and feed P
// stored for house h.
void modelClass::ComputeExcretion(int h) {
    vesk::FacilityState& f = vesk::facilityState;
    // 1.
    f.herdIntakeC = f.herdIntakeN = f.herdIntakeP = 0.0f;
    f.herdMilkN = f.herdMilkC = f.herdMilkP = 0.0f;
    f.herdMeatN = f.herdMeatC = f.herdMeatP = 0.0f;
    f.herdMilk = f.herdUrineWater = f.herdFecesWater = 0.0f;
    f.animalRespirationC = 0.0f;
    // The house's excreta are cleared first, so an unknown type leaves them at zero.
    f.urineN[h] = f.fecesN[h] = f.urineC[h] = f.fecesC[h] = 0.0f;
    f.urineP[h] = f.fecesP[h] = f.fecesWater[h] = f.urineWater[h] = 0.0f;

    // A type outside the tables (none in a valid description) is a house
    // without animals rather than a read past the tables.
    const int t = f.animalType[h];
    const bool known = IsAnimalType(t);
    // For an unknown type, index 0 is used and H is set to 0, so every house and herd amount comes
    // out zero.
    const int type = known ? t : 0;
    const float H = known ? f.heads[h] : 0.0f;
    const float F = f.feedRate[h];
    const float CP = f.crudeProtein[h];
    const float PP = f.feedPhosphorus[h];

    // 2. Per head and day.
    f.intakeC[h] = F * kFeedCFraction;
    f.intakeN[h] = CP * 0.01f * F / kProteinToN;
    f.intakeP[h] = PP * 0.01f * F;

    // 3.
    const IntakeShares& s = type == 1 ? kDairyShares : kOtherShares;
    const float milkN = f.intakeN[h] * s.milkN;
    const float meatN = f.intakeN[h] * s.meatN;
    const float milkP = f.intakeP[h] * s.milkP;
    const float meatP = f.intakeP[h] * s.meatP;
    const float urineP = f.intakeP[h] * s.urineP;
    const float fecesP = f.intakeP[h] * s.fecesP;
    // Dairy example: milk N = 0.512 × 0.25 = 0.128, so milk = 25.6. Meat N = 0.0256, so gain =
    // 0.529.
    f.milkYield[h] = type == 1 ? milkN / kMilkNToMilk : 0.0f;
    f.meatGain[h] = meatN / kMeatNToGain;

    // 4.
    const float n2oN = f.intakeN[h] * kAnimalN2OShare;
    // Dairy example: 0.512 − (0.128 + 0.0256 + 0.001024) = 0.357376 of N is excreted. It is then
    // split between urine and feces by the type's urine N fraction.
    const float excretedN = f.intakeN[h] - (milkN + meatN + n2oN);
    const float urineN = excretedN * vesk::UrineNFraction[type];
    const float fecesN = excretedN - urineN;

    // 5.
    const float fecesC = fecesN * vesk::FecesCNRatio[type];
    // fecesDryMatter is the herd value, unlike the per-head local dry matter.
    const float dryMatter = fecesC / kFecalCToDryMatter;
    f.fecesDryMatter = dryMatter * H;

    // 6.
    const float moisture = vesk::FecesMoisture[type];
    // Feces water = DM / (1 − m) × m. With DM 2 and m 0.8 this gives 8. Urine water is taken per
    // head straight from the type's table.
    const float fecesWater = dryMatter / (1.0f - moisture) * moisture;
    const float urineWater = vesk::UrineWater[type];
    f.excretedWater[h] = (fecesWater + urineWater) * H;
    f.fecesMoistureNow = moisture;

    // 7. The house's day.
    f.entericN2OCalc[h] = n2oN * H;
    f.urineN[h] = urineN * H;
    f.urineC[h] = urineN * vesk::UrineCNRatio[type] * H;
    f.fecesN[h] = fecesN * H;
    f.fecesC[h] = fecesC * H;
    f.urineP[h] = urineP * H;
    f.fecesP[h] = fecesP * H;
    f.fecesWater[h] = fecesWater * H;
    f.urineWater[h] = urineWater * H;

    // 8. The farm's day.
    f.herdIntakeC = f.intakeC[h] * H;
    f.herdIntakeN = f.intakeN[h] * H;
    f.herdIntakeP = f.intakeP[h] * H;
    f.herdMilkN = milkN * H;
    // Ratio gives 0 when the type's N content is 0, so type 0 adds no milk or meat C.
    f.herdMilkC = Ratio(milkN * H, vesk::MilkNContent[type]) * 0.05f * 0.4f;
    f.herdMeatN = meatN * H;
    f.herdMeatC = Ratio(meatN * H, vesk::MeatNContent[type]) * 0.2f * 0.4f;
    f.herdMilkP = milkP * H;
    f.herdMeatP = meatP * H;
    f.herdMilk = f.milkYield[h] * H;
    // Copies the house values, which already include H.
    f.herdUrineWater = f.urineWater[h];
    f.herdFecesWater = f.fecesWater[h];
    f.animalRespirationC = f.intakeC[h] * kRespiredCShare * H;

    // 9. Whatever C is not in milk, meat, urine or breath leaves in the feces.
    f.fecesC[h] = f.herdIntakeC - f.herdMilkC - f.herdMeatC - f.urineC[h] - f.animalRespirationC;

    // 10.
    f.annualAnimalCO2 += f.animalRespirationC;
    f.annualRespirationGross += f.animalRespirationC;
    f.annualIntakeC += f.herdIntakeC;
    f.annualIntakeN += f.herdIntakeN;
    f.annualIntakeP += f.herdIntakeP;
    f.annualMilkC += f.herdMilkC;
    f.annualMilkN += f.herdMilkN;
    f.annualMilkP += f.herdMilkP;
    f.annualMeatC += f.herdMeatC;
    f.annualMeatN += f.herdMeatN;
    f.annualMeatP += f.herdMeatP;
    f.annualMilk += f.herdMilk;
    f.annualUrineC += f.urineC[h];
    f.annualUrineN += f.urineN[h];
    f.annualUrineP += f.urineP[h];
    f.annualFecesC += f.fecesC[h];
    f.annualFecesN += f.fecesN[h];
    f.annualFecesP += f.fecesP[h];
    f.annualUrineWater += f.herdUrineWater;
    f.annualFecesWater += f.herdFecesWater;
}

// Sets house h's enteric CH4 and copies the N2O and NH3 that the day already holds into the day
// and yearly totals. The air temperature is not used.
void modelClass::ComputeEntericEmission(int h, float /*airTemperature*/) {
    vesk::FacilityState& f = vesk::facilityState;
    // 1.
    f.entericN2ODay[h] = f.entericCH4Day[h] = f.entericNH3Day[h] = 0.0f;
    f.entericCH4Calc[h] = f.entericNH3Calc[h] = 0.0f;

    // 2. kg CH4-C per house and day: ruminants from the feed's protein,
    // pigs and sheep a fixed yearly amount per head.
    const float H = f.heads[h];
    const float F = f.feedRate[h];
    const float CP = f.crudeProtein[h];
    // Converts a CH4 mass to its C: 12 of every 16.
    constexpr float kCPerCH4 = 12.0f / 16.0f;
    float ch4 = 0.0f;
    switch (f.animalType[h]) {
        case 1:
            // Example with CP 16, feed 20 and one head: 3.2 × 17 × 0.6 × 0.77 / 55.65 × 0.75 =
            // 0.339 kg C. Types 2 and 3 use 0.4 in place of 0.77.
            ch4 = CP * 0.01f * F * 17.0f * 0.6f * 0.77f / 55.65f * kCPerCH4 * H;
            break;
        case 2:
        case 3:
            ch4 = CP * 0.01f * F * 17.0f * 0.6f * 0.4f / 55.65f * kCPerCH4 * H;
            break;
        case 4:
            // Types 4 and 5 emit a fixed amount per head each year, spread over 365 days. For 100
            // heads of type 5: 100 × 8 / 365 × 0.75 = 1.64 kg C. Any other type emits none.
            ch4 = H * 1.5f / 365.0f * kCPerCH4;
            break;
        case 5:
            ch4 = H * 8.0f / 365.0f * kCPerCH4;
            break;
        default:
            break;
    }
    f.entericCH4Calc[h] = ch4;

    // 3.
    f.entericN2ODay[h] = f.entericN2OCalc[h];
    f.entericCH4Day[h] = f.entericCH4Calc[h];
    f.entericNH3Day[h] = f.entericNH3Calc[h];

    // 4. The CH4 carbon was counted as breathed-out CO2 until now.
    f.animalRespirationC -= f.entericCH4Day[h];
    f.annualAnimalCO2 -= f.entericCH4Day[h];
    f.annualEntericCH4 += f.entericCH4Day[h];
    f.annualEntericN2O += f.entericN2ODay[h];
    f.annualEntericNH3 += f.entericNH3Day[h];
}
