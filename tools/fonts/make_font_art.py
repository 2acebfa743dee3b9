#!/usr/bin/env python3
"""Writes the code page 437 character art of the emulated VGA from Debian's console fonts.

The console fonts of the console-setup package (/usr/share/consolefonts/*-VGA8.psf.gz and
*-VGA16.psf.gz) carry a Unicode table for their glyphs. Every code page 437 byte is looked up
there through the Unicode character it stands for; the few characters that none of the chosen
fonts holds are drawn by hand in the art file itself and tagged [hand-drawn]. Regenerating keeps
every [hand-drawn] glyph exactly as it is in the file, so a glyph can also be taken over by hand:
change its tag to [hand-drawn] and edit its rows.

Run by hand, not by the build:
    python3 tools/fonts/make_font_art.py            # rewrite both art files
    python3 tools/fonts/make_font_art.py --summary  # also print where each glyph came from
"""

import argparse
import gzip
import hashlib
import pathlib
import struct
import subprocess
import sys
import unicodedata

kRepo = pathlib.Path(__file__).resolve().parents[2]
kArtDir = kRepo / "src" / "platform" / "fonts"
kFontsDir = pathlib.Path("/usr/share/consolefonts")
kPackage = "console-setup-linux"

# The fonts each size is taken from, best first. FullGreek holds nearly the whole set in its
# own shapes; Uni2, drawn from the same source, has the few Latin letters FullGreek gives up for
# Greek ones.
kSources = {
    8: ["FullGreek-VGA8", "Uni2-VGA8"],
    16: ["FullGreek-VGA16", "Uni2-VGA16"],
}

kHandDrawn = "hand-drawn"
kBlank = "blank"
kMissing = "missing"

# Byte 0 is a blank cell; 1-31 and 127 are the graphics characters of the character ROM.
kLow = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
kHigh = (
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0"
)
kCp437 = [0] + [ord(c) for c in kLow] + list(range(32, 127)) + [0x2302] + [ord(c) for c in kHigh]
assert len(kCp437) == 256

# Code points a font may file the same shape under when it lacks the usual one.
kVariants = {
    0x25BA: [0x25B6, 0x25B8],  # ► as ▶ or ▸
    0x25C4: [0x25C0, 0x25C2],  # ◄ as ◀ or ◂
    0x00DF: [0x03B2],  # ß as β
    0x00B5: [0x03BC],  # µ as μ
    0x03C6: [0x03D5],  # φ as ϕ
    0x03B5: [0x2208],  # ε as ∈
}


# Codes whose glyph the fonts file under the right code point but in another character's shape:
# the VGA8 fonts carry ß, ├, ≡, ╙, ≤, ⌠, ╓, ┘, Σ, ÷ and σ shapes under most Greek letters. No
# font glyph is taken for them; they are drawn by hand.
kMisdrawn = {
    8: {0xE0, 0xE2, 0xE3, 0xE4, 0xE5, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xED, 0xEE},
    16: set(),
}


