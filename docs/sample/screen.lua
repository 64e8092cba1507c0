-- The shop's notice board: a title, a flask, a sign and a "Brew" button. A click on the button (or the
-- key B) asks in a dialog whether to brew; the answer is printed and the screen ends.
kTitleFont = { "__DEFAULT", 30, Color(255, 240, 200) }
kPanelFont = { "__DEFAULT", 24, Color(60, 35, 30) }
kButtonFont = { "__DEFAULT", 22, Color(255, 245, 215) }

-- A button drawn from the three pictures pics/button_*.png, with its label in the middle.
function PictureButton(t)
  t.graphics = { "pics/button_normal", "pics/button_pressed", "pics/button_over" }
  table.insert(t, Text{ name = "label", label = t.label, font = kButtonFont, flags = kPushButtonAlignment,
                        x = 0, y = 0, w = 160, h = 48 })
  t.label = nil
  return Button(t)
end

local function WaitForPress(name)
  while true do
    local m = WaitForMessage()
    if m and m.type == kButtonPress and m.name == name then return end
  end
end

return function()
  MakeDialog{
    Bitmap{ name = "backdrop", image = "pics/backdrop", scale = 4, x = 0, y = 0 },
    Text{ name = "title", x = 0, y = 110, w = 800, h = 90, font = kTitleFont, flags = kHAlignCenter,
          label = "#<b>The Potion Board</b><br><font size='18' color='a0e0ff'>Click Brew, or press B</font>" },
    Bitmap{ name = "sign", image = "pics/sign", mask = "pics/sign_mask", alpha = true, x = 40, y = 40 },
    Bitmap{ name = "flask", image = "pics/bottle", alpha = true, x = kCenter, y = 230 },
    PictureButton{ name = "brew", label = "#Brew", x = kCenter, y = 380 },
  }
  RegisterHotkey("b", "brew")
  WaitForPress("brew")
  print("answer", DoModal("ask.lua"))
end
