-- The main menu after an edit gone wrong: Play's function has lost its "end".
local function Play()
  LeaveScreen("CloseWindow('play')")

MakeDialog{
  window{ name = "menu", x = 0, y = 0, w = 800, h = 600 },
}