class PsfFont:
    """A PSF1 or PSF2 console font with its Unicode table."""

    def __init__(self, path):
        self.path = path
        self.name = path.name.split(".")[0]
        data = gzip.open(path).read() if path.suffix == ".gz" else path.read_bytes()
        self.sha256 = hashlib.sha256(path.read_bytes()).hexdigest()
        self.glyphs = []
        self.index = {}
        if data[:2] == b"\x36\x04":
            self._read_psf1(data)
        elif data[:4] == b"\x72\xb5\x4a\x86":
            self._read_psf2(data)
        else:
            raise ValueError(f"{path}: not a PSF font")
        self.stand_ins = self._find_stand_ins()

    def _read_psf1(self, data):
        mode, self.height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        if not mode & 0x02:
            raise ValueError(f"{self.path}: no Unicode table")
        self.glyphs = [data[4 + i * self.height : 4 + (i + 1) * self.height] for i in range(count)]
        pos = 4 + count * self.height
        for glyph in range(count):
            in_sequence = False
            while pos + 2 <= len(data):
                (u,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    self.index.setdefault(u, glyph)

    def _read_psf2(self, data):
        _, header, flags, count, size, self.height, width = struct.unpack_from("<7I", data, 4)
        if width != 8 or size != self.height:
            raise ValueError(f"{self.path}: glyphs are not 8 pixels wide")
        if not flags & 0x01:
            raise ValueError(f"{self.path}: no Unicode table")
        self.glyphs = [data[header + i * size : header + (i + 1) * size] for i in range(count)]
        pos = header + count * size
        for glyph in range(count):
            end = data.index(b"\xff", pos)
            entry = data[pos:end].split(b"\xfe")[0]
            pos = end + 1
            for ch in entry.decode("utf-8"):
                self.index.setdefault(ord(ch), glyph)

        self.stand_ins = self._find_stand_ins()

    def _lookup(self, u):
        for candidate in [u] + kVariants.get(u, []):
            if candidate in self.index:
                return self.index[candidate], candidate
        return None

    def _find_stand_ins(self):
        """Glyphs filed under more than one code page 437 character.

        A font with fewer glyphs than characters lets one shape stand in for several (a single
        line for a double one, an arrow for a triangle); no such glyph is taken from it. The
        no-break space may share the space's blank glyph.
        """
        users = {}
        for code, u in enumerate(kCp437[1:0xFF], start=1):
            found = self._lookup(u)
            if found:
                users.setdefault(found[0], []).append(code)
        return {glyph for glyph, codes in users.items() if len(codes) > 1}

    def find(self, u):
        """The glyph rows and the code point they were found under, or None."""
        found = self._lookup(u)
        if not found or found[0] in self.stand_ins:
            return None
        return self.glyphs[found[0]], found[1]


class Glyph:
    def __init__(self, rows, source, found_as=None):
        self.rows = rows  # strings of '#' and '.'
        self.source = source
        self.found_as = found_as


def rows_from_bytes(data):
    return ["".join("#" if byte & (0x80 >> bit) else "." for bit in range(8)) for byte in data]


def read_hand_drawn(path, height):
    """The [hand-drawn] glyphs of an existing art file, by code."""
    kept = {}
    if not path.exists():
        return kept
    lines = path.read_text(encoding="utf-8").splitlines()
    for i, line in enumerate(lines):
        if not line.startswith("char ") or not line.rstrip().endswith(f"[{kHandDrawn}]"):
            continue
        code = int(line.split()[1], 16)
        rows = lines[i + 1 : i + 1 + height]
        if len(rows) != height or any(len(r) != 8 or set(r) - set("#.") for r in rows):
            sys.exit(f"{path}:{i + 1}: hand-drawn glyph 0x{code:02X} is malformed")
        kept[code] = Glyph(rows, kHandDrawn)
    return kept


def choose_glyphs(fonts, hand_drawn, height):
    glyphs = []
    for code, u in enumerate(kCp437):
        if code in hand_drawn:
            glyphs.append(hand_drawn[code])
        elif code == 0:
            glyphs.append(Glyph(["." * 8] * height, kBlank))
        elif code in kMisdrawn[height]:
            glyphs.append(missing(u, height))
        else:
            glyphs.append(first_found(fonts, u, height))
    return glyphs


def first_found(fonts, u, height):
    for font in fonts:
        found = font.find(u)
        if found:
            data, as_code = found
            return Glyph(rows_from_bytes(data), font.name, None if as_code == u else as_code)
    return missing(u, height)


def missing(u, height):
    print(f"warning: no font glyph for U+{u:04X} in 8x{height}; draw it by hand", file=sys.stderr)
    return Glyph(["." * 8] * height, kMissing)


def describe(u):
    if u == 0:
        return "NULL"
    ch = chr(u)
    name = unicodedata.name(ch, "")
    shown = "" if unicodedata.category(ch)[0] in "CZ" else ch + "  "
    return shown + name


def tag(glyph):
    if glyph.found_as is None:
        return f"[{glyph.source}]"
    return f"[{glyph.source} U+{glyph.found_as:04X}]"


def package_version():
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", kPackage], capture_output=True,
                             text=True, check=True)
        return out.stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def header(height, fonts):
    lines = [
        f"Code page 437 in 8x{height} cells: the "
        + ("graphics-text font" if height == 8 else "text-mode font")
        + " of the emulated VGA's character ROM.",
        "",
        "Licence: public domain. The glyphs come from the console fonts of Debian's console-setup",
        f"package ({kPackage} {package_version()}, /usr/share/consolefonts), whose copyright file",
        'says "All console fonts are public domain by nature."; the glyphs tagged [hand-drawn] were',
        "drawn for this program and are public domain too. Source files:",
    ]
    lines += [f"  {f.path.name}  sha256 {f.sha256}" for f in fonts]
    lines += [
        "",
        f"Each glyph is a line 'char 0xNN  U+XXXX  character  NAME  [source]' and then {height} rows",
        "of 8 pixels, '#' set and '.' clear; the leftmost pixel is bit 7 of the row's byte.",
        "[source] is the font the glyph was taken from (with the code point it is filed under when",
        "that is not the usual one), [hand-drawn] a glyph that none of the fonts has, [blank] byte 0.",
        "",
        "Regenerate: python3 tools/fonts/make_font_art.py  (every [hand-drawn] glyph is kept as it",
        "is; retag a glyph [hand-drawn] to edit it by hand). The build turns this file into the",
        "font tables and stops on a malformed glyph or one tagged [missing].",
    ]
    return [("# " + line).rstrip() for line in lines]


def render(height, fonts, glyphs):
    out = header(height, fonts)
    for code, glyph in enumerate(glyphs):
        u = kCp437[code]
        out.append("")
        out.append(f"char 0x{code:02X}  U+{u:04X}  {describe(u)}  {tag(glyph)}")
        out.extend(glyph.rows)
    return "\n".join(out) + "\n"


def summary(height, glyphs):
    by_source = {}
    for code, glyph in enumerate(glyphs):
        by_source.setdefault(glyph.source, []).append(code)
    print(f"8x{height}:")
    for source, codes in by_source.items():
        print(f"  {source}: {ranges(codes)}")


def ranges(codes):
    parts = []
    start = prev = codes[0]
    for code in codes[1:] + [None]:
        if code is not None and code == prev + 1:
            prev = code
            continue
        parts.append(f"0x{start:02X}" if start == prev else f"0x{start:02X}-0x{prev:02X}")
        if code is not None:
            start = prev = code
    return ", ".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts-dir", type=pathlib.Path, default=kFontsDir)
    parser.add_argument("--out-dir", type=pathlib.Path, default=kArtDir)
    parser.add_argument("--summary", action="store_true", help="print each glyph's source")
    args = parser.parse_args()
    for height, names in kSources.items():
        fonts = [PsfFont(args.fonts_dir / f"{name}.psf.gz") for name in names]
        for font in fonts:
            if font.height != height:
                sys.exit(f"{font.path}: glyphs are {font.height} rows high, not {height}")
        art = args.out_dir / f"cp437-8x{height}.txt"
        glyphs = choose_glyphs(fonts, read_hand_drawn(art, height), height)
        art.write_text(render(height, fonts, glyphs), encoding="utf-8")
        if args.summary:
            summary(height, glyphs)


if __name__ == "__main__":
    main()
