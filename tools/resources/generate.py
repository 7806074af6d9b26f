#!/usr/bin/python3
"""Draws every picture of the game into Resources/, writes myhero.json and loadPicture.xml,
and makes one contact sheet per folder in tools/resources/sheets/.

    tools/resources/generate.py            redraw everything
    tools/resources/generate.py --check    redraw into a temporary folder and report every file
                                           that differs from the committed one

Everything comes from fixed seeds, so a redraw with the same Pillow gives the same bytes.
"""

import argparse
import filecmp
import io
import os
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import icons  # noqa: E402
import items  # noqa: E402
import levels  # noqa: E402
import scenes  # noqa: E402
import ui  # noqa: E402
from paint import (BLUE, CREAM, GOLD, GREEN, INK, ORANGE, PINK, PURPLE, RED, TEAL, WHITE, YELLOW,  # noqa: E402
                   Canvas, darker, rgba, shadowed)

REPO = os.path.dirname(os.path.dirname(HERE))

# Pictures that fill the screen or a bar edge to edge; every other picture keeps a clear rim.
FULL_BLEED = {"guoguan/blackBG.png", "shibai/blackBG.png", "selectlevel/toumingtiao.png",
              "gamescene/gameBG.png"} | {"gamescene/gameBG%d.png" % n for n in range(1, 7)}
# Large, many-coloured pictures are stored with a 256-colour palette to keep them small.
PALETTE = {"gamescene/gameBG.png"} | {"gamescene/gameBG%d.png" % n for n in range(1, 7)}


def T(txt, size, col=WHITE, stroke=2.5):
    return ("t", txt, size, col, stroke)


def I(fn, size):
    return ("i", ui.symbol(fn, size))


def dim(color, alpha):
    return Image.new("RGBA", (64, 64), rgba(color, alpha))


