// Draws the picture the desktop program shows on its welcome screen: a
// livestock farm with its barn, silo, herd, lagoon and maize field, in a
// mild morning light. Run it to write data/Library/LivestockFarm.jpg; the
// picture is the project's own (see data/Library/README.md).
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cstdio>

namespace {

// The picture is 270 by 320 pixels; every coordinate below is in this pixel space.
constexpr int kWidth = 270;
constexpr int kHeight = 320;
// 96 dots per inch: the welcome screen shows the picture at 100/55 of the
// size this gives.
constexpr int kDotsPerMetre = 3780;

// The sky covers the top 150 rows; Land, drawn next, paints over its lower part from row 115 down.
// The sun's gradient ends fully transparent at its 26-pixel radius, so its rim fades out. Each
// cloud is two ellipses: x 40, y 35, w 50 gives a 50 by 20 base and a 30 by 22.5 puff at (55,
// 27.5).
void Sky(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 150);
    sky.setColorAt(0, QColor(120, 170, 225));
    sky.setColorAt(1, QColor(215, 232, 245));
    p.fillRect(0, 0, kWidth, 150, sky);
    QRadialGradient sun(215, 42, 26);
    sun.setColorAt(0, QColor(255, 248, 200));
    sun.setColorAt(0.6, QColor(255, 230, 140));
    sun.setColorAt(1, QColor(255, 230, 140, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(215, 42), 26, 26);
    p.setBrush(QColor(255, 255, 255, 210));
    for (const auto& [x, y, w] : {std::tuple{40, 35, 50}, std::tuple{70, 28, 40}, std::tuple{120, 55, 46}}) {
        p.drawEllipse(QRectF(x, y, w, w * 0.4));
        p.drawEllipse(QRectF(x + w * 0.3, y - w * 0.15, w * 0.6, w * 0.45));
    }
}

void Land(QPainter& p) {
    p.setPen(Qt::NoPen);
    QPainterPath hills;
    hills.moveTo(0, 140);
    hills.cubicTo(60, 105, 120, 150, 170, 125);
    hills.cubicTo(210, 108, 245, 120, kWidth, 115);
    hills.lineTo(kWidth, 170);
    hills.lineTo(0, 170);
    p.setBrush(QColor(110, 150, 95));
    p.drawPath(hills);
    QLinearGradient pasture(0, 140, 0, kHeight);
    pasture.setColorAt(0, QColor(120, 175, 85));
    pasture.setColorAt(1, QColor(75, 135, 55));
    p.fillRect(0, 145, kWidth, kHeight - 145, pasture);
    // The maize field on the right, row by row towards the hills.
    QPolygonF field({QPointF(150, 150), QPointF(kWidth, 145), QPointF(kWidth, 215), QPointF(120, 200)});
    p.setBrush(QColor(150, 170, 60));
    p.drawPolygon(field);
    p.setPen(QPen(QColor(95, 125, 40), 1.2));
    // t runs 0 to 1 over nine rows: row 0 joins (150,150) to (270,145), and row 8 joins (120,200)
    // to (270,215), the field's upper and lower edges.
    for (int row = 0; row < 9; ++row) {
        const double t = row / 8.0;
        p.drawLine(QPointF(150 - 30 * t, 150 + 50 * t), QPointF(kWidth, 145 + 70 * t));
    }
}

// The silo comes before the barn, so the body's left edge at x 42 covers the silo's right side.
void Barn(QPainter& p) {
    p.setPen(QPen(QColor(60, 30, 25), 1));
    // Silo: a cylinder with a domed top.
    QLinearGradient silo(18, 0, 42, 0);
    silo.setColorAt(0, QColor(150, 155, 160));
    silo.setColorAt(0.5, QColor(220, 222, 225));
    silo.setColorAt(1, QColor(140, 145, 150));
    p.setBrush(silo);
    p.drawRect(QRectF(18, 95, 24, 80));
    // Qt angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half as the dome.
    p.drawChord(QRectF(18, 84, 24, 22), 0, 180 * 16);
    // Barn body and gambrel roof.
    p.setBrush(QColor(170, 40, 35));
    p.drawRect(QRectF(42, 125, 80, 55));
    QPolygonF roof({QPointF(38, 127), QPointF(52, 100), QPointF(82, 88), QPointF(112, 100), QPointF(126, 127)});
    p.setBrush(QColor(90, 55, 45));
    p.drawPolygon(roof);
    // Doors with their white cross braces, and a hay loft window.
    p.setBrush(QColor(150, 32, 28));
    const QRectF door(68, 145, 28, 35);
    // The door is filled with the dark outline pen first, then outlined again in white for the
    // braces.
    p.drawRect(door);
    p.setPen(QPen(Qt::white, 2));
    p.drawRect(door);
    p.drawLine(door.topLeft(), door.bottomRight());
    p.drawLine(door.topRight(), door.bottomLeft());
    p.drawLine(QPointF(82, 145), QPointF(82, 180));
    p.setBrush(QColor(240, 220, 140));
    p.drawRect(QRectF(75, 108, 14, 12));
}

void Lagoon(QPainter& p) {
    QRadialGradient water(205, 250, 55);
    water.setColorAt(0, QColor(95, 140, 150));
    water.setColorAt(1, QColor(60, 100, 115));
    p.setPen(QPen(QColor(115, 95, 60), 3));
    p.setBrush(water);
    p.drawEllipse(QRectF(150, 228, 110, 42));
    p.setPen(QPen(QColor(200, 225, 230, 150), 1));
    p.drawLine(QPointF(175, 245), QPointF(200, 245));
    p.drawLine(QPointF(205, 255), QPointF(235, 255));
}

void Fence(QPainter& p) {
    p.setPen(QPen(QColor(235, 230, 215), 2));
    // Posts stand at x 4, 20 and so on to 132, nine in all, under rails running 4 to 136.
    for (int x = 4; x < 140; x += 16) p.drawLine(QPointF(x, 196), QPointF(x, 214));
    p.drawLine(QPointF(4, 200), QPointF(136, 200));
    p.drawLine(QPointF(4, 208), QPointF(136, 208));
}

// A Holstein cow seen from the side, facing left or right.
void Cow(QPainter& p, double x, double y, double s, bool left) {
    // save and restore keep this cow's translate and scale from reaching later drawing. The head
    // lies at positive x, so the cow faces right, and a negative x scale mirrors it to face left.
    // Pen widths scale with s as well.
    p.save();
    p.translate(x, y);
    p.scale(left ? -s : s, s);
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    p.setBrush(QColor(45, 45, 45));
    // Legs are drawn before the body, so its rounded rectangle hides their tops.
    for (double lx : {-10.0, -6.0, 7.0, 11.0}) p.drawRect(QRectF(lx, 6, 2.6, 10));
    p.setBrush(QColor(250, 250, 248));
    p.drawRoundedRect(QRectF(-14, -6, 30, 14), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(35, 35, 35));
    p.drawEllipse(QRectF(-9, -5, 9, 7));
    p.drawEllipse(QRectF(4, -2, 7, 8));
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    p.setBrush(QColor(250, 250, 248));
    p.drawEllipse(QRectF(14, -11, 10, 9));
    p.setBrush(QColor(235, 170, 165));
    p.drawEllipse(QRectF(20, -6, 5, 4));
    p.setBrush(QColor(35, 35, 35));
    p.drawEllipse(QRectF(14, -13, 4, 3));
    p.drawLine(QPointF(-14, -3), QPointF(-17, 6));
    p.restore();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: farm-picture OUTPUT.jpg\n");
        return 2;
    }
    // Created before any QImage or QPainter work, and given the command line as Qt requires.
    QGuiApplication app(argc, argv);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    {
        // The painter lives in its own scope, so it has finished with the image before save runs.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        Sky(p);
        Land(p);
        Barn(p);
        Fence(p);
        Lagoon(p);
        // Cows drawn later paint over earlier ones where they overlap.
        Cow(p, 40, 240, 1.4, false);
        Cow(p, 95, 262, 1.6, true);
        Cow(p, 60, 292, 1.8, false);
        Cow(p, 125, 300, 1.5, true);
        Cow(p, 215, 296, 1.3, false);
    }
    // The image is written as JPEG at quality 92; exit code 1 means the write failed, and 2 means
    // wrong usage.
    if (!image.save(argv[1], "JPG", 92)) {
        std::fprintf(stderr, "farm-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
