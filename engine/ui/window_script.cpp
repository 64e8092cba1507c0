#include "engine/ui/window_script.h"

#include <algorithm>

#include "engine/core/base/log.h"
#include "engine/script/auxlib.h"
#include "engine/script/lua.h"
#include "engine/scripthost/lua_literal.h"
#include "engine/scripthost/script_refs.h"
#include "engine/scripthost/script_yield.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/screen_init.h"
#include "engine/ui/script_message.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_edit.h"
#include "engine/ui/window_manager.h"
#include "engine/ui/window_style.h"
#include "engine/ui/writers_line.h"

namespace {

void SetGlobalFromTop(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_settable(L, LUA_GLOBALSINDEX);
}

// The problem as the error names it, at the writer's line: a wait is called through the layer's own functions.
void PushAtWritersLine(lua_State* L, const char* problem) {
    TString where = WritersLine(L);
    lua_pushfstring(L, "%s%s", where.CStr(), problem);
}

}  // namespace

TWindowScript::TWindowScript() {
    BindFunctions();
    RegisterWindowType("Slider", &TSlider::Create);
    RegisterWindowType("Bitmap", &TImage::Create);
    RegisterWindowType("Button", &TButton::Create);
    RegisterWindowType("Text", &TText::Create);
    RegisterWindowType("TextEdit", &TTextEdit::Create);
    RegisterWindowType("Window", &TWindow::Create);
    InstallScriptMessages(GetState());
    TLuaStackGuard guard(GetState());
    const char* layer = reinterpret_cast<const char*>(kScreenInitData);
    if (lua_dobuffer(GetState(), layer, kScreenInitSize, kScreenInitChunk) != 0) LogPrintf("gScreenInit failed to run");
}

TWindowScript::~TWindowScript() {
    StopMovie();
    // Runs the collector over everything unreachable: script messages delete their messages.
    if (GetState()) lua_setgcthreshold(GetState(), 0);
}

bool TWindowScript::SetStringTableMode(bool on) {
    bool previous = stringTableMode_;
    stringTableMode_ = on;
    return previous;
}

void TWindowScript::ResetWindowStack(TWindow* window) {
    windows_.clear();
    if (window) windows_.push_back(window);
}

void TWindowScript::PushWindow(TWindow* window) {
    windows_.push_back(window);
}

void TWindowScript::PopWindow() {
    if (windows_.size() > 1) windows_.pop_back();
}

void TWindowScript::RegisterWindowType(const TString& name, TWindowFactory factory) {
    TString literal = LuaStringLiteral(name);
    TString text = TString::Format(
        "function %s( table )\tCreating( %s, table );\ttable.typename=%s;\n\treturn function() DoWindow( table ) end end;",
        name.CStr(), literal.CStr(), literal.CStr());
    TScript::DoLuaString(text);
    types_[name] = factory;
}

std::vector<TString> TWindowScript::GetWindowTypeNames() const {
    std::vector<TString> names;
    for (const auto& [name, factory] : types_) names.push_back(name);
    return names;
}

// Messages and commands -----------------------------------------------------------------------

bool TWindowScript::QueueMessage(TMessage* message, bool) {
    return Deliver(message, nullptr);
}

bool TWindowScript::QueueCommand(TMessage* message, const TLuaFunction& function) {
    return Deliver(message, &function);
}

// Taken messages belong to the scripts from here on; a wrapper that stood for a script message is
// done with once that script message is handed back.
void TWindowScript::PushMessage(TMessage* message) {
    lua_State* L = GetState();
    if (message->IsKindOf(TLuaMessageWrapper::ClassId())) {
        static_cast<TLuaMessageWrapper*>(message)->PushScriptValue();
        delete message;
    } else {
        PushScriptMessage(L, message);
    }
}

bool TWindowScript::Deliver(TMessage* message, const TLuaFunction* command) {
    lua_State* L = GetState();
    TLuaStackGuard guard(L);
    if (IsYielded()) {
        if (waitState_ != kWaiting) {
            if (command) command->CallNow();
            return false;
        }
        PushMessage(message ? message : new TMessage(kCommandOnly, TString()));
        if (command) command->Push();
        if (ResumeWith(command ? 2 : 1) != 0) waitState_ = kResumeFailed;
        return true;
    }
    if (message) {
        PushMessage(message);
        SetGlobalFromTop(L, "gMessageToQueue");
        TScript::DoLuaString("table.insert(gMessageQueue,gMessageToQueue); gMessageToQueue=nil;");
    }
    if (command) {
        command->Push();
        SetGlobalFromTop(L, "gMessageCommand");
        TScript::DoLuaString("table.insert(gCommandQueue,gMessageCommand); gMessageCommand=nil;");
    }
    return true;
}

