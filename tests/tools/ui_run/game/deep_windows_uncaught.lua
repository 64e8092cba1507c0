dofile("deep_windows.lua")
return function()
  MakeDialog{ NestedWindows(400) }
end
