local function Spin()
  while true do end
end
MakeDialog{ Button{ name="ok", x=kCenter, y=kCenter, w=100, h=40, command=Spin } }
