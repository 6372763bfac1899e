#pragma once
// The management events of every cycle year of every cropping system, from
// the pages' working files (calendar dates) into the compact files the
// engine reads (days of the year, its column order and line grouping). The
// converted files stay in the crop field's management folder as
// "ti-<r>_<c>", "fe-<r>_<c>", "ma-", "pl-", "fl-", "ir-", "gr-" and
// "cut-<r>_<c>"; the crop writer then copies them to the engine's yearly
// files in Result\Inputs\FarmCrop_<n>, numbered by simulated year.
//
// Each converted file is checked against what the engine's reader takes: a
// date that is no day of the year, more events than its lists hold, a name
// it cannot read as one word, an unknown water control, a fertilizer depth,
// N amount, inhibitor share or time beyond what it stands for. A refusal
// names the crop field, cropping system, year and kind of event.

#include <string>

#include "vesk/siteinput/engine_input_set.h"
#include "vesk/siteinput/management_files.h"

namespace vesk::siteinput {

// "ti-<r>_<c>" ... "cut-<r>_<c>" in a management folder.
std::string ConvertedEventPath(const std::string& folder, EventKind kind, int rotation, int cycleYear);
// "\ManureVESK\Result\Inputs\FarmCrop_<n>".
std::string FarmCropFolder(int field);
// "till-<y>", "fert-<y>", "manu-<y>", "plastic-<y>", "flood-<y>", "irri-<y>",
// "graz-<y>", "cut-<y>" in FarmCrop_<n>.
std::string YearlyEventPath(int field, EventKind kind, int simulatedYear);
// "tillage", "fertilization", ... for messages.
const char* EventKindName(EventKind kind);

// The engine's form of one working file, and why the engine could not take
// it ("" when it can).
std::string EngineEventText(const TillageFile& file);
std::string EngineEventText(const FertilizationFile& file);
std::string EngineEventText(const ManureFile& file);
std::string EngineEventText(const PlasticFile& file);
std::string EngineEventText(const FloodFile& file);
std::string EngineEventText(const IrrigationFile& file);
std::string EngineEventText(const GrazingFile& file);
std::string EngineEventText(const CuttingFile& file);
std::string EngineEventProblem(const TillageFile& file);
std::string EngineEventProblem(const FertilizationFile& file);
std::string EngineEventProblem(const ManureFile& file);
std::string EngineEventProblem(const PlasticFile& file);
std::string EngineEventProblem(const FloodFile& file);
std::string EngineEventProblem(const IrrigationFile& file);
std::string EngineEventProblem(const GrazingFile& file);
std::string EngineEventProblem(const CuttingFile& file);

// Converts the eight working files of every cycle year of every cropping
// system of crop fields 1..N (N from Inter\ManureCropNumber). 0, or -1 after
// a message naming field, system, year and kind; nothing is written then.
// A missing working file ends the process ("Can not open file %s").
int WriteEngineYearFiles();
int PlanEngineYearFiles(EngineInputSet& set);

}  // namespace vesk::siteinput
