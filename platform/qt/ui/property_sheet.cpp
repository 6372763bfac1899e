/*
 * Implements a tabbed sheet of pages that share one row of OK, Cancel and Apply buttons held by
 * the sheet. A page joins one sheet through AddPage, is created on its first activation, and
 * enables Apply through SetModified. Notifications go to the active page when it owns the control
 * id, and otherwise to the sheet's buttons. OK asks each created page to apply and then ends the
 * sheet. Apply does the same without ending it, and Cancel resets each created page and ends the
 * sheet.
 */
#include "vesk/platform/ui/property_sheet.h"

#include <stdexcept>

namespace vesk::platform::ui {

PropertyPage::PropertyPage(int templateId, std::string tabCaption) : Dialog(templateId, std::move(tabCaption)) {}

PropertyPage::~PropertyPage() = default;

void PropertyPage::SetModified(bool modified) {
    // A page not yet added to a sheet has no Apply button to touch, so the call does nothing.
    if (sheet_ != nullptr) sheet_->Buttons().Enable(kIdApplyNow, modified);
}

void PropertyPage::Create() {
    created_ = true;
    OnInitDialog();
}

PropertySheet::PropertySheet(int templateId, std::string caption)
    : templateId_(templateId), caption_(std::move(caption)) {
    AddOkCancel(buttons_);
    buttons_.AddButton(kIdApplyNow, "&Apply").Disabled();
}

PropertySheet::~PropertySheet() = default;

void PropertySheet::AddPage(PropertyPage& page) {
    // The back pointer is single, so adding the same page again, to this sheet or another, throws.
    if (page.sheet_ != nullptr) throw std::logic_error("a property page belongs to one sheet");
    page.sheet_ = this;
    pages_.push_back(&page);
}

int PropertySheet::IndexOf(const PropertyPage& page) const {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i] == &page) return static_cast<int>(i);
    }
    return -1;
}

int PropertySheet::DoModal() { return CurrentDialogHost().RunModal(*this); }

void PropertySheet::EndSheet(int result) {
    result_ = result;
    ended_ = true;
    TellEnded();
}

ControlModel& PropertySheet::ActiveControls() {
    PropertyPage* page = ActivePage();
    return page != nullptr ? page->Controls() : buttons_;
}

ControlModel& PropertySheet::ControlsFor(int id) {
    ControlModel& page = ActiveControls();
    // The page wins when it has the id or the buttons lack it, so an id found nowhere yields the
    // page's model, where a lookup comes back empty; only an id the buttons alone own, such as OK,
    // reaches buttons_.
    if (page.Has(id) || !buttons_.Has(id)) return page;
    return buttons_;
}

void PropertySheet::Notify(int id, Notification n) {
    if (PropertyPage* page = ActivePage(); page != nullptr && page->Controls().Has(id)) {
        page->Notify(id, n);
        return;
    }
    // Clicks on a disabled button are dropped, which keeps Apply inert until a page calls
    // SetModified.
    if (n != Notification::Clicked || !buttons_.Has(id) || !buttons_.Get(id).enabled) return;
    if (id == kIdOk) {
        OnOK();
    } else if (id == kIdCancel) {
        OnCancel();
    } else if (id == kIdApplyNow) {
        OnApplyNow();
    }
}

void PropertySheet::MouseDown() {
    if (PropertyPage* page = ActivePage()) page->MouseDown();
}

bool PropertySheet::SelectPage(int index) {
    if (index < 0 || index >= PageCount()) return false;
    if (index == active_) return true;
    // A page that refuses to be left keeps the sheet where it is; the call still reports true
    // because the index itself is valid.
    if (PropertyPage* old = ActivePage(); old != nullptr && !old->OnKillActive()) return true;
    Activate(index);
    return true;
}

bool PropertySheet::Activate(int index) {
    const int previous = active_;
    PropertyPage& page = *pages_[static_cast<std::size_t>(index)];
    active_ = index;
    if (!page.Created()) page.Create();
    // If the new page refuses, the previous one is made active again and re-activated; on the
    // first activation there is no previous page, so a refusal is ignored.
    if (!page.OnSetActive() && previous >= 0 && previous != index) {
        active_ = previous;
        pages_[static_cast<std::size_t>(previous)]->OnSetActive();
        if (pageListener_) pageListener_(active_);
        return false;
    }
    if (pageListener_) pageListener_(active_);
    return true;
}

void PropertySheet::BeginModal() {
    ended_ = false;
    result_ = 0;
    // -1 means no page is active, so the first Activate has no page to fall back to.
    active_ = -1;
    buttons_.Enable(kIdApplyNow, false);
    OnInitDialog();
}

bool PropertySheet::OnInitDialog() {
    if (!pages_.empty()) Activate(0);
    return true;
}

std::unique_ptr<SurfaceView> PropertySheet::MakeView(SurfaceViewFactory& factory) {
    return factory.MakeSheetView(*this);
}

bool PropertySheet::ApplyPages() {
    // The active page is asked to let go first; if it refuses, no page is applied and Apply keeps
    // its state.
    if (PropertyPage* page = ActivePage(); page != nullptr && !page->OnKillActive()) return false;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        PropertyPage& page = *pages_[i];
        // Pages never created are skipped; the first refusing page is brought to the front and
        // stops the loop, so later pages are not applied.
        if (!page.Created() || page.OnApply()) continue;
        if (static_cast<int>(i) != active_) Activate(static_cast<int>(i));
        return false;
    }
    buttons_.Enable(kIdApplyNow, false);
    return true;
}

void PropertySheet::OnOK() {
    if (ApplyPages()) EndSheet(kIdOk);
}

void PropertySheet::OnCancel() {
    for (PropertyPage* page : pages_) {
        // Only created pages are reset, because a page never shown has nothing to undo.
        if (page->Created()) page->OnReset();
    }
    EndSheet(kIdCancel);
}

void PropertySheet::OnApplyNow() { ApplyPages(); }

}  // namespace vesk::platform::ui
