#pragma once

// What a program tells a user whose start names a drive or an example that
// is not there, or another program's example, before it makes anything on
// the drive: the examples there are, the program that runs the example,
// and the folder looked in for the inputs a run reads first.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::platform {

// The bundled examples of a program: the folders of `examples` whose
// prepared drive (<name>/drive) holds the program's tree `tree`
// ("ManureVESK" or "DATA", in any case), by name in byte order.
std::vector<std::string> ExampleNames(const std::filesystem::path& examples, std::string_view tree);

// Empty when `examples`/`name` is an example (it has a prepared drive) of
// the tree `tree`, or of no tree the programs know; else the refusal. An
// example not there names the folder looked in and the examples of `tree`
// there: "no example at <folder>: the examples there are a, b and c". The
// other programs' example names the programs that run it: "forest-seattle
// is an example of the forest program: run it with forestvesk-run --example
// forest-seattle (or forestvesk)". The regional example (a Database and
// its Region > Input script, no drive) says how it runs: its Database laid
// on the drive, Region > Input by vesk95's script input.script, then
// region-run.
std::string MissingExample(const std::filesystem::path& examples, const std::string& name, std::string_view tree);

// True when the example `name` is a watershed: its prepared inputs
// (DATA\INPUTS) hold LandType and no land, so only the forest program's
// watershed run (forestvesk-run --watershed, forestvesk's Run > Hydro)
// reads them.
bool WatershedExample(const std::filesystem::path& examples, const std::string& name);

// The refusal of a run started without an example on a drive that lacks the
// input `systemPath` it reads first: `message` (the reader's own words,
// "Can not open file Site"), then the folder looked in and whether the drive
// is there at all (or holds other inputs there), and what to do first: give one of `examples` with
// --example, or `enterFirst` ("enter a site with vesk95's Site > Input").
// Where a folder on the way exists in another spelling, which the run does
// not read, the message is the reader's own with that note, as the run
// would give it.
std::string MissingFirstInput(const std::string& message, std::string_view systemPath,
                              const std::vector<std::string>& examples, std::string_view enterFirst);

}  // namespace vesk::platform
