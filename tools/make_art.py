#!/usr/bin/env python3
"""Draws the game's pictures: everything in assets/, data/Chmury.bmp and the
desktop icons in dist/icons/.

Run from anywhere with Debian's Python (it needs PIL from python3-pil):
    /usr/bin/python3 tools/make_art.py
The output is byte-for-byte the same on every run: all randomness is seeded.
The icon, the bitmaps and the metafile are written by hand with struct,
because PIL cannot write those exact variants (16-colour two-image icon,
4-bit and 236-colour bitmaps, WMF); the GIF87a comes from PIL.
"""

import io
import math
import os
import random
import struct
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
DATA = os.path.join(ROOT, "data")

# The 16 colours of the standard Windows palette, in their usual order.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, OLIVE, NAVY, SILVER, GREY, BLUE, WHITE = 0, 1, 3, 4, 7, 8, 12, 15

PURE_WHITE = (255, 255, 255)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", os.path.relpath(path, ROOT), len(data), "bytes")


# ---------------------------------------------------------------- formats

def dib_rows(width, height, bpp, pixels):
    """Pixel rows bottom-up, each padded to four bytes.

    pixels: for 24 bpp a list of (r, g, b); otherwise palette indices."""
    stride = (width * bpp + 31) // 32 * 4
    out = bytearray()
    for y in range(height - 1, -1, -1):
        row = pixels[y * width:(y + 1) * width]
        if bpp == 24:
            line = bytearray()
            for r, g, b in row:
                line += bytes((b, g, r))
        elif bpp == 8:
            line = bytearray(row)
        elif bpp == 4:
            line = bytearray()
            for x in range(0, width, 2):
                hi = row[x]
                lo = row[x + 1] if x + 1 < width else 0
                line.append(hi << 4 | lo)
        elif bpp == 1:
            line = bytearray()
            for x in range(0, width, 8):
                byte = 0
                for i, bit in enumerate(row[x:x + 8]):
                    byte |= (bit & 1) << (7 - i)
                line.append(byte)
        else:
            raise ValueError(bpp)
        line += bytes(stride - len(line))
        out += line
    return bytes(out)


def info_header(width, height, bpp, image_size, colours_used):
    # BITMAPINFOHEADER, uncompressed, 96 dpi.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0,
                       image_size, 3780, 3780, colours_used, 0)


def palette_bytes(palette):
    return b"".join(bytes((b, g, r, 0)) for r, g, b in palette)


def bmp_file(width, height, bpp, pixels, palette=()):
    bits = dib_rows(width, height, bpp, pixels)
    head = info_header(width, height, bpp, len(bits), len(palette))
    pal = palette_bytes(palette)
    offset = 14 + len(head) + len(pal)
    return (struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
            + head + pal + bits)


def bmp24(img):
    img = img.convert("RGB")
    return bmp_file(img.width, img.height, 24, list(img.getdata()))


def ico_file(images):
    """images: list of (size, indices) drawn in VGA16, all opaque."""
    blobs = []
    for size, pixels in images:
        xor = dib_rows(size, size, 4, pixels)
        mask = dib_rows(size, size, 1, [0] * (size * size))
        head = info_header(size, size * 2, 4, len(xor) + len(mask), 0)
        blobs.append(head + palette_bytes(VGA16) + xor + mask)
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (size, _), blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4,
                           len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


def gif87a(width, height, palette, indices):
    """GIF87a with a full 256-entry global palette and one image, not
    interlaced: Pillow writes that when asked not to optimise the palette away
    and not to interlace."""
    assert len(palette) == 256
    image = Image.frombytes("P", (width, height), bytes(indices))
    image.putpalette([c for colour in palette for c in colour])
    out = io.BytesIO()
    image.save(out, "GIF", optimize=False, interlace=False)
    data = out.getvalue()
    assert data.startswith(b"GIF87a")
    return data


# ---------------------------------------------------------------- helpers

def supersampled_mask(size, scale, draw_fn):
    """Coverage of a shape drawn at scale times the size, per pixel 0..1."""
    w, h = size
    big = Image.new("L", (w * scale, h * scale), 0)
    draw_fn(ImageDraw.Draw(big), scale)
    small = big.resize((w, h), Image.BOX)
    return [v / 255.0 for v in small.getdata()]


def star_points(cx, cy, outer, inner, points, angle_deg):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(angle_deg + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def scaled(pts, s):
    return [(x * s, y * s) for x, y in pts]


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def rotate(pts, angle_deg, cx, cy):
    a = math.radians(angle_deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)
            for x, y in pts]


# ---------------------------------------------------------------- icon

def shuttle_part(gx, gy):
    """Which part of the shuttle covers the point (gx, gy), in units of the
    32-pixel icon: gx from the centre line, gy from the top."""
    ax = abs(gx)
    # Fuselage: rounded nose from y=4, 3.2 units half-width behind it.
    if 4.0 <= gy <= 27.5:
        half = 3.2 if gy > 10 else 3.2 * math.sqrt(max(0.0, (gy - 4.0) / 6.0))
        if ax <= half:
            return "body"
    # Double-delta wing: shallow strake, then the main wing.
    if 12.0 <= gy <= 26.5:
        if gy < 18.0:
            half = 3.2 + (gy - 12.0) * 0.35
        else:
            half = 5.3 + (gy - 18.0) * 1.25
        if ax <= min(half, 14.5):
            return "wing"
    # Engine bells behind the fuselage.
    if 27.5 < gy <= 29.5 and ax <= 3.0:
        return "engine"
    return None


