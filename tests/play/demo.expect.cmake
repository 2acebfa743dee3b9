# What the platform check program leaves after demo.tl2: the red bar on the 640×480 screen, the
# mouse record at the scripted position, and its greeting and goodbye on the console.
set(SHOT demo.png)
set(PIXEL "320 240")
set(EXPECT_PROBE "640 480 ff0000")
set(EXPECT_JSON demo.json)
set(EXPECT_JSON_KEYS [["videoMode":18,]] [["MouseState":{]] [["mouseX":600]])
set(EXPECT_STDOUT "platform check" "Viszlát!")
