-- A round's tables between 16 kB and 1 MB, built anew each round and dropped before the next: a list of 20,000
-- entries, an index of 22,000 string and number keys and a few thousand small records.
local s = 0
for round = 1, 60 do
  local list = {}
  for i = 1, 20000 do list[i] = i + round end
  local index = {}
  for i = 1, 11000 do
    index["key" .. i] = i
    index[i + 0.5] = round
  end
  local records = {}
  for i = 1, 3000 do records[i] = {id = i, name = "record", value = i * round} end
  s = s + list[round] + index["key" .. round] + index[round + 0.5] + records[round].value
end
print(s)
