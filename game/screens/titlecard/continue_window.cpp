/*
 * Draws a title card over the continue window's children; PostCreate skips the base PostCreate,
 * creates the card and places the window at rest at once, and each tick updates and draws the
 * card.
 */
#include "game/screens/titlecard/continue_window.h"

TWindow* clsContinueWnd::Create() { return new clsContinueWnd(); }

TClassId clsContinueWnd::ClassId() { return reinterpret_cast<TClassId>(&clsContinueWnd::Create); }

clsContinueWnd::clsContinueWnd() : probe_(this) {}
clsContinueWnd::~clsContinueWnd() = default;

void clsContinueWnd::PostCreate(TWindowStyle&) {
    titleCard_ = std::make_unique<clsTitleCard>(this);
    PlaceAtRest();
}

void clsContinueWnd::OnFxUpdate(int elapsedMs) {
    if (titleCard_) titleCard_->Update(elapsedMs);
}

void clsContinueWnd::OnFxPostDraw() {
    if (titleCard_) titleCard_->Draw();
}
