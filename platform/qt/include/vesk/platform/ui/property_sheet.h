#pragma once

// Property sheets: a modal surface of tabbed pages with OK, Cancel and
// Apply. A page is a dialog-like class (controls, handlers, data exchange)
// that the sheet creates the first time its tab is chosen (OnInitDialog runs
// then, once) and activates every time its tab is chosen (OnSetActive). A
// page is left (OnKillActive, which exchanges from its controls by default)
// before another tab or the sheet's OK or Apply takes over, so a value the
// exchange refuses keeps the user on the page with its prompt. OK and Apply
// then ask every created page to apply (OnApply), Cancel tells them to
// reset (OnReset); by default neither stores anything, so only what a page
// stores itself outlives the sheet.
//
// The pages are members of the sheet's class (or owned by it) and added in
// tab order with AddPage. The Qt host shows the sheet as a tab widget; the
// script runner's `tab N` chooses page N.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vesk/platform/ui/dialog.h"

namespace vesk::platform::ui {

// The sheet's Apply button.
inline constexpr int kIdApplyNow = 12321;

class PropertySheet;

class PropertyPage : public Dialog {
public:
    // `templateId` is the page's dialog template, `tabCaption` its tab.
    PropertyPage(int templateId, std::string tabCaption);
    ~PropertyPage() override;

    // A page runs inside its sheet, never on its own.
    int DoModal() = delete;

    // True once the page's first activation has run OnInitDialog.
    bool Created() const { return created_; }
    // The sheet the page was added to (nullptr before).
    PropertySheet* Sheet() const { return sheet_; }
    // Marks the page changed, which enables the sheet's Apply button.
    void SetModified(bool modified = true);

protected:
    // Each time the page's tab is chosen (after OnInitDialog the first
    // time). False keeps the previous page.
    virtual bool OnSetActive() { return true; }
    // Before another page, OK or Apply takes over; false keeps the page.
    virtual bool OnKillActive() { return UpdateData(true); }
    // OK and Apply, for every created page; false keeps the sheet open on
    // that page.
    virtual bool OnApply() { return true; }
    // Cancel, for every created page.
    virtual void OnReset() {}

private:
    friend class PropertySheet;
    void Create();

    PropertySheet* sheet_ = nullptr;
    bool created_ = false;
};

class PropertySheet : public ModalSurface {
public:
    // `templateId` names the sheet (its caption resource), `caption` is the
    // window title until SetTitle changes it.
    PropertySheet(int templateId, std::string caption);
    ~PropertySheet() override;
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    // Appends a page's tab; the page must outlive the sheet's modal runs.
    void AddPage(PropertyPage& page);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage& Page(int index) { return *pages_.at(static_cast<std::size_t>(index)); }
    int IndexOf(const PropertyPage& page) const;
    // -1 until the sheet runs.
    int ActiveIndex() const { return active_; }
    PropertyPage* ActivePage() { return active_ < 0 ? nullptr : pages_[static_cast<std::size_t>(active_)]; }

    void SetTitle(std::string title) { caption_ = std::move(title); }
    // Pixels the window is wider than its largest page needs.
    void SetExtraWidth(int pixels) { extraWidth_ = pixels; }
    int ExtraWidth() const { return extraWidth_; }

    // Runs the sheet through the installed host: 1 (OK) or 2 (Cancel).
    int DoModal();
    // Ends the modal run with `result`.
    void EndSheet(int result);

    // The sheet's own buttons: OK (1), Cancel (2) and Apply (kIdApplyNow),
    // which stays disabled until a page calls SetModified.
    ControlModel& Buttons() { return buttons_; }

    // Tells a view which page is active now (its panel may be new).
    void SetPageListener(std::function<void(int index)> listener) { pageListener_ = std::move(listener); }

    // ModalSurface.
    int TemplateId() const override { return templateId_; }
    const std::string& Caption() const override { return caption_; }
    ControlModel& ActiveControls() override;
    ControlModel& ControlsFor(int id) override;
    void Notify(int id, Notification n) override;
    // Leaves the active page (refused: the sheet stays on it) and
    // activates page `index`, creating it the first time. False only when
    // there is no such page.
    bool SelectPage(int index) override;
    void MouseDown() override;
    void BeginModal() override;
    bool Ended() const override { return ended_; }
    int Result() const override { return result_; }
    std::unique_ptr<SurfaceView> MakeView(SurfaceViewFactory& factory) override;

protected:
    // Runs when the sheet comes up; the default activates the first page.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnApplyNow();
    // The active page's OnKillActive, then every created page's OnApply;
    // false when one refused (the sheet then shows that page).
    bool ApplyPages();

private:
    friend class PropertyPage;
    // Activates `index` without leaving the old page; false when the page
    // refused its activation.
    bool Activate(int index);

    int templateId_;
    std::string caption_;
    std::vector<PropertyPage*> pages_;
    ControlModel buttons_;
    int active_ = -1;
    int extraWidth_ = 0;
    bool ended_ = false;
    int result_ = 0;
    std::function<void(int)> pageListener_;
};

}  // namespace vesk::platform::ui
