# Placeholder until the font data is generated into the build.
set(TL2_FONT_SOURCES "")
