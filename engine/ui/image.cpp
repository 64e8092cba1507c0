#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/log.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite_state.h"
#include "engine/graphics/texture.h"
#include "engine/ui/widget_style.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_style.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;
// The plain panel drawn where a picture does not hold the window's children: light, so that the dark words
// dialogs write on their panels stay readable, in a dark frame. Behind a button's picture it is dark all
// through, as the words on buttons are light.
constexpr float kPlainPanelFill[4] = {0.95f, 0.87f, 0.68f, 1.0f};
constexpr float kPlainPanelFrame[4] = {0.23f, 0.13f, 0.2f, 1.0f};
constexpr int32_t kPlainPanelFrameWidth = 3;
// A button's picture narrower or lower than this is a stand-in (a placeholder left in the art), too small for
// the button's words to stand on: it stands on the dark panel. A button's picture of any other size is drawn
// at its size, with what lies behind the button around it.
constexpr int32_t kButtonPictureMinimum = 8;

void Invalidate() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->Invalidate();
}

int32_t ScaledExtent(int texels, float scale) {
    return NumberToInteger<int32_t>(texels * scale + 0.5f);
}

}  // namespace

TImage::TImage() { SetClassFlags(kWindowInTargetPass, true); }

TImage::~TImage() = default;

TWindow* TImage::Create() {
    return new TImage();
}

TClassId TImage::ClassId() {
    return reinterpret_cast<TClassId>(&TImage::Create);
}

void TImage::Init(TWindowStyle& style) {
    TString image = style.GetString("image", TString());
    TString mask = style.GetString("mask", TString());
    float scale = ReadScale(style);
    bool alpha = style.GetBool("alpha", false);
    bool mipmap = style.GetBool("mipmap", false);
    flip_ = ReadFlip(style);
    rotate_ = style.GetBool("rotate", false);

    int options = (alpha ? TTexture::kAlphaOn : 0) | (mipmap ? TTexture::kMipmap : 0);
    std::shared_ptr<TTexture> texture;
    if (!image.IsEmpty() && !mask.IsEmpty()) {
        texture = TTexture::GetWithOptions(image, mask, options);
    } else if (!image.IsEmpty()) {
        texture = TTexture::Get(image, options);
    }
    SetTexture(texture, scale);
    pictureName_ = image;
    TWindow::Init(style);
}

void TImage::PostCreate(TWindowStyle& style) {
    fit_ = style.GetBool("fit", false);
    if (!pictureName_.IsEmpty()) HoldChildren();
    // A picture that did not load is logged where it is loaded.
    TRect picture = PictureRect();
    if (plainPanel_ != kNoPanel && texture_)
        LogPrintf("Picture %s (%d x %d) is too small for what window %s holds (%d x %d): a plain panel stands in",
                  pictureName_.CStr(), picture.Width(), picture.Height(), GetName().CStr(), GetWidth(), GetHeight());
    TWindow::PostCreate(style);
}

void TImage::HoldChildren() {
    // A window sized by a picture that did not load, or that is smaller than its children need, would hide them
    // and their clicks: it takes the room they need, so that they still show and take clicks, and a plain panel
    // behind the picture keeps their words readable. A window fitted around its children on purpose shows its
    // picture with what lies behind around it.
    plainPanel_ = kNoPanel;
    if (GetChildren().empty()) return;
    FitToChildren();
    TRect picture = PictureRect();
    bool pastPicture = picture.Width() < GetWidth() || picture.Height() < GetHeight();
    plainPanel_ = pastPicture && !(fit_ && texture_) ? kLightPanel : kNoPanel;
}

void TImage::FillButton(int32_t width, int32_t height) {
    TRect picture = PictureRect();
    bool standIn = picture.Width() < kButtonPictureMinimum || picture.Height() < kButtonPictureMinimum;
    if (!standIn || (picture.Width() >= width && picture.Height() >= height)) return;
    SetSize(std::max(width, picture.Width()), std::max(height, picture.Height()));
    plainPanel_ = kDarkPanel;
}

uint32_t TImage::ReadFlip(const TWindowStyle& style) {
    uint32_t flip = style.GetBool("hflip", false) ? kFlipHorizontal : 0u;
    return flip | (style.GetBool("vflip", false) ? kFlipVertical : 0u);
}

void TImage::SetTexture(const std::shared_ptr<TTexture>& texture, float scale) {
    texture_ = texture;
    scale_ = scale;
    FitToTexture();
    // A window whose style named a picture keeps holding its children with a picture given later.
    if (!pictureName_.IsEmpty()) HoldChildren();
    UpdateCovering();
    Invalidate();
}

TRect TImage::PictureRect() const {
    if (!texture_) return TRect();
    int32_t width = ScaledExtent(texture_->GetWidth(), scale_);
    int32_t height = ScaledExtent(texture_->GetHeight(), scale_);
    if (rotate_) std::swap(width, height);
    return TRect(0, 0, width, height);
}

void TImage::FitToTexture() {
    if (!texture_) return;
    TRect picture = PictureRect();
    SetSize(picture.Width(), picture.Height());
}

bool TImage::CoversRect() const {
    // Grown past its picture (fitted around children, zoomed), the window shows what lies behind it.
    TRect picture = PictureRect();
    return TWindow::CoversRect() && picture.Width() >= GetWidth() && picture.Height() >= GetHeight();
}

void TImage::SetAlpha(float alpha) {
    alpha_ = alpha;
    UpdateCovering();
    Invalidate();
}

void TImage::UpdateCovering() {
    bool covers = alpha_ == 1.0f && texture_ && !texture_->HasAlpha();
    SetFlags(covers ? (GetFlags() | kWindowCovers) : (GetFlags() & ~kWindowCovers));
}

void TImage::SetFlip(uint32_t flip) {
    flip_ = flip;
    Invalidate();
}

void TImage::SetRotate(bool rotate) {
    if (rotate == rotate_) return;
    rotate_ = rotate;
    FitToTexture();
    Invalidate();
}

void TImage::DrawPlainPanel(const TRect& global) {
    TRenderer* renderer = TRenderer::Get();
    renderer->FillRect(global, kPlainPanelFrame);
    if (plainPanel_ == kDarkPanel) return;
    TRect inside(global.left + kPlainPanelFrameWidth, global.top + kPlainPanelFrameWidth,
                 global.right - kPlainPanelFrameWidth, global.bottom - kPlainPanelFrameWidth);
    renderer->FillRect(inside, kPlainPanelFill);
}

void TImage::Draw() {
    // 2-D coordinates count from the viewport, which stays the screen's: draw at the global place.
    TRect global = GetGlobalRect();
    if (plainPanel_ != kNoPanel) DrawPlainPanel(global);
    if (!texture_) return;
    TRenderer* renderer = TRenderer::Get();
    bool entered = renderer->Begin2d();
    TSpriteState state(TVec2(static_cast<float>(global.left), static_cast<float>(global.top)), alpha_, scale_,
                       flip_ | TSpriteState::kUseAnchor);
    if (rotate_) {
        // Turned clockwise the picture's left edge becomes its top: move it right by its height.
        state.transform.m[6] += static_cast<float>(GetWidth());
        state.transform.Rotate(kQuarterTurn);
    }
    texture_->Draw(state);
    if (entered) renderer->End2d();
}
