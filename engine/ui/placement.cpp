/*
 * Resolves the encoded coordinates of placement.h one axis at a time. Values are first clamped to
 * kCoordinateLimit, an alignment shifts a plain position back by the size or half of it, and then
 * position codes and relative sizes are turned into pixels inside the parent's extent.
 */
#include "engine/ui/placement.h"

#include <algorithm>

namespace {

bool IsCentreRange(int32_t pos) {
    return pos >= kPlainLimit && pos <= kCentreRangeEnd;
}

// A size above 80000 is the parent's size less the distance of (160000 - size).
void ResolveRelativeSize(int32_t& pos, int32_t& size, int32_t parentSize, bool alignGiven) {
    // At a plain position the window runs to the far edge, less 160000 minus its size. Example:
    // position 10, size 159990, parent 800 gives size 780.
    if (pos > kPlainLimit) {
        ResolveSpan(pos, size, parentSize);
        return;
    }
    pos = ResolvePosition(pos, size, parentSize, alignGiven);
    size = size - kFarEdge + parentSize - pos;
}

}  // namespace

int32_t HoldCoordinate(int32_t value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

int32_t ResolvePosition(int32_t pos, int32_t size, int32_t parentSize, bool alignGiven) {
    pos = HoldCoordinate(pos);
    size = HoldCoordinate(size);
    // Examples with a parent of 800: 159900 gives 700; 80010 with size 100 gives 360; -20 without
    // an alignment gives 780.
    if (pos > kCentreRangeEnd) return pos - kFarEdge + parentSize;
    if (pos > kPlainLimit) return parentSize / 2 - size / 2 + (pos - kCentre);
    if (pos < 0 && !alignGiven) return pos + parentSize;
    return pos;
}

void ResolveSpan(int32_t& pos, int32_t& size, int32_t parentSize) {
    // Example: position 80010 (offset 10), size 159990, parent 800 gives position 20 and size 770.
    int32_t offset = pos > kCentreRangeEnd ? pos - kFarEdge + parentSize : pos - kCentre;
    if (offset >= 0) {
        size = size + parentSize - (2 * offset + kFarEdge);
        pos = 2 * offset;
    } else {
        size = size + parentSize + 2 * offset - kFarEdge;
        pos = 0;
    }
}

void ResolveAxis(int32_t& pos, int32_t& size, int32_t parentSize, bool centre, bool far, bool alignGiven,
                 bool hasParent) {
    pos = HoldCoordinate(pos);
    size = HoldCoordinate(size);
    if (!IsCentreRange(pos) && (centre || far)) {
        if (size == 0) return;
        pos -= centre ? size / 2 : size;
    }
    if (!hasParent) return;
    if (size > kCentre) {
        ResolveRelativeSize(pos, size, parentSize, alignGiven);
    } else if (size >= 0) {
        pos = ResolvePosition(pos, size, parentSize, alignGiven);
    } else {
        // Example: position 500 with size -100 gives size 100 and position 400.
        size = -size;
        if (size > kCentre) {
            // A relative size measured backwards reads as the forward one.
            ResolveRelativeSize(pos, size, parentSize, alignGiven);
        } else {
            pos = ResolvePosition(pos, size, parentSize, alignGiven);
            pos -= size;
        }
    }
}
