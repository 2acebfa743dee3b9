# The speaker: no intro module; the menu takes b (10010) and shows nothing of the keys typed.
set(PLAY_FLAGS --no-display)
set(EXPECT_STDOUT
  "Select an output device : a\nSpeaker?! Válassz minél nagyobb mix-et!/Sajnos az introt nem élvezheted!/\n\n\nInput startup mixing speed:\n\n"
  " a., 7995  Khz  /386 SX25, SX40/\n b., 10010 Khz  /386 DX33, DX40/\n c., 16510 Khz  /486 SLC,DLC,SX/\n d., 25025 Khz  /486 DX2,DX4/\nVGA not detected!")
set(REJECT_STDOUT "Ez nem speaker!" "Nem kell zene?")
set(EXPECT_JSON speaker.json)
set(EXPECT_JSON_KEYS
  [["Config":{"soundDevice":0,"mixRate":10010,"videoCard":0,"volume":195,]]
  [["introModuleWritten":false,"soundAvailable":true,"saveMode":false,"musicOn":true,"musicFadedOut":0,"moduleChoice":1,"moduleName":"tl#2_1.mod"]])
set(ABSENT_FILES tl2.mod)
set(EXPECT_FILE_COUNT 3)