def logo():
    w, h = 600, 400
    c = Canvas(w, h)
    ring = ui.ring(300, 190, RED, WHITE).rotate(-12, resample=Image.BICUBIC, expand=True)
    c.paste(ring, (w / 2.0 - ring.width / 2.0, 10))
    letters = [("R", RED), ("i", YELLOW), ("n", BLUE), ("g", GREEN)]
    layer = Canvas(w, h)
    x = 130
    for ch, col in letters:
        layer.text((x, 120), ch, 128, fill=col, stroke=7, anchor="lm")
        x += ui.text_width(ch, 128) + 10
    letters = [("T", ORANGE), ("o", PINK), ("s", TEAL), ("s", PURPLE), ("!", RED)]
    x = 120
    for ch, col in letters:
        layer.text((x, 245), ch, 128, fill=col, stroke=7, anchor="lm")
        x += ui.text_width(ch, 128) + 10
    c.over(layer)
    img = shadowed(c.result(), dy=5, blur=4, opacity=0.4)
    ribbon = ui.banner(380, 96, PURPLE, "Fun Fair", 44)
    img.alpha_composite(ribbon, ((w - ribbon.width) // 2, h - ribbon.height - 2))
    return img


def title_sign(text, color):
    w, h = 480, 110
    c = Canvas(w, h)
    c.rect((6, 8, w - 6, h - 8), fill=darker(color, 0.35), outline=INK, width=3, radius=24)
    c.rect((6, 6, w - 6, h - 14), fill=color, outline=INK, width=3, radius=24)
    c.rect((18, 16, w - 18, h - 24), outline=rgba(WHITE, 200), width=2.5, radius=16)
    for x in range(30, w - 20, 30):
        for y in (11, h - 19):
            c.circle(x, y, 3.5, fill=YELLOW)
    layer = Canvas(w, h)
    layer.text((w / 2.0, h / 2.0 - 2), text, 52, fill=WHITE, stroke=3.5)
    c.over(layer)
    return shadowed(c.result(), dy=3, blur=2.5, opacity=0.35)


def board():
    w, h = 576, 420
    c = Canvas(w, h)
    c.rect((6, 10, w - 6, h - 10), fill=darker(RED, 0.35), outline=INK, width=3, radius=34)
    c.rect((6, 6, w - 6, h - 16), fill=RED, outline=INK, width=3, radius=34)
    c.rect((28, 26, w - 28, h - 36), fill=CREAM, outline=INK, width=2.5, radius=20)
    for k in range(0, w - 60, 36):
        c.rect((28 + k, 26, 28 + k + 18, h - 36), fill=rgba((255, 226, 180), 120))
    c.rect((28, 26, w - 28, h - 36), outline=INK, width=2.5, radius=20)
    n_top = 14
    for i in range(n_top):
        x = 22 + (w - 44) * (i + 0.5) / n_top
        for y in (16, h - 26):
            c.circle(x, y, 6, fill=rgba(YELLOW, 90))
            c.circle(x, y, 4, fill=(255, 246, 190, 255))
    for i in range(9):
        y = 36 + (h - 90) * (i + 0.5) / 9
        for x in (17, w - 17):
            c.circle(x, y, 6, fill=rgba(YELLOW, 90))
            c.circle(x, y, 4, fill=(255, 246, 190, 255))
    return shadowed(c.result(), dy=4, blur=3, opacity=0.35)


def top_bar():
    w, h = 640, 70
    c = Canvas(w, h)
    c.rect((0, 0, w, h - 8), fill=rgba((48, 28, 84), 170))
    for k in range(0, w, 40):
        c.pie((k, h - 24, k + 40, h - 2), 0, 180, rgba((48, 28, 84), 170))
    c.rect((0, h - 14, w, h - 12), fill=rgba(YELLOW, 200))
    return c.result()


def arrow_button(left):
    w, h = 51, 80
    c = Canvas(w, h)
    if left:
        pts = [(45, 6), (45, 74), (6, 40)]
    else:
        pts = [(6, 6), (6, 74), (45, 40)]
    c.poly(pts, fill=YELLOW)
    c.poly(pts, outline=INK, width=3)
    hx = 36 if left else 15
    c.poly([(hx, 22), (hx, 34), (hx - 10 if left else hx + 10, 38)], fill=rgba(WHITE, 200))
    return shadowed(c.result(), dy=2, blur=1.5, opacity=0.4)


def offer(label, symbol_fn, color, pressed):
    return ui.button(400, 72, color, [I(symbol_fn, 46), T(label, 34)], pressed)


def pictures(lvls):
    """(file name, maker) for every picture, in the order of the contact sheets."""
    P = []

    def add(name, make):
        P.append((name, make))

    def pair(normal, selected, w, h, color, parts):
        add(normal, lambda: ui.button(w, h, color, parts))
        add(selected, lambda: ui.button(w, h, color, parts, pressed=True))

    add("background.jpg", scenes.logo_background)
    add("logo.png", logo)

    # success and pause overlays
    add("guoguan/blackBG.png", lambda: dim((24, 14, 44), 160))
    add("guoguan/guoguanSP.png", lambda: ui.banner(460, 130, RED, "Well Done!", 58))
    add("guoguan/yongshi.png", lambda: ui.symbol(icons.stopwatch, 36).crop((0, 0, 36, 36)).resize((36, 36)))
    add("guoguan/shuzi.png", lambda: ui.digit_strip(22, 94, "0123456789:", 46, fill=YELLOW, stroke=2.2,
                                                     extra_scale={":": 0.62}))
    add("guoguan/miao.png", lambda: ui.caption(45, 40, [T("sec", 24, WHITE, 2)]))
    add("guoguan/starNoLight.png", lambda: ui.star(110, False))
    add("guoguan/starLight.png", lambda: ui.star(110, True))
    pair("guoguan/nextLevel.png", "guoguan/selectedNextLevel.png", 280, 72, GREEN,
         [I(icons.play, 40), T("Next", 36)])
    pair("guoguan/resumeGame.png", "guoguan/selectedResumeGame.png", 280, 72, GREEN,
         [I(icons.play, 40), T("Resume", 36)])

    # failure overlay
    add("shibai/blackBG.png", lambda: dim((16, 20, 52), 170))
    add("shibai/shibaiSP.png", lambda: ui.banner(460, 130, BLUE, "Oh no!", 58))
    # One line, low enough to stay clear of the "Levels" button at its place (0.15 h) and scale
    # (0.7 s): the menu is scaled about the screen's middle, which on the tablet brings the
    # button down to about 0.21 h, just above the card.
    add("shibai/xiaohaoSP.png", lambda: ui.card(500, 48, [
        [T("Not a save point: retry costs", 28, INK, 0), I(icons.flag, 30), T("1", 30, RED, 0)]]))
    pair("shibai/restartBtn.png", "shibai/selectedRestartBtn.png", 280, 72, BLUE,
         [I(icons.restart, 38), T("Retry", 36), I(icons.flag, 30), T("-1", 28)])
    pair("shibai/restartBtn1.png", "shibai/selectedRestartBtn1.png", 280, 72, BLUE,
         [I(icons.restart, 38), T("Retry", 36)])
    pair("shibai/selectLevelBtn.png", "shibai/selectedSelectLevelBtn.png", 280, 72, ORANGE,
         [I(icons.grid, 36), T("Levels", 36)])

    # save-point alert
    add("alertlayer/useFile.png", lambda: ui.card(560, 170, [
        [T("Start here?", 40, RED, 2)],
        [T("This level is not a save point.", 26, INK, 0)],
        [T("It costs", 28, INK, 0), I(icons.flag, 36), T("1", 32, RED, 0)]]))
    pair("alertlayer/startBtn.png", "alertlayer/selectStartBtn.png", 280, 72, GREEN,
         [I(icons.play, 40), T("Start", 36), I(icons.flag, 30), T("-1", 28)])
    pair("alertlayer/backLastFile.png", "alertlayer/selectedBackLastFile.png", 280, 72, ORANGE,
         [T("Back to", 32), I(icons.flag, 40)])

    # not-enough-props reminder
    add("remindlayer/bg.jpg", scenes.remind_background)
    add("remindlayer/notEnough.png", lambda: ui.card(540, 90, [
        [T("No save points left!", 30, RED, 0), I(icons.flag, 32)],
        [T("Get more in the shop.", 26, INK, 0)]]))
    pair("remindlayer/confirm.png", "remindlayer/selectedConfirm.png", 280, 72, GREEN,
         [I(icons.cart, 40), T("Shop", 36)])
    pair("remindlayer/cancel.png", "remindlayer/selectedCancel.png", 280, 72, RED,
         [I(icons.cross, 34), T("Close", 36)])

    # shop
    add("shop/shopBG.jpg", scenes.shop_background)
    for normal, selected, fn, label, color in (
            ("shop/fileButton.png", "shop/selectedFile.png", icons.flag, "Saves", RED),
            ("shop/helpButton.png", "shop/selectedHelp.png", icons.bulb, "Hints", BLUE),
            ("shop/huanButton.png", "shop/selectedQuan.png", icons.ring_icon, "Rings", PURPLE)):
        pair(normal, selected, 170, 76, color, [I(fn, 38), T(label, 30)])
    for name, fn, label, color in (("s1", icons.flag, "+1 save", GREEN), ("s3", icons.flag, "+3 saves", GREEN),
                                   ("s9", icons.flag, "+9 saves", GREEN), ("H6", icons.bulb, "+6 hints", TEAL),
                                   ("H15", icons.bulb, "+15 hints", TEAL), ("H35", icons.bulb, "+35 hints", TEAL),
                                   ("q5", icons.ring_icon, "+5 rings", ORANGE)):
        add("shop/%s.png" % name, lambda fn=fn, label=label, color=color: offer(label, fn, color, False))
        add("shop/%sed.png" % name, lambda fn=fn, label=label, color=color: offer(label, fn, color, True))
    add("shop/closeButton.png", lambda: ui.round_button(72, RED, icons.cross))
    add("shop/zuoyong.png", lambda: ui.caption(360, 36, [T("Saves let you retry a level", 22, WHITE, 2)]))
    add("shop/helpZuoyong.png", lambda: ui.caption(360, 36, [T("Hints show where rings land", 22, WHITE, 2)]))
    add("shop/quanZuoyong.png", lambda: ui.caption(360, 36, [T("More rings for every level", 22, WHITE, 2)]))
    add("shop/yongyou.png", lambda: ui.caption(110, 40, [T("You have", 24, WHITE, 2)]))
    add("shop/shuzi.png", lambda: ui.digit_strip(22, 94, "0123456789", 46, fill=YELLOW, stroke=2.2))

    # level selection
    add("selectlevel/gameBG1.jpg", lambda: scenes.select_background(False))
    add("selectlevel/gameBG3.jpg", lambda: scenes.select_background(True))
    for n, (text, color) in enumerate((("Fruit Garden", GREEN), ("Animal Farm", ORANGE), ("Toy Town", BLUE),
                                       ("Party Mix", PURPLE)), start=1):
        add("selectlevel/micheng%d.png" % n, lambda text=text, color=color: title_sign(text, color))
    add("selectlevel/circleBG1.png", board)
    add("selectlevel/levelNumberBG.png", lambda: ui.token(92, 82, GOLD))
    add("selectlevel/weiJiesuo.png", lambda: ui.token(92, 82, TEAL))
    add("selectlevel/fileLevelButton.png", lambda: ui.token(92, 82, RED, badge=icons.flag))
    add("selectlevel/weiJiesuoNum.png", lambda: ui.digit_strip(40, 54, "123456789", 42, stroke=3))
    add("selectlevel/suo.png", lambda: items.render(ui.lock_fn, 64))
    add("selectlevel/hengtiao2.png", lambda: ui.candy_bar(80, 20, True))
    add("selectlevel/shutiao2.png", lambda: ui.candy_bar(20, 80, False))
    add("selectlevel/starLight.png", lambda: ui.star(18, True))
    add("selectlevel/starNoLight.png", lambda: ui.star(18, False))
    add("selectlevel/toumingtiao.png", top_bar)
    add("selectlevel/s.png", lambda: items.render(icons.flag, 40))
    add("selectlevel/h.png", lambda: items.render(icons.bulb, 40))
    add("selectlevel/c.png", lambda: items.render(icons.ring_icon, 40))
    add("selectlevel/propNumber.png", lambda: ui.digit_strip(17, 24, "0123456789\u00d7", 20, stroke=1.6,
                                                             extra_scale={"\u00d7": 0.6}))
    add("selectlevel/musicOpen.png", lambda: ui.round_button(96, PURPLE, lambda c: icons.music(c, True)))
    add("selectlevel/musicClose.png", lambda: ui.round_button(96, (150, 140, 170), lambda c: icons.music(c, False)))
    add("selectlevel/chengjiu.png", lambda: ui.round_button(96, ORANGE, icons.trophy))
    add("selectlevel/fenxiang.png", lambda: ui.round_button(96, TEAL, icons.share))
    add("selectlevel/shangcheng.png", lambda: ui.round_button(96, RED, icons.stall, symbol_scale=0.6))
    add("selectlevel/leftButton.png", lambda: arrow_button(True))
    add("selectlevel/rightButton.png", lambda: arrow_button(False))

    # play scene
    add("gamescene/pauseButton.png", lambda: ui.round_button(72, BLUE, icons.pause))
    add("gamescene/helpButton.png", lambda: ui.round_button(72, GOLD, icons.bulb, symbol_scale=0.66))
    add("gamescene/shuzi2.png", lambda: ui.digit_strip(27, 40, "0123456789\u00d7", 32, stroke=2.2,
                                                       extra_scale={"\u00d7": 0.6}))
    add("gamescene/shuzi.png", lambda: ui.digit_strip(41, 60, "0123456789s", 48, fill=YELLOW, stroke=3,
                                                      extra_scale={"s": 0.66}))
    add("gamescene/quan.png", lambda: ui.ring(levels.RING_W, 84, RED, WHITE))
    add("gamescene/quan3.png", lambda: ui.ring(levels.RING_W, 84, PURPLE, GOLD))
    add("gamescene/foundation.png", lambda: ui.stand(64, 370, (190, 130, 80, 255), RED, GOLD))
    add("gamescene/foundation5.png", lambda: ui.stand(64, 370, WHITE, PURPLE, (250, 120, 190, 255)))
    for n in range(1, 7):
        add("gamescene/gameBG%d.png" % n, lambda n=n: scenes.play_background(n))
    add("gamescene/gameBG.png", scenes.night_background)
    add("gamescene/zhizhenBG.png", lambda: ui.pointer(60, 240))
    add("gamescene/powerBar.png", lambda: ui.power_bar(60, 240))
    add("gamescene/dottedLine.png", lambda: ui.dotted_line(24, 1190))
    add("gamescene/huan.png", lambda: items.render(icons.ring_icon, 80))
    for pid in sorted(items.PRIZES):
        add("gamescene/%d.png" % pid, lambda pid=pid: items.render(items.PRIZES[pid][1], 90))
    for pid, fn in sorted(items.EARLY_DECOYS.items()) + sorted(items.LATE_DECOYS.items()):
        add("gamescene/%d.png" % pid, lambda fn=fn: items.render(fn, 90))
    hidden = sorted({h[0] for lv in lvls for h in lv.hidden})
    for pid in hidden:
        add("gamescene/hide%d.png" % pid, lambda pid=pid: items.render(items.PRIZES[pid][1], levels.HIDDEN_SIZE))
    for lv in lvls:
        add(lv.big_name, lambda lv=lv: scenes.big_picture(lv.theme, lv.holes()))
    return P


def encode(name, img):
    buf = io.BytesIO()
    if name.endswith(".jpg"):
        img.convert("RGB").save(buf, "JPEG", quality=88, optimize=True)
    elif name in PALETTE:
        img.convert("RGB").quantize(256, method=Image.Quantize.LIBIMAGEQUANT,
                                    dither=Image.Dither.FLOYDSTEINBERG).save(buf, "PNG", optimize=True)
    else:
        if img.mode == "RGBA" and img.getchannel("A").getextrema()[0] == 255:
            img = img.convert("RGB")
        img.save(buf, "PNG", optimize=True)
    return buf.getvalue()


def check_picture(name, img):
    """Refuses a blank picture, or a sprite whose drawing runs into its edge."""
    rgba_img = img.convert("RGBA")
    a = rgba_img.getchannel("A")
    if a.getextrema()[1] == 0:
        raise SystemExit("%s is blank" % name)
    if name.endswith(".jpg") or name in FULL_BLEED or "shuzi" in name or "Num" in name or "propNumber" in name:
        return
    w, h = a.size
    rim = [a.getpixel((x, y)) for x in range(w) for y in (0, h - 1)] + \
          [a.getpixel((x, y)) for y in range(h) for x in (0, w - 1)]
    if max(rim) > 40:
        raise SystemExit("%s is clipped at its edge" % name)


def preload_xml(names):
    groups = {}
    for n in names:
        if n.endswith(".png"):
            groups.setdefault(n.split("/")[0] if "/" in n else "top", []).append(n)
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<pictures version="1">']
    for g, files in groups.items():
        out.append('  <group name="%s">' % g)
        out.extend("    <p>%s</p>" % f for f in files)
        out.append("  </group>")
    out.append("</pictures>")
    return "\n".join(out) + "\n"


def contact_sheet(folder, entries):
    """A labelled grid of the pictures of one folder on a checkerboard."""
    from paint import font as pfont
    from PIL import ImageDraw
    tile, label_h, cols = 200, 30, 6
    rows = (len(entries) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * tile, rows * (tile + label_h)), (255, 255, 255, 255))
    board_img = Image.new("RGBA", (tile, tile), (236, 236, 240, 255))
    d = ImageDraw.Draw(board_img)
    for y in range(0, tile, 16):
        for x in range(0, tile, 16):
            if (x // 16 + y // 16) % 2:
                d.rectangle((x, y, x + 15, y + 15), fill=(214, 214, 222, 255))
    f = pfont(12, "sans")
    draw = ImageDraw.Draw(sheet)
    for i, (name, img) in enumerate(entries):
        x0, y0 = (i % cols) * tile, (i // cols) * (tile + label_h)
        sheet.alpha_composite(board_img, (x0, y0))
        im = img.convert("RGBA")
        s = min(1.0, (tile - 8) / float(im.width), (tile - 8) / float(im.height))
        if s < 1.0:
            im = im.resize((max(1, int(im.width * s)), max(1, int(im.height * s))), Image.LANCZOS)
        sheet.alpha_composite(im, (x0 + (tile - im.width) // 2, y0 + (tile - im.height) // 2))
        draw.text((x0 + 4, y0 + tile + 2), os.path.basename(name), font=f, fill=(40, 30, 60, 255))
        draw.text((x0 + 4, y0 + tile + 15), "%d x %d" % img.size, font=f, fill=(110, 100, 130, 255))
    buf = io.BytesIO()
    sheet.convert("RGB").quantize(256, method=Image.Quantize.LIBIMAGEQUANT).save(buf, "PNG", optimize=True)
    return buf.getvalue()


def build(resources, sheets):
    lvls = levels.design()
    made = []
    for name, make in pictures(lvls):
        img = make()
        check_picture(name, img)
        path = os.path.join(resources, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(encode(name, img))
        made.append((name, img))
    with open(os.path.join(resources, "myhero.json"), "w", encoding="utf-8") as f:
        f.write(levels.level_json(lvls))
    with open(os.path.join(resources, "loadPicture.xml"), "w", encoding="utf-8") as f:
        f.write(preload_xml([n for n, _ in made]))
    os.makedirs(sheets, exist_ok=True)
    folders = {}
    for name, img in made:
        folders.setdefault(name.split("/")[0] if "/" in name else "top", []).append((name, img))
    for folder, entries in folders.items():
        with open(os.path.join(sheets, folder + ".png"), "wb") as f:
            f.write(contact_sheet(folder, entries))
    return [n for n, _ in made] + ["myhero.json", "loadPicture.xml"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare a fresh redraw with the committed files")
    args = ap.parse_args()
    resources = os.path.join(REPO, "Resources")
    sheets = os.path.join(HERE, "sheets")
    if not args.check:
        build(resources, sheets)
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        names = build(os.path.join(tmp, "Resources"), os.path.join(tmp, "sheets"))
        differ = [n for n in names if not os.path.exists(os.path.join(resources, n)) or
                  not filecmp.cmp(os.path.join(tmp, "Resources", n), os.path.join(resources, n), shallow=False)]
    for n in differ:
        print("differs:", n)
    print("%d files checked, %d differ" % (len(names), len(differ)))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
