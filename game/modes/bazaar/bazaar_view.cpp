// What the bazaar shows: the description panel, the merchant's message and the money warning, the
// add-ons under the pointer and the one clicked, the frame update and the drawing.
#include <algorithm>
#include <memory>

#include "engine/core/base/clock.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/textblock.h"
#include "engine/graphics/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/modes/bazaar/addon.h"
#include "game/modes/bazaar/bazaar.h"
#include "game/modes/bazaar/bazaar_layout.h"
#include "game/modes/bazaar/find_typed.h"
#include "game/screens/widgets/one_line_text.h"
#include "game/session/game_session.h"
#include "game/shop/assistants/phoenix.h"
#include "game/shop/cauldron/cauldron.h"
#include "game/shop/heroine/player.h"
#include "game/shop/hud/shop_texts.h"
#include "game/shop/items/shelf.h"
#include "game/shop/props/harp.h"
#include "game/shop/props/magic_box.h"

namespace {

// A label key: ShowCost translates it through LabelText and puts the sum after it.
constexpr char kPriceWord[] = "lblPrice";
// Below this size the price would rather take two lines.
constexpr int kCostSmallestSize = 16;

// FindTyped returns null for a child that is missing or of another class, so every text write goes
// through this check.
void SetText(TText* text, const TString& value) {
    if (text) text->SetText(value);
}

// The description panel's picture of an add-on; empty for a kind without one.
TString IconName(const clsAddon& addon) {
    // The level fills the digit after the "0": a level 2 cauldron gives
    // "anim/bazaar/gui_cauldron_02", while the phoenix has one egg picture for every level.
    switch (addon.GetKind()) {
        case clsAddon::kCauldron: return TString::Format("anim/bazaar/gui_cauldron_0%d", addon.GetLevel());
        case clsAddon::kShoes: return TString::Format("anim/bazaar/gui_shoes_0%d", addon.GetLevel());
        case clsAddon::kPhoenix: return "anim/bazaar/gui_egg";
        case clsAddon::kHarp: return TString::Format("anim/bazaar/harp0%d_over", addon.GetLevel());
        case clsAddon::kDrawer: return TString::Format("anim/bazaar/gui_key_0%d", addon.GetLevel());
        default: return TString();
    }
}

// The scale that fits a picture into the description panel's circle.
float IconScale(const TTexture* picture) {
    // Only pictures larger than the circle are shrunk, never enlarged: if the longer side is twice
    // kIconSide, the scale is 0.5. A null picture keeps scale 1.
    if (!picture) return 1.0f;
    float side = static_cast<float>(std::max(picture->GetWidth(), picture->GetHeight()));
    return side > kIconSide ? kIconSide / side : 1.0f;
}

template <class List>
void DrawLastToFirst(const List& list) {
    // "i-- > 0" counts from size()-1 down to 0 and stops at once on an empty list, with no
    // unsigned underflow; null entries are skipped.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]) list[i]->Draw();
}

}  // namespace

void clsBazaar::PostCreate(TWindowStyle& style) {
    // The base call comes first because it makes the child windows that are looked up below.
    TWindow::PostCreate(style);
    descriptionPanel_ = FindTyped<TImage>(*this, "panelDescription");
    if (!descriptionPanel_) return;
    SetWindowVisible(descriptionPanel_, false);
    TRect panel = descriptionPanel_->GetGlobalRect();
    // The icon stands at the panel's global top-left plus kIconOffset; Update(0) applies the new
    // position without moving any animation on.
    icon_->SetPosition(static_cast<float>(panel.left) + kIconOffset.x, static_cast<float>(panel.top) + kIconOffset.y);
    icon_->Update(0.0f);
    // FindPanels must come before HideDescription and ShowScore, which use the container and the
    // score text it finds.
    FindPanels();
    HideDescription();
    ShowScore();
    if (allSold_) ShowMerchantMessage("msgMerchantCompleted");
    mode_ = kBrowsing;
}

