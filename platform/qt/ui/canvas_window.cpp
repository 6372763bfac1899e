/*
 * Holds the process-wide hooks through which a toolkit supplies picture decoding and backing
 * stores, and the fallbacks used when none is installed. The install functions store plain
 * function pointers in atomics, and DecodePicture and MakeBackingStore load them again at each
 * call. LoadPictureFile reads a whole file into memory, passes it to DecodePicture and reports
 * failures through message boxes. The two recording classes each keep one canvas and reset it to
 * default state every time a device context is asked for.
 */
#include "vesk/platform/ui/canvas_window.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::platform::ui {

std::unique_ptr<Picture> CanvasWindow::Snapshot() const { return nullptr; }

namespace {
// Null until a toolkit installs a decoder; until then DecodePicture returns null for every input.
std::atomic<PictureDecoder> gDecoder{nullptr};
// While this is null, MakeBackingStore falls back on a RecordingBackingStore.
std::atomic<BackingStoreFactory> gStoreFactory{nullptr};
}  // namespace

Picture::~Picture() = default;

void InstallPictureDecoder(PictureDecoder decoder) { gDecoder.store(decoder); }

std::unique_ptr<Picture> DecodePicture(std::span<const std::byte> bytes) {
    const PictureDecoder decoder = gDecoder.load();
    return decoder != nullptr ? decoder(bytes) : nullptr;
}

// Three outcomes. A file that cannot be opened, sized or fully read shows `missing`. Bytes the
// decoder rejects show `notLoaded`. An empty file or a failed allocation returns null and shows
// nothing.
std::unique_ptr<Picture> LoadPictureFile(std::string_view path, std::string_view missing,
                                         std::string_view notLoaded) {
    platform::UniqueFile file = platform::OpenUniqueFile(path, "rb");
    long size = -1;
    // The size comes from seeking to the end and asking ftell. It stays -1 if the open or the seek
    // fails, so the single test below covers all three failures.
    if (file && std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
    // The rewind is needed because the size probe left the position at the end of the file.
    if (!file || size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        platform::MessageBox(missing);
        return nullptr;
    }
    // A picture whose memory cannot be had (an empty file leaves nothing to
    // hold, a huge one more than there is) is passed over without a word.
    if (size == 0) return nullptr;
    const auto length = static_cast<std::size_t>(size);
    // The nothrow new makes a file too large to hold yield a null pointer instead of throwing
    // bad_alloc.
    const std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[length]);
    if (!bytes) return nullptr;
    // A short read, for example from a file that shrank between ftell and fread, is reported as
    // missing.
    if (std::fread(bytes.get(), 1, length, file.get()) != length) {
        platform::MessageBox(missing);
        return nullptr;
    }
    auto picture = DecodePicture(std::span<const std::byte>(bytes.get(), length));
    if (!picture) platform::MessageBox(notLoaded);
    return picture;
}

// Puts a canvas back to text mapping with both origins at 0,0, and to the colors, modes, pen,
// brush and font of a default-constructed CanvasState. Each drawing pass then starts from the same
// state, whatever the previous pass left selected.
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

// Hands out the same canvas every time, reset first; contexts_ counts how many contexts were asked
// for.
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
    // The fallback store ignores the background color.
    return std::make_unique<RecordingBackingStore>(width, height);
}

platform::Canvas& RecordingBackingStore::NewDeviceContext() {
    ResetDeviceContext(canvas_);
    return canvas_;
}

}  // namespace vesk::platform::ui
