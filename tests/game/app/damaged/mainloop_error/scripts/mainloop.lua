-- The main script after an edit gone wrong: its top-level code calls a function nobody defined.

StartTheShop()
