// Scan conversion of one outline: commands to edges, edges to sub-scanline coverage, coverage to runs.
#include "engine/graphics/vecdraw_internal.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

enum Command : uint8_t { kNewPath = 1, kFill0, kFill1, kMove, kLine, kCurve, kColour, kEnd };
// Bytes each command takes, its own byte included, indexed by command value; index 0 is no
// command. A move or line is 1 + two 2-byte coordinates = 5, a curve 1 + four = 9, a colour 1 +
// three channel bytes = 4.
constexpr size_t kCommandSize[9] = {0, 1, 2, 2, 5, 5, 9, 4, 1};
// One cell per pixel. Coverage rows hold two more cells, so Accumulate can still write at end + 1
// when end is clamped to 3199.
constexpr int kCells = 3200;
constexpr int kCellOrigin = 1600;  // cell p stands for pixel p - 1600 from the shape's x
// Paths 0 and 1 are the two stroke layers, since AddStroke passes its layer as the path, and
// WalkRow fills them by winding. Paths from 2 up are fills, toggled even-odd. Edges before the
// first new-path command use path 2.
constexpr int kFirstFillPath = 2;
// The bucket table grows with the scale up to this many sub-scanlines, 8192 pixels either way from the
// shape's position; a shape scaled past it is cut there, as the cells cut it across.
constexpr int kMaxRows = 4 * 2 * 8192;
// The bucket table is sized in units of this many sub-scanlines; Reset takes one unit more than
// the whole part of scaleY.
constexpr int kRowsPerUnit = 1024;
// An edge further across than the cells reach draws as one at their end.
constexpr float kCellReach = 4.0f * kCells;

// A signed little-endian 16-bit value with 7 fraction bits: bytes 0x80 0x00 give 128 / 128 = 1.0,
// and bytes 0x00 0xFF give -256 / 128 = -2.0.
float Coordinate(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)) * (1.0f / 128.0f); }

}  // namespace

void TQvMiniVecDraw::Scan::Reset(float scaleY) {
    edges.clear();
    // With scaleY 1.0, trunc(2.0) gives 2 units: 2048 sub-scanlines, rows -1024 ... 1023 around
    // the shape. With scaleY 63.5 it gives 64 units, the 65536 of kMaxRows, and any larger scale
    // stays at 64.
    float units = std::min(std::max(1.0f, std::trunc(scaleY + 1)), static_cast<float>(kMaxRows / kRowsPerUnit));
    size_t inUse = static_cast<size_t>(units) * kRowsPerUnit;
    // The table never shrinks. When it is already big enough, its entries must already be -1,
    // because Convert empties every bucket from lowest to highest.
    if (buckets.size() < inUse) buckets.assign(inUse, -1);
    rowOffset = static_cast<int>(inUse / 2);
    bucketsInUse = static_cast<int>(inUse);
    // These are sentinels that the first edge replaces; with no edge, lowest stays above highest.
    lowest = 99999;
    highest = -99999;
    leftmost = kCellReach;
    rightmost = -kCellReach;
}

TQvMiniVecDraw::Scan::Point TQvMiniVecDraw::Scan::Transform(Point p) const {
    // The order is: slant shears x by a third of y, then both axes are scaled, then the point
    // rotates. With sine 0 the rotation step is skipped.
    if (slant) p.x -= p.y / 3;
    p.x *= scaleX;
    p.y *= scaleY;
    if (sine != 0) p = {p.x * cosine - p.y * sine, p.x * sine + p.y * cosine};
    return p;
}

void TQvMiniVecDraw::Scan::AddEdge(Point a, Point b, int path, uint8_t colourByte, bool strokeLayer) {
    a = Transform(a);
    b = Transform(b);
    // Edges are stored running downward. swapped records that the piece ran upward; for a stroke
    // edge this becomes its colour byte, 1 or 0, which WalkRow reads as +1 or -1 winding.
    bool swapped = b.y < a.y;
    if (swapped) std::swap(a, b);
    if (strokeLayer) colourByte = swapped ? 1 : 0;
    float startY = std::floor(a.y), endY = std::floor(b.y);
    // An edge whose ends lie in one sub-scanline, e.g. 2.3 to 2.9, crosses no row that WalkRow
    // samples. NaN fails the comparison and is dropped as well.
    if (!(startY < endY)) return;  // flat, or no number at all
    float slope = (b.x - a.x) / (b.y - a.y);
    if (!std::isfinite(a.x) || !std::isfinite(slope)) return;  // scaled past what a float holds
    // Rows outside the bucket table cannot be scanned: clip the edge to it.
    float top = static_cast<float>(-rowOffset), bottom = static_cast<float>(bucketsInUse - rowOffset - 1);
    if (endY < top || startY > bottom) return;
    // An edge starting above the table is bucketed at the table's first row. Its x is still
    // computed from y0 and the slope, so clipping keeps the line's course.
    int startRow = static_cast<int>(std::max(startY, top));
    highest = std::max(highest, static_cast<int>(std::min(endY, bottom)));
    lowest = std::min(lowest, startRow);
    leftmost = std::max(std::min({leftmost, a.x, b.x}), -kCellReach);
    rightmost = std::min(std::max({rightmost, a.x, b.x}), kCellReach);
    // The edge is pushed on the front of its start row's list: next takes the old head. x stays 0
    // until the edge becomes active.
    Edge edge{a.x, a.y, b.x, b.y, slope, 0, colourByte, static_cast<uint8_t>(path), buckets[startRow + rowOffset]};
    buckets[startRow + rowOffset] = static_cast<int>(edges.size());
    edges.push_back(edge);
}