def shuttle_icon():
    """32x32 shuttle seen from above, nose up, dark red arc over the nose, on black."""
    size = 32
    px = [BLACK] * (size * size)
    cx = size / 2.0

    def put(x, y, c):
        if 0 <= x < size and 0 <= y < size:
            px[y * size + x] = c

    def inside(x, y):
        # Tested at the centre of pixel (x, y).
        return shuttle_part(x + 0.5 - cx, y + 0.5)

    for y in range(size):
        for x in range(size):
            part = inside(x, y)
            if part == "body" or part == "wing":
                put(x, y, WHITE)
            elif part == "engine":
                put(x, y, GREY)

    # Silver edges give the white shape some depth against the black.
    edge = []
    for y in range(size):
        for x in range(size):
            if px[y * size + x] == WHITE:
                for dx, dy in ((1, 0), (-1, 0), (0, 1)):
                    nx, ny = x + dx, y + dy
                    if not (0 <= nx < size and 0 <= ny < size) or px[ny * size + nx] == BLACK:
                        edge.append((x, y))
                        break
    for x, y in edge:
        if y + 0.5 > 12:  # keep the nose crisp white
            put(x, y, SILVER)

    mid_l = int(cx) - 1
    mid_r = int(cx)
    # Cockpit windows, the payload bay seam, the tail fin and the elevons.
    for y in (7, 8):
        put(mid_l, y, BLUE)
        put(mid_r, y, BLUE)
    put(mid_l - 1, 8, NAVY)
    put(mid_r + 1, 8, NAVY)
    for y in range(11, 21):
        put(mid_l - 1, y, SILVER)
        put(mid_r + 1, y, SILVER)
    for y in range(20, 28):
        put(mid_l, y, GREY)
        put(mid_r, y, GREY)
    for x in range(size):
        if px[26 * size + x] == SILVER or px[26 * size + x] == WHITE:
            if abs(x + 0.5 - cx) > 5:
                put(x, 26, GREY)
    for x in (mid_l - 2, mid_l, mid_r + 2):
        put(x, 28, BLACK)

    # The dark red arc around the nose, like the glow of re-entry.
    ccx, ccy = cx, 10.0
    r_in, r_out = 7.3, 8.9
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - ccx, y + 0.5 - ccy
            d = math.hypot(dx, dy)
            if r_in <= d <= r_out and dy < 1.0 and px[y * size + x] == BLACK:
                put(x, y, MAROON)
    return px


# At 16 pixels the shapes above fall apart, so the small icon is drawn by hand.
SHUTTLE_16 = """
................
.....rrrrrr.....
...rr......rr...
..r....WW....r..
..r...WbbW...r..
......WWWW......
......WWWW......
......WWWW......
.....sWWWWs.....
....sWWWWWWs....
...sWWWggWWWs...
..sWWWWggWWWWs..
.sWWWWWggWWWWWs.
.sssssWggWsssss.
......gggg......
................
"""


def grid(text, colours):
    rows = [r for r in text.strip("\n").split("\n")]
    return [colours[ch] for row in rows for ch in row]


def make_icon():
    small = grid(SHUTTLE_16, {".": BLACK, "r": MAROON, "W": WHITE, "b": BLUE,
                              "s": SILVER, "g": GREY})
    path = os.path.join(ASSETS, "Zozirovi.ico")
    write(path, ico_file([(32, shuttle_icon()), (16, small)]))
    # The desktop's icons at the icon file's own sizes, pixel for pixel.
    with Image.open(path) as icon:
        for size in ICON_FILE_SIZES:
            save_desktop_icon(icon.ico.getimage((size, size)).convert("RGBA"), size)


def save_desktop_icon(image, size):
    path = os.path.join(ROOT, "dist", "icons", "zozirovi-%d.png" % size)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, optimize=True)
    print("wrote", os.path.relpath(path, ROOT), os.path.getsize(path), "bytes")


# The sizes in the game's own icon file. Desktops and software centres want
# it larger too: the same shuttle, drawn smooth from its shape.
ICON_FILE_SIZES = (16, 32)
DESKTOP_ICON_SIZES = (64, 128)


