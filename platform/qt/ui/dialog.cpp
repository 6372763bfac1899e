/*
 * Runs dialogs through a process-wide DialogHost that can be swapped at run time, falling back to
 * one that cancels at once when none is installed. Dialog implements ModalSurface: BeginModal
 * resets the end state and loads members into the controls. Notify passes a control event to a
 * registered handler or, for OK and Cancel clicks, to OnOK and OnCancel. EndDialog records the
 * result and calls TellEnded, and UpdateData turns a DataExchangeFailure into false.
 */
#include "vesk/platform/ui/dialog.h"

#include <atomic>

namespace vesk::platform::ui {

namespace {

// Without a display or a script nobody can answer a dialog: it is cancelled
// as soon as it has come up.
class CancellingHost : public DialogHost {
public:
    // BeginModal runs the init step, which may itself end the dialog. Otherwise a Cancel click is
    // sent, and kIdCancel is returned if the dialog has still not ended.
    int RunModal(ModalSurface& surface) override {
        surface.BeginModal();
        if (!surface.Ended()) surface.Notify(kIdCancel, Notification::Clicked);
        return surface.Ended() ? surface.Result() : kIdCancel;
    }
};

// A null pointer selects the cancelling host; the atomic lets install and lookup happen on
// different threads.
std::atomic<DialogHost*> gDialogHost{nullptr};

}  // namespace

SurfaceView::~SurfaceView() = default;
SurfaceViewFactory::~SurfaceViewFactory() = default;
// Surfaces without a sheet or print-preview view get null by default.
std::unique_ptr<SurfaceView> SurfaceViewFactory::MakeSheetView(PropertySheet&) { return nullptr; }
std::unique_ptr<SurfaceView> SurfaceViewFactory::MakePrintPreviewView(PrintPreviewDialog&) { return nullptr; }
ModalSurface::~ModalSurface() = default;
DialogHost::~DialogHost() = default;

void InstallDialogHost(DialogHost* host) { gDialogHost.store(host); }

DialogHost& CurrentDialogHost() {
    static CancellingHost cancelling;
    DialogHost* host = gDialogHost.load();
    return host != nullptr ? *host : cancelling;
}

// Installs host and keeps the previous one to restore on destruction, so nested scopes unwind in
// reverse order.
ScopedDialogHost::ScopedDialogHost(DialogHost* host) : previous_(gDialogHost.exchange(host)) {}

ScopedDialogHost::~ScopedDialogHost() { gDialogHost.store(previous_); }

Dialog::Dialog(int templateId, std::string caption) : templateId_(templateId), caption_(std::move(caption)) {}

Dialog::~Dialog() = default;

int Dialog::DoModal() { return CurrentDialogHost().RunModal(*this); }

// ended_ and result_ are reset before OnInitDialog, so the same dialog can be shown again.
void Dialog::BeginModal() {
    ended_ = false;
    result_ = 0;
    OnInitDialog();
}

std::unique_ptr<SurfaceView> Dialog::MakeView(SurfaceViewFactory& factory) { return factory.MakeDialogView(*this); }

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

// With saveAndValidate true, controls are read into members. On failure the prompt and focus move
// have already happened, and members after the failing field keep their values.
bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(controls_, saveAndValidate);
    try {
        DoDataExchange(dx);
    } catch (const DataExchangeFailure&) {
        return false;
    }
    return true;
}

void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    TellEnded();
}

void Dialog::OnOK() {
    // The dialog ends only when every field was stored.
    if (UpdateData(true)) EndDialog(kIdOk);
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

void Dialog::On(int id, Notification n, Handler handler) { handlers_[{id, n}] = std::move(handler); }

void Dialog::Notify(int id, Notification n) {
    if (const auto it = handlers_.find({id, n}); it != handlers_.end()) {
        // A copy: the handler may replace itself in the table.
        const Handler handler = it->second;
        handler();
        return;
    }
    if (n != Notification::Clicked) return;
    if (id == kIdOk) {
        OnOK();
    } else if (id == kIdCancel) {
        OnCancel();
    }
}

void AddOkCancel(ControlModel& controls, std::string ok, std::string cancel) {
    controls.AddButton(kIdOk, std::move(ok));
    controls.AddButton(kIdCancel, std::move(cancel));
}

}  // namespace vesk::platform::ui