void clsBazaar::FindPanels() {
    warningPanel_ = FindTyped<TImage>(*this, "panelMessageWarning");
    descriptionContainer_ = FindTyped<TImage>(*this, "containerDescription");
    messageContainer_ = FindTyped<TImage>(*this, "containerMessage");
    buyButton_ = FindTyped<TButton>(*this, "btn_buy");
    cancelButton_ = FindTyped<TButton>(*this, "btn_cancel");
    nameText_ = FindTyped<TText>(*this, "txtAddonName");
    descriptionText_ = FindTyped<TText>(*this, "txtAddonDescription");
    costText_ = FindTyped<TText>(*this, "txtAddonCost");
    // The layout's own font size is the largest size ShowCost lets the price shrink from.
    if (costText_ && costText_->GetTextBlock()) costSize_ = costText_->GetTextBlock()->size;
    merchantText_ = FindTyped<TText>(*this, "txtMessageMerchant");
    scoreText_ = FindTyped<TText>(*this, "txtScore");
    doneButton_ = FindTyped<TButton>(*this, "btnBazaarDone");
    SetWindowVisible(warningPanel_, false);
    SetWindowVisible(descriptionContainer_, false);
    SetWindowVisible(messageContainer_, false);
}

void clsBazaar::HideDescription() {
    SetWindowVisible(descriptionPanel_, false);
    SetWindowVisible(descriptionContainer_, false);
    icon_->SetVisible(false);
    icon_->Update(0.0f);
}

// Hovering shows an add-on without buttons, and a click (OnMouseDown) shows it with buy and
// cancel; a null add-on hides the whole description.
void clsBazaar::ShowDescription(clsAddon* addon, bool withButtons) {
    if (!addon) {
        HideDescription();
        return;
    }
    SetWindowVisible(descriptionPanel_, true);
    SetWindowVisible(descriptionContainer_, true);
    SetText(nameText_, addon->GetName());
    SetText(descriptionText_, addon->GetDescription());
    ShowCost(addon->GetCost());
    TString icon = IconName(*addon);
    if (!icon.IsEmpty()) {
        std::shared_ptr<TTexture> picture = icon_->GetSceneTexture(icon);
        icon_->SetTexture(picture);
        float scale = IconScale(picture.get());
        // iconScale_ keeps the scale applied so far, and the call gets the ratio of new to old:
        // going from 0.5 to 0.25 passes 0.5.
        if (scale != iconScale_) icon_->SetScale(scale / iconScale_);
        iconScale_ = scale;
        icon_->SetVisible(true);
        icon_->Update(0.0f);
    }
    SetWindowVisible(buyButton_, withButtons);
    SetWindowVisible(cancelButton_, withButtons);
}

// The sum never parts from its sign.
void clsBazaar::ShowCost(int cost) {
    // With a cost of 25 the text is the translated price word followed by " $ 25"; the size may
    // then drop from costSize_ down to kCostSmallestSize.
    SetText(costText_, LabelText(kPriceWord) + TString::Format(" $ %d", cost));
    if (costText_ && costText_->GetTextBlock())
        ShrinkToOneLine(*costText_->GetTextBlock(), {costSize_, kCostSmallestSize});
}

int clsBazaar::CostLines() const {
    // The line count matters only while both the panel and the description container are visible;
    // otherwise this reports 0.
    bool shown = costText_ && costText_->GetTextBlock() && descriptionPanel_ && descriptionContainer_ &&
                 descriptionPanel_->HasFlags(kWindowVisible) && descriptionContainer_->HasFlags(kWindowVisible);
    return shown ? costText_->GetTextBlock()->GetLineCount() : 0;
}

void clsBazaar::ShowMerchantMessage(const TString& label) {
    HideDescription();
    // The merchant's message reuses the description panel as its background, with the message
    // container in place of the description container.
    SetWindowVisible(descriptionPanel_, true);
    SetWindowVisible(messageContainer_, true);
    SetWindowVisible(doneButton_, false);
    SetText(merchantText_, LabelText(label));
}

void clsBazaar::ShowMoneyWarning() {
    HideDescription();
    // While mode_ is kMoneyWarning, OnMouseMove clears the hover and lights nothing up.
    mode_ = kMoneyWarning;
    SetWindowVisible(warningPanel_, true);
    SetWindowVisible(doneButton_, false);
}

