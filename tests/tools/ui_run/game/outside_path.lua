-- Reads a script from outside its folder.
return function()
  print(pcall(dofile, "../outside.lua"))
end
