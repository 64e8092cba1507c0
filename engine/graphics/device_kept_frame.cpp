// A kept copy of the back buffer, put back in part: a window drawn again alone is drawn over what lay under it.
#include "engine/graphics/device_display.h"

namespace {

platform::video::Rect ToVideoRect(const TRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

bool TPlatform::DrawsScreenPixels() const {
    return data_->backSurface && data_->rasterFrames && !data_->renderTarget;
}

bool TPlatform::KeepFrame(const TRect& part) {
    const std::shared_ptr<platform::video::Surface>& back = data_->backSurface;
    std::shared_ptr<platform::video::Surface>& kept = data_->keptFrame;
    if (!back || platform::video::Failed(back->IsLost())) {
        kept.reset();
        return false;
    }
    // Made once for the back buffer's size and kept: only the pages of the parts copied into it are ever touched.
    if (!kept || kept->Width() != back->Width() || kept->Height() != back->Height() ||
        !(kept->Format() == back->Format()))
        kept = std::make_shared<platform::video::Surface>(back->Width(), back->Height(), back->Format(),
                                                          platform::video::caps::kOffscreenPlain);
    platform::video::Rect area = platform::video::Intersect(ToVideoRect(part), back->Bounds());
    if (area.Empty()) return true;
    if (platform::video::Failed(kept->Blt(&area, *back, &area))) {
        kept.reset();
        return false;
    }
    kept->TakeDirty();
    return true;
}

bool TPlatform::RestoreKeptFrame(const TRect& part) {
    const std::shared_ptr<platform::video::Surface>& back = data_->backSurface;
    const std::shared_ptr<platform::video::Surface>& kept = data_->keptFrame;
    if (!back || !kept || kept->Width() != back->Width() || kept->Height() != back->Height()) return false;
    platform::video::Rect area = platform::video::Intersect(ToVideoRect(part), back->Bounds());
    if (area.Empty()) return true;
    return platform::video::Succeeded(back->Blt(&area, *kept, &area));
}

uint64_t TPlatform::DrawnCount() const {
    return data_->backSurface ? data_->backSurface->DrawnCount() : 0;
}

TRect TPlatform::TakeDrawnBounds() {
    if (!data_->backSurface) return TRect();
    platform::video::Rect drawn = data_->backSurface->TakeWatchedDrawing();
    return drawn.Empty() ? TRect() : TRect(drawn.left, drawn.top, drawn.right, drawn.bottom);
}
