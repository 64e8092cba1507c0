/*
 * Builds animated textures from an animation description and its picture sheet, shares each
 * through the asset manager under the key image:mask:file, and draws whichever frame is current.
 * Get loads the description, lets a given image or mask name override its own, loads the sheet
 * through LoadSheet and then checks the frame boxes against the sheet's size. Draw turns the
 * current frame's registration point, transform, cut and alpha into the state handed to
 * TTexture::Draw.
 */
#include "engine/graphics/animated_texture.h"

#include <algorithm>

#include "engine/graphics/anim_frame_cut.h"
#include "engine/graphics/sprite_state.h"

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const TString& image, const TString& mask,
                                                        const TString& file) {
    TString key = image + ":" + mask + ":" + file;
    TAssetManager* manager = GetAssetManager();
    if (manager)
        if (auto live = AssetCast<TAnimatedTexture>(manager->FindAsset(key))) return live;
    auto texture = std::make_shared<TAnimatedTexture>();
    if (manager) manager->StoreAsset(key, texture);
    AnimSequence& sequence = texture->sequence_;
    if (!sequence.Load(file)) return nullptr;
    if (!image.IsEmpty()) sequence.image = image;
    if (!mask.IsEmpty()) sequence.mask = mask;
    if (!texture->LoadSheet()) return nullptr;
    // Needs the sheet's pixel size, which is known only once LoadSheet has succeeded.
    sequence.RefuseBoxesOutside(texture->GetTextureData().imageWidth, texture->GetTextureData().imageHeight);
    return texture;
}

// Tried with the description's folder first, then as written.
bool TAnimatedTexture::LoadSheet() {
    TTextureData& data = GetTextureData();
    const AnimSequence& s = sequence_;
    auto load = [&](const TString& image, const TString& mask) {
        data.flags = static_cast<uint8_t>((data.flags | kTextureAlpha) & ~kTextureAlphaByImage);
        return LoadTextureData(&data, image, mask);
    };
    // With folder "anims/" and image "hero.png", tries "anims/hero.png" first and then "hero.png".
    if (s.mask.IsEmpty()) return load(s.folder + s.image, TString()) || load(s.image, TString());
    return load(s.folder + s.image, s.folder + s.mask) || load(s.image, s.mask);
}

const AnimFrame* TAnimatedTexture::CurrentFrame() const {
    int frame = sequence_.currentFrame;
    if (frame < 0 || frame >= sequence_.FrameCount()) return nullptr;
    return &sequence_.frames[static_cast<size_t>(frame)];
}

int TAnimatedTexture::GetWidth() const {
    const AnimFrame* frame = CurrentFrame();
    return frame ? frame->w : 0;
}

int TAnimatedTexture::GetHeight() const {
    const AnimFrame* frame = CurrentFrame();
    return frame ? frame->h : 0;
}

void TAnimatedTexture::SetCurrentFrame(int frame) {
    // -1 clears the frame, so width and height read 0 and Draw draws nothing; values outside -1 to
    // count - 1 leave the current frame as it is.
    if (frame >= -1 && frame < sequence_.FrameCount()) sequence_.currentFrame = frame;
}

bool TAnimatedTexture::GetRegistrationPoint(int frame, int* x, int* y) const {
    if (frame < 0 || frame >= sequence_.FrameCount()) return false;
    *x = sequence_.frames[static_cast<size_t>(frame)].regx;
    *y = sequence_.frames[static_cast<size_t>(frame)].regy;
    return true;
}

void TAnimatedTexture::Draw(const TSpriteState& drawState) {
    const AnimFrame* frame = CurrentFrame();
    if (!frame) return;
    TSpriteState state = drawState;
    if (!(state.flags & TSpriteState::kUseAnchor)) {
        float x = static_cast<float>(frame->regx), y = static_cast<float>(frame->regy);
        // A mirrored axis measures the point from the other edge: w 64 and regx 10 give an anchor
        // x of 54.
        if (state.flags & TSpriteState::kMirrorX) x = static_cast<float>(frame->w) - x;
        if (state.flags & TSpriteState::kMirrorY) y = static_cast<float>(frame->h) - y;
        state.anchor = TVec2(x, y);
        state.flags |= TSpriteState::kUseAnchor;
    }
    if (frame->HasTransform()) {
        const float* f = frame->xform;
        // The six values are laid out as the rows (f0, f1, 0), (f2, f3, 0), (f4, f5, 1), with f4
        // and f5 in the translation row.
        TMat3 xform(f[0], f[1], 0, f[2], f[3], 0, f[4], f[5], 1);
        state.transform = TMat3::Multiply(xform, state.transform);
    }
    // A zero-width frame skips the cut; a failed cut draws nothing at all.
    if (frame->w != 0 && !CutToStoredPicture(*frame, &state)) return;
    // A frame alpha of 0.5 on a colour alpha of 0.8 draws at 0.4.
    state.colour[3] *= frame->alpha;
    TTexture::Draw(state);
}

void RegisterAnimatedTextureAssetKinds() {
    TAssetKind kind;
    kind.classId = TAnimatedTexture::ClassId();
    // Matches the key Get builds from an empty image and mask, "::" + file, so both routes find
    // the same texture.
    kind.makeKey = [](const TString& fileName, const TString&) { return TString("::") + fileName; };
    kind.load = [](const TString& fileName, const TString&) -> std::shared_ptr<TAsset> {
        return TAnimatedTexture::Get(TString(), TString(), fileName);
    };
    RegisterAssetKind("xml", kind);
    RegisterAssetKind("anm", kind);
}
