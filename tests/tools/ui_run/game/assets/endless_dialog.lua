MakeDialog{ Button{ name="ok", close=true, x=kCenter, y=kCenter, w=100, h=40 } }
local rounds = 0
while true do
  rounds = rounds + 1
end
