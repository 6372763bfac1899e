// forest-watershed-picture DRIVE OUT.png: runs Run > Hydro on the drive and
// saves what the run drew on the view (legend, land-use map, the last day's
// water-table map), for review.

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/qt/raster_canvas.h"
#include "vesk/platform/result_file.h"
#include "watershed.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: forest-watershed-picture DRIVE OUT.png\n");
        return 2;
    }
    vesk::platform::SetDriveRootOverride(std::filesystem::absolute(argv[1]));
    vesk::platform::HeadlessMessageSink sink;
    vesk::platform::ScopedMessageHost host(&sink);
    vesk::platform::CheckFailureInjections();
    for (const char* folder : {"\\DATA\\INPUTS", "\\DATA\\RECORD"}) vesk::platform::MakeDirectories(folder);
    vesk::platform::QtRasterCanvas canvas(1100, 700);
    vesk::forest::RunHydroCommand(nullptr, &canvas);
    if (!canvas.Image().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "forest-watershed-picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
