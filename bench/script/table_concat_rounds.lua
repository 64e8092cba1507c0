-- table.concat of 5,000 strings a round, the list and the text dropped before the next round.
local s = 0
for round = 1, 200 do
  local parts = {}
  for i = 1, 5000 do parts[i] = "item" .. i .. ":" .. round end
  local text = table.concat(parts, ",")
  s = s + string.len(text)
end
print(s)
