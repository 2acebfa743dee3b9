# A card: "tl2.mod" is written and used, and declining the offer keeps it.
set(PLAY_FLAGS --no-display)
set(EXPECT_STDOUT
  "Ez nem speaker! Ha nem akarod, hogy lassuljon a gép, válassz 7995-ös mix-et!"
  "Input startup mixing speed:"
  "VGA not detected!")
set(EXPECT_JSON card.json)
set(EXPECT_JSON_KEYS
  [["Config":{"soundDevice":7,"mixRate":16510,"videoCard":0,"volume":195,]]
  [["introModuleWritten":true,"soundAvailable":true,"saveMode":false,"musicOn":true,"musicFadedOut":0,"moduleChoice":1,"moduleName":"tl2.mod"]])
set(EXPECT_FILES tl2.mod)
set(EXPECT_FILE_COUNT 4)
