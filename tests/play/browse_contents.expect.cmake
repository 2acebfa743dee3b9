# No sound, card 3, volume 0, level 20. Page 2's second row (item 48) under the pointer: the
# highlight's top line at y 140 runs through x 39..320 in colour 4.
set(CONFIG_HEX ff000000030000001400)
set(SHOT browse.png)
set(PIXEL "200 140")
set(EXPECT_PROBE "640 480 aa0000")
set(EXPECT_JSON browse.json)
set(EXPECT_JSON_KEYS [["ContentsCursor":{"page":2,]] [["HoverHighlight":{"shown":true,"x":40,"y":142}]])
