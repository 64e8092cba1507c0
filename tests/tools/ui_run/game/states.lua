-- Reports states as a screen does; without a host the queries answer their defaults.
return function()
  SetState(kPause, true)
  print("states", QueryMuteGame(), GetState("level", 3))
end
