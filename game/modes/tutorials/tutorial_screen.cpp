/*
 * Shared machinery behind the shop tutorials. The constructor binds the two script functions and
 * the probe fields, and the destructor undoes both, since the probe lambdas capture this. Each
 * frame advances the shop in a fixed order, then the derived tutorial's step, its pointers and its
 * customer watch. Step 0 loops on the overlay fade until StartWhenOverlayGone moves to step 1, and
 * LeaveShop ends the tutorial.
 */
#include "game/modes/tutorials/tutorial_screen.h"

#include <string>

#include "engine/sound/sound.h"
#include "game/data/game_manager.h"
#include "game/session/game_probe.h"
#include "game/shop/assistants/radaduvoz.h"
#include "game/shop/heroine/player.h"
#include "game/shop/objects/scene_sprite.h"

namespace {

// The arrow at the book's first tab; each next tab stands one step lower.
const TVec2 kFirstTabArrow{623.0f, 33.0f};
// A potion at index i of the level's shown list gets its arrow at y = 33 + 30 * i; index 2 gives y
// 93.
constexpr float kTabStep = 30.0f;

void SetInsideGame(bool inside) {
    if (GameManager* manager = GameManager::Get()) manager->InsideGame(inside);
}

}  // namespace

clsTutorialScreen::clsTutorialScreen(const Options& options)
    : clsTutorial(this, options.textPrefix), options_(options) {
    // Binding through clsTutorial's virtual members lets script calls reach the derived tutorial's
    // overrides.
    functions_.Bind("tutorialNextState", static_cast<clsTutorial*>(this), &clsTutorial::tutorialNextState);
    functions_.Bind("finalizeTutorial", static_cast<clsTutorial*>(this), &clsTutorial::finalizeTutorial);
    GameProbe& probe = GameProbe::Get();
    probe.Add(this, "tutorial", [this] { return std::to_string(GetStep()); });
    probe.Add(this, "arrow", [this] {
        clsAnimatedSprite* arrow = GetArrow();
        return std::string(!arrow ? "none" : arrow->IsAwaitingEnd() ? "appearing" : "shown");
    });
}

clsTutorialScreen::~clsTutorialScreen() {
    functions_.Unbind();
    GameProbe::Get().RemoveOwner(this);
}

void clsTutorialScreen::Init(TWindowStyle& style) {
    clsShopGame::Init(style);
    if (!GetHeroine()) return;
    SetInsideGame(false);
    RunScript("playAnimationBook('', '')");
    GetHeroine()->SetPositionV(options_.heroineStart);
}

void clsTutorialScreen::PostCreate(TWindowStyle& style) {
    clsShopGame::PostCreate(style);
    FindOverlayAndButtons(*this);
    if (options_.hidesButtons) SetButtonsHidden(true);
}

bool clsTutorialScreen::OnAnimate() {
    // No frame runs until the window is past its constructed state.
    if (GetState() == kConstructed) return true;
    clsGameInterface::OnAnimate();
    float dt = TakeFrameSeconds(false);
    UpdateScenery(dt, options_.movingParts);
    if (options_.movesRadaduvoz) GetRadaduvoz()->Update(dt);
    UpdateEffects(static_cast<int>(dt * 1000.0f));
    UpdateBrewing(dt);
    GetRoster()->Update(dt);
    // The step runs after brewing and the roster, so its watches see this frame's shop; pointers
    // update afterwards, so a freshly shown arrow moves at once.
    UpdateStep(dt);
    UpdatePointers(dt);
    UpdateCounter(dt, 0.0f);
    OnCustomersUpdated();
    return true;
}

void clsTutorialScreen::PostDraw() {
    clsShopGame::PostDraw();
    DrawPointers();
}

void clsTutorialScreen::StartWhenOverlayGone(float dt) {
    // This is called every frame at step 0 and returns early until the fade reports that it has
    // finished.
    if (!FadeOverlay(dt)) return;
    SetInsideGame(true);
    SetStep(1);
    if (options_.hidesButtons) SetButtonsHidden(false);
    tutorialNextState();
}

void clsTutorialScreen::LeaveShop() {
    SetInsideGame(false);
    // kFinishing makes IsOver true, so later clicks and tutorialNextState change nothing.
    SetState(kFinishing);
    if (GetMusic()) GetMusic()->Stop();
    RunScript("onEndTutorial()");
}

std::optional<TVec2> BookTabArrowPlace(int potion) {
    GameManager* manager = GameManager::Get();
    if (!manager) return std::nullopt;
    for (int i = 0; i < manager->GetNumPotionsToShow(); ++i) {
        if (manager->GetPotionToShow(i) == potion)
            return TVec2{kFirstTabArrow.x, kFirstTabArrow.y + kTabStep * static_cast<float>(i)};
    }
    return std::nullopt;
}
