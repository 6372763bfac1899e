/*
 * Shows a raster canvas that code may draw on at any time, not only during paint events: painting
 * copies the store's image to the screen, a resize grows the store with the background colour, and
 * the reset device context keeps the drawing. Qt key presses are translated to virtual-key codes
 * for a key handler, and left clicks reach a mouse handler as window coordinates.
 */
#include "vesk/platform/qt/canvas_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "vesk/platform/qt/picture.h"

namespace vesk::platform {

namespace {

// Returns 0 for any key it does not translate, which the key handler then never sees.
int VirtualKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Escape: return CanvasWidget::kVkEscape;
        case Qt::Key_Return:
        case Qt::Key_Enter: return CanvasWidget::kVkReturn;
        default: break;
    }
    const int key = event.key();
    // Letters and digits pass through as Qt's own key values.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    // Function keys map to consecutive codes from 0x70, so F3 becomes 0x72.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
    return 0;
}

}  // namespace

CanvasWidget::CanvasWidget(int width, int height, ColorRef background, QWidget* parent)
    : QWidget(parent), canvas_(width, height, background), background_(background), initialSize_(width, height) {
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel comes from the backing store: nothing for Qt to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::Enable(bool enable) { setEnabled(enable); }

std::unique_ptr<ui::Picture> CanvasWidget::Snapshot() const {
    // What the screen shows is the store's image as far as the window reaches.
    return MakeQtPicture(canvas_.Image().copy(0, 0, width(), height()));
}

Rect CanvasWidget::ClientRect() const { return {0, 0, width(), height()}; }

Canvas& CanvasWidget::NewDeviceContext() {
    ui::ResetDeviceContext(canvas_);
    return canvas_;
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_.Image());
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
    // The store grows before the handler runs, so a handler that redraws finds a canvas large
    // enough.
    canvas_.Grow(width(), height(), background_);
    QWidget::resizeEvent(event);
    if (resizeHandler_) resizeHandler_();
}

void CanvasWidget::keyPressEvent(QKeyEvent* event) {
    const int key = VirtualKey(*event);
    // A translated key with a handler is consumed; anything else goes on to Qt.
    if (key != 0 && keyHandler_) {
        keyHandler_(key);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    // A click takes focus so that later key presses reach this widget.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && mouseHandler_) {
        const QPoint at = event->position().toPoint();
        mouseHandler_(at.x(), at.y());
    }
    QWidget::mousePressEvent(event);
}

}  // namespace vesk::platform
