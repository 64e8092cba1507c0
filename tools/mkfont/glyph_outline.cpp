/*
 * Reads a FreeType glyph into integer contours of lines and quadratics, then groups the contours
 * into fill paths. LoadGlyphOutline narrows the unscaled outline and drives the four callbacks.
 * The callbacks share a Decomposition that holds the scale, the pen and the contour list: a move
 * starts a contour, and each later segment is appended to the last contour. GroupIntoPaths
 * flattens the contours to polygons and uses their signed areas to tell outer contours from holes.
 * It then gives each hole the smallest outer contour that contains the hole's start point.
 */
#include "tools/mkfont/glyph_outline.h"

#include FT_OUTLINE_H

#include <cmath>

namespace {

struct Decomposition {
    double unitsPerFontUnit;  // stored units per FreeType font unit
    std::vector<OutlineContour>* contours;
    OutlinePoint pen;
};

// Scales a font-unit vector and negates y so that y grows downward. At 2048 units per em the scale
// is 16*128/2048 = 1; at 1000 it is 2.048.
OutlinePoint ToOutlinePoint(const Decomposition& d, const FT_Vector* v) {
    return {static_cast<int>(std::lround(v->x * d.unitsPerFontUnit)),
            static_cast<int>(std::lround(-v->y * d.unitsPerFontUnit))};
}

// This is valid only once MoveTo has pushed a contour. FreeType opens every contour with a move.
OutlineContour& Current(Decomposition& d) { return d.contours->back(); }

int MoveTo(const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposition*>(user);
    d.pen = ToOutlinePoint(d, to);
    d.contours->push_back({d.pen, {}});
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposition*>(user);
    d.pen = ToOutlinePoint(d, to);
    Current(d).segments.push_back({false, {}, d.pen});
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposition*>(user);
    d.pen = ToOutlinePoint(d, to);
    Current(d).segments.push_back({true, ToOutlinePoint(d, control), d.pen});
    return 0;
}

// A cubic becomes two quadratics, one per half; each half's control point is the usual
// (3 (c1 + c2) - p0 - p3) / 4 estimate.
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto& d = *static_cast<Decomposition*>(user);
    OutlinePoint p0 = d.pen, p1 = ToOutlinePoint(d, c1), p2 = ToOutlinePoint(d, c2), p3 = ToOutlinePoint(d, to);
    auto mid = [](OutlinePoint a, OutlinePoint b) { return OutlinePoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    // This splits the cubic at t = 1/2 by de Casteljau's method, with m the point on the curve.
    // Each halving truncates toward zero.
    OutlinePoint a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3), ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
    auto control = [](OutlinePoint s, OutlinePoint k1, OutlinePoint k2, OutlinePoint e) {
        return OutlinePoint{(3 * (k1.x + k2.x) - s.x - e.x) / 4, (3 * (k1.y + k2.y) - s.y - e.y) / 4};
    };
    Current(d).segments.push_back({true, control(p0, a, ab, m), m});
    Current(d).segments.push_back({true, control(m, bc, c, p3), p3});
    d.pen = p3;
    return 0;
}

// The contour as a polygon, curves cut into short chords.
std::vector<OutlinePoint> Flatten(const OutlineContour& contour) {
    std::vector<OutlinePoint> points{contour.start};
    OutlinePoint pen = contour.start;
    for (const OutlineSegment& s : contour.segments) {
        if (s.curve) {
            // Each curve adds seven samples at t = 1/8 to 7/8, truncated to integers, before its
            // end point. A line adds only its end point.
            for (int i = 1; i < 8; ++i) {
                double t = i / 8.0, u = 1 - t;
                points.push_back({static_cast<int>(u * u * pen.x + 2 * u * t * s.control.x + t * t * s.end.x),
                                  static_cast<int>(u * u * pen.y + 2 * u * t * s.control.y + t * t * s.end.y)});
            }
        }
        points.push_back(s.end);
        pen = s.end;
    }
    return points;
}

