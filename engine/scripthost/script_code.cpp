/*
 * Turns script files into the script engine's precompiled chunks. Get first asks the asset manager
 * for the name; otherwise Compile loads the file on a state of its own, collects its dump through
 * WriteChunkBlock into a byte vector and wraps it as a TScriptCode, which is then stored under the
 * file name. RegisterScriptCodeAssetKind lets asset maps reach Get for ".lua" names.
 */
#include "engine/scripthost/script_code.h"

#include "engine/script/auxlib.h"
#include "engine/script/lua.h"
#include "engine/scripthost/file_reader.h"
#include "engine/scripthost/script_stack.h"

namespace {

// Compiles the file on a state of its own, with searchPath as the path require would follow.
std::shared_ptr<TScriptCode> Compile(const TString& fileName, const TString& searchPath, TString* error) {
    // A state made for this one compile; it is closed before returning, once the bytes have been
    // copied into the TScriptCode.
    lua_State* L = lua_open();
    InstallFileLayerReader(L);
    lua_pushstring(L, "LUA_PATH");
    // An empty searchPath gets the same path as Get's default argument.
    lua_pushstring(L, searchPath.IsEmpty() ? "assets/?;../?;?" : searchPath.CStr());
    lua_settable(L, LUA_GLOBALSINDEX);

    std::shared_ptr<TScriptCode> code;
    if (luaL_loadfile(L, fileName.CStr()) == 0) {
        std::vector<char> bytes;
        // Dumps the function luaL_loadfile left on top, in blocks appended to bytes.
        lua_dump(L, WriteChunkBlock, &bytes);
        code = std::make_shared<TScriptCode>(bytes.data(), static_cast<uint32_t>(bytes.size()));
    } else if (error) {
        *error = GetLuaString(L, -1);
    }
    lua_close(L);
    return code;
}

}  // namespace

std::shared_ptr<TScriptCode> TScriptCode::Get(const TString& fileName, const TString& searchPath, TString* error) {
    // An empty name answers null without touching the cache or error.
    if (fileName.IsEmpty()) return nullptr;
    TAssetManager* assets = GetAssetManager();
    if (assets) {
        if (auto cached = AssetCast<TScriptCode>(assets->FindAsset(fileName))) return cached;
    }
    std::shared_ptr<TScriptCode> code = Compile(fileName, searchPath, error);
    // Only a successful compile is cached, so a file that failed is compiled again on the next
    // Get.
    if (assets && code) assets->StoreAsset(fileName, code);
    return code;
}

void RegisterScriptCodeAssetKind() {
    TAssetKind kind;
    kind.classId = TScriptCode::ClassId();
    kind.makeKey = [](const TString& fileName, const TString&) { return fileName; };
    kind.load = [](const TString& fileName, const TString&) -> std::shared_ptr<TAsset> {
        // Key and load name are the same file name, so Get's own lookup finds an earlier entry;
        // the default search path is used.
        return TScriptCode::Get(fileName);
    };
    RegisterAssetKind("lua", kind);
}

int WriteChunkBlock(lua_State*, const void* block, size_t size, void* data) {
    auto* buffer = static_cast<std::vector<char>*>(data);
    const char* bytes = static_cast<const char*>(block);
    buffer->insert(buffer->end(), bytes, bytes + size);
    return 0;  // go on: the dump stops at the first other answer
}
