// vesk-lay-maps --drive DIR [--shapes DIR]: writes the county maps' text
// tables into a drive from the bundled shape files.
#include <cstdio>
#include <cstring>
#include <string>

#include "vesk/maps/lay_maps.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

#ifndef VESK_MAP_SHAPES
#define VESK_MAP_SHAPES "data/maps/shapes"
#endif

int main(int argc, char** argv) {
    std::string drive;
    std::string shapes = VESK_MAP_SHAPES;
    // Options are read in pairs, so a last option with no value is ignored; "--drive" alone leaves
    // drive empty and gives the usage message.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--drive") == 0) drive = argv[i + 1];
        else if (std::strcmp(argv[i], "--shapes") == 0) shapes = argv[i + 1];
        else {
            std::fprintf(stderr, "vesk-lay-maps: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (drive.empty()) {
        std::fprintf(stderr, "usage: vesk-lay-maps --drive DIR [--shapes DIR]\n");
        return 2;
    }
    // The root override has to be set before laying so that every \ManureVESK path resolves under
    // DIR.
    vesk::platform::SetDriveRootOverride(drive);
    vesk::platform::CheckFailureInjections();
    std::string error;
    vesk::maps::LaidCountyDatabase laid;
    // A laying failure exits with 1, keeping it apart from the option errors' 2.
    if (!vesk::maps::LayCountyDatabase(shapes, error, &laid)) {
        std::fprintf(stderr, "vesk-lay-maps: %s\n", error.c_str());
        return 1;
    }
    // Thousands of small files appear without a word otherwise.
    std::printf("vesk-lay-maps: laid %d files of the county maps (%d county outlines, %d state outlines, "
                "%d California counties, %d crop area tables, the example region's map) under %s\n",
                laid.files, laid.countyOutlines, laid.stateOutlines, laid.californiaCounties, laid.cropTables,
                vesk::platform::ResolvePath("\\ManureVESK\\Database").string().c_str());
    // Success prints the summary line first and then returns 0.
    return 0;
}
