-- The question over the board. Return answers "yes" (the default button), Escape "no" (the cancel
-- button); a click on either closes the dialog with that button's name as DoModal's answer.
MakeDialog{
  Bitmap{ name = "panel", image = "pics/panel", x = kCenter, y = kCenter,
    Text{ name = "question", label = "#Brew a <i>green</i> potion?", font = kPanelFont, flags = kHAlignCenter,
          x = 0, y = 50, w = 400, h = 40 },
    PictureButton{ name = "yes", label = "#Yes", close = true, default = true, x = 30, y = 120 },
    PictureButton{ name = "no", label = "#No", close = true, cancel = true, x = 210, y = 120 },
  },
}
