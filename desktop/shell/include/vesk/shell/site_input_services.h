#pragma once

// What the shell needs of the site input record and files (desktop/siteinput),
// behind one seam, so tests can replace a member: the file-error exit, the
// library laying and the writer of a site run's engine inputs.

#include <functional>
#include <string>

namespace vesk::shell {

struct SiteInputServiceTable {
    // FileErrorExit: "Cannot create %s" (create set) or "Cannot open %s",
    // then the program ends with a non-zero status. Never returns.
    std::function<void(int create, const std::string& path)> fileErrorExit;
    // Lays the bundled library into \ManureVESK\Library of a drive that has
    // none; empty until the site input library provides it.
    std::function<void()> layBundledLibrary;
    // WriteSiteModelInputs(daymet flag, climate mode, country label,
    // daily-record flag): 0, or -1 after the failing writer's own message.
    std::function<int(int daymetFlag, int climateMode, const std::string& country, int dailyRecord)>
        writeSiteModelInputs;
};

SiteInputServiceTable& SiteInputServices();

}  // namespace vesk::shell
