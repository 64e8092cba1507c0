/*
 * Keeps one static PortalState for a portal host session and turns the named states given to
 * SetState into call strings for the host. Every call text goes through PostCall. PostCall drops
 * the text when no host flags or no channel are set, and holds it back when the traffic gate
 * refuses it. Otherwise it posts the text, with its NUL, in 8-byte groups. SetHost starts the
 * session clock behind every reported time. The level, sublevel and score states fill the fields
 * that SubmitScore reads at gameover.
 */
#include "engine/core/app/portal_handler.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/app/application.h"
#include "engine/core/app/sound_service.h"
#include "engine/core/base/byte_order.h"
#include "platform/clock/clock.h"

namespace {

// heldBack stays set once any call is refused by the gate, until ResetPortal.
struct PortalState {
    int host = 0;
    bool aol = false;
    bool sessionReady = false;
    bool paused = false;
    bool muted = false;
    float savedVolume = 1.0f;
    bool broadcastSent = false;
    uint32_t lastBroadcastMs = 0;
    uint32_t sessionStartMs = 0;
    int breakpoint = 0;
    bool heldBack = false;
    long lastScore = 0;
    bool hasLevel = false;
    int level = 0;
    int sublevel = 0;
    std::unique_ptr<platform::HostChannel> channel;
    bool (*trafficAllowed)() = nullptr;
    ISoundManager* sound = nullptr;
};

// A function-local static, built on first use and shared by every function here.
PortalState& Portal() {
    static PortalState state;
    return state;
}

// The unsigned subtraction stays right across a wrap of the tick counter. The division truncates:
// 2999 ms reports 2.
long SessionSeconds() { return static_cast<long>((platform::TicksMs() - Portal().sessionStartMs) / 1000); }

// A manager given through SetSoundManager wins over the application's.
ISoundManager* Sound() {
    if (Portal().sound) return Portal().sound;
    TApplication* application = TApplication::Instance();
    return application ? application->GetSoundManager() : nullptr;
}

// Posts only for a kMsn host and only until the session is ready. The percentage is clamped: 150
// becomes 100, and -5 becomes 0.
void PostLoading(int percent) {
    PortalState& portal = Portal();
    if (!(portal.host & TMsnZylomHandler::kMsn) || portal.sessionReady) return;
    percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    TMsnZylomHandler::PostCall(
        TString::Format("LoadBroadcast(\"<data><percentcomplete>%d</percentcomplete></data>\")", percent));
}

// Setting the state it already has posts nothing. Only a kZylom host hears of a change.
void SetPaused(bool paused) {
    PortalState& portal = Portal();
    if (paused == portal.paused) return;
    portal.paused = paused;
    if (portal.host & TMsnZylomHandler::kZylom)
        TMsnZylomHandler::PostCall(paused ? "GamePause(\"<data>true</data>\")" : "GamePause(\"<data>false</data>\")");
}

// The volume is saved before it is zeroed, so unmuting restores it. Without a sound manager only
// the flag changes, and a later unmute restores savedVolume, which starts at 1.0.
void SetMuted(bool muted) {
    PortalState& portal = Portal();
    if (muted == portal.muted) return;
    portal.muted = muted;
    ISoundManager* sound = Sound();
    if (!sound) return;
    if (muted) {
        portal.savedVolume = sound->GetVolume(-1);
        sound->SetVolume(0.0f);
    } else {
        sound->SetVolume(portal.savedVolume);
    }
}

// lastScore is recorded even when the broadcast is throttled, so SubmitScore reports the latest
// score. The first broadcast always goes out; later ones wait kBroadcastIntervalMs after the last
// one sent.
void BroadcastScore(long score) {
    PortalState& portal = Portal();
    portal.lastScore = score;
    uint32_t now = platform::TicksMs();
    if (portal.broadcastSent && now - portal.lastBroadcastMs < TMsnZylomHandler::kBroadcastIntervalMs) return;
    portal.broadcastSent = true;
    portal.lastBroadcastMs = now;
    TMsnZylomHandler::PostCall(TString::Format(
        "ScoreBroadcast(\"<game><score>%ld</score><time>%ld</time></game>\")", score, SessionSeconds()));
}

}  // namespace

// Restarts the session clock, so the reported times count from here.
void TMsnZylomHandler::SetHost(int hostFlags) {
    Portal().host = hostFlags;
    Portal().sessionStartMs = platform::TicksMs();
}

