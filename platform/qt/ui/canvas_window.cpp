#include "vesk/platform/ui/canvas_window.h"

#include <atomic>

namespace vesk::platform::ui {

namespace {
std::atomic<PictureDecoder> gDecoder{nullptr};
std::atomic<BackingStoreFactory> gStoreFactory{nullptr};
}  // namespace

Picture::~Picture() = default;

void InstallPictureDecoder(PictureDecoder decoder) { gDecoder.store(decoder); }

std::unique_ptr<Picture> DecodePicture(std::span<const std::byte> bytes) {
    const PictureDecoder decoder = gDecoder.load();
    return decoder != nullptr ? decoder(bytes) : nullptr;
}

void ResetDeviceContext(platform::Canvas& canvas) {
    const platform::CanvasState fresh;
    canvas.SetMapMode(platform::kMmText);
    canvas.SetWindowOrg(0, 0);
    canvas.SetViewportOrg(0, 0);
    canvas.SetTextColor(fresh.textColor);
    canvas.SetBkColor(fresh.bkColor);
    canvas.SetBkMode(fresh.bkMode);
    canvas.SetTextAlign(fresh.textAlign);
    canvas.SelectPen(fresh.pen);
    canvas.SelectBrush(fresh.brush);
    canvas.SelectFont(fresh.font);
    canvas.MoveTo(0, 0);
}

platform::Canvas& RecordingWindow::NewDeviceContext() {
    ResetDeviceContext(canvas_);
    ++contexts_;
    return canvas_;
}

void BackingStore::Invalidate() {
    if (listener_) listener_();
}

void InstallBackingStoreFactory(BackingStoreFactory factory) { gStoreFactory.store(factory); }

std::unique_ptr<BackingStore> MakeBackingStore(int width, int height, platform::ColorRef background) {
    const BackingStoreFactory factory = gStoreFactory.load();
    if (factory != nullptr) return factory(width, height, background);
    return std::make_unique<RecordingBackingStore>(width, height);
}

platform::Canvas& RecordingBackingStore::NewDeviceContext() {
    ResetDeviceContext(canvas_);
    return canvas_;
}

}  // namespace vesk::platform::ui
