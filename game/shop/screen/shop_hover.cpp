// What the mouse points at: on every move the hover test looks for the object under the cursor in a
// fixed order (customers and their money, the phoenix, the ingredient boxes, the finished potions,
// the cauldrons, the bucket, harp and plant, the shelf, the recipe book's potion), lights up the
// cauldron whose mouth is pointed at, and shows the hand over an object and the arrow elsewhere.
#include "engine/graphics/sprite.h"
#include "game/session/game_session.h"
#include "game/shop/assistants/phoenix.h"
#include "game/shop/cauldron/cauldron.h"
#include "game/shop/customers/customer.h"
#include "game/shop/items/ingredient_graph.h"
#include "game/shop/items/object_required.h"
#include "game/shop/items/potion_graph.h"
#include "game/shop/items/shelf.h"
#include "game/shop/props/bucket.h"
#include "game/shop/props/harp.h"
#include "game/shop/props/magic_book_paper.h"
#include "game/shop/props/magic_box.h"
#include "game/shop/props/plant.h"
#include "game/shop/screen/shop_game.h"

namespace {

// Hit tests of the framework sprites: pixels drawn at least half opaque (a soft edge or a shade
// over the piece behind leaves it its click), or the rectangle alone.
constexpr int kOpaquePixels = 128;
constexpr int kRectangleOnly = -1;
// Its own picture alone: a body's shadow, bar and bubbles attached to it take no click.
constexpr int kItselfOnly = 0;

// A customer who waits to be asked, to tell its wish or to be handed what it wants.
bool IsWaiting(const clsClient* customer) {
    int service = customer ? customer->GetServiceState() : 0;
    return service >= clsClient::kWaitingForAttention && service <= clsClient::kWaitingForItems;
}

}  // namespace

bool clsShopGame::OnMouseMove(TPoint point) {
    clsGameInterface::OnMouseMove(point);
    if (state_ == kFinishing || state_ == kResultShown) return false;
    bool wasHovering = hoverObject_ != nullptr;
    Hover hover = FindHover(point);
    hoverKind_ = hover.kind;
    hoverObject_ = hover.object;
    clsGameSession* session = clsGameSession::Instance();
    if (!wasHovering && hoverObject_) session->SetCursor(clsGameSession::kHandCursor, false);
    if (wasHovering && !hoverObject_) session->SetCursor(clsGameSession::kArrowCursor, false);
    return true;
}

// The first object found, in the order a player sees them stacked; the floor when none.
clsShopGame::Hover clsShopGame::FindHover(TPoint point) {
    Hover hover = HoverPlaces(point);
    if (!hover.object) hover = HoverPhoenix(point);
    if (!hover.object) hover = HoverMagicBoxes(point);
    if (!hover.object) hover = HoverPickups(point);
    if (!hover.object) hover = HoverCauldrons(point);
    if (!hover.object) hover = HoverProps(point);
    if (!hover.object) hover = HoverShelf(point);
    if (!hover.object) hover = HoverBookPotion(point);
    return hover;
}

bool clsShopGame::SpriteHit(clsSpriteObject* sprite, TPoint point, int threshold, int depth) const {
    return sprite && sprite->GetFrameworkSprite()->HitTest(point, hoverSprite_->GetState(), threshold, depth);
}

// The money on a place without a waiting customer, first: it lies over the customers in front of
// it. Then a waiting customer on its body or on its shown request.
clsShopGame::Hover clsShopGame::HoverPlaces(TPoint point) {
    for (CustomerPlace& place : places_)
        if (!IsWaiting(place.customer) && SpriteHit(place.moneyItem, point, kRectangleOnly))
            return {kHoverMoney, place.moneyItem};
    for (CustomerPlace& place : places_) {
        clsClient* customer = place.customer;
        if (!IsWaiting(customer)) continue;
        clsAnimatedSprite* bubble = customer->GetRequestBubble();
        bool bubbleHit = bubble && bubble->IsVisible() && SpriteHit(bubble, point, kOpaquePixels);
        if (bubbleHit || SpriteHit(customer->GetBody(), point, kOpaquePixels, kItselfOnly))
            return {kHoverCustomer, customer->GetBody()};
    }
    return {};
}

// The ingredient the phoenix holds, else the phoenix itself.
clsShopGame::Hover clsShopGame::HoverPhoenix(TPoint point) {
    if (!phoenix_) return {};
    clsIngredientGraph* held = phoenix_->GetHeldIngredient();
    if (held && SpriteRectContains(held->GetIcon(), point)) return {kHoverPhoenixItem, held->GetIcon()};
    if (SpriteHit(phoenix_->GetBody(), point, kOpaquePixels)) return {kHoverPhoenix, phoenix_->GetBody()};
    return {};
}

