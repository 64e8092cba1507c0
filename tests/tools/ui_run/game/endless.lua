-- Pauses once, then loops for ever without pausing again.
return function()
  Pause(20)
  while true do end
end
