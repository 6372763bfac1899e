#include "vesk/shell/site_input_services.h"

#include "vesk/platform/exit.h"

namespace vesk::shell {

namespace {

SiteInputServiceTable MakeDefaults() {
    SiteInputServiceTable table;
    table.fileErrorExit = [](int create, const std::string& path) {
        platform::FatalExit((create != 0 ? "Cannot create " : "Cannot open ") + path);
    };
    return table;
}

}  // namespace

SiteInputServiceTable& SiteInputServices() {
    static SiteInputServiceTable table = MakeDefaults();
    return table;
}

}  // namespace vesk::shell
