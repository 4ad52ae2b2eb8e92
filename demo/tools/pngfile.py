"""The PNG encoding the demo's picture scripts share (standard library only)."""
import struct
import zlib

RGB = 2
RGBA = 6


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(width, height, colour_type, rows):
    """An 8-bit picture of the colour type (RGB or RGBA) from its filtered rows
    (each row a filter byte, then the row's samples)."""
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def png(width, height, pixel, colour_type=RGB):
    """An 8-bit picture whose pixel (x, y) is pixel(x, y): a tuple of 3 (RGB)
    or 4 (RGBA) samples."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, colour_type, rows)


def rgba_png(width, height, pixel):
    """An 8-bit RGBA picture; pixel(x, y) gives (r, g, b, a)."""
    return png(width, height, pixel, RGBA)


def write_png(path, width, height, pixel, colour_type=RGBA):
    """Writes the picture of png() to the file at path."""
    with open(path, "wb") as out:
        out.write(png(width, height, pixel, colour_type))
