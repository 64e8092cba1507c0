-- The main menu over the shop: the title card, a welcome to the current player, and the ways on:
-- play (a new player first gives a name), the players, the trophy cabinet, the options, the
-- credits, and leaving. DoModal answers "play" when the player goes on to the levels (through the
-- screen transition).
local kMenuX, kMenuY = 6, 70  -- the menu's panel (gui/ui/panel_tall, 340 x 450)
local kWelcomeFont = { TextFont, 24, FColor(0.227, 0.133, 0.2, 1) }

-- A new player's name, made the current player; false when the player gave none.
function NewPlayer()
  local name = DoModal("scripts/entername.lua")
  if not name then return false end
  CreateNewUser(name)
  ChangeUserData()
  ShowStoreNotices()  -- a player the store would not take is told that progress cannot be saved
  return true
end

local function Play()
  if GetNumUsers() == 0 and not NewPlayer() then return end
  LeaveScreen("CloseWindow('play')")
end

local kMenuButtonX = 80
local function MenuRowY(row) return 90 + row * 70 end

-- The big buttons, each in the row below the one before; Players only while there are players, so
-- that a new player's menu shows no gap where it stands hidden.
local function ArrangeMenu()
  local row = 0
  for _, name in ipairs{ "play", "changeplayer", "trophies", "options" } do
    if name ~= "changeplayer" or GetNumUsers() > 0 then
      SetPosition(name, kMenuButtonX, MenuRowY(row))
      row = row + 1
    end
  end
end

local function ChangePlayer()
  DoModal("scripts/chooseplayer.lua")
  ShowStoreNotices()  -- the player chosen may have progress that could not be read
  SetWelcomeName()
  ArrangeMenu()
end

local function MenuButton(name, label, command)
  return LabelButton{ name = name, label = label, command = command, x = kMenuButtonX, y = MenuRowY(0), w = 180, h = 60 }
end

-- The last row holds two small buttons side by side, inside the panel.
local function SmallButton(name, label, command, column)
  return LabelButton{ name = name, label = label, command = command, x = 40 + column * 140, y = 364, w = 120, h = 50 }
end

MakeDialog{
  MainMenu{ name = "mainmenu", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "backdrop", image = "backgrounds/shop_1/bg_shop_01", x = 0, y = 0 },
    Bitmap{ name = "menu", image = "gui/ui/panel_tall", x = kMenuX, y = kMenuY,
      Text{ name = "welcome", label = "", font = kWelcomeFont, flags = kHAlignCenter + kVAlignCenter,
            x = 30, y = 24, w = 280, h = 60 },
      MenuButton("play", "lblPlay", Play),
      MenuButton("changeplayer", "lblChangePlayer", ChangePlayer),
      MenuButton("trophies", "lblTrophies", function() DoModal("scripts/trophies.lua") end),
      MenuButton("options", "lblOptions", function() DoModal("scripts/options.lua") end),
      SmallButton("credits", "lblCredits", function() DoModal("scripts/credits.lua") end, 0),
      SmallButton("quit", "lblQuit", function() ReadFile("scripts/quitverify.lua") end, 1),
    },
    ScreenTransition(),
  },
}
ArrangeMenu()
