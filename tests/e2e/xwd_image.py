"""Screen pictures of a window under Xvfb: `xwd` dumps it, this reads the dump's pixels and can
save them as a PNG (no image library needed)."""

import struct
import subprocess
import zlib


class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def save_png(self, path):
        rows = b"".join(b"\0" + self.rgb[3 * self.width * y:3 * self.width * (y + 1)]
                        for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
            f.write(chunk(b"IEND", b""))


def grab(display, window=None):
    """The window's pixels as the X server holds them (a 24- or 32-bit TrueColor screen); the
    whole screen, as read from the root window, when no window is named."""
    which = ["-root"] if window is None else ["-id", str(window)]
    dump = subprocess.run(["xwd", "-silent", "-display", display] + which,
                          capture_output=True, timeout=30, check=True).stdout
    fields = struct.unpack(">25I", dump[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    byte_order = fields[7]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    if bits_per_pixel != 32:
        raise ValueError("xwd gave %d bits a pixel" % bits_per_pixel)
    data = dump[header_size + 12 * ncolors:]
    order = "<" if byte_order == 0 else ">"
    rgb = bytearray(3 * width * height)

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    for y in range(height):
        line = data[y * bytes_per_line:y * bytes_per_line + 4 * width]
        for x, (value,) in enumerate(struct.iter_unpack(order + "I", line)):
            at = 3 * (y * width + x)
            rgb[at] = (value >> shifts[0]) & 255
            rgb[at + 1] = (value >> shifts[1]) & 255
            rgb[at + 2] = (value >> shifts[2]) & 255
    return Picture(width, height, bytes(rgb))
