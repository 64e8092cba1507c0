-- A message handler that loops for ever is stopped at its own line; xpcall does not swallow the stop.
xpcall(function() error("x") end, function(m)
  while true do end
end)
