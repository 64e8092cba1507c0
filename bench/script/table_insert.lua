-- table.insert: one long list and many short ones, appended to and read back.
local long = {}
for i = 1, 500000 do table.insert(long, i) end
local s = 0
for i = 1, 500000 do s = s + long[i] end
for i = 1, 60000 do
  local list = {}
  for j = 1, 8 do table.insert(list, i + j) end
  s = s + list[1] + list[8]
end
print(s, table.getn(long))
