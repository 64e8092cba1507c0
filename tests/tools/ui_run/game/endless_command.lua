-- Opens a dialog whose button's command loops for ever once pressed.
return function()
  DoModal("endless_command.lua")
end
