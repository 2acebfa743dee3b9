# No sound, card 3, volume 0, level 20. Item 5's highlight has its top line at y 176, through
# x 39..320 in colour 4; the keyboard cursor stays where it started.
set(CONFIG_HEX ff000000030000001400)
set(SHOT_PROBES
  "panel.png 200 176 640 480 aa0000"
  "back.png 200 176 640 480 aa0000")
set(EXPECT_JSON back.json)
set(EXPECT_JSON_KEYS
  [["ContentsCursor":{"page":1,"item":1,]]
  [["keyRectShown":false]]
  [["HoverHighlight":{"shown":true,"x":40,"y":178}]])
