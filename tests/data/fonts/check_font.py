# Reads a TrueType font with fontTools, a reader independent of ours, as strictly as it can.
# Exit 0: the font is sound; 1: it is not (the reason on stderr); 77: fontTools is not installed.
import io
import logging
import struct
import sys

try:
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit(77)

problems = []


class Collect(logging.Handler):
    def emit(self, record):
        problems.append("fontTools: " + record.getMessage())


logging.getLogger("fontTools").addHandler(Collect(logging.WARNING))
logging.getLogger("fontTools").propagate = False

path, first, last, family = sys.argv[1], int(sys.argv[2], 16), int(sys.argv[3], 16), sys.argv[4]
data = open(path, "rb").read()

# The whole file sums to the magic value once head's checkSumAdjustment is right.
padded = data + b"\0" * (-len(data) % 4)
total = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
if total != 0xB1B0AFBA:
    problems.append("whole-font checksum 0x%08X, not 0xB1B0AFBA" % total)

try:
    # checkChecksums=2 refuses any table whose directory checksum is wrong.
    font = TTFont(io.BytesIO(data), checkChecksums=2, lazy=False)
    for tag in ["maxp", "head"] + sorted(font.reader.keys()):
        try:
            font[tag]  # decompiles; fixed-size tables assert their exact length
        except Exception as error:
            raise RuntimeError("table %s: %s %s" % (tag, type(error).__name__, error))
    # Every table whose layout is fixed by its version has exactly its length.
    expected = {"head": 54, "hhea": 36, "maxp": 32 if font["maxp"].tableVersion == 0x00010000 else 6,
                "post": 32 if font["post"].formatType == 3.0 else None}
    for tag, length in expected.items():
        stored = len(font.reader[tag])
        if length is not None and stored != length:
            problems.append("%s is %d bytes, not %d" % (tag, stored, length))
    # hmtx and name: the lengths their counts give (fontTools writes both more compactly, so no rewrite).
    hmetrics, glyphs = font["hhea"].numberOfHMetrics, font["maxp"].numGlyphs
    if len(font.reader["hmtx"]) != 4 * hmetrics + 2 * (glyphs - hmetrics):
        problems.append("hmtx is %d bytes for %d metrics of %d glyphs" % (len(font.reader["hmtx"]), hmetrics, glyphs))
    names = font["name"].names
    raw = font.reader["name"]
    count, offset = struct.unpack(">HH", raw[2:6])
    if count != len(names) or offset != 6 + 12 * count or len(raw) != offset + sum(len(n.toBytes()) for n in names):
        problems.append("name is %d bytes for %d records" % (len(raw), count))
    # What fontTools writes again from what it read has the lengths of what we wrote.
    for tag in ("cmap", "OS/2", "hhea", "maxp", "head", "post"):
        if tag in font.reader and len(font.getTableData(tag)) != len(font.reader[tag]):
            problems.append("%s: %d bytes stored, %d when written again" %
                            (tag, len(font.reader[tag]), len(font.getTableData(tag))))
    if font["maxp"].numGlyphs != len(font.getGlyphOrder()) or font["hhea"].numberOfHMetrics > font["maxp"].numGlyphs:
        problems.append("glyph counts disagree")
    if len(font.reader["loca"]) != 4 * (font["maxp"].numGlyphs + 1):
        problems.append("loca does not hold one long offset per glyph plus one")
    cmap = font.getBestCmap() or {}
    missing = [hex(c) for c in range(first, last + 1) if c not in cmap or cmap[c] == ".notdef"]
    if missing:
        problems.append("no glyph for " + ", ".join(missing))
    if font["name"].getDebugName(1) != family:
        problems.append("family name %r, not %r" % (font["name"].getDebugName(1), family))
except Exception as error:  # an assertion or a struct error is a malformed table
    problems.append("%s: %s" % (type(error).__name__, error))

for problem in problems:
    print(problem, file=sys.stderr)
sys.exit(1 if problems else 0)
