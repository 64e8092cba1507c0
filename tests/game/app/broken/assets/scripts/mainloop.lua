return function()
  print("never"
end