void clsBazaar::ShowScore() { SetText(scoreText_, TString::Format("$%d", GetLevelFlow().playerMoney)); }

void clsBazaar::Deselect() {
    // Only the add-on's state is reset; the description stays as it is.
    if (selected_) selected_->SetState(clsAddon::kNormal, false);
    selected_ = nullptr;
}

bool clsBazaar::OnMouseMove(TPoint point) {
    clsGameInterface::OnMouseMove(point);
    if (mode_ == kMoneyWarning) {
        hovered_ = nullptr;
        return true;
    }
    // A tag stands for its add-on: pointing at either lights the add-on up.
    clsAddon* candidate = nullptr;
    // Tags are tried from last to first, and the first hit is kept; a hit tag wins over any add-on
    // rectangle.
    for (size_t i = priceTags_.size(); i-- > 0 && !candidate;)
        if (priceTags_[i]->Contains(point)) candidate = priceTags_[i]->GetAddon();
    for (size_t i = addons_.size(); i-- > 0;) {
        clsAddon* addon = addons_[i].get();
        // The selected add-on is skipped so that it keeps kSelected; every other selectable add-on
        // is set to kOver or kNormal on each move.
        if (!addon->IsSelectable() || addon == selected_) continue;
        if (!candidate && addon->GetWorldRect().Contains(point)) candidate = addon;
        addon->SetState(addon == candidate ? clsAddon::kOver : clsAddon::kNormal, false);
    }
    // The description changes only when the hovered add-on changes, and never while something is
    // selected, so a selection's buttons stay in place.
    if (candidate != hovered_) {
        hovered_ = candidate;
        if (!selected_) ShowDescription(hovered_, false);
    }
    return true;
}

bool clsBazaar::OnMouseDown(TPoint point) {
    // A click on nothing, or on the add-on already selected, is still reported as handled, but
    // changes nothing.
    if (!hovered_ || hovered_ == selected_) return true;
    if (selected_) selected_->SetState(clsAddon::kNormal, false);
    selected_ = hovered_;
    selected_->SetState(clsAddon::kSelected, false);
    ShowDescription(selected_, true);
    return true;
}

bool clsBazaar::OnAnimate() {
    clsGameInterface::OnAnimate();
    // Without a clock, now equals the last time and dt is 0. The unsigned difference survives a
    // wrap: from 4294967290 to 6 it is 12 ms, so dt is 0.012.
    uint32_t now = GetClock() ? GetClock()->GetTime() : lastFrameMs_;
    float dt = static_cast<float>(now - lastFrameMs_) / 1000.0f;
    lastFrameMs_ = now;
    if (ShelfSlot()) ShelfSlot()->Update(dt);
    if (HeroineSlot()) HeroineSlot()->Update(dt);
    icon_->Update(dt);
    for (size_t i = addons_.size(); i-- > 0;) addons_[i]->Update(dt);
    DeleteReleasedObjects();
    return true;
}

void clsBazaar::Draw() {
    TRenderer* renderer = TRenderer::Get();
    // Everything is drawn back to front, with the windows last. Begin2d is called only when not
    // already in 2D, and End2d only when this call began it, so an outer 2D pass stays open.
    if (!renderer || !HeroineSlot()) return;
    bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    ShelfSlot()->Draw();
    DrawLastToFirst(MagicBoxList());
    HeroineSlot()->Draw();
    TableSlot()->Draw();
    PerchSlot()->Draw();
    if (PhoenixSlot()) PhoenixSlot()->Draw();
    HarpSlot()->Draw();
    DrawLastToFirst(CauldronList());
    DrawLastToFirst(addons_);
    DrawLastToFirst(priceTags_);
    TWindow::Draw();
    if (entered) renderer->End2d();
}

void clsBazaar::PostDraw() {
    TRenderer* renderer = TRenderer::Get();
    if (!renderer) return;
    bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    // The icon is drawn after every window, so it stands above the description panel drawn in
    // Draw.
    icon_->Draw();
    TWindow::PostDraw();
    if (entered) renderer->End2d();
}
