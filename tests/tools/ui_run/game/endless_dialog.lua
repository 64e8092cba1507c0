-- Opens a dialog whose file loops for ever as it is read.
return function()
  DoModal("endless_dialog.lua")
end
