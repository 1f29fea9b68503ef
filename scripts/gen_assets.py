#!/usr/bin/env python3
"""Draws every picture of the calculator into assets/: the window's pictures at their designed size
and at twice that size (name@2x.jpg), the Qt resource list gjj.qrc, and the program icon for the
desktop's icon theme at each size and as SVG (icons/hicolor/).

Needs Pillow (Debian: python3-pil) and the fonts fonts-arphic-uming and fonts-dejavu-core.
The output depends only on this file, Pillow and the fonts, so running it twice gives the same
bytes.

    python3 scripts/gen_assets.py [OUTPUT_DIR]
"""

import math
import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFilter, ImageFont
except ImportError:
    sys.exit("gen_assets.py needs Pillow (Debian: python3-pil); try /usr/bin/python3")

JPEG_QUALITY = 92
# Shapes are drawn this many times larger and scaled down, which smooths their edges.
SS = 4

UMING = "/usr/share/fonts/truetype/arphic/uming.ttc"
DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CN_INDEX = 0  # "AR PL ... CN" inside the .ttc collections


def font(path, size, index=0):
    return ImageFont.truetype(path, size, index=index)


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i : i + 2], 16) for i in (0, 2, 4))


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def sample(stops, t):
    """Colour at t in [0, 1] of a gradient given as [(position, "#rrggbb"), ...]."""
    t = min(max(t, 0.0), 1.0)
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            span = p1 - p0
            return lerp(hex_rgb(c0), hex_rgb(c1), 0.0 if span == 0 else (t - p0) / span)
    return hex_rgb(stops[-1][1])


def vgradient(w, h, stops):
    img = Image.new("RGB", (w, h))
    draw = ImageDraw.Draw(img)
    for y in range(h):
        draw.line([(0, y), (w - 1, y)], fill=sample(stops, y / max(h - 1, 1)))
    return img


def hgradient(w, h, stops):
    img = Image.new("RGB", (w, h))
    draw = ImageDraw.Draw(img)
    for x in range(w):
        draw.line([(x, 0), (x, h - 1)], fill=sample(stops, x / max(w - 1, 1)))
    return img


def rounded_mask(w, h, radius, inset=0):
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle(
        [inset, inset, w - 1 - inset, h - 1 - inset], radius=radius, fill=255
    )
    return mask


def save_jpeg(img, out_dir, name):
    img.convert("RGB").save(
        os.path.join(out_dir, name), "JPEG", quality=JPEG_QUALITY, optimize=True, subsampling=0
    )


def save_png(img, out_dir, name):
    img.save(os.path.join(out_dir, name), "PNG", optimize=True)


# --- Gold picture buttons (75 x 29) -------------------------------------------------------------

BTN_W, BTN_H = 75, 29

GOLD_UP = [
    (0.00, "#fff8d2"),
    (0.42, "#f9dc78"),
    (0.50, "#eebb3c"),
    (0.85, "#e9b032"),
    (1.00, "#f5d264"),
]
# Pressed: the light falls from below, and everything sits a shade deeper.
GOLD_DOWN = [
    (0.00, "#c28a1c"),
    (0.15, "#d39f2c"),
    (0.50, "#dcab36"),
    (0.58, "#e8c25a"),
    (1.00, "#f4dc8c"),
]


