/*
 * Runs the player-choice panel. At creation it reads the script's maximum player count and binds
 * four script functions. In PostCreate it tells the script the current user and count, sends the
 * names and starts the panel's slide-in. Names go to the script through UpdatePlayerChoices and
 * onto the userName texts, each fitted on one line. The selection is read back from the btnUser
 * toggle buttons plus the script's scroll offset.
 */
#include "game/screens/menus/choose_player.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/text_markup.h"
#include "engine/graphics/textblock.h"
#include "engine/scripthost/script.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/game_manager.h"
#include "game/screens/dialogs/border_outlines.h"
#include "game/screens/menus/player_choices.h"
#include "game/screens/widgets/one_line_text.h"
#include "game/session/game_probe.h"

namespace {

constexpr int kChoosePlayerBorderSegments = 5;
constexpr int kChoosePlayerBorderSegmentMs = 400;
// Below this size a long name is cut rather than shrunk further.
constexpr int kNameSmallestSize = 13;

// Truncates the script's number to an int; without a script it gives 0, so the panel then has no
// buttons to fill.
int ScriptInt(TScript* script, const char* name) {
    return script ? static_cast<int>(script->GetGlobalNumber(name)) : 0;
}

// Gives -1 when there is no game manager.
int CurrentUserIndex() {
    GameManager* manager = GameManager::Get();
    return manager ? manager->GetCurrentUserIndex() : -1;
}

// The text on the player button i; null when the panel has none.
TText* NameText(TWindow& panel, int i) {
    // A window that is not a TText, or a TText without a text block, counts as none, so callers
    // can use the block without checking it.
    TWindow* window = panel.FindChild(TString::Format("userName%d", i));
    return window && window->IsKindOf(TText::ClassId()) && static_cast<TText*>(window)->GetTextBlock()
               ? static_cast<TText*>(window)
               : nullptr;
}

}  // namespace

TWindow* TChoosePlayer::Create() { return new TChoosePlayer(); }

TClassId TChoosePlayer::ClassId() { return reinterpret_cast<TClassId>(&TChoosePlayer::Create); }

TChoosePlayer::TChoosePlayer()
    : clsPanelDialog(kOutlineA, kChoosePlayerBorderSegments, kChoosePlayerBorderSegmentMs),
      script_(WindowManagerScript()),
      maximumPlayers_(ScriptInt(script_, "gMaximumNumberOfPlayers")) {
    functions_.Bind("SetPlayerChoices", this, &TChoosePlayer::SetPlayerChoices);
    functions_.Bind("GetCurrentSelectedUser", this, &TChoosePlayer::GetCurrentSelectedUser);
    functions_.Bind("GetSelectedPlayerName", this, &TChoosePlayer::GetSelectedPlayerName);
    functions_.Bind("GetNumberOfUsers", this, &TChoosePlayer::GetNumberOfUsers);
    // The lambda captures this; the destructor removes it with the owner's other probe fields.
    GameProbe::Get().Add(this, "namelines", [this] { return std::to_string(NameLines()); });
}

TChoosePlayer::~TChoosePlayer() {
    GameProbe::Get().RemoveOwner(this);
    functions_.Unbind();
}

void TChoosePlayer::PostCreate(TWindowStyle& style) {
    // Calls TWindow's PostCreate rather than clsPanelDialog's and starts the entry itself after
    // the names are set, so the panel slides in already filled.
    TWindow::PostCreate(style);
    // InitOffset reaches the script before UpdatePlayerChoices does.
    if (script_) script_->DoLuaString(InitOffsetLine(CurrentUserIndex(), GetNumberOfUsers()));
    SetPlayerChoices();
    StartPanelEntry();
}

int TChoosePlayer::GetNumberOfUsers() {
    GameManager* manager = GameManager::Get();
    return manager ? manager->GetNumUsers() : 0;
}

void TChoosePlayer::SetPlayerChoices() {
    GameManager* manager = GameManager::Get();
    int count = GetNumberOfUsers();
    std::vector<TString> names;
    // Example: 7 users and a maximum of 5 send five names, while the script still gets the count
    // 7. Without a manager the list is empty.
    for (int i = 0; manager && i < std::min(count, maximumPlayers_); ++i) names.push_back(manager->GetUserName(i));
    if (script_) script_->DoLuaString(UpdatePlayerChoicesLine(CurrentUserIndex(), count, names));
    ShowNames(names);
}

void TChoosePlayer::ShowNames(const std::vector<TString>& names) {
    for (int i = 0; i < maximumPlayers_; ++i) {
        TText* text = NameText(*this, i);
        if (!text) continue;
        // The first text's size is kept as the full size, so later refreshes start from it rather
        // than from a size that has already shrunk.
        if (nameSize_ == 0) nameSize_ = text->GetTextBlock()->size;
        // Buttons past the last name get an empty string.
        TString name = i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : TString();
        ShowOnOneLine(*text, {nameSize_, kNameSmallestSize}, name, &MarkupLiteral);  // as it was typed
    }
}

int TChoosePlayer::NameLines() {
    int most = 0;
    for (int i = 0; i < maximumPlayers_; ++i)
        if (TText* text = NameText(*this, i)) most = std::max(most, text->GetTextBlock()->GetLineCount());
    return most;
}

int TChoosePlayer::GetCurrentSelectedUser() {
    int offset = ScriptInt(script_, "kScrollOffset");
    for (int i = 0; i < maximumPlayers_; ++i) {
        TButton* button = WindowCastToTButton(FindChild(TString::Format("btnUser%d", i)));
        // Returns the first button that is on plus the offset: offset 3 with btnUser1 on gives 4.
        // With none on, the result is 0, the same as the first player.
        if (button && button->GetToggleState()) return i + offset;
    }
    return 0;
}

TString TChoosePlayer::GetSelectedPlayerName() {
    GameManager* manager = GameManager::Get();
    // Passes the index through unchecked, including the 0 given when no button is on.
    return manager ? manager->GetUserName(GetCurrentSelectedUser()) : TString();
}
