-- Grows a table for ever, counting its entries each round: every round dearer than the one before.
local t = {}
while true do t[table.getn(t) + 1] = "x" end
