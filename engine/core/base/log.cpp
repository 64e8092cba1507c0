#include "engine/core/base/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/files/regular_file.h"

namespace {

constexpr long kWrapMark = 102400;
constexpr long kWrapTarget = 51200;
constexpr const char kWrapBanner[] = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";
constexpr const char kMemoryMaxPrefix[] = "__MEMORYMAX__";

struct LogState {
    std::mutex lock;  // worker threads may log too
    TString path;
    int file = -1;    // opened at the first entry, kept until the log stops or restarts
    long offset = 0;
    bool toStderr = false;  // the log file cannot be made: the entries go to stderr
    int memoryCeiling = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

TString LocalTimeText() {
    std::time_t now = std::time(nullptr);
    char buffer[64] = {};
    if (!ctime_r(&now, buffer)) return TString();
    buffer[std::strcspn(buffer, "\n")] = 0;
    return TString(buffer);
}

void CloseLogFile(LogState& state) {
    if (state.file >= 0) close(state.file);
    state.file = -1;
}

// Opens the log file once; a link planted at its name is refused, never followed, and a FIFO is
// refused without waiting for a reader. Answers why the file cannot be opened, empty once it is.
TString OpenLogFile(LogState& state) {
    if (state.file >= 0) return TString();
    platform::RegularFile file = platform::OpenRegularFile(state.path.CStr(), O_WRONLY | O_CREAT | O_NOFOLLOW, 0644);
    state.file = file.fd;
    if (file.fd >= 0) return TString();
    return state.path + ": " + (file.notRegular ? "not a regular file" : std::strerror(errno));
}

TString Entry(const TString& message) { return TString::Format("%s: ", LocalTimeText().CStr()) + message + "\n"; }

// A log that cannot be kept in its file is not lost: it goes to stderr from here on, begun with why.
void SwitchToStderr(LogState& state, const TString& why) {
    state.toStderr = true;
    std::fputs(Entry(TString("The log file cannot be made (") + why + "): the log goes to stderr").CStr(), stderr);
}

void WriteAt(LogState& state, const char* bytes, size_t count, long offset) {
    if (pwrite(state.file, bytes, count, offset) == static_cast<ssize_t>(count)) state.offset = offset + count;
}

}  // namespace

void LogInit(const char* folder) {
    LogState& state = State();
    std::lock_guard guard(state.lock);
    if (folder && std::strncmp(folder, kMemoryMaxPrefix, sizeof kMemoryMaxPrefix - 1) == 0) {
        state.memoryCeiling = std::strlen(folder) > 14 ? TString(folder + 14).ToInt() : 0;
        return;
    }
    CloseLogFile(state);
    state.path = TString();
    state.toStderr = false;
    if (!folder) return;
    if (!*folder) {
        SwitchToStderr(state, "no user data folder");
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    state.path = TString(folder) + "/logfile.txt";
    std::remove(state.path.CStr());
    state.offset = 0;
}

void LogPrintf(const char* format, ...) {
    LogState& state = State();
    std::lock_guard guard(state.lock);
    if (state.path.IsEmpty() && !state.toStderr) return;

    TString message;
    va_list args;
    va_start(args, format);
    message.VFormat(format, args);
    va_end(args);
    TString entry = Entry(message);

    if (!state.toStderr) {
        TString why = OpenLogFile(state);
        if (!why.IsEmpty()) SwitchToStderr(state, why);
    }
    if (state.toStderr) {
        std::fputs(entry.CStr(), stderr);
        return;
    }
    if (state.offset > kWrapMark) WriteAt(state, kWrapBanner, sizeof kWrapBanner - 1, kWrapTarget);
    WriteAt(state, entry.CStr(), entry.Length(), state.offset);
}

int LogMemoryCeiling() {
    LogState& state = State();
    std::lock_guard guard(state.lock);
    return state.memoryCeiling;
}
