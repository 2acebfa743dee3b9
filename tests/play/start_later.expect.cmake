# Device 7 at 16510 Hz, card 3, volume 100, level 20: no setup, no message, no intro module.
set(PLAY_FLAGS --no-display)
set(CONFIG_HEX 07007e40030064001400)
set(EXPECT_STDOUT_START "VGA not detected! Kitömörítsem az újság tartalmát? (Y/N)")
set(EXPECT_JSON later.json)
set(EXPECT_JSON_KEYS
  [["Config":{"soundDevice":7,"mixRate":16510,"videoCard":3,"volume":100,"colourLevel":20}]]
  [["configLoaded":true,"introModuleWritten":false,"soundAvailable":true,"saveMode":false,"musicOn":true,"musicFadedOut":0,"moduleChoice":1,"moduleName":"tl#2_1.mod"]])
set(ABSENT_FILES tl2.mod)
set(EXPECT_FILE_COUNT 4)
