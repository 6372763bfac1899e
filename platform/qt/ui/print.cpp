/*
 * Routes print, preview and page set-up requests to one process-wide host held in an atomic
 * pointer. When no host is installed, a built-in host without a printer answers instead.
 * ScopedPrintHost swaps a host in for its lifetime and restores the one it replaced, so nested
 * scopes unwind in reverse. The preview dialog's Print button only closes it, and the host that
 * ran the preview then prints.
 */
#include "vesk/platform/ui/print.h"

#include <array>
#include <atomic>

#include "vesk/platform/messages.h"

namespace vesk::platform::ui {

namespace {

// A program without a display or a script has no printer to ask.
class NoPrinterHost : public PrintHost {
public:
    bool Print(const PrintDocument&) override {
        platform::MessageBox("No printer is available.");
        return false;
    }
    void Preview(const PrintDocument& document) override {
        PrintPreviewDialog preview(document, settings_);
        // Choosing Print here ends in the no-printer message below, and the preview reports
        // nothing back to its caller.
        if (preview.DoModal() == PrintPreviewDialog::kPrintButton) Print(document);
    }
    bool SetUpPage() override { return false; }
    PageSettings Settings() const override { return settings_; }

private:
    PageSettings settings_;
};

std::atomic<PrintHost*> gPrintHost{nullptr};

}  // namespace

bool IsKnownPaper(const std::string& paper) {
    // Matching is exact and case-sensitive, so "a4" or "Letter " is not a known paper.
    static const std::array<const char*, 5> known = {"A4", "A3", "A5", "Letter", "Legal"};
    for (const char* name : known) {
        if (paper == name) return true;
    }
    return false;
}

PrintHost::~PrintHost() = default;
PrintDialogAnswers::~PrintDialogAnswers() = default;

void InstallPrintHost(PrintHost* host) { gPrintHost.store(host); }

PrintHost& CurrentPrintHost() {
    static NoPrinterHost none;
    PrintHost* host = gPrintHost.load();
    return host != nullptr ? *host : none;
}

ScopedPrintHost::ScopedPrintHost(PrintHost* host) : previous_(gPrintHost.exchange(host)) {}

ScopedPrintHost::~ScopedPrintHost() { gPrintHost.store(previous_); }

PrintPreviewDialog::PrintPreviewDialog(const PrintDocument& document, PageSettings settings)
    : Dialog(kTemplateId, "Print Preview"), document_(document), settings_(std::move(settings)) {
    Controls().AddButton(kPrintButton, "&Print...");
    Controls().AddButton(kIdCancel, "&Close").Beside();
    // Print ends the preview; its host then prints the page.
    OnClicked(kPrintButton, [this] { EndDialog(kPrintButton); });
}

std::unique_ptr<SurfaceView> PrintPreviewDialog::MakeView(SurfaceViewFactory& factory) {
    // A factory that returns no preview view leaves this dialog with the plain dialog view.
    if (auto view = factory.MakePrintPreviewView(*this)) return view;
    return Dialog::MakeView(factory);
}

}  // namespace vesk::platform::ui