clsShopGame::Hover clsShopGame::HoverMagicBoxes(TPoint point) {
    for (auto& box : magicBoxes_)
        if (box->HitTest(point)) return {kHoverMagicBox, box->GetIngredient()->GetIcon()};
    return {};
}

clsShopGame::Hover clsShopGame::HoverPickups(TPoint point) {
    for (size_t i = pickups_.size(); i-- > 0;)
        if (SpriteRectContains(pickups_[i].potion, point)) return {kHoverPickup, pickups_[i].potion};
    return {};
}

// A cauldron's mouth, fire or drain. A cauldron whose pot shows at the point takes it (the front one
// first; a click on its side goes into its mouth), else one whose zone holds it. The cauldron
// whose mouth is pointed at lights up.
clsShopGame::Hover clsShopGame::HoverCauldrons(TPoint point) {
    auto zoneKind = [point](const clsCauldron& cauldron) {
        return cauldron.GetMouthZone().Contains(point)   ? kHoverCauldronMouth
               : cauldron.GetFireZone().Contains(point)  ? kHoverCauldronFire
               : cauldron.GetEmptyZone().Contains(point) ? kHoverCauldronEmpty
                                                          : kHoverNothing;
    };
    Hover hover;
    for (auto& cauldron : cauldrons_) {
        if (!SpriteHit(cauldron->GetBody(), point, kOpaquePixels, kItselfOnly)) continue;
        int kind = zoneKind(*cauldron);
        hover = {kind == kHoverNothing ? kHoverCauldronMouth : kind, cauldron->GetBody()};
        break;
    }
    for (size_t i = cauldrons_.size(); !hover.object && i-- > 0;)
        if (int kind = zoneKind(*cauldrons_[i]); kind != kHoverNothing) hover = {kind, cauldrons_[i]->GetBody()};
    for (auto& cauldron : cauldrons_)
        cauldron->SetHighlight(hover.kind == kHoverCauldronMouth && hover.object == cauldron->GetBody());
    return hover;
}

clsShopGame::Hover clsShopGame::HoverBucket(TPoint point) {
    if (SpriteHit(bucket_->GetBody(), point, kOpaquePixels)) return {kHoverBucket, bucket_->GetBody()};
    return {};
}

clsShopGame::Hover clsShopGame::HoverProps(TPoint point) {
    if (Hover bucket = HoverBucket(point); bucket.object) return bucket;
    if (harp_ && SpriteHit(harp_->GetBody(), point, kOpaquePixels)) return {kHoverHarp, harp_->GetBody()};
    return HoverPlant(point);
}

// The plant, or its balloon where it shows.
clsShopGame::Hover clsShopGame::HoverPlant(TPoint point) {
    if (!plant_) return {};
    clsSprite* balloon = plant_->GetHoverSprite();
    bool balloonHit = balloon && balloon->IsVisible() && SpriteHit(balloon, point, kOpaquePixels);
    if (balloonHit || SpriteHit(plant_->GetBody(), point, kOpaquePixels)) return {kHoverPlant, plant_->GetBody()};
    return {};
}

// An artifact on a slot where its picture shows (the first slot, drawn in front, first), else a place
// of the drawer, with or without a potion.
clsShopGame::Hover clsShopGame::HoverShelf(TPoint point) {
    for (int slot = 0; slot < shelf_->GetSlotCount(); ++slot) {
        clsObjectRequired* item = shelf_->GetSlotItem(slot);
        if (item && SpriteHit(item->GetSprite(), point, kOpaquePixels)) return {kHoverArtifact, item->GetSprite()};
    }
    int spot = 0;
    if (!shelf_->FindSpotAt(point, spot)) return {};
    clsObjectRequired* stored = shelf_->GetSpotItem(spot);
    if (stored && stored->GetSprite()) return {kHoverStoredPotion, stored->GetSprite()};
    return {kHoverEmptySpot, shelf_->GetSpotSprite(spot)};
}

clsShopGame::Hover clsShopGame::HoverBookPotion(TPoint point) {
    clsAnimatedSprite* potion = magicBook_->GetPotion().GetSprite();
    if (potion && potion->IsVisible() && SpriteHit(potion, point, kRectangleOnly)) return {kHoverBookPotion, potion};
    return {};
}
