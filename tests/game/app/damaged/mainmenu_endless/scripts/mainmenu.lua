-- The main menu after an edit gone wrong: a wait for something that never comes, as the menu is read.

local menuShown = false


while not menuShown do end
