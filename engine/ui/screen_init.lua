-- gScreenInit: the script half of the window system. Constants shared with native code, the
-- functions that build dialogs from nested tables, and the loops that wait for messages inside
-- the window script's coroutine.

LUA_PATH = "?;../?;../../?"

-- Alignment: one horizontal plus one vertical value.
kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8

-- Button types.
kPush = 0
kToggle = 1
kRadio = 2

kAllLayers = -1

-- Special positions: the centre and the far edge of the parent.
kCenter = 80000
kMax = 160000
kDefault = 128

kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter

-- Message types.
kGeneric = 0
kCloseWindow = 1
kDefaultAction = 2
kButtonPress = 3
kPressAnyKey = 4
kQuitNow = 5
kModalClosed = 6
kTextEditChanged = 7
kCommandOnly = 8
kSliderValChanged = 9
kSliderMouseUp = 10
kSliderPageUp = 11
kSliderPageDown = 12
kUserMessageBase = 1000

-- Game-state names.
kCmdLine = "cmdline"
kLevel = "level"
kSubLevel = "sublevel"
kPause = "pause"
kMute = "mute"
kBreakNow = "breaknow"
kScore = "score"
kGameMode = "gamemode"
kGameOver = "gameover"
kRestartButton = "restartbutton"
kSystemMode = "systemmode"

gReturnValue = nil

-- Setting names.
kCheatMode = "cheatmode"
kComputerId = "computerid"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0

-- Arguments the layer cannot use --------------------------------------------------------------

-- A wrong argument is raised at the line that called the layer's function: the writer's line, not
-- the layer's. level counts from the function that calls this one (1 that function, 2 its caller).
local function BadArgument(level, name, n, problem)
  error("bad argument #" .. n .. " to `" .. name .. "' (" .. problem .. ")", level + 1)
end

-- The place the layer's own lines are named by, which tells a writer nothing.
local kLayerPlace = '^%[string "gScreenInit"%]:%d+: '

