/*
 * Keeps one renderer per graphics state, made on the first Get and dropped by Destroy, and passes
 * drawing to the platform from TPlatform::Instance, checking each call for a live platform. A
 * frame opens with BeginDraw or BeginRenderTarget, then Begin2d or Begin3d (never both at once)
 * around the drawing calls, and closes in reverse order. The in-block flags in state_ make a call
 * in the wrong block log and return without drawing. DrawStats closes a frame by itself: it
 * records the frame time, may draw the statistics overlay in its own 2d block, and ends the
 * platform draw.
 */
#include "engine/graphics/renderer.h"

#include "engine/core/base/config.h"
#include "engine/core/base/log.h"
#include "engine/graphics/display_host.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/textblock.h"
#include "engine/graphics/texture.h"

namespace {

// A null texture counts as not simple, so the callers below treat null like any non-simple
// texture.
bool IsSimple(const std::shared_ptr<TTexture>& texture) {
    return texture && texture->IsSimple();
}

}  // namespace

TRenderState::TRenderState() = default;
TRenderState::~TRenderState() = default;

TRenderer::TRenderer() = default;

// Every Get until Destroy returns the same object; after Destroy the next Get builds a fresh
// renderer with default state.
TRenderer* TRenderer::Get() {
    std::unique_ptr<TRenderer>& renderer = GetGraphicsState().renderer;
    if (!renderer) renderer.reset(new TRenderer());
    return renderer.get();
}

// Resetting the slot deletes the renderer, so pointers from earlier Get calls must not be used
// afterwards.
void TRenderer::Destroy() {
    GetGraphicsState().renderer.reset();
}

TPlatform* TRenderer::Platform() const {
    return TPlatform::Instance();
}

bool TRenderer::BeginDraw(int checkContext) {
    // The flag ends false when there is no platform or its BeginDraw fails, so Begin2d and Begin3d
    // then refuse to run.
    state_.inBeginDraw = Platform() && Platform()->BeginDraw(checkContext != 0);
    return state_.inBeginDraw;
}

void TRenderer::EndDraw() {
    // Ends whichever block is open: the platform's render target when it holds one, otherwise the
    // screen draw.
    if (TPlatform* platform = Platform()) {
        if (platform->Data()->renderTarget) {
            platform->EndRenderTarget();
        } else {
            platform->EndDraw(true);
        }
    }
    // Both flags are cleared even without a platform, so IsDrawing reads false afterwards.
    state_.inBeginRenderTarget = false;
    state_.inBeginDraw = false;
}

bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>& target, int mode) {
    // Refuses a simple texture as target and any nesting: a target cannot open while a draw or
    // another target is open.
    if (IsSimple(target) || state_.inBeginDraw || state_.inBeginRenderTarget || !Platform()) return false;
    state_.inBeginRenderTarget = Platform()->BeginRenderTarget(target, mode);
    // A target block also sets inBeginDraw, so IsDrawing and the 2d/3d checks treat it like a draw
    // block.
    state_.inBeginDraw = state_.inBeginRenderTarget;
    return state_.inBeginRenderTarget;
}

bool TRenderer::Begin2d() {
    // The 2d and 3d blocks exclude each other and both need an open draw or target block; each
    // refusal logs and returns false without reaching the platform.
    if (state_.inBegin2d) {
        LogPrintf("Begin2d called when already in Begin2d state");
        return false;
    }
    if (state_.inBegin3d) {
        LogPrintf("Begin2d called when already in Begin3d state");
        return false;
    }
    if (!IsDrawing()) {
        LogPrintf("ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!");
        return false;
    }
    state_.inBegin2d = Platform() && Platform()->Begin2d();
    return state_.inBegin2d;
}

bool TRenderer::Begin3d() {
    if (state_.inBegin2d) {
        LogPrintf("Begin3d called when already in Begin2d state");
        return false;
    }
    if (state_.inBegin3d) {
        LogPrintf("Begin3d called when already in Begin3d state");
        return false;
    }
    if (!IsDrawing()) {
        LogPrintf("ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!");
        return false;
    }
    state_.inBegin3d = Platform() && Platform()->Begin3d();
    return state_.inBegin3d;
}

