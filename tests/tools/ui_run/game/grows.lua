-- Pauses once, then holds ever more.
return function()
  Pause(20)
  local t = {}
  while true do table.insert(t, string.rep("x", 100000) .. table.getn(t)) end
end
