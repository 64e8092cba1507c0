-- Opens a dialog whose file waits as it is read, then one that is not there.
return function()
  print(pcall(DoModal, "waits_when_read.lua"))
  DoModal("no_such_dialog.lua")
end