void TRenderer::End2d() {
    if (!state_.inBegin2d) {
        LogPrintf("End2d called when not in Begin2d state");
        return;
    }
    // Closing after the draw has ended only logs; the cleanup below still runs.
    if (!IsDrawing()) LogPrintf("ERROR: Calling End2d after EndDraw or EndRenderTarget!");
    // The current texture is dropped before the platform closes 2d, so the next 2d block starts
    // with none held in state_.
    state_.texture.reset();
    if (Platform()) Platform()->End2d();
    state_.inBegin2d = false;
}

void TRenderer::End3d() {
    if (!state_.inBegin3d) {
        LogPrintf("End3d called when not in Begin3d state");
        return;
    }
    if (!IsDrawing()) LogPrintf("Calling End3d after EndDraw or EndRenderTarget!");
    // Only the flag changes here: no platform call is made and the current texture is kept.
    state_.inBegin3d = false;
}

void TRenderer::DrawVertices(uint32_t primitiveType, const TVertexSet& set) {
    // Drawing needs an open 2d or 3d block; outside one the vertices are logged and never reach
    // the platform.
    if (!state_.inBegin2d && !state_.inBegin3d) {
        LogPrintf("DrawVertices called when not in Begin2d or Begin3d state");
        return;
    }
    if (Platform()) Platform()->DrawVertices(primitiveType, set);
}

void TRenderer::SetBlendMode(TBlendMode mode) {
    if (Platform()) Platform()->SetBlendMode(mode);
}

void TRenderer::SetCullMode(TCullMode mode) {
    if (Platform()) Platform()->SetCullMode(mode);
}

void TRenderer::SetWorldTransform(const TMat4& m) {
    if (Platform()) Platform()->SetWorldTransform(m);
}

void TRenderer::GetWorldTransform(TMat4* m) {
    if (Platform()) Platform()->GetWorldTransform(m);
}

TRect TRenderer::GetViewport() {
    TRect r;
    if (Platform()) Platform()->GetViewport(&r.left, &r.top, &r.right, &r.bottom);
    return r;
}

void TRenderer::PushViewport(const TRect& rect) {
    if (Platform()) Platform()->PushViewport(rect.left, rect.top, rect.right, rect.bottom);
}

void TRenderer::PopViewport() {
    if (Platform()) Platform()->PopViewport();
}

void TRenderer::SetTexture(const std::shared_ptr<TTexture>& texture) {
    // A simple texture is stored and passed on as null, so the platform receives only null or a
    // non-simple texture.
    state_.texture = IsSimple(texture) ? nullptr : texture;
    if (Platform()) Platform()->SetTexture(state_.texture);
}

void TRenderer::FillRect(const TRect& rect, const float rgba[4], const std::shared_ptr<TTexture>& texture) {
    if (!Platform()) return;
    // A textured fill goes to the platform as given.
    if (texture) {
        Platform()->FillRect(rect.left, rect.top, rect.right, rect.bottom, rgba, texture);
        return;
    }
    // An untextured fill is read as viewport-relative: shifted by the viewport's top-left and cut
    // to the viewport. Example: rect (10,10,50,50) in viewport (100,100,140,140) becomes
    // (110,110,150,150), then (110,110,140,140).
    TRect viewport = GetViewport();
    TRect moved(rect.left + viewport.left, rect.top + viewport.top, rect.right + viewport.left,
                rect.bottom + viewport.top);
    moved = TRect::Intersect(moved, viewport);
    Platform()->FillRect(moved.left, moved.top, moved.right, moved.bottom, rgba, nullptr);
}

bool TRenderer::PushClipRect(const TRect& rect) {
    // The rect is pushed even when there is no platform or the platform refuses it, so pushes and
    // pops stay paired; the result says only whether the platform applied it.
    state_.clipStack.push_back(rect);
    return Platform() && Platform()->SetClipRect(rect);
}

void TRenderer::PopClipRect() {
    // The bottom entry is never popped: with one or no entries this does nothing. Otherwise the
    // platform gets the rect now on top.
    if (state_.clipStack.size() <= 1) return;
    state_.clipStack.pop_back();
    if (Platform()) Platform()->SetClipRect(state_.clipStack.back());
}

TRect TRenderer::GetClipRect() const {
    // An empty stack yields a default TRect.
    return state_.clipStack.empty() ? TRect() : state_.clipStack.back();
}

void TRenderer::SetOption(const TString& name, const TString& value) {
    // The "fps" option is held by the renderer rather than the platform: a value reading as
    // nonzero sets it, 0 clears it.
    if (name == TString("fps")) {
        state_.fps = value.ToInt() != 0;
        return;
    }
    if (Platform()) Platform()->SetOption(name, value);
}

