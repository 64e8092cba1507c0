/*
 * Keeps a slider value between 0 and 1 and shows it as a thumb image, a child window, placed along
 * a rail drawn from up to three textures: top, middle and bottom. Init reads the style, sets the
 * textures, sizes the slider's thickness across the rail through UpdateSize, and then places the
 * thumb. A press on the thumb starts a drag that captures the mouse. While dragging, moves set the
 * value and send kSliderValChanged to the parent, and the release sends kSliderMouseUp. A press
 * elsewhere sends a page-up or page-down message instead.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cstdlib>

#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/message.h"
#include "engine/ui/vertex_batch.h"
#include "engine/ui/widget_style.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_style.h"

namespace {

int32_t Scaled(int texels, float scale) {
    return NumberToInteger<int32_t>(texels * scale);
}

}  // namespace

TSlider::TSlider() : thumb_(new TImage()) {}

TSlider::~TSlider() {
    // Once the thumb is attached as a child, the TWindow destructor deletes it with the other
    // children, so it is deleted here only when it never became one.
    if (thumb_->GetParent() != this) delete thumb_;
}

TWindow* TSlider::Create() {
    return new TSlider();
}

TClassId TSlider::ClassId() {
    // The address of each class's own Create function serves as its class id, and IsKindOf
    // compares against it.
    return reinterpret_cast<TClassId>(&TSlider::Create);
}

void TSlider::Init(TWindowStyle& style) {
    TWindow::Init(style);
    // Init may run more than once: the base window is set up each time, but the slider's own setup
    // only the first time.
    if (initialised_) return;
    initialised_ = true;

    // A present "hslider" decides (as a boolean); without it the longer side does.
    bool hasOrientation = style.GetNumber("hslider", -1) >= 0;
    // With no "hslider", a style with w 200 and h 20 gives a horizontal slider.
    horizontal_ = hasOrientation ? style.GetBool("hslider", false) : style.GetNumber("w", 0) > style.GetNumber("h", 0);
    std::shared_ptr<TTexture> rail[kRailPieces];
    const char* const railKeys[kRailPieces] = {"railtop", "railmid", "railbot"};
    TString thumbName = style.GetString("sliderimage", TString());
    TString rollOverName = style.GetString("sliderrollimage", TString());
    SetName(style.GetString("name", TString()).CStr());
    scale_ = ReadScale(style);
    // The offset moves the thumb across the rail: it is the thumb's y when horizontal and its x
    // when vertical.
    crossOffset_ = HoldCoordinate(style.GetInt("yoffset", 0));
    // The thumb is placed here before the textures set the size, so PlaceThumb runs again at the
    // end of Init.
    SetValue(static_cast<float>(style.GetNumber("value", 0)), true);

    for (int piece = 0; piece < kRailPieces; ++piece) {
        TString name = style.GetString(railKeys[piece], TString());
        if (!name.IsEmpty()) rail[piece] = TTexture::Get(name);
    }
    // Pieces whose key is missing stay null, and UpdateSize and Draw skip them.
    SetRailTextures(rail);
    SetThumbTextures(thumbName.IsEmpty() ? nullptr : TTexture::Get(thumbName),
                     rollOverName.IsEmpty() ? nullptr : TTexture::Get(rollOverName));
    PlaceThumb();
}

void TSlider::SetRailTextures(const std::shared_ptr<TTexture> rail[kRailPieces]) {
    std::copy(rail, rail + kRailPieces, railTextures_);
    UpdateSize();
}

void TSlider::SetThumbTextures(const std::shared_ptr<TTexture>& normal, const std::shared_ptr<TTexture>& rollOver) {
    thumbTextures_[0] = normal;
    thumbTextures_[1] = rollOver;
    thumb_->SetTexture(normal, scale_);
    // Attached only once; if the child's OnAttach refuses, the thumb stays unparented and the
    // destructor deletes it.
    if (thumb_->GetParent() != this) AddChild(thumb_, true);
    UpdateSize();
}

// Only the size across the rail changes. Thickness is the larger of the widest scaled rail piece
// and the thumb plus the offset's magnitude. For example, a rail 10 texels wide at scale 2 gives
// 20, and a thumb 16 high with yoffset -6 gives 22, so the thickness is 22.
void TSlider::UpdateSize() {
    int32_t thickness = 0;
    for (const auto& texture : railTextures_) {
        if (texture) thickness = std::max(thickness, Scaled(texture->GetWidth(), scale_));
    }
    int32_t thumbAcross = horizontal_ ? thumb_->GetHeight() : thumb_->GetWidth();
    thickness_ = std::max(thickness, std::abs(crossOffset_) + thumbAcross);
    if (horizontal_) {
        SetSize(GetWidth(), thickness_);
    } else {
        SetSize(thickness_, GetHeight());
    }
}

void TSlider::PlaceThumb() {
    if (horizontal_) {
        // The thumb travels from 0 to the length minus its own size: width 200, thumb 20 and value
        // 0.5 put it at x 90.
        thumb_->MoveTo(static_cast<int32_t>((GetWidth() - thumb_->GetWidth()) * value_), crossOffset_);
    } else {
        thumb_->MoveTo(crossOffset_, static_cast<int32_t>((GetHeight() - thumb_->GetHeight()) * value_));
    }
}

void TSlider::SetValue(float value, bool silent) {
    // Written so that NaN also ends at 0.
    value_ = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f);
    PlaceThumb();
    if (!silent) TellParent(kSliderValChanged);
}

void TSlider::TellParent(int messageType) {
    // A slider without a parent sends nothing; the message carries the slider's name so the parent
    // can tell its sliders apart.
    if (TWindow* parent = GetParent()) parent->SendMessage(new TMessage(messageType, GetName()));
}

void TSlider::SetCapture(bool on) {
    TWindowManager* manager = TWindowManager::Get();
    if (!manager) return;
    if (on) {
        manager->CaptureMouse(this);
    } else {
        manager->ReleaseMouse(this);
    }
}

bool TSlider::IsOnThumb(TPoint point) const {
    return thumb_->GetRect().Contains(point.x, point.y);
}

void TSlider::ShowThumb(bool rollOver) {
    // Falls back to the normal texture when no roll-over texture was given.
    const std::shared_ptr<TTexture>& wanted = rollOver && thumbTextures_[1] ? thumbTextures_[1] : thumbTextures_[0];
    // Calls SetTexture only on a real change, not on every mouse move.
    if (thumb_->GetTexture() != wanted) thumb_->SetTexture(wanted, scale_);
}

bool TSlider::OnMouseDown(TPoint point) {
    if (IsOnThumb(point)) {
        dragging_ = true;
        SetCapture(true);
        return true;
    }
    // The thumb's rect is relative to the slider, the same space the press point is compared in.
    const TRect& thumb = thumb_->GetRect();
    bool beforeThumb = horizontal_ ? point.x < thumb.left : point.y < thumb.top;
    // A press before the thumb pages up and a press after it pages down; either way the press is
    // consumed.
    TellParent(beforeThumb ? kSliderPageUp : kSliderPageDown);
    return true;
}

bool TSlider::OnMouseMove(TPoint point) {
    ShowThumb(IsOnThumb(point) || dragging_);
    // The mouse stays captured while inside or dragging, so the slider still sees the move that
    // leaves it and can reset the roll-over image.
    bool outside = !GetClientRect().Contains(point.x, point.y);
    if (outside && !dragging_) {
        SetCapture(false);
        ShowThumb(false);
    } else {
        SetCapture(true);
    }
    if (!dragging_) return false;
    // A slider without length has no position to take the value from.
    int32_t length = horizontal_ ? GetWidth() : GetHeight();
    if (length <= 0) return true;
    float along = static_cast<float>(horizontal_ ? point.x : point.y);
    // The value is the position over the full length, and SetValue clamps points past either end.
    // For example, x 50 on a 200-long slider gives 0.25, which places a 20-wide thumb at 45.
    SetValue(along / static_cast<float>(length), false);
    return true;
}

bool TSlider::OnMouseUp(TPoint point) {
    if (!dragging_) return false;
    dragging_ = false;
    ShowThumb(IsOnThumb(point));
    // On a release inside the slider the capture is kept for hover tracking; it is released only
    // outside.
    if (!GetClientRect().Contains(point.x, point.y)) {
        SetCapture(false);
        ShowThumb(false);
    }
    TellParent(kSliderMouseUp);
    return true;
}

bool TSlider::OnMouseLeave() {
    // A drag keeps the capture and roll-over image when the pointer leaves.
    if (dragging_) return true;
    ShowThumb(false);
    SetCapture(false);
    return true;
}

void TSlider::Draw() {
    TRenderer* renderer = TRenderer::Get();
    // End2d runs only if this call entered 2-D mode, so a draw nested in another 2-D pass does not
    // end it early.
    bool entered = renderer->Begin2d();
    renderer->SetBlendMode(BlendAlpha);
    renderer->SetCullMode(CullNone);
    const auto& top = railTextures_[kRailTop];
    const auto& middle = railTextures_[kRailMiddle];
    const auto& bottom = railTextures_[kRailBottom];
    int32_t length = horizontal_ ? GetWidth() : GetHeight();
    int32_t topLength = top ? Scaled(top->GetHeight(), scale_) : 0;
    int32_t bottomLength = bottom ? Scaled(bottom->GetHeight(), scale_) : 0;
    // The middle stretches over what the ends leave: length 100 with ends of 10 each draws the
    // middle from 10 to 90. Ends longer than the slider leave it 0, and it is skipped.
    int32_t middleLength = std::max(0, length - topLength - bottomLength);
    if (top) DrawRailPiece(top, 0, topLength);
    if (middle) DrawRailPiece(middle, topLength, middleLength);
    if (bottom) DrawRailPiece(bottom, topLength + middleLength, bottomLength);
    if (entered) renderer->End2d();
}

// One piece as two triangles; the texture's width runs across the slider, its height along it.
void TSlider::DrawRailPiece(const std::shared_ptr<TTexture>& texture, int along, int length) {
    const TTextureData& data = texture->GetTextureData();
    if (data.width == 0 || data.height == 0 || length <= 0) return;
    int32_t width = Scaled(texture->GetWidth(), scale_);
    // Centres the piece across the slider, with integer division: thickness 22 and width 20 give
    // 1.
    float across0 = static_cast<float>((thickness_ - width) / 2);
    float across1 = across0 + static_cast<float>(width);
    float along0 = static_cast<float>(along);
    float along1 = along0 + static_cast<float>(length);
    // Corners in the order of the texture's (left, top), (right, top), (right, bottom), (left, bottom).
    TVec2 corners[4];
    if (horizontal_) {
        corners[0] = TVec2(along0, across0), corners[1] = TVec2(along0, across1);
        corners[2] = TVec2(along1, across1), corners[3] = TVec2(along1, across0);
    } else {
        corners[0] = TVec2(across0, along0), corners[1] = TVec2(across1, along0);
        corners[2] = TVec2(across1, along1), corners[3] = TVec2(across0, along1);
    }
    TQuadUv uv;
    // Only the image part of a possibly larger texture is sampled: an image 30 wide in a texture
    // 32 wide gives 0.9375.
    uv.right = static_cast<float>(data.imageWidth) / static_cast<float>(data.width);
    uv.bottom = static_cast<float>(data.imageHeight) / static_cast<float>(data.height);
    const float white[3] = {1, 1, 1};
    // 2-D coordinates count from the viewport, which stays the screen's: draw at the global place.
    TRect global = GetGlobalRect();
    TVertex quad[4];
    BuildQuadVertices(TVec2(static_cast<float>(global.left), static_cast<float>(global.top)), quad, corners, uv,
                      TMat3(), railOpacity_, white);
    // The quad is split along its 1–3 diagonal into triangles 0-1-3 and 1-2-3.
    TVertex triangles[6] = {quad[0], quad[1], quad[3], quad[1], quad[2], quad[3]};
    VertexBatch::Holder batch;
    VertexBatch::MakeKind2(batch, triangles, 6);
    TRenderer::Get()->SetTexture(texture);
    TRenderer::Get()->DrawVertices(PrimitiveTriangleList, batch->AsSet());
}
