"""Buttons, banners, notice cards, digit strips, stars, tokens and the other interface pieces."""

import math

from PIL import Image

import items
from paint import (CREAM, GOLD, GREEN, GREY, INK, RED, WHITE, YELLOW, Canvas, darker, font, mix, rgba,
                   shadowed, star_points)

SS = 4


def symbol(fn, size):
    """An icon drawing as a size x size picture with its ink outline, without shadow."""
    return items.render(fn, size, shadow=False)


def text_width(txt, size):
    f = font(int(round(size * SS)))
    b = f.getbbox(txt)
    return (b[2] - b[0]) / SS


# ---------------------------------------------------------------- rich text lines


def line_width(parts, gap=6):
    w = 0
    for p in parts:
        w += text_width(p[1], p[2]) if p[0] == "t" else p[1].width
    return w + gap * (len(parts) - 1)


def draw_line(c, cx, cy, parts, gap=6):
    """Draws text and picture parts side by side, centred on (cx, cy)."""
    x = cx - line_width(parts, gap) / 2.0
    for p in parts:
        if p[0] == "t":
            _, txt, size, col = p[:4]
            stroke = p[4] if len(p) > 4 else 0
            c.text((x, cy), txt, size, fill=col, stroke=stroke, anchor="lm")
            x += text_width(txt, size) + gap
        else:
            img = p[1]
            c.paste(img, (x, cy - img.height / 2.0))
            x += img.width + gap


# ---------------------------------------------------------------- buttons


def button(w, h, color, parts, pressed=False):
    """A pill button with a raised lip; the pressed one sits down on its lip, darker."""
    m = 5
    lip = 7
    c = Canvas(w, h)
    r = (h - 2 * m) / 2.0
    base = darker(color, 0.35)
    c.rect((m, m + lip, w - m, h - m), fill=base, outline=INK, width=2.5, radius=r)
    down = lip - 2 if pressed else 0
    face = darker(color, 0.14) if pressed else color
    fb = (m, m + down, w - m, h - m - lip + down)
    c.rect(fb, fill=face, outline=INK, width=2.5, radius=r)
    if pressed:
        c.rect((fb[0] + 5, fb[1] + 3, fb[2] - 5, fb[1] + 9), fill=rgba(darker(color, 0.4), 90), radius=3)
    else:
        c.rect((fb[0] + 14, fb[1] + 5, fb[2] - 14, fb[1] + (fb[3] - fb[1]) * 0.42),
               fill=rgba(WHITE, 90), radius=(fb[3] - fb[1]) * 0.2)
    layer = Canvas(w, h)
    draw_line(layer, w / 2.0, (fb[1] + fb[3]) / 2.0, parts)
    c.over(layer)
    return shadowed(c.result(), dy=2, blur=1.6, opacity=0.35)


