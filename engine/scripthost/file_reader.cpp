#include "engine/scripthost/file_reader.h"

#include <cstring>

#include "engine/core/files/file.h"
#include "engine/script/auxlib.h"
#include "engine/script/lua.h"

namespace {

constexpr char kAssetFolder[] = "assets/";

bool ReadThroughFileLayer(const char* filename, bool binary, std::string* bytes, std::string* reason) {
    TFile file;
    if (!file.Open(filename, binary ? kFileReadBinary : kFileReadText)) {
        if (LastPathRefused()) *reason = "refused, the path leads out of its folder";
        return false;
    }
    char buff[4096];
    int32_t n;
    while ((n = file.Read(buff, sizeof buff)) > 0) bytes->append(buff, static_cast<size_t>(n));
    return true;
}

// A name of a file in the asset folder given without the folder: relative, with no place ("user:", "::") in
// front, and found with the folder in front, which the file layer reads as the same file. A name it does not find
// so (missing, leading out of the folder) is left as given.
bool IsNamedInsideAssetFolder(const char* name, const TString& withFolder) {
    if (*name == '@' || *name == '&' || std::strchr(name, ':')) return false;
    TString lower(name);
    lower.MakeLower();
    return std::strncmp(lower.CStr(), kAssetFolder, sizeof kAssetFolder - 1) != 0 && FileExists(withFolder);
}

// The base library's function (upvalue 1), given the file's name with the asset folder in front.
int CallWithAssetPath(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING) {
        const char* name = lua_tostring(L, 1);
        TString withFolder = TString(kAssetFolder) + name;
        if (IsNamedInsideAssetFolder(name, withFolder)) {
            lua_pushstring(L, withFolder.CStr());
            lua_replace(L, 1);
        }
    }
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

void WrapGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_CFunction original = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    if (original == nullptr) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcfunction(L, original);
    lua_pushcclosure(L, &CallWithAssetPath, 1);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace

void InstallFileLayerReader(lua_State* state) { luaL_setfilereader(state, ReadThroughFileLayer); }

void NameAssetScriptsByTheirPath(lua_State* state) {
    WrapGlobal(state, "dofile");
    WrapGlobal(state, "loadfile");
}
