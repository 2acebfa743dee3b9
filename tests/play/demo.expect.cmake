# Past the setup without sound: the graphics screen with contents page 1 in the text colour
# (entry 13 at the interface picture's 20, 30, 35), the first card chosen, and Esc ends the run.
set(SHOT contents.png)
set(PIXEL "44 145")
set(EXPECT_PROBE "640 480 51798e")
set(EXPECT_JSON demo.json)
set(EXPECT_JSON_KEYS [["videoMode":18,]] [["soundDevice":255,]] [["videoCard":0,]]
  [["configLoaded":false,]])
set(EXPECT_STDOUT "TOLIVARDO #2  SETUP" "Nem kell zene?")
set(REJECT_STDOUT "A grafikus rész még nem készült el.")
