/*
 * Replays a recorded list of canvas operations into the segments, filled rectangles and text a
 * monitor drew, each tagged with the viewport origin and the pen or text colour in effect at that
 * moment, so tests compare drawn results instead of tracking canvas state themselves.
 */
#pragma once
// Test support: what a recording canvas drew, op by op, with the viewport
// origin and the pen or text colour in effect when each was drawn.

#include <string>
#include <vector>

#include "vesk/platform/recording_canvas.h"

namespace vesk::testing {

using platform::CanvasOp;
using platform::CanvasOpKind;
using platform::ColorRef;
using platform::Pen;
using platform::Point;

struct Segment {
    Point viewport;
    Pen pen;
    Point from;
    Point to;
};

struct Filled {
    Point viewport;
    int x, y, w, h;
    ColorRef color;
};

struct Written {
    Point viewport;
    int x, y;
    std::string text;
    ColorRef color;
};

struct Drawing {
    std::vector<Segment> segments;
    std::vector<Filled> fills;
    std::vector<Written> texts;
};

// Walks the ops in order, keeping the latest viewport origin, pen, text colour and pen position;
// before any setter the defaults of Point and Pen and a text colour of 0 apply, and ops of other
// kinds are ignored.
inline Drawing Analyse(const std::vector<CanvasOp>& ops) {
    Drawing d;
    Point viewport;
    Pen pen;
    Point position;
    ColorRef textColor = 0;
    for (const CanvasOp& op : ops) {
        switch (op.kind) {
            case CanvasOpKind::SetViewportOrg: viewport = {op.args[0], op.args[1]}; break;
            case CanvasOpKind::SelectPen:
                pen = {op.args[0], op.args[1], static_cast<ColorRef>(op.args[2])};
                break;
            case CanvasOpKind::SetTextColor: textColor = static_cast<ColorRef>(op.args[0]); break;
            case CanvasOpKind::MoveTo: position = {op.args[0], op.args[1]}; break;
            case CanvasOpKind::LineTo:
                // LineTo also moves the position, so consecutive LineTo calls chain, each segment
                // starting where the last one ended.
                d.segments.push_back({viewport, pen, position, {op.args[0], op.args[1]}});
                position = {op.args[0], op.args[1]};
                break;
            case CanvasOpKind::FillSolidRect:
                d.fills.push_back({viewport, op.args[0], op.args[1], op.args[2], op.args[3],
                                   static_cast<ColorRef>(op.args[4])});
                break;
            case CanvasOpKind::TextOut:
                d.texts.push_back({viewport, op.args[0], op.args[1], op.strings[0], textColor});
                break;
            default: break;
        }
    }
    return d;
}

}  // namespace vesk::testing
