/*
 * Makes a price tag out of two sprites: a tag picture taken from the scene's textures, and a text
 * sprite that carries the cost. SetPosition moves both parts together; the picture is placed at
 * the position, and the text sits kTextOffset away from it through a translation in its transform.
 * Contains tests only the picture's rectangle, so the tag takes clicks only where its picture
 * lies. SetText keeps a copy of the text for GetText.
 */
#include "game/modes/bazaar/price_tag.h"

#include "engine/graphics/sprite_state.h"
#include "engine/graphics/text_sprite.h"
#include "game/shop/hud/shop_texts.h"
#include "game/shop/objects/scene_sprite.h"

namespace {

constexpr char kTagPicture[] = "anim/bazaar/shop_price";
constexpr int kTextWidth = 60, kTextHeight = 50;
constexpr int kTextFlags = 0x14;
constexpr int kTextSize = 20;
constexpr float kTextColor[4] = {0.278f, 0.012f, 0.059f, 1.0f};
// Where the text box's anchor (its left edge, half way down) stands from the tag's centre: the cost
// stands right of the tag's "$", in the middle of its height.
const TVec2 kTextOffset{-8.0f, 0.0f};

}  // namespace

BazaarPriceTag::BazaarPriceTag(iGameScene* owner, const TVec2& position, clsAddon* addon)
    : label_(TTextSprite::Create(kTextWidth, kTextHeight, kTextFlags, ScriptTextFont().CStr(), kTextSize, kTextColor,
                                 0)),
      background_(std::make_unique<clsSprite>(owner)),
      addon_(addon) {
    background_->SetTexture(background_->GetSceneTexture(kTagPicture));
    // The constructor places both parts through SetPosition, so they start out aligned.
    SetPosition(position);
}

BazaarPriceTag::~BazaarPriceTag() = default;

void BazaarPriceTag::SetPosition(const TVec2& position) {
    position_ = position;
    background_->SetPositionV(position);
    background_->Update(0.0f);
    TSpriteState& state = label_->GetState();
    // Only entries 6 and 7 are set on an identity matrix, which moves the text without scaling or
    // turning it. A tag at (100, 200) puts the text's anchor at (92, 200).
    state.transform = TMat3();
    state.transform.m[6] = position.x + kTextOffset.x;
    state.transform.m[7] = position.y + kTextOffset.y;
}

void BazaarPriceTag::SetText(const TString& text) {
    text_ = text;
    static_cast<TTextSprite&>(*label_).SetText(text);
}

bool BazaarPriceTag::Contains(TPoint point) const { return background_->GetWorldRect().Contains(point); }

void BazaarPriceTag::Draw() {
    background_->Draw();
    // The label is drawn with a default state, so its placement comes only from the transform set
    // in SetPosition.
    label_->Draw(TSpriteState(), -1);
}
