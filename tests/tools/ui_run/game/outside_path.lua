-- Reads a script from outside its folder, then a dialog file by an absolute path.
return function()
  print(pcall(dofile, "../outside.lua"))
  print(pcall(DoModal, "/etc/hostname"))
end
