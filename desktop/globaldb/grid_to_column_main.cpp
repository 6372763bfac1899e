// Converts half-degree ESRI ASCII grids to single-column files at the cells
// of a cell list: what the test database's fixture runs for the items no
// menu command converts.
//   vesk-grid-to-column --drive DIR LIST GRID COLUMN [GRID COLUMN ...]
// Paths are system paths below the drive.

#include <cstdio>
#include <cstring>
#include <string>

#include "vesk/globaldb/globe_tools.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

int main(int argc, char** argv) {
    using namespace vesk::globaldb;
    if (argc < 6 || std::strcmp(argv[1], "--drive") != 0 || (argc - 4) % 2 != 0) {
        std::fprintf(stderr, "usage: vesk-grid-to-column --drive DIR LIST GRID COLUMN [GRID COLUMN ...]\n");
        return 2;
    }
    vesk::platform::SetDriveRootOverride(std::filesystem::path(argv[2]));
    vesk::platform::CheckFailureInjections();
    for (int i = 4; i + 1 < argc; i += 2) {
        const ToolResult r = ConvertGridToColumn({argv[3], 7, false}, argv[i], argv[i + 1]);
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", r.message.c_str());
            return 1;
        }
    }
    return 0;
}
