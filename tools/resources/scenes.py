"""Full-screen backgrounds and the large level pictures with the places of their hidden pictures."""

import math
import random

from PIL import Image, ImageFilter

import items
from paint import (BLUE, CREAM, GREEN, INK, ORANGE, PINK, PURPLE, RED, TEAL, WHITE, YELLOW, Canvas, darker,
                   mix, rgba, star_points, vgradient)

W, H = 640, 1136


def sky_scene(top, bottom, ground, ground_dark, seed, night=False, floor=True):
    """A fairground under the sky: bunting, a big wheel and tents on the horizon, a striped floor.

    The parts that matter lie between rows 141 and 994, the band a 3:4 screen shows.
    """
    rng = random.Random(seed)
    img = vgradient(W, H, top, bottom)
    c = Canvas(W, H, ss=2)
    c.im = img.resize((W * 2, H * 2))
    from PIL import ImageDraw
    c.draw = ImageDraw.Draw(c.im)
    if night:
        for _ in range(70):
            x, y, r = rng.uniform(0, W), rng.uniform(0, 640), rng.uniform(1, 2.6)
            c.circle(x, y, r, fill=rgba(WHITE, rng.randint(140, 240)))
    else:
        for _ in range(5):
            x, y, s = rng.uniform(-40, W), rng.uniform(160, 520), rng.uniform(0.7, 1.3)
            for dx, dy, r in ((0, 0, 34), (36, -14, 42), (78, 0, 32), (40, 12, 36)):
                c.circle(x + dx * s, y + dy * s, r * s, fill=rgba(WHITE, 200))
    horizon = 700
    wheel_c = (470, horizon - 170)
    spoke = mix(bottom, INK, 0.35)
    c.circle(wheel_c[0], wheel_c[1], 150, outline=spoke, width=7)
    c.circle(wheel_c[0], wheel_c[1], 120, outline=rgba(spoke, 160), width=3)
    for k in range(12):
        a = math.radians(k * 30)
        x, y = wheel_c[0] + 150 * math.cos(a), wheel_c[1] + 150 * math.sin(a)
        c.line([wheel_c, (x, y)], rgba(spoke, 200), 3)
        col = [RED, YELLOW, BLUE, GREEN, PINK, ORANGE][k % 6]
        c.rect((x - 13, y - 4, x + 13, y + 18), fill=mix(col, bottom, 0.35), radius=5)
    c.poly([(wheel_c[0] - 8, wheel_c[1]), (wheel_c[0] - 90, horizon + 10), (wheel_c[0] - 70, horizon + 10)],
           fill=spoke)
    c.poly([(wheel_c[0] + 8, wheel_c[1]), (wheel_c[0] + 90, horizon + 10), (wheel_c[0] + 70, horizon + 10)],
           fill=spoke)
    for x0, wdt, col in ((-20, 230, RED), (150, 170, BLUE), (300, 150, PURPLE)):
        hgt = wdt * 0.75
        base = horizon + 10
        tent = mix(col, bottom, 0.45)
        c.rect((x0 + 12, base - hgt * 0.45, x0 + wdt - 12, base), fill=mix(CREAM, bottom, 0.4))
        for k in range(6):
            xa = x0 + 12 + k * (wdt - 24) / 6.0
            if k % 2 == 0:
                c.rect((xa, base - hgt * 0.45, xa + (wdt - 24) / 6.0, base), fill=tent)
        c.poly([(x0, base - hgt * 0.45), (x0 + wdt / 2.0, base - hgt), (x0 + wdt, base - hgt * 0.45)],
               fill=tent)
        c.line([(x0 + wdt / 2.0, base - hgt), (x0 + wdt / 2.0, base - hgt - 26)], spoke, 3)
        c.poly([(x0 + wdt / 2.0, base - hgt - 26), (x0 + wdt / 2.0 + 22, base - hgt - 19),
                (x0 + wdt / 2.0, base - hgt - 12)], fill=mix(YELLOW, bottom, 0.3))
    if floor:
        c.rect((0, horizon, W, H), fill=ground)
        vx = W / 2.0
        for k in range(-9, 10):
            if k % 2:
                continue
            x_far0, x_far1 = vx + k * 40, vx + (k + 1) * 40
            x_near0, x_near1 = vx + k * 150, vx + (k + 1) * 150
            c.poly([(x_far0, horizon), (x_far1, horizon), (x_near1, H), (x_near0, H)], fill=ground_dark)
        c.rect((0, horizon - 4, W, horizon + 6), fill=mix(ground_dark, INK, 0.2))
    drape = 190
    for row, (y0, sag) in enumerate(((drape, 40), (drape + 60, 30))):
        pts = [(x, y0 + sag * math.sin(math.pi * x / W)) for x in range(0, W + 1, 16)]
        c.line(pts, rgba(INK, 180), 2)
        for i in range(0, len(pts) - 1, 2):
            (x0, ya), (x1, yb) = pts[i], pts[i + 1]
            col = [RED, YELLOW, BLUE, GREEN, PINK, ORANGE][(i // 2 + row) % 6]
            c.poly([(x0, ya), (x1 + 8, yb), ((x0 + x1) / 2.0 + 4, (ya + yb) / 2.0 + 26)],
                   fill=mix(col, bottom, 0.15 if not night else 0.35))
    if night:
        for x in range(20, W, 44):
            y = drape + 40 * math.sin(math.pi * x / W) + 8
            c.circle(x, y, 9, fill=rgba(YELLOW, 70))
            c.circle(x, y, 4, fill=(255, 240, 160, 255))
    return c.result().convert("RGB")


PLAY_SKIES = [
    ((118, 196, 242), (206, 236, 252), (120, 200, 96), (104, 184, 84)),
    ((255, 200, 120), (255, 236, 196), (134, 200, 92), (118, 184, 80)),
    ((244, 140, 170), (255, 212, 200), (120, 190, 110), (104, 172, 96)),
    ((168, 150, 232), (226, 216, 250), (110, 186, 120), (96, 170, 106)),
    ((110, 210, 196), (214, 246, 234), (146, 204, 90), (128, 188, 78)),
    ((96, 170, 236), (255, 226, 170), (106, 190, 100), (92, 174, 88)),
]


def play_background(n):
    top, bottom, g, gd = PLAY_SKIES[n - 1]
    return sky_scene(top, bottom, g, gd, seed=100 + n)


def night_background():
    return sky_scene((36, 26, 84), (112, 64, 150), (84, 64, 130), (72, 54, 116), seed=200, night=True)


def select_background(dusk):
    if dusk:
        return sky_scene((250, 130, 110), (255, 214, 150), (116, 170, 100), (100, 154, 88), seed=301)
    return sky_scene((110, 190, 245), (214, 240, 252), (120, 200, 96), (104, 184, 84), seed=300)


def sunburst(w, h, a, b, cx, cy, rays=24):
    c = Canvas(w, h, ss=2)
    c.rect((0, 0, w, h), fill=a)
    r = math.hypot(w, h)
    for k in range(rays):
        if k % 2:
            continue
        a0 = math.radians(k * 360.0 / rays)
        a1 = math.radians((k + 1) * 360.0 / rays)
        c.poly([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)), (cx + r * math.cos(a1), cy + r * math.sin(a1))],
               fill=b)
    return c