def shuttle_icon_large(size):
    """size x size RGB, four samples a side per pixel, averaged."""
    over = 4
    n = size * over
    unit = 32.0 / n  # icon units per sample
    rgb = [VGA16[i] for i in range(16)]
    edge = 0.45  # width of the silver rim, in icon units

    def colour(gx, gy):
        part = shuttle_part(gx, gy)
        ax = abs(gx)
        if part == "engine":
            # Three bells with dark gaps between them.
            return BLACK if 0.9 <= ax <= 1.2 else GREY
        if part is None:
            d = math.hypot(gx, gy - 10.0)
            if 7.3 <= d <= 8.9 and gy - 10.0 < 1.0:
                return MAROON
            return BLACK
        if 6.5 <= gy <= 9.0 and ax <= 1.0:
            return BLUE
        if 7.5 <= gy <= 9.0 and ax <= 1.8:
            return NAVY
        if 19.5 <= gy <= 27.5 and ax <= 0.7:
            return GREY  # the tail fin
        if 10.5 <= gy <= 20.5 and 1.3 <= ax <= 1.7:
            return SILVER  # payload bay doors
        if part == "wing" and 25.6 <= gy <= 26.4 and ax > 5.0:
            return GREY  # elevons
        if gy > 12.0 and any(shuttle_part(gx + dx, gy + dy) is None
                             for dx, dy in ((edge, 0), (-edge, 0), (0, edge))):
            return SILVER
        return WHITE

    sums = [[0, 0, 0] for _ in range(size * size)]
    for sy in range(n):
        gy = (sy + 0.5) * unit
        row = (sy // over) * size
        for sx in range(n):
            c = rgb[colour((sx + 0.5) * unit - 16.0, gy)]
            acc = sums[row + sx // over]
            acc[0] += c[0]
            acc[1] += c[1]
            acc[2] += c[2]
    k = over * over
    img = Image.new("RGB", (size, size))
    img.putdata([tuple((v + k // 2) // k for v in acc) for acc in sums])
    return img


def make_desktop_icons():
    for size in DESKTOP_ICON_SIZES:
        save_desktop_icon(shuttle_icon_large(size), size)


# ---------------------------------------------------------------- sprites

def hard_sprite(coverage, colour_at, outline, grow=False):
    """Opaque where at least half covered; an outline ring in its own colour.

    No anti-aliased edge: blends towards white would show as a pale fringe
    once the white background is keyed out over the dark sky."""
    n = 17
    inside = [c >= 0.5 for c in coverage]
    if grow:
        # The outline goes round the shape instead of eating into it, so
        # thin points keep a coloured core.
        grown = list(inside)
        for y in range(n):
            for x in range(n):
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < n and 0 <= ny < n and inside[ny * n + nx]:
                        grown[y * n + x] = True
        px = [PURE_WHITE] * (n * n)
        for i in range(n * n):
            if grown[i]:
                px[i] = colour_at(i % n, i // n) if inside[i] else outline
        return px
    px = [PURE_WHITE] * (n * n)
    for y in range(n):
        for x in range(n):
            if not inside[y * n + x]:
                continue
            border = False
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < n and 0 <= ny < n) or not inside[ny * n + nx]:
                    border = True
            px[y * n + x] = outline if border and outline else colour_at(x, y)
    return px


def star_frame(angle):
    def shape(d, s):
        d.polygon(scaled(star_points(8.5, 8.5, 7.6, 4.0, 6, angle), s), fill=255)
    cov = supersampled_mask((17, 17), 8, shape)

    def colour(x, y):
        r = math.hypot(x + 0.5 - 8.5, y + 0.5 - 8.5)
        if (x, y) in ((6, 6), (7, 6), (6, 7)):
            return (255, 255, 225)            # glint, not pure white
        return lerp((255, 250, 150), (245, 190, 0), min(1.0, r / 6.5))
    return hard_sprite(cov, colour, (190, 110, 0), grow=True)


def sparkle_frame():
    px = [PURE_WHITE] * (17 * 17)
    pale = (255, 250, 190)
    soft = (250, 235, 140)

    def put(x, y, c):
        px[y * 17 + x] = c
    for i in range(-4, 5):
        put(8 + i, 8, pale if abs(i) < 3 else soft)
        put(8, 8 + i, pale if abs(i) < 3 else soft)
    for i in (-2, -1, 1, 2):
        put(8 + i, 8 + i, soft)
        put(8 + i, 8 - i, soft)
    put(8, 8, (255, 255, 235))
    return px


def face_frame(smiling):
    def shape(d, s):
        d.ellipse((0.3 * s, 0.3 * s, 16.7 * s, 16.7 * s), fill=255)
    cov = supersampled_mask((17, 17), 8, shape)

    def colour(x, y):
        # Lit from the top left.
        d = math.hypot(x + 0.5 - 6.0, y + 0.5 - 5.5)
        return lerp((255, 245, 140), (240, 190, 0), min(1.0, d / 10.0))
    px = hard_sprite(cov, colour, (0, 0, 0))
    black = (0, 0, 0)

    def put(x, y):
        px[y * 17 + x] = black
    for y in (5, 6, 7):
        for x in (5, 6, 10, 11):
            put(x, y)
    if smiling:
        for x in (4, 12):
            put(x, 10)
        for x in (5, 11):
            put(x, 11)
        for x in range(6, 11):
            put(x, 12)
    else:
        put(8, 9)
        for x in range(6, 11):
            put(x, 12)
    return px


def strip(frames):
    n = 17
    img = Image.new("RGB", (n * len(frames), n), PURE_WHITE)
    for i, px in enumerate(frames):
        frame = Image.new("RGB", (n, n))
        frame.putdata(px)
        img.paste(frame, (i * n, 0))
    return img


def make_sprites():
    gold = strip([star_frame(-90.0), star_frame(-60.0), sparkle_frame()])
    write(os.path.join(ASSETS, "Gold.bmp"), bmp24(gold))
    face = strip([face_frame(False), face_frame(True)])
    write(os.path.join(ASSETS, "Buzka.bmp"), bmp24(face))


# ---------------------------------------------------------------- night sky

def night_palette():
    # 0 black; 1..127 white stars by brightness; 128..255 four tints.
    pal = [(0, 0, 0)]
    for i in range(1, 128):
        v = 2 * i + 1
        pal.append((v, v, v))
    tints = [(150, 180, 255), (255, 220, 120), (255, 120, 100), (140, 255, 220)]
    for tint in tints:
        for i in range(32):
            t = (i + 1) / 32.0
            pal.append(tuple(int(round(c * t)) for c in tint))
    return pal, tints


def make_night():
    size = 512
    rng = random.Random(1987)
    pal, tints = night_palette()
    light = {}   # (x, y) -> (tint or None, brightness 0..1)

    def add(x, y, tint, b):
        x %= size
        y %= size
        old = light.get((x, y))
        if old is None or old[1] < b:
            light[(x, y)] = (tint, min(1.0, b))

    for _ in range(2600):                      # faint and medium dust
        b = 0.15 + 0.6 * rng.random() ** 2.5
        add(rng.randrange(size), rng.randrange(size), None, b)
    for _ in range(90):                        # bright stars with a cross
        x, y = rng.randrange(size), rng.randrange(size)
        b = 0.8 + 0.2 * rng.random()
        add(x, y, None, b)
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            add(x + dx, y + dy, None, b * 0.45)
    for _ in range(12):                        # the brightest, with spikes
        x, y = rng.randrange(size), rng.randrange(size)
        add(x, y, None, 1.0)
        for r in (1, 2, 3):
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                add(x + dx * r, y + dy * r, None, 0.75 / r)
        for dx, dy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
            add(x + dx, y + dy, None, 0.3)
    for _ in range(40):                        # a few coloured ones
        x, y = rng.randrange(size), rng.randrange(size)
        tint = rng.randrange(len(tints))
        b = 0.7 + 0.3 * rng.random()
        add(x, y, tint, b)
        if rng.random() < 0.5:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                add(x + dx, y + dy, tint, b * 0.5)

    indices = [0] * (size * size)
    for (x, y), (tint, b) in light.items():
        if tint is None:
            idx = max(1, min(127, int(round((b * 255 - 1) / 2))))
        else:
            idx = 128 + 32 * tint + max(0, min(31, int(round(b * 32)) - 1))
        indices[y * size + x] = idx
    write(os.path.join(ASSETS, "Noc.gif"), gif87a(size, size, pal, indices))


# ---------------------------------------------------------------- sack

def make_sack():
    w, h, s = 32, 43, 8
    bg = (212, 212, 208)
    img = Image.new("RGB", (w * s, h * s), bg)
    d = ImageDraw.Draw(img)

    def S(pts):
        return [(x * s, y * s) for x, y in pts]

    def box(x0, y0, x1, y1):
        return (x0 * s, y0 * s, x1 * s, y1 * s)

    outline = (120, 90, 50)
    cream = (246, 234, 196)
    shade = (212, 188, 136)

    def bag(grow, shift):
        # Pear-shaped bag: narrow at the tie, widest low down, round bottom.
        left, right = [], []
        y = 18.5 - grow
        while y <= 41.2 + grow:
            if y < 32.0:
                t = max(0.0, (y - 18.5) / 13.5)
                half = 3.2 + 10.6 * (t * t * (3 - 2 * t)) ** 0.8 + grow
            else:
                ry = 9.2 + grow
                half = (13.8 + grow) * math.sqrt(max(0.0, 1 - ((y - 32.0) / ry) ** 2))
            left.append((15.8 - half + shift, y))
            right.append((15.8 + half + shift * 0.3, y))
            y += 0.25
        return S(left + right[::-1])
    d.polygon(bag(0.8, 0), fill=outline)
    d.polygon(bag(0.0, 0), fill=shade)
    d.polygon(bag(-1.6, -1.0), fill=cream)
    # Folds running down from the tie.
    for x0, x1 in ((14.5, 11.5), (17.0, 19.5)):
        d.line(S([(x0, 19.5), (x1, 25.0)]), fill=shade, width=s // 2)
    # The tuft above the tie, flaring out under the fist.
    d.polygon(S([(13.0, 19.0), (19.0, 19.0), (22.8, 12.0), (9.2, 12.0)]), fill=outline)
    d.polygon(S([(13.6, 19.0), (18.4, 19.0), (21.9, 12.5), (10.1, 12.5)]), fill=cream)
    for x0, x1 in ((13.4, 15.0), (18.6, 17.0)):
        d.line(S([(x0, 13.0), (x1, 18.5)]), fill=shade, width=s // 2)
    # Tie string.
    d.rounded_rectangle(box(12.0, 17.6, 20.0, 19.6), radius=s // 2, fill=(150, 60, 30))
    # The yellow star on the front.
    d.polygon(S(star_points(15.2, 32.0, 7.8, 3.3, 5, -90)), fill=(180, 110, 0))
    d.polygon(S(star_points(15.2, 32.0, 6.6, 2.8, 5, -90)), fill=(255, 215, 20))
    # Blue sleeve coming down from the top, with a white cuff.
    d.polygon(S([(9.5, 0), (22.5, 0), (22.0, 6.0), (10.0, 6.0)]), fill=(30, 60, 170))
    d.polygon(S([(11.0, 0), (15.0, 0), (14.0, 6.0), (11.5, 6.0)]), fill=(70, 110, 225))
    d.line(S([(19, 0.5), (18.5, 5.5)]), fill=(20, 40, 120), width=s // 2)
    d.rectangle(box(9.5, 5.5, 22.5, 7.5), fill=(235, 235, 245))
    d.line(S([(9.5, 7.5), (22.5, 7.5)]), fill=(150, 150, 170), width=s // 3)
    # Fist round the tuft: a palm, knuckle lines and a thumb.
    skin = (238, 182, 140)
    skin_dark = (186, 116, 80)
    d.rounded_rectangle(box(9.8, 7.5, 22.2, 14.5), radius=2 * s, fill=skin_dark)
    d.rounded_rectangle(box(10.4, 7.9, 21.6, 13.9), radius=2 * s, fill=skin)
    for x in (13.2, 16.0, 18.8):
        d.line(S([(x, 10.0), (x, 13.9)]), fill=skin_dark, width=s // 2)
    d.ellipse(box(8.0, 8.6, 12.2, 12.8), fill=skin_dark)     # thumb
    d.ellipse(box(8.5, 9.1, 11.7, 12.3), fill=skin)

    small = img.resize((w, h), Image.LANCZOS)
    q = small.quantize(colors=200, method=Image.Quantize.MEDIANCUT,
                       dither=Image.Dither.NONE)
    raw = q.getpalette()[:3 * 256]
    used = sorted(set(q.getdata()))
    palette = []
    remap = {}
    for i in used:
        c = tuple(raw[3 * i:3 * i + 3])
        if c not in palette:
            palette.append(c)
        remap[i] = palette.index(c)
    # Fill up to 236 with a colour cube, as a 236-colour palette does.
    for r in range(0, 256, 51):
        for g in range(0, 256, 51):
            for b in range(0, 256, 51):
                if len(palette) < 236 and (r, g, b) not in palette:
                    palette.append((r, g, b))
    v = 8
    while len(palette) < 236:
        if (v, v, v) not in palette:
            palette.append((v, v, v))
        v += 8
    assert len(palette) == 236 and len(set(palette)) == 236
    pixels = [remap[i] for i in q.getdata()]
    write(os.path.join(ASSETS, "Worek.bmp"), bmp_file(w, h, 8, pixels, palette))
    return small


# ---------------------------------------------------------------- eye glyph

EYE = """
..................
..................
..................
..................
....k..k..k..k....
.....kkkkkkkk.....
...kkwwggggwwkk...
..kwwwgwggggwwwk..
.kwwwwggkkggwwwwk.
.kwwwwggkkggwwwwk.
..gsssggggggsssg..
...ggssggggssgg...
.....gggggggg.....
..................
..................
..................
..................
"""


def make_eye():
    # Grey on olive: the olive corner pixel is keyed out on the button.
    px = grid(EYE, {".": OLIVE, "k": BLACK, "g": GREY, "s": SILVER, "w": WHITE})
    write(os.path.join(ASSETS, "Oko.bmp"), bmp_file(18, 17, 4, px, VGA16))
    return px


# ---------------------------------------------------------------- clouds

def cloud_layer(size, rng, clouds, blur):
    """Mask of puffy clouds: each a row of overlapping circles, flat below."""
    w, h = size
    mask = Image.new("L", size, 0)
    shadow = Image.new("L", size, 0)
    dm = ImageDraw.Draw(mask)
    ds = ImageDraw.Draw(shadow)
    for cx, cy, width, height in clouds:
        puffs = max(4, int(width / (height * 0.6)))
        for i in range(puffs):
            t = (i + 0.5) / puffs
            x = cx - width / 2 + t * width + rng.uniform(-3, 3)
            bulge = math.sin(t * math.pi)
            r = height * (0.35 + 0.55 * bulge) * rng.uniform(0.8, 1.15)
            y = cy - r * 0.55
            dm.ellipse((x - r, y - r, x + r, min(y + r, cy + height * 0.15)), fill=255)
            # The underside is shaded grey.
            ds.ellipse((x - r * 0.9, y - r * 0.2, x + r * 0.9, min(y + r, cy + height * 0.15)),
                       fill=255)
    return mask.filter(ImageFilter.GaussianBlur(blur)), shadow.filter(ImageFilter.GaussianBlur(blur * 1.6))


def sky_gradient(size, top, bottom):
    w, h = size
    img = Image.new("RGB", size)
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line((0, y, w, y), fill=lerp(top, bottom, y / max(1, h - 1)))
    return img


def draw_clouds(img, rng, clouds, blur, white=(255, 255, 255), grey=(178, 186, 200)):
    mask, shadow = cloud_layer(img.size, rng, clouds, blur)
    img.paste(Image.new("RGB", img.size, white), (0, 0), mask)
    shade = Image.new("RGB", img.size, grey)
    img.paste(shade, (0, 0), Image.composite(shadow, Image.new("L", img.size, 0), mask)
              .point(lambda v: v * 7 // 10))


def make_cloud_sky():
    w, h = 320, 200
    rng = random.Random(7)
    img = sky_gradient((w, h), (38, 96, 196), (150, 192, 238))
    far = [(rng.uniform(0, w), rng.uniform(30, 80), rng.uniform(50, 90), rng.uniform(10, 16))
           for _ in range(5)]
    draw_clouds(img, rng, far, 2.0, white=(236, 242, 250), grey=(170, 182, 205))
    near = [(60, 135, 140, 34), (230, 110, 120, 30), (170, 185, 170, 36), (300, 175, 90, 26),
            (10, 60, 80, 20)]
    draw_clouds(img, rng, near, 2.6)
    write(os.path.join(DATA, "Chmury.bmp"), bmp24(img))
    return img


# ---------------------------------------------------------------- advert

def font(bold, size):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    for folder in ("/usr/share/fonts/truetype/dejavu",):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    sys.exit("make_art.py: the DejaVu fonts are missing (Debian package fonts-dejavu-core)")


def jet_shape(s):
    """A jet in side view, nose to the right, on a 100x40 grid."""
    body = [(4, 22), (10, 18), (60, 16), (80, 17), (94, 20), (99, 22),
            (94, 24), (80, 26), (30, 27), (8, 26)]
    canopy = [(66, 17), (72, 12.5), (80, 12.8), (86, 17.2)]
    wing = [(36, 23), (58, 23), (40, 36), (32, 36)]
    tail = [(6, 19), (12, 18), (24, 18), (12, 4), (6, 4)]
    stab = [(6, 24), (20, 24), (12, 30), (7, 30)]
    stripe = [(20, 21.5), (90, 21.5), (92, 22.7), (20, 23.2)]
    flame = [(4, 21), (-8, 20), (-16, 22.5), (-8, 25), (4, 25)]
    return {k: scaled(v, s) for k, v in dict(body=body, canopy=canopy, wing=wing, tail=tail,
                                               stab=stab, stripe=stripe, flame=flame).items()}


def make_advert():
    w, h, s = 200, 131, 3
    W, H = w * s, h * s
    rng = random.Random(42)
    img = sky_gradient((W, H), (20, 70, 170), (120, 175, 235))
    clouds = [(60 * s, 118 * s, 120 * s, 22 * s), (175 * s, 126 * s, 90 * s, 18 * s),
              (150 * s, 40 * s, 60 * s, 12 * s), (20 * s, 70 * s, 50 * s, 10 * s)]
    draw_clouds(img, rng, clouds, 2.5 * s)
    d = ImageDraw.Draw(img)

    # Contrail first, then the jet over it, climbing to the right.
    angle = -14.0
    ox, oy = 66 * s, 46 * s
    shape = jet_shape(0.95 * s)

    def place(pts):
        moved = [(x + ox, y + oy) for x, y in pts]
        return rotate(moved, angle, ox + 50 * s, oy + 22 * s)
    trail = Image.new("L", (W, H), 0)
    dt = ImageDraw.Draw(trail)
    start = place([(-10 * s, 22.5 * s)])[0]
    dt.line((start, (start[0] - 120 * s, start[1] + 120 * s * math.tan(math.radians(14)))),
            fill=200, width=int(3.5 * s))
    trail = trail.filter(ImageFilter.GaussianBlur(1.5 * s))
    img.paste(Image.new("RGB", (W, H), (250, 250, 255)), (0, 0), trail)
    d = ImageDraw.Draw(img)
    d.polygon(place(shape["flame"]), fill=(255, 170, 40))
    d.polygon(place(shape["tail"]), fill=(150, 160, 175), outline=(60, 65, 80))
    d.polygon(place(shape["stab"]), fill=(120, 130, 145), outline=(60, 65, 80))
    d.polygon(place(shape["body"]), fill=(215, 222, 232), outline=(60, 65, 80))
    d.polygon(place(shape["stripe"]), fill=(210, 30, 40))
    d.polygon(place(shape["canopy"]), fill=(40, 60, 110), outline=(20, 25, 40))
    d.polygon(place(shape["wing"]), fill=(160, 170, 185), outline=(60, 65, 80))

    # Lettering.
    big = font(True, 30 * s)
    title = "SKY JET"
    tw = d.textlength(title, font=big)
    tx, ty = (W - tw) / 2, 4 * s
    d.text((tx, ty), title, font=big, fill=(255, 215, 0),
           stroke_width=int(1.3 * s), stroke_fill=(130, 20, 20))
    small = font(True, 9 * s)
    for text, y in (("Fly fast. Fly high.", 95 * s), ("Free arcade game for your PC", 108 * s)):
        tw = d.textlength(text, font=small)
        d.text(((W - tw) / 2, y), text, font=small, fill=(255, 255, 255),
               stroke_width=int(0.8 * s), stroke_fill=(20, 50, 120))
    # A "NEW!" badge in the corner.
    badge = star_points(181 * s, 77 * s, 16 * s, 11.5 * s, 12, -90)
    d.polygon(badge, fill=(220, 30, 40), outline=(255, 240, 120))
    nf = font(True, 8 * s)
    tw = d.textlength("NEW!", font=nf)
    d.text((181 * s - tw / 2, 72 * s), "NEW!", font=nf, fill=(255, 255, 255))

    small_img = img.resize((w, h), Image.LANCZOS)
    path = os.path.join(ASSETS, "Reklama.jpg")
    small_img.save(path, "JPEG", quality=92, optimize=False, progressive=False,
                   subsampling=0)
    print("wrote", os.path.relpath(path, ROOT), os.path.getsize(path), "bytes")
    return small_img


# ---------------------------------------------------------------- metafile

class Wmf:
    """Writes a placeable metafile with a GDI-like object table."""

    def __init__(self, width, height, inch):
        self.width, self.height, self.inch = width, height, inch
        self.records = []
        self.slots = []          # True where a slot is taken
        self.max_objects = 0
        self.current = ()

    def record(self, function, words):
        body = struct.pack("<IH", 3 + len(words), function)
        body += b"".join(struct.pack("<h", v) if v < 0 else struct.pack("<H", v) for v in words)
        self.records.append(body)

    def _new_slot(self):
        for i, taken in enumerate(self.slots):
            if not taken:
                self.slots[i] = True
                return i
        self.slots.append(True)
        self.max_objects = max(self.max_objects, len(self.slots))
        return len(self.slots) - 1

    def window(self, x, y, w, h):
        self.record(0x020B, [y, x])           # SetWindowOrg
        self.record(0x020C, [h, w])           # SetWindowExt

    @staticmethod
    def _colour(c):
        r, g, b = c
        return [g << 8 | r, b]

    def pen(self, colour, width=0, style=0):
        self.record(0x02FA, [style, width, 0] + self._colour(colour))
        return self._new_slot()

    def brush(self, colour, style=0):
        self.record(0x02FC, [style] + self._colour(colour) + [0])
        return self._new_slot()

    def select(self, slot):
        self.record(0x012D, [slot])

    def delete(self, slot):
        self.record(0x01F0, [slot])
        self.slots[slot] = False

    def polygon(self, pts):
        flat = []
        for x, y in pts:
            flat += [int(round(x)), int(round(y))]
        self.record(0x0324, [len(pts)] + flat)

    def polyline(self, pts):
        flat = []
        for x, y in pts:
            flat += [int(round(x)), int(round(y))]
        self.record(0x0325, [len(pts)] + flat)

    def ellipse(self, l, t, r, b):
        self.record(0x0418, [int(round(b)), int(round(r)), int(round(t)), int(round(l))])

    def rectangle(self, l, t, r, b):
        self.record(0x041B, [int(round(b)), int(round(r)), int(round(t)), int(round(l))])

    def style(self, fill, line, width=0):
        """Makes a pen and a brush current and drops the previous pair."""
        p = self.pen(line or (0, 0, 0), width, 5 if line is None else 0)
        b = self.brush(fill or (0, 0, 0), 1 if fill is None else 0)
        self.select(p)
        self.select(b)
        for old in self.current:
            self.delete(old)
        self.current = (p, b)

    def data(self):
        self.record(0x0000, [])               # end of file
        body = b"".join(self.records)
        max_record = max(len(r) // 2 for r in self.records)
        size_words = 9 + len(body) // 2
        header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, self.max_objects,
                             max_record, 0)
        words = [0xCDD7, 0x9AC6, 0, 0, 0, self.width, self.height, self.inch, 0, 0]
        checksum = 0
        for v in words:
            checksum ^= v
        placeable = struct.pack("<IHhhhhHIH", 0x9AC6CDD7, 0, 0, 0, self.width, self.height,
                                self.inch, 0, checksum)
        return placeable + header + body


def ellipse_points(cx, cy, rx, ry, tilt, a0, a1, steps):
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((rx * math.cos(a), ry * math.sin(a)))
    return [(cx + x, cy + y) for x, y in rotate(pts, tilt, 0, 0)]


def make_metafile():
    W, H = 1530, 970
    m = Wmf(W, H, 1440)
    m.window(0, 0, W, H)
    rng = random.Random(5)

    # The light-blue patch: a soft-cornered blob with a wavy rim.
    rim = []
    for i in range(72):
        a = 2 * math.pi * i / 72
        wob = 1 + 0.025 * math.sin(5 * a) + 0.015 * math.sin(11 * a + 1)
        x = math.cos(a)
        y = math.sin(a)
        # A squarish superellipse so the patch fills the frame.
        k = 0.25
        sx = math.copysign(abs(x) ** k, x)
        sy = math.copysign(abs(y) ** k, y)
        rim.append((W / 2 + sx * (W / 2 - 25) * wob, H / 2 + sy * (H / 2 - 25) * wob))
    m.style((168, 214, 250), (70, 130, 200), 14)
    m.polygon(rim)

    # Distant stars: tiny squares; near ones: four-pointed yellow stars.
    m.style((255, 255, 255), None)
    for _ in range(26):
        x, y = rng.uniform(120, W - 120), rng.uniform(100, H - 100)
        if 860 < x < 1420 and 300 < y < 820:
            continue                            # keep the planet clear
        r = rng.choice((6, 8, 10))
        m.rectangle(x - r, y - r, x + r, y + r)
    m.style((255, 225, 40), (200, 130, 0), 6)
    for x, y, r in ((470, 150, 46), (760, 110, 34), (1320, 150, 40), (110, 560, 36),
                    (330, 870, 30), (1440, 880, 28), (900, 260, 26)):
        m.polygon(star_points(x, y, r, r * 0.32, 4, -90))

    # The small moon, with a few craters.
    m.style((226, 226, 214), (120, 120, 110), 8)
    m.ellipse(120, 90, 300, 270)
    m.style((196, 196, 182), None)
    m.ellipse(160, 130, 210, 180)
    m.ellipse(225, 185, 265, 225)
    m.ellipse(170, 205, 195, 230)

    # The ringed planet: back of the ring, the globe with bands, front of the ring.
    pcx, pcy, pr = 1140, 560, 210
    tilt = -18
    ring_out = (390, 105)
    ring_in = (270, 62)

    def ring_half(a0, a1):
        outer = ellipse_points(pcx, pcy, ring_out[0], ring_out[1], tilt, a0, a1, 24)
        inner = ellipse_points(pcx, pcy, ring_in[0], ring_in[1], tilt, a1, a0, 24)
        return outer + inner
    m.style((214, 184, 120), (120, 80, 40), 8)
    m.polygon(ring_half(180, 360))
    m.style((240, 150, 60), (150, 70, 20), 10)
    m.ellipse(pcx - pr, pcy - pr, pcx + pr, pcy + pr)
    m.style((214, 110, 40), None)
    for y0, y1 in ((-120, -70), (-10, 40), (100, 135)):
        # A band between two latitudes, bounded by the globe's edge.
        left = []
        right = []
        for i in range(9):
            y = y0 + (y1 - y0) * i / 8
            half = math.sqrt(max(0.0, (pr - 10) ** 2 - y * y))
            right.append((pcx + half, pcy + y))
            left.append((pcx - half, pcy + y))
        m.polygon(right + left[::-1])
    m.style((214, 184, 120), (120, 80, 40), 8)
    m.polygon(ring_half(0, 180))

    # The rocket, climbing to the upper right past the planet.
    rcx, rcy, rang = 560, 560, -38

    def R(pts):
        return rotate([(rcx + x, rcy + y) for x, y in pts], rang, rcx, rcy)
    m.style((255, 240, 150), None)
    for i, (d, r) in enumerate(((-300, 40), (-360, 30), (-410, 22), (-450, 15))):
        (x, y), = R([(d, (i % 2) * 18 - 9)])
        m.ellipse(x - r, y - r, x + r, y + r)
    m.style((255, 160, 30), (230, 90, 20), 6)
    m.polygon(R([(-170, -38), (-270, -20), (-235, 0), (-290, 20), (-170, 38)]))
    m.style((255, 235, 80), None)
    m.polygon(R([(-170, -22), (-225, -10), (-205, 0), (-235, 12), (-170, 22)]))
    m.style((210, 30, 40), (110, 10, 20), 8)
    m.polygon(R([(-120, -50), (-190, -120), (-195, -50)]))       # fins
    m.polygon(R([(-120, 50), (-190, 120), (-195, 50)]))
    m.style((245, 245, 250), (70, 70, 90), 8)
    body = [(-180, -55), (90, -55)]
    for i in range(1, 10):                                       # ogive nose
        t = i / 10
        body.append((90 + 130 * t, -55 * math.sqrt(1 - t)))
    body.append((220, 0))
    for x, y in reversed(body[2:-1]):
        body.append((x, -y))
    body += [(90, 55), (-180, 55)]
    m.polygon(R(body))
    m.style((210, 30, 40), (110, 10, 20), 6)
    nose = [(130, -46)] + [(90 + 130 * (i / 10), -55 * math.sqrt(1 - i / 10)) for i in range(4, 10)]
    nose.append((220, 0))
    nose += [(x, -y) for x, y in reversed(nose[:-1])]
    m.polygon(R(nose))
    m.polygon(R([(-120, -8), (-120, 8), (0, 8), (0, -8)]))       # the fin between
    m.style((90, 160, 230), (40, 60, 120), 10)
    (wx, wy), = R([(50, 0)])
    m.ellipse(wx - 30, wy - 30, wx + 30, wy + 30)
    m.style(None, (255, 255, 255), 10)
    m.polyline([(wx - 12, wy - 2), (wx - 4, wy - 14)])           # window glint
    # Speed lines.
    m.style(None, (90, 140, 200), 8)
    for off in (-80, 0, 80):
        m.polyline(R([(-260, off * 1.6), (-420, off * 1.6)]))
    for slot in m.current:
        m.delete(slot)
    write(os.path.join(ASSETS, "Rakieta.wmf"), m.data())


# ---------------------------------------------------------------- main

def main():
    make_icon()
    make_desktop_icons()
    make_sprites()
    make_night()
    make_sack()
    make_eye()
    make_metafile()
    make_advert()
    make_cloud_sky()


if __name__ == "__main__":
    main()
