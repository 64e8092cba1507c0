// The scripted input of headless runs, from outside: each input is read as an events file and as a
// scenario. A file either reads, step by step, or is refused with the line at fault; every wait read is
// held against a probe line made of the input itself.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/app/timed_events.h"
#include "game/app/scenario.h"

namespace fs = std::filesystem;

namespace {

// The file each input is written to; removed when the process ends.
const fs::path& InputFile() {
    static const fs::path* path =
        new fs::path(fs::temp_directory_path() / ("alembria-headless-input-fuzz-" + std::to_string(getpid())));
    static const int removal = atexit([] { fs::remove(InputFile()); });
    (void)removal;
    return *path;
}

void CheckRefusal(bool read, const std::string& error) {
    if (!read && error.rfind(InputFile().string() + ":", 0) != 0) {
        fprintf(stderr, "refused without naming its line: %s\n", error.c_str());
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(InputFile(), std::ios::binary) << text;
    std::string error;
    std::vector<TimedEvent> events;
    CheckRefusal(ReadTimedEvents(InputFile().string(), events, error), error);
    std::vector<ScenarioStep> steps;
    bool read = ReadScenario(InputFile().string(), steps, error);
    CheckRefusal(read, error);
    for (const ScenarioStep& step : steps)
        if (step.kind == ScenarioStep::kWait) ProbeShows(text, step);
    return 0;
}