void TQvMiniVecDraw::Scan::AddPiece(Point from, Point to, int path, uint8_t fillStyle) {
    // Layer 1 is stroked only when layer 0 is, because the loop stops at the first zero
    // half-width. The fill edge is added for every piece, with fill style 0 when the path has
    // none.
    for (int layer = 0; layer < 2 && halfWidth[layer] != 0; ++layer) AddStroke(from, to, layer);
    AddEdge(from, to, path, fillStyle, false);
}

void TQvMiniVecDraw::Scan::AddStroke(Point from, Point to, int layer) {
    float dx = to.x - from.x, dy = to.y - from.y, length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    // The offset is built in outline units before Transform: 4 * halfWidth quarter pixels, divided
    // by the scale, comes out as halfWidth pixels after scaling. (ox, oy) runs along the piece;
    // (oy, -ox) runs across it.
    float ox = 4 * halfWidth[layer] / scaleX * dx / length, oy = 4 * halfWidth[layer] / scaleY * dy / length;
    // Corners of a hexagon around the piece, widened on both sides and pointed past both ends. For
    // (0,0) to (10,0) with halfWidth 1 and scale 1: ox 4, oy 0, corners (0,-4) (-4,0) (0,4) (10,4)
    // (14,0) (10,-4).
    Point hexagon[6] = {{from.x + oy, from.y - ox}, {from.x - ox, from.y - oy}, {from.x - oy, from.y + ox},
                        {to.x - oy, to.y + ox},     {to.x + ox, to.y + oy},     {to.x + oy, to.y - ox}};
    for (int i = 0; i < 6; ++i) AddEdge(hexagon[i], hexagon[(i + 1) % 6], layer, 0, true);
}

// Interprets the commands up to the end command, the end of the data or a byte that is no command.
void TQvMiniVecDraw::Scan::Interpret(const uint8_t* outline, size_t limit, TQvMiniVecDraw& owner) {
    // base is the number of colours defined before the current path began, so fill operands count
    // from the path's own first colour.
    int path = kFirstFillPath, colours = 0, base = 0;
    uint8_t fill[2] = {0, 0};
    Point pen{0, 0};
    // Colour 0 is reset to transparent for each outline; each colour command then defines the next
    // number, 1, 2, and so on.
    owner.SetColor(0, 0, 0, 0, 0);
    for (size_t at = 0; at < limit;) {
        uint8_t command = outline[at];
        // Interpretation also stops when a command's bytes would run past limit: with 3 bytes
        // left, a curve, which needs 9, ends the outline.
        if (command < kNewPath || command > kEnd || at + kCommandSize[command] > limit || command == kEnd) break;
        const uint8_t* operands = outline + at + 1;
        switch (command) {
        case kNewPath:
            ++path;
            base = colours;
            fill[0] = fill[1] = 0;
            break;
        case kFill0:
        case kFill1:
            // Operand 0 means no fill; any other value is offset by base. With two colours before
            // this path, operand 1 names colour 3.
            fill[command - kFill0] = operands[0] ? static_cast<uint8_t>(operands[0] + base) : 0;
            break;
        case kMove:
            pen = {Coordinate(operands), Coordinate(operands + 2)};
            break;
        case kLine: {
            Point to{Coordinate(operands), Coordinate(operands + 2)};
            AddPiece(pen, to, path, fill[0] ? fill[0] : fill[1]);
            pen = to;
            break;
        }
        // A quadratic Bezier from the pen through control point c to end. start + 2t(c - start) +
        // t^2(start - 2c + end) equals (1-t)^2 start + 2t(1-t) c + t^2 end; it is drawn as three
        // lines ending at t = 1/3, 2/3 and 1.
        case kCurve: {
            Point c{Coordinate(operands), Coordinate(operands + 2)}, end{Coordinate(operands + 4), Coordinate(operands + 6)};
            Point start = pen;
            for (float t : {1.0f / 3.0f, 2.0f / 3.0f, 1.0f}) {
                Point p{start.x + 2 * t * (c.x - start.x) + t * t * (start.x - 2 * c.x + end.x),
                        start.y + 2 * t * (c.y - start.y) + t * t * (start.y - 2 * c.y + end.y)};
                // The last point is set to end itself, so rounding in the formula leaves no gap
                // before the next piece starts at pen.
                if (t == 1.0f) p = end;
                AddPiece(pen, p, path, fill[0] ? fill[0] : fill[1]);
                pen = p;
            }
            break;
        }
        case kColour:
            ++colours;
            owner.SetColor(colours, operands[0] / 255.0f, operands[1] / 255.0f, operands[2] / 255.0f, 1.0f);
            break;
        }
        at += kCommandSize[command];
    }
}

