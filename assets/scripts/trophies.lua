-- The trophy cabinet, opened over the main menu: the trophies on three rows and the phoenix feather
-- beside them, each in its colours once earned and a dark shape with a question mark until then.
-- Resting the pointer on a trophy shows its name and what earns it; Back (Return, Escape) returns to
-- the menu.
local kTitleFont = { TextFont, 26, FColor(1, 0.957, 0.839, 1) }
local kNameFont = { TextFont, 17, FColor(0.227, 0.133, 0.2, 1) }
local kTipFont = { TextFont, 16, FColor(0.227, 0.133, 0.2, 1) }

-- Where each trophy's 88 x 88 picture stands in the cabinet. The cabinet shows a trophy's tooltip at
-- a place of its own, with the tooltip's arrow at a given point: each trophy stands where that arrow
-- points, above the arrows of the top two rows and below those of the bottom row. The phoenix
-- feather's tooltip opens in the cabinet's corner, above the feather; the title stands on a plaque
-- on the cabinet's bottom edge, clear of every tooltip and of the bottom row's stands. Where two
-- neighbours' boxes overlap (never their pictures), the cabinet's order decides.
local kTrophyPlaces = {
  { "ShopMonth", 290, 28 }, { "ShopYear", 356, 28 }, { "PotionMasterGold", 540, 28 },
  { "GoldenPhoenixFeather", 20, 120 },
  { "PotionPedia", 220, 172 }, { "MagicCatBelt", 292, 172 }, { "UpgradeFreak", 384, 172 }, { "Plant", 476, 172 },
  { "GrandWitch", 192, 336 }, { "PotionMaster", 366, 336 }, { "Artifact", 458, 336 },
}

-- A tooltip panel with its two texts. Panels 1 and 2 point down from their box, 3 and 4 up to it.
local function Tooltip(n)
  local top = n <= 2 and 6 or 22
  return Bitmap{ name = string.format("dialog%02d", n), image = string.format("gui/trophies/tooltip_%02d", n),
                 alpha = true, x = 0, y = 0,
    Text{ name = "lblName", font = kNameFont, flags = kHAlignLeft + kVAlignCenter, x = 35, y = top + 4, w = 194, h = 26 },
    Text{ name = "lblToolTip", font = kTipFont, flags = kHAlignLeft + kVAlignTop, x = 20, y = top + 32, w = 200, h = 56 },
  }
end

local cabinet = { name = "trophies", x = 72, y = 64, w = 656, h = 472,
  Bitmap{ name = "panel", image = "gui/ui/panel_cabinet", alpha = true, x = 0, y = 0 },
  Bitmap{ name = "plaque", image = "gui/ui/title_plaque", alpha = true, x = 174, y = 426 },
  Text{ name = "title", label = "lblTrophyCabinet", font = kTitleFont, flags = kHAlignCenter + kVAlignCenter,
        x = 198, y = 429, w = 260, h = 42 },
}
for _, place in ipairs(kTrophyPlaces) do
  local trophy, x, y = place[1], place[2], place[3]
  table.insert(cabinet, Bitmap{ name = trophy .. "_i", image = "gui/trophies/" .. trophy .. "_i", alpha = true, x = x, y = y })
  table.insert(cabinet, Bitmap{ name = trophy .. "_n", image = "gui/trophies/" .. trophy .. "_n", alpha = true, x = x, y = y })
end
table.insert(cabinet, LabelButton{ name = "back", label = "lblBack", close = true, default = true,
                                  cancel = true, x = 40, y = 384, w = 120, h = 50 })
for n = 1, 4 do
  table.insert(cabinet, Tooltip(n))
end

MakeDialog{
  Bitmap{ name = "AlphaBackGround", image = "gui/ui/backdrop", alpha = true, x = 0, y = 0 },
  TrophiesWindow(cabinet),
}
