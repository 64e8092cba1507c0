-- Opens a dialog whose file reports an error while it is read.
return function()
  print("answer", DoModal("alert.lua"))
end
