/*
 * A panel dialog on outline kOutlineB, with at most nine border segments of 400 ms each, whose
 * next-level button shows only once the panel rests.
 */
#include "game/screens/dialogs/panel_dialogs.h"

#include "game/session/game_session.h"

TWindow* clsEndCollapse::Create() {
    return new clsEndCollapse();
}

TClassId clsEndCollapse::ClassId() {
    return reinterpret_cast<TClassId>(&clsEndCollapse::Create);
}

clsEndCollapse::clsEndCollapse() : clsPanelDialog(kOutlineB, 9, 400) {}

void clsEndCollapse::PostCreate(TWindowStyle& style) {
    clsPanelDialog::PostCreate(style);
    SetWindowVisible(FindChild(kNextLevelButton), false);
}

void clsEndCollapse::PlaceAtRest() {
    clsPanelDialog::PlaceAtRest();
    // The base places the panel and starts the border first, so the button appears with the panel
    // at rest.
    SetWindowVisible(FindChild(kNextLevelButton), true);
}
