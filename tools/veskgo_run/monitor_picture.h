#pragma once

// The screen monitor's picture for veskgo-run. It is drawn with Qt, which
// takes longer to load than a short run takes to compute, so it lives in a
// module of its own (libveskgo_monitor.so beside the program) that is opened
// only when a picture is asked for: a run without one never loads Qt.

#include <string>

#include "vesk/platform/canvas.h"

namespace vesk::tools {

class MonitorPicture {
public:
    virtual ~MonitorPicture() = default;
    // The offscreen window the run draws its monitor on.
    virtual platform::View& Window() = 0;
    // Writes the picture as PNG; false when it cannot be written.
    virtual bool Save(const std::string& path) = 0;
};

}  // namespace vesk::tools

// The module's one entry point: starts Qt without a display and makes the
// window. argc and argv are the program's own and must outlive the picture.
extern "C" vesk::tools::MonitorPicture* VeskOpenMonitorPicture(int* argc, char** argv);
using VeskOpenMonitorPictureFunction = vesk::tools::MonitorPicture* (*)(int*, char**);
inline constexpr const char* kMonitorPictureModule = "libveskgo_monitor.so";
inline constexpr const char* kMonitorPictureEntry = "VeskOpenMonitorPicture";
