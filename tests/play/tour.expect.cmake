# The first start writes tl2.cfg at the exit: Sound Blaster, 10010 Hz, card 2, the volume set to
# 150 in the panel, the picture's text level 20. The temporary files are gone, the saved picture is
# there.
set(EXPECT_CONFIG_HEX 07001a27020096001400)
set(EXPECT_FILES tl_2_13.pcx)
set(ABSENT_FILES tl2.fli tl2.mod scat.mod tl2.$$$)
set(SHOT_PROBES
  # the intro in 320x200
  "intro.png 160 100 320 200 a2c3ff"
  # the headline's first "=" in colour 4, from (40, 130)
  "contents.png 41 132 640 480 aa0000"
  # the article header's "/" drawn from (516, 120) in colour 4
  "article.png 521 120 640 480 aa0000"
  # item 2's second page carries its picture at (350, 240)
  "article2.png 390 254 640 480 001049"
  # item 128 from x 160, black beside it
  "picture640.png 100 240 640 480 000000"
  "picture640.png 300 240 640 480 cb9a82"
  "picture320.png 100 50 320 200 1c6df7"
  # back on contents page 4 after the music item, in the restored text colour
  "sample.png 40 130 640 480 51798e")
