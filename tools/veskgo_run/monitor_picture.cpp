#include "monitor_picture.h"

#include <cstdlib>
#include <memory>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include "vesk/platform/qt/image_view.h"

namespace {

// The field monitor's board is 1020 x 640 pixels; a farm's board lies under
// it, so the picture is twice that high when the run had livestock and is
// cut to the field's board when it had not.
constexpr int kMonitorWidth = 1020;
constexpr int kMonitorHeight = 640;
constexpr int kFarmMonitorHeight = 640;

class QtMonitorPicture : public vesk::tools::MonitorPicture {
public:
    QtMonitorPicture(int* argc, char** argv)
        : app_(std::make_unique<QGuiApplication>(*argc, argv)),
          view_(std::make_unique<vesk::platform::QtImageView>(kMonitorWidth, kMonitorHeight + kFarmMonitorHeight)) {}

    // The window goes before the application its fonts belong to.
    ~QtMonitorPicture() override {
        view_.reset();
        app_.reset();
    }

    vesk::platform::View& Window() override { return *view_; }

    bool Save(const std::string& path) override {
        // The farm board paints its first row black over the white page.
        const QImage& image = view_->Raster().Image();
        const bool farmDrawn = image.pixelColor(1, kMonitorHeight) != QColor(Qt::white);
        const QImage picture = farmDrawn ? image : image.copy(0, 0, kMonitorWidth, kMonitorHeight);
        return picture.save(QString::fromStdString(path), "PNG");
    }

private:
    std::unique_ptr<QGuiApplication> app_;
    std::unique_ptr<vesk::platform::QtImageView> view_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) vesk::tools::MonitorPicture* VeskOpenMonitorPicture(int* argc,
                                                                                                       char** argv) {
    // The picture needs Qt's fonts but no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QtMonitorPicture(argc, argv);
}
