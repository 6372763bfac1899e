#pragma once

// For the tests of the management sheet's event pages: a farm drive with
// crop field 1, cropping system 1, year 2 selected (its default files
// written), and the sheet opened on one tab, driven as a user drives it.

#include <string>

#include "farm_test_support.h"
#include "vesk/sheets/management_sheet.h"

namespace vesk::sheets::testing {

class ManagementSheetTest : public ::testing::Test {
protected:
    static constexpr int kField = 1;
    static constexpr int kRotation = 1;
    static constexpr int kYear = 2;

    explicit ManagementSheetTest(int tab) : tab_(tab) { FarmDrive::Select(kField, kRotation, kYear); }

    // Opens the sheet on the page's tab (once the test has laid its files).
    void Open() {
        sheet.BeginModal();
        sheet.SelectPage(tab_);
    }
    // Another tab and back: the page loads its files again.
    void Revisit() {
        sheet.SelectPage(tab_ == ManagementSheet::kTillageTab ? ManagementSheet::kFertilizationTab : ManagementSheet::kTillageTab);
        sheet.SelectPage(tab_);
    }

    platform::ui::ControlModel& c() { return sheet.ActiveControls(); }
    // A click as a user makes it: a radio button is checked and a check box
    // toggled before the handler runs.
    void Click(int id) {
        const platform::ui::Control& control = c().Get(id);
        if (control.kind == platform::ui::ControlKind::RadioButton) c().CheckRadio(id);
        if (control.kind == platform::ui::ControlKind::CheckBox) c().SetCheck(id, control.check == 0 ? 1 : 0);
        sheet.Notify(id, platform::ui::Notification::Clicked);
    }
    void Set(int id, const std::string& text) { c().SetText(id, text); }
    // Typed into a field, which then loses the focus.
    void Type(int id, const std::string& text) {
        Set(id, text);
        sheet.Notify(id, platform::ui::Notification::KillFocus);
    }
    void Choose(int id, int index) {
        c().SetSelection(id, index);
        sheet.Notify(id, platform::ui::Notification::SelChange);
    }
    std::string Text(int id) { return c().Get(id).text; }
    bool Enabled(int id) { return c().Get(id).enabled; }
    std::string Row(int list, int row) {
        std::string cells;
        for (std::size_t k = 0; k < c().Get(list).columns.size(); ++k) {
            cells += (k == 0 ? "" : "|") + c().Cell(list, row, static_cast<int>(k));
        }
        return cells;
    }
    std::string LastMessage() { return drive.Messages().empty() ? std::string() : drive.Messages().back(); }

    static std::string YearFile(const std::string& stem) { return FarmDrive::YearFile(stem, kField, kRotation, kYear); }
    static std::string Read(const std::string& stem) { return FarmDrive::Read(YearFile(stem)); }
    static void Write(const std::string& stem, const std::string& text) { FarmDrive::Write(YearFile(stem), text); }

    FarmDrive drive;
    ManagementSheet sheet;

private:
    int tab_;
};

}  // namespace vesk::sheets::testing
