#pragma once

// For the tests of the livestock page and the facility dialogs: the
// sheets' test drive with Inter, a site of a few years, a unit system, and
// the dialog's data typed and notified as a user would.

#include <string>

#include "sheet_test_support.h"
#include "vesk/platform/ui/dialog.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::sheets::testing {

class LivestockDrive : public TestDrive {
public:
    explicit LivestockDrive(int years = 2, const char* unit = "0") {
        ResetSite();
        siteinput::SiteInput.SimulatedYears = years;
        if (unit != nullptr) Write("UnitSystem", unit);
    }
    ~LivestockDrive() { ResetSite(); }

    // A file of Inter by its name.
    static void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(siteinput::WriteTextFile(siteinput::InterFile(name), text).ok) << name;
    }
    static std::string Inter(const std::string& name) { return Read(siteinput::InterFile(name)); }
    static bool Exists(const std::string& name) { return platform::FileExists(siteinput::InterFile(name)); }
};

inline void Type(platform::ui::Dialog& d, int id, const std::string& text) { d.Controls().SetText(id, text); }
inline void Click(platform::ui::Dialog& d, int id) { d.Notify(id, platform::ui::Notification::Clicked); }
// Checks a radio button and tells the dialog, as a click does.
inline void Choose(platform::ui::Dialog& d, int id) {
    d.Controls().CheckRadio(id);
    Click(d, id);
}

}  // namespace vesk::sheets::testing
