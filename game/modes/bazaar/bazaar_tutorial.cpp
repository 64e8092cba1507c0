// The bazaar tutorial's construction, its two texts and its end.
#include "game/modes/bazaar/bazaar_tutorial.h"

#include <string>

#include "engine/scripthost/script.h"
#include "engine/sound/sound.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/window_manager.h"
#include "game/data/game_manager.h"
#include "game/modes/bazaar/find_typed.h"
#include "game/session/game_probe.h"
#include "game/session/game_session.h"
#include "game/shop/hud/shop_texts.h"

namespace {

// Each tutorial text is a label key built from this pattern, so ShowTutorialText(2) looks up
// "tutorialShop2" through LabelText.
constexpr char kTextLabel[] = "tutorialShop%d";
constexpr char kEndScript[] = "onEndTutorialShop()";

}  // namespace

TWindow* clsTutorialBazaar::Create() { return new clsTutorialBazaar; }

// The address of Create stands for the class; FindTyped compares a window against such an id
// through IsKindOf.
TClassId clsTutorialBazaar::ClassId() { return reinterpret_cast<TClassId>(&clsTutorialBazaar::Create); }

clsTutorialBazaar::clsTutorialBazaar() {
    // These names make the two steps callable from script; the destructor unbinds them again.
    functions_.Bind("tutorialNextState", this, &clsTutorialBazaar::TutorialNextState);
    functions_.Bind("finalizeTutorial", this, &clsTutorialBazaar::FinalizeTutorial);
    // The probe reports the current step as a number; the lambda captures this, so the destructor
    // removes every field this object owns before it goes.
    GameProbe::Get().Add(this, "tutorial", [this] { return std::to_string(step_); });
}

clsTutorialBazaar::~clsTutorialBazaar() {
    functions_.Unbind();
    GameProbe::Get().RemoveOwner(this);
}

// The base PostCreate hides the description panel, and this shows it again because the tutorial
// texts are written into its description text. The first TutorialNextState call then puts up text
// 1.
void clsTutorialBazaar::PostCreate(TWindowStyle& style) {
    clsBazaar::PostCreate(style);
    SetWindowVisible(FindTyped<TImage>(*this, "panelDescription"), true);
    continueButton_ = FindTyped<TButton>(*this, "btnContinue");
    TutorialNextState();
}

void clsTutorialBazaar::TutorialNextState() {
    // Once the tutorial is finishing, any later call does nothing, so the end script cannot be
    // reached through here a second time.
    if (GetState() == kFinishing) return;
    // Each call moves one step: kNoText shows text 1, kFirstText shows text 2, and the third call,
    // from kSecondText, ends the tutorial.
    switch (step_) {
        case kNoText:
            ShowTutorialText(1);
            step_ = kFirstText;
            break;
        case kFirstText:
            ShowTutorialText(2);
            step_ = kSecondText;
            break;
        case kSecondText:
            FinalizeTutorial();
            break;
        default:
            break;
    }
}

void clsTutorialBazaar::FinalizeTutorial() {
    if (GameManager* manager = GameManager::Get()) manager->InsideGame(false);
    if (GetMusic()) GetMusic()->Stop();
    // The state is set before the script runs, so a call back into TutorialNextState from that
    // script returns at once.
    SetState(kFinishing);
    if (TScript* script = WindowManagerScript()) script->DoLuaString(kEndScript);
}

void clsTutorialBazaar::ShowTutorialText(int n) {
    TText* text = FindTyped<TText>(*this, "txtAddonDescription");
    // A missing description text is skipped; the window manager is still told.
    if (text) text->SetText(LabelText(TString::Format(kTextLabel, n)));
    if (TWindowManager* manager = TWindowManager::Get()) manager->NoteQuestionReplaced();
}
