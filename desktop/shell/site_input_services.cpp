#include "vesk/shell/site_input_services.h"

#include "vesk/platform/drive_lock.h"
#include "vesk/platform/messages.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/library_install.h"
#include "vesk/siteinput/site_model_inputs.h"

namespace vesk::shell {

namespace {

SiteInputServiceTable MakeDefaults() {
    SiteInputServiceTable table;
    table.fileErrorExit = [](int create, const std::string& path) { siteinput::FileErrorExitStr(create, path); };
    // A drive without the library would leave every crop and soil page empty;
    // a failure is told but does not stop the program, whose runs need none.
    // On a drive that is not a folder nothing can be laid: the start says
    // what the drive is, and that alone.
    table.layBundledLibrary = [] {
        if (!platform::DriveNotAFolder().empty()) return;
        const siteinput::LibraryInstallOutcome outcome = siteinput::LayBundledLibrary();
        if (!outcome.ok) platform::MessageBox(outcome.message, "VESK9.5");
    };
    table.writeSiteModelInputs = &siteinput::WriteSiteModelInputs;
    return table;
}

}  // namespace

SiteInputServiceTable& SiteInputServices() {
    static SiteInputServiceTable table = MakeDefaults();
    return table;
}

}  // namespace vesk::shell
