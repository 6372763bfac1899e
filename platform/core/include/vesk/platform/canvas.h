#pragma once

// The device context the engine's screen monitor, the map drawing and the
// views draw on. Objects (pens, brushes, fonts) are selected by value, so
// there is nothing to create, delete or leak.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace vesk::platform {

// 0x00bbggrr, as the system's colour values are laid out.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) |
           (static_cast<ColorRef>(b) << 16);
}
constexpr std::uint8_t RedOf(ColorRef c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GreenOf(ColorRef c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(ColorRef c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Pen styles.
inline constexpr int kPsSolid = 0;
inline constexpr int kPsDash = 1;
inline constexpr int kPsDot = 2;
inline constexpr int kPsDashDot = 3;
inline constexpr int kPsDashDotDot = 4;
inline constexpr int kPsNull = 5;
inline constexpr int kPsInsideFrame = 6;

// Text alignment flags (horizontal | vertical | update-position).
inline constexpr unsigned kTaNoUpdateCp = 0;
inline constexpr unsigned kTaUpdateCp = 1;
inline constexpr unsigned kTaLeft = 0;
inline constexpr unsigned kTaRight = 2;
inline constexpr unsigned kTaCenter = 6;
inline constexpr unsigned kTaTop = 0;
inline constexpr unsigned kTaBottom = 8;
inline constexpr unsigned kTaBaseline = 24;
inline constexpr unsigned kTaHorizontalMask = 6;
inline constexpr unsigned kTaVerticalMask = 24;

// Background modes for text.
inline constexpr int kTransparent = 1;
inline constexpr int kOpaque = 2;

// Mapping modes.
inline constexpr int kMmText = 1;
inline constexpr int kMmLoMetric = 2;
inline constexpr int kMmHiMetric = 3;
inline constexpr int kMmLoEnglish = 4;
inline constexpr int kMmHiEnglish = 5;
inline constexpr int kMmTwips = 6;
inline constexpr int kMmIsotropic = 7;
inline constexpr int kMmAnisotropic = 8;

// Device capability indices.
inline constexpr int kHorzSize = 4;
inline constexpr int kVertSize = 6;
inline constexpr int kHorzRes = 8;
inline constexpr int kVertRes = 10;
inline constexpr int kBitsPixel = 12;
inline constexpr int kPlanes = 14;
inline constexpr int kLogPixelsX = 88;
inline constexpr int kLogPixelsY = 90;

// Font weights.
inline constexpr int kFwDontCare = 0;
inline constexpr int kFwNormal = 400;
inline constexpr int kFwBold = 700;

struct Pen {
    int style = kPsSolid;
    int width = 1;
    ColorRef color = MakeRgb(0, 0, 0);
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    ColorRef color = MakeRgb(255, 255, 255);
    bool hollow = false;  // fills nothing, for outlines
    static Brush Solid(ColorRef c) { return Brush{c, false}; }
    static Brush Hollow() { return Brush{MakeRgb(0, 0, 0), true}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

// A negative height asks for a character height, a positive one for a cell
// height, 0 for the default size. When `face` is not installed the
// implementation tries `fallbackFace`, then its own default.
struct Font {
    int height = 0;
    int weight = kFwNormal;
    std::string face;
    std::string fallbackFace;
    friend bool operator==(const Font&, const Font&) = default;
};

// Everything a canvas keeps between calls, with a fresh device context's
// defaults. Implementations hold one and let it do the coordinate mapping,
// so that every canvas maps alike.
struct CanvasState {
    int mapMode = kMmText;
    Point windowOrg;
    Size windowExt{1, 1};
    Point viewportOrg;
    Size viewportExt{1, 1};
    ColorRef textColor = MakeRgb(0, 0, 0);
    ColorRef bkColor = MakeRgb(255, 255, 255);
    int bkMode = kOpaque;
    unsigned textAlign = kTaLeft | kTaTop;
    Pen pen;
    Brush brush;
    Font font;
    Point position;  // for MoveTo/LineTo, in logical units

    // Unknown modes are ignored. The fixed-scale modes take their extents
    // from the device resolution; their y axis points up.
    void SetMapMode(int mode, int logPixelsX, int logPixelsY);
    // Extents only take effect in the isotropic and anisotropic modes, and
    // zero extents are refused. The isotropic mode shrinks one viewport
    // extent so that a logical unit is as wide as it is high.
    void SetWindowExt(Size ext);
    void SetViewportExt(Size ext);

    Point LogicalToDevice(Point logical) const;
    Point DeviceToLogical(Point device) const;

private:
    void FixIsotropic();
};

class Canvas {
public:
    virtual ~Canvas();

    virtual const CanvasState& State() const = 0;

    virtual void SetMapMode(int mode) = 0;
    virtual void SetWindowExt(int cx, int cy) = 0;
    virtual void SetWindowOrg(int x, int y) = 0;
    virtual void SetViewportExt(int cx, int cy) = 0;
    virtual void SetViewportOrg(int x, int y) = 0;

    virtual void SetTextColor(ColorRef color) = 0;
    virtual void SetBkColor(ColorRef color) = 0;
    virtual void SetBkMode(int mode) = 0;
    virtual void SetTextAlign(unsigned flags) = 0;

    virtual void SelectPen(const Pen& pen) = 0;
    virtual void SelectBrush(const Brush& brush) = 0;
    virtual void SelectFont(const Font& font) = 0;

    void SelectPen(int style, int width, ColorRef color) { SelectPen(Pen{style, width, color}); }
    void SelectBrush(ColorRef color) { SelectBrush(Brush::Solid(color)); }
    void SelectFont(int height, int weight, std::string_view face,
                    std::string_view fallbackFace = {}) {
        SelectFont(Font{height, weight, std::string(face), std::string(fallbackFace)});
    }

    // Drawing, in logical units. Lines use the selected pen; shapes are
    // outlined with the pen and filled with the brush.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void SetPixel(int x, int y, ColorRef color) = 0;
    // Fills x..x+cx, y..y+cy with a colour; pen and brush are not used.
    virtual void FillSolidRect(int x, int y, int cx, int cy, ColorRef color) = 0;
    // Fills the rectangle with `brush`; the selected brush is not changed.
    virtual void FillRect(const Rect& rect, const Brush& brush) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Polygon(std::span<const Point> points) = 0;
    virtual void Polyline(std::span<const Point> points) = 0;
    // Uses the selected font, text colour, alignment and background mode.
    virtual void TextOut(int x, int y, std::string_view text) = 0;

    // Drawable area in device units.
    virtual Rect ClientRect() const = 0;
    // 0 for an index the canvas does not know.
    virtual int GetDeviceCaps(int index) const = 0;

    Point LogicalToDevice(Point logical) const { return State().LogicalToDevice(logical); }
    Point DeviceToLogical(Point device) const { return State().DeviceToLogical(device); }
};

// For readable test failures.
std::ostream& operator<<(std::ostream& out, const Point& p);
std::ostream& operator<<(std::ostream& out, const Size& s);
std::ostream& operator<<(std::ostream& out, const Rect& r);

// Cuts the segment (x1, y1)-(x2, y2) to the box, so that a line towards a
// far-away point keeps its direction; false when nothing of it is inside.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                 double bottom);

// A start's note on a welcome screen at (x, y): one line, or, when it is
// longer than `lineChars` (a drive's long path), cut after its first colon
// and each part wrapped at its spaces, a path longer than a line after one
// of its folders, on lines of at most `lineChars` characters: the first one
// line (20 units) higher, the rest one below the other, all raised as far as
// the last needs to stay inside the canvas.
void DrawStartNote(Canvas& dc, int x, int y, const std::string& note, std::size_t lineChars = 120);

// A window the engine draws into.
class View {
public:
    virtual ~View();
    virtual void Enable(bool enable) = 0;
    virtual Rect ClientRect() const = 0;
    virtual Canvas* GetCanvas() = 0;
};

}  // namespace vesk::platform
