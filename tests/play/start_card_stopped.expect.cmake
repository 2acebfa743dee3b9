# The runner stops the program in the mixing menu: the intro module this run wrote goes with it.
set(EXPECT_RC 124)
set(EXPECT_STDOUT
  "Ez nem speaker! Ha nem akarod, hogy lassuljon a gép, válassz 7995-ös mix-et!"
  "Input startup mixing speed:")
set(ABSENT_FILES tl2.mod tl2.cfg)
set(EXPECT_FILE_COUNT 3)
