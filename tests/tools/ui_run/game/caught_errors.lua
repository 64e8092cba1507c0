-- Errors the screen catches leave the layer as it was: a button made after a window that failed halfway
-- shows and takes its click, and a dialog read after one whose file failed keeps its answer.
return function()
  print("caught", pcall(MakeDialog, { Window{ name = "half", x = 0, y = 0, w = 10, h = 10,
                                              function() error("half made") end } }))
  MakeDialog{ Button{ name = "after", x = 350, y = 280, w = 100, h = 40 } }
  local m
  repeat m = WaitForMessage() until m and m.type == kButtonPress
  print("pressed", m.name)
  print("answer", pcall(DoModal, "no_such.lua"), DoModal("answers.lua"))
end
