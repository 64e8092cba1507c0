-- Gives a function of the window system a wrong argument.
return function()
  Pause("soon")
end
