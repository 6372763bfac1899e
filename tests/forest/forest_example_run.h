#pragma once
// Whole runs of the forest examples in-process, as the forest program's
// Run > Site does: the example's drive and the species library laid into a
// scratch drive, then one fresh model object per simulated year. The year
// objects are kept after their year, so a test can hold the year's sums
// and pools against the annual report and the record files the run left.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forest_model.h"

namespace vesk::forest::e2e {

struct ForestExampleRun {
    std::string example;
    std::filesystem::path drive;
    std::vector<std::unique_ptr<CForestModel>> years;  // years[0] is year 1
    std::vector<std::string> messages;                 // "caption: text" of every message shown

    // The text of a file under \DATA\RECORD of this run's drive.
    std::string Record(const std::string& name) const;
    // Every file the run left on its drive.
    std::vector<std::filesystem::path> Files() const;
};

// The example run once per test program and shared by its tests.
const ForestExampleRun& SharedForestRun(const std::string& example);

// A run of an example whose inputs are changed first: `edit` gets the
// scratch drive's \DATA\INPUTS folder (the drive's lib_forest is beside
// it) before the first year runs. `tag` names the run's scratch drive.
std::unique_ptr<ForestExampleRun> RunEditedExample(
    const std::string& example, const std::string& tag,
    const std::function<void(const std::filesystem::path& inputs)>& edit);
// The site's year count set to `years`, its four years of weather repeated.
void RepeatWeather(const std::filesystem::path& inputs, int years);
// The upperstory of Fore-1 (and, in a swamp, of WetForest) made type 11
// "Rainforest", its tree-11 written from the library's Forest11.txt as the
// forest form writes it.
void MakeRainforest(const std::filesystem::path& inputs);

// The numbers of a report line, in order (words and labels skipped).
std::vector<double> Numbers(const std::string& line);
// The first line of a text that starts with `start`, and the lines after it.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& start, int count);

// The forest examples, for parameterised tests.
inline const char* const kForestExamples[] = {"forest-seattle", "wetland-newyork"};

}  // namespace vesk::forest::e2e
