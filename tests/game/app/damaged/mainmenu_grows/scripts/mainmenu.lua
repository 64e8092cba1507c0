-- The main menu after an edit gone wrong: a table that grows for ever as the menu is read.

local seen, count = {}, 0

while true do
  count = count + 1
  seen[count] = count
end