TString TRenderer::GetOption(const TString& name) {
    return Platform() ? Platform()->GetOption(name) : TString();
}

bool TRenderer::ToggleStats() {
    // Returns the setting before the flip: true means the overlay was just turned off.
    bool previous = state_.showStats;
    state_.showStats = !previous;
    return previous;
}

void TRenderer::DrawStats(int) {
    uint32_t now = GetDisplayHost().Now();
    // Frame stamps fill a ring of 15 slots. Once every 15 calls, when the index wraps to 0, the
    // rate is 15000 divided by the time since the stamp in slot 0; an elapsed of 500 gives 30. The
    // unsigned subtraction stays right across a wrap of Now.
    state_.frameTimes[state_.frameIndex] = now;
    state_.frameIndex = (state_.frameIndex + 1) % 15;
    if (state_.frameIndex == 0) {
        uint32_t elapsed = now - state_.frameTimes[0];
        // No time passed: keep the last figure rather than divide by zero.
        if (elapsed != 0) state_.lastFps = 15000.0f / static_cast<float>(elapsed);
    }
    // The overlay draws only inside an open frame; its text block is made on first use and kept
    // for later frames.
    if (state_.showStats && IsDrawing()) {
        if (!state_.statsText) {
            const float black[4] = {0, 0, 0, 1};
            state_.statsText.reset(TTextBlock::Create("", 512, 512, 0, "__DEFAULT", 16, black));
        }
        TString text = TString::Format(
            "Wendmoor Version %d.%d.%d.%d<br>%f FPS<tab pos='150'>Sprites: %d<br>Mem: %dkB<tab pos='150'>TexMem: "
            "%dkB<br>MaxMem: %dkB<tab pos='150'>MaxTexMem: %dkB<br>",
            4, 0, 18, 1, static_cast<double>(state_.lastFps), GetConfig("current_sprite_count").ToInt(), 0,
            GetConfig("texture_ram_allocated").ToInt() / 1024, 0, GetConfig("max_texture_ram_allocated").ToInt() / 1024);
        // Begin2d fails when a 2d or 3d block is already open; the fill and the text are still
        // issued then, and End2d runs only for a block opened here, so a caller's block stays
        // open.
        bool entered = Begin2d();
        const float clear[4] = {0, 0, 0, 0};
        FillRect(TRect(0, 0, 300, 64), clear);
        if (state_.statsText) {
            state_.statsText->SetText(text);
            state_.statsText->DrawInRect(TRect(0, 0, 512, 512), 1.0f);
        }
        if (entered) End2d();
    }
    // The frame ends here whether or not the overlay was drawn.
    state_.inBeginDraw = false;
    if (Platform()) Platform()->EndDraw(true);
}

void TRenderer::SetFrameTexture(const std::shared_ptr<TTexture>& texture) {
    TPlatform* platform = Platform();
    // Only a texture exactly the size of the platform's mode rect is kept; a null texture, a
    // mismatched one or a missing platform leaves the previous frame texture in place.
    if (!texture || !platform) return;
    const TRect& mode = platform->Data()->modeRect;
    if (texture->GetWidth() == mode.Width() && texture->GetHeight() == mode.Height()) state_.frameTexture = texture;
}

std::shared_ptr<TTexture> TRenderer::TakeFrameTexture() {
    // Leaves the slot empty, so a second call returns null until SetFrameTexture stores a new
    // texture.
    return std::exchange(state_.frameTexture, nullptr);
}

bool TRenderer::DrawsScreenPixels() const {
    // False while a render target is open, whatever the platform reports, since that drawing lands
    // in the target.
    return Platform() && !state_.inBeginRenderTarget && Platform()->DrawsScreenPixels();
}

bool TRenderer::KeepFrame(const TRect& part) { return Platform() && Platform()->KeepFrame(part); }

bool TRenderer::RestoreKeptFrame(const TRect& part) { return Platform() && Platform()->RestoreKeptFrame(part); }

// Without a platform these report nothing: 0 and a default rect.
uint64_t TRenderer::DrawnCount() const { return Platform() ? Platform()->DrawnCount() : 0; }

TRect TRenderer::TakeDrawnBounds() { return Platform() ? Platform()->TakeDrawnBounds() : TRect(); }
