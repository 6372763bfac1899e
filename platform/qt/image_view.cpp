/*
 * Builds a window without a screen, drawn on a raster canvas.
 */
#include "vesk/platform/qt/image_view.h"

namespace vesk::platform {

// The canvas gets the view's size and background colour.
QtImageView::QtImageView(int width, int height, ColorRef background) : canvas_(width, height, background) {}

}  // namespace vesk::platform
