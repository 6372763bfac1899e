// Draws the picture the forest program shows on its welcome screen: a
// conifer stand on a ridge above a sedge wetland with open water, under an
// evening sky. Run it to write data/Library/Lib_Picture/forest.jpg; the
// picture is the project's own.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// At 96 dots per inch the welcome screen shows it at 100/65 of this size,
// about the view's width.
constexpr int kWidth = 672;
constexpr int kHeight = 480;
constexpr int kDotsPerMetre = 3780;

void Conifer(QPainter& p, double x, double base, double height, const QColor& crown) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 45, 30));
    p.drawRect(QRectF(x - height * 0.03, base - height * 0.15, height * 0.06, height * 0.15));
    p.setBrush(crown);
    for (int tier = 0; tier < 4; ++tier) {
        const double top = base - height + tier * height * 0.2;
        const double bottom = top + height * 0.42;
        const double half = height * (0.12 + 0.05 * tier);
        p.drawPolygon(QPolygonF({QPointF(x, top), QPointF(x + half, bottom), QPointF(x - half, bottom)}));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: forest-picture OUT.jpg\n");
        return 2;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(40, 70, 110));
    sky.setColorAt(0.7, QColor(200, 150, 110));
    sky.setColorAt(1, QColor(240, 200, 140));
    p.fillRect(0, 0, kWidth, 260, sky);

    // Far hills, then the ridge the stand grows on.
    QPainterPath hills;
    hills.moveTo(0, 230);
    hills.cubicTo(150, 170, 300, 220, 420, 190);
    hills.cubicTo(520, 165, 600, 200, kWidth, 185);
    hills.lineTo(kWidth, 300);
    hills.lineTo(0, 300);
    p.fillPath(hills, QColor(60, 80, 90));
    QPainterPath ridge;
    ridge.moveTo(0, 260);
    ridge.cubicTo(120, 220, 260, 250, 360, 280);
    ridge.lineTo(kWidth, 300);
    ridge.lineTo(kWidth, kHeight);
    ridge.lineTo(0, kHeight);
    p.fillPath(ridge, QColor(40, 70, 40));

    // The wetland: sedge meadow and open water.
    p.fillRect(QRectF(0, 330, kWidth, kHeight - 330), QColor(95, 120, 60));
    QPainterPath water;
    water.moveTo(260, 380);
    water.cubicTo(340, 350, 520, 355, 600, 385);
    water.cubicTo(560, 420, 330, 430, 260, 380);
    QLinearGradient shine(0, 350, 0, 430);
    shine.setColorAt(0, QColor(230, 190, 140));
    shine.setColorAt(1, QColor(70, 100, 130));
    p.fillPath(water, shine);
    QRandomGenerator random(7);
    p.setPen(QPen(QColor(150, 160, 70), 1.2));
    for (int i = 0; i < 500; ++i) {
        const double x = random.bounded(kWidth);
        const double y = 335 + random.bounded(kHeight - 335);
        if (water.contains(QPointF(x, y))) continue;
        p.drawLine(QPointF(x, y), QPointF(x + random.bounded(6) - 3, y - 6 - random.bounded(8)));
    }

    // The stand: rows of conifers, the far ones smaller and bluer.
    for (int row = 0; row < 3; ++row) {
        const QColor crown(20 + 10 * row, 60 + 15 * row, 40 + 5 * row);
        for (int i = 0; i < 14 - 3 * row; ++i) {
            const double x = 10 + i * (340.0 / (14 - 3 * row)) + random.bounded(12);
            const double base = 250 + row * 30 + random.bounded(10);
            Conifer(p, x, base, 70 + row * 30 + random.bounded(20), crown);
        }
    }
    p.end();
    if (!image.save(argv[1], "JPG", 92)) {
        std::fprintf(stderr, "forest-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
