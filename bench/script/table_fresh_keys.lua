-- Hash keys made fresh by string concatenation, stored and looked up again.
local h = {}
local s = 0
for round = 1, 2 do
  for i = 1, 50000 do h["item" .. i] = i + round end
  for i = 1, 50000 do s = s + h["item" .. i] end
  for i = 1, 20000 do
    local name = "slot" .. round .. "_" .. i
    h[name] = i
    s = s + h[name]
  end
end
print(s)
