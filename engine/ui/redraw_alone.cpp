/*
 * Lets a frame redraw a single window over a copy of the pixels that lay under it. Ask names the
 * window, and BeginWhole turns that into watching it. During a whole frame, Enter keeps the pixels
 * under the window's reach before it draws, Leave records its bounds and the renderer's draw
 * count, and EndWhole sets onTop_ when nothing drew after it. DrawAlone restores the copy over the
 * last drawn area and redraws the window within its ancestors' clip.
 */
#include "engine/ui/redraw_alone.h"

#include <utility>

#include "engine/graphics/renderer.h"
#include "engine/ui/window.h"

namespace {

// The part of the screen a window's ancestors leave it.
TRect AncestorsClip(const TWindow& window, TRect clip) {
    for (const TWindow* parent = window.GetParent(); parent; parent = parent->GetParent())
        clip = TRect::Intersect(clip, parent->GetGlobalRect());
    return clip;
}

bool IsEmpty(const TRect& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

bool Covers(const TRect& outer, const TRect& inner) {
    return IsEmpty(inner) || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                              inner.bottom <= outer.bottom);
}

// Both parts' bounds; an empty one adds nothing.
TRect Join(const TRect& a, const TRect& b) {
    if (IsEmpty(a)) return b;
    return IsEmpty(b) ? a : TRect::Union(a, b);
}

}  // namespace

bool TRedrawAlone::Ask(TWindow* window) {
    // Only one window per frame; the same window asking again is accepted.
    if (!window || (asked_ && asked_ != window)) return false;
    asked_ = window;
    return true;
}

bool TRedrawAlone::CanDrawAlone() const {
    TRenderer* renderer = TRenderer::Get();
    // drawn_ must lie inside keptPart_, so that restoring the copy erases all of the window's old
    // drawing.
    return asked_ && asked_ == watched_ && kept_ && onTop_ && Covers(keptPart_, drawn_) && !renderer->ShowsStats() &&
           renderer->DrawsScreenPixels();
}

bool TRedrawAlone::DrawAlone() {
    TRenderer* renderer = TRenderer::Get();
    TWindow* window = std::exchange(asked_, nullptr);
    // On failure Drop clears the kept state, so the next frame must be drawn whole.
    if (!renderer->RestoreKeptFrame(drawn_)) {
        Drop();
        return false;
    }
    renderer->TakeDrawnBounds();  // the part put back is none of the window's drawing
    renderer->PushClipRect(AncestorsClip(*window, renderer->GetClipRect()));
    window->DrawTree(kDrawNormal);
    renderer->PopClipRect();
    drawn_ = renderer->TakeDrawnBounds();
    // The reach grows with each drawing, so the next whole frame keeps a copy wide enough to cover
    // it.
    reach_ = Join(reach_, drawn_);
    return true;
}

void TRedrawAlone::Watch(TWindow* window) {
    // A newly watched window starts with an empty reach, so Enter keeps its whole clip.
    if (window == watched_) return;
    watched_ = window;
    reach_ = TRect();
    covered_ = false;
}

void TRedrawAlone::BeginWhole() {
    // Without an ask this frame, the window watched before stays watched.
    if (asked_) Watch(std::exchange(asked_, nullptr));
    wholeUnderWay_ = true;
    left_ = kept_ = onTop_ = false;
    drawn_ = TRect();
}

bool TRedrawAlone::Enter(const TWindow* window) {
    if (!wholeUnderWay_ || window != watched_) return false;
    TRenderer* renderer = TRenderer::Get();
    keptPart_ = IsEmpty(reach_) ? renderer->GetClipRect() : reach_;
    kept_ = !covered_ && renderer->DrawsScreenPixels() && renderer->KeepFrame(keptPart_);
    renderer->TakeDrawnBounds();
    return true;
}

void TRedrawAlone::Leave() {
    TRenderer* renderer = TRenderer::Get();
    drawn_ = renderer->TakeDrawnBounds();
    reach_ = Join(reach_, drawn_);
    drawnWhenLeft_ = renderer->DrawnCount();
    left_ = true;
}

void TRedrawAlone::EndWhole() {
    wholeUnderWay_ = false;
    if (!left_) return;
    // The count matches only if nothing was drawn after Leave.
    onTop_ = TRenderer::Get()->DrawnCount() == drawnWhenLeft_;
    covered_ = !onTop_;
}

void TRedrawAlone::Drop() {
    asked_ = nullptr;
    left_ = kept_ = onTop_ = false;
}

// Clears every pointer to the window, so none of these calls reaches it afterwards.
void TRedrawAlone::Forget(const TWindow* window) {
    if (asked_ == window) asked_ = nullptr;
    if (watched_ == window) {
        watched_ = nullptr;
        left_ = kept_ = onTop_ = false;
    }
}
