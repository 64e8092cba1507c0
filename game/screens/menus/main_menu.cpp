/*
 * Builds the main menu window around the script's layout. The constructor binds the script
 * function "SetWelcomeName", sets the arrow cursor and registers the "welcomelines" probe field;
 * the destructor removes both. PostCreate writes the welcome line, then lets the base class place
 * the window, starts a 16 ms animation and creates the title card with a decoration that draws it.
 * OnAnimate redraws only that decoration and advances the card by the milliseconds since the last
 * tick.
 */
#include "game/screens/menus/main_menu.h"

#include "engine/core/files/stringtable.h"
#include "engine/graphics/text_markup.h"
#include "engine/graphics/textblock.h"
#include "engine/ui/text.h"
#include "engine/ui/window_host.h"
#include "engine/ui/window_manager.h"
#include "game/data/game_manager.h"
#include "game/screens/dialogs/fx_window.h"
#include "game/screens/transition/screen_decoration.h"
#include "game/screens/widgets/one_line_text.h"
#include "game/session/game_probe.h"
#include "game/session/game_session.h"

namespace {

constexpr uint32_t kMainMenuFrameMs = 16;
// Below this size a long name is cut rather than shrunk further.
constexpr int kWelcomeSmallestSize = 15;

// The welcome line shows the name as it was typed.
TString WelcomeText(const TString& playerName) {
    // MarkupLiteral keeps markup characters in the name from being read as markup.
    TString name = MarkupLiteral(playerName);
    TWindowManager* manager = TWindowManager::Get();
    TStringTable* table = manager ? manager->Host().GetStringTable() : nullptr;
    // Without a window manager or string table the line is the bare name.
    return table ? table->GetString(TMainMenu::kWelcomeLabel, name) : name;
}

}  // namespace

TWindow* TMainMenu::Create() { return new TMainMenu(); }

TClassId TMainMenu::ClassId() { return reinterpret_cast<TClassId>(&TMainMenu::Create); }

TMainMenu::TMainMenu() : music_(kMusicFile), probe_(this) {
    functions_.Bind("SetWelcomeName", this, &TMainMenu::SetWelcomeName);
    if (clsGameSession* session = clsGameSession::Existing()) session->SetCursor(clsGameSession::kArrowCursor, true);
    // The lambda captures this, which is why the destructor removes every field this menu owns
    // from the probe.
    GameProbe::Get().Add(this, "welcomelines", [this] { return std::to_string(WelcomeLines()); });
}

TMainMenu::~TMainMenu() {
    GameProbe::Get().RemoveOwner(this);
    functions_.Unbind();
}

void TMainMenu::PostCreate(TWindowStyle& style) {
    SetWelcomeName();
    TWindow::PostCreate(style);
    StartAnim(kMainMenuFrameMs, true, true);
    titleCard_ = std::make_unique<clsTitleCard>(this);
    decoration_ = clsScreenDecoration::AddTo(*this, [this] { titleCard_->Draw(); });
    // Taken last, so the first OnAnimate counts from the end of PostCreate.
    lastTimeMs_ = WindowAnimTimeMs(*this);
}

bool TMainMenu::OnAnimate() {
    uint32_t now = WindowAnimTimeMs(*this);
    // At rest only the title card moves: it alone is drawn again.
    if (TWindowManager* manager = TWindowManager::Get()) manager->InvalidateOnly(decoration_);
    // StartAnim runs before the title card exists in PostCreate, hence the check.
    if (titleCard_) titleCard_->Update(static_cast<int>(now - lastTimeMs_));
    lastTimeMs_ = now;
    return true;
}

void TMainMenu::SetWelcomeName() {
    GameManager* manager = GameManager::Get();
    // No game manager or zero users hides both the welcome and the change-player window.
    if (!manager || manager->GetNumUsers() == 0) {
        SetWindowVisible(FindChild(kWelcomeWindow), false);
        SetWindowVisible(FindChild(kChangePlayerWindow), false);
        return;
    }
    TText* welcome = WelcomeWindow();
    if (!welcome || !welcome->GetTextBlock()) return;
    // Captured only on the first call, so a later call after a change of player starts from the
    // original size and not from a size already shrunk.
    if (welcomeSize_ == 0) welcomeSize_ = welcome->GetTextBlock()->size;
    // The text may shrink from welcomeSize_ down to 15 before it is cut.
    ShowOnOneLine(*welcome, {welcomeSize_, kWelcomeSmallestSize}, manager->GetCurrentUserName(), &WelcomeText);
}

TText* TMainMenu::WelcomeWindow() {
    TWindow* welcome = FindChild(kWelcomeWindow);
    // Null for a missing child or one that is not a TText.
    return welcome && welcome->IsKindOf(TText::ClassId()) ? static_cast<TText*>(welcome) : nullptr;
}

int TMainMenu::WelcomeLines() {
    TText* welcome = WelcomeWindow();
    // Counts 0 when the child is missing, has no text block or is hidden.
    bool shown = welcome && welcome->GetTextBlock() && welcome->HasFlags(kWindowVisible);
    return shown ? welcome->GetTextBlock()->GetLineCount() : 0;
}
