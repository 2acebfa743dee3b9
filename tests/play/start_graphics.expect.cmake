# No sound, card 3, volume 0, level 25: contents page 1 with entry 13 at 25, 35, 40.
set(CONFIG_HEX ff000000030000001900)
set(SHOT later.png)
set(PIXEL "44 145")
set(EXPECT_PROBE "640 480 658ea2")
set(EXPECT_JSON later.json)
set(EXPECT_JSON_KEYS [["videoMode":18,]]
  [["Config":{"soundDevice":255,"mixRate":0,"videoCard":3,"volume":0,"colourLevel":25}]]
  [["configLoaded":true,]] [["moduleName":"tl#2_1.mod"]])
set(REJECT_STDOUT "TOLIVARDO #2  SETUP" "A grafikus rész")
set(ABSENT_FILES tl2.mod)
