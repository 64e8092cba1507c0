-- The smallest screen: one text in the middle of the screen, shown for half a second. The "#" in front of
-- its label says it is the text itself, not the name of a string of assets/strings.xml.
return function()
  MakeDialog{
    SetStyle{ font = { "__DEFAULT", 40, Color(255, 255, 255) } },
    Text{ name = "hello", label = "#Hello, <b>shop</b>!", flags = kHAlignCenter + kVAlignCenter,
          x = 0, y = 0, w = 800, h = 600 },
  }
  Pause(500)
  print("shown:", GetLabel("hello"))
end
