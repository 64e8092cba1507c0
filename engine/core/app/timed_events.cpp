#include "engine/core/app/timed_events.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

bool ReadTimedEvents(const std::string& path, std::vector<TimedEvent>& events, std::string& error) {
    // A folder opens as a stream that reads nothing: it would pass for a file without events.
    std::error_code code;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, code)) in.open(path);
    if (!in.is_open()) {
        error = "cannot read the events file " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream fields(line);
        long ms, type, param, x, y, extra = 0;
        bool read = static_cast<bool>(fields >> ms >> type >> param >> x >> y);
        // Nothing may follow but one more number: a line of other fields is not what its writer thinks.
        if (read && !(fields >> std::ws).eof()) read = (fields >> extra) && (fields >> std::ws).eof();
        if (!read || ms < 0) {
            error = path + ":" + std::to_string(number) + ": expected \"MS TYPE PARAM X Y [EXTRA]\"";
            return false;
        }
        if (ms > std::numeric_limits<uint32_t>::max()) {
            error = path + ":" + std::to_string(number) + ": the time " + std::to_string(ms) +
                    " is out of range (0 to 4294967295 ms)";
            return false;
        }
        TimedEvent timed;
        timed.ms = static_cast<uint32_t>(ms);
        MakeAppEvent(timed.event, type, x, y, param, extra);
        events.push_back(timed);
    }
    return true;
}
