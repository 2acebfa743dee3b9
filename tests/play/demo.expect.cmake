# The text screen of the setup (the banner's first "=" in light grey), no sound chosen, and the
# line that ends the text phase with VGA.
set(SHOT demo.png)
set(PIXEL "1 8")
set(EXPECT_PROBE "640 400 aaaaaa")
set(EXPECT_JSON demo.json)
set(EXPECT_JSON_KEYS [["videoMode":3,]] [["soundDevice":255,]] [["configLoaded":false,]])
set(EXPECT_STDOUT "TOLIVARDO #2  SETUP" "Nem kell zene?" "A grafikus rész még nem készült el.")
