-- Prints each text's label as the screen shows it, then the string table's answer.
return function()
  PushModal("labels")
  MakeDialog{
    Text{ name="keyed", label="lblHello", x=0, y=0, w=200, h=30 },
    Text{ name="literal", label="#lblHello", x=0, y=40, w=200, h=30 },
  }
  print("keyed", GetLabel("keyed"))
  print("literal", GetLabel("literal"))
  print("table", GetString("lblHello"))
end
