-- Arithmetic and order comparisons with every kind of operand: two registers, a register and a number
-- constant on either side, and constants that are not numbers; numbers, numeric strings, values with
-- handlers and values without, so that each path meets the coercions, the handlers and the errors.
local mt = {
  __add = function(a, b) return "add" end, __sub = function(a, b) return "sub" end,
  __mul = function(a, b) return "mul" end, __div = function(a, b) return "div" end,
  __lt = function(a, b) return true end, __le = function(a, b) return false end,
}
local h = setmetatable({}, mt)
local values = { 6, "6", h }
for i = 1, 3 do
  local x = values[i]
  local y = 2
  print(i, x + y, y + x, x + 2, 2 + x, x - y, y - x, x - 2, 2 - x)
  print(i, x * y, y * x, x * 2, 2 * x, x / y, y / x, x / 2, 2 / x)
end
local n, m, g = 6, 2, setmetatable({}, mt)
print(n < m, m < n, n < 2, 2 < n, n <= m, m <= n, n <= 2, 2 <= n, n < 6, 6 <= n)
print(h < g, g <= h, "6" < "10", "b" <= "a")
print(1 + 2 * 3 - 4 / 2, "3" + 4, 4 - "1", "2" * "3")

-- A result feeds the next operation, also through a handler's result and a coercion.
local a, b = 3, "4"
local c = a * 2 + 1
local d = b * 2 + 1
local e = (h + 1) .. "!"
print(c, d, e, a * 2 - a / 4 * 8)

-- Errors name the operand.
local function try(f) local ok, msg = pcall(f) print(ok, msg) end
local t, s = {}, "x"
try(function() return t + 1 end)
try(function() return 1 - t end)
try(function() return s * 2 end)
try(function() return t / a end)
try(function() return t < 1 end)
try(function() return 1 <= t end)
try(function() return a < s end)
try(function() return {} + 1 end)
try(function() local u = {} return u * a end)
try(function() local u, v = 1, {} return u - v end)
try(function() local u = "y" return 3 / u end)

-- Numbers in loops: the same instructions run many times with numbers, then meet a string.
local sum = 0
for i = 1, 100 do sum = sum + i * 0.5 - 1 / i end
print(string.format("%.10f", sum))
local list = { 1, 2, 3, "4", 5 }
local total = 0
for i = 1, 5 do total = total * 2 + list[i] end
print(total)
