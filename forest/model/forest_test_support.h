#pragma once
// Test support for the forest model: a scratch drive holding a small
// two-year upland site, a scripted document, and readers of the records.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forest_model.h"
#include "test_drive.h"

namespace vesk::forest::testing {

// Uniform numbers in [0, 1) from a 64-bit xorshift, so the bit-for-bit tests
// of the vector forms draw the same profiles on every machine.
class XorShiftUniform {
public:
    explicit XorShiftUniform(std::uint64_t seed) : seed_(seed) {}
    double operator()() {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 7;
        seed_ ^= seed_ << 17;
        return static_cast<double>(seed_ >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t seed_;
};

// A document whose run commands are scripted by pump call: the action of
// call N runs during the Nth PumpMessage.
class ScriptedDocument : public ForestRunDocument {
public:
    void PumpMessage() override;
    bool WaitMessage() override;

    std::map<int, std::function<void(ScriptedDocument&)>> actions;
    int pumps = 0;
};

// The site of testdata/site laid into a scratch drive: 2 forest-floor and
// 2 mineral layers, a Fir upperstory, no understory, 2 simulated years with
// a generated climate (dry except where the test asks for rain).
class ForestSiteDrive : public vesk::testing::TestDrive {
public:
    ForestSiteDrive();

    // Rewrites CLIM_<year>.day: 365 days, mean temperature 10 + 8 sin, a
    // spread of 8 degrees, `rainCm` on the days in `rainyDays`.
    void WriteClimate(int year, const std::map<int, float>& rainCmByDay = {});
    // Writes \DATA\INPUTS\<name>.
    void WriteInput(const std::string& name, const std::string& contents);
    std::string ReadInput(const std::string& name) const;
    std::string ReadRecord(const std::string& name) const;
    bool RecordExists(const std::string& name) const;
    bool InputExists(const std::string& name) const;
};

// A year object that has read the site's year-start files as the upland
// year does, without running a day.
std::unique_ptr<CForestModel> LoadYear(int year);

// Data rows of a record: lines that start with a day number.
std::vector<std::string> DayRows(const std::string& text);

// Runs `body`, expecting a fatal exit; returns the last message shown.
std::string FatalMessage(vesk::testing::TestDrive& drive, const std::function<void()>& body);

}  // namespace vesk::forest::testing
