#pragma once

// The dialog base every dialog and page of the programs derives from. A
// dialog holds its logic, its data exchange and a handler table, and talks to
// its controls only through its ControlModel, so it is tested without a
// display. DoModal hands it to the installed DialogHost: the Qt host shows it
// as a window, the scripted host drives it from a script.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "vesk/platform/ui/control_model.h"
#include "vesk/platform/ui/data_exchange.h"

namespace vesk::platform::ui {

class Dialog;
class ModalSurface;
class PrintPreviewDialog;
class PropertySheet;

// A rendering of a modal surface while it is up: the Qt host's window, or a
// window shown beside a scripted run for its pictures.
class SurfaceView {
public:
    virtual ~SurfaceView();
    // Runs a nested event loop until the surface ends (the Qt host's modal
    // run). Views that cannot return false at once.
    virtual bool ExecModal() = 0;
    // Saves the window as a PNG picture at a host path.
    virtual bool SaveShot(const std::string& path) = 0;
};

// Makes views for the kinds of modal surface.
class SurfaceViewFactory {
public:
    virtual ~SurfaceViewFactory();
    virtual std::unique_ptr<SurfaceView> MakeDialogView(Dialog& dialog) = 0;
    // A tabbed window for a property sheet; a factory without one gives
    // nullptr (the sheet then runs without a window).
    virtual std::unique_ptr<SurfaceView> MakeSheetView(PropertySheet& sheet);
    // The standard print preview window; a factory without one gives
    // nullptr (the preview then shows as a plain dialog of its buttons).
    virtual std::unique_ptr<SurfaceView> MakePrintPreviewView(PrintPreviewDialog& preview);
};

// Anything that runs modally and that a user or a script drives: a dialog,
// and later a property sheet.
class ModalSurface {
public:
    virtual ~ModalSurface();

    // The template id the surface was built from (dialog 262, page 130...).
    virtual int TemplateId() const = 0;
    virtual const std::string& Caption() const = 0;

    // The controls a user sees now (a property sheet: its current page).
    virtual ControlModel& ActiveControls() = 0;
    // The controls that hold `id`: the active ones, or the surface's own
    // (a property sheet's OK, Cancel and Apply sit outside its pages).
    virtual ControlModel& ControlsFor(int id) {
        (void)id;
        return ActiveControls();
    }
    // A notification from the user, through a host or a script.
    virtual void Notify(int id, Notification n) = 0;
    // Chooses page `index` from 0; false when the surface has no such page.
    virtual bool SelectPage(int index) {
        (void)index;
        return false;
    }
    // A mouse button pressed on the surface outside any control.
    virtual void MouseDown() {}

    // Starts a modal run: clears the result and runs the init handler.
    virtual void BeginModal() = 0;
    virtual bool Ended() const = 0;
    virtual int Result() const = 0;

    virtual std::unique_ptr<SurfaceView> MakeView(SurfaceViewFactory& factory) = 0;

    // Called when the surface ends, so a view can close.
    void SetEndListener(std::function<void()> listener) { endListener_ = std::move(listener); }

protected:
    void TellEnded() {
        if (endListener_) endListener_();
    }

private:
    std::function<void()> endListener_;
};

// Runs modal surfaces: the Qt host, the scripted host.
class DialogHost {
public:
    virtual ~DialogHost();
    virtual int RunModal(ModalSurface& surface) = 0;
};

// nullptr restores the default host, which cancels every dialog at once (a
// program without a display or script cannot ask anybody).
void InstallDialogHost(DialogHost* host);
DialogHost& CurrentDialogHost();

class ScopedDialogHost {
public:
    explicit ScopedDialogHost(DialogHost* host);
    ~ScopedDialogHost();
    ScopedDialogHost(const ScopedDialogHost&) = delete;
    ScopedDialogHost& operator=(const ScopedDialogHost&) = delete;

private:
    DialogHost* previous_;
};

class Dialog : public ModalSurface {
public:
    Dialog(int templateId, std::string caption);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog through the installed host; returns the value given to
    // EndDialog (1 OK, 2 Cancel).
    int DoModal();

    int TemplateId() const override { return templateId_; }
    const std::string& Caption() const override { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    ControlModel& ActiveControls() override { return controls_; }
    ControlModel& Controls() { return controls_; }
    const ControlModel& Controls() const { return controls_; }

    // Runs the handler registered for (id, n). Without one, a click on OK
    // runs OnOK and a click on Cancel runs OnCancel; anything else is ignored.
    void Notify(int id, Notification n) override;
    void MouseDown() override { OnLButtonDown(); }

    void BeginModal() override;
    bool Ended() const override { return ended_; }
    int Result() const override { return result_; }
    std::unique_ptr<SurfaceView> MakeView(SurfaceViewFactory& factory) override;

    // Exchanges every value between the controls and the members: false
    // loads them into the controls; true checks and stores them, stopping at
    // the first failure, which is prompted and focused. Returns false then.
    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int result);

    // Shorthands for the controls.
    void SetDlgItemText(int id, std::string text) { controls_.SetText(id, std::move(text)); }
    std::string GetDlgItemText(int id) const { return controls_.Get(id).text; }
    void CheckDlgButton(int id, int check) { controls_.SetCheck(id, check); }
    int IsDlgButtonChecked(int id) const { return controls_.Get(id).check; }
    void EnableControl(int id, bool enable) { controls_.Enable(id, enable); }
    void ShowControl(int id, bool show) { controls_.Show(id, show); }
    void GotoDlgCtrl(int id) { controls_.SetFocus(id); }

protected:
    // Runs when the dialog comes up; the default loads the members into the
    // controls. Returning false leaves the focus where the handler set it.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    // The default exchanges and, when that succeeds, ends with OK.
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnLButtonDown() {}

    // The handler table: one handler per control id and notification.
    using Handler = std::function<void()>;
    void On(int id, Notification n, Handler handler);
    void OnClicked(int id, Handler handler) { On(id, Notification::Clicked, std::move(handler)); }

private:
    int templateId_;
    std::string caption_;
    ControlModel controls_;
    std::map<std::pair<int, Notification>, Handler> handlers_;
    bool ended_ = false;
    int result_ = 0;
};

// A standard OK/Cancel pair at the foot of a dialog.
void AddOkCancel(ControlModel& controls, std::string ok = "OK", std::string cancel = "Cancel");

}  // namespace vesk::platform::ui
