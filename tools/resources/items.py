"""The prize pictures: fruits, animal faces, toys, and the decoys that replace a prize once won.

Each drawing function paints one item on a 100 x 100 unit canvas, inside about 8..92 so
the outline and shadow fit. `render` turns a drawing into a picture of any size.
"""

import math

from PIL import Image, ImageFilter

from paint import (BLUE, BROWN, CREAM, GOLD, GREEN, GREY, INK, ORANGE, PINK, PURPLE, RED, TEAL,
                   WHITE, YELLOW, Canvas, darker, lighter, rgba, rotated, shadowed, star_points)

UNIT = 100
HI = 8  # supersampling of the unit canvas: 800 x 800 pixels


def leaf(c, x, y, length, angle, color=GREEN):
    pts = []
    for i in range(17):
        t = i / 16.0
        pts.append((x + length * t, y - length * 0.32 * math.sin(math.pi * t)))
    for i in range(15, 0, -1):
        t = i / 16.0
        pts.append((x + length * t, y + length * 0.32 * math.sin(math.pi * t)))
    c.poly(rotated(pts, x, y, angle), fill=color)
    c.line(rotated([(x + 2, y), (x + length * 0.8, y)], x, y, angle), darker(color, 0.25), 1.2)


def shine(c, x, y, w, h, alpha=170):
    c.ellipse((x, y, x + w, y + h), fill=rgba(WHITE, alpha))


def eyes(c, xl, xr, y, r=5.0, look=(0.8, -0.6)):
    for x in (xl, xr):
        c.circle(x, y, r, fill=INK)
        c.circle(x + r * 0.35 * look[0], y + r * 0.35 * look[1], r * 0.38, fill=WHITE)


def smile(c, cx, cy, w, h=None, width=2.2):
    h = h or w * 0.6
    c.arc((cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2), 20, 160, INK, width)


def cheeks(c, xl, xr, y, r=5.0):
    for x in (xl, xr):
        c.circle(x, y, r, fill=rgba(PINK, 150))


# ---------------------------------------------------------------- fruits


def apple(c):
    body = RED
    c.circle(38, 56, 28, fill=body)
    c.circle(62, 56, 28, fill=body)
    c.ellipse((20, 40, 80, 90), fill=body)
    c.ellipse((36, 32, 64, 44), fill=darker(body, 0.2))
    c.line([(50, 38), (53, 16)], BROWN, 5)
    leaf(c, 54, 24, 24, -28)
    shine(c, 26, 44, 12, 18)


def banana(c):
    outer, inner = [], []
    for i in range(21):
        t = math.radians(200 + i * 7.0)
        outer.append((50 + 40 * math.cos(t), 30 - 52 * math.sin(t)))
    for i in range(20, -1, -1):
        t = math.radians(205 + i * 6.5)
        inner.append((54 + 30 * math.cos(t), 26 - 36 * math.sin(t)))
    pts = [(p[0], p[1] - 4) for p in outer + inner]
    c.poly(pts, fill=YELLOW)
    c.line([(p[0], p[1] + 3) for p in outer[4:17]], darker(YELLOW, 0.12), 3)
    c.circle(pts[0][0] + 1, pts[0][1], 4, fill=BROWN)
    c.circle(pts[20][0], pts[20][1] - 1, 4, fill=BROWN)


def cherries(c):
    c.line([(32, 66), (46, 34), (54, 16)], darker(GREEN, 0.2), 3.5)
    c.line([(68, 62), (60, 36), (54, 16)], darker(GREEN, 0.2), 3.5)
    leaf(c, 54, 17, 26, -12)
    for x, y in ((30, 68), (68, 64)):
        c.circle(x, y, 17, fill=(200, 20, 50, 255))
        shine(c, x - 10, y - 10, 8, 7)


def grapes(c):
    col = PURPLE
    rows = [(3, 36), (3, 50), (2, 63), (1, 76)]
    for n, y in rows:
        for i in range(n):
            x = 50 + (i - (n - 1) / 2.0) * 17
            c.circle(x, y, 10, fill=col)
            shine(c, x - 6, y - 6, 5, 4, 150)
    c.line([(50, 27), (52, 12)], BROWN, 4)
    leaf(c, 52, 18, 26, -20)