def logo_background():
    c = sunburst(W, H, (255, 190, 60), (255, 160, 50), W / 2.0, H * 0.4)
    rng = random.Random(400)
    for _ in range(90):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        col = rng.choice([RED, BLUE, GREEN, PINK, PURPLE, WHITE])
        c.rect((x, y, x + rng.uniform(6, 12), y + rng.uniform(10, 18)), fill=rgba(col, 200), radius=2)
    img = c.result().convert("RGB")
    vign = Image.new("L", (W, H), 0)
    from PIL import ImageDraw
    ImageDraw.Draw(vign).ellipse((-200, -150, W + 200, H + 150), fill=255)
    vign = vign.filter(ImageFilter.GaussianBlur(120))
    dark = Image.new("RGB", (W, H), (200, 90, 40))
    return Image.composite(img, dark, vign)


def shop_background():
    c = Canvas(W, H, ss=2)
    planks = [(196, 132, 84), (184, 122, 76)]
    for k in range(0, W, 64):
        c.rect((k, 0, k + 64, H), fill=planks[(k // 64) % 2])
        c.line([(k, 0), (k, H)], darker(planks[0], 0.25), 2)
    for y in range(0, H, 120):
        for k in range(0, W, 64):
            c.circle(k + 10, y + 30, 2.5, fill=darker(planks[0], 0.4))
            c.circle(k + 54, y + 90, 2.5, fill=darker(planks[0], 0.4))
    top = 150
    for k in range(10):
        x0 = k * 64
        col = RED if k % 2 == 0 else WHITE
        c.rect((x0, 0, x0 + 64, top), fill=col)
        c.pie((x0, top - 32, x0 + 64, top + 32), 0, 180, col)
    c.rect((0, top - 36, W, top - 28), fill=rgba(INK, 60))
    c.rect((0, 980, W, H), fill=(150, 94, 56))
    c.rect((0, 972, W, 992), fill=(120, 76, 44))
    for x in range(30, W, 60):
        c.circle(x, 186, 8, fill=rgba(YELLOW, 90))
        c.circle(x, 186, 4, fill=(255, 244, 180, 255))
    return c.result().convert("RGB")


def remind_background():
    c = Canvas(W, H, ss=2)
    c.im = vgradient(W * 2, H * 2, (96, 60, 160), (60, 36, 110))
    from PIL import ImageDraw
    c.draw = ImageDraw.Draw(c.im)
    rng = random.Random(500)
    for _ in range(60):
        x, y, r = rng.uniform(0, W), rng.uniform(0, H), rng.uniform(8, 22)
        col = rng.choice([PINK, YELLOW, TEAL, BLUE])
        c.poly(star_points(x, y, r, r * 0.45, rot=rng.uniform(0, 72)), fill=rgba(col, 50))
    return c.result().convert("RGB")


# ---------------------------------------------------------------- large level pictures

BIG_W, BIG_H = 600, 250


def big_backdrop(theme, rows):
    w, h = BIG_W, BIG_H
    c = Canvas(w, h, ss=2)
    inner = (14, 14, w - 14, h - 14)
    if theme == "fruit":
        c.rect(inner, fill=(170, 220, 250))
        c.ellipse((-80, 110, 360, 330), fill=(130, 204, 100))
        c.ellipse((240, 120, 700, 340), fill=(112, 190, 90))
        c.circle(520, 56, 26, fill=YELLOW)
        c.poly([(60, 132), (540, 132), (590, 238), (10, 238)], fill=CREAM)
        for r in range(5):
            for k in range(12):
                if (r + k) % 2 == 0:
                    t0, t1 = r / 5.0, (r + 1) / 5.0
                    y0, y1 = 132 + 106 * t0, 132 + 106 * t1
                    left0, right0 = 60 - 50 * t0, 540 + 50 * t0
                    left1, right1 = 60 - 50 * t1, 540 + 50 * t1
                    xa0 = left0 + (right0 - left0) * k / 12.0
                    xb0 = left0 + (right0 - left0) * (k + 1) / 12.0
                    xa1 = left1 + (right1 - left1) * k / 12.0
                    xb1 = left1 + (right1 - left1) * (k + 1) / 12.0
                    c.poly([(xa0, y0), (xb0, y0), (xb1, y1), (xa1, y1)], fill=rgba(RED, 220))
    elif theme == "animal":
        c.rect(inner, fill=(176, 226, 250))
        c.ellipse((-120, 120, 420, 360), fill=(140, 206, 96))
        c.ellipse((220, 110, 760, 360), fill=(122, 194, 86))
        c.rect((24, 80, 110, 170), fill=(200, 60, 60))
        c.poly([(16, 84), (67, 40), (118, 84)], fill=(160, 44, 50))
        c.rect((52, 120, 82, 170), fill=CREAM)
        for x in range(130, w - 20, 34):
            c.rect((x, 170, x + 10, 214), fill=CREAM)
        c.rect((124, 180, w - 20, 188), fill=CREAM)
        c.rect((124, 200, w - 20, 208), fill=CREAM)
    elif theme == "toy":
        for k in range(0, w, 30):
            c.rect((k, 0, k + 30, h), fill=(250, 226, 236) if (k // 30) % 2 == 0 else (244, 212, 226))
        for y in ((118, 226) if rows == 2 else (196,)):
            c.rect((14, y, w - 14, y + 12), fill=(176, 116, 70))
            c.rect((14, y + 12, w - 14, y + 16), fill=(130, 84, 50))
    else:
        c.rect(inner, fill=(255, 240, 210))
        for k in range(12):
            col = RED if k % 2 == 0 else WHITE
            c.rect((k * 52, 14, k * 52 + 52, 44), fill=col)
            c.pie((k * 52, 30, k * 52 + 52, 58), 0, 180, col)
        for y in ((124, 228) if rows == 2 else (196,)):
            c.rect((14, y, w - 14, y + 10), fill=(150, 96, 200))
    frame = Canvas(w, h, ss=2)
    frame.rect((2, 2, w - 2, h - 2), outline=(150, 96, 56), width=12, radius=16)
    frame.rect((2, 2, w - 2, h - 2), outline=INK, width=3, radius=16)
    frame.rect((13, 13, w - 13, h - 13), outline=INK, width=2, radius=6)
    for x in range(30, w - 20, 60):
        frame.circle(x, 8, 3.2, fill=YELLOW)
        frame.circle(x, h - 8, 3.2, fill=YELLOW)
    mask = Canvas(w, h, ss=2)
    mask.rect((2, 2, w - 2, h - 2), fill=WHITE, radius=16)
    img = c.result()
    img.putalpha(mask.result().getchannel("A"))
    img.alpha_composite(frame.result())
    return img


def silhouette(item_fn, size, rotation):
    """The dark shape with a question mark that waits for a hidden picture."""
    a = items.silhouette_mask(item_fn, size, rotation)
    a = a.filter(ImageFilter.MinFilter(3))
    sil = Image.new("RGBA", a.size, rgba(INK))
    sil.putalpha(a.point(lambda v: v * 150 // 255))
    c = Canvas(a.width, a.height)
    c.text((a.width / 2.0, a.height / 2.0 + 2), "?", size * 0.42, fill=rgba(WHITE, 230), stroke=1.5,
           stroke_fill=rgba(INK, 200))
    sil.alpha_composite(c.result())
    return sil


def big_picture(theme, holes):
    """holes: (item drawing, centre x, centre y in picture pixels, size, rotation)."""
    img = big_backdrop(theme, 2 if len(holes) > 3 else 1)
    for fn, cx, cy, size, rot in holes:
        sil = silhouette(fn, size, rot)
        layer = Image.new("RGBA", (BIG_W * 4, BIG_H * 4), (0, 0, 0, 0))
        big = sil.resize((sil.width * 4, sil.height * 4), Image.LANCZOS)
        layer.alpha_composite(big, (int(round((cx - sil.width / 2.0) * 4)), int(round((cy - sil.height / 2.0) * 4))))
        img.alpha_composite(layer.resize((BIG_W, BIG_H), Image.BOX))
    return img
