dofile("deep_windows.lua")
return function()
  print("caught", pcall(MakeDialog, { NestedWindows(400) }))
end
