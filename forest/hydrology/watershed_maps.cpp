// The watershed's two cell maps on the view: the dominant land use on the
// left, the day's water-table level in 10 cm classes on the right, and the
// legend drawn beside them before a run.

#include <algorithm>

#include "vesk/platform/messages.h"
#include "watershed.h"

namespace vesk::forest {

namespace {

using platform::Canvas;
using platform::MakeRgb;

constexpr platform::ColorRef kLandUseColours[8] = {MakeRgb(0, 0, 0),       MakeRgb(0, 100, 0),
                                                   MakeRgb(0, 175, 0),     MakeRgb(0, 255, 0),
                                                   MakeRgb(250, 250, 0),   MakeRgb(200, 150, 0),
                                                   MakeRgb(255, 150, 100), MakeRgb(0, 200, 255)};

platform::ColorRef WaterTableColour(int waterTableClass) {
    switch (waterTableClass) {
        case 8: return MakeRgb(0, 50, 100);
        case 7: return MakeRgb(0, 80, 150);
        case 6: return MakeRgb(0, 100, 150);
        case 5: return MakeRgb(0, 120, 150);
        case 4: return MakeRgb(50, 100, 150);
        case 3: return MakeRgb(0, 150, 200);
        case 2: return MakeRgb(0, 200, 255);
        case 1: return MakeRgb(50, 250, 255);
        case 0: return MakeRgb(0, 150, 255);
        case -1: return MakeRgb(150, 200, 255);
        case -2: return MakeRgb(150, 150, 255);
        case -3: return MakeRgb(150, 100, 255);
        case -4: return MakeRgb(150, 50, 255);
        case -5: return MakeRgb(150, 20, 255);
        case -6: return MakeRgb(130, 100, 255);
        case -7: return MakeRgb(110, 100, 255);
        default: return MakeRgb(90, 100, 255);
    }
}

// The maps' mapping: 1500 x 3000 logical units on 715 x 1400 pixels.
void MapMapping(Canvas& canvas, int originX, int originY) {
    canvas.SetMapMode(platform::kMmAnisotropic);
    canvas.SetWindowExt(1500, 3000);
    canvas.SetViewportExt(715, 1400);
    canvas.SetViewportOrg(originX, originY);
}

}  // namespace

void DrawWatershedLegend(Canvas* canvas) {
    if (canvas == nullptr) return;
    Canvas& dc = *canvas;
    dc.SetMapMode(platform::kMmAnisotropic);
    dc.SetWindowExt(1500, 3000);
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(1500, 1500);
    const platform::Pen previous = dc.State().pen;
    dc.SelectPen(platform::kPsSolid, 3, MakeRgb(100, 100, 100));
    dc.SetBkMode(platform::kTransparent);
    dc.FillSolidRect(0, 0, 1500, 1500, MakeRgb(0, 0, 0));
    dc.SetTextColor(MakeRgb(200, 200, 200));
    dc.TextOut(180, 40, "Land-use Types");
    dc.TextOut(650, 40, "Water Table Dynamics");
    dc.SetTextColor(MakeRgb(180, 170, 250));
    dc.TextOut(260, 1060, "Please select a grid in the maps when the model stop run ...");
    dc.SetTextColor(MakeRgb(200, 200, 200));
    dc.TextOut(120, 770, "   1      2      3     4      5      6      7");
    dc.TextOut(60, 860, "1. Conifer  2. Hardwoods  3. Mixed forest ");
    dc.TextOut(60, 900, "4. Agricultural  5. Residential  6. Commercial  7. Water");
    for (int k = 1; k <= 7; ++k) dc.FillSolidRect(120 + 30 * (k - 1), 800, 30, 20, kLandUseColours[k]);
    dc.TextOut(590, 770, "50    40    30    20   10     0   -10  -20   -30   -40   -50 cm");
    static constexpr platform::ColorRef kScale[10] = {
        MakeRgb(0, 50, 100),    MakeRgb(0, 100, 150),   MakeRgb(0, 150, 200),   MakeRgb(0, 200, 255),
        MakeRgb(50, 250, 255),  MakeRgb(150, 200, 255), MakeRgb(150, 150, 255), MakeRgb(150, 100, 255),
        MakeRgb(150, 50, 255),  MakeRgb(150, 20, 255)};
    for (int j = 0; j <= 9; ++j) dc.FillSolidRect(600 + 30 * j, 800, 30, 20, kScale[j]);
    dc.SelectPen(previous);
}

void Watershed::DrawGrids(Canvas* canvas) {
    // The cell size divides by the smaller count, which the size reader
    // keeps at 1 or more.
    CellSize = 600 / std::max(1, std::min(RowCount, ColumnCount));
    MapMargin = 40;
    if (canvas == nullptr) return;
    Canvas& dc = *canvas;
    const platform::Pen previousPen = dc.State().pen;
    const platform::Brush previousBrush = dc.State().brush;
    for (const int originX : {10, 510}) {
        MapMapping(dc, originX, 50);
        // The client rectangle's size, taken as logical units from the map's
        // origin: the map's background. It stops above the legend's scale
        // numbers (logical 770 of the legend, 100 units below this origin),
        // which a tall view would otherwise cover.
        const platform::Rect client = dc.ClientRect();
        dc.FillRect({0, 0, client.right - client.left, std::min(client.bottom - client.top, 660)},
                    platform::Brush::Solid(MakeRgb(190, 190, 190)));
        dc.SelectPen(platform::kPsSolid, 1, MakeRgb(255, 255, 255));
        for (int i = 0; i <= RowCount; ++i) {
            dc.MoveTo(40, 40 + i * CellSize);
            dc.LineTo(40 + ColumnCount * CellSize, 40 + i * CellSize);
        }
        for (int j = 0; j <= ColumnCount; ++j) {
            dc.MoveTo(40 + j * CellSize, 40);
            dc.LineTo(40 + j * CellSize, 40 + RowCount * CellSize);
        }
    }
    dc.SelectPen(previousPen);
    dc.SelectBrush(previousBrush);
}

void Watershed::DrawLandUseCell(Canvas* canvas, int landUse, int row, int column) {
    if (landUse == 0) return;
    if (landUse < 0 || landUse > 7) {
        platform::MessageBox("1. Error on land-use type");
        return;
    }
    if (canvas == nullptr) return;
    MapMapping(*canvas, 10, 100);
    canvas->FillSolidRect((column - 1) * CellSize + MapMargin, (row - 1) * CellSize - 105 + MapMargin, CellSize,
                          CellSize, kLandUseColours[landUse]);
}

bool WatershedMapCell(int rows, int columns, platform::Point at, int& row, int& column) {
    if (rows < 1 || columns < 1) return false;
    const int cellSize = 600 / std::min(rows, columns);
    // The cells' mapping read backwards: 715 pixels for 1500 units across,
    // 1400 for 3000 down, from the cells' origin; a cell's square starts at
    // the margin across and 105 units above the margin down.
    for (const int originX : {10, 510}) {
        const double x = (at.x - originX) * 1500.0 / 715.0 - 40;
        const double y = (at.y - 100) * 3000.0 / 1400.0 + 105 - 40;
        if (x < 0 || y < 0) continue;
        const int c = static_cast<int>(x / cellSize) + 1, r = static_cast<int>(y / cellSize) + 1;
        if (c <= columns && r <= rows) {
            row = r;
            column = c;
            return true;
        }
    }
    return false;
}

void Watershed::DrawWaterTableCell(Canvas* canvas, int waterTableClass, int row, int column) {
    if (canvas == nullptr || waterTableClass > 8 || waterTableClass <= -100) return;
    MapMapping(*canvas, 510, 100);
    canvas->FillSolidRect((column - 1) * CellSize + MapMargin, (row - 1) * CellSize - 105 + MapMargin, CellSize,
                          CellSize, WaterTableColour(waterTableClass));
}

}  // namespace vesk::forest
