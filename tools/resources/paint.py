"""Drawing helpers shared by every picture: supersampled canvases, outlines, shadows, text.

Every shape is drawn at SS times the final size and box-filtered down, which gives smooth
edges with plain ImageDraw. Nothing here uses randomness, so a picture depends only on its
arguments.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4

FONT_DIRS = ["/usr/share/fonts/opentype/comic-neue", "/usr/share/fonts/truetype/dejavu"]
FONT_FILES = {
    "round": "ComicNeue-Bold.otf",
    "sans": "DejaVuSans-Bold.ttf",
}

# One palette for the whole game: warm fairground colours with a deep plum outline.
INK = (58, 36, 84, 255)
WHITE = (255, 255, 255, 255)
CREAM = (255, 246, 222, 255)
RED = (232, 62, 70, 255)
ORANGE = (255, 143, 48, 255)
YELLOW = (255, 204, 51, 255)
GOLD = (247, 181, 30, 255)
GREEN = (92, 196, 84, 255)
TEAL = (36, 178, 166, 255)
BLUE = (48, 150, 226, 255)
PURPLE = (146, 92, 214, 255)
PINK = (255, 128, 182, 255)
BROWN = (150, 96, 56, 255)
GREY = (150, 156, 170, 255)


def rgba(c, a=None):
    c = tuple(c)
    if len(c) == 3:
        c = c + (255,)
    if a is not None:
        c = c[:3] + (a,)
    return c


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def darker(c, t=0.3):
    return mix(c, (0, 0, 0, rgba(c)[3]), t)


def lighter(c, t=0.4):
    return mix(c, (255, 255, 255, rgba(c)[3]), t)


_font_cache = {}


def font(size, kind="round"):
    key = (size, kind)
    if key not in _font_cache:
        name = FONT_FILES[kind]
        for d in FONT_DIRS:
            path = os.path.join(d, name)
            if os.path.exists(path):
                _font_cache[key] = ImageFont.truetype(path, size)
                break
        else:
            raise FileNotFoundError(name)
    return _font_cache[key]


class Canvas:
    """A transparent RGBA surface addressed in final pixels, drawn at SS times the size."""

    def __init__(self, w, h, fill=(0, 0, 0, 0), ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.im = Image.new("RGBA", (w * ss, h * ss), rgba(fill))
        self.draw = ImageDraw.Draw(self.im)

    def s(self, v):
        return v * self.ss

    def _translucent(self, *colors):
        return any(c is not None and rgba(c)[3] < 255 for c in colors)

    def _blended(self, colors, op):
        """Runs op(draw) directly, or on a layer composited over when a colour is see-through."""
        if not self._translucent(*colors):
            op(self.draw)
            return
        layer = Image.new("RGBA", self.im.size, (0, 0, 0, 0))
        op(ImageDraw.Draw(layer))
        self.im.alpha_composite(layer)

    def pts(self, points):
        return [(x * self.ss, y * self.ss) for x, y in points]

    def box(self, b):
        x0, y0, x1, y1 = b
        return [x0 * self.ss, y0 * self.ss, x1 * self.ss - 1, y1 * self.ss - 1]

    def ellipse(self, b, fill=None, outline=None, width=0):
        self._blended((fill, outline), lambda d: d.ellipse(
            self.box(b), fill=fill and rgba(fill), outline=outline and rgba(outline),
            width=int(round(width * self.ss))))

    def erase_ellipse(self, b):
        """Makes the ellipse fully transparent again (a hole)."""
        self.draw.ellipse(self.box(b), fill=(0, 0, 0, 0))

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def rect(self, b, fill=None, outline=None, width=0, radius=0):
        w = int(round(width * self.ss))
        if radius > 0:
            self._blended((fill, outline), lambda d: d.rounded_rectangle(
                self.box(b), radius=int(radius * self.ss), fill=fill and rgba(fill),
                outline=outline and rgba(outline), width=w))
        else:
            self._blended((fill, outline), lambda d: d.rectangle(
                self.box(b), fill=fill and rgba(fill), outline=outline and rgba(outline), width=w))

    def poly(self, points, fill=None, outline=None, width=0):
        p = self.pts(points)
        self._blended((fill,), lambda d: d.polygon(p, fill=fill and rgba(fill)))
        if outline and width:
            self.line(points + [points[0]], outline, width)

    def line(self, points, fill, width):
        p = self.pts(points)
        w = max(1, int(round(width * self.ss)))
        r = w / 2.0

        def op(d):
            d.line(p, fill=rgba(fill), width=w, joint="curve")
            for x, y in (p[0], p[-1]):
                d.ellipse([x - r, y - r, x + r, y + r], fill=rgba(fill))
        self._blended((fill,), op)

    def arc(self, b, start, end, fill, width):
        self._blended((fill,), lambda d: d.arc(self.box(b), start, end, fill=rgba(fill),
                                               width=int(round(width * self.ss))))

    def pie(self, b, start, end, fill):
        self._blended((fill,), lambda d: d.pieslice(self.box(b), start, end, fill=rgba(fill)))

    def chord(self, b, start, end, fill):
        self._blended((fill,), lambda d: d.chord(self.box(b), start, end, fill=rgba(fill)))

    def text(self, xy, txt, size, fill=WHITE, stroke=0, stroke_fill=INK, anchor="mm", kind="round"):
        f = font(int(round(size * self.ss)), kind)
        self._blended((fill, stroke_fill), lambda d: d.text(
            (xy[0] * self.ss, xy[1] * self.ss), txt, font=f, fill=rgba(fill), anchor=anchor,
            stroke_width=int(round(stroke * self.ss)), stroke_fill=rgba(stroke_fill)))

    def paste(self, img, xy):
        """Composites a final-size RGBA image with its top-left corner at xy (final pixels)."""
        big = img.resize((img.width * self.ss, img.height * self.ss), Image.LANCZOS)
        self.im.alpha_composite(big, (int(round(xy[0] * self.ss)), int(round(xy[1] * self.ss))))

    def over(self, other):
        """Composites another canvas of the same size over this one."""
        self.im.alpha_composite(other.im)

    def result(self):
        return self.im.resize((self.w, self.h), Image.BOX)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rotated(points, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in points]


def alpha_of(img):
    return img.getchannel("A")




def shadowed(img, dx=0, dy=3, blur=3, opacity=0.35, color=(30, 16, 50)):
    """Puts a soft drop shadow of the opaque parts under img (same size; leave a margin)."""
    a = alpha_of(img)
    sh = Image.new("L", img.size, 0)
    sh.paste(a, (int(dx), int(dy)))
    sh = sh.filter(ImageFilter.GaussianBlur(blur))
    sh = sh.point(lambda v: int(v * opacity))
    out = Image.new("RGBA", img.size, rgba(color, 0))
    layer = Image.new("RGBA", img.size, rgba(color))
    layer.putalpha(sh)
    out.alpha_composite(layer)
    out.alpha_composite(img)
    return out


def vgradient(w, h, top, bottom):
    """A vertical gradient from top to bottom colour."""
    top, bottom = rgba(top), rgba(bottom)
    col = Image.new("RGBA", (1, h))
    for y in range(h):
        col.putpixel((0, y), mix(top, bottom, y / max(1, h - 1)))
    return col.resize((w, h), Image.NEAREST)


def radial(w, h, inner, outer, cx=None, cy=None, radius=None):
    """A radial gradient, inner colour at the centre."""
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    radius = radius or math.hypot(max(cx, w - cx), max(cy, h - cy))
    small_w, small_h = max(1, w // 4), max(1, h // 4)
    im = Image.new("RGBA", (small_w, small_h))
    px = im.load()
    for y in range(small_h):
        for x in range(small_w):
            d = math.hypot(x * 4 + 2 - cx, y * 4 + 2 - cy) / radius
            px[x, y] = mix(inner, outer, min(1.0, d))
    return im.resize((w, h), Image.BICUBIC)




def fit(img, w, h):
    """Resizes img to fit inside w x h keeping its aspect, centred on a transparent w x h."""
    s = min(w / img.width, h / img.height)
    nw, nh = max(1, int(round(img.width * s))), max(1, int(round(img.height * s)))
    small = img.resize((nw, nh), Image.LANCZOS)
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.alpha_composite(small, ((w - nw) // 2, (h - nh) // 2))
    return out

