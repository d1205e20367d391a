#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the web page's font: the 256 code page 437 glyphs, 8x16 pixels, 16 bytes each (one
byte a pixel row, the leftmost pixel in the top bit), 4,096 bytes in code order.

The glyphs come from the VGA fonts of Debian's console-setup-linux package (all drawn from
Dmitry Bolkhovityanov's u_vga16, MIT/X11 licence). No one of those files holds every code page
437 glyph, so each glyph is taken from the first file that has it.

    scripts/make-web-font.py [FONT_DIRECTORY] [OUTPUT]
"""

import gzip
import struct
import sys

SOURCES = ["FullGreek-VGA16", "FullCyrSlav-VGA16", "Lat15-VGA16", "Uni1-VGA16"]

# The glyphs of codes 1-31 and 127; the rest follow Python's cp437 codec, and 0 and 255 are blank.
LOW = [0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
       0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
       0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]
# Where the fonts know a glyph under a neighbouring code point only.
ALIASES = {0x25BA: 0x25B6, 0x25C4: 0x25C0}


def code_point(code):
    if code in (0, 255):
        return 0x20
    if code < 32:
        return LOW[code - 1]
    if code == 127:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


def load_psf1(path):
    """The glyphs of a PSF version 1 font and the first glyph of each Unicode code point."""
    data = gzip.open(path).read()
    if data[:2] != b"\x36\x04":
        raise SystemExit(f"{path}: not a PSF version 1 font")
    mode, height = data[2], data[3]
    if height != 16:
        raise SystemExit(f"{path}: glyphs are {height} rows high, not 16")
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * 16:4 + (i + 1) * 16] for i in range(count)]
    table = {}
    pos, glyph = 4 + count * 16, 0
    if mode & 2:
        while glyph < count and pos + 2 <= len(data):
            (unit,) = struct.unpack_from("<H", data, pos)
            pos += 2
            if unit == 0xFFFF:
                glyph += 1
            elif unit != 0xFFFE:
                table.setdefault(unit, glyph)
    return glyphs, table


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/consolefonts"
    output = sys.argv[2] if len(sys.argv) > 2 else "src/backends/web/page/font-8x16.bin"
    fonts = [load_psf1(f"{directory}/{name}.psf.gz") for name in SOURCES]
    out = bytearray()
    for code in range(256):
        wanted = code_point(code)
        wanted = [wanted, ALIASES[wanted]] if wanted in ALIASES else [wanted]
        for glyphs, table in fonts:
            found = next((table[w] for w in wanted if w in table), None)
            if found is not None:
                out += glyphs[found]
                break
        else:
            raise SystemExit(f"no glyph for code {code} (U+{wanted[0]:04X})")
    with open(output, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
