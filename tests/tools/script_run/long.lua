-- A loop that ends, after more steps than a run takes by default.
local n = 0
for i = 1, 101000000 do n = n + 1 end
print(n)
