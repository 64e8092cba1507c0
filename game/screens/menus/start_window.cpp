/*
 * Runs the opening panel. PostCreate picks the border outline from "collapse", hides the backdrop
 * and start button, and looks up the logo. Without a logo the panel enters at once; otherwise
 * OnFxUpdate counts the logo's time, starts the panel once "SponsorTime" has passed and fades the
 * logo each tick after that. PlaceAtRest shows the backdrop and button when the panel rests.
 */
#include "game/screens/menus/start_window.h"

#include "engine/ui/image.h"
#include "engine/ui/window_style.h"
#include "game/screens/dialogs/border_outlines.h"
#include "game/session/game_session.h"

namespace {

constexpr int kStartWindowBorderSegments = 9;
constexpr int kStartWindowBorderSegmentMs = 300;

}  // namespace

TWindow* clsStart::Create() { return new clsStart(); }

TClassId clsStart::ClassId() { return reinterpret_cast<TClassId>(&clsStart::Create); }

clsStart::clsStart() : clsPanelDialog(kOutlineB, kStartWindowBorderSegments, kStartWindowBorderSegmentMs) {}

void clsStart::PostCreate(TWindowStyle& style) {
    // A true "collapse" picks kOutlineA2 and overrides the kOutlineB given to the constructor.
    UseOutline(style.GetBool("collapse", false) ? kOutlineA2 : kOutlineB);
    TWindow::PostCreate(style);
    // Hidden from the start, not only once the panel moves: a button the player cannot see under the
    // logo takes no click.
    ShowAtRest(false);
    TWindow* logo = FindChild(kLogo);
    logo_ = logo && logo->IsKindOf(TImage::ClassId()) ? static_cast<TImage*>(logo) : nullptr;
    if (!logo_) {
        ShowPanel();
        return;
    }
    // Both default to 0: the panel then starts on the first update and the logo vanishes on that
    // tick.
    sponsorMs_ = style.GetInt("SponsorTime", 0);
    fadeMs_ = style.GetInt("SponsorFade", 0);
}

void clsStart::ShowPanel() {
    panelPending_ = false;
    StartPanelEntry();
}

void clsStart::PlaceAtRest() {
    clsPanelDialog::PlaceAtRest();
    ShowAtRest(true);
}

void clsStart::ShowAtRest(bool shown) {
    SetWindowVisible(FindChild(kBackdrop), shown);
    SetWindowVisible(FindChild(kStartButton), shown);
}

void clsStart::OnFxUpdate(int elapsedMs) {
    clsPanelDialog::OnFxUpdate(elapsedMs);
    if (!logo_) return;
    shownMs_ += elapsedMs;
    if (shownMs_ < sponsorMs_) return;
    // panelPending_ is cleared in ShowPanel, so the entry starts only once while the fade goes on.
    if (panelPending_) ShowPanel();
    FadeLogo(elapsedMs);
}

// A fade of no length (or less) ends at once.
void clsStart::FadeLogo(int elapsedMs) {
    fadeElapsedMs_ += elapsedMs;
    // With fadeMs_ 500 and 100 ms elapsed the alpha is 400 / 500 = 0.8; at 500 it is 0.
    if (fadeMs_ > 0 && fadeElapsedMs_ <= fadeMs_) {
        logo_->SetAlpha(static_cast<float>(fadeMs_ - fadeElapsedMs_) / static_cast<float>(fadeMs_));
        return;
    }
    logo_->SetAlpha(0.0f);
    // Clearing logo_ ends the timing in OnFxUpdate and makes GetLogo null.
    logo_ = nullptr;
}
