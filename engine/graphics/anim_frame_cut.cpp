#include "engine/graphics/anim_frame_cut.h"

#include "engine/graphics/sprite_state.h"

// Every sum below stays within the frame or the sheet: the stored picture lies inside both, and the
// parts cut from it are told empty by comparing their edges, never by their widths.
bool CutToStoredPicture(const AnimFrame& frame, TSpriteState* state) {
    TRect whole(0, 0, frame.w, frame.h);
    TRect stored(frame.ox, frame.oy, frame.ox + frame.cw, frame.oy + frame.ch);
    if (state->flags & TSpriteState::kUseSourceRect) {
        whole = TRect::Intersect(state->sourceRect, whole);
        stored = TRect::Intersect(state->sourceRect, stored);
    }
    if (stored.right <= stored.left || stored.bottom <= stored.top) return false;
    // The quad starts at the edge of the drawn part; mirrored, that is its right or bottom edge.
    int dx = (state->flags & TSpriteState::kMirrorX) ? whole.right - stored.right : stored.left - whole.left;
    int dy = (state->flags & TSpriteState::kMirrorY) ? whole.bottom - stored.bottom : stored.top - whole.top;
    state->anchor = state->anchor - TVec2(static_cast<float>(dx), static_cast<float>(dy));
    const int sheetX = frame.x - frame.ox, sheetY = frame.y - frame.oy;
    state->sourceRect = TRect(stored.left + sheetX, stored.top + sheetY, stored.right + sheetX, stored.bottom + sheetY);
    state->flags |= TSpriteState::kUseSourceRect;
    return true;
}
