// The script side of TAnimatedSprite: the functions its environment offers the animation scripts,
// each reaching its sprite through a link kept in the environment, and the built-in animation
// functions written in script.
#include <cstdint>

#include "engine/core/app/application.h"
#include "engine/graphics/animated_sprite.h"
#include "engine/graphics/graphics_state.h"
#include "engine/script/lua.h"
#include "engine/scripthost/script.h"
#include "engine/scripthost/script_binding.h"
#include "engine/scripthost/script_stack.h"
#include "engine/scripthost/script_yield.h"

// Frame numbers in a frames table count from 1 and reach the sprite as SetCurrentFrame(frame - 1),
// so {1, 2, 3} shows frames 0 to 2. A fade spreads over the next n frames shown: fadeout(4) from
// alpha 1 sets a step of -0.25, giving 0.75, 0.5, 0.25 and 0, and then the step is cleared.
// frameDelay starts at 16 ms and changes only through delay. run compiles the sprite's script
// followed by a call of t.anim, or DoAnim when none is given.
const char kAnimationScript[] = R"lua(
alpha = 1.0
alphadelta = 0
alphacount = 0
local frameDelay = 16

function delay(ms) frameDelay = ms end
function pause(ms) WaitLuaNextFrame(ms) end
function showFrame() WaitLuaNextFrame(frameDelay) end
function fadeout(n) alphadelta = -alpha / n alphacount = n end
function fadein(n) alphadelta = (1 - alpha) / n alphacount = n end
function setAlpha(a) alpha = a SetAlpha(a) end

-- One fade step per frame shown.
function frames(t)
  count = table.getn(t)
  for i = 1, count do
    frame = t[i]
    if alphacount ~= 0 then
      alpha = alpha + alphadelta
      SetAlpha(alpha)
      alphacount = alphacount - 1
      if alphacount == 0 then alphadelta = 0 end
    end
    SetCurrentFrame(frame - 1)
    WaitLuaNextFrame(frameDelay)
  end
end

function loop(n, t) for i = 1, n do frames(t) end end

function run(t)
  if Load(t[1], t.image or "", t.mask or "") then
    local f = loadstring(GetScript() .. "; " .. (t.anim or "DoAnim") .. "()")
    if f then f() end
  end
end

function die() Die() end
function halt() Pause(true, -1) end
function isPlaying(depth) return IsPlaying(depth or -1) end
function endReferences() end
function stop(depth) Pause(true, depth or -1) end
function random(lo, hi) return Random(lo, hi) end
)lua";

