-- A table past 1 MB built anew each round and dropped before the next: 20,000 string keys take a hash part of
-- 32,768 entries (1.3 MB), which every round grows to again through all the sizes before it.
local s = 0
for round = 1, 100 do
  local t = {}
  for i = 1, 20000 do t["key" .. i] = i end
  s = s + t["key" .. round]
end
print(s)
