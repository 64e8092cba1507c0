/*
 * A bucket prop that stands idle, plays a sound and an eating animation when fed, and stands again
 * once that animation ends; the preload function registers the same assets and the shadow
 * beforehand.
 */
#include "game/shop/props/bucket.h"

#include "game/shop/objects/game_scene.h"

namespace {

constexpr char kStandTexture[] = "anim/bucket/bucket_stand";
constexpr char kEatTexture[] = "anim/bucket/bucket_eat";
constexpr char kEatSound[] = "audio/sfx/piranha_trash";
const TVec2 kBucketShadowOffset{13.0f, -13.0f};
constexpr float kBucketShadowScale = 0.7f;

}  // namespace

clsBucket::clsBucket(iGameScene* owner) : clsActor(owner) {
    AddShadow(kBucketShadowOffset.x, kBucketShadowOffset.y, kBucketShadowScale);
    RefreshAnimation();
}

void clsBucket::RefreshAnimation() {
    ShowAnimation(kStandTexture, "DoAnim", kStanding);
}

void clsBucket::OnMoveEnded() {
    // Only the end of the eating animation switches back; ends of the standing animation change
    // nothing.
    if (GetState() == kEating) RefreshAnimation();
}

void clsBucket::PlayEat() {
    PlaySound(kEatSound);
    ShowAnimation(kEatTexture, "DoAnim", kEating);
}

void PreloadBucketAnims(iGameAssets& assets) {
    clsActor::PreloadShadow(assets);
    assets.AddPreloadAnim(kStandTexture);
    assets.AddPreloadAnim(kEatTexture);
    assets.AddPreloadSound(kEatSound);
}