void TQvMiniVecDraw::Scan::Accumulate(int x0, int x1, int slot) {
    // x0 and x1 are quarter pixels from the shape's x, and both ends are covered. The row stores
    // differences; summing them left to right gives each pixel's covered sub-samples.
    int start = std::max((x0 + 4 * kCellOrigin) >> 2, 0);
    int end = std::min((x1 + 4 * kCellOrigin + 1) >> 2, kCells - 1);
    if (end < 0 || start >= kCells) return;
    int8_t* row = coverage[slot];
    // For x0 5 and x1 10: start is 1601, getting +3 there and +1 at 1602. end is 1602 and 11 & 3 =
    // 3, giving -1 at 1602 and -3 at 1603. Summed, pixel 1 has 3 (quarters 5-7) and pixel 2 has 3
    // (quarters 8-10).
    row[start] += 4 - (x0 & 3);
    row[start + 1] += x0 & 3;
    row[end] += ((x1 + 1) & 3) - 4;
    row[end + 1] -= (x1 + 1) & 3;
    touched[slot].insert(touched[slot].end(), {start, start + 1, end, end + 1});
}

void TQvMiniVecDraw::Scan::Resolve(int pixelRow, TQvMiniVecDraw& owner) {
    for (int slot = 0; slot < 4; ++slot) {
        std::vector<int>& cells = touched[slot];
        // Sorting makes the difference sums run left to right.
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        int8_t* row = coverage[slot];
        // A level is coverage minus one in byte arithmetic, so zero coverage wraps to 255, which
        // opens no run. In the Accumulate example the level becomes 2 at cell 1601, holds at 1602
        // and returns to 255 at 1603, emitting one run over pixels 1 and 2.
        uint8_t level = 255;
        int runStart = 0;
        for (int p : cells) {  // the level changes at no other cell
            uint8_t next = static_cast<uint8_t>(level + row[p]);
            // Zeroing each cell as it is read leaves the row empty for the next pixel row.
            row[p] = 0;
            if (next == level) continue;
            if (level != 255) owner.EmitRun(runStart - kCellOrigin, p - kCellOrigin, pixelRow, level, slot);
            level = next;
            runStart = p;
        }
        cells.clear();
    }
}

int TQvMiniVecDraw::Scan::TopColour() const {
    for (int word = 3; word >= 0; --word)
        if (pathsSet[word]) return pathValue[64 * word + 63 - std::countl_zero(pathsSet[word])];
    return 0;
}

void TQvMiniVecDraw::Scan::SetPathValue(int path, uint8_t value) {
    pathValue[path] = value;
    uint64_t bit = uint64_t{1} << (path & 63);
    // This keeps the bit in step with the value, so TopColour only finds paths that hold a colour.
    pathsSet[path >> 6] = value ? pathsSet[path >> 6] | bit : pathsSet[path >> 6] & ~bit;
}

// The edges that begin above the first sub-scanline converted and reach it, in the order and at the places
// the sub-scanlines above would have left them, so the rows converted come out as in a whole scan.
std::vector<int> TQvMiniVecDraw::Scan::EdgesReaching(int first, int phaseX) {
    std::vector<int> reaching;
    // If first is at or above lowest, the loop does not run and no edge is carried in.
    for (int s = lowest; s < first; ++s) {
        for (int e = buckets[s + rowOffset]; e >= 0; e = edges[e].next) {
            Edge& edge = edges[e];
            // Edges that end above first drop out here, as Convert drops those with y1 < s.
            if (edge.y1 < first) continue;
            edge.x = (s - edge.y0) * edge.slope + edge.x0 + phaseX;
            for (int row = s + 1; row < first; ++row) edge.x += edge.slope;  // step by step, as the rows add it
            reaching.push_back(e);
        }
        // The buckets of skipped rows are emptied as well, so the next shape finds them clear.
        buckets[s + rowOffset] = -1;
    }
    std::stable_sort(reaching.begin(), reaching.end(), [&](int a, int b) { return edges[a].x < edges[b].x; });
    return reaching;
}

