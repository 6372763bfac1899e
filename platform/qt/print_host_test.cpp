// Qt's print, print preview and page set-up dialogs behind the print host,
// and the page they print, drawn by a view's own drawing code.
#include "vesk/platform/qt/print_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vesk/platform/qt/qt_hosts.h"

namespace vesk::platform {
namespace {

// Runs once the modal dialog that comes up next has started its loop.
void WhenUp(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

class FixedAnswers : public ui::PrintDialogAnswers {
public:
    std::optional<std::string> AnswerPrintDialog() override { return pdf; }
    std::optional<ui::PageSettings> AnswerPageSetup(const ui::PageSettings&) override { return setup; }
    std::optional<std::string> pdf;
    std::optional<ui::PageSettings> setup;
};

TEST(QtPrint, PageSetupShowsQtsDialogAndItsCancelChangesNothing) {
    QtPrintHost host;
    const ui::PageSettings before = host.Settings();
    EXPECT_EQ(before, (ui::PageSettings{false, "A4"}));
    bool shown = false;
    WhenUp([&shown] {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        shown = dialog != nullptr;
        if (dialog != nullptr) dialog->reject();
    });
    EXPECT_FALSE(host.SetUpPage());
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.Settings(), before);

    // A script's OK keeps what it chose for the prints after it.
    FixedAnswers answers;
    answers.setup = ui::PageSettings{true, "Letter"};
    host.SetAnswers(&answers);
    EXPECT_TRUE(host.SetUpPage());
    EXPECT_EQ(host.Settings(), (ui::PageSettings{true, "Letter"}));
}

TEST(QtPrint, PreviewShowsQtsPreviewOfTheViewsPageAndEndsWhenItCloses) {
    QtDialogHost dialogs;
    const ui::ScopedDialogHost scope(&dialogs);
    QtPrintHost host;
    int drawn = 0;
    const ui::PrintDocument page{"page", [&drawn](Canvas& dc) {
                                     ++drawn;
                                     dc.FillSolidRect(10, 10, 100, 100, MakeRgb(0, 0, 0));
                                 }};
    bool shown = false;
    WhenUp([&shown] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        shown = preview != nullptr;
        if (preview != nullptr) preview->close();
    });
    host.Preview(page);
    EXPECT_TRUE(shown);
    EXPECT_GE(drawn, 1) << "the preview draws the page through the view's drawing";
}

TEST(QtPrint, PrintsOnePageToThePdfFileAScriptNames) {
    const std::filesystem::path pdf =
        std::filesystem::temp_directory_path() / ("vesk_print_" + std::to_string(::getpid()) + ".pdf");
    QtPrintHost host;
    FixedAnswers answers;
    answers.pdf = pdf.string();
    host.SetAnswers(&answers);
    int width = 0, millimetres = 0;
    const ui::PrintDocument page{"page", [&](Canvas& dc) {
                                     width = dc.GetDeviceCaps(kHorzRes);
                                     millimetres = dc.GetDeviceCaps(kHorzSize);
                                     dc.FillSolidRect(0, 0, 200, 200, MakeRgb(0, 0, 0));
                                 }};
    ASSERT_TRUE(host.Print(page));
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().rfind("%PDF", 0), 0u);
    EXPECT_NE(bytes.str().find("/Count 1"), std::string::npos) << "one page";
    // The page is the printable area of A4 at the print resolution, and its
    // device caps give its size in millimetres.
    EXPECT_NEAR(width, 1181, 40);
    EXPECT_NEAR(millimetres, 200, 7);
    std::filesystem::remove(pdf);

    // Cancel prints nothing.
    answers.pdf.reset();
    EXPECT_FALSE(host.Print(page));
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace vesk::platform
