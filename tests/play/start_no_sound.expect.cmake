# No sound: no mixing menu, no intro module; the key after the message is taken by its wait, so the
# offer still waits for its own answer.
set(PLAY_FLAGS --no-display)
set(EXPECT_STDOUT
  "============================ TOLIVARDO #2  SETUP ==============================="
  "p.    No sound"
  "\nNem kell zene? Na mindegy...De az intronkat így sajnos nem élvezheted!\n"
  "VGA not detected! Kitömörítsem az újság tartalmát? (Y/N)")
set(REJECT_STDOUT "Input startup mixing speed:" "Runtime error")
set(EXPECT_JSON setup.json)
set(EXPECT_JSON_KEYS
  [["Config":{"soundDevice":255,"mixRate":0,"videoCard":0,"volume":0,]]
  [["configLoaded":false,"introModuleWritten":false,"soundAvailable":false,"saveMode":false,"musicOn":false,]]
  [["moduleName":"tl#2_1.mod"]])
set(ABSENT_FILES tl2.mod tl2.cfg)
set(EXPECT_FILE_COUNT 3)
