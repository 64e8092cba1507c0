-- The main script after an edit gone wrong: its top-level code waits for something that never comes.

local ready = false
while not ready do end
