#include <algorithm>

#include "engine/graphics/renderer.h"
#include "engine/ui/window.h"
#include "engine/ui/window_manager.h"

bool TWindow::DrawTree(int mode) {
    if (!(flags_ & kWindowVisible)) return false;
    if (mode == kDrawTargetPass) {
        // The root starts the pass; below it a window joins only when its parent was drawn in it.
        if (!(flags_ & kWindowInTargetPass) || (parent_ && !(parent_->flags_ & kWindowDrawnInTarget)))
            return false;
        flags_ |= kWindowDrawnInTarget;
        if (TWindowManager* manager = TWindowManager::Get()) manager->NoteDrawnInTarget();
    } else if (mode == kDrawAfterTargetPass && (flags_ & kWindowDrawnInTarget)) {
        return false;
    }
    TRenderer* renderer = TRenderer::Get();
    TRect clip = TRect::Intersect(renderer->GetClipRect(), GetGlobalRect());
    if (clip.left >= clip.right || clip.top >= clip.bottom) return true;

    renderer->PushClipRect(clip);
    TWindowManager* manager = TWindowManager::Get();
    bool watched = manager && manager->RedrawAlone().Enter(this);
    Draw();
    // Back to front, so that the front child ends on top; what lies behind a child that covers the whole window is
    // not drawn. A child's drawing may change the list.
    std::vector<TWindow*> children = children_;
    auto cover = std::find_if(children.begin(), children.end(), [this](TWindow* child) { return Hides(*child); });
    size_t shown = cover == children.end() ? children.size() : static_cast<size_t>(cover - children.begin()) + 1;
    for (size_t i = shown; i-- > 0;) {
        if (!(children[i]->flags_ & kWindowModal)) children[i]->DrawTree(mode);
    }
    PostDraw();
    if (watched) manager->RedrawAlone().Leave();
    renderer->PopClipRect();
    return true;
}

bool TWindow::Hides(const TWindow& child) const {
    if ((child.flags_ & (kWindowVisible | kWindowModal)) != kWindowVisible || !child.CoversRect()) return false;
    TRect cover = child.GetGlobalRect(), whole = GetGlobalRect();
    return cover.left <= whole.left && cover.top <= whole.top && cover.right >= whole.right &&
           cover.bottom >= whole.bottom;
}
