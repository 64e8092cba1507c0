-- Errors raised and caught: error called straight through pcall, and from a Lua function inside it.
local function fail(n) error("failed at " .. n) end
local caught = 0
for i = 1, 100000 do
  local ok = pcall(error, "stop")
  if not ok then caught = caught + 1 end
  local ok2, message = pcall(fail, i)
  if not ok2 and message then caught = caught + 1 end
end
print(caught)