def orange(c):
    c.circle(50, 56, 34, fill=ORANGE)
    for i, (x, y) in enumerate(((36, 50), (58, 44), (64, 64), (44, 70), (52, 58), (30, 64), (70, 52))):
        c.circle(x, y, 1.4, fill=darker(ORANGE, 0.15))
    c.circle(50, 24, 4, fill=darker(GREEN, 0.3))
    leaf(c, 52, 23, 24, -30)
    shine(c, 30, 38, 12, 14)


def pear(c):
    col = (170, 208, 60, 255)
    c.circle(50, 38, 17, fill=col)
    c.circle(50, 66, 26, fill=col)
    c.poly([(34, 40), (66, 40), (76, 62), (24, 62)], fill=col)
    c.line([(50, 24), (47, 10)], BROWN, 4.5)
    leaf(c, 50, 17, 20, -35)
    shine(c, 32, 54, 10, 16)


def strawberry(c):
    col = (235, 40, 60, 255)
    c.ellipse((14, 24, 86, 56), fill=col)
    c.poly([(14, 40), (86, 40), (66, 78), (50, 90), (34, 78)], fill=col)
    c.ellipse((26, 62, 74, 90), fill=col)
    for x, y in ((32, 46), (50, 44), (68, 46), (40, 58), (60, 58), (50, 72), (36, 70), (64, 70), (50, 58)):
        c.ellipse((x - 1.6, y - 2.4, x + 1.6, y + 2.4), fill=(255, 230, 120, 255))
    c.poly(star_points(50, 27, 18, 7, 6), fill=GREEN)
    c.line([(50, 22), (50, 10)], darker(GREEN, 0.3), 4)


def watermelon(c):
    c.pie((8, -4, 92, 80), 0, 180, (60, 160, 60, 255))
    c.pie((14, 2, 86, 74), 0, 180, (235, 250, 215, 255))
    c.pie((18, 6, 82, 70), 0, 180, (245, 70, 90, 255))
    for x, y in ((36, 48), (50, 56), (64, 48), (43, 44), (57, 44)):
        c.ellipse((x - 2, y - 3, x + 2, y + 3), fill=INK)


