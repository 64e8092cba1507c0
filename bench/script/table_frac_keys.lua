-- Number keys that are not integers: positions, weights and prices as keys.
local h = {}
for i = 1, 200000 do h[i * 0.25] = i end
local s = 0
for round = 1, 5 do
  for i = 1, 200000 do s = s + h[i * 0.25] end
  for i = 1, 20000 do h[i / 3 + round] = round end
end
print(s)