def round_button(size, color, symbol_fn, pressed=False, symbol_scale=0.52):
    """A round button with a raised lip and a white symbol."""
    m = 5
    lip = max(3, size // 14)
    c = Canvas(size, size)
    d = size - 2 * m - lip
    c.ellipse((m, m + lip, m + d, m + lip + d), fill=darker(color, 0.35), outline=INK, width=2.5)
    down = lip - 1 if pressed else 0
    face = darker(color, 0.14) if pressed else color
    fb = (m, m + down, m + d, m + d + down)
    c.ellipse(fb, fill=face, outline=INK, width=2.5)
    if not pressed:
        c.ellipse((fb[0] + d * 0.2, fb[1] + d * 0.08, fb[2] - d * 0.2, fb[1] + d * 0.42), fill=rgba(WHITE, 80))
    img = c.result()
    s = int(round(d * symbol_scale))
    sym = symbol(symbol_fn, s)
    img.alpha_composite(sym, (int(round(m + (d - s) / 2.0)), int(round(fb[1] + (d - s) / 2.0))))
    return shadowed(img, dy=2, blur=1.5, opacity=0.35)


# ---------------------------------------------------------------- banners and cards


def banner(w, h, color, title, size):
    """A ribbon banner with folded ends and a big title."""
    c = Canvas(w, h)
    tail = darker(color, 0.25)
    fold = darker(color, 0.5)
    top, bot = h * 0.18, h * 0.80
    for s in (-1, 1):
        x_out = 6 if s < 0 else w - 6
        x_in = 62 if s < 0 else w - 62
        c.poly([(x_out, top + 16), (x_in, top + 16), (x_in, bot + 14), (x_out, bot + 14),
                (x_out + (24 if s < 0 else -24), (top + bot) / 2 + 15)], fill=tail, outline=INK, width=2.5)
        c.poly([(x_in, bot), (x_in, bot + 14), (x_in + (24 if s < 0 else -24), bot)], fill=fold, outline=INK,
               width=2.5)
    c.rect((38, top, w - 38, bot), fill=color, outline=INK, width=3, radius=10)
    c.rect((46, top + 6, w - 46, top + 16), fill=rgba(WHITE, 80), radius=4)
    c.text((w / 2.0, (top + bot) / 2.0 + 2), title, size, fill=YELLOW, stroke=3.2)
    for x, y, r in ((24, 16, 9), (w - 28, 14, 7), (w / 2.0 - 150, 12, 6), (w / 2.0 + 160, h - 14, 6)):
        c.poly(star_points(x, y, r, r * 0.45), fill=YELLOW, outline=INK, width=1.2)
    return shadowed(c.result(), dy=3, blur=2.5, opacity=0.35)


def card(w, h, lines, color=CREAM, border=INK):
    """A rounded notice card holding centred lines of text and pictures."""
    c = Canvas(w, h)
    c.rect((4, 4, w - 4, h - 6), fill=color, outline=border, width=3, radius=18)
    c.rect((12, 10, w - 12, 18), fill=rgba(WHITE, 120), radius=4)
    n = len(lines)
    step = (h - 14) / float(n)
    layer = Canvas(w, h)
    for i, parts in enumerate(lines):
        draw_line(layer, w / 2.0, 6 + step * (i + 0.5), parts)
    c.over(layer)
    return shadowed(c.result(), dy=3, blur=2, opacity=0.35)


def caption(w, h, parts, color=None):
    """Text and symbols with no card, on transparent ground."""
    c = Canvas(w, h)
    if color:
        c.rect((2, 2, w - 2, h - 2), fill=color, radius=h / 2.0)
    draw_line(c, w / 2.0, h / 2.0, parts)
    return c.result()


# ---------------------------------------------------------------- digit strips


def glyph(ch, height, max_width, fill, stroke, stroke_col, scale_y=1.0):
    """One character fitted into max_width x (height * scale_y)."""
    big = 240
    f = font(big)
    st = max(1, int(round(stroke * (0.68 * big) / height)))
    tmp = Image.new("RGBA", (big * 2, big * 2), (0, 0, 0, 0))
    from PIL import ImageDraw
    ImageDraw.Draw(tmp).text((big // 2, big // 2), ch, font=f, fill=rgba(fill), stroke_width=st,
                             stroke_fill=rgba(stroke_col))
    tmp = tmp.crop(tmp.getbbox())
    th = height * scale_y
    sy = th / tmp.height
    sx = min(sy, max_width / tmp.width)
    nw, nh = max(1, int(round(tmp.width * sx))), max(1, int(round(tmp.height * sy)))
    return tmp.resize((nw, nh), Image.LANCZOS)


def digit_strip(cell_w, cell_h, chars, glyph_h, fill=WHITE, stroke=2.0, stroke_col=INK, extra_scale=None,
                shadow=True):
    """A one-row character map: one cell per character, glyphs centred, clear of the cell edges."""
    extra_scale = extra_scale or {}
    strip = Image.new("RGBA", (cell_w * len(chars), cell_h), (0, 0, 0, 0))
    for i, ch in enumerate(chars):
        g = glyph(ch, glyph_h, cell_w - 4, fill, stroke, stroke_col, extra_scale.get(ch, 1.0))
        cell = Image.new("RGBA", (cell_w, cell_h), (0, 0, 0, 0))
        cell.alpha_composite(g, ((cell_w - g.width) // 2, (cell_h - g.height) // 2))
        if shadow:
            cell = shadowed(cell, dx=0, dy=max(1, glyph_h // 20), blur=max(0.6, glyph_h / 40.0), opacity=0.35)
        # keep a clear column at each side so neighbouring cells never bleed into each other
        clear = Image.new("RGBA", (1, cell_h), (0, 0, 0, 0))
        cell.paste(clear, (0, 0))
        cell.paste(clear, (cell_w - 1, 0))
        strip.alpha_composite(cell, (i * cell_w, 0))
    return strip


# ---------------------------------------------------------------- stars, lock, tokens


def star_fn(lit):
    def draw(c):
        pts = star_points(50, 54, 46, 22)
        if lit:
            c.poly(pts, fill=GOLD)
            c.poly(star_points(50, 54, 30, 14), fill=YELLOW)
            c.ellipse((38, 40, 47, 50), fill=rgba(WHITE, 200))
        else:
            c.poly(pts, fill=(196, 186, 214, 255))
            c.poly(star_points(50, 56, 30, 14), fill=(172, 160, 196, 255))
    return draw


def star(size, lit):
    return items.render(star_fn(lit), size, shadow=size > 40)


def lock_fn(c):
    c.arc((26, 6, 74, 58), 180, 360, GREY, 11)
    c.line([(31.5, 32), (31.5, 44)], GREY, 11)
    c.line([(68.5, 32), (68.5, 44)], GREY, 11)
    c.rect((14, 40, 86, 94), fill=GOLD, radius=12)
    c.rect((20, 46, 80, 54), fill=rgba(WHITE, 110), radius=3)
    c.circle(50, 64, 8, fill=INK)
    c.poly([(45, 66), (55, 66), (53, 82), (47, 82)], fill=INK)


def token(w, h, color, badge=None):
    """A level button: a rounded ticket with a glossy face and an inner ring."""
    c = Canvas(w, h)
    m = 5
    c.rect((m, m + 4, w - m, h - m), fill=darker(color, 0.35), outline=INK, width=2.5, radius=20)
    c.rect((m, m, w - m, h - m - 5), fill=color, outline=INK, width=2.5, radius=20)
    c.rect((m + 7, m + 7, w - m - 7, h - m - 12), outline=rgba(WHITE, 170), width=2.5, radius=14)
    c.rect((m + 14, m + 9, w - m - 14, m + 22), fill=rgba(WHITE, 90), radius=6)
    img = c.result()
    if badge:
        b = symbol(badge, 30)
        img.alpha_composite(b, (w - 34, 2))
    return shadowed(img, dy=2, blur=1.5, opacity=0.35)


def candy_bar(w, h, horizontal=True):
    """A red and white striped connector."""
    c = Canvas(w, h)
    r = (h if horizontal else w) / 2.0 - 2
    c.rect((2, 2, w - 2, h - 2), fill=WHITE, radius=r)
    layer = Canvas(w, h)
    step = 12
    for k in range(-4, (w + h) // step + 4):
        x = k * step
        if horizontal:
            layer.poly([(x, 0), (x + 6, 0), (x + 6 - h, h), (x - h, h)], fill=RED)
        else:
            layer.poly([(0, x), (0, x + 6), (w, x + 6 - w), (w, x - w)], fill=RED)
    mask = c.im.getchannel("A")
    layer.im.putalpha(Image.composite(layer.im.getchannel("A"), Image.new("L", mask.size, 0), mask))
    c.over(layer)
    c.rect((2, 2, w - 2, h - 2), outline=INK, width=2, radius=r)
    return c.result()


# ---------------------------------------------------------------- play pieces


def ring(w, h, color, stripe):
    """The toss ring: a striped torus seen from the player's side."""
    c = Canvas(w, h)
    m = 4
    c.ellipse((m, m, w - m, h - m - 4), fill=darker(color, 0.3))
    c.ellipse((m, m, w - m, h - m - 8), fill=color)
    cx, cy = w / 2.0, (h - 8) / 2.0
    rx, ry = w / 2.0 - m, (h - 8) / 2.0 - m
    for k in range(12):
        a0 = math.radians(k * 30 + 5)
        a1 = math.radians(k * 30 + 20)
        pts = []
        for a in (a0, a1):
            pts.append((cx + rx * 1.05 * math.cos(a), cy + ry * 1.05 * math.sin(a)))
        for a in (a1, a0):
            pts.append((cx + rx * 0.5 * math.cos(a), cy + ry * 0.5 * math.sin(a)))
        c.poly(pts, fill=stripe)
    hole = (cx - rx * 0.56, cy - ry * 0.5, cx + rx * 0.56, cy + ry * 0.5)
    outer = (m, m, w - m, h - m - 8)
    mask = Canvas(w, h)
    mask.ellipse((m, m, w - m, h - m - 4), fill=WHITE)
    c.im.putalpha(Image.composite(c.im.getchannel("A"), Image.new("L", c.im.size, 0), mask.im.getchannel("A")))
    c.ellipse(outer, outline=INK, width=3)
    c.ellipse((m, m, w - m, h - m - 4), outline=INK, width=3)
    c.arc((m + 8, m + 3, w - m - 8, h - m - 14), 200, 330, rgba(WHITE, 170), 4)
    c.erase_ellipse(hole)
    c.ellipse(hole, outline=INK, width=3)
    return shadowed(c.result(), dy=3, blur=2, opacity=0.3)


def stand(w, h, pole, band, plate):
    """A tall peg: a plate on top for the prize, a banded pole, a foot at the bottom."""
    c = Canvas(w, h)
    px0, px1 = w * 0.36, w * 0.64
    c.rect((px0, 14, px1, h - 14), fill=pole, outline=INK, width=2.5, radius=5)
    layer = Canvas(w, h)
    for y in range(30, h - 20, 34):
        layer.poly([(px0, y), (px1, y - 10), (px1, y + 2), (px0, y + 12)], fill=band)
    mask = Canvas(w, h)
    mask.rect((px0 + 2, 16, px1 - 2, h - 16), fill=WHITE, radius=4)
    layer.im.putalpha(Image.composite(layer.im.getchannel("A"), Image.new("L", layer.im.size, 0),
                                      mask.im.getchannel("A")))
    c.over(layer)
    c.rect((px0 + 3, 18, px0 + 7, h - 20), fill=rgba(WHITE, 110), radius=2)
    c.ellipse((6, h - 26, w - 6, h - 6), fill=darker(pole, 0.2), outline=INK, width=2.5)
    c.ellipse((4, 10, w - 4, 26), fill=darker(plate, 0.3), outline=INK, width=2.5)
    c.ellipse((4, 4, w - 4, 20), fill=plate, outline=INK, width=2.5)
    c.ellipse((14, 7, w - 14, 13), fill=rgba(WHITE, 120))
    return c.result()


def arrow_shape(w, h):
    m = 4
    head = h * 0.26
    return [(w / 2.0, m), (w - m, head), (w * 0.68, head), (w * 0.68, h - m), (w * 0.32, h - m),
            (w * 0.32, head), (m, head)]


def pointer(w, h):
    """The swinging pointer: a see-through arrow; the power bar fills the same shape."""
    c = Canvas(w, h)
    c.poly(arrow_shape(w, h), fill=rgba(WHITE, 150))
    c.poly(arrow_shape(w, h), outline=INK, width=3)
    for y in range(int(h * 0.34), h - 10, 18):
        c.line([(w * 0.42, y), (w * 0.58, y)], rgba(INK, 140), 2)
    return c.result()


def power_bar(w, h):
    """The power gauge: the pointer's arrow filled green at the base to red at the tip."""
    grad = Image.new("RGBA", (w * SS, h * SS))
    top, mid, bottom = RED, YELLOW, GREEN
    col = Image.new("RGBA", (1, h * SS))
    for y in range(h * SS):
        t = y / float(h * SS - 1)
        colour = mix(top, mid, t / 0.5) if t < 0.5 else mix(mid, bottom, (t - 0.5) / 0.5)
        col.putpixel((0, y), colour)
    grad = col.resize((w * SS, h * SS), Image.NEAREST)
    shape = Canvas(w, h)
    shape.poly(arrow_shape(w, h), fill=WHITE)
    grad.putalpha(shape.im.getchannel("A"))
    c = Canvas(w, h)
    c.im = grad
    from PIL import ImageDraw
    c.draw = ImageDraw.Draw(c.im)
    c.rect((w * 0.36, h * 0.3, w * 0.44, h - 12), fill=rgba(WHITE, 110), radius=2)
    c.poly(arrow_shape(w, h), outline=INK, width=3)
    return c.result()


def dotted_line(w, h):
    """Guide dots from the base up to a target mark at the very top."""
    c = Canvas(w, h)
    r = w * 0.2
    y = h - r - 5
    while y > w + 8:
        c.circle(w / 2.0, y, r + 1.5, fill=rgba(INK, 200))
        c.circle(w / 2.0, y, r, fill=WHITE)
        y -= 30
    r_tip = w / 2.0 - 2
    c.circle(w / 2.0, r_tip + 2, r_tip, fill=rgba(INK, 220))
    c.circle(w / 2.0, r_tip + 2, r_tip - 3, fill=YELLOW)
    c.circle(w / 2.0, r_tip + 2, r_tip - 7, fill=RED)
    return c.result()
