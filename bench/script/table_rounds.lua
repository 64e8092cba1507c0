-- Small tables made in rounds: each round builds a list of small records, reads it and drops it, so that
-- the collector frees a whole round's tables while the next round makes as many again.
local s = 0
for round = 1, 100 do
  local list = {}
  for i = 1, 20000 do list[i] = {x = i, y = round} end
  for i = 1, 20000 do s = s + list[i].x * list[i].y end
end
print(s)