void TMsnZylomHandler::SetChannel(std::unique_ptr<platform::HostChannel> channel) {
    Portal().channel = std::move(channel);
}

void TMsnZylomHandler::SetTrafficGate(bool (*allowed)()) { Portal().trafficAllowed = allowed; }
void TMsnZylomHandler::SetSoundManager(ISoundManager* sound) { Portal().sound = sound; }
bool TMsnZylomHandler::WasMessageHeldBack() { return Portal().heldBack; }
// Replaces the whole state. This destroys any channel it owned and clears the gate and the sound
// manager.
void TMsnZylomHandler::ResetPortal() { Portal() = PortalState(); }

void TMsnZylomHandler::PostCall(const TString& text) {
    PortalState& portal = Portal();
    if (!portal.host || !portal.channel) return;
    if (portal.trafficAllowed && !portal.trafficAllowed()) {
        portal.heldBack = true;
        return;
    }
    // Example: a 13-character text is 14 bytes, which makes two groups, the second holding 6 bytes
    // and 2 zero bytes of padding.
    size_t length = text.Length() + 1; // with the NUL
    for (size_t at = 0; at < length; at += 8) {
        // Zeroed first, so a short last group is padded with zeros.
        unsigned char group[8] = {};
        memcpy(group, text.CStr() + at, length - at < 8 ? length - at : 8);
        portal.channel->Post(kHostMessage, ReadLe32(group), ReadLe32(group + 4));
    }
}

void TMsnZylomHandler::SubmitScore() {
    const PortalState& portal = Portal();
    // Level and sublevel are sent only once a level was set. A sublevel never set goes out as 0.
    if (portal.hasLevel) {
        PostCall(TString::Format("ScoreSubmit(\"<game><score>%ld</score><time>%ld</time><level>%d</level>"
                                 "<sublevel>%d</sublevel></game>\")",
                                 portal.lastScore, SessionSeconds(), portal.level, portal.sublevel));
    } else {
        PostCall(TString::Format("ScoreSubmit(\"<game><score>%ld</score><time>%ld</time></game>\")", portal.lastScore,
                                 SessionSeconds()));
    }
}

// Returns true for a name it handles. Unknown names, and "windowmessage", return false.
bool TMsnZylomHandler::SetState(const TString& name, const TString& value) {
    PortalState& portal = Portal();
    if (name == "windowmessage") return false; // the window procedure's caller handles it
    if (name == "loadbroadcast") {
        PostLoading(100);
    } else if (name == "sessionready") {
        // Repeated calls post SessionReady once only.
        if (portal.sessionReady) return true;
        PostCall("SessionReady(\"<data></data>\")");
        portal.sessionReady = true;
    } else if (name == "cmdline") {
        // The option only ever sets the flag; no later cmdline clears it.
        if (value.Find(TString("-aol")) >= 0) portal.aol = true;
    } else if (name == "level") {
        portal.level = value.ToInt();
        portal.hasLevel = true;
    } else if (name == "sublevel") {
        portal.sublevel = value.ToInt();
    } else if (name == "pause") {
        SetPaused(value.ToInt() != 0);
    } else if (name == "mute") {
        SetMuted(value.ToInt() != 0);
    } else if (name == "breaknow") {
        // Breakpoints are numbered from 0, counting each breaknow.
        PostCall(TString::Format("GameBreak(\"<data><breakpoint>%d</breakpoint></data>\")", portal.breakpoint));
        ++portal.breakpoint;
    } else if (name == "score") {
        // atol reads text that is not a number as 0.
        BroadcastScore(atol(value.CStr()));
    } else if (name == "gamemode") {
        PostCall(TString::Format("GameReady(\"<data><mode>%s</mode></data>\")", value.CStr()));
    } else if (name == "gameover") {
        // The final score goes out before GameEnd.
        SubmitScore();
        PostCall("GameEnd(\"<gamedata></gamedata>\")");
    } else {
        return false;
    }
    return true;
}

// For systemmode the command-line flag wins over kMsn, and kMsn over kZylom. Every other name
// returns the fallback.
int TMsnZylomHandler::GetState(const TString& name, int fallback) {
    const PortalState& portal = Portal();
    if (name == "systemmode") {
        if (portal.aol) return 3;
        if (portal.host & kMsn) return 1;
        if (portal.host & kZylom) return 2;
    }
    return fallback;
}
