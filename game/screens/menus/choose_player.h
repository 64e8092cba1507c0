// TChoosePlayer: the panel on which the player picks a profile (the scripts' "ChoosePlayerWindow").
// The scripts lay out the list of players as toggle buttons "btnUser0", "btnUser1", ... and the
// other controls; the panel tells the scripts the players' names and the current player
// ("InitOffset(current, count)", then "UpdatePlayerChoices(current, count, list)") and answers which
// button is on. It writes each name on its button's text "userName0", "userName1", ... on one line:
// a long name in smaller type, one too long even then cut with an ellipsis, as the welcome does. Its
// "BackGround" slides in and a border runs once round the panel at rest.
//
// Script globals read: "gMaximumNumberOfPlayers" (when the panel is made: the most buttons) and
// "kScrollOffset" (the player shown on the first button). Script functions offered:
// "SetPlayerChoices()", "GetCurrentSelectedUser()", "GetSelectedPlayerName()", "GetNumberOfUsers()".
#pragma once

#include <vector>

#include "game/screens/dialogs/panel_dialog.h"
#include "game/screens/scripting/script_functions.h"

class TScript;

class TChoosePlayer : public clsPanelDialog {
public:
    static TWindow* Create();
    static TClassId ClassId();
    const char* GetClassName() const override { return "TChoosePlayer"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }

    TChoosePlayer();
    ~TChoosePlayer() override;

    // The style's own placement, the scripts told the offset and the names, then the slide-in.
    void PostCreate(TWindowStyle& style) override;

    // The first players' names (at most the maximum) to the scripts and on their buttons.
    void SetPlayerChoices();
    // The player on the first button that is on, counted from the scroll offset; 0 with none on.
    int GetCurrentSelectedUser();
    TString GetSelectedPlayerName();
    int GetNumberOfUsers();

    int GetMaximumPlayers() const { return maximumPlayers_; }

private:
    // Each button's name on one line; the buttons after the last player's blank.
    void ShowNames(const std::vector<TString>& names);
    // The most lines a name takes on its button, for the test probe.
    int NameLines();

    ScriptFunctions functions_;
    TScript* script_;
    int maximumPlayers_;
    int nameSize_ = 0;  // the names' own font size, before any shrinking
};
