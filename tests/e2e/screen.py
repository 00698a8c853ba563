"""Reading the screen: where the main window's parts are, and where the craft,
the star and given colours show in a screenshot."""

import functools
from pathlib import Path

from PIL import Image, ImageChops

from facts import PANEL_HEIGHT, RED, STAR_OUTLINE


class Layout:
    """Where the main window's parts are on the screen."""

    def __init__(self, client, field_top):
        x, y, w, h = client
        self.client = client
        self.origin = (x, field_top)                     # playfield (0, 0)
        self.field = (x, field_top, x + w, y + h - PANEL_HEIGHT)
        self.panel = (x, y + h - PANEL_HEIGHT)

    def screen(self, fx, fy):
        return self.origin[0] + fx, self.origin[1] + fy

    def panel_box(self, box):
        px, py = self.panel
        return px + box[0], py + box[1], px + box[2], py + box[3]


def see_craft(shot, layout):
    """The craft's (x, y) in playfield pixels, if it is drawn: its red fill is x+1 … x+8."""
    box = find_colour(shot, RED, layout.field)
    if not box or box[2] - box[0] > 9 or box[3] - box[1] > 9:
        return None
    ox, oy = layout.origin
    # Narrower than its fill away from the left and top edges, a sprite covers
    # part of it: where it stands cannot be told (seen: (36, 1) for (35, 0)).
    if (box[0] > ox and box[2] - box[0] < 7) or (box[1] > oy and box[3] - box[1] < 7):
        return None
    # Past the playfield's left or top edge only the far side shows.
    x = box[2] - ox - 8 if box[0] == ox and box[2] - box[0] < 7 else box[0] - ox - 1
    y = box[3] - oy - 8 if box[1] == oy and box[3] - box[1] < 7 else box[1] - oy - 1
    return x, y


def see_star(shot, layout):
    """The star's (left, top) in playfield pixels, when a star frame (not the sparkle) shows."""
    places = star_places(shot, layout)
    return places[0] if places else None


def star_places(shot, layout):
    """The places the star showing may stand at: one, unless the playfield's
    top or left edge cuts off so much that the part showing fits several."""
    left, top, right, bottom = layout.field
    mask = colour_mask(shot, STAR_OUTLINE, 0, layout.field)
    bbox = mask.getbbox()
    # A star mostly past the top or left edge shows only a few pixels of its rim.
    if not bbox or mask.histogram()[255] < (2 if bbox[0] == 0 or bbox[1] == 0 else 12):
        return []
    if bbox[2] - bbox[0] > 18 or bbox[3] - bbox[1] > 18:
        # Something else of that colour: keep the densest cluster.
        crop = mask.crop(bbox)
        points = [(i % crop.width, i // crop.width) for i, v in enumerate(crop.getdata()) if v]
        mx = sorted(p[0] for p in points)[len(points) // 2]
        my = sorted(p[1] for p in points)[len(points) // 2]
        near = [p for p in points if abs(p[0] - mx) <= 9 and abs(p[1] - my) <= 9]
        bbox = (bbox[0] + min(p[0] for p in near), bbox[1] + min(p[1] for p in near),
                bbox[0] + max(p[0] for p in near) + 1, bbox[1] + max(p[1] for p in near) + 1)
    l, t, r, b = bbox[0], bbox[1], bbox[2] - 1, bbox[3] - 1
    if l >= 17 and t >= 17:
        # The rim spans 15 or 17 pixels around the frame's centre at (8, 8).
        return [(round((l + r) / 2 - 8), round((t + b) / 2 - 8))]
    # Near the top or left edge the star may be cut, and the rim's middle is
    # not the star's: the places (from -15, where it is placed from) whose rim,
    # cut the same way, is the one showing (seen: (548, -14) guessed for a
    # star at -15, out of the craft's reach).
    crop = mask.crop(bbox)
    shown = {(bbox[0] + i % crop.width, bbox[1] + i // crop.width) for i, v in enumerate(crop.getdata()) if v}

    def unmatched(place):
        return min(len(cut ^ shown) for cut in ({(x + place[0], y + place[1]) for x, y in rim
                                                 if x + place[0] >= 0 and y + place[1] >= 0}
                                                for rim in star_rims()))
    # The rim starts in the frame's first or second column and row.
    xs = range(-15, l + 1) if l < 17 else [round((l + r) / 2 - 8)]
    ys = range(-15, t + 1) if t < 17 else [round((t + b) / 2 - 8)]
    fits = {place: unmatched(place) for place in ((x, y) for x in xs for y in ys)}
    best = min(fits.values())
    # The craft drawn over part of the rim leaves no exact fit: the closest.
    return [place for place, n in fits.items() if n == best]


@functools.cache
def star_frames():
    """The star's frames that show its rim, from the game's own artwork (the sparkle left out)."""
    strip = Image.open(Path(__file__).resolve().parents[2] / "assets" / "Gold.bmp").convert("RGB")
    frames = [strip.crop((17 * i, 0, 17 * i + 17, 17)) for i in range(strip.width // 17)]
    return [f for f in frames if colour_mask(f, STAR_OUTLINE).getbbox()]


@functools.cache
def star_rims():
    """Each star frame's rim pixels, (x, y) within the frame."""
    rims = []
    for frame in star_frames():
        mask = colour_mask(frame, STAR_OUTLINE)
        rims.append({(i % 17, i // 17) for i, v in enumerate(mask.getdata()) if v})
    return rims


def touch_box(stars):
    """Exclusive bounds (x low, x high, y low, y high) of the craft places
    that touch a star at every one of these (left, top) places."""
    return (max(l for l, _ in stars) - 10, min(l for l, _ in stars) + 15,
            max(t for _, t in stars) - 15, min(t for _, t in stars) + 10)


@functools.cache
def hidden_star_places():
    """The star places, all in the playfield's top-left corner, at which
    see_star sees neither star frame: the rim's corner has no outline.
    Worked out when first asked (it takes most of a second); always the same list."""
    frames = star_frames()
    layout = Layout((0, 0, 40, 40 + PANEL_HEIGHT), 0)
    hidden = []
    for left in range(-15, 1):
        for top in range(-15, 1):
            def seen(frame):
                shot = Image.new("RGB", (40, 40 + PANEL_HEIGHT), (40, 100, 200))
                shot.paste(frame, (left, top))
                return see_star(shot, layout)
            if not any(seen(f) for f in frames):
                hidden.append((left, top))
    return hidden


def colour_mask(image, colour, tolerance=0, box=None):
    """A black-and-white picture of where the colour is (within tolerance per channel)."""
    region = image.crop(box) if box else image
    bands = region.split()
    masks = [band.point([255 if abs(v - c) <= tolerance else 0 for v in range(256)])
             for band, c in zip(bands, colour)]
    return ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2])


def count_colour(image, colour, box=None, tolerance=0):
    return colour_mask(image, colour, tolerance, box).histogram()[255]


def find_colour(image, colour, box=None, tolerance=0):
    """Bounding box (left, top, right, bottom), inclusive, of the pixels of this colour, or None."""
    bbox = colour_mask(image, colour, tolerance, box).getbbox()
    if not bbox:
        return None
    dx, dy = (box[0], box[1]) if box else (0, 0)
    return bbox[0] + dx, bbox[1] + dy, bbox[2] - 1 + dx, bbox[3] - 1 + dy
