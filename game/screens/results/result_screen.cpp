/*
 * Shares the flow of the level result screens. OnFxCreate gives this window the focus, builds the
 * border and lets the subclass build its effects in BuildEffects, then hides them. PostCreate
 * fills the two-column table, starts the panel's entry and hides the backdrop and continue button.
 * PlaceAtRest starts the border and shows the effects, backdrop and button. IsFxMoving stays true
 * while the border or any effect is live, and the destructor sends "gameover" to the game state.
 */
#include "game/screens/results/result_screen.h"

#include <algorithm>

#include "engine/core/app/game_state.h"
#include "engine/graphics/renderer.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/text.h"
#include "engine/ui/window_manager.h"
#include "game/session/game_session.h"
#include "game/session/scene_session.h"
#include "game/shop/scene/game_interface.h"

namespace {

constexpr int kBorderSegments = 9;
constexpr int kBorderSegmentMs = 400;
constexpr float kPathDepth = 0.2f;
constexpr const char* kBackdrop = "AlphaBackGround";

void SetText(TWindow* window, const TString& text) {
    // Windows that are missing or not TText are left unchanged.
    if (window && window->IsKindOf(TText::ClassId())) static_cast<TText*>(window)->SetText(text);
}

}  // namespace

void LayPath(clsParticleFx& effect, std::span<const OutlineCurve> curves) {
    // Clearing first makes the curves replace any earlier path.
    effect.GetPath().Clear();
    AddCurves(effect.GetPath(), curves, kPathDepth);
}

clsResultScreen::clsResultScreen(const char* musicFile, const char* buttonName)
    : buttonName_(buttonName), music_(musicFile), border_(kBorderSegments, kBorderSegmentMs) {}

clsResultScreen::~clsResultScreen() {
    if (TGameState* state = TGameState::GetInstance()) state->SendEvent("gameover");
}

TString clsResultScreen::ValueText(const clsGameInterface* scene) {
    auto value = [scene](int category) { return scene ? scene->GetEarnings(category) : 0; };
    // Earnings of 12, 5, 0 and 3 with a total of 20 give "$12\n$5\n$0\n$3\n$20".
    return TString::Format("$%d\n$%d\n$%d\n$%d\n$%d", value(clsGameInterface::kPotionEarnings),
                           value(clsGameInterface::kArtifactEarnings), value(clsGameInterface::kFruitEarnings),
                           value(clsGameInterface::kTipEarnings), scene ? scene->GetTotalEarnings() : 0);
}

clsParticleFx& clsResultScreen::AddEffect(const char* file, int pathCapacity) {
    // Effects are kept in the order they are added, and updates and draws follow that order.
    effects_.push_back(std::make_unique<clsParticleFx>(this, file, pathCapacity, TRenderer::Get()));
    return *effects_.back();
}

void clsResultScreen::OnFxCreate() {
    if (TModalWindow* modal = GetModalParent()) modal->SetFocusWindow(this);
    border_.Build(kOutlineB);
    BuildEffects();
    // They stay hidden until PlaceAtRest shows them.
    for (auto& effect : effects_) effect->SetVisible(false);
}

void clsResultScreen::PostCreate(TWindowStyle& style) {
    TWindow::PostCreate(style);
    SetText(FindChild("txtDataDescription"), kRowNames);
    // dynamic_cast gives null when the current scene is no clsGameInterface, and then every row
    // reads $0.
    SetText(FindChild("txtDataValue"), ValueText(dynamic_cast<const clsGameInterface*>(GetSceneSession().currentScene)));
    StartPanelEntry();
    SetWindowVisible(FindChild(kBackdrop), false);
    SetWindowVisible(FindChild(buttonName_), false);
}

void clsResultScreen::PlaceAtRest() {
    clsFxWindow::PlaceAtRest();
    border_.Start();
    for (auto& effect : effects_) effect->SetVisible(true);
    SetWindowVisible(FindChild(kBackdrop), true);
    SetWindowVisible(FindChild(buttonName_), true);
}

void clsResultScreen::OnFxUpdate(int elapsedMs) {
    border_.Update(elapsedMs);
    for (auto& effect : effects_) effect->Update(elapsedMs);
}

void clsResultScreen::OnFxPostDraw() {
    border_.Draw();
    for (auto& effect : effects_) effect->Draw();
}

bool clsResultScreen::IsFxMoving() const {
    return border_.IsLive() ||
           std::any_of(effects_.begin(), effects_.end(), [](const auto& effect) { return effect->IsLive(); });
}

bool clsResultScreen::OnKeyDown(uint8_t key, int) {
    TWindowManager* manager = TWindowManager::Get();
    // Without a window manager the raw key is compared instead.
    int32_t code = manager ? manager->GetKeyCode() : key;
    if (code != kEscapeKey) return false;
    // Escape is consumed even when there is no manager to run the pause script.
    if (manager) manager->DoScriptForWindow(this, kPauseScript);
    return true;
}