// Shoelace sum, wrapping from the last point to the first. Its sign gives the turning direction
// and its magnitude the enclosed area.
double SignedArea(const std::vector<OutlinePoint>& polygon) {
    double area = 0;
    for (size_t i = 0, n = polygon.size(); i < n; ++i) {
        const OutlinePoint &a = polygon[i], &b = polygon[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area / 2;
}

bool Contains(const std::vector<OutlinePoint>& polygon, OutlinePoint p) {
    bool inside = false;
    // Even-odd ray cast toward +x, with j trailing i. An edge counts only when its ends lie on
    // opposite sides of p.y, which also keeps horizontal edges from dividing by zero.
    for (size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
        const OutlinePoint &a = polygon[i], &b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < a.x + static_cast<double>(b.x - a.x) * (p.y - a.y) / static_cast<double>(b.y - a.y))
            inside = !inside;
    }
    return inside;
}

}  // namespace

FT_Matrix WidthMatrix(double widthFactor) {
    // This is 16.16 fixed point: a factor of 0.75 gives 49152 for the x scale, while y stays
    // 0x10000, which is 1.
    return FT_Matrix{static_cast<FT_Fixed>(std::lround(widthFactor * 0x10000)), 0, 0, 0x10000};
}

bool LoadGlyphOutline(FT_Face face, uint32_t codepoint, GlyphOutline& glyph, double widthFactor) {
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0) return false;
    // FT_LOAD_NO_SCALE keeps the outline in font units, so the Decomposition's factor is the only
    // scaling applied.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_Matrix narrower = WidthMatrix(widthFactor);
    FT_Outline_Transform(&face->glyph->outline, &narrower);
    Decomposition d{16.0 * 128.0 / face->units_per_EM, &glyph.contours, {}};
    glyph.codepoint = codepoint;
    // The advance comes from the glyph metrics, which the outline transform leaves alone, so it is
    // narrowed here by the same factor.
    glyph.advance = static_cast<int>(std::lround(face->glyph->metrics.horiAdvance * widthFactor * d.unitsPerFontUnit));
    glyph.contours.clear();
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &d) != 0) return false;
    for (OutlineContour& contour : glyph.contours) {  // make every contour end where it began
        OutlinePoint last = contour.segments.empty() ? contour.start : contour.segments.back().end;
        if (last.x != contour.start.x || last.y != contour.start.y)
            contour.segments.push_back({false, {}, contour.start});
    }
    return true;
}

std::vector<std::vector<const OutlineContour*>> GroupIntoPaths(const GlyphOutline& glyph) {
    size_t count = glyph.contours.size();
    std::vector<std::vector<OutlinePoint>> polygons;
    std::vector<double> areas;
    size_t largest = 0;
    for (size_t i = 0; i < count; ++i) {
        polygons.push_back(Flatten(glyph.contours[i]));
        areas.push_back(SignedArea(polygons[i]));
        // largest ends as the first index with the greatest absolute area. For a glyph with no
        // contours, nothing reads it.
        if (std::fabs(areas[i]) > std::fabs(areas[largest])) largest = i;
    }
    // The largest contour is an outer one; contours turning the other way are holes.
    std::vector<std::vector<const OutlineContour*>> paths;
    std::vector<int> pathOfOuter(count, -1);
    for (size_t i = 0; i < count; ++i) {
        // A contour is outer when its area has the same sign as the largest one's. A zero-area
        // contour is outer only when the largest area is not positive.
        if ((areas[i] > 0) == (areas[largest] > 0)) {
            pathOfOuter[i] = static_cast<int>(paths.size());
            paths.push_back({&glyph.contours[i]});
        }
    }
    for (size_t hole = 0; hole < count; ++hole) {
        if (pathOfOuter[hole] >= 0) continue;
        int owner = -1;
        for (size_t outer = 0; outer < count; ++outer) {
            if (pathOfOuter[outer] < 0 || !Contains(polygons[outer], glyph.contours[hole].start)) continue;
            // Among the outer contours that contain the hole's start point, the smallest by area
            // wins, so a hole inside nested shapes goes to the innermost one.
            if (owner < 0 || std::fabs(areas[outer]) < std::fabs(areas[owner])) owner = static_cast<int>(outer);
        }
        if (owner >= 0)
            paths[pathOfOuter[owner]].push_back(&glyph.contours[hole]);
        else
            paths.push_back({&glyph.contours[hole]});  // a stray hole fills as a shape of its own
    }
    return paths;
}
