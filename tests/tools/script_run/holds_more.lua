-- Holds ever more: past the heap's bound the run fails at the line that grew.
local t = {}
while true do table.insert(t, string.rep("x", 100000) .. table.getn(t)) end
