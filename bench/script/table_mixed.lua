-- A game script's mix: arrays written and read, fresh string keys, fractional keys, table.insert and small
-- records with named fields, each frame building and reading its own tables.
local stock = {}
local s = 0
for frame = 1, 1200 do
  local shelf = {}
  for i = 1, 200 do shelf[i] = i * frame end
  local orders = {}
  for i = 1, 100 do
    table.insert(orders, {id = i, name = "order" .. i, price = i * 1.5, qty = frame})
  end
  for i = 1, 100 do
    local o = orders[i]
    stock[o.name] = o.price * o.qty
    stock[o.price + 0.25] = o.id
  end
  for i = 1, 200 do s = s + shelf[i] end
  for i = 1, 100 do s = s + stock["order" .. i] + stock[i * 1.5 + 0.25] end
end
print(s)
