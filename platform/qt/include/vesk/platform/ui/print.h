#pragma once

// Printing a view: the standard print, print preview and page set-up
// dialogs and the printer, behind a host. The Qt programs install Qt's
// dialogs and printer (a PDF file where no printer is installed); under a
// script the print and page set-up dialogs take queued answers and the page
// still goes to a PDF file; without either nothing is printed. A view hands
// over one page it draws on a canvas, so it includes no Qt header.

#include <functional>
#include <optional>
#include <string>

#include "vesk/platform/canvas.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::platform::ui {

// The framework's standard command ids of printing.
inline constexpr int kIdFilePrintSetup = 57606;
inline constexpr int kIdFilePrint = 57607;
inline constexpr int kIdFilePrintPreview = 57609;

// The printer's page, as Print Setup leaves it for Print and Print preview.
struct PageSettings {
    bool landscape = false;
    std::string paper = "A4";  // "A4", "A3", "A5", "Letter", "Legal"
    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

// True for a paper name PageSettings knows.
bool IsKnownPaper(const std::string& paper);

// What a view prints: one page, drawn on a canvas that is the page's
// printable area in device pixels (its device caps give the page's size
// in millimetres, so a drawing sized from them keeps its size on paper).
struct PrintDocument {
    std::string title;
    std::function<void(platform::Canvas& page)> drawPage;
};

class PrintHost {
public:
    virtual ~PrintHost();
    // The print dialog, then the page on the printer or file it chose.
    // False when the dialog was cancelled or nothing could be printed.
    virtual bool Print(const PrintDocument& document) = 0;
    // The preview of the page until the user closes it; its Print button
    // prints as Print does.
    virtual void Preview(const PrintDocument& document) = 0;
    // The page set-up dialog: OK keeps what it chose, Cancel changes
    // nothing. True on OK.
    virtual bool SetUpPage() = 0;
    virtual PageSettings Settings() const = 0;
};

// nullptr restores the default host, which prints nothing and says so.
void InstallPrintHost(PrintHost* host);
PrintHost& CurrentPrintHost();

class ScopedPrintHost {
public:
    explicit ScopedPrintHost(PrintHost* host);
    ~ScopedPrintHost();
    ScopedPrintHost(const ScopedPrintHost&) = delete;
    ScopedPrintHost& operator=(const ScopedPrintHost&) = delete;

private:
    PrintHost* previous_;
};

// The answers of the print and page set-up dialogs when a script, not a
// person, is at the screen.
class PrintDialogAnswers {
public:
    virtual ~PrintDialogAnswers();
    // The PDF file the print dialog prints to; std::nullopt: Cancel.
    virtual std::optional<std::string> AnswerPrintDialog() = 0;
    // The settings the page set-up dialog ends with on OK; std::nullopt:
    // Cancel.
    virtual std::optional<PageSettings> AnswerPageSetup(const PageSettings& current) = 0;
};

// The preview window: the page as it will print, Print and Close. Print
// ends it with kPrintButton, and its host then prints as Print does. Qt
// shows its standard preview dialog for it; a script takes its picture and
// presses its buttons.
class PrintPreviewDialog : public Dialog {
public:
    static constexpr int kTemplateId = kIdFilePrintPreview;
    static constexpr int kPrintButton = kIdFilePrint;

    PrintPreviewDialog(const PrintDocument& document, PageSettings settings);

    const PrintDocument& Document() const { return document_; }
    const PageSettings& Settings() const { return settings_; }
    std::unique_ptr<SurfaceView> MakeView(SurfaceViewFactory& factory) override;

private:
    const PrintDocument& document_;
    PageSettings settings_;
};

}  // namespace vesk::platform::ui