def clip_to_ellipse(p0, p1, box):
    """The part of the segment p0-p1 inside the ellipse of box, or None."""
    cx, cy = (box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0
    rx, ry = (box[2] - box[0]) / 2.0, (box[3] - box[1]) / 2.0
    ax, ay = (p0[0] - cx) / rx, (p0[1] - cy) / ry
    dx, dy = (p1[0] - p0[0]) / rx, (p1[1] - p0[1]) / ry
    a, b, k = dx * dx + dy * dy, 2 * (ax * dx + ay * dy), ax * ax + ay * ay - 1
    disc = b * b - 4 * a * k
    if disc <= 0:
        return None
    t0 = max(0.0, (-b - math.sqrt(disc)) / (2 * a))
    t1 = min(1.0, (-b + math.sqrt(disc)) / (2 * a))
    if t1 <= t0:
        return None
    at = lambda t: (p0[0] + (p1[0] - p0[0]) * t, p0[1] + (p1[1] - p0[1]) * t)
    return [at(t0), at(t1)]


def pineapple(c):
    for i, a in enumerate((-40, -20, 0, 20, 40)):
        h = 30 if i == 2 else 24
        c.poly(rotated([(46, 40), (50, 40 - h), (54, 40)], 50, 42, a), fill=(40, 150, 70, 255))
    body = (248, 184, 40, 255)
    box = (24, 36, 76, 92)
    c.ellipse(box, fill=body)
    inner = (box[0] + 2, box[1] + 2, box[2] - 2, box[3] - 2)
    for k in range(-4, 5):
        for seg in (clip_to_ellipse((20 + k * 12, 30), (60 + k * 12, 98), inner),
                    clip_to_ellipse((80 - k * 12, 30), (40 - k * 12, 98), inner)):
            if seg:
                c.line(seg, darker(body, 0.25), 1.6)
    shine(c, 32, 50, 8, 14, 120)


def lemon(c):
    col = (255, 226, 50, 255)
    pts = []
    for i in range(60):
        t = 2 * math.pi * i / 60.0
        x = 50 + 38 * math.cos(t)
        y = 56 + 26 * math.sin(t)
        tip = max(0.0, abs(math.cos(t)) - 0.8) * 30
        x += math.copysign(tip, math.cos(t))
        pts.append((x, y))
    c.poly(rotated(pts, 50, 56, -18), fill=col)
    leaf(c, 62, 34, 22, -60)
    shine(c, 30, 44, 16, 9)


# ---------------------------------------------------------------- animals


def cat(c):
    fur = (170, 176, 190, 255)
    for s in (-1, 1):
        c.poly([(50 + s * 34, 44), (50 + s * 34, 10), (50 + s * 10, 30)], fill=fur)
        c.poly([(50 + s * 30, 38), (50 + s * 30, 18), (50 + s * 16, 32)], fill=PINK)
    c.ellipse((14, 24, 86, 88), fill=fur)
    c.line([(50, 26), (50, 36)], darker(fur, 0.25), 2.5)
    c.line([(42, 27), (44, 35)], darker(fur, 0.25), 2.5)
    c.line([(58, 27), (56, 35)], darker(fur, 0.25), 2.5)
    eyes(c, 36, 64, 54, 5.5)
    c.poly([(45, 64), (55, 64), (50, 70)], fill=PINK)
    for s in (-1, 1):
        for dy in (-3, 3):
            c.line([(50 + s * 12, 68), (50 + s * 34, 68 + dy * 2)], INK, 1.2)
    smile(c, 50, 72, 10, 6, 1.8)
    cheeks(c, 28, 72, 66)


def dog(c):
    fur = (222, 176, 120, 255)
    ear = (132, 82, 48, 255)
    c.ellipse((14, 30, 86, 90), fill=fur)
    for s in (-1, 1):
        c.ellipse((50 + s * 34 - 11, 22, 50 + s * 34 + 11, 70), fill=ear)
    c.ellipse((32, 58, 68, 86), fill=lighter(fur, 0.5))
    eyes(c, 37, 63, 52, 5.5)
    c.ellipse((43, 60, 57, 69), fill=INK)
    c.ellipse((45, 75, 55, 88), fill=(240, 90, 110, 255))
    c.line([(50, 68), (50, 75)], INK, 2)
    c.arc((38, 66, 50, 78), 20, 160, INK, 2)
    c.arc((50, 66, 62, 78), 20, 160, INK, 2)


def rabbit(c):
    fur = (248, 248, 252, 255)
    for s in (-1, 1):
        c.ellipse((50 + s * 16 - 10, 4, 50 + s * 16 + 10, 52), fill=fur)
        c.ellipse((50 + s * 16 - 5, 12, 50 + s * 16 + 5, 44), fill=PINK)
    c.ellipse((18, 38, 82, 92), fill=fur)
    eyes(c, 38, 62, 60, 5)
    c.ellipse((46, 68, 54, 74), fill=PINK)
    c.rect((45, 77, 55, 86), fill=WHITE, outline=INK, width=1.2)
    c.line([(50, 77), (50, 86)], INK, 1)
    cheeks(c, 30, 70, 72)


def bear(c):
    fur = (140, 90, 52, 255)
    for s in (-1, 1):
        c.circle(50 + s * 28, 28, 14, fill=fur)
        c.circle(50 + s * 28, 28, 7, fill=lighter(fur, 0.35))
    c.ellipse((14, 24, 86, 90), fill=fur)
    c.ellipse((32, 56, 68, 86), fill=(228, 190, 140, 255))
    eyes(c, 36, 64, 50, 5)
    c.ellipse((43, 60, 57, 69), fill=INK)
    c.arc((42, 66, 58, 80), 30, 150, INK, 2)


def pig(c):
    skin = (255, 170, 190, 255)
    for s in (-1, 1):
        c.poly([(50 + s * 16, 28), (50 + s * 36, 14), (50 + s * 34, 40)], fill=darker(skin, 0.08))
    c.ellipse((14, 22, 86, 88), fill=skin)
    eyes(c, 36, 64, 48, 5)
    c.ellipse((34, 58, 66, 80), fill=(255, 130, 160, 255))
    c.ellipse((41, 65, 47, 73), fill=darker(skin, 0.45))
    c.ellipse((53, 65, 59, 73), fill=darker(skin, 0.45))
    cheeks(c, 24, 76, 66, 4)


def frog(c):
    skin = (96, 196, 80, 255)
    for s in (-1, 1):
        c.circle(50 + s * 20, 30, 15, fill=skin)
        c.circle(50 + s * 20, 30, 10, fill=WHITE)
        c.circle(50 + s * 20 + 1, 31, 6, fill=INK)
        c.circle(50 + s * 20 + 3, 28, 2, fill=WHITE)
    c.ellipse((10, 36, 90, 88), fill=skin)
    for s in (-1, 1):
        c.circle(50 + s * 20, 30, 15, fill=skin)
        c.circle(50 + s * 20, 30, 10, fill=WHITE)
        c.circle(50 + s * 20 + 1, 31, 6, fill=INK)
        c.circle(50 + s * 20 + 3, 28, 2, fill=WHITE)
    c.arc((26, 46, 74, 76), 15, 165, INK, 2.6)
    cheeks(c, 22, 78, 64, 6)
    c.circle(44, 54, 1.5, fill=INK)
    c.circle(56, 54, 1.5, fill=INK)


def chick(c):
    body = (255, 218, 60, 255)
    c.ellipse((16, 22, 84, 90), fill=body)
    c.ellipse((8, 54, 30, 74), fill=darker(body, 0.08))
    c.ellipse((70, 54, 92, 74), fill=darker(body, 0.08))
    for a in (-20, 0, 20):
        c.poly(rotated([(47, 24), (50, 8), (53, 24)], 50, 26, a), fill=body)
    eyes(c, 38, 62, 48, 5)
    c.poly([(42, 58), (58, 58), (50, 68)], fill=ORANGE)
    c.line([(43, 62), (57, 62)], darker(ORANGE, 0.3), 1.2)
    cheeks(c, 28, 72, 60)


def panda(c):
    black = (44, 40, 56, 255)
    for s in (-1, 1):
        c.circle(50 + s * 28, 26, 13, fill=black)
    c.ellipse((14, 22, 86, 88), fill=WHITE)
    for s in (-1, 1):
        c.ellipse((50 + s * 16 - 10, 42, 50 + s * 16 + 9, 62), fill=black)
        c.circle(50 + s * 15, 51, 4, fill=WHITE)
        c.circle(50 + s * 15, 51, 2, fill=INK)
    c.ellipse((44, 62, 56, 70), fill=black)
    c.arc((42, 66, 58, 80), 30, 150, INK, 2)
    cheeks(c, 28, 72, 70, 4)


def lion(c):
    mane = (230, 120, 40, 255)
    for i in range(14):
        a = 2 * math.pi * i / 14
        c.circle(50 + 34 * math.cos(a), 54 + 34 * math.sin(a), 12, fill=mane)
    c.circle(50, 54, 36, fill=mane)
    face = (255, 206, 90, 255)
    for s in (-1, 1):
        c.circle(50 + s * 20, 30, 8, fill=face)
    c.circle(50, 56, 26, fill=face)
    eyes(c, 40, 60, 50, 4.5)
    c.poly([(44, 60), (56, 60), (50, 67)], fill=(150, 80, 50, 255))
    c.arc((40, 62, 50, 72), 20, 160, INK, 1.8)
    c.arc((50, 62, 60, 72), 20, 160, INK, 1.8)


def owl(c):
    body = (150, 104, 196, 255)
    for s in (-1, 1):
        c.poly([(50 + s * 12, 20), (50 + s * 30, 6), (50 + s * 32, 30)], fill=body)
    c.ellipse((16, 16, 84, 92), fill=body)
    c.ellipse((28, 54, 72, 90), fill=lighter(body, 0.45))
    for s in (-1, 1):
        c.circle(50 + s * 15, 40, 13, fill=WHITE)
        c.circle(50 + s * 15, 40, 13, outline=GOLD, width=3)
        c.circle(50 + s * 14, 41, 6, fill=INK)
        c.circle(50 + s * 14 + 2, 38, 2, fill=WHITE)
    c.poly([(45, 50), (55, 50), (50, 60)], fill=ORANGE)
    for x, y in ((42, 68), (58, 68), (50, 76), (42, 82), (58, 82)):
        c.arc((x - 5, y - 3, x + 5, y + 5), 20, 160, darker(body, 0.2), 1.8)


# ---------------------------------------------------------------- toys


def ball(c):
    box = (12, 14, 88, 90)
    cols = [RED, WHITE, BLUE, WHITE, YELLOW, WHITE]
    for i, col in enumerate(cols):
        c.pie(box, -90 + i * 60, -30 + i * 60, col)
    c.circle(50, 52, 7, fill=WHITE)
    shine(c, 24, 24, 18, 12, 140)


def kite(c):
    top, left, right, bottom, mid = (56, 8), (22, 38), (84, 32), (50, 74), (54, 36)
    c.poly([top, right, mid], fill=RED)
    c.poly([right, bottom, mid], fill=YELLOW)
    c.poly([bottom, left, mid], fill=BLUE)
    c.poly([left, top, mid], fill=GREEN)
    c.line([top, bottom], darker(CREAM, 0.3), 1.5)
    c.line([left, right], darker(CREAM, 0.3), 1.5)
    tail = [(50, 74), (44, 82), (52, 88), (46, 94)]
    c.line(tail, INK, 1.6)
    for x, y, col in ((45, 81, RED), (51, 89, PURPLE)):
        c.poly([(x - 6, y - 4), (x + 6, y + 4), (x + 6, y - 4), (x - 6, y + 4)], fill=col)


def car(c):
    body = RED
    c.rect((8, 48, 92, 76), fill=body, radius=9)
    c.poly([(24, 50), (34, 28), (68, 28), (80, 50)], fill=body)
    c.poly([(30, 48), (37, 33), (49, 33), (49, 48)], fill=(180, 226, 255, 255))
    c.poly([(54, 48), (54, 33), (65, 33), (74, 48)], fill=(180, 226, 255, 255))
    c.rect((84, 54, 92, 62), fill=YELLOW, radius=2)
    for x in (28, 72):
        c.circle(x, 78, 12, fill=(50, 46, 60, 255))
        c.circle(x, 78, 5, fill=GREY)
    shine(c, 14, 52, 20, 5, 120)


def sailboat(c):
    c.line([(50, 12), (50, 66)], BROWN, 4)
    c.poly([(54, 14), (54, 62), (84, 62)], fill=WHITE)
    c.poly([(46, 22), (46, 62), (20, 62)], fill=RED)
    c.poly([(50, 12), (64, 17), (50, 22)], fill=YELLOW)
    c.poly([(10, 66), (90, 66), (76, 86), (24, 86)], fill=BLUE)
    c.line([(20, 72), (80, 72)], WHITE, 2.5)


def rocket(c):
    c.poly([(40, 76), (32, 94), (50, 84), (68, 94), (60, 76)], fill=ORANGE)
    c.poly([(44, 78), (42, 90), (50, 84), (58, 90), (56, 78)], fill=YELLOW)
    c.poly([(36, 58), (20, 80), (38, 76)], fill=RED)
    c.poly([(64, 58), (80, 80), (62, 76)], fill=RED)
    c.ellipse((34, 10, 66, 86), fill=(236, 238, 246, 255))
    c.chord((34, 10, 66, 86), 200, 340, RED)
    c.circle(50, 46, 9, fill=BLUE)
    c.circle(50, 46, 9, outline=GREY, width=2.5)
    shine(c, 46, 41, 5, 4, 200)


def drum(c):
    side = RED
    c.rect((16, 38, 84, 80), fill=side)
    c.ellipse((16, 70, 84, 90), fill=side)
    pts = []
    for i in range(9):
        x = 16 + i * 8.5
        pts.append((x, 44 if i % 2 == 0 else 74))
    c.line(pts, GOLD, 2.5)
    c.rect((14, 74, 86, 80), fill=(0, 0, 0, 0))
    c.ellipse((16, 72, 84, 88), fill=side)
    c.ellipse((14, 28, 86, 48), fill=(255, 244, 220, 255))
    c.ellipse((14, 28, 86, 48), outline=GOLD, width=3.5)
    c.line([(28, 16), (44, 34)], BROWN, 3.5)
    c.line([(74, 12), (58, 34)], BROWN, 3.5)
    c.circle(27, 15, 4, fill=CREAM)
    c.circle(75, 11, 4, fill=CREAM)


def spinning_top(c):
    c.rect((46, 8, 54, 24), fill=BROWN, radius=2)
    c.ellipse((14, 22, 86, 52), fill=PURPLE)
    c.poly([(15, 38), (85, 38), (52, 90), (48, 90)], fill=PURPLE)
    bands = [(RED, 0.0), (ORANGE, 0.25), (YELLOW, 0.5), (GREEN, 0.75)]
    for col, t in bands:
        y0 = 38 + t * 50
        half0 = 35 * (1 - t)
        y1 = 38 + (t + 0.125) * 50
        half1 = 35 * (1 - t - 0.125)
        c.poly([(50 - half0, y0), (50 + half0, y0), (50 + half1, y1), (50 - half1, y1)], fill=col)
    c.ellipse((14, 22, 86, 52), fill=lighter(PURPLE, 0.25))
    c.ellipse((40, 32, 60, 42), fill=darker(PURPLE, 0.2))


def robot(c):
    metal = (130, 180, 210, 255)
    c.line([(50, 22), (50, 10)], INK, 2.5)
    c.circle(50, 9, 5, fill=RED)
    c.rect((18, 22, 82, 76), fill=metal, radius=10)
    for x in (12, 88):
        c.rect((x - 5, 40, x + 5, 58), fill=darker(metal, 0.2), radius=3)
    for x in (36, 64):
        c.circle(x, 44, 10, fill=WHITE)
        c.circle(x, 44, 5, fill=INK)
    c.rect((32, 60, 68, 70), fill=WHITE, radius=3)
    for x in (41, 50, 59):
        c.line([(x, 60), (x, 70)], INK, 1.4)
    c.rect((30, 78, 70, 92), fill=darker(metal, 0.15), radius=4)


def block(c):
    front = (70, 160, 240, 255)
    c.poly([(18, 36), (62, 36), (62, 86), (18, 86)], fill=front)
    c.poly([(18, 36), (36, 18), (82, 18), (62, 36)], fill=(255, 210, 70, 255))
    c.poly([(62, 36), (82, 18), (82, 68), (62, 86)], fill=(240, 80, 90, 255))
    c.text((40, 62), "A", 40, fill=WHITE, stroke=1.8)
    c.text((72, 50), "B", 22, fill=WHITE, stroke=1.2)


def trumpet(c):
    gold = (250, 196, 40, 255)
    c.poly([(14, 46), (58, 42), (58, 58), (14, 54)], fill=gold)
    c.poly([(56, 40), (88, 20), (88, 80), (56, 60)], fill=gold)
    c.ellipse((82, 20, 94, 80), fill=darker(gold, 0.15))
    c.rect((8, 42, 16, 58), fill=darker(gold, 0.2), radius=2)
    for x in (28, 38, 48):
        c.rect((x - 3, 30, x + 3, 44), fill=darker(gold, 0.1))
        c.circle(x, 29, 4.5, fill=lighter(gold, 0.3))
    c.arc((22, 50, 56, 74), 0, 180, gold, 5)
    shine(c, 60, 40, 18, 5, 140)


# ---------------------------------------------------------------- decoys


def balloon(color):
    def draw(c):
        c.line([(50, 74), (46, 84), (54, 90), (50, 96)], INK, 1.4)
        c.poly([(45, 78), (55, 78), (50, 70)], fill=darker(color, 0.15))
        c.ellipse((22, 6, 78, 74), fill=color)
        shine(c, 32, 16, 12, 18, 170)
    return draw


def lollipop(color):
    def draw(c):
        c.rect((47, 54, 53, 94), fill=CREAM, radius=3)
        c.circle(50, 36, 28, fill=WHITE)
        for i in range(4):
            r = 26 - i * 6.5
            c.arc((50 - r, 36 - r, 50 + r, 36 + r), i * 40, i * 40 + 250, color, 5)
        shine(c, 32, 16, 10, 8, 160)
    return draw


def sweet(color):
    def draw(c):
        for s in (-1, 1):
            c.poly([(50 + s * 22, 50), (50 + s * 44, 32), (50 + s * 44, 68)], fill=darker(color, 0.1))
        c.ellipse((24, 30, 76, 70), fill=color)
        for x in (38, 50, 62):
            c.line([(x - 4, 36), (x + 4, 64)], rgba(WHITE, 150), 3)
        shine(c, 32, 34, 12, 6, 150)
    return draw


def gift(color, ribbon):
    def draw(c):
        c.rect((16, 42, 84, 90), fill=color, radius=4)
        c.rect((12, 30, 88, 46), fill=lighter(color, 0.15), radius=4)
        c.rect((44, 30, 56, 90), fill=ribbon)
        c.ellipse((30, 12, 50, 32), outline=ribbon, width=4.5)
        c.ellipse((50, 12, 70, 32), outline=ribbon, width=4.5)
        c.circle(50, 29, 5, fill=ribbon)
    return draw


FRUITS = {1: ("apple", apple), 2: ("banana", banana), 3: ("cherries", cherries), 4: ("grapes", grapes),
          5: ("orange", orange), 6: ("pear", pear), 7: ("strawberry", strawberry),
          8: ("watermelon", watermelon), 9: ("pineapple", pineapple), 10: ("lemon", lemon)}
ANIMALS = {21: ("cat", cat), 22: ("dog", dog), 23: ("rabbit", rabbit), 24: ("bear", bear), 25: ("pig", pig),
           26: ("frog", frog), 27: ("chick", chick), 28: ("panda", panda), 29: ("lion", lion), 30: ("owl", owl)}
TOYS = {41: ("ball", ball), 42: ("kite", kite), 43: ("car", car), 44: ("sailboat", sailboat),
        45: ("rocket", rocket), 46: ("drum", drum), 47: ("spinning top", spinning_top), 48: ("robot", robot),
        49: ("block", block), 50: ("trumpet", trumpet)}
PRIZES = {**FRUITS, **ANIMALS, **TOYS}

EARLY_DECOYS = {11: balloon(RED), 12: balloon(BLUE), 13: balloon(GREEN), 14: balloon(YELLOW),
                15: balloon(PURPLE), 16: balloon(ORANGE)}
LATE_DECOYS = {31: lollipop(RED), 32: lollipop(GREEN), 33: lollipop(BLUE),
               34: sweet(PINK), 35: sweet(YELLOW), 36: sweet(TEAL),
               37: gift(RED, GOLD), 38: gift(BLUE, WHITE), 39: gift(GREEN, PINK)}


def draw_hi(fn):
    """The item painted on its 800 x 800 canvas, with its ink outline, not yet reduced."""
    c = Canvas(UNIT, UNIT, ss=HI)
    fn(c)
    im = c.im
    a = im.getchannel("A")
    sigma = 2.6 * HI / 1.76
    grown = a.filter(ImageFilter.GaussianBlur(sigma)).point(lambda v: 255 if v > 10 else 0)
    grown = grown.filter(ImageFilter.GaussianBlur(1.5))
    base = Image.new("RGBA", im.size, INK)
    base.putalpha(grown)
    base.alpha_composite(im)
    return centred(base)


def centred(im, extent=0.86, middle=0.47):
    """The drawing scaled to fit `extent` of the canvas, centred a little above the middle."""
    box = im.getchannel("A").point(lambda v: 255 if v > 2 else 0).getbbox()
    art = im.crop(box)
    n = im.width
    s = min(1.0, extent * n / float(max(art.width, art.height)))
    if s < 1.0:
        art = art.resize((max(1, int(round(art.width * s))), max(1, int(round(art.height * s)))), Image.LANCZOS)
    out = Image.new("RGBA", im.size, (0, 0, 0, 0))
    out.alpha_composite(art, (int(round((n - art.width) / 2.0)), int(round(n * middle - art.height / 2.0))))
    return out


def render(fn, size, shadow=True):
    """The item as a size x size picture with its outline and a soft shadow."""
    im = draw_hi(fn).resize((size, size), Image.BOX)
    if shadow:
        k = size / 90.0
        im = shadowed(im, dx=1.5 * k, dy=3 * k, blur=2.2 * k, opacity=0.4)
    return im


def silhouette_mask(fn, size, rotation):
    """The opaque area of the item at size, turned clockwise by rotation degrees (L mask)."""
    a = draw_hi(fn).getchannel("A")
    a = a.resize((size, size), Image.BOX)
    return a.rotate(-rotation, resample=Image.BICUBIC, expand=True)
