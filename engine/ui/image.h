// TImage: a window showing one picture at its top-left corner, scaled, with an opacity, optional
// mirroring and an optional quarter turn. It takes the size of the scaled (and turned) picture.
#pragma once

#include <memory>

#include "engine/ui/window.h"

class TTexture;

class TImage : public TWindow {
public:
    enum TFlip : uint32_t { kFlipHorizontal = 1, kFlipVertical = 2 };

    TImage();
    ~TImage() override;

    static TWindow* Create();
    static TClassId ClassId();
    const char* GetClassName() const override { return "TImage"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }

    // "image", "mask", "scale", "alpha", "mipmap", "hflip", "vflip", "rotate"; the picture is set
    // before the placement, so that the placement keeps the picture's size.
    void Init(TWindowStyle& style) override;
    // Without the picture its style names (missing or damaged), or with one smaller than its children need, the
    // window grows to hold them and draws a plain panel behind the picture, on which they stay readable. With
    // "fit" a picture that loaded is drawn alone, at its size.
    void PostCreate(TWindowStyle& style) override;
    void Draw() override;
    // Only while the opaque picture fills the whole window.
    bool CoversRect() const override;
    // The flip bits of the style's "hflip" and "vflip".
    static uint32_t ReadFlip(const TWindowStyle& style);

    // Sizes the window to the scaled picture (unchanged without one); a window whose style named a picture holds
    // its children again, on a plain panel where the picture does not.
    void SetTexture(const std::shared_ptr<TTexture>& texture, float scale);
    const std::shared_ptr<TTexture>& GetTexture() const { return texture_; }
    bool HasTexture() const { return texture_ != nullptr; }
    float GetScale() const { return scale_; }
    // A button's state picture that is missing, or a stand-in a few pixels wide, in a larger button: the window
    // takes the button's size and a plain dark panel is drawn behind the picture, on which the button's light words
    // stay readable. A picture of another size is left at its size.
    void FillButton(int32_t width, int32_t height);
    // Opacity; below 1 the window no longer covers what lies below it.
    void SetAlpha(float alpha);
    float GetAlpha() const { return alpha_; }
    void SetFlip(uint32_t flip);
    uint32_t GetFlip() const { return flip_; }
    // A quarter turn clockwise; the window's width and height swap.
    void SetRotate(bool rotate);
    bool IsRotated() const { return rotate_; }

private:
    // The scaled (and turned) picture at the window's top-left corner; empty without one.
    TRect PictureRect() const;
    void FitToTexture();
    void HoldChildren();
    void DrawPlainPanel(const TRect& global);
    // The covers flag: full opacity with a picture without alpha.
    void UpdateCovering();

    std::shared_ptr<TTexture> texture_;
    float scale_ = 1.0f;
    float alpha_ = 1.0f;
    uint32_t flip_ = 0;
    bool rotate_ = false;
    TString pictureName_;      // the picture the style named, whether it loaded or not
    bool fit_ = false;         // the style's "fit": the window was grown around its children on purpose
    // What is drawn behind a picture that does not fill the window: nothing, the light panel of a window whose
    // children reach past its picture, or the dark one of a button.
    enum PlainPanel { kNoPanel, kLightPanel, kDarkPanel };
    PlainPanel plainPanel_ = kNoPanel;
};
