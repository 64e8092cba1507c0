/*
 * Walks the Lua stack from the innermost frame outward and formats the first frame with a line
 * outside kScreenInitChunk.
 */
#include "engine/ui/writers_line.h"

#include <cstring>

#include "engine/script/lua.h"
#include "engine/ui/screen_init.h"

TString WritersLine(lua_State* L) {
    lua_Debug frame;
    for (int level = 0; lua_getstack(L, level, &frame); ++level) {
        lua_getinfo(L, "Sl", &frame);
        // Frames without a current line, such as C functions, are skipped.
        if (frame.currentline > 0 && std::strcmp(frame.source, kScreenInitChunk) != 0)
            return TString::Format("%s:%d: ", frame.short_src, frame.currentline);
    }
    return TString();
}