-- Runs f(value) for the writer's call of a layer's function (the caller of this one's caller): an error on the
-- way, such as memory run out by a count far too large, is named at the writer's line instead of the layer's.
local function ForWritersCall(f, value)
  local ok, result = pcall(f, value)
  if ok then return result end
  if type(result) == "string" then result = string.gsub(result, kLayerPlace, "") end
  error(result, 3)
end

local function ExpectType(ok, level, name, n, expected, value)
  if not ok then BadArgument(level + 1, name, n, expected .. " expected, got " .. type(value)) end
end

-- Arithmetic takes strings that read as numbers too.
local function ExpectNumber(value, name, n)
  ExpectType(tonumber(value) ~= nil, 3, name, n, "number", value)
end

local function ExpectTable(value, name, n)
  ExpectType(type(value) == "table", 3, name, n, "table", value)
end

local function ExpectFileName(value, name)
  ExpectType(type(value) == "string" or type(value) == "number", 3, name, 1, "file name", value)
end

local function IsCallable(f)
  if type(f) == "function" then return true end
  local meta = getmetatable(f)
  return type(meta) == "table" and meta.__call ~= nil
end

-- A window's table: its items are the windows and styles made in it, each a function to call.
local function ExpectWindowTable(t, level, name)
  ExpectType(type(t) == "table", level + 1, name, 1, "table", t)
  for i = 1, table.getn(t) do
    if not IsCallable(t[i]) then
      BadArgument(level + 1, name, 1, "item " .. i .. " is a " .. type(t[i]) .. ", not a window or style")
    end
  end
end

-- Styles and layout ----------------------------------------------------------------------------

function Color(r, g, b, a)
  ExpectNumber(r, "Color", 1)
  ExpectNumber(g, "Color", 2)
  ExpectNumber(b, "Color", 3)
  if not a then
    return { r / 255, g / 255, b / 255, 1 }
  end
  ExpectNumber(a, "Color", 4)
  return { r / 255, g / 255, b / 255, a / 255 }
end

function FColor(r, g, b, a)
  if not a then a = 1 end
  return { r, g, b, a }
end

function Push(w)
  table.insert(gParent, 1, w)
end

function Pop()
  table.remove(gParent, 1)
end

function SetDefaultStyle(s)
  ExpectTable(s, "SetDefaultStyle", 1)
  gCurrentDefaultStyle = s
end

function SetStyle(s)
  ExpectTable(s, "SetStyle", 1)
  return function() SetDefaultStyle(s) end
end

function AppendStyle(s)
  ExpectTable(s, "AppendStyle", 1)
  return function()
    s.parent = gCurrentDefaultStyle
    SetDefaultStyle(s)
  end
end

function GetTag(t, key, inner)
  ExpectTable(t, "GetTag", 1)
  if t[key] then return t[key] end
  if not inner then return GetTag(gCurrentDefaultStyle, key, true) end
  if t.parent then return GetTag(t.parent, key, true) end
  return nil
end

function SetBeginGroup()
  gBeginGroup = 1
end

function BeginGroup()
  return SetBeginGroup
end

function SelectLayer(n)
  return function() DoSelectLayer(n) end
end

function Group(t)
  ExpectWindowTable(t, 2, "Group")
  return function() MakeDialog(t) end
end

function FitToChildren()
  return function() DoFitToChildren() end
end

function SetDefault(x)
  return function() end
end

function SetFocus(name)
  RealSetFocus(name)
end

local function FillDistributeX(n)
  divisor = n + 1
  d = {}
  for i = 1, n do
    d[i] = i / divisor * gDialogWidth
  end
  return d
end

function DistributeX(n)
  ExpectNumber(n, "DistributeX", 1)
  return ForWritersCall(FillDistributeX, n)
end

local function FillDistributeY(n)
  local divisor = n + 1
  local d = {}
  for i = 1, n do
    d[i] = i / divisor * gDialogHeight
  end
  return d
end

function DistributeY(n)
  ExpectNumber(n, "DistributeY", 1)
  return ForWritersCall(FillDistributeY, n)
end

function SetBitmap(name, image, scale)
  if scale == nil then scale = 1 end
  _SetBitmap(name, image, scale)
end

function GetString(key, p1, p2, p3, p4, p5)
  if p1 == nil then p1 = "" end
  if p2 == nil then p2 = "" end
  if p3 == nil then p3 = "" end
  if p4 == nil then p4 = "" end
  if p5 == nil then p5 = "" end
  return _GetString(key, p1, p2, p3, p4, p5)
end

function RegisterHotkey(key, command)
  if key and command then _RegisterHotkey(key, command) end
end

function SetState(name, value)
  if value == true then
    value = 1
  elseif value == false then
    value = 0
  end
  _SetState(tostring(name), tostring(value))
end

-- Hooks scripts may replace. Creating is called by each window type's function (Text{ ... }) with its
-- table: a wrong table is named at the line that wrote it, not later where the window is made.
function Creating(typename, t)
  ExpectWindowTable(t, 3, typename)
end

function CustomCreator(x)
end

-- Building dialogs -----------------------------------------------------------------------------

-- A window that is not made (an unknown type, refused by its parent) changes nothing: its items are
-- not run, and the current window stays as it was. An error in a window's items, at any depth, passes
-- on with the current window as it was before that window (and MakeDialog's default style as it was
-- before its items), so that what is made after a caught error lands where it would have.
gOpenWindows = 0

function DoWindow(t)
  t.beginGroup = gBeginGroup
  if not GenericCreate(t) then return end
  gBeginGroup = 0
  local open = gOpenWindows
  local ok, message = pcall(FillWindow, t)
  if not ok then
    for i = open + 1, gOpenWindows do PopWindow() end
    gOpenWindows = open
    error(message, 0)
  end
end

-- Makes the items of the window just created, inside it.
function FillWindow(t)
  gOpenWindows = gOpenWindows + 1
  MakeDialog(t)
  PopWindow()
  gOpenWindows = gOpenWindows - 1
end

function MakeDialog(t)
  ExpectWindowTable(t, 2, "MakeDialog")
  local style = gCurrentDefaultStyle
  if t.name and t.name ~= "" then SetWindowName(t.name) end
  local ok, message = pcall(table.foreachi, t, DoDialogCommand)
  SetDefaultStyle(style)
  if not ok then error(message, 0) end
  typename = t.typename
  if typename then PostCreate(t, typename) end
end

function DoDialogCommand(index, f)
  f()
end

-- An absolute path goes to the file layer as written, which refuses it under that name.
function ReadFile(f)
  ExpectFileName(f, "ReadFile")
  if string.sub(f, 1, 1) == "/" then return dofile(f) end
  return dofile("assets/" .. f)
end

-- Modal dialogs and waiting --------------------------------------------------------------------

function ModalReturn(v)
  gReturnValue = v
end

function CloseWindow(v)
  PostMessage(CreateCloseMessage())
  if v then ModalReturn(v) end
end

function PopModal(name)
  DoPopModal(name)
end

-- Takes the modal window id away before an error goes on: an empty window, or one nobody waits for,
-- left on top would take every click. Its close reaches a later wait, which files no answer under it.
local function DropModal(id)
  gGoneWindows[id] = true
  DoPopModal(id)
end

-- Fills the modal window id (nil: the top one, which SwapToModal has emptied) from the dialog file. A file that
-- does not run (missing, broken) takes the window id with it. A file that cannot be read is named at the line
-- that asked for it (level 3: the caller of DoModal, DisplayDialog, DoMainWindow or SwapToModal); an error of the
-- file's own names its line already.
function ReadModalFile(id, file)
  local ok, message = pcall(ReadFile, file)
  if not ok then
    if id then DropModal(id) end
    if type(message) == "string" and string.find(message, "^cannot read ") then error(message, 3) end
    error(message, 0)
  end
end

-- The modal window id is about to be waited for. Where the script cannot wait (under pcall, in a
-- metamethod, in a coroutine of its own, in a command run during Yield) the window goes before the
-- wait's error, which names the writer's line.
local function ExpectWaitFor(id)
  local problem = WhyCannotWait()
  if problem then
    DropModal(id)
    error(problem, 0)
  end
end

-- A dialog's answer (gReturnValue) belongs to it: each dialog starts without one, and the answer of a
-- dialog that closes while another one waits goes with it (see NoteClosedWindow).
function DoModal(file)
  ExpectFileName(file, "DoModal")
  local id = PushModal(file)
  gReturnValue = nil
  ReadModalFile(id, file)
  DoFitToChildren()
  ExpectWaitFor(id)
  WaitForCloseMessage(id)
  local result = gReturnValue
  gReturnValue = nil
  return result
end

function DoMainWindow(file)
  ExpectFileName(file, "DoMainWindow")
  local id = PushModal(file)
  local depth = GetWindowDepth()
  ReadModalFile(id, file)
  DoFitToChildren()
  ExpectWaitFor(id)
  while true do
    local m = WaitForMessage()
    if m then
      gLastMessage = m
      if GetWindowDepth() < depth then return end
    end
  end
end

gDialogTable = {}

function DisplayDialog(t)
  ExpectTable(t, "DisplayDialog", 1)
  local script = t[1]
  if not script or script == "" then
    DebugOut("DisplayDialog called with empty script; aborting")
    return
  end
  ExpectFileName(script, "DisplayDialog")
  local id = PushModal(script)
  gReturnValue = nil
  gDialogTable = t
  ReadModalFile(id, script)
  ExpectWaitFor(id)
  WaitForCloseMessage(id)
  local result = gReturnValue
  gReturnValue = nil
  return result
end

function SwapToModal(file)
  ExpectFileName(file, "SwapToModal")
  ClearModalChildren()
  ReadModalFile(nil, file)
  DoFitToChildren()
end

gClosedWindows = {}
gClosedAnswers = {}
gGoneWindows = {}

-- Another dialog closed while this loop waited: its answer goes with it, kept for the loop that
-- waits for it, if any. A dialog whose file failed answered nothing: the answer now given is another's.
function NoteClosedWindow(name)
  if gGoneWindows[name] then
    gGoneWindows[name] = nil
    return
  end
  gClosedWindows[name] = true
  gClosedAnswers[name] = gReturnValue
  gReturnValue = nil
end

function WaitForCloseMessage(id)
  while true do
    local m = WaitForMessage()
    if m then
      gLastMessage = m
      if m.type == kModalClosed then
        if m.name == id then return end
        NoteClosedWindow(m.name)
      end
    end
    if gClosedWindows[id] then
      gClosedWindows[id] = nil
      gReturnValue = gClosedAnswers[id]
      gClosedAnswers[id] = nil
      return
    end
  end
end

function WaitForMessage(timeout, skipQueue)
  if timeout ~= nil then
    ExpectNumber(timeout, "WaitForMessage", 1)
    timeout = tonumber(timeout)
  end
  local n = table.getn(gMessageQueue)
  if not skipQueue and n > 0 then
    message = gMessageQueue[n]
    table.remove(gMessageQueue, n)
    return message
  end
  local m, cmd
  if timeout == nil then
    m, cmd = HandleGetMessage()
  else
    m, cmd = HandleGetMessage(timeout)
  end
  if cmd then
    gYieldResult = cmd()
  else
    local c = table.getn(gCommandQueue)
    if c > 0 then
      local command = gCommandQueue[c]
      table.remove(gCommandQueue, c)
      gYieldResult = command()
    end
  end
  return m
end

gCommandQueue = {}
gMessageQueue = {}

-- Drops the queued messages and commands and those that arrive meanwhile; script text that native code
-- runs meanwhile still runs, as its caller is told it did.
function FlushMessages()
  while true do
    local m, call = HandleGetMessage(1)
    if not m then
      if not call then break end
      gYieldResult = call()
    end
  end
  gCommandQueue = {}
  gMessageQueue = {}
end

function Pause(ms, keyEnds)
  ExpectNumber(ms, "Pause", 1)
  if keyEnds == nil then keyEnds = false end
  local endTime = GetTimer() + ms
  while GetTimer() < endTime do
    local m = WaitForMessage(endTime - GetTimer(), true)
    if m then
      if keyEnds and m.type == kPressAnyKey then return end
      table.insert(gMessageQueue, m)
    end
  end
end

-- A wait like the others: where the script cannot wait it fails at the writer's line.
function Yield()
  local problem = WhyCannotWait()
  if problem then error(problem, 0) end
  return coroutine.yield()
end

function DisplaySplash(movie, image, duration)
  ExpectNumber(duration, "DisplaySplash", 3)
  local id = PushModal("DisplaySplash")
  local translate = GetTag({}, "translate") or false
  local allowInput = GetTag({}, "allowInput") or false
  inMovie = StartMovie(movie, translate, allowInput)
  local endTime = GetTimer() + duration
  local disableAbort = GetTag({}, "disableAbort") or false
  if not inMovie then
    local overlay = GetTag({}, "splashoverlay")
    if not overlay then overlay = Group({}) end
    if not image then return end
    MakeDialog({ Bitmap({ name = "splashimage", image = image, overlay }) })
    ExpectWaitFor(id)
    UpdateWindow()
    UpdateWindow()
    Pause(50)
  end
  if inMovie or ImageLoaded("splashimage") then
    while true do
      local m = WaitForMessage(1)
      if not inMovie and GetTimer() > endTime then break end
      if m then
        if m.type == kCloseWindow then break end
        if m.type == kModalClosed then
          if m.name == id then break end
          NoteClosedWindow(m.name)
        end
        if m.type == kPressAnyKey and not disableAbort then break end
      end
      if inMovie and not IsMoviePlaying() then break end
    end
  end
  if inMovie then StopMovie() end
  PopModal(id)
end