lua_State* TWindowScript::MoveTopToOwnThread(lua_State* L) {
    lua_xmove(L, GetState(), 1);
    return GetState();
}

int TWindowScript::ResumeWith(int valueCount) {
    waitState_ = kNotWaiting;
    return Resume(valueCount);
}

bool TWindowScript::Animate() {
    if (ResumeWith(0) != 0 || !IsYielded()) Unschedule();
    return true;
}

// A call made while the script waits runs inside the waiting script, which answers its result
// through its next suspension. Suspended anywhere else, the caller runs it directly.
bool TWindowScript::DeliverCall() {
    if (waitState_ != kWaiting) return TScript::DeliverCall();
    lua_State* L = GetState();
    lua_pushnil(L);
    lua_insert(L, -2);
    return ResumeWith(2) == 0;
}

// Inside a protected call or a metamethod the script cannot wait: it runs on as it was, and the error
// goes to that call. A coroutine of the script's own would only suspend itself, never to be woken by a
// message.
const char* TWindowScript::WaitProblem(lua_State* L) const {
    if (L != GetState()) return "the script cannot wait inside a coroutine of its own";
    if (!CanYield(L)) {
        return "the script cannot wait inside a C call (pcall, a metamethod, a dialog file's top level, "
               "a window's items)";
    }
    return nullptr;
}

int TWindowScript::WhyCannotWait(lua_State* L) {
    const char* problem = WaitProblem(L);
    if (!problem) return 0;
    PushAtWritersLine(L, problem);
    return 1;
}

int TWindowScript::HandleGetMessage(lua_State* L) {
    if (const char* problem = WaitProblem(L)) {
        PushAtWritersLine(L, problem);
        return lua_error(L);
    }
    if (lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TNUMBER) {
        // Held to the clock's signed span: a longer wait would wrap around and end at once.
        int32_t delay = std::max(0, NumberToInteger<int32_t>(lua_tonumber(L, 1)));
        Schedule(static_cast<uint32_t>(delay), true, true, false);
    } else {
        Unschedule();
    }
    waitState_ = kWaiting;
    lua_pushstring(L, "gYieldResult");
    lua_gettable(L, LUA_GLOBALSINDEX);
    return lua_yield(L, 1);
}

int TWindowScript::CreateNamedMessage(lua_State* L) {
    int type = NumberToInteger<int>(lua_tonumber(L, 1));
    PushScriptMessage(L, new TMessage(type, GetLuaString(L, 2)));
    return 1;
}

int TWindowScript::CreateCloseMessage(lua_State* L) {
    PushScriptMessage(L, new TMessage(kCloseWindow, FormatWindowId(GetCurrentWindow())));
    return 1;
}

int TWindowScript::PostMessage(lua_State* L) {
    if (!ToScriptMessage(L, 1) || !Manager()) return 0;
    lua_pushvalue(L, 1);
    Manager()->PostMessage(new TLuaMessageWrapper(MoveTopToOwnThread(L)));
    return 0;
}

int TWindowScript::PostMessageToParent(lua_State* L) {
    if (!ToScriptMessage(L, 1) || !Manager()) return 0;
    lua_pushvalue(L, 1);
    auto* wrapper = new TLuaMessageWrapper(MoveTopToOwnThread(L));
    TWindow* top = TopModal();
    wrapper->SetTarget(top ? top->GetParent() : nullptr);
    Manager()->PostMessage(wrapper);
    return 0;
}

// Window creation -----------------------------------------------------------------------------

// Answers whether the window was made; a window that is not made is logged.
int TWindowScript::GenericCreate(lua_State* L) {
    bool made = false;
    TString typeName;
    if (lua_gettop(L) > 0) {
        lua_pushvalue(L, lua_gettop(L));
        TLuaTable table(MoveTopToOwnThread(L));  // where CreateFromStyle reads it
        TWindowStyle style(&table);
        typeName = style.GetString("typename", "");
        auto type = types_.find(typeName);
        TWindow* window = type == types_.end() ? nullptr : CallWindowCreator(type->second);
        if (window) {
            table.Push();
            made = CreateFromStyle(window);
        }
    }
    if (!made) LogPrintf("GenericCreate: no window of type '%s' was made", typeName.CStr());
    lua_pushboolean(L, made);
    return 1;
}

bool TWindowScript::CreateFromStyle(TWindow* window) {
    lua_State* L = GetState();
    TLuaTable table(L);
    TWindow* parent = GetCurrentWindow();
    if (!parent || !parent->AddChild(window, true)) {
        delete window;
        return false;
    }
    TWindowStyle style(&table);
    window->Init(style);
    PushWindow(window);
    TScript::DoLuaString(TString::Format("gDialogWidth = %d; gDialogHeight= %d ;", window->GetWidth(),
                                         window->GetHeight()));
    if (listener_) listener_->OnWindowCreated(window, style);
    return true;
}
