"""The 36 levels: prize stand shapes, the nine prizes of each level, hidden pictures and layouts.

Screens: the phone is 640 x 1136 pixels, the tablet 1536 x 2048; pictures scale by W / 640.
The ring's home is (0.5 W, 0.1 H); it reaches R = hypot(W / 2, 0.9 H) along the pointer,
which swings 45 degrees to either side. A throw hits every prize within 33 pixels.
"""

import math
import random

import items
import scenes

SCREENS = {"phone": (640.0, 1136.0), "tablet": (1536.0, 2048.0)}
HIT_RADIUS = 33.0
RING_W = 128            # width of gamescene/quan.png; hidden pictures scale by 0.32 W / RING_W
HIDDEN_SIZE = 56        # hidden picture files are HIDDEN_SIZE square
BIG_SCALE = 0.9         # the large picture is drawn at 0.9 W / 640
BIG_X, BIG_Y = 50, 78   # its centre, in per cent of the screen, on both screens

LEVELS = 36
EARLY_LAST = 18

# Slots in per cent of W and H. Each shape keeps its prizes apart by 12 % across or 9 % up,
# inside the tablet's narrower throwing cone and below the large picture.
SHAPES = {
    1: [(25, 36), (50, 36), (75, 36), (25, 48), (50, 48), (75, 48), (25, 60), (50, 60), (75, 60)],
    2: [(30, 32), (43, 32), (57, 32), (70, 32), (37, 45), (50, 45), (63, 45), (43, 58), (57, 58)],
    3: [(50, 25), (37, 34), (63, 34), (24, 43), (50, 43), (76, 43), (37, 52), (63, 52), (50, 60)],
    4: [(18, 56), (24, 45), (33, 36), (43, 30), (57, 30), (67, 36), (76, 45), (82, 56), (50, 46)],
    5: [(76, 44), (68, 55), (50, 59), (32, 55), (24, 44), (32, 33), (50, 29), (68, 33), (50, 44)],
    6: [(28, 33), (50, 33), (72, 33), (17, 46), (39, 46), (61, 46), (83, 46), (39, 59), (61, 59)],
}

THEMES = ["fruit", "animal", "toy", "mixed"]
CATEGORY = {"fruit": sorted(items.FRUITS), "animal": sorted(items.ANIMALS), "toy": sorted(items.TOYS)}

SEED = 7


def home_distance(slot, screen):
    w, h = SCREENS[screen]
    x, y = slot
    return math.hypot(x / 100.0 * w - 0.5 * w, y / 100.0 * h - 0.1 * h)


def sorted_shape(slots):
    """Slots nearest the ring first, so s1..s9 run outwards in every shape."""
    return sorted(slots, key=lambda s: (round(home_distance(s, "phone"), 3), s[0]))


def shape_records():
    return {n: sorted_shape(SHAPES[n]) for n in SHAPES}


def hidden_count(level):
    page, pos = (level - 1) // 9, (level - 1) % 9
    first = [1, 2, 3, 4][page]
    return first + (1 if pos >= 3 else 0) + (1 if pos >= 7 else 0)