namespace {

// Where the environment keeps its link: a block holding the sprite pointer, null once the sprite is gone.
const char kLinkKey[] = "TAnimatedSprite";

// Every bound closure but Random carries the link block as its first upvalue; once
// UnbindAnimatedSpriteFunctions clears it, this gives null and each adaptor below does nothing and
// returns its empty result.
TAnimatedSprite* Self(lua_State* L) {
    auto* link = static_cast<TAnimatedSprite**>(lua_touserdata(L, lua_upvalueindex(1)));
    return link ? *link : nullptr;
}

// lua_tonumber gives 0 for an argument that is missing or not a number.
int IntArg(lua_State* L, int index) {
    return NumberToInteger<int>(lua_tonumber(L, index));
}

// A missing argument, or one that is neither a string nor a number, makes lua_tostring give null,
// read here as the empty string.
const char* StringArg(lua_State* L, int index) {
    const char* text = lua_tostring(L, index);
    return text ? text : "";
}

// Call adaptors, one per member signature.
template <void (TAnimatedSprite::*Member)()>
int CallNone(lua_State* L) {
    if (TAnimatedSprite* sprite = Self(L)) (sprite->*Member)();
    return 0;
}

template <void (TAnimatedSprite::*Member)(int)>
int CallInt(lua_State* L) {
    if (TAnimatedSprite* sprite = Self(L)) (sprite->*Member)(IntArg(L, 1));
    return 0;
}

template <void (TSprite::*Member)(int)>
int CallSpriteInt(lua_State* L) {
    if (TAnimatedSprite* sprite = Self(L)) (sprite->*Member)(IntArg(L, 1));
    return 0;
}

template <void (TAnimatedSprite::*Member)(float)>
int CallFloat(lua_State* L) {
    if (TAnimatedSprite* sprite = Self(L)) (sprite->*Member)(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

template <void (TAnimatedSprite::*Member)(bool, int)>
int CallBoolInt(lua_State* L) {
    if (TAnimatedSprite* sprite = Self(L)) (sprite->*Member)(lua_toboolean(L, 1) != 0, IntArg(L, 2));
    return 0;
}

// Answers false to the script when the sprite is gone, without calling the member.
template <bool (TAnimatedSprite::*Member)(int)>
int CallIntToBool(lua_State* L) {
    TAnimatedSprite* sprite = Self(L);
    lua_pushboolean(L, sprite && (sprite->*Member)(IntArg(L, 1)));
    return 1;
}

template <bool (TAnimatedSprite::*Member)(const TString&, const TString&, const TString&)>
int CallStringsToBool(lua_State* L) {
    TAnimatedSprite* sprite = Self(L);
    // The strings are read before the sprite check; missing ones arrive as empty strings.
    TString a = StringArg(L, 1), b = StringArg(L, 2), c = StringArg(L, 3);
    lua_pushboolean(L, sprite && (sprite->*Member)(a, b, c));
    return 1;
}

template <TString (TAnimatedSprite::*Member)() const>
int CallToString(lua_State* L) {
    TAnimatedSprite* sprite = Self(L);
    lua_pushstring(L, sprite ? (sprite->*Member)().CStr() : "");
    return 1;
}

// With exactly one argument the coroutine is woken that many ms from now, and every as many ms
// after; otherwise it sleeps until paused and resumed or played again. Then it yields, unless a
// C call lies in between.
int WaitLuaNextFrame(lua_State* L) {
    TAnimatedSprite* sprite = Self(L);
    if (TScript* thread = sprite ? sprite->GetThread() : nullptr) {
        // pause and showFrame always pass one argument, even a nil one, so they take the scheduled
        // path with a nil read as 0; unscheduling happens only on a direct call with no arguments
        // or several.
        if (lua_gettop(L) == 1) {
            thread->Schedule(static_cast<uint32_t>(IntArg(L, 1)), true, true, false);
        } else {
            thread->Unschedule();
        }
    }
    // Where the script cannot yield, it gets control back at once with no results, and the
    // schedule set above stays.
    if (!CanYield(L)) return 0;
    return lua_yield(L, 0);
}

uint32_t NextRandom() {
    TApplication* application = TApplication::Instance();
    // The application's generator when an application exists, otherwise the one the graphics state
    // keeps for scripts.
    return application ? application->Random() : GetGraphicsState().scriptRandom.Next();
}

// lo + a random number below hi - lo; lo itself when the range is empty or reversed.
int Random(lua_State* L) {
    // The difference is taken in 64 bits so the widest int range cannot overflow: Random(3, 7)
    // gives 3 plus a remainder below 4, so 3 to 6, while Random(5, 5) gives 5 and Random(7, 3)
    // gives 7.
    int64_t lo = IntArg(L, 1), hi = IntArg(L, 2);
    int64_t value = hi > lo ? lo + static_cast<int64_t>(NextRandom() % static_cast<uint64_t>(hi - lo)) : lo;
    lua_pushnumber(L, static_cast<lua_Number>(value));
    return 1;
}

struct Binding {
    const char* name;
    lua_CFunction function;
};

// Each entry becomes a global of the same name bound to the shared link; Random is added apart
// because it needs no sprite.
const Binding kBindings[] = {
    {"SetCurrentFrame", CallInt<&TAnimatedSprite::SetCurrentFrame>},
    {"WaitLuaNextFrame", WaitLuaNextFrame},
    {"Die", CallNone<&TAnimatedSprite::Die>},
    {"Pause", CallBoolInt<&TAnimatedSprite::Pause>},
    {"IsPlaying", CallIntToBool<&TAnimatedSprite::IsPlaying>},
    {"Load", CallStringsToBool<&TAnimatedSprite::Load>},
    {"GetScript", CallToString<&TAnimatedSprite::GetScript>},
    {"SetAlpha", CallFloat<&TAnimatedSprite::SetAlpha>},
    {"SetLayer", CallSpriteInt<&TSprite::SetLayer>},
    {"RemoveSprite", CallNone<&TAnimatedSprite::RemoveSprite>},
};

}  // namespace

void RegisterAnimatedSpriteFunctions(TScript& environment, TAnimatedSprite* sprite) {
    lua_State* L = environment.GetState();
    // The block is held by the registry and by every closure, so clearing its one pointer reaches
    // all of them at once.
    auto* link = static_cast<TAnimatedSprite**>(lua_newuserdata(L, sizeof(TAnimatedSprite*)));
    *link = sprite;
    lua_pushstring(L, kLinkKey);
    lua_pushvalue(L, -2);
    lua_settable(L, LUA_REGISTRYINDEX);
    for (const Binding& binding : kBindings) {
        lua_pushstring(L, binding.name);
        // Each pass pushes the name and a copy of the block, makes the copy the closure's upvalue
        // and stores globals[name] = closure, leaving only the block on the stack for the pop
        // after the loop.
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, binding.function, 1);
        lua_settable(L, LUA_GLOBALSINDEX);
    }
    lua_pop(L, 1);
    lua_pushstring(L, "Random");
    lua_pushcfunction(L, Random);
    lua_settable(L, LUA_GLOBALSINDEX);
}

void UnbindAnimatedSpriteFunctions(TScript& environment) {
    lua_State* L = environment.GetState();
    lua_pushstring(L, kLinkKey);
    lua_gettable(L, LUA_REGISTRYINDEX);
    // The closures stay registered and find a null sprite from then on; when no block was ever
    // registered, lua_touserdata gives null and nothing changes.
    if (auto* link = static_cast<TAnimatedSprite**>(lua_touserdata(L, -1))) *link = nullptr;
    lua_pop(L, 1);
}
