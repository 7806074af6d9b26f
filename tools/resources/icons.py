"""Small symbols drawn on the 100 x 100 unit canvas of items.py: props, controls, captions."""

import math

from paint import BLUE, BROWN, GOLD, GREEN, GREY, INK, RED, WHITE, YELLOW, darker, rgba, star_points


def flag(c):
    """The save point: a checkpoint flag on a pole."""
    c.rect((22, 8, 32, 92), fill=BROWN, radius=4)
    c.circle(27, 10, 7, fill=GOLD)
    wave = [(32, 16), (50, 10), (66, 20), (84, 14), (84, 54), (66, 60), (50, 50), (32, 56)]
    c.poly(wave, fill=RED)
    c.poly([(32, 30), (50, 24), (66, 34), (84, 28), (84, 40), (66, 46), (50, 36), (32, 42)], fill=WHITE)
    c.ellipse((12, 84, 42, 94), fill=darker(GREEN, 0.1))


def bulb(c):
    """The help prop: a light bulb with rays."""
    for a in range(-150, -20, 32):
        r0, r1 = 38, 48
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        c.line([(50 + r0 * ca, 42 + r0 * sa), (50 + r1 * ca, 42 + r1 * sa)], GOLD, 5)
    c.circle(50, 42, 28, fill=YELLOW)
    c.poly([(36, 60), (64, 60), (60, 74), (40, 74)], fill=YELLOW)
    c.rect((38, 72, 62, 90), fill=GREY, radius=4)
    c.line([(39, 78), (61, 78)], darker(GREY, 0.3), 2)
    c.line([(39, 84), (61, 84)], darker(GREY, 0.3), 2)
    c.arc((40, 40, 60, 60), 200, 340, darker(GOLD, 0.2), 3)
    c.ellipse((32, 24, 44, 40), fill=rgba(WHITE, 190))


def ring_icon(c, color=RED, stripe=WHITE):
    """A toss ring seen from the front, for counters."""
    c.ellipse((8, 22, 92, 82), fill=color)
    for a in range(0, 360, 45):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        c.line([(50 + 23 * ca, 52 + 17 * sa), (50 + 40 * ca, 52 + 29 * sa)], stripe, 6)
    c.erase_ellipse((30, 38, 70, 66))
    c.arc((14, 26, 86, 78), 200, 290, rgba(WHITE, 160), 4)


def stopwatch(c):
    c.rect((42, 4, 58, 16), fill=GREY, radius=3)
    c.line([(74, 18), (82, 10)], GREY, 7)
    c.circle(50, 56, 38, fill=WHITE)
    c.circle(50, 56, 38, outline=BLUE, width=8)
    for a in range(0, 360, 30):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        c.line([(50 + 24 * ca, 56 + 24 * sa), (50 + 28 * ca, 56 + 28 * sa)], INK, 2.5)
    c.line([(50, 56), (50, 34)], RED, 5)
    c.line([(50, 56), (64, 62)], INK, 5)
    c.circle(50, 56, 5, fill=INK)


def music(c, on=True):
    c.line([(38, 70), (38, 20), (78, 12), (78, 62)], WHITE, 8)
    c.line([(38, 28), (78, 20)], WHITE, 10)
    c.ellipse((18, 60, 42, 80), fill=WHITE)
    c.ellipse((58, 52, 82, 72), fill=WHITE)
    if not on:
        c.line([(16, 16), (86, 86)], RED, 11)


def trophy(c):
    c.arc((10, 18, 42, 56), 90, 270, WHITE, 7)
    c.arc((58, 18, 90, 56), 270, 450, WHITE, 7)
    c.chord((22, -10, 78, 66), 0, 180, WHITE)
    c.rect((22, 10, 78, 28), fill=WHITE)
    c.rect((44, 60, 56, 76), fill=WHITE)
    c.rect((30, 76, 70, 90), fill=WHITE, radius=3)
    c.poly(star_points(50, 32, 12, 5), fill=GOLD)


def share(c):
    pts = [(70, 24), (30, 50), (70, 76)]
    c.line([pts[0], pts[1], pts[2]], WHITE, 7)
    for x, y in pts:
        c.circle(x, y, 13, fill=WHITE)


def stall(c):
    """The shop: a little market stall with a striped awning."""
    c.rect((18, 44, 82, 88), fill=WHITE, radius=4)
    c.rect((30, 58, 50, 88), fill=rgba(INK, 255))
    c.rect((56, 56, 74, 72), fill=rgba(BLUE, 255), radius=2)
    for i in range(5):
        x0 = 10 + i * 16
        col = RED if i % 2 == 0 else WHITE
        c.rect((x0, 22, x0 + 16, 40), fill=col)
        c.pie((x0, 30, x0 + 16, 48), 0, 180, col)
    c.rect((8, 16, 92, 24), fill=YELLOW, radius=3)


def arrow(c, left):
    pts = [(70, 8), (70, 92), (20, 50)] if left else [(30, 8), (30, 92), (80, 50)]
    c.poly(pts, fill=YELLOW)
    hx = 48 if left else 52
    c.poly([(hx, 30), (hx, 42), (36 if left else 64, 50)], fill=rgba(WHITE, 200))


def pause(c):
    c.rect((28, 22, 44, 78), fill=WHITE, radius=4)
    c.rect((56, 22, 72, 78), fill=WHITE, radius=4)


def cross(c):
    c.line([(26, 26), (74, 74)], WHITE, 14)
    c.line([(74, 26), (26, 74)], WHITE, 14)


def play(c):
    c.poly([(30, 18), (30, 82), (82, 50)], fill=WHITE)


def restart(c):
    c.arc((16, 16, 84, 84), 300, 220 + 360, WHITE, 12)
    a = math.radians(300)
    x, y = 50 + 34 * math.cos(a), 50 + 34 * math.sin(a)
    c.poly([(x - 2, y - 20), (x + 16, y + 6), (x - 14, y + 10)], fill=WHITE)


def grid(c):
    for r in range(3):
        for k in range(3):
            c.rect((14 + k * 26, 14 + r * 26, 34 + k * 26, 34 + r * 26), fill=WHITE, radius=4)


def cart(c):
    c.line([(8, 18), (22, 18), (32, 66), (78, 66)], WHITE, 7)
    c.poly([(24, 28), (88, 28), (80, 56), (30, 56)], fill=WHITE)
    c.circle(38, 80, 8, fill=WHITE)
    c.circle(72, 80, 8, fill=WHITE)
