#pragma once

// Pictures decoded by Qt (JPEG, PNG, GIF...) and drawn on a QtRasterCanvas.

namespace vesk::platform {

// Installs Qt's decoder behind ui::DecodePicture.
void InstallQtPictureDecoder();

}  // namespace vesk::platform
