/*
 * Connects the UI layer's backing stores to Qt: a factory that makes raster stores is installed
 * into the UI layer, and a widget shows any store, repaints when the store invalidates, mirrors
 * its cursor shape and forwards left-button mouse actions to it. The view sets the store's
 * listeners in its constructor and clears them in its destructor, so the store never calls a
 * destroyed widget.
 */
#include "vesk/platform/qt/backing_store.h"

#include <QMouseEvent>
#include <QPainter>

namespace vesk::platform {

namespace {

std::unique_ptr<ui::BackingStore> MakeQtBackingStore(int width, int height, ColorRef background) {
    return std::make_unique<QtBackingStore>(width, height, background);
}

}  // namespace

Canvas& QtBackingStore::NewDeviceContext() {
    // The device state goes back to its defaults before the canvas is handed out; what was drawn
    // stays.
    ui::ResetDeviceContext(canvas_);
    return canvas_;
}

void InstallQtBackingStores() { ui::InstallBackingStoreFactory(&MakeQtBackingStore); }

BackingStoreView::BackingStoreView(ui::BackingStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    const Rect area = store_.ClientRect();
    // The view takes the store's client size and never resizes.
    setFixedSize(area.Width(), area.Height());
    setAttribute(Qt::WA_OpaquePaintEvent);
    store_.SetInvalidateListener([this]() { update(); });
    const auto show = [this](ui::CursorShape shape) {
        setCursor(shape == ui::CursorShape::Cross  ? Qt::CrossCursor
                  : shape == ui::CursorShape::Hand ? Qt::OpenHandCursor
                                                   : Qt::ArrowCursor);
    };
    // The cursor is shown once now, then on each change the store reports.
    show(store_.Cursor());
    store_.SetCursorListener(show);
}

BackingStoreView::~BackingStoreView() {
    store_.SetInvalidateListener(nullptr);
    store_.SetCursorListener(nullptr);
}

void BackingStoreView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A store that is not a Qt raster has no image to draw, so white is painted instead.
    if (auto* raster = dynamic_cast<QtBackingStore*>(&store_)) {
        painter.drawImage(0, 0, raster->Raster().Image());
    } else {
        painter.fillRect(rect(), Qt::white);
    }
}

namespace {

Point At(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

void BackingStoreView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) store_.Mouse(ui::MouseAction::Down, At(event));
}

void BackingStoreView::mouseMoveEvent(QMouseEvent* event) {
    // A move counts only while the left button is held, so hovering sends nothing.
    if (event->buttons() & Qt::LeftButton) store_.Mouse(ui::MouseAction::Move, At(event));
}

void BackingStoreView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) store_.Mouse(ui::MouseAction::Up, At(event));
}

}  // namespace vesk::platform
