# The whole magazine on disk: 148 files and 134 lines; the intro module is removed again.
set(PLAY_FLAGS --no-display)
set(EXPECT_STDOUT
  "VGA not detected!"
  "tl_2_2.txt..DONE!"
  "keydef.zip..DONE!\ntl_2_146.txt..DONE!"
  "tl_2_157.txt..DONE!\nMinden cikk,kép, és utility kirakva! Jó olvasást!\nÉs ne felejtsd el odaadni az újságot a haverjaidnak!")
set(EXPECT_DONE_LINES 134)
set(EXPECT_FILES xorcoder.zip keydef.zip aclock.zip tel.zip tl_2_13.pcx tl_2_157.txt)
set(ABSENT_FILES tl2.mod tl2.fli)
# The three files of the demo magazine besides.
set(EXPECT_FILE_COUNT 151)