def gold_button(label, pressed, k=1):
    """The button drawn k times larger: k = 2 is the picture for a device pixel ratio of 2."""
    u = SS * k
    w, h = BTN_W * u, BTN_H * u
    radius = 5 * u
    img = Image.new("RGB", (w, h), "white")

    border = hex_rgb("#7c5410" if pressed else "#9c6d16")
    img.paste(Image.new("RGB", (w, h), border), mask=rounded_mask(w, h, radius))
    face = vgradient(w, h, GOLD_DOWN if pressed else GOLD_UP)
    img.paste(face, mask=rounded_mask(w, h, radius - u, inset=u))

    draw = ImageDraw.Draw(img, "RGBA")
    if pressed:
        # Inner shadow along the top and left edges.
        for i, alpha in enumerate((110, 70, 35)):
            y = u + i * u // 2
            draw.line([(radius, y), (w - radius, y)], fill=(90, 55, 0, alpha), width=u // 2)
            x = u + i * u // 2
            draw.line([(x, radius), (x, h - radius)], fill=(90, 55, 0, alpha // 2), width=u // 2)
    else:
        # Bright bevel along the top and a soft dark one along the bottom.
        draw.line([(radius, u + u // 2), (w - radius, u + u // 2)], fill=(255, 255, 240, 200),
                  width=u)
        draw.line([(radius, h - 2 * u), (w - radius, h - 2 * u)], fill=(150, 100, 10, 90),
                  width=u)
    img = img.resize((BTN_W * k, BTN_H * k), Image.LANCZOS)

    # Text at full size keeps the strokes crisp; a double strike makes the light serif heavier.
    fnt = font(UMING, 16 * k, CN_INDEX)
    draw = ImageDraw.Draw(img, "RGBA")
    left, top, right, bottom = draw.textbbox((0, 0), label, font=fnt)
    x = (BTN_W * k - (right - left)) // 2 - left
    y = (BTN_H * k - (bottom - top)) // 2 - top
    if pressed:
        x += k
        y += k
    ink = (58, 32, 0, 255) if not pressed else (40, 20, 0, 255)
    glow = (255, 246, 200, 150) if not pressed else (255, 236, 170, 90)
    draw.text((x, y + k), label, font=fnt, fill=glow)
    draw.text((x, y), label, font=fnt, fill=ink)
    # The light serif's strokes do not grow in proportion with its size: strike once per pixel.
    for dx in range(1, k + 1):
        draw.text((x + dx, y), label, font=fnt, fill=(ink[0], ink[1], ink[2], 150))
    return img


# --- Banner (933 x 121), footer (933 x 23), background (933 x 433) ------------------------------

WIN_W = 933
BANNER_H = 121
FOOTER_H = 23
BACKGROUND_H = 433


def skyline(w, h, seed_shapes, u):
    """A row of house and tower outlines, as an alpha mask; u is the size of a design pixel."""
    mask = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(mask)
    for kind, x0, x1, top in seed_shapes:
        if kind == "tower":
            draw.rectangle([x0, top, x1, h], fill=255)
        else:  # a house: walls and a pitched roof
            roof = (x1 - x0) // 2
            draw.rectangle([x0, top + roof, x1, h], fill=255)
            eaves = [(x0 - u * 2, top + roof), ((x0 + x1) // 2, top), (x1 + u * 2, top + roof)]
            draw.polygon(eaves, fill=255)
    return mask


def banner(k=1):
    u = SS * k
    w, h = WIN_W * u, BANNER_H * u
    # Light sky on the left, where the program writes its title and address, deepening to the right.
    sky = vgradient(w, h, [(0.0, "#eef5fe"), (0.55, "#d6e8fb"), (1.0, "#b6d3f4")])
    deep = vgradient(w, h, [(0.0, "#5d9be3"), (1.0, "#2f6fc2")])
    blend = hgradient(w, h, [(0.0, "#000000"), (0.62, "#000000"), (0.93, "#d8d8d8"),
                             (1.0, "#e6e6e6")]).convert("L")
    img = Image.composite(deep, sky, blend)

    overlay = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(overlay)
    # Faint diagonal hatching as a texture.
    step = 9 * u
    for x in range(-h, w, step):
        draw.line([(x, h), (x + h, 0)], fill=(255, 255, 255, 34), width=u)
    img = Image.alpha_composite(img.convert("RGBA"), overlay)

    # Soft rings of light behind the right-hand end.
    rings = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(rings)
    cx, cy = 860 * u, 10 * u
    for r, alpha in ((150, 26), (115, 30), (80, 36), (48, 40)):
        draw.ellipse([cx - r * u, cy - r * u, cx + r * u, cy + r * u],
                     outline=(255, 255, 255, alpha), width=3 * u)
    img = Image.alpha_composite(img, rings)

    # Town outline at the bottom: low below the address line, taller at the right-hand end.
    shapes = [
        ("house", 300, 330, 96), ("tower", 340, 356, 94), ("house", 366, 400, 97),
        ("tower", 410, 430, 93), ("house", 440, 470, 96), ("tower", 480, 492, 95),
        ("house", 505, 545, 95), ("tower", 556, 574, 93), ("house", 585, 615, 96),
        ("tower", 626, 646, 92), ("house", 656, 690, 95), ("tower", 700, 718, 93),
        ("house", 728, 760, 95), ("tower", 770, 790, 92), ("house", 798, 818, 95),
        ("tower", 826, 846, 52), ("house", 856, 884, 60), ("tower", 892, 910, 40),
        ("tower", 916, 940, 66),
    ]
    scaled = [(kind, x0 * u, x1 * u, top * u) for kind, x0, x1, top in shapes]
    mask = skyline(w, h, scaled, u).point(lambda v: v * 70 // 255)
    town = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    town.putalpha(mask)
    img = Image.alpha_composite(img, town)

    # A deep-blue ribbon along the bottom edge with a gently curved top.
    ribbon = vgradient(w, h, [(0.0, "#3f82d6"), (1.0, "#1c55a3")])
    rmask = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(rmask)
    points = []
    for x in range(0, w + u, u * 4):
        y = (108 - 3.5 * math.sin(x / (WIN_W * u) * math.pi * 2.2)) * u
        points.append((x, y))
    draw.polygon(points + [(w, h), (0, h)], fill=255)
    img.paste(ribbon, mask=rmask)
    # A thin highlight just above the ribbon.
    hl = Image.new("L", (w, h), 0)
    ImageDraw.Draw(hl).line(points, fill=150, width=u)
    img.paste((255, 255, 255), mask=hl.filter(ImageFilter.GaussianBlur(u / 2)))

    return img.convert("RGB").resize((WIN_W * k, BANNER_H * k), Image.LANCZOS)


def footer(k=1):
    w, h = WIN_W * k, FOOTER_H * k
    img = vgradient(w, h, [(0.0, "#6aa2e4"), (0.5, "#4d8ad6"), (1.0, "#3a76c4")])
    draw = ImageDraw.Draw(img)
    draw.rectangle([0, 0, w - 1, k - 1], fill=hex_rgb("#1c55a3"))
    draw.rectangle([0, k, w - 1, 2 * k - 1], fill=hex_rgb("#9cc4f0"))
    return img


def background(k=1):
    w, h = WIN_W * k, BACKGROUND_H * k
    img = Image.new("RGB", (w, h), "white")
    draw = ImageDraw.Draw(img)
    # Two-pixel borders on both sides, deep outside and light inside.
    for x, colour in ((0, "#2f6fc2"), (1, "#8fbcec")):
        draw.rectangle([x * k, 0, x * k + k - 1, h - 1], fill=hex_rgb(colour))
        draw.rectangle([w - k - x * k, 0, w - 1 - x * k, h - 1], fill=hex_rgb(colour))
    return img


# --- Title-bar buttons (30 x 30) ----------------------------------------------------------------

TB = 30


def title_button(kind, hover, k=1):
    u = SS * k
    w = TB * u
    if kind == "close" and hover:
        stops = [(0.0, "#f27a6e"), (1.0, "#d7392b")]
    elif hover:
        stops = [(0.0, "#a9d3ff"), (1.0, "#6eaef4")]
    else:
        stops = [(0.0, "#8dbdf0"), (1.0, "#5b98de")]
    img = vgradient(w, w, stops)
    draw = ImageDraw.Draw(img, "RGBA")
    draw.rectangle([0, 0, w - 1, w - 1], outline=(255, 255, 255, 90), width=u)
    draw.line([(u, u * 1.5), (w - u, u * 1.5)], fill=(255, 255, 255, 80), width=u)
    stroke = int(2.5 * u)
    white = (255, 255, 255, 255)
    shadow = (20, 50, 100, 70)
    if kind == "close":
        a, b = 10 * u, 20 * u
        for off, fill in ((u, shadow), (0, white)):
            draw.line([(a, a + off), (b, b + off)], fill=fill, width=stroke)
            draw.line([(a, b + off), (b, a + off)], fill=fill, width=stroke)
    else:
        y = 19 * u
        for off, fill in ((u, shadow), (0, white)):
            draw.rectangle([10 * u, y + off, 20 * u, y + off + stroke - 1], fill=fill)
    return img.resize((TB * k, TB * k), Image.LANCZOS)


# --- Icons (transparent) -------------------------------------------------------------

ICON = 128


def over(img, paint):
    """Composites what paint(draw) draws on a clear layer over img, so that alpha blends."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    paint(ImageDraw.Draw(layer))
    return Image.alpha_composite(img, layer)


def coin(img, cx, cy, r, s):
    """A gold coin centred at (cx, cy) with radius r, in scaled pixels; the sign comes later."""
    img = over(img, lambda d: d.ellipse([cx - r + s, cy - r + 3 * s, cx + r + s, cy + r + 3 * s],
                                        fill=(40, 30, 0, 80)))
    r2, r3 = r - 2 * s, r - 5 * s

    def body(d):
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=hex_rgb("#a86f08"))
        d.ellipse([cx - r2, cy - r2, cx + r2, cy + r2], fill=hex_rgb("#f3c53c"))
        d.ellipse([cx - r3, cy - r3, cx + r3, cy + r3], outline=hex_rgb("#d39b1e"), width=2 * s)

    img = over(img, body)
    # Sheen over the upper half.
    return over(img, lambda d: d.chord([cx - r2, cy - r2, cx + r2, cy + r2], 190, 350,
                                       fill=(255, 248, 200, 90)))


def coin_sign(img, cx, cy, size):
    fnt = font(DEJAVU_BOLD, size)
    draw = ImageDraw.Draw(img)
    draw.text((cx, cy + 1), "¥", font=fnt, fill=(255, 232, 150, 255), anchor="mm")
    draw.text((cx, cy), "¥", font=fnt, fill=(112, 62, 0, 255), anchor="mm")


def house(draw, box, s, roof_colour, wall_colour, door_colour, door_at=0.5):
    """A house whose roof apex is at the top of box; door_at places the door across the front."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    mid = (x0 + x1) // 2
    eave = y0 + h * 45 // 100
    wall_l, wall_r = x0 + w // 8, x1 - w // 8
    # Chimney first, so that the roof covers its foot.
    draw.rectangle([x1 - w * 27 // 100, y0 + h * 8 // 100, x1 - w * 17 // 100, eave],
                   fill=hex_rgb("#a8452e"))
    draw.rectangle([wall_l, eave - s, wall_r, y1], fill=wall_colour)
    draw.polygon([(x0, eave + 4 * s), (mid, y0), (x1, eave + 4 * s)], fill=roof_colour)
    draw.polygon([(x0 + 10 * s, eave + 4 * s), (mid, y0 + 9 * s), (x1 - 10 * s, eave + 4 * s)],
                 fill=tuple(min(255, c + 28) for c in roof_colour))
    # Round window in the gable.
    gr, gy = w // 15, eave - h * 11 // 100
    rim = hex_rgb("#2e6fc6") if roof_colour == (255, 255, 255) else hex_rgb("#ffffff")
    draw.ellipse([mid - gr, gy - gr, mid + gr, gy + gr], fill=hex_rgb("#bfe3ff"), outline=rim,
                 width=2 * s)
    dw = w // 8
    dx = wall_l + round((wall_r - wall_l) * door_at)
    draw.rounded_rectangle([dx - dw, y1 - (y1 - eave) * 58 // 100, dx + dw, y1], radius=dw // 2,
                           fill=door_colour)
    ww = w // 10
    wy = eave + (y1 - eave) * 20 // 100
    for wx in (x0 + w * 27 // 100, x1 - w * 27 // 100):
        if abs(wx - dx) > dw + ww:
            draw.rectangle([wx - ww, wy, wx + ww, wy + 2 * ww], fill=hex_rgb("#bfe3ff"),
                           outline=hex_rgb("#ffffff"), width=2 * s)


def icon_main(n=ICON):
    """The program icon in the full design, drawn at n = 64, 128 or 256 pixels."""
    s = SS * n // ICON
    k = n / ICON
    img = Image.new("RGBA", (ICON * s, ICON * s), (0, 0, 0, 0))
    img = over(img, lambda d: d.ellipse([8 * s, 110 * s, 100 * s, 122 * s], fill=(30, 60, 110, 60)))

    def body(d):
        house(d, (4 * s, 8 * s, 104 * s, 115 * s), s, roof_colour=hex_rgb("#2e6fc6"),
              wall_colour=hex_rgb("#f7fafd"), door_colour=hex_rgb("#c77a2a"), door_at=0.32)
        # Outline of the walls, for light desktops.
        d.rectangle([16 * s, 56 * s, 92 * s, 115 * s], outline=hex_rgb("#8fa9c8"), width=2 * s)

    img = over(img, body)
    img = coin(img, 95 * s, 93 * s, 30 * s, s)
    img = img.resize((n, n), Image.LANCZOS)
    coin_sign(img, 95 * k if k != 1 else 95, 93 * k if k != 1 else 93, round(36 * k))
    return img


# Below 64 pixels the design is redrawn on whole pixels: straight edges fall on pixel boundaries,
# the coin grows, and details that would only blur are left out. Per size, in that size's pixels:
# roof (left, eave, right, apex), walls (left, top, right, bottom), door (left, top, right),
# chimney (left, top, right) or None, gable window radius (0: none), coin (centre x, centre y,
# radius, rim), and the sign: a font size, or a glyph set by hand where no font stays legible.
SMALL_ICONS = {
    16: dict(roof=(0, 8, 13, 1), walls=(2, 7, 11, 16), door=(4, 11, 6), chimney=None, gable=0,
             coin=(11.5, 11.5, 4.5, 1), sign=["X...X",
                                              ".X.X.",
                                              "XXXXX",
                                              "..X..",
                                              "..X.."]),
    24: dict(roof=(0, 12, 20, 1.5), walls=(3, 11, 17, 24), door=(5, 16, 8), chimney=(13, 3, 15),
             gable=1.5, coin=(17.5, 17.5, 6.5, 1), sign=["X.....X",
                                                         ".X...X.",
                                                         "..X.X..",
                                                         "XXXXXXX",
                                                         "...X...",
                                                         "XXXXXXX",
                                                         "...X..."]),
    32: dict(roof=(1, 16, 27, 2), walls=(4, 15, 24, 31), door=(7, 21, 11), chimney=(19, 4, 22),
             gable=2, coin=(24, 23.5, 8, 1.5), sign=12),
    48: dict(roof=(1, 24, 41, 3), walls=(6, 23, 36, 46), door=(10, 31, 16), chimney=(28, 5, 32),
             gable=3, coin=(36, 35, 11.5, 2), sign=18),
}
SIGN_INK = (112, 62, 0, 255)


def icon_small(n):
    p = SMALL_ICONS[n]
    z = 8  # supersampling for the diagonals and circles; BOX keeps pixel-aligned edges sharp

    def at(*values):
        return [round(v * z) for v in values]

    def body(d):
        if p["chimney"]:
            cl, ct, cr = p["chimney"]
            d.rectangle(at(cl, ct) + [cr * z - 1, p["roof"][1] * z], fill=hex_rgb("#a8452e"))
        wl, wt, wr, wb = p["walls"]
        d.rectangle(at(wl, wt) + [wr * z - 1, wb * z - 1], fill=hex_rgb("#8fa9c8"))
        d.rectangle(at(wl + 1, wt + 1) + [(wr - 1) * z - 1, (wb - 1) * z - 1],
                    fill=hex_rgb("#f7fafd"))
        rl, eave, rr, apex = p["roof"]
        d.polygon([tuple(at(rl, eave)), tuple(at((rl + rr) / 2, apex)), tuple(at(rr, eave))],
                  fill=hex_rgb("#2e6fc6"))
        if p["gable"]:
            gx, gy, gr = (rl + rr) / 2, eave - (eave - apex) * 0.38, p["gable"]
            d.ellipse(at(gx - gr, gy - gr, gx + gr, gy + gr), fill=hex_rgb("#bfe3ff"))
        dl, dt, dr = p["door"]
        d.rectangle(at(dl, dt) + [dr * z - 1, wb * z - 1], fill=hex_rgb("#c77a2a"))
        cx, cy, r, rim = p["coin"]
        d.ellipse(at(cx - r, cy - r, cx + r, cy + r), fill=hex_rgb("#a86f08"))
        r2 = r - rim
        d.ellipse(at(cx - r2, cy - r2, cx + r2, cy + r2), fill=hex_rgb("#f3c53c"))
        if n >= 32:
            d.chord(at(cx - r2, cy - r2, cx + r2, cy + r2), 190, 350, fill=hex_rgb("#f8da80"))

    img = over(Image.new("RGBA", (n * z, n * z), (0, 0, 0, 0)), body).resize((n, n), Image.BOX)
    cx, cy, _, _ = p["coin"]
    if isinstance(p["sign"], int):
        coin_sign(img, cx, cy, p["sign"])
    else:
        rows = p["sign"]
        left, top = round(cx - len(rows[0]) / 2), round(cy - len(rows) / 2)
        for y, row in enumerate(rows):
            for x, cell in enumerate(row):
                if cell == "X":
                    img.putpixel((left + x, top + y), SIGN_INK)
    return img


def program_icon(n):
    return icon_small(n) if n in SMALL_ICONS else icon_main(n)


ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def icon_svg():
    """The full design as SVG, in the 128-pixel drawing's coordinates."""
    return """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <title>公积金贷款</title>
  <ellipse cx="54" cy="116" rx="46" ry="6" fill="#1e3c6e" fill-opacity="0.24"/>
  <rect x="77" y="16" width="10" height="40" fill="#a8452e"/>
  <rect x="16" y="55" width="76" height="60" fill="#f7fafd"/>
  <path d="M4 60 54 8 104 60Z" fill="#2e6fc6"/>
  <path d="M14 60 54 17 94 60Z" fill="#4a8be2"/>
  <circle cx="54" cy="45" r="5" fill="#bfe3ff" stroke="#fff" stroke-width="2"/>
  <rect x="28" y="81" width="24" height="34" rx="6" fill="#c77a2a"/>
  <rect x="68" y="68" width="18" height="18" fill="#bfe3ff" stroke="#fff" stroke-width="2"/>
  <rect x="17" y="57" width="74" height="57" fill="none" stroke="#8fa9c8" stroke-width="2"/>
  <circle cx="96" cy="96" r="30" fill="#281e00" fill-opacity="0.31"/>
  <circle cx="95" cy="93" r="30" fill="#a86f08"/>
  <circle cx="95" cy="93" r="28" fill="#f3c53c"/>
  <circle cx="95" cy="93" r="24" fill="none" stroke="#d39b1e" stroke-width="2"/>
  <path d="M67.43 88.14A28 28 0 0 1 122.57 88.14Z" fill="#fff8c8" fill-opacity="0.35"/>
  <g fill="none" stroke-width="5">
    <path d="M84 77 95 92 106 77M95 92V111M84 95H106M84 103H106" stroke="#ffe896"
          transform="translate(0 1)"/>
    <path d="M84 77 95 92 106 77M95 92V111M84 95H106M84 103H106" stroke="#703e00"/>
  </g>
</svg>
"""


def icon_window():
    s = SS
    w = ICON * s
    tile = vgradient(w, w, [(0.0, "#63a4ee"), (1.0, "#1b56a6")]).convert("RGBA")
    tile.putalpha(rounded_mask(w, w, 24 * s, inset=4 * s))
    img = Image.alpha_composite(Image.new("RGBA", (w, w), (0, 0, 0, 0)), tile)
    img = over(img, lambda d: d.rounded_rectangle([4 * s, 4 * s, w - 4 * s, w - 4 * s],
                                                  radius=24 * s, outline=(255, 255, 255, 110),
                                                  width=2 * s))
    img = over(img, lambda d: house(d, (16 * s, 16 * s, 106 * s, 106 * s), s,
                                    roof_colour=hex_rgb("#ffffff"),
                                    wall_colour=hex_rgb("#e6f0fb"),
                                    door_colour=hex_rgb("#2e6fc6"), door_at=0.3))
    img = coin(img, 92 * s, 92 * s, 24 * s, s)
    img = img.resize((ICON, ICON), Image.LANCZOS)
    coin_sign(img, 92, 92, 29)
    return img


def write_qrc(out_dir):
    """Lists the window's pictures for Qt's resource compiler."""
    names = sorted(n for n in os.listdir(out_dir) if n.endswith((".jpg", ".png")))
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', '  <qresource prefix="/assets">']
    lines += [f"    <file>{n}</file>" for n in names]
    lines += ["  </qresource>", "</RCC>", ""]
    with open(os.path.join(out_dir, "gjj.qrc"), "w", encoding="utf-8", newline="\n") as qrc:
        qrc.write("\n".join(lines))


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    os.makedirs(out_dir, exist_ok=True)
    # Each window picture once as designed and once at twice the size ("@2x"), for screens whose
    # device pixel ratio is above 1.
    for k, suffix in ((1, ""), (2, "@2x")):
        for name, label in (("calc", "计算"), ("reset", "重置")):
            save_jpeg(gold_button(label, False, k), out_dir, f"btn_{name}_up{suffix}.jpg")
            save_jpeg(gold_button(label, True, k), out_dir, f"btn_{name}_down{suffix}.jpg")
        save_jpeg(banner(k), out_dir, f"banner{suffix}.jpg")
        save_jpeg(footer(k), out_dir, f"footer{suffix}.jpg")
        save_jpeg(background(k), out_dir, f"background{suffix}.jpg")
        for kind in ("close", "mini"):
            save_jpeg(title_button(kind, False, k), out_dir, f"{kind}_normal{suffix}.jpg")
            save_jpeg(title_button(kind, True, k), out_dir, f"{kind}_hover{suffix}.jpg")
    save_png(icon_window(), out_dir, "icon_window.png")
    save_png(icon_main(), out_dir, "icon_main.png")
    write_qrc(out_dir)

    # The program icon of the desktop's icon theme, drawn for each size.
    hicolor = os.path.join(out_dir, "icons", "hicolor")
    for n in ICON_SIZES:
        apps = os.path.join(hicolor, f"{n}x{n}", "apps")
        os.makedirs(apps, exist_ok=True)
        save_png(program_icon(n), apps, "gjj.png")
    scalable = os.path.join(hicolor, "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    with open(os.path.join(scalable, "gjj.svg"), "w", encoding="utf-8", newline="\n") as svg:
        svg.write(icon_svg())


if __name__ == "__main__":
    main()