void TQvMiniVecDraw::Scan::ClearBuckets(int from) {
    // Rows past the last converted one are emptied without being scanned.
    for (int s = std::max(from, lowest); s <= highest; ++s) buckets[s + rowOffset] = -1;
}

void TQvMiniVecDraw::Scan::Convert(int phaseX, int y, int first, int last, TQvMiniVecDraw& owner,
                                   const uint8_t* colourSlot) {
    std::vector<int> active = EdgesReaching(first, phaseX);
    // y is in quarter pixels; Resolve gets each pixel row relative to the shape's pixel row.
    int shapeRow = y >> 2;
    for (int s = first; s <= last; ++s) {
        int absolute = s + y;
        int pixelRow = absolute >> 2;

        active.erase(std::remove_if(active.begin(), active.end(), [&](int e) { return edges[e].y1 < s; }),
                     active.end());
        // Each active edge steps down one sub-scanline, the same addition that EdgesReaching
        // repeats.
        for (int e : active) edges[e].x += edges[e].slope;
        for (size_t i = 1; i < active.size(); ++i)  // nearly sorted: one insertion pass keeps it stable
            for (size_t j = i; j > 0 && edges[active[j]].x < edges[active[j - 1]].x; --j)
                std::swap(active[j], active[j - 1]);
        // An edge starting here gets its x from the line equation and goes after any edge with
        // equal x, so ties keep their arrival order.
        for (int e = buckets[s + rowOffset]; e >= 0; e = edges[e].next) {
            edges[e].x = (s - edges[e].y0) * edges[e].slope + edges[e].x0 + phaseX;
            auto place = std::upper_bound(active.begin(), active.end(), edges[e].x,
                                          [&](float x, int other) { return x < edges[other].x; });
            active.insert(place, e);
        }
        buckets[s + rowOffset] = -1;

        WalkRow(active, s, colourSlot);
        // A pixel row is resolved after its fourth sub-scanline or at the last one. For y 6 and s
        // 1: absolute is 7, 7 & 3 = 3, and pixel row 1 minus shape row 1 resolves as row 0.
        if ((absolute & 3) == 3 || s == last) Resolve(pixelRow - shapeRow, owner);
    }
    // The table is left empty and the path state zeroed for the next shape, even when the shape
    // was cut with windings still open.
    ClearBuckets(last + 1);
    std::fill(std::begin(pathValue), std::end(pathValue), 0);
    std::fill(std::begin(pathsSet), std::end(pathsSet), 0);
    std::fill(std::begin(winding), std::end(winding), 0);
}

void TQvMiniVecDraw::Scan::WalkRow(const std::vector<int>& active, int s, const uint8_t* colourSlot) {
    int runStart = 0, runEnd = 0, colour = -1, slot = 0;
    bool open = false;
    for (int e : active) {
        Edge& edge = edges[e];
        // An edge starting at or below s has not reached this sub-scanline yet.
        if (!(edge.y0 < s)) continue;
        int x = static_cast<int>(std::lround(std::clamp(edge.x, -kCellReach, kCellReach)));
        // The top colour read before this edge toggles its path is the colour between the previous
        // edge and this one. Spans of one colour merge and reach Accumulate only when the colour
        // changes or ends.
        int top = TopColour();
        if (top == 0) {
            if (open && runEnd >= runStart) Accumulate(runStart, runEnd, slot);
            runStart = x;
            open = false;
        } else if (top != colour) {
            if (open && runEnd >= runStart) Accumulate(runStart, runEnd, slot);
            colour = top;
            slot = colourSlot[top];
            // The new colour's span began at the previous edge.
            runStart = runEnd;
            open = true;
        } else {
            open = true;
        }
        runEnd = x;
        if (edge.path < kFirstFillPath) {
            // Stroke layers use nonzero winding. A non-zero count gives the value 255 for layer 0
            // or 254 for layer 1.
            winding[edge.path] += edge.colour ? 1 : -1;
            SetPathValue(edge.path, winding[edge.path] ? static_cast<uint8_t>(255 - edge.path) : 0);
        } else {
            // Fills are even-odd per colour: meeting the colour the path already holds clears it,
            // and any other colour replaces it.
            SetPathValue(edge.path, pathValue[edge.path] == edge.colour ? 0 : edge.colour);
        }
    }
    if (open && runEnd >= runStart) Accumulate(runStart, runEnd, slot);
}
