-- Where the script language differs from the Lua a writer may know. Run: script_run dialect.lua
print("5 ^ 3 =", 5 ^ 3)                -- exclusive or, not a power
print("12 & 10 =", 12 & 10, "12 | 10 =", 12 | 10)
print("1 << 31 =", 1 << 31, "-1 >> 28 =", -1 >> 28)
print("2 * 3 & 1 =", 2 * 3 & 1)        -- the bit operators bind more tightly than * and /
print("0x1F =", 0x1F)

-- continue goes on with the loop's next round; break 2 leaves two loops at once
local odd = {}
for i = 1, 6 do
  if i & 1 == 0 then continue end
  table.insert(odd, i)
end
print("odd:", table.concat(odd, " "))

local found
for row = 1, 3 do
  for column = 1, 3 do
    if row * column == 6 then
      found = row .. "," .. column
      break 2
    end
  end
end
print("found:", found)

-- no % and no #: "(x) | 0" cuts a number to its integer part (toward zero), the libraries give lengths
local function Remainder(a, b) return a - b * ((a / b) | 0) end
print("17 mod 5 =", Remainder(17, 5))
print("getn:", table.getn({ "a", "b", "c" }), "len:", string.len("potion"))
