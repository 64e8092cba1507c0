-- A notice the player is told once over the shop (gNotice: its label in strings.xml), closed by its
-- OK button (Return, Escape).
MakeDialog{
  YesNoWindow{ name = "notice", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "backdrop", image = "backgrounds/shop_1/bg_shop_01", x = 0, y = 0 },
    Bitmap{ name = "AlphaBackGround", image = "gui/ui/backdrop", alpha = true, x = 0, y = 0 },
    Bitmap{ name = "BackGround", image = "gui/ui/panel_large", alpha = true, x = 140, y = 100,
      Text{ name = "notice", label = gNotice, font = kPanelFont, flags = kHAlignCenter + kVAlignCenter,
            x = 40, y = 70, w = 440, h = 160 },
      LabelButton{ name = "ok", label = "lblOk", close = true, default = true, cancel = true,
                   x = 170, y = 260, w = 180, h = 60 },
    },
  },
}
