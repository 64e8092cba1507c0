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

}  // namespace

bool TRedrawAlone::Ask(TWindow* window) {
    if (!window || (asked_ && asked_ != window)) return false;
    asked_ = window;
    return true;
}

bool TRedrawAlone::CanDrawAlone() const {
    TRenderer* renderer = TRenderer::Get();
    return asked_ && asked_ == watched_ && kept_ && onTop_ && !renderer->ShowsStats() && renderer->DrawsScreenPixels();
}

bool TRedrawAlone::DrawAlone() {
    TRenderer* renderer = TRenderer::Get();
    TWindow* window = std::exchange(asked_, nullptr);
    if (!renderer->RestoreKeptFrame(drawn_)) {
        Drop();
        return false;
    }
    renderer->TakeDrawnBounds();  // the part put back is none of the window's drawing
    renderer->PushClipRect(AncestorsClip(*window, renderer->GetClipRect()));
    window->DrawTree(kDrawNormal);
    renderer->PopClipRect();
    drawn_ = renderer->TakeDrawnBounds();
    return true;
}

void TRedrawAlone::BeginWhole() {
    if (asked_) watched_ = std::exchange(asked_, nullptr);
    wholeUnderWay_ = true;
    kept_ = onTop_ = false;
    drawn_ = TRect();
}

bool TRedrawAlone::Enter(const TWindow* window) {
    if (!wholeUnderWay_ || window != watched_) return false;
    TRenderer* renderer = TRenderer::Get();
    kept_ = renderer->DrawsScreenPixels() && renderer->KeepFrame();
    renderer->TakeDrawnBounds();
    return true;
}

void TRedrawAlone::Leave() {
    TRenderer* renderer = TRenderer::Get();
    drawn_ = renderer->TakeDrawnBounds();
    drawnWhenLeft_ = renderer->DrawnCount();
    onTop_ = kept_;
}

void TRedrawAlone::EndWhole() {
    wholeUnderWay_ = false;
    TRenderer* renderer = TRenderer::Get();
    onTop_ = onTop_ && renderer->DrawnCount() == drawnWhenLeft_;
    if (!onTop_) {
        kept_ = false;
        renderer->ForgetKeptFrame();
    }
}

void TRedrawAlone::Drop() {
    asked_ = nullptr;
    kept_ = onTop_ = false;
}

void TRedrawAlone::Forget(const TWindow* window) {
    if (asked_ == window) asked_ = nullptr;
    if (watched_ == window) {
        watched_ = nullptr;
        kept_ = onTop_ = false;
    }
}
