#pragma once

// The Qt form of printing: Qt's standard print, print preview and page
// set-up dialogs on one printer the program keeps, so Print Setup's choice
// holds for every later Print and Print preview. Where no printer is
// installed, Qt's print dialog prints to a PDF file. Under a script the
// print and page set-up dialogs take the script's answers, and the page
// goes to the PDF file it names.

#include <memory>
#include <string>

#include "vesk/platform/ui/print.h"

class QPrinter;
class QWidget;

namespace vesk::platform {

// The page is drawn at this resolution and placed on the printer's page.
inline constexpr int kPrintDotsPerInch = 150;

void ApplyPageSettings(QPrinter& printer, const ui::PageSettings& settings);
ui::PageSettings PageSettingsOf(const QPrinter& printer);

// Draws the document's page on a raster canvas of the printer's printable
// area, in the view's own drawing code, and puts it on the printer's page.
// False when the printer cannot be painted on (a file that cannot be made).
bool RenderDocument(QPrinter& printer, const ui::PrintDocument& document);

class QtPrintHost : public ui::PrintHost {
public:
    QtPrintHost();
    ~QtPrintHost() override;
    QtPrintHost(const QtPrintHost&) = delete;
    QtPrintHost& operator=(const QtPrintHost&) = delete;

    // Under a script: the print and page set-up dialogs take these answers.
    void SetAnswers(ui::PrintDialogAnswers* answers) { answers_ = answers; }

    bool Print(const ui::PrintDocument& document) override;
    void Preview(const ui::PrintDocument& document) override;
    bool SetUpPage() override;
    ui::PageSettings Settings() const override;

private:
    std::unique_ptr<QPrinter> printer_;
    ui::PrintDialogAnswers* answers_ = nullptr;
};

// Qt's preview window for a preview surface; `modeless` shows it at once
// (beside a script), else ExecModal runs it.
std::unique_ptr<ui::SurfaceView> MakeQtPrintPreviewView(ui::PrintPreviewDialog& preview, QWidget* parent,
                                                        bool modeless);

}  // namespace vesk::platform
