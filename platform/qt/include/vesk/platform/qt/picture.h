#pragma once

// Pictures decoded by Qt (JPEG, PNG, GIF...) and drawn on a QtRasterCanvas.

#include <memory>

#include <QImage>

#include "vesk/platform/ui/canvas_window.h"

namespace vesk::platform {

// A picture of an image already in memory (a window's backing store).
std::unique_ptr<ui::Picture> MakeQtPicture(QImage image);

// Installs Qt's decoder behind ui::DecodePicture.
void InstallQtPictureDecoder();

}  // namespace vesk::platform
