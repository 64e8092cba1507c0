/*
 * Carries out GameScreens over the TWindowManager singleton. Each method looks up the manager and
 * its top modal window afresh and does nothing when either is missing.
 */
#include "game/app/window_manager_screens.h"

#include "engine/core/base/initial_values.h"
#include "engine/ui/message.h"
#include "engine/ui/window_manager.h"
#include "game/screens/transition/transition.h"

bool WindowManagerScreens::TopModalHasParent() {
    TWindowManager* manager = TWindowManager::Get();
    TWindow* top = manager ? manager->GetTopModal() : nullptr;
    // A top modal window with no parent ends the loop in GameManager::QuitToMainMenu.
    return top && top->GetParent();
}

void WindowManagerScreens::PopTopModal() {
    TWindowManager* manager = TWindowManager::Get();
    if (TWindow* top = manager ? manager->GetTopModal() : nullptr) manager->DoPopModal(FormatWindowId(top));
}

void WindowManagerScreens::StartTransition(const TString& code, const TString& functionName) {
    TWindowManager* manager = TWindowManager::Get();
    TWindow* top = manager ? manager->GetTopModal() : nullptr;
    TWindow* found = top ? top->FindChild(kTransitionWindowName) : nullptr;
    // The class check comes before the cast, so a child of that name but of another class is left
    // alone.
    if (found && found->IsKindOf(clsTransition::ClassId())) static_cast<clsTransition*>(found)->Start(code, functionName);
}
