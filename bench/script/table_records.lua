-- Small records: tables built with named fields, then read back field by field.
local items = {}
for i = 1, 200000 do
  items[i] = {name = "potion", price = i * 0.5, count = i, weight = 1.25, rare = false}
end
local total, heavy = 0, 0
for round = 1, 5 do
  for i = 1, 200000 do
    local item = items[i]
    total = total + item.price * item.count
    if item.weight > 1 and not item.rare then heavy = heavy + 1 end
  end
end
print(total, heavy)
