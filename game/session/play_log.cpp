/*
 * Collects named integer counters into one HTTP form request held in a single static state. It
 * posts the request with the tester's key, then opens a result page with that key appended. Setup
 * turns the log on only when the command line has words, and Record, Send and Finish all work on
 * that same request. Finish releases the request and turns the log off, so later records only
 * reach the framework log and Send returns false.
 */
#include "game/session/play_log.h"

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/base/log.h"
#include "engine/core/net/simple_http.h"
#include "game/data/value_lists.h"
#include "platform/clock/clock.h"
#include "platform/http/http.h"
#include "platform/process/process.h"

namespace {

constexpr uint32_t kPollIntervalMs = 100;

struct PlayLog {
    bool enabled = false;
    std::unique_ptr<TSimpleHttp> http;
    TString testerKey;
    TString pageAddress;
    TString pageOpener = "xdg-open";
};

PlayLog& State() {
    static PlayLog log;
    return log;
}

// The request's final state; a request still running after limitMs counts as failed.
int WaitForAnswer(const TSimpleHttp& http, uint32_t limitMs) {
    int state;
    // Polls every 100 ms. With a limit of 15000, a request still running after about 150 polls is
    // given up. With a limit of 0, a request still running at the first check fails.
    for (uint32_t waited = 0; (state = http.GetState()) == TSimpleHttp::kRunning; waited += kPollIntervalMs) {
        if (waited >= limitMs) return TSimpleHttp::kFailed;
        platform::SleepMs(kPollIntervalMs);
    }
    return state;
}

}  // namespace

void PlayLogSetup(const TString& commandLine, const TString& endpoint, const TString& pageAddress) {
    std::vector<TString> words;
    SplitStringStripBlanks(words, commandLine, ' ');
    if (words.empty()) return;
    PlayLog& log = State();
    // Only the last word is kept as the key; earlier words are ignored.
    log.testerKey = words.back();
    log.pageAddress = pageAddress;
    log.http = std::make_unique<TSimpleHttp>();
    log.http->Begin(endpoint, true);
    LogPrintf("[PLAYLOG]: setup to %s", endpoint.CStr());
    log.enabled = true;
}

void PlayLogRecord(const TString& name, int value) {
    LogPrintf("[PLAYLOG] %s: %d", name.CStr(), value);
    PlayLog& log = State();
    // Counters reach the request only while the log is enabled; otherwise they are only logged.
    if (log.enabled) log.http->AddParameterInt(name, value);
}

bool PlayLogSend(uint32_t waitLimitMs) {
    PlayLog& log = State();
    if (!log.enabled) return false;
    // The key is added at send time, after every recorded counter.
    log.http->AddParameter("license", log.testerKey);
    log.http->Send(0);  // the tester's key goes only to a server whose certificate checks out
    switch (WaitForAnswer(*log.http, waitLimitMs)) {
    case TSimpleHttp::kResponse:
        // The Success marker only changes the log line; any response returns true.
        if (std::string_view(log.http->GetResponse(), log.http->GetResponseLength()).find("<Success>1</Success>") !=
            std::string_view::npos)
            LogPrintf("Successful playlog update");
        return true;
    case TSimpleHttp::kFailed:
        LogPrintf("[ERROR] NetError: usually means no connection took place");
        return false;
    case TSimpleHttp::kFileFailed:
        LogPrintf("[ERROR] FileError: could be bad URL");
        return false;
    default:
        return false;
    }
}

void PlayLogFinish() {
    PlayLog& log = State();
    if (!log.enabled) return;
    // The key comes from the command line: escaped, it stays one query value of the address.
    std::string page = std::string(log.pageAddress.CStr()) + platform::FormEncode(log.testerKey.CStr());
    // The address goes as one argument in a list, so no shell splits or interprets it.
    if (!platform::SpawnProgram(log.pageOpener.CStr(), {page}))
        LogPrintf("[PLAYLOG] cannot start %s to open %s", log.pageOpener.CStr(), page.c_str());
    log.http.reset();
    log.enabled = false;
}

void PlayLogSetPageOpener(const TString& program) { State().pageOpener = program; }
