#pragma once

// The Qt rendering of the control model: a panel of widgets laid out from a
// ControlModel (label beside field, group boxes boxed, columns side by side)
// that keeps the model and the widgets in step both ways, and a QDialog
// around it for a Dialog.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include "vesk/platform/ui/dialog.h"
#include "vesk/platform/ui/property_sheet.h"

class QGridLayout;
class QLabel;
class QTabWidget;
class QTreeWidget;

namespace vesk::platform {

class ControlPanel : public QWidget, public ui::ControlObserver {
public:
    using NotifyFn = std::function<void(int id, ui::Notification n)>;

    // Buttons whose ids are in `footButtons` are left out: the dialog puts
    // them in its button row.
    ControlPanel(ui::ControlModel& model, NotifyFn notify, std::set<int> footButtons = {},
                 QWidget* parent = nullptr);
    ~ControlPanel() override;

    // The widget of control `id`, nullptr for none (tests, and the dialog's
    // button row).
    QWidget* ControlWidget(int id) const;
    QLabel* LabelOf(int id) const;

    void ControlChanged(const ui::Control& control) override;
    void FocusChanged(int id) override;

    // The widget's button for a control the panel left out.
    void Adopt(int id, QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Make(const ui::Control& control);
    QLabel* MakeSideLabel(const ui::Control& control, QWidget* widget);
    void LayOut(QGridLayout* grid, const std::vector<int>& ids);
    void Connect(const ui::Control& control, QWidget* widget);
    void Apply(const ui::Control& control);
    void ApplyListView(const ui::Control& control, QTreeWidget* tree);
    void Watch(QWidget* widget, int id);

    ui::ControlModel& model_;
    NotifyFn notify_;
    std::set<int> footButtons_;
    std::map<int, QWidget*> widgets_;
    std::map<int, QLabel*> labels_;
    // A static text standing just before a field on a line of a table is
    // that field's caption: it greys with the field. Field -> text, and back.
    std::map<int, int> captionOf_;
    std::map<int, int> fieldOf_;
    std::map<QObject*, int> watched_;
    bool applying_ = false;
};

// A scroll area that asks for what its widget asks for (or a planned size,
// when more), within a bound: a window of such areas takes the size its
// controls need unless that is more than a screen shows, and then scrolls.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget* widget, QWidget* parent = nullptr);
    void SetBound(QSize bound);
    void SetPlanned(QSize planned);
    // What the widget (or the plan) asks for, unbounded.
    QSize Wanted() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize WithBars(QSize size) const;

    QSize bound_{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QSize planned_{0, 0};
};

class QtDialogView : public QDialog, public ui::SurfaceView {
public:
    QtDialogView(ui::Dialog& dialog, QWidget* parent);
    ~QtDialogView() override;

    bool ExecModal() override;
    bool SaveShot(const std::string& path) override;

    ControlPanel& Panel() { return *panel_; }

protected:
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The panel's size, within the largest window a 1920 x 1080 screen
    // shows whole; beyond that the panel scrolls.
    void FitPanel();

    ui::Dialog& dialog_;
    ControlPanel* panel_ = nullptr;
    FittingScrollArea* scroll_ = nullptr;
};

// A property sheet: a tab per page, each page's panel made when the page is
// first activated, and the sheet's OK, Cancel and Apply at the foot. The
// window takes the largest page's size from the start, plus the sheet's
// extra width, within what a 1920 x 1080 screen shows.
class QtSheetView : public QDialog, public ui::SurfaceView {
public:
    QtSheetView(ui::PropertySheet& sheet, QWidget* parent);
    ~QtSheetView() override;

    bool ExecModal() override;
    bool SaveShot(const std::string& path) override;

    QTabWidget& Tabs() { return *tabs_; }
    // The panel of page `index`, nullptr while the page is not created.
    ControlPanel* PagePanel(int index) const;
    ControlPanel& ButtonPanel() { return *buttons_; }

protected:
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Makes the panels of created pages and shows the sheet's active page.
    void ShowActivePage();
    // One size for every tab: the largest page's, within the largest window
    // a 1920 x 1080 screen shows whole; a page larger than that scrolls.
    void GrowToFit();

    ui::PropertySheet& sheet_;
    QTabWidget* tabs_ = nullptr;
    std::vector<FittingScrollArea*> scrolls_;
    std::vector<QWidget*> holders_;
    // What each page asks for, measured before it is created.
    std::vector<QSize> plannedSizes_;
    std::vector<ControlPanel*> panels_;
    ControlPanel* buttons_ = nullptr;
    bool switching_ = false;
};

// Makes the Qt views of modal surfaces. A modal factory's views run their
// own event loop (the windowed program); a modeless one only shows them,
// beside a script that drives the surface (pictures, Xvfb runs). A surface
// opened while another is up (a sheet opened from a page) gets a window
// over that one's.
class QtSurfaceViewFactory : public ui::SurfaceViewFactory {
public:
    explicit QtSurfaceViewFactory(bool modeless) : modeless_(modeless) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::unique_ptr<ui::SurfaceView> MakeDialogView(ui::Dialog& dialog) override;
    std::unique_ptr<ui::SurfaceView> MakeSheetView(ui::PropertySheet& sheet) override;
    std::unique_ptr<ui::SurfaceView> MakePrintPreviewView(ui::PrintPreviewDialog& preview) override;

private:
    template <class View, class Surface>
    std::unique_ptr<ui::SurfaceView> Make(Surface& surface);
    // The window a new view stands over: the latest view still up, else
    // the program's window.
    QWidget* TopWindow();
    bool modeless_;
    QWidget* parent_ = nullptr;
    std::vector<QPointer<QWidget>> open_;
};

// Saves a widget as a PNG picture at a host path.
bool SaveWidgetPicture(QWidget& widget, const std::string& path);

}  // namespace vesk::platform
