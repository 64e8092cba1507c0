-- A new player's name: typed into the field and kept with OK, which shows once the field holds a
-- letter; the blanks around the name go, a name of blanks alone is none, and a name another player
-- has already is refused with a word. DoModal answers the name, or nil when the player cancels.
-- Return is OK while it shows, Escape is Cancel.
local kFieldFont = { TextFont, 22, FColor(0.227, 0.133, 0.2, 1) }
local kWarningFont = { TextFont, 20, FColor(0.62, 0.153, 0.282, 1) }
local kNameLength = 20  -- characters
local kBlanks = { " ", "\194\160" }  -- a space, a no-break space

local function WithoutBlanksAround(text)
  local before
  repeat
    before = text
    for _, blank in ipairs(kBlanks) do
      local n = string.len(blank)
      if string.sub(text, 1, n) == blank then text = string.sub(text, n + 1) end
      if string.sub(text, -n) == blank then text = string.sub(text, 1, -n - 1) end
    end
  until text == before
  return text
end

-- The field keeps the typing after a name is turned down.
local function Keep()
  local name = WithoutBlanksAround(GetLabel("name"))
  if name == "" then
    SetLabel("name", "")
    EnableWindow("ok", false)
  elseif IsNameInUse(name) then
    SetLabel("warning", GetString("lblNameInUse"))
  else
    CloseWindow(name)
    return
  end
  SetFocus("name")
end

MakeDialog{
  EnterNameWindow{ name = "entername", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "AlphaBackGround", image = "gui/ui/backdrop", alpha = true, x = 0, y = 0 },
    Bitmap{ name = "BackGround", image = "gui/ui/panel_medium", alpha = true, x = 180, y = 150,
      Text{ name = "question", label = "lblEnterName", font = kPanelFont, flags = kHAlignCenter + kVAlignCenter,
            x = 20, y = 28, w = 400, h = 44 },
      Bitmap{ name = "field", image = "gui/ui/textfield", x = 70, y = 86 },
      TextEdit{ name = "name", label = "", font = kFieldFont, flags = kVAlignCenter, length = kNameLength, utf8 = true,
                enablewindow = "ok",
                x = 84, y = 96, w = 272, h = 28 },
      Text{ name = "warning", label = "", font = kWarningFont, flags = kHAlignCenter + kVAlignCenter,
            x = 20, y = 136, w = 400, h = 40 },
      LabelButton{ name = "ok", label = "lblOk", command = Keep, default = true, x = 80, y = 200, w = 120, h = 50 },
      -- Cancel answers no name (a close button would answer its own name).
      LabelButton{ name = "cancel", label = "lblCancel", command = function() CloseWindow() end, cancel = true,
                   x = 240, y = 200, w = 120, h = 50 },
    },
  },
}
EnableWindow("ok", false)
SetFocus("name")