def theme_of(level):
    return THEMES[(level - 1) // 9]


def hole_places(count, rng):
    """Centres of the hidden pictures on the large picture, in its pixels from its centre."""
    if count <= 3:
        rows = [count]
        ys = [8]
    else:
        top = count // 2
        rows = [top, count - top]
        ys = [-50, 56]
    places = []
    for n, y in zip(rows, ys):
        span = scenes.BIG_W - 150
        for i in range(n):
            x = -span / 2.0 + span * (i + 0.5) / n + rng.uniform(-10, 10)
            places.append((x, y + rng.uniform(-6, 6)))
    return places


def permille_x(u):
    """Screen x in per mille for a point u picture pixels right of the large picture's centre."""
    return 10 * BIG_X + BIG_SCALE * u * 1000.0 / 640.0


def permille_y(v, screen):
    """Screen y in per mille for a point v picture pixels above the large picture's centre."""
    w, h = SCREENS[screen]
    return 10 * BIG_Y + BIG_SCALE * v * 1000.0 * w / (640.0 * h)


def hidden_drawn_size():
    """A hidden picture's width in large-picture pixels (the same on every screen)."""
    return HIDDEN_SIZE * 0.32 * 640.0 / RING_W / BIG_SCALE


class Level:
    def __init__(self, number, prizes, hidden):
        self.number = number
        self.prizes = prizes      # nine ids, in slot order s1..s9
        self.hidden = hidden      # (id, per mille x, per mille y phone, per mille y tablet, rotation)
        self.theme = theme_of(number)

    @property
    def big_name(self):
        return "gamescene/big%d.png" % self.number

    def holes(self):
        """Where the silhouettes go, in large-picture pixels from the top-left corner."""
        out = []
        for pid, px, py, _, rot in self.hidden:
            u = (px - 10 * BIG_X) * 640.0 / (BIG_SCALE * 1000.0)
            v = (py - 10 * BIG_Y) * 640.0 * SCREENS["phone"][1] / (BIG_SCALE * 1000.0 * SCREENS["phone"][0])
            out.append((items.PRIZES[pid][1], scenes.BIG_W / 2.0 + u, scenes.BIG_H / 2.0 - v,
                        int(round(hidden_drawn_size())), rot))
        return out


def design():
    """Draws up every level from the fixed seed."""
    rng = random.Random(SEED)
    pools = {k: [] for k in CATEGORY}

    def take(category, avoid):
        if not [i for i in pools[category] if i not in avoid]:
            fresh = list(CATEGORY[category])
            rng.shuffle(fresh)
            pools[category].extend(fresh)
        for i, pid in enumerate(pools[category]):
            if pid not in avoid:
                return pools[category].pop(i)
        raise AssertionError("no free prize")

    levels = []
    for number in range(1, LEVELS + 1):
        theme = theme_of(number)
        k = hidden_count(number)
        progress = (number - 1) / float(LEVELS - 1)
        chosen = set()
        targets = []
        for i in range(k):
            cat = theme if theme != "mixed" else ["fruit", "animal", "toy"][(number + i) % 3]
            pid = take(cat, chosen)
            chosen.add(pid)
            targets.append(pid)
        # Look-alikes: the later the level, the more of the other prizes share the targets' kind.
        others = []
        same = int(round((9 - k) * min(1.0, progress * 1.6 + 0.1)))
        for i in range(9 - k):
            if theme == "mixed":
                cat = ["fruit", "animal", "toy"][rng.randrange(3)]
            elif i < same:
                cat = theme
            else:
                cat = rng.choice([c for c in CATEGORY if c != theme])
            pid = take(cat, chosen)
            chosen.add(pid)
            others.append(pid)
        # Targets move from the slots nearest the ring to the farthest ones.
        start = int(round(progress * (9 - k)))
        window = list(range(start, min(9, start + k + 1)))
        slots = sorted(rng.sample(window, k)) if len(window) > k else window
        prizes = [None] * 9
        for s, pid in zip(slots, targets):
            prizes[s] = pid
        rest = iter(others)
        prizes = [p if p is not None else next(rest) for p in prizes]
        hidden = []
        for pid, (u, v) in zip(targets, hole_places(k, rng)):
            rot = rng.randint(-18, 18)
            px = int(round(permille_x(u)))
            py_phone = int(round(permille_y(-v, "phone")))
            v_exact = (py_phone - 10 * BIG_Y) * 640.0 * SCREENS["phone"][1] / (
                BIG_SCALE * 1000.0 * SCREENS["phone"][0])
            py_tablet = int(round(permille_y(v_exact, "tablet")))
            hidden.append((pid, px, py_phone, py_tablet, rot))
        levels.append(Level(number, prizes, hidden))
    return levels


def level_json(levels):
    """The text of myhero.json: one record a line, levels in order, then the shapes."""
    lines = ["{", '  "json": "Ring Toss levels: layouts, prizes and prize stand shapes",']

    def record(d):
        parts = []
        for k, v in d.items():
            if isinstance(v, bool):
                parts.append('"%s": %s' % (k, "true" if v else "false"))
            elif isinstance(v, int):
                parts.append('"%s": %d' % (k, v))
            else:
                parts.append('"%s": "%s"' % (k, v))
        return "{" + ", ".join(parts) + "}"

    def array(key, recs, last=False):
        lines.append('  "%s": [' % key)
        for i, r in enumerate(recs):
            lines.append("    " + record(r) + ("," if i + 1 < len(recs) else ""))
        lines.append("  ]" + ("" if last else ","))

    for lv in levels:
        for key, screen, col in (("%d" % lv.number, "phone", 2), ("Ipad%d" % lv.number, "tablet", 3)):
            recs = [dict(inttag=1000 + lv.number, picName=lv.big_name, positionX=BIG_X, positionY=BIG_Y,
                         rotation=0)]
            for h in lv.hidden:
                recs.append(dict(inttag=h[0], picName="gamescene/hide%d.png" % h[0], positionX=h[1],
                                 positionY=h[col], rotation=h[4]))
            array(key, recs)
        array("pic%d" % lv.number,
              [dict(id=p, pictureName="gamescene/%d.png" % p, isCover=False) for p in lv.prizes])
    shapes = shape_records()
    for n in sorted(shapes):
        rec = {"s%d" % (i + 1): x * 100 + y for i, (x, y) in enumerate(shapes[n])}
        array("shape%d" % n, [rec], last=(n == max(shapes)))
    lines.append("}")
    return "\n".join(lines) + "\n"
